#pragma once
// A non-recursive lock of an atomic counter and a semaphore: uncontended lock and
// unlock are one atomic addition each; only waiters touch the semaphore, and they
// are released one per unlock.

#include "base/Threads/Semaphore.h"
#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <atomic>
#include <cstdint>

class CAPABILITY("lock") LightweightLock
{
public:
    LightweightLock() : m_Count(0) {}
    void Lock() ACQUIRE()
    {
        if (m_Count.fetch_add(1, std::memory_order_seq_cst) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }
    void Unlock() RELEASE()
    {
        if (m_Count.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int32_t> m_Count;
    Semaphore m_Semaphore;
};
