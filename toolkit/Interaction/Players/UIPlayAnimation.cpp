#include "toolkit/Interaction/Players/UIPlayAnimation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Players/ActiveAnimation.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

ZRT_BEGIN_CLASS(UIPlayAnimation, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(playAnimation, current);
    ZRT_FIELD(target);
    ZRT_FIELD(animator);
    ZRT_FIELD(clipName);
    ZRT_FIELD(trigger);
    ZRT_FIELD(playDirection);
    ZRT_FIELD(resetOnPlay);
    ZRT_FIELD(clearSelection);
    ZRT_FIELD(ifDisabledOnPlay);
    ZRT_FIELD(disableWhenFinished);
    ZRT_FIELD(onFinished);
    ZRT_FIELD(eventReceiver).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(callWhenFinished).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_FIELD(mActivated).Private().NotSerialized();
    ZRT_FIELD(dragHighlight).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_dualState", dualState);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnToggle);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnDragOut);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD_OVERLOAD(Play, void(bool)).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_OVERLOAD(Play, void(bool, bool)).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(OnFinished);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIPlayAnimation, playAnimation, current)

namespace
{
using AnimationOrTween::Trigger;
} // namespace

void UIPlayAnimation::Awake()
{
    if (UIButton* button = GetComponent<UIButton>(); Alive(button))
        dragHighlight = button->dragHighlight;
    AnimationOrTween::DropLegacyReceiver(onFinished, eventReceiver, callWhenFinished);
}

void UIPlayAnimation::Start()
{
    mStarted = true;
    if (!Alive(target) && !Alive(animator))
        animator = GetComponentInChildren<ZemraEngine::Animator>();
    // The player advances the Animator by hand.
    if (Alive(animator))
    {
        if (animator->enabled())
            animator->set_enabled(false);
        return;
    }
    if (!Alive(target))
        target = GetComponentInChildren<ZemraEngine::Animation>();
    // The player samples the animation by hand.
    if (Alive(target) && target->enabled())
        target->set_enabled(false);
}

void UIPlayAnimation::OnEnable()
{
    if (mStarted)
        OnHover(UICamera::IsHighlighted(gameObject()));
    mActivated = AnimationOrTween::ActivatedByCurrentTouch(trigger, gameObject(), mActivated);
    AnimationOrTween::ListenToToggle(this, true);
}

void UIPlayAnimation::OnDisable()
{
    AnimationOrTween::ListenToToggle(this, false);
}

void UIPlayAnimation::OnToggle()
{
    bool value = false;
    if (enabled() && AnimationOrTween::ToggleTriggers(trigger, value))
        Play(value);
}

bool UIPlayAnimation::PointerCounts()
{
    return UICamera::currentTouchID() >= -1;
}

void UIPlayAnimation::OnHover(bool isOver)
{
    if (enabled() && AnimationOrTween::MatchesEdge(trigger, Trigger::OnHover, Trigger::OnHoverTrue,
                                                   Trigger::OnHoverFalse, isOver))
        Play(isOver, dualState());
}

void UIPlayAnimation::OnPress(bool isPressed)
{
    if (enabled() && PointerCounts() &&
        AnimationOrTween::MatchesEdge(trigger, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse,
                                      isPressed))
        Play(isPressed, dualState());
}

void UIPlayAnimation::OnClick()
{
    if (enabled() && PointerCounts() && trigger == Trigger::OnClick)
        Play(true, false);
}

void UIPlayAnimation::OnDoubleClick()
{
    if (enabled() && PointerCounts() && trigger == Trigger::OnDoubleClick)
        Play(true, false);
}

void UIPlayAnimation::OnSelect(bool isSelected)
{
    if (enabled() && AnimationOrTween::MatchesEdge(trigger, Trigger::OnSelect, Trigger::OnSelectTrue,
                                                   Trigger::OnSelectFalse, isSelected))
        Play(isSelected, dualState());
}

void UIPlayAnimation::OnDragOver(ZemraEngine::GameObject*)
{
    if (!enabled() || !dualState())
        return;
    const bool dragsThis =
        UICamera::currentTouch() != nullptr && UICamera::currentTouch()->dragged == gameObject();
    if (dragsThis || (dragHighlight && trigger == Trigger::OnPress))
        Play(true, true);
}

void UIPlayAnimation::OnDragOut(ZemraEngine::GameObject*)
{
    if (enabled() && dualState() && UICamera::hoveredObject() != gameObject())
        Play(false, true);
}

void UIPlayAnimation::OnDrop(ZemraEngine::GameObject*)
{
    if (!enabled() || trigger != Trigger::OnPress)
        return;
    if (UICamera::currentTouch() == nullptr || UICamera::currentTouch()->dragged != gameObject())
        Play(false, true);
}

void UIPlayAnimation::Play(bool forward, bool onlyIfDifferent)
{
    using AnimationOrTween::Direction;
    if (!Alive(target) && !Alive(animator))
        return;
    if (onlyIfDifferent)
    {
        if (mActivated == forward)
            return;
        mActivated = forward;
    }
    if (clearSelection && UICamera::selectedObject() == gameObject())
        UICamera::set_selectedObject(nullptr);
    // Back is the negated direction, so Toggle stays Toggle.
    const Direction dir = forward ? playDirection : static_cast<Direction>(-int32_t(playDirection));
    const std::string clip = zrt::String::ToUTF8(clipName);
    ActiveAnimation* anim =
        Alive(target) ? ActiveAnimation::Play(target, clip, dir, ifDisabledOnPlay, disableWhenFinished)
                      : ActiveAnimation::Play(animator, clip, dir, ifDisabledOnPlay, disableWhenFinished);
    if (!Alive(anim))
        return;
    if (resetOnPlay)
        anim->Reset();
    if (onFinished->Count() > 0)
        EventDelegate::Add(anim->onFinished, EventDelegate::Callback::New(this, "OnFinished"), true);
}

void UIPlayAnimation::OnFinished()
{
    // The legacy message goes out once.
    if (AnimationOrTween::ReportFinished(current(), this, onFinished, eventReceiver, callWhenFinished))
        eventReceiver = nullptr;
}
