#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ScrollViewHooks.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"
#include "toolkit/Interaction/Scrolling/UICenterOnChild.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"
#include "toolkit/Interaction/Tweens/SpringPanel.h"

#include <cmath>

using ZemraEngine::Bounds;
using ZemraEngine::CallableFromData;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;
using Clipping = UIDrawCall::Clipping;

ZRT_BEGIN_ENUM(UIScrollView::Movement, zrt::kGameAssemblyName, "UIScrollView")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Unrestricted);
    ZRT_ENUM_VALUE(Custom);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIScrollView::DragEffect, zrt::kGameAssemblyName, "UIScrollView")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Momentum);
    ZRT_ENUM_VALUE(MomentumAndSpring);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIScrollView::ShowCondition, zrt::kGameAssemblyName, "UIScrollView")
    ZRT_ENUM_VALUE(Always);
    ZRT_ENUM_VALUE(OnlyIfNeeded);
    ZRT_ENUM_VALUE(WhenDragging);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIScrollView::OnDragNotification, zrt::kGameAssemblyName, "UIScrollView",
                      "OnDragNotification")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIScrollView, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(scrollView, s_List).Private().NotSerialized();
    ZRT_FIELD(movement).Attribute<CallableFromData>();
    ZRT_FIELD(dragEffect).Attribute<CallableFromData>();
    ZRT_FIELD(restrictWithinPanel).Attribute<CallableFromData>();
    ZRT_FIELD(disableDragIfFits).Attribute<CallableFromData>();
    ZRT_FIELD(smoothDragStart).Attribute<CallableFromData>();
    ZRT_FIELD(iOSDragEmulation).Attribute<CallableFromData>();
    ZRT_FIELD(scrollWheelFactor).Attribute<CallableFromData>();
    ZRT_FIELD(momentumAmount).Attribute<CallableFromData>();
    ZRT_FIELD(horizontalScrollBar).Attribute<CallableFromData>();
    ZRT_FIELD(verticalScrollBar).Attribute<CallableFromData>();
    ZRT_FIELD(showScrollBars).Attribute<CallableFromData>();
    ZRT_FIELD(customMovement).Attribute<CallableFromData>();
    ZRT_FIELD(contentPivot).Attribute<CallableFromData>();
    ZRT_FIELD(onDragStarted).NotSerialized();
    ZRT_FIELD(onDragFinished).NotSerialized();
    ZRT_FIELD(onMomentumMove).NotSerialized();
    ZRT_FIELD(onStoppedMoving).NotSerialized();
    ZRT_FIELD(scale);
    ZRT_FIELD(relativePositionOnReset);
    ZRT_FIELD(centerOnChild).NotSerialized();
    ZRT_FIELD(mTrans).Protected().NotSerialized();
    ZRT_FIELD(mPanel).Protected().NotSerialized();
    ZRT_FIELD(mPlane).Protected().NotSerialized();
    ZRT_FIELD(mLastPos).Protected().NotSerialized();
    ZRT_FIELD(mPressed).Protected().NotSerialized();
    ZRT_FIELD(mMomentum).Protected().NotSerialized();
    ZRT_FIELD(mScroll).Protected().NotSerialized();
    ZRT_FIELD(mBounds).Protected().NotSerialized();
    ZRT_FIELD(mCalculatedBounds).Protected().NotSerialized();
    ZRT_FIELD(mShouldMove).Protected().NotSerialized();
    ZRT_FIELD(mIgnoreCallbacks).Protected().NotSerialized();
    ZRT_FIELD(mDragID).Protected().NotSerialized();
    ZRT_FIELD(mDragStartOffset).Protected().NotSerialized();
    ZRT_FIELD(mDragStarted).Protected().NotSerialized();
    ZRT_METHOD_NAMED("get_panel", panel);
    ZRT_METHOD_NAMED("get_isDragging", isDragging);
    ZRT_METHOD_NAMED("get_bounds", bounds);
    ZRT_METHOD_NAMED("get_canMoveHorizontally", canMoveHorizontally);
    ZRT_METHOD_NAMED("get_canMoveVertically", canMoveVertically);
    ZRT_METHOD_NAMED("get_shouldMoveHorizontally", shouldMoveHorizontally);
    ZRT_METHOD_NAMED("get_shouldMoveVertically", shouldMoveVertically);
    ZRT_METHOD_NAMED("get_shouldMove", shouldMove);
    ZRT_METHOD_NAMED("get_currentMomentum", currentMomentum);
    ZRT_METHOD(set_currentMomentum);
    ZRT_METHOD_OVERLOAD(RestrictWithinBounds, bool(bool));
    ZRT_METHOD_OVERLOAD(RestrictWithinBounds, bool(bool, bool, bool));
    ZRT_METHOD(DisableSpring).Attribute<CallableFromData>();
    ZRT_METHOD_OVERLOAD(UpdateScrollbars, void()).Attribute<CallableFromData>();
    ZRT_METHOD_OVERLOAD(UpdateScrollbars, void(bool));
    ZRT_METHOD(SetDragAmount);
    ZRT_METHOD(InvalidateBounds).Attribute<CallableFromData>();
    ZRT_METHOD(ResetPosition).Attribute<CallableFromData>();
    ZRT_METHOD(UpdatePosition).Attribute<CallableFromData>();
    ZRT_METHOD(OnScrollBar);
    ZRT_METHOD(MoveRelative);
    ZRT_METHOD(MoveAbsolute);
    ZRT_METHOD(Press);
    ZRT_METHOD(Drag);
    ZRT_METHOD(Scroll);
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIScrollView, scrollView, s_List)

