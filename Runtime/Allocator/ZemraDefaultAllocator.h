#pragma once
// System memory with a labelled header per block and a bit tree of every live block,
// so the allocator knows its own blocks. Instances: "ALLOC_DEFAULT",
// "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER".
//
// Contains reads the tree without a lock, so the memory manager's ownership questions
// never wait. Allocate and Deallocate hold a short lock for the tree and the
// statistics only. Small system blocks (up to kCachedBlockLimit bytes with their
// header) are kept on per-size free lists when released, up to kCacheBytesPerSize
// bytes per size, and handed out again before the C library is asked; they leave the
// statistics when released like any block.

#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"

template <class LLAlloc> class ZemraDefaultAllocator : public BaseAllocator
{
public:
    explicit ZemraDefaultAllocator(const char* name);
    ~ZemraDefaultAllocator() override;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) const override;
    void* GetAllocationHeader(void* pointer) override { return pointer; }

    // Bytes of the ownership tree (part of the bookkeeping bytes).
    size_t GetTreeBytes();
    // Released small system blocks kept for reuse.
    size_t GetCachedBlockCount();

    static constexpr size_t kCachedBlockLimit = 512;
    static constexpr size_t kCacheBytesPerSize = 65536;

private:
    // Per-block overhead counted in the statistics.
    static constexpr size_t kBlockOverhead = 19;
    static constexpr size_t kCacheStep = 16;
    static constexpr size_t kCacheSizes = kCachedBlockLimit / kCacheStep;

    struct CachedBlock
    {
        CachedBlock* next;
    };
    struct CacheList
    {
        CachedBlock* first = nullptr;
        size_t count = 0;
    };

    // The system block for `needed` raw bytes: a cached one when there is one.
    void* TakeRawBlock(size_t needed);
    // Records a block; on failure the raw block goes back to the system.
    bool RegisterBlock(void* pointer, size_t size);
    // Forgets a block and keeps or frees its raw block.
    void ReleaseBlock(void* pointer, size_t size, void* raw);

    AllocationBitTree m_Tree;
    AllocatorLock m_Lock;
    CacheList m_Cache[kCacheSizes];
};

class LowLevelAllocator;
extern template class ZemraDefaultAllocator<LowLevelAllocator>;
