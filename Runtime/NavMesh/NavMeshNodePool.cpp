#include "Runtime/NavMesh/NavMeshNodePool.h"

#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cstring>

uint32_t NavHashHandle(dtPolyHandle a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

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

dtNode* dtNodePool::findNodeFor(dtPolyHandle handle) const
{
    if (m_First == nullptr)
        return nullptr;
    const uint32_t bucket = NavHashHandle(handle) & uint32_t(m_BucketCount - 1);
    for (uint16_t i = m_First[bucket]; i != kNullIndex; i = m_Next[i])
    {
        if (m_Nodes[i].id == handle)
            return &m_Nodes[i];
    }
    return nullptr;
}

dtNode* dtNodePool::nodeFor(dtPolyHandle handle)
{
    if (dtNode* found = findNodeFor(handle))
        return found;
    if (m_First == nullptr || m_Count >= m_Capacity)
        return nullptr;
    const uint32_t bucket = NavHashHandle(handle) & uint32_t(m_BucketCount - 1);
    const uint16_t index = static_cast<uint16_t>(m_Count++);
    dtNode* node = &m_Nodes[index];
    node->cost = 0.0f;
    node->total = 0.0f;
    node->parentAndState = 0;
    node->id = handle;
    node->heapIndex = -1;
    m_Next[index] = m_First[bucket];
    m_First[bucket] = index;
    return node;
}

dtNodeQueue::~dtNodeQueue()
{
    NavFree(m_Heap);
}

bool dtNodeQueue::init(int capacity)
{
    m_Heap = static_cast<dtNode**>(NavAllocate(sizeof(dtNode*) * (capacity + 1)));
    if (m_Heap == nullptr)
        return false;
    m_Capacity = capacity;
    m_Size = 0;
    return true;
}

void dtNodeQueue::bubbleUp(int index, dtNode* node)
{
    int parent = (index - 1) / 2;
    while (index > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[index] = m_Heap[parent];
        m_Heap[index]->heapIndex = index;
        index = parent;
        parent = (index - 1) / 2;
    }
    m_Heap[index] = node;
    node->heapIndex = index;
}

void dtNodeQueue::trickleDown(int index, dtNode* node)
{
    int child = index * 2 + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child]->total > m_Heap[child + 1]->total)
            ++child;
        m_Heap[index] = m_Heap[child];
        m_Heap[index]->heapIndex = index;
        index = child;
        child = index * 2 + 1;
    }
    bubbleUp(index, node);
}

void dtNodeQueue::push(dtNode* node)
{
    // The heap holds each pool node at most once, so it cannot outgrow the pool's capacity.
    if (m_Size >= m_Capacity + 1)
        return;
    ++m_Size;
    bubbleUp(m_Size - 1, node);
}

dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_Heap[0];
    --m_Size;
    trickleDown(0, m_Heap[m_Size]);
    return result;
}

void dtNodeQueue::modify(dtNode* node)
{
    // Every move in the heap records the node's place; a node not in the heap is left alone.
    const int32_t index = node->heapIndex;
    if (index >= 0 && index < m_Size && m_Heap[index] == node)
        bubbleUp(index, node);
}
