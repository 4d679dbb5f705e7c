#include "toolkit/Interaction/Events/UIDragObject.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRect.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"

using ZemraEngine::Bounds;
using ZemraEngine::CallableFromData;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_ENUM(UIDragObject::DragEffect, zrt::kGameAssemblyName, "UIDragObject")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Momentum);
    ZRT_ENUM_VALUE(MomentumAndSpring);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIDragObject, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target).Attribute<CallableFromData>();
    ZRT_FIELD(panelRegion).Attribute<CallableFromData>();
    ZRT_FIELD(scrollMomentum).Attribute<CallableFromData>();
    ZRT_FIELD(restrictWithinPanel).Attribute<CallableFromData>();
    ZRT_FIELD(contentRect).Attribute<CallableFromData>();
    ZRT_FIELD(dragEffect).Attribute<CallableFromData>();
    ZRT_FIELD(momentumAmount).Attribute<CallableFromData>();
    ZRT_FIELD(scale).Attribute<CallableFromData>();
    ZRT_FIELD(scrollWheelFactor).Attribute<CallableFromData>();
    ZRT_FIELD(mPlane).Private().NotSerialized();
    ZRT_FIELD(mTargetPos).Private().NotSerialized();
    ZRT_FIELD(mLastPos).Private().NotSerialized();
    ZRT_FIELD(mMomentum).Private().NotSerialized();
    ZRT_FIELD(mScroll).Private().NotSerialized();
    ZRT_FIELD(mBounds).Private().NotSerialized();
    ZRT_FIELD(mTouchID).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_FIELD(mPressed).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_dragMovement", dragMovement);
    ZRT_METHOD(set_dragMovement);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(OnScroll);
ZRT_END_CLASS()

void UIDragObject::OnEnable()
{
    if (scrollWheelFactor != 0.0f)
    {
        scrollMomentum = scale * scrollWheelFactor;
        scrollWheelFactor = 0.0f;
    }
    if (ZemraEngine::Application::isPlaying() && !Object::Alive(contentRect) && Object::Alive(target))
        contentRect = target->GetComponent<UIWidget>();
}

void UIDragObject::OnDisable()
{
    mStarted = false;
}

bool UIDragObject::ActiveWithTarget()
{
    return enabled() && gameObject()->activeInHierarchy() && Object::Alive(target);
}

void UIDragObject::FindPanel()
{
    panelRegion = Object::Alive(target) ? UIPanel::Find(target->parent()) : nullptr;
    if (!Object::Alive(panelRegion))
        restrictWithinPanel = false;
}

void UIDragObject::UpdateBounds()
{
    ZemraEngine::Transform* panelTrans = panelRegion->cachedTransform();
    zrt::Array<Vector3>* corners = Object::Alive(contentRect) ? contentRect->worldCorners() : nullptr;
    if (corners == nullptr)
    {
        mBounds = TolkMath::CalculateRelativeWidgetBounds(panelTrans, target);
        return;
    }
    const Vector3 first = panelTrans->InverseTransformPoint((*corners)[0]);
    mBounds = Bounds(first, Vector3::zero());
    for (int32_t i = 1; i < 4; ++i)
        mBounds.Encapsulate(panelTrans->InverseTransformPoint((*corners)[i]));
}

void UIDragObject::CancelMovement()
{
    mTargetPos = Object::Alive(target) ? target->position() : Vector3::zero();
    mMomentum = Vector3::zero();
    mScroll = Vector3::zero();
}

void UIDragObject::CancelSpring()
{
    SpringPosition* sp = target->GetComponent<SpringPosition>();
    if (Object::Alive(sp))
        sp->set_enabled(false);
}

