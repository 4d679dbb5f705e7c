#include "Runtime/Animation/kinemot/StateMachine.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

namespace kinemot
{
namespace
{
using testing::BlobBuilder;

// Parameters of every machine below and three one-second clips.
class StateMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parameters = blob.Values({{"Go", kTriggerType},
                                  {"Flag", kBoolType},
                                  {"Speed", kFloatType},
                                  {"Count", kIntType},
                                  {"c0", kBoolType},
                                  {"c1", kBoolType},
                                  {"c2", kBoolType},
                                  {"c3", kBoolType},
                                  {"a0", kBoolType},
                                  {"a1", kBoolType},
                                  {"a2", kBoolType},
                                  {"a3", kBoolType}});
        values = CreateValueArray(*parameters, heap);
        clipTable.m_Clips = clipTimes;
        clipTable.m_Count = 3;
    }
    void TearDown() override
    {
        DestroyStateMachineMemory(memory, heap);
        DestroyStateMachineOutput(output, heap);
        DestroyStateMachineWorkspace(workspace, heap);
        DestroyValueArray(values, heap);
    }

    // A state playing clip `clip` (also its place in the clip table).
    StateConstant* ClipState(const char* name, uint32_t clip,
                             const std::vector<TransitionConstant*>& transitions, float speed = 1.f)
    {
        return blob.State(name, transitions, blob.Tree({blob.Leaf(100 + clip)}), {100 + clip}, clip, speed);
    }

    void Start(const StateMachineConstant& machine)
    {
        sm = &machine;
        memory = CreateStateMachineMemory(machine, heap);
        ASSERT_NE(memory, nullptr);
        output = CreateStateMachineOutput(machine, 4, heap);
        workspace = CreateStateMachineWorkspace(machine, 4, heap);
        ASSERT_NE(output, nullptr);
        ASSERT_NE(workspace, nullptr);
        workspace->m_ValuesConstant = parameters;
        workspace->m_ConsumedTriggers = consumed;
        workspace->m_ConsumedTriggerCount = values->m_BoolCount;
    }

    void Step(float deltaTime)
    {
        StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_Values = values;
        input.m_MotionSetWeights = motionSetWeights;
        input.m_GotoStateRequest = &request;
        EvaluateStateMachine(*sm, input, *output, *memory, *workspace, clipTable);
    }

    void Set(const char* name, bool value) { values->m_BoolValues[Index(name)] = value; }
    uint32_t Index(const char* name) const
    {
        return parameters->m_ValueArray[FindValueIndex(parameters, CRC32(name))].m_Index;
    }

    BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    ClipTimeRange clipTimes[3] = {{0.f, 1.f, true}, {0.f, 1.f, true}, {0.f, 1.f, true}};
    ClipTable clipTable;
    float motionSetWeights[2] = {1.f, 1.f};
    GotoStateRequest request;
    uint8_t consumed[16] = {};
    const StateMachineConstant* sm = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineWorkspace* workspace = nullptr;
};

