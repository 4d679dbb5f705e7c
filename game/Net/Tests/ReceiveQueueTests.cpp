#include "base/Utilities/SanitizerBuild.h"
#include "game/Net/ReceiveQueue.h"
#include "game/Net/SocketCalculate.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using SocketClass::ReceiveQueue;

namespace
{
// A frame of `size` bytes whose length field says so, its other bytes `fill`.
ByteArray Frame(size_t size, uint8_t fill)
{
    ByteArray frame(size, fill);
    SocketClass::WriteInt32LE(frame.data(), static_cast<int32_t>(size));
    return frame;
}

TEST(ReceiveQueueTest, FramesOfEverySizeComeOutWholeAndInOrderAndTheBlocksGoWithThem)
{
    ReceiveQueue queue(8 * 1024 * 1024);
    // Short, header-only, across a block boundary, ending on one, over several blocks.
    const std::vector<ByteArray> frames = {Frame(4, 1),
                                           Frame(12, 2),
                                           Frame(ReceiveQueue::kBlockSize - 10, 3),
                                           Frame(ReceiveQueue::kBlockSize - 6, 7),
                                           Frame(40000, 4),
                                           Frame(12, 5),
                                           Frame(3 * ReceiveQueue::kBlockSize, 6)};
    for (const ByteArray& frame : frames)
        ASSERT_TRUE(queue.Push(frame.data(), frame.size()));
    EXPECT_EQ(queue.FrameCount(), frames.size());
    size_t total = 0;
    for (const ByteArray& frame : frames)
        total += frame.size();
    EXPECT_GE(queue.HeldBytes(), total);
    EXPECT_LE(queue.HeldBytes(), total + 2 * (ReceiveQueue::kBlockSize + ReceiveQueue::kBlockOverhead));
    size_t taken = 0;
    for (const ByteArray& expected : frames)
    {
        ByteArray front;
        ASSERT_TRUE(queue.Front(front));
        EXPECT_EQ(front, expected);
        const size_t heldBefore = queue.HeldBytes();
        queue.Pop();
        EXPECT_LE(queue.HeldBytes(), heldBefore);
        // Every block wholly taken is given back at once, the one a frame ended on included.
        taken += expected.size();
        const size_t blocksLeft = taken == total
                                      ? 0
                                      : (total + ReceiveQueue::kBlockSize - 1) / ReceiveQueue::kBlockSize -
                                            taken / ReceiveQueue::kBlockSize;
        EXPECT_EQ(queue.HeldBytes(), blocksLeft * (ReceiveQueue::kBlockSize + ReceiveQueue::kBlockOverhead))
            << "after " << taken << " bytes";
    }
    ByteArray none;
    EXPECT_FALSE(queue.Front(none));
    EXPECT_EQ(queue.HeldBytes(), 0u);
    EXPECT_EQ(queue.PushedCount(), frames.size());
    EXPECT_EQ(queue.PoppedCount(), frames.size());
}

// Header-only frames until the queue refuses one: what it held never passed the bound, and the
// memory really allocated (as the allocator counts it) is what it said it held; Clear gives it back.
TEST(ReceiveQueueTest, HeaderOnlyFramesFillTheBoundTwelveBytesApieceAndClearFreesIt)
{
    // A bound between two counts of blocks, and one that the blocks fill exactly.
    for (const size_t bound :
         {size_t(1024 * 1024), 64 * (ReceiveQueue::kBlockSize + ReceiveQueue::kBlockOverhead)})
    {
        SCOPED_TRACE(bound);
        const ByteArray frame = Frame(12, 0);
#ifdef ZEMRA_ALLOCATOR_COUNTS
        const size_t allocatedBefore = __sanitizer_get_current_allocated_bytes();
#endif
        auto queue = std::make_unique<ReceiveQueue>(bound);
        size_t pushed = 0;
        while (queue->Push(frame.data(), frame.size()))
            ++pushed;
        EXPECT_LE(queue->HeldBytes(), bound);
        const size_t blocks = bound / (ReceiveQueue::kBlockSize + ReceiveQueue::kBlockOverhead);
        EXPECT_EQ(pushed, blocks * ReceiveQueue::kBlockSize / 12);
        EXPECT_EQ(queue->FrameCount(), pushed);
#ifdef ZEMRA_ALLOCATOR_COUNTS
        const size_t allocated = __sanitizer_get_current_allocated_bytes() - allocatedBefore;
        EXPECT_LE(allocated, bound + 2048) << "the queue holds more than it counts";
        EXPECT_GE(allocated, queue->HeldBytes() - blocks * ReceiveQueue::kBlockOverhead);
#endif
        queue->Clear();
        EXPECT_EQ(queue->HeldBytes(), 0u);
        EXPECT_EQ(queue->PoppedCount(), pushed);
#ifdef ZEMRA_ALLOCATOR_COUNTS
        EXPECT_LE(__sanitizer_get_current_allocated_bytes() - allocatedBefore, 2048u);
#endif
        ByteArray none;
        EXPECT_FALSE(queue->Front(none));
    }
    // One frame that fills the bound's blocks to their last byte is taken; a byte more is not.
    ReceiveQueue exact(2 * (ReceiveQueue::kBlockSize + ReceiveQueue::kBlockOverhead));
    const ByteArray filling = Frame(2 * ReceiveQueue::kBlockSize, 8);
    EXPECT_TRUE(exact.Push(filling.data(), filling.size()));
    exact.Clear();
    const ByteArray over = Frame(2 * ReceiveQueue::kBlockSize + 1, 9);
    EXPECT_FALSE(exact.Push(over.data(), over.size()));
    EXPECT_EQ(exact.FrameCount(), 0u);
}
} // namespace
