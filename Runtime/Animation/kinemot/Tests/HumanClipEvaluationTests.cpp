#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/HumanClipEvaluation.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kinemot::animation
{
namespace
{
// A one-second human clip. Dense curves (two frames, 0 s and 1 s): 0 MotionQ.x from 0 to 0.2.
// Constant curves: 1 RootT.x = 1, 2 RootT.y = 0.9, 3 RootT.z = 2, 4 RootQ.x = tilt, 5 RootQ.w,
// 6 muscle 5 = 0.1, 7 LeftFootT.x = 0.3.
class HumanClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const float tilt = std::sin(0.2f), w = std::cos(0.2f);
        constant.m_Clip =
            blob.MakeClip({}, 0, {{0.f}, {0.2f}}, 1.f, 0.f, {1.f, 0.9f, 2.f, tilt, w, 0.1f, 0.3f});
        const int32_t slots[][2] = {{kRootFrameSlot, 1},     {kRootFrameSlot + 1, 2}, {kRootFrameSlot + 2, 3},
                                    {kRootFrameSlot + 3, 4}, {kRootFrameSlot + 6, 5}, {kMuscleSlot + 5, 6},
                                    {kGoalFrameSlot, 7}};
        for (const auto& [slot, curve] : slots)
            constant.m_IndexArray[static_cast<uint32_t>(slot)] = curve;
        constant.m_KeepOriginalPositionY = false;
        constant.m_LoopTime = true;
        constant.m_StartX.t = float4{0.f, 0.f, 5.f, 0.f};
        memory = CreateClipMemory(*constant.m_Clip, 8, heap);
        output = CreateClipOutput(8, heap);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override
    {
        DestroyClipOutput(output, heap);
        DestroyClipMemory(memory, heap);
    }
    void Evaluate(const ClipEvalInput& input, RootMotionOutput& motion, HumanPose& pose)
    {
        float u = 0.f, cycles = 0.f;
        const float time = MapClipTime(constant.m_LoopTime, input.m_Reverse, u, cycles, input.m_Time, 0.f,
                                       1.f, constant.m_CycleOffset + input.m_CycleOffset);
        EvaluateClip(*constant.m_Clip, time, *memory, *output);
        EvaluatePrevRootAndFeet(constant, input, motion, *memory);
        EvaluateHumanClip(constant, input, output->m_Values, output->m_Count, motion, pose, *memory);
    }

    testing::BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    ClipMuscleConstant constant;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
};

TEST_F(HumanClipTest, BodyRootModeMovesTheRootIntoTheFrame)
{
    ClipEvalInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    RootMotionOutput motion;
    HumanPose pose;
    Evaluate(input, motion, pose);
    // The current frame takes the root's whole translation and heading: the pose keeps the tilt.
    EXPECT_NEAR(pose.m_RootX.t.x, 0.f, 1e-5f);
    EXPECT_NEAR(pose.m_RootX.t.z, 0.f, 1e-5f);
    EXPECT_NEAR(pose.m_RootX.q.x, std::sin(0.2f), 1e-5f);
    EXPECT_NEAR(motion.m_MotionX.t.z, 2.f, 1e-5f);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.1f, 1e-6f);
    EXPECT_NEAR(pose.m_GoalArray[0].m_X.t.x, 0.3f, 1e-5f) << "a goal is re-expressed with the root";
    // The root does not move: no delta; the target at the end is the stop frame seen from now.
    EXPECT_NEAR(motion.m_DX.t.x, 0.f, 1e-5f);
    EXPECT_NEAR(motion.m_TargetX.t.x, -1.f, 1e-5f);
    EXPECT_NEAR(motion.m_TargetX.t.z, 3.f, 1e-5f);
}

TEST_F(HumanClipTest, MirroringTwiceIsNoMirror)
{
    ClipEvalInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    input.m_TargetIndex = 2;
    RootMotionOutput plain, twice, once;
    HumanPose plainPose, twicePose, oncePose;
    Evaluate(input, plain, plainPose);
    constant.m_Mirror = true;
    input.m_Mirror = true;
    Evaluate(input, twice, twicePose);
    EXPECT_EQ(twicePose.m_GoalArray[0].m_X.t.x, plainPose.m_GoalArray[0].m_X.t.x);
    EXPECT_EQ(twice.m_TargetX.t.x, plain.m_TargetX.t.x);
    input.m_Mirror = false;
    Evaluate(input, once, oncePose);
    EXPECT_NEAR(oncePose.m_GoalArray[1].m_X.t.x, -plainPose.m_GoalArray[0].m_X.t.x, 1e-5f)
        << "the left foot becomes the right one, across x = 0";
}

TEST_F(HumanClipTest, MotionCurvesKeepTheirTiltAndLoopBlendAddsTheDeltaPose)
{
    constant.m_IndexArray[kMotionFrameSlot + 3] = 0; // MotionQ.x
    constant.m_HeightFromFeet = true;                // ignored with motion curves
    ClipEvalInput input;
    input.m_PreviousTime = 0.f;
    input.m_Time = 0.5f;
    RootMotionOutput motion;
    HumanPose pose;
    Evaluate(input, motion, pose);
    EXPECT_GT(motion.m_DX.q.x, 0.05f) << "the move keeps its tilt";

    constant.m_IndexArray[kMotionFrameSlot + 3] = -1;
    constant.m_HeightFromFeet = false;
    constant.m_LoopBlend = true;
    constant.m_DeltaPose.m_DoFArray[5] = 0.4f;
    input.m_Time = 0.f;
    Evaluate(input, motion, pose);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.1f, 1e-6f) << "at the loop's start nothing is added";
    input.m_Time = 0.5f;
    Evaluate(input, motion, pose);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.3f, 1e-6f) << "half way, half the delta";
}

TEST(HumanClipFrames, InverseFrameUndoesTheFrame)
{
    xform x;
    x.t = float4{1.f, 2.f, 3.f, 0.f};
    x.q = float4{0.f, std::sin(0.4f), 0.f, std::cos(0.4f)};
    x.s = float4{2.f, 2.f, 2.f, 1.f};
    const xform back = math::XformMul(x, math::XformInverse(x));
    EXPECT_NEAR(back.t.x, 0.f, 1e-5f);
    EXPECT_NEAR(back.q.w, 1.f, 1e-5f);
    EXPECT_NEAR(back.s.x, 1.f, 1e-5f);
}
} // namespace
} // namespace kinemot::animation
