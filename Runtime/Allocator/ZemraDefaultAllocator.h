#pragma once
// System memory with a labelled header per block and a bit tree of every live block,
// so the allocator knows its own blocks. Instances: "ALLOC_DEFAULT",
// "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER".

#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

template <class LLAlloc> class ZemraDefaultAllocator : public BaseAllocator
{
public:
    explicit ZemraDefaultAllocator(const char* name);
    ~ZemraDefaultAllocator() override = default;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) const override;
    void* GetAllocationHeader(void* pointer) override { return pointer; }

    // Bytes of the ownership tree (part of the bookkeeping bytes).
    size_t GetTreeBytes();

private:
    // Per-block overhead counted in the statistics.
    static constexpr size_t kBlockOverhead = 19;

    bool RegisterBlock(void* pointer, size_t size);
    void UnregisterBlock(void* pointer, size_t size);

    AllocationBitTree m_Tree;
    Mutex m_Mutex;
};

class LowLevelAllocator;
extern template class ZemraDefaultAllocator<LowLevelAllocator>;
