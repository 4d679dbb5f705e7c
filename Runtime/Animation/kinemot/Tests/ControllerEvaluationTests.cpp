#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "Runtime/Animation/kinemot/ControllerEvaluation.h"
#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the global allocations made while a step runs: the step must make none.
namespace
{
std::atomic<bool> gCountStepAllocations{false};
std::atomic<int> gStepAllocations{0};
} // namespace

void* operator new(size_t size)
{
    if (gCountStepAllocations.load(std::memory_order_relaxed))
        gStepAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace kinemot::animation
{
namespace
{
// Three animated floats A, B, C (defaults 10, 20, 30) under three layers of one-state machines:
// a base layer playing clip 0 (A = 1, B = 2), an additive layer playing clip 1 (B = 0.5 over a
// loop start of 0.1) at weight 0.5 and an override layer playing clip 2 (A = 5) at weight 0.5.
class ControllerStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        animated = blob.Values({{"A", kFloatType}, {"B", kFloatType}, {"C", kFloatType}});
        defaults = CreateValueArray(*animated, blob.Allocator());
        defaults->m_FloatValues[0] = 10.f;
        defaults->m_FloatValues[1] = 20.f;
        defaults->m_FloatValues[2] = 30.f;

        controller = blob.New<ControllerConstant>();
        std::vector<LayerConstant*> layers;
        std::vector<StateMachineConstant*> machines;
        const float weights[] = {1.f, 0.5f, 0.5f};
        for (uint32_t l = 0; l < 3; ++l)
        {
            LayerConstant* layer = blob.New<LayerConstant>();
            layer->m_StateMachineIndex = l;
            layer->m_DefaultWeight = weights[l];
            layer->m_LayerBlendingMode = l == 1 ? kLayerBlendingAdditive : kLayerBlendingOverride;
            layers.push_back(layer);
            machines.push_back(blob.Machine({NewState(l)}));
        }
        blob.SetPointerArray(controller->m_LayerCount, controller->m_LayerArray, layers);
        blob.SetPointerArray(controller->m_StateMachineCount, controller->m_StateMachineArray, machines);
        controller->m_Values = blob.Values({{"Speed", kFloatType}});
        controller->m_DefaultValues = CreateValueArray(*controller->m_Values, blob.Allocator());
        avatar = NewAvatar();

        set = CreateAnimationSet(*controller, 3, heap);
        for (uint32_t c = 0; c < 3; ++c)
        {
            ClipMuscleConstant& clip = clips[c];
            clip.m_Clip = NewClip(c);
            clip.m_LoopTime = true;
            set->m_ClipArray[c].m_Clip = &clip;
            set->m_ClipArray[c].m_ClipIndex = static_cast<int32_t>(c);
            set->m_ClipArray[c].m_Bindings[kBindFloat] = maps[c];
            set->m_ClipTimes[c] = ClipTimeRange{0.f, 1.f, true};
        }
        deltas[0] = ValueDelta{0.1f, 0.1f};
        clips[1].m_ValueArrayDeltaCount = 1;
        clips[1].m_ValueArrayDelta = deltas;

        memory = CreateClipMemorySet(*set, false, heap);
        avatarMemory = CreateAvatarMemory(*avatar, heap);
        avatarInput = CreateAvatarInput(*avatar, heap);
        avatarWorkspace = CreateAvatarWorkspace(*avatar, heap);
        avatarOutput = CreateAvatarOutput(*avatar, true, heap);
        avatarMemory->m_ControllerMemory =
            CreateControllerMemory(*controller, *avatar, *set, *animated, heap);
        avatarWorkspace->m_ControllerWorkspace =
            CreateControllerWorkspace(*controller, *avatar, *set, *animated, heap);
        avatarOutput->m_DynamicValuesOutput = CreateValueArray(*animated, heap);
        avatarInput->m_GotoStateInfos = heap.ConstructArray<GotoStateRequest>(3);

        bindings.m_ValuesConstant = animated;
        bindings.m_DefaultValues = defaults;
        bindings.m_Avatar = avatar;
        bindings.m_Controller = controller;
        bindings.m_AnimationSet = set;
    }
    // What fixtures playing the same layers on another avatar change.
    virtual AvatarConstant* NewAvatar()
    {
        return CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
    }
    // Layer l's one state plays clip l.
    virtual StateConstant* NewState(uint32_t l)
    {
        return blob.State("S", {}, blob.Tree({blob.Leaf(l)}), {l}, l);
    }
    virtual Clip* NewClip(uint32_t c)
    {
        const std::vector<std::vector<float>> constants{{1.f, 2.f}, {0.5f}, {5.f}};
        return blob.MakeClip({}, 0, {}, 30.f, 0.f, constants[c]);
    }

    void TearDown() override
    {
        DestroyClipMemorySet(memory, heap);
        DestroyControllerWorkspace(avatarWorkspace->m_ControllerWorkspace, heap);
        DestroyAvatarOutput(avatarOutput, heap);
        DestroyAvatarInput(avatarInput, heap);
        DestroyControllerMemory(avatarMemory->m_ControllerMemory, heap);
        DestroyAvatarMemory(avatarMemory, heap);
        DestroyAvatarWorkspace(avatarWorkspace, heap);
        for (uint32_t c = 0; c < 3; ++c)
            set->m_ClipArray[c].m_Bindings[kBindFloat] = nullptr; // the maps are the test's
        DestroyAnimationSet(set, heap);
        DestroyAvatarConstant(avatar, heap);
    }
    void Step(float deltaTime)
    {
        avatarInput->m_DeltaTime = deltaTime;
        EvaluateStateMachines(*avatarInput, *avatarMemory, *avatarWorkspace, *controller, *set);
        EvaluateLayers(bindings, *avatarInput, *avatarOutput, *avatarMemory, *avatarWorkspace, *memory);
    }
    float Value(uint32_t i) const { return avatarOutput->m_DynamicValuesOutput->m_FloatValues[i]; }

    testing::BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    ValueArrayConstant* animated = nullptr;
    ValueArray* defaults = nullptr;
    ControllerConstant* controller = nullptr;
    AvatarConstant* avatar = nullptr;
    AnimationSet* set = nullptr;
    ClipMuscleConstant clips[3];
    ValueDelta deltas[1];
    int16_t maps[3][3] = {{0, 1, -1}, {-1, 0, -1}, {0, -1, -1}};
    ClipMemorySet* memory = nullptr;
    AvatarMemory* avatarMemory = nullptr;
    AvatarInput* avatarInput = nullptr;
    AvatarWorkspace* avatarWorkspace = nullptr;
    AvatarOutput* avatarOutput = nullptr;
    EvaluationBindings bindings;
};

TEST_F(ControllerStepTest, OverrideAndAdditiveLayersOverDefaults)
{
    Step(0.1f);
    EXPECT_FLOAT_EQ(Value(0), 3.f) << "the override layer pulls A halfway from 1 to 5";
    EXPECT_FLOAT_EQ(Value(1), 2.2f) << "the additive layer adds half of 0.5 - 0.1";
    EXPECT_FLOAT_EQ(Value(2), 30.f) << "no layer drives C: its default";
    ASSERT_EQ(avatarWorkspace->m_ControllerWorkspace->m_ClipInfoCount, 3u);
    EXPECT_EQ(avatarWorkspace->m_ControllerWorkspace->m_ClipInfo[2].m_LayerIndex, 2);

    // The override layer's mask leaves A out: A keeps the base layer's value.
    set->m_LayerMasks[2] = CreateValueArrayMask(*animated, heap);
    Step(0.1f);
    EXPECT_FLOAT_EQ(Value(0), 1.f);
    // Layer weight 0: the override layer changes nothing.
    SetValueArrayMask(*set->m_LayerMasks[2], 1);
    avatarMemory->m_ControllerMemory->m_LayerWeights[2] = 0.f;
    Step(0.1f);
    EXPECT_FLOAT_EQ(Value(0), 1.f);
}

TEST_F(ControllerStepTest, LoopBlendEndsALoopWhereItStarts)
{
    // Clip 0's B curve runs from 2 at the loop's start to 2.4 at its stop: with loop blend, a
    // point u into the loop gains u of (2 - 2.4).
    deltas[0] = ValueDelta{0.1f, 0.1f};
    ValueDelta clipDeltas[2] = {{1.f, 1.f}, {2.f, 2.4f}};
    clips[0].m_ValueArrayDeltaCount = 2;
    clips[0].m_ValueArrayDelta = clipDeltas;
    clips[0].m_LoopBlend = true;
    Step(0.25f); // a quarter into the one-second loop
    EXPECT_NEAR(Value(1), 2.f - 0.1f + 0.2f, 1e-5f) << "the base value corrected, then the additive layer";
    clips[0].m_LoopBlend = false;
}

TEST(ValueArrayLoopBlend, CorrectsEachKindByTheLoopPosition)
{
    kinemot::testing::BlobBuilder blob;
    ValueArrayConstant* constant =
        blob.Values({{"p", kPositionType}, {"r", kQuaternionType}, {"f", kFloatType}});
    ValueArray* start = CreateValueArray(*constant, blob.Allocator());
    ValueArray* stop = CreateValueArray(*constant, blob.Allocator());
    ValueArray* values = CreateValueArray(*constant, blob.Allocator());
    ValueArrayMask* mask = CreateValueArrayMask(*constant, blob.Allocator());
    SetValueArrayMask(*mask, 1);
    stop->m_PositionValues[0] = float4{2.f, 0.f, 0.f, 0.f};
    stop->m_FloatValues[0] = 4.f;
    stop->m_QuaternionValues[0] = float4{0.f, std::sin(0.5f), 0.f, std::cos(0.5f)};
    ValueArrayLoopBlend(*start, *stop, *values, *mask, 1.f);
    EXPECT_FLOAT_EQ(values->m_PositionValues[0].x, -2.f);
    EXPECT_FLOAT_EQ(values->m_FloatValues[0], -4.f);
    EXPECT_NEAR(values->m_QuaternionValues[0].y, -std::sin(0.5f), 1e-5f) << "the whole turn back at the end";
    mask->m_FloatValues[0] = 0;
    ValueArrayLoopBlend(*start, *stop, *values, *mask, 1.f);
    EXPECT_FLOAT_EQ(values->m_FloatValues[0], -4.f) << "unmasked values stay";
}

TEST_F(ControllerStepTest, EventWindowsOfALeafUseItsCycleOffsetAtBothEnds)
{
    // The base layer's leaf starts a quarter into its clip.
    BlendTreeNodeConstant& leaf = *controller->m_StateMachineArray[0]
                                       ->m_StateConstantArray[0]
                                       ->m_BlendTreeConstantArray[0]
                                       ->m_NodeArray[0];
    leaf.m_CycleOffset = 0.25f;
    Step(0.f);
    Step(0.5f);
    const ClipInfo& info = avatarWorkspace->m_ControllerWorkspace->m_ClipInfo[0];
    EXPECT_NEAR(info.m_PreviousTime, 0.25f, 1e-5f);
    EXPECT_NEAR(info.m_Time, 0.75f, 1e-5f) << "the window is the half second the state played";
}

TEST_F(ControllerStepTest, AStepAllocatesNothing)
{
    Step(0.1f);
    gStepAllocations = 0;
    gCountStepAllocations = true;
    for (int frame = 0; frame < 10; ++frame)
        Step(0.1f);
    gCountStepAllocations = false;
    EXPECT_EQ(gStepAllocations.load(), 0);
    EXPECT_FLOAT_EQ(Value(1), 2.2f);
}

// The same three layers on a human avatar (a right hand, no left hand), the generic values left
// out. Clip 0: the left foot's x runs with the clip time (dense, one unit a second), muscle 0 =
// 0.4, muscle 1 = 0.2, both hands' first finger 0.6. Clip 1 (additive, reference 0.1 for each
// curve): muscle 0 and both first fingers 0.3. Clip 2: muscle 1 = 1. Body masks: layer 0 all,
// layer 1 the root, muscle 0 and the fingers, layer 2 muscle 1 alone.
class HumanStepTest : public ControllerStepTest
{
protected:
    HumanStepTest()
    {
        for (auto& map : maps)
            for (int16_t& entry : map)
                entry = -1;
    }
    void SetUp() override
    {
        ControllerStepTest::SetUp();
        const std::vector<std::vector<std::pair<int32_t, int32_t>>> slots{
            {{kGoalFrameSlot, 0},
             {kMuscleSlot, 1},
             {kMuscleSlot + 1, 2},
             {kLeftFingerSlot, 3},
             {kRightFingerSlot, 4}},
            {{kMuscleSlot, 0}, {kLeftFingerSlot, 1}, {kRightFingerSlot, 2}},
            {{kMuscleSlot + 1, 0}}};
        for (uint32_t c = 0; c < 3; ++c)
            for (const auto& [slot, curve] : slots[c])
                clips[c].m_IndexArray[uint32_t(slot)] = curve;
        clips[1].m_ValueArrayDeltaCount = 3;
        clips[1].m_ValueArrayDelta = references;
        const HumanPoseMask masks[] = {{~0u, ~0u}, {0b11u, 0b11u << 25}, {0b100u, 0u}};
        for (uint32_t l = 0; l < 3; ++l)
            controller->m_LayerArray[l]->m_BodyMask = masks[l];
    }
    AvatarConstant* NewAvatar() override
    {
        Skeleton* skeleton = blob.New<Skeleton>();
        blob.SetArray(skeleton->m_Count, skeleton->m_Node, std::vector<Node>(1));
        Human* body = blob.New<Human>();
        body->m_Skeleton = skeleton;
        body->m_HasRightHand = true;
        return CreateAvatarConstant(nullptr, nullptr, nullptr, body, nullptr, -1, xform(), heap);
    }
    Clip* NewClip(uint32_t c) override
    {
        if (c == 0)
            return blob.MakeClip({}, 0, {{0.f}, {1.f}}, 1.f, 0.f, {0.4f, 0.2f, 0.6f, 0.6f});
        return blob.MakeClip({}, 0, {}, 30.f, 0.f,
                             c == 1 ? std::vector<float>{0.3f, 0.3f, 0.3f} : std::vector<float>{1.f});
    }
    const HumanPose& PoseA() const { return *avatarOutput->m_HumanPoseBaseOutput; }
    const HumanPose& PoseB() const { return *avatarOutput->m_HumanPoseOutput; }

    ValueDelta references[3] = {{0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}};
};

TEST_F(HumanStepTest, LayersBlendPosesThroughTheirBodyMasks)
{
    Step(0.1f);
    EXPECT_NEAR(PoseB().m_DoFArray[0], 0.5f, 1e-6f) << "half of the additive 0.3 - 0.1 added";
    EXPECT_NEAR(PoseB().m_DoFArray[1], 0.6f, 1e-6f) << "the override layer halfway from 0.2 to 1";
    EXPECT_NEAR(PoseB().m_LeftHandPose.m_DoFArray[0], 0.6f, 1e-6f) << "no left hand: nothing added";
    EXPECT_NEAR(PoseB().m_RightHandPose.m_DoFArray[0], 0.7f, 1e-6f);
    EXPECT_NEAR(PoseA().m_DoFArray[0], 0.5f, 1e-6f) << "layer 1's mask holds the root: A follows it";
    EXPECT_NEAR(PoseA().m_DoFArray[1], 0.2f, 1e-6f) << "layer 2's does not: A keeps layer 0";
    EXPECT_NEAR(PoseB().m_GoalArray[0].m_X.t.x, 0.1f, 1e-5f) << "the foot where clip 0 has it";
    EXPECT_EQ(avatarOutput->m_MotionOutput->m_DX.t.x, 0.f) << "no root curves: no move";

    // Layer 0 without a clip resets both poses; the layers above still add and pull.
    set->m_ClipArray[0].m_Clip = nullptr;
    Step(0.1f);
    EXPECT_NEAR(PoseA().m_DoFArray[0], 0.1f, 1e-6f);
    EXPECT_EQ(PoseA().m_LeftHandPose.m_DoFArray[0], 0.f);
    EXPECT_EQ(PoseA().m_GoalArray[0].m_X.t.x, 0.f);
    EXPECT_NEAR(PoseB().m_DoFArray[1], 0.5f, 1e-6f);
    set->m_ClipArray[0].m_Clip = &clips[0];

    // An override layer without a clip pulls towards the rest pose, whose root keeps unit scale.
    set->m_ClipArray[2].m_Clip = nullptr;
    controller->m_LayerArray[2]->m_BodyMask = HumanPoseMask{0b101u, 0u};
    Step(0.1f);
    EXPECT_NEAR(PoseB().m_DoFArray[1], 0.1f, 1e-6f) << "halfway from 0.2 to 0";
    EXPECT_NEAR(PoseB().m_RootX.s.x, 1.f, 1e-6f);
    set->m_ClipArray[2].m_Clip = &clips[2];
}

// Layer 0 blends clips 0 and 1 by "Speed" (thresholds 0 and 1); layer 1 adds clip 1 as before.
class HumanBlendTreeStepTest : public HumanStepTest
{
protected:
    StateConstant* NewState(uint32_t l) override
    {
        if (l != 0)
            return HumanStepTest::NewState(l);
        return blob.State("S", {},
                          blob.Tree({blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(0), blob.Leaf(1)}),
                          {0, 1}, 0);
    }
};

TEST_F(HumanBlendTreeStepTest, ATreeOfSeveralClipsBlendsTheirPoses)
{
    avatarMemory->m_ControllerMemory->m_Values->m_FloatValues[0] = 0.75f;
    Step(0.1f);
    // Muscle 0: 0.4 and 0.3 blended, then half of layer 1's additive 0.3 - 0.1.
    EXPECT_NEAR(PoseA().m_DoFArray[0], 0.25f * 0.4f + 0.75f * 0.3f + 0.1f, 1e-6f);
    EXPECT_NEAR(PoseA().m_DoFArray[1], 0.25f * 0.2f, 1e-6f) << "clip 1 has no muscle 1";
    EXPECT_NEAR(PoseA().m_RightHandPose.m_DoFArray[0], 0.25f * 0.6f + 0.75f * 0.3f + 0.1f, 1e-6f);
    EXPECT_NEAR(PoseA().m_GoalArray[0].m_X.t.x, 0.25f * 0.1f, 1e-5f) << "only clip 0 moves the foot";
    EXPECT_NEAR(PoseA().m_RootX.s.x, 1.f, 1e-6f) << "weights summing to 1 keep the scale";
}

TEST_F(HumanStepTest, FootSpeedsMoveThePivotTowardsTheSlowerFoot)
{
    Step(0.1f);
    Step(0.1f);
    EXPECT_NEAR(avatarWorkspace->m_LeftFootSpeedT, 1.f, 1e-4f) << "the left foot runs a unit a second";
    EXPECT_EQ(avatarWorkspace->m_RightFootSpeedT, 0.f);
    const float weight = (2.f * 1.f + 0.5f) * 0.5f / (1.f + 0.5f);
    EXPECT_NEAR(avatarMemory->m_PivotWeight, weight, 1e-4f);
    EXPECT_NEAR(avatarMemory->m_Pivot.x, (1.f - weight) * PoseB().m_GoalArray[0].m_X.t.x, 1e-5f);

    gStepAllocations = 0;
    gCountStepAllocations = true;
    Step(0.1f);
    gCountStepAllocations = false;
    EXPECT_EQ(gStepAllocations.load(), 0) << "a human step allocates nothing either";
}

TEST_F(HumanStepTest, ThePivotShiftCorrectsTheMoveAfterTheFirstEvaluation)
{
    struct Case
    {
        bool firstEval;
        float leftSpeed, rightSpeed;
        float weight;     // the new pivot weight
        float correctedX; // m_DX.t.x after the pivot correction
    };
    // The previous feet at x = 0 and 2 with weight 0.5 put the previous pivot at 1; the stored
    // pivot is at (1.5, 3): the move gains 0.5 along x and nothing of the height.
    const Case cases[] = {
        {true, 0.f, 0.f, 0.5f, 1.f},
        {false, 0.f, 0.f, 0.5f, 1.5f},
        {false, 2.f, 2.f, 0.5f, 1.5f},
        {false, 1.5f, 0.f, 0.875f, 1.5f},
        {false, 0.f, 10.f, 0.5f * 0.5f / 10.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        RootMotionOutput& motion = *avatarOutput->m_MotionOutput;
        InitRootMotionOutput(motion);
        motion.m_DX.t = float4{1.f, 0.f, 0.f, 0.f};
        motion.m_PrevRightFootX.t = float4{2.f, 0.f, 0.f, 0.f};
        avatarOutput->m_HumanPoseOutput->m_GoalArray[0].m_X.t = float4{0.f, 0.f, 4.f, 0.f};
        avatarOutput->m_HumanPoseOutput->m_GoalArray[1].m_X.t = float4{2.f, 0.f, 4.f, 0.f};
        avatarMemory->m_FirstEval = c.firstEval;
        avatarMemory->m_PivotWeight = 0.5f;
        avatarMemory->m_Pivot = float4{1.5f, 3.f, 0.f, 0.f};
        avatarMemory->m_AvatarX = xform();
        avatarMemory->m_AvatarX.t = float4{0.f, 0.f, 1.f, 0.f};
        avatarWorkspace->m_LeftFootSpeedT = c.leftSpeed;
        avatarWorkspace->m_RightFootSpeedT = c.rightSpeed;
        UpdatePivotAndAvatarFrame(*avatar, *avatarInput, *avatarOutput, *avatarMemory, *avatarWorkspace);
        SCOPED_TRACE(::testing::Message()
                     << "first " << c.firstEval << ", speeds " << c.leftSpeed << " " << c.rightSpeed);
        EXPECT_NEAR(motion.m_DX.t.x, c.correctedX, 1e-6f);
        EXPECT_EQ(motion.m_DX.t.y, 0.f);
        EXPECT_NEAR(avatarMemory->m_PivotWeight, c.weight, 1e-6f);
        EXPECT_NEAR(avatarMemory->m_Pivot.x, 2.f * c.weight, 1e-6f);
        EXPECT_NEAR(avatarMemory->m_Pivot.z, 4.f, 1e-6f);
        EXPECT_NEAR(avatarWorkspace->m_AvatarX.t.x, c.correctedX, 1e-6f) << "the new frame takes the move";
        EXPECT_NEAR(avatarWorkspace->m_AvatarX.t.z, 1.f, 1e-6f);
        EXPECT_EQ(avatarMemory->m_AvatarX.t.x, 0.f) << "the committed frame waits";
    }
}

TEST(MotionOutputs, AccumulateLerpAndAdditiveCompose)
{
    HumanPoseMask none;
    RootMotionOutput a, b, sum;
    a.m_DX.t = float4{1.f, 0.f, 0.f, 0.f};
    b.m_DX.t = float4{3.f, 0.f, 0.f, 0.f};
    a.m_GravityWeight = 1.f;
    const RootMotionOutput sources[] = {a, b};
    const float weights[] = {0.25f, 0.25f};
    AccumulateMotionOutputs(sum, sources, weights, 2, true, false, none);
    EXPECT_FLOAT_EQ(sum.m_DX.t.x, 1.f) << "weighted, not renormalised";
    EXPECT_FLOAT_EQ(sum.m_DX.q.w, 1.f) << "the missing weight goes to the identity";
    EXPECT_FLOAT_EQ(sum.m_GravityWeight, 0.5f) << "gravity is divided by the weight sum";

    RootMotionOutput lerped = a;
    LerpMotionOutput(lerped, b, true, false, none, 0.5f);
    EXPECT_FLOAT_EQ(lerped.m_DX.t.x, 2.f);
    RootMotionOutput untouched = a;
    LerpMotionOutput(untouched, b, false, false, none, 0.5f);
    EXPECT_FLOAT_EQ(untouched.m_DX.t.x, 1.f) << "neither root nor human: nothing moves";

    RootMotionOutput composed = a;
    composed.m_DX.q = float4{0.f, std::sqrt(0.5f), 0.f, std::sqrt(0.5f)};
    BlendLayerMotionOutput(b, 1, true, composed, true, false, none, 0.5f);
    EXPECT_NEAR(composed.m_DX.t.x, 1.f, 1e-5f);
    EXPECT_NEAR(composed.m_DX.t.z, -1.5f, 1e-5f) << "half the move, turned by the frame it adds to";
    BlendLayerMotionOutput(b, 0, false, composed, false, false, none, 0.f);
    EXPECT_FLOAT_EQ(composed.m_DX.t.x, 3.f) << "layer 0 copies everything";
}
} // namespace
} // namespace kinemot::animation
