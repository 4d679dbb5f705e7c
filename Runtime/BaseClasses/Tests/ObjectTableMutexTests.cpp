// The lock under the object lock: mutual exclusion between the main thread, whose takes go
// through the bias once it is on, and other threads, whose takes turn the bias off.

#include "Runtime/BaseClasses/ObjectTableMutex.h"
#include "base/Utilities/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
// Takes the lock `takes` times and adds one to `counter` under it each time, in two
// separate steps with a pause between, so that two holders at once lose increments.
void CountUnderLock(ObjectTableMutex& lock, int64_t& counter, int takes)
{
    for (int i = 0; i < takes; ++i)
    {
        const bool biased = lock.Lock();
        const int64_t seen = counter;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if ((i & 15) == 0)
            std::this_thread::yield();
        counter = seen + 1;
        lock.Unlock(biased);
    }
}
} // namespace

TEST(ObjectTableMutexTest, BiasComesOnForTheMainThreadAndGoesOffWhenAnotherThreadTakesTheLock)
{
    CurrentThread::RecordMainThread();
    auto lock = std::make_unique<ObjectTableMutex>();
    int64_t counter = 0;
    // The first take makes the main thread the owner; the bias needs the quiet takes after it.
    CountUnderLock(*lock, counter, static_cast<int>(ObjectTableMutex::kQuietTakesForBias));
    EXPECT_FALSE(lock->IsBiasOn());
    CountUnderLock(*lock, counter, 1);
#if defined(__linux__)
    EXPECT_TRUE(lock->IsBiasOn());
#endif
    // Another thread's take waits while the main thread holds the lock through the bias.
    const bool biased = lock->Lock();
#if defined(__linux__)
    EXPECT_TRUE(biased);
#endif
    std::atomic<bool> otherHolds{false};
    std::thread other(
        [&]
        {
            const bool otherBiased = lock->Lock();
            otherHolds.store(true);
            lock->Unlock(otherBiased);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherHolds.load());
    lock->Unlock(biased);
    other.join();
    EXPECT_TRUE(otherHolds.load());
    EXPECT_FALSE(lock->IsBiasOn());
    EXPECT_EQ(counter, ObjectTableMutex::kQuietTakesForBias + 1);
    // Takes of the main thread soon after another thread's do not bring it back.
    CountUnderLock(*lock, counter, 10);
    EXPECT_FALSE(lock->IsBiasOn());
}

TEST(ObjectTableMutexTest, MainThreadAndOtherThreadsNeverHoldTheLockTogether)
{
    CurrentThread::RecordMainThread();
    auto lock = std::make_unique<ObjectTableMutex>();
    int64_t counter = 0;
    constexpr int kMainTakes = 200000;
    constexpr int kOtherTakes = 10000;
    constexpr int kOtherThreads = 2;
    std::atomic<bool> mainDone{false};
    std::thread others[kOtherThreads];
    for (std::thread& other : others)
    {
        other = std::thread(
            [&]
            {
                // Bursts spread over the main thread's run, so the bias comes on in the gaps
                // and is turned off again by the next burst.
                for (int burst = 0; burst < kOtherTakes / 100; ++burst)
                {
                    CountUnderLock(*lock, counter, 100);
                    for (int wait = 0; wait < 2000 && !mainDone.load(); ++wait)
                        std::this_thread::yield();
                }
            });
    }
    CountUnderLock(*lock, counter, kMainTakes);
    mainDone.store(true);
    for (std::thread& other : others)
        other.join();
    EXPECT_EQ(counter, kMainTakes + kOtherThreads * kOtherTakes);
}
