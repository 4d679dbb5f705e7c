#include "Runtime/Allocator/ZemraDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstring>

template <class LLAlloc>
ZemraDefaultAllocator<LLAlloc>::ZemraDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc> bool ZemraDefaultAllocator<LLAlloc>::RegisterBlock(void* pointer, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t treeBefore = m_Tree.GetBookkeepingBytes();
    if (!m_Tree.Insert(pointer))
    {
        m_BookKeepingMemoryUsage += m_Tree.GetBookkeepingBytes() - treeBefore;
        return false;
    }
    m_BookKeepingMemoryUsage += m_Tree.GetBookkeepingBytes() - treeBefore;
    RegisterAllocationData(size, kBlockOverhead);
    m_TotalReservedBytes += size + kBlockOverhead;
    return true;
}

template <class LLAlloc> void ZemraDefaultAllocator<LLAlloc>::UnregisterBlock(void* pointer, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t treeBefore = m_Tree.GetBookkeepingBytes();
    m_Tree.Remove(pointer);
    m_BookKeepingMemoryUsage -= treeBefore - m_Tree.GetBookkeepingBytes();
    RegisterDeallocationData(size, kBlockOverhead);
    m_TotalReservedBytes -= size + kBlockOverhead;
}

template <class LLAlloc> void* ZemraDefaultAllocator<LLAlloc>::Allocate(size_t size, int32_t alignment)
{
    const size_t needed = AllocationHeader::NeededSize(size, alignment);
    if (needed == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(needed);
    if (raw == nullptr)
        return nullptr;
    void* pointer = AllocationHeader::Write(raw, size, alignment);
    if (!RegisterBlock(pointer, size))
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    return pointer;
}

template <class LLAlloc> void ZemraDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    UnregisterBlock(pointer, AllocationHeader::GetSize(pointer));
    LLAlloc::Free(AllocationHeader::GetRaw(pointer));
}

template <class LLAlloc>
void* ZemraDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int32_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    const size_t needed = AllocationHeader::NeededSize(size, alignment);
    if (needed == 0)
        return nullptr;
    const size_t oldSize = AllocationHeader::GetSize(pointer);
    const size_t oldPadding = AllocationHeader::GetPadding(pointer);
    void* raw = LLAlloc::Realloc(AllocationHeader::GetRaw(pointer), needed);
    if (raw == nullptr)
        return nullptr;

    const size_t newPadding = AllocationHeader::PaddingFor(raw, alignment);
    char* rawBytes = static_cast<char*>(raw);
    if (newPadding != oldPadding)
        std::memmove(rawBytes + newPadding + AllocationHeader::kSizeWordBytes,
                     rawBytes + oldPadding + AllocationHeader::kSizeWordBytes,
                     oldSize < size ? oldSize : size);
    void* moved = AllocationHeader::Write(raw, size, alignment);

    UnregisterBlock(pointer, oldSize);
    if (!RegisterBlock(moved, size))
    {
        // The block exists but could not be recorded; without a record it could
        // never be released through the allocator again.
        LLAlloc::Free(raw);
        return nullptr;
    }
    return moved;
}

template <class LLAlloc> bool ZemraDefaultAllocator<LLAlloc>::Contains(const void* pointer)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Tree.Contains(pointer);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetPtrSize(const void* pointer) const
{
    return AllocationHeader::GetSize(pointer);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetTreeBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Tree.GetBookkeepingBytes();
}

template class ZemraDefaultAllocator<LowLevelAllocator>;
