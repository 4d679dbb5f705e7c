#include "toolkit/Core/Widgets/UIGeometry.h"

#include <algorithm>

using ZemraEngine::Color32;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_CLASS(UIGeometry, zrt::kGameAssemblyName, "")
    ZRT_FIELD(verts);
    ZRT_FIELD(uvs);
    ZRT_FIELD(cols);
    ZRT_FIELD(mRtpVerts).Private();
    ZRT_FIELD(mRtpNormal).Private();
    ZRT_FIELD(mRtpTan).Private();
    ZRT_METHOD_NAMED("get_hasVertices", hasVertices);
    ZRT_METHOD_NAMED("get_hasTransformed", hasTransformed);
    ZRT_METHOD(Clear);
    ZRT_METHOD(ApplyTransform);
    ZRT_METHOD(WriteToBuffers);
ZRT_END_CLASS()

void UIGeometry::Clear()
{
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    mRtpVerts->Clear();
}

void UIGeometry::ApplyTransform(const ZemraEngine::Matrix4x4& widgetToPanel)
{
    mRtpVerts->Clear();
    if (verts->size == 0)
        return;
    const Vector3* filled = verts->buffer->begin();
    for (int32_t i = 0; i < verts->size; ++i)
        mRtpVerts->Add(widgetToPanel.MultiplyPoint3x4(filled[i]));
    mRtpNormal = widgetToPanel.MultiplyVector(Vector3(0.0f, 0.0f, -1.0f)).normalized();
    const Vector3 tangent = widgetToPanel.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f)).normalized();
    mRtpTan = Vector4(tangent.x, tangent.y, tangent.z, -1.0f);
}

void UIGeometry::WriteToBuffers(BetterList<Vector3>* v, BetterList<Vector2>* u, BetterList<Color32>* c,
                                BetterList<Vector3>* n, BetterList<Vector4>* t)
{
    if (mRtpVerts->size == 0)
        return;
    const int32_t count = mRtpVerts->size;
    v->AddRange(mRtpVerts->buffer->begin(), count);
    // A filler that left out texture coordinates or colours leaves the streams unequal, which
    // the draw call refuses, instead of reading past what was filled.
    if (uvs->size > 0)
        u->AddRange(uvs->buffer->begin(), std::min(count, uvs->size));
    if (cols->size > 0)
        c->AddRange(cols->buffer->begin(), std::min(count, cols->size));
    if (n == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        n->Add(mRtpNormal);
        t->Add(mRtpTan);
    }
}
