#pragma once
// Muscles and rotations of one bone through its axes, and the solvers that run on skeleton
// poses: aligning a bone's axis with a reference, stretching a limb toward a far goal and the
// two-bone limb solve. A muscle vector holds the bone's three muscles in x, y, z (w is 0).
// Nothing here allocates.

#include "Runtime/Animation/kinemot/Skeleton.h"

#include <cstdint>

namespace kinemot
{
// The node's local rotation in pose from the muscles (translation and scale untouched).
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node);
// The muscle vector of the node's local rotation in pose.
float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// When the node has axes, turns rotation so that its bone axis points along reference's.
void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
// Lengthens the two segments top-middle-end in local when goal is beyond the limb's reach
// less the stretch fraction (equal lanes); positions are read from global.
void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                 const float4& fraction, SkeletonPose& local, const SkeletonPose& global);
// Bends the middle joint and turns the top joint so that end reaches goal, blended by weight
// (equal lanes). global holds intermediate transforms afterwards.
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                      SkeletonPose& local, SkeletonPose& global, const float4& weight);
} // namespace kinemot
