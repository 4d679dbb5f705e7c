#include "Runtime/Animation/kinemot/HumanSkeleton.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Tests/LimbTestSupport.h"
#include "testing/kinemot-blobs/HumanAvatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kinemot::humanskeletontests
{
using testing::ExpectNearXyz;
using testing::ExpectSameRotation;
using testing::HumanAvatarPoses;
using testing::TurnAbout;
using namespace math;

TEST(HumanSkeletonTest, SegmentMassPointsFollowTheTableAndItsFallbacks)
{
    struct Case
    {
        uint32_t bone;
        std::vector<uint32_t> unmapped;
        float4 expected;
    };
    // T-pose positions: upper legs (+-0.1, 0.95), spine 1.1, chest 1.3, neck 1.5, head 1.6,
    // shoulders (+-0.05, 1.45), upper arms +-0.2, lower arms +-0.5, hands +-0.75 (all at 1.45).
    const Case cases[] = {
        {bones::Hips, {}, {0.f, 1.f, 0.f, 0.f}},
        {bones::Spine, {}, {0.f, 1.2f, 0.f, 0.f}},
        // No chest: a tenth of the spine and 0.45 of both upper arms.
        {bones::Spine, {bones::Chest}, {0.f, 0.1f * 1.1f + 0.45f * 2.9f, 0.f, 0.f}},
        {bones::Chest, {}, {0.f, 1.425f, 0.f, 0.f}},
        // No neck: the chest and both upper arms.
        {bones::Chest, {bones::Neck}, {0.f, 1.4f, 0.f, 0.f}},
        {bones::Chest, {bones::RightShoulder}, {0.f, 1.4f, 0.f, 0.f}},
        // The left lower arm's point lies between the upper arm and the hand.
        {bones::LeftLowerArm, {}, {-0.475f, 1.45f, 0.f, 0.f}},
        {bones::RightLowerArm, {}, {0.625f, 1.45f, 0.f, 0.f}},
        {bones::LeftShoulder, {}, {-0.125f, 1.45f, 0.f, 0.f}},
        {bones::LeftLowerLeg, {}, {-0.1f, 0.3f, 0.f, 0.f}},
        {bones::LeftFoot, {}, {-0.1f, 0.1f, 0.f, 0.f}},
        {bones::Head, {}, {0.f, 1.6f, 0.f, 0.f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(HumanBoneName(c.bone));
        HumanAvatarPoses avatar(c.unmapped);
        ExpectNearXyz(HumanSegmentMassPoint(*avatar.human, avatar.global, c.bone), c.expected);
    }
}

TEST(HumanSkeletonTest, CenterOfMassWeighsTheMappedSegments)
{
    HumanAvatarPoses avatar;
    Human& human = *avatar.human;
    // The default masses: a mirrored pose still lies off the symmetry plane, by the lower arms'
    // uneven mass points (1.5 / 82.5 of the body each, at -0.475 and 0.625).
    const float4 center = HumanCenterOfMass(human, avatar.global);
    EXPECT_NEAR(center.x, (0.625f - 0.475f) * 1.5f / 82.5f, 1e-5f);
    // Only the toes (0.2 / 82.5 each, 0.12 forward) weigh off the body's plane.
    EXPECT_NEAR(center.z, 2.f * 0.12f * 0.2f / 82.5f, 1e-6f);

    // Only head and hips weigh, equally: halfway between their points.
    for (float& mass : human.m_HumanBoneMass)
        mass = 0.f;
    human.m_HumanBoneMass[bones::Head] = 2.f;
    human.m_HumanBoneMass[bones::Hips] = 2.f;
    ExpectNearXyz(HumanCenterOfMass(human, avatar.global), {0.f, 1.3f, 0.f, 0.f});

    // An unmapped bone does not count, whatever its mass.
    human.m_HumanBoneIndex[bones::Hips] = -1;
    ExpectNearXyz(HumanCenterOfMass(human, avatar.global), {0.f, 1.6f, 0.f, 0.f});

    // Every mass 0: the origin, not a division by zero.
    human.m_HumanBoneMass[bones::Head] = 0.f;
    ExpectNearXyz(HumanCenterOfMass(human, avatar.global), {0.f, 0.f, 0.f, 0.f}, 0.f);
}

TEST(HumanSkeletonTest, BodyRotationIsMeasuredFromTheReferenceRotation)
{
    HumanAvatarPoses avatar;
    Human& human = *avatar.human;
    const float4 quarterY = TurnAbout(0.f, 1.f, 0.f, 1.5707964f);
    // The T-pose faces +z with the left side at -x: the body frame is the identity, so the
    // result is the inverse of the reference rotation.
    human.m_RootX.q = TurnAbout(0.6f, 0.f, 0.8f, 0.7f);
    ExpectSameRotation(HumanBodyRotation(human, avatar.global), QuatConj(human.m_RootX.q));

    // Turning the whole skeleton turns the result with it.
    avatar.local.m_X[0].q = quarterY;
    LocalToGlobalPose(avatar.skeleton, avatar.local, avatar.global);
    ExpectSameRotation(HumanBodyRotation(human, avatar.global), QuatMul(quarterY, QuatConj(human.m_RootX.q)));

    // Half a turn with the identity reference gives +y, the sign the branch rule picks.
    human.m_RootX.q = {0.f, 0.f, 0.f, 1.f};
    avatar.local.m_X[0].q = TurnAbout(0.f, 1.f, 0.f, 3.1415927f);
    LocalToGlobalPose(avatar.skeleton, avatar.local, avatar.global);
    const float4 half = HumanBodyRotation(human, avatar.global);
    ExpectSameRotation(half, {0.f, 1.f, 0.f, 0.f});
    EXPECT_GT(half.y, 0.f);
}

TEST(HumanSkeletonTest, BodyRotationUsesTheUnnormalisedColumnsWhenUpAndRightAreNotPerpendicular)
{
    HumanAvatarPoses avatar;
    const auto place = [&](uint32_t bone, const float4& t)
    { avatar.global.m_X[avatar.human->m_HumanBoneIndex[bone]].t = t; };
    // Up is +y; right is (1, 1, -1) / sqrt 3, so x and z have the length sqrt(2 / 3).
    place(bones::LeftUpperLeg, {0.f, 0.f, 0.f, 0.f});
    place(bones::RightUpperLeg, {1.f, 1.f, -1.f, 0.f});
    place(bones::LeftUpperArm, {0.f, 1.f, 0.f, 0.f});
    place(bones::RightUpperArm, {1.f, 2.f, -1.f, 0.f});
    const float4 q = HumanBodyRotation(*avatar.human, avatar.global);
    // The branch rule on columns of length sqrt(2 / 3) gives (0, 2k, 0, 2 + 2k) with k = 1 / sqrt 3:
    // about 40.2 degrees about y, where orthonormal columns would give 45.
    const float k = 1.f / std::sqrt(3.f);
    ExpectSameRotation(q, TurnAbout(0.f, 1.f, 0.f, 2.f * std::atan(k / (1.f + k))));
    EXPECT_GT(std::fabs(2.f * std::atan2(q.y, q.w) - 0.7853982f), 0.05f);
}

// Spine bent forward, left arm raised, right leg back, head turned, a left finger bent.
HumanPose BentPose()
{
    HumanPose pose;
    pose.m_DoFArray[0] = 0.3f;                        // Spine Front-Back
    pose.m_DoFArray[11] = 0.2f;                       // Head Turn Left-Right
    pose.m_DoFArray[26] = -0.4f;                      // Right Upper Leg Front-Back
    pose.m_DoFArray[36] = 0.5f;                       // Left Arm Down-Up
    pose.m_LeftHandPose.m_DoFArray[1 * 4 + 0] = 0.6f; // index finger, 1 Stretched
    return pose;
}

TEST(HumanSkeletonTest, MusclesTurnTheirOwnBonesAndTheFingersOfPresentHands)
{
    HumanAvatarPoses avatar;
    Human& human = *avatar.human;
    const HumanPose pose = BentPose();
    const auto rotation = [&](int32_t node) { return avatar.local.m_X[node].q; };
    const float4 identity{0.f, 0.f, 0.f, 1.f};

    ApplyHumanBoneMuscles(human, pose, avatar.local, bones::Spine);
    EXPECT_LT(std::fabs(rotation(testing::HumanNode(bones::Spine)).w), 0.999f);
    ExpectSameRotation(rotation(testing::HumanNode(bones::Head)), identity);

    human.m_HasRightHand = false;
    ApplyHumanMuscles(human, pose, avatar.local);
    for (uint32_t bone : {bones::Head, bones::RightUpperLeg, bones::LeftUpperArm})
        EXPECT_LT(std::fabs(rotation(testing::HumanNode(bone)).w), 0.999f) << HumanBoneName(bone);
    EXPECT_LT(std::fabs(rotation(testing::kLeftIndexFingerNode).w), 0.999f);
    // Bones without muscles in the pose, and the hips, keep the zero-muscle rotation.
    ExpectSameRotation(rotation(testing::HumanNode(bones::LeftUpperLeg)), identity);
    ExpectSameRotation(rotation(testing::HumanNode(bones::Hips)), identity);

    // The hand flag, not the map alone, decides.
    HumanPose right = pose;
    right.m_RightHandPose.m_DoFArray[1 * 4 + 0] = 0.6f;
    ApplyHumanMuscles(human, right, avatar.local);
    ExpectSameRotation(rotation(testing::kRightIndexFingerNode), identity);

    // An unmapped bone is skipped: the node keeps what it had.
    human.m_HumanBoneIndex[bones::Neck] = -1;
    HumanPose nod;
    nod.m_DoFArray[6] = 0.4f; // Neck Nod Down-Up
    ApplyHumanBoneMuscles(human, nod, avatar.local, bones::Neck);
    ExpectSameRotation(rotation(testing::HumanNode(bones::Neck)), identity);
}

TEST(HumanSkeletonTest, ConversionPlacesTheBodyFrameOnTheRoot)
{
    HumanAvatarPoses avatar;
    const Human& human = *avatar.human;
    HumanPose pose = BentPose();
    pose.m_RootX.t = {0.3f, 0.9f, -0.2f, 0.f};
    pose.m_RootX.q = Normalize4(QuatMul(TurnAbout(0.f, 1.f, 0.f, 0.5f), TurnAbout(1.f, 0.f, 0.f, 0.2f)));
    HumanPose output;
    HumanPoseToSkeleton(human, pose, nullptr, xform{}, output, avatar.local, avatar.global);

    // The global pose is left as it was before the hips were placed: the T-pose hips.
    ExpectNearXyz(avatar.Bone(bones::Hips).t, {0.f, 1.f, 0.f, 0.f});

    ExpectNearXyz(output.m_RootX.t, pose.m_RootX.t);
    ExpectNearXyz(avatar.local.m_X[0].t, pose.m_RootX.t);
    ExpectSameRotation(avatar.local.m_X[0].q, pose.m_RootX.q);
    // Other nodes keep the reference translations.
    ExpectNearXyz(avatar.local.m_X[testing::HumanNode(bones::LeftLowerArm)].t, {-0.3f, 0.f, 0.f, 0.f});

    // Posed, the skeleton's centre of mass and body frame land on the root.
    SkeletonPose& placed = avatar.scratch;
    LocalToGlobalPose(avatar.skeleton, avatar.local, placed);
    ExpectNearXyz(HumanCenterOfMass(human, placed), pose.m_RootX.t);
    ExpectSameRotation(HumanBodyRotation(human, placed), pose.m_RootX.q);
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        EXPECT_EQ(output.m_DoFArray[i], pose.m_DoFArray[i]) << i;
}

TEST(HumanSkeletonTest, ConversionCarriesRootAndGoalsIntoAvatarSpaceAndMovesFootGoalsBack)
{
    HumanAvatarPoses avatar;
    Human& human = *avatar.human;
    human.m_Scale = 2.f;
    const float4 quarterY = TurnAbout(0.f, 1.f, 0.f, 1.5707964f);
    const xform avatarRoot{{1.f, 0.f, 0.f, 0.f}, quarterY, {1.f, 1.f, 1.f, 1.f}};
    HumanPose pose;
    pose.m_RootX.t = {0.5f, 0.f, 0.f, 0.f};
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X.t = {0.f, 0.f, 0.5f, 0.f};
        goal.m_WeightT = 0.2f;
    }
    pose.m_LookAtWeight = {0.1f, 0.1f, 0.1f, 0.1f};
    HumanPose output;
    for (HumanGoal& goal : output.m_GoalArray)
        goal.m_WeightR = 0.7f;
    output.m_LookAtPosition = {4.f, 5.f, 6.f, 0.f};
    HumanPoseToSkeleton(human, pose, nullptr, avatarRoot, output, avatar.local, avatar.global);

    // The scale doubles translations before the avatar root turns them (x onto -z) and moves them.
    ExpectNearXyz(output.m_RootX.t, {1.f, 0.f, -1.f, 0.f});
    ExpectSameRotation(output.m_RootX.q, quarterY);
    ExpectNearXyz(output.m_RootX.s, {1.f, 1.f, 1.f, 1.f});
    // (0, 0, 1) turns onto +x; the feet then move back by the foot's length along the goal's -x,
    // which the quarter turn carries onto +z.
    const float foot = 0.144222f;
    ExpectNearXyz(output.m_GoalArray[0].m_X.t, {2.f, 0.f, foot, 0.f});
    ExpectNearXyz(output.m_GoalArray[1].m_X.t, {2.f, 0.f, foot, 0.f});
    ExpectNearXyz(output.m_GoalArray[2].m_X.t, {2.f, 0.f, 0.f, 0.f});
    ExpectSameRotation(output.m_GoalArray[3].m_X.q, quarterY);
    // The caller's weights and look-at stay.
    for (const HumanGoal& goal : output.m_GoalArray)
    {
        EXPECT_EQ(goal.m_WeightT, 0.f);
        EXPECT_EQ(goal.m_WeightR, 0.7f);
    }
    ExpectNearXyz(output.m_LookAtPosition, {4.f, 5.f, 6.f, 0.f}, 0.f);
    ExpectNearXyz(output.m_LookAtWeight, {0.f, 0.f, 0.f, 0.f}, 0.f);
    EXPECT_EQ(output.m_LookAtWeight.w, 0.f);
}

TEST(HumanSkeletonTest, AGoalPoseGivesGoalsAndMusclesWhileTheInputPosePlacesTheHips)
{
    HumanAvatarPoses avatar;
    const Human& human = *avatar.human;
    const int32_t hips = testing::HumanNode(bones::Hips);
    const int32_t spine = testing::HumanNode(bones::Spine);
    HumanPose pose; // all muscles zero
    pose.m_RootX.t = {0.f, 1.f, 0.f, 0.f};
    HumanPose goalPose = BentPose();
    goalPose.m_GoalArray[2].m_X.t = {0.3f, 0.4f, 0.5f, 0.f};
    goalPose.m_RootX.t = {7.f, 7.f, 7.f, 0.f};

    HumanPose alone;
    HumanPoseToSkeleton(human, pose, nullptr, xform{}, alone, avatar.local, avatar.global);
    const xform hipsFromPose = avatar.local.m_X[hips];
    HumanPoseToSkeleton(human, goalPose, nullptr, xform{}, alone, avatar.local, avatar.global);
    const float4 spineFromGoalPose = avatar.local.m_X[spine].q;

    HumanPose output;
    HumanPoseToSkeleton(human, pose, &goalPose, xform{}, output, avatar.local, avatar.global);
    ExpectNearXyz(output.m_RootX.t, pose.m_RootX.t);
    ExpectNearXyz(output.m_GoalArray[2].m_X.t, goalPose.m_GoalArray[2].m_X.t);
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        EXPECT_EQ(output.m_DoFArray[i], goalPose.m_DoFArray[i]) << i;
    EXPECT_EQ(output.m_LeftHandPose.m_DoFArray[4], 0.6f);
    ExpectNearXyz(avatar.local.m_X[hips].t, hipsFromPose.t);
    ExpectSameRotation(avatar.local.m_X[hips].q, hipsFromPose.q);
    ExpectSameRotation(avatar.local.m_X[spine].q, spineFromGoalPose);
}

TEST(HumanSkeletonTest, ConversionFoldsTheMusclesOfAMissingNeckIntoTheHead)
{
    HumanPose nod;
    nod.m_DoFArray[6] = 0.3f; // Neck Nod Down-Up
    HumanPose headNod;
    headNod.m_DoFArray[9] = 0.3f; // Head Nod Down-Up
    HumanAvatarPoses withoutNeck({bones::Neck});
    HumanAvatarPoses withNeck;
    HumanPose output;
    HumanPoseToSkeleton(*withoutNeck.human, nod, nullptr, xform{}, output, withoutNeck.local,
                        withoutNeck.global);
    EXPECT_EQ(output.m_DoFArray[6], 0.f);
    EXPECT_EQ(output.m_DoFArray[9], 0.3f);
    HumanPoseToSkeleton(*withNeck.human, headNod, nullptr, xform{}, output, withNeck.local, withNeck.global);
    const int32_t head = testing::HumanNode(bones::Head);
    ExpectSameRotation(withoutNeck.local.m_X[head].q, withNeck.local.m_X[head].q);
}
} // namespace kinemot::humanskeletontests
