#include "Runtime/Animation/kinemot/LimbTwist.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/Tests/LimbTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kinemot
{
namespace
{
using testing::AxesOf;
using testing::ExpectNearXyz;
using testing::ExpectSameRotation;
using testing::MakeAxesSkeleton;
using testing::UnitAxes;

float4 TwistOf(float radians)
{
    return testing::TurnAbout(1.f, 0.f, 0.f, radians);
}

// Hips with four three-bone limbs under it: left arm nodes 1-3, right arm 4-6, left leg 7-9,
// right leg 10-12, each upper, lower, end. Every limb bone has the axes given to the fixture.
class LimbTwistTest : public testing::PoseFixture
{
protected:
    void Build(const Axes& upper, const Axes& lower)
    {
        std::vector<int32_t> parents{-1};
        std::vector<std::optional<Axes>> axes{std::nullopt};
        for (int32_t limb = 0; limb < 4; ++limb)
        {
            const int32_t first = static_cast<int32_t>(parents.size());
            parents.insert(parents.end(), {0, first, first + 1});
            axes.insert(axes.end(), {upper, lower, UnitAxes(0)});
        }
        m_Human = m_Blob.New<Human>();
        m_Human->m_Skeleton.Set(MakeAxesSkeleton(m_Blob, parents, axes));
        const uint32_t limbs[4][3] = {
            {bones::LeftUpperArm, bones::LeftLowerArm, bones::LeftHand},
            {bones::RightUpperArm, bones::RightLowerArm, bones::RightHand},
            {bones::LeftUpperLeg, bones::LeftLowerLeg, bones::LeftFoot},
            {bones::RightUpperLeg, bones::RightLowerLeg, bones::RightFoot},
        };
        m_Human->m_HumanBoneIndex[bones::Hips] = 0;
        for (uint32_t limb = 0; limb < 4; ++limb)
            for (uint32_t bone = 0; bone < 3; ++bone)
                m_Human->m_HumanBoneIndex[limbs[limb][bone]] = static_cast<int32_t>(1 + limb * 3 + bone);
        m_Local = Pose(*m_Human->m_Skeleton);
        m_Scratch = Pose(*m_Human->m_Skeleton);
        for (uint32_t node = 1; node < m_Local->m_Count; ++node)
            m_Local->m_X[node].t = {1.f, 0.f, 0.f, 0.f};
    }
    float4& Local(uint32_t bone) { return m_Local->m_X[m_Human->m_HumanBoneIndex[bone]].q; }

    Human* m_Human = nullptr;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Scratch = nullptr;
};

float4 BoneAxisUnder(const Axes& axes, const float4& rotation)
{
    return math::QuatRotate(math::QuatMul(rotation, axes.m_PostQ), float4{1.f, 0.f, 0.f, 0.f});
}

TEST_F(LimbTwistTest, APairPassesTheTwistItGivesUpToTheBoneBelow)
{
    const float4 pre = math::Normalize4(float4{0.1f, 0.2f, -0.1f, 1.f});
    const float4 post = math::Normalize4(float4{-0.2f, 0.1f, 0.3f, 1.f});
    const float4 min{-1.5f, -1.f, -1.2f, 0.f};
    const float4 max{1.5f, 0.8f, 1.4f, 0.f};
    const float4 swungAndTwisted = math::QuatMul(testing::TurnAbout(0.f, 0.6f, 0.8f, 0.5f), TwistOf(0.7f));
    const float4 hand = math::QuatMul(testing::TurnAbout(0.f, 0.f, 1.f, 0.4f), TwistOf(-0.2f));
    struct Share
    {
        const char* name;
        Axes axes;
        float4 lower;
        float share;
        std::optional<float4> lowerAfter; // when the bone's own result is known exactly
    };
    const Share cases[] = {
        {"a pure twist, share 0", UnitAxes(0), TwistOf(0.6f), 0.f, float4{0.f, 0.f, 0.f, 1.f}},
        {"a pure twist, share one half", UnitAxes(0), TwistOf(0.6f), 0.5f, TwistOf(0.3f)},
        {"a pure twist, share 1", UnitAxes(0), TwistOf(0.6f), 1.f, TwistOf(0.6f)},
        {"type 3 with limits other than 1, share 1", AxesOf(3, min, max), TwistOf(0.6f), 1.f, TwistOf(0.4f)},
        {"type 0 framed, share 1", AxesOf(0, min, max, {-1.f, 1.f, 1.f, 1.f}, pre, post), swungAndTwisted,
         1.f, swungAndTwisted},
        {"type 1 framed, share 1", AxesOf(1, min, max, {1.f, -1.f, 1.f, 1.f}, pre, post), swungAndTwisted,
         1.f, swungAndTwisted},
        {"type 0 framed, share 0.3", AxesOf(0, min, max, {-1.f, 1.f, 1.f, 1.f}, pre, post), swungAndTwisted,
         0.3f, std::nullopt},
        {"type 1 framed, share 0", AxesOf(1, min, max, {1.f, -1.f, 1.f, 1.f}, pre, post), swungAndTwisted,
         0.f, std::nullopt},
        {"type 2 framed, share 0.6", AxesOf(2, min, max, {1.f, 1.f, -1.f, 1.f}, pre, post), swungAndTwisted,
         0.6f, std::nullopt},
    };
    for (const Share& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        Build(UnitAxes(0), c.axes);
        Local(bones::LeftLowerArm) = c.lower;
        Local(bones::LeftHand) = hand;
        const float4 product = math::QuatMul(c.lower, hand);
        KeepTwistShare(*m_Human, *m_Local, *m_Scratch, bones::LeftLowerArm, bones::LeftHand,
                       {c.share, c.share, c.share, c.share});
        const float4 lower = Local(bones::LeftLowerArm);
        ExpectSameRotation(math::QuatMul(lower, Local(bones::LeftHand)), product);
        ExpectNearXyz(BoneAxisUnder(c.axes, lower), BoneAxisUnder(c.axes, c.lower));
        if (c.lowerAfter)
            ExpectSameRotation(lower, *c.lowerAfter);
        // Only the twist moves: the lower bone turned about its own bone axis, if at all.
        const float4 turn = math::QuatMul(math::QuatConj(c.lower), lower);
        const float4 axis = math::QuatRotate(c.axes.m_PostQ, float4{1.f, 0.f, 0.f, 0.f});
        const float across = std::hypot(turn.y * axis.z - turn.z * axis.y, turn.z * axis.x - turn.x * axis.z,
                                        turn.x * axis.y - turn.y * axis.x);
        EXPECT_NEAR(across, 0.f, 1e-4f);
    }
}

TEST_F(LimbTwistTest, ThePassSpreadsEachLimbsTwistLowerPairFirst)
{
    Build(UnitAxes(0), UnitAxes(0));
    m_Human->m_ArmTwist = 0.25f;
    m_Human->m_ForeArmTwist = 0.5f;
    m_Human->m_UpperLegTwist = 1.f;
    m_Human->m_LegTwist = 0.f;
    const uint32_t limbs[4][3] = {
        {bones::LeftUpperArm, bones::LeftLowerArm, bones::LeftHand},
        {bones::RightUpperArm, bones::RightLowerArm, bones::RightHand},
        {bones::LeftUpperLeg, bones::LeftLowerLeg, bones::LeftFoot},
        {bones::RightUpperLeg, bones::RightLowerLeg, bones::RightFoot},
    };
    for (const auto& limb : limbs)
    {
        Local(limb[0]) = TwistOf(0.4f);
        Local(limb[1]) = TwistOf(0.6f);
    }
    DistributeLimbTwist(*m_Human, *m_Local, *m_Scratch);
    // Arms: the lower arm keeps 0.3 and hands 0.3 on, then the upper arm keeps 0.1 and hands
    // 0.3 to the lower arm. Legs: the lower leg hands all 0.6 to the foot, the upper leg keeps
    // all of its own.
    const float expected[4][3] = {
        {0.1f, 0.6f, 0.3f}, {0.1f, 0.6f, 0.3f}, {0.4f, 0.f, 0.6f}, {0.4f, 0.f, 0.6f}};
    for (uint32_t limb = 0; limb < 4; ++limb)
        for (uint32_t bone = 0; bone < 3; ++bone)
        {
            SCOPED_TRACE(HumanBoneName(limbs[limb][bone]));
            ExpectSameRotation(Local(limbs[limb][bone]), TwistOf(expected[limb][bone]));
        }
}

TEST_F(LimbTwistTest, APairWithAnUnmappedBoneIsSkipped)
{
    Build(UnitAxes(0), UnitAxes(0));
    Local(bones::LeftLowerArm) = TwistOf(0.6f);
    m_Human->m_HumanBoneIndex[bones::LeftHand] = -1;
    KeepTwistShare(*m_Human, *m_Local, *m_Scratch, bones::LeftLowerArm, bones::LeftHand,
                   {0.f, 0.f, 0.f, 0.f});
    ExpectSameRotation(Local(bones::LeftLowerArm), TwistOf(0.6f), 0.f);
}
} // namespace
} // namespace kinemot
