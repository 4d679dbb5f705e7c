#pragma once
// An engine thread: an entry function on a POSIX thread with a stack size and a
// priority. Every engine thread gets its temporary allocator when it starts and
// gives it back when it ends, through the start and end hooks the memory manager
// installs.

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Expected.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

class Thread
{
public:
    using EntryPoint = void* (*)(void* userData);

    // Priorities: 0 lowest, 1 reduced, 2 normal, 4 highest; other values act like 0.
    enum
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4
    };

    Thread();
    // Joins a thread that was run and not waited for.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 means the platform's default; processor -1 means any. A thread run before is
    // joined first. The system may refuse the thread (at its thread cap, or with no room for a
    // stack): that is logged, the object is then finished and the entry never runs.
    void Run(EntryPoint entry, void* userData, uint32_t stackSize = 0, int32_t processor = -1);
    // True from a Run the system let start until WaitForExit; false after a refused Run.
    [[nodiscard]] bool HasThread() const { return m_HasThread; }
    // Joins the thread, also one that has already finished (IsRunning false): an owner calls it
    // before it goes away whatever IsRunning says. Without a thread it does nothing.
    void WaitForExit(bool signalQuit = false);
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }

    [[nodiscard]] bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    [[nodiscard]] bool IsQuitSignaled() const { return m_QuitSignaled.load(std::memory_order_acquire); }
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    // The operating system's default priority of the thread once it was created.
    int32_t GetDefaultPriority() const { return m_DefaultPriority; }

    static void Sleep(double seconds);
    static ThreadId GetCurrentThreadId() { return CurrentThread::GetID(); }
    static void RecordMainThread() { CurrentThread::RecordMainThread(); }
    static ThreadId GetMainThreadId() { return CurrentThread::GetMainThreadID(); }

    // Per-thread set-up and tear-down run on every engine thread around its entry
    // function: the memory manager's temporary allocator, the script heap's thread
    // registration. Start hooks run in the order they were added, end hooks in reverse.
    // Adding a pair that is already there changes nothing; at most kMaxThreadHooks pairs.
    using ThreadHook = void (*)();
    static constexpr int kMaxThreadHooks = 4;
    [[nodiscard]] static bool AddThreadHooks(ThreadHook onStart, ThreadHook onEnd);
    static void RemoveThreadHooks(ThreadHook onStart, ThreadHook onEnd);
    [[nodiscard]] static bool HasThreadHooks();

    // The scheduling calls, replaceable so tests can give a policy its own range.
    struct SchedulingInterface
    {
        int (*getSchedParam)(pthread_t thread, int* policy, int* priority);
        int (*setSchedParam)(pthread_t thread, int policy, int priority);
        int (*priorityMin)(int policy);
        int (*priorityMax)(int policy);
    };
    static void SetSchedulingInterface(const SchedulingInterface* scheduling); // null restores POSIX
    // False while the POSIX calls are in use.
    [[nodiscard]] static bool HasSchedulingInterface();

    // Asked before every thread start (Run and StartThread): 0 lets the thread start, an error
    // number refuses it as the system does at its thread cap (EAGAIN). Only tests fill it.
    using ThreadStartHook = int (*)();
    static void SetThreadStartHook(ThreadStartHook hook); // null lets every start through
    [[nodiscard]] static bool HasThreadStartHook();
    // The error number the start hook answers; 0 without a hook.
    [[nodiscard]] static int AskThreadStartHook();

private:
    static void* ThreadWrapper(void* self);
    void ApplyPriority();

    // platform part
    pthread_t m_Thread;
    bool m_HasThread;
    int32_t m_DefaultPriority;
    int32_t m_Processor;

    void* m_UserData;
    EntryPoint m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitSignaled;
    int32_t m_Priority;
    const char* m_Name;
};

// Starts `body` on `thread`, a standard thread the caller owns and joins. The system may refuse
// a thread (its thread cap, or no room for the stack), where the standard thread throws; the
// answer then says why, `thread` stays empty and `body` never runs.
template <class Body> [[nodiscard]] Status StartThread(std::thread& thread, Body&& body)
{
    if (const int refused = Thread::AskThreadStartHook(); refused != 0)
        return Failure(std::string("the system refused a new thread: ") +
                       std::generic_category().message(refused));
    try
    {
        thread = std::thread(std::forward<Body>(body));
    }
    catch (const std::system_error& error)
    {
        return Failure(std::string("the system refused a new thread: ") + error.code().message());
    }
    return Done{};
}
