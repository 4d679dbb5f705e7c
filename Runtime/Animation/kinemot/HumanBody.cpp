#include "Runtime/Animation/kinemot/HumanBody.h"

#include <bit>

namespace kinemot
{
namespace
{
const char* const kHumanMuscleNames[kHumanDoFCount] = {"Spine Front-Back",
                                                       "Spine Left-Right",
                                                       "Spine Twist Left-Right",
                                                       "Chest Front-Back",
                                                       "Chest Left-Right",
                                                       "Chest Twist Left-Right",
                                                       "Neck Nod Down-Up",
                                                       "Neck Tilt Left-Right",
                                                       "Neck Turn Left-Right",
                                                       "Head Nod Down-Up",
                                                       "Head Tilt Left-Right",
                                                       "Head Turn Left-Right",
                                                       "Left Eye Down-Up",
                                                       "Left Eye In-Out",
                                                       "Right Eye Down-Up",
                                                       "Right Eye In-Out",
                                                       "Jaw Close",
                                                       "Jaw Left-Right",
                                                       "Left Upper Leg Front-Back",
                                                       "Left Upper Leg In-Out",
                                                       "Left Upper Leg Twist In-Out",
                                                       "Left Lower Leg Stretch",
                                                       "Left Lower Leg Twist In-Out",
                                                       "Left Foot Up-Down",
                                                       "Left Foot Twist In-Out",
                                                       "Left Toes Up-Down",
                                                       "Right Upper Leg Front-Back",
                                                       "Right Upper Leg In-Out",
                                                       "Right Upper Leg Twist In-Out",
                                                       "Right Lower Leg Stretch",
                                                       "Right Lower Leg Twist In-Out",
                                                       "Right Foot Up-Down",
                                                       "Right Foot Twist In-Out",
                                                       "Right Toes Up-Down",
                                                       "Left Shoulder Down-Up",
                                                       "Left Shoulder Front-Back",
                                                       "Left Arm Down-Up",
                                                       "Left Arm Front-Back",
                                                       "Left Arm Twist In-Out",
                                                       "Left Forearm Stretch",
                                                       "Left Forearm Twist In-Out",
                                                       "Left Hand Down-Up",
                                                       "Left Hand In-Out",
                                                       "Right Shoulder Down-Up",
                                                       "Right Shoulder Front-Back",
                                                       "Right Arm Down-Up",
                                                       "Right Arm Front-Back",
                                                       "Right Arm Twist In-Out",
                                                       "Right Forearm Stretch",
                                                       "Right Forearm Twist In-Out",
                                                       "Right Hand Down-Up",
                                                       "Right Hand In-Out"};
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

// The muscles of each bone's x, y and z rotation components, -1 where the bone lacks one.
constexpr int32_t kHumanBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, // Hips: placed by the root and the body frame
    {20, 19, 18}, // LeftUpperLeg
    {28, 27, 26}, // RightUpperLeg
    {22, -1, 21}, // LeftLowerLeg
    {30, -1, 29}, // RightLowerLeg
    {-1, 24, 23}, // LeftFoot
    {-1, 32, 31}, // RightFoot
    {2, 1, 0},    // Spine
    {5, 4, 3},    // Chest
    {8, 7, 6},    // Neck
    {11, 10, 9},  // Head
    {-1, 35, 34}, // LeftShoulder
    {-1, 44, 43}, // RightShoulder
    {38, 37, 36}, // LeftUpperArm
    {47, 46, 45}, // RightUpperArm
    {40, -1, 39}, // LeftLowerArm
    {49, -1, 48}, // RightLowerArm
    {-1, 42, 41}, // LeftHand
    {-1, 51, 50}, // RightHand
    {-1, -1, 25}, // LeftToes
    {-1, -1, 33}, // RightToes
    {-1, 13, 12}, // LeftEye
    {-1, 15, 14}, // RightEye
    {-1, 17, 16}, // Jaw
};

// Bones with an x (twist) and with a y component; every bone but the hips has a z component.
constexpr uint32_t kBonesWithX = 0x1e79e;
constexpr uint32_t kBonesWithY = 0xe67fe6;

constexpr bool MuscleTableMatchesMasks()
{
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if ((kHumanBoneMuscles[bone][0] >= 0) != (((kBonesWithX >> bone) & 1u) != 0))
            return false;
        if ((kHumanBoneMuscles[bone][1] >= 0) != (((kBonesWithY >> bone) & 1u) != 0))
            return false;
        if ((kHumanBoneMuscles[bone][2] >= 0) != (bone != bones::Hips))
            return false;
    }
    return true;
}
static_assert(MuscleTableMatchesMasks());

