#pragma once
// The renderer of a Sprite: it keeps the sprite it shows and a tint colour, stored with the
// renderer's own fields. Drawing the sprite's mesh is not built yet: it draws nothing and
// takes no room in the scene (empty bounds).

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/ColorRGBAf.h"

class Sprite;

namespace Zemra
{
class SpriteRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(SpriteRenderer, SpriteRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);

    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    // The sprite by instance ID; 0 clears it.
    void SetSprite(int32_t spriteID);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1, 1, 1, 1};
};
} // namespace Zemra
