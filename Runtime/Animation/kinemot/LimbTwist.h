#pragma once
// Twist spread along the limbs by the human's four twist shares, on the avatar's local
// skeleton pose after the human pose was applied. Nothing here allocates.

#include "Runtime/Animation/kinemot/Avatar.h"

#include <cstdint>

namespace kinemot
{
// The whole pass: lower bones before upper bones, arms then legs. scratch is a pose of the
// same skeleton; its contents are meaningless afterwards.
void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
// Human bone a keeps share (equal lanes) of its twist and passes the rest to human bone b
// below it, which keeps its orientation relative to a's parent.
void KeepTwistShare(const Human& human, SkeletonPose& local, SkeletonPose& scratch, uint32_t boneA,
                    uint32_t boneB, const float4& share);
} // namespace kinemot
