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
    [[nodiscard]] bool isOpen() const { return (parentAndState & kOpen) != 0; }
    [[nodiscard]] bool isClosed() const { return (parentAndState & kClosed) != 0; }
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
    // A keyed table's place is the key's low bits alone: the multiply's latency would sit on every look-up.
    uint32_t of(uint32_t key) const
    {
        return multiplier == 1 ? key & mask : uint32_t(uint64_t(uint32_t(key * multiplier)) >> shift) & mask;
    }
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

    [[nodiscard]] bool init(int maxNodes, int bucketCount);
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

// Open list of one pool's nodes: always the binary min-heap on their totals (each entry a copy of its
// node's total as a key and the node's index, so the sifts compare without reading the nodes; each
// node's place in an array of its own beside the heap; behind the last entry a sentinel whose total,
// +inf, no entry's exceeds), in one of two ways.
//
// Plainly, each step as the heap's own: a pop moves the last entry into the root's place and sinks it
// to a leaf, a push lifts the new entry from the end. Which of two entries of one total comes out first
// follows from those moves.
//
// Quickly, the way a search list is used: a pop leaves the root's place empty, and the push that
// usually follows puts its entry there and sinks it only as far as it goes (else the next step fills
// the place plainly). The entries differ in layout from the plain heap's, but a pop takes the one
// entry of the lowest total as the plain heap would, for as long as that entry is alone. So the list
// keeps a copy of the plain heap as it was at some point and logs its steps since. When a pop finds a
// second entry of the lowest total (a child of the root holds it), it redoes the logged steps plainly
// on that copy, pops plainly and copies the heap again; so it does when the log is full. A NaN total
// (see below) makes it redo the steps and go on plainly until cleared.
//
// The keys are the totals' bits read as integers that order as the totals do (see keyOf), so the
// comparisons are integer ones; once a NaN total (which has no place in that order) is in, the
// plain heap compares the totals themselves until cleared, as float comparisons would.
class dtNodeQueue
{
public:
    dtNodeQueue() = default;
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    // Room for every node of `pool`, whose nodes this queue then holds.
    [[nodiscard]] bool init(const dtNodePool& pool);
    void clear();
    [[nodiscard]] bool empty() const { return m_Size == 0; }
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
    [[nodiscard]] static bool above(Entry a, Entry b, bool unordered)
    {
        return unordered ? totalOf(a.key) > totalOf(b.key) : a.key > b.key;
    }
    Entry entryOf(const dtNode* node) const { return Entry{keyOf(node->total), indexOf(node)}; }
    static Entry sentinel() { return Entry{keyOf(kSentinelTotal), 0}; }

    // The plain heap's steps on its first `size` entries, which each updates (the redo keeps the size
    // in a register).
    void heapPush(uint32_t& size, Entry entry);
    uint32_t heapPop(uint32_t& size); // the root's node
    void heapModify(uint32_t size, Entry entry);
    void bubbleUp(uint32_t index, Entry entry);
    void trickleDown(uint32_t index, uint32_t size, Entry entry);
    // The hole at index sunk to a leaf along the smaller children (the left on a tie), the entries on its
    // way moved up, the keys compared as integers; answers the leaf.
    uint32_t holeToLeaf(uint32_t index, uint32_t size);

    // The quick steps: the root's place filled by an entry sunk only as far as it goes, or plainly.
    void sinkFromRoot(Entry entry);
    void fillRoot();
    // Logs a step (the step's kind in the node word's top bits); false when the log is full.
    static constexpr uint32_t kPushed = 0, kPopped = 1u << 30, kModified = 2u << 30, kStepMask = 3u << 30;
    [[nodiscard]] bool log(uint32_t step, Entry entry);
    // Whether the list takes a push or a change of total quickly, logging it (a full log is redone
    // and the heap copied first); a NaN total sends it on plainly.
    [[nodiscard]] bool quickly(uint32_t step, Entry entry, bool nan);
    // The plain heap the logged steps make from the copy; the log is then empty.
    void redoPlainly();
    // Copies the plain heap, from which the log starts again.
    void copyPlainHeap();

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
    bool m_Quick = true;      // not gone on plainly since the list was cleared
    bool m_RootEmpty = false; // quickly: a pop left the root's place empty (entries 1 .. m_Size)
    Entry* m_Copy = nullptr;  // quickly: the plain heap the log starts from
    uint32_t m_CopySize = 0;
    // The log: its steps from m_Log to m_LogEnd, room up to m_LogLimit (pointers, which the heap's
    // integer stores cannot alias, so a search keeps them in registers).
    Entry* m_Log = nullptr;
    Entry* m_LogEnd = nullptr;
    Entry* m_LogLimit = nullptr;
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
    [[nodiscard]] bool init(int groupCount);
    [[nodiscard]] bool empty() const { return m_Groups == nullptr; }
    // Makes every group stale and keys the groups for handles of keyBits slot and polygon bits.
    void restart(int keyBits);
    Group& groupOf(dtPolyHandle handle) const { return m_Groups[m_Key.of(handle >> 2)]; }
    [[nodiscard]] bool holds(const Group& group, dtPolyHandle handle) const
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
    const Entry* heap = m_Heap;
    uint32_t i = index;
    if (!m_Unordered)
    {
        while (i > 0 && heap[(i - 1) / 2].key > entry.key)
        {
            place(i, heap[(i - 1) / 2]);
            i = (i - 1) / 2;
        }
    }
    else
    {
        while (i > 0 && above(heap[(i - 1) / 2], entry, true))
        {
            place(i, heap[(i - 1) / 2]);
            i = (i - 1) / 2;
        }
    }
    place(i, entry);
}

