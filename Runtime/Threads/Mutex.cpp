#include "Runtime/Threads/Mutex.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringUtilities.h"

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
    const Mutex* mutex;
    int32_t depth;
};
constexpr int kMaxTrackedLocks = 16;
thread_local HeldLock tHeld[kMaxTrackedLocks];
thread_local int tHeldCount = 0;

HeldLock* FindHeld(const Mutex* mutex)
{
    for (int i = 0; i < tHeldCount; ++i)
    {
        if (tHeld[i].mutex == mutex)
            return &tHeld[i];
    }
    return nullptr;
}

// The held mutex of the highest rank, or null.
const Mutex* HighestHeld()
{
    const Mutex* highest = nullptr;
    for (int i = 0; i < tHeldCount; ++i)
    {
        if (highest == nullptr || tHeld[i].mutex->GetRank() > highest->GetRank())
            highest = tHeld[i].mutex;
    }
    return highest;
}

void CheckOrderBeforeLock(const Mutex& mutex)
{
    if (FindHeld(&mutex) != nullptr)
        return; // recursive re-entry
    const Mutex* highest = HighestHeld();
    if (highest == nullptr || highest->GetRank() < mutex.GetRank())
        return;
    ErrorString(FormatString("Lock order violation: taking '%s' (rank %d) while holding '%s' (rank %d)",
                             mutex.GetName(), static_cast<int>(mutex.GetRank()), highest->GetName(),
                             static_cast<int>(highest->GetRank())));
}

void NoteLocked(const Mutex& mutex)
{
    if (HeldLock* held = FindHeld(&mutex))
    {
        ++held->depth;
        return;
    }
    if (tHeldCount < kMaxTrackedLocks)
        tHeld[tHeldCount++] = HeldLock{&mutex, 1};
}

void NoteUnlocked(const Mutex& mutex)
{
    HeldLock* held = FindHeld(&mutex);
    if (held == nullptr || --held->depth > 0)
        return;
    // Unlocks need not come in reverse order: close the gap.
    *held = tHeld[--tHeldCount];
}
} // namespace

bool CurrentThreadHoldsLockRank(LockRank rank)
{
    for (int i = 0; i < tHeldCount; ++i)
    {
        if (tHeld[i].mutex->GetRank() == rank)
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

Mutex::Mutex(LockRank rank, const char* name) : m_Rank(rank), m_Name(name)
{
    InitRecursiveMutex(&m_Mutex);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void Mutex::Lock()
{
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        CheckOrderBeforeLock(*this);
#endif
    pthread_mutex_lock(&m_Mutex);
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        NoteLocked(*this);
#endif
}

void Mutex::Unlock()
{
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        NoteUnlocked(*this);
#endif
    pthread_mutex_unlock(&m_Mutex);
}

bool Mutex::TryLock()
{
    if (pthread_mutex_trylock(&m_Mutex) != 0)
        return false;
#if ZEMRA_DEBUG_CHECKS
    if (m_Rank != LockRank::kUnranked)
        NoteLocked(*this);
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