void UIDragObject::OnPress(bool pressed)
{
    if (!ActiveWithTarget())
        return;
    if (pressed)
    {
        if (mPressed)
            return;
        mTouchID = UICamera::currentTouchID();
        mPressed = true;
        mStarted = false;
        CancelMovement();
        if (restrictWithinPanel)
        {
            if (!Object::Alive(panelRegion))
                FindPanel();
            if (restrictWithinPanel)
                UpdateBounds();
        }
        CancelSpring();
        const ZemraEngine::Quaternion rotation = Object::Alive(panelRegion)
                                                     ? panelRegion->cachedTransform()->rotation()
                                                     : UICamera::currentCamera()->transform()->rotation();
        mPlane = ZemraEngine::Plane(rotation * Vector3::back(), UICamera::lastWorldPosition());
    }
    else if (mPressed && mTouchID == UICamera::currentTouchID())
    {
        mPressed = false;
        if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring &&
            panelRegion->ConstrainTargetToBounds(target, mBounds, false))
            CancelMovement();
    }
}

void UIDragObject::OnDrag(Vector2)
{
    if (!mPressed || mTouchID != UICamera::currentTouchID() || !ActiveWithTarget())
        return;
    UICamera::MouseOrTouch* touch = UICamera::currentTouch();
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    const ZemraEngine::Ray ray =
        UICamera::currentCamera()->ScreenPointToRay(Vector3(touch->pos.x, touch->pos.y, 0.0f));
    float dist = 0.0f;
    if (!mPlane.Raycast(ray, dist))
        return;
    const Vector3 hit = ray.GetPoint(dist);
    Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    if (!mStarted)
    {
        mStarted = true;
        offset = Vector3::zero();
    }
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        offset = target->InverseTransformDirection(offset);
        offset = Vector3::Scale(offset, scale);
        offset = target->TransformDirection(offset);
    }
    if (dragEffect != DragEffect::None)
        mMomentum = Vector3::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
    const Vector3 before = target->localPosition();
    Move(offset);
    if (restrictWithinPanel)
    {
        mBounds.center(mBounds.center() + (target->localPosition() - before));
        if (dragEffect != DragEffect::MomentumAndSpring &&
            panelRegion->ConstrainTargetToBounds(target, mBounds, true))
            CancelMovement();
    }
}

void UIDragObject::Move(const Vector3& worldDelta)
{
    if (!Object::Alive(panelRegion))
    {
        target->set_position(target->position() + worldDelta);
        return;
    }
    mTargetPos = mTargetPos + worldDelta;
    target->set_position(mTargetPos);
    // Whole pixels keep the target's widgets sharp; std::round takes halves away from zero.
    Vector3 pos = target->localPosition();
    pos.x = Mathf::Round(pos.x);
    pos.y = Mathf::Round(pos.y);
    target->set_localPosition(pos);
    UIScrollView* sv = panelRegion->GetComponent<UIScrollView>();
    if (Object::Alive(sv))
        sv->UpdateScrollbars(true);
}

void UIDragObject::LateUpdate()
{
    if (!Object::Alive(target))
        return;
    const float dt = RealTime::deltaTime();
    mMomentum = mMomentum - mScroll;
    mScroll = TolkMath::SpringLerp(mScroll, Vector3::zero(), 20.0f, dt);
    if (mPressed)
    {
        mTargetPos = target->position();
    }
    else
    {
        if (mMomentum.magnitude() < 0.0001f)
            return;
        if (!Object::Alive(panelRegion))
            FindPanel();
        Move(TolkMath::SpringDampen(mMomentum, 9.0f, dt));
        if (restrictWithinPanel && Object::Alive(panelRegion))
        {
            UpdateBounds();
            if (panelRegion->ConstrainTargetToBounds(target, mBounds, dragEffect == DragEffect::None))
                CancelMovement();
            else
                CancelSpring();
        }
    }
    // While coasting the momentum is damped twice a frame: once by the move, once here.
    TolkMath::SpringDampen(mMomentum, 9.0f, dt);
}

void UIDragObject::OnScroll(float delta)
{
    if (enabled() && gameObject()->activeInHierarchy())
        mScroll = mScroll - scrollMomentum * (delta * 0.05f);
}
