#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>
#include <cstring>

namespace
{
// The first allocator constructed gets 17.
std::atomic<int32_t> gAllocatorIdentifierCounter{16};

uint32_t ReadWord(const void* address)
{
    uint32_t value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

void WriteWord(void* address, uint32_t value)
{
    std::memcpy(address, &value, sizeof(value));
}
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

namespace AllocationHeader
{
size_t PaddingFor(const void* raw, int32_t alignment)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + kSizeWordBytes;
    const uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    return ((start + mask) & ~mask) - start;
}

void* Write(void* raw, size_t size, int32_t alignment)
{
    const size_t padding = PaddingFor(raw, alignment);
    char* pointer = static_cast<char*>(raw) + kSizeWordBytes + padding;
    WriteWord(pointer - kSizeWordBytes, static_cast<uint32_t>(size << 1) | (padding != 0 ? 1u : 0u));
    if (padding != 0)
        WriteWord(pointer - 2 * kSizeWordBytes, static_cast<uint32_t>(padding));
    return pointer;
}

size_t GetSize(const void* pointer)
{
    return ReadWord(static_cast<const char*>(pointer) - kSizeWordBytes) >> 1;
}

size_t GetPadding(const void* pointer)
{
    const char* bytes = static_cast<const char*>(pointer);
    if ((ReadWord(bytes - kSizeWordBytes) & 1u) == 0)
        return 0;
    return ReadWord(bytes - 2 * kSizeWordBytes);
}

void* GetRaw(const void* pointer)
{
    return const_cast<char*>(static_cast<const char*>(pointer)) - kSizeWordBytes - GetPadding(pointer);
}
} // namespace AllocationHeader
