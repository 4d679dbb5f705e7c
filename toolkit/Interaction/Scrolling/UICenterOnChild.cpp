#include "toolkit/Interaction/Scrolling/UICenterOnChild.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include <algorithm>
#include <cmath>

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS_NAMED(UICenterOnChild::OnCenterCallback, zrt::kGameAssemblyName, "UICenterOnChild",
                      "OnCenterCallback")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UICenterOnChild, zrt::kGameAssemblyName, "")
    ZRT_FIELD(springStrength).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(nextPageThreshold).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(onFinished).NotSerialized();
    ZRT_FIELD(onCenter).NotSerialized();
    ZRT_FIELD(mScrollView).Private().NotSerialized();
    ZRT_FIELD(mCenteredObject).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_centeredObject", centeredObject);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnValidate);
    ZRT_METHOD(OnDragFinished);
    ZRT_METHOD(Recenter).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_OVERLOAD(CenterOn, void(Transform*));
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UICenterOnClick, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnClick);
ZRT_END_CLASS()

void UICenterOnChild::Start()
{
    Recenter();
}

void UICenterOnChild::OnEnable()
{
    if (Object::Alive(mScrollView))
    {
        mScrollView->centerOnChild = this;
        Recenter();
    }
}

void UICenterOnChild::OnDisable()
{
    if (Object::Alive(mScrollView))
        mScrollView->centerOnChild = nullptr;
}

void UICenterOnChild::OnValidate()
{
    nextPageThreshold = std::fabs(nextPageThreshold);
}

void UICenterOnChild::OnDragFinished()
{
    if (enabled())
        Recenter();
}

Vector3 UICenterOnChild::PanelCenter()
{
    zrt::Array<Vector3>* corners = mScrollView->panel()->worldCorners();
    return ((*corners)[0] + (*corners)[2]) * 0.5f;
}

void UICenterOnChild::Recenter()
{
    if (!Object::Alive(mScrollView))
    {
        mScrollView = TolkTools::FindInParents<UIScrollView>(gameObject());
        if (!Object::Alive(mScrollView))
        {
            ZemraEngine::Debug::LogWarning(TolkTools::GetTypeName(this) + " requires " +
                                               TolkTools::GetTypeName<UIScrollView>() +
                                               " on a parent object in order to work",
                                           this);
            set_enabled(false);
            return;
        }
        mScrollView->centerOnChild = this;
        // Assignments: earlier handlers of these fields are dropped.
        mScrollView->onDragFinished =
            UIScrollView::OnDragNotification::Bind<&UICenterOnChild::OnDragFinished>(this);
        if (Object::Alive(mScrollView->horizontalScrollBar))
            mScrollView->horizontalScrollBar->onDragFinished =
                UIProgressBar::OnDragFinished::Bind<&UICenterOnChild::OnDragFinished>(this);
        if (Object::Alive(mScrollView->verticalScrollBar))
            mScrollView->verticalScrollBar->onDragFinished =
                UIProgressBar::OnDragFinished::Bind<&UICenterOnChild::OnDragFinished>(this);
    }
    if (!Object::Alive(mScrollView->panel()))
        return;
    Transform* trans = transform();
    if (trans->childCount() == 0)
        return;
    const Vector3 center = PanelCenter();
    // Where the momentum would carry the content within a second.
    Vector3 momentum = mScrollView->currentMomentum() * mScrollView->momentumAmount;
    const Vector3 travel = TolkMath::SpringDampen(momentum, 9.0f, 2.0f);
    const Vector3 pickingPoint = center - travel * 0.01f;

    float best = 3.402823466e+38f;
    Transform* closest = nullptr;
    int32_t index = 0;
    for (int32_t i = 0, count = trans->childCount(); i < count; ++i)
    {
        Transform* t = trans->GetChild(i);
        if (!t->gameObject()->activeInHierarchy())
            continue;
        const float sqrDist = (t->position() - pickingPoint).sqrMagnitude();
        if (sqrDist < best)
        {
            best = sqrDist;
            closest = t;
            index = i;
        }
    }
    if (nextPageThreshold > 0.0f && UICamera::currentTouch() != nullptr && Object::Alive(closest) &&
        Object::Alive(mCenteredObject) && mCenteredObject == closest->gameObject())
        closest = PageTarget(closest, index);
    CenterOn(closest, center);
}

