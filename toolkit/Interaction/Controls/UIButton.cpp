#include "toolkit/Interaction/Controls/UIButton.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UI2DSprite.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

using ZemraEngine::Object;

ZRT_BEGIN_CLASS(UIButton, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(button, current);
    ZRT_FIELD(dragHighlight);
    ZRT_FIELD(hoverSprite);
    ZRT_FIELD(pressedSprite);
    ZRT_FIELD(disabledSprite);
    ZRT_FIELD(hoverSprite2D);
    ZRT_FIELD(pressedSprite2D);
    ZRT_FIELD(disabledSprite2D);
    ZRT_FIELD(pixelSnap);
    ZRT_FIELD(onClick);
    ZRT_FIELD(mSprite).Private().NotSerialized();
    ZRT_FIELD(mSprite2D).Private().NotSerialized();
    ZRT_FIELD(mNormalSprite).Private().NotSerialized();
    ZRT_FIELD(mNormalSprite2D).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_normalSprite", normalSprite);
    ZRT_METHOD(set_normalSprite).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_NAMED("get_normalSprite2D", normalSprite2D);
    ZRT_METHOD(set_normalSprite2D);
    ZRT_METHOD_OVERLOAD(SetSprite, void(zrt::String*));
    ZRT_METHOD_OVERLOAD(SetSprite, void(ZemraEngine::Sprite*));
    ZRT_METHOD(OnClick);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIButton, button, current)

bool UIButton::isEnabled()
{
    if (!enabled())
        return false;
    ZemraEngine::Collider* col = GetComponent<ZemraEngine::Collider>();
    if (Object::Alive(col) && col->enabled())
        return true;
    ZemraEngine::Collider2D* col2D = GetComponent<ZemraEngine::Collider2D>();
    return Object::Alive(col2D) && col2D->enabled();
}

void UIButton::set_isEnabled(bool value)
{
    if (isEnabled() == value)
        return;
    ZemraEngine::Collider* col = GetComponent<ZemraEngine::Collider>();
    ZemraEngine::Collider2D* col2D = GetComponent<ZemraEngine::Collider2D>();
    if (Object::Alive(col))
    {
        col->set_enabled(value);
    }
    else if (Object::Alive(col2D))
    {
        col2D->set_enabled(value);
    }
    else
    {
        set_enabled(value);
        return;
    }
    SetState(value ? State::Normal : State::Disabled, false);
}

zrt::String* UIButton::normalSprite()
{
    if (!mInitDone)
        OnInit();
    return mNormalSprite;
}

void UIButton::set_normalSprite(zrt::String* value)
{
    if (Object::Alive(mSprite) && !TolkStrings::IsNullOrEmpty(mNormalSprite) &&
        TolkStrings::Equals(mNormalSprite, mSprite->spriteName()))
    {
        mNormalSprite = value;
        SetSprite(value);
        return;
    }
    mNormalSprite = value;
    if (mState == State::Normal)
        SetSprite(value);
}

ZemraEngine::Sprite* UIButton::normalSprite2D()
{
    if (!mInitDone)
        OnInit();
    return mNormalSprite2D;
}

void UIButton::set_normalSprite2D(ZemraEngine::Sprite* value)
{
    const bool showingNormal =
        Object::Alive(mSprite2D) && Object::Equals(mNormalSprite2D, mSprite2D->sprite2D());
    mNormalSprite2D = value;
    if (showingNormal || mState == State::Normal)
        SetSprite(value);
}

void UIButton::OnInit()
{
    UIButtonColor::OnInit();
    mSprite = zrt::Cast<UISprite>(mWidget);
    mSprite2D = zrt::Cast<UI2DSprite>(mWidget);
    if (Object::Alive(mSprite))
        mNormalSprite = mSprite->spriteName();
    if (Object::Alive(mSprite2D))
        mNormalSprite2D = mSprite2D->sprite2D();
}

void UIButton::SetState(State state, bool instant)
{
    UIButtonColor::SetState(state, instant);
    if (Object::Alive(mSprite))
    {
        switch (state)
        {
        case State::Normal:
            SetSprite(mNormalSprite);
            break;
        case State::Hover:
            SetSprite(TolkStrings::IsNullOrEmpty(hoverSprite) ? mNormalSprite : hoverSprite);
            break;
        case State::Pressed:
            SetSprite(pressedSprite);
            break;
        case State::Disabled:
            SetSprite(disabledSprite);
            break;
        }
    }
    else if (Object::Alive(mSprite2D))
    {
        switch (state)
        {
        case State::Normal:
            SetSprite(mNormalSprite2D);
            break;
        case State::Hover:
            SetSprite(Object::Alive(hoverSprite2D) ? hoverSprite2D : mNormalSprite2D);
            break;
        case State::Pressed:
            SetSprite(pressedSprite2D);
            break;
        case State::Disabled:
            SetSprite(disabledSprite2D);
            break;
        }
    }
}

void UIButton::SetSprite(zrt::String* name)
{
    if (!Object::Alive(mSprite) || TolkStrings::IsNullOrEmpty(name) ||
        TolkStrings::Equals(mSprite->spriteName(), name))
        return;
    mSprite->set_spriteName(name);
    if (pixelSnap)
        mSprite->MakePixelPerfect();
}

void UIButton::SetSprite(ZemraEngine::Sprite* sprite)
{
    if (!Object::Alive(sprite) || !Object::Alive(mSprite2D) || Object::Equals(mSprite2D->sprite2D(), sprite))
        return;
    mSprite2D->set_sprite2D(sprite);
    if (pixelSnap)
        mSprite2D->MakePixelPerfect();
}

void UIButton::OnEnable()
{
    if (!isEnabled())
    {
        SetState(State::Disabled, true);
        return;
    }
    if (!mInitDone)
        return;
    switch (UICamera::currentScheme())
    {
    case UICamera::ControlScheme::Controller:
        OnHover(Object::Equals(UICamera::selectedObject(), gameObject()));
        break;
    case UICamera::ControlScheme::Mouse:
        OnHover(Object::Equals(UICamera::hoveredObject(), gameObject()));
        break;
    case UICamera::ControlScheme::Touch:
        SetState(State::Normal, false);
        break;
    }
}

bool UIButton::DragLights()
{
    return dragHighlight || (UICamera::currentTouch() != nullptr &&
                             Object::Equals(UICamera::currentTouch()->pressed, gameObject()));
}

void UIButton::OnDragOver(ZemraEngine::GameObject* dragged)
{
    if (DragLights())
        UIButtonColor::OnDragOver(dragged);
}

void UIButton::OnDragOut(ZemraEngine::GameObject* dragged)
{
    if (DragLights())
        UIButtonColor::OnDragOut(dragged);
}

void UIButton::OnClick()
{
    if (current() != nullptr || !isEnabled())
        return;
    current() = this;
    // Cleared also when a delegate raises a script exception.
    struct Reset
    {
        ~Reset() { current() = nullptr; }
    } reset;
    EventDelegate::Execute(onClick);
}
