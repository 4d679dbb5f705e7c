#include "Runtime/Animation/kinemot/HumanPoses.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace kinemot
{
namespace
{
float4 TurnAbout(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return math::Normalize4(float4{x * s, y * s, z * s, std::cos(angle * 0.5f)});
}

// A pose with every part set, all values distinct and depending on k; unit scales.
HumanPose MakePose(float k)
{
    HumanPose pose;
    pose.m_RootX.t = float4{0.5f * k, 1.f + k, -2.f * k, 0.f};
    pose.m_RootX.q = TurnAbout(0.f, 1.f, 0.f, 0.4f * k);
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
    {
        pose.m_GoalArray[j].m_X.t = float4{0.1f * float(j + 1) * k, 0.3f, 0.2f * k, 0.f};
        pose.m_GoalArray[j].m_X.q = TurnAbout(1.f, 0.5f, -0.25f, 0.2f * k + 0.1f * float(j));
    }
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        pose.m_DoFArray[m] = k * (0.01f * float(m) + 0.05f);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = k * 0.02f * float(i + 1);
        pose.m_RightHandPose.m_DoFArray[i] = -k * 0.03f * float(i + 1);
    }
    return pose;
}

void ExpectFrameNear(const xform& actual, const xform& expected, float tolerance, const char* what)
{
    const float4* a[3] = {&actual.t, &actual.q, &actual.s};
    const float4* e[3] = {&expected.t, &expected.q, &expected.s};
    for (int part = 0; part < 3; ++part)
    {
        EXPECT_NEAR(a[part]->x, e[part]->x, tolerance) << what << " part " << part;
        EXPECT_NEAR(a[part]->y, e[part]->y, tolerance) << what << " part " << part;
        EXPECT_NEAR(a[part]->z, e[part]->z, tolerance) << what << " part " << part;
        if (part != 0)
        {
            EXPECT_NEAR(a[part]->w, e[part]->w, tolerance) << what << " part " << part;
        }
    }
}

// Frames and muscles of two poses agree within tolerance.
void ExpectPoseNear(const HumanPose& actual, const HumanPose& expected, float tolerance)
{
    ExpectFrameNear(actual.m_RootX, expected.m_RootX, tolerance, "root");
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
        ExpectFrameNear(actual.m_GoalArray[j].m_X, expected.m_GoalArray[j].m_X, tolerance, "goal");
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        EXPECT_NEAR(actual.m_DoFArray[m], expected.m_DoFArray[m], tolerance) << "muscle " << m;
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
    {
        EXPECT_NEAR(actual.m_LeftHandPose.m_DoFArray[i], expected.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(actual.m_RightHandPose.m_DoFArray[i], expected.m_RightHandPose.m_DoFArray[i], tolerance);
    }
}

TEST(HumanPoses, MirrorSwapsSidesAndFlipsSigns)
{
    HumanPose pose;
    pose.m_DoFArray[1] = 0.5f;  // spine left-right flips
    pose.m_DoFArray[0] = 0.25f; // spine front-back stays
    pose.m_DoFArray[18] = 0.7f; // left upper leg
    pose.m_DoFArray[43] = 0.9f; // right shoulder
    pose.m_LeftHandPose.m_DoFArray[3] = 0.6f;
    pose.m_GoalArray[2].m_X.t = float4{0.5f, 1.f, 0.f, 0.f}; // left hand
    MirrorHumanPose(pose);
    EXPECT_EQ(pose.m_DoFArray[1], -0.5f);
    EXPECT_EQ(pose.m_DoFArray[0], 0.25f);
    EXPECT_EQ(pose.m_DoFArray[26], 0.7f);
    EXPECT_EQ(pose.m_DoFArray[34], 0.9f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[3], 0.6f);
    EXPECT_EQ(pose.m_GoalArray[3].m_X.t.x, -0.5f);
    EXPECT_NEAR(std::fabs(pose.m_GoalArray[3].m_X.q.z), 1.f, 1e-6f) << "the hand turned about z";

    HumanPose weighted;
    ScaleHumanPose(weighted, pose, 0.5f);
    EXPECT_EQ(weighted.m_DoFArray[26], 0.35f);
    HumanPose sum;
    ComposeHumanPoses(sum, pose, weighted);
    EXPECT_NEAR(sum.m_DoFArray[26], 1.05f, 1e-6f);
}
TEST(HumanPoses, BlendsDifferencesAndMaskedCopies)
{
    HumanPose pose;
    pose.m_RootX.t = float4{2.f, 0.f, 4.f, 0.f};
    pose.m_RootX.q = float4{0.f, std::sin(0.3f), 0.f, std::cos(0.3f)};
    pose.m_GoalArray[1].m_X.t = float4{1.f, 1.f, 1.f, 0.f};
    pose.m_DoFArray[7] = 0.8f;
    pose.m_RightHandPose.m_DoFArray[2] = 0.4f;

    HumanPose blended;
    const float one = 1.f, half = 0.5f;
    const HumanPose* const single[] = {&pose};
    BlendHumanPoses(blended, single, &one, 1);
    EXPECT_NEAR(blended.m_RootX.q.y, std::sin(0.3f), 1e-6f);
    EXPECT_EQ(blended.m_RootX.t.z, 4.f);
    EXPECT_EQ(blended.m_DoFArray[7], 0.8f);
    BlendHumanPoses(blended, single, &half, 1);
    EXPECT_EQ(blended.m_RootX.t.x, 1.f) << "translations shrink with the weight";
    EXPECT_EQ(blended.m_RootX.s.x, 0.5f) << "so do scales";
    EXPECT_NEAR(blended.m_RootX.q.y, std::sin(0.15f), 2e-3f) << "rotations go halfway to identity";
    BlendHumanPoses(blended, single, &one, 0);
    EXPECT_EQ(blended.m_RootX.q.w, 1.f);
    EXPECT_EQ(blended.m_RootX.s.x, 0.f);
    EXPECT_EQ(blended.m_DoFArray[7], 0.f);
    HumanPose opposite = pose;
    opposite.m_RootX.q = math::operator*(pose.m_RootX.q, -1.f);
    const HumanPose* const both[] = {&pose, &opposite};
    const float halves[] = {0.5f, 0.5f};
    BlendHumanPoses(blended, both, halves, 2);
    EXPECT_NEAR(blended.m_RootX.q.y, std::sin(0.3f), 1e-6f) << "q and -q are one rotation";

    HumanPose difference;
    DifferenceOfHumanPoses(difference, pose, pose);
    EXPECT_NEAR(difference.m_RootX.t.x, 0.f, 1e-6f);
    EXPECT_NEAR(difference.m_RootX.q.w, 1.f, 1e-6f);
    EXPECT_EQ(difference.m_DoFArray[7], 0.f);
    HumanPose back;
    ComposeHumanPoses(back, pose, difference);
    EXPECT_NEAR(back.m_RootX.t.z, 4.f, 1e-6f);
    EXPECT_NEAR(back.m_DoFArray[7], 0.8f, 1e-6f);

    HumanPose masked = pose;
    CopyHumanPoseMasked(masked, pose, HumanPoseMask{});
    EXPECT_EQ(masked.m_RootX.t.x, 0.f) << "an empty mask resets everything";
    EXPECT_EQ(masked.m_GoalArray[1].m_X.t.x, 0.f);
    EXPECT_EQ(masked.m_RightHandPose.m_DoFArray[2], 0.f);
    CopyHumanPoseMasked(masked, pose, HumanPoseMask{1u << 8, 1u << (kHumanMaskRightFingersBit - 32)});
    EXPECT_EQ(masked.m_DoFArray[7], 0.8f);
    EXPECT_EQ(masked.m_RightHandPose.m_DoFArray[2], 0.4f);
    EXPECT_EQ(masked.m_RootX.t.x, 0.f);

    const HumanPoseMask all{~0u, ~0u};
    for (const float w : {0.f, -1.f})
    {
        HumanPose unchanged;
        LerpHumanPoseMasked(unchanged, pose, all, w);
        AddHumanPoseMasked(unchanged, pose, all, w);
        EXPECT_EQ(unchanged.m_DoFArray[7], 0.f) << "weight " << w;
    }
    HumanPose copied;
    LerpHumanPoseMasked(copied, pose, all, 1.5f);
    EXPECT_EQ(copied.m_RootX.t.x, 2.f);
    EXPECT_EQ(copied.m_DoFArray[7], 0.8f);
    AddHumanPoseMasked(copied, pose, HumanPoseMask{1u << 8, 0u}, 0.5f);
    EXPECT_NEAR(copied.m_DoFArray[7], 1.2f, 1e-6f);
    EXPECT_EQ(copied.m_RootX.t.x, 2.f) << "the root is not in the mask";
}

TEST(HumanPoses, NoOperationTouchesLookAtGoalWeightsOrTheHandsOwnFields)
{
    const HumanPose a = MakePose(1.f), b = MakePose(-0.5f);
    const HumanPose* const both[] = {&a, &b};
    const float weights[] = {0.25f, 0.5f};
    const HumanPoseMask partial{0x0000ff03u, 0x06200000u};
    const std::pair<const char*, std::function<void(HumanPose&)>> operations[] = {
        {"reset", [](HumanPose& d) { ResetHumanPose(d); }},
        {"copy", [&](HumanPose& d) { CopyHumanPose(d, a, false); }},
        {"copy muscles", [&](HumanPose& d) { CopyHumanPose(d, a, true); }},
        {"masked copy, full", [&](HumanPose& d) { CopyHumanPoseMasked(d, a, kFullHumanPoseMask); }},
        {"masked copy, partial", [&](HumanPose& d) { CopyHumanPoseMasked(d, a, partial); }},
        {"compose", [&](HumanPose& d) { ComposeHumanPoses(d, a, b); }},
        {"difference", [&](HumanPose& d) { DifferenceOfHumanPoses(d, a, b); }},
        {"scale", [&](HumanPose& d) { ScaleHumanPose(d, a, 0.5f); }},
        {"mirror", [](HumanPose& d) { MirrorHumanPose(d); }},
        {"blend", [&](HumanPose& d) { BlendHumanPoses(d, both, weights, 2); }},
        {"lerp", [&](HumanPose& d) { LerpHumanPoseMasked(d, a, kFullHumanPoseMask, 0.5f); }},
        {"add", [&](HumanPose& d) { AddHumanPoseMasked(d, a, kFullHumanPoseMask, 0.5f); }},
    };
    for (const auto& [name, operation] : operations)
    {
        HumanPose d = MakePose(2.f);
        d.m_LookAtPosition = float4{1.f, 2.f, 3.f, 4.f};
        d.m_LookAtWeight = float4{0.1f, 0.2f, 0.3f, 0.4f};
        for (uint32_t j = 0; j < kHumanGoalCount; ++j)
        {
            d.m_GoalArray[j].m_WeightT = 0.1f * float(j + 1);
            d.m_GoalArray[j].m_WeightR = 0.2f * float(j + 1);
        }
        for (HandPose* hand : {&d.m_LeftHandPose, &d.m_RightHandPose})
        {
            hand->m_GrabX.t = float4{7.f, 8.f, 9.f, 0.f};
            hand->m_Override = 0.5f;
            hand->m_CloseOpen = 0.6f;
            hand->m_InOut = 0.7f;
            hand->m_Grab = 0.8f;
        }
        operation(d);
        EXPECT_EQ(d.m_LookAtPosition.z, 3.f) << name;
        EXPECT_EQ(d.m_LookAtWeight.w, 0.4f) << name;
        for (uint32_t j = 0; j < kHumanGoalCount; ++j)
        {
            EXPECT_EQ(d.m_GoalArray[j].m_WeightT, 0.1f * float(j + 1)) << name << ", goal " << j;
            EXPECT_EQ(d.m_GoalArray[j].m_WeightR, 0.2f * float(j + 1)) << name << ", goal " << j;
        }
        for (const HandPose* hand : {&d.m_LeftHandPose, &d.m_RightHandPose})
        {
            EXPECT_EQ(hand->m_GrabX.t.y, 8.f) << name;
            EXPECT_EQ(hand->m_Override, 0.5f) << name;
            EXPECT_EQ(hand->m_CloseOpen, 0.6f) << name;
            EXPECT_EQ(hand->m_InOut, 0.7f) << name;
            EXPECT_EQ(hand->m_Grab, 0.8f) << name;
        }
    }
}

TEST(HumanPoses, CopiesWholeMusclesOnlyAndThroughTheFullMask)
{
    const HumanPose source = MakePose(1.f);
    HumanPose musclesOnly = MakePose(3.f);
    CopyHumanPose(musclesOnly, source, true);
    EXPECT_EQ(musclesOnly.m_DoFArray[40], source.m_DoFArray[40]);
    EXPECT_EQ(musclesOnly.m_RightHandPose.m_DoFArray[19], source.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(musclesOnly.m_RootX.t.x, MakePose(3.f).m_RootX.t.x) << "the frames stay";
    EXPECT_EQ(musclesOnly.m_GoalArray[2].m_X.t.x, MakePose(3.f).m_GoalArray[2].m_X.t.x);

    for (const HumanPoseMask mask : {kFullHumanPoseMask, HumanPoseMask{~0u, ~0u}})
    {
        HumanPose copy = MakePose(3.f);
        CopyHumanPoseMasked(copy, source, mask);
        ExpectPoseNear(copy, source, 0.f);
    }
    // One goal, one muscle and the left fingers in the mask: the rest cleared to identity and 0.
    HumanPose partial = MakePose(3.f);
    const HumanPoseMask mask{1u << 31, (1u << (kHumanMaskFirstGoalBit + 1 - 32)) |
                                           (1u << (kHumanMaskLeftFingersBit - 32))};
    CopyHumanPoseMasked(partial, source, mask);
    HumanPose expected;
    expected.m_DoFArray[30] = source.m_DoFArray[30];
    expected.m_GoalArray[1].m_X = source.m_GoalArray[1].m_X;
    expected.m_LeftHandPose.m_DoFArray = source.m_LeftHandPose.m_DoFArray;
    ExpectPoseNear(partial, expected, 0.f);
}

TEST(HumanPoses, MirroringTwiceGivesThePoseBack)
{
    const HumanPose original = MakePose(1.f);
    HumanPose pose = original;
    MirrorHumanPose(pose);
    // The root is mirrored without a turn, the left foot goal takes the right one's mirror
    // turned half about y, the eyes keep their places with their in-out muscles negated.
    EXPECT_EQ(pose.m_RootX.t.x, -original.m_RootX.t.x);
    EXPECT_EQ(pose.m_RootX.q.y, -original.m_RootX.q.y);
    EXPECT_EQ(pose.m_RootX.q.w, original.m_RootX.q.w);
    const float4 rightFootQ = original.m_GoalArray[1].m_X.q;
    const float4 turned = math::Normalize4(
        math::QuatMul(float4{rightFootQ.x, -rightFootQ.y, -rightFootQ.z, rightFootQ.w}, float4{0, 1, 0, 0}));
    ExpectFrameNear(pose.m_GoalArray[0].m_X,
                    xform{float4{-original.m_GoalArray[1].m_X.t.x, original.m_GoalArray[1].m_X.t.y,
                                 original.m_GoalArray[1].m_X.t.z, 0.f},
                          turned, float4{1, 1, 1, 1}},
                    1e-6f, "left foot goal");
    EXPECT_EQ(pose.m_DoFArray[13], -original.m_DoFArray[13]);
    EXPECT_EQ(pose.m_DoFArray[12], original.m_DoFArray[12]);
    EXPECT_EQ(pose.m_DoFArray[9], original.m_DoFArray[9]) << "head nod";
    EXPECT_EQ(pose.m_DoFArray[2], -original.m_DoFArray[2]) << "spine twist";
    EXPECT_EQ(pose.m_DoFArray[36], original.m_DoFArray[45]) << "arm down-up from the right";

    MirrorHumanPose(pose);
    ExpectPoseNear(pose, original, 1e-6f);
}

TEST(HumanPoses, DifferenceAgainstARotatedReferenceComposesBack)
{
    const HumanPose a = MakePose(1.f), b = MakePose(-0.7f);
    HumanPose difference;
    DifferenceOfHumanPoses(difference, a, b);
    EXPECT_EQ(difference.m_RootX.s.x, 1.f);
    HumanPose back;
    ComposeHumanPoses(back, b, difference);
    ExpectPoseNear(back, a, 2e-6f);

    // The destination may be the first operand, as the additive layers use it.
    HumanPose inPlace = a;
    DifferenceOfHumanPoses(inPlace, inPlace, b);
    ExpectPoseNear(inPlace, difference, 0.f);
}

TEST(HumanPoses, BlendWithWeightsSummingBelowOneFillsOnlyTheRotation)
{
    const HumanPose a = MakePose(1.f), b = MakePose(-0.5f);
    const HumanPose* const poses[] = {&a, &b};
    const float weights[] = {0.3f, 0.2f};
    HumanPose blended;
    BlendHumanPoses(blended, poses, weights, 2);
    EXPECT_FLOAT_EQ(blended.m_DoFArray[20], 0.3f * a.m_DoFArray[20] + 0.2f * b.m_DoFArray[20]);
    EXPECT_FLOAT_EQ(blended.m_LeftHandPose.m_DoFArray[4],
                    0.3f * a.m_LeftHandPose.m_DoFArray[4] + 0.2f * b.m_LeftHandPose.m_DoFArray[4]);
    EXPECT_FLOAT_EQ(blended.m_RootX.t.y, 0.3f * a.m_RootX.t.y + 0.2f * b.m_RootX.t.y);
    EXPECT_FLOAT_EQ(blended.m_GoalArray[3].m_X.s.z, 0.5f) << "scales shrink with the missing weight";
    using namespace kinemot::math;
    const float4 sum = a.m_RootX.q * 0.3f + b.m_RootX.q * 0.2f + float4{0.f, 0.f, 0.f, 0.5f};
    const float4 expected = math::Normalize4(sum);
    EXPECT_NEAR(blended.m_RootX.q.y, expected.y, 1e-6f);
    EXPECT_NEAR(blended.m_RootX.q.w, expected.w, 1e-6f);
}

TEST(HumanPoses, MaskedLerpMovesOnlyTheSelectedPartsPartWay)
{
    const HumanPose source = MakePose(1.f);
    const HumanPose start = MakePose(-1.f);
    const HumanPoseMask mask{1u | (1u << 5), 1u << (kHumanMaskFirstGoalBit + 2 - 32)};
    HumanPose pose = start;
    LerpHumanPoseMasked(pose, source, mask, 0.25f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[4], 0.75f * start.m_DoFArray[4] + 0.25f * source.m_DoFArray[4]);
    EXPECT_EQ(pose.m_DoFArray[5], start.m_DoFArray[5]);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[0], start.m_LeftHandPose.m_DoFArray[0]);
    EXPECT_FLOAT_EQ(pose.m_RootX.t.z, 0.75f * start.m_RootX.t.z + 0.25f * source.m_RootX.t.z);
    // Root turns of -0.4 and 0.4 rad about y, a quarter of the way: close to -0.2 rad.
    EXPECT_NEAR(pose.m_RootX.q.y, std::sin(-0.1f), 1e-2f);
    ExpectFrameNear(
        pose.m_GoalArray[2].m_X,
        BlendXforms(start.m_GoalArray[2].m_X, source.m_GoalArray[2].m_X, float4{0.25f, 0.25f, 0.25f, 0.25f}),
        0.f, "selected goal");
    ExpectFrameNear(pose.m_GoalArray[3].m_X, start.m_GoalArray[3].m_X, 0.f, "goal outside the mask");

    // An added goal is composed with the source's weighted frame; the destination keeps its scale.
    HumanPose added = start;
    added.m_GoalArray[2].m_X.s = float4{2.f, 2.f, 2.f, 1.f};
    AddHumanPoseMasked(added, source, mask, 0.5f);
    xform expected = start.m_GoalArray[2].m_X;
    expected.s = float4{2.f, 2.f, 2.f, 1.f};
    expected =
        math::XformMul(expected, WeightXform(source.m_GoalArray[2].m_X, float4{0.5f, 0.5f, 0.5f, 0.5f}));
    ExpectFrameNear(added.m_GoalArray[2].m_X, expected, 0.f, "added goal");
    EXPECT_EQ(added.m_GoalArray[2].m_X.s.x, 2.f);
}
} // namespace
} // namespace kinemot
