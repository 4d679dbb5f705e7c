#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/Tests/TimeFixture.h"

using namespace Zemra;

namespace
{
std::vector<std::string>& Log()
{
    return GameCodeTesting::Events();
}

// userData is a C string naming the call.
void Call(Object*, void* userData)
{
    Log().push_back(static_cast<const char*>(userData));
}
void Cleanup(void* userData)
{
    Log().push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class DelayedCallTest : public TimeTest
{
protected:
    void SetUp() override
    {
        TimeTest::SetUp();
        m_Calls = static_cast<DelayedCallManager*>(Create(ClassID(DelayedCallManager)));
        SetGameManager(ManagerContext_DelayedCallManager, m_Calls);
        m_Target = NewGameObject("target");
        Frame(0);
        Frame(0);
        Log().clear();
    }
    void Schedule(const char* name, float delay, int32_t mode, float repeatRate = 0.0f,
                  DelayedCallManager::DelayedCallFunction call = &Call)
    {
        GetDelayedCallManager().CallDelayed(call, m_Target, delay, const_cast<char*>(name), repeatRate,
                                            &Cleanup, mode);
    }
    // Runs one pass and answers what ran in it.
    std::vector<std::string> Run(int32_t mask)
    {
        Log().clear();
        m_Calls->Update(mask);
        return Log();
    }
    DelayedCallManager* m_Calls = nullptr;
    GameObject* m_Target = nullptr;
};
using CallNames = std::vector<std::string>;

void ScheduleAnother(Object* object, void*)
{
    Log().push_back("scheduler");
    GetDelayedCallManager().CallDelayed(&Call, object, 0.0f, const_cast<char*>("inner"), 0.0f, nullptr,
                                        kDelayedCallFrame);
}
} // namespace

TEST_F(DelayedCallTest, ModesSelectTheirPasses)
{
    Schedule("frame", 0, kDelayedCallFrame);
    Schedule("fixed", 0, kDelayedCallFixedStep);
    Schedule("end", -1, kDelayedCallEndOfFrame);
    Schedule("level", 0, kDelayedCallAfterLevelLoad);
    Schedule("start", -10, kDelayedCallStartOfFrame | kDelayedCallFrame | kDelayedCallFixedStep);
    EXPECT_EQ(Run(kDelayedCallStartOfFrame), (CallNames{"start", "cleanup start"}));
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"frame", "cleanup frame"}));
    EXPECT_EQ(Run(kDelayedCallFixedStep), (CallNames{"fixed", "cleanup fixed"}));
    EXPECT_EQ(Run(kDelayedCallEndOfFrame), (CallNames{"end", "cleanup end"}));
    EXPECT_EQ(Run(kDelayedCallAfterLevelLoad), (CallNames{"level", "cleanup level"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, NextFrameCallsWaitForTheFollowingFrame)
{
    Schedule("next", 0, kDelayedCallFrame | kDelayedCallNextFrame);
    EXPECT_TRUE(Run(kDelayedCallFrame).empty()); // the pass after Update
    EXPECT_TRUE(Run(kDelayedCallFrame).empty()); // the pass after LateUpdate
    Frame(0.02);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"next", "cleanup next"}));

    // A call with a future time waits for it.
    Schedule("later", 0.05f, kDelayedCallFrame);
    Frame(0.02);
    EXPECT_TRUE(Run(kDelayedCallFrame).empty());
    Frame(0.04);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"later", "cleanup later"}));
}

TEST_F(DelayedCallTest, CallsScheduledDuringARunWaitForTheNextRun)
{
    m_Calls->CallDelayed(&ScheduleAnother, m_Target, 0, nullptr, 0, nullptr, kDelayedCallFrame);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"scheduler"}));
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"inner"}));
}

