#pragma once
// The process-wide map from instance ID to object: open addressing over a power-of-two
// bucket array, probed linearly; runs of consecutive IDs are placed with Robert Jenkins'
// 32-bit integer hash (see HomeBucket).
//
// Erasing shifts the following entries of the probe run back into the freed bucket
// instead of leaving a deleted marker, so a table under steady creation and deletion
// keeps short probes and never rehashes unless its live count crosses a threshold:
// - never fewer than 32 buckets;
// - an insert that would fill more than half the buckets first doubles the table;
// - after erases, the next insert shrinks the table when fewer than a fifth of the
//   buckets are live (halving while the count stays below a fifth, down to 32).
// Walking the table visits the entries in bucket order.
//
// An erase may also be deferred (EraseSoon): the entry is only noted in a short queue and its
// bucket line prefetched, and it leaves the array once the queue is full or flushed, by which
// time the line has arrived. A noted entry is gone for every reader at once: Find answers
// null, ForEach skips it and Size leaves it out; inserting its ID again takes the new object,
// and the table grows and shrinks at the same inserts as with every erase done at once. Once
// the queue is flushed, every entry sits where erases done at once would have left it (so
// ForEach's order is the same); before that, an entry inserted behind a noted one may sit
// further along its probe run.
//
// The key -1 marks an empty bucket; instance IDs are even, so it never names an object
// and inserting it is refused. Not thread-safe: the object lock guards it.

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;