BetterList<UIScrollView*>* UIScrollView::list()
{
    if (s_List() == nullptr)
        s_List() = BetterList<UIScrollView*>::New();
    return s_List();
}

Bounds UIScrollView::bounds()
{
    if (!mCalculatedBounds)
    {
        mCalculatedBounds = true;
        mTrans = transform();
        mBounds = TolkMath::CalculateRelativeWidgetBounds(mTrans, mTrans);
    }
    return mBounds;
}

bool UIScrollView::canMoveHorizontally()
{
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.x != 0.0f);
}

bool UIScrollView::canMoveVertically()
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.y != 0.0f);
}

bool UIScrollView::shouldMoveHorizontally()
{
    if (!Object::Alive(mPanel))
        return false;
    float size = bounds().size().x;
    if (mPanel->clipping() == Clipping::SoftClip)
        size += mPanel->clipSoftness().x * 2.0f;
    return Mathf::RoundToInt(size - mPanel->width()) > 0;
}

bool UIScrollView::shouldMoveVertically()
{
    if (!Object::Alive(mPanel))
        return false;
    float size = bounds().size().y;
    if (mPanel->clipping() == Clipping::SoftClip)
        size += mPanel->clipSoftness().y * 2.0f;
    return Mathf::RoundToInt(size - mPanel->height()) > 0;
}

