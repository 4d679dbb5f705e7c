#include "Runtime/Allocator/ZemraDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "base/Utilities/SanitizerBuild.h"

#include <cstring>

#if defined(ZEMRA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define ZEMRA_POISON(address, bytes) ASAN_POISON_MEMORY_REGION((address), (bytes))
#define ZEMRA_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION((address), (bytes))
#else
#define ZEMRA_POISON(address, bytes) ((void)(address), (void)(bytes))
#define ZEMRA_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace
{
// A kept block's caller pointer: 16 bytes past its system start (alignment 16, 4-byte
// size word after 12 bytes of padding), so it keeps its record in the tree while kept.
constexpr size_t kKeptPointerOffset = 16;
constexpr size_t kKeptPadding = kKeptPointerOffset - AllocationHeader::kSizeWordBytes;
static_assert(kKeptPointerOffset + LowLevelAllocator::kHeaderSize <= MemoryManager::kReleaseReadsBefore,
              "a release reads the low-level header before a kept block");

// The live word: bytes 4-7 of the system block's 16-byte header, unused by the layer
// below. 1 while the block is handed out, 0 while it is kept.
std::atomic_ref<uint32_t> LiveWord(void* raw)
{
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(static_cast<char*>(raw) - 12));
}

std::atomic<uint64_t> gAllocatorSerial{0};

// Threads' records of every allocator; taken when a thread first uses an allocator and
// when a thread or an allocator ends, never on the allocation paths.
AllocatorLock gRegistryLock;

struct KeptBlock
{
    KeptBlock* next;
};

struct KeptList
{
    KeptBlock* first;
    size_t count;
};

template <class Record> struct ThreadSlots
{
    uint64_t serial[8];
    Record* record[8];
    bool ended; // this thread's records went back; later calls use the locked path
};
} // namespace

template <class LLAlloc> struct ZemraDefaultAllocator<LLAlloc>::ThreadRecord
{
    // Registry lock: the allocator and its serial while bound, null while free.
    ZemraDefaultAllocator* owner;
    uint64_t boundSerial;
    ThreadRecord* next;
    // Written by the owning thread only, read by any thread.
    std::atomic<int64_t> requested;
    std::atomic<int64_t> count;
    std::atomic<int64_t> peak;
    std::atomic<size_t> keptCount;
    int64_t othersAtStart;
    KeptList kept[kCacheSizes];
};

namespace
{
using DefaultRecord = ZemraDefaultAllocator<LowLevelAllocator>::ThreadRecord;
DefaultRecord* gRecords = nullptr; // registry lock
thread_local ThreadSlots<DefaultRecord> tSlots;
} // namespace

// Gives the thread's records back when it ends.
struct DefaultAllocatorThreadEnd
{
    bool armed = false;
    ~DefaultAllocatorThreadEnd() { ZemraDefaultAllocator<LowLevelAllocator>::ThreadEnded(); }
};

namespace
{
thread_local DefaultAllocatorThreadEnd tThreadEnd;

void Store(std::atomic<int64_t>& value, int64_t delta)
{
    value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}
} // namespace

template <class LLAlloc>
ZemraDefaultAllocator<LLAlloc>::ZemraDefaultAllocator(const char* name)
    : BaseAllocator(name), m_Serial(gAllocatorSerial.fetch_add(1, std::memory_order_relaxed) + 1)
{
}

template <class LLAlloc> ZemraDefaultAllocator<LLAlloc>::~ZemraDefaultAllocator()
{
    AllocatorLock::AutoLock registry(gRegistryLock);
    for (ThreadRecord* record = gRecords; record != nullptr; record = record->next)
    {
        if (record->owner != this)
            continue;
        for (size_t index = 0; index < kCacheSizes; ++index)
        {
            KeptList& list = record->kept[index];
            while (KeptBlock* block = list.first)
            {
                ZEMRA_UNPOISON(block, (index + 1) * kCacheStep);
                list.first = block->next;
                LLAlloc::Free(block);
            }
            list.count = 0;
        }
        record->owner = nullptr;
        record->boundSerial = 0;
    }
}

