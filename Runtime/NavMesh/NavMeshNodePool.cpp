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
    NavFree(m_Copy);
    NavFree(m_Log);
}

bool dtNodeQueue::init(const dtNodePool& pool)
{
    NavFree(m_Heap);
    NavFree(m_Place);
    NavFree(m_Copy);
    NavFree(m_Log);
    m_Heap = nullptr;
    m_Place = nullptr;
    m_Copy = nullptr;
    m_Log = m_LogEnd = m_LogLimit = nullptr;
    m_Capacity = 0;
    m_Size = 0;
    const size_t capacity = static_cast<size_t>(pool.capacity());
    if (capacity == 0)
        return false;
    // Room for one more entry than the pool has nodes, and the sentinel behind the last entry, in the
    // heap and its copy. The log holds twice as many steps as the pool has nodes (a pop and a push or
    // two for each node a search expands) before the list redoes them and copies the heap again.
    m_Heap = static_cast<Entry*>(NavAllocate(sizeof(Entry) * (capacity + 2)));
    m_Place = static_cast<uint32_t*>(NavAllocate(sizeof(uint32_t) * capacity));
    m_Copy = static_cast<Entry*>(NavAllocate(sizeof(Entry) * (capacity + 2)));
    m_Log = static_cast<Entry*>(NavAllocate(sizeof(Entry) * capacity * 2));
    if (m_Heap == nullptr || m_Place == nullptr || m_Copy == nullptr || m_Log == nullptr)
        return false;
    m_LogLimit = m_Log + capacity * 2;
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
    m_Quick = true;
    m_RootEmpty = false;
    m_CopySize = 0;
    m_LogEnd = m_Log;
    if (m_Heap != nullptr)
        m_Heap[0] = sentinel();
}

void dtNodeQueue::modify(dtNode* node)
{
    const Entry entry = entryOf(node);
    const bool nan = node->total != node->total;
    if (quickly(kModified, entry, nan))
        fillRoot();
    m_Unordered |= nan;
    heapModify(m_Size, entry);
}

void dtNodeQueue::copyPlainHeap()
{
    std::memcpy(static_cast<void*>(m_Copy), m_Heap, sizeof(Entry) * m_Size);
    m_CopySize = m_Size;
    m_LogEnd = m_Log;
}

void dtNodeQueue::redoPlainly()
{
    // The copy's entries back in their places (a NaN total is never logged nor copied).
    m_RootEmpty = false;
    uint32_t size = m_CopySize;
    for (uint32_t i = 0; i < size; ++i)
        place(i, m_Copy[i]);
    m_Heap[size] = sentinel();
    for (const Entry* step = m_Log; step != m_LogEnd; ++step)
    {
        const Entry entry{step->key, step->node & ~kStepMask};
        switch (step->node & kStepMask)
        {
        case kPushed:
            heapPush(size, entry);
            break;
        case kPopped:
            heapPop(size); // the entry the quick pop took: it was alone at the lowest total
            break;
        default:
            heapModify(size, entry);
            break;
        }
    }
    m_Size = size;
    m_LogEnd = m_Log;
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
