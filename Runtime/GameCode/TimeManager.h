#pragma once
// The engine's clocks: a frame clock advanced once per frame from the real-time clock, a
// fixed-step clock advanced in equal steps by the fixed-step loop, and the active clock
// every other part reads (the fixed clock inside a fixed step, else the frame clock).
// Absolute times are seconds in float64, deltas and rates float32. The real-time clock is
// GetTimeSinceStartup, whose source tests replace with SetMonotonicClockSource.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"

#include <cstdint>

namespace Zemra
{
// 1 / x when x > 0.00001, else 1.
float SafeReciprocal(float x);

class TimeManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(TimeManager, TimeManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    struct TimeClock
    {
        double currentTime = 0.0;
        double previousTime = 0.0;
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float inverseDeltaTime = 0.0f;
    };

    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    virtual void Update();

    [[nodiscard]] bool StepFixedTime();
    void ResetTime();
    void SetTime(double time);
    void OnPauseStateChanged() { m_NominalStepPending = true; }
    void OnLevelLoaded();
    double GetRealtime() const;

    double GetCurTime() const { return m_ActiveClock.currentTime; }
    float GetDeltaTime() const { return m_ActiveClock.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveClock.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveClock.inverseDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.currentTime + m_LevelStartOffset; }
    float GetFixedDeltaTime() const { return m_FixedClock.deltaTime; }
    double GetFixedTime() const { return m_FixedClock.currentTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetFrameStamp() const { return m_FrameStamp; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    [[nodiscard]] bool IsInFixedStep() const { return m_InFixedStep; }
    float GetTimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    void SetFixedDeltaTime(float step) { m_FixedClock.deltaTime = step; }
    float GetMaximumAllowedTimestep() const { return m_MaximumAllowedTimestep; }
    void SetMaximumAllowedTimestep(float step) { m_MaximumAllowedTimestep = step; }
    const TimeClock& GetFrameClock() const { return m_FrameClock; }

private:
    TimeClock m_FixedClock;
    TimeClock m_FrameClock;
    TimeClock m_ActiveClock;
    bool m_SkipNextAdvance = true;
    bool m_NominalStepPending = true;
    bool m_FixedStartPending = true;
    int32_t m_FrameCount = 0;
    int32_t m_FrameStamp = 0;
    double m_ClockOrigin = 0.0;
    double m_RealZero = 0.0;
    double m_LevelStartOffset = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumAllowedTimestep = 0.33333334f;
};

// The manager in game-manager slot 7, or null.
TimeManager* GetTimeManagerPtr();
inline TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}
} // namespace Zemra
