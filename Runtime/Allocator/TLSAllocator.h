#pragma once
// One process-wide front that forwards each call to the calling thread's stack
// allocator, found through a thread-local slot. Only one instance is meant to
// exist: every instance shares the same slot.

#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

class MemoryManager;

template <class UnderlyingAllocator> class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    // manager: the memory manager a finished thread's stack is returned to (label 6
    // "Manager"); null means the process-wide one.
    explicit TLSAllocator(const char* name, MemoryManager* manager = nullptr);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    [[nodiscard]] bool Contains(const void* pointer) override;
    [[nodiscard]] bool IsAssigned() const override;
    [[nodiscard]] bool CheckIntegrity() override { return true; }
    size_t GetPtrSize(const void* pointer) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    void ThreadInitialize(BaseAllocator* allocator) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool /*cleanup*/) override {}

    // False without a stack or when the calling thread's stack does not own it.
    [[nodiscard]] bool TryDeallocate(void* pointer);
    UnderlyingAllocator* GetCurrentAllocator() const;

private:
    std::atomic<UnderlyingAllocator*> m_ThreadTempAllocators[kMaxThreads];
    MemoryManager* m_Manager;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
