#include "Runtime/Animation/kinemot/MuscleAxes.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Tests/LimbTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kinemot
{
namespace
{
using testing::AxesOf;
using testing::BlobBuilder;
using testing::ExpectNearXyz;
using testing::ExpectSameRotation;
using testing::kLimbPi;
using testing::MakeAxesChain;
using testing::UnitAxes;
using math::operator-;
using math::operator*;

class MuscleAxesTest : public testing::PoseFixture
{
};

struct MuscleRotationCase
{
    const char* name;
    std::optional<Axes> axes;
    float4 muscles;
    float4 rotation;
};

TEST_F(MuscleAxesTest, MusclesGiveTheRotationOfTheBonesAxes)
{
    const float4 tangents{std::tan(0.15f), std::tan(0.2f), std::tan(0.25f), 1.f};
    const float4 twist = testing::TurnAbout(1.f, 0.f, 0.f, 0.3f);
    const float4 swing = math::Normalize4(float4{0.f, std::tan(0.2f), std::tan(0.25f), 1.f});
    const float4 pre = testing::TurnAbout(0.f, 0.f, 1.f, kLimbPi / 2.f);
    const float4 post = testing::TurnAbout(0.f, 1.f, 0.f, 0.5f);
    const float4 euler = math::QuatMul(
        testing::TurnAbout(0.f, 0.f, 1.f, 0.3f),
        math::QuatMul(testing::TurnAbout(0.f, 1.f, 0.f, 0.2f), testing::TurnAbout(1.f, 0.f, 0.f, 0.1f)));
    const MuscleRotationCase cases[] = {
        {"type 0 about X", UnitAxes(0), {0.5f, 0.f, 0.f, 0.f}, testing::TurnAbout(1.f, 0.f, 0.f, 0.5f)},
        {"type 0 on three axes", UnitAxes(0), {0.3f, 0.4f, 0.5f, 0.f}, math::Normalize4(tangents)},
        {"an unknown type as type 0", UnitAxes(7), {0.3f, 0.4f, 0.5f, 0.f}, math::Normalize4(tangents)},
        {"type 1 swing after twist", UnitAxes(1), {0.3f, 0.4f, 0.5f, 0.f}, math::QuatMul(swing, twist)},
        {"type 2 twist after swing", UnitAxes(2), {0.3f, 0.4f, 0.5f, 0.f}, math::QuatMul(twist, swing)},
        {"type 3 ignores its limits",
         AxesOf(3, {-0.7f, -0.7f, -0.7f, 0.f}, {0.8f, 0.8f, 0.8f, 0.f}),
         {0.3f, 0.f, 0.f, 0.f},
         testing::TurnAbout(1.f, 0.f, 0.f, 0.3f)},
        {"type 3 turns about X, then Y, then Z", UnitAxes(3), {0.1f, 0.2f, 0.3f, 0.f}, euler},
        {"type 3 ignores its signs",
         AxesOf(3, {-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f}, {-1.f, -1.f, -1.f, 1.f}),
         {0.1f, 0.2f, 0.3f, 0.f},
         euler},
        {"limits scale the muscles",
         AxesOf(0, {-0.5f, -0.5f, -0.5f, 0.f}, {2.f, 2.f, 2.f, 0.f}),
         {-0.4f, 0.f, 0.25f, 0.f},
         math::Normalize4(float4{std::tan(-0.1f), 0.f, std::tan(0.25f), 1.f})},
        {"a limit of the muscle's own sign passes it through, a zero limit stops it",
         AxesOf(0, {0.3f, 0.f, -1.f, 0.f}, {1.f, 1.f, -0.2f, 0.f}),
         {-0.4f, -0.6f, 0.5f, 0.f},
         math::Normalize4(float4{std::tan(-0.2f), 0.f, std::tan(0.25f), 1.f})},
        {"a negative sign mirrors its muscle",
         AxesOf(0, {-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f}, {-1.f, 1.f, 1.f, 1.f}),
         {0.5f, 0.f, 0.f, 0.f},
         testing::TurnAbout(1.f, 0.f, 0.f, -0.5f)},
        {"only the sign of a sign counts",
         AxesOf(0, {-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f}, {-3.f, 0.5f, 1.f, 1.f}),
         {0.5f, 0.4f, 0.f, 0.f},
         math::Normalize4(float4{std::tan(-0.25f), std::tan(0.2f), 0.f, 1.f})},
        {"pre and post rotations frame the axes",
         AxesOf(0, {-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f}, {1.f, 1.f, 1.f, 1.f}, pre, post),
         {0.5f, 0.f, 0.f, 0.f},
         math::QuatMul(math::QuatMul(pre, testing::TurnAbout(1.f, 0.f, 0.f, 0.5f)), math::QuatConj(post))},
        {"no axes", std::nullopt, {0.3f, 0.4f, 0.5f, 0.f}, math::Normalize4(float4{0.3f, 0.4f, 0.5f, 1.f})},
    };
    for (const MuscleRotationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlobBuilder blob;
        const Skeleton* skeleton = MakeAxesChain(blob, {std::nullopt, c.axes});
        SkeletonPose* pose = Pose(*skeleton);
        pose->m_X[1].t = {1.f, 2.f, 3.f, 0.f};
        pose->m_X[1].s = {2.f, 2.f, 2.f, 1.f};
        MusclesToRotation(*skeleton, *pose, c.muscles, 1);
        ExpectSameRotation(pose->m_X[1].q, c.rotation);
        ExpectNearXyz(pose->m_X[1].t, {1.f, 2.f, 3.f, 0.f}, 0.f);
        ExpectNearXyz(pose->m_X[1].s, {2.f, 2.f, 2.f, 1.f}, 0.f);
    }
}

TEST_F(MuscleAxesTest, AHalfAngleBeyondAQuarterTurnIsHeldJustShortOfIt)
{
    const Skeleton* skeleton =
        MakeAxesChain(m_Blob, {std::nullopt, AxesOf(0, {-4.f, -4.f, -4.f, 0.f}, {4.f, 4.f, 4.f, 0.f})});
    SkeletonPose* pose = Pose(*skeleton);
    MusclesToRotation(*skeleton, *pose, {1.f, 0.f, 0.f, 0.f}, 1);
    const float4 q = pose->m_X[1].q;
    EXPECT_GT(2.f * std::acos(std::fabs(q.w)), 3.14f);
    EXPECT_LT(std::fabs(q.w), 1e-3f);
    EXPECT_NEAR(math::Dot4(q, q), 1.f, 1e-5f);
}

TEST_F(MuscleAxesTest, RotationToMusclesUndoesMusclesToRotation)
{
    const float4 pre = math::Normalize4(float4{0.2f, -0.3f, 0.1f, 1.f});
    const float4 post = math::Normalize4(float4{-0.1f, 0.4f, 0.3f, 1.f});
    const float4 min{-0.6f, -1.2f, -0.4f, 0.f};
    const float4 max{0.9f, 0.5f, 1.7f, 0.f};
    const float4 mirrored{-1.f, 1.f, -2.f, 1.f};
    struct RoundTrip
    {
        const char* name;
        std::optional<Axes> axes;
        float4 muscles;
        float4 readBack;
    };
    const float4 muscles{0.7f, -0.45f, 0.9f, 0.f};
    const RoundTrip cases[] = {
        {"type 0", AxesOf(0, min, max, mirrored, pre, post), muscles, muscles},
        {"type 1", AxesOf(1, min, max, mirrored, pre, post), muscles, muscles},
        {"type 2", AxesOf(2, min, max, mirrored, pre, post), muscles, muscles},
        {"type 1 past the limits", AxesOf(1, min, max), {-1.5f, 1.2f, -0.8f, 0.f}, {-1.5f, 1.2f, -0.8f, 0.f}},
        {"limits of the muscle's own sign",
         AxesOf(0, {0.3f, 0.f, 0.f, 0.f}, {-1.f, 0.f, 0.f, 0.f}),
         {-0.4f, 0.f, 0.f, 0.f},
         {-0.4f, 0.f, 0.f, 0.f}},
        {"type 3 divides the angles by the limits",
         AxesOf(3, {-0.7f, -0.5f, -2.f, 0.f}, {0.8f, 0.4f, 2.f, 0.f}, mirrored, pre, post),
         {0.3f, -0.2f, 1.f, 0.f},
         {0.375f, -0.4f, 0.5f, 0.f}},
        {"no axes", std::nullopt, {0.3f, 0.4f, 0.5f, 0.f}, {0.3f, 0.4f, 0.5f, 0.f}},
    };
    for (const RoundTrip& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlobBuilder blob;
        const Skeleton* skeleton = MakeAxesChain(blob, {std::nullopt, c.axes});
        SkeletonPose* pose = Pose(*skeleton);
        MusclesToRotation(*skeleton, *pose, c.muscles, 1);
        const float4 back = RotationToMuscles(*skeleton, *pose, 1);
        ExpectNearXyz(back, c.readBack, 1e-4f);
        EXPECT_EQ(back.w, 0.f);
    }
}

TEST_F(MuscleAxesTest, RotationsReadAsMuscles)
{
    const float4 unitLimits[2] = {{-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f}};
    struct Reading
    {
        const char* name;
        std::optional<Axes> axes;
        float4 rotation;
        float4 muscles;
    };
    const auto euler = [](float x, float y, float z)
    {
        return math::QuatMul(
            testing::TurnAbout(0.f, 0.f, 1.f, z),
            math::QuatMul(testing::TurnAbout(0.f, 1.f, 0.f, y), testing::TurnAbout(1.f, 0.f, 0.f, x)));
    };
    const Reading cases[] = {
        {"type 3 at the pole of +pi/2",
         AxesOf(3, unitLimits[0], unitLimits[1]),
         euler(0.3f, kLimbPi / 2.f, -0.4f),
         {0.7f, kLimbPi / 2.f, 0.f, 0.f}},
        {"type 3 at the pole of -pi/2",
         AxesOf(3, unitLimits[0], unitLimits[1]),
         euler(0.3f, -kLimbPi / 2.f, -0.4f),
         {-0.1f, -kLimbPi / 2.f, 0.f, 0.f}},
        {"type 3 at a pole, negated",
         AxesOf(3, unitLimits[0], unitLimits[1]),
         euler(0.3f, kLimbPi / 2.f, -0.4f) * -1.f,
         {0.7f, kLimbPi / 2.f, 0.f, 0.f}},
        {"type 3 off the poles",
         AxesOf(3, unitLimits[0], unitLimits[1]),
         euler(2.5f, -1.2f, -2.8f),
         {2.5f, -1.2f, -2.8f, 0.f}},
        {"a half turn with w exactly 0", UnitAxes(0), {1.f, 0.f, 0.f, 0.f}, {kLimbPi, 0.f, 0.f, 0.f}},
        {"no axes and w exactly 0", std::nullopt, {0.f, 1e-6f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}},
    };
    for (const Reading& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlobBuilder blob;
        const Skeleton* skeleton = MakeAxesChain(blob, {std::nullopt, c.axes});
        SkeletonPose* pose = Pose(*skeleton);
        pose->m_X[1].q = c.rotation;
        ExpectNearXyz(RotationToMuscles(*skeleton, *pose, 1), c.muscles, 2e-3f);
    }
}

float4 BoneAxisOf(const Axes& axes, const float4& rotation)
{
    return math::QuatRotate(math::QuatMul(rotation, axes.m_PostQ), float4{1.f, 0.f, 0.f, 0.f});
}

TEST_F(MuscleAxesTest, AligningTurnsTheBoneAxisOntoTheReferenceAndKeepsTheTwist)
{
    const float4 post = testing::TurnAbout(0.f, 0.f, 1.f, 0.6f);
    struct Alignment
    {
        const char* name;
        float4 post;
        float4 reference;
        float4 rotation;
    };
    const Alignment cases[] = {
        {"a quarter turn",
         {0.f, 0.f, 0.f, 1.f},
         testing::TurnAbout(0.f, 0.f, 1.f, kLimbPi / 2.f),
         testing::TurnAbout(1.f, 0.f, 0.f, 0.7f)},
        {"through a post rotation", post, testing::TurnAbout(0.f, 1.f, 0.f, 1.1f),
         math::QuatMul(testing::TurnAbout(1.f, 0.f, 0.f, 0.4f), testing::TurnAbout(0.f, 0.f, 1.f, -0.3f))},
        {"opposite axes",
         {0.f, 0.f, 0.f, 1.f},
         testing::TurnAbout(0.f, 0.f, 1.f, kLimbPi),
         testing::TurnAbout(1.f, 0.f, 0.f, 0.7f)},
    };
    for (const Alignment& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlobBuilder blob;
        const Axes axes = AxesOf(0, {-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f}, {1.f, 1.f, 1.f, 1.f},
                                 {0.f, 0.f, 0.f, 1.f}, c.post);
        const Skeleton* skeleton = MakeAxesChain(blob, {std::nullopt, axes});
        float4 rotation = c.rotation;
        AlignBoneAxis(*skeleton, c.reference, rotation, 1);
        EXPECT_NEAR(math::Dot4(rotation, rotation), 1.f, 1e-5f);
        ExpectNearXyz(BoneAxisOf(axes, rotation), BoneAxisOf(axes, c.reference));
        // The turn's axis lies across the bone axis, so it adds no twist about the bone.
        const float4 turn = math::QuatMul(rotation, math::QuatConj(c.rotation));
        const float4 before = BoneAxisOf(axes, c.rotation);
        EXPECT_NEAR(turn.x * before.x + turn.y * before.y + turn.z * before.z, 0.f, 1e-4f);
    }
    // The first case turns X onto Y: the quarter turn about Z after the rotation.
    BlobBuilder blob;
    const Skeleton* skeleton = MakeAxesChain(blob, {std::nullopt, UnitAxes(0)});
    float4 rotation = testing::TurnAbout(1.f, 0.f, 0.f, 0.7f);
    AlignBoneAxis(*skeleton, testing::TurnAbout(0.f, 0.f, 1.f, kLimbPi / 2.f), rotation, 1);
    ExpectSameRotation(rotation, math::QuatMul(testing::TurnAbout(0.f, 0.f, 1.f, kLimbPi / 2.f),
                                               testing::TurnAbout(1.f, 0.f, 0.f, 0.7f)));
}

TEST_F(MuscleAxesTest, AligningLeavesABoneWithoutAxes)
{
    const Skeleton* skeleton = MakeAxesChain(m_Blob, {std::nullopt, std::nullopt});
    const float4 start = testing::TurnAbout(1.f, 0.f, 0.f, 0.7f);
    float4 rotation = start;
    AlignBoneAxis(*skeleton, testing::TurnAbout(0.f, 0.f, 1.f, 1.f), rotation, 1);
    ExpectSameRotation(rotation, start, 0.f);
}

// Three bones along X from the origin, each segment one unit long, under a root at the origin.
class TwoBoneLimbTest : public MuscleAxesTest
{
protected:
    void SetUp() override
    {
        const Axes knee = AxesOf(0, {-kLimbPi, -kLimbPi, -kLimbPi, 0.f}, {kLimbPi, kLimbPi, kLimbPi, 0.f});
        m_Skeleton = MakeAxesChain(m_Blob, {std::nullopt, std::nullopt, knee, std::nullopt});
        m_Local = Pose(*m_Skeleton);
        m_Global = Pose(*m_Skeleton);
        m_Local->m_X[2].t = {1.f, 0.f, 0.f, 0.f};
        m_Local->m_X[3].t = {1.f, 0.f, 0.f, 0.f};
    }
    float4 EndPosition()
    {
        LocalToGlobalPose(*m_Skeleton, *m_Local, *m_Global);
        return m_Global->m_X[3].t;
    }
    void Solve(const float4& goal, float weight)
    {
        LocalToGlobalPose(*m_Skeleton, *m_Local, *m_Global);
        SolveTwoBoneLimb(*m_Skeleton, 1, 2, 3, goal, *m_Local, *m_Global, {weight, weight, weight, weight});
    }
    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
};

TEST_F(TwoBoneLimbTest, StretchLengthensBothSegmentsByTheGoalsReach)
{
    struct Stretch
    {
        const char* name;
        float fraction;
        float goalDistance; // along the limb, whose full length is 2
        float factor;
    };
    const Stretch cases[] = {
        {"a near goal", 0.1f, 1.6f, 1.f},
        {"just short of the stretch band", 0.1f, 1.78f, 1.f},
        {"a quarter into the band", 0.1f, 1.9f, 1.f + 0.1f * 0.0625f},
        {"at the full length", 0.1f, 2.f, 1.f + 0.1f / 4.f},
        {"at the end of the band", 0.1f, 2.2f, 1.1f},
        {"far beyond", 0.1f, 20.f, 1.1f},
        {"fraction 0 far beyond", 0.f, 20.f, 1.f},
        {"fraction 0 at the full length", 0.f, 2.f, 1.f},
    };
    for (const Stretch& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        m_Local->m_X[2].q = testing::TurnAbout(0.f, 0.f, 1.f, 0.5f); // the bend does not shorten the reach
        m_Local->m_X[3].t = {0.f, 1.f, 0.f, 0.f};
        LocalToGlobalPose(*m_Skeleton, *m_Local, *m_Global);
        const float4 goal{0.f, 0.f, c.goalDistance, 0.f};
        const float f = c.fraction;
        StretchLimb(*m_Skeleton, 1, 2, 3, goal, {f, f, f, f}, *m_Local, *m_Global);
        ExpectNearXyz(m_Local->m_X[1].t, {0.f, 0.f, 0.f, 0.f}, 0.f);
        ExpectNearXyz(m_Local->m_X[2].t, {c.factor, 0.f, 0.f, 0.f}, 1e-5f);
        ExpectNearXyz(m_Local->m_X[3].t, {0.f, c.factor, 0.f, 0.f}, 1e-5f);
    }
}

TEST_F(TwoBoneLimbTest, TwoBoneSolveLandsOnAReachableGoal)
{
    struct Start
    {
        const char* name;
        float4 knee;
        float4 goal;
    };
    const Start cases[] = {
        {"bent, goal in the bend's plane", testing::TurnAbout(0.f, 0.f, 1.f, 0.6f), {1.2f, 0.8f, 0.f, 0.f}},
        {"bent, goal off the plane", testing::TurnAbout(0.f, 0.f, 1.f, 0.6f), {0.5f, 1.2f, 0.3f, 0.f}},
        {"bent the other way, goal behind",
         testing::TurnAbout(0.f, 1.f, 0.f, 1.2f),
         {-0.7f, 0.4f, 0.6f, 0.f}},
        {"twisted and bent",
         math::QuatMul(testing::TurnAbout(0.f, 0.f, 1.f, 1.f), testing::TurnAbout(1.f, 0.f, 0.f, 0.8f)),
         {0.3f, -0.6f, 0.9f, 0.f}},
        {"straight, so the bend axis falls back", {0.f, 0.f, 0.f, 1.f}, {1.f, 1.f, 0.f, 0.f}},
        {"straight, goal along the limb", {0.f, 0.f, 0.f, 1.f}, {1.5f, 0.f, 0.f, 0.f}},
        {"the goal on the top joint folds the limb",
         testing::TurnAbout(0.f, 0.f, 1.f, 0.6f),
         {0.f, 0.f, 0.f, 0.f}},
    };
    for (const Start& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        m_Local->m_X[2].q = c.knee;
        Solve(c.goal, 1.f);
        ExpectNearXyz(EndPosition(), c.goal, 1e-3f);
        EXPECT_NEAR(math::Dot4(m_Local->m_X[1].q, m_Local->m_X[1].q), 1.f, 1e-5f);
        EXPECT_NEAR(math::Dot4(m_Local->m_X[2].q, m_Local->m_X[2].q), 1.f, 1e-5f);
    }
}

TEST_F(TwoBoneLimbTest, TwoBoneSolveStraightensTowardAnUnreachableGoal)
{
    m_Local->m_X[2].q = testing::TurnAbout(0.f, 0.f, 1.f, 0.8f);
    const float4 goal{3.f, 4.f, 0.f, 0.f};
    Solve(goal, 1.f);
    const float4 end = EndPosition();
    ExpectNearXyz(end, {0.6f * 2.f, 0.8f * 2.f, 0.f, 0.f}, 1e-3f);
    ExpectNearXyz(m_Global->m_X[2].t, {0.6f, 0.8f, 0.f, 0.f}, 1e-3f);
}

TEST_F(TwoBoneLimbTest, TwoBoneSolveWithWeightZeroKeepsTheEntryRotations)
{
    const float4 hip = testing::TurnAbout(0.f, 1.f, 0.f, 0.3f);
    const float4 knee =
        math::QuatMul(testing::TurnAbout(0.f, 1.f, 0.f, 0.5f), testing::TurnAbout(0.f, 0.f, 1.f, 0.9f));
    m_Local->m_X[1].q = hip;
    m_Local->m_X[2].q = knee;
    Solve({0.5f, 1.f, 0.2f, 0.f}, 0.f);
    ExpectSameRotation(m_Local->m_X[1].q, hip, 1e-5f);
    ExpectSameRotation(m_Local->m_X[2].q, knee, 1e-5f);
}

TEST_F(TwoBoneLimbTest, TwoBoneSolvePartWayLeavesTheEndBetween)
{
    m_Local->m_X[2].q = testing::TurnAbout(0.f, 0.f, 1.f, 0.6f);
    const float4 start = EndPosition();
    const float4 goal{0.2f, 1.4f, 0.f, 0.f};
    Solve(goal, 0.5f);
    const float4 end = EndPosition();
    const float4 toGoal = goal - start;
    const float4 moved = end - start;
    EXPECT_GT(math::Dot4(moved, toGoal), 0.f);
    EXPECT_GT(math::Length4(goal - end), 1e-2f);
    EXPECT_LT(math::Length4(goal - end), math::Length4(toGoal));
}
} // namespace
} // namespace kinemot
