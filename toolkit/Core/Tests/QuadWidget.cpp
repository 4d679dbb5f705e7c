#include "toolkit/Core/Tests/QuadWidget.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_CLASS(QuadWidget, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mMat).Attribute<ZemraEngine::SerializeField>();
ZRT_END_CLASS()

void QuadWidget::set_material(ZemraEngine::Material* value)
{
    RemoveFromPanel();
    mMat = value;
    MarkAsChanged();
}

void QuadWidget::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                        BetterList<ZemraEngine::Color32>* cols)
{
    ++fills;
    const Vector4 d = drawingDimensions();
    verts->Add(Vector3(d.x, d.y, 0.0f));
    verts->Add(Vector3(d.x, d.w, 0.0f));
    verts->Add(Vector3(d.z, d.w, 0.0f));
    verts->Add(Vector3(d.z, d.y, 0.0f));
    uvs->Add(Vector2(0.0f, 0.0f));
    uvs->Add(Vector2(0.0f, 1.0f));
    uvs->Add(Vector2(1.0f, 1.0f));
    uvs->Add(Vector2(1.0f, 0.0f));
    ZemraEngine::Color c = color();
    c.a = finalAlpha;
    const ZemraEngine::Color32 c32 = c;
    for (int32_t i = 0; i < 4; ++i)
        cols->Add(c32);
}
