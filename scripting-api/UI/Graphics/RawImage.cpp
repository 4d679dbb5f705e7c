#include "scripting-api/UI/Graphics/RawImage.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS(RawImage, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_Texture).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_UVRect).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_texture", texture);
    ZRT_METHOD(set_texture);
    ZRT_METHOD_NAMED("get_uvRect", uvRect);
    ZRT_METHOD(set_uvRect);
ZRT_END_CLASS()

namespace
{
// The share of the rect the quad covers on an axis of `texels` texels: all of it for an even
// count (zero included), texels / (texels + 1) for an odd one.
float CoveredShare(int32_t texels)
{
    if ((texels & 1) == 0)
        return 1.0f;
    return float(texels) / float(int64_t(texels) + 1);
}
} // namespace

void RawImage::set_texture(Texture* value)
{
    if (ZemraEngine::Object::Equals(m_Texture, value))
        return;
    m_Texture = value;
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect == value)
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

Texture* RawImage::mainTexture()
{
    return ZemraEngine::Object::Alive(m_Texture) ? m_Texture : Graphic::mainTexture();
}

int32_t RawImage::WindowTexels(int32_t textureSize, float windowSize)
{
    return Mathf::RoundToInt(float(textureSize) * windowSize);
}

void RawImage::SetNativeSize()
{
    Texture* tex = mainTexture();
    if (!ZemraEngine::Object::Alive(tex))
        return;
    const int32_t w = WindowTexels(tex->width(), m_UVRect.width());
    const int32_t h = WindowTexels(tex->height(), m_UVRect.height());
    RectTransform* rect = rectTransform();
    rect->set_anchorMax(rect->anchorMin());
    rect->set_sizeDelta(Vector2(float(w), float(h)));
}

void RawImage::OnFillVBO(VertexList* vbo)
{
    Texture* tex = mainTexture();
    if (!ZemraEngine::Object::Alive(tex))
        return;
    const float shareX = CoveredShare(WindowTexels(tex->width(), m_UVRect.width()));
    const float shareY = CoveredShare(WindowTexels(tex->height(), m_UVRect.height()));
    RectTransform* rect = rectTransform();
    const Vector2 pivot = rect->pivot();
    const Vector2 size = rect->rect().size();
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    const float x1 = (shareX - pivot.x) * size.x, y1 = (shareY - pivot.y) * size.y;

    vbo->Clear();
    AddQuad(vbo, TemplateVertex(), Vector2(x0, y0), Vector2(x1, y1), m_UVRect.min(), m_UVRect.max());
}

void RegisterRawImageClasses()
{
    zrt::RegisterClasses<RawImage>();
}
} // namespace ZemraEngine::UI
