#include "Runtime/Allocator/LinearAllocator.h"

#include <new>

namespace
{
uintptr_t AlignLinearCursor(uintptr_t cursor, size_t alignment)
{
    return ((cursor - 1) | (alignment - 1)) + 1;
}
} // namespace

LinearAllocator::LinearAllocator(size_t blockSize, MemoryLabel label)
    : m_Blocks{&m_Blocks, &m_Blocks}, m_BlockSize(blockSize), m_Label(label)
{
}

LinearAllocator::~LinearAllocator()
{
    Purge(true);
}

LinearAllocator::Block* LinearAllocator::AddBlock(size_t size)
{
    void* record = MemoryAllocate(sizeof(Block), 16, kMemPoolAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (record == nullptr)
        return nullptr;
    const size_t capacity = size > m_BlockSize ? size : m_BlockSize;
    char* memory = static_cast<char*>(
        MemoryAllocate(capacity, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (memory == nullptr)
    {
        MemoryFree(record, kMemPoolAlloc);
        return nullptr;
    }
    Block* block = new (record) Block{{&m_Blocks, m_Blocks.previous}, memory, memory, capacity, m_Label};
    m_Blocks.previous->next = block;
    m_Blocks.previous = block;
    return block;
}

void* LinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (IsEmpty() && AddBlock(size) == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(m_Blocks.previous);
    uintptr_t aligned = AlignLinearCursor(reinterpret_cast<uintptr_t>(block->cursor), alignment);
    if (aligned + size > reinterpret_cast<uintptr_t>(block->start) + block->capacity)
    {
        // A fresh block is 16-byte aligned; a larger alignment may need room to round up.
        const size_t needed = alignment > 16 ? size + alignment - 16 : size;
        block = AddBlock(needed);
        if (block == nullptr)
            return nullptr;
        aligned = AlignLinearCursor(reinterpret_cast<uintptr_t>(block->cursor), alignment);
    }
    block->cursor = reinterpret_cast<char*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}

void LinearAllocator::Purge(bool releaseAll)
{
    if (IsEmpty())
        return;
    Block* first = static_cast<Block*>(m_Blocks.next);
    Links* link = releaseAll ? first : first->next;
    while (link != &m_Blocks)
    {
        Block* block = static_cast<Block*>(link);
        link = block->next;
        block->previous->next = link;
        link->previous = block->previous;
        MemoryFree(block->start, block->label);
        MemoryFree(block, kMemPoolAlloc);
    }
    if (!releaseAll)
        first->cursor = first->start;
}

size_t LinearAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Links* link = m_Blocks.next; link != &m_Blocks; link = link->next)
        ++count;
    return count;
}
