#include "Runtime/Allocator/AllocationBitTree.h"

#include "Runtime/Allocator/LowLevelAllocator.h"

namespace
{
struct Path
{
    uint32_t upperHalf;
    uint32_t level1;
    uint32_t level2;
    uint32_t level3;
    uint32_t word;
    uint32_t bit;
    uintptr_t leafBase;
};

Path PathOf(const void* pointer)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(pointer);
    const uint32_t low = static_cast<uint32_t>(address);
    return Path{static_cast<uint32_t>(address >> 32),
                (low >> 25) & 127,
                (low >> 18) & 127,
                (low >> 13) & 31,
                (low >> 9) & 15,
                (low >> 4) & 31,
                static_cast<uintptr_t>(address & ~uint64_t(8191))};
}

template <class T> T* NewTable(size_t& bookkeeping)
{
    T* table = static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
    if (table != nullptr)
        bookkeeping += sizeof(T);
    return table;
}

template <class T>
T* Load(const std::atomic<void*>& entry, std::memory_order order = std::memory_order_acquire)
{
    return static_cast<T*>(entry.load(order));
}

std::atomic<uint64_t> gTreeSerial{0};

// The base of a spare leaf: not 8 KiB aligned, so it matches no range (0 is a range).
constexpr uintptr_t kSpareLeafBase = 1;

// The leaves this thread found last, by tree, one per group of 8 KiB ranges.
struct LeafHint
{
    uint64_t treeSerial;
    const AllocationBitTree::Leaf* leaf;
};
constexpr size_t kLeafHints = 32;
thread_local LeafHint tLeafHints[kLeafHints];
} // namespace

AllocationBitTree::AllocationBitTree() : m_Serial(gTreeSerial.fetch_add(1, std::memory_order_relaxed) + 1) {}

AllocationBitTree::~AllocationBitTree()
{
    RegionTable* table = m_Regions.load(std::memory_order_relaxed);
    for (size_t r = 0; table != nullptr && r < table->count; ++r)
    {
        Level1* level1 = table->regions[r].level1;
        for (auto& entry1 : level1->entries)
        {
            Level2* level2 = Load<Level2>(entry1);
            if (level2 == nullptr)
                continue;
            for (auto& entry2 : level2->entries)
            {
                Level3* level3 = Load<Level3>(entry2);
                if (level3 == nullptr)
                    continue;
                for (auto& leaf : level3->entries)
                    LowLevelAllocator::Free(Load<Leaf>(leaf));
                LowLevelAllocator::Free(level3);
            }
            LowLevelAllocator::Free(level2);
        }
        LowLevelAllocator::Free(level1);
    }
    while (table != nullptr)
    {
        RegionTable* previous = table->previous;
        LowLevelAllocator::Free(table);
        table = previous;
    }
    while (m_SpareLeaves != nullptr)
    {
        Leaf* next = m_SpareLeaves->nextSpare;
        LowLevelAllocator::Free(m_SpareLeaves);
        m_SpareLeaves = next;
    }
}

size_t AllocationBitTree::GetRegionCount() const
{
    const RegionTable* table = m_Regions.load(std::memory_order_acquire);
    return table != nullptr ? table->count : 0;
}

const AllocationBitTree::Region* AllocationBitTree::FindRegion(const RegionTable* table, uint32_t upperHalf)
{
    if (table == nullptr)
        return nullptr;
    size_t low = 0;
    size_t high = table->count;
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (table->regions[middle].upperHalf < upperHalf)
            low = middle + 1;
        else
            high = middle;
    }
    return low < table->count && table->regions[low].upperHalf == upperHalf ? &table->regions[low] : nullptr;
}

AllocationBitTree::Level1* AllocationBitTree::GetOrCreateRegion(uint32_t upperHalf)
{
    RegionTable* table = m_Regions.load(std::memory_order_relaxed);
    if (const Region* found = FindRegion(table, upperHalf))
        return found->level1;

    const size_t count = table != nullptr ? table->count : 0;
    const size_t bytes = sizeof(RegionTable) + count * sizeof(Region);
    RegionTable* grown = static_cast<RegionTable*>(LowLevelAllocator::Malloc(bytes));
    if (grown == nullptr)
        return nullptr;
    Level1* level1 = NewTable<Level1>(m_BookkeepingBytes);
    if (level1 == nullptr)
    {
        LowLevelAllocator::Free(grown);
        return nullptr;
    }
    m_BookkeepingBytes += bytes;
    grown->previous = table;
    grown->count = count + 1;
    size_t out = 0;
    bool placed = false;
    for (size_t in = 0; in < count; ++in)
    {
        if (!placed && table->regions[in].upperHalf > upperHalf)
        {
            grown->regions[out++] = Region{upperHalf, level1};
            placed = true;
        }
        grown->regions[out++] = table->regions[in];
    }
    if (!placed)
        grown->regions[out] = Region{upperHalf, level1};
    m_Regions.store(grown, std::memory_order_release);
    return level1;
}

AllocationBitTree::Leaf* AllocationBitTree::NewLeaf(uintptr_t base)
{
    Leaf* leaf = m_SpareLeaves;
    if (leaf != nullptr)
        m_SpareLeaves = leaf->nextSpare; // every bit is already clear
    else if ((leaf = static_cast<Leaf*>(LowLevelAllocator::Calloc(1, sizeof(Leaf)))) == nullptr)
        return nullptr;
    m_BookkeepingBytes += sizeof(Leaf);
    leaf->count = 0;
    leaf->nextSpare = nullptr;
    leaf->base.store(base, std::memory_order_release);
    return leaf;
}

