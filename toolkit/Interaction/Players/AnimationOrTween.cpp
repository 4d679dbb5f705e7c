#include "toolkit/Interaction/Players/AnimationOrTween.h"

#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Interaction/Controls/UIToggle.h"

namespace AnimationOrTween
{
ZRT_BEGIN_ENUM(Trigger, zrt::kGameAssemblyName, "AnimationOrTween")
    ZRT_ENUM_VALUE(OnClick);
    ZRT_ENUM_VALUE(OnHover);
    ZRT_ENUM_VALUE(OnPress);
    ZRT_ENUM_VALUE(OnHoverTrue);
    ZRT_ENUM_VALUE(OnHoverFalse);
    ZRT_ENUM_VALUE(OnPressTrue);
    ZRT_ENUM_VALUE(OnPressFalse);
    ZRT_ENUM_VALUE(OnActivate);
    ZRT_ENUM_VALUE(OnActivateTrue);
    ZRT_ENUM_VALUE(OnActivateFalse);
    ZRT_ENUM_VALUE(OnDoubleClick);
    ZRT_ENUM_VALUE(OnSelect);
    ZRT_ENUM_VALUE(OnSelectTrue);
    ZRT_ENUM_VALUE(OnSelectFalse);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(EnableCondition, zrt::kGameAssemblyName, "AnimationOrTween")
    ZRT_ENUM_VALUE(DoNothing);
    ZRT_ENUM_VALUE(EnableThenPlay);
    ZRT_ENUM_VALUE(IgnoreDisabledState);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(DisableCondition, zrt::kGameAssemblyName, "AnimationOrTween")
    ZRT_ENUM_VALUE(DisableAfterReverse);
    ZRT_ENUM_VALUE(DoNotDisable);
    ZRT_ENUM_VALUE(DisableAfterForward);
ZRT_END_ENUM()

bool MatchesEdge(Trigger trigger, Trigger plain, Trigger onTrue, Trigger onFalse, bool state)
{
    return trigger == plain || (trigger == onTrue && state) || (trigger == onFalse && !state);
}

bool ActivatedByCurrentTouch(Trigger trigger, ZemraEngine::GameObject* go, bool activated)
{
    UICamera::MouseOrTouch* touch = UICamera::currentTouch();
    if (touch == nullptr)
        return activated;
    if (trigger == Trigger::OnPress || trigger == Trigger::OnPressTrue)
        return touch->pressed == go;
    if (trigger == Trigger::OnHover || trigger == Trigger::OnHoverTrue)
        return touch->current == go;
    return activated;
}

bool ToggleTriggers(Trigger trigger, bool& value)
{
    if (UIToggle::current() == nullptr)
        return false;
    value = UIToggle::current()->value();
    return MatchesEdge(trigger, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse,
                       value);
}

void ListenToToggle(ZemraEngine::MonoBehaviour* player, bool listen)
{
    UIToggle* toggle = player->GetComponent<UIToggle>();
    if (!ZemraEngine::Object::Alive(toggle))
        return;
    EventDelegate::Callback* onToggle = EventDelegate::Callback::New(player, "OnToggle");
    if (listen)
        EventDelegate::Add(toggle->onChange, onToggle);
    else
        (void)EventDelegate::Remove(toggle->onChange, onToggle);
}

void DropLegacyReceiver(zrt::List<EventDelegate*>* onFinished, ZemraEngine::GameObject*& eventReceiver,
                        zrt::String*& callWhenFinished)
{
    if (ZemraEngine::Object::Alive(eventReceiver) && EventDelegate::IsValid(onFinished))
    {
        eventReceiver = nullptr;
        callWhenFinished = nullptr;
    }
}

void RunFinished(zrt::List<EventDelegate*>* onFinished, ZemraEngine::GameObject* eventReceiver,
                 zrt::String* callWhenFinished)
{
    EventDelegate::Execute(onFinished);
    if (ZemraEngine::Object::Alive(eventReceiver) && !TolkStrings::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(zrt::String::ToUTF8(callWhenFinished),
                                   ZemraEngine::SendMessageOptions::DontRequireReceiver);
}
} // namespace AnimationOrTween
