#pragma once
// Counts every heap allocation of a benchmark program, so a timed loop that allocates shows:
// replaces the global operator new and delete. Include it in exactly one source of the
// program (it defines them).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace BenchHeap
{
inline std::atomic<uint64_t> g_Allocations{0};

// Allocations made by operator new since the program started.
inline uint64_t Allocations()
{
    return g_Allocations.load(std::memory_order_relaxed);
}
} // namespace BenchHeap

void* operator new(size_t size)
{
    BenchHeap::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replacement new above allocates with malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
