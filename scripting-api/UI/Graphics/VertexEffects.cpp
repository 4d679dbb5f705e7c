#include "scripting-api/UI/Graphics/VertexEffects.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <algorithm>

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS(BaseVertexEffect, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_IMPLEMENTS(IVertexModifier);
    ZRT_FIELD(m_Graphic).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_graphic", graphic);
    ZRT_METHOD(ModifyVertices);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Shadow, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_EffectColor).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_EffectDistance).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_UseGraphicAlpha).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_effectColor", effectColor);
    ZRT_METHOD(set_effectColor);
    ZRT_METHOD_NAMED("get_effectDistance", effectDistance);
    ZRT_METHOD(set_effectDistance);
    ZRT_METHOD_NAMED("get_useGraphicAlpha", useGraphicAlpha);
    ZRT_METHOD(set_useGraphicAlpha);
    ZRT_METHOD(ApplyShadow);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Outline, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PositionAsUV1, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
ZRT_END_CLASS()

// ---- BaseVertexEffect ----

Graphic* BaseVertexEffect::graphic()
{
    if (!ZemraEngine::Object::Alive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseVertexEffect::SetGraphicVerticesDirty()
{
    if (Graphic* own = graphic(); ZemraEngine::Object::Alive(own))
        own->SetVerticesDirty();
}

void BaseVertexEffect::OnEnable()
{
    UIBehaviour::OnEnable();
    SetGraphicVerticesDirty();
}

void BaseVertexEffect::OnDisable()
{
    SetGraphicVerticesDirty();
    UIBehaviour::OnDisable();
}

// ---- Shadow ----

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    SetGraphicVerticesDirty();
}

void Shadow::ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y)
{
    // Room for the copies up front, so appending them never grows the list inside the loop.
    const int32_t needed = verts->Count() * 2;
    if (verts->Capacity() < needed)
        verts->set_Capacity(needed);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex vertex = (*verts)[i];
        verts->Add(vertex);
        vertex.position.x += x;
        vertex.position.y += y;
        Color32 shadowColor = color;
        if (m_UseGraphicAlpha)
            shadowColor.a = uint8_t((int32_t(color.a) * int32_t((*verts)[i].color.a)) / 255);
        vertex.color = shadowColor;
        (*verts)[i] = vertex;
    }
}

void Shadow::ModifyVertices(VertexList* verts)
{
    if (!IsActive())
        return;
    ApplyShadow(verts, Color32(m_EffectColor), 0, verts->Count(), m_EffectDistance.x, m_EffectDistance.y);
}

// ---- Outline ----

void Outline::ModifyVertices(VertexList* verts)
{
    if (!IsActive())
        return;
    const float x = m_EffectDistance.x;
    const float y = m_EffectDistance.y;
    const Vector2 offsets[4] = {Vector2(x, y), Vector2(x, -y), Vector2(-x, y), Vector2(-x, -y)};
    // Each pass turns the copies the previous one appended into the next shadow.
    int32_t start = 0;
    for (const Vector2& offset : offsets)
    {
        const int32_t end = verts->Count();
        ApplyShadow(verts, Color32(m_EffectColor), start, end, offset.x, offset.y);
        start = end;
    }
}

// ---- PositionAsUV1 ----

void PositionAsUV1::ModifyVertices(VertexList* verts)
{
    if (!IsActive())
        return;
    for (UIVertex& vertex : *verts)
        vertex.uv1 = Vector2(vertex.position.x, vertex.position.y);
}

void RegisterVertexEffectClasses()
{
    zrt::RegisterClasses<BaseVertexEffect, Shadow, Outline, PositionAsUV1>();
}
} // namespace ZemraEngine::UI
