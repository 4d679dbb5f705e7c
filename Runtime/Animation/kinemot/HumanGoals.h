#pragma once
// Look-at and the four limb goals solved on the avatar's skeleton pose. Nothing here
// allocates.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot
{
// Look-at, then goal positions, then goal rotations.
void SolveHumanGoals(const Human& human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch);
// The weighted rotation (weight's z lane) that turns the bone at boneX so that the eye at
// eyePosition, with eyeRotation in the bone's axes frame, looks along eyeAxis toward target.
float4 AimDelta(const xform& boneX, const float4& eyePosition, const float4& eyeRotation,
                const float4& eyeAxis, const float4& target, const float4& weight);
// normalize(q x Post(node)) and normalize(q x conj(Post(node))).
float4 ToAxesFrame(const Human& human, int32_t node, const float4& q);
float4 FromAxesFrame(const Human& human, int32_t node, const float4& q);
// The goal's end bone turned to the global rotation, its twist moved into the lower bone.
void SetEndBoneRotation(const Human& human, const float4& rotation, uint32_t goal, SkeletonPose& local,
                        SkeletonPose& global, SkeletonPose& scratch);
// Human bones lower and end: the end bone's twist moved into the lower bone.
void ShiftTwistToLowerBone(const Human& human, SkeletonPose& local, SkeletonPose& scratch, uint32_t lower,
                           uint32_t end);
} // namespace kinemot