template <class LLAlloc>
inline typename ZemraDefaultAllocator<LLAlloc>::ThreadRecord*
ZemraDefaultAllocator<LLAlloc>::GetThreadRecord()
{
    // Nearly always in its preferred slot (see BindThreadRecord).
    ThreadSlots<ThreadRecord>& slots = tSlots;
    const int preferred = PreferredSlot();
    if (slots.serial[preferred] == m_Serial) [[likely]]
        return slots.record[preferred];
    return FindThreadRecord();
}

template <class LLAlloc>
typename ZemraDefaultAllocator<LLAlloc>::ThreadRecord* ZemraDefaultAllocator<LLAlloc>::FindThreadRecord()
{
    ThreadSlots<ThreadRecord>& slots = tSlots;
    for (int i = 0; i < kThreadSlots; ++i)
        if (slots.serial[i] == m_Serial)
            return slots.record[i];
    return BindThreadRecord();
}

template <class LLAlloc>
typename ZemraDefaultAllocator<LLAlloc>::ThreadRecord* ZemraDefaultAllocator<LLAlloc>::BindThreadRecord()
{
    ThreadSlots<ThreadRecord>& slots = tSlots;
    if (slots.ended)
        return nullptr;
    AllocatorLock::AutoLock registry(gRegistryLock);
    // A slot is free when empty or when its record went back with its allocator. The
    // preferred slot first: allocators made one after another prefer different slots.
    int slot = -1;
    for (int n = 0; n < kThreadSlots && slot < 0; ++n)
    {
        const int i = (PreferredSlot() + n) % kThreadSlots;
        if (slots.serial[i] == 0 || slots.record[i]->boundSerial != slots.serial[i])
            slot = i;
    }
    if (slot < 0)
        return nullptr;
    ThreadRecord* record = gRecords;
    while (record != nullptr && record->owner != nullptr)
        record = record->next;
    if (record == nullptr)
    {
        record = static_cast<ThreadRecord*>(LowLevelAllocator::Calloc(1, sizeof(ThreadRecord)));
        if (record == nullptr)
            return nullptr;
        record->next = gRecords;
        gRecords = record;
    }
    const int64_t others = SumLocked().requested;
    record->owner = this;
    record->boundSerial = m_Serial;
    record->requested.store(0, std::memory_order_relaxed);
    record->count.store(0, std::memory_order_relaxed);
    record->peak.store(0, std::memory_order_relaxed);
    record->keptCount.store(0, std::memory_order_relaxed);
    record->othersAtStart = others;
    slots.serial[slot] = m_Serial;
    slots.record[slot] = record;
    tThreadEnd.armed = true;
    return record;
}

template <class LLAlloc> void ZemraDefaultAllocator<LLAlloc>::ThreadEnded()
{
    ThreadSlots<ThreadRecord>& slots = tSlots;
    AllocatorLock::AutoLock registry(gRegistryLock);
    slots.ended = true;
    for (int i = 0; i < kThreadSlots; ++i)
    {
        ThreadRecord* record = slots.record[i];
        if (slots.serial[i] != 0 && record->owner != nullptr && record->boundSerial == slots.serial[i])
            record->owner->RetireRecord(record);
        slots.serial[i] = 0;
        slots.record[i] = nullptr;
    }
}

template <class LLAlloc> void ZemraDefaultAllocator<LLAlloc>::RetireRecord(ThreadRecord* record)
{
    AllocatorLock::AutoLock lock(m_Lock);
    for (size_t index = 0; index < kCacheSizes; ++index)
    {
        KeptList& list = record->kept[index];
        while (KeptBlock* block = list.first)
        {
            ZEMRA_UNPOISON(block, (index + 1) * kCacheStep);
            list.first = block->next;
            m_Tree.Remove(reinterpret_cast<char*>(block) + kKeptPointerOffset);
            LLAlloc::Free(block);
        }
        list.count = 0;
    }
    m_BaseRequested += record->requested.load(std::memory_order_relaxed);
    m_BaseCount += record->count.load(std::memory_order_relaxed);
    const int64_t peak = record->peak.load(std::memory_order_relaxed);
    if (peak > m_BasePeak)
        m_BasePeak = peak;
    record->owner = nullptr;
    record->boundSerial = 0;
}

