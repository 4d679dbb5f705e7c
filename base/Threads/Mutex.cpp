#include "base/Threads/Mutex.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cerrno>
#include <ctime>

void InitRecursiveMutex(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

#if ZEMRA_DEBUG_CHECKS
namespace
{
// The ranked mutexes the calling thread holds, in the order it took them. A fixed array:
// the bookkeeping must not allocate (an allocator's own mutex may be locked from inside
// operator new). Deeper nesting than this is not tracked.
struct HeldLock
{
    const void* lock;
    LockRank rank;
    const char* name;
    int32_t depth;
};
constexpr int kMaxTrackedLocks = 16;
thread_local HeldLock tHeld[kMaxTrackedLocks];
thread_local int tHeldCount = 0;

HeldLock* FindHeld(const void* lock)
{
    for (int i = 0; i < tHeldCount; ++i)
    {
        if (tHeld[i].lock == lock)
            return &tHeld[i];
    }
    return nullptr;
}

// The held lock of the highest rank, or null.
const HeldLock* HighestHeld()
{
    const HeldLock* highest = nullptr;
    for (int i = 0; i < tHeldCount; ++i)
    {
        if (highest == nullptr || tHeld[i].rank > highest->rank)
            highest = &tHeld[i];
    }
    return highest;
}
} // namespace

void CheckRankedLockOrder(const void* lock, LockRank rank, const char* name)
{
    if (FindHeld(lock) != nullptr)
        return; // recursive re-entry
    const HeldLock* highest = HighestHeld();
    if (highest == nullptr || highest->rank < rank)
        return;
    ErrorString(FormatString("Lock order violation: taking '%s' (rank %d) while holding '%s' (rank %d)", name,
                             static_cast<int>(rank), highest->name, static_cast<int>(highest->rank)));
}

void NoteRankedLockTaken(const void* lock, LockRank rank, const char* name)
{
    if (HeldLock* held = FindHeld(lock))
    {
        ++held->depth;
        return;
    }
    if (tHeldCount < kMaxTrackedLocks)
        tHeld[tHeldCount++] = HeldLock{lock, rank, name, 1};
}

void NoteRankedLockReleased(const void* lock)
{
    HeldLock* held = FindHeld(lock);
    if (held == nullptr || --held->depth > 0)
        return;
    // Unlocks need not come in reverse order: close the gap.
    *held = tHeld[--tHeldCount];
}

bool CurrentThreadHoldsLockRank(LockRank rank)
{
    for (int i = 0; i < tHeldCount; ++i)
    {
        if (tHeld[i].rank == rank)
            return true;
    }
    return false;
}
#else
bool CurrentThreadHoldsLockRank(LockRank)
{
    return false;
}
#endif

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void Mutex::Lock()
{
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        CheckRankedLockOrder(this, m_Rank, GetName());
#endif
    pthread_mutex_lock(&m_Mutex);
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        NoteRankedLockTaken(this, m_Rank, GetName());
#endif
}

void Mutex::Unlock()
{
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        NoteRankedLockReleased(this);
#endif
    pthread_mutex_unlock(&m_Mutex);
}

bool Mutex::TryLock()
{
    if (pthread_mutex_trylock(&m_Mutex) != 0)
        return false;
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        NoteRankedLockTaken(this, m_Rank, GetName());
#endif
    return true;
}

bool Mutex::IsLocked()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}

namespace
{
timespec ToTimespec(double seconds)
{
    if (seconds < 0)
        seconds = 0;
    timespec time;
    time.tv_sec = static_cast<time_t>(seconds);
    time.tv_nsec = static_cast<long>((seconds - static_cast<double>(time.tv_sec)) * 1e9);
    if (time.tv_nsec >= 1000000000L)
    {
        time.tv_sec += 1;
        time.tv_nsec -= 1000000000L;
    }
    return time;
}
} // namespace

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

ConditionVariable::ConditionVariable()
{
    // Timed waits run on the monotonic clock: a change of the wall clock neither shortens nor
    // stretches them.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_Condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

ConditionVariable::~ConditionVariable()
{
    pthread_cond_destroy(&m_Condition);
}

void ConditionVariable::Wait(Mutex& mutex)
{
    pthread_cond_wait(&m_Condition, &mutex.m_Mutex);
}

bool ConditionVariable::WaitFor(Mutex& mutex, double seconds)
{
    return WaitUntil(mutex, MonotonicSeconds() + seconds);
}

bool ConditionVariable::WaitUntil(Mutex& mutex, double deadlineSeconds)
{
    const timespec deadline = ToTimespec(deadlineSeconds);
    return pthread_cond_timedwait(&m_Condition, &mutex.m_Mutex, &deadline) != ETIMEDOUT;
}

void ConditionVariable::NotifyOne()
{
    pthread_cond_signal(&m_Condition);
}

void ConditionVariable::NotifyAll()
{
    pthread_cond_broadcast(&m_Condition);
}
