#include "base/Threads/LightweightLock.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Semaphore.h"
#include "base/Threads/Thread.h"
#include "base/Threads/WakeSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

TEST(Mutex, IsRecursiveAndIsLockedAnswersPerThread)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLocked()); // the holder gets false
    bool seenFromOther = false;
    std::thread([&] { seenFromOther = mutex.IsLocked(); }).join();
    EXPECT_TRUE(seenFromOther);
    mutex.Unlock();
    std::thread([&] { seenFromOther = mutex.IsLocked(); }).join();
    EXPECT_TRUE(seenFromOther); // still held once
    mutex.Unlock();
    std::thread([&] { seenFromOther = mutex.IsLocked(); }).join();
    EXPECT_FALSE(seenFromOther);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

namespace
{
void IgnoreSignal(int) {}
} // namespace

TEST(Semaphore, WaitInterruptedByASignalKeepsWaiting)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = &IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: sem_wait fails with EINTR
    sigaction(SIGUSR1, &action, &previous);

    Semaphore semaphore;
    std::atomic<bool> returned{false};
    std::atomic<bool> waiting{false};
    pthread_t waiterHandle{};
    std::thread waiter(
        [&]
        {
            waiterHandle = pthread_self();
            waiting.store(true);
            semaphore.WaitForSignal();
            returned.store(true);
        });
    while (!waiting.load())
        Thread::Sleep(0.001);
    for (int i = 0; i < 5; ++i)
    {
        Thread::Sleep(0.005);
        pthread_kill(waiterHandle, SIGUSR1);
    }
    Thread::Sleep(0.02);
    EXPECT_FALSE(returned.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(returned.load());
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST(LightweightLock, ExcludesAndReleasesOneWaiterPerUnlock)
{
    LightweightLock lock;
    lock.Lock();
    std::atomic<int> acquired{0};
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back(
            [&]
            {
                lock.Lock();
                const int now = ++inside;
                int seen = maxInside.load();
                while (now > seen && !maxInside.compare_exchange_weak(seen, now))
                {
                }
                ++acquired;
                Thread::Sleep(0.002);
                --inside;
                // hold until the test releases the next one
            });
    }
    Thread::Sleep(0.02);
    EXPECT_EQ(acquired.load(), 0);
    for (int expected = 1; expected <= 3; ++expected)
    {
        lock.Unlock();
        // Wait until the released waiter has taken the lock and left its critical part.
        while (acquired.load() < expected || inside.load() != 0)
            Thread::Sleep(0.001);
        Thread::Sleep(0.01);
        EXPECT_EQ(acquired.load(), expected); // exactly one waiter per unlock
    }
    lock.Unlock(); // the last holder's release
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(maxInside.load(), 1);
}

TEST(LightweightLock, CountsStayConsistentUnderContention)
{
    LightweightLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    lock.Lock();
                    ++counter;
                    lock.Unlock();
                }
            });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(WakeSignal, AReportSinceTheReadGenerationWakesTheWaiter)
{
    WakeSignal signal;
    // Nothing reported: the wait ends with its period.
    EXPECT_FALSE(signal.WaitFor(signal.Generation(), 0.0));
    EXPECT_FALSE(signal.WaitFor(signal.Generation(), 0.005));
    // A report made between reading the generation and waiting is not missed.
    uint64_t seen = signal.Generation();
    signal.Notify();
    EXPECT_TRUE(signal.WaitFor(seen, 600.0));
    // A report from another thread wakes the waiter long before its period ends (the period
    // outlasts the test's time limit).
    seen = signal.Generation();
    std::thread reporter([&] { signal.Notify(); });
    EXPECT_TRUE(signal.WaitFor(seen, 600.0));
    reporter.join();
}
