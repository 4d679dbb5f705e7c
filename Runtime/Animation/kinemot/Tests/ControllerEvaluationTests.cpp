#include "Runtime/Animation/kinemot/ControllerEvaluation.h"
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
            machines.push_back(blob.Machine({blob.State("S", {}, blob.Tree({blob.Leaf(l)}), {l}, l)}));
        }
        blob.SetPointerArray(controller->m_LayerCount, controller->m_LayerArray, layers);
        blob.SetPointerArray(controller->m_StateMachineCount, controller->m_StateMachineArray, machines);
        controller->m_Values = blob.Values({{"Speed", kFloatType}});
        controller->m_DefaultValues = CreateValueArray(*controller->m_Values, blob.Allocator());
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);

        set = CreateAnimationSet(*controller, 3, heap);
        const std::vector<std::vector<float>> constants{{1.f, 2.f}, {0.5f}, {5.f}};
        for (uint32_t c = 0; c < 3; ++c)
        {
            ClipMuscleConstant& clip = clips[c];
            clip.m_Clip = blob.MakeClip({}, 0, {}, 30.f, 0.f, constants[c]);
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
