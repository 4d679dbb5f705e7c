#include "base/Threads/WakeSignal.h"

#include <cerrno>
#include <ctime>

WakeSignal::WakeSignal()
{
    pthread_mutex_init(&m_Mutex, nullptr);
    // Timed waits run on the monotonic clock: a change of the wall clock neither shortens nor
    // stretches them.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_Changed, &attributes);
    pthread_condattr_destroy(&attributes);
}

WakeSignal::~WakeSignal()
{
    pthread_cond_destroy(&m_Changed);
    pthread_mutex_destroy(&m_Mutex);
}

uint64_t WakeSignal::Generation()
{
    pthread_mutex_lock(&m_Mutex);
    const uint64_t generation = m_Generation;
    pthread_mutex_unlock(&m_Mutex);
    return generation;
}

void WakeSignal::Notify()
{
    pthread_mutex_lock(&m_Mutex);
    ++m_Generation;
    pthread_cond_broadcast(&m_Changed);
    pthread_mutex_unlock(&m_Mutex);
}

bool WakeSignal::WaitFor(uint64_t seen, double seconds)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const double whole = static_cast<double>(static_cast<int64_t>(seconds));
    deadline.tv_sec += static_cast<time_t>(whole);
    deadline.tv_nsec += static_cast<long>((seconds - whole) * 1e9);
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&m_Mutex);
    int result = 0;
    while (m_Generation == seen && result != ETIMEDOUT)
        result = pthread_cond_timedwait(&m_Changed, &m_Mutex, &deadline);
    const bool woken = m_Generation != seen;
    pthread_mutex_unlock(&m_Mutex);
    return woken;
}
