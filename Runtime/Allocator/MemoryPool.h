#pragma once
// Hands out blocks of one fixed size from larger chunks ("bubbles") taken from the
// memory manager under the pool's label. Released blocks go on a free list for
// reuse; bubbles are returned only all at once (DeallocateAll or destruction).
// No lock: one thread at a time, as the owner arranges.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>

class MemoryPool
{
public:
    // threadCheck and name are accepted and not kept. blockSize below 8 becomes 8 (a
    // free block holds the free-list link); bubbleSize must hold at least one block.
    MemoryPool(bool threadCheck, const char* name, int32_t blockSize, int32_t bubbleSize, MemoryLabel label);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // One block; null when no bubble could be had.
    void* Allocate();
    // A block for a request of up to the block size; larger requests log and get null.
    void* Allocate(size_t size);
    // The pool does not check that the block is one of its own. Null is ignored.
    void Deallocate(void* pointer);
    void AllocNewBubble();
    // Frees every bubble; blocks still held by callers become invalid.
    void DeallocateAll();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    int32_t GetBubbleSize() const { return m_BubbleSize; }
    int32_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    MemoryLabel GetLabel() const { return m_Label; }

    // The process-wide pool list (label 62 "PoolAlloc"): created and destroyed by the
    // core start-up step "memory pools" (RegisterCoreStartup).
    static void StaticInitialize();
    static void StaticDestroy();

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    uint32_t m_BlockSize;
    int32_t m_BubbleSize;
    int32_t m_BlocksPerBubble;
    DynamicArray<void*> m_Bubbles;
    FreeBlock* m_FreeList;
    MemoryLabel m_Label;
};

// Appends a pool to the process-wide list, which then owns it: the pool must have
// been allocated under label 62 "PoolAlloc" (the list frees it under that label).
void RegisterMemoryPool(MemoryPool* pool);
// Pools registered in the process-wide list (tests and tools).
size_t GetRegisteredMemoryPoolCount();
// Empty; the start-up without graphics calls it once its settings are loaded.
void MemoryPoolStartupHook();
