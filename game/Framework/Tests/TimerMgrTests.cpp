// Timers in the player loop, frames of 0.125 s (exact in binary, so due times are exact).

#include "game/Framework/TimerMgr.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkFixture.h"

#include "Runtime/GameCode/TimeManager.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::FloatNear;

namespace
{
// A behaviour whose methods timers call by name.
class Panel : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Panel, ZemraEngine::MonoBehaviour)
public:
    int32_t closed;
    int32_t refreshed;
    void ClosePanel() { ++closed; }
    void Refresh() { ++refreshed; }
};
} // namespace

ZRT_BEGIN_CLASS(Panel, zrt::kGameAssemblyName, "FrameworkTests")
    ZRT_FIELD(closed);
    ZRT_FIELD(refreshed);
    ZRT_METHOD(ClosePanel);
    ZRT_METHOD(Refresh);
ZRT_END_CLASS()

namespace
{
class TimerMgrTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        zrt::RegisterClasses<Panel>();
        m_Timers = TimerMgr::Instance();
        ASSERT_NE(m_Timers, nullptr);
        m_Start = Now();
    }
    // A callback recording the time since the test started at each run.
    Callback Recording(std::vector<float>& times)
    {
        const float start = m_Start;
        return [&times, start] { times.push_back(Now() - start); };
    }
    TimerMgr* m_Timers = nullptr;
    float m_Start = 0.0f;
};

