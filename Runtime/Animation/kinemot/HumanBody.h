#pragma once
// The human body model every humanoid step shares: bone, muscle and goal numbering with their
// names, the goal rotation offsets, the leg test on a pose mask and the folding of the muscles
// of missing optional bones.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot
{
// The human bones in their fixed order, the index of m_HumanBoneIndex, masses and goal tables.
namespace bones
{
enum : uint32_t
{
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw
};
} // namespace bones

// The muscle that drives component 0 (x), 1 (y) or 2 (z) of bone's rotation, -1 where the bone
// has no such component.
int32_t HumanBoneMuscle(uint32_t bone, uint32_t component);

// bone 0-23, muscle 0-51, goal 0-3; indices are not checked.
const char* HumanBoneName(uint32_t bone);
const char* HumanMuscleName(uint32_t muscle);
float4 HumanGoalRotationOffset(uint32_t goal);

// Every muscle of both legs (muscles 18 to 33) is in the mask.
bool HumanMaskCoversLegs(const HumanPoseMask& mask);

// The muscles of an absent neck, chest or shoulder handed to the bone that takes them over.
void FoldMissingHumanBones(const Human& human, HumanPose& pose);
} // namespace kinemot
