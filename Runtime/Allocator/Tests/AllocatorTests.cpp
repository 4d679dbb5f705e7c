#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/Tests/FailLowLevelFrom.h"
#include "Runtime/Allocator/ZemraDefaultAllocator.h"
#include "base/Utilities/SanitizerBuild.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using DefaultAllocator = ZemraDefaultAllocator<LowLevelAllocator>;
using HeapAllocator = DynamicHeapAllocator<LowLevelAllocator>;

const void* FakePointer(uint64_t address)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}
} // namespace

TEST(AllocationBitTree, RecordsPointersAcrossAnyNumberOfFourGigabyteRegions)
{
    AllocationBitTree tree;
    std::vector<uint64_t> addresses;
    // Twelve distinct upper halves: more than a fixed table of regions would hold.
    for (uint64_t region = 0; region < 12; ++region)
        addresses.push_back((region * 7 + 1) << 32 | 0x12345670);
    addresses.push_back(0x1000); // below 4 GiB
    for (uint64_t address : addresses)
        ASSERT_TRUE(tree.Insert(FakePointer(address)));
    EXPECT_EQ(tree.GetRegionCount(), 13u);
    for (uint64_t address : addresses)
    {
        EXPECT_TRUE(tree.Contains(FakePointer(address)));
        EXPECT_FALSE(tree.Contains(FakePointer(address + 16)));
        EXPECT_FALSE(tree.Contains(FakePointer(address ^ (uint64_t(1) << 40))));
    }
    tree.Remove(FakePointer(addresses[3]));
    EXPECT_FALSE(tree.Contains(FakePointer(addresses[3])));
    EXPECT_TRUE(tree.Contains(FakePointer(addresses[4])));
}

TEST(AllocationBitTree, ALeafIsFreedWhenItsEightKilobytesEmpty)
{
    AllocationBitTree tree;
    const uint64_t base = 0x7f0000002000; // 8 KiB aligned
    ASSERT_TRUE(tree.Insert(FakePointer(base)));
    const size_t withOneLeaf = tree.GetBookkeepingBytes();
    for (uint64_t offset = 16; offset < 8192; offset += 16 * 37)
        ASSERT_TRUE(tree.Insert(FakePointer(base + offset)));
    EXPECT_EQ(tree.GetBookkeepingBytes(), withOneLeaf); // same leaf
    ASSERT_TRUE(tree.Insert(FakePointer(base + 8192)));
    EXPECT_EQ(tree.GetBookkeepingBytes(), withOneLeaf + sizeof(AllocationBitTree::Leaf));

    tree.Remove(FakePointer(base));
    for (uint64_t offset = 16; offset < 8192; offset += 16 * 37)
        tree.Remove(FakePointer(base + offset));
    EXPECT_EQ(tree.GetBookkeepingBytes(), withOneLeaf); // first leaf gone, second stays
    tree.Remove(FakePointer(base + 8192));
    EXPECT_EQ(tree.GetBookkeepingBytes(), withOneLeaf - sizeof(AllocationBitTree::Leaf));
    tree.Remove(FakePointer(base + 8192)); // removing twice is harmless
    EXPECT_FALSE(tree.Contains(FakePointer(base + 8192)));
}

