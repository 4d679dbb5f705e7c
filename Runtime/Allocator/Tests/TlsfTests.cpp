#include "Runtime/Allocator/tlsf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A region with its own storage, 8-byte aligned like the pools it stands for.
struct Region
{
    explicit Region(size_t bytes) : storage((bytes + 15) / 16), size(bytes) {}
    void* Data() { return storage.data(); }
    struct alignas(16) Chunk
    {
        unsigned char bytes[16];
    };
    std::vector<Chunk> storage;
    size_t size;
};

struct WalkRecord
{
    std::vector<void*> pointers;
    std::vector<size_t> sizes;
    std::vector<bool> used;
};

void Record(void* pointer, size_t size, bool used, void* user)
{
    WalkRecord* record = static_cast<WalkRecord*>(user);
    record->pointers.push_back(pointer);
    record->sizes.push_back(size);
    record->used.push_back(used);
}

WalkRecord Walk(tlsf_t heap)
{
    WalkRecord record;
    tlsf_walk_blocks(heap, &Record, &record);
    return record;
}

size_t PoolSizeOf(size_t regionBytes)
{
    return (regionBytes - 6552) & ~size_t(7);
}
} // namespace

TEST(Tlsf, CreateRefusesARegionOneByteShortOfTheSmallest)
{
    Region small(kTlsfMinimumRegionSize - 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tlsf_create(small.Data(), small.size), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tlsf_create: Pool size must be at least 6576 bytes.\n");

    Region smallest(kTlsfMinimumRegionSize);
    tlsf_t heap = tlsf_create(smallest.Data(), smallest.size);
    ASSERT_NE(heap, nullptr);
    void* only = tlsf_allocate(heap, 24);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(static_cast<char*>(only) - static_cast<char*>(smallest.Data()), 6544);
    EXPECT_EQ(tlsf_allocate(heap, 24), nullptr);
    EXPECT_EQ(tlsf_check_heap(heap), 0);
}

TEST(Tlsf, RequestSizesAreAdjustedOrRefused)
{
    Region region(64 * 1024);
    tlsf_t heap = tlsf_create(region.Data(), region.size);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(tlsf_allocate(heap, 0), nullptr);
    EXPECT_EQ(tlsf_allocate(heap, size_t(1) << 32), nullptr);
    EXPECT_EQ(tlsf_allocate(heap, 1 << 20), nullptr); // larger than the pool

    struct Case
    {
        size_t request;
        size_t blockSize;
    };
    for (Case c : {Case{1, 24}, Case{24, 24}, Case{25, 32}, Case{100, 104}, Case{257, 264}})
    {
        void* pointer = tlsf_allocate(heap, c.request);
        ASSERT_NE(pointer, nullptr) << c.request;
        EXPECT_EQ(tlsf_block_size(pointer), c.blockSize) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % 8, 0u);
        tlsf_release(heap, pointer);
    }
    EXPECT_EQ(tlsf_check_heap(heap), 0);
}

TEST(Tlsf, NeighboursMergeInEitherReleaseOrder)
{
    for (bool firstFirst : {true, false})
    {
        Region region(16 * 1024);
        tlsf_t heap = tlsf_create(region.Data(), region.size);
        void* a = tlsf_allocate(heap, 64);
        void* b = tlsf_allocate(heap, 96);
        void* guard = tlsf_allocate(heap, 32); // keeps b's right side used
        ASSERT_NE(guard, nullptr);
        ASSERT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 64 + 8);

        tlsf_release(heap, firstFirst ? a : b);
        tlsf_release(heap, firstFirst ? b : a);
        const WalkRecord record = Walk(heap);
        ASSERT_EQ(record.pointers.size(), 3u);
        EXPECT_EQ(record.pointers[0], a);
        EXPECT_FALSE(record.used[0]);
        EXPECT_EQ(record.sizes[0], 64u + 96u + 8u);
        EXPECT_TRUE(record.used[1]);
        EXPECT_EQ(tlsf_check_heap(heap), 0);
    }
}

