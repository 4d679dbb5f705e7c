#include "Runtime/BaseClasses/InstanceIdTable.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
InstanceIdTable::Entry* AllocateBuckets(size_t count, int32_t options)
{
    // Aligned to the 64-byte cache line, so each run of four buckets fills exactly one line.
    // An array of whole large pages (32 Ki buckets per page) is aligned to them and backed
    // by them: inserts and erases of random IDs then find their page without a walk of the
    // page tables, which cost more than the cache miss itself.
    const size_t bytes = count * sizeof(InstanceIdTable::Entry);
    const bool large = bytes >= LowLevelAllocator::kLargePageSize;
    void* memory = MemoryAllocate(bytes, large ? static_cast<int32_t>(LowLevelAllocator::kLargePageSize) : 64,
                                  kMemSTL, options, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    if (large)
        LowLevelAllocator::AdviseLargePages(memory, bytes);
    InstanceIdTable::Entry* buckets = static_cast<InstanceIdTable::Entry*>(memory);
    for (size_t i = 0; i < count; ++i)
        buckets[i] = InstanceIdTable::Entry{InstanceIdTable::kEmptyId, 0, nullptr};
    return buckets;
}

void FreeBuckets(InstanceIdTable::Entry* buckets, const InstanceIdTable::Entry* noBuckets)
{
    if (buckets != noBuckets)
        MemoryFree(buckets, kMemSTL);
}

// The smallest power of two, at least 32, whose half exceeds `entries`.
size_t BucketCountFor(size_t entries)
{
    size_t count = InstanceIdTable::kMinimumBuckets;
    while (entries >= count / 2)
        count *= 2;
    return count;
}
} // namespace

InstanceIdTable::InstanceIdTable(size_t expectedObjects)
    : m_NoBuckets{kEmptyId, 0, nullptr}, m_Buckets(&m_NoBuckets), m_Mask(0), m_Size(0), m_SparseBelow(0),
      m_LastRun(0), m_LastRunHash(JenkinsIntegerHash(0)), m_ConsiderShrink(false), m_PendingCount(0),
      m_PendingNext(0), m_PendingFilter(0)
{
    for (uint8_t& count : m_PendingPerFilterBit)
        count = 0;
    for (uint32_t k = 0; k < kPendingErases; ++k)
    {
        m_PendingIds[k] = kEmptyId;
        m_PendingPositions[k] = 0;
        m_PendingObjects[k] = nullptr;
    }
    const size_t count = BucketCountFor(expectedObjects);
    if (Entry* buckets = AllocateBuckets(count, 0))
        SetBuckets(buckets, count);
}

void InstanceIdTable::SetBuckets(Entry* buckets, size_t bucketCount)
{
    m_Buckets = buckets;
    m_Mask = bucketCount - 1;
    m_SparseBelow = bucketCount > kMinimumBuckets ? (bucketCount + 4) / 5 : 0;
}

InstanceIdTable::~InstanceIdTable()
{
    FreeBuckets(m_Buckets, &m_NoBuckets);
}

bool InstanceIdTable::Insert(int32_t id, Object* object)
{
    if (id == kEmptyId)
        return false;
    // Noted erases are done first when this insert could meet them: a noted erase of this ID
    // (of the entry there, or of an object that never had it) must not remove the new entry
    // later, and whether the table grows or shrinks here depends on the live count. Otherwise
    // the new entry may land behind a noted one, and moves back to where an erase done at once
    // would have let it land when that erase is done (erases close their gaps).
    if (m_PendingFilter != 0 &&
        (HasPendingId(id) || m_Size + 1 > BucketCount() / 2 || m_Size < m_SparseBelow + m_PendingCount))
        FlushPendingErases();
    ShrinkIfSparse();
    const uint32_t position = WriterPosition(id);
    size_t i = position & m_Mask;
    for (; m_Buckets[i].id != kEmptyId; i = (i + 1) & m_Mask)
    {
        if (m_Buckets[i].id == id)
            return false;
    }
    if (m_Size + 1 > BucketCount() / 2)
    {
        if (Rehash(BucketCount() < kMinimumBuckets ? kMinimumBuckets : BucketCount() * 2))
        {
            for (i = position & m_Mask; m_Buckets[i].id != kEmptyId; i = (i + 1) & m_Mask)
            {
            }
        }
        else if (m_Size + 1 >= BucketCount())
        {
            // Out of memory, and the last empty bucket must stay empty to end probes.
            return false;
        }
    }
    m_Buckets[i] = Entry{id, position, object};
    ++m_Size;
    return true;
}

bool InstanceIdTable::Erase(int32_t id, const Object* object)
{
    CountErase();
    if (id == kEmptyId)
        return false;
    return EraseAt(id, object, WriterPosition(id));
}

