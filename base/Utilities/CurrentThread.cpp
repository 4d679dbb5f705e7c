#include "base/Utilities/CurrentThread.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The recorded main thread; the process's own identity, read from any thread before and after
// every run. No thread's identifier is the empty one, which stands for "none recorded".
constexpr ThreadId kNoThread{};
std::atomic<ThreadId> gMainThreadId{kNoThread};
} // namespace

namespace CurrentThread
{
ThreadId GetID()
{
    return pthread_self();
}

void RecordMainThread()
{
    gMainThreadId.store(pthread_self(), std::memory_order_release);
}

ThreadId GetMainThreadID()
{
    return gMainThreadId.load(std::memory_order_acquire);
}

bool IsMainThreadRecorded()
{
    return !pthread_equal(gMainThreadId.load(std::memory_order_acquire), kNoThread);
}

bool IsMainThread()
{
    const ThreadId main = gMainThreadId.load(std::memory_order_acquire);
    return !pthread_equal(main, kNoThread) && pthread_equal(pthread_self(), main);
}

void ReportIfNotMainThread(const char* operation, const char* note)
{
    if (IsMainThreadRecorded() && !IsMainThread())
    {
        const std::string message = FormatString("%s is for the main thread only%s", operation, note);
        ErrorString(message);
        // A call from the wrong thread races the main thread's state: debug builds stop at it,
        // saying why where an abort is read.
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        std::abort();
    }
}
} // namespace CurrentThread
