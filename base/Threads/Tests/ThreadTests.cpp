#include "base/Threads/Thread.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/ThreadStartRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace
{
// A scheduling policy whose range is 15..47 and whose new threads start at 31.
struct FakeScheduling
{
    static inline int current = 31;
    static inline std::vector<int> sets;
    static int Get(pthread_t, int* policy, int* priority)
    {
        *policy = 1;
        *priority = current;
        return 0;
    }
    static int Set(pthread_t, int, int priority)
    {
        sets.push_back(priority);
        current = priority;
        return 0;
    }
    static int Min(int) { return 15; }
    static int Max(int) { return 47; }
};
const Thread::SchedulingInterface kFake = {&FakeScheduling::Get, &FakeScheduling::Set, &FakeScheduling::Min,
                                           &FakeScheduling::Max};

void* WaitForQuit(void* userData)
{
    Thread* self = static_cast<Thread*>(userData);
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}

class ThreadPriorityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeScheduling::current = 31;
        FakeScheduling::sets.clear();
        Thread::SetSchedulingInterface(&kFake);
    }
    void TearDown() override { Thread::SetSchedulingInterface(nullptr); }
};
} // namespace

TEST_F(ThreadPriorityTest, PrioritiesMapOntoThePolicyRange)
{
    struct Case
    {
        int priority;
        int expected;
    };
    const Case cases[] = {{1, 23}, {0, 15}, {3, 15}, {4, 47}};
    for (const Case& c : cases)
    {
        FakeScheduling::current = 31;
        FakeScheduling::sets.clear();
        Thread thread;
        thread.SetPriority(c.priority); // before Run: applied when the thread starts
        thread.Run(&WaitForQuit, &thread);
        EXPECT_EQ(thread.GetDefaultPriority(), 31);
        ASSERT_EQ(FakeScheduling::sets.size(), 1u) << c.priority;
        EXPECT_EQ(FakeScheduling::sets[0], c.expected) << c.priority;
        thread.WaitForExit(true);
    }
}

TEST_F(ThreadPriorityTest, NormalPriorityOnANormalThreadDoesNotTouchTheSystem)
{
    Thread thread;
    thread.Run(&WaitForQuit, &thread);
    thread.SetPriority(2);
    EXPECT_TRUE(FakeScheduling::sets.empty());
    thread.SetPriority(1);
    thread.SetPriority(2); // back to the default 31
    EXPECT_EQ(FakeScheduling::sets, (std::vector<int>{23, 31}));
    thread.WaitForExit(true);
}

TEST(Thread, QuitSignalStopsAPollingThreadAndPlainWaitOnlyWaits)
{
    Thread thread;
    thread.SetName("ZemraWorker");
    thread.Run(&WaitForQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());

    static std::atomic<bool> release{false};
    Thread waiter;
    waiter.Run(
        [](void*) -> void*
        {
            while (!release.load())
                Thread::Sleep(0.001);
            return nullptr;
        },
        nullptr);
    Thread releaser;
    releaser.Run(
        [](void*) -> void*
        {
            Thread::Sleep(0.02);
            release.store(true);
            return nullptr;
        },
        nullptr);
    waiter.WaitForExit(false);
    EXPECT_FALSE(waiter.IsQuitSignaled());
    EXPECT_TRUE(release.load());
    releaser.WaitForExit();
}

namespace
{
// Sleeps a little, then counts itself done: a thread that is still running when its owner waits.
void* SleepThenCount(void* done)
{
    Thread::Sleep(0.03);
    static_cast<std::atomic<int>*>(done)->fetch_add(1);
    return nullptr;
}
} // namespace

// A thread object that is run again or goes away joins the thread it ran, running or already
// ended; the ThreadSanitizer build reports any thread left unjoined when the executable ends.
TEST(Thread, RunningAgainAndDestroyingJoinTheThreadRunBefore)
{
    std::atomic<int> done{0};
    {
        Thread thread;
        thread.Run(&SleepThenCount, &done);
        thread.Run(&SleepThenCount, &done); // waits for the first run
        EXPECT_EQ(done.load(), 1);
        while (thread.IsRunning())
            Thread::Sleep(0.001);
        thread.WaitForExit(); // an ended thread is still joined, once
        thread.WaitForExit();
        thread.Run(&SleepThenCount, &done);
    } // the destructor waits for the third run
    EXPECT_EQ(done.load(), 3);
}

namespace
{
std::atomic<int> gStarted{0};
std::atomic<int> gEnded{0};
std::atomic<int> gStartedSeenByEntry{-1};
std::string gHookOrder;
void CountStart()
{
    ++gStarted;
    gHookOrder += 's';
}
void CountEnd()
{
    ++gEnded;
    gHookOrder += 'S';
}
void SecondStart()
{
    gHookOrder += 'a';
}
void SecondEnd()
{
    gHookOrder += 'A';
}
void* RecordStarted(void*)
{
    gStartedSeenByEntry.store(gStarted.load());
    return nullptr;
}
} // namespace

