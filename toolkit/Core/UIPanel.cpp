#include "toolkit/Core/UIPanel.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <algorithm>

ZRT_BEGIN_CLASS(UIPanel, zrt::kGameAssemblyName, "")
    ZRT_FIELD(finalAlpha).NotSerialized();
    ZRT_FIELD(mAlpha).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mAlphaFrameID).Private().NotSerialized();
    ZRT_FIELD(mResized).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_alpha", alpha);
    ZRT_METHOD(set_alpha);
    ZRT_METHOD(CalculateFinalAlpha);
    ZRT_METHOD_NAMED("get_parent", parent);
    ZRT_METHOD(SetDirty);
    ZRT_METHOD(Invalidate);
ZRT_END_CLASS()

void UIPanel::set_alpha(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == mAlpha)
        return;
    mAlphaFrameID = -1;
    mResized = true;
    mAlpha = clamped;
    SetDirty();
}

UIPanel* UIPanel::parent()
{
    ZemraEngine::Transform* above = transform()->parent();
    return above != nullptr ? above->GetComponentInParent<UIPanel>() : nullptr;
}

float UIPanel::CalculateFinalAlpha(int32_t frameID)
{
    if (mAlphaFrameID == frameID)
        return finalAlpha;
    mAlphaFrameID = frameID;
    UIPanel* above = parent();
    finalAlpha = above != nullptr ? above->CalculateFinalAlpha(frameID) * mAlpha : mAlpha;
    return finalAlpha;
}

void UIPanel::SetDirty()
{
    Invalidate(true);
}

void UIPanel::Invalidate(bool includeChildren)
{
    mAlphaFrameID = -1;
    if (!includeChildren)
        return;
    for (UIPanel* below : gameObject()->GetComponentsInChildren<UIPanel>(true))
        below->mAlphaFrameID = -1;
}
