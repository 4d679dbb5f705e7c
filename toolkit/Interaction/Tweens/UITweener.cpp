#include "toolkit/Interaction/Tweens/UITweener.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Layout/UITable.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <algorithm>

ZRT_BEGIN_ENUM(UITweener::Method, zrt::kGameAssemblyName, "UITweener")
    ZRT_ENUM_VALUE(Linear);
    ZRT_ENUM_VALUE(EaseIn);
    ZRT_ENUM_VALUE(EaseOut);
    ZRT_ENUM_VALUE(EaseInOut);
    ZRT_ENUM_VALUE(BounceIn);
    ZRT_ENUM_VALUE(BounceOut);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UITweener::Style, zrt::kGameAssemblyName, "UITweener")
    ZRT_ENUM_VALUE(Once);
    ZRT_ENUM_VALUE(Loop);
    ZRT_ENUM_VALUE(PingPong);
ZRT_END_ENUM()

namespace AnimationOrTween
{
ZRT_BEGIN_ENUM(Direction, zrt::kGameAssemblyName, "AnimationOrTween")
    ZRT_ENUM_VALUE(Reverse);
    ZRT_ENUM_VALUE(Toggle);
    ZRT_ENUM_VALUE(Forward);
ZRT_END_ENUM()
} // namespace AnimationOrTween

ZRT_BEGIN_CLASS(UITweener, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_INTERACTION_FIELD(tweener, current);
    ZRT_FIELD(method);
    ZRT_FIELD(style);
    ZRT_FIELD(animationCurve);
    ZRT_FIELD(ignoreTimeScale);
    ZRT_FIELD(delay);
    ZRT_FIELD(duration);
    ZRT_FIELD(steeperCurves);
    ZRT_FIELD(tweenGroup);
    ZRT_FIELD(onFinished);
    ZRT_FIELD(eventReceiver);
    ZRT_FIELD(callWhenFinished);
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_FIELD(mStartTime).Private().NotSerialized();
    ZRT_FIELD(mDuration).Private().NotSerialized();
    ZRT_FIELD(mAmountPerDelta).Private().NotSerialized();
    ZRT_FIELD(mFactor).Private().NotSerialized();
    ZRT_FIELD(mTemp).Private().NotSerialized();
    ZRT_CTOR(Init);
    ZRT_METHOD_NAMED("get_amountPerDelta", amountPerDelta);
    ZRT_METHOD_NAMED("get_tweenFactor", tweenFactor);
    ZRT_METHOD(set_tweenFactor);
    ZRT_METHOD_NAMED("get_direction", direction);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Reset);
    ZRT_METHOD(Sample);
    ZRT_METHOD(BounceLogic);
    ZRT_METHOD_OVERLOAD(Play, void());
    ZRT_METHOD_OVERLOAD(Play, void(bool));
    ZRT_METHOD(PlayForward);
    ZRT_METHOD(PlayReverse);
    ZRT_METHOD(ResetToBeginning);
    ZRT_METHOD(Toggle);
    ZRT_METHOD_OVERLOAD(SetOnFinished, void(EventDelegate::Callback*));
    ZRT_METHOD_OVERLOAD(SetOnFinished, void(EventDelegate*));
    ZRT_METHOD_OVERLOAD(AddOnFinished, void(EventDelegate::Callback*));
    ZRT_METHOD_OVERLOAD(AddOnFinished, void(EventDelegate*));
    ZRT_METHOD(RemoveOnFinished);
    ZRT_METHOD(OnUpdate);
    ZRT_METHOD(SetStartToCurrentValue);
    ZRT_METHOD(SetEndToCurrentValue);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UITweener, tweener, current)

void UITweener::Init()
{
    if (animationCurve == nullptr)
        animationCurve = StraightCurve();
}

float UITweener::amountPerDelta()
{
    if (mDuration != duration)
    {
        mDuration = duration;
        const float sign = mAmountPerDelta >= 0.0f ? 1.0f : -1.0f;
        mAmountPerDelta = std::fabs(duration > 0.0f ? 1.0f / duration : 1000.0f) * sign;
    }
    return mAmountPerDelta;
}

ZemraEngine::AnimationCurve* UITweener::StraightCurve()
{
    zrt::Array<ZemraEngine::Keyframe>* keys = zrt::Array<ZemraEngine::Keyframe>::New(2);
    (*keys)[0] = ZemraEngine::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    (*keys)[1] = ZemraEngine::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    return ZemraEngine::AnimationCurve::New(keys);
}

void UITweener::set_tweenFactor(float value)
{
    mFactor = std::clamp(value, 0.0f, 1.0f);
}

void UITweener::Start()
{
    Update();
}

