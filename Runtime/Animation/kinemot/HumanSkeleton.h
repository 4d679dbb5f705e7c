#pragma once
// A human pose turned into the avatar's skeleton pose: muscles into bone rotations, the body
// placed by its centre of mass and body rotation, root and goals carried into avatar space.
// Nothing here allocates.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot
{
// goalPose may be null. global is scratch; on return it holds the global transforms before
// the hips were placed.
void HumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* goalPose,
                         const xform& avatarRoot, HumanPose& output, SkeletonPose& local,
                         SkeletonPose& global);
// Local rotations of bones 1 to 23 from the pose's muscles, then the fingers.
void ApplyHumanMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
void ApplyHumanBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, uint32_t bone);
float4 HumanSegmentMassPoint(const Human& human, const SkeletonPose& global, uint32_t bone);
float4 HumanCenterOfMass(const Human& human, const SkeletonPose& global);
float4 HumanBodyRotation(const Human& human, const SkeletonPose& global);
} // namespace kinemot
