#include "Runtime/Animation/kinemot/HandPoses.h"

#include "Runtime/Animation/kinemot/Tests/LimbTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace kinemot
{
namespace
{
using testing::ExpectNearXyz;
using testing::ExpectSameRotation;
using testing::MakeAxesSkeleton;
using testing::UnitAxes;

// A root and fifteen finger bones under it (node 1 + finger * 3 + phalange), each with unit
// axes, posed with distinct translations so that a write to the wrong field shows.
class HandPosesTest : public testing::PoseFixture
{
protected:
    void SetUp() override
    {
        std::vector<int32_t> parents{-1};
        std::vector<std::optional<Axes>> axes{std::nullopt};
        for (uint32_t bone = 0; bone < kHandBoneCount; ++bone)
        {
            parents.push_back(0);
            axes.push_back(UnitAxes(0));
        }
        m_Skeleton = MakeAxesSkeleton(m_Blob, parents, axes);
        m_Local = Pose(*m_Skeleton);
        for (uint32_t node = 0; node < m_Local->m_Count; ++node)
            m_Local->m_X[node].t = {0.1f * static_cast<float>(node), 1.f, 0.f, 0.f};
        for (uint32_t muscle = 0; muscle < kHandDoFCount; ++muscle)
            m_HandPose.m_DoFArray[muscle] = 0.05f * static_cast<float>(muscle + 1) - 0.4f;
    }
    static int32_t NodeOf(uint32_t finger, uint32_t phalange)
    {
        return static_cast<int32_t>(1 + finger * 3 + phalange);
    }
    // The rotation unit axes give a bone for muscles y and z.
    static float4 FingerRotation(float spread, float stretch)
    {
        return math::Normalize4(float4{0.f, std::tan(spread * 0.5f), std::tan(stretch * 0.5f), 1.f});
    }
    bool SameXform(uint32_t node, const xform& x) const
    {
        return std::memcmp(&m_Local->m_X[node], &x, sizeof(xform)) == 0;
    }
    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Local = nullptr;
    HandPose m_HandPose;
};

TEST_F(HandPosesTest, NewHandsMapNoBoneAndNewHandPosesAreAtRest)
{
    const Hand hand;
    for (uint32_t bone = 0; bone < kHandBoneCount; ++bone)
        EXPECT_EQ(hand.m_HandBoneIndex[bone], -1);
    const HandPose pose;
    ExpectNearXyz(pose.m_GrabX.t, {0.f, 0.f, 0.f, 0.f}, 0.f);
    ExpectSameRotation(pose.m_GrabX.q, {0.f, 0.f, 0.f, 1.f}, 0.f);
    ExpectNearXyz(pose.m_GrabX.s, {1.f, 1.f, 1.f, 1.f}, 0.f);
    for (uint32_t muscle = 0; muscle < kHandDoFCount; ++muscle)
        EXPECT_EQ(pose.m_DoFArray[muscle], 0.f);
    EXPECT_EQ(pose.m_Override, 0.f);
    EXPECT_EQ(pose.m_CloseOpen, 0.f);
    EXPECT_EQ(pose.m_InOut, 0.f);
    EXPECT_EQ(pose.m_Grab, 0.f);
}

TEST_F(HandPosesTest, CopyingTakesTheFingerMusclesOnly)
{
    HandPose destination;
    destination.m_GrabX.t = {5.f, 6.f, 7.f, 0.f};
    destination.m_Override = 0.25f;
    destination.m_Grab = 0.75f;
    m_HandPose.m_GrabX.t = {1.f, 2.f, 3.f, 0.f};
    m_HandPose.m_Override = 1.f;
    m_HandPose.m_CloseOpen = 1.f;
    CopyFingerMuscles(m_HandPose, destination);
    for (uint32_t muscle = 0; muscle < kHandDoFCount; ++muscle)
        EXPECT_EQ(destination.m_DoFArray[muscle], m_HandPose.m_DoFArray[muscle]);
    ExpectNearXyz(destination.m_GrabX.t, {5.f, 6.f, 7.f, 0.f}, 0.f);
    EXPECT_EQ(destination.m_Override, 0.25f);
    EXPECT_EQ(destination.m_CloseOpen, 0.f);
    EXPECT_EQ(destination.m_Grab, 0.75f);
}

TEST_F(HandPosesTest, EveryMappedFingerBoneTakesItsOwnMuscles)
{
    Hand hand;
    for (uint32_t bone = 0; bone < kHandBoneCount; ++bone)
        hand.m_HandBoneIndex[bone] = static_cast<int32_t>(bone + 1);
    ApplyFingerMuscles(hand, *m_Skeleton, *m_Local, m_HandPose);
    for (uint32_t finger = 0; finger < 5; ++finger)
    {
        SCOPED_TRACE(FingerName(finger));
        const float* muscles = &m_HandPose.m_DoFArray[finger * 4];
        ExpectSameRotation(m_Local->m_X[NodeOf(finger, 0)].q, FingerRotation(muscles[1], muscles[0]));
        ExpectSameRotation(m_Local->m_X[NodeOf(finger, 1)].q, FingerRotation(0.f, muscles[2]));
        ExpectSameRotation(m_Local->m_X[NodeOf(finger, 2)].q, FingerRotation(0.f, muscles[3]));
        for (uint32_t phalange = 0; phalange < 3; ++phalange)
        {
            const uint32_t node = static_cast<uint32_t>(NodeOf(finger, phalange));
            ExpectNearXyz(m_Local->m_X[node].t, {0.1f * static_cast<float>(node), 1.f, 0.f, 0.f}, 0.f);
            ExpectNearXyz(m_Local->m_X[node].s, {1.f, 1.f, 1.f, 1.f}, 0.f);
        }
    }
    ExpectSameRotation(m_Local->m_X[0].q, {0.f, 0.f, 0.f, 1.f}, 0.f);
}

TEST_F(HandPosesTest, OnlyMappedBonesChange)
{
    struct Mapping
    {
        const char* name;
        std::vector<std::pair<uint32_t, int32_t>> bones; // hand bone, node
    };
    const Mapping cases[] = {
        {"no bone", {}},
        {"the thumb's distal bone only", {{2, NodeOf(0, 2)}}},
        {"the little finger's bones on other nodes", {{12, NodeOf(1, 0)}, {14, NodeOf(3, 1)}}},
    };
    for (const Mapping& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Hand hand;
        for (const auto& [bone, node] : c.bones)
            hand.m_HandBoneIndex[bone] = node;
        std::vector<xform> before(m_Local->m_X.Get(), m_Local->m_X.Get() + m_Local->m_Count);
        ApplyFingerMuscles(hand, *m_Skeleton, *m_Local, m_HandPose);
        for (uint32_t node = 0; node < m_Local->m_Count; ++node)
        {
            bool mapped = false;
            for (const auto& [bone, target] : c.bones)
            {
                if (target != static_cast<int32_t>(node))
                    continue;
                mapped = true;
                const float* muscles = &m_HandPose.m_DoFArray[(bone / 3) * 4];
                const uint32_t phalange = bone % 3;
                const float4 expected = phalange == 0 ? FingerRotation(muscles[1], muscles[0])
                                                      : FingerRotation(0.f, muscles[phalange + 1]);
                ExpectSameRotation(m_Local->m_X[node].q, expected);
            }
            if (!mapped)
            {
                EXPECT_TRUE(SameXform(node, before[node])) << "node " << node;
            }
        }
    }
}

TEST_F(HandPosesTest, ASpreadMovesOnlyItsFingersProximalBone)
{
    Hand hand;
    for (uint32_t bone = 0; bone < kHandBoneCount; ++bone)
        hand.m_HandBoneIndex[bone] = static_cast<int32_t>(bone + 1);
    ApplyFingerMuscles(hand, *m_Skeleton, *m_Local, m_HandPose);
    std::vector<xform> before(m_Local->m_X.Get(), m_Local->m_X.Get() + m_Local->m_Count);
    m_HandPose.m_DoFArray[2 * 4 + 1] += 0.3f; // the middle finger's "Spread"
    ApplyFingerMuscles(hand, *m_Skeleton, *m_Local, m_HandPose);
    for (uint32_t node = 0; node < m_Local->m_Count; ++node)
        EXPECT_EQ(SameXform(node, before[node]), node != static_cast<uint32_t>(NodeOf(2, 0)))
            << "node " << node;
}
} // namespace
} // namespace kinemot
