#pragma once
// A GUI element that draws a string at its transform's position: in camera pixels, unscaled
// and snapped to a whole pixel plus an offset (pixel correction), or in viewport units scaled by
// the transform's scale and the font's pixel scale. Text meshes come from the generator cache.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "base/Math/Color.h"
#include "base/Math/Vector2.h"

#include <string>
#include <utility>

class Font;
class Material;
class TextMeshGenerator;

namespace Zemra
{
class GUIText : public GUIElement
{
    ZEMRA_DECLARE_OBJECT(GUIText, GUIText, GUIElement, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void Render(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // Both set or both null: the own font and material, the font's default material, or the
    // built-in font's.
    std::pair<Font*, Material*> GetFontAndMaterial();

    // The built-in font and its material, looked up once (the class's clean-up forgets them).
    static void CleanupClass();

    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetText() const { return m_Text; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFont(Font* font);
    void SetMaterial(Material* material);
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    [[nodiscard]] bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetRichText(bool richText) { m_RichText = richText; }

private:
    // The cached generator of the current settings (font must not be null).
    TextMeshGenerator* GetGenerator(Font* font);
    // The anchor point: the generator's text offset with the alignment shift undone.
    Vector2f GetAnchorOffset(TextMeshGenerator& generator) const;

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};
} // namespace Zemra
