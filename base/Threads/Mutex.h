#pragma once
// The recursive mutex most engine structures are guarded with.
//
// Lock order. A mutex may carry a rank; a thread that holds ranked mutexes may only take
// one of a higher rank (or one it already holds: the mutex is recursive). Debug builds
// check this on every Lock and report a violation through the log before the thread
// blocks, so a would-be deadlock shows at once instead of hanging the loading thread
// and the main thread against each other. TryLock cannot wait, so it is not checked.
// Unranked mutexes (the default) are not checked. The order, lowest first:
//
//   kPersistentManager   the persistent manager's main mutex (files, instance-ID pairs)
//   kIntegration         the persistent manager's integration mutex (activation queue)
//   kObjectTable         the object lock (instance-ID table, run-time ID counter)
//   kMemoryLoadedPaths   the persistent manager's set of files taken from memory (a leaf)
//
// So: main mutex, then integration mutex, then the object table; main mutex, then the
// memory-loaded paths. Nothing that holds the object table calls into the persistent
// manager, and no event callback, message or destructor runs under the object table.

#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <cstdint>
#include <pthread.h>

void InitRecursiveMutex(pthread_mutex_t* mutex);

enum class LockRank : int32_t
{
    kUnranked = 0,
    kPersistentManager = 100,
    kIntegration = 200,
    kObjectTable = 300,
    kMemoryLoadedPaths = 400,
};

class CAPABILITY("mutex") Mutex
{
public:
    // The name appears in lock-order reports.
    explicit Mutex(LockRank rank = LockRank::kUnranked, const char* name = nullptr);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() ACQUIRE();
    void Unlock() RELEASE();
    bool TryLock() TRY_ACQUIRE(true);
    // True when another thread holds the mutex; the holder itself gets false.
    bool IsLocked();

    LockRank GetRank() const { return m_Rank; }
    const char* GetName() const { return m_Name != nullptr ? m_Name : "unnamed mutex"; }

    // BasicLockable, so std::lock_guard and std::unique_lock work.
    void lock() ACQUIRE() { Lock(); }
    void unlock() RELEASE() { Unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return TryLock(); }

    class SCOPED_CAPABILITY AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) ACQUIRE(mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() RELEASE() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
    LockRank m_Rank;
    const char* m_Name;
};

// Debug builds: true when the calling thread holds a ranked mutex of this rank (always
// false in release builds, where nothing is tracked). For checks such as "no callback
// runs under the object table".
bool CurrentThreadHoldsLockRank(LockRank rank);

#if ZEMRA_DEBUG_CHECKS
// The bookkeeping behind the rank checks, for a ranked lock that is not a Mutex: the
// order check before a thread blocks on `lock`, and the notes once it holds it (each
// recursive take counted) and releases it. `lock` identifies the lock; `name` must
// outlive the hold.
void CheckRankedLockOrder(const void* lock, LockRank rank, const char* name);
void NoteRankedLockTaken(const void* lock, LockRank rank, const char* name);
void NoteRankedLockReleased(const void* lock);
#endif
