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

namespace human
{
// Bits of a human pose mask: the root, body muscle m at 1 + m, goal g at 53 + g, the left and
// right hands' fingers.
constexpr uint32_t kMaskRootBit = 0;
constexpr uint32_t kMaskFirstMuscleBit = 1;
constexpr uint32_t kMaskFirstGoalBit = 53;
constexpr uint32_t kMaskLeftFingersBit = 57;
constexpr uint32_t kMaskRightFingersBit = 58;
bool HumanMaskBit(const HumanPoseMask& mask, uint32_t bit);
void ClearHumanMaskBit(HumanPoseMask& mask, uint32_t bit);

// The pose operations below read and write only the root and goal frames, the body muscles and
// the fingers; look-at, goal weights and the hands' other fields are left alone.

// Root and goals the identity, muscles and fingers 0.
void HumanPoseReset(HumanPose& pose);
// The masked parts copied, the others reset.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// Weighted sum of count poses; rotations take the weight short of 1 as identity, translations
// and scales shrink with it.
void HumanPoseBlend(HumanPose& destination, const HumanPose* poses, const float* weights, uint32_t count);
// The masked parts moved towards source by w (nothing for w <= 0, a copy for w >= 1).
void HumanPoseLerpMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
// The masked parts of source added with weight w (frames composed with their weighted frame).
void HumanPoseAddMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
// pose relative to reference (frames without reference's scale, unit scale); destination may be pose.
void HumanPoseSubtract(HumanPose& destination, const HumanPose& pose, const HumanPose& reference);
// Root and goal frames weighted by w; muscles and fingers times w. Other fields stay.
void HumanPoseWeight(HumanPose& destination, const HumanPose& source, float w);
// Root and goal frames composed (a then b); muscles and fingers added. destination may be a.
void HumanPoseAdd(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// Left and right exchanged: root and goals mirrored across the x = 0 plane, the sided muscles
// and the hands swapped, the others' signs flipped where a mirror turns them.
void HumanPoseMirror(HumanPose& pose);
} // namespace human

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