inline uint32_t dtNodeQueue::holeToLeaf(uint32_t index, uint32_t size)
{
    // Two levels a turn while both levels' entries are in (the sentinel behind the last one): the four
    // grandchildren are read beside the two children, so the next level's loads do not wait for this
    // level's choice.
    const Entry* heap = m_Heap;
    uint32_t i = index;
    for (uint32_t c = 2 * i + 1; 2 * c + 4 <= size; c = 2 * i + 1)
    {
        const int32_t a = heap[c].key, b = heap[c + 1].key;
        const int32_t g0 = heap[2 * c + 1].key, g1 = heap[2 * c + 2].key;
        const int32_t g2 = heap[2 * c + 3].key, g3 = heap[2 * c + 4].key;
        const uint32_t right = uint32_t(a > b);
        const int32_t left2 = right != 0 ? g2 : g0, right2 = right != 0 ? g3 : g1;
        const uint32_t child = c + right;
        const uint32_t grandchild = 2 * child + 1 + uint32_t(left2 > right2);
        place(i, heap[child]);
        place(child, heap[grandchild]);
        i = grandchild;
    }
    for (uint32_t child = 2 * i + 1; child < size; child = 2 * i + 1)
    {
        child += uint32_t(heap[child].key > heap[child + 1].key);
        place(i, heap[child]);
        i = child;
    }
    return i;
}

inline void dtNodeQueue::trickleDown(uint32_t index, uint32_t size, Entry entry)
{
    Entry* heap = m_Heap;
    const bool unordered = m_Unordered;
    if (!unordered)
    {
        bubbleUp(holeToLeaf(index, size), entry);
        return;
    }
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

inline void dtNodeQueue::heapPush(uint32_t& size, Entry entry)
{
    ++size;
    bubbleUp(size - 1, entry);
    m_Heap[size] = sentinel();
}

inline uint32_t dtNodeQueue::heapPop(uint32_t& size)
{
    const uint32_t node = m_Heap[0].node;
    --size;
    const Entry last = m_Heap[size];
    m_Heap[size] = sentinel();
    trickleDown(0, size, last);
    return node;
}

inline void dtNodeQueue::heapModify(uint32_t size, Entry entry)
{
    // Every move in the heap records the node's place; a node not in the heap finds its last place
    // outside the heap or held by another node, and is left alone.
    const uint32_t index = m_Place[entry.node];
    if (index < size && m_Heap[index].node == entry.node)
        bubbleUp(index, entry);
}

inline void dtNodeQueue::sinkFromRoot(Entry entry)
{
    // Entries 1 .. m_Size - 1 are in place below the empty root, the sentinel behind them.
    Entry* heap = m_Heap;
    const uint32_t size = m_Size;
    uint32_t i = 0;
    uint32_t child = 1;
    while (child < size)
    {
        // The smaller child's key picked from the two read, not read again at the child's place: the
        // test against the entry waits on one load, not two.
        const int32_t a = heap[child].key, b = heap[child + 1].key;
        const bool right = a > b;
        const int32_t smaller = right ? b : a;
        child += uint32_t(right);
        if (!(smaller < entry.key))
            break;
        place(i, heap[child]);
        i = child;
        child = i * 2 + 1;
    }
    place(i, entry);
}

inline void dtNodeQueue::fillRoot()
{
    if (!m_RootEmpty)
        return;
    m_RootEmpty = false;
    if (m_Size == 0)
    {
        m_Heap[0] = sentinel();
        return;
    }
    const Entry last = m_Heap[m_Size];
    m_Heap[m_Size] = sentinel();
    trickleDown(0, m_Size, last);
}

[[nodiscard]] inline bool dtNodeQueue::log(uint32_t step, Entry entry)
{
    if (m_LogEnd == m_LogLimit)
        return false;
    *m_LogEnd++ = Entry{entry.key, entry.node | step};
    return true;
}

[[nodiscard]] inline bool dtNodeQueue::quickly(uint32_t step, Entry entry, bool nan)
{
    if (!m_Quick)
        return false;
    if (nan)
    {
        redoPlainly();
        m_Quick = false;
        return false;
    }
    if (!log(step, entry))
    {
        redoPlainly();
        copyPlainHeap();
        (void)log(step, entry); // the copy left room
    }
    return true;
}

inline void dtNodeQueue::push(dtNode* node)
{
    // The heap holds each pool node at most once, so it cannot outgrow the pool's capacity.
    if (m_Size >= m_Capacity + 1)
        return;
    const Entry entry = entryOf(node);
    const bool nan = node->total != node->total;
    if (quickly(kPushed, entry, nan))
    {
        ++m_Size;
        if (m_RootEmpty)
        {
            m_RootEmpty = false;
            sinkFromRoot(entry);
        }
        else
        {
            bubbleUp(m_Size - 1, entry);
            m_Heap[m_Size] = sentinel();
        }
        return;
    }
    m_Unordered |= nan;
    heapPush(m_Size, entry);
}

inline dtNode* dtNodeQueue::pop()
{
    if (m_Quick)
    {
        fillRoot();
        if (m_Size == 0)
            return nullptr;
        // The root's total alone at the lowest: no child holds it (behind the last entry sits the
        // sentinel, past it whatever an earlier search left).
        const Entry top = m_Heap[0];
        const bool shared = (m_Heap[1].key == top.key) | ((m_Size >= 2) & (m_Heap[2].key == top.key));
        if (!shared && log(kPopped, top))
        {
            --m_Size;
            m_RootEmpty = true;
            return &m_Nodes[top.node];
        }
        // The plain heap decides between equal totals.
        redoPlainly();
        const uint32_t node = heapPop(m_Size);
        copyPlainHeap();
        return &m_Nodes[node];
    }
    if (m_Size == 0)
        return nullptr;
    return &m_Nodes[heapPop(m_Size)];
}