TEST_F(TimerMgrTest, DelaysIntervalsAndIterationsRunAtTheirTimes)
{
    struct Case
    {
        const char* what;
        float delay;
        int32_t iterations;
        float interval;
        std::vector<float> expected; // seconds after scheduling, within 4 s
    };
    const Case cases[] = {
        {"delay 2, interval 1, three times", 2.0f, 3, 1.0f, {2.0f, 3.0f, 4.0f}},
        {"once after 0.5 s", 0.5f, 1, -1.0f, {0.5f}},
        {"the interval -1 repeats at the delay", 1.5f, 2, -1.0f, {1.5f, 3.0f}},
        // The walk under way ends at the first frame; the next walk visits the new event.
        {"a negative delay runs at the next visit", -3.0f, 1, -1.0f, {0.25f}},
        {"iterations 0 run without end", 1.0f, 0, 1.0f, {1.0f, 2.0f, 3.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Start = Now();
        std::vector<float> times;
        m_Timers->AddTimer(c.delay, Recording(times), c.iterations, c.interval);
        Frames(32);
        EXPECT_EQ(times, c.expected);
        m_Timers->CancelAll();
        Frame();
        // Done or cancelled, every event is back in the pool.
        EXPECT_EQ(TimerMgr::ActiveCount(), 0);
        EXPECT_EQ(TimerMgr::PoolCount(), 1);
    }
}

TEST_F(TimerMgrTest, ArgumentCallbacksGetTheirArgument)
{
    zrt::Object* argument = zrt::String::New("tip");
    std::vector<zrt::Object*> received;
    m_Timers->AddTimer(0.25f, ArgCallback([&received](zrt::Object* args) { received.push_back(args); }),
                       argument, 2);
    Frames(4);
    EXPECT_THAT(received, ElementsAre(argument, argument));
}

TEST_F(TimerMgrTest, NullCallbacksScheduleNothing)
{
    LogCapture log;
    m_Timers->AddTimer(1.0f, Callback());
    m_Timers->AddTimer(1.0f, ArgCallback(), nullptr);
    EXPECT_EQ(TimerMgr::ActiveCount(), 0);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.ContainsText("Error:  Aborted event because function is null."));
}

TEST_F(TimerMgrTest, PausingMovesTheDueTime)
{
    std::vector<float> times;
    TimerHandle handle;
    m_Timers->AddTimer(1.0f, Recording(times), &handle);
    Frames(4); // 0.5 s
    handle.set_Paused(true);
    EXPECT_TRUE(handle.Paused());
    Frames(8); // paused for 1 s: due at 2 s now
    EXPECT_TRUE(times.empty());
    // Due at 2 s, seen at 1.5 s.
    EXPECT_FLOAT_EQ(handle.TimeUntilNextIteration(), 0.5f);
    handle.set_Paused(false);
    Frames(3);
    EXPECT_TRUE(times.empty());
    Frame();
    EXPECT_THAT(times, ElementsAre(2.0f));
}

TEST_F(TimerMgrTest, AHandleReportsItsEventUntilTheEventIsReused)
{
    Panel* panel = ZemraEngine::GameObject::New("Panel")->AddComponent<Panel>();
    TimerHandle handle;
    m_Timers->AddTimer(2.0f, GAME_CALLBACK(panel, Refresh), 3, 1.0f, &handle);
    EXPECT_TRUE(handle.Active());
    EXPECT_EQ(handle.MethodName(), "Refresh");
    EXPECT_FLOAT_EQ(handle.TimeOfInitiation(), m_Start);
    EXPECT_FLOAT_EQ(handle.TimeOfFirstIteration(), m_Start + 2.0f);
    EXPECT_FLOAT_EQ(handle.Delay(), 2.0f);
    EXPECT_FLOAT_EQ(handle.Interval(), 1.0f);
    EXPECT_FLOAT_EQ(handle.DurationLeft(), 2.0f + 1.0f * 2);
    EXPECT_FLOAT_EQ(handle.TimeOfLastIteration(), m_Start + 4.0f);
    EXPECT_FLOAT_EQ(handle.DurationTotal(), 2.0f + 3 * 1.0f);
    EXPECT_EQ(handle.IterationsTotal(), 3);
    Frames(4);
    EXPECT_FLOAT_EQ(handle.Duration(), 0.5f);
    Frames(12); // at +2 s: the first run
    EXPECT_EQ(panel->refreshed, 1);
    EXPECT_EQ(handle.IterationsLeft(), 2);

    // Cancelled: recycled at its next visit without running, then reused by another call.
    handle.Cancel();
    EXPECT_FALSE(handle.Active());
    Frame();
    EXPECT_EQ(TimerMgr::PoolCount(), 1);
    TimerHandle second;
    m_Timers->AddTimer(
        1.0f, [] {}, &second);
    EXPECT_EQ(TimerMgr::PoolCount(), 0);
    EXPECT_TRUE(second.Active());
    EXPECT_FALSE(handle.Active());
    EXPECT_EQ(handle.TimeOfNextIteration(), 0.0f);
    EXPECT_EQ(handle.DurationLeft(), 0.0f);
    EXPECT_EQ(handle.IterationsLeft(), 0);
    EXPECT_EQ(handle.IterationsTotal(), 3);
    Frames(16);
    EXPECT_EQ(panel->refreshed, 1);
}

TEST_F(TimerMgrTest, SchedulingWithABoundHandleCancelsItsEvent)
{
    std::vector<float> first;
    std::vector<float> second;
    TimerHandle handle;
    m_Timers->AddTimer(0.5f, Recording(first), &handle);
    m_Timers->AddTimer(0.75f, Recording(second), &handle);
    Frames(8);
    EXPECT_TRUE(first.empty());
    EXPECT_THAT(second, ElementsAre(0.75f));
}

// A repeating call that stops itself from its own run: the run is its last, whatever the count.
TEST_F(TimerMgrTest, AnEventCancelledInItsOwnCallbackRunsNoMore)
{
    for (int32_t iterations : {0, 5})
    {
        SCOPED_TRACE(iterations);
        std::vector<float> times;
        TimerHandle handle;
        m_Start = Now();
        const Callback record = Recording(times);
        m_Timers->AddTimer(
            0.5f,
            [&]
            {
                record();
                if (times.size() == 2)
                    handle.Cancel();
            },
            iterations, &handle);
        Frames(32);
        EXPECT_THAT(times, ElementsAre(FloatNear(0.5f, 1e-4f), FloatNear(1.0f, 1e-4f)));
        EXPECT_FALSE(handle.Active());
        EXPECT_EQ(TimerMgr::ActiveCount(), 0);
        m_Timers->CancelAll();
        Frame();
    }
}

// Firing a handle early runs its own call at the next visit, and a handle whose event went on
// to serve another call fires nothing: that call keeps its time.
TEST_F(TimerMgrTest, ExecuteFiresOnlyTheHandlesOwnCall)
{
    std::vector<float> mine;
    TimerHandle handle;
    m_Timers->AddTimer(2.0f, Recording(mine), &handle);
    handle.Execute();
    Frame();
    EXPECT_THAT(mine, ElementsAre(FloatNear(0.125f, 1e-4f)));
    EXPECT_FALSE(handle.Active());

    // The recycled event is taken by the next call.
    m_Start = Now();
    std::vector<float> other;
    m_Timers->AddTimer(1.0f, Recording(other));
    EXPECT_EQ(TimerMgr::PoolCount(), 0);
    handle.Execute();
    Frames(16);
    EXPECT_THAT(other, ElementsAre(FloatNear(1.0f, 1e-4f)));
    EXPECT_EQ(mine.size(), 1u);
}

TEST_F(TimerMgrTest, CancelAllByNameCancelsOnlyThatMethod)
{
    Panel* panel = ZemraEngine::GameObject::New("Dialog")->AddComponent<Panel>();
    int32_t anonymous = 0;
    m_Timers->AddTimer(0.5f, GAME_CALLBACK(panel, ClosePanel));
    m_Timers->AddTimer(0.5f, GAME_CALLBACK(panel, ClosePanel), 2);
    m_Timers->AddTimer(0.5f, GAME_CALLBACK(panel, Refresh));
    m_Timers->AddTimer(0.5f, [&anonymous] { ++anonymous; });
    m_Timers->CancelAll("ClosePanel");
    Frames(4);
    EXPECT_EQ(panel->closed, 0);
    EXPECT_EQ(panel->refreshed, 1);
    EXPECT_EQ(anonymous, 1);

    // Anonymous functions answer to "delegate".
    m_Timers->AddTimer(0.5f, [&anonymous] { ++anonymous; });
    m_Timers->AddTimer(0.5f, GAME_CALLBACK(panel, Refresh));
    m_Timers->CancelAll("delegate");
    Frames(4);
    EXPECT_EQ(anonymous, 1);
    EXPECT_EQ(panel->refreshed, 2);
}

TEST_F(TimerMgrTest, AFrameVisitsAtMost500Events)
{
    int32_t runs = 0;
    for (int i = 0; i < 1200; ++i)
        m_Timers->AddTimer(0.0f, [&runs] { ++runs; });
    // The walk starts at index 0 (one visit), then goes from the end down, 500 a frame.
    std::vector<int32_t> perFrame;
    for (int frame = 0; frame < 5; ++frame)
    {
        const int32_t before = runs;
        Frame();
        perFrame.push_back(runs - before);
    }
    EXPECT_THAT(perFrame, ElementsAre(1, 500, 500, 199, 0));
    EXPECT_EQ(TimerMgr::PoolCount(), 1200);
}

TEST_F(TimerMgrTest, CallsDueAtGameTimeZeroRun)
{
    // Game time stands at 0 (the first frames of a run with the time scale at 0): a due time of
    // 0 is a due time like any other, not a cancel.
    Zemra::GetTimeManager().SetTimeScale(0.0f);
    Zemra::GetTimeManager().SetTime(0.0);
    ASSERT_EQ(Now(), 0.0f);
    int32_t once = 0, repeated = 0, fired = 0, cancelled = 0;
    m_Timers->AddTimer(0.0f, [&once] { ++once; });
    m_Timers->AddTimer(
        0.0f, [&repeated] { ++repeated; }, 3, 0.0f);
    TimerHandle handle, cancel;
    m_Timers->AddTimer(
        5.0f, [&fired] { ++fired; }, &handle);
    handle.Execute();
    m_Timers->AddTimer(
        0.0f, [&cancelled] { ++cancelled; }, &cancel);
    cancel.Cancel();
    Frames(4);
    EXPECT_EQ(Now(), 0.0f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(TimerMgr::ActiveCount(), 0);
}

TEST_F(TimerMgrTest, NoEventComesDueWhileTimeStands)
{
    std::vector<float> times;
    m_Timers->AddTimer(0.25f, Recording(times));
    Zemra::GetTimeManager().SetTimeScale(0.0f);
    Frames(8);
    EXPECT_TRUE(times.empty());
    Zemra::GetTimeManager().SetTimeScale(1.0f);
    Frames(2);
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(TimerMgrTest, DestroyAllDropsEveryEventWithoutRunningIt)
{
    int32_t runs = 0;
    m_Timers->AddTimer(0.0f, [&runs] { ++runs; });
    m_Timers->AddTimer(0.0f, [&runs] { ++runs; });
    m_Timers->DestroyAll();
    Frames(2);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(TimerMgr::ActiveCount(), 0);
    EXPECT_EQ(TimerMgr::PoolCount(), 0);
}
} // namespace
