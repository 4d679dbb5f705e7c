#include "Runtime/Animation/kinemot/HumanBody.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace kinemot
{
namespace
{
TEST(HumanBody, DefaultHumanCarriesTheNormalisedMassesAndShares)
{
    const Human human;
    float sum = 0.f;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        EXPECT_EQ(human.m_HumanBoneIndex[bone], -1) << bone;
        EXPECT_EQ(human.m_ColliderIndex[bone], -1) << bone;
        EXPECT_LE(human.m_HumanBoneMass[bone], human.m_HumanBoneMass[bones::Chest]) << bone;
        sum += human.m_HumanBoneMass[bone];
    }
    EXPECT_NEAR(sum, 1.f, 1e-6f);
    // The raw masses summed in bone order in single precision come to 82.4999924, not 82.5.
    EXPECT_EQ(human.m_HumanBoneMass[bones::Chest], 24.f / 82.4999924f);
    EXPECT_EQ(human.m_HumanBoneMass[bones::Hips], 12.f / 82.4999924f);
    for (const uint32_t bone : {bones::LeftEye, bones::RightEye, bones::Jaw})
        EXPECT_EQ(human.m_HumanBoneMass[bone], 0.f);
    EXPECT_EQ(human.m_Scale, 1.f);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_ForeArmTwist, 0.5f);
    EXPECT_EQ(human.m_UpperLegTwist, 0.5f);
    EXPECT_EQ(human.m_LegTwist, 0.5f);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_FALSE(human.m_HasLeftHand || human.m_HasRightHand);

    const HumanPose pose;
    EXPECT_EQ(pose.m_RootX.q.w, 1.f);
    EXPECT_EQ(pose.m_GoalArray[3].m_X.s.y, 1.f);
    EXPECT_EQ(pose.m_GoalArray[3].m_WeightT, 0.f);
    EXPECT_EQ(pose.m_LookAtWeight.w, 0.f);
    EXPECT_EQ(pose.m_RightHandPose.m_GrabX.q.w, 1.f);
    EXPECT_EQ(pose.m_DoFArray[51], 0.f);
}

TEST(HumanBody, EveryMuscleDrivesExactlyOneBoneComponentOfItsName)
{
    // Bones named in a muscle's name, and the component each kind of motion drives.
    const struct
    {
        uint32_t bone;
        uint32_t component;
        int32_t muscle;
    } cases[] = {
        {bones::Spine, 2, 0},         {bones::Spine, 0, 2},         {bones::Neck, 1, 7},
        {bones::LeftEye, 1, 13},      {bones::LeftEye, 0, -1},      {bones::Jaw, 2, 16},
        {bones::LeftUpperLeg, 0, 20}, {bones::LeftLowerLeg, 1, -1}, {bones::LeftToes, 2, 25},
        {bones::RightFoot, 1, 32},    {bones::LeftShoulder, 1, 35}, {bones::RightLowerArm, 0, 49},
        {bones::RightHand, 2, 50},    {bones::Hips, 2, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HumanBoneMuscle(c.bone, c.component), c.muscle)
            << HumanBoneName(c.bone) << " " << c.component;

    std::set<int32_t> seen;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        for (uint32_t component = 0; component < 3; ++component)
        {
            const int32_t muscle = HumanBoneMuscle(bone, component);
            EXPECT_EQ(muscle >= 0, component == 0   ? ((0x1e79eu >> bone) & 1u) != 0
                                   : component == 1 ? ((0xe67fe6u >> bone) & 1u) != 0
                                                    : bone != bones::Hips)
                << HumanBoneName(bone) << " " << component;
            if (muscle < 0)
                continue;
            EXPECT_TRUE(seen.insert(muscle).second) << "muscle " << muscle << " twice";
        }
    // 52 distinct muscles from 0 to 51: each muscle belongs to exactly one bone component.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), int32_t(kHumanDoFCount) - 1);
    EXPECT_EQ(seen.size(), kHumanDoFCount);
}

TEST(HumanBody, GoalTablesGiveTheLimbBonesAndTheExactRotationOffsets)
{
    const uint32_t limbs[4][4] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {17, 13, 15, 17}, {18, 14, 16, 18}};
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
        for (uint32_t entry = 0; entry < 4; ++entry)
            EXPECT_EQ(HumanGoalBone(goal, entry), limbs[goal][entry]) << goal << " " << entry;

    const float half = std::bit_cast<float>(0x3f3504f7u);
    const float4 offsets[4] = {
        {0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}, {half, 0.f, half, 0.f}, {0.f, half, 0.f, half}};
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const float4 q = HumanGoalRotationOffset(goal);
        const float4& e = offsets[goal];
        EXPECT_TRUE(std::bit_cast<uint32_t>(q.x) == std::bit_cast<uint32_t>(e.x) &&
                    std::bit_cast<uint32_t>(q.y) == std::bit_cast<uint32_t>(e.y) &&
                    std::bit_cast<uint32_t>(q.z) == std::bit_cast<uint32_t>(e.z) &&
                    std::bit_cast<uint32_t>(q.w) == std::bit_cast<uint32_t>(e.w))
            << "goal " << goal;
    }
}

