#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <set>

namespace
{
bool FailHuge(size_t size)
{
    return size >= (size_t(1) << 30);
}
} // namespace

TEST(MemoryPool, BlocksSmallerThanALinkBecomeEightBytes)
{
    MemoryPool pool(false, "Test", 4, 4096, kMemDefault);
    EXPECT_EQ(pool.GetBlockSize(), 8u);
    void* block = pool.Allocate(8);
    EXPECT_NE(block, nullptr);

    LogCapture log;
    EXPECT_EQ(pool.Allocate(9), nullptr);
    EXPECT_TRUE(
        log.Contains(LogModeError, "requested larger amount than block size! requested: 9, blocksize: 8"));
    pool.Deallocate(block);
}

TEST(MemoryPool, ABubbleHoldsWholeBlocksAndTheNextRequestTakesAnother)
{
    MemoryPool pool(true, "EventManager", 24, 4096, kMemDefault);
    EXPECT_EQ(pool.GetBlocksPerBubble(), 170);
    std::set<void*> blocks;
    for (int i = 0; i < 170; ++i)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(blocks.size(), 170u);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    void* extra = pool.Allocate();
    EXPECT_EQ(blocks.count(extra), 0u);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);

    // Last released, first handed out.
    void* any = *blocks.begin();
    pool.Deallocate(extra);
    pool.Deallocate(any);
    EXPECT_EQ(pool.Allocate(), any);
    EXPECT_EQ(pool.Allocate(), extra);
    pool.Deallocate(nullptr);

    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, NoMemoryForABubbleIsLoggedAndAnswersNull)
{
    MemoryPool pool(false, "Huge", 64, 0x7FFFFFF0, kMemDefault);
    LowLevelAllocator::SetFailurePredicate(&FailHuge);
    LogCapture log;
    ConsoleCapture console;
    EXPECT_EQ(pool.Allocate(), nullptr);
    LowLevelAllocator::SetFailurePredicate(nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "out of memory!"));
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(MemoryPool, ThePoolListOwnsRegisteredPoolsUntilItIsDestroyed)
{
    MemoryPool::StaticInitialize();
    EXPECT_EQ(GetRegisteredMemoryPoolCount(), 0u);
    for (int size : {16, 32, 48})
    {
        void* memory = MemoryAllocate(sizeof(MemoryPool), 16, kMemPoolAlloc, 0, __FILE__, __LINE__);
        MemoryPool* pool = new (memory) MemoryPool(true, "Node pool", size, 32768, kMemPoolAlloc);
        ASSERT_NE(pool->Allocate(), nullptr);
        RegisterMemoryPool(pool);
    }
    EXPECT_EQ(GetRegisteredMemoryPoolCount(), 3u);
    // Destroys every pool with its bubbles; the leak check at exit shows it did.
    MemoryPool::StaticDestroy();
    EXPECT_EQ(GetRegisteredMemoryPoolCount(), 0u);
    MemoryPoolStartupHook();
}
