#pragma once
// The base of the toolkit's tweens, so far as the generic starter needs it: the settings a
// tween plays with (style, curve, duration, group, the legacy finish receiver) and its
// progress, and Begin<T>, which starts a tween of type T on an object. Sampling and playing
// come with the tweens themselves. Main thread only.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cmath>
#include <cstdint>

class UITweener : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UITweener, ZemraEngine::MonoBehaviour)
public:
    enum class Method : int32_t
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceIn = 4,
        BounceOut = 5,
    };
    enum class Style : int32_t
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    };

    // Stored.
    Method method = Method::Linear;
    Style style = Style::Once;
    // A straight line from (0, 0) to (1, 1) unless set (made by the script constructor).
    ZemraEngine::AnimationCurve* animationCurve = nullptr;
    bool ignoreTimeScale = true;
    // Seconds.
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeperCurves = false;
    // 0: no group.
    int32_t tweenGroup = 0;
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* callWhenFinished = nullptr;

    bool mStarted = false;
    float mStartTime = 0.0f;
    // The duration amountPerDelta was last computed for.
    float mDuration = 0.0f;
    float mAmountPerDelta = 1000.0f;
    float mFactor = 0.0f;

    // The script constructor.
    void Init();
    // Progress per second: 1 / duration (1000 for a duration of 0 or less) with the sign of
    // the last value, recomputed when the duration changed since the last read.
    float amountPerDelta();
    // Applies the tween at a factor of 0..1; nothing here.
    virtual void OnUpdate(float, bool) {}

    // A new straight-line curve from (0, 0) to (1, 1).
    static ZemraEngine::AnimationCurve* StraightCurve();

    // Starts a tween of type T on go: its T of group 0 (added when it has none) is reset to play
    // once over `duration` seconds on the straight curve, without the legacy finish receiver,
    // and enabled. delay, ignoreTimeScale, method and steeperCurves stay.
    template <class T> static T* Begin(ZemraEngine::GameObject* go, float duration);
};
ZRT_ENUM(UITweener::Method);
ZRT_ENUM(UITweener::Style);

template <class T> T* UITweener::Begin(ZemraEngine::GameObject* go, float duration)
{
    T* comp = go->GetComponent<T>();
    if (ZemraEngine::Object::Alive(comp) && comp->tweenGroup != 0)
    {
        comp = nullptr;
        for (T* candidate : go->GetComponents<T>())
            if (ZemraEngine::Object::Alive(candidate) && candidate->tweenGroup == 0)
            {
                comp = candidate;
                break;
            }
    }
    if (!ZemraEngine::Object::Alive(comp))
        comp = go->AddComponent<T>();
    comp->mStarted = false;
    comp->duration = duration;
    comp->mFactor = 0.0f;
    comp->mAmountPerDelta = std::fabs(comp->amountPerDelta());
    comp->style = Style::Once;
    comp->animationCurve = StraightCurve();
    comp->eventReceiver = nullptr;
    comp->callWhenFinished = nullptr;
    comp->set_enabled(true);
    return comp;
}
