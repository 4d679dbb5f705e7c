#include "toolkit/Interaction/Scrolling/UIWrapContent.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include <string>

ZRT_BEGIN_CLASS_NAMED(UIWrapContent::OnInitializeItem, zrt::kGameAssemblyName, "UIWrapContent",
                      "OnInitializeItem")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIWrapContent, zrt::kGameAssemblyName, "")
    ZRT_FIELD(itemSize);
    ZRT_FIELD(cullContent);
    ZRT_FIELD(minIndex);
    ZRT_FIELD(maxIndex);
    ZRT_FIELD(onInitializeItem);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_FIELD(mScroll).Private().NotSerialized();
    ZRT_FIELD(mHorizontal).Private().NotSerialized();
    ZRT_FIELD(mFirstTime).Private().NotSerialized();
    ZRT_FIELD(mChildren).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnMove);
    ZRT_METHOD(UpdateItem);
    ZRT_METHOD(SortBasedOnScrollMovement).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(SortAlphabetically).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(WrapContent).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(OnValidate);
ZRT_END_CLASS()

void UIWrapContent::Start()
{
    SortBasedOnScrollMovement();
    WrapContent();
    // Every change of the clip offset (drags, momentum, springs) runs a pass.
    if (Alive(mScroll))
        mScroll->panel()->onClipMove = UIPanel::OnClippingMoved::Bind<&UIWrapContent::OnMove>(this);
    mFirstTime = false;
}

void UIWrapContent::OnMove(UIPanel*)
{
    WrapContent();
}

void UIWrapContent::UpdateItem(ZemraEngine::Transform* item, int32_t index)
{
    if (onInitializeItem == nullptr)
        return;
    const ZemraEngine::Vector3 pos = item->localPosition();
    const float along = mHorizontal ? pos.x : pos.y;
    onInitializeItem->Invoke(item->gameObject(), index,
                             ZemraEngine::Mathf::RoundToInt(along / float(itemSize)));
}

bool UIWrapContent::CacheScrollView()
{
    mTrans = transform();
    mPanel = TolkTools::FindInParents<UIPanel>(gameObject());
    mScroll = Alive(mPanel) ? mPanel->GetComponent<UIScrollView>() : nullptr;
    if (!Alive(mScroll))
        return false;
    if (mScroll->movement == UIScrollView::Movement::Horizontal)
        mHorizontal = true;
    else if (mScroll->movement == UIScrollView::Movement::Vertical)
        mHorizontal = false;
    else
        return false;
    return true;
}

void UIWrapContent::SortBasedOnScrollMovement()
{
    if (!CacheScrollView())
        return;
    CollectItems();
    if (mHorizontal)
        (void)UIGrid::Ordered(mChildren, UIGrid::Sorting::Horizontal, nullptr);
    else
        (void)UIGrid::Ordered(mChildren, UIGrid::Sorting::Vertical, nullptr);
    ResetChildPositions();
}

void UIWrapContent::SortAlphabetically()
{
    if (!CacheScrollView())
        return;
    CollectItems();
    (void)UIGrid::Ordered(mChildren, UIGrid::Sorting::Alphabetic, nullptr);
    ResetChildPositions();
}

void UIWrapContent::CollectItems()
{
    mChildren->Clear();
    for (int32_t i = 0, count = mTrans->childCount(); i < count; ++i)
        mChildren->Add(mTrans->GetChild(i));
}

void UIWrapContent::ResetChildPositions()
{
    for (int32_t i = 0, count = mChildren->Count(); i < count; ++i)
    {
        const float along = float(i * itemSize);
        (*mChildren)[i]->set_localPosition(mHorizontal ? ZemraEngine::Vector3(along, 0.0f, 0.0f)
                                                       : ZemraEngine::Vector3(0.0f, -along, 0.0f));
    }
}

void UIWrapContent::WrapContent()
{
    using ZemraEngine::Vector3;
    // Without a panel there is no visible region to wrap around.
    if (!Alive(mPanel) || !Alive(mTrans))
        return;
    const float extents = float(itemSize * mChildren->Count()) * 0.5f;
    const float span = extents * 2.0f;
    zrt::Array<Vector3>* world = mPanel->worldCorners();
    Vector3 corners[4];
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = mTrans->InverseTransformPoint((*world)[i]);
    const Vector3 center = Vector3::Lerp(corners[0], corners[2], 0.5f);
    // The axis as an index into a vector: 0 for x, 1 for y.
    const int32_t axis = mHorizontal ? 0 : 1;
    const auto along = [axis](const Vector3& v) { return axis == 0 ? v.x : v.y; };
    const float low = along(corners[0]) - float(itemSize);
    const float high = along(corners[2]) + float(itemSize);
    bool allWithinRange = true;

    for (int32_t i = 0, count = mChildren->Count(); i < count; ++i)
    {
        ZemraEngine::Transform* t = (*mChildren)[i];
        const Vector3 pos = t->localPosition();
        float distance = along(pos) - along(center);
        const float jump = distance < -extents ? span : (distance > extents ? -span : 0.0f);
        if (jump != 0.0f)
        {
            Vector3 candidate = pos;
            (axis == 0 ? candidate.x : candidate.y) += jump;
            distance = along(candidate) - along(center);
            const int32_t realIndex = ZemraEngine::Mathf::RoundToInt(along(candidate) / float(itemSize));
            if (minIndex == maxIndex || (minIndex <= realIndex && realIndex <= maxIndex))
            {
                t->set_localPosition(candidate);
                UpdateItem(t, i);
                t->set_name(std::to_string(realIndex));
            }
            else
            {
                // The entry lies outside the range: the item stays, and the scroll view keeps
                // the content within its bounds again.
                allWithinRange = false;
            }
        }
        else if (mFirstTime)
            UpdateItem(t, i);

        if (cullContent)
        {
            // The item's place (or the one it was refused) in this object's space, where the
            // band lies: a distance moved by the clip offset and this object's position instead
            // agrees with it only for a clip region centred on the panel.
            const float position = distance + along(center);
            if (!UICamera::IsPressed(t->gameObject()))
                TolkTools::SetActive(t->gameObject(), position > low && position < high, false);
        }
    }
    // Without limits, or while none held an item back, the content drags without bounds.
    if (Alive(mScroll))
        mScroll->restrictWithinPanel = !allWithinRange;
}

void UIWrapContent::OnValidate()
{
    if (maxIndex < minIndex)
        maxIndex = minIndex;
}