TEST(AllocationBitTree, ASpareLeafReusedForAnotherRangeAnswersOnlyForThatRange)
{
    AllocationBitTree tree;
    // Range 0 (addresses below 8 KiB) included: its base is 0.
    for (uint64_t first : {uint64_t(0x7f0000004010), uint64_t(0x10)})
    {
        const uint64_t second = first + 0x100000; // another level-3 entry
        ASSERT_TRUE(tree.Insert(FakePointer(first)));
        EXPECT_TRUE(tree.Contains(FakePointer(first))); // this thread now remembers the leaf
        const size_t withLeaf = tree.GetBookkeepingBytes();
        tree.Remove(FakePointer(first));
        EXPECT_FALSE(tree.Contains(FakePointer(first)));
        ASSERT_TRUE(tree.Insert(FakePointer(second))); // takes the spare leaf
        EXPECT_FALSE(tree.Contains(FakePointer(first)));
        EXPECT_TRUE(tree.Contains(FakePointer(second)));
        ASSERT_TRUE(tree.Insert(FakePointer(first)));
        EXPECT_TRUE(tree.Contains(FakePointer(first)));
        EXPECT_TRUE(tree.Contains(FakePointer(second)));
        EXPECT_GT(tree.GetBookkeepingBytes(), withLeaf);
        tree.Remove(FakePointer(first));
        tree.Remove(FakePointer(second));
        EXPECT_FALSE(tree.Contains(FakePointer(first)));
        EXPECT_FALSE(tree.Contains(FakePointer(second)));
    }
}

TEST(AllocationBitTree, ContainsNeedsNoLockWhileOneWriterChangesTheTree)
{
    AllocationBitTree tree;
    const uint64_t base = 0x7e0000000000;
    // Stable blocks stay recorded; churn blocks share their leaves and fill leaves of
    // their own that empty and are reused again and again; absent blocks never exist.
    std::vector<uint64_t> stable, churn, absent;
    for (uint64_t i = 0; i < 64; ++i)
    {
        stable.push_back(base + i * 8192 + 16);
        churn.push_back(base + i * 8192 + 32);
        churn.push_back(base + (i + 1000) * 8192 + 48);
        absent.push_back(base + i * 8192 + 64);
        absent.push_back(base + (i + 1000) * 8192 + 80);
    }
    for (uint64_t address : stable)
        ASSERT_TRUE(tree.Insert(FakePointer(address)));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back(
            [&]
            {
                while (!done.load())
                {
                    for (uint64_t address : stable)
                        wrong += tree.Contains(FakePointer(address)) ? 0 : 1;
                    for (uint64_t address : absent)
                        wrong += tree.Contains(FakePointer(address)) ? 1 : 0;
                }
            });
    for (int round = 0; round < 300; ++round)
    {
        for (uint64_t address : churn)
            ASSERT_TRUE(tree.Insert(FakePointer(address)));
        for (uint64_t address : churn)
            tree.Remove(FakePointer(address));
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (uint64_t address : churn)
        EXPECT_FALSE(tree.Contains(FakePointer(address)));
}

TEST(LowLevelAllocator, CallocZeroFillsAndRefusesAnOverflowingProduct)
{
    unsigned char* block = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(block[i], 0);
    uint32_t sizeWord = 0;
    std::memcpy(&sizeWord, block - 16, sizeof(sizeWord));
    EXPECT_EQ(sizeWord, 1000u);
    LowLevelAllocator::Free(block);

    // 2^33 x 2^31 wraps to 0 in 64 bits; a 32-bit product would wrap too.
    EXPECT_EQ(LowLevelAllocator::Calloc(size_t(1) << 33, size_t(1) << 31), nullptr);
    EXPECT_EQ(LowLevelAllocator::Calloc(SIZE_MAX / 2, 3), nullptr);
    LowLevelAllocator::Free(nullptr);
}

TEST(DefaultAllocator, ContainsExactlyItsLiveBlocks)
{
    DefaultAllocator allocator("ALLOC_TEST");
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i)
        blocks.push_back(allocator.Allocate(static_cast<size_t>(1 + i * 13), 16));
    for (void* block : blocks)
    {
        ASSERT_TRUE(allocator.Contains(block));
        EXPECT_FALSE(allocator.Contains(static_cast<char*>(block) + 16));
    }
    int local = 0;
    void* foreign = std::malloc(64);
    EXPECT_FALSE(allocator.Contains(&local));
    EXPECT_FALSE(allocator.Contains(foreign));
    std::free(foreign);

    for (size_t i = 0; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(allocator.Contains(blocks[i]), i % 2 == 1);
    for (size_t i = 1; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);
    // Only the tree's upper tables stay: every leaf went with its last block.
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), allocator.GetTreeBytes());
}