TEST(HumanBody, LegMaskNeedsEveryLegMuscleBit)
{
    const HumanPoseMask legsOnly{0xfff80000u, 0x7u};
    EXPECT_TRUE(HumanMaskCoversLegs(legsOnly));
    EXPECT_TRUE(HumanMaskCoversLegs(kFullHumanPoseMask));
    // Root, goal and hand bits do not matter.
    EXPECT_TRUE(HumanMaskCoversLegs(HumanPoseMask{legsOnly.word0 | 1u, legsOnly.word1 | 0x07e00000u}));
    for (uint32_t bit = 19; bit <= 34; ++bit)
    {
        HumanPoseMask mask = kFullHumanPoseMask;
        ClearHumanMaskBit(mask, bit);
        EXPECT_FALSE(HumanMaskBit(mask, bit));
        EXPECT_FALSE(HumanMaskCoversLegs(mask)) << "bit " << bit << " clear";
    }
    for (const uint32_t bit : {18u, 35u})
    {
        HumanPoseMask mask = kFullHumanPoseMask;
        ClearHumanMaskBit(mask, bit);
        EXPECT_TRUE(HumanMaskCoversLegs(mask)) << "bit " << bit << " is not a leg muscle";
    }
}

TEST(HumanBody, FoldingHandsAbsentBonesMusclesOn)
{
    Human full;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        full.m_HumanBoneIndex[bone] = int32_t(bone);
    HumanPose pose;
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        pose.m_DoFArray[m] = 0.01f * float(m + 1);
    const HumanPose original = pose;

    HumanPose unchanged = pose;
    FoldMissingHumanBones(full, unchanged);
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        EXPECT_EQ(unchanged.m_DoFArray[m], original.m_DoFArray[m]) << m;

    Human noNeckNoChest = full;
    noNeckNoChest.m_HumanBoneIndex[bones::Neck] = -1;
    noNeckNoChest.m_HumanBoneIndex[bones::Chest] = -1;
    FoldMissingHumanBones(noNeckNoChest, pose);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pose.m_DoFArray[i], original.m_DoFArray[i] + original.m_DoFArray[3 + i]) << "spine " << i;
        EXPECT_EQ(pose.m_DoFArray[9 + i], original.m_DoFArray[9 + i] + original.m_DoFArray[6 + i])
            << "head " << i;
    }
    for (uint32_t m = 3; m <= 8; ++m)
        EXPECT_EQ(pose.m_DoFArray[m], 0.f) << m;
    EXPECT_EQ(pose.m_DoFArray[34], original.m_DoFArray[34]) << "the shoulders are there";

    // A missing shoulder passes fixed shares of its muscles to the upper arm.
    const struct
    {
        uint32_t shoulder;
        uint32_t downUp;
        uint32_t armDownUp;
    } sides[] = {{bones::LeftShoulder, 34, 36}, {bones::RightShoulder, 43, 45}};
    for (const auto& side : sides)
    {
        Human noShoulder = full;
        noShoulder.m_HumanBoneIndex[side.shoulder] = -1;
        HumanPose arms;
        arms.m_DoFArray[side.downUp] = 1.f;
        arms.m_DoFArray[side.downUp + 1] = 1.f;
        arms.m_DoFArray[side.armDownUp] = 0.5f;
        FoldMissingHumanBones(noShoulder, arms);
        EXPECT_EQ(arms.m_DoFArray[side.armDownUp], 0.5f + std::bit_cast<float>(0x3e19999au));
        EXPECT_EQ(arms.m_DoFArray[side.armDownUp + 1], 0.28125f);
        EXPECT_EQ(arms.m_DoFArray[side.downUp], 0.f);
        EXPECT_EQ(arms.m_DoFArray[side.downUp + 1], 0.f);
        EXPECT_EQ(arms.m_DoFArray[side.downUp == 34 ? 45 : 36], 0.f) << "the other arm keeps its muscles";
    }
}
} // namespace
} // namespace kinemot
