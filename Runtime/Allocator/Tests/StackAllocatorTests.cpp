#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/Tests/ManagerFixture.h"

#include <cstring>

namespace
{
bool FailEverything(size_t)
{
    return true;
}

// A stack whose overflow goes to the private manager's "TempOverflow" allocator.
class StackAllocatorTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        Start();
    }
    BaseAllocator* Overflow() { return Manager().GetAllocator(kMemTempOverflow); }
};
} // namespace

TEST_F(StackAllocatorTest, OutOfOrderReleasePopsMarkedBlocksTogether)
{
    StackAllocator stack(4096, "ALLOC_TEST", &Manager());
    char* a = static_cast<char*>(stack.Allocate(100, 16));
    char* b = static_cast<char*>(stack.Allocate(200, 16));
    char* c = static_cast<char*>(stack.Allocate(300, 16));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a, static_cast<const char*>(stack.GetBlock()) + 16);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 3);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetPtrSize(b), 200u);

    stack.Deallocate(b); // marked, still under c
    EXPECT_EQ(stack.GetNumberOfAllocations(), 2);
    EXPECT_TRUE(stack.Contains(b)); // inside the block while the stack is not empty
    stack.Deallocate(c);            // c and the marked b go together: a is the top
    char* next = static_cast<char*>(stack.Allocate(8, 16));
    EXPECT_EQ(next, a + 100 + 12 + 16); // right after a (a's end rounded to 16, then a header)
    stack.Deallocate(next);

    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(stack.Contains(a));
    EXPECT_EQ(stack.Allocate(1, 16), a); // an empty stack starts at the block start again
    stack.Deallocate(a);
}

TEST_F(StackAllocatorTest, LargerAlignmentsRoundTheHeader)
{
    StackAllocator stack(8192, "ALLOC_TEST", &Manager());
    for (int32_t alignment : {16, 32, 64, 256})
    {
        char* pointer = static_cast<char*>(stack.Allocate(10, alignment));
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % static_cast<uintptr_t>(alignment), 0u);
        EXPECT_EQ(stack.GetPtrSize(pointer), 10u);
    }
}

TEST_F(StackAllocatorTest, WhatDoesNotFitSpillsToTheOverflowLabel)
{
    StackAllocator stack(1024, "ALLOC_TEST", &Manager());
    void* inside = stack.Allocate(512, 16);
    void* spilled = stack.Allocate(1000, 16);
    ASSERT_NE(spilled, nullptr);
    EXPECT_TRUE(Overflow()->Contains(spilled));
    EXPECT_EQ(std::string(Overflow()->GetName()), "ALLOC_DEFAULT");
    EXPECT_TRUE(stack.Contains(spilled));
    EXPECT_EQ(stack.GetOverflowBytes(), 1000u);

    char* grown = static_cast<char*>(stack.Reallocate(spilled, 3000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(stack.GetOverflowBytes(), 3000u);
    stack.Deallocate(grown);
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
    EXPECT_EQ(stack.GetPeakOverflowBytes(), 3000u);
    stack.Deallocate(inside);

    // Once empty and with nothing in the overflow, the block grows by the peak:
    // 1024 + 3000 -> 4096, the next size in the doubling sequence.
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 4096u);
    EXPECT_EQ(stack.GetReservedSizeTotal(), 4096u);
    EXPECT_EQ(stack.GetPeakOverflowBytes(), 0u);
    void* fits = stack.Allocate(3000, 16);
    EXPECT_FALSE(Overflow()->Contains(fits));
    stack.Deallocate(fits);
}

TEST_F(StackAllocatorTest, GrowthPastOneMegabyteAddsWholeMegabytes)
{
    StackAllocator stack(1048576, "ALLOC_TEST", &Manager());
    void* spilled = stack.Allocate(1500000, 16);
    stack.Deallocate(spilled);
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 3145728u); // 1 MiB + 1.5 MB -> 3 MiB
}

TEST_F(StackAllocatorTest, ReallocateGrowsTheTopInPlaceWhileItFits)
{
    StackAllocator stack(1024, "ALLOC_TEST", &Manager());
    char* a = static_cast<char*>(stack.Allocate(64, 16));
    char* top = static_cast<char*>(stack.Allocate(64, 16));
    std::memset(top, 'q', 64);
    EXPECT_EQ(stack.Reallocate(top, 500, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 500u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 564u);

    // A block below the top only shrinks in place; growing it moves it.
    EXPECT_EQ(stack.Reallocate(a, 32, 16), a);
    char* movedA = static_cast<char*>(stack.Reallocate(a, 100, 16));
    EXPECT_NE(movedA, a);
    stack.Deallocate(movedA);

    // Exactly full: resizing the top to its own size moves it (to the overflow).
    StackAllocator full(1024, "ALLOC_TEST", &Manager());
    char* whole = static_cast<char*>(full.Allocate(1024 - 16, 16));
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(Overflow()->Contains(whole));
    std::memset(whole, 'z', 1024 - 16);
    char* moved = static_cast<char*>(full.Reallocate(whole, 1024 - 16, 16));
    ASSERT_NE(moved, whole);
    EXPECT_TRUE(Overflow()->Contains(moved));
    EXPECT_EQ(moved[1024 - 17], 'z');
    EXPECT_TRUE(full.IsEmpty());
    full.Deallocate(moved);
    EXPECT_EQ(full.GetOverflowBytes(), 0u);
    stack.Deallocate(top);
}

TEST_F(StackAllocatorTest, AMissingBlockSendsEverythingToTheOverflow)
{
    LowLevelAllocator::SetFailurePredicate(&FailEverything);
    StackAllocator stack(4096, "ALLOC_TEST", &Manager());
    LowLevelAllocator::SetFailurePredicate(nullptr);
    EXPECT_EQ(stack.GetBlockSize(), 0u);
    void* pointer = stack.Allocate(16, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(Overflow()->Contains(pointer));
    stack.Deallocate(pointer);

    // SetBlockSize that cannot get memory keeps the old block.
    StackAllocator sized(4096, "ALLOC_TEST", &Manager());
    LowLevelAllocator::SetFailurePredicate(&FailEverything);
    sized.SetBlockSize(8192);
    LowLevelAllocator::SetFailurePredicate(nullptr);
    EXPECT_EQ(sized.GetBlockSize(), 4096u);
    sized.SetBlockSize(262144);
    EXPECT_EQ(sized.GetBlockSize(), 262144u);
    EXPECT_EQ(sized.GetReservedSizeTotal(), 262144u);
}
