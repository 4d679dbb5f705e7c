#include "toolkit/Interaction/UITweener.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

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

ZRT_BEGIN_CLASS(UITweener, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_FIELD(method);
    ZRT_FIELD(style);
    ZRT_FIELD(animationCurve);
    ZRT_FIELD(ignoreTimeScale);
    ZRT_FIELD(delay);
    ZRT_FIELD(duration);
    ZRT_FIELD(steeperCurves);
    ZRT_FIELD(tweenGroup);
    ZRT_FIELD(eventReceiver);
    ZRT_FIELD(callWhenFinished);
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_FIELD(mStartTime).Private().NotSerialized();
    ZRT_FIELD(mDuration).Private().NotSerialized();
    ZRT_FIELD(mAmountPerDelta).Private().NotSerialized();
    ZRT_FIELD(mFactor).Private().NotSerialized();
    ZRT_CTOR(Init);
    ZRT_METHOD_NAMED("get_amountPerDelta", amountPerDelta);
ZRT_END_CLASS()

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
