#pragma once
// A graphic drawing any texture (not a sprite) into its rect transform as one quad, showing the
// part of the texture that uvRect selects (normalized texture coordinates, written to the
// vertices as they are, outside 0..1 too). The quad spans the rect from the pivot; when the
// window covers an odd number of texels across (or up), the quad is shrunk by one texel's
// share on that axis (3 texels: 3/4 of the rect). Without a texture it draws the white texture.
// Main thread only.

#include "scripting-api/UI/Graphics/MaskableGraphic.h"

namespace ZemraEngine::UI
{
class RawImage : public MaskableGraphic
{
    ZRT_CLASS(RawImage, MaskableGraphic)
public:
    // Stored, in this order (m_Texture was once stored as "m_Tex"; fields are read by position).
    Texture* m_Texture = nullptr;
    Rect m_UVRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);

    Texture* texture() { return m_Texture; }
    // A different texture dirties the vertices and the material.
    void set_texture(Texture* value);
    Rect uvRect() { return m_UVRect; }
    // A rect differing in any component dirties the vertices.
    void set_uvRect(Rect value);

    // m_Texture while it is alive, else the white texture.
    Texture* mainTexture() override;
    // The anchors joined at anchorMin and the size the window's texels (rounded); no dirty
    // marking of its own (the size change reaches the graphic from the rect transform).
    void SetNativeSize() override;

protected:
    void OnFillVBO(VertexList* vbo) override;

private:
    // The texels the window covers on the axis, rounded (halves away from zero).
    static int32_t WindowTexels(int32_t textureSize, float windowSize);
};

void RegisterRawImageClasses();
} // namespace ZemraEngine::UI