TEST_F(StateMachineTest, ConditionModes)
{
    Set("Go", true);
    values->m_FloatValues[0] = 2.f;
    values->m_IntValues[0] = 2;
    struct Case
    {
        uint32_t mode;
        const char* parameter;
        float threshold;
        bool expected;
    };
    const Case cases[] = {
        {kConditionIf, "Go", 0, true},          {kConditionIf, "Flag", 0, false},
        {kConditionIfNot, "Flag", 0, true},     {kConditionIfNot, "Go", 0, false},
        {kConditionGreater, "Speed", 1, true},  {kConditionGreater, "Count", 1, true},
        {kConditionGreater, "Speed", 2, false}, {kConditionLess, "Count", 3, true},
        {kConditionLess, "Speed", 2, false},    {kConditionEquals, "Count", 2, true},
        {kConditionEquals, "Speed", 2, false}, // equality compares ints only
        {kConditionNotEqual, "Count", 3, true}, {kConditionNotEqual, "Count", 2, false},
        {kConditionIf, "Speed", 0, false},      // a float is no bool
        {kConditionGreater, "Flag", -1, false}, // a bool is no number
        {kConditionIf, "Missing", 0, false},    {99, "Go", 0, false},
    };
    ConditionContext context;
    context.m_Values = values;
    for (const Case& c : cases)
    {
        ConditionResult result;
        EvaluateConditions(*blob.Transition(0, {blob.Condition(c.mode, c.parameter, c.threshold)}), context,
                           result, parameters);
        EXPECT_EQ(result.m_Result, c.expected) << c.mode << " " << c.parameter;
    }
    // All conditions must hold; none at all never holds.
    ConditionResult result;
    EvaluateConditions(
        *blob.Transition(0, {blob.Condition(kConditionIf, "Go"), blob.Condition(kConditionIf, "Flag")}),
        context, result, parameters);
    EXPECT_FALSE(result.m_Result);
    EvaluateConditions(*blob.Transition(0, {}), context, result, parameters);
    EXPECT_FALSE(result.m_Result);
}

TEST_F(StateMachineTest, ExitTimesAndTheirOvershoots)
{
    struct Case
    {
        float exit, previous, time;
        bool crossed;
        float overshoot;
    };
    const Case cases[] = {
        {0.9f, 0.8f, 1.05f, true, 0.15f}, {0.9f, 1.85f, 1.95f, true, 0.05f}, {0.9f, 1.91f, 1.99f, false, 0},
        {0.9f, 0.5f, 0.7f, false, 0},     {0.1f, 0.95f, 1.2f, true, 0.1f},   {2.5f, 2.4f, 2.6f, true, 0.1f},
        {2.5f, 3.4f, 3.6f, false, 0},     {2.5f, 0.4f, 0.6f, false, 0},      {1.f, 0.9f, 1.f, true, 0.f},
    };
    for (const Case& c : cases)
    {
        ConditionContext context;
        context.m_StatePreviousTime = c.previous;
        context.m_StateTime = c.time;
        ConditionResult result;
        EvaluateConditions(*blob.Transition(0, {blob.ExitTime(c.exit)}), context, result, parameters);
        EXPECT_EQ(result.m_Result, c.crossed) << c.exit << " " << c.previous << " " << c.time;
        if (c.crossed)
        {
            EXPECT_NEAR(result.m_ExitTimeOvershoot, c.overshoot, 1e-5f);
        }
    }
}

TEST_F(StateMachineTest, ExitTimeTransitionCarriesItsOvershootIntoTheNextState)
{
    StateConstant* a = ClipState("A", 0, {blob.Transition(1, {blob.ExitTime(0.9f)}, 0.25f)});
    StateConstant* b = ClipState("B", 1, {});
    Start(*blob.Machine({a, b}));
    Step(0.5f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.5f);
    ASSERT_EQ(output->m_CurrentState.m_LeafLists[0].m_Count, 1u);
    EXPECT_EQ(output->m_CurrentState.m_LeafLists[0].m_ClipIndex[0], 0);
    EXPECT_FLOAT_EQ(memory->m_MotionSetAutoWeightArray[0], 1.f);

    Step(0.5f); // A reaches 1.0: exit time 0.9 crossed by 0.1
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_TransitionId, 0u);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    EXPECT_NEAR(memory->m_TransitionTime, 0.4f, 1e-5f);
    EXPECT_NEAR(output->m_BlendFactor, 0.4f, 1e-5f);
    EXPECT_NEAR(output->m_NextState.m_NormalizedTime, 0.1f, 1e-5f);
    EXPECT_EQ(output->m_NextState.m_LeafLists[0].m_ClipIndex[0], 1);
    EXPECT_FALSE(memory->m_ActiveGotoState);

    Step(0.1f);
    EXPECT_NEAR(memory->m_TransitionTime, 0.8f, 1e-5f);
    EXPECT_NEAR(output->m_NextState.m_NormalizedTime, 0.2f, 1e-5f);
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 1.f);
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 0.3f, 1e-5f);
    Step(0.1f);
    EXPECT_NEAR(output->m_CurrentState.m_NormalizedTime, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 0.f);
}

