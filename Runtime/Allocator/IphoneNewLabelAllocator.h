#pragma once
// The allocator of label 2 "NewDelete" (the global operator new): the C library's
// malloc family. Which blocks are its own is answered from its own records (a bit
// tree of the live blocks): the C library offers no safe size query for a pointer
// it may not have handed out; that question takes no lock. It keeps no statistics.

#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}
    ~IphoneNewLabelAllocator() override = default;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    [[nodiscard]] bool Contains(const void* pointer) override;

    // The C library's size of one of this allocator's blocks; 0 for any other pointer.
    size_t GetSystemBlockSize(const void* pointer);
    // The same: a block moved to another label's allocator keeps that many bytes (with no size
    // it would arrive empty).
    size_t GetPtrSize(const void* pointer) const override;

private:
    [[nodiscard]] bool Record(void* pointer);
    void Forget(void* pointer);

    // Contains reads the tree without the lock (its tables are atomic); changes take it.
    const AllocationBitTree& TreeForLookup() const NO_THREAD_SAFETY_ANALYSIS { return m_Tree; }

    AllocationBitTree m_Tree GUARDED_BY(m_Lock);
    AllocatorLock m_Lock;
};
