#include "Runtime/Allocator/ZemraDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZEMRA_POISON(address, bytes) ASAN_POISON_MEMORY_REGION((address), (bytes))
#define ZEMRA_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION((address), (bytes))
#else
#define ZEMRA_POISON(address, bytes) ((void)(address), (void)(bytes))
#define ZEMRA_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

template <class LLAlloc>
ZemraDefaultAllocator<LLAlloc>::ZemraDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc> ZemraDefaultAllocator<LLAlloc>::~ZemraDefaultAllocator()
{
    for (size_t index = 0; index < kCacheSizes; ++index)
    {
        CacheList& list = m_Cache[index];
        while (CachedBlock* block = list.first)
        {
            ZEMRA_UNPOISON(block, (index + 1) * kCacheStep);
            list.first = block->next;
            LLAlloc::Free(block);
        }
        list.count = 0;
    }
}

template <class LLAlloc> bool ZemraDefaultAllocator<LLAlloc>::RegisterBlock(void* pointer, size_t size)
{
    const size_t treeBefore = m_Tree.GetBookkeepingBytes();
    const bool recorded = m_Tree.Insert(pointer);
    m_BookKeepingMemoryUsage += m_Tree.GetBookkeepingBytes() - treeBefore;
    if (!recorded)
        return false;
    RegisterAllocationData(size, kBlockOverhead);
    m_TotalReservedBytes += size + kBlockOverhead;
    return true;
}

template <class LLAlloc>
void ZemraDefaultAllocator<LLAlloc>::ReleaseBlock(void* pointer, size_t size, void* raw)
{
    // A system block of a cached size goes on its free list while the list has room.
    const size_t capacity = raw != nullptr ? LLAlloc::GetSize(raw) : 0;
    const bool cacheable = capacity != 0 && capacity <= kCachedBlockLimit && capacity % kCacheStep == 0;
    {
        AllocatorLock::AutoLock lock(m_Lock);
        const size_t treeBefore = m_Tree.GetBookkeepingBytes();
        m_Tree.Remove(pointer);
        m_BookKeepingMemoryUsage -= treeBefore - m_Tree.GetBookkeepingBytes();
        RegisterDeallocationData(size, kBlockOverhead);
        m_TotalReservedBytes -= size + kBlockOverhead;
        if (cacheable)
        {
            CacheList& list = m_Cache[capacity / kCacheStep - 1];
            if ((list.count + 1) * capacity <= kCacheBytesPerSize)
            {
                CachedBlock* block = static_cast<CachedBlock*>(raw);
                block->next = list.first;
                list.first = block;
                ++list.count;
                ZEMRA_POISON(block + 1, capacity - sizeof(CachedBlock));
                return;
            }
        }
    }
    if (raw != nullptr)
        LLAlloc::Free(raw);
}

template <class LLAlloc> void* ZemraDefaultAllocator<LLAlloc>::Allocate(size_t size, int32_t alignment)
{
    const size_t needed = AllocationHeader::NeededSize(size, alignment);
    if (needed == 0)
        return nullptr;
    size_t rawSize = needed;
    if (needed <= kCachedBlockLimit)
    {
        // Small blocks are taken at their cache size so that they can be reused.
        const size_t index = (needed - 1) / kCacheStep;
        rawSize = (index + 1) * kCacheStep;
        AllocatorLock::AutoLock lock(m_Lock);
        CacheList& list = m_Cache[index];
        if (CachedBlock* block = list.first)
        {
            ZEMRA_UNPOISON(block, rawSize);
            CachedBlock* const next = block->next;
            void* pointer = AllocationHeader::Write(block, size, alignment);
            if (!RegisterBlock(pointer, size))
                return nullptr; // the block stays cached
            list.first = next;
            --list.count;
            return pointer;
        }
    }
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* pointer = AllocationHeader::Write(raw, size, alignment);
    bool recorded;
    {
        AllocatorLock::AutoLock lock(m_Lock);
        recorded = RegisterBlock(pointer, size);
    }
    if (!recorded)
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
    ReleaseBlock(pointer, AllocationHeader::GetSize(pointer), AllocationHeader::GetRaw(pointer));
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

    // The old record goes (its system block is already resized or freed by Realloc).
    ReleaseBlock(pointer, oldSize, nullptr);
    bool recorded;
    {
        AllocatorLock::AutoLock lock(m_Lock);
        recorded = RegisterBlock(moved, size);
    }
    if (!recorded)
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
    return m_Tree.Contains(pointer);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetPtrSize(const void* pointer) const
{
    return AllocationHeader::GetSize(pointer);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetTreeBytes()
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Tree.GetBookkeepingBytes();
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetCachedBlockCount()
{
    AllocatorLock::AutoLock lock(m_Lock);
    size_t count = 0;
    for (const CacheList& list : m_Cache)
        count += list.count;
    return count;
}

template class ZemraDefaultAllocator<LowLevelAllocator>;
