#pragma once
// The lock under the object lock (see LockObjectTable): non-recursive, taken on every
// create and delete, nearly always by the main thread and nearly never contended.
//
// Two ways in:
// - The word: one compare-and-swap to take, a plain store to release (an atomic exchange
//   would wait for every earlier write to reach memory, which was most of the cost of a
//   create or delete). A waiter is never woken: it spins, then yields, then sleeps in short
//   steps until the word is free. Holds are short; the longest (registering a loaded file's
//   objects) is rare.
// - The bias: the thread recorded as the main thread may own the lock's bias. While the
//   bias is on, the owner takes and releases with plain stores (no atomic instruction at
//   all). Any other thread first takes the word, turns the bias off, makes every thread of
//   the process pass a full memory barrier (one system call), and waits until the owner is
//   out. The owner turns the bias back on, under the word, once it has taken the word
//   kQuietTakesForBias times in a row without another thread taking it in between; so a
//   loading thread that takes the lock again and again pays the barrier once, not per take.
//   Where the process-wide barrier is not available, the bias stays off.
//
// Constant-initialised: usable from static constructors to process exit.

#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <atomic>
#include <cstdint>

class CAPABILITY("mutex") ObjectTableMutex
{
public:
    static constexpr uint32_t kQuietTakesForBias = 1024;

    // Answers whether the take went through the bias; Unlock needs the answer.
    [[nodiscard]] bool Lock() ACQUIRE()
    {
        if (m_BiasOwner.load(std::memory_order_relaxed) == ThreadToken())
        {
            m_OwnerInside.store(1, std::memory_order_relaxed);
            // With the barrier another thread issues after turning the bias off, this
            // orders the store above before the load below (no fence needed here).
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (m_BiasOn.load(std::memory_order_acquire) != 0)
                return true;
            m_OwnerInside.store(0, std::memory_order_release);
        }
        LockWord();
        return false;
    }
    void Unlock(bool biased) RELEASE()
    {
        if (biased)
            m_OwnerInside.store(0, std::memory_order_release);
        else
            m_Word.store(0, std::memory_order_release);
    }

    [[nodiscard]] bool IsBiasOn() const { return m_BiasOn.load(std::memory_order_relaxed) != 0; }

private:
    // A distinct address per live thread.
    static const void* ThreadToken()
    {
        static thread_local const char token = 0;
        return &token;
    }
    void LockWord();
    void TakeWord();

    std::atomic<uint32_t> m_Word{0};
    std::atomic<uint32_t> m_BiasOn{0};
    std::atomic<uint32_t> m_OwnerInside{0};
    std::atomic<const void*> m_BiasOwner{nullptr};
    // Under the word.
    uint64_t m_OtherTakes = 0;
    uint64_t m_OtherTakesSeen = 0;
    uint32_t m_QuietTakes = 0;
};

// The mutex under the process's object lock (Object.cpp); what the lock annotations of
// LockObjectTable and ObjectTableLock name.
ObjectTableMutex& GetObjectTableMutex();
