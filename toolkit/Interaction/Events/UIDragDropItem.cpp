#include "toolkit/Interaction/Events/UIDragDropItem.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIButtonColor.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Layout/UITable.h"
#include "toolkit/Interaction/Scrolling/UIDragScrollView.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"

#include <cmath>

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_ENUM(UIDragDropItem::Restriction, zrt::kGameAssemblyName, "UIDragDropItem")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(PressAndHold);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIDragDropItem, zrt::kGameAssemblyName, "")
    ZRT_FIELD(restriction).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(cloneOnDrag).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(pressAndHoldDelay);
    ZRT_FIELD(mTrans).Protected().NotSerialized();
    ZRT_FIELD(mParent).Protected().NotSerialized();
    ZRT_FIELD(mCollider).Protected().NotSerialized();
    ZRT_FIELD(mCollider2D).Protected().NotSerialized();
    ZRT_FIELD(mButton).Protected().NotSerialized();
    ZRT_FIELD(mRoot).Protected().NotSerialized();
    ZRT_FIELD(mGrid).Protected().NotSerialized();
    ZRT_FIELD(mTable).Protected().NotSerialized();
    ZRT_FIELD(mTouchID).Protected().NotSerialized();
    ZRT_FIELD(mDragStartTime).Protected().NotSerialized();
    ZRT_FIELD(mDragScrollView).Protected().NotSerialized();
    ZRT_FIELD(mPressed).Protected().NotSerialized();
    ZRT_FIELD(mDragging).Protected().NotSerialized();
    ZRT_FIELD(mPressTouchID).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnDragStart);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDragEnd);
    ZRT_METHOD(StartDragging);
    ZRT_METHOD(StopDragging);
    ZRT_METHOD(OnDragDropStart);
    ZRT_METHOD(OnDragDropMove);
    ZRT_METHOD(OnDragDropRelease);
    ZRT_METHOD(OnDragDropEnd);
    ZRT_METHOD(EnableDragScrollView);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIDragDropContainer, zrt::kGameAssemblyName, "")
    ZRT_FIELD(reparentTarget).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Start);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIDragDropRoot, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(dragDropRoot, root);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIDragDropRoot, dragDropRoot, root)

void UIDragDropItem::Start()
{
    mTrans = transform();
    mCollider = GetComponent<ZemraEngine::Collider>();
    mCollider2D = GetComponent<ZemraEngine::Collider2D>();
    mButton = GetComponent<UIButton>();
    mDragScrollView = GetComponent<UIDragScrollView>();
}

void UIDragDropItem::OnPress(bool isPressed)
{
    if (isPressed)
    {
        mDragStartTime = RealTime::time() + pressAndHoldDelay;
        mPressTouchID = UICamera::currentTouchID();
    }
    mPressed = isPressed;
}

namespace
{
// The record of a pointer id as the event system numbers them: a finger (0 and up), a mouse
// button (-1 to -3) or the keyboard and controller (-100).
UICamera::MouseOrTouch* PressingPointer(int32_t id)
{
    constexpr int32_t kControllerTouchID = -100;
    if (id == kControllerTouchID)
        return UICamera::controller();
    return id >= -3 ? UICamera::GetTouch(id) : nullptr;
}
} // namespace

void UIDragDropItem::Update()
{
    if (restriction != Restriction::PressAndHold || !mPressed || mDragging ||
        !(mDragStartTime < RealTime::time()))
        return;
    // The hold ends in a frame update, where the event system's current pointer is not the one
    // that holds the item: the pick-up is made for that one, so the same finger carries the item
    // (and a copy) and drops it, while that pointer still holds it. One hold picks up once: a
    // source that clones never carries anything itself, and would make a copy every frame.
    UICamera::MouseOrTouch* const pointer =
        UICamera::IsPressed(gameObject()) ? PressingPointer(mPressTouchID) : nullptr;
    if (pointer == nullptr || !Object::Equals(pointer->pressed, gameObject()))
        return;
    UICamera::MouseOrTouch* const touch = UICamera::currentTouch();
    const int32_t touchID = UICamera::currentTouchID();
    UICamera::currentTouch() = pointer;
    UICamera::currentTouchID() = mPressTouchID;
    mPressed = false;
    StartDragging();
    UICamera::currentTouch() = touch;
    UICamera::currentTouchID() = touchID;
}

void UIDragDropItem::OnDragStart()
{
    if (!enabled() || mTouchID != kNoDrag)
        return;
    const Vector2 delta = UICamera::currentTouch()->totalDelta;
    switch (restriction)
    {
    case Restriction::Horizontal:
        if (std::fabs(delta.x) < std::fabs(delta.y))
            return;
        break;
    case Restriction::Vertical:
        if (std::fabs(delta.x) > std::fabs(delta.y))
            return;
        break;
    case Restriction::PressAndHold:
        return;
    case Restriction::None:
        break;
    }
    StartDragging();
}

