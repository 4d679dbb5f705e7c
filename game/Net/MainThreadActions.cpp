#include "game/Net/MainThreadActions.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/PlatformClock.h"
#include "game/Net/NetState.h"

#include <cmath>
#include <utility>
#include <vector>

namespace GameNet
{
namespace
{
NetMainThreadQueue* Queue()
{
    GameNetState* state = GetNetState();
    return state != nullptr ? &state->m_MainThread : nullptr;
}

void Enqueue(double seconds, MainThreadAction action)
{
    NetMainThreadQueue* queue = Queue();
    if (queue == nullptr)
        return; // the game's network is not running: nothing would run it
    uint64_t due = GetMonotonicNanoseconds();
    if (seconds > 0 && std::isfinite(seconds))
        due += static_cast<uint64_t>(seconds * 1e9);
    Mutex::AutoLock lock(queue->m_Lock);
    queue->m_Queue.emplace(due, std::move(action));
}
} // namespace

void SetMainThreadPoster(MainThreadPoster poster)
{
    if (NetMainThreadQueue* queue = Queue())
    {
        Mutex::AutoLock lock(queue->m_Lock);
        queue->m_Poster = std::move(poster);
    }
}

bool HasMainThreadPoster()
{
    NetMainThreadQueue* queue = Queue();
    if (queue == nullptr)
        return false;
    Mutex::AutoLock lock(queue->m_Lock);
    return static_cast<bool>(queue->m_Poster);
}

void SetDelayedCaller(DelayedCaller caller)
{
    if (NetMainThreadQueue* queue = Queue())
    {
        Mutex::AutoLock lock(queue->m_Lock);
        queue->m_DelayedCaller = std::move(caller);
    }
}

bool HasDelayedCaller()
{
    NetMainThreadQueue* queue = Queue();
    if (queue == nullptr)
        return false;
    Mutex::AutoLock lock(queue->m_Lock);
    return static_cast<bool>(queue->m_DelayedCaller);
}

void PostToMainThread(MainThreadAction action)
{
    MainThreadPoster poster;
    if (NetMainThreadQueue* queue = Queue())
    {
        Mutex::AutoLock lock(queue->m_Lock);
        poster = queue->m_Poster;
    }
    if (poster)
        poster(std::move(action));
    else
        Enqueue(0, std::move(action));
}

void CallAfter(double seconds, MainThreadAction action)
{
    DelayedCaller caller;
    if (NetMainThreadQueue* queue = Queue())
    {
        Mutex::AutoLock lock(queue->m_Lock);
        caller = queue->m_DelayedCaller;
    }
    if (caller)
        caller(seconds, std::move(action));
    else
        Enqueue(seconds, std::move(action));
}

size_t RunDueMainThreadActions()
{
    NetMainThreadQueue* queue = Queue();
    if (queue == nullptr)
        return 0;
    std::vector<MainThreadAction> due;
    {
        const uint64_t now = GetMonotonicNanoseconds();
        Mutex::AutoLock lock(queue->m_Lock);
        const auto end = queue->m_Queue.upper_bound(now);
        for (auto it = queue->m_Queue.begin(); it != end; ++it)
            due.push_back(std::move(it->second));
        queue->m_Queue.erase(queue->m_Queue.begin(), end);
    }
    for (MainThreadAction& action : due)
    {
        if (action)
            action();
    }
    return due.size();
}
} // namespace GameNet
