#include "base/Threads/Thread.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <mutex>
#include <sched.h>

namespace
{
int PosixGetSchedParam(pthread_t thread, int* policy, int* priority)
{
    sched_param param{};
    const int result = pthread_getschedparam(thread, policy, &param);
    *priority = param.sched_priority;
    return result;
}

int PosixSetSchedParam(pthread_t thread, int policy, int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(thread, policy, &param);
}

const Thread::SchedulingInterface kPosixScheduling = {&PosixGetSchedParam, &PosixSetSchedParam,
                                                      &sched_get_priority_min, &sched_get_priority_max};
std::atomic<const Thread::SchedulingInterface*> gScheduling{&kPosixScheduling};
struct HookPair
{
    std::atomic<Thread::ThreadHook> onStart{nullptr};
    std::atomic<Thread::ThreadHook> onEnd{nullptr};
};
HookPair gHooks[Thread::kMaxThreadHooks];
std::atomic<Thread::ThreadStartHook> gStartHook{nullptr};
std::mutex gHooksLock;
} // namespace

Thread::Thread()
    : m_Thread(), m_HasThread(false), m_DefaultPriority(0), m_Processor(-1), m_UserData(nullptr),
      m_EntryPoint(nullptr), m_Running(false), m_QuitSignaled(false), m_Priority(kNormalPriority),
      m_Name(nullptr)
{
}

// An owner that forgets to wait still never leaves a thread unjoined: the system thread's
// stack and its record are kept until someone joins it, and the entry function may still be
// using the owner.
Thread::~Thread()
{
    if (m_HasThread)
        WaitForExit();
}

bool Thread::AddThreadHooks(ThreadHook onStart, ThreadHook onEnd)
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    for (HookPair& pair : gHooks)
    {
        if (pair.onStart.load() == onStart && pair.onEnd.load() == onEnd)
            return true;
    }
    for (HookPair& pair : gHooks)
    {
        if (pair.onStart.load() == nullptr && pair.onEnd.load() == nullptr)
        {
            pair.onStart.store(onStart, std::memory_order_release);
            pair.onEnd.store(onEnd, std::memory_order_release);
            return true;
        }
    }
    ErrorString("Thread::AddThreadHooks: no room for another pair of thread hooks");
    return false;
}

bool Thread::HasThreadHooks()
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    for (const HookPair& pair : gHooks)
    {
        if (pair.onStart.load() != nullptr || pair.onEnd.load() != nullptr)
            return true;
    }
    return false;
}

void Thread::RemoveThreadHooks(ThreadHook onStart, ThreadHook onEnd)
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    for (HookPair& pair : gHooks)
    {
        if (pair.onStart.load() == onStart && pair.onEnd.load() == onEnd)
        {
            pair.onStart.store(nullptr, std::memory_order_release);
            pair.onEnd.store(nullptr, std::memory_order_release);
        }
    }
}

void Thread::SetSchedulingInterface(const SchedulingInterface* scheduling)
{
    gScheduling.store(scheduling != nullptr ? scheduling : &kPosixScheduling, std::memory_order_release);
}

void Thread::SetThreadStartHook(ThreadStartHook hook)
{
    gStartHook.store(hook, std::memory_order_release);
}

bool Thread::HasThreadStartHook()
{
    return gStartHook.load(std::memory_order_acquire) != nullptr;
}

int Thread::AskThreadStartHook()
{
    const ThreadStartHook hook = gStartHook.load(std::memory_order_acquire);
    return hook != nullptr ? hook() : 0;
}

bool Thread::HasSchedulingInterface()
{
    return gScheduling.load(std::memory_order_acquire) != &kPosixScheduling;
}

