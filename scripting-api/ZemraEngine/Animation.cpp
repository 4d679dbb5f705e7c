#include "scripting-api/ZemraEngine/Animation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(AnimationCurve, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AnimationEvent, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_FIELD(m_OwnsData).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(AnimatorTransitionInfo, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(SkeletonBone, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(HumanBone, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

AnimationCurve* AnimationCurve::New()
{
    AnimationCurve* curve = zrt::New<AnimationCurve>();
    curve->Init();
    return curve;
}

AnimationCurve* AnimationCurve::New(zrt::Array<Keyframe>* keys)
{
    AnimationCurve* curve = zrt::New<AnimationCurve>();
    EngineCall<"AnimationCurve::Init", void(AnimationCurve*, zrt::ArrayBase*)>(curve, keys);
    return curve;
}

void AnimationCurve::Init()
{
    EngineCall<"AnimationCurve::Init", void(AnimationCurve*, zrt::ArrayBase*)>(this, nullptr);
}

zrt::Array<Keyframe>* AnimationCurve::keys()
{
    return static_cast<zrt::Array<Keyframe>*>(
        EngineCall<"AnimationCurve::get_keys", zrt::ArrayBase*(AnimationCurve*)>(this));
}

int32_t AnimationCurve::length()
{
    return EngineCall<"AnimationCurve::get_length", int32_t(AnimationCurve*)>(this);
}

float AnimationCurve::Evaluate(float time)
{
    return EngineCall<"AnimationCurve::Evaluate", float(AnimationCurve*, float)>(this, time);
}

void AnimationCurve::Finalize()
{
    EngineCall<"AnimationCurve::Cleanup", void(AnimationCurve*)>(this);
}

void AnimationEvent::Init()
{
    m_OwnsData = 1;
    EngineCall<"AnimationEvent::Create", void(AnimationEvent*)>(this);
}

void AnimationEvent::Finalize()
{
    if (m_OwnsData != 0 && m_Ptr != nullptr)
        EngineCall<"AnimationEvent::Destroy", void(AnimationEvent*)>(this);
}

void RegisterAnimationClasses()
{
    zrt::RegisterClasses<AnimationCurve, AnimationEvent, AnimatorTransitionInfo, SkeletonBone, HumanBone>();
    // The engine makes key arrays by element class: this makes them arrays of the typed view.
    zrt::ClassOf<zrt::Array<Keyframe>>();
}
} // namespace ZemraEngine
