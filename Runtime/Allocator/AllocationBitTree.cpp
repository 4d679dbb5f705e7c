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
                (low >> 4) & 31};
}

template <class T> T* NewTable(size_t& bookkeeping)
{
    T* table = static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
    if (table != nullptr)
        bookkeeping += sizeof(T);
    return table;
}
} // namespace

AllocationBitTree::~AllocationBitTree()
{
    for (size_t r = 0; r < m_RegionCount; ++r)
    {
        Level1* level1 = m_Regions[r].level1;
        for (void* entry1 : level1->entries)
        {
            Level2* level2 = static_cast<Level2*>(entry1);
            if (level2 == nullptr)
                continue;
            for (void* entry2 : level2->entries)
            {
                Level3* level3 = static_cast<Level3*>(entry2);
                if (level3 == nullptr)
                    continue;
                for (void* leaf : level3->entries)
                    LowLevelAllocator::Free(leaf);
                LowLevelAllocator::Free(level3);
            }
            LowLevelAllocator::Free(level2);
        }
        LowLevelAllocator::Free(level1);
    }
    LowLevelAllocator::Free(m_Regions);
}

size_t AllocationBitTree::FindRegion(uint32_t upperHalf, bool* found) const
{
    size_t low = 0;
    size_t high = m_RegionCount;
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (m_Regions[middle].upperHalf < upperHalf)
            low = middle + 1;
        else
            high = middle;
    }
    *found = low < m_RegionCount && m_Regions[low].upperHalf == upperHalf;
    return low;
}

AllocationBitTree::Level1* AllocationBitTree::GetOrCreateRegion(uint32_t upperHalf)
{
    bool found = false;
    const size_t index = FindRegion(upperHalf, &found);
    if (found)
        return m_Regions[index].level1;

    if (m_RegionCount == m_RegionCapacity)
    {
        const size_t capacity = m_RegionCapacity == 0 ? 8 : m_RegionCapacity * 2;
        Region* grown =
            static_cast<Region*>(LowLevelAllocator::Realloc(m_Regions, capacity * sizeof(Region)));
        if (grown == nullptr)
            return nullptr;
        m_BookkeepingBytes += (capacity - m_RegionCapacity) * sizeof(Region);
        m_Regions = grown;
        m_RegionCapacity = capacity;
    }
    Level1* level1 = NewTable<Level1>(m_BookkeepingBytes);
    if (level1 == nullptr)
        return nullptr;
    for (size_t i = m_RegionCount; i > index; --i)
        m_Regions[i] = m_Regions[i - 1];
    m_Regions[index] = Region{upperHalf, level1};
    ++m_RegionCount;
    return level1;
}

bool AllocationBitTree::Insert(const void* pointer)
{
    const Path path = PathOf(pointer);
    Level1* level1 = GetOrCreateRegion(path.upperHalf);
    if (level1 == nullptr)
        return false;
    Level2* level2 = static_cast<Level2*>(level1->entries[path.level1]);
    if (level2 == nullptr)
    {
        if ((level2 = NewTable<Level2>(m_BookkeepingBytes)) == nullptr)
            return false;
        level1->entries[path.level1] = level2;
        ++level1->used;
    }
    Level3* level3 = static_cast<Level3*>(level2->entries[path.level2]);
    if (level3 == nullptr)
    {
        if ((level3 = NewTable<Level3>(m_BookkeepingBytes)) == nullptr)
            return false;
        level2->entries[path.level2] = level3;
        ++level2->used;
    }
    Leaf* leaf = static_cast<Leaf*>(level3->entries[path.level3]);
    if (leaf == nullptr)
    {
        if ((leaf = NewTable<Leaf>(m_BookkeepingBytes)) == nullptr)
            return false;
        level3->entries[path.level3] = leaf;
        ++level3->used;
    }
    const uint32_t mask = 1u << path.bit;
    if ((leaf->bits[path.word] & mask) == 0)
    {
        leaf->bits[path.word] |= mask;
        ++leaf->count;
    }
    return true;
}

void AllocationBitTree::Remove(const void* pointer)
{
    const Path path = PathOf(pointer);
    bool found = false;
    const size_t index = FindRegion(path.upperHalf, &found);
    if (!found)
        return;
    Level2* level2 = static_cast<Level2*>(m_Regions[index].level1->entries[path.level1]);
    if (level2 == nullptr)
        return;
    Level3* level3 = static_cast<Level3*>(level2->entries[path.level2]);
    if (level3 == nullptr)
        return;
    Leaf* leaf = static_cast<Leaf*>(level3->entries[path.level3]);
    if (leaf == nullptr)
        return;
    const uint32_t mask = 1u << path.bit;
    if ((leaf->bits[path.word] & mask) == 0)
        return;
    leaf->bits[path.word] &= ~mask;
    if (--leaf->count == 0)
    {
        LowLevelAllocator::Free(leaf);
        level3->entries[path.level3] = nullptr;
        --level3->used;
        m_BookkeepingBytes -= sizeof(Leaf);
    }
}

bool AllocationBitTree::Contains(const void* pointer) const
{
    if (pointer == nullptr)
        return false;
    const Path path = PathOf(pointer);
    bool found = false;
    const size_t index = FindRegion(path.upperHalf, &found);
    if (!found)
        return false;
    const Level2* level2 = static_cast<const Level2*>(m_Regions[index].level1->entries[path.level1]);
    if (level2 == nullptr)
        return false;
    const Level3* level3 = static_cast<const Level3*>(level2->entries[path.level2]);
    if (level3 == nullptr)
        return false;
    const Leaf* leaf = static_cast<const Leaf*>(level3->entries[path.level3]);
    return leaf != nullptr && (leaf->bits[path.word] & (1u << path.bit)) != 0;
}
