#pragma once

#include "Runtime/NavMesh/NavMeshTypes.h"

#include <cstddef>
#include <cstdint>
#include <limits>

// One visited polygon of a search.
struct dtNode
{
    static constexpr uint32_t kOpen = 0x40000000u;
    static constexpr uint32_t kClosed = 0x80000000u;
    static constexpr uint32_t kParentMask = 0x3FFFFFFFu;

    float pos[3];
    float cost;              // accumulated from the start
    float total;             // cost + heuristic
    float heuristic;         // estimate to the end, made when the polygon was first reached
    uint32_t parentAndState; // parent index + 1 in the low 30 bits, state in the top 2
    dtPolyHandle id;

    uint32_t parent() const { return parentAndState & kParentMask; }
    void setParent(uint32_t parentPlusOne)
    {
        parentAndState = (parentAndState & ~kParentMask) | parentPlusOne;
    }
    bool isOpen() const { return (parentAndState & kOpen) != 0; }
    bool isClosed() const { return (parentAndState & kClosed) != 0; }
};

// Fixed pool of search nodes found by handle through a table of buckets. At most 65535 nodes:
// indices are 16-bit and 0xFFFF means none. A search keys the buckets by the handle's tile slot and
// polygon bits when the table has one bucket for each (neighbouring polygons then share cache lines
// and a polygon not reached yet finds its bucket empty); otherwise the handle is hashed.
class dtNodePool
{
public:
    static constexpr uint16_t kNullIndex = 0xFFFF;
    static constexpr int kMaxNodes = 65535;

    dtNodePool() = default;
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;

    bool init(int maxNodes, int bucketCount);
    // Empties the pool; the buckets are hashed from the handle.
    void clear();
    // Empties the pool; a handle's bucket is its low keyBits bits when the table has that many
    // buckets, else its hash.
    void clearKeyed(int keyBits);
    // Both sit on every link a search follows: defined below to be inlined.
    dtNode* nodeFor(dtPolyHandle handle);
    dtNode* findNodeFor(dtPolyHandle handle) const;
    // Parent links: index + 1, 0 for none.
    uint32_t indexPlusOne(const dtNode* node) const
    {
        return node == nullptr ? 0 : uint32_t(node - m_Nodes) + 1;
    }
    dtNode* nodeAtIndexPlusOne(uint32_t value) const { return value == 0 ? nullptr : &m_Nodes[value - 1]; }
    dtNode* nodes() const { return m_Nodes; }
    int capacity() const { return m_Capacity; }
    int bucketCount() const { return m_BucketCount; }
    int count() const { return m_Count; }

private:
    uint32_t bucketOf(dtPolyHandle handle) const;
    dtNode* findInBucket(uint32_t bucket, dtPolyHandle handle) const;

    void setKeyBits(int keyBits);

    int m_Capacity = 0;
    int m_BucketCount = 0;
    int m_HashShift = 32; // 32 - log2(bucket count)
    // Bucket of a handle: ((handle * m_Multiplier) >> m_Shift) & m_Mask, a hash or the handle's low bits.
    uint32_t m_Multiplier = 0;
    int m_Shift = 32;
    uint32_t m_Mask = 0;
    dtNode* m_Nodes = nullptr;
    uint16_t* m_Next = nullptr;
    uint16_t* m_First = nullptr;
    int m_Count = 0;
};

// Binary min-heap of one pool's nodes on their total. Each entry keeps a copy of its node's total and
// the node's index, so the sifts compare without reading the nodes, and each node's place sits in an
// array of its own beside the heap (8-byte entries, 4-byte places: a search's open list stays in a
// few cache lines). Behind the last entry sits a sentinel whose total (+inf) no entry's exceeds.
class dtNodeQueue
{
public:
    dtNodeQueue() = default;
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    // Room for every node of `pool`, whose nodes this queue then holds.
    bool init(const dtNodePool& pool);
    void clear();
    bool empty() const { return m_Size == 0; }
    void push(dtNode* node);
    dtNode* pop();
    // Moves a node up after its total decreased.
    void modify(dtNode* node);

private:
    // Total of the sentinel behind the last entry: no entry's exceeds it.
    static constexpr float kSentinelTotal = std::numeric_limits<float>::infinity();