TEST_F(StateMachineTest, TransitionsWithoutConditionsAndSelfTransitions)
{
    StateConstant* a =
        ClipState("A", 0,
                  {blob.Transition(1, {}), blob.Transition(0, {blob.Condition(kConditionIf, "Flag")}),
                   blob.Transition(2, {blob.Condition(kConditionIf, "Flag")}, 1.f)});
    Start(*blob.Machine({a, ClipState("B", 1, {}), ClipState("C", 2, {})}));
    for (int i = 0; i < 5; ++i)
        Step(0.3f);
    EXPECT_FALSE(memory->m_InTransition); // no conditions: never taken
    Set("Flag", true);
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition); // the self-transition is skipped for the next candidate
    EXPECT_EQ(memory->m_TransitionId, 2u);
    EXPECT_EQ(memory->m_NextStateIndex, 2u);

    // With m_CanTransitionToSelf the state transitions to itself.
    StateConstant* self = ClipState(
        "S", 0, {blob.Transition(0, {blob.Condition(kConditionIf, "Flag")}, 0.f, 0.f, false, true)});
    StateMachineConstant* machine = blob.Machine({self});
    StateMachineMemory* selfMemory = CreateStateMachineMemory(*machine, heap);
    StateMachineInput input;
    input.m_DeltaTime = 0.1f;
    input.m_Values = values;
    EvaluateStateMachine(*machine, input, *output, *selfMemory, *workspace, clipTable);
    EXPECT_EQ(selfMemory->m_CurrentStateIndex, 0u);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 1.f); // zero duration: done at once
    DestroyStateMachineMemory(selfMemory, heap);
}

TEST_F(StateMachineTest, OnlyHigherPriorityTransitionsInterrupt)
{
    auto on = [&](const char* p) { return std::vector<ConditionConstant*>{blob.Condition(kConditionIf, p)}; };
    StateConstant* a = ClipState("A", 0,
                                 {blob.Transition(1, on("c0"), 5.f), blob.Transition(2, on("c1"), 5.f),
                                  blob.Transition(1, on("c2"), 5.f), blob.Transition(2, on("c3"), 5.f)});
    std::vector<TransitionConstant*> any{blob.Transition(1, on("a0"), 5.f), blob.Transition(2, on("a1"), 5.f),
                                         blob.Transition(1, on("a2"), 5.f),
                                         blob.Transition(2, on("a3"), 5.f)};
    Start(*blob.Machine({a, ClipState("B", 1, {}), ClipState("C", 2, {})}, any));

    Set("c2", true);
    Step(0.1f);
    ASSERT_EQ(memory->m_TransitionId, 2u);
    Set("c3", true);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, 2u); // lower priority: no interruption
    Set("c1", true);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, 1u);
    EXPECT_TRUE(memory->m_InInterruptedTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 2u);
    Set("a3", true);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, kAnyStateTransitionBase + 3); // any-state transitions always may

    // During any-state transition 3 only any-state transitions 0 to 2 interrupt.
    Set("c0", true);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, kAnyStateTransitionBase + 3);
    Set("a2", true);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, kAnyStateTransitionBase + 2);
}

TEST_F(StateMachineTest, AtomicTransitionsAreNotInterrupted)
{
    StateConstant* a =
        ClipState("A", 0, {blob.Transition(1, {blob.Condition(kConditionIf, "c0")}, 5.f, 0.f, true)});
    Start(*blob.Machine({a, ClipState("B", 1, {}), ClipState("C", 2, {})},
                        {blob.Transition(2, {blob.Condition(kConditionIf, "a0")}, 5.f)}));
    Set("c0", true);
    Step(0.1f);
    ASSERT_EQ(memory->m_TransitionId, 0u);
    Set("a0", true);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, 0u);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
}

