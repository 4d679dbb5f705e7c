#pragma once

#include "Runtime/NavMesh/NavMeshTypes.h"

#include <bit>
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

// Where a key goes in a table of a power-of-two size: the key's low bits when the table has an entry
// for every key of keyBits bits, else the top bits of a multiplicative hash (handles of one tile differ
// in their low bits only).
struct dtTableKey
{
    uint32_t multiplier = 0;
    int shift = 32;
    uint32_t mask = 0;

    static dtTableKey For(int keyBits, uint32_t tableSize);
    uint32_t of(uint32_t key) const { return uint32_t(uint64_t(uint32_t(key * multiplier)) >> shift) & mask; }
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

    int m_Capacity = 0;
    int m_BucketCount = 0;
    dtTableKey m_Key; // a handle's bucket
    dtNode* m_Nodes = nullptr;
    uint16_t* m_Next = nullptr;
    uint16_t* m_First = nullptr;
    int m_Count = 0;
};

// Binary min-heap of one pool's nodes on their total. Each entry keeps its node's total as a key and
// the node's index, so the sifts compare without reading the nodes, and each node's place sits in an
// array of its own beside the heap (8-byte entries, 4-byte places: a search's open list stays in a
// few cache lines). Behind the last entry sits a sentinel whose total (+inf) no entry's exceeds.
// The keys are the totals' bits read as integers that order as the totals do (see keyOf), so a sift's
// comparison is an integer one; only a NaN total has no place in that order, and once one has come
// in the list compares the totals themselves until it is cleared, as the float comparisons would.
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
        int32_t key;   // keyOf(the node's total)
        uint32_t node; // index in the pool
    };
    // A total's sign and magnitude bits as a two's-complement integer (-0 and +0 both 0): below,
    // equal or above as the totals are, for any two that are not NaN.
    static int32_t keyOf(float total)
    {
        const int32_t bits = std::bit_cast<int32_t>(total);
        const int32_t sign = bits >> 31;
        return ((bits & 0x7FFFFFFF) ^ sign) - sign;
    }
    static float totalOf(int32_t key)
    {
        return std::bit_cast<float>(key < 0 ? int32_t(0x80000000u | uint32_t(-key)) : key);
    }
    // Whether a's total is greater than b's.
    static bool above(Entry a, Entry b, bool unordered)
    {
        return unordered ? totalOf(a.key) > totalOf(b.key) : a.key > b.key;
    }
    Entry entryOf(const dtNode* node)
    {
        m_Unordered |= node->total != node->total;
        return Entry{keyOf(node->total), indexOf(node)};
    }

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
    bool m_Unordered = false; // a NaN total came in since the list was cleared
};

inline uint32_t dtNodePool::bucketOf(dtPolyHandle handle) const
{
    return m_Key.of(handle);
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

// The estimates (distances to the end) of one search's polygons, a dtPolyGroup's four to a group: a
// search reaching a polygon usually reaches the polygons numbered beside it, so their estimates are
// worked out together and kept until asked for. A group is found like a node, by the handle's slot and
// polygon bits when the table has a group for every four, else by a hash; it holds the estimates of
// the four handles it names for the stamp it carries, and any other asking handle takes it over. An
// estimate depends only on the search's end and the mesh's polygons, so a new search or a change of
// tiles takes a new stamp and every kept estimate is stale.
class dtEstimateCache
{
public:
    struct Group
    {
        dtPolyHandle base; // the handle of the group's first polygon
        uint32_t stamp;
        float estimate[4]; // by the handle's two lowest bits
    };

    dtEstimateCache() = default;
    ~dtEstimateCache();
    dtEstimateCache(const dtEstimateCache&) = delete;
    dtEstimateCache& operator=(const dtEstimateCache&) = delete;

    // groupCount: a power of two.
    bool init(int groupCount);
    bool empty() const { return m_Groups == nullptr; }
    // Makes every group stale and keys the groups for handles of keyBits slot and polygon bits.
    void restart(int keyBits);
    Group& groupOf(dtPolyHandle handle) const { return m_Groups[m_Key.of(handle >> 2)]; }
    bool holds(const Group& group, dtPolyHandle handle) const
    {
        return group.base == (handle & ~3u) && group.stamp == m_Stamp;
    }
    void claim(Group& group, dtPolyHandle handle) const
    {
        group.base = handle & ~3u;
        group.stamp = m_Stamp;
    }

private:
    Group* m_Groups = nullptr;
    uint32_t m_GroupCount = 0;
    uint32_t m_Stamp = 0;
    dtTableKey m_Key; // a group of four handles' place
};

// The sifts sit on every step of a search: defined here to be inlined.
inline void dtNodeQueue::bubbleUp(uint32_t index, Entry entry)
{
    Entry* heap = m_Heap;
    const bool unordered = m_Unordered;
    uint32_t i = index;
    while (i > 0 && above(heap[(i - 1) / 2], entry, unordered))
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
    const bool unordered = m_Unordered;
    uint32_t i = index;
    uint32_t child = i * 2 + 1;
    while (child < size)
    {
        // Which child is smaller is a coin toss: chosen without a branch. A last child without a
        // sibling faces the sentinel, which no total exceeds.
        child += uint32_t(above(heap[child], heap[child + 1], unordered));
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
    bubbleUp(m_Size - 1, entryOf(node));
    m_Heap[m_Size] = Entry{keyOf(kSentinelTotal), 0};
}

inline dtNode* dtNodeQueue::pop()
{
    if (m_Size == 0)
        return nullptr;
    dtNode* result = &m_Nodes[m_Heap[0].node];
    --m_Size;
    const Entry last = m_Heap[m_Size];
    m_Heap[m_Size] = Entry{keyOf(kSentinelTotal), 0};
    trickleDown(0, last);
    return result;
}
