#include "Runtime/GameCode/TimeManager.h"

#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/PlatformClock.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// The step of a frame that is not measured (after a reset, a level load or a pause).
constexpr float kNominalStep = 0.02f;
constexpr float kMinimumStep = 0.00001f;

void Smooth(TimeManager::TimeClock& clock)
{
    const float w = clock.smoothingWeight * 0.8f + 0.2f;
    clock.smoothingWeight = w;
    const float k = 0.2f / w;
    clock.smoothDeltaTime = (1.0f - k) * clock.smoothDeltaTime + k * clock.deltaTime;
}
} // namespace

float SafeReciprocal(float x)
{
    return x > 0.00001f ? 1.0f / x : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_FixedClock.deltaTime = 0.02f;
    ResetTime();
}

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedClock.deltaTime, "Fixed Timestep", kSimpleEditorMask);
    transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep", kSimpleEditorMask);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSimpleEditorMask);
}

void TimeManager::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;
    m_FixedClock.smoothDeltaTime = m_FixedClock.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_FixedClock.deltaTime = std::clamp(m_FixedClock.deltaTime, 0.0001f, 10.0f);
    m_MaximumAllowedTimestep = std::max(m_MaximumAllowedTimestep, m_FixedClock.deltaTime);
}

void TimeManager::ResetTime()
{
    const bool playing = IsWorldPlaying();
    m_FrameClock.currentTime = 0.0;
    m_FrameClock.previousTime = 0.0;
    m_FrameClock.deltaTime = playing ? 0.02f : 0.0f;
    m_FrameClock.inverseDeltaTime = playing ? 50.0f : 0.0f;
    m_FrameClock.smoothDeltaTime = 0.0f;
    m_FrameClock.smoothingWeight = 0.0f;

    m_FixedClock.currentTime = 0.0;
    m_FixedClock.previousTime = 0.0;
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;

    m_ActiveClock = m_FrameClock;
    m_SkipNextAdvance = true;
    m_NominalStepPending = true;
    m_FixedStartPending = true;
    m_FrameCount = 0;
    m_FrameStamp = 0;
    m_ClockOrigin = m_RealZero = GetTimeSinceStartup();
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_LevelStartOffset = 0.0;
}

void TimeManager::SetTime(double time)
{
    m_FrameClock.previousTime = m_FrameClock.currentTime;
    m_FrameClock.currentTime = time;
    m_FrameClock.deltaTime = static_cast<float>(time - m_FrameClock.previousTime);
    m_FrameClock.inverseDeltaTime = SafeReciprocal(m_FrameClock.deltaTime);
    Smooth(m_FrameClock);
    m_ActiveClock = m_FrameClock;
    m_ClockOrigin = GetTimeSinceStartup() - m_FrameClock.currentTime;
}

void TimeManager::Update()
{
    ASSERT_MAIN_THREAD("TimeManager::Update");
    ++m_FrameCount;
    ++m_FrameStamp;
    if (m_SkipNextAdvance)
    {
        m_SkipNextAdvance = false;
        return;
    }
    if (m_NominalStepPending)
    {
        m_NominalStepPending = false;
        SetTime(m_FrameClock.currentTime + m_TimeScale * kNominalStep);
        m_ActiveClock.smoothingWeight = 0.0f;
        m_FrameClock.smoothingWeight = 0.0f;
        return;
    }

    const double now = GetTimeSinceStartup();
    m_UnscaledDeltaTime = (now - m_RealZero) - m_UnscaledTime;
    m_UnscaledTime = now - m_RealZero;
    const double current = m_FrameClock.currentTime;
    const double elapsed = (now - m_ClockOrigin) - current;

    if (elapsed > m_MaximumAllowedTimestep)
        SetTime(current + m_MaximumAllowedTimestep * m_TimeScale);
    else if (elapsed < static_cast<double>(kMinimumStep))
        SetTime(current + m_TimeScale * kMinimumStep);
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Direct path: the origin is not re-based, so no real time is lost between frames.
        m_FrameClock.previousTime = m_FrameClock.currentTime;
        m_FrameClock.currentTime = now - m_ClockOrigin;
        m_FrameClock.deltaTime = static_cast<float>(elapsed);
        m_FrameClock.inverseDeltaTime = SafeReciprocal(m_FrameClock.deltaTime);
        Smooth(m_FrameClock);
        m_ActiveClock = m_FrameClock;
    }
    else
        SetTime(current + static_cast<float>(elapsed) * m_TimeScale);
}

bool TimeManager::StepFixedTime()
{
    const bool due =
        m_FixedClock.currentTime + static_cast<double>(m_FixedClock.deltaTime) <= m_FrameClock.currentTime;
    if (!due && !m_FixedStartPending)
    {
        m_ActiveClock = m_FrameClock;
        m_InFixedStep = false;
        return false;
    }
    m_FixedClock.previousTime = m_FixedClock.currentTime;
    if (due && !m_FixedStartPending)
        m_FixedClock.currentTime += static_cast<double>(m_FixedClock.deltaTime);
    m_ActiveClock = m_FixedClock;
    m_InFixedStep = true;
    m_FixedStartPending = false;
    return true;
}

void TimeManager::OnLevelLoaded()
{
    m_LevelStartOffset = -m_FrameClock.currentTime;
    m_SkipNextAdvance = true;
    m_NominalStepPending = true;
}

double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_RealZero;
}

TimeManager* GetTimeManagerPtr()
{
    return GetGameManagerOfClass<TimeManager>(ManagerContext_TimeManager);
}

ZEMRA_IMPLEMENT_SERIALIZE(TimeManager)
} // namespace Zemra
