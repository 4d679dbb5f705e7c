#include "toolkit/Interaction/Players/UIPlayTween.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

ZRT_BEGIN_CLASS(UIPlayTween, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(playTween, current);
    ZRT_FIELD(tweenTarget);
    ZRT_FIELD(tweenGroup);
    ZRT_FIELD(trigger);
    ZRT_FIELD(playDirection);
    ZRT_FIELD(resetOnPlay);
    ZRT_FIELD(resetIfDisabled);
    ZRT_FIELD(ifDisabledOnPlay);
    ZRT_FIELD(disableWhenFinished);
    ZRT_FIELD(includeChildren);
    ZRT_FIELD(onFinished);
    ZRT_FIELD(eventReceiver).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(callWhenFinished).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mTweens).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_FIELD(mActive).Private().NotSerialized();
    ZRT_FIELD(mActivated).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnToggle);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnDragOut);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(Play).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(OnFinished);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIPlayTween, playTween, current)

namespace
{
using AnimationOrTween::Trigger;
} // namespace

void UIPlayTween::Awake()
{
    AnimationOrTween::DropLegacyReceiver(onFinished, eventReceiver, callWhenFinished);
}

void UIPlayTween::Start()
{
    mStarted = true;
    if (!Alive(tweenTarget))
        tweenTarget = gameObject();
}

void UIPlayTween::OnEnable()
{
    if (mStarted)
        OnHover(UICamera::IsHighlighted(gameObject()));
    mActivated = AnimationOrTween::ActivatedByCurrentTouch(trigger, gameObject(), mActivated);
    AnimationOrTween::ListenToToggle(this, true);
}

void UIPlayTween::OnDisable()
{
    AnimationOrTween::ListenToToggle(this, false);
}

void UIPlayTween::OnToggle()
{
    bool value = false;
    if (enabled() && AnimationOrTween::ToggleTriggers(trigger, value))
        Play(value);
}

void UIPlayTween::Update()
{
    if (disableWhenFinished == AnimationOrTween::DisableCondition::DoNotDisable || mTweens == nullptr)
        return;
    bool isFinished = true;
    bool properDirection = true;
    for (UITweener* tw : *mTweens)
    {
        if (!Alive(tw) || tw->tweenGroup != tweenGroup)
            continue;
        if (tw->enabled())
        {
            isFinished = false;
            break;
        }
        if (int32_t(tw->direction()) != int32_t(disableWhenFinished))
            properDirection = false;
    }
    if (!isFinished)
        return;
    if (properDirection)
        TolkTools::SetActive(tweenTarget, false);
    mTweens = nullptr;
}

void UIPlayTween::OnHover(bool isOver)
{
    if (!enabled() || !AnimationOrTween::MatchesEdge(trigger, Trigger::OnHover, Trigger::OnHoverTrue,
                                                     Trigger::OnHoverFalse, isOver))
        return;
    mActivated = isOver && trigger == Trigger::OnHover;
    Play(isOver);
}

void UIPlayTween::OnDragOut(ZemraEngine::GameObject*)
{
    if (!enabled() || !mActivated)
        return;
    mActivated = false;
    Play(false);
}

void UIPlayTween::OnDragOver(ZemraEngine::GameObject*)
{
    if (trigger == Trigger::OnHover)
        OnHover(true);
}

void UIPlayTween::OnPress(bool isPressed)
{
    if (!enabled() || !AnimationOrTween::MatchesEdge(trigger, Trigger::OnPress, Trigger::OnPressTrue,
                                                     Trigger::OnPressFalse, isPressed))
        return;
    mActivated = isPressed && trigger == Trigger::OnPress;
    Play(isPressed);
}

void UIPlayTween::OnClick()
{
    if (enabled() && trigger == Trigger::OnClick)
        Play(true);
}

void UIPlayTween::OnDoubleClick()
{
    if (enabled() && trigger == Trigger::OnDoubleClick)
        Play(true);
}

void UIPlayTween::OnSelect(bool isSelected)
{
    if (!enabled() || !AnimationOrTween::MatchesEdge(trigger, Trigger::OnSelect, Trigger::OnSelectTrue,
                                                     Trigger::OnSelectFalse, isSelected))
        return;
    mActivated = isSelected && trigger == Trigger::OnSelect;
    Play(isSelected);
}

void UIPlayTween::Play(bool forward)
{
    using AnimationOrTween::Direction;
    mActive = 0;
    ZemraEngine::GameObject* go = Alive(tweenTarget) ? tweenTarget : gameObject();
    if (!TolkTools::GetActive(go))
    {
        if (ifDisabledOnPlay != AnimationOrTween::EnableCondition::EnableThenPlay)
            return;
        TolkTools::SetActive(go, true);
    }
    const std::vector<UITweener*> tweens =
        includeChildren ? go->GetComponentsInChildren<UITweener>() : go->GetComponents<UITweener>();
    mTweens = zrt::Array<UITweener*>::New(int32_t(tweens.size()));
    for (size_t i = 0; i < tweens.size(); ++i)
        (*mTweens)[int32_t(i)] = tweens[i];
    if (tweens.empty())
    {
        if (disableWhenFinished != AnimationOrTween::DisableCondition::DoNotDisable)
            TolkTools::SetActive(tweenTarget, false);
        return;
    }

    if (playDirection == Direction::Reverse)
        forward = !forward;
    bool activated = false;
    for (UITweener* tw : tweens)
    {
        if (tw->tweenGroup != tweenGroup)
            continue;
        if (!activated && !TolkTools::GetActive(go))
        {
            activated = true;
            TolkTools::SetActive(go, true);
        }
        ++mActive;
        EventDelegate::Callback* report = EventDelegate::Callback::New(this, "OnFinished");
        if (playDirection == Direction::Toggle)
        {
            EventDelegate::Add(tw->onFinished, report, true);
            tw->Toggle();
            continue;
        }
        if (resetOnPlay || (resetIfDisabled && !tw->enabled()))
        {
            tw->Play(forward);
            tw->ResetToBeginning();
        }
        EventDelegate::Add(tw->onFinished, report, true);
        tw->Play(forward);
    }
}

void UIPlayTween::OnFinished()
{
    if (--mActive == 0 &&
        AnimationOrTween::ReportFinished(current(), this, onFinished, eventReceiver, callWhenFinished))
        eventReceiver = nullptr;
}
