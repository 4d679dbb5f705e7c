#include "Runtime/NavMesh/NavMeshNodePool.h"

#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cstring>

dtNodePool::~dtNodePool()
{
    NavFree(m_Nodes);
    NavFree(m_Next);
    NavFree(m_First);
}

bool dtNodePool::init(int maxNodes, int bucketCount)
{
    if (maxNodes <= 0 || maxNodes > kMaxNodes || bucketCount <= 0 || (bucketCount & (bucketCount - 1)) != 0)
        return false;
    m_Nodes = static_cast<dtNode*>(NavAllocate(sizeof(dtNode) * maxNodes));
    m_Next = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * maxNodes));
    m_First = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * bucketCount));
    if (m_Nodes == nullptr || m_Next == nullptr || m_First == nullptr)
        return false;
    m_Capacity = maxNodes;
    m_BucketCount = bucketCount;
    m_HashShift = 32;
    for (int count = bucketCount; count > 1; count >>= 1)
        --m_HashShift;
    std::memset(static_cast<void*>(m_Nodes), 0, sizeof(dtNode) * maxNodes);
    std::memset(m_Next, 0xFF, sizeof(uint16_t) * maxNodes);
    clear();
    return true;
}

void dtNodePool::clear()
{
    std::memset(m_First, 0xFF, sizeof(uint16_t) * m_BucketCount);
    m_Count = 0;
}

dtNodeQueue::~dtNodeQueue()
{
    NavFree(m_Heap);
}

bool dtNodeQueue::init(int capacity)
{
    m_Heap = static_cast<Entry*>(NavAllocate(sizeof(Entry) * (capacity + 1)));
    if (m_Heap == nullptr)
        return false;
    m_Capacity = capacity;
    m_Size = 0;
    return true;
}

void dtNodeQueue::bubbleUp(int index, Entry entry)
{
    int parent = (index - 1) / 2;
    while (index > 0 && m_Heap[parent].total > entry.total)
    {
        place(index, m_Heap[parent]);
        index = parent;
        parent = (index - 1) / 2;
    }
    place(index, entry);
}

void dtNodeQueue::trickleDown(int index, Entry entry)
{
    int child = index * 2 + 1;
    while (child < m_Size)
    {
        // Which child is smaller is a coin toss: chosen without a branch.
        child += int(child + 1 < m_Size && m_Heap[child].total > m_Heap[child + 1].total);
        place(index, m_Heap[child]);
        index = child;
        child = index * 2 + 1;
    }
    bubbleUp(index, entry);
}

void dtNodeQueue::push(dtNode* node)
{
    // The heap holds each pool node at most once, so it cannot outgrow the pool's capacity.
    if (m_Size >= m_Capacity + 1)
        return;
    ++m_Size;
    bubbleUp(m_Size - 1, Entry{node->total, node});
}

dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_Heap[0].node;
    --m_Size;
    trickleDown(0, m_Heap[m_Size]);
    return result;
}

void dtNodeQueue::modify(dtNode* node)
{
    // Every move in the heap records the node's place; a node not in the heap is left alone.
    const int32_t index = node->heapIndex;
    if (index >= 0 && index < m_Size && m_Heap[index].node == node)
        bubbleUp(index, Entry{node->total, node});
}