bool UIScrollView::shouldMove()
{
    if (!disableDragIfFits)
        return true;
    if (!Object::Alive(mPanel))
        mPanel = GetComponent<UIPanel>();
    // Without a panel there is no region to fit into.
    if (!Object::Alive(mPanel))
        return false;
    const Vector4 clip = mPanel->finalClipRegion();
    const Bounds b = bounds();
    // A side of 0 means the screen; its full size, not half of it, is the reach.
    const float hx = clip.z == 0.0f ? float(ZemraEngine::Screen::width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? float(ZemraEngine::Screen::height()) : clip.w * 0.5f;
    if (canMoveHorizontally() && (b.min().x < clip.x - hx || b.max().x > clip.x + hx))
        return true;
    if (canMoveVertically() && (b.min().y < clip.y - hy || b.max().y > clip.y + hy))
        return true;
    return false;
}

void UIScrollView::set_currentMomentum(const Vector3& value)
{
    mMomentum = value;
    mShouldMove = true;
}

Vector3 UIScrollView::ConstrainOffset()
{
    const Bounds b = bounds();
    return mPanel->CalculateConstrainOffset(Vector2(b.min()), Vector2(b.max()));
}

bool UIScrollView::RestrictWithinBounds(bool instant)
{
    return RestrictWithinBounds(instant, true, true);
}

bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical)
{
    if (!Object::Alive(mPanel))
        return false;
    Vector3 constraint = ConstrainOffset();
    if (!horizontal)
        constraint.x = 0.0f;
    if (!vertical)
        constraint.y = 0.0f;
    if (constraint.sqrMagnitude() <= 0.1f)
        return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        MoveRelative(constraint);
        // Momentum against the edge is spent.
        if (std::fabs(constraint.x) > 0.01f)
            mMomentum.x = 0.0f;
        if (std::fabs(constraint.y) > 0.01f)
            mMomentum.y = 0.0f;
        if (std::fabs(constraint.z) > 0.01f)
            mMomentum.z = 0.0f;
        mScroll = 0.0f;
    }
    else
    {
        Vector3 pos = mTrans->localPosition() + constraint;
        pos.x = float(Mathf::RoundToInt(pos.x));
        pos.y = float(Mathf::RoundToInt(pos.y));
        SpringPanel::Begin(mPanel->gameObject(), pos, 8.0f);
    }
    return true;
}

void UIScrollView::DisableSpring()
{
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (Object::Alive(sp))
        sp->set_enabled(false);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds)
{
    if (!Object::Alive(mPanel))
        return;
    const bool horizontal = Object::Alive(horizontalScrollBar);
    const bool vertical = Object::Alive(verticalScrollBar);
    if (!horizontal && !vertical)
    {
        if (recalculateBounds)
            mCalculatedBounds = false;
        return;
    }
    if (recalculateBounds)
    {
        mCalculatedBounds = false;
        mShouldMove = shouldMove();
    }
    const Bounds b = bounds();
    const Vector2 bMin(b.min());
    const Vector2 bMax(b.max());
    const bool soft = mPanel->clipping() == Clipping::SoftClip;
    const Vector4 clip = mPanel->finalClipRegion();
    // The view's extent on one axis as a whole, even number of units, without the soft border.
    auto half = [&](float size, float softness)
    {
        int32_t viewSize = Mathf::RoundToInt(size);
        if ((viewSize & 1) != 0)
            viewSize -= 1;
        float h = float(Mathf::RoundToInt(float(viewSize) * 0.5f));
        if (soft)
            h -= softness;
        return h;
    };
    if (horizontal && bMax.x > bMin.x)
    {
        const float h = half(clip.z, mPanel->clipSoftness().x);
        UpdateScrollbars(horizontalScrollBar, (clip.x - h) - bMin.x, bMax.x - (clip.x + h), bMax.x - bMin.x,
                         h * 2.0f, false);
    }
    if (vertical && bMax.y > bMin.y)
    {
        const float h = half(clip.w, mPanel->clipSoftness().y);
        UpdateScrollbars(verticalScrollBar, (clip.y - h) - bMin.y, bMax.y - (clip.y + h), bMax.y - bMin.y,
                         h * 2.0f, true);
    }
}

void UIScrollView::UpdateScrollbars(UIProgressBar* slider, float contentMin, float contentMax,
                                    float contentSize, float viewSize, bool inverted)
{
    if (!Object::Alive(slider))
        return;
    mIgnoreCallbacks = true;
    float min;
    float max;
    const bool larger = viewSize < contentSize;
    if (larger)
    {
        min = Mathf::Clamp01(contentMin / contentSize);
        max = Mathf::Clamp01(contentMax / contentSize);
    }
    else
    {
        min = Mathf::Clamp01(-contentMin / contentSize);
        max = Mathf::Clamp01(-contentMax / contentSize);
    }
    float overhang = min + max;
    if (overhang > 0.001f)
        slider->set_value(inverted ? 1.0f - min / overhang : min / overhang);
    else
        slider->set_value(inverted ? 0.0f : 1.0f);
    if (!larger && contentSize > 0.0f)
    {
        min = Mathf::Clamp01(min / contentSize);
        max = Mathf::Clamp01(max / contentSize);
        overhang = min + max;
    }
    if (UIScrollBar* sb = zrt::Cast<UIScrollBar>(slider); sb != nullptr)
        sb->set_barSize(1.0f - overhang);
    mIgnoreCallbacks = false;
}

