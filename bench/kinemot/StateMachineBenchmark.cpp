// One evaluation step of 200 small generic state machines on one core: state
// machine, dense clip sampling of the current and next states' leaves, and the
// weighted blend of their 20 float curves. The counters report the time per
// machine and every allocation made during the timed steps (expected 0).

#include "Runtime/Animation/kinemot/Clip.h"
#include "Runtime/Animation/kinemot/StateMachine.h"
#include "Runtime/Animation/kinemot/ValueArray.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include "bench/HeapAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{
using namespace kinemot;

constexpr int kMachines = 200;
constexpr uint32_t kCurves = 20;
constexpr uint32_t kStates = 3;
constexpr int kFrames = 31; // one second at 30 frames per second
constexpr float kStepSeconds = 1.f / 60.f;

// Counts the runtime records' allocations as well.
class CountingAllocator : public memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        ++m_Count;
        return m_Heap.Allocate(size, alignment);
    }
    void Deallocate(void* p) override { m_Heap.Deallocate(p); }
    uint64_t m_Count = 0;

private:
    memory::KinemotAllocator m_Heap{kMemAnimation};
};

struct Controller
{
    testing::BlobBuilder blob{1 << 20};
    ValueArrayConstant* parameters = nullptr;
    ValueArrayConstant* curves = nullptr;
    StateMachineConstant* machine = nullptr;
    Clip* clips[kStates] = {};
    ClipTimeRange times[kStates];
    ClipTable table;
    uint32_t leafCapacity = 1;

    Controller()
    {
        parameters = blob.Values({{"Go", kTriggerType}, {"Speed", kFloatType}});
        std::vector<testing::BlobBuilder::Value> curveValues;
        static const char* names[kCurves] = {"c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",
                                             "c7",  "c8",  "c9",  "c10", "c11", "c12", "c13",
                                             "c14", "c15", "c16", "c17", "c18", "c19"};
        for (const char* n : names)
            curveValues.push_back({n, kFloatType});
        curves = blob.Values(curveValues);

        std::vector<StateConstant*> states;
        for (uint32_t s = 0; s < kStates; ++s)
        {
            std::vector<std::vector<float>> frames(kFrames, std::vector<float>(kCurves));
            for (int f = 0; f < kFrames; ++f)
                for (uint32_t c = 0; c < kCurves; ++c)
                    frames[f][c] = std::sin(0.1f * f + 0.3f * c + s);
            clips[s] = blob.MakeClip({}, 0, frames, 30.f, 0.f, {});
            times[s] = {0.f, 1.f, true};
            // Each state leaves for the next one at 80% of its cycle, or on the trigger.
            std::vector<TransitionConstant*> transitions{
                blob.Transition((s + 1) % kStates, {blob.ExitTime(0.8f)}, 0.2f),
                blob.Transition((s + 2) % kStates, {blob.Condition(kConditionIf, "Go")}, 0.1f)};
            states.push_back(blob.State(s == 0   ? "A"
                                        : s == 1 ? "B"
                                                 : "C",
                                        transitions, blob.Tree({blob.Leaf(s)}), {s}, s));
        }
        machine = blob.Machine(states);
        table.m_Clips = times;
        table.m_Count = kStates;
    }
};

struct Instance
{
    StateMachineMemory* memory = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    ValueArray* parameters = nullptr;
    GotoStateRequest request;
    uint8_t consumed[1] = {};
    ClipMemory* clipMemory[kStates] = {};
    ClipOutput* clipOutput = nullptr;
    ValueArray* leafValues[4] = {};
    ValueArray* result = nullptr;
    ValueArrayMask* mask = nullptr;

    void Create(const Controller& c, memory::Allocator& alloc)
    {
        memory = CreateStateMachineMemory(*c.machine, alloc);
        output = CreateStateMachineOutput(*c.machine, c.leafCapacity, alloc);
        workspace = CreateStateMachineWorkspace(*c.machine, c.leafCapacity, alloc);
        parameters = CreateValueArray(*c.parameters, alloc);
        workspace->m_ValuesConstant = c.parameters;
        workspace->m_ConsumedTriggers = consumed;
        workspace->m_ConsumedTriggerCount = 1;
        for (uint32_t s = 0; s < kStates; ++s)
            clipMemory[s] = CreateClipMemory(*c.clips[s], kCurves, alloc);
        clipOutput = CreateClipOutput(kCurves, alloc);
        for (ValueArray*& v : leafValues)
            v = CreateValueArray(*c.curves, alloc);
        result = CreateValueArray(*c.curves, alloc);
        mask = CreateValueArrayMask(*c.curves, alloc);
        SetValueArrayMask(*mask, 1);
    }