TEST(Tlsf, ResizeGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    Region region(16 * 1024);
    tlsf_t heap = tlsf_create(region.Data(), region.size);
    char* a = static_cast<char*>(tlsf_allocate(heap, 64));
    void* b = tlsf_allocate(heap, 64);
    void* c = tlsf_allocate(heap, 64);
    std::memset(a, 0x5A, 64);
    tlsf_release(heap, b);

    // Into the free neighbour: same pointer.
    EXPECT_EQ(tlsf_resize(heap, a, 120), a);
    EXPECT_GE(tlsf_block_size(a), 120u);
    EXPECT_EQ(tlsf_check_heap(heap), 0);

    // Past the used neighbour c: moves, contents kept.
    char* moved = static_cast<char*>(tlsf_resize(heap, a, 400));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(moved[i], 0x5A);
    EXPECT_EQ(tlsf_check_heap(heap), 0);

    // Shrinking splits the tail off and keeps the pointer.
    EXPECT_EQ(tlsf_resize(heap, moved, 24), moved);
    EXPECT_EQ(tlsf_block_size(moved), 24u);

    // Too large: refused, the block unchanged.
    EXPECT_EQ(tlsf_resize(heap, moved, size_t(1) << 32), nullptr);
    EXPECT_EQ(tlsf_resize(heap, moved, 1 << 20), nullptr);
    EXPECT_EQ(tlsf_block_size(moved), 24u);

    // Size 0 releases.
    EXPECT_EQ(tlsf_resize(heap, moved, 0), nullptr);
    tlsf_release(heap, c);
    const WalkRecord record = Walk(heap);
    ASSERT_EQ(record.pointers.size(), 1u);
    EXPECT_EQ(record.sizes[0], PoolSizeOf(region.size));
}

TEST(Tlsf, RandomisedSequencesKeepTheHeapConsistent)
{
    Region region(256 * 1024);
    tlsf_t heap = tlsf_create(region.Data(), region.size);
    std::mt19937 random(12345);
    std::vector<std::pair<unsigned char*, size_t>> live;

    for (int step = 0; step < 4000; ++step)
    {
        const int action = static_cast<int>(random() % 10);
        if (action < 5 || live.empty())
        {
            const size_t size = 1 + random() % (random() % 8 == 0 ? 8000 : 300);
            unsigned char* pointer = static_cast<unsigned char*>(tlsf_allocate(heap, size));
            if (pointer != nullptr)
            {
                std::memset(pointer, static_cast<int>(size & 0xFF), size);
                live.emplace_back(pointer, size);
            }
        }
        else if (action < 8)
        {
            const size_t index = random() % live.size();
            for (size_t i = 0; i < live[index].second; ++i)
                ASSERT_EQ(live[index].first[i], static_cast<unsigned char>(live[index].second & 0xFF));
            tlsf_release(heap, live[index].first);
            live.erase(live.begin() + static_cast<ptrdiff_t>(index));
        }
        else
        {
            const size_t index = random() % live.size();
            const size_t size = 1 + random() % 2000;
            unsigned char* pointer = static_cast<unsigned char*>(tlsf_resize(heap, live[index].first, size));
            if (pointer != nullptr)
            {
                const size_t kept = std::min(size, live[index].second);
                for (size_t i = 0; i < kept; ++i)
                    ASSERT_EQ(pointer[i], static_cast<unsigned char>(live[index].second & 0xFF));
                std::memset(pointer, static_cast<int>(size & 0xFF), size);
                live[index] = {pointer, size};
            }
        }
        if (step % 50 == 0)
        {
            ASSERT_EQ(tlsf_check_heap(heap), 0) << "step " << step;
        }
    }
    ASSERT_EQ(tlsf_check_heap(heap), 0);

    // Blocks are visited in address order and tile the pool exactly; no two free
    // blocks are adjacent.
    const WalkRecord record = Walk(heap);
    size_t total = 0;
    for (size_t i = 0; i < record.pointers.size(); ++i)
    {
        total += record.sizes[i] + 8;
        if (i > 0)
        {
            EXPECT_EQ(static_cast<char*>(record.pointers[i]),
                      static_cast<char*>(record.pointers[i - 1]) + record.sizes[i - 1] + 8);
            EXPECT_FALSE(!record.used[i] && !record.used[i - 1]);
        }
    }
    EXPECT_EQ(total, PoolSizeOf(region.size) + 8);

    for (auto& entry : live)
        tlsf_release(heap, entry.first);
    EXPECT_EQ(Walk(heap).pointers.size(), 1u);
    EXPECT_EQ(tlsf_check_heap(heap), 0);
}

TEST(Tlsf, CheckHeapReportsACorruptedBlock)
{
    Region region(16 * 1024);
    tlsf_t heap = tlsf_create(region.Data(), region.size);
    void* a = tlsf_allocate(heap, 64);
    ASSERT_EQ(tlsf_check_heap(heap), 0);
    // Flip a's "previous block free" flag: the walk and the free list disagree now.
    size_t* sizeWord = reinterpret_cast<size_t*>(static_cast<char*>(a) - 8);
    *sizeWord |= 2;
    EXPECT_LT(tlsf_check_heap(heap), 0);
    *sizeWord &= ~size_t(2);
    EXPECT_EQ(tlsf_check_heap(heap), 0);
}