AllocationBitTree::Leaf* AllocationBitTree::FindLeaf(const void* pointer, uintptr_t leafBase,
                                                     std::memory_order order) const
{
    const Path path = PathOf(pointer);
    const Region* region = FindRegion(m_Regions.load(order), path.upperHalf);
    if (region == nullptr)
        return nullptr;
    Level2* level2 = Load<Level2>(region->level1->entries[path.level1], order);
    if (level2 == nullptr)
        return nullptr;
    Level3* level3 = Load<Level3>(level2->entries[path.level2], order);
    if (level3 == nullptr)
        return nullptr;
    Leaf* leaf = Load<Leaf>(level3->entries[path.level3], order);
    return leaf != nullptr && leaf->base.load(order) == leafBase ? leaf : nullptr;
}

bool AllocationBitTree::Insert(const void* pointer)
{
    const Path path = PathOf(pointer);
    const uint32_t mask = 1u << path.bit;
    Leaf* last = m_LastLeaf;
    if (last != nullptr && last->base.load(std::memory_order_relaxed) == path.leafBase)
    {
        const uint32_t bits = last->bits[path.word].load(std::memory_order_relaxed);
        if ((bits & mask) == 0)
        {
            last->bits[path.word].store(bits | mask, std::memory_order_release);
            ++last->count;
        }
        return true;
    }
    Level1* level1 = GetOrCreateRegion(path.upperHalf);
    if (level1 == nullptr)
        return false;
    Level2* level2 = Load<Level2>(level1->entries[path.level1]);
    if (level2 == nullptr)
    {
        if ((level2 = NewTable<Level2>(m_BookkeepingBytes)) == nullptr)
            return false;
        level1->entries[path.level1].store(level2, std::memory_order_release);
        ++level1->used;
    }
    Level3* level3 = Load<Level3>(level2->entries[path.level2]);
    if (level3 == nullptr)
    {
        if ((level3 = NewTable<Level3>(m_BookkeepingBytes)) == nullptr)
            return false;
        level2->entries[path.level2].store(level3, std::memory_order_release);
        ++level2->used;
    }
    Leaf* leaf = Load<Leaf>(level3->entries[path.level3]);
    if (leaf == nullptr)
    {
        if ((leaf = NewLeaf(path.leafBase)) == nullptr)
            return false;
        level3->entries[path.level3].store(leaf, std::memory_order_release);
        ++level3->used;
    }
    // Writers are serialized, so a plain read-modify-write of the word is enough.
    const uint32_t bits = leaf->bits[path.word].load(std::memory_order_relaxed);
    if ((bits & mask) == 0)
    {
        leaf->bits[path.word].store(bits | mask, std::memory_order_release);
        ++leaf->count;
    }
    m_LastLeaf = leaf;
    return true;
}

void AllocationBitTree::Remove(const void* pointer)
{
    const Path path = PathOf(pointer);
    Leaf* leaf = m_LastLeaf;
    if (leaf == nullptr || leaf->base.load(std::memory_order_relaxed) != path.leafBase)
        leaf = FindLeaf(pointer, path.leafBase, std::memory_order_relaxed);
    if (leaf == nullptr)
        return;
    const uint32_t mask = 1u << path.bit;
    const uint32_t bits = leaf->bits[path.word].load(std::memory_order_relaxed);
    if ((bits & mask) == 0)
        return;
    leaf->bits[path.word].store(bits & ~mask, std::memory_order_release);
    m_LastLeaf = leaf;
    if (--leaf->count != 0)
        return;
    // Readers may still hold the leaf: it is kept, all clear and marked spare, for the
    // next leaf needed.
    const Region* region = FindRegion(m_Regions.load(std::memory_order_relaxed), path.upperHalf);
    Level2* level2 = Load<Level2>(region->level1->entries[path.level1], std::memory_order_relaxed);
    Level3* level3 = Load<Level3>(level2->entries[path.level2], std::memory_order_relaxed);
    level3->entries[path.level3].store(nullptr, std::memory_order_release);
    --level3->used;
    m_BookkeepingBytes -= sizeof(Leaf);
    leaf->base.store(kSpareLeafBase, std::memory_order_release);
    leaf->nextSpare = m_SpareLeaves;
    m_SpareLeaves = leaf;
    m_LastLeaf = nullptr;
}

bool AllocationBitTree::Contains(const void* pointer) const
{
    if (pointer == nullptr)
        return false;
    const Path path = PathOf(pointer);
    LeafHint& hint = tLeafHints[(path.leafBase >> 13) % kLeafHints];
    const Leaf* leaf = hint.treeSerial == m_Serial ? hint.leaf : nullptr;
    if (leaf == nullptr || leaf->base.load(std::memory_order_acquire) != path.leafBase)
    {
        leaf = FindLeaf(pointer, path.leafBase, std::memory_order_acquire);
        if (leaf == nullptr)
            return false;
        hint = LeafHint{m_Serial, leaf};
    }
    const bool set = (leaf->bits[path.word].load(std::memory_order_acquire) & (1u << path.bit)) != 0;
    // A leaf retired or reused for another range after this reader found it answers for
    // that range, not this one.
    return set && leaf->base.load(std::memory_order_acquire) == path.leafBase;
}
