#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kinemot::animation
{
namespace
{
class AnimatorRecordTest : public ::testing::Test
{
protected:
    Skeleton* Chain(std::vector<uint32_t> ids)
    {
        Skeleton* skeleton = blob.New<Skeleton>();
        std::vector<Node> nodes(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            nodes[i].m_ParentId = static_cast<int32_t>(i) - 1;
        blob.SetArray(skeleton->m_Count, skeleton->m_Node, nodes);
        uint32_t idCount = 0;
        blob.SetArray(idCount, skeleton->m_ID, ids);
        return skeleton;
    }
    // One layer over a machine whose Move state blends two leaves on "Speed"; parameters
    // Speed (default 0.5), Go (trigger) and Grounded (bool).
    ControllerConstant* Controller()
    {
        ValueArrayConstant* values =
            blob.Values({{"Speed", kFloatType}, {"Go", kTriggerType}, {"Grounded", kBoolType}});
        StateConstant* idle = blob.State("Idle", {}, blob.Tree({blob.Leaf(0)}), {0}, 0);
        StateConstant* move = blob.State(
            "Move", {}, blob.Tree({blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(1), blob.Leaf(2)}),
            {1, 2}, 1);
        ControllerConstant* c = blob.New<ControllerConstant>();
        LayerConstant* layer = blob.New<LayerConstant>();
        layer->m_DefaultWeight = 0.75f;
        blob.SetPointerArray(c->m_LayerCount, c->m_LayerArray, std::vector<LayerConstant*>{layer});
        blob.SetPointerArray(c->m_StateMachineCount, c->m_StateMachineArray,
                             std::vector<StateMachineConstant*>{blob.Machine({idle, move})});
        c->m_Values = values;
        ValueArray* defaults = CreateValueArray(*values, blob.Allocator());
        defaults->m_FloatValues[0] = 0.5f;
        c->m_DefaultValues = defaults;
        return c;
    }

    testing::BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
};

TEST_F(AnimatorRecordTest, AnimationSetsAreSizedByTheLargestBlendTree)
{
    ControllerConstant* controller = Controller();
    AnimationSet* set = CreateAnimationSet(*controller, 3, heap);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_ClipCapacity, 4u) << "two states of two leaves each";
    EXPECT_EQ(set->m_ValueCount, 3u);
    EXPECT_EQ(set->m_ValueIndex[2], -1);
    EXPECT_EQ(set->m_ClipArray[2].m_ClipIndex, -1);
    EXPECT_EQ(set->m_GravityWeightIndex, -1);
    EXPECT_EQ(set->m_IntegerStride, -1);
    DestroyAnimationSet(set, heap);

    ControllerConstant empty;
    AnimationSet* none = CreateAnimationSet(empty, 0, heap);
    EXPECT_EQ(none->m_ClipCapacity, 2u);
    EXPECT_EQ(none->m_LayerCount, 0u);
    EXPECT_EQ(none->m_LayerMasks, nullptr);
    EXPECT_EQ(none->m_ValueIndex, nullptr) << "no values, no table";
    DestroyAnimationSet(none, heap);
    DestroyAnimationSet(nullptr, heap);
}

TEST_F(AnimatorRecordTest, WhatEachKindOfAvatarGets)
{
    ControllerConstant* controller = Controller();
    ValueArrayConstant* animated = blob.Values({{"x", kFloatType}, {"r", kQuaternionType}});
    Human* human = blob.New<Human>();
    human->m_Skeleton = Chain({20, 30});
    AvatarConstant* plain =
        CreateAvatarConstant(Chain({10, 20}), nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
    AvatarConstant* rooted = CreateAvatarConstant(Chain({10, 20, 30}), nullptr, nullptr, nullptr,
                                                  Chain({20, 40}), 1, xform(), heap);
    AvatarConstant* humanoid =
        CreateAvatarConstant(Chain({10, 20, 30}), nullptr, nullptr, human, nullptr, -1, xform(), heap);
    AvatarConstant* bodiless =
        CreateAvatarConstant(nullptr, nullptr, nullptr, human, nullptr, -1, xform(), heap);

    ASSERT_EQ(rooted->m_RootMotionSkeletonIndexCount, 2u);
    EXPECT_EQ(rooted->m_RootMotionSkeletonIndexArray[0], 1);
    EXPECT_EQ(rooted->m_RootMotionSkeletonIndexArray[1], -1);
    ASSERT_EQ(humanoid->m_HumanSkeletonIndexCount, 2u);
    EXPECT_EQ(humanoid->m_HumanSkeletonIndexArray[1], 2);
    ASSERT_EQ(humanoid->m_HumanSkeletonReverseIndexCount, 3u);
    EXPECT_EQ(humanoid->m_HumanSkeletonReverseIndexArray[0], -1);
    EXPECT_EQ(humanoid->m_HumanSkeletonReverseIndexArray[1], 0);

    const struct
    {
        AvatarConstant* avatar;
        bool motion, human, humanPoses;
    } cases[] = {{plain, false, false, false},
                 {rooted, true, false, false},
                 {humanoid, true, true, true},
                 {bodiless, true, true, false}};
    for (const auto& k : cases)
    {
        AnimationSet* set = CreateAnimationSet(*controller, 3, heap);
        ControllerMemory* memory = CreateControllerMemory(*controller, *k.avatar, *set, *animated, heap);
        ControllerWorkspace* workspace =
            CreateControllerWorkspace(*controller, *k.avatar, *set, *animated, heap);
        AvatarWorkspace* avatarWorkspace = CreateAvatarWorkspace(*k.avatar, heap);
        AvatarOutput* output = CreateAvatarOutput(*k.avatar, true, heap);
        const BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray[0];
        EXPECT_EQ(blending.m_MotionBlending != nullptr, k.motion);
        EXPECT_EQ(blending.m_HumanPoseBlending != nullptr, k.human);
        EXPECT_EQ(workspace->m_BlendingArrays->m_Motion != nullptr, k.motion);
        EXPECT_EQ(workspace->m_BlendingArrays->m_HumanPoses != nullptr, k.human);
        EXPECT_EQ(workspace->m_LayerHumanPose != nullptr, k.human);
        EXPECT_EQ(avatarWorkspace->m_HumanPoseWs != nullptr, k.humanPoses);
        EXPECT_EQ(avatarWorkspace->m_BodySkeletonPoseWsB != nullptr, k.humanPoses);
        EXPECT_EQ(avatarWorkspace->m_RootMotionSkeletonPoseWsA != nullptr, k.avatar == rooted);
        EXPECT_EQ(output->m_MotionOutput != nullptr, k.motion);
        EXPECT_EQ(output->m_HumanPoseOutput != nullptr, k.human);
        EXPECT_EQ(output->m_SkeletonPoseOutput != nullptr, k.human && k.avatar != bodiless)
            << "with a transform hierarchy only a human gets the skeleton pose";
        DestroyAvatarOutput(output, heap);
        DestroyAvatarWorkspace(avatarWorkspace, heap);
        DestroyControllerWorkspace(workspace, heap);
        DestroyControllerMemory(memory, heap);
        DestroyAnimationSet(set, heap);
    }
    AvatarOutput* headless = CreateAvatarOutput(*plain, false, heap);
    EXPECT_NE(headless->m_SkeletonPoseOutput, nullptr) << "no transform hierarchy: the pose is the output";
    DestroyAvatarOutput(headless, heap);
    for (AvatarConstant* avatar : {plain, rooted, humanoid, bodiless})
        DestroyAvatarConstant(avatar, heap);
}

TEST_F(AnimatorRecordTest, InitialValuesOfMemoryAndWorkspaces)
{
    ControllerConstant* controller = Controller();
    ValueArrayConstant* animated = blob.Values({{"x", kFloatType}});
    AvatarConstant* avatar =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
    AnimationSet* set = CreateAnimationSet(*controller, 3, heap);
    ControllerMemory* memory = CreateControllerMemory(*controller, *avatar, *set, *animated, heap);
    EXPECT_EQ(memory->m_LayerWeights[0], 0.75f);
    EXPECT_EQ(memory->m_Values->m_FloatValues[0], 0.5f) << "parameters start at their defaults";
    ASSERT_NE(memory->m_StateMachineMemory[0], nullptr);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*controller, *avatar, *set, *animated, heap);
    EXPECT_EQ(workspace->m_TriggerCount, 2u) << "one flag per bool or trigger";
    EXPECT_EQ(workspace->m_ClipInfoCount, 4u);
    EXPECT_EQ(workspace->m_ClipInfo[3].m_ClipIndex, -1);
    EXPECT_EQ(workspace->m_MotionSetWeightCount, 1u);
    EXPECT_EQ(workspace->m_BlendingArrays->m_Capacity, 4u);
    EXPECT_FALSE(workspace->m_HumanPoseOutputWanted);

    AvatarMemory* avatarMemory = CreateAvatarMemory(*avatar, heap);
    EXPECT_TRUE(avatarMemory->m_FirstEval);
    EXPECT_EQ(avatarMemory->m_PivotWeight, 0.5f);
    EXPECT_EQ(avatarMemory->m_AvatarX.q.w, 1.f);
    AvatarInput* input = CreateAvatarInput(*avatar, heap);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_TargetTime, 1.f);
    EXPECT_EQ(input->m_FeetPivotActive, 1.f);
    RootMotionOutput motion;
    motion.m_GravityWeight = 3.f;
    motion.m_DX.t.x = 2.f;
    InitRootMotionOutput(motion);
    EXPECT_EQ(motion.m_GravityWeight, 0.f);
    EXPECT_EQ(motion.m_DX.t.x, 0.f);
    EXPECT_EQ(motion.m_TargetX.q.w, 1.f);

    DestroyAvatarInput(input, heap);
    DestroyAvatarMemory(avatarMemory, heap);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
    DestroyAnimationSet(set, heap);
    DestroyAvatarConstant(avatar, heap);
}
} // namespace
} // namespace kinemot::animation
