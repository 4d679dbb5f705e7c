#pragma once
// Lets a thread that polls for a condition sleep until another thread reports progress, or
// until its poll period ends. A waiter reads Generation() before checking its condition, so a
// report made after the check wakes it at once; a report is never missed, at worst a waiter
// sleeps out its period as plain polling would.

#include <cstdint>
#include <pthread.h>

class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    uint64_t Generation();
    // Wakes every waiter.
    void Notify();
    // Answers true as soon as Notify has run since `seen` was read (at once when it already
    // has), false when `seconds` passed without it.
    [[nodiscard]] bool WaitFor(uint64_t seen, double seconds);

private:
    pthread_mutex_t m_Mutex;
    pthread_cond_t m_Changed;
    uint64_t m_Generation = 0;
};
