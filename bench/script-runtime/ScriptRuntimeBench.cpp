// Script runtime costs: allocation and collection, invocation through metadata
// against a direct call, and one coroutine step.

#include "platform/script-runtime/ScriptRuntime.h"

#include "base/Utilities/CurrentThread.h"

#include <benchmark/benchmark.h>

namespace
{
class Particle : public zrt::Object
{
    ZRT_CLASS(Particle, zrt::Object)
public:
    float x, y;
    Particle* next;

    int32_t Add(int32_t a, int32_t b) { return a + b; }
};

ZRT_BEGIN_CLASS(Particle, "Bench.dll", "Bench")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(next);
    ZRT_METHOD(Add);
ZRT_END_CLASS()

void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CurrentThread::RecordMainThread();
    zrt::Initialize();
    zrt::RegisterClasses<Particle>();
}

constexpr int kMillion = 1000000;

// 1M small objects (32 bytes each), left as garbage.
void BM_Allocate1MSmallObjects(benchmark::State& state)
{
    SetUp();
    for (auto _ : state)
    {
        for (int i = 0; i < kMillion; ++i)
            benchmark::DoNotOptimize(zrt::New<Particle>());
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_Allocate1MSmallObjects)->Unit(benchmark::kMillisecond);

// A full collection with 1M small objects alive (a linked chain held by a handle).
void BM_FullCollection1MLive(benchmark::State& state)
{
    SetUp();
    Particle* head = nullptr;
    for (int i = 0; i < kMillion; ++i)
    {
        Particle* particle = zrt::New<Particle>();
        particle->next = head;
        head = particle;
    }
    zrt::GCHandle handle = zrt::GCHandleNew(head);
    head = nullptr;
    for (auto _ : state)
        zrt::Collect();
    zrt::GCHandleFree(handle);
    state.counters["heapMB"] = double(zrt::GetHeapSize()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FullCollection1MLive)->Unit(benchmark::kMillisecond);

__attribute__((noinline)) int32_t DirectAdd(Particle* particle, int32_t a, int32_t b)
{
    return particle->Add(a, b);
}

void BM_DirectCall(benchmark::State& state)
{
    SetUp();
    Particle* particle = zrt::New<Particle>();
    int32_t a = 1, b = 2;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(DirectAdd(particle, a, b));
    }
}
BENCHMARK(BM_DirectCall);

// Invoke: pointer-array arguments, exception guard, call-stack frame, boxed result. The boxes
// are garbage at once, so the collector runs every few thousand calls; its marking runs on
// the calling thread and on the collector's marker threads (one fewer than the cores the
// process may use), which the thread's CPU time leaves out and the process's counts
// ("process_time"): with more cores than this benchmark is pinned to, wall time exceeds the
// thread's CPU time by what the markers take.
void BM_InvokeThroughInvoker(benchmark::State& state)
{
    SetUp();
    Particle* particle = zrt::New<Particle>();
    zrt::Method* add = zrt::ClassOf<Particle>()->GetMethodFromName("Add", 2);
    int32_t a = 1, b = 2;
    void* args[] = {&a, &b};
    zrt::Object* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(zrt::Invoke(add, particle, args, &exception));
}
BENCHMARK(BM_InvokeThroughInvoker);
BENCHMARK(BM_InvokeThroughInvoker)->MeasureProcessCPUTime();

// The same call through the method's typed entry: the arguments in registers, the answer unboxed,
// the exception guard and the call-stack frame as above; nothing is allocated.
void BM_InvokeThroughTypedInvoker(benchmark::State& state)
{
    SetUp();
    Particle* particle = zrt::New<Particle>();
    const zrt::TypedMethod<int32_t(int32_t, int32_t)> add(
        zrt::ClassOf<Particle>()->GetMethodFromName("Add", 2));
    int32_t a = 1, b = 2;
    zrt::Object* exception = nullptr;
    const size_t collections = zrt::GetCollectionCount();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(add.Invoke(particle, &exception, a, b));
    }
    state.counters["collections"] = double(zrt::GetCollectionCount() - collections);
}
BENCHMARK(BM_InvokeThroughTypedInvoker);

zrt::Enumerator Forever()
{
    for (;;)
        co_yield nullptr;
}

// One MoveNext of a coroutine through its C++ enumerator, and through the invoker
// as the engine's coroutine scheduler calls it.
void BM_CoroutineResume(benchmark::State& state)
{
    SetUp();
    zrt::Enumerator forever = Forever();
    for (auto _ : state)
        benchmark::DoNotOptimize(forever.MoveNext());
}
BENCHMARK(BM_CoroutineResume);

zrt::Method* MoveNextOf(const zrt::Enumerator& enumerator)
{
    return zrt::ObjectGetVirtualMethod(enumerator.Get(),
                                       zrt::GetCoreClasses().ienumerator->GetMethodFromName("MoveNext", 0));
}

// Invoke boxes MoveNext's answer (garbage at once, as above).
void BM_CoroutineResumeThroughInvoker(benchmark::State& state)
{
    SetUp();
    zrt::Enumerator forever = Forever();
    zrt::Method* moveNext = MoveNextOf(forever);
    zrt::Object* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(zrt::Invoke(moveNext, forever.Get(), nullptr, &exception));
}
BENCHMARK(BM_CoroutineResumeThroughInvoker);
BENCHMARK(BM_CoroutineResumeThroughInvoker)->MeasureProcessCPUTime();

// MoveNext through its typed entry (bool()): no box.
void BM_CoroutineResumeThroughTypedInvoker(benchmark::State& state)
{
    SetUp();
    zrt::Enumerator forever = Forever();
    const zrt::TypedMethod<bool()> moveNext(MoveNextOf(forever));
    zrt::Object* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(moveNext.Invoke(forever.Get(), &exception));
}
BENCHMARK(BM_CoroutineResumeThroughTypedInvoker);

// The engine's coroutine steps read the answer unboxed (InvokeBool): the same guard and frame.
void BM_CoroutineResumeThroughInvokeBool(benchmark::State& state)
{
    SetUp();
    zrt::Enumerator forever = Forever();
    zrt::Method* moveNext = MoveNextOf(forever);
    zrt::Object* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(zrt::InvokeBool(moveNext, forever.Get(), nullptr, &exception));
}
BENCHMARK(BM_CoroutineResumeThroughInvokeBool);
} // namespace

BENCHMARK_MAIN();
