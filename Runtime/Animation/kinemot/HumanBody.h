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

// The human bones of each limb goal (0 left foot, 1 right foot, 2 left hand, 3 right hand):
// entry 0 and 3 the end bone, 1 the upper and 2 the lower bone of the limb.
uint32_t HumanGoalBone(uint32_t goal, uint32_t entry);

// bone 0-23, muscle 0-51, goal 0-3; indices are not checked.
const char* HumanBoneName(uint32_t bone);
const char* HumanMuscleName(uint32_t muscle);
float4 HumanGoalRotationOffset(uint32_t goal);

// Bits of a human pose mask (bit k is bit k % 32 of word k / 32): the root, body muscle m at
// 1 + m, goal g at 53 + g, the left and right hands' finger muscles.
constexpr uint32_t kHumanMaskRootBit = 0;
constexpr uint32_t kHumanMaskFirstMuscleBit = 1;
constexpr uint32_t kHumanMaskFirstGoalBit = 53;
constexpr uint32_t kHumanMaskLeftFingersBit = 57;
constexpr uint32_t kHumanMaskRightFingersBit = 58;
// Every part of a pose.
constexpr HumanPoseMask kFullHumanPoseMask{0xffffffffu, 0x07ffffffu};

[[nodiscard]] inline bool HumanMaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    return (((bit < 32 ? mask.word0 : mask.word1) >> (bit % 32)) & 1u) != 0;
}
inline void ClearHumanMaskBit(HumanPoseMask& mask, uint32_t bit)
{
    (bit < 32 ? mask.word0 : mask.word1) &= ~(1u << (bit % 32));
}

// Every muscle of both legs (muscles 18 to 33) is in the mask.
[[nodiscard]] bool HumanMaskCoversLegs(const HumanPoseMask& mask);

// The muscles of an absent neck, chest or shoulder handed to the bone that takes them over.
void FoldMissingHumanBones(const Human& human, HumanPose& pose);
} // namespace kinemot
