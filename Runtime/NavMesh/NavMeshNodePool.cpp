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
    std::memset(static_cast<void*>(m_Nodes), 0, sizeof(dtNode) * maxNodes);
    std::memset(m_Next, 0xFF, sizeof(uint16_t) * maxNodes);
    std::memset(m_First, 0xFF, sizeof(uint16_t) * bucketCount);
    m_Count = 0;
    m_Key = dtTableKey::For(0, uint32_t(bucketCount));
    return true;
}

dtTableKey dtTableKey::For(int keyBits, uint32_t tableSize)
{
    if (keyBits > 0 && keyBits < 32 && (1u << keyBits) <= tableSize)
        return dtTableKey{1, 0, (1u << keyBits) - 1u};
    int shift = 32; // 32 - log2(table size): the product's top bits
    for (uint32_t count = tableSize; count > 1; count >>= 1)
        --shift;
    return dtTableKey{0x9E3779B1u, shift, 0xFFFFFFFFu};
}

void dtNodePool::clearKeyed(int keyBits)
{
    // Only the buckets of the nodes in use hold anything: a large table costs nothing to empty.
    for (int i = 0; i < m_Count; ++i)
        m_First[bucketOf(m_Nodes[i].id)] = kNullIndex;
    m_Count = 0;
    m_Key = dtTableKey::For(keyBits, uint32_t(m_BucketCount));
}

void dtNodePool::clear()
{
    clearKeyed(0);
}

dtNodeQueue::~dtNodeQueue()
{
    NavFree(m_Heap);
    NavFree(m_Place);
}

bool dtNodeQueue::init(const dtNodePool& pool)
{
    NavFree(m_Heap);
    NavFree(m_Place);
    m_Heap = nullptr;
    m_Place = nullptr;
    m_Capacity = 0;
    m_Size = 0;
    const size_t capacity = static_cast<size_t>(pool.capacity());
    if (capacity == 0)
        return false;
    // Room for one more entry than the pool has nodes, and the sentinel behind the last entry.
    m_Heap = static_cast<Entry*>(NavAllocate(sizeof(Entry) * (capacity + 2)));
    m_Place = static_cast<uint32_t*>(NavAllocate(sizeof(uint32_t) * capacity));
    if (m_Heap == nullptr || m_Place == nullptr)
        return false;
    std::memset(m_Place, 0xFF, sizeof(uint32_t) * capacity);
    m_Nodes = pool.nodes();
    m_Capacity = static_cast<uint32_t>(capacity);
    clear();
    return true;
}

void dtNodeQueue::clear()
{
    m_Size = 0;
    m_Unordered = false;
    if (m_Heap != nullptr)
        m_Heap[0] = Entry{keyOf(kSentinelTotal), 0};
}

void dtNodeQueue::modify(dtNode* node)
{
    // Every move in the heap records the node's place; a node not in the heap finds its last place
    // outside the heap or held by another node, and is left alone.
    const uint32_t n = indexOf(node);
    const uint32_t index = m_Place[n];
    if (index < m_Size && m_Heap[index].node == n)
        bubbleUp(index, entryOf(node));
}

dtEstimateCache::~dtEstimateCache()
{
    NavFree(m_Groups);
}

bool dtEstimateCache::init(int groupCount)
{
    if (groupCount <= 0 || (groupCount & (groupCount - 1)) != 0)
        return false;
    m_Groups = static_cast<Group*>(NavAllocate(sizeof(Group) * size_t(groupCount)));
    if (m_Groups == nullptr)
        return false;
    std::memset(static_cast<void*>(m_Groups), 0, sizeof(Group) * size_t(groupCount));
    m_GroupCount = static_cast<uint32_t>(groupCount);
    m_Stamp = 0;
    restart(0);
    return true;
}

void dtEstimateCache::restart(int keyBits)
{
    if (m_Groups == nullptr)
        return;
    if (++m_Stamp == 0)
    {
        // Stamps come round again: no group may keep an old one.
        std::memset(static_cast<void*>(m_Groups), 0, sizeof(Group) * m_GroupCount);
        m_Stamp = 1;
    }
    // A group's key is its handles' with the lane bits dropped.
    m_Key = dtTableKey::For(keyBits - 2, m_GroupCount);
}
