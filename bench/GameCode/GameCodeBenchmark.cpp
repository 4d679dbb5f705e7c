// Transform hierarchy costs: moving transforms and reading their world matrices each
// frame, and activating a prefab-sized hierarchy.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"
#include "bench/BenchIterations.h"
#include "testing/StartupOrAbort.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Zemra;

namespace
{
// A native behaviour with a trivial Update, registered under Light's ID.
class CountingBehaviour : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(CountingBehaviour, Light, Behaviour, false)
public:
    CountingBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    ~CountingBehaviour() override { m_Node.RemoveFromList(); }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, -1); }
    void RemoveFromManager() override { m_Node.RemoveFromList(); }
    void Update() override { ++counter; }
    int64_t counter = 0;

private:
    BehaviourListNode m_Node;
};

struct World
{
    World()
    {
        RegisterGameCodeStartup();
        ProvideClassImplementation(ClassID(Light), &CountingBehaviour::RegisterClass);
        RunStartupOrAbort(StartupLevel::GameCode);
    }
    ~World()
    {
        for (Object* object : objects)
            DeleteObject(object);
        StartupDriver::Shutdown();
    }
    GameObject* Node(Transform* parent, bool active)
    {
        auto* go = CreateObjectFromCode<GameObject>();
        auto* transform = CreateObjectFromCode<Transform>();
        go->AttachComponent(transform);
        transform->Reset();
        go->SetSelfActiveInternal(active);
        if (parent != nullptr)
            (void)transform->SetParent(parent, kLocalPositionStays | kDisableTransformMessage);
        objects.push_back(go);
        objects.push_back(transform);
        return go;
    }
    // `count` enabled behaviours on an active game object, in registration order.
    std::vector<Behaviour*> EnabledBehaviours(GameObject* holder, int count)
    {
        holder->Activate();
        std::vector<Behaviour*> behaviours;
        for (int i = 0; i < count; ++i)
        {
            auto* behaviour = CreateObjectFromCode<CountingBehaviour>();
            holder->AddComponentInternal(behaviour);
            objects.push_back(behaviour);
            behaviours.push_back(behaviour);
        }
        return behaviours;
    }
    std::vector<Object*> objects;
};

// 10,000 transforms: 2,000 chains of five levels. Every transform moves each frame and
// every world matrix is read afterwards.
void BM_MoveAndReadWorldMatrices(benchmark::State& state)
{
    World world;
    std::vector<Transform*> transforms;
    for (int chain = 0; chain < 2000; ++chain)
    {
        Transform* parent = nullptr;
        for (int level = 0; level < 5; ++level)
        {
            Transform* t = world.Node(parent, true)->QueryTransform();
            t->SetLocalRotationNormalized(Quaternionf(0.0f, 0.1f, 0.0f, 1.0f));
            transforms.push_back(t);
            parent = t;
        }
    }
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.01f;
        for (Transform* t : transforms)
            t->SetLocalPosition(Vector3f(x, 1.0f, 0.0f));
        float sum = 0.0f;
        for (Transform* t : transforms)
            sum += t->GetLocalToWorldMatrix()[12];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(transforms.size()));
}
BENCHMARK(BM_MoveAndReadWorldMatrices)->Unit(benchmark::kMillisecond);

// A 1,000-object prefab: a root with 10 children, each with 9 children, each with 10
// leaves (1 + 10 + 90 + 899 leaves ~ 1,000), activated and deactivated alternately.
void BM_ActivatePrefabHierarchy(benchmark::State& state)
{
    World world;
    GameObject* root = world.Node(nullptr, false);
    int count = 1;
    for (int a = 0; a < 10; ++a)
    {
        GameObject* level1 = world.Node(root->QueryTransform(), true);
        ++count;
        for (int b = 0; b < 9; ++b)
        {
            GameObject* level2 = world.Node(level1->QueryTransform(), true);
            ++count;
            for (int c = 0; c < 10 && count < 1000; ++c, ++count)
                world.Node(level2->QueryTransform(), true);
        }
    }
    for (auto _ : state)
    {
        root->Activate();
        state.PauseTiming();
        root->Deactivate(0);
        state.ResumeTiming();
    }
    state.counters["objects"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ActivatePrefabHierarchy)->Unit(benchmark::kMicrosecond);
// One frame's Update dispatch: 10,000 enabled behaviours through the behaviour manager
// and 1,000 delayed calls due in the frame pass (repeating once per 20 ms frame). Arg 0
// runs the engine passes; arg 1 the baseline: a plain loop of virtual Update calls over
// the same behaviours and direct calls of the same 1,000 functions.
int64_t gDelayedRuns = 0;
void DelayedTick(Object*, void*)
{
    ++gDelayedRuns;
}

void BM_UpdateDispatch(benchmark::State& state)
{
    World world;
    auto* time = CreateObjectFromCode<TimeManager>();
    auto* calls = CreateObjectFromCode<DelayedCallManager>();
    world.objects.push_back(time);
    world.objects.push_back(calls);
    SetGameManager(ManagerContext_TimeManager, time);
    SetGameManager(ManagerContext_DelayedCallManager, calls);

    GameObject* holder = world.Node(nullptr, false);
    const std::vector<Behaviour*> behaviours =
        world.EnabledBehaviours(holder, ZEMRA_BENCH_FIXTURE_SIZE(10000));
    for (int i = 0; i < 1000; ++i)
        calls->CallDelayed(&DelayedTick, holder, 0.02f, nullptr, 0.02f, nullptr, kDelayedCallFrame);

    const bool baseline = state.range(0) == 1;
    double now = 0.0;
    for (auto _ : state)
    {
        now += 0.02;
        time->SetTime(now);
        if (baseline)
        {
            for (Behaviour* behaviour : behaviours)
                behaviour->Update();
            for (int i = 0; i < 1000; ++i)
                DelayedTick(holder, nullptr);
        }
        else
        {
            GetBehaviourManager().Update();
            calls->Update(kDelayedCallFrame);
        }
    }
    state.counters["delayedRunsPerFrame"] =
        benchmark::Counter(static_cast<double>(gDelayedRuns) / static_cast<double>(state.iterations()));
    gDelayedRuns = 0;
    state.SetLabel(baseline ? "plain virtual loop" : "managers");
}
BENCHMARK(BM_UpdateDispatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The behaviour manager's Update pass alone over 10,000 behaviours (arg 0) beside a plain
// loop of virtual Update calls over the same behaviours in registration order (arg 1).
void BM_BehaviourUpdatePass(benchmark::State& state)
{
    World world;
    GameObject* holder = world.Node(nullptr, false);
    const std::vector<Behaviour*> behaviours =
        world.EnabledBehaviours(holder, ZEMRA_BENCH_FIXTURE_SIZE(10000));
    const bool baseline = state.range(0) == 1;
    for (auto _ : state)
    {
        if (baseline)
        {
            for (Behaviour* behaviour : behaviours)
                behaviour->Update();
        }
        else
        {
            GetBehaviourManager().Update();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(behaviours.size()));
    state.SetLabel(baseline ? "plain virtual loop" : "behaviour manager");
}
BENCHMARK(BM_BehaviourUpdatePass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
