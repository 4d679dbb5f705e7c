#pragma once
// System memory with a labelled header per block and a bit tree of every block, so the
// allocator knows its own blocks. Instances: "ALLOC_DEFAULT", "ALLOC_GAMEOBJECT",
// "ALLOC_GFX", "ALLOC_PROFILER".
//
// Small blocks (up to kCachedBlockLimit system bytes, alignment up to 16) that are
// released stay recorded in the tree and are kept on the releasing thread's free lists,
// up to kCacheBytesPerSize bytes per size, to be handed out again by that thread without
// a lock. A word in each system block's header says whether the block is live, so
// Contains is the tree (read without a lock) and that word. The statistics of a thread
// are kept in its own record and summed when asked; a thread's record, its statistics
// and its kept blocks go back to the allocator when the thread ends. Only new system
// blocks, blocks released past the kept amount, and resized blocks take the lock.
//
// The peak of requested bytes is exact while one thread allocates; with several, each
// thread measures its own growth against the others' total as of its start, so the
// peak may be missed by what other threads changed meanwhile.

#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

template <class LLAlloc> class ZemraDefaultAllocator : public BaseAllocator
{
public:
    explicit ZemraDefaultAllocator(const char* name);
    ~ZemraDefaultAllocator() override;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    [[nodiscard]] bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) const override;
    void* GetAllocationHeader(void* pointer) override { return pointer; }

    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    int32_t GetNumberOfAllocations() const override;
    size_t GetBookKeepingMemorySize() const override;

    // Bytes of the ownership tree (part of the bookkeeping bytes).
    size_t GetTreeBytes() const;
    // Released small system blocks kept for reuse, over all threads.
    size_t GetCachedBlockCount() const;

    static constexpr size_t kCachedBlockLimit = 512;
    static constexpr size_t kCacheBytesPerSize = 16384;
    // Threads' records an allocator can have at once on one thread's side.
    static constexpr int kThreadSlots = 8;

    struct ThreadRecord;

private:
    // Per-block overhead counted in the statistics.
    static constexpr size_t kBlockOverhead = 19;
    static constexpr size_t kCacheStep = 16;
    static constexpr size_t kCacheSizes = kCachedBlockLimit / kCacheStep;

    struct Totals
    {
        int64_t requested;
        int64_t count;
        int64_t peak;
    };
    // Base totals plus every live thread record; the caller holds the registry lock.
    Totals SumLocked() const;
    Totals Sum() const;

    ThreadRecord* GetThreadRecord();
    ThreadRecord* FindThreadRecord();
    int PreferredSlot() const { return static_cast<int>(m_Serial % kThreadSlots); }
    ThreadRecord* BindThreadRecord();
    // Into the calling thread's record, or under the lock into the base totals.
    void AddStatistics(ThreadRecord* record, int64_t requested, int64_t count);
    void AddBaseStatistics(int64_t requested, int64_t count);
    // Records a new block in the tree; false when a table could not be had.
    [[nodiscard]] bool RecordBlock(void* pointer);
    void ForgetBlock(void* pointer);
    // A thread's record goes back: kept blocks freed, statistics into the base totals.
    void RetireRecord(ThreadRecord* record);

    static void ThreadEnded();
    friend struct DefaultAllocatorThreadEnd;

    // Contains reads the tree without the lock (its tables are atomic); changes take it.
    const AllocationBitTree& TreeForLookup() const NO_THREAD_SAFETY_ANALYSIS { return m_Tree; }

    const uint64_t m_Serial;
    AllocationBitTree m_Tree GUARDED_BY(m_Lock);
    mutable AllocatorLock m_Lock;
    // Totals of the ended threads and of work done without a thread record.
    int64_t m_BaseRequested GUARDED_BY(m_Lock) = 0;
    int64_t m_BaseCount GUARDED_BY(m_Lock) = 0;
    int64_t m_BasePeak GUARDED_BY(m_Lock) = 0;
};

class LowLevelAllocator;
extern template class ZemraDefaultAllocator<LowLevelAllocator>;
