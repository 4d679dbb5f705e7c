#include "toolkit/Interaction/Scrolling/UIDraggableCamera.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS(UIDraggableCamera, zrt::kGameAssemblyName, "")
    ZRT_FIELD(rootForBounds).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(scale).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(scrollWheelFactor).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(dragEffect).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(smoothDragStart).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(momentumAmount).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mPressed).Private().NotSerialized();
    ZRT_FIELD(mMomentum).Private().NotSerialized();
    ZRT_FIELD(mBounds).Private().NotSerialized();
    ZRT_FIELD(mScroll).Private().NotSerialized();
    ZRT_FIELD(mRoot).Private().NotSerialized();
    ZRT_FIELD(mDragStarted).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_currentMomentum", currentMomentum);
    ZRT_METHOD(set_currentMomentum);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(Press);
    ZRT_METHOD(Drag);
    ZRT_METHOD(Scroll);
    ZRT_METHOD(ConstrainToBounds);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIDragCamera, zrt::kGameAssemblyName, "")
    ZRT_FIELD(draggableCamera).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnScroll);
ZRT_END_CLASS()

void UIDraggableCamera::Start()
{
    mCam = GetComponent<ZemraEngine::Camera>();
    mTrans = transform();
    mRoot = TolkTools::FindInParents<UIRoot>(gameObject());
    if (!Object::Alive(rootForBounds))
    {
        ZemraEngine::Debug::LogError(
            TolkTools::GetHierarchy(gameObject()) + " needs the 'Root For Bounds' parameter to be set", this);
        set_enabled(false);
    }
}

Vector3 UIDraggableCamera::CalculateConstrainOffset()
{
    if (!Object::Alive(rootForBounds) || rootForBounds->childCount() == 0)
        return Vector3::zero();
    const ZemraEngine::Rect rect = mCam->rect();
    const float w = float(ZemraEngine::Screen::width());
    const float h = float(ZemraEngine::Screen::height());
    const Vector3 bottomLeft = mCam->ScreenToWorldPoint(Vector3(rect.xMin() * w, rect.yMin() * h, 0.0f));
    const Vector3 topRight = mCam->ScreenToWorldPoint(Vector3(rect.xMax() * w, rect.yMax() * h, 0.0f));
    const Vector2 offset = TolkMath::ConstrainRect(Vector2(mBounds.min()), Vector2(mBounds.max()),
                                                   Vector2(bottomLeft), Vector2(topRight));
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UIDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (!Object::Alive(mTrans) || !Object::Alive(rootForBounds))
        return false;
    const Vector3 offset = CalculateConstrainOffset();
    if (offset.sqrMagnitude() <= 0.0f)
        return false;
    if (immediate)
    {
        mTrans->set_position(mTrans->position() - offset);
    }
    else
    {
        SpringPosition* sp = SpringPosition::Begin(gameObject(), mTrans->position() - offset, 13.0f);
        sp->ignoreTimeScale = true;
        sp->worldSpace = true;
    }
    return true;
}

void UIDraggableCamera::DisableSpring()
{
    SpringPosition* sp = GetComponent<SpringPosition>();
    if (Object::Alive(sp))
        sp->set_enabled(false);
}

void UIDraggableCamera::Press(bool isPressed)
{
    if (isPressed)
        mDragStarted = false;
    if (!Object::Alive(rootForBounds))
        return;
    mPressed = isPressed;
    if (isPressed)
    {
        mBounds = TolkMath::CalculateAbsoluteWidgetBounds(rootForBounds);
        mMomentum = Vector2::zero();
        mScroll = 0.0f;
        DisableSpring();
    }
    else if (dragEffect == UIScrollView::DragEffect::MomentumAndSpring)
    {
        (void)ConstrainToBounds(false);
    }
}

void UIDraggableCamera::Drag(Vector2 delta)
{
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        return;
    }
    UICamera::currentTouch()->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    if (Object::Alive(mRoot))
        delta = delta * mRoot->pixelSizeAdjustment();
    // The camera moves against the finger, so the content moves with it.
    const Vector2 offset = Vector2::Scale(delta, Vector2(-scale.x, -scale.y));
    mTrans->set_localPosition(mTrans->localPosition() + Vector3(offset.x, offset.y, 0.0f));
    mMomentum = Vector2::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
    if (dragEffect != UIScrollView::DragEffect::MomentumAndSpring && ConstrainToBounds(true))
    {
        mMomentum = Vector2::zero();
        mScroll = 0.0f;
    }
}

void UIDraggableCamera::Scroll(float delta)
{
    if (!enabled() || !gameObject()->activeInHierarchy())
        return;
    // A reversal drops what is left of the other direction (0 counts as positive).
    if (Mathf::Sign(mScroll) != Mathf::Sign(delta))
        mScroll = 0.0f;
    mScroll += delta * scrollWheelFactor;
}

void UIDraggableCamera::Update()
{
    const float dt = RealTime::deltaTime();
    if (mPressed)
    {
        DisableSpring();
        mScroll = 0.0f;
    }
    else
    {
        mMomentum = mMomentum + scale * (mScroll * 20.0f);
        mScroll = TolkMath::SpringLerp(mScroll, 0.0f, 20.0f, dt);
        if (mMomentum.magnitude() > 0.01f)
        {
            const Vector2 move = TolkMath::SpringDampen(mMomentum, 9.0f, dt);
            mTrans->set_localPosition(mTrans->localPosition() + Vector3(move.x, move.y, 0.0f));
            mBounds = TolkMath::CalculateAbsoluteWidgetBounds(rootForBounds);
            if (!ConstrainToBounds(dragEffect == UIScrollView::DragEffect::None))
                DisableSpring();
            return;
        }
        mScroll = 0.0f;
    }
    TolkMath::SpringDampen(mMomentum, 9.0f, dt);
}

void UIDragCamera::Awake()
{
    if (!Object::Alive(draggableCamera))
        draggableCamera = TolkTools::FindInParents<UIDraggableCamera>(gameObject());
}

bool UIDragCamera::CanForward()
{
    return enabled() && gameObject()->activeInHierarchy() && Object::Alive(draggableCamera);
}

void UIDragCamera::OnPress(bool isPressed)
{
    if (CanForward())
        draggableCamera->Press(isPressed);
}

void UIDragCamera::OnDrag(Vector2 delta)
{
    if (CanForward())
        draggableCamera->Drag(delta);
}

void UIDragCamera::OnScroll(float delta)
{
    if (CanForward())
        draggableCamera->Scroll(delta);
}