TEST(DefaultAllocator, HeaderAlignmentSizeAndStatistics)
{
    DefaultAllocator allocator("ALLOC_TEST");
    struct Case
    {
        size_t size;
        int32_t alignment;
    };
    for (Case c : {Case{1, 4}, Case{7, 8}, Case{100, 16}, Case{33, 32}, Case{5000, 64}, Case{10, 4096}})
    {
        void* block = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % static_cast<uintptr_t>(c.alignment), 0u);
        EXPECT_EQ(allocator.GetPtrSize(block), c.size);
        EXPECT_EQ(allocator.GetAllocationHeader(block), block);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), c.size);
        EXPECT_EQ(allocator.GetReservedSizeTotal(), c.size + 19);
        std::memset(block, 0xCD, c.size);
        allocator.Deallocate(block);
    }
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 5000u);
    EXPECT_EQ(allocator.GetName(), std::string("ALLOC_TEST"));
    // The 32-bit size word holds size << 1: 2 GiB and more cannot be represented.
    EXPECT_EQ(allocator.Allocate(size_t(1) << 31, 16), nullptr);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(DefaultAllocator, ReleasedSmallBlocksAreKeptForReuseButNoLongerContained)
{
    DefaultAllocator allocator("ALLOC_TEST");
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    allocator.Deallocate(block);
    EXPECT_FALSE(allocator.Contains(block));
    EXPECT_EQ(allocator.GetCachedBlockCount(), 1u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);

    // The same size class hands the block out again, with a fresh header.
    void* again = allocator.Allocate(96, 16);
    EXPECT_EQ(again, block);
    EXPECT_TRUE(allocator.Contains(again));
    EXPECT_EQ(allocator.GetPtrSize(again), 96u);
    EXPECT_EQ(allocator.GetCachedBlockCount(), 0u);
    allocator.Deallocate(again);

    // Blocks past the cached sizes go straight back to the system.
    void* large = allocator.Allocate(DefaultAllocator::kCachedBlockLimit, 16);
    allocator.Deallocate(large);
    EXPECT_EQ(allocator.GetCachedBlockCount(), 1u);

    // Each size keeps at most kCacheBytesPerSize bytes: the rest is freed.
    const size_t largestCached = DefaultAllocator::kCachedBlockLimit - 16 - 3; // 512 raw bytes
    const size_t kept = DefaultAllocator::kCacheBytesPerSize / DefaultAllocator::kCachedBlockLimit;
    std::vector<void*> blocks;
    for (size_t i = 0; i < kept + 20; ++i)
        blocks.push_back(allocator.Allocate(largestCached, 16));
    for (void* each : blocks)
        allocator.Deallocate(each);
    EXPECT_EQ(allocator.GetCachedBlockCount(), 1u + kept);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(DefaultAllocator, ReallocateKeepsContentsAndTheOldBlockOnFailure)
{
    DefaultAllocator allocator("ALLOC_TEST");
    char* block = static_cast<char*>(allocator.Allocate(100, 32));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<char>(i);
    char* grown = static_cast<char*>(allocator.Reallocate(block, 100000, 32));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 32, 0u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(grown[i], static_cast<char>(i));
    EXPECT_TRUE(allocator.Contains(grown));
    EXPECT_EQ(allocator.GetPtrSize(grown), 100000u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100000u);

    {
        FailLowLevelFrom fail(1 << 20);
        EXPECT_EQ(allocator.Reallocate(grown, 2 << 20, 32), nullptr);
    }
    EXPECT_TRUE(allocator.Contains(grown));
    EXPECT_EQ(allocator.GetPtrSize(grown), 100000u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(grown[i], static_cast<char>(i));
    allocator.Deallocate(grown);
    void* fresh = allocator.Reallocate(nullptr, 0, 16);
    EXPECT_TRUE(allocator.Contains(fresh));
    allocator.Deallocate(fresh);
}

namespace
{
// A block taken with a large alignment and made smaller with a smaller one: the contents sit
// further into the raw block than they will afterwards, so they must be moved down before the
// block's tail is given back. Answers the first byte that did not survive, or -1.
template <class Allocator>
int FirstByteLostByShrinkingToASmallerAlignment(Allocator& allocator, size_t from, size_t to)
{
    std::vector<void*> blocks;
    int lost = -1;
    // Several blocks, so that some start far from an alignment boundary (a large padding).
    for (int n = 0; n < 16 && lost < 0; ++n)
    {
        auto* block = static_cast<unsigned char*>(allocator.Allocate(from, 256));
        for (size_t i = 0; i < from; ++i)
            block[i] = static_cast<unsigned char>(i % 251);
        auto* smaller = static_cast<unsigned char*>(allocator.Reallocate(block, to, 16));
        if (smaller == nullptr)
            return -2;
        for (size_t i = 0; i < to && lost < 0; ++i)
            if (smaller[i] != static_cast<unsigned char>(i % 251))
                lost = static_cast<int>(i);
        blocks.push_back(smaller);
    }
    for (void* block : blocks)
        allocator.Deallocate(block);
    return lost;
}
} // namespace

TEST(DefaultAllocator, ShrinkingToASmallerAlignmentKeepsTheContents)
{
    DefaultAllocator allocator("ALLOC_TEST");
    for (auto [from, to] : {std::pair<size_t, size_t>{300, 200}, {300, 299}, {4000, 100}})
        EXPECT_EQ(FirstByteLostByShrinkingToASmallerAlignment(allocator, from, to), -1)
            << from << " to " << to;
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(DefaultAllocator, ConcurrentThreadsKeepTheTreeConsistent)
{
    DefaultAllocator allocator("ALLOC_TEST");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&allocator, t]
            {
                std::mt19937 random(static_cast<unsigned>(t));
                std::vector<void*> mine;
                for (int i = 0; i < 2000; ++i)
                {
                    if (mine.empty() || random() % 3 != 0)
                    {
                        mine.push_back(allocator.Allocate(16 + random() % 512, 16));
                    }
                    else
                    {
                        EXPECT_TRUE(allocator.Contains(mine.back()));
                        allocator.Deallocate(mine.back());
                        mine.pop_back();
                    }
                }
                for (void* block : mine)
                    allocator.Deallocate(block);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(DefaultAllocator, BlocksReleasedOnAnotherThreadAndThreadEndsKeepTheTotals)
{
    DefaultAllocator allocator("ALLOC_TEST");
    std::vector<void*> fromMain;
    for (int i = 0; i < 50; ++i)
        fromMain.push_back(allocator.Allocate(static_cast<size_t>(16 + i * 7), 16));
    std::thread other(
        [&]
        {
            // Released here, kept by this thread until it ends.
            for (void* block : fromMain)
            {
                EXPECT_TRUE(allocator.Contains(block));
                allocator.Deallocate(block);
                EXPECT_FALSE(allocator.Contains(block));
            }
            void* own = allocator.Allocate(40, 16);
            EXPECT_TRUE(allocator.Contains(own));
            EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
            EXPECT_EQ(allocator.GetAllocatedMemorySize(), 40u);
            allocator.Deallocate(own);
            EXPECT_GT(allocator.GetCachedBlockCount(), 0u);
        });
    other.join();
    // The ended thread's kept blocks went back to the system and out of the tree.
    EXPECT_EQ(allocator.GetCachedBlockCount(), 0u);
    for (void* block : fromMain)
        EXPECT_FALSE(allocator.Contains(block));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), allocator.GetTreeBytes());
}

TEST(DefaultAllocator, AThreadOutlivesAnAllocatorItKeptBlocksFor)
{
    std::atomic<int> step{0};
    auto* first = new DefaultAllocator("ALLOC_FIRST");
    DefaultAllocator* second = nullptr;
    std::thread worker(
        [&]
        {
            first->Deallocate(first->Allocate(64, 16)); // kept by this thread
            step = 1;
            while (step.load() != 2)
                std::this_thread::yield();
            // The first allocator is gone; its record must not be touched again.
            void* block = second->Allocate(64, 16);
            EXPECT_TRUE(second->Contains(block));
            second->Deallocate(block);
            EXPECT_EQ(second->GetNumberOfAllocations(), 0);
        });
    while (step.load() != 1)
        std::this_thread::yield();
    delete first; // frees the worker's kept block
    second = new DefaultAllocator("ALLOC_SECOND");
    step = 2;
    worker.join();
    EXPECT_EQ(second->GetCachedBlockCount(), 0u);
    EXPECT_EQ(second->GetAllocatedMemorySize(), 0u);
    delete second;
}

TEST(IphoneNewLabelAllocator, ContainsAnswersFromItsOwnRecordsOnly)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    void* small = allocator.Allocate(10, 8);
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_TRUE(allocator.Contains(small));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(block) + 16)); // inside a block
    EXPECT_FALSE(allocator.Contains(nullptr));
    // A C library block it never handed out: no size query on a foreign pointer.
    void* foreign = std::malloc(100);
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_EQ(allocator.GetSystemBlockSize(foreign), 0u);
    std::free(foreign);
    int local = 0;
    EXPECT_FALSE(allocator.Contains(&local));

    EXPECT_GE(allocator.GetSystemBlockSize(block), 100u);
    EXPECT_EQ(allocator.GetPtrSize(block), allocator.GetSystemBlockSize(block));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    allocator.Deallocate(block);
    allocator.Deallocate(small);
    EXPECT_FALSE(allocator.Contains(block));
}