TEST(Thread, HooksRunAroundTheEntryFunctionOnTheNewThread)
{
    // The records are the process's: a run before this one counted into them.
    gStarted = 0;
    gEnded = 0;
    gStartedSeenByEntry = -1;
    gHookOrder.clear();
    ASSERT_TRUE(Thread::AddThreadHooks(&CountStart, &CountEnd));
    ASSERT_TRUE(Thread::AddThreadHooks(&SecondStart, &SecondEnd));
    ASSERT_TRUE(Thread::AddThreadHooks(&SecondStart, &SecondEnd)); // already there: no second pair
    Thread thread;
    thread.Run(&RecordStarted, nullptr);
    thread.WaitForExit();
    EXPECT_EQ(gStartedSeenByEntry.load(), 1);
    EXPECT_EQ(gHookOrder, "saAS"); // starts in order, ends in reverse

    Thread::RemoveThreadHooks(&SecondStart, &SecondEnd);
    Thread other;
    other.Run(&RecordStarted, nullptr);
    other.WaitForExit();
    Thread::RemoveThreadHooks(&CountStart, &CountEnd);
    EXPECT_EQ(gHookOrder, "saASsS");
    EXPECT_EQ(gStarted.load(), 2);
    EXPECT_EQ(gEnded.load(), 2);
}

// Scripting stops (its pair goes) while a download's thread is still in a transfer: the thread
// it registered with the script heap must still leave it when it ends, or the collector waits for
// the ended thread at its next collection until it aborts. A pair added meanwhile ends nothing.
TEST(Thread, APairRemovedOrAddedWhileAThreadRunsEndsOnlyWhatItsStartBegan)
{
    gStarted = 0;
    gEnded = 0;
    gHookOrder.clear();
    struct Gate
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
    };
    static Gate gate;
    gate.entered = false;
    gate.release = false;
    const Thread::EntryPoint waitAtGate = [](void*) -> void*
    {
        gate.entered.store(true);
        while (!gate.release.load())
            Thread::Sleep(0.001);
        return nullptr;
    };

    ASSERT_TRUE(Thread::AddThreadHooks(&CountStart, &CountEnd));
    Thread removedMeanwhile;
    removedMeanwhile.Run(waitAtGate, nullptr);
    while (!gate.entered.load())
        Thread::Sleep(0.001);
    Thread::RemoveThreadHooks(&CountStart, &CountEnd);
    gate.release.store(true);
    removedMeanwhile.WaitForExit();
    EXPECT_EQ(gHookOrder, "sS");

    gate.entered = false;
    gate.release = false;
    Thread addedMeanwhile;
    addedMeanwhile.Run(waitAtGate, nullptr);
    while (!gate.entered.load())
        Thread::Sleep(0.001);
    ASSERT_TRUE(Thread::AddThreadHooks(&CountStart, &CountEnd));
    gate.release.store(true);
    addedMeanwhile.WaitForExit();
    Thread::RemoveThreadHooks(&CountStart, &CountEnd);
    EXPECT_EQ(gHookOrder, "sS");
    EXPECT_EQ(gStarted.load(), gEnded.load());
}

TEST(Thread, JoiningItselfLogsBothMessages)
{
    struct Context
    {
        Thread thread;
        std::atomic<bool> go{false};
    };
    static Context context;
    LogCapture log;
    context.thread.SetName("SelfJoiner");
    context.thread.Run(
        [](void*) -> void*
        {
            while (!context.go.load())
                Thread::Sleep(0.0005);
            context.thread.WaitForExit();
            return nullptr;
        },
        nullptr);
    context.go.store(true);
    while (log.Count() < 2)
        Thread::Sleep(0.001);
    EXPECT_TRUE(log.Contains(LogModeError, "***Thread 'SelfJoiner' tried to join itself!***"));
    EXPECT_TRUE(log.Contains(LogModeError, "Error joining threads: "));
    // The handle was cleared by the failed self-join; detach-free wait for the end.
    while (context.thread.IsRunning())
        Thread::Sleep(0.001);
}

TEST(Thread, SleepHasMicrosecondResolution)
{
    // A tiny sleep rounded up to a second, or a negative one taken as huge, would show in every
    // try; a busy machine delays some tries, not the fastest of five.
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 5; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        Thread::Sleep(0.0000015);
        Thread::Sleep(-1.0);
        fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_LT(fastest, std::chrono::milliseconds(500));

    const auto start2 = std::chrono::steady_clock::now();
    Thread::Sleep(0.03);
    EXPECT_GE(std::chrono::steady_clock::now() - start2, std::chrono::milliseconds(30));
}

// A thread the system refuses (its thread cap): the engine thread is left finished without
// running its entry, with the refusal logged; a standard thread's start answers the reason
// instead of throwing. Threads start again once the system lets them.
TEST(Thread, AThreadTheSystemRefusesNeverRunsAndSaysWhy)
{
    LogCapture log;
    std::atomic<int> ran{0};
    const Thread::EntryPoint count = [](void* counter) -> void*
    {
        ++*static_cast<std::atomic<int>*>(counter);
        return nullptr;
    };
    Thread thread;
    std::thread standard;
    {
        ThreadStartRefusal refusal;
        thread.Run(count, &ran);
        EXPECT_FALSE(thread.HasThread());
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_TRUE(log.Contains(LogModeError, "Failed to create a thread (errno:11)"));
        thread.WaitForExit(); // nothing to join

        const Status refused = StartThread(standard, [&ran] { ++ran; });
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Error(), "the system refused a new thread: Resource temporarily unavailable");
        EXPECT_FALSE(standard.joinable());
    }
    EXPECT_EQ(ran.load(), 0);

    ASSERT_TRUE(StartThread(standard, [&ran] { ++ran; }));
    standard.join();
    thread.Run(count, &ran);
    EXPECT_TRUE(thread.HasThread());
    thread.WaitForExit();
    EXPECT_EQ(ran.load(), 2);
}
