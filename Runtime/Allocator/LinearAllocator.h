#pragma once
// Hands out memory for short-lived objects by bumping a cursor through a chain of blocks
// and frees everything at once (Purge). Space left at the end of a block when a larger
// request opens a new one stays unused until the purge. No lock: one owner at a time.

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>

class LinearAllocator
{
public:
    // blockSize: the least size of a new block in bytes (remote calls use 1024); the
    // blocks' memory is taken under label.
    LinearAllocator(size_t blockSize, MemoryLabel label);
    ~LinearAllocator();
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;

    // size bytes at alignment (a power of two), valid until the next purge; null only when
    // the engine allocator has no memory for a new block.
    void* Allocate(size_t size, size_t alignment);
    // releaseAll frees every block; otherwise the first block is kept and rewound.
    void Purge(bool releaseAll = false);

    size_t GetBlockCount() const;
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    struct Links
    {
        Links* next;
        Links* previous;
    };
    struct Block : Links
    {
        char* start;
        char* cursor;
        size_t capacity;
        MemoryLabel label;
    };

    Block* AddBlock(size_t size);
    [[nodiscard]] bool IsEmpty() const { return m_Blocks.next == &m_Blocks; }

    // The list head: an empty list points to itself.
    Links m_Blocks;
    size_t m_BlockSize;
    MemoryLabel m_Label;
};