TEST(IphoneNewLabelAllocator, ReallocateMovesContentsAndRecords)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    for (int32_t alignment : {8, 16, 64})
    {
        char* block = static_cast<char*>(allocator.Allocate(50, alignment));
        std::memset(block, 'x', 50);
        char* moved = static_cast<char*>(allocator.Reallocate(block, 5000, alignment));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % static_cast<uintptr_t>(alignment), 0u);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(moved[i], 'x');
        EXPECT_TRUE(allocator.Contains(moved));
        if (moved != block)
        {
            EXPECT_FALSE(allocator.Contains(block));
        }
        allocator.Deallocate(moved);
    }
}

// A move whose new place cannot be recorded (the records' own tables cannot be had) fails as a
// reallocation fails: the block stays where it was, with its bytes, and stays recorded.
TEST(IphoneNewLabelAllocator, ReallocateThatCannotRecordLeavesTheBlockWhereItWas)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    for (int32_t alignment : {8, 64})
    {
        char* block = static_cast<char*>(allocator.Allocate(50, alignment));
        ASSERT_NE(block, nullptr);
        std::memset(block, 'x', 50);
        {
            // A far larger block lands away from the small one, where no table exists yet.
            FailLowLevelFrom fail(1);
            EXPECT_EQ(allocator.Reallocate(block, size_t(64) << 20, alignment), nullptr);
        }
        EXPECT_TRUE(allocator.Contains(block));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(block[i], 'x');
        allocator.Deallocate(block);
    }
}

