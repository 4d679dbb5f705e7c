#include "Runtime/Animation/kinemot/Memory.h"

#include <algorithm>

namespace kinemot::memory
{
namespace
{
constexpr size_t kBlockAlignment = 16;

uint8_t* AlignUp(uint8_t* p, size_t alignment)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((value + alignment - 1) & ~(uintptr_t(alignment) - 1));
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
{
    // Header, then up to 15 bytes of slack so the data start can be 16-byte aligned.
    const size_t total = sizeof(Block) + capacity + kBlockAlignment - 1;
    void* memory = MemoryAllocate(total, kBlockAlignment, kMemAnimation,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart = AlignUp(reinterpret_cast<uint8_t*>(block + 1), kBlockAlignment);
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_Tail)
        m_Tail->next = block;
    else
        m_Head = block;
    m_Tail = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (!m_Head)
    {
        Block* first = NewBlock(m_BlockSize);
        if (!first)
            return nullptr;
        Append(first);
    }
    // The fit test counts alignment - 1 bytes of slack whatever the cursor's alignment.
    const uint8_t* end = m_Tail->dataStart + m_Tail->capacity;
    if (static_cast<size_t>(end - m_Cursor) < size ||
        static_cast<size_t>(end - m_Cursor) - size < alignment - 1)
    {
        Block* block = NewBlock(std::max(m_BlockSize, size));
        if (!block)
            return nullptr;
        Append(block);
    }
    uint8_t* result = AlignUp(m_Cursor, alignment);
    m_Cursor = result + size;
    return result;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    Block* block = NewBlock(m_Head ? std::max(m_BlockSize, size) : size);
    if (!block)
        return;
    Append(block);
}

void ChainedAllocator::Reset()
{
    Block* block = m_Head;
    while (block)
    {
        Block* next = block->next;
        MemoryFree(block, kMemAnimation);
        block = next;
    }
    m_Head = m_Tail = nullptr;
    m_Cursor = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* b = m_Head; b; b = b->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetBlockCapacity(size_t index) const
{
    const Block* b = m_Head;
    for (; b && index > 0; --index)
        b = b->next;
    return b ? b->capacity : 0;
}

bool ChainedAllocator::IsInBlock(const void* pointer, size_t index) const
{
    const Block* b = m_Head;
    for (; b && index > 0; --index)
        b = b->next;
    if (!b)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    return p >= b->dataStart && p <= b->dataStart + b->capacity;
}

void* KinemotAllocator::Allocate(size_t size, size_t alignment)
{
    return MemoryAllocate(size, static_cast<int32_t>(alignment), static_cast<MemoryLabel>(m_Label),
                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void KinemotAllocator::Deallocate(void* pointer)
{
    if (pointer)
        MemoryFree(pointer, static_cast<MemoryLabel>(m_Label));
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    uint8_t* result = AlignUp(m_Cursor, alignment);
    if (result > m_End || static_cast<size_t>(m_End - result) < size)
        return nullptr;
    m_Cursor = result + size;
    return result;
}

} // namespace kinemot::memory