void UIDragDropItem::StartDragging()
{
    if (mDragging)
        return;
    if (!cloneOnDrag)
    {
        mDragging = true;
        OnDragDropStart();
        return;
    }
    GameObject* clone = TolkTools::AddChild(mTrans->parent()->gameObject(), gameObject());
    Transform* t = clone->transform();
    t->set_localPosition(mTrans->localPosition());
    t->set_localRotation(mTrans->localRotation());
    t->set_localScale(mTrans->localScale());
    UIButtonColor* sourceColor = GetComponent<UIButtonColor>();
    UIButtonColor* cloneColor = clone->GetComponent<UIButtonColor>();
    if (Object::Alive(sourceColor) && Object::Alive(cloneColor))
        cloneColor->set_defaultColor(sourceColor->defaultColor());
    // The following drag messages go to the copy.
    UICamera::currentTouch()->dragged = clone;
    UIDragDropItem* item = clone->GetComponent<UIDragDropItem>();
    if (Object::Alive(item))
    {
        item->mDragging = true;
        item->Start();
        item->OnDragDropStart();
    }
}

void UIDragDropItem::SetCatchingEvents(bool on)
{
    if (Object::Alive(mButton))
        mButton->set_isEnabled(on);
    else if (Object::Alive(mCollider))
        mCollider->set_enabled(on);
    else if (Object::Alive(mCollider2D))
        mCollider2D->set_enabled(on);
}

void UIDragDropItem::FindLayouts()
{
    mGrid = TolkTools::FindInParents<UIGrid>(mParent);
    mTable = TolkTools::FindInParents<UITable>(mParent);
}

void UIDragDropItem::RepositionLayouts()
{
    if (Object::Alive(mTable))
        mTable->set_repositionNow(true);
    if (Object::Alive(mGrid))
        mGrid->set_repositionNow(true);
}

void UIDragDropItem::OnDragDropStart()
{
    if (Object::Alive(mDragScrollView))
        mDragScrollView->set_enabled(false);
    SetCatchingEvents(false);
    mTouchID = UICamera::currentTouchID();
    mParent = mTrans->parent();
    mRoot = TolkTools::FindInParents<UIRoot>(mParent);
    FindLayouts();
    if (Object::Alive(UIDragDropRoot::root()))
    {
        mTrans->SetParent(UIDragDropRoot::root(), true);
        Vector3 pos = mTrans->localPosition();
        pos.z = 0.0f;
        mTrans->set_localPosition(pos);
    }
    TweenPosition* tp = GetComponent<TweenPosition>();
    if (Object::Alive(tp))
        tp->set_enabled(false);
    SpringPosition* sp = GetComponent<SpringPosition>();
    if (Object::Alive(sp))
        sp->set_enabled(false);
    TolkTools::MarkParentAsChanged(gameObject());
    RepositionLayouts();
}

void UIDragDropItem::OnDrag(Vector2 delta)
{
    if (!mDragging || !enabled() || mTouchID != UICamera::currentTouchID())
        return;
    // Screen pixels to UI units; without a root there is no scale to use.
    const float scale = Object::Alive(mRoot) ? mRoot->pixelSizeAdjustment() : 1.0f;
    OnDragDropMove(Vector3(delta.x * scale, delta.y * scale, 0.0f));
}

void UIDragDropItem::OnDragDropMove(Vector3 delta)
{
    mTrans->set_localPosition(mTrans->localPosition() + Vector3(delta.x, delta.y, 0.0f));
}

void UIDragDropItem::OnDragEnd()
{
    if (!enabled() || mTouchID != UICamera::currentTouchID())
        return;
    StopDragging(UICamera::hoveredObject());
}

void UIDragDropItem::StopDragging(GameObject* go)
{
    if (!mDragging)
        return;
    mDragging = false;
    OnDragDropRelease(go);
}

void UIDragDropItem::OnDragDropRelease(GameObject* surface)
{
    if (cloneOnDrag)
    {
        TolkTools::Destroy(gameObject());
        return;
    }
    mTouchID = kNoDrag;
    SetCatchingEvents(true);
    UIDragDropContainer* container =
        Object::Alive(surface) ? TolkTools::FindInParents<UIDragDropContainer>(surface) : nullptr;
    if (Object::Alive(container))
    {
        Transform* target =
            Object::Alive(container->reparentTarget) ? container->reparentTarget : container->transform();
        mTrans->SetParent(target, true);
        Vector3 pos = mTrans->localPosition();
        pos.z = 0.0f;
        mTrans->set_localPosition(pos);
    }
    else
    {
        mTrans->SetParent(mParent, true);
    }
    mParent = mTrans->parent();
    FindLayouts();
    if (Object::Alive(mDragScrollView))
        StartCoroutine(EnableDragScrollView());
    TolkTools::MarkParentAsChanged(gameObject());
    RepositionLayouts();
    OnDragDropEnd();
}

zrt::Enumerator UIDragDropItem::EnableDragScrollView()
{
    co_yield zrt::New<ZemraEngine::WaitForEndOfFrame>();
    if (Object::Alive(mDragScrollView))
        mDragScrollView->set_enabled(true);
}

void UIDragDropContainer::Start()
{
    if (!Object::Alive(reparentTarget))
        reparentTarget = transform();
}

void UIDragDropRoot::OnEnable()
{
    root() = transform();
}

void UIDragDropRoot::OnDisable()
{
    if (root() == transform())
        root() = nullptr;
}
