#pragma once
// A heap of pools taken from system memory, each managed by a TLSF heap, plus a list
// of large blocks taken one by one. Requests of a quarter of the pool size or more
// never make a new pool; a pool is returned to the system when its last block goes.
// The fallback heap "ALLOC_FALLBACK" is one (1 MiB pools, split limit 0, locking on).

#include "Runtime/Allocator/BaseAllocator.h"
#include "base/Threads/Mutex.h"

template <class LLAlloc> class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(uint32_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    // The main thread may ask a pool it alone uses without the lock (OptionalLock): the analysis does
    // not follow a lock taken on a condition.
    [[nodiscard]] bool Contains(const void* pointer) NO_THREAD_SAFETY_ANALYSIS override;
    [[nodiscard]] bool CheckIntegrity() override;
    [[nodiscard]] bool ValidatePointer(void* /*pointer*/) override { return true; }
    void GetFreeBlockHistogram(int32_t* counts, int32_t bucketCount) override;
    void GetUsedBlockHistogram(int32_t* counts, int32_t bucketCount) override;
    size_t GetPtrSize(const void* pointer) const override;
    void* GetAllocationHeader(void* pointer) override { return pointer; }

    // Inspection for tests and tools.
    int32_t GetPoolCount();
    int32_t GetLargeAllocationCount();
    // Sum of tlsf_check_heap over the pools (0 when every heap is consistent).
    int32_t CheckHeaps();

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        void* tlsfHeap;
        void* memory;
        uint32_t size;
        int32_t allocationCount;
        int32_t allocationSize;
        [[nodiscard]] bool ContainsRaw(const void* raw) const
        {
            const char* bytes = static_cast<const char*>(raw);
            const char* start = static_cast<const char*>(memory);
            return bytes >= start && bytes < start + size;
        }
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* memory;
        void* userPointer;
        size_t size;
    };

    // The two pool lists are circular; head is null when empty.
    struct PoolList
    {
        PoolElement* head = nullptr;
    };

    static size_t PaddedSize(size_t size, int32_t alignment);
    void* AllocateFromList(PoolList& list, size_t padded, size_t size);
    PoolElement* FindPool(const void* raw) REQUIRES(m_Mutex);
    // Visits the small pools, then the large ones, until `stopAt(pool)` answers true; answers that
    // pool, or null when every pool was visited.
    template <class Visit> PoolElement* VisitPools(Visit stopAt) REQUIRES(m_Mutex);
    PoolList& ListOf(PoolElement* pool) REQUIRES(m_Mutex);
    void LinkFront(PoolList& list, PoolElement* pool);
    void Unlink(PoolList& list, PoolElement* pool);
    void* MakeBlock(void* raw, size_t size, int32_t alignment);
    void DeallocateLocked(void* pointer) REQUIRES(m_Mutex);

    size_t m_SplitLimit;
    PoolList m_SmallPools GUARDED_BY(m_Mutex);
    PoolList m_LargePools GUARDED_BY(m_Mutex);
    Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations GUARDED_BY(m_Mutex);
};

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
