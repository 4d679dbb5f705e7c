#pragma once
// The lock of an allocator's records: a test-and-set lock held for a few dozen
// instructions (a table update and some counters), never around a call into the C
// library or any callback. Uncontended it costs one atomic exchange to take and a
// plain store to release; a waiter spins briefly and then yields its time slice, so a
// holder that was preempted is not starved. Not recursive.

#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <atomic>
#include <sched.h>

class CAPABILITY("allocator lock") AllocatorLock
{
public:
    void Lock() ACQUIRE()
    {
        while (m_Held.exchange(true, std::memory_order_acquire))
            WaitUntilFree();
    }
    void Unlock() RELEASE() { m_Held.store(false, std::memory_order_release); }

    class SCOPED_CAPABILITY AutoLock
    {
    public:
        explicit AutoLock(AllocatorLock& lock) ACQUIRE(lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() RELEASE() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        AllocatorLock& m_Lock;
    };

private:
    void WaitUntilFree()
    {
        for (int spins = 0; m_Held.load(std::memory_order_relaxed); ++spins)
        {
            if (spins >= 64)
                sched_yield();
#if defined(__x86_64__) || defined(__i386__)
            else
                __builtin_ia32_pause();
#endif
        }
    }

    std::atomic<bool> m_Held{false};
};