TEST(DynamicHeapAllocator, PoolsComeAndGoWithTheirBlocks)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    void* a = heap.Allocate(100, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 1048576u);
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_EQ(heap.GetPtrSize(a), 100u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    void* b = heap.Allocate(200, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2);

    heap.Deallocate(a);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    heap.Deallocate(b);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
}

TEST(DynamicHeapAllocator, AQuarterOfThePoolOrMoreNeverMakesANewPool)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    // No pool yet: a large request becomes a large block.
    void* large = heap.Allocate(262144, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 262144u);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_FALSE(heap.Contains(static_cast<char*>(large) + 16));

    // With a pool that has room, the same request is served by the pool.
    void* small = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    void* inPool = heap.Allocate(262144, 16);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    void* inPool2 = heap.Allocate(262144, 16);
    void* inPool3 = heap.Allocate(262144, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    // The pool is now too full for a fourth: a large block, still one pool.
    void* overflow = heap.Allocate(262144, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 2);
    // A smaller request that the full pool cannot serve makes a new pool.
    void* medium = heap.Allocate(240000, 16);
    EXPECT_EQ(heap.GetPoolCount(), 2);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 2u * 1048576 + 2 * 262144);

    for (void* block : {large, small, inPool, inPool2, inPool3, overflow, medium})
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(heap.CheckHeaps(), 0);
}