    void Destroy(memory::Allocator& alloc)
    {
        DestroyStateMachineMemory(memory, alloc);
        DestroyStateMachineOutput(output, alloc);
        DestroyStateMachineWorkspace(workspace, alloc);
        DestroyValueArray(parameters, alloc);
        for (ClipMemory* m : clipMemory)
            DestroyClipMemory(m, alloc);
        DestroyClipOutput(clipOutput, alloc);
        for (ValueArray* v : leafValues)
            DestroyValueArray(v, alloc);
        DestroyValueArray(result, alloc);
        DestroyValueArrayMask(mask, alloc);
    }

    // Samples the leaves of one state output into leafValues from `slot` on.
    uint32_t SampleLeaves(const Controller& c, const StateOutput& state, float scale, uint32_t slot,
                          float* weights)
    {
        const MotionSetLeafList& list = state.m_LeafLists[0];
        for (uint32_t k = 0; k < list.m_Count && slot < 4; ++k, ++slot)
        {
            const uint32_t clip = static_cast<uint32_t>(list.m_ClipIndex[k]);
            const float cycle = state.m_NormalizedTime - std::floor(state.m_NormalizedTime);
            EvaluateClip(*c.clips[clip], cycle, *clipMemory[clip], *clipOutput);
            std::memcpy(leafValues[slot]->m_FloatValues.Get(), clipOutput->m_Values, sizeof(float) * kCurves);
            weights[slot] = list.m_Weight[k] * scale;
        }
        return slot;
    }

    void Step(const Controller& c, bool fireTrigger)
    {
        parameters->m_BoolValues[0] = fireTrigger || parameters->m_BoolValues[0];
        StateMachineInput input;
        input.m_DeltaTime = kStepSeconds;
        input.m_Values = parameters;
        input.m_GotoStateRequest = &request;
        consumed[0] = 0;
        EvaluateStateMachine(*c.machine, input, *output, *memory, *workspace, c.table);
        if (consumed[0])
            parameters->m_BoolValues[0] = false;

        float weights[4];
        const float blend = output->m_BlendFactor;
        const bool inTransition = memory->m_InTransition || blend > 0.f;
        uint32_t count =
            SampleLeaves(c, output->m_CurrentState, inTransition ? 1.f - blend : 1.f, 0, weights);
        if (inTransition)
            count = SampleLeaves(c, output->m_NextState, blend, count, weights);
        ValueArrayBlend(nullptr, *result, leafValues, weights, count, *mask);
    }
};

void BM_StateMachineStep(benchmark::State& state)
{
    Controller controller;
    CountingAllocator alloc;
    std::vector<Instance> instances(kMachines);
    for (int i = 0; i < kMachines; ++i)
    {
        instances[i].Create(controller, alloc);
        // Spread the machines over their cycles so some are always in transition.
        for (int warm = 0; warm < i % 97; ++warm)
            instances[i].Step(controller, false);
    }

    const uint64_t heapBefore = BenchHeap::Allocations();
    const uint64_t recordsBefore = alloc.m_Count;
    uint64_t steps = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kMachines; ++i)
            instances[i].Step(controller, (steps + i) % 301 == 0);
        ++steps;
        benchmark::DoNotOptimize(instances[0].result->m_FloatValues[0]);
    }
    const uint64_t heapAllocations = BenchHeap::Allocations() - heapBefore;
    const uint64_t recordAllocations = alloc.m_Count - recordsBefore;

    uint64_t inTransition = 0;
    for (Instance& instance : instances)
        inTransition += instance.memory->m_InTransition ? 1 : 0;
    state.SetItemsProcessed(static_cast<int64_t>(steps) * kMachines);
    state.counters["us_per_machine"] = benchmark::Counter(
        kMachines * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["heap_allocs_in_steps"] = static_cast<double>(heapAllocations);
    state.counters["record_allocs_in_steps"] = static_cast<double>(recordAllocations);
    state.counters["machines_in_transition_at_end"] = static_cast<double>(inTransition);
    for (Instance& instance : instances)
        instance.Destroy(alloc);
}
BENCHMARK(BM_StateMachineStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