TEST_F(StateMachineTest, TriggersAreConsumedWhenTheirTransitionCompletes)
{
    StateConstant* a = ClipState("A", 0, {blob.Transition(1, {blob.Condition(kConditionIf, "Go")}, 0.5f)});
    StateConstant* b = ClipState("B", 1, {blob.Transition(0, {blob.Condition(kConditionIf, "Go")}, 0.f)});
    Start(*blob.Machine({a, b}));
    Set("Go", true);
    Step(0.25f);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(consumed[Index("Go")], 0); // still set while the transition runs
    Step(0.25f);
    EXPECT_TRUE(memory->m_InTransition);
    EXPECT_EQ(consumed[Index("Go")], 0);
    Step(0.25f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(consumed[Index("Go")], 1);

    // A zero-duration transition completes, and consumes, in the evaluation that starts it.
    consumed[Index("Go")] = 0;
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_CurrentStateIndex, 0u);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 1.f);
    EXPECT_EQ(consumed[Index("Go")], 1);
    EXPECT_EQ(consumed[Index("Flag")], 0);
}

TEST_F(StateMachineTest, NegativeSpeedReversesLeavesAndKeepsTheDuration)
{
    StateConstant* backward = blob.State("Back", {}, blob.Tree({blob.Leaf(101, -1.f)}), {101}, 1, -1.f);
    StateConstant* forward = blob.State("Fwd", {}, blob.Tree({blob.Leaf(100)}), {100}, 0, -2.f);
    Start(*blob.Machine({backward, forward}));
    Step(0.5f);
    const MotionSetLeafList& list = output->m_CurrentState.m_LeafLists[0];
    ASSERT_EQ(list.m_Count, 1u);
    EXPECT_FALSE(list.m_Reverse[0]); // the leaf is reversed itself, the speed reverses it again
    EXPECT_EQ(list.m_ClipIndex[0], 1);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, 1.f);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.5f);

    StateMachineConstant* other = blob.Machine({forward});
    StateMachineMemory* m = CreateStateMachineMemory(*other, heap);
    StateMachineInput input;
    input.m_DeltaTime = 0.25f;
    input.m_Values = values;
    EvaluateStateMachine(*other, input, *output, *m, *workspace, clipTable);
    EXPECT_TRUE(output->m_CurrentState.m_LeafLists[0].m_Reverse[0]);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, 0.5f); // length 1 at speed |-2|
    DestroyStateMachineMemory(m, heap);
}

TEST_F(StateMachineTest, MotionSetWithoutATreeHasWeightZero)
{
    StateConstant* empty = blob.State("Empty", {}, nullptr, {}, 0);
    Start(*blob.Machine({empty}));
    Step(0.1f);
    EXPECT_EQ(output->m_CurrentState.m_LeafLists[0].m_Count, 0u);
    EXPECT_FLOAT_EQ(memory->m_MotionSetAutoWeightArray[0], 0.f);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.1f); // duration 0 counts as 1

    StateMachineConstant* none = blob.Machine({});
    StateMachineMemory* m = CreateStateMachineMemory(*none, heap);
    m->m_MotionSetAutoWeightArray[0] = 0.7f;
    StateMachineInput input;
    EvaluateStateMachine(*none, input, *output, *m, *workspace, clipTable);
    EXPECT_FLOAT_EQ(m->m_MotionSetAutoWeightArray[0], 0.f);
    DestroyStateMachineMemory(m, heap);
}

