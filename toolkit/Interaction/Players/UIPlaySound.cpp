#include "toolkit/Interaction/Players/UIPlaySound.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Controls/UIButton.h"

ZRT_BEGIN_ENUM(UIPlaySound::Trigger, zrt::kGameAssemblyName, "UIPlaySound")
    ZRT_ENUM_VALUE(OnClick);
    ZRT_ENUM_VALUE(OnMouseOver);
    ZRT_ENUM_VALUE(OnMouseOut);
    ZRT_ENUM_VALUE(OnPress);
    ZRT_ENUM_VALUE(OnRelease);
    ZRT_ENUM_VALUE(Custom);
    ZRT_ENUM_VALUE(OnEnable);
    ZRT_ENUM_VALUE(OnDisable);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIPlaySound, zrt::kGameAssemblyName, "")
    ZRT_FIELD(audioClip);
    ZRT_FIELD(trigger);
    ZRT_FIELD(volume);
    ZRT_FIELD(pitch);
    ZRT_FIELD(mIsOver).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_canPlay", canPlay);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(Play).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

bool UIPlaySound::canPlay()
{
    if (!enabled())
        return false;
    UIButton* button = GetComponent<UIButton>();
    return !Alive(button) || button->isEnabled();
}

void UIPlaySound::OnEnable()
{
    if (trigger == Trigger::OnEnable)
        Play();
}

void UIPlaySound::OnDisable()
{
    if (trigger == Trigger::OnDisable)
        Play();
}

void UIPlaySound::OnHover(bool isOver)
{
    if (trigger == Trigger::OnMouseOver)
    {
        if (mIsOver == isOver)
            return;
        mIsOver = isOver;
    }
    if (canPlay() &&
        ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut)))
        Play();
}

void UIPlaySound::OnPress(bool isPressed)
{
    if (trigger == Trigger::OnPress)
    {
        if (mIsOver == isPressed)
            return;
        mIsOver = isPressed;
    }
    if (canPlay() &&
        ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease)))
        Play();
}

void UIPlaySound::OnClick()
{
    if (canPlay() && trigger == Trigger::OnClick)
        Play();
}

void UIPlaySound::OnSelect(bool isSelected)
{
    // Keyboard and controller selection sound like hovering.
    if (canPlay() && (!isSelected || UICamera::currentScheme() == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UIPlaySound::Play()
{
    TolkTools::PlaySound(audioClip, volume, pitch);
}
