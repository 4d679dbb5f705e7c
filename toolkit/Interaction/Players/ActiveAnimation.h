#pragma once
// Plays a legacy Animation or an Animator's state forward or in reverse on the toolkit's
// unscaled clock, so UI animations run while the game's time is paused: the animation
// component is switched off and this player moves the states' times and samples them itself;
// an Animator is advanced by hand each frame (backwards in reverse) and switched off when the
// play ends. The end of a play runs onFinished (then the legacy message) once, and deactivates
// the object when the play ended in the chosen direction. Added on demand to the animated
// object by the static Play, which clears onFinished: listeners are added after each start.
// Main thread only.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Interaction/Players/AnimationOrTween.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

#include <string>

class ActiveAnimation : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ActiveAnimation, ZemraEngine::MonoBehaviour)
public:
    // The player whose onFinished list runs, else null.
    static ActiveAnimation*& current();

    zrt::List<EventDelegate*>* onFinished = zrt::List<EventDelegate*>::New();
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* callWhenFinished = nullptr;

    ZemraEngine::Animation* mAnim = nullptr;
    AnimationOrTween::Direction mLastDirection = AnimationOrTween::Direction::Toggle;
    // The direction whose end deactivates the object; Toggle: never.
    AnimationOrTween::Direction mDisableDirection = AnimationOrTween::Direction::Toggle;
    // A play waits for its end report.
    bool mNotify = false;
    ZemraEngine::Animator* mAnimator = nullptr;
    // The Animator's state last played; null for none.
    zrt::String* mClip = nullptr;

    // A state the animation plays has not reached the end of the direction (any playing state
    // for Toggle); for an Animator, its layer-0 state has not reached the end (0 in reverse, 1
    // otherwise).
    [[nodiscard]] bool isPlaying();
    // The normalized time of the Animator's layer-0 state, within 0 to 1.
    float playbackTime();
    // Every state to the end of the current direction (sampled at the next frame); the
    // Animator's state restarted there.
    void Finish();
    // Every state to the start of the current direction; likewise for the Animator.
    void Reset();
    void Start();
    void Update();
    // Starts the clip (every clip for an empty name) in the direction; Toggle turns the last
    // one around. A reverse play from the start begins at the end, a forward one from the end
    // at the start.
    void Play(const std::string& clipName, AnimationOrTween::Direction playDirection);

    // The object's player (added when missing) playing the animation; null when the object is
    // inactive and the condition does not enable it.
    static ActiveAnimation* Play(ZemraEngine::Animation* anim, const std::string& clipName,
                                 AnimationOrTween::Direction playDirection,
                                 AnimationOrTween::EnableCondition enableBeforePlay,
                                 AnimationOrTween::DisableCondition disableCondition);
    static ActiveAnimation* Play(ZemraEngine::Animation* anim, const std::string& clipName,
                                 AnimationOrTween::Direction playDirection)
    {
        return Play(anim, clipName, playDirection, AnimationOrTween::EnableCondition::DoNothing,
                    AnimationOrTween::DisableCondition::DoNotDisable);
    }
    static ActiveAnimation* Play(ZemraEngine::Animation* anim, AnimationOrTween::Direction playDirection)
    {
        return Play(anim, std::string(), playDirection);
    }
    // The same for an Animator's state on layer 0; IgnoreDisabledState plays it on an inactive
    // object too.
    static ActiveAnimation* Play(ZemraEngine::Animator* anim, const std::string& clipName,
                                 AnimationOrTween::Direction playDirection,
                                 AnimationOrTween::EnableCondition enableBeforePlay,
                                 AnimationOrTween::DisableCondition disableCondition);

private:
    // The play came to its end: this player stops, reports once and deactivates the object
    // when the direction says so.
    void Ended();
    // The legacy animation's states moved by the frame time and sampled; the end when none
    // is left inside its range.
    void UpdateAnimation(float delta);
    // The legacy animation's part of a play (the direction resolved).
    void PlayAnimation(const std::string& clipName, AnimationOrTween::Direction playDirection);
    // The Animator's state restarted at the normalized time.
    void RestartClip(float normalizedTime);
    // The player of the animated object, added when missing and set up for a new play; null
    // (nothing started) when the object is inactive and the condition does not enable it.
    static ActiveAnimation* PrepareOn(ZemraEngine::GameObject* go, bool checkActive,
                                      AnimationOrTween::EnableCondition enableBeforePlay,
                                      AnimationOrTween::DisableCondition disableCondition);
    // Each state of the animation, in order.
    template <class Visit> void ForEachState(Visit visit);
};

template <class Visit> void ActiveAnimation::ForEachState(Visit visit)
{
    for (int32_t i = 0, count = mAnim->GetStateCount(); i < count; ++i)
        visit(mAnim->GetStateAtIndex(i));
}
