#pragma once
// A widget kind for tests of drawing: one quad over its drawn rectangle in its colour (with the
// final alpha), texture coordinates 0..1, on the material it is given. Counts its
// fills, so that tests tell a refill from a re-mapping. Register it with
// zrt::RegisterClasses<QuadWidget>().

#include "toolkit/Core/Widgets/UIWidget.h"

class QuadWidget : public UIWidget
{
    ZRT_CLASS(QuadWidget, UIWidget)
public:
    ZemraEngine::Material* mMat = nullptr;
    int32_t fills = 0;

    ZemraEngine::Material* material() override { return mMat; }
    void set_material(ZemraEngine::Material* value) override;
    void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                BetterList<ZemraEngine::Color32>* cols) override;
};