template <class LLAlloc>
typename ZemraDefaultAllocator<LLAlloc>::Totals ZemraDefaultAllocator<LLAlloc>::SumLocked() const
{
    AllocatorLock::AutoLock lock(m_Lock);
    Totals totals{m_BaseRequested, m_BaseCount, m_BasePeak};
    for (const ThreadRecord* record = gRecords; record != nullptr; record = record->next)
    {
        if (record->owner != this)
            continue;
        totals.requested += record->requested.load(std::memory_order_relaxed);
        totals.count += record->count.load(std::memory_order_relaxed);
        const int64_t peak = record->peak.load(std::memory_order_relaxed);
        if (peak > totals.peak)
            totals.peak = peak;
    }
    if (totals.requested > totals.peak)
        totals.peak = totals.requested;
    return totals;
}

template <class LLAlloc>
typename ZemraDefaultAllocator<LLAlloc>::Totals ZemraDefaultAllocator<LLAlloc>::Sum() const
{
    AllocatorLock::AutoLock registry(gRegistryLock);
    return SumLocked();
}

template <class LLAlloc>
void ZemraDefaultAllocator<LLAlloc>::AddBaseStatistics(int64_t requested, int64_t count)
{
    AllocatorLock::AutoLock lock(m_Lock);
    m_BaseRequested += requested;
    m_BaseCount += count;
    if (m_BaseRequested > m_BasePeak)
        m_BasePeak = m_BaseRequested;
}

template <class LLAlloc>
inline void ZemraDefaultAllocator<LLAlloc>::AddStatistics(ThreadRecord* record, int64_t requested,
                                                          int64_t count)
{
    if (record == nullptr)
    {
        AddBaseStatistics(requested, count);
        return;
    }
    Store(record->requested, requested);
    Store(record->count, count);
    if (requested > 0)
    {
        const int64_t total = record->requested.load(std::memory_order_relaxed) + record->othersAtStart;
        if (total > record->peak.load(std::memory_order_relaxed))
            record->peak.store(total, std::memory_order_relaxed);
    }
}

template <class LLAlloc> bool ZemraDefaultAllocator<LLAlloc>::RecordBlock(void* pointer)
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Tree.Insert(pointer);
}

template <class LLAlloc> void ZemraDefaultAllocator<LLAlloc>::ForgetBlock(void* pointer)
{
    AllocatorLock::AutoLock lock(m_Lock);
    m_Tree.Remove(pointer);
}

template <class LLAlloc> void* ZemraDefaultAllocator<LLAlloc>::Allocate(size_t size, int32_t alignment)
{
    const size_t needed = AllocationHeader::NeededSize(size, alignment);
    if (needed == 0)
        return nullptr;
    ThreadRecord* record = GetThreadRecord();
    size_t rawSize = needed;
    if (alignment == kKeptPointerOffset && needed <= kCachedBlockLimit)
    {
        // Small blocks are taken at their kept size so that they can be kept.
        const size_t index = (needed - 1) / kCacheStep;
        rawSize = (index + 1) * kCacheStep;
        if (record != nullptr && record->kept[index].first != nullptr)
        {
            KeptList& list = record->kept[index];
            KeptBlock* block = list.first;
            ZEMRA_UNPOISON(block, rawSize);
            list.first = block->next;
            --list.count;
            record->keptCount.store(record->keptCount.load(std::memory_order_relaxed) - 1,
                                    std::memory_order_relaxed);
            void* pointer = AllocationHeader::Write(block, size, alignment);
            LiveWord(block).store(1, std::memory_order_release);
            AddStatistics(record, static_cast<int64_t>(size), 1);
            return pointer;
        }
    }
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* pointer = AllocationHeader::Write(raw, size, alignment);
    LiveWord(raw).store(1, std::memory_order_release);
    if (!RecordBlock(pointer))
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    AddStatistics(record, static_cast<int64_t>(size), 1);
    return pointer;
}

template <class LLAlloc> void ZemraDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    const size_t size = AllocationHeader::GetSize(pointer);
    const size_t padding = AllocationHeader::GetPadding(pointer);
    void* raw = AllocationHeader::GetRaw(pointer);
    LiveWord(raw).store(0, std::memory_order_release);
    ThreadRecord* record = GetThreadRecord();
    AddStatistics(record, -static_cast<int64_t>(size), -1);

    const size_t capacity = LLAlloc::GetSize(raw);
    if (record != nullptr && padding == kKeptPadding && capacity != 0 && capacity <= kCachedBlockLimit &&
        capacity % kCacheStep == 0)
    {
        KeptList& list = record->kept[capacity / kCacheStep - 1];
        if ((list.count + 1) * capacity <= kCacheBytesPerSize)
        {
            // Kept with its record in the tree; only the live word says it is released.
            KeptBlock* block = static_cast<KeptBlock*>(raw);
            block->next = list.first;
            list.first = block;
            ++list.count;
            record->keptCount.store(record->keptCount.load(std::memory_order_relaxed) + 1,
                                    std::memory_order_relaxed);
            ZEMRA_POISON(static_cast<char*>(raw) + kKeptPointerOffset, capacity - kKeptPointerOffset);
            return;
        }
    }
    ForgetBlock(pointer);
    LLAlloc::Free(raw);
}

