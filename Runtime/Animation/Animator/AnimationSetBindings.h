#pragma once
// A controller's animation-set bindings: the bindings of all the clips it plays merged into one
// ordered list of animated values (transform values that vary in some clip first, then those
// constant in every clip, with their constant values), each value's kind and index in the
// runtime's value arrays, and per clip the maps from those values to the curves of its own
// samples. Every animator binding the controller builds on them.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/Memory.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
// A transform value: its path hash and kind (1 position, 2 rotation, 3 scale).
struct TransformBinding
{
    uint32_t m_Path = 0;
    int32_t m_Kind = 0;
};

struct AnimationSetBindings
{
    std::vector<GenericBinding> m_FloatBindings;
    std::vector<GenericBinding> m_PPtrBindings;
    // The first m_VaryingTransformCount transform bindings vary in some clip; the others hold
    // the same value in every clip, listed in m_ConstantValues (3 or 4 floats each).
    uint32_t m_VaryingTransformCount = 0;
    std::vector<TransformBinding> m_TransformBindings;
    std::vector<float> m_ConstantValues;
    kinemot::animation::AnimationSet* m_AnimationSet = nullptr;
};

// Class 95 with custom type 8: a muscle curve, which takes no value of its own.
[[nodiscard]] bool IsAnimatorMuscleBinding(const GenericBinding& binding);

// Null for a null constant. clips: one reference per clip index of the controller (a missing
// clip, or one without muscle data, leaves its entry empty).
AnimationSetBindings* CreateAnimationSetBindings(const kinemot::ControllerConstant* controller,
                                                 const std::vector<PPtr<AnimationClip>>& clips,
                                                 kinemot::memory::Allocator& alloc);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinemot::memory::Allocator& alloc);
} // namespace Zemra
