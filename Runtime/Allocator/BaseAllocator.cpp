#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>
#include <cstring>

namespace
{
// The first allocator constructed gets 17.
std::atomic<int32_t> gAllocatorIdentifierCounter{16};
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(gAllocatorIdentifierCounter.fetch_add(1) + 1),
      m_TotalRequestedBytes(0), m_TotalReservedBytes(0), m_BookKeepingMemoryUsage(0), m_PeakRequestedBytes(0),
      m_NumAllocations(0)
{
}

void* BaseAllocator::Reallocate(void*, size_t, int32_t)
{
    return nullptr;
}

void* BaseAllocator::MoveToNewBlock(void* pointer, size_t oldSize, size_t size, int32_t alignment)
{
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    Deallocate(pointer);
    return moved;
}

void BaseAllocator::RegisterAllocationData(size_t requestedSize, size_t overhead)
{
    m_TotalRequestedBytes += requestedSize;
    m_BookKeepingMemoryUsage += overhead;
    if (m_TotalRequestedBytes > m_PeakRequestedBytes)
        m_PeakRequestedBytes = m_TotalRequestedBytes;
    ++m_NumAllocations;
}

void BaseAllocator::RegisterDeallocationData(size_t requestedSize, size_t overhead)
{
    m_TotalRequestedBytes -= requestedSize;
    m_BookKeepingMemoryUsage -= overhead;
    --m_NumAllocations;
}