void UITweener::Update()
{
    const float delta =
        ignoreTimeScale ? ZemraEngine::Time::unscaledDeltaTime() : ZemraEngine::Time::deltaTime();
    const float time = ignoreTimeScale ? ZemraEngine::Time::unscaledTime() : ZemraEngine::Time::time();
    if (!mStarted)
    {
        mStarted = true;
        mStartTime = time + delay;
    }
    if (time < mStartTime)
        return;

    mFactor += amountPerDelta() * delta;
    if (style == Style::Loop)
    {
        // Both ways round: played in reverse, a factor below 0 comes back in from 1, so the
        // loop keeps running instead of resting on its start value.
        if (mFactor > 1.0f || mFactor < 0.0f)
            mFactor -= std::floor(mFactor);
    }
    else if (style == Style::PingPong)
    {
        if (mFactor > 1.0f)
        {
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        }
        else if (mFactor < 0.0f)
        {
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }

    if (style == Style::Once && (duration == 0.0f || mFactor > 1.0f || mFactor < 0.0f))
    {
        mFactor = std::clamp(mFactor, 0.0f, 1.0f);
        Sample(mFactor, true);
        // The sample may have restarted the tween: read its state again.
        if (duration == 0.0f || (mFactor == 1.0f && mAmountPerDelta > 0.0f) ||
            (mFactor == 0.0f && mAmountPerDelta < 0.0f))
            set_enabled(false);
        if (current() != nullptr)
            return;
        current() = this;
        if (onFinished != nullptr)
        {
            mTemp = onFinished;
            onFinished = zrt::List<EventDelegate*>::New();
            EventDelegate::Execute(mTemp);
            for (int32_t i = 0; i < mTemp->Count(); ++i)
            {
                EventDelegate* entry = (*mTemp)[i];
                if (entry != nullptr && !entry->oneShot)
                    EventDelegate::Add(onFinished, entry, false);
            }
            mTemp = nullptr;
        }
        if (ZemraEngine::Object::Alive(eventReceiver) && !TolkStrings::IsNullOrEmpty(callWhenFinished))
            eventReceiver->SendMessage(zrt::String::ToUTF8(callWhenFinished), this,
                                       ZemraEngine::SendMessageOptions::DontRequireReceiver);
        current() = nullptr;
    }
    else
        Sample(mFactor, false);
}

void UITweener::Sample(float factor, bool isFinished)
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kTwoPi = 6.2831855f;
    float val = std::clamp(factor, 0.0f, 1.0f);
    switch (method)
    {
    // The steeper variants square the sine easing's result, so they are sharper than it.
    case Method::EaseIn:
        val = 1.0f - std::sin(kHalfPi * (1.0f - val));
        if (steeperCurves)
            val = val * val;
        break;
    case Method::EaseOut:
        val = std::sin(kHalfPi * val);
        if (steeperCurves)
            val = 1.0f - (1.0f - val) * (1.0f - val);
        break;
    case Method::EaseInOut:
        val = val - std::sin(kTwoPi * val) / kTwoPi;
        if (steeperCurves)
        {
            const float t = 2.0f * val - 1.0f;
            const float sign = t < 0.0f ? -1.0f : 1.0f;
            const float rest = 1.0f - std::fabs(t);
            val = sign * (1.0f - rest * rest) * 0.5f + 0.5f;
        }
        break;
    case Method::BounceIn:
        val = BounceLogic(val);
        break;
    case Method::BounceOut:
        val = 1.0f - BounceLogic(1.0f - val);
        break;
    default:
        break;
    }
    if (animationCurve != nullptr)
        val = animationCurve->Evaluate(val);
    OnUpdate(val, isFinished);
}

float UITweener::BounceLogic(float val)
{
    if (val < 0.363636f)
        return 7.5625f * val * val;
    if (val < 0.727272f)
    {
        val -= 0.545454f;
        return 7.5625f * val * val + 0.75f;
    }
    if (val < 0.90909f)
    {
        val -= 0.818181f;
        return 7.5625f * val * val + 0.9375f;
    }
    val -= 0.9545454f;
    return 7.5625f * val * val + 0.984375f;
}

void UITweener::Play(bool forward)
{
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward)
        mAmountPerDelta = -mAmountPerDelta;
    set_enabled(true);
    Update();
}

void UITweener::ResetToBeginning()
{
    mStarted = false;
    mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void UITweener::Toggle()
{
    if (mFactor > 0.0f)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::fabs(amountPerDelta());
    set_enabled(true);
}

void UITweener::RemoveOnFinished(EventDelegate* del)
{
    if (onFinished != nullptr)
        (void)EventDelegate::Remove(onFinished, del);
    if (mTemp != nullptr)
        (void)EventDelegate::Remove(mTemp, del);
}

void UITweener::Reset()
{
    if (!mStarted)
    {
        SetStartToCurrentValue();
        SetEndToCurrentValue();
    }
}

ZemraEngine::Transform* UITweener::OwnTransform(ZemraEngine::Transform*& cache)
{
    if (!ZemraEngine::Object::Alive(cache))
        cache = transform();
    return cache;
}

void UITweener::FinishIfInstant(float duration)
{
    if (duration > 0.0f)
        return;
    Sample(1.0f, true);
    set_enabled(false);
}

int32_t UITweener::LerpRounded(int32_t from, int32_t to, float factor)
{
    return ZemraEngine::Mathf::RoundToInt(float(from) * (1.0f - factor) + float(to) * factor);
}

void UITweener::RequestTableLayout(bool& updateTable, UITable*& table)
{
    if (!updateTable)
        return;
    if (!ZemraEngine::Object::Alive(table))
    {
        table = TolkTools::FindInParents<UITable>(gameObject());
        if (!ZemraEngine::Object::Alive(table))
        {
            updateTable = false;
            return;
        }
    }
    table->set_repositionNow(true);
}
