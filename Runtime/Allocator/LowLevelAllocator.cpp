#include "Runtime/Allocator/LowLevelAllocator.h"

#include "base/Utilities/SanitizerBuild.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(ZEMRA_ADDRESS_SANITIZER) || defined(ZEMRA_THREAD_SANITIZER)
#define ZEMRA_HEAP_IS_SANITIZER_HEAP 1
#endif

namespace
{
constexpr size_t kHeaderSize = LowLevelAllocator::kHeaderSize;
std::atomic<LowLevelAllocator::FailurePredicate> gFailurePredicate{nullptr};
std::atomic<bool> gHeapGrowthPrepared{false};
// The blocks PrepareHeapGrowth takes: below the heap's threshold for a mapping of their own
// (32 MiB, set by the "C heap" step), so they come from the heap and go back to it.
constexpr size_t kGrowthBlockBytes = 24u << 20;
constexpr size_t kGrowthBlockCount = LowLevelAllocator::kLargestHeapGrowth / kGrowthBlockBytes;

bool ShouldFail(size_t size)
{
    LowLevelAllocator::FailurePredicate predicate = gFailurePredicate.load(std::memory_order_relaxed);
    return predicate != nullptr && predicate(size);
}

void* Finish(void* base, size_t size)
{
    if (base == nullptr)
        return nullptr;
    const uint32_t word = static_cast<uint32_t>(size);
    std::memcpy(base, &word, sizeof(word));
    return static_cast<char*>(base) + kHeaderSize;
}
} // namespace

void LowLevelAllocator::SetFailurePredicate(FailurePredicate predicate)
{
    gFailurePredicate.store(predicate, std::memory_order_relaxed);
}

bool LowLevelAllocator::HasFailurePredicate()
{
    return gFailurePredicate.load(std::memory_order_relaxed) != nullptr;
}

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > SIZE_MAX - kHeaderSize || ShouldFail(size))
        return nullptr;
    return Finish(std::malloc(size + kHeaderSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > (SIZE_MAX - kHeaderSize) / size)
        return nullptr;
    const size_t total = count * size;
    if (ShouldFail(total))
        return nullptr;
    return Finish(std::calloc(1, total + kHeaderSize), total);
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size)
{
    if (pointer == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kHeaderSize || ShouldFail(size))
        return nullptr;
    return Finish(std::realloc(static_cast<char*>(pointer) - kHeaderSize, size + kHeaderSize), size);
}

void LowLevelAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        std::free(static_cast<char*>(pointer) - kHeaderSize);
}

void LowLevelAllocator::SetHeapGrowthPrepared(bool enabled)
{
    gHeapGrowthPrepared.store(enabled, std::memory_order_relaxed);
}

void LowLevelAllocator::PrepareHeapGrowth(size_t bytes)
{
#if defined(ZEMRA_HEAP_IS_SANITIZER_HEAP)
    (void)bytes;
#else
    // Below two large pages a block of that size may hold none whole.
    if (!gHeapGrowthPrepared.load(std::memory_order_relaxed) || bytes < 2 * kLargePageSize)
        return;
    bytes = bytes < kLargestHeapGrowth ? bytes : kLargestHeapGrowth;
    void* blocks[kGrowthBlockCount] = {};
    size_t sizes[kGrowthBlockCount] = {};
    size_t count = 0;
    for (size_t taken = 0; taken < bytes && count < kGrowthBlockCount; ++count)
    {
        const size_t size = bytes - taken < kGrowthBlockBytes ? bytes - taken : kGrowthBlockBytes;
        blocks[count] = std::malloc(size);
        if (blocks[count] == nullptr)
            break;
        sizes[count] = size;
        taken += size;
    }
    // Blocks that follow each other in memory (one heap growth after another, a block header and
    // the rest of the previous growth's padding apart: about 4 KiB) are advised as one range, so
    // no large page is lost at their seams.
    constexpr uintptr_t kSeam = 256 << 10;
    for (size_t i = 0; i < count;)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(blocks[i]);
        uintptr_t end = start + sizes[i];
        size_t next = i + 1;
        while (next < count && reinterpret_cast<uintptr_t>(blocks[next]) >= end &&
               reinterpret_cast<uintptr_t>(blocks[next]) - end <= kSeam)
        {
            end = reinterpret_cast<uintptr_t>(blocks[next]) + sizes[next];
            ++next;
        }
        AdviseLargePages(blocks[i], end - start);
        i = next;
    }
    // The last taken first, so each joins the heap's free top rather than a free list.
    while (count > 0)
        std::free(blocks[--count]);
#endif
}

void LowLevelAllocator::AdviseLargePages(void* pointer, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t start =
        (reinterpret_cast<uintptr_t>(pointer) + kLargePageSize - 1) & ~(kLargePageSize - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(pointer) + size) & ~(kLargePageSize - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)pointer;
    (void)size;
#endif
}
