#pragma once
// Plays, reverses or toggles every tween of one group on a target object (and, optionally, its
// children) in answer to UI events, reports once when the last of them has finished
// (onFinished, then the legacy message), and can deactivate the target once they all ended in
// a given direction. Main thread only.
// A toggle on the object plays the group with its state under the OnActivate triggers.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Interaction/Players/AnimationOrTween.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

#include <cstdint>

class UIPlayTween : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIPlayTween, ZemraEngine::MonoBehaviour)
public:
    // The trigger whose onFinished list runs, else null.
    static UIPlayTween*& current();

    // Stored. An empty tweenTarget becomes the own object at start.
    ZemraEngine::GameObject* tweenTarget = nullptr;
    int32_t tweenGroup = 0;
    AnimationOrTween::Trigger trigger = AnimationOrTween::Trigger::OnClick;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    bool resetOnPlay = false;
    bool resetIfDisabled = false;
    AnimationOrTween::EnableCondition ifDisabledOnPlay = AnimationOrTween::EnableCondition::DoNothing;
    AnimationOrTween::DisableCondition disableWhenFinished = AnimationOrTween::DisableCondition::DoNotDisable;
    bool includeChildren = false;
    zrt::List<EventDelegate*>* onFinished = zrt::List<EventDelegate*>::New();
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* callWhenFinished = nullptr;

    // The tweens of the last play while they are watched for the disable condition.
    zrt::Array<UITweener*>* mTweens = nullptr;
    bool mStarted = false;
    // Tweens of the last play that have not finished.
    int32_t mActive = 0;
    // A dual-state trigger is in its "on" state.
    bool mActivated = false;

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();

    void OnHover(bool isOver);
    void OnDragOut(ZemraEngine::GameObject* go);
    void OnDragOver(ZemraEngine::GameObject* go);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    // A toggle on the object changed (UIToggle::current()).
    void OnToggle();

    // Plays the group forward (or in reverse, for a Reverse direction the other way round).
    void Play(bool forward);
    // Each finishing tween reports here once.
    void OnFinished();
};
