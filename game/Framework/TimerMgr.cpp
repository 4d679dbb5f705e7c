#include "game/Framework/TimerMgr.h"

#include "game/Framework/FrameworkState.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ZRT_BEGIN_CLASS(TimerMgr, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

namespace
{
// The events of the game's run; null while the game is not running.
FrameworkTimers* RunTimers()
{
    FrameworkState* state = GetFrameworkState();
    return state != nullptr ? &state->m_Timers : nullptr;
}

float Now()
{
    return ZemraEngine::Time::time();
}

bool RemoveFrom(std::vector<TimerMgr::Event*>& list, TimerMgr::Event* event)
{
    auto found = std::find(list.begin(), list.end(), event);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

float RoundToThousandths(float value)
{
    return float(std::round(double(value) * 1000.0) / 1000.0);
}
} // namespace

void TimerMgr::Event::Execute()
{
    if (Id == 0 || Cancelled)
    {
        Recycle();
        return;
    }
    if (Function)
        Function();
    else if (ArgFunction)
        ArgFunction(Arguments.Get());
    else
    {
        ZemraEngine::Debug::LogError("Aborted event because function is null.");
        Recycle();
        return;
    }
    // Cancelled by its own callback: the next due time set below would undo the cancel.
    if (Id == 0 || Cancelled)
    {
        Recycle();
        return;
    }
    if (Iterations > 0)
    {
        if (--Iterations == 0)
        {
            Recycle();
            return;
        }
    }
    DueTime = Now() + Interval;
}

void TimerMgr::Event::Recycle()
{
    Id = 0;
    DueTime = 0.0f;
    StartTime = 0.0f;
    Cancelled = false;
    Function = nullptr;
    ArgFunction = nullptr;
    Arguments = SharedScriptRef();
    FrameworkTimers* timers = RunTimers();
    if (timers != nullptr && RemoveFrom(timers->m_Active, this))
        timers->m_Pool.push_back(this);
}

void TimerMgr::Event::Destroy()
{
    if (FrameworkTimers* timers = RunTimers())
    {
        RemoveFrom(timers->m_Active, this);
        RemoveFrom(timers->m_Pool, this);
    }
}

std::string TimerMgr::Event::MethodName() const
{
    return Function ? Function.MethodName() : ArgFunction.MethodName();
}

void TimerMgr::Schedule(float time, Callback func, ArgCallback argFunc, zrt::Object* args,
                        TimerHandle* timerHandle, int32_t iterations, float interval)
{
    if (!func && !argFunc)
    {
        ZemraEngine::Debug::LogError("Error:  Aborted event because function is null.");
        return;
    }
    time = std::max(0.0f, time);
    iterations = std::max(0, iterations);
    interval = interval == -1.0f ? time : std::max(0.0f, interval);

    FrameworkTimers* timers = RunTimers();
    if (timers == nullptr)
    {
        ZemraEngine::Debug::LogError("Error:  Aborted event because the game is not running.");
        return;
    }
    FrameworkTimers& state = *timers;
    if (state.m_Pool.empty())
    {
        state.m_Storage.push_back(std::make_unique<Event>());
        state.m_NewEvent = state.m_Storage.back().get();
    }
    else
    {
        state.m_NewEvent = state.m_Pool.front();
        state.m_Pool.erase(state.m_Pool.begin());
    }
    Event& event = *state.m_NewEvent;
    event.Id = ++state.m_EventCount;
    if (func)
        event.Function = std::move(func);
    else
    {
        event.ArgFunction = std::move(argFunc);
        event.Arguments = SharedScriptRef(args);
    }
    const float now = Now();
    event.StartTime = now;
    event.DueTime = now + time;
    event.Iterations = iterations;
    event.Interval = interval;
    event.LifeTime = 0.0f;
    event.Paused = false;
    event.Cancelled = false;
    state.m_Active.push_back(&event);

    if (timerHandle != nullptr)
    {
        if (timerHandle->Active())
            Cancel(timerHandle);
        timerHandle->set_Id(event.Id);
    }
}

void TimerMgr::AddTimer(float delay, Callback callback, TimerHandle* timerHandle)
{
    Schedule(delay, std::move(callback), nullptr, nullptr, timerHandle, 1, -1.0f);
}

void TimerMgr::AddTimer(float delay, Callback callback, int32_t iterations, TimerHandle* timerHandle)
{
    Schedule(delay, std::move(callback), nullptr, nullptr, timerHandle, iterations, -1.0f);
}

void TimerMgr::AddTimer(float delay, Callback callback, int32_t iterations, float interval,
                        TimerHandle* timerHandle)
{
    Schedule(delay, std::move(callback), nullptr, nullptr, timerHandle, iterations, interval);
}

void TimerMgr::AddTimer(float delay, ArgCallback callback, zrt::Object* arguments, TimerHandle* timerHandle)
{
    Schedule(delay, nullptr, std::move(callback), arguments, timerHandle, 1, -1.0f);
}

void TimerMgr::AddTimer(float delay, ArgCallback callback, zrt::Object* arguments, int32_t iterations,
                        TimerHandle* timerHandle)
{
    Schedule(delay, nullptr, std::move(callback), arguments, timerHandle, iterations, -1.0f);
}

void TimerMgr::AddTimer(float delay, ArgCallback callback, zrt::Object* arguments, int32_t iterations,
                        float interval, TimerHandle* timerHandle)
{
    Schedule(delay, nullptr, std::move(callback), arguments, timerHandle, iterations, interval);
}

void TimerMgr::Cancel(TimerHandle* handle)
{
    if (handle != nullptr && handle->Active())
        handle->set_Id(0);
}

void TimerMgr::CancelAll()
{
    FrameworkTimers* timers = RunTimers();
    if (timers == nullptr)
        return;
    std::vector<Event*>& active = timers->m_Active;
    for (size_t i = active.size(); i-- > 0;)
        active[i]->Id = 0;
}

void TimerMgr::CancelAll(const std::string& methodName)
{
    FrameworkTimers* timers = RunTimers();
    if (timers == nullptr)
        return;
    std::vector<Event*>& active = timers->m_Active;
    for (size_t i = active.size(); i-- > 0;)
        if (active[i]->MethodName() == methodName && (active[i]->Function || active[i]->ArgFunction))
            active[i]->Id = 0;
}

void TimerMgr::DestroyAll()
{
    if (FrameworkTimers* timers = RunTimers())
    {
        timers->m_Active.clear();
        timers->m_Pool.clear();
    }
}

void TimerMgr::Update()
{
    FrameworkTimers* timers = RunTimers();
    if (timers == nullptr)
        return;
    FrameworkTimers& state = *timers;
    state.m_EventBatch = 0;
    while (!state.m_Active.empty() && state.m_EventBatch < MaxEventsPerFrame)
    {
        const int32_t last = int32_t(state.m_Active.size()) - 1;
        if (state.m_EventIterator < 0)
        {
            // The walk reached the start: the next one begins next frame at today's end.
            state.m_EventIterator = last;
            break;
        }
        if (state.m_EventIterator > last)
            state.m_EventIterator = last;
        Event* event = state.m_Active[size_t(state.m_EventIterator)];
        if (Now() >= event->DueTime || event->Id == 0)
            event->Execute();
        else if (event->Paused)
            event->DueTime += ZemraEngine::Time::deltaTime();
        else
            event->LifeTime += ZemraEngine::Time::deltaTime();
        --state.m_EventIterator;
        ++state.m_EventBatch;
    }
}

int32_t TimerMgr::ActiveCount()
{
    const FrameworkTimers* timers = RunTimers();
    return timers != nullptr ? int32_t(timers->m_Active.size()) : 0;
}

int32_t TimerMgr::PoolCount()
{
    const FrameworkTimers* timers = RunTimers();
    return timers != nullptr ? int32_t(timers->m_Pool.size()) : 0;
}

bool TimerHandle::Active() const
{
    return m_Event != nullptr && m_Id != 0 && m_Event->Id == m_Id;
}

void TimerHandle::set_Id(int32_t value)
{
    m_Id = value;
    if (value == 0)
    {
        if (m_Event != nullptr)
        {
            m_Event->DueTime = 0.0f;
            m_Event->Cancelled = true;
        }
        return;
    }
    m_Event = nullptr;
    const FrameworkTimers* timers = RunTimers();
    if (timers == nullptr)
        return;
    const std::vector<TimerMgr::Event*>& active = timers->m_Active;
    for (size_t i = active.size(); i-- > 0;)
    {
        if (active[i]->Id == value)
        {
            m_Event = active[i];
            m_StartIterations = m_Event->Iterations;
            m_FirstDueTime = m_Event->DueTime;
            return;
        }
    }
    ZemraEngine::Debug::LogError("Error: (vp_Timer.Handle) Failed to assign event with Id '" +
                                 std::to_string(value) + "'.");
}

void TimerHandle::Cancel()
{
    if (TimerMgr* manager = TimerMgr::Instance())
        manager->Cancel(this);
}

bool TimerHandle::Paused() const
{
    return Active() && m_Event->Paused;
}

void TimerHandle::set_Paused(bool value)
{
    if (Active())
        m_Event->Paused = value;
}

void TimerHandle::Execute()
{
    // An event recycled since serves another call now: that call keeps its time.
    if (Active())
        m_Event->DueTime = Now();
}

std::string TimerHandle::MethodName() const
{
    return m_Event != nullptr ? m_Event->MethodName() : std::string();
}

float TimerHandle::TimeOfInitiation() const
{
    return Active() ? m_Event->StartTime : 0.0f;
}

float TimerHandle::TimeOfFirstIteration() const
{
    return Active() ? m_FirstDueTime : 0.0f;
}

float TimerHandle::TimeOfNextIteration() const
{
    return Active() ? m_Event->DueTime : 0.0f;
}

float TimerHandle::TimeUntilNextIteration() const
{
    return Active() ? m_Event->DueTime - Now() : 0.0f;
}

float TimerHandle::DurationLeft() const
{
    return Active() ? TimeUntilNextIteration() + m_Event->Interval * float(m_Event->Iterations - 1) : 0.0f;
}

float TimerHandle::TimeOfLastIteration() const
{
    return Active() ? Now() + DurationLeft() : 0.0f;
}

float TimerHandle::Delay() const
{
    return RoundToThousandths(m_FirstDueTime - (Active() ? m_Event->StartTime : 0.0f));
}

float TimerHandle::Interval() const
{
    return Active() ? m_Event->Interval : 0.0f;
}

float TimerHandle::DurationTotal() const
{
    return Delay() + (m_StartIterations > 1 ? float(m_StartIterations) * Interval() : 0.0f);
}

float TimerHandle::Duration() const
{
    return Active() ? m_Event->LifeTime : 0.0f;
}

int32_t TimerHandle::IterationsLeft() const
{
    return Active() ? m_Event->Iterations : 0;
}
