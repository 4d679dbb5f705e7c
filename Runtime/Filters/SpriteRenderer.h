#pragma once
// The renderer of a Sprite, tinted by a colour. The sprite's small mesh is never uploaded:
// every draw copies it, the colour put into every vertex, into the device's dynamic vertex
// buffer, alone or joined with other sprite renderers of the same pass. The sprite's
// texture reaches the material as "_MainTex" and "_MainTex_TexelSize" through the
// renderer's own property block; a reset takes the built-in "Sprites-Default.mat".

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Math/ColorRGBAf.h"

#include <cstddef>

class Sprite;
struct BatchInstanceData;

namespace Zemra
{
class SpriteRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(SpriteRenderer, SpriteRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    // One material: the default sprite material, or none when it is missing.
    void Reset() override;
    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;
    // Draws this renderer alone; nothing without a sprite or without indices.
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    // Draws a run of sprite renderers of one pass in groups of at most 2048 indices.
    static void RenderBatch(const BatchInstanceData* entries, size_t count, const VertexChannelMap& channels);

    // A different sprite marks the bounds changed and refreshes the texture properties.
    void SetSprite(PPtr<Sprite> sprite);
    void SetSprite(int32_t spriteID) { SetSprite(PPtr<Sprite>(spriteID)); }
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // Read at every draw; nothing else is told of a change.
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    // The colour as packed into the vertices (R, G, B, A bytes in memory order), converted to
    // linear space first when the active colour space is linear.
    static uint32_t GetVertexColor(const ColorRGBAf& color);

    // Class start-up: the batch routine and the property names; clean-up forgets them and the
    // default material (looked up at the first reset).
    static void StaticInitialize();
    static void StaticCleanup();

private:
    void RefreshTextureProperties();

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1, 1, 1, 1};
};
} // namespace Zemra
