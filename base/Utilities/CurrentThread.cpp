#include "base/Utilities/CurrentThread.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <atomic>

namespace
{
std::atomic<bool> gMainThreadRecorded{false};
ThreadId gMainThreadId{};
} // namespace

namespace CurrentThread
{
ThreadId GetID()
{
    return pthread_self();
}

void RecordMainThread()
{
    gMainThreadId = pthread_self();
    gMainThreadRecorded.store(true, std::memory_order_release);
}

ThreadId GetMainThreadID()
{
    return gMainThreadId;
}

bool IsMainThreadRecorded()
{
    return gMainThreadRecorded.load(std::memory_order_acquire);
}

bool IsMainThread()
{
    return gMainThreadRecorded.load(std::memory_order_acquire) &&
           pthread_equal(pthread_self(), gMainThreadId);
}

void ReportIfNotMainThread(const char* operation, const char* note)
{
    if (IsMainThreadRecorded() && !IsMainThread())
        ErrorString(FormatString("%s is for the main thread only%s", operation, note));
}
} // namespace CurrentThread