// 0.707107 as the goal table gives it: the float with bits 0x3f3504f7, four steps above the
// nearest float to sqrt(1/2) (0x3f3504f3); goal frames built on it depend on these bits.
constexpr float kGoalHalfTurn = std::bit_cast<float>(0x3f3504f7u);

constexpr uint32_t kHumanGoalBones[kHumanGoalCount][4] = {
    {bones::LeftFoot, bones::LeftUpperLeg, bones::LeftLowerLeg, bones::LeftFoot},
    {bones::RightFoot, bones::RightUpperLeg, bones::RightLowerLeg, bones::RightFoot},
    {bones::LeftHand, bones::LeftUpperArm, bones::LeftLowerArm, bones::LeftHand},
    {bones::RightHand, bones::RightUpperArm, bones::RightLowerArm, bones::RightHand},
};

// Muscles 34 and 35 of a missing shoulder pass to the upper arm's 36 and 37 at these shares.
constexpr float kShoulderDownUpShare = 0.15f;
constexpr float kShoulderFrontBackShare = 0.28125f;

void FoldMuscles(HumanPose& pose, uint32_t from, uint32_t to, uint32_t count, const float* shares)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        float& source = pose.m_DoFArray[from + i];
        pose.m_DoFArray[to + i] += shares != nullptr ? source * shares[i] : source;
        source = 0.f;
    }
}
} // namespace

int32_t HumanBoneMuscle(uint32_t bone, uint32_t component)
{
    return kHumanBoneMuscles[bone][component];
}

uint32_t HumanGoalBone(uint32_t goal, uint32_t entry)
{
    return kHumanGoalBones[goal][entry];
}

float4 HumanGoalRotationOffset(uint32_t goal)
{
    switch (goal)
    {
    case 0:
    case 1:
        return float4{0.5f, -0.5f, 0.5f, 0.5f};
    case 2:
        return float4{kGoalHalfTurn, 0.f, kGoalHalfTurn, 0.f};
    default:
        return float4{0.f, kGoalHalfTurn, 0.f, kGoalHalfTurn};
    }
}

bool HumanMaskCoversLegs(const HumanPoseMask& mask)
{
    // Leg muscles 18 to 33 are mask bits 19 to 34: bits 19 to 31 of word 0, 0 to 2 of word 1.
    constexpr uint32_t kLegBitsLow = 0xfff80000u;
    constexpr uint32_t kLegBitsHigh = 0x7u;
    return (mask.word0 & kLegBitsLow) == kLegBitsLow && (mask.word1 & kLegBitsHigh) == kLegBitsHigh;
}

void FoldMissingHumanBones(const Human& human, HumanPose& pose)
{
    const auto missing = [&](uint32_t bone) { return human.m_HumanBoneIndex[bone] < 0; };
    // The head takes the neck's nod, tilt and turn; the spine takes the chest's.
    if (missing(bones::Neck))
        FoldMuscles(pose, 6, 9, 3, nullptr);
    if (missing(bones::Chest))
        FoldMuscles(pose, 3, 0, 3, nullptr);
    const float shoulderShares[2] = {kShoulderDownUpShare, kShoulderFrontBackShare};
    if (missing(bones::LeftShoulder))
        FoldMuscles(pose, 34, 36, 2, shoulderShares);
    if (missing(bones::RightShoulder))
        FoldMuscles(pose, 43, 45, 2, shoulderShares);
}

const char* HumanBoneName(uint32_t bone)
{
    return kHumanBoneNames[bone];
}

const char* HumanMuscleName(uint32_t muscle)
{
    return kHumanMuscleNames[muscle];
}
} // namespace kinemot
