#pragma once
// A GUI element that draws a texture in screen space: its rectangle spans the transform's
// position plus and minus half its scale in viewport units, widened by a pixel inset, and its
// four borders keep fixed pixel widths while the middle stretches. DrawGUITexture is the same
// drawing as an immediate operation with a source rectangle.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "base/Math/Color.h"
#include "base/Math/ColorRGBAf.h"

class Material;
class Texture;

namespace ShaderLab
{
class PropertySheet;
}

namespace Zemra
{
// A float colour stored as "ColorRGBA" with the floats "r", "g", "b", "a".
struct GUIFloatColor
{
    ColorRGBAf value;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.r, "r");
        transfer.Transfer(value.g, "g");
        transfer.Transfer(value.b, "b");
        transfer.Transfer(value.a, "a");
    }
};

class GUITexture : public GUIElement
{
    ZEMRA_DECLARE_OBJECT(GUITexture, GUITexture, GUIElement, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);
    ~GUITexture() override;

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Render(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // Class start-up and clean-up: the "_MainTex" property, the shader and its material.
    static void InitializeClass();
    static void CleanupClass();

    // A new property sheet of the built-in shader showing the texture (the old one released).
    void BuildSheet();
    const ShaderLab::PropertySheet* GetSheet() const { return m_Sheet; }

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color) { m_Color.value = color; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int32_t left, int32_t right, int32_t top, int32_t bottom);

private:
    PPtr<Texture> m_Texture;
    GUIFloatColor m_Color{{0.5f, 0.5f, 0.5f, 0.5f}};
    Rectf m_PixelInset;
    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;

    ShaderLab::PropertySheet* m_Sheet = nullptr;
    uint32_t m_SheetStateKey = 0;
    int32_t m_SheetTextureWidth = 0;
    int32_t m_SheetTextureHeight = 0;
    int32_t m_SheetTextureLimit = 0;
};

// Draws the texture's source rectangle (uv units) into the screen rectangle (in the projection
// the caller has set up) with fixed pixel borders, in the colour, with the material (null: the
// built-in GUI texture material). A null texture logs "DrawGUITexture: texture is null".
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);

// The vertex layout of both drawings: position, colour, uv (channel mask 13, 24 bytes).
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// The 16 vertices and 54 indices of a nine-slice quad: columns and rows (bottom row first)
// with their uvs.
void BuildNineSlice(const float columns[4], const float us[4], const float rows[4], const float vs[4],
                    ColorRGBA32 color, GUITextureVertex vertices[16], uint16_t indices[54]);
} // namespace Zemra
