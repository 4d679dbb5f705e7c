#pragma once
// Waiting in a test for what another thread does: polls the condition until it holds.
//
//   ASSERT_TRUE(WaitUntil([&] { return ring.IsReaderWaiting(); })) << "the reader never waited";
//
// The wait ends as soon as the condition holds, so a passing test costs no more than the
// event takes. The deadline only stops a test whose event never comes: it lies far beyond
// what any wait takes on a loaded machine (the sanitizer build, every processor busy), so a
// test never fails for being slow, only for waiting on something that does not happen.

#include <chrono>
#include <thread>

constexpr std::chrono::seconds kTestWaitDeadline{60};

// Answers whether the condition came to hold before the deadline.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline = kTestWaitDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
