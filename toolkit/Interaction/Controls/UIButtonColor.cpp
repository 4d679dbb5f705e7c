#include "toolkit/Interaction/Controls/UIButtonColor.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Tweens/TweenColor.h"

using ZemraEngine::Object;

ZRT_BEGIN_ENUM(UIButtonColor::State, zrt::kGameAssemblyName, "UIButtonColor")
    ZRT_ENUM_VALUE(Normal);
    ZRT_ENUM_VALUE(Hover);
    ZRT_ENUM_VALUE(Pressed);
    ZRT_ENUM_VALUE(Disabled);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIButtonColor, zrt::kGameAssemblyName, "")
    ZRT_FIELD(tweenTarget);
    ZRT_FIELD(hover);
    ZRT_FIELD(pressed);
    ZRT_FIELD(disabledColor);
    ZRT_FIELD(duration);
    ZRT_FIELD(mStartingColor).Private().NotSerialized();
    ZRT_FIELD(mDefaultColor).Private().NotSerialized();
    ZRT_FIELD(mInitDone).Private().NotSerialized();
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_FIELD(mState).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_state", state);
    ZRT_METHOD(set_state);
    ZRT_METHOD_NAMED("get_defaultColor", defaultColor);
    ZRT_METHOD(set_defaultColor);
    ZRT_METHOD_NAMED("get_isEnabled", isEnabled).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(set_isEnabled).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(ResetDefaultColor);
    ZRT_METHOD(OnInit);
    ZRT_METHOD(SetState);
    ZRT_METHOD(UpdateColor);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnDragOut);
    ZRT_METHOD(OnSelect);
ZRT_END_CLASS()

ZemraEngine::Color UIButtonColor::defaultColor()
{
    if (!mInitDone)
        OnInit();
    return mDefaultColor;
}

void UIButtonColor::set_defaultColor(const ZemraEngine::Color& value)
{
    if (!mInitDone)
        OnInit();
    mDefaultColor = value;
    // A different remembered state makes SetState tween even when the state stays.
    const State remembered = mState;
    mState = State::Disabled;
    SetState(remembered, false);
}

void UIButtonColor::OnInit()
{
    mInitDone = true;
    if (!Object::Alive(tweenTarget))
        tweenTarget = gameObject();
    mWidget = tweenTarget->GetComponent<UIWidget>();
    if (Object::Alive(mWidget))
    {
        mDefaultColor = mWidget->color();
    }
    else
    {
        ZemraEngine::Renderer* ren = tweenTarget->renderer();
        ZemraEngine::Light* light = nullptr;
        if (Object::Alive(ren))
        {
            ZemraEngine::Material* mat =
                ZemraEngine::Application::isPlaying() ? ren->material() : ren->sharedMaterial();
            if (Object::Alive(mat))
                mDefaultColor = mat->color();
        }
        else if (light = tweenTarget->light(); Object::Alive(light))
        {
            mDefaultColor = light->color();
        }
        else
        {
            // Nothing to tint: try again on the next use.
            tweenTarget = nullptr;
            mInitDone = false;
            return;
        }
    }
    mStartingColor = mDefaultColor;
}

void UIButtonColor::SetState(State state, bool instant)
{
    if (!mInitDone)
    {
        mInitDone = true;
        OnInit();
    }
    if (mState == state)
        return;
    mState = state;
    UpdateColor(instant);
}

void UIButtonColor::UpdateColor(bool instant)
{
    if (!Object::Alive(tweenTarget))
        return;
    ZemraEngine::Color color = mDefaultColor;
    switch (mState)
    {
    case State::Hover:
        color = hover;
        break;
    case State::Pressed:
        color = pressed;
        break;
    case State::Disabled:
        color = disabledColor;
        break;
    case State::Normal:
        break;
    }
    TweenColor* tween = TweenColor::Begin(tweenTarget, duration, color);
    if (instant && Object::Alive(tween))
    {
        tween->set_value(tween->to);
        tween->set_enabled(false);
    }
}

void UIButtonColor::Awake()
{
    if (!mInitDone)
        OnInit();
}

void UIButtonColor::Start()
{
    if (!isEnabled())
        SetState(State::Disabled, true);
}

void UIButtonColor::OnEnable()
{
    if (mInitDone)
        OnHover(UICamera::IsHighlighted(gameObject()));
    UICamera::MouseOrTouch* touch = UICamera::currentTouch();
    if (touch == nullptr)
        return;
    if (Object::Equals(touch->pressed, gameObject()))
        OnPress(true);
    else if (Object::Equals(touch->current, gameObject()))
        OnHover(true);
}

void UIButtonColor::OnDisable()
{
    if (!mInitDone || !Object::Alive(tweenTarget))
        return;
    SetState(State::Normal, true);
    // A re-enabled button starts from its rest colour, not from where a tween stopped.
    TweenColor* tween = tweenTarget->GetComponent<TweenColor>();
    if (Object::Alive(tween))
    {
        tween->set_value(mDefaultColor);
        tween->set_enabled(false);
    }
}

bool UIButtonColor::ReadyForEvents()
{
    if (!isEnabled())
        return false;
    if (!mInitDone)
        OnInit();
    return Object::Alive(tweenTarget);
}

void UIButtonColor::OnHover(bool isOver)
{
    if (ReadyForEvents())
        SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed)
{
    UICamera::MouseOrTouch* touch = UICamera::currentTouch();
    if (!ReadyForEvents() || touch == nullptr)
        return;
    if (isPressed)
    {
        SetState(State::Pressed, false);
        return;
    }
    State next = State::Normal;
    if (Object::Equals(touch->current, gameObject()))
    {
        switch (UICamera::currentScheme())
        {
        case UICamera::ControlScheme::Controller:
            next = State::Hover;
            break;
        case UICamera::ControlScheme::Mouse:
            next = Object::Equals(UICamera::hoveredObject(), gameObject()) ? State::Hover : State::Normal;
            break;
        case UICamera::ControlScheme::Touch:
            break;
        }
    }
    SetState(next, false);
}

void UIButtonColor::OnDragOver(ZemraEngine::GameObject*)
{
    if (ReadyForEvents())
        SetState(State::Pressed, false);
}

void UIButtonColor::OnDragOut(ZemraEngine::GameObject*)
{
    if (ReadyForEvents())
        SetState(State::Normal, false);
}

void UIButtonColor::OnSelect(bool selected)
{
    if (!ReadyForEvents())
        return;
    if (UICamera::currentScheme() == UICamera::ControlScheme::Controller)
        OnHover(selected);
    else if (!selected && UICamera::touchCount() < 2)
        OnHover(false);
}
