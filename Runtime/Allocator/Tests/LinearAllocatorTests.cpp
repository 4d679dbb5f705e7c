#include "Runtime/Allocator/LinearAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(LinearAllocator, SmallRequestsFillABlockBeforeTheNextOneOpens)
{
    LinearAllocator allocator(1024, kMemNetwork);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    char* first = static_cast<char*>(allocator.Allocate(8, 4));
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < 128; ++i)
    {
        char* next = static_cast<char*>(allocator.Allocate(8, 4));
        EXPECT_EQ(next, first + 8 * i);
    }
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    char* opening = static_cast<char*>(allocator.Allocate(8, 4));
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_TRUE(opening < first || opening >= first + 1024);
    std::memset(first, 0xAB, 1024);
    std::memset(opening, 0xCD, 8);
}

TEST(LinearAllocator, ALargeRequestOpensABlockOfExactlyItsSize)
{
    LinearAllocator allocator(1024, kMemNetwork);
    allocator.Allocate(16, 16);
    char* large = static_cast<char*>(allocator.Allocate(3000, 16));
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    std::memset(large, 0, 3000);
    // The large block has no room left, so even one byte opens a third block.
    allocator.Allocate(1, 1);
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
}

TEST(LinearAllocator, AlignedRequestsAfterOddSizesAreAligned)
{
    LinearAllocator allocator(64, kMemNetwork);
    allocator.Allocate(3, 1);
    void* inBlock = allocator.Allocate(16, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inBlock) % 16, 0u);
    allocator.Allocate(17, 1);
    // 3 + 13 padding + 16 + 17 = 49 bytes used; 15 more padding and 16 bytes do not fit.
    void* inNewBlock = allocator.Allocate(16, 16);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inNewBlock) % 16, 0u);
    void* wide = allocator.Allocate(64, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    std::memset(wide, 0, 64);
}

TEST(LinearAllocator, PurgeKeepsTheRewoundFirstBlockOrReleasesAll)
{
    LinearAllocator allocator(256, kMemNetwork);
    allocator.Purge(false);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    void* start = allocator.Allocate(200, 8);
    allocator.Allocate(200, 8);
    allocator.Allocate(200, 8);
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    allocator.Purge(false);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.Allocate(4, 4), start);
    allocator.Purge(true);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    EXPECT_NE(allocator.Allocate(4, 4), nullptr);
}