TEST_F(StateMachineTest, TwoMotionSetsWeighTheirDurations)
{
    // Motion set 0 plays a 2 s clip, motion set 1 a 4 s clip at weight 0.5:
    // 4 * 0.5 + 2 * 1 * (1 - 0.5) = 3 seconds.
    clipTimes[1] = {0.f, 2.f, true};
    clipTimes[2] = {0.f, 4.f, true};
    StateConstant* s = blob.New<StateConstant>();
    blob.SetArray(s->m_BlendTreeConstantIndexCount, s->m_BlendTreeConstantIndexArray,
                  std::vector<int32_t>{0, 1});
    blob.SetArray(s->m_LeafInfoCount, s->m_LeafInfoArray, std::vector<LeafInfoConstant>(2));
    blob.SetArray(s->m_LeafInfoArray[0].m_Count, s->m_LeafInfoArray[0].m_IDArray, std::vector<uint32_t>{1});
    s->m_LeafInfoArray[0].m_IndexOffset = 1;
    blob.SetArray(s->m_LeafInfoArray[1].m_Count, s->m_LeafInfoArray[1].m_IDArray, std::vector<uint32_t>{2});
    s->m_LeafInfoArray[1].m_IndexOffset = 2;
    blob.SetPointerArray(
        s->m_BlendTreeCount, s->m_BlendTreeConstantArray,
        std::vector<BlendTreeConstant*>{blob.Tree({blob.Leaf(1)}), blob.Tree({blob.Leaf(2)})});
    Start(*blob.Machine({s}, {}, 0, 2));
    motionSetWeights[1] = 0.5f;
    Step(0.3f);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, 3.f);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.1f);
    EXPECT_EQ(output->m_CurrentState.m_LeafLists[1].m_ClipIndex[0], 2);
    EXPECT_FLOAT_EQ(memory->m_MotionSetAutoWeightArray[1], 1.f);
}

TEST_F(StateMachineTest, GotoRequestsStartAJumpOrStayPending)
{
    Start(*blob.Machine({ClipState("A", 0, {}), ClipState("B", 1, {}), ClipState("C", 2, {})}));
    Step(0.1f);
    request = {CRC32("Nowhere"), 0.f, 0.f, 0.f, 0.f};
    memory->m_ActiveGotoState = true;
    Step(0.1f);
    EXPECT_TRUE(memory->m_ActiveGotoState); // names no state: tried again next time
    EXPECT_FALSE(memory->m_InTransition);

    request = {CRC32("Base Layer.C"), 0.25f, 0.5f, 0.f, 0.f};
    Step(0.1f);
    EXPECT_FALSE(memory->m_ActiveGotoState);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_TransitionId, kGotoTransitionId);
    EXPECT_EQ(memory->m_NextStateIndex, 2u);
    EXPECT_NEAR(memory->m_TransitionTime, 0.2f, 1e-5f); // 0.1 s of a 1 s state over a duration of 0.5
    EXPECT_NEAR(output->m_NextState.m_NormalizedTime, 0.35f, 1e-5f);

    // A jump in progress is not interrupted by transitions.
    request = {CRC32("B"), 0.f, 0.f, 0.f, 0.f};
    memory->m_ActiveGotoState = true;
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition); // a new jump of duration 0 replaces it and ends at once
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 0.1f, 1e-5f);
}

TEST_F(StateMachineTest, ACopiedBlobEvaluatesLikeTheOriginal)
{
    StateConstant* a = ClipState("A", 0, {blob.Transition(1, {blob.ExitTime(0.75f)}, 0.3f)});
    StateConstant* b = ClipState("B", 1, {blob.Transition(2, {blob.ExitTime(0.5f)}, 0.2f)});
    StateConstant* c = ClipState("C", 2, {blob.Transition(0, {blob.Condition(kConditionIf, "Flag")}, 0.f)});
    StateMachineConstant* original = blob.Machine({a, b, c});
    Start(*original);
    std::vector<uint32_t> trace;
    for (int i = 0; i < 40; ++i)
    {
        Set("Flag", i % 7 == 0);
        Step(0.07f);
        trace.push_back(memory->m_CurrentStateIndex * 1000 + memory->m_NextStateIndex * 100 +
                        (memory->m_InTransition ? 10 : 0));
    }

    ASSERT_GE(std::set<uint32_t>(trace.begin(), trace.end()).size(), 4u); // the trace moves through states

    // Copy the blob (parameters included), then spoil the original so that a
    // pointer into it would show.
    BlobBuilder copy;
    StateMachineConstant* moved = blob.Relocate(copy, original);
    ValueArrayConstant* movedParameters = blob.Relocate(copy, parameters);
    std::memset(blob.Data(), 0xFF, blob.UsedSize());
    parameters = movedParameters;
    workspace->m_ValuesConstant = movedParameters;
    DestroyStateMachineMemory(memory, heap);
    memory = CreateStateMachineMemory(*moved, heap);
    ASSERT_NE(memory, nullptr);
    sm = moved;
    std::memset(values->m_BoolValues.Get(), 0, values->m_BoolCount);
    for (int i = 0; i < 40; ++i)
    {
        Set("Flag", i % 7 == 0);
        Step(0.07f);
        EXPECT_EQ(memory->m_CurrentStateIndex * 1000 + memory->m_NextStateIndex * 100 +
                      (memory->m_InTransition ? 10 : 0),
                  trace[i])
            << i;
    }
}

