#pragma once
// Starts an ActiveAnimation of an Animator or a legacy animation in answer to UI events on its
// object, with
// the direction taken from the event: click and double click play forward; hover, press and
// selection play forward on the true edge and back on the false one (hover and press only
// when the state changed); drags over and out follow hover and press. Pointers with an id
// below -1 (other mouse buttons, the controller) do not trigger clicks and presses. The end of
// a play runs onFinished (then the legacy message). Main thread only.
//
// A toggle on the object plays with its state under the OnActivate triggers; a button's drag
// highlight is copied on wake.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Interaction/Players/AnimationOrTween.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class UIPlayAnimation : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIPlayAnimation, ZemraEngine::MonoBehaviour)
public:
    // The trigger whose onFinished list runs, else null.
    static UIPlayAnimation*& current();

    // Stored. With both empty, an Animator and then a legacy animation are looked for in the
    // children at start; the target plays when set, else the animator. An empty clipName plays
    // every clip of the legacy animation.
    ZemraEngine::Animation* target = nullptr;
    ZemraEngine::Animator* animator = nullptr;
    zrt::String* clipName = nullptr;
    AnimationOrTween::Trigger trigger = AnimationOrTween::Trigger::OnClick;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    bool resetOnPlay = false;
    bool clearSelection = false;
    AnimationOrTween::EnableCondition ifDisabledOnPlay = AnimationOrTween::EnableCondition::DoNothing;
    AnimationOrTween::DisableCondition disableWhenFinished = AnimationOrTween::DisableCondition::DoNotDisable;
    zrt::List<EventDelegate*>* onFinished = zrt::List<EventDelegate*>::New();
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* callWhenFinished = nullptr;

    bool mStarted = false;
    // The last state a dual-state trigger played.
    bool mActivated = false;
    bool dragHighlight = false;

    // Hover and press triggers play forward and back with their state.
    [[nodiscard]] bool dualState()
    {
        return trigger == AnimationOrTween::Trigger::OnPress || trigger == AnimationOrTween::Trigger::OnHover;
    }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();

    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    // A toggle on the object changed (UIToggle::current()).
    void OnToggle();
    void OnDragOver(ZemraEngine::GameObject* go);
    void OnDragOut(ZemraEngine::GameObject* go);
    void OnDrop(ZemraEngine::GameObject* go);

    void Play(bool forward) { Play(forward, true); }
    // With onlyIfDifferent, a play in the direction last played does nothing.
    void Play(bool forward, bool onlyIfDifferent);
    void OnFinished();

private:
    // The event's pointer is one that triggers clicks and presses.
    [[nodiscard]] static bool PointerCounts();
};