bool InstanceIdTable::EraseAt(int32_t id, const Object* object, uint32_t position)
{
    size_t hole = position & m_Mask;
    for (; m_Buckets[hole].id != id; hole = (hole + 1) & m_Mask)
    {
        if (m_Buckets[hole].id == kEmptyId)
            return false;
    }
    if (m_Buckets[hole].object != object)
        return false;
    // Close the hole: an entry later in the run moves back into it unless its home
    // bucket lies cyclically after the hole (up to the entry itself), where a probe
    // from its home would no longer pass the hole: that is, unless it lies fewer buckets
    // past its home than past the hole.
    for (size_t next = (hole + 1) & m_Mask; m_Buckets[next].id != kEmptyId; next = (next + 1) & m_Mask)
    {
        if (((next - m_Buckets[next].position) & m_Mask) < ((next - hole) & m_Mask))
            continue;
        m_Buckets[hole] = m_Buckets[next];
        hole = next;
    }
    m_Buckets[hole] = Entry{kEmptyId, 0, nullptr};
    --m_Size;
    if (IsSparse())
        m_ConsiderShrink = true;
    return true;
}

void InstanceIdTable::EraseSoon(int32_t id, const Object* object)
{
    CountErase();
    if (id == kEmptyId)
        return;
    const uint32_t key = static_cast<uint32_t>(id);
    if ((key >> (kGroupBits + 1)) == m_LastRun)
    {
        // In the run the last insert wrote: its line is at hand, the erase is done now.
        (void)EraseAt(id, object, (m_LastRunHash << kGroupBits) | ((key >> 1) & (kGroupSize - 1)));
        return;
    }
    if (m_PendingCount == kPendingErases)
        EraseOldestPending();
    const uint32_t k = m_PendingNext;
    const uint32_t position = Position(id);
    m_PendingIds[k] = id;
    m_PendingPositions[k] = position;
    m_PendingObjects[k] = object;
    m_PendingNext = (k + 1) % kPendingErases;
    ++m_PendingCount;
    ++m_PendingPerFilterBit[FilterIndex(id)];
    m_PendingFilter |= FilterBit(id);
    __builtin_prefetch(&m_Buckets[position & m_Mask], 1);
}

void InstanceIdTable::EraseOldestPending()
{
    // When full, the ring's next place holds the oldest.
    const uint32_t k = m_PendingNext;
    const int32_t id = m_PendingIds[k];
    m_PendingIds[k] = kEmptyId;
    --m_PendingCount;
    if (--m_PendingPerFilterBit[FilterIndex(id)] == 0)
        m_PendingFilter &= ~FilterBit(id);
    (void)EraseAt(id, m_PendingObjects[k], m_PendingPositions[k]);
}

void InstanceIdTable::FlushPendingErases()
{
    m_PendingFilter = 0;
    for (uint32_t n = 0; n < kPendingErases; ++n)
    {
        // Oldest first: the ring's next place, then onwards.
        const uint32_t k = (m_PendingNext + n) % kPendingErases;
        if (m_PendingIds[k] == kEmptyId)
            continue;
        const int32_t id = m_PendingIds[k];
        m_PendingIds[k] = kEmptyId;
        m_PendingPerFilterBit[FilterIndex(id)] = 0;
        (void)EraseAt(id, m_PendingObjects[k], m_PendingPositions[k]);
        m_PendingObjects[k] = nullptr;
    }
    m_PendingCount = 0;
    m_PendingNext = 0;
}

size_t InstanceIdTable::SizeWithPendingErases() const
{
    // A noted erase of an object that never held its ID removes nothing.
    size_t size = m_Size;
    for (uint32_t k = 0; k < kPendingErases; ++k)
    {
        if (m_PendingIds[k] == kEmptyId)
            continue;
        for (size_t i = HomeBucket(m_PendingIds[k]); m_Buckets[i].id != kEmptyId; i = (i + 1) & m_Mask)
        {
            if (m_Buckets[i].id == m_PendingIds[k])
            {
                if (m_Buckets[i].object == m_PendingObjects[k])
                    --size;
                break;
            }
        }
    }
    return size;
}

bool InstanceIdTable::Rehash(size_t bucketCount)
{
    Entry* buckets = AllocateBuckets(bucketCount, kAllocateOptionReturnNullIfOutOfMemory);
    if (buckets == nullptr)
        return false;
    const size_t mask = bucketCount - 1;
    for (size_t i = 0; i <= m_Mask; ++i)
    {
        const Entry& entry = m_Buckets[i];
        if (entry.id == kEmptyId)
            continue;
        size_t j = entry.position & mask;
        while (buckets[j].id != kEmptyId)
            j = (j + 1) & mask;
        buckets[j] = entry;
    }
    FreeBuckets(m_Buckets, &m_NoBuckets);
    SetBuckets(buckets, bucketCount);
    return true;
}

void InstanceIdTable::ShrinkIfSparseSlow()
{
    m_ConsiderShrink = false;
    if (!IsSparse())
        return;
    size_t count = BucketCount() / 2;
    while (count > kMinimumBuckets && m_Size * 5 < count)
        count /= 2;
    // A failed shrink leaves a larger table, which is still correct.
    (void)Rehash(count);
}
