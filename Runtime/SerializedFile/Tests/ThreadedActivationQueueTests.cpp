// The loading thread's activation queue: queue order, look-up by instance ID, removal
// from the front and the middle, and the reuse of its storage over a long run.

#include "Runtime/SerializedFile/ThreadedActivationQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace
{
std::vector<int32_t> QueuedIds(ThreadedActivationQueue& queue)
{
    std::vector<int32_t> ids;
    queue.ForEach([&ids](const ThreadedActivationQueue::Record& record)
                  { ids.push_back(record.instanceId); });
    return ids;
}

TEST(ThreadedActivationQueueTest, KeepsQueueOrderAcrossRemovalsFromFrontAndMiddle)
{
    ThreadedActivationQueue queue;
    queue.Reserve(4);
    for (int32_t id : {2, 4, 6, 8})
        queue.Queue(id);
    EXPECT_EQ(queue.Size(), 4u);

    EXPECT_TRUE(queue.Erase(4));
    EXPECT_FALSE(queue.Erase(4));
    EXPECT_FALSE(queue.Contains(4));
    EXPECT_EQ(QueuedIds(queue), (std::vector<int32_t>{2, 6, 8}));

    EXPECT_EQ(queue.Front().instanceId, 2);
    queue.PopFront();
    // The erased record between is passed over.
    EXPECT_EQ(queue.Front().instanceId, 6);
    EXPECT_FALSE(queue.Contains(2));

    ThreadedActivationQueue::Record* record = queue.Find(8);
    ASSERT_NE(record, nullptr);
    record->loaded = true;
    EXPECT_TRUE(queue.Find(8)->loaded);
    EXPECT_EQ(queue.Find(10), nullptr);

    EXPECT_TRUE(queue.Erase(6));
    EXPECT_EQ(queue.Front().instanceId, 8);
    queue.PopFront();
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(QueuedIds(queue).empty());

    // Usable again after emptying and after a clear.
    queue.Queue(12);
    queue.Queue(14);
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Contains(12));
    queue.Queue(12);
    EXPECT_EQ(QueuedIds(queue), (std::vector<int32_t>{12}));
    EXPECT_EQ(queue.Find(12)->loaded, false);
}

TEST(ThreadedActivationQueueTest, QueuingAnIdAgainAddsARecordOnlyOnceTheFirstIsLoaded)
{
    ThreadedActivationQueue queue;
    queue.Queue(2);
    queue.Queue(2); // still waiting for its read: the same record
    EXPECT_EQ(queue.Size(), 1u);

    queue.Find(2)->loaded = true;
    queue.Queue(2);
    EXPECT_EQ(queue.Size(), 2u);
    // The look-up answers the new record, which waits for its read.
    EXPECT_FALSE(queue.Find(2)->loaded);
    EXPECT_TRUE(queue.Front().loaded);
}

// A queue that never empties (objects queued while earlier ones are handed over, some
// taken out of the middle) against a plain list of the same operations. It grows
// slowly, so the storage before the front is given back many times while records wait.
TEST(ThreadedActivationQueueTest, LongRunMatchesAListOfTheSameOperations)
{
    ThreadedActivationQueue queue;
    std::deque<int32_t> model;
    std::mt19937 random(45);
    int32_t nextId = 2;
    for (int step = 0; step < 60000; ++step)
    {
        const uint32_t roll = random() % 10;
        if (roll < 6 || model.empty())
        {
            queue.Queue(nextId);
            model.push_back(nextId);
            nextId += 2;
        }
        else if (roll < 9)
        {
            ASSERT_EQ(queue.Front().instanceId, model.front());
            queue.PopFront();
            model.pop_front();
        }
        else
        {
            const auto it = model.begin() + static_cast<long>(random() % model.size());
            ASSERT_TRUE(queue.Erase(*it));
            model.erase(it);
        }
        ASSERT_EQ(queue.Size(), model.size());
        if (step % 5000 == 0)
        {
            ASSERT_EQ(QueuedIds(queue), std::vector<int32_t>(model.begin(), model.end()));
            for (int32_t id : model)
                ASSERT_EQ(queue.Find(id)->instanceId, id);
        }
    }
    ASSERT_EQ(QueuedIds(queue), std::vector<int32_t>(model.begin(), model.end()));
    while (!model.empty())
    {
        ASSERT_EQ(queue.Front().instanceId, model.front());
        queue.PopFront();
        model.pop_front();
    }
    EXPECT_TRUE(queue.Empty());
}
} // namespace
