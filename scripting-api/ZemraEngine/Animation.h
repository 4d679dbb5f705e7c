#pragma once
// Animation records the engine finds by name: the curve and event wrappers (native records
// kept in their first field) and the animator's value records.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>

namespace ZemraEngine
{
struct Keyframe;

// A keyframed curve. The engine keeps the native curve in m_Ptr (made by the constructor,
// freed when the wrapper is finalized); the script bridge copies stored curves into it.
class AnimationCurve : public zrt::Object
{
    ZRT_CLASS(AnimationCurve, zrt::Object)
public:
    // A new curve without keys.
    static AnimationCurve* New();
    // A new curve through the keys, taken in time order (a key at a time already taken is
    // dropped); null gives no keys.
    static AnimationCurve* New(zrt::Array<Keyframe>* keys);
    // The script constructor: makes the native curve.
    void Init();
    void Finalize() override;

    // A new array of the keys in time order.
    zrt::Array<Keyframe>* keys();
    int32_t length();
    // The curve's value at the time.
    float Evaluate(float time);

    void* m_Ptr = nullptr; // the native curve
};

// An event of an animation clip. A wrapper made by script code owns its native record
// (m_OwnsData 1) and frees it when finalized; the engine hands out wrappers of records it owns.
class AnimationEvent : public zrt::Object
{
    ZRT_CLASS(AnimationEvent, zrt::Object)
public:
    // The script constructor: makes an owned native record.
    void Init();
    void Finalize() override;

    void* m_Ptr = nullptr; // the native event record
    int32_t m_OwnsData = 0;
};

// Value records the animator fills; the engine looks them up by name.
struct AnimatorTransitionInfo
{
    ZRT_STRUCT(AnimatorTransitionInfo)
};
struct SkeletonBone
{
    ZRT_STRUCT(SkeletonBone)
};
struct HumanBone
{
    ZRT_STRUCT(HumanBone)
};

void RegisterAnimationClasses();
} // namespace ZemraEngine