// Shared constants are only read: evaluate from a read-only copy of the blob on
// several threads at once (any write would fault) and compare with one thread.
TEST_F(StateMachineTest, ThreadsEvaluateOneReadOnlyBlob)
{
    StateConstant* a = ClipState("A", 0, {blob.Transition(1, {blob.ExitTime(0.6f)}, 0.3f)});
    StateConstant* b = ClipState("B", 1, {blob.Transition(2, {blob.ExitTime(0.9f)}, 0.f)});
    StateConstant* c = ClipState("C", 2, {blob.Transition(0, {blob.ExitTime(0.4f)}, 0.5f)});
    StateMachineConstant* original = blob.Machine({a, b, c});
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t size = (blob.UsedSize() + page - 1) / page * page;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    std::memcpy(mapped, blob.Data(), blob.UsedSize());
    ASSERT_EQ(mprotect(mapped, size, PROT_READ), 0);
    auto moved = [&](const auto* p)
    {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(p)>>;
        return reinterpret_cast<const T*>(static_cast<const uint8_t*>(mapped) +
                                          (reinterpret_cast<const uint8_t*>(p) - blob.Data()));
    };
    const StateMachineConstant* shared = moved(original);
    const ValueArrayConstant* sharedParameters = moved(parameters);

    auto run = [&](float deltaTime)
    {
        std::vector<float> trace;
        StateMachineMemory* m = CreateStateMachineMemory(*shared, heap);
        StateMachineOutput* o = CreateStateMachineOutput(*shared, 2, heap);
        StateMachineWorkspace* w = CreateStateMachineWorkspace(*shared, 2, heap);
        ValueArray* v = CreateValueArray(*sharedParameters, heap);
        w->m_ValuesConstant = sharedParameters;
        GotoStateRequest r;
        StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_Values = v;
        input.m_GotoStateRequest = &r;
        for (int i = 0; i < 200; ++i)
        {
            EvaluateStateMachine(*shared, input, *o, *m, *w, clipTable);
            trace.push_back(float(m->m_CurrentStateIndex) + o->m_BlendFactor +
                            o->m_CurrentState.m_NormalizedTime);
        }
        DestroyStateMachineMemory(m, heap);
        DestroyStateMachineOutput(o, heap);
        DestroyStateMachineWorkspace(w, heap);
        DestroyValueArray(v, heap);
        return trace;
    };
    const std::vector<float> reference[2] = {run(0.05f), run(0.09f)};
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { results[t] = run(t % 2 ? 0.09f : 0.05f); });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(results[t], reference[t % 2]) << t;
    munmap(mapped, size);
}