// Robert Jenkins' 32-bit integer hash (six add, shift and xor steps), the table's hash.
inline uint32_t JenkinsIntegerHash(uint32_t a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

class InstanceIdTable
{
public:
    struct Entry
    {
        int32_t id;
        // The ID's position before masking (see Position), kept in what would be padding so
        // that erases and rehashes place entries without hashing them again.
        uint32_t position;
        Object* object;
    };

    static constexpr int32_t kEmptyId = -1;
    static constexpr size_t kMinimumBuckets = 32;

    // Buckets for at least expectedObjects entries at the half-full limit. The bucket
    // array is allocated under the "STL" label.
    explicit InstanceIdTable(size_t expectedObjects);
    ~InstanceIdTable();
    InstanceIdTable(const InstanceIdTable&) = delete;
    InstanceIdTable& operator=(const InstanceIdTable&) = delete;

    Object* Find(int32_t id) const
    {
        for (size_t i = HomeBucket(id);; i = (i + 1) & m_Mask)
        {
            const Entry& entry = m_Buckets[i];
            if (entry.id == id)
                return IsErasePending(entry) ? nullptr : entry.object;
            if (entry.id == kEmptyId)
                return nullptr;
        }
    }

    // Where a probe for `id` starts, for a caller that prefetches the line before an insert.
    // (A prefetch inside a member function is dropped by g++, which takes the function for
    // a pure one whose result is unused.)
    const Entry* HomeEntry(int32_t id) const { return &m_Buckets[HomeBucket(id)]; }

    // False, changing nothing, when the ID is already present (the first object stays),
    // for the empty key, and when the table is full and cannot grow (out of memory).
    [[nodiscard]] bool Insert(int32_t id, Object* object);
    // Removes the entry of `id` only when it maps to `object`; answers whether it did.
    [[nodiscard]] bool Erase(int32_t id, const Object* object);
    // Erase(id, object) as seen by every reader from now on, done in the array later: the
    // oldest of kPendingErases noted erases is done first when the queue is full. An ID of
    // the run the last insert wrote is erased at once (its line is at hand).
    void EraseSoon(int32_t id, const Object* object);
    // Does every noted erase, oldest first.
    void FlushPendingErases();
    size_t PendingEraseCount() const { return m_PendingCount; }
    // How many erases were asked for so far (found or not, done or noted). Inserts never
    // change what an ID already names, so while the count stays the same every ID that
    // named an object still names it. Readable without the lock.
    uint64_t EraseCount() const { return m_EraseCount.load(std::memory_order_acquire); }

    // Live entries (noted erases left out).
    size_t Size() const { return m_PendingCount == 0 ? m_Size : SizeWithPendingErases(); }
    size_t BucketCount() const { return m_Mask + 1; }

    // Calls visit(const Entry&) for each entry in bucket order. The visitor must not
    // change the table.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (size_t i = 0; i <= m_Mask; ++i)
        {
            if (m_Buckets[i].id != kEmptyId && !IsErasePending(m_Buckets[i]))
                visit(m_Buckets[i]);
        }
    }

    // Even IDs come in runs (the run-time counter steps by -2, the persistent manager by
    // +2): each run of four consecutive even IDs shares one aligned block of four buckets
    // (one 64-byte cache line), placed by the hash of the run's number, so objects created
    // one after another write to the same line instead of a random line each.
    static constexpr uint32_t kGroupBits = 2;
    static constexpr uint32_t kGroupSize = 1u << kGroupBits;
    static uint32_t Position(int32_t id)
    {
        const uint32_t key = static_cast<uint32_t>(id);
        const uint32_t group = JenkinsIntegerHash(key >> (kGroupBits + 1));
        return (group << kGroupBits) | ((key >> 1) & (kGroupSize - 1));
    }
    static size_t HomeBucket(int32_t id, size_t mask) { return Position(id) & mask; }

    // Eight deletes between noting an erase and doing it: the bucket line asked for has
    // arrived by then even when each delete waits on a cache miss of its own.
    static constexpr uint32_t kPendingErases = 8;

private:
    // Whether an erase of this entry is noted: its ID and object in the queue. A filter of the
    // noted IDs answers most readers with one bit test; the queue is searched on a hit.
    [[nodiscard]] bool IsErasePending(const Entry& entry) const
    {
        if ((m_PendingFilter & FilterBit(entry.id)) == 0)
            return false;
        for (uint32_t k = 0; k < kPendingErases; ++k)
        {
            if (m_PendingIds[k] == entry.id && m_PendingObjects[k] == entry.object)
                return true;
        }
        return false;
    }
    [[nodiscard]] bool HasPendingId(int32_t id) const
    {
        if ((m_PendingFilter & FilterBit(id)) == 0)
            return false;
        for (uint32_t k = 0; k < kPendingErases; ++k)
        {
            if (m_PendingIds[k] == id)
                return true;
        }
        return false;
    }
    // One of 64 bits per ID (IDs are even: the bit below is always clear).
    static uint32_t FilterIndex(int32_t id) { return (static_cast<uint32_t>(id) >> 1) & 63; }
    static uint64_t FilterBit(int32_t id) { return uint64_t{1} << FilterIndex(id); }
    size_t SizeWithPendingErases() const;

    // Position for the writers (Insert, Erase), which keep the hash of the last run they
    // met: an object created and deleted soon after, and its neighbours in the run, hash
    // once between them. Readers use Position: they may run on other threads.
    uint32_t WriterPosition(int32_t id)
    {
        const uint32_t key = static_cast<uint32_t>(id);
        const uint32_t run = key >> (kGroupBits + 1);
        if (run != m_LastRun)
        {
            m_LastRun = run;
            m_LastRunHash = JenkinsIntegerHash(run);
        }
        return (m_LastRunHash << kGroupBits) | ((key >> 1) & (kGroupSize - 1));
    }
    [[nodiscard]] bool EraseAt(int32_t id, const Object* object, uint32_t position);
    // The writers hold the object lock: one at a time.
    void CountErase()
    {
        m_EraseCount.store(m_EraseCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    void EraseOldestPending();
    size_t HomeBucket(int32_t id) const { return HomeBucket(id, m_Mask); }
    // Moves every entry into a fresh array of bucketCount buckets; false (table
    // unchanged) when the array cannot be allocated.
    [[nodiscard]] bool Rehash(size_t bucketCount);
    void ShrinkIfSparse()
    {
        if (m_ConsiderShrink)
            ShrinkIfSparseSlow();
    }
    void ShrinkIfSparseSlow();
    // Whether fewer than a fifth of the buckets are live in a table above the minimum.
    [[nodiscard]] bool IsSparse() const { return m_Size < m_SparseBelow; }
    void SetBuckets(Entry* buckets, size_t bucketCount);

    // Stands in for a bucket array that could not be allocated: one empty bucket, so look-ups
    // answer null and the first insert tries to allocate again.
    Entry m_NoBuckets;
    Entry* m_Buckets;
    size_t m_Mask;
    size_t m_Size;
    // Live counts below this leave the table sparse: ceil(buckets / 5) above the minimum
    // size, else 0.
    size_t m_SparseBelow;
    uint32_t m_LastRun;
    uint32_t m_LastRunHash;
    // Set by an erase that leaves the table sparse; the next insert shrinks it. (An erase
    // that does not can be ignored: only erases make a table sparse.)
    bool m_ConsiderShrink;
    // The noted erases, a ring in the order noted; m_PendingNext is the oldest when full.
    uint32_t m_PendingCount;
    uint32_t m_PendingNext;
    uint64_t m_PendingFilter;          // FilterBit of every noted ID
    uint8_t m_PendingPerFilterBit[64]; // how many noted IDs share each bit
    int32_t m_PendingIds[kPendingErases];
    uint32_t m_PendingPositions[kPendingErases];
    const Object* m_PendingObjects[kPendingErases];
    std::atomic<uint64_t> m_EraseCount{0};
};
