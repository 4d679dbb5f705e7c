#include "Runtime/Allocator/LowLevelAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
constexpr size_t kHeaderSize = LowLevelAllocator::kHeaderSize;
std::atomic<LowLevelAllocator::FailurePredicate> gFailurePredicate{nullptr};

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
