#pragma once
// The component that shows a text as geometry in the scene: the text is laid out through
// the cached text mesh generators, copied into the component's own mesh scaled to world
// units (the font's pixel scale times the character size, y mirrored) and handed to the
// MeshRenderer of the same game object. It is rebuilt on load, on change and whenever a
// dynamic font rebuilds its texture.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Color.h"

#include <string>

class Mesh;

namespace Zemra
{
class TextMesh : public Component
{
    ZEMRA_DECLARE_OBJECT(TextMesh, TextMesh, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    ~TextMesh() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;

    Mesh* GetMesh();
    Mesh* GetExistingMesh() const { return m_Mesh; }
    Font* GetFont() const;
    void ApplyToMesh();
    void SetupMeshRenderer();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFont(Font* font) { m_Font = font; }
    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    void SetRichText(bool rich) { m_RichText = rich; }
    int32_t GetFontSize() const { return m_FontSize; }
    ColorRGBA32 GetColor() const { return m_Color; }
    [[nodiscard]] bool GetRichText() const { return m_RichText; }

    static void StaticInitialize();
    static void StaticCleanup();

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
    // The mesh is deleted by ID: a shutdown that destroys every object may take it first.
    int32_t m_MeshID = 0;
};

// Provides Font and TextMesh to the class registry and registers the game-code step that hands
// in the font and text-generator internal calls (call before the objects level runs).
void RegisterFontClasses();
// Frame hook name of the text mesh generator collection (CacheCleanup stage).
constexpr const char* kTextMeshGeneratorCollectHook = "text mesh generator collection";
} // namespace Zemra