TEST_F(DelayedCallTest, RepeatingCallsCatchUpOrRunOncePerFrame)
{
    Schedule("catchup", 0.1f, kDelayedCallFrame, 0.1f);
    Schedule("perframe", 0.1f, kDelayedCallFrame | kDelayedCallNextFrame, 0.1f);
    Frame(0.35);
    std::vector<std::string> ran = Run(kDelayedCallFrame);
    const auto count = [&](const char* name) { return std::count(ran.begin(), ran.end(), name); };
    EXPECT_TRUE(count("catchup") == 3 || count("catchup") == 4) << count("catchup");
    EXPECT_EQ(count("perframe"), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "cleanup catchup"), 0);

    // Rate -1 with the next-frame bit: once in every frame until cancelled.
    m_Calls->CancelAllForObject(m_Target, &Call, nullptr);
    Log().clear();
    Schedule("download", 0, kDelayedCallFrame | kDelayedCallNextFrame, -1.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.02);
        EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"download"}));
        EXPECT_TRUE(Run(kDelayedCallFrame).empty());
    }
    m_Calls->CancelCallDelayed(m_Target, &Call, nullptr, nullptr);
    EXPECT_EQ(Log(), (CallNames{"cleanup download"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, ARepeatingCallWithoutDelayRunsAtOnceThenAtItsRate)
{
    Schedule("every", 0, kDelayedCallFrame, 0.1f);
    Frame(0.02);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"every"}));
    Frame(0.05);
    EXPECT_TRUE(Run(kDelayedCallFrame).empty());
    Frame(0.06);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"every"}));
}

TEST_F(DelayedCallTest, RepeatsWhoseTimeDoesNotAdvanceRunOncePerPass)
{
    // Without the next-frame bit these would run forever in one pass.
    Schedule("negative", 0, kDelayedCallFrame, -1.0f);
    Schedule("tiny", 0, kDelayedCallFrame, 1e-30f);
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"negative", "tiny"}));

    // Late in a long game a small rate still advances the time, which is kept in float64.
    m_Calls->ClearAll();
    m_Time->SetTime(1.0e6);
    Schedule("small", 0.001f, kDelayedCallFrame, 0.001f);
    m_Time->SetTime(1.0e6 + 0.0035);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"small", "small", "small"}));
}