void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars)
{
    if (!Object::Alive(mPanel))
        mPanel = GetComponent<UIPanel>();
    DisableSpring();
    if (!Object::Alive(mPanel))
        return;
    const Bounds b = bounds();
    if (b.min().x == b.max().x || b.min().y == b.max().y)
        return;
    const Vector4 clip = mPanel->finalClipRegion();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    float left = b.min().x + hx;
    float right = b.max().x - hx;
    float bottom = b.min().y + hy;
    float top = b.max().y - hy;
    if (mPanel->clipping() == Clipping::SoftClip)
    {
        const Vector2 soft = mPanel->clipSoftness();
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = Mathf::Lerp(left, right, x);
    const float oy = Mathf::Lerp(top, bottom, y);
    if (!updateScrollbars)
    {
        Vector3 pos = mTrans->localPosition();
        if (canMoveHorizontally())
            pos.x += clip.x - ox;
        if (canMoveVertically())
            pos.y += clip.y - oy;
        mTrans->set_localPosition(pos);
    }
    const Vector4 base = mPanel->baseClipRegion();
    const float cx = canMoveHorizontally() ? ox : clip.x;
    const float cy = canMoveVertically() ? oy : clip.y;
    mPanel->set_clipOffset(Vector2(cx - base.x, cy - base.y));
    if (updateScrollbars)
        UpdateScrollbars(mDragID == kNoDrag);
}

void UIScrollView::ResetPosition()
{
    if (!ActiveAndEnabled())
        return;
    mCalculatedBounds = false;
    const Vector2 pv = TolkMath::GetPivotOffset(contentPivot);
    SetDragAmount(pv.x, 1.0f - pv.y, false);
    SetDragAmount(pv.x, 1.0f - pv.y, true);
}

void UIScrollView::UpdatePosition()
{
    if (mIgnoreCallbacks || (!Object::Alive(horizontalScrollBar) && !Object::Alive(verticalScrollBar)))
        return;
    mIgnoreCallbacks = true;
    mCalculatedBounds = false;
    const Vector2 pv = TolkMath::GetPivotOffset(contentPivot);
    const float x = Object::Alive(horizontalScrollBar) ? horizontalScrollBar->value() : pv.x;
    const float y = Object::Alive(verticalScrollBar) ? verticalScrollBar->value() : 1.0f - pv.y;
    SetDragAmount(x, y, false);
    UpdateScrollbars(true);
    mIgnoreCallbacks = false;
}

void UIScrollView::OnScrollBar()
{
    if (mIgnoreCallbacks)
        return;
    mIgnoreCallbacks = true;
    const float x = Object::Alive(horizontalScrollBar) ? horizontalScrollBar->value() : 0.0f;
    const float y = Object::Alive(verticalScrollBar) ? verticalScrollBar->value() : 0.0f;
    SetDragAmount(x, y, false);
    mIgnoreCallbacks = false;
}

void UIScrollView::MoveRelative(const Vector3& relative)
{
    if (!Object::Alive(mPanel))
        return;
    mTrans->set_localPosition(mTrans->localPosition() + relative);
    const Vector2 co = mPanel->clipOffset();
    mPanel->set_clipOffset(Vector2(co.x - relative.x, co.y - relative.y));
    UpdateScrollbars(false);
}

void UIScrollView::MoveAbsolute(const Vector3& absolute)
{
    const Vector3 a = mTrans->InverseTransformPoint(absolute);
    const Vector3 b = mTrans->InverseTransformPoint(Vector3::zero());
    MoveRelative(a - b);
}

bool UIScrollView::ActiveAndEnabled()
{
    // The view moves its own panel's content; without one it takes no input.
    return enabled() && gameObject()->activeInHierarchy() && Object::Alive(mPanel);
}

void UIScrollView::Press(bool pressed)
{
    if (UICamera::currentScheme() == UICamera::ControlScheme::Controller)
        return;
    if (smoothDragStart && pressed)
    {
        mDragStarted = false;
        mDragStartOffset = Vector2::zero();
    }
    if (!ActiveAndEnabled())
        return;
    if (!pressed && mDragID == UICamera::currentTouchID())
        mDragID = kNoDrag;
    mCalculatedBounds = false;
    mShouldMove = shouldMove();
    if (!mShouldMove)
        return;
    mPressed = pressed;
    if (pressed)
    {
        mMomentum = Vector3::zero();
        mScroll = 0.0f;
        DisableSpring();
        mLastPos = UICamera::lastWorldPosition();
        mPlane = ZemraEngine::Plane(mTrans->rotation() * Vector3::back(), mLastPos);
        // Whole units, so the content does not blur while dragged.
        const Vector2 co = mPanel->clipOffset();
        mPanel->set_clipOffset(Vector2(float(Mathf::RoundToInt(co.x)), float(Mathf::RoundToInt(co.y))));
        Vector3 pos = mTrans->localPosition();
        pos.x = float(Mathf::RoundToInt(pos.x));
        pos.y = float(Mathf::RoundToInt(pos.y));
        mTrans->set_localPosition(pos);
        if (!smoothDragStart)
        {
            mDragStarted = true;
            mDragStartOffset = Vector2::zero();
            if (onDragStarted != nullptr)
                onDragStarted->Invoke();
        }
        return;
    }
    if (restrictWithinPanel && mPanel->clipping() != Clipping::None)
        (void)RestrictWithinBounds(dragEffect == DragEffect::None, canMoveHorizontally(),
                                   canMoveVertically());
    if (onDragFinished != nullptr)
        onDragFinished->Invoke();
    if (!mShouldMove && onStoppedMoving != nullptr)
        onStoppedMoving->Invoke();
}

namespace
{
// How far the touch went before the event system declared its drag: at most the drag
// threshold. A drag's first message carries more when its motion came in one frame (a slow or
// stalled frame, or a swipe begun and ended within one), and that part moves the content.
Vector2 DragStartOffset(const Vector2& totalDelta)
{
    const UICamera* handler = UICamera::current();
    if (handler == nullptr)
        return totalDelta;
    const float threshold = UICamera::currentScheme() == UICamera::ControlScheme::Mouse
                                ? handler->mouseDragThreshold
                                : handler->touchDragThreshold;
    const float length = totalDelta.magnitude();
    if (!(length > threshold) || !(threshold >= 0.0f))
        return totalDelta;
    return totalDelta * (threshold / length);
}
} // namespace

void UIScrollView::Drag()
{
    if (UICamera::currentScheme() == UICamera::ControlScheme::Controller || !ActiveAndEnabled() ||
        !mShouldMove)
        return;
    if (mDragID == kNoDrag)
        mDragID = UICamera::currentTouchID();
    UICamera::MouseOrTouch* touch = UICamera::currentTouch();
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        mDragStartOffset = DragStartOffset(touch->totalDelta);
        if (onDragStarted != nullptr)
            onDragStarted->Invoke();
    }
    const Vector2 screen = smoothDragStart ? touch->pos - mDragStartOffset : touch->pos;
    const ZemraEngine::Ray ray =
        UICamera::currentCamera()->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    float dist = 0.0f;
    if (!mPlane.Raycast(ray, dist))
        return;
    const Vector3 hit = ray.origin() + ray.direction() * dist;
    Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
    {
        offset = mTrans->InverseTransformDirection(offset);
        switch (movement)
        {
        case Movement::Horizontal:
            offset.y = 0.0f;
            offset.z = 0.0f;
            break;
        case Movement::Vertical:
            offset.x = 0.0f;
            offset.z = 0.0f;
            break;
        case Movement::Unrestricted:
            offset.z = 0.0f;
            break;
        case Movement::Custom:
            offset = Vector3(offset.x * customMovement.x, offset.y * customMovement.y, 0.0f);
            break;
        }
        offset = mTrans->TransformDirection(offset);
    }
    if (dragEffect == DragEffect::None)
        mMomentum = Vector3::zero();
    else
        mMomentum = Vector3::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
    if (!iOSDragEmulation || dragEffect != DragEffect::MomentumAndSpring)
    {
        MoveAbsolute(offset);
    }
    else if (ConstrainOffset().magnitude() > 1.0f)
    {
        // Past an edge: the content lags behind the finger and loses momentum.
        MoveAbsolute(offset * 0.5f);
        mMomentum = mMomentum * 0.5f;
    }
    else
    {
        MoveAbsolute(offset);
    }
    if (restrictWithinPanel && mPanel->clipping() != Clipping::None &&
        dragEffect != DragEffect::MomentumAndSpring)
        (void)RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
}

