#pragma once
// The base of the toolkit's tweens: a behaviour that moves a play factor from 0 to 1 (or back)
// over `duration` seconds after `delay`, shapes it with an easing method and the animation
// curve, and hands the result to its subclass (OnUpdate), which writes one property of its
// object. A tween played once disables itself at its end and then runs its finish handlers
// (one-shot ones only once) and the legacy finish message; `current()` names it meanwhile, and
// a tween that finishes inside another's notification sends none. Main thread only.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"

#include <cmath>
#include <cstdint>

class UITable;

// The direction of an animation or tween, shared by the controls that play them.
namespace AnimationOrTween
{
enum class Direction : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};
ZRT_ENUM(Direction);
} // namespace AnimationOrTween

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

    // The tween whose finish notification runs, else null.
    static UITweener*& current();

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
    zrt::List<EventDelegate*>* onFinished = zrt::List<EventDelegate*>::New();
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* callWhenFinished = nullptr;

    bool mStarted = false;
    float mStartTime = 0.0f;
    // The duration amountPerDelta was last computed for.
    float mDuration = 0.0f;
    float mAmountPerDelta = 1000.0f;
    float mFactor = 0.0f;
    // The handlers of the finish notification that runs, else null.
    zrt::List<EventDelegate*>* mTemp = nullptr;

    // The script constructor.
    void Init();
    // Progress per second: 1 / duration (1000 for a duration of 0 or less) with the sign of
    // the last value, recomputed when the duration changed since the last read.
    float amountPerDelta();
    float tweenFactor() const { return mFactor; }
    // Clamped to 0..1.
    void set_tweenFactor(float value);
    AnimationOrTween::Direction direction()
    {
        return amountPerDelta() < 0.0f ? AnimationOrTween::Direction::Reverse
                                       : AnimationOrTween::Direction::Forward;
    }

    // Engine hooks: Start runs one step at once; Update is the frame step; OnDisable clears the
    // start time (the factor stays); Reset stores the current value as both ends.
    virtual void Start();
    void Update();
    void OnDisable() { mStarted = false; }
    void Reset();

    // Shapes the factor (clamped to 0..1) by the method and the curve, then OnUpdate.
    void Sample(float factor, bool isFinished);
    static float BounceLogic(float val);

    void Play() { Play(true); }
    // Enables the tween moving forward or back and runs one step at once.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Back to the end it starts from (1 when playing in reverse), sampled; the delay applies
    // again.
    void ResetToBeginning();
    // Enabled, playing forward from 0 or in the other direction from elsewhere; no step.
    void Toggle();

    void SetOnFinished(EventDelegate::Callback* del) { EventDelegate::Set(onFinished, del); }
    void SetOnFinished(EventDelegate* del) { EventDelegate::Set(onFinished, del); }
    void AddOnFinished(EventDelegate::Callback* del) { EventDelegate::Add(onFinished, del); }
    void AddOnFinished(EventDelegate* del) { EventDelegate::Add(onFinished, del); }
    // From the list and from the notification that runs, so a handler can withdraw another.
    void RemoveOnFinished(EventDelegate* del);

    // Writes the shaped factor (usually 0..1, beyond when the curve overshoots) to the
    // property; every tween class overrides it.
    virtual void OnUpdate(float, bool) {}
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // A new straight-line curve from (0, 0) to (1, 1).
    static ZemraEngine::AnimationCurve* StraightCurve();

    // Starts a tween of type T on go: its T of group 0 (added when it has none) is reset to play
    // once over `duration` seconds on the straight curve, without the legacy finish receiver,
    // and enabled. delay, ignoreTimeScale, method and steeperCurves stay.
    template <class T> static T* Begin(ZemraEngine::GameObject* go, float duration);

protected:
    // The tween's own transform, looked up again when the cached one is gone.
    ZemraEngine::Transform* OwnTransform(ZemraEngine::Transform*& cache);
    // Begin<T>, then from = the current value and to = `to`; a duration of 0 or less ends the
    // tween at once unless `sampleWhenInstant` is false.
    template <class T, class V>
    static T* BeginFromCurrent(ZemraEngine::GameObject* go, float duration, const V& to,
                               bool sampleWhenInstant = true)
    {
        T* comp = Begin<T>(go, duration);
        comp->from = comp->value();
        comp->to = to;
        if (sampleWhenInstant)
            comp->FinishIfInstant(duration);
        return comp;
    }
    // The value accessors a tween of one target value registers, in this order: get_value,
    // set_value, the value's own property accessors (getName, setName) and the two that move it
    // to an end.
    template <class T>
    static void DescribeValueAccessors(zrt::ClassBuilder<T>& builder, const char* getName,
                                       const char* setName)
    {
        builder.template Method<&T::value>("get_value");
        builder.template Method<&T::set_value>("set_value");
        builder.template Method<&T::value>(getName);
        builder.template Method<&T::set_value>(setName);
        builder.template Method<&T::SetCurrentValueToStart>("SetCurrentValueToStart");
        builder.template Method<&T::SetCurrentValueToEnd>("SetCurrentValueToEnd");
    }
    // The value of a target that may be missing (then `fallback`), and a write to it when there.
    template <class Target, class V> static V ReadOr(Target* target, V (Target::*get)(), V fallback)
    {
        return ZemraEngine::Object::Alive(target) ? (target->*get)() : fallback;
    }
    template <class Target, class V, class Arg>
    static void WriteIfThere(Target* target, void (Target::*set)(Arg), V value)
    {
        if (ZemraEngine::Object::Alive(target))
            (target->*set)(value);
    }
    // The component C on the tween's object, looked up again while the cached one is missing.
    template <class C> C* OwnComponent(C*& cache)
    {
        if (!ZemraEngine::Object::Alive(cache))
            cache = GetComponent<C>();
        return cache;
    }
    // from * (1 - factor) + to * factor, rounded to the nearest whole number (halves away from
    // zero).
    static int32_t LerpRounded(int32_t from, int32_t to, float factor);
    // With updateTable set: the nearest table at or above the object (cached) lays out on the
    // next frame; without a table updateTable is switched off.
    void RequestTableLayout(bool& updateTable, UITable*& table);
    // Ends a tween a static Begin started with a duration of 0 or less: samples the end and
    // disables it.
    void FinishIfInstant(float duration);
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
