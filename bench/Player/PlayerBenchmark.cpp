// One frame of the player loop: an empty scene, and 1,000 script behaviours with Update and
// LateUpdate (then also one coroutine each, resumed by `yield null` every frame), beside the
// same calls made directly on plain objects (and plain C++ coroutines) in the same run.
// Figures are per frame (per pass over the 1,000 objects for the plain calls).

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "base/Utilities/StartupDriver.h"
#include "bench/PlayerBenchData.h"
#include "testing/script-bridge/EngineTestImage.h"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kBehaviourCount = 1000;

class BenchScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(BenchScript, EngineImage::MonoBehaviour)
public:
    int32_t counter;
    // Every call, so the benchmark can show that all 2,000 ran each frame.
    static int64_t s_Calls;
    void Update()
    {
        ++counter;
        ++s_Calls;
    }
    void LateUpdate()
    {
        ++counter;
        ++s_Calls;
    }
    // Resumed once per frame for as long as the behaviour lives.
    static int64_t s_Steps;
    zrt::Enumerator Loop()
    {
        for (;;)
        {
            ++counter;
            ++s_Steps;
            co_yield nullptr;
        }
    }
};
int64_t BenchScript::s_Calls = 0;
int64_t BenchScript::s_Steps = 0;

// The same work without the engine: an object per behaviour, two calls each.
struct PlainBehaviour
{
    int32_t counter = 0;
    virtual ~PlainBehaviour() = default;
    virtual void Update() { ++counter; }
    virtual void LateUpdate() { ++counter; }
};

// A plain C++ coroutine that suspends at every step, the baseline of a script coroutine.
struct PlainRoutine
{
    struct promise_type
    {
        PlainRoutine get_return_object()
        {
            return PlainRoutine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int) noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
    };
    explicit PlainRoutine(std::coroutine_handle<promise_type> handle) : m_Handle(handle) {}
    PlainRoutine(PlainRoutine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, nullptr)) {}
    PlainRoutine(const PlainRoutine&) = delete;
    ~PlainRoutine()
    {
        if (m_Handle)
            m_Handle.destroy();
    }
    void Resume() { m_Handle.resume(); }

private:
    std::coroutine_handle<promise_type> m_Handle;
};

PlainRoutine PlainLoop(PlainBehaviour& behaviour)
{
    for (;;)
    {
        ++behaviour.counter;
        co_yield 0;
    }
}
} // namespace

ZRT_BEGIN_CLASS(BenchScript, zrt::kGameAssemblyName, "")
    ZRT_FIELD(counter);
    ZRT_METHOD(Update);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(Loop);
ZRT_END_CLASS()

namespace
{
// Once the runtime is up: the bridge's test images and the benchmark's behaviour.
void RegisterBenchScripts()
{
    RegisterBridgeTestImages();
    zrt::RegisterClasses<BenchScript>();
}

class World
{
public:
    World()
        : m_Player(
              [] {
                  StartupDriver::Register(StartupLevel::Scripting, "benchmark scripts", &RegisterBenchScripts,
                                          nullptr);
              })
    {
    }
    // Once: the behaviours, and their Start in a first frame.
    void EnsureScripts()
    {
        if (!m_Behaviours.empty())
            return;
        AddScripts(kBehaviourCount);
        (void)PlayerLoop(false, true, nullptr);
    }
    // Once: one coroutine on each behaviour.
    void EnsureCoroutines()
    {
        EnsureScripts();
        if (m_CoroutinesStarted)
            return;
        for (int32_t id : m_Behaviours)
        {
            auto* behaviour = static_cast<MonoBehaviour*>(PPtrToObject(id));
            if (behaviour == nullptr || behaviour->StartCoroutineByName("Loop", nullptr) == nullptr)
                std::abort();
        }
        m_CoroutinesStarted = true;
    }

private:
    void AddScripts(int count)
    {
        Zemra::ScriptingClassPtr klass =
            zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", "BenchScript");
        for (int i = 0; i < count; ++i)
        {
            Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("Scripted", true, 0, {"Transform"});
            std::string error;
            Object* behaviour = Zemra::AddComponent(*go, ClassID(MonoBehaviour), klass, error);
            if (behaviour == nullptr)
                std::abort();
            m_Behaviours.push_back(behaviour->GetInstanceID());
        }
    }

    PlayerBenchData m_Player;
    std::vector<int32_t> m_Behaviours;
    bool m_CoroutinesStarted = false;
};

// Made and stopped by main, around the benchmarks.
World* gWorld = nullptr;
World& GetWorld()
{
    return *gWorld;
}

void BM_PlayerFrameEmptyScene(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
}
BENCHMARK(BM_PlayerFrameEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_PlayerFrame1000ScriptBehaviours(benchmark::State& state)
{
    GetWorld().EnsureScripts();
    const int64_t before = BenchScript::s_Calls;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
    state.counters["script calls per frame"] =
        static_cast<double>(BenchScript::s_Calls - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerFrame1000ScriptBehaviours)->Unit(benchmark::kMicrosecond);

void BM_PlainCalls1000(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainBehaviour>> objects;
    for (int i = 0; i < kBehaviourCount; ++i)
        objects.push_back(std::make_unique<PlainBehaviour>());
    for (auto _ : state)
    {
        for (auto& object : objects)
            object->Update();
        for (auto& object : objects)
            object->LateUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCalls1000)->Unit(benchmark::kMicrosecond);

// Runs after the plain frames: from here on every behaviour also has a coroutine.
void BM_PlayerFrame1000ScriptBehavioursOneCoroutineEach(benchmark::State& state)
{
    GetWorld().EnsureCoroutines();
    const int64_t calls = BenchScript::s_Calls;
    const int64_t steps = BenchScript::s_Steps;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
    const double frames = static_cast<double>(state.iterations());
    state.counters["script calls per frame"] = static_cast<double>(BenchScript::s_Calls - calls) / frames;
    state.counters["coroutine steps per frame"] = static_cast<double>(BenchScript::s_Steps - steps) / frames;
}
BENCHMARK(BM_PlayerFrame1000ScriptBehavioursOneCoroutineEach)->Unit(benchmark::kMicrosecond);

void BM_PlainCalls1000OneCoroutineEach(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainBehaviour>> objects;
    std::vector<PlainRoutine> routines;
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        objects.push_back(std::make_unique<PlainBehaviour>());
        routines.push_back(PlainLoop(*objects.back()));
    }
    for (auto _ : state)
    {
        for (auto& object : objects)
            object->Update();
        for (PlainRoutine& routine : routines)
            routine.Resume();
        for (auto& object : objects)
            object->LateUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCalls1000OneCoroutineEach)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gWorld = new World();
    benchmark::RunSpecifiedBenchmarks();
    delete gWorld;
    benchmark::Shutdown();
    return 0;
}
