#include "game/Net/MainThreadActions.h"

#include "base/Utilities/PlatformClock.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace GameNet
{
namespace
{
std::mutex s_Lock;
MainThreadPoster s_Poster;
DelayedCaller s_DelayedCaller;
// Due time (monotonic nanoseconds) to actions; a multimap keeps equal times in queueing order.
std::multimap<uint64_t, MainThreadAction> s_Queue;

void Enqueue(double seconds, MainThreadAction action)
{
    uint64_t due = GetMonotonicNanoseconds();
    if (seconds > 0 && std::isfinite(seconds))
        due += static_cast<uint64_t>(seconds * 1e9);
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Queue.emplace(due, std::move(action));
}
} // namespace

void SetMainThreadPoster(MainThreadPoster poster)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Poster = std::move(poster);
}

bool HasMainThreadPoster()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return static_cast<bool>(s_Poster);
}

void SetDelayedCaller(DelayedCaller caller)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_DelayedCaller = std::move(caller);
}

bool HasDelayedCaller()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return static_cast<bool>(s_DelayedCaller);
}

void PostToMainThread(MainThreadAction action)
{
    MainThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        poster = s_Poster;
    }
    if (poster)
        poster(std::move(action));
    else
        Enqueue(0, std::move(action));
}

void CallAfter(double seconds, MainThreadAction action)
{
    DelayedCaller caller;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        caller = s_DelayedCaller;
    }
    if (caller)
        caller(seconds, std::move(action));
    else
        Enqueue(seconds, std::move(action));
}

size_t RunDueMainThreadActions()
{
    std::vector<MainThreadAction> due;
    {
        const uint64_t now = GetMonotonicNanoseconds();
        std::lock_guard<std::mutex> lock(s_Lock);
        const auto end = s_Queue.upper_bound(now);
        for (auto it = s_Queue.begin(); it != end; ++it)
            due.push_back(std::move(it->second));
        s_Queue.erase(s_Queue.begin(), end);
    }
    for (MainThreadAction& action : due)
    {
        if (action)
            action();
    }
    return due.size();
}

void ResetMainThreadActions()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Queue.clear();
    s_Poster = nullptr;
    s_DelayedCaller = nullptr;
}
} // namespace GameNet
