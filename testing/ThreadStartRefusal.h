#pragma once
// Refuses thread starts as a system at its thread cap does (EAGAIN), through the threads' start
// hook, for the object's lifetime: every start, or only the one of a given number (1 the first)
// counted from the object's making. A test of what a refused thread does needs neither a user
// with a process limit nor a full machine.
//
//   {
//       ThreadStartRefusal refusal(2); // the second start made from here on fails
//       StartSomething();
//   }

#include "base/Threads/Thread.h"

#include <atomic>
#include <cerrno>

class ThreadStartRefusal
{
public:
    explicit ThreadStartRefusal(int only = 0)
    {
        Only() = only;
        Seen() = 0;
        Thread::SetThreadStartHook(&Ask);
    }
    ~ThreadStartRefusal() { Thread::SetThreadStartHook(nullptr); }
    ThreadStartRefusal(const ThreadStartRefusal&) = delete;
    ThreadStartRefusal& operator=(const ThreadStartRefusal&) = delete;

    // The starts asked for since the object was made, the refused ones among them.
    static int Starts() { return Seen().load(); }

private:
    static int Ask()
    {
        const int start = ++Seen();
        return Only() == 0 || start == Only() ? EAGAIN : 0;
    }
    static std::atomic<int>& Seen()
    {
        static std::atomic<int> seen{0};
        return seen;
    }
    static std::atomic<int>& Only()
    {
        static std::atomic<int> only{0};
        return only;
    }
};
