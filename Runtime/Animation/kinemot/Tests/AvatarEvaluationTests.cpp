#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/kinemot-blobs/HumanAvatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kinemot::animation
{
namespace
{
class AvatarEvaluationTest : public ::testing::Test
{
protected:
    Skeleton* Chain(uint32_t n)
    {
        Skeleton* skeleton = blob.New<Skeleton>();
        std::vector<Node> nodes(n);
        std::vector<uint32_t> ids(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            nodes[i].m_ParentId = static_cast<int32_t>(i) - 1;
            ids[i] = 100 + i;
        }
        blob.SetArray(skeleton->m_Count, skeleton->m_Node, nodes);
        uint32_t idCount = 0;
        blob.SetArray(idCount, skeleton->m_ID, ids);
        return skeleton;
    }
    SkeletonPose* Pose(uint32_t n, float x)
    {
        SkeletonPose* pose = blob.New<SkeletonPose>();
        std::vector<xform> frames(n);
        for (uint32_t i = 0; i < n; ++i)
            frames[i].t = float4{x, 0.f, 0.f, 0.f};
        blob.SetArray(pose->m_Count, pose->m_X, frames);
        return pose;
    }

    testing::BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
};

TEST_F(AvatarEvaluationTest, TheAvatarFrameMovesOnlyWithRootMotion)
{
    AvatarConstant* plain =
        CreateAvatarConstant(Chain(2), nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
    AvatarConstant* rooted =
        CreateAvatarConstant(Chain(2), nullptr, nullptr, nullptr, Chain(2), 1, xform(), heap);
    AvatarOutput* output = CreateAvatarOutput(*rooted, true, heap);
    ASSERT_NE(output->m_MotionOutput, nullptr);
    output->m_MotionOutput->m_DX.t = float4{0.f, 0.f, 1.f, 0.f};
    output->m_MotionOutput->m_DX.q = float4{0.f, std::sqrt(0.5f), 0.f, std::sqrt(0.5f)};
    AvatarMemory memory;
    CommitAvatarFrame(*plain, *output, memory);
    EXPECT_EQ(memory.m_AvatarX.t.z, 0.f) << "no root-motion node: the frame stays";
    CommitAvatarFrame(*rooted, *output, memory);
    CommitAvatarFrame(*rooted, *output, memory);
    // One step forward, a quarter turn, another step along the turned forward axis.
    EXPECT_NEAR(memory.m_AvatarX.t.z, 1.f, 1e-5f);
    EXPECT_NEAR(memory.m_AvatarX.t.x, 1.f, 1e-5f);
    EXPECT_NEAR(memory.m_AvatarX.q.y, 1.f, 1e-5f);
    DestroyAvatarOutput(output, heap);
    DestroyAvatarConstant(plain, heap);
    DestroyAvatarConstant(rooted, heap);
}

TEST_F(AvatarEvaluationTest, SkeletonPosesFromAndToValues)
{
    ValueArrayConstant* constant = blob.Values({{"p", kPositionType}, {"q", kQuaternionType}});
    ValueArray* values = CreateValueArray(*constant, blob.Allocator());
    values->m_PositionValues[0] = float4{5.f, 6.f, 7.f, 0.f};
    values->m_QuaternionValues[0] = float4{0.f, 1.f, 0.f, 0.f};
    const SkeletonNodeBinding nodeBindings[3] = {{}, {0, -1, -1}, {-1, 0, -1}};
    Skeleton* skeleton = Chain(3);
    SkeletonPose* defaults = Pose(3, 1.f);
    SkeletonPose* pose = Pose(3, 9.f);
    ValuesToSkeletonPose(*skeleton, *defaults, *values, nodeBindings, *pose, nullptr, 1);
    EXPECT_EQ(pose->m_X[0].t.x, 9.f) << "node 0 is left to the animator";
    EXPECT_EQ(pose->m_X[1].t.y, 6.f);
    EXPECT_EQ(pose->m_X[1].q.w, 1.f) << "an unbound rotation comes from the default pose";
    EXPECT_EQ(pose->m_X[2].t.x, 1.f);
    EXPECT_EQ(pose->m_X[2].q.y, 1.f);

    const int32_t humanReverse[3] = {-1, 0, -1};
    SkeletonPose* human = Pose(3, 9.f);
    ValuesToSkeletonPose(*skeleton, *defaults, *values, nodeBindings, *human, humanReverse, 1);
    EXPECT_EQ(human->m_X[1].t.x, 9.f) << "human bones are left to the human side";

    pose->m_X[1].t = float4{-1.f, -2.f, -3.f, 0.f};
    SkeletonPoseToValues(3, *pose, nodeBindings, *values);
    EXPECT_EQ(values->m_PositionValues[0].z, -3.f);
}

TEST_F(AvatarEvaluationTest, TheRootMotionNodeIsReExpressedAgainstTheMotionFrame)
{
    // Avatar: root and one animated child carrying root motion; its root-motion skeleton is the
    // same two-node chain.
    Skeleton* skeleton = Chain(2);
    AvatarConstant* avatar =
        CreateAvatarConstant(skeleton, Pose(2, 0.f), Pose(2, 0.f), nullptr, Chain(2), 1, xform(), heap);
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexArray[1], 1);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);
    ASSERT_NE(workspace->m_RootMotionSkeletonPoseWsA, nullptr);
    ValueArrayConstant* constant = blob.Values({{"p", kPositionType}, {"q", kQuaternionType}});
    ValueArray* values = CreateValueArray(*constant, blob.Allocator());
    values->m_PositionValues[0] = float4{2.f, 0.f, 3.f, 0.f};
    const SkeletonNodeBinding nodeBindings[2] = {{}, {0, 0, -1}};
    EvaluationBindings bindings;
    bindings.m_Avatar = avatar;
    bindings.m_SkeletonBindings = nodeBindings;

    xform motion;
    motion.t = float4{2.f, 0.f, 0.f, 0.f};
    ExtractRootMotionNode(bindings, motion, *values, *workspace);
    EXPECT_NEAR(values->m_PositionValues[0].x, 0.f, 1e-6f);
    EXPECT_NEAR(values->m_PositionValues[0].z, 3.f, 1e-6f);
    EXPECT_NEAR(values->m_QuaternionValues[0].w, 1.f, 1e-6f);
    DestroyAvatarWorkspace(workspace, heap);
    DestroyAvatarConstant(avatar, heap);
}
TEST_F(AvatarEvaluationTest, AStabilisedFootMovesNoFasterThanItMayMove)
{
    Human* human = blob.New<Human>();
    human->m_Skeleton = Chain(1);
    AvatarConstant* avatar =
        CreateAvatarConstant(Chain(1), Pose(1, 0.f), Pose(1, 0.f), human, nullptr, -1, xform(), heap);
    AvatarOutput* output = CreateAvatarOutput(*avatar, true, heap);
    ASSERT_NE(output->m_HumanPoseOutput, nullptr);
    HumanGoal& goal = output->m_HumanPoseOutput->m_GoalArray[0];

    // The left foot stands at the origin and its goal lies `wanted` units along x, or a quarter
    // turn about y away; the foot runs at up to `speed` (units or radians a second) and the
    // avatar itself moved by `own` along x.
    struct Case
    {
        const char* name;
        bool turn;
        float wanted, speed, own, dt;
        bool firstEval, stabilize;
        float reached; // units or radians
    };
    const float quarter = 1.5707964f;
    const Case cases[] = {
        {"slow foot: half a unit a second for a tenth", false, 1.f, 0.5f, 0.f, 0.1f, false, true, 0.05f},
        {"fast foot: above a unit a second doubles", false, 1.f, 2.f, 0.f, 0.1f, false, true, 0.4f},
        {"under a tenth of a unit a second pins", false, 1.f, 0.05f, 0.f, 0.1f, false, true, 0.f},
        {"a near goal is reached", false, 0.01f, 0.5f, 0.f, 0.1f, false, true, 0.01f},
        {"the avatar's own move counts", false, 1.f, 0.f, 0.03f, 0.1f, false, true, 0.03f},
        {"a step of no time pins", false, 1.f, 0.5f, 0.f, 0.f, false, true, 0.f},
        {"first evaluation: no hold", false, 1.f, 0.f, 0.f, 0.1f, true, true, 1.f},
        {"not stabilised: no hold", false, 1.f, 0.f, 0.f, 0.1f, false, false, 1.f},
        {"slow turn: a radian a second", true, quarter, 1.f, 0.f, 0.1f, false, true, 0.1f},
        {"fast turn: above 100 degrees a second doubles", true, quarter, 2.f, 0.f, 0.1f, false, true, 0.4f},
        {"under 10 degrees a second pins the turn", true, quarter, 0.1f, 0.f, 0.1f, false, true, 0.f},
    };
    for (const Case& c : cases)
    {
        AvatarInput input;
        input.m_DeltaTime = c.dt;
        input.m_StabilizeFeet = c.stabilize;
        AvatarMemory memory;
        memory.m_FirstEval = c.firstEval;
        AvatarWorkspace workspace;
        workspace.m_LeftFootSpeedT = c.turn ? 0.f : c.speed;
        workspace.m_LeftFootSpeedQ = c.turn ? c.speed : 0.f;
        workspace.m_AvatarX.t = float4{c.own, 0.f, 0.f, 0.f};
        goal = HumanGoal();
        if (c.turn)
            goal.m_X.q = float4{0.f, std::sin(c.wanted / 2.f), 0.f, std::cos(c.wanted / 2.f)};
        else
            goal.m_X.t = float4{c.wanted, 0.f, 0.f, 0.f};

        StabilizeFoot(0, *avatar, input, *output, memory, workspace);
        EXPECT_EQ(goal.m_WeightT, 1.f) << c.name;
        EXPECT_EQ(goal.m_WeightR, 1.f) << c.name;
        const float reached = c.turn ? 2.f * std::atan2(goal.m_X.q.y, goal.m_X.q.w) : goal.m_X.t.x;
        EXPECT_NEAR(reached, c.reached, c.turn ? 2e-3f : 1e-5f) << c.name;
        EXPECT_TRUE(std::isfinite(goal.m_X.t.x) && std::isfinite(goal.m_X.q.w)) << c.name;
    }

    // The feet spacing sets the feet apart across the goal's own frame, never up or down.
    human->m_FeetSpacing = 0.1f;
    human->m_Scale = 2.f;
    const float tilt = 0.5f; // about x: the goal's z axis points partly down
    for (uint32_t foot = 0; foot < 2; ++foot)
    {
        AvatarInput input;
        AvatarMemory memory;
        AvatarWorkspace workspace;
        HumanGoal& g = output->m_HumanPoseOutput->m_GoalArray[foot];
        g = HumanGoal();
        g.m_X.q = float4{std::sin(tilt / 2.f), 0.f, 0.f, std::cos(tilt / 2.f)};
        StabilizeFoot(foot, *avatar, input, *output, memory, workspace);
        EXPECT_NEAR(g.m_X.t.z, (foot == 0 ? -0.2f : 0.2f) * std::cos(tilt), 1e-5f) << "foot " << foot;
        EXPECT_EQ(g.m_X.t.y, 0.f) << "foot " << foot;
    }
    DestroyAvatarOutput(output, heap);
    DestroyAvatarConstant(avatar, heap);
}
TEST_F(AvatarEvaluationTest, OnlyAHumanWithItsLoadBearingBonesIsPosed)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> unmapped;
        int32_t headNode; // where the head is mapped, -1 to keep it
        bool posed;
    };
    const Case cases[] = {
        {"every bone", {}, -1, true},
        {"no chest, neck, shoulders, toes, eyes or jaw", {8, 9, 11, 12, 19, 20, 21, 22, 23}, -1, true},
        {"no hips", {bones::Hips}, -1, false},
        {"no left foot", {bones::LeftFoot}, -1, false},
        {"no right hand", {bones::RightHand}, -1, false},
        {"the head past the skeleton", {}, 99, false},
        {"the head on the root, which has no axes", {}, 0, false},
    };
    for (const Case& c : cases)
    {
        Human* human = testing::MakeHumanAvatar(blob, c.unmapped);
        if (c.headNode >= 0)
            human->m_HumanBoneIndex[bones::Head] = c.headNode;
        AvatarConstant* avatar =
            CreateAvatarConstant(human->m_Skeleton.Get(), human->m_SkeletonPose.Get(),
                                 human->m_SkeletonPose.Get(), human, nullptr, -1, xform(), heap);
        EXPECT_EQ(CanPoseHuman(*avatar), c.posed) << c.name;
        DestroyAvatarConstant(avatar, heap);
    }
}
} // namespace
} // namespace kinemot::animation
