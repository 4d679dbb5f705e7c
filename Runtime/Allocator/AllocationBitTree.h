#pragma once
// Records live block pointers as one bit each, so an allocator can answer "is this
// one of my blocks?" from its own records instead of asking the C library about a
// pointer it may not own.
//
// Addresses are grouped into 4 GiB regions by their upper 32 bits; a sorted region
// table (no fixed limit) leads to each region's tree. Within a region the low 32 bits
// select, from the top: bits 25-31 a level-1 entry (128), bits 18-24 a level-2 entry
// (128), bits 13-17 a level-3 entry (32), bits 9-12 a word of a leaf, bits 4-8 the
// bit in that word. A leaf covers 8 KiB of addresses at 16-byte granularity and leaves
// the tree when its last bit clears; the upper tables stay. Every table comes
// zero-filled from LowLevelAllocator.
//
// Insert and Remove must be serialized by the owner. Contains takes no lock and may run
// on any thread while they do: tables are only ever added, a region table that grows is
// replaced whole (the old one is kept until the tree goes), and a leaf that leaves the
// tree is kept for reuse rather than freed, carrying the address range it covers (none
// while it is spare) so a reader that still holds it after reuse sees that it is stale.
// Blocks tend to be asked about near recent ones, so each thread remembers the last
// leaves it found (one per group of ranges) and writers the last leaf they changed;
// each is checked by the range it carries before it is used.

#include <atomic>
#include <cstddef>
#include <cstdint>

class AllocationBitTree
{
public:
    AllocationBitTree();
    ~AllocationBitTree();
    AllocationBitTree(const AllocationBitTree&) = delete;
    AllocationBitTree& operator=(const AllocationBitTree&) = delete;

    // False (nothing recorded) when a table could not be had.
    [[nodiscard]] bool Insert(const void* pointer);
    void Remove(const void* pointer);
    [[nodiscard]] bool Contains(const void* pointer) const;

    // Bytes of the tables in the tree and of the region tables; leaves kept for reuse
    // are not counted.
    size_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }
    size_t GetRegionCount() const;

    struct Leaf
    {
        std::atomic<uint32_t> bits[16];
        int32_t count;
        // First address covered (8 KiB aligned); a reused leaf covers another range.
        std::atomic<uintptr_t> base;
        Leaf* nextSpare;
    };
    template <int N> struct Table
    {
        std::atomic<void*> entries[N];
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
    // Immutable once published; a new region makes a new table.
    struct RegionTable
    {
        RegionTable* previous; // the table it replaced, kept for readers still on it
        size_t count;
        Region regions[1];
    };

    static const Region* FindRegion(const RegionTable* table, uint32_t upperHalf);
    // The leaf of a pointer's 8 KiB range, walking from the region table; null if none.
    Leaf* FindLeaf(const void* pointer, uintptr_t leafBase, std::memory_order order) const;
    Level1* GetOrCreateRegion(uint32_t upperHalf);
    Leaf* NewLeaf(uintptr_t base);

    // Tells trees apart in the per-thread leaf hint of Contains (a tree may be made at
    // the address of one that is gone).
    const uint64_t m_Serial;
    std::atomic<RegionTable*> m_Regions{nullptr};
    // The leaf of the last insertion or removal (writers only).
    Leaf* m_LastLeaf = nullptr;
    Leaf* m_SpareLeaves = nullptr;
    size_t m_BookkeepingBytes = 0;
};
