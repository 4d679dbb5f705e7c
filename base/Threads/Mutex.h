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
    // The name appears in lock-order reports. Constant-initialised (glibc's static initialiser of a
    // recursive mutex), so a mutex may live in a constinit record that serves before any
    // constructor has run.
    constexpr explicit Mutex(LockRank rank = LockRank::kUnranked, const char* name = nullptr)
        : m_Mutex(PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP), m_Rank(rank), m_Name(name)
    {
    }
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() ACQUIRE();
    void Unlock() RELEASE();
    [[nodiscard]] bool TryLock() TRY_ACQUIRE(true);
    // True when another thread holds the mutex; the holder itself gets false.
    [[nodiscard]] bool IsLocked();

    LockRank GetRank() const { return m_Rank; }
    const char* GetName() const { return m_Name != nullptr ? m_Name : "unnamed mutex"; }

    // BasicLockable, so std::lock_guard and std::unique_lock work.
    void lock() ACQUIRE() { Lock(); }
    void unlock() RELEASE() { Unlock(); }
    [[nodiscard]] bool try_lock() TRY_ACQUIRE(true) { return TryLock(); }

    // Holds the mutex for its scope; Unlock and Lock let go of it for a stretch and take it back
    // (the destructor releases it only when held).
    class SCOPED_CAPABILITY AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) ACQUIRE(mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() RELEASE()
        {
            if (m_Held)
                m_Mutex.Unlock();
        }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

        void Unlock() RELEASE()
        {
            m_Held = false;
            m_Mutex.Unlock();
        }
        void Lock() ACQUIRE()
        {
            m_Mutex.Lock();
            m_Held = true;
        }

    private:
        Mutex& m_Mutex;
        bool m_Held = true;
    };

private:
    friend class ConditionVariable;
    pthread_mutex_t m_Mutex;
    LockRank m_Rank;
    const char* m_Name;
};

// Waiting for a condition that other threads change under a Mutex. The waiter holds the mutex
// (once: the wait lets go of one level of a recursive hold) and checks its condition in a loop
// around Wait, so that a wake-up without a change goes back to waiting:
//
//   Mutex::AutoLock lock(m_QueueLock);
//   while (m_Queue.empty() && !m_Stopping)
//       m_QueueChanged.Wait(m_QueueLock);
//
// The loop (not a predicate callback) keeps the guarded fields where the lock analysis sees the
// lock held.
class ConditionVariable
{
public:
    ConditionVariable();
    ~ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    void Wait(Mutex& mutex) REQUIRES(mutex);
    // False when `seconds` (of the monotonic clock) passed without a wake-up.
    [[nodiscard]] bool WaitFor(Mutex& mutex, double seconds) REQUIRES(mutex);
    // The same against a deadline of the monotonic clock (PlatformClock's seconds).
    [[nodiscard]] bool WaitUntil(Mutex& mutex, double deadlineSeconds) REQUIRES(mutex);
    void NotifyOne();
    void NotifyAll();

private:
    pthread_cond_t m_Condition;
};

// Seconds of the monotonic clock the waits measure against.
double MonotonicSeconds();

// Debug builds: true when the calling thread holds a ranked mutex of this rank (always
// false in release builds, where nothing is tracked). For checks such as "no callback
// runs under the object table".
[[nodiscard]] bool CurrentThreadHoldsLockRank(LockRank rank);

#if ZEMRA_DEBUG_CHECKS
// The bookkeeping behind the rank checks, for a ranked lock that is not a Mutex: the
// order check before a thread blocks on `lock`, and the notes once it holds it (each
// recursive take counted) and releases it. `lock` identifies the lock; `name` must
// outlive the hold.
void CheckRankedLockOrder(const void* lock, LockRank rank, const char* name);
void NoteRankedLockTaken(const void* lock, LockRank rank, const char* name);
void NoteRankedLockReleased(const void* lock);
#endif
