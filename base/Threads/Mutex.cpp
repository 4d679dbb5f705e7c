#include "base/Threads/Mutex.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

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
