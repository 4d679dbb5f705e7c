#pragma once
// A clip played on a human avatar: its human pose at the current time (body root, IK goals,
// muscles and fingers) expressed against the clip's root-motion frame, the move since the
// previous time, the previous feet in the same space and the frame of a target-matching target.
// Builds on the root-motion frames, offsets and bakes of the generic evaluation, with five
// frames (start, stop, previous, current, target). Nothing here allocates.

#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "Runtime/Animation/kinemot/ClipEvaluation.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot
{
namespace math
{
// The inverse frame: (1 / s) * rotate(inverse(q), -t), inverse(q), 1 / s.
xform XformInverse(const xform& a);
// w of the move of a: w * t, the rotation scaled by w about its axis, unit scale.
xform XformWeight(const xform& a, float w);
} // namespace math

namespace animation
{
// The pose from a clip's sample output through its curve slots (a missing slot, or one outside
// the samples, reads 0 and 1 for a rotation's w).
void ReadHumanPoseFromValues(const ClipMuscleConstant& constant, const float* samples, uint32_t sampleCount,
                             HumanPose& pose);
// The same from the start values of the clip's value deltas: the additive reference pose.
void ReadHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, HumanPose& pose);
// m_PrevRootX and the previous feet from the curves at the previous time.
void EvaluatePrevRootAndFeet(const ClipMuscleConstant& constant, const ClipEvalInput& input,
                             RootMotionOutput& output, ClipMemory& memory);
// After EvaluatePrevRootAndFeet for the same clip: the pose and the rest of the root motion
// from the samples of the current time.
void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipEvalInput& input, const float* samples,
                       uint32_t sampleCount, RootMotionOutput& output, HumanPose& pose, ClipMemory& memory);
} // namespace animation
} // namespace kinemot
