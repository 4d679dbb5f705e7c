#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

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
} // namespace
} // namespace kinemot::animation
