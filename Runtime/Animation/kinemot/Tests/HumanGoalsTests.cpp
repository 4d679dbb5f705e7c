#include "Runtime/Animation/kinemot/HumanGoals.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Tests/LimbTestSupport.h"
#include "testing/kinemot-blobs/HumanAvatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kinemot::humangoalstests
{
using testing::ExpectNearXyz;
using testing::ExpectSameRotation;
using testing::HumanAvatarPoses;
using testing::HumanNode;
using testing::TurnAbout;
using namespace math;

float AngleBetween(const float4& a, const float4& b)
{
    const float d = (a.x * b.x + a.y * b.y + a.z * b.z) /
                    std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
    return std::acos(std::fmin(1.f, std::fmax(-1.f, d)));
}

bool SamePose(const SkeletonPose& a, const SkeletonPose& b)
{
    return a.m_Count == b.m_Count && std::memcmp(a.m_X.Get(), b.m_X.Get(), sizeof(xform) * a.m_Count) == 0;
}

// The pose's local rotations turned into a fresh global pose.
void Refresh(HumanAvatarPoses& avatar)
{
    LocalToGlobalPose(avatar.skeleton, avatar.local, avatar.global);
}

// Where the head looks: -y of its axes frame.
float4 HeadLook(const HumanAvatarPoses& avatar)
{
    const int32_t head = HumanNode(bones::Head);
    return QuatRotate(ToAxesFrame(*avatar.human, head, avatar.global.m_X[head].q),
                      float4{0.f, -1.f, 0.f, 0.f});
}

TEST(HumanGoalsTest, AxesFrameConversionsApplyThePostRotation)
{
    HumanAvatarPoses avatar;
    const int32_t arm = HumanNode(bones::LeftUpperArm);
    const float4 post = avatar.skeleton.m_AxesArray[avatar.skeleton.m_Node[arm].m_AxesId].m_PostQ;
    const float4 q = TurnAbout(0.f, 0.6f, 0.8f, 0.9f);
    ExpectSameRotation(ToAxesFrame(*avatar.human, arm, q), QuatMul(q, post));
    ExpectSameRotation(FromAxesFrame(*avatar.human, arm, ToAxesFrame(*avatar.human, arm, q)), q);
    // The left arm's frame has its x axis along the arm, toward -x.
    ExpectNearXyz(QuatRotate(ToAxesFrame(*avatar.human, arm, {0.f, 0.f, 0.f, 1.f}), {1.f, 0.f, 0.f, 0.f}),
                  {-1.f, 0.f, 0.f, 0.f});
}

TEST(HumanGoalsTest, AimDeltaTurnsTheLookPointOntoTheTargetByTheWeight)
{
    // The eye sits on the bone and looks along -y; the target lies along +x at distance 2.
    xform bone;
    bone.t = {1.f, 1.f, 1.f, 0.f};
    const float4 identity{0.f, 0.f, 0.f, 1.f};
    const float4 axis{0.f, 1.f, 0.f, 0.f};
    const float4 target{3.f, 1.f, 1.f, 0.f};
    struct Case
    {
        float weight;
        float4 expected;
    };
    const Case cases[] = {
        {1.f, TurnAbout(0.f, 0.f, 1.f, 1.5707964f)},
        {0.5f, TurnAbout(0.f, 0.f, 1.f, 2.f * std::atan(0.5f))},
        {0.f, identity},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        // Only the z lane weighs.
        ExpectSameRotation(AimDelta(bone, bone.t, identity, axis, target, {9.f, 9.f, c.weight, 9.f}),
                           c.expected);
    }
    // A target on the bone itself gives no direction: no turn rather than a zero rotation.
    ExpectSameRotation(AimDelta(bone, bone.t, identity, axis, bone.t, {1.f, 1.f, 1.f, 1.f}), identity);
}

TEST(HumanGoalsTest, NothingMovesWithoutWeightsOrWithTheClampAlone)
{
    const float4 weights[] = {{0.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {-1.f, -2.f, -3.f, -4.f}};
    for (const float4& w : weights)
    {
        HumanAvatarPoses avatar;
        HumanAvatarPoses untouched;
        HumanPose pose;
        pose.m_LookAtPosition = {2.f, 3.f, 1.f, 0.f};
        pose.m_LookAtWeight = w;
        for (HumanGoal& goal : pose.m_GoalArray)
        {
            goal.m_X.t = {0.3f, 0.2f, 0.1f, 0.f};
            goal.m_WeightR = -1.f;
        }
        SolveHumanGoals(*avatar.human, pose, avatar.local, avatar.global, avatar.scratch);
        EXPECT_TRUE(SamePose(avatar.local, untouched.local)) << w.x << " " << w.y;
    }
}

TEST(HumanGoalsTest, ALimbReachesItsGoalByTheWeight)
{
    // Within reach of the left arm (upper arm at (-0.2, 1.45, 0), 0.55 long) and of the right leg.
    const float4 handGoal{-0.55f, 1.2f, 0.2f, 0.f};
    // 0.553 from the shoulder: beyond the arm's length, within its stretch allowance.
    const float4 farHandGoal{-0.7202186f, 1.2939344f, 0.1040437f, 0.f};
    const float4 footGoal{0.15f, 0.3f, 0.25f, 0.f};
    struct Case
    {
        float4 hand;
        float weight;
        bool reaches;
    };
    const Case cases[] = {
        {handGoal, 1.f, true},  {handGoal, 1.5f, true},  {farHandGoal, 1.f, true},
        {handGoal, 0.f, false}, {handGoal, -1.f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        // Elbow and knee slightly bent, so the solve has a plane to bend in.
        HumanAvatarPoses avatar;
        HumanAvatarPoses untouched;
        for (HumanAvatarPoses* a : {&avatar, &untouched})
        {
            a->local.m_X[HumanNode(bones::LeftLowerArm)].q = TurnAbout(0.f, 1.f, 0.f, 0.3f);
            a->local.m_X[HumanNode(bones::RightLowerLeg)].q = TurnAbout(1.f, 0.f, 0.f, 0.3f);
            Refresh(*a);
        }
        HumanPose pose;
        pose.m_GoalArray[2].m_X.t = c.hand;
        pose.m_GoalArray[2].m_WeightT = c.weight;
        pose.m_GoalArray[1].m_X.t = footGoal;
        pose.m_GoalArray[1].m_WeightT = c.weight;
        SolveHumanGoals(*avatar.human, pose, avatar.local, avatar.global, avatar.scratch);
        // The weights are the caller's to clear.
        EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, c.weight);
        if (!c.reaches)
        {
            EXPECT_TRUE(SamePose(avatar.local, untouched.local));
            continue;
        }
        Refresh(avatar);
        ExpectNearXyz(avatar.Bone(bones::LeftHand).t, c.hand, 1e-3f);
        ExpectNearXyz(avatar.Bone(bones::RightFoot).t, footGoal, 1e-3f);
        // The other limbs stay.
        ExpectNearXyz(avatar.Bone(bones::RightHand).t, untouched.Bone(bones::RightHand).t);
    }
}

TEST(HumanGoalsTest, LookAtTurnsTheHeadTowardTheTargetWithinTheClampCone)
{
    // Targets 30 and 80 degrees to the right of straight ahead, level with the eyes, far away.
    const float near = 0.5235988f, far = 1.3962634f;
    struct Case
    {
        float angle;
        float clamp;
        float head;
        float expectedTurn;
        float neckTurn; // 2 atan(head / 2 tan(target angle / 2))
    };
    // A head weight of 0.5 turns the neck by a quarter, but the head's global transform is not
    // refreshed after it, so the head's first turn starts from its old orientation and the neck's
    // share is lost; the head then turns three times by a quarter of what is left,
    // 2 atan(0.25 tan(left / 2)) each: 17.52 degrees in all.
    // A clamp weight of 0.75 leaves a cone of 45 degrees: the 80-degree target is pulled in by
    // the clamp rotation, applied unnormalised, to about 52.89 degrees.
    const Case cases[] = {
        {near, 0.f, 1.f, near, 0.2663631f},        {near, 0.75f, 1.f, near, 0.2663631f},
        {far, 0.f, 1.f, far, 0.7944905f},          {far, 0.5f, 1.f, far, 0.7944905f},
        {far, 0.75f, 1.f, 0.9231423f, 0.4875162f}, {near, 0.f, 0.5f, 0.3056886f, 0.1337747f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.angle << " clamp " << c.clamp << " head " << c.head);
        HumanAvatarPoses avatar;
        const float4 forward = HeadLook(avatar);
        // Between the eyes of the T-pose.
        const float4 eye = avatar.Bone(bones::Head).t + float4{0.f, 0.1f, 0.08f, 0.f};
        HumanPose pose;
        pose.m_LookAtPosition = eye + float4{std::sin(c.angle), 0.f, std::cos(c.angle), 0.f} * 20.f;
        pose.m_LookAtWeight = {c.clamp, 0.f, c.head, 0.f};
        SolveHumanGoals(*avatar.human, pose, avatar.local, avatar.global, avatar.scratch);
        Refresh(avatar);
        const float4 look = HeadLook(avatar);
        EXPECT_NEAR(AngleBetween(look, forward), c.expectedTurn, 0.02f);
        const float4 neck = avatar.local.m_X[HumanNode(bones::Neck)].q;
        EXPECT_NEAR(2.f * std::acos(std::fmin(1.f, std::fabs(neck.w))), c.neckTurn, 0.02f);
        // Turned to the right (+x), staying level.
        EXPECT_GT(look.x, 0.f);
        EXPECT_NEAR(look.y, 0.f, 0.03f);
    }
}

TEST(HumanGoalsTest, BodyAndEyesShareTheLookAt)
{
    HumanAvatarPoses avatar;
    const float4 target = avatar.Bone(bones::Head).t + float4{2.f, 0.f, 2.f, 0.f};
    HumanPose pose;
    pose.m_LookAtPosition = target;
    pose.m_LookAtWeight = {0.f, 1.f, 0.f, 1.f};
    const int32_t spine = HumanNode(bones::Spine), chest = HumanNode(bones::Chest);
    const float4 before = avatar.local.m_X[spine].q;
    SolveHumanGoals(*avatar.human, pose, avatar.local, avatar.global, avatar.scratch);
    // Spine and chest each take a part of the turn; the head itself is not turned.
    EXPECT_GT(AngleBetween(QuatRotate(avatar.local.m_X[spine].q, {0.f, 0.f, 1.f, 0.f}),
                           QuatRotate(before, {0.f, 0.f, 1.f, 0.f})),
              0.1f);
    EXPECT_LT(std::fabs(avatar.local.m_X[chest].q.w), 0.999f);
    ExpectNearXyz(avatar.local.m_X[HumanNode(bones::Head)].q, {0.f, 0.f, 0.f, 1.f});
    // Each eye looks along +x of its frame straight at the target.
    Refresh(avatar);
    for (uint32_t bone : {uint32_t(bones::LeftEye), uint32_t(bones::RightEye)})
    {
        const xform& eye = avatar.Bone(bone);
        const float4 look =
            QuatRotate(ToAxesFrame(*avatar.human, HumanNode(bone), eye.q), {1.f, 0.f, 0.f, 0.f});
        EXPECT_LT(AngleBetween(look, target - eye.t), 1e-3f) << HumanBoneName(bone);
    }
}

TEST(HumanGoalsTest, TheBodyWeightIsSharedBySpineAndChest)
{
    // A far target 40 degrees to the right of the head; a turn of weight w toward an angle a
    // turns by 2 atan(w tan(a / 2)).
    const float angle = 0.6981317f;
    struct Case
    {
        bool chest;
        float spineTurn;
        float chestTurn;
    };
    // Body weight 0.8: with a chest the spine takes 0.4 and the chest 0.8 of what is left;
    // without one the spine takes 0.8.
    const Case cases[] = {{true, 0.2891447f, 0.3288325f}, {false, 0.5666840f, 0.f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chest);
        HumanAvatarPoses avatar(c.chest ? std::vector<uint32_t>{} : std::vector<uint32_t>{bones::Chest});
        HumanPose pose;
        pose.m_LookAtPosition =
            avatar.Bone(bones::Head).t + float4{std::sin(angle), 0.f, std::cos(angle), 0.f} * 20.f;
        pose.m_LookAtWeight = {0.f, 0.8f, 0.f, 0.f};
        SolveHumanGoals(*avatar.human, pose, avatar.local, avatar.global, avatar.scratch);
        const auto turn = [&](uint32_t bone)
        { return 2.f * std::acos(std::fmin(1.f, std::fabs(avatar.local.m_X[HumanNode(bone)].q.w))); };
        EXPECT_NEAR(turn(bones::Spine), c.spineTurn, 0.01f);
        EXPECT_NEAR(turn(bones::Chest), c.chestTurn, 0.01f);
    }
}

TEST(HumanGoalsTest, ShiftingTheTwistKeepsTheEndBoneAndTheLowerBoneDirection)
{
    HumanAvatarPoses avatar;
    const Human& human = *avatar.human;
    const int32_t lower = HumanNode(bones::LeftLowerArm), hand = HumanNode(bones::LeftHand);
    // Left arm bones run along -x: twist the hand about its bone and bend the lower arm a little.
    avatar.local.m_X[hand].q =
        Normalize4(QuatMul(TurnAbout(1.f, 0.f, 0.f, 0.7f), TurnAbout(0.f, 0.f, 1.f, 0.3f)));
    avatar.local.m_X[lower].q = TurnAbout(0.f, 1.f, 0.f, 0.4f);
    const float4 product = QuatMul(avatar.local.m_X[lower].q, avatar.local.m_X[hand].q);
    const float4 handBefore = avatar.local.m_X[hand].q;
    const float4 boneAxis{1.f, 0.f, 0.f, 0.f};
    const auto lowerDirection = [&]()
    { return QuatRotate(ToAxesFrame(human, lower, avatar.local.m_X[lower].q), boneAxis); };
    const float4 direction = lowerDirection();

    ShiftTwistToLowerBone(human, avatar.local, avatar.scratch, bones::LeftLowerArm, bones::LeftHand);
    ExpectSameRotation(QuatMul(avatar.local.m_X[lower].q, avatar.local.m_X[hand].q), product);
    ExpectNearXyz(lowerDirection(), direction);
    // The hand keeps its bend away from the lower arm's axis but no twist about its own (x).
    const float4 handAxis{-1.f, 0.f, 0.f, 0.f};
    EXPECT_NEAR(AngleBetween(QuatRotate(avatar.local.m_X[hand].q, handAxis), handAxis),
                AngleBetween(QuatRotate(handBefore, handAxis), handAxis), 1e-4f);
    EXPECT_NEAR(avatar.local.m_X[hand].q.x, 0.f, 1e-4f);
    EXPECT_GT(std::fabs(avatar.local.m_X[lower].q.x), 0.1f);
}

TEST(HumanGoalsTest, AHandGoalRotationOfTheCurrentRotationOnlyMovesTheTwistIntoTheForearm)
{
    HumanAvatarPoses avatar;
    const Human& human = *avatar.human;
    const int32_t lower = HumanNode(bones::LeftLowerArm), hand = HumanNode(bones::LeftHand);
    avatar.local.m_X[hand].q = TurnAbout(1.f, 0.f, 0.f, 0.6f); // twist about the arm
    Refresh(avatar);
    const xform handBefore = avatar.global.m_X[hand];
    const xform lowerBefore = avatar.global.m_X[lower];
    HumanPose pose;
    pose.m_GoalArray[2].m_X.q = ToAxesFrame(human, hand, handBefore.q);
    pose.m_GoalArray[2].m_WeightR = 1.f;
    SolveHumanGoals(human, pose, avatar.local, avatar.global, avatar.scratch);
    Refresh(avatar);
    ExpectSameRotation(avatar.global.m_X[hand].q, handBefore.q);
    const float4 axis{-1.f, 0.f, 0.f, 0.f};
    ExpectNearXyz(QuatRotate(avatar.global.m_X[lower].q, axis), QuatRotate(lowerBefore.q, axis));
    // The forearm now rolls by the hand's twist.
    ExpectSameRotation(avatar.global.m_X[lower].q, QuatMul(lowerBefore.q, TurnAbout(1.f, 0.f, 0.f, 0.6f)),
                       1e-3f);
}

TEST(HumanGoalsTest, AHandGoalRotationTurnsTheHandByTheWeight)
{
    const float4 turned = TurnAbout(0.f, 0.f, 1.f, 0.8f);
    struct Case
    {
        float weight;
        float expectedAngle;
    };
    const Case cases[] = {{1.f, 0.8f}, {4.f, 0.8f}, {0.5f, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        HumanAvatarPoses avatar;
        const Human& human = *avatar.human;
        const int32_t hand = HumanNode(bones::RightHand);
        const float4 before = avatar.global.m_X[hand].q;
        HumanPose pose;
        pose.m_GoalArray[3].m_X.q = ToAxesFrame(human, hand, QuatMul(turned, before));
        pose.m_GoalArray[3].m_WeightR = c.weight;
        SolveHumanGoals(human, pose, avatar.local, avatar.global, avatar.scratch);
        Refresh(avatar);
        const float4 relative = QuatMul(avatar.global.m_X[hand].q, QuatConj(before));
        EXPECT_NEAR(2.f * std::acos(std::fmin(1.f, std::fabs(relative.w))), c.expectedAngle, 2e-3f);
    }
}
} // namespace kinemot::humangoalstests
