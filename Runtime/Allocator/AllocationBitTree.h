#pragma once
// Records live block pointers as one bit each, so an allocator can answer "is this
// one of my blocks?" from its own records instead of asking the C library about a
// pointer it may not own.
//
// Addresses are grouped into 4 GiB regions by their upper 32 bits; a sorted region
// map (no fixed limit) leads to each region's tree. Within a region the low 32 bits
// select, from the top: bits 25-31 a level-1 entry (128), bits 18-24 a level-2 entry
// (128), bits 13-17 a level-3 entry (32), bits 9-12 a word of a leaf, bits 4-8 the
// bit in that word. A leaf covers 8 KiB of addresses at 16-byte granularity and is
// freed when its last bit clears; the upper tables stay. Every table comes
// zero-filled from LowLevelAllocator. The owner serializes calls.

#include <cstddef>
#include <cstdint>

class AllocationBitTree
{
public:
    AllocationBitTree() = default;
    ~AllocationBitTree();
    AllocationBitTree(const AllocationBitTree&) = delete;
    AllocationBitTree& operator=(const AllocationBitTree&) = delete;

    // False (nothing recorded) when a table could not be had.
    bool Insert(const void* pointer);
    void Remove(const void* pointer);
    bool Contains(const void* pointer) const;

    // Bytes of the tables and the region map.
    size_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }
    size_t GetRegionCount() const { return m_RegionCount; }

    struct Leaf
    {
        uint32_t bits[16];
        int32_t count;
    };
    template <int N> struct Table
    {
        void* entries[N];
        size_t used; // entries that are not null
    };
    using Level3 = Table<32>;
    using Level2 = Table<128>;
    using Level1 = Table<128>;

private:
    struct Region
    {
        uint32_t upperHalf;
        Level1* level1;
    };

    // Index of the region for an upper half, or the insertion point with found false.
    size_t FindRegion(uint32_t upperHalf, bool* found) const;
    Level1* GetOrCreateRegion(uint32_t upperHalf);

    Region* m_Regions = nullptr;
    size_t m_RegionCount = 0;
    size_t m_RegionCapacity = 0;
    size_t m_BookkeepingBytes = 0;
};
