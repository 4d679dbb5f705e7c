#pragma once
// The game's delayed and repeating calls. A caller schedules a Callback (or an ArgCallback
// with its argument) after a delay, once, a number of times or without end, at an interval,
// and may bind a TimerHandle to query, pause, fire or cancel it later. Events are pooled and
// reused; a handle goes inactive once its event is reused for another call.
//
// Times are the engine's scaled game time in seconds: timers stop while the time scale is 0.
// Main thread only; callbacks run inside the manager's per-frame update, which visits at most
// MaxEventsPerFrame events a frame (a long list is walked over several frames).

#include "game/Framework/Callback.h"
#include "game/Framework/Singleton.h"

#include <cstdint>
#include <string>

class TimerHandle;

class TimerMgr : public Singleton<TimerMgr>
{
    ZRT_CLASS(TimerMgr, Singleton<TimerMgr>)
public:
    // One scheduled call; pooled. Native: the framework owns every event until the game stops,
    // so a handle's reference stays valid after the event is recycled.
    class Event
    {
    public:
        // Id while scheduled; 0 marks it cancelled or free.
        int32_t Id = 0;
        Callback Function;
        ArgCallback ArgFunction;
        SharedScriptRef Arguments;
        // Executions still to come; 0 runs without end.
        int32_t Iterations = 1;
        // Seconds between two executions.
        float Interval = -1.0f;
        // Engine time of the next execution; a handle's cancel sets it to 0.
        float DueTime = 0.0f;
        // Set by a handle's cancel. A due time of 0 alone is no mark: a call due at game time 0
        // has it too.
        bool Cancelled = false;
        float StartTime = 0.0f;
        // Seconds counted while it waited unpaused.
        float LifeTime = 0.0f;
        bool Paused = false;

        void Execute();
        void Recycle();
        // Out of the active list and the pool, not cleared.
        void Destroy();
        // The callback's name ("delegate" for an anonymous one); empty when it has none.
        std::string MethodName() const;
    };

    static constexpr int32_t MaxEventsPerFrame = 500;

    void Schedule(float time, Callback func, ArgCallback argFunc, zrt::Object* args, TimerHandle* timerHandle,
                  int32_t iterations, float interval);

    // `delay` < 0 counts as 0; an interval of -1 repeats at the delay; iterations 0 run
    // without end.
    void AddTimer(float delay, Callback callback, TimerHandle* timerHandle = nullptr);
    void AddTimer(float delay, Callback callback, int32_t iterations, TimerHandle* timerHandle = nullptr);
    void AddTimer(float delay, Callback callback, int32_t iterations, float interval,
                  TimerHandle* timerHandle = nullptr);
    void AddTimer(float delay, ArgCallback callback, zrt::Object* arguments,
                  TimerHandle* timerHandle = nullptr);
    void AddTimer(float delay, ArgCallback callback, zrt::Object* arguments, int32_t iterations,
                  TimerHandle* timerHandle = nullptr);
    void AddTimer(float delay, ArgCallback callback, zrt::Object* arguments, int32_t iterations,
                  float interval, TimerHandle* timerHandle = nullptr);

    // Cancelling never runs the callback; the event is recycled at its next visit.
    void Cancel(TimerHandle* handle);
    void CancelAll();
    // Only the events whose callback has that name (ordinal comparison).
    void CancelAll(const std::string& methodName);
    // Drops every event without running or recycling anything.
    void DestroyAll();

    // Engine message, once per frame.
    void Update();

    // Scheduled events (cancelled ones included until their next visit), and pooled ones.
    static int32_t ActiveCount();
    static int32_t PoolCount();
};

// A reference to a scheduled event. Plain data: a script class may hold one as a field.
class TimerHandle
{
public:
    // Bound, its id set, and its event still carrying that id.
    [[nodiscard]] bool Active() const;
    int32_t Id() const { return m_Id; }
    // 0 cancels the bound event; another value binds the scheduled event of that id.
    void set_Id(int32_t value);
    void Cancel();
    [[nodiscard]] bool Paused() const;
    void set_Paused(bool value);
    // The bound event runs at its next visit.
    void Execute();
    std::string MethodName() const;

    // Engine times and durations in seconds; 0 when the handle is not active unless stated.
    float TimeOfInitiation() const;
    float TimeOfFirstIteration() const;
    float TimeOfNextIteration() const;
    float TimeUntilNextIteration() const;
    float DurationLeft() const;
    float TimeOfLastIteration() const;
    // Rounded to three decimals; when not active, the first due time rounded.
    float Delay() const;
    float Interval() const;
    float DurationTotal() const;
    float Duration() const;
    // Also when not active.
    int32_t IterationsTotal() const { return m_StartIterations; }
    int32_t IterationsLeft() const;

private:
    TimerMgr::Event* m_Event = nullptr;
    int32_t m_Id = 0;
    int32_t m_StartIterations = 1;
    float m_FirstDueTime = 0.0f;
};