template <class LLAlloc>
void* ZemraDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int32_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    const size_t needed = AllocationHeader::NeededSize(size, alignment);
    if (needed == 0)
        return nullptr;
    const size_t oldSize = AllocationHeader::GetSize(pointer);
    const size_t oldPadding = AllocationHeader::GetPadding(pointer);
    // The contents kept must lie inside the resized block where the old padding put them, for
    // the move to the new padding below.
    void* raw = LLAlloc::Realloc(AllocationHeader::GetRaw(pointer),
                                 AllocationHeader::SizeToResizeInPlace(pointer, size, needed));
    if (raw == nullptr)
        return nullptr;

    const size_t newPadding = AllocationHeader::PaddingFor(raw, alignment);
    char* rawBytes = static_cast<char*>(raw);
    if (newPadding != oldPadding)
        std::memmove(rawBytes + newPadding + AllocationHeader::kSizeWordBytes,
                     rawBytes + oldPadding + AllocationHeader::kSizeWordBytes,
                     oldSize < size ? oldSize : size);
    void* moved = AllocationHeader::Write(raw, size, alignment);
    LiveWord(raw).store(1, std::memory_order_release);

    ThreadRecord* record = GetThreadRecord();
    bool recorded;
    {
        AllocatorLock::AutoLock lock(m_Lock);
        m_Tree.Remove(pointer);
        recorded = m_Tree.Insert(moved);
    }
    if (!recorded)
    {
        // The block exists but could not be recorded; without a record it could
        // never be released through the allocator again.
        AddStatistics(record, -static_cast<int64_t>(oldSize), -1);
        LLAlloc::Free(raw);
        return nullptr;
    }
    AddStatistics(record, static_cast<int64_t>(size) - static_cast<int64_t>(oldSize), 0);
    return moved;
}

template <class LLAlloc> bool ZemraDefaultAllocator<LLAlloc>::Contains(const void* pointer)
{
    // The tree says the pointer is one of this allocator's blocks, so its header can be read.
    if (!TreeForLookup().Contains(pointer))
        return false;
    return LiveWord(AllocationHeader::GetRaw(pointer)).load(std::memory_order_acquire) != 0;
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetPtrSize(const void* pointer) const
{
    return AllocationHeader::GetSize(pointer);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetAllocatedMemorySize() const
{
    return static_cast<size_t>(Sum().requested);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetAllocatorSizeTotalUsed() const
{
    return GetAllocatedMemorySize() + GetBookKeepingMemorySize();
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetReservedSizeTotal() const
{
    const Totals totals = Sum();
    return static_cast<size_t>(totals.requested + totals.count * static_cast<int64_t>(kBlockOverhead));
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetPeakAllocatedMemorySize() const
{
    return static_cast<size_t>(Sum().peak);
}

template <class LLAlloc> int32_t ZemraDefaultAllocator<LLAlloc>::GetNumberOfAllocations() const
{
    return static_cast<int32_t>(Sum().count);
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetBookKeepingMemorySize() const
{
    return static_cast<size_t>(Sum().count) * kBlockOverhead + GetTreeBytes();
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetTreeBytes() const
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Tree.GetBookkeepingBytes();
}

template <class LLAlloc> size_t ZemraDefaultAllocator<LLAlloc>::GetCachedBlockCount() const
{
    AllocatorLock::AutoLock registry(gRegistryLock);
    size_t count = 0;
    for (const ThreadRecord* record = gRecords; record != nullptr; record = record->next)
        if (record->owner == this)
            count += record->keptCount.load(std::memory_order_relaxed);
    return count;
}

template class ZemraDefaultAllocator<LowLevelAllocator>;