void UIScrollView::Scroll(float delta)
{
    if (!ActiveAndEnabled() || scrollWheelFactor == 0.0f)
        return;
    DisableSpring();
    mShouldMove = mShouldMove || shouldMove();
    // A reversal drops what is left of the other direction (0 counts as positive).
    if (Mathf::Sign(mScroll) != Mathf::Sign(delta))
        mScroll = 0.0f;
    mScroll += delta * scrollWheelFactor;
}

void UIScrollView::FadeBar(UIProgressBar* bar, bool needed, float dt)
{
    if (!Object::Alive(bar))
        return;
    const float alpha = bar->alpha();
    const float next = needed ? Mathf::Clamp01(alpha + dt * 6.0f) : Mathf::Clamp01(alpha - dt * 3.0f);
    if (next != alpha)
        bar->set_alpha(next);
}

void UIScrollView::LateUpdate()
{
    if (!ZemraEngine::Application::isPlaying())
        return;
    if (!Object::Alive(mPanel))
        return;
    const float dt = RealTime::deltaTime();
    if (showScrollBars != ShowCondition::Always &&
        (Object::Alive(verticalScrollBar) || Object::Alive(horizontalScrollBar)))
    {
        bool vertical = false;
        bool horizontal = false;
        if (showScrollBars != ShowCondition::WhenDragging || mDragID != kNoDrag ||
            mMomentum.magnitude() > 0.01f)
        {
            vertical = shouldMoveVertically();
            horizontal = shouldMoveHorizontally();
        }
        FadeBar(verticalScrollBar, vertical, dt);
        FadeBar(horizontalScrollBar, horizontal, dt);
    }
    if (!mShouldMove)
        return;
    if (mPressed)
    {
        mScroll = 0.0f;
        TolkMath::SpringDampen(mMomentum, 9.0f, dt);
        return;
    }
    if (mMomentum.magnitude() > 0.0001f || mScroll != 0.0f)
    {
        const float wheel = mScroll * 0.05f;
        Vector3 v;
        switch (movement)
        {
        case Movement::Horizontal:
            v = Vector3(wheel, 0.0f, 0.0f);
            break;
        case Movement::Vertical:
            v = Vector3(0.0f, wheel, 0.0f);
            break;
        case Movement::Unrestricted:
            v = Vector3(wheel, wheel, 0.0f);
            break;
        case Movement::Custom:
            v = Vector3(wheel * customMovement.x, wheel * customMovement.y, 0.0f);
            break;
        }
        mMomentum = mMomentum - mTrans->TransformDirection(v);
        mScroll = TolkMath::SpringLerp(mScroll, 0.0f, 20.0f, dt);
        MoveAbsolute(TolkMath::SpringDampen(mMomentum, 9.0f, dt));
        if (restrictWithinPanel && mPanel->clipping() != Clipping::None)
        {
            if (Object::Alive(centerOnChild) && centerOnChild->enabled() &&
                centerOnChild->gameObject()->activeInHierarchy())
            {
                // A pager decides at the release; the coasting does not move it on.
                if (centerOnChild->nextPageThreshold != 0.0f)
                {
                    mMomentum = Vector3::zero();
                    mScroll = 0.0f;
                }
                else
                {
                    centerOnChild->Recenter();
                }
            }
            else
            {
                (void)RestrictWithinBounds(false, canMoveHorizontally(), canMoveVertically());
            }
        }
        if (onMomentumMove != nullptr)
            onMomentumMove->Invoke();
        return;
    }
    mScroll = 0.0f;
    mMomentum = Vector3::zero();
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (Object::Alive(sp) && sp->enabled())
        return;
    mShouldMove = false;
    if (onStoppedMoving != nullptr)
        onStoppedMoving->Invoke();
}

