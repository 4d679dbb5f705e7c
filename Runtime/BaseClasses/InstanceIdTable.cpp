#include "Runtime/BaseClasses/InstanceIdTable.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// Stands in for a bucket array that could not be allocated: one empty bucket, so
// look-ups answer null and the first insert tries to allocate again.
InstanceIdTable::Entry gNoBuckets = {InstanceIdTable::kEmptyId, 0, nullptr};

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

void FreeBuckets(InstanceIdTable::Entry* buckets)
{
    if (buckets != &gNoBuckets)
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
    : m_Buckets(&gNoBuckets), m_Mask(0), m_Size(0), m_SparseBelow(0), m_LastRun(0),
      m_LastRunHash(JenkinsIntegerHash(0)), m_ConsiderShrink(false)
{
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
    FreeBuckets(m_Buckets);
}

bool InstanceIdTable::Insert(int32_t id, Object* object)
{
    if (id == kEmptyId)
        return false;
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
    if (id == kEmptyId)
        return false;
    size_t hole = WriterPosition(id) & m_Mask;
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
    FreeBuckets(m_Buckets);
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
    Rehash(count);
}
