// Small allocate/free throughput of the labelled allocators, each beside glibc
// malloc/free in the same run. Every iteration allocates a batch of 1,024 blocks of
// 16 to 256 bytes and releases them in reverse order; items/s counts blocks (with
// several threads, the blocks of all threads per second of wall time).

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/ZemraDefaultAllocator.h"
#include "Runtime/Allocator/tlsf.h"
#include "base/Utilities/CurrentThread.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBatch = 1024;

const std::array<size_t, kBatch>& Sizes()
{
    static const std::array<size_t, kBatch> sizes = []
    {
        std::array<size_t, kBatch> result{};
        uint32_t state = 12345;
        for (size_t& size : result)
        {
            state = state * 1664525u + 1013904223u;
            size = 16 + (state >> 8) % 241; // 16..256 bytes
        }
        return result;
    }();
    return sizes;
}

template <class Allocate, class Release>
void RunBatches(benchmark::State& state, Allocate allocate, Release release)
{
    const auto& sizes = Sizes();
    std::array<void*, kBatch> blocks{};
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = allocate(sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (int i = kBatch - 1; i >= 0; --i)
            release(blocks[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_GlibcMalloc(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return std::malloc(size); }, [](void* pointer) { std::free(pointer); });
}

void BM_DefaultAllocator(benchmark::State& state)
{
    ZemraDefaultAllocator<LowLevelAllocator> allocator("ALLOC_BENCH");
    RunBatches(
        state, [&](size_t size) { return allocator.Allocate(size, 16); },
        [&](void* pointer) { allocator.Deallocate(pointer); });
}

void BM_ManagerDefaultLabel(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return MemoryAllocate(size, 16, kMemDefault, 0, __FILE__, __LINE__); },
        [](void* pointer) { MemoryFree(pointer, kMemDefault); });
}

void BM_Tlsf(benchmark::State& state)
{
    std::vector<unsigned char> region(4 << 20);
    tlsf_t heap = tlsf_create(region.data(), region.size());
    RunBatches(
        state, [&](size_t size) { return tlsf_allocate(heap, size); },
        [&](void* pointer) { tlsf_release(heap, pointer); });
}

void BM_DynamicHeapAllocator(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, true, "ALLOC_BENCH");
    RunBatches(
        state, [&](size_t size) { return heap.Allocate(size, 16); },
        [&](void* pointer) { heap.Deallocate(pointer); });
}

void BM_StackAllocator(benchmark::State& state)
{
    StackAllocator stack(1 << 20, "ALLOC_BENCH");
    RunBatches(
        state, [&](size_t size) { return stack.Allocate(size, 16); },
        [&](void* pointer) { stack.Deallocate(pointer); });
}

void BM_ManagerTempLabel(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return MemoryAllocate(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__); },
        [](void* pointer) { MemoryFree(pointer, kMemTempAlloc); });
}
} // namespace

BENCHMARK(BM_GlibcMalloc);
BENCHMARK(BM_DefaultAllocator);
BENCHMARK(BM_ManagerDefaultLabel);
// Eight threads at once, each with its own batches: the same pair under contention.
BENCHMARK(BM_GlibcMalloc)->Threads(8)->UseRealTime();
BENCHMARK(BM_ManagerDefaultLabel)->Threads(8)->UseRealTime();
BENCHMARK(BM_Tlsf);
BENCHMARK(BM_DynamicHeapAllocator);
BENCHMARK(BM_StackAllocator);
BENCHMARK(BM_ManagerTempLabel);

int main(int argc, char** argv)
{
    // The labelled allocators and the main thread's 512 KiB stack.
    CurrentThread::RecordMainThread();
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
