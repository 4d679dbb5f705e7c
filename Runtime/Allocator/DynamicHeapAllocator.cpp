#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Runtime/Allocator/BitHelpers.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/tlsf.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <cstring>
#include <sanitizer/asan_interface.h>

namespace
{
// Holds the mutex only when asked to.
class OptionalLock
{
public:
    OptionalLock(Mutex& mutex, bool take) : m_Mutex(take ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~OptionalLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Mutex* m_Mutex;
};

struct HistogramState
{
    int32_t* counts;
    int32_t bucketCount;
    bool used;
};

void HistogramWalker(void*, size_t size, bool used, void* user)
{
    HistogramState* state = static_cast<HistogramState*>(user);
    if (used != state->used || size == 0)
        return;
    int bucket = HighestBit(size);
    if (bucket > state->bucketCount - 1)
        bucket = state->bucketCount - 1;
    ++state->counts[bucket];
}

void SilentWalker(void*, size_t, bool, void*) {}
} // namespace

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(uint32_t poolSize, size_t splitLimit, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_PoolSize(poolSize),
      m_LargeAllocations(nullptr)
{
}

template <class LLAlloc> DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        while (list->head != nullptr)
        {
            PoolElement* pool = list->head;
            Unlink(*list, pool);
            ASAN_UNPOISON_MEMORY_REGION(pool->memory, pool->size);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
    }
    while (m_LargeAllocations != nullptr)
    {
        LargeAllocation* large = m_LargeAllocations;
        m_LargeAllocations = large->next;
        LLAlloc::Free(large->memory);
        LLAlloc::Free(large);
    }
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::PaddedSize(size_t size, int32_t alignment)
{
    size_t padded = AllocationHeader::NeededSize(size, alignment);
    if (padded > 32)
    {
        // The TLSF second-level granularity: 32 subdivisions per power of two.
        const size_t granule = size_t(1) << HighestBit(padded >> 5);
        padded = (padded + granule - 1) & ~(granule - 1);
    }
    return padded;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::LinkFront(PoolList& list, PoolElement* pool)
{
    if (list.head == nullptr)
    {
        pool->prev = pool;
        pool->next = pool;
    }
    else
    {
        pool->next = list.head;
        pool->prev = list.head->prev;
        list.head->prev->next = pool;
        list.head->prev = pool;
    }
    list.head = pool;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, PoolElement* pool)
{
    if (pool->next == pool)
    {
        list.head = nullptr;
        return;
    }
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
    if (list.head == pool)
        list.head = pool->next;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolList& DynamicHeapAllocator<LLAlloc>::ListOf(PoolElement* pool)
{
    PoolElement* head = m_SmallPools.head;
    if (head != nullptr)
    {
        PoolElement* element = head;
        do
        {
            if (element == pool)
                return m_SmallPools;
            element = element->next;
        } while (element != head);
    }
    return m_LargePools;
}

template <class LLAlloc>
template <class Visit>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::VisitPools(Visit stopAt)
{
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        PoolElement* head = list->head;
        if (head == nullptr)
            continue;
        PoolElement* element = head;
        do
        {
            if (stopAt(element))
                return element;
            element = element->next;
        } while (element != head);
    }
    return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(const void* raw)
{
    return VisitPools([raw](PoolElement* pool) { return pool->ContainsRaw(raw); });
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::MakeBlock(void* raw, size_t size, int32_t alignment)
{
    void* pointer = AllocationHeader::Write(raw, size, alignment);
    RegisterAllocationData(size, 19);
    return pointer;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromList(PoolList& list, size_t padded, size_t size)
{
    if (list.head != nullptr)
    {
        if (void* raw = tlsf_allocate(list.head->tlsfHeap, padded))
            return raw;
    }
    if (size >= m_PoolSize / 4)
        return nullptr;

    if (list.head != nullptr)
    {
        // From the last pool towards the first; the one that serves moves to the front.
        PoolElement* pool = list.head->prev;
        while (pool != list.head)
        {
            if (void* raw = tlsf_allocate(pool->tlsfHeap, padded))
            {
                Unlink(list, pool);
                LinkFront(list, pool);
                return raw;
            }
            pool = pool->prev;
        }
    }

    size_t poolSize = m_PoolSize;
    if (poolSize <= 2 * size)
        return nullptr;
    void* memory = nullptr;
    while (poolSize > 2 * size)
    {
        memory = LLAlloc::Malloc(poolSize);
        if (memory != nullptr)
            break;
        poolSize /= 2;
    }
    if (memory == nullptr)
        return nullptr;
    PoolElement* pool = static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement)));
    void* heap = pool != nullptr ? tlsf_create(memory, poolSize) : nullptr;
    if (heap == nullptr)
    {
        LLAlloc::Free(pool);
        LLAlloc::Free(memory);
        return nullptr;
    }
    // Under AddressSanitizer every byte of a pool that no caller holds is poisoned,
    // so overflows and late uses of the heap's blocks are still caught. The heap
    // itself is built without instrumentation and may touch poisoned bytes.
    ASAN_POISON_MEMORY_REGION(memory, poolSize);
    m_TotalReservedBytes += poolSize;
    pool->tlsfHeap = heap;
    pool->memory = memory;
    pool->size = static_cast<uint32_t>(poolSize);
    pool->allocationCount = 0;
    pool->allocationSize = 0;
    LinkFront(list, pool);
    return tlsf_allocate(heap, padded);
}

template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int32_t alignment)
{
    // The pool lists change under every request (the serving pool moves to the
    // front), so the mutex is held throughout whatever the locking setting.
    Mutex::AutoLock lock(m_Mutex);
    if (AllocationHeader::NeededSize(size, alignment) == 0)
        return nullptr;
    const size_t padded = PaddedSize(size, alignment);
    PoolList& list = padded < m_SplitLimit ? m_SmallPools : m_LargePools;

    void* raw = AllocateFromList(list, padded, size);
    if (raw != nullptr)
    {
        const size_t padding = AllocationHeader::PaddingFor(raw, alignment);
        ASAN_UNPOISON_MEMORY_REGION(raw, AllocationHeader::kSizeWordBytes + padding + size);
        list.head->allocationCount += 1;
        list.head->allocationSize += static_cast<int32_t>(size);
        return MakeBlock(raw, size, alignment);
    }

    void* memory = LLAlloc::Malloc(padded);
    LargeAllocation* large =
        memory != nullptr ? static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation))) : nullptr;
    if (large == nullptr)
    {
        LLAlloc::Free(memory);
        PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
        return nullptr;
    }
    void* pointer = MakeBlock(memory, size, alignment);
    large->memory = memory;
    large->userPointer = pointer;
    large->size = size;
    large->next = m_LargeAllocations;
    m_LargeAllocations = large;
    m_TotalReservedBytes += size;
    return pointer;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    DeallocateLocked(pointer);
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::DeallocateLocked(void* pointer)
{
    const size_t size = AllocationHeader::GetSize(pointer);
    void* raw = AllocationHeader::GetRaw(pointer);

    if (PoolElement* pool = FindPool(raw))
    {
        RegisterDeallocationData(size, 19);
        pool->allocationCount -= 1;
        pool->allocationSize -= static_cast<int32_t>(size);
        ASAN_POISON_MEMORY_REGION(raw, tlsf_block_size(raw));
        tlsf_release(pool->tlsfHeap, raw);
        if (pool->allocationCount == 0)
        {
            ASAN_UNPOISON_MEMORY_REGION(pool->memory, pool->size);
            Unlink(ListOf(pool), pool);
            m_TotalReservedBytes -= pool->size;
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
        return;
    }

    LargeAllocation** link = &m_LargeAllocations;
    while (*link != nullptr && (*link)->memory != raw)
        link = &(*link)->next;
    if (*link == nullptr)
    {
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
        return;
    }
    RegisterDeallocationData(size, 19);
    LargeAllocation* large = *link;
    *link = large->next;
    m_TotalReservedBytes -= large->size;
    LLAlloc::Free(large->memory);
    LLAlloc::Free(large);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int32_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    Mutex::AutoLock lock(m_Mutex);
    const size_t needed = AllocationHeader::NeededSize(size, alignment);
    if (needed == 0)
        return nullptr;
    const size_t oldSize = AllocationHeader::GetSize(pointer);
    const size_t oldPadding = AllocationHeader::GetPadding(pointer);
    void* raw = AllocationHeader::GetRaw(pointer);

    if (PoolElement* pool = FindPool(raw))
    {
        // The pool's heap resizes the block where it stands; a block that must
        // move goes through Allocate and Deallocate below, which keep both
        // pools' counts right.
        const size_t oldBlockSize = tlsf_block_size(raw);
        // The block stays where it is, but a smaller alignment moves the contents down: they
        // must still lie inside the block, where the old padding put them, when they move.
        if (tlsf_resize_in_place(pool->tlsfHeap, raw,
                                 AllocationHeader::SizeToResizeInPlace(pointer, size, needed)) != nullptr)
        {
            const size_t newBlockSize = tlsf_block_size(raw);
            const size_t touched = oldBlockSize > newBlockSize ? oldBlockSize : newBlockSize;
            ASAN_UNPOISON_MEMORY_REGION(raw, touched);
            const size_t newPadding = AllocationHeader::PaddingFor(raw, alignment);
            char* bytes = static_cast<char*>(raw);
            if (newPadding != oldPadding)
                std::memmove(bytes + newPadding + AllocationHeader::kSizeWordBytes,
                             bytes + oldPadding + AllocationHeader::kSizeWordBytes,
                             oldSize < size ? oldSize : size);
            void* moved = AllocationHeader::Write(raw, size, alignment);
            ASAN_POISON_MEMORY_REGION(raw, touched);
            ASAN_UNPOISON_MEMORY_REGION(raw, AllocationHeader::kSizeWordBytes + newPadding + size);
            RegisterDeallocationData(oldSize, 19);
            RegisterAllocationData(size, 19);
            return moved;
        }
    }

    return MoveToNewBlock(pointer, oldSize, size, alignment);
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Contains(const void* pointer)
{
    OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThread::IsMainThread());
    if (FindPool(pointer) != nullptr)
        return true;
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
    {
        if (large->userPointer == pointer)
            return true;
    }
    return false;
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* pointer) const
{
    return AllocationHeader::GetSize(pointer);
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    CheckHeaps();
    Mutex::AutoLock lock(m_Mutex);
    VisitPools(
        [&](PoolElement* pool)
        {
            tlsf_walk_blocks(pool->tlsfHeap, &SilentWalker, nullptr);
            return false;
        });
    return true;
}

template <class LLAlloc> int32_t DynamicHeapAllocator<LLAlloc>::CheckHeaps()
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t status = 0;
    VisitPools(
        [&](PoolElement* pool)
        {
            status += tlsf_check_heap(pool->tlsfHeap);
            return false;
        });
    return status;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::GetFreeBlockHistogram(int32_t* counts, int32_t bucketCount)
{
    if (counts == nullptr || bucketCount <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    for (int32_t i = 0; i < bucketCount; ++i)
        counts[i] = 0;
    HistogramState state{counts, bucketCount, false};
    VisitPools(
        [&](PoolElement* pool)
        {
            tlsf_walk_blocks(pool->tlsfHeap, &HistogramWalker, &state);
            return false;
        });
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::GetUsedBlockHistogram(int32_t* counts, int32_t bucketCount)
{
    if (counts == nullptr || bucketCount <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    HistogramState state{counts, bucketCount, true};
    VisitPools(
        [&](PoolElement* pool)
        {
            tlsf_walk_blocks(pool->tlsfHeap, &HistogramWalker, &state);
            return false;
        });
}

template <class LLAlloc> int32_t DynamicHeapAllocator<LLAlloc>::GetPoolCount()
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t count = 0;
    VisitPools(
        [&](PoolElement*)
        {
            ++count;
            return false;
        });
    return count;
}

template <class LLAlloc> int32_t DynamicHeapAllocator<LLAlloc>::GetLargeAllocationCount()
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t count = 0;
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
        ++count;
    return count;
}

template class DynamicHeapAllocator<LowLevelAllocator>;
