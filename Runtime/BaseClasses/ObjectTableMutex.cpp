#include "Runtime/BaseClasses/ObjectTableMutex.h"

#include "base/Utilities/CurrentThread.h"

#include <chrono>
#include <thread>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace
{
void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// Waits one step longer each time: spinning first, then yielding, then short sleeps.
void Backoff(int attempt)
{
    if (attempt < 128)
        CpuRelax();
    else if (attempt < 192)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}

// Whether a full memory barrier can be forced on every thread of the process; asked once.
bool ProcessBarrierAvailable()
{
#if defined(__linux__) && defined(SYS_membarrier)
    static const bool available =
        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return available;
#else
    return false;
#endif
}

void ProcessBarrier()
{
#if defined(__linux__) && defined(SYS_membarrier)
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}
} // namespace

void ObjectTableMutex::TakeWord()
{
    for (int attempt = 0;; ++attempt)
    {
        uint32_t expected = 0;
        if (m_Word.load(std::memory_order_relaxed) == 0 &&
            m_Word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        Backoff(attempt);
    }
}

void ObjectTableMutex::LockWord()
{
    uint32_t expected = 0;
    if (!m_Word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        TakeWord();
    const void* owner = m_BiasOwner.load(std::memory_order_relaxed);
    if (owner != nullptr && owner == ThreadToken())
    {
        // The owner, with the bias off (only the owner turns it on, and only here).
        if (m_OtherTakes != m_OtherTakesSeen)
        {
            m_OtherTakesSeen = m_OtherTakes;
            m_QuietTakes = 0;
        }
        else if (++m_QuietTakes >= kQuietTakesForBias)
        {
            m_QuietTakes = 0;
            m_BiasOn.store(1, std::memory_order_release);
        }
        return;
    }
    if (owner == nullptr && CurrentThread::IsMainThread() && ProcessBarrierAvailable())
    {
        // The main thread's first take under the word: it owns the bias from now on
        // (the bias itself comes on after the quiet takes).
        m_BiasOwner.store(ThreadToken(), std::memory_order_relaxed);
        return;
    }
    ++m_OtherTakes;
    if (m_BiasOn.load(std::memory_order_relaxed) != 0)
    {
        m_BiasOn.store(0, std::memory_order_relaxed);
        // Now either the owner's next take sees the bias off, or this thread sees the
        // owner inside; then it waits for the owner to leave.
        ProcessBarrier();
        for (int attempt = 0; m_OwnerInside.load(std::memory_order_acquire) != 0; ++attempt)
            Backoff(attempt);
    }
}