// The thread ends with the pairs it started with, taken whole when it starts: a pair removed
// while the thread runs (the script heap's, as scripting stops before the downloads have joined
// their transfers) still ends what its start began, or the collector would keep the ended thread
// and wait for it at every collection; a pair added meanwhile ends nothing it did not start.
void* Thread::ThreadWrapper(void* selfPointer)
{
    Thread* self = static_cast<Thread*>(selfPointer);
    ThreadHook starts[kMaxThreadHooks] = {};
    ThreadHook ends[kMaxThreadHooks] = {};
    {
        std::lock_guard<std::mutex> guard(gHooksLock);
        for (int i = 0; i < kMaxThreadHooks; ++i)
        {
            starts[i] = gHooks[i].onStart.load(std::memory_order_acquire);
            ends[i] = gHooks[i].onEnd.load(std::memory_order_acquire);
        }
    }
    for (ThreadHook onStart : starts)
    {
        if (onStart != nullptr)
            onStart();
    }
    void* result = self->m_EntryPoint(self->m_UserData);
    self->m_Running.store(false, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int i = kMaxThreadHooks - 1; i >= 0; --i)
    {
        if (ends[i] != nullptr)
            ends[i]();
    }
    return result;
}

void Thread::Run(EntryPoint entry, void* userData, uint32_t stackSize, int32_t processor)
{
    // A thread object started again (a cache scan run once more) first joins the thread it
    // ran before, which has usually finished by then.
    if (m_HasThread)
        WaitForExit();
    m_QuitSignaled.store(false, std::memory_order_release);
    m_UserData = userData;
    m_EntryPoint = entry;
    m_Running.store(true, std::memory_order_release);

    m_DefaultPriority = 0;
    m_Processor = processor;
    int result = AskThreadStartHook(); // a refusal a test asks for stands for the system's
    if (result == 0 && stackSize != 0)
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        result = pthread_create(&m_Thread, &attributes, &Thread::ThreadWrapper, this);
        pthread_attr_destroy(&attributes);
    }
    else if (result == 0)
    {
        result = pthread_create(&m_Thread, nullptr, &Thread::ThreadWrapper, this);
    }
    if (result != 0)
    {
        // The object is left "finished", so that owners polling IsRunning do not wait forever.
        ErrorString(FormatString("Failed to create a thread (errno:%d)", result));
        m_HasThread = false;
        m_Running.store(false, std::memory_order_release);
        return;
    }
    m_HasThread = true;

    const SchedulingInterface* scheduling = gScheduling.load(std::memory_order_acquire);
    int policy = 0;
    int priority = 0;
    if (scheduling->getSchedParam(m_Thread, &policy, &priority) == 0)
        m_DefaultPriority = priority;

    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void Thread::ApplyPriority()
{
    const SchedulingInterface* scheduling = gScheduling.load(std::memory_order_acquire);
    int policy = 0;
    int current = 0;
    if (scheduling->getSchedParam(m_Thread, &policy, &current) != 0)
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");

    const int minimum = scheduling->priorityMin(policy);
    const int maximum = scheduling->priorityMax(policy);
    int target;
    switch (m_Priority)
    {
    case kHighPriority:
        target = maximum;
        break;
    case kNormalPriority:
        target = m_DefaultPriority;
        break;
    case kBelowNormalPriority:
        target = minimum + (m_DefaultPriority - minimum) / 2;
        break;
    default:
        target = minimum;
        break;
    }
    if (target == current)
        return;
    if (scheduling->setSchedParam(m_Thread, policy, target) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void Thread::SetPriority(int32_t priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (m_HasThread && IsRunning())
        ApplyPriority();
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitSignaled.store(true, std::memory_order_release);

    const bool joiningItself = m_HasThread && pthread_equal(m_Thread, pthread_self());
    if (joiningItself)
        ErrorString(
            FormatString("***Thread '%s' tried to join itself!***", m_Name != nullptr ? m_Name : "(null)"));

    if (m_HasThread)
    {
        // A thread cannot join itself (the system answers EDEADLK): it is detached instead, so
        // the system frees it when it ends, since nobody can join it once the handle is gone.
        const int result = joiningItself ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (result != 0)
            ErrorString(FormatString("Error joining threads: %d", result));
        if (joiningItself)
            pthread_detach(m_Thread);
        m_HasThread = false;
        m_Thread = pthread_t();
    }
    m_Running.store(false, std::memory_order_release);
}

void Thread::Sleep(double seconds)
{
    const float asFloat = static_cast<float>(seconds);
    const double whole = std::floor(asFloat);
    const long microseconds = static_cast<long>((seconds - whole) * 1e6);
    timespec request;
    request.tv_sec = static_cast<time_t>(whole);
    request.tv_nsec = microseconds * 1000;
    if (request.tv_sec < 0)
        return; // a negative duration does not sleep
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}