TEST_F(DelayedCallTest, DeadObjectsOnlyCleanUp)
{
    GameObject* doomed = NewGameObject("doomed");
    m_Calls->CallDelayed(&Call, doomed, 0, const_cast<char*>("gone"), 0, &Cleanup, kDelayedCallFrame);
    m_Calls->CallDelayed(&Call, doomed, 0, const_cast<char*>("gone-repeat"), 0.1f, &Cleanup,
                         kDelayedCallFrame);
    Delete(doomed);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"cleanup gone", "cleanup gone-repeat"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

namespace
{
DelayedCallManager* gManager = nullptr;
Object* gCancelTarget = nullptr;
bool MatchesName(void* userData, void* cancelData)
{
    return std::string(static_cast<const char*>(userData)) == static_cast<const char*>(cancelData);
}
void CancelSecond(Object*, void* userData)
{
    Log().push_back(static_cast<const char*>(userData));
    gManager->CancelCallDelayed(gCancelTarget, &Call, &MatchesName, const_cast<char*>("second"));
}
void CancelItself(Object*, void* userData)
{
    Log().push_back(static_cast<const char*>(userData));
    gManager->CancelCallDelayed(gCancelTarget, &CancelItself, nullptr, nullptr);
}
} // namespace

TEST_F(DelayedCallTest, CancellingDuringARunRepointsTheCursor)
{
    gManager = m_Calls;
    gCancelTarget = m_Target;
    Schedule("first", 0, kDelayedCallFrame, 0, &CancelSecond);
    Schedule("second", 0, kDelayedCallFrame);
    Schedule("third", 0, kDelayedCallFrame);
    EXPECT_EQ(Run(kDelayedCallFrame),
              (CallNames{"first", "cleanup second", "cleanup first", "third", "cleanup third"}));

    // A repeating call (every 5 s) that cancels itself, already moved to its next time.
    Schedule("again", 0, kDelayedCallFrame, 5.0f, &CancelItself);
    Schedule("last", 0, kDelayedCallFrame);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"again", "cleanup again", "last", "cleanup last"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    gManager = nullptr;
    gCancelTarget = nullptr;
}

TEST_F(DelayedCallTest, CancelFiltersAndClearAll)
{
    Schedule("a", 1, kDelayedCallFrame);
    Schedule("b", 1, kDelayedCallFrame);
    m_Calls->CancelCallDelayed(
        m_Target, &Call, [](void*, void*) { return false; }, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 2u);
    m_Calls->CancelCallDelayed(m_Target, &Call, &MatchesName, const_cast<char*>("a"));
    EXPECT_EQ(Log(), (CallNames{"cleanup a"}));
    Log().clear();
    m_Calls->ClearAll();
    EXPECT_EQ(Log(), (CallNames{"cleanup b"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

namespace
{
bool NameIsMultipleOfThree(void* userData, void*)
{
    return std::stoi(static_cast<const char*>(userData)) % 3 == 0;
}
} // namespace

TEST_F(DelayedCallTest, CallsWithoutDelayKeepTheirOrderAmongTheOthers)
{
    // Calls without delay are due a second back, like a delay of -1: records of one time run
    // in the order they were scheduled, whatever their delay, and earlier times first.
    Schedule("a", 0, kDelayedCallFrame);
    Schedule("b", -1, kDelayedCallFrame);
    Schedule("c", 0, kDelayedCallFrame);
    Schedule("d", -2, kDelayedCallFrame);
    Schedule("e", 0, kDelayedCallFixedStep);
    Schedule("f", 0, kDelayedCallFrame);
    EXPECT_EQ(Run(kDelayedCallFrame), (CallNames{"d", "cleanup d", "a", "cleanup a", "b", "cleanup b", "c",
                                                 "cleanup c", "f", "cleanup f"}));
    EXPECT_EQ(Run(kDelayedCallFixedStep), (CallNames{"e", "cleanup e"}));

    // Many of them (more than the store first holds), a third cancelled: the others keep order.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back(std::to_string(i));
    for (const std::string& name : names)
        Schedule(name.c_str(), 0, kDelayedCallFrame);
    m_Calls->CancelCallDelayed(m_Target, &Call, &NameIsMultipleOfThree, nullptr);
    Schedule("last", -1, kDelayedCallFrame);
    CallNames expected;
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0)
            expected.insert(expected.end(), {names[i], "cleanup " + names[i]});
    expected.insert(expected.end(), {"last", "cleanup last"});
    EXPECT_EQ(Run(kDelayedCallFrame), expected);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

// A screen of thousands of new objects, each with calls waiting (a start due at once, a call in a
// second, some repeating): cancelling one object's calls takes those alone, with their clean-ups
// in the order of the calls, also after its repeating call has moved to its next time; every
// other call still runs.
TEST_F(DelayedCallTest, CancellingOneOfThousandsOfObjectsTakesItsCallsAlone)
{
    constexpr int kObjects = 2000;
    std::vector<GameObject*> objects;
    std::vector<std::string> names;
    names.reserve(size_t(kObjects) * 3);
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(NewGameObject("row"));
    const auto schedule = [&](int i, const char* kind, float delay, float rate)
    {
        names.push_back(kind + std::to_string(i));
        GetDelayedCallManager().CallDelayed(&Call, objects[size_t(i)], delay, names.back().data(), rate,
                                            &Cleanup, kDelayedCallFrame);
    };
    for (int i = 0; i < kObjects; ++i)
    {
        schedule(i, "now", 0.0f, 0.0f);
        schedule(i, "later", 1.0f, 0.0f);
        if (i % 5 == 0)
            schedule(i, "every", 0.25f, 0.5f);
    }
    EXPECT_EQ(m_Calls->GetCallCount(), size_t(kObjects * 2 + kObjects / 5));
    // A frame's pass runs the calls due at once; 0.4 s on, the repeating calls have run once and
    // moved to their next time.
    const auto runFor = [&](int frames)
    {
        CallNames ran;
        for (int f = 0; f < frames; ++f)
        {
            Frame(0.2);
            const CallNames pass = Run(kDelayedCallFrame);
            ran.insert(ran.end(), pass.begin(), pass.end());
        }
        return ran;
    };
    const CallNames first = runFor(2);
    EXPECT_EQ(std::count(first.begin(), first.end(), "now10"), 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), "every10"), 1);
    Log().clear();
    m_Calls->CancelAllForObject(objects[10], &Call, &Call);
    EXPECT_EQ(Log(), (CallNames{"cleanup every10", "cleanup later10"}));
    EXPECT_EQ(m_Calls->GetCallCount(), size_t(kObjects - 1 + kObjects / 5 - 1));
    // 0.8 s more: every other object's later call runs, and its repeating one again; none of
    // object 10's.
    const CallNames rest = runFor(4);
    EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                            [](const std::string& n) { return n.rfind("later", 0) == 0; }),
              kObjects - 1);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "later10"), 0);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "every10"), 0);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "later11"), 1);
    EXPECT_GE(std::count(rest.begin(), rest.end(), "every15"), 1);
    // The repeating calls left name this test's texts.
    m_Calls->ClearAll();
}
