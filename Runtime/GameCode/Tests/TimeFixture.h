#pragma once
// A time manager in its game-manager slot, driven by a fake real-time clock.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "Runtime/GameCode/TimeManager.h"
#include "base/Utilities/PlatformClock.h"

namespace GameCodeTesting
{
inline uint64_t& FakeNanoseconds()
{
    static uint64_t now = 0;
    return now;
}
inline uint64_t FakeClock()
{
    return FakeNanoseconds();
}
} // namespace GameCodeTesting

class TimeTest : public GameCodeTest
{
protected:
    void SetUp() override
    {
        GameCodeTest::SetUp();
        GameCodeTesting::FakeNanoseconds() = 1000000000ull;
        SetMonotonicClockSource(&GameCodeTesting::FakeClock);
        m_Time = static_cast<Zemra::TimeManager*>(Create(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
    }
    void TearDown() override
    {
        SetMonotonicClockSource(nullptr);
        GameCodeTest::TearDown();
    }
    // Advances the fake real-time clock.
    static void Advance(double seconds)
    {
        GameCodeTesting::FakeNanoseconds() += static_cast<uint64_t>(seconds * 1e9 + 0.5);
    }
    // One frame: real time passes, then the time update.
    void Frame(double realSeconds)
    {
        Advance(realSeconds);
        m_Time->Update();
    }
    Zemra::TimeManager* m_Time = nullptr;
};