TEST(DynamicHeapAllocator, ReleasingAPointerItDoesNotOwnIsLogged)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    void* kept = heap.Allocate(64, 16);
    void* gone = heap.Allocate(64, 16);
    heap.Deallocate(gone);
    // A block that looks labelled but is nobody's: a header written in plain memory.
    alignas(16) unsigned char buffer[128] = {};
    void* stranger = AllocationHeader::Write(buffer, 32, 16);
    EXPECT_FALSE(heap.Contains(stranger));
    LogCapture log;
    heap.Deallocate(stranger);
    EXPECT_TRUE(log.Contains(LogModeError, "Could not find reallocpointer in LargeAllocationlist"));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    heap.Deallocate(kept);
    EXPECT_FALSE(heap.Contains(kept)); // its pool went with it
}

TEST(DynamicHeapAllocator, ReallocateResizesInPoolsAndMovesLargeBlocks)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    char* block = static_cast<char*>(heap.Allocate(100, 16));
    std::memset(block, 'a', 100);
    char* grown = static_cast<char*>(heap.Reallocate(block, 5000, 16));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(grown[i], 'a');
    EXPECT_EQ(heap.GetPtrSize(grown), 5000u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 5000u);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0);

    // Still within the pool's means: the pool's heap resizes it.
    std::memset(grown, 'b', 5000);
    char* inPool = static_cast<char*>(heap.Reallocate(grown, 600000, 32));
    ASSERT_NE(inPool, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inPool) % 32, 0u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(inPool[i], 'b');
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0);
    EXPECT_EQ(heap.GetPoolCount(), 1);

    // Past the pool: it becomes a large block, contents kept, the pool goes.
    char* large = static_cast<char*>(heap.Reallocate(inPool, 2 << 20, 32));
    ASSERT_NE(large, nullptr);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(large[i], 'b');
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    EXPECT_EQ(heap.GetPoolCount(), 0);

    {
        FailLowLevelFrom fail(3 << 20);
        ConsoleCapture console;
        EXPECT_EQ(heap.Reallocate(large, 4 << 20, 32), nullptr);
        EXPECT_TRUE(console.Contains(
            "DynamicHeapAllocator out of memory - Could not get memory for large allocation"));
    }
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_EQ(large[4999], 'b');
    heap.Deallocate(large);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, ShrinkingToASmallerAlignmentKeepsTheContents)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    for (auto [from, to] : {std::pair<size_t, size_t>{300, 200}, {300, 299}, {4000, 100}})
        EXPECT_EQ(FirstByteLostByShrinkingToASmallerAlignment(heap, from, to), -1) << from << " to " << to;
    EXPECT_EQ(heap.CheckHeaps(), 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
}