TEST_F(StateMachineTest, LookupsAndDefaults)
{
    StateConstant* a = ClipState("A", 0, {blob.Transition(1, {blob.Condition(kConditionIf, "Go")})});
    StateMachineConstant* machine = blob.Machine(
        {a, ClipState("B", 1, {})}, {blob.Transition(0, {blob.Condition(kConditionIf, "Go")})}, 1);
    EXPECT_EQ(FindStateIndex(*machine, CRC32("B")), 1);
    EXPECT_EQ(FindStateIndex(*machine, CRC32("Base Layer.A")), 0);
    EXPECT_EQ(FindStateIndex(*machine, CRC32("Z")), -1);
    EXPECT_EQ(GetTransitionConstant(*machine, *a, 0), a->m_TransitionConstantArray[0].Get());
    EXPECT_EQ(GetTransitionConstant(*machine, *a, 1), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, *a, kAnyStateTransitionBase),
              machine->m_AnyStateTransitionConstantArray[0].Get());
    EXPECT_EQ(GetTransitionConstant(*machine, *a, kAnyStateTransitionBase + 1), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, *a, kGotoTransitionId), nullptr);

    StateMachineMemory* m = CreateStateMachineMemory(*machine, heap);
    EXPECT_EQ(m->m_CurrentStateIndex, 1u);
    EXPECT_EQ(m->m_MotionSetCount, 1u);
    EXPECT_FALSE(m->m_InTransition);
    DestroyStateMachineMemory(m, heap);

    StateConstant* fresh = CreateStateConstant(blob.Allocator());
    EXPECT_EQ(fresh->m_Speed, 1.f);
    EXPECT_TRUE(fresh->m_IKOnFeet);
    EXPECT_FALSE(fresh->m_Loop || fresh->m_Mirror);
    EXPECT_EQ(fresh->m_TransitionConstantCount, 0u);

    StateMachineOutput* noLeaves = CreateStateMachineOutput(*machine, 0, heap);
    EXPECT_EQ(noLeaves->m_CurrentState.m_LeafLists[0].m_Weight, nullptr);
    DestroyStateMachineOutput(noLeaves, heap);
    DestroyStateMachineOutput(nullptr, heap);
    DestroyStateMachineWorkspace(nullptr, heap);
    DestroyStateMachineMemory(nullptr, heap);

    RegisterStateConstantRename();
    const std::vector<const char*> former = GetFormerFieldNames("StateConstant", "m_PathID");
    ASSERT_EQ(former.size(), 1u);
    EXPECT_STREQ(former[0], "m_ID");
    ClearFieldRenames();
}

TEST_F(StateMachineTest, BadMachinesAreRefused)
{
    LogCapture log;
    StateMachineConstant* badDestination =
        blob.Machine({ClipState("A", 0, {blob.Transition(5, {blob.Condition(kConditionIf, "Go")})})});
    EXPECT_EQ(CreateStateMachineMemory(*badDestination, heap), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "leads to state 5 of 1"));

    StateMachineConstant* badAny =
        blob.Machine({ClipState("A", 0, {})}, {blob.Transition(1, {blob.Condition(kConditionIf, "Go")})});
    EXPECT_FALSE(ValidateStateMachineConstant(*badAny));

    StateMachineConstant* badDefault = blob.Machine({ClipState("A", 0, {})}, {}, 3);
    EXPECT_FALSE(ValidateStateMachineConstant(*badDefault));
    EXPECT_TRUE(log.Contains(LogModeError, "default state 3"));

    StateConstant* badTreeIndex = ClipState("A", 0, {});
    badTreeIndex->m_BlendTreeConstantIndexArray[0] = 4;
    EXPECT_FALSE(ValidateStateMachineConstant(*blob.Machine({badTreeIndex})));
    EXPECT_TRUE(log.Contains(LogModeError, "names blend tree 4 of 1"));

    StateConstant* badChild =
        blob.State("A", {}, blob.Tree({blob.Node1d("Speed", {3}, {0.f}), blob.Leaf(100)}), {100}, 0);
    EXPECT_FALSE(ValidateStateMachineConstant(*blob.Machine({badChild})));
    EXPECT_TRUE(log.Contains(LogModeError, "child index 3"));
}

} // namespace
} // namespace kinemot
