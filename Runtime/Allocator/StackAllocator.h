#pragma once
// A bump allocator over one block for temporary memory. Blocks may be released in
// any order: a released block below the top is marked and popped once everything
// above it is gone. What does not fit goes to the allocator of label 45
// "TempOverflow". Not thread-safe: a stack belongs to one thread.

#include "Runtime/Allocator/BaseAllocator.h"

class MemoryManager;

class StackAllocator : public BaseAllocator
{
public:
    // manager: the memory manager whose "TempOverflow" allocator takes what does not
    // fit; null means the process-wide one.
    StackAllocator(int32_t blockSize, const char* name, MemoryManager* manager = nullptr);
    ~StackAllocator() override;

    void* Allocate(size_t size, int32_t alignment) override;
    void* Reallocate(void* pointer, size_t size, int32_t alignment) override;
    void Deallocate(void* pointer) override;
    [[nodiscard]] bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) const override;
    // Grows the block by the peak overflow once the stack is empty and nothing is in
    // the overflow allocator.
    void FrameMaintenance(bool cleanup) override;

    // Resizes the block; only while the stack is empty. Keeps the old block when the
    // new one cannot be had.
    void SetBlockSize(size_t size);

    // True for the top, any pointer in the block while the stack is not empty, and
    // blocks the overflow allocator contains (the ownership test of the TLS front).
    [[nodiscard]] bool Owns(const void* pointer);

    [[nodiscard]] bool IsEmpty() const { return m_Top == nullptr; }
    size_t GetBlockSize() const { return m_BlockSize; }
    const void* GetBlock() const { return m_Block; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }

private:
    struct Header
    {
        char* previousTop;
        uint32_t sizeWord; // size << 1, bit 0 set once released but not yet popped
    };

    BaseAllocator* GetOverflowAllocator() const;
    [[nodiscard]] bool InBlock(const void* pointer) const;
    static Header ReadHeader(const void* pointer);
    static void WriteHeader(void* pointer, const Header& header);
    char* TopEnd() const;
    void ReleaseInBlock(char* pointer);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top;
    size_t m_OverflowBytes;
    size_t m_PeakOverflowBytes;
    MemoryManager* m_Manager;
};