TEST(DynamicHeapAllocator, PoolCreationHalvesItsRequestWhenMemoryIsShort)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    FailLowLevelFrom fail(1048576);
    void* block = heap.Allocate(1000, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 524288u);
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, RandomisedUseKeepsEveryPoolConsistent)
{
    HeapAllocator heap(65536, 2048, false, "ALLOC_TEST");
    std::mt19937 random(99);
    std::vector<std::pair<char*, size_t>> live;
    for (int step = 0; step < 3000; ++step)
    {
        if (live.empty() || random() % 5 < 3)
        {
            const size_t size = 1 + random() % (random() % 10 == 0 ? 30000 : 700);
            char* block = static_cast<char*>(heap.Allocate(size, 16 << (random() % 3)));
            ASSERT_NE(block, nullptr);
            std::memset(block, static_cast<int>(size & 0x7F), size);
            live.emplace_back(block, size);
        }
        else
        {
            const size_t index = random() % live.size();
            ASSERT_TRUE(heap.Contains(live[index].first));
            ASSERT_EQ(live[index].first[live[index].second - 1],
                      static_cast<char>(live[index].second & 0x7F));
            heap.Deallocate(live[index].first);
            live.erase(live.begin() + static_cast<ptrdiff_t>(index));
        }
    }
    EXPECT_EQ(heap.CheckHeaps(), 0);
    EXPECT_TRUE(heap.CheckIntegrity());

    int32_t freeCounts[32];
    int32_t usedCounts[32] = {};
    heap.GetFreeBlockHistogram(freeCounts, 32);
    heap.GetUsedBlockHistogram(usedCounts, 32);
    int32_t used = 0;
    for (int32_t count : usedCounts)
        used += count;
    EXPECT_EQ(used, heap.GetNumberOfAllocations() - heap.GetLargeAllocationCount());

    for (auto& entry : live)
        heap.Deallocate(entry.first);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(TLSAllocator, AThreadWithoutAStackGetsNothing)
{
    TLSAllocator<StackAllocator> temp("ALLOC_TEMP_THREAD");
    std::thread(
        [&temp]
        {
            EXPECT_EQ(temp.Allocate(16, 16), nullptr);
            int local = 0;
            EXPECT_FALSE(temp.Contains(&local));
            EXPECT_FALSE(temp.IsAssigned());
            EXPECT_FALSE(temp.TryDeallocate(&local));
            EXPECT_EQ(temp.GetCurrentAllocator(), nullptr);
            temp.ThreadCleanup(); // nothing to release
        })
        .join();
}

TEST(TLSAllocator, ASecondInstanceIsReported)
{
    TLSAllocator<StackAllocator> first("ALLOC_TEMP_THREAD");
    LogCapture log;
    TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD");
    EXPECT_TRUE(log.Contains(
        LogModeError, "Only one instance of the TLS allocator is allowed because of TLS implementation"));
}

#if defined(ZEMRA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>

// The sanitizer build still sees misuse of the fallback heap's blocks: every pool
// byte that no caller holds is poisoned.
TEST(DynamicHeapAllocator, BytesNoCallerHoldsArePoisonedForTheSanitizer)
{
    HeapAllocator heap(1048576, 0, true, "ALLOC_FALLBACK");
    char* keep = static_cast<char*>(heap.Allocate(8, 16));
    char* block = static_cast<char*>(heap.Allocate(40, 16));
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    EXPECT_FALSE(__asan_address_is_poisoned(block + 39));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 40)); // past the request

    char* grown = static_cast<char*>(heap.Reallocate(block, 400, 16));
    EXPECT_FALSE(__asan_address_is_poisoned(grown + 399));
    EXPECT_TRUE(__asan_address_is_poisoned(grown + 400));
    heap.Deallocate(grown);
    EXPECT_TRUE(__asan_address_is_poisoned(grown)); // released
    char* again = static_cast<char*>(heap.Allocate(40, 16));
    EXPECT_FALSE(__asan_address_is_poisoned(again));
    heap.Deallocate(again);
    heap.Deallocate(keep);
}
#endif
