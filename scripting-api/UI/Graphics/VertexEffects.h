#pragma once
// Components beside a graphic that rewrite its vertices after it made them and before they reach
// the canvas renderer (its IVertexModifier step), in component order: Shadow draws one offset,
// recoloured copy of the graphic under it; Outline four, one per diagonal; PositionAsUV1 writes
// each vertex's position into its second texture coordinate. Every setting change, enable and
// disable marks the graphic's vertices dirty, so the next PreRender applies or removes the
// effect. A disabled effect leaves the vertices alone. Main thread only.

#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/Support/UIBehaviour.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class BaseVertexEffect : public EventSystems::UIBehaviour
{
    ZRT_CLASS(BaseVertexEffect, EventSystems::UIBehaviour)
public:
    Graphic* m_Graphic = nullptr;

    // The graphic of the effect's game object, cached.
    Graphic* graphic();
    virtual void ModifyVertices(VertexList* /*verts*/) {}

    void OnEnable() override;
    void OnDisable() override;

protected:
    void SetGraphicVerticesDirty();
};

class Shadow : public BaseVertexEffect
{
    ZRT_CLASS(Shadow, BaseVertexEffect)
public:
    // Offsets are kept within this many units on each axis.
    static constexpr float kMaxEffectDistance = 600.0f;

    // Stored.
    Color m_EffectColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    Vector2 m_EffectDistance = Vector2(1.0f, -1.0f);
    bool m_UseGraphicAlpha = true;

    Color effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 effectDistance() { return m_EffectDistance; }
    // Each axis clamped to [-600, 600]; an (approximately) equal value changes nothing.
    void set_effectDistance(Vector2 value);
    [[nodiscard]] bool useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // One shadow under the whole graphic: the list doubled.
    void ModifyVertices(VertexList* verts) override;
    // The vertices start to end-1 become the shadow (moved by x, y and recoloured; with
    // useGraphicAlpha the alpha is the colour's times the vertex's, / 255); unchanged copies of
    // them are appended in order, so they draw on top.
    void ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y);
};

class Outline : public Shadow
{
    ZRT_CLASS(Outline, Shadow)
public:
    // Four shadows, offset (x, y), (x, -y), (-x, y), (-x, -y), then the graphic: five blocks.
    void ModifyVertices(VertexList* verts) override;
};

class PositionAsUV1 : public BaseVertexEffect
{
    ZRT_CLASS(PositionAsUV1, BaseVertexEffect)
public:
    void ModifyVertices(VertexList* verts) override;
};

void RegisterVertexEffectClasses();
} // namespace ZemraEngine::UI