    struct Entry
    {
        float total;
        uint32_t node; // index in the pool
    };

    void bubbleUp(uint32_t index, Entry entry);
    void trickleDown(uint32_t index, Entry entry);
    void place(uint32_t index, Entry entry)
    {
        m_Heap[index] = entry;
        m_Place[entry.node] = index;
    }
    uint32_t indexOf(const dtNode* node) const { return static_cast<uint32_t>(node - m_Nodes); }

    Entry* m_Heap = nullptr;
    uint32_t* m_Place = nullptr; // per pool node: its place in the heap while it is there
    dtNode* m_Nodes = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_Size = 0;
};

inline uint32_t dtNodePool::bucketOf(dtPolyHandle handle) const
{
    // Multiplicative hashing: the product's top bits pick the bucket (handles of one tile differ in
    // their low bits only). Keyed: multiplier 1, no shift, the mask keeps the slot and polygon bits.
    return uint32_t(uint64_t(uint32_t(handle * m_Multiplier)) >> m_Shift) & m_Mask;
}

inline dtNode* dtNodePool::findInBucket(uint32_t bucket, dtPolyHandle handle) const
{
    for (uint16_t i = m_First[bucket]; i != kNullIndex; i = m_Next[i])
    {
        if (m_Nodes[i].id == handle)
            return &m_Nodes[i];
    }
    return nullptr;
}

inline dtNode* dtNodePool::findNodeFor(dtPolyHandle handle) const
{
    if (m_First == nullptr)
        return nullptr;
    return findInBucket(bucketOf(handle), handle);
}

inline dtNode* dtNodePool::nodeFor(dtPolyHandle handle)
{
    if (m_First == nullptr)
        return nullptr;
    const uint32_t bucket = bucketOf(handle);
    if (dtNode* found = findInBucket(bucket, handle))
        return found;
    if (m_Count >= m_Capacity)
        return nullptr;
    const uint16_t index = static_cast<uint16_t>(m_Count++);
    dtNode* node = &m_Nodes[index];
    node->cost = 0.0f;
    node->total = 0.0f;
    node->parentAndState = 0;
    node->id = handle;
    m_Next[index] = m_First[bucket];
    m_First[bucket] = index;
    return node;
}

// The sifts sit on every step of a search: defined here to be inlined.
inline void dtNodeQueue::bubbleUp(uint32_t index, Entry entry)
{
    Entry* heap = m_Heap;
    uint32_t i = index;
    while (i > 0 && heap[(i - 1) / 2].total > entry.total)
    {
        place(i, heap[(i - 1) / 2]);
        i = (i - 1) / 2;
    }
    place(i, entry);
}

inline void dtNodeQueue::trickleDown(uint32_t index, Entry entry)
{
    Entry* heap = m_Heap;
    const uint32_t size = m_Size;
    uint32_t i = index;
    uint32_t child = i * 2 + 1;
    while (child < size)
    {
        // Which child is smaller is a coin toss: chosen without a branch. A last child without a
        // sibling faces the sentinel, which no total exceeds.
        child += uint32_t(heap[child].total > heap[child + 1].total);
        place(i, heap[child]);
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, entry);
}

inline void dtNodeQueue::push(dtNode* node)
{
    // The heap holds each pool node at most once, so it cannot outgrow the pool's capacity.
    if (m_Size >= m_Capacity + 1)
        return;
    ++m_Size;
    bubbleUp(m_Size - 1, Entry{node->total, indexOf(node)});
    m_Heap[m_Size] = Entry{kSentinelTotal, 0};
}

inline dtNode* dtNodeQueue::pop()
{
    if (m_Size == 0)
        return nullptr;
    dtNode* result = &m_Nodes[m_Heap[0].node];
    --m_Size;
    const Entry last = m_Heap[m_Size];
    m_Heap[m_Size] = Entry{kSentinelTotal, 0};
    trickleDown(0, last);
    return result;
}
