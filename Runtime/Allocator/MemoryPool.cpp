#include "Runtime/Allocator/MemoryPool.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <new>

namespace
{
using PoolList = DynamicArray<MemoryPool*>;
PoolList* gPoolList = nullptr;

PoolList* CreatePoolList()
{
    void* memory = MemoryAllocate(sizeof(PoolList), 16, kMemPoolAlloc, 0, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) PoolList(kMemPoolAlloc) : nullptr;
}
} // namespace

MemoryPool::MemoryPool(bool /*threadCheck*/, const char* /*name*/, int32_t blockSize, int32_t bubbleSize,
                       MemoryLabel label)
    : m_BlockSize(static_cast<uint32_t>(blockSize < 8 ? 8 : blockSize)), m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(bubbleSize / static_cast<int32_t>(blockSize < 8 ? 8 : blockSize)), m_Bubbles(label),
      m_FreeList(nullptr), m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
    m_Bubbles.ClearAndFree();
}

void* MemoryPool::Allocate()
{
    return Allocate(m_BlockSize);
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                 static_cast<int>(size), static_cast<int>(m_BlockSize)));
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AllocNewBubble();
    if (m_FreeList == nullptr)
        return nullptr;
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    return block;
}

void MemoryPool::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    FreeBlock* block = static_cast<FreeBlock*>(pointer);
    block->next = m_FreeList;
    m_FreeList = block;
}

void MemoryPool::AllocNewBubble()
{
    if (m_BlocksPerBubble <= 0)
        return; // a bubble smaller than a block holds nothing
    char* bubble = static_cast<char*>(
        MemoryAllocate(static_cast<size_t>(m_BubbleSize), 16, m_Label, 0, __FILE__, __LINE__));
    if (bubble == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Bubbles.push_back(bubble);
    for (int32_t i = 0; i < m_BlocksPerBubble - 1; ++i)
        reinterpret_cast<FreeBlock*>(bubble + static_cast<size_t>(i) * m_BlockSize)->next =
            reinterpret_cast<FreeBlock*>(bubble + static_cast<size_t>(i + 1) * m_BlockSize);
    reinterpret_cast<FreeBlock*>(bubble + static_cast<size_t>(m_BlocksPerBubble - 1) * m_BlockSize)->next =
        m_FreeList;
    m_FreeList = reinterpret_cast<FreeBlock*>(bubble);
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        MemoryFree(bubble, m_Label);
    m_Bubbles.clear();
    m_FreeList = nullptr;
}

void MemoryPool::StaticInitialize()
{
    if (gPoolList == nullptr)
        gPoolList = CreatePoolList();
}

void MemoryPool::StaticDestroy()
{
    if (gPoolList == nullptr)
        return;
    for (MemoryPool* pool : *gPoolList)
    {
        pool->~MemoryPool();
        MemoryFree(pool, kMemPoolAlloc);
    }
    gPoolList->~PoolList();
    MemoryFree(gPoolList, kMemPoolAlloc);
    gPoolList = nullptr;
}

void RegisterMemoryPool(MemoryPool* pool)
{
    if (pool == nullptr)
        return;
    // The list lives from the "memory pools" step to its clean-up; a pool registered outside
    // would never be destroyed.
    if (gPoolList == nullptr)
    {
        ErrorString("RegisterMemoryPool: the memory pools have not been started");
        return;
    }
    gPoolList->push_back(pool);
}

size_t GetRegisteredMemoryPoolCount()
{
    return gPoolList != nullptr ? gPoolList->size() : 0;
}

void MemoryPoolStartupHook() {}