void UICenterOnChild::CenterOn(Transform* target, const Vector3& panelCenter)
{
    UIPanel* panel = Object::Alive(mScrollView) ? mScrollView->panel() : nullptr;
    if (Object::Alive(target) && Object::Alive(panel))
    {
        mCenteredObject = target->gameObject();
        Transform* pt = panel->cachedTransform();
        Vector3 offset =
            pt->InverseTransformPoint(target->position()) - pt->InverseTransformPoint(panelCenter);
        if (!mScrollView->canMoveHorizontally())
            offset.x = 0.0f;
        if (!mScrollView->canMoveVertically())
            offset.y = 0.0f;
        offset.z = 0.0f;
        SpringPanel::Begin(panel->cachedGameObject(), pt->localPosition() - offset, springStrength)
            ->onFinished = onFinished;
    }
    else
    {
        mCenteredObject = nullptr;
    }
    if (onCenter != nullptr)
        onCenter->Invoke(mCenteredObject);
}

void UICenterOnChild::CenterOn(Transform* target)
{
    if (Object::Alive(mScrollView) && Object::Alive(mScrollView->panel()))
        CenterOn(target, PanelCenter());
}

void UICenterOnClick::OnClick()
{
    UICenterOnChild* center = TolkTools::FindInParents<UICenterOnChild>(gameObject());
    UIPanel* panel = TolkTools::FindInParents<UIPanel>(gameObject());
    if (Object::Alive(center))
    {
        if (center->enabled())
            center->CenterOn(transform());
        return;
    }
    if (!Object::Alive(panel) || panel->clipping() == UIDrawCall::Clipping::None)
        return;
    UIScrollView* sv = panel->GetComponent<UIScrollView>();
    // A clipping panel without a scroll view has no content to move.
    if (!Object::Alive(sv))
        return;
    Transform* pt = panel->cachedTransform();
    Vector3 offset = -pt->InverseTransformPoint(transform()->position());
    if (!sv->canMoveHorizontally())
        offset.x = pt->localPosition().x;
    if (!sv->canMoveVertically())
        offset.y = pt->localPosition().y;
    SpringPanel::Begin(panel->cachedGameObject(), offset, 6.0f);
}

Transform* UICenterOnChild::PageTarget(Transform* closest, int32_t index)
{
    const ZemraEngine::Vector2 totalDelta = UICamera::currentTouch()->totalDelta;
    float swipe;
    switch (mScrollView->movement)
    {
    case UIScrollView::Movement::Horizontal:
        swipe = totalDelta.x;
        break;
    case UIScrollView::Movement::Vertical:
        swipe = totalDelta.y;
        break;
    default:
        swipe = totalDelta.magnitude();
        break;
    }
    if (std::fabs(swipe) <= nextPageThreshold)
        return closest;
    UIGrid* grid = GetComponent<UIGrid>();
    if (!Object::Alive(grid) || grid->sorting == UIGrid::Sorting::None)
    {
        ZemraEngine::Debug::LogWarning(
            "Next Page Threshold requires a sorted UIGrid in order to work properly", this);
        return closest;
    }
    // The index counts every child in hierarchy order and is read in the grid's sorted list.
    zrt::List<Transform*>* entries = grid->GetChildList();
    if (entries->Count() == 0)
        return closest;
    if (swipe > nextPageThreshold)
        return (*entries)[index > 0 ? std::min(index - 1, entries->Count() - 1) : 0];
    return (*entries)[std::min(index + 1, entries->Count() - 1)];
}