void UIScrollView::Awake()
{
    mTrans = transform();
    mPanel = GetComponent<UIPanel>();
    if (Object::Alive(mPanel) && mPanel->clipping() == Clipping::None)
        mPanel->set_clipping(Clipping::ConstrainButDontClip);
    if (movement != Movement::Custom && scale.sqrMagnitude() > 0.001f)
    {
        if (scale.x == 1.0f && scale.y == 0.0f)
            movement = Movement::Horizontal;
        else if (scale.x == 0.0f && scale.y == 1.0f)
            movement = Movement::Vertical;
        else if (scale.x == 1.0f && scale.y == 1.0f)
            movement = Movement::Unrestricted;
        else
        {
            movement = Movement::Custom;
            customMovement = Vector2(scale.x, scale.y);
        }
        scale = Vector3::zero();
    }
    if (contentPivot == UIWidget::Pivot::TopLeft && relativePositionOnReset != Vector2::zero())
    {
        contentPivot =
            TolkMath::GetPivot(Vector2(relativePositionOnReset.x, 1.0f - relativePositionOnReset.y));
        relativePositionOnReset = Vector2::zero();
    }
}

void UIScrollView::OnEnable()
{
    list()->Add(this);
    if (!ZemraEngine::Application::isPlaying())
        return;
    // A list hidden while it sprang back into its window (closed right after a pull past its
    // end) is back in place when shown again, not still on its way.
    if (SpringPanel* sp = GetComponent<SpringPanel>(); Object::Alive(sp) && sp->enabled())
        sp->Land();
    const bool always = showScrollBars == ShowCondition::Always;
    if (Object::Alive(horizontalScrollBar))
    {
        EventDelegate::Add(horizontalScrollBar->onChange, EventDelegate::Callback::New(this, "OnScrollBar"));
        horizontalScrollBar->set_alpha(always || shouldMoveHorizontally() ? 1.0f : 0.0f);
    }
    if (Object::Alive(verticalScrollBar))
    {
        EventDelegate::Add(verticalScrollBar->onChange, EventDelegate::Callback::New(this, "OnScrollBar"));
        verticalScrollBar->set_alpha(always || shouldMoveVertically() ? 1.0f : 0.0f);
    }
}

void UIScrollView::OnDisable()
{
    (void)list()->Remove(this);
    // A list hidden while it coasts (its window closed right after a flick) does not coast on
    // when shown again (a spring back into the window lands as it shows, OnEnable).
    mMomentum = Vector3::zero();
    mScroll = 0.0f;
}

namespace
{
void UpdateScrollbarsOn(ZemraEngine::GameObject* go)
{
    UIScrollView* sv = go->GetComponent<UIScrollView>();
    if (Object::Alive(sv))
        sv->UpdateScrollbars();
}

void UpdatePositionOn(ZemraEngine::GameObject* go)
{
    UIScrollView* sv = go->GetComponent<UIScrollView>();
    if (Object::Alive(sv))
        sv->UpdatePosition();
}

constexpr ScrollViewHooks::Functions kScrollViews = {&UpdateScrollbarsOn, &UpdatePositionOn};
} // namespace

void InstallScrollViewHooks()
{
    ScrollViewHooks::Set(&kScrollViews);
}

void RemoveScrollViewHooks()
{
    ScrollViewHooks::Set(nullptr);
}
