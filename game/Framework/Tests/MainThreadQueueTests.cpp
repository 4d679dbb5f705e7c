// The main-thread action queue and the game's logger in the player loop: one action per 0.1 s
// tick, safe while eight threads append, bounded, and log lines in a lane of their own.

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/GlobalUpdate.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/game-framework/FrameworkFixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

using ::testing::ElementsAre;

namespace
{
std::vector<std::string>& ScreenEntries()
{
    static std::vector<std::string> entries;
    return entries;
}
int& ScreenListsMade()
{
    static int made = 0;
    return made;
}
class RecordingScreenList : public DebugScreenList
{
public:
    void Add(const std::string& entry) override { ScreenEntries().push_back(entry); }
};
std::unique_ptr<DebugScreenList> MakeScreenList()
{
    ++ScreenListsMade();
    return std::make_unique<RecordingScreenList>();
}

constexpr double kFrame = 0.05;
constexpr float kTolerance = 0.001f;

class MainThreadQueueTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        ScreenEntries().clear();
        ScreenListsMade() = 0;
        debug::SetScreenListFactory(&MakeScreenList);
    }
    // The scene's GlobalUpdate; it ticks from the next frame on.
    static void AddGlobalUpdate()
    {
        ZemraEngine::GameObject::New("GlobalUpdate")->AddComponent<GlobalUpdate>();
    }
};

TEST_F(MainThreadQueueTest, QueuedActionsRunOnePerTickInOrder)
{
    std::vector<std::pair<int, float>> runs;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(GlobalUpdate::Add([&runs, i] { runs.emplace_back(i, Now()); }));
    AddGlobalUpdate();
    Frames(10, kFrame);
    ASSERT_EQ(runs.size(), 3u);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].first, int(i) + 1);
    // Ticks come 0.1 s apart, at the first frame on or after their time.
    for (size_t i = 1; i < runs.size(); ++i)
    {
        EXPECT_GE(runs[i].second - runs[i - 1].second, 0.1f - kTolerance);
        EXPECT_LE(runs[i].second - runs[i - 1].second, 0.1f + float(kFrame) + kTolerance);
    }
}

TEST_F(MainThreadQueueTest, NullAndFailingActionsAreLoggedAndDoNotBlockTheQueue)
{
    std::vector<int> runs;
    (void)GlobalUpdate::Add(nullptr);
    (void)GlobalUpdate::Add([] { throw std::runtime_error("reply handler failed"); });
    (void)GlobalUpdate::Add([] { zrt::RaiseArgumentException("bad reply"); });
    (void)GlobalUpdate::Add([&runs] { runs.push_back(1); });
    AddGlobalUpdate();
    LogCapture log;
    Frames(10, kFrame);
    EXPECT_THAT(runs, ElementsAre(1));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "此消息为null"));
    size_t failures = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        failures += entry.text.find("GlobalUpdate处理错误 跳出循环") != std::string::npos;
    EXPECT_EQ(failures, 2u);
    EXPECT_EQ(GlobalUpdate::Count(), 0u);
}

TEST_F(MainThreadQueueTest, EightThreadsAppendWhileTheMainThreadDrains)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 30;
    debug::ShowLog() = true;
    std::mutex lock;
    std::vector<std::vector<int>> ranByThread(kThreads);
    std::vector<float> times;
    std::atomic<int> refused{0};
    AddGlobalUpdate();
    std::vector<std::thread> threads;
    {
        LogCapture log; // the logger's lines, written on the appending threads
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = 0; i < kPerThread; ++i)
                    {
                        debug::Log("thread " + std::to_string(t) + " item " + std::to_string(i));
                        const bool added = GlobalUpdate::Add(
                            [&, t, i]
                            {
                                std::lock_guard<std::mutex> guard(lock);
                                ranByThread[size_t(t)].push_back(i);
                                times.push_back(Now());
                            });
                        refused += !added;
                    }
                });
        for (int frame = 0; frame < 20; ++frame)
            Frame(kFrame);
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(log.Count(), size_t(kThreads * kPerThread));
    }
    EXPECT_EQ(refused.load(), 0);
    for (int frame = 0; frame < 2 * kThreads * kPerThread + 4 && GlobalUpdate::Count() > 0; ++frame)
        Frame(kFrame);
    Frames(2, kFrame);

    std::vector<int> inOrder(kPerThread);
    for (int i = 0; i < kPerThread; ++i)
        inOrder[size_t(i)] = i;
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(ranByThread[size_t(t)], inOrder) << "thread " << t;
    ASSERT_EQ(times.size(), size_t(kThreads * kPerThread));
    for (size_t i = 1; i < times.size(); ++i)
        ASSERT_GE(times[i] - times[i - 1], 0.1f - kTolerance) << "actions " << i - 1 << " and " << i;
}

// The capacity is read when the game starts its queue.
class SmallQueueTest : public MainThreadQueueTest
{
protected:
    void SetUp() override
    {
        SettingsTesting::Set("game.main_queue_capacity", "4");
        MainThreadQueueTest::SetUp();
    }
};

TEST_F(SmallQueueTest, AFullQueueRefusesActionsWithOneWarning)
{
    int runs = 0;
    LogCapture log;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(GlobalUpdate::Add([&runs] { ++runs; }));
    EXPECT_FALSE(GlobalUpdate::Add([&runs] { ++runs; }));
    EXPECT_FALSE(GlobalUpdate::Add([&runs] { ++runs; }));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeWarning, "main-thread queue is full"));

    AddGlobalUpdate();
    Frame(kFrame);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(GlobalUpdate::Add([&runs] { ++runs; }));
    Frames(12, kFrame);
    EXPECT_EQ(runs, 5);
}

// A capacity that is no count of actions (none, below none, past 32 bits) gives the default 1024,
// said in the log: a queue of one would refuse all but the first action of a frame.
TEST_F(MainThreadQueueTest, AQueueCapacityThatIsNoCountGivesTheDefault)
{
    for (const char* value : {"0", "-3", "4294967296"})
    {
        SCOPED_TRACE(value);
        TearDown();
        SettingsTesting::Set("game.main_queue_capacity", value);
        Settings::Reload();
        MainThreadQueueTest::SetUp();
        LogCapture log;
        size_t accepted = 0;
        while (accepted < 2000 && GlobalUpdate::Add([] {}))
            ++accepted;
        EXPECT_EQ(accepted, 1024u);
        EXPECT_TRUE(log.Contains(LogModeError, std::string("Setting 'game.main_queue_capacity' is ") + value +
                                                   ", not from 1 to 2147483647; its default 1024 is used"));
    }
}

TEST_F(MainThreadQueueTest, LogLinesNeverDelayOtherActions)
{
    debug::ShowLog() = true;
    std::vector<int> runs;
    (void)GlobalUpdate::Add([&runs] { runs.push_back(1); });
    (void)GlobalUpdate::Add([&runs] { runs.push_back(2); });
    {
        LogCapture log;
        for (int i = 0; i < 300; ++i)
            debug::Log("line " + std::to_string(i));
    }
    // The lane keeps the newest 256 lines.
    EXPECT_EQ(GlobalUpdate::LogLineCount(), 256u);
    EXPECT_EQ(GlobalUpdate::Count(), 2u);
    AddGlobalUpdate();
    Frame(kFrame);
    // One tick: the first action and every pending line.
    EXPECT_THAT(runs, ElementsAre(1));
    ASSERT_EQ(ScreenEntries().size(), 256u);
    EXPECT_EQ(ScreenEntries().front(), "[000000]line 44[-]\n");
    EXPECT_EQ(ScreenEntries().back(), "[000000]line 299[-]\n");
    Frames(3, kFrame);
    EXPECT_THAT(runs, ElementsAre(1, 2));
    EXPECT_EQ(ScreenListsMade(), 1);
}

TEST_F(MainThreadQueueTest, TheLoggerWritesNothingUntilDebugModeIsOn)
{
    AddGlobalUpdate();
    {
        LogCapture log;
        debug::Log("hidden");
        debug::LogWarning("hidden");
        debug::LogError("hidden");
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_EQ(GlobalUpdate::LogLineCount(), 0u);

    debug::ShowLog() = true;
    LogCapture log;
    debug::Log("a");
    debug::LogWarning("b");
    debug::LogError("c");
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text.rfind("Log__:a", 0), 0u);
    EXPECT_NE(entries[0].mode & LogModeScriptLog, 0);
    // The warning goes to the information log.
    EXPECT_EQ(entries[1].text.rfind("LogWarning___:b", 0), 0u);
    EXPECT_NE(entries[1].mode & LogModeScriptLog, 0);
    EXPECT_EQ(entries[2].text.rfind("LogErro___:c", 0), 0u);
    EXPECT_NE(entries[2].mode & LogModeScriptError, 0);

    Frame(kFrame);
    EXPECT_EQ(ScreenListsMade(), 1);
    EXPECT_THAT(ScreenEntries(), ElementsAre("[000000]a[-]\n", "[FFFF00]b[-]\n", "[FF0000]c[-]\n"));
}

TEST_F(MainThreadQueueTest, TheLoggerNeverShowsSecrets)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"login pwd=abc123&user=bob", "login pwd=***&user=bob"},
        {R"({"PassWord":"s3c\"ret","Name":"x"})", R"({"PassWord":"***","Name":"x"})"},
        {"receipt: MIIBdG9rZW4= done", "receipt: *** done"},
        {R"({"Code":200,"Msg":"ok"})", R"({"Code":***,"Msg":"ok"})"},
        {"token = 'abc'", "token = '***'"},
        {"sign==9f86d081", "sign==***"},
        {"Password wrong, try again", "Password wrong, try again"},
        {"MainID 2001 arrived", "MainID 2001 arrived"},
        // The login request and a guest's shell answer: device identifier and serial too.
        {R"({"account":"bob","password":"5ebe","mac":"m","ptid":"-1","deviceID":"dev-1","token":"ser-7"})",
         R"({"account":"bob","password":"***","mac":"m","ptid":"-1","deviceID":"***","token":"***"})"},
        {R"({"openid":"dev-1","UniqueSerial":"ser-7","platformid":0})",
         R"({"openid":"***","UniqueSerial":"***","platformid":0})"},
    };
    debug::ShowLog() = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(debug::Redact(c.text), c.shown);
        LogCapture log;
        debug::Log(c.text);
        EXPECT_TRUE(log.ContainsText(std::string("Log__:") + c.shown));
    }

    LogCapture log;
    debug::LogShellEvent(8001, "copy this secret text");
    EXPECT_TRUE(log.ContainsText("Log__:shell event 8001 (21 bytes)"));
    EXPECT_FALSE(log.ContainsText("copy this"));
    AddGlobalUpdate();
    Frame(kFrame);
    for (const std::string& entry : ScreenEntries())
    {
        EXPECT_EQ(entry.find("s3c"), std::string::npos);
        EXPECT_EQ(entry.find("copy this"), std::string::npos);
    }
}
} // namespace

namespace
{
// A copy made through the queue's class outlives the scene that made it; its original does not.
TEST_F(MainThreadQueueTest, AnInstantiatedCopySurvivesASceneLoad)
{
    ZemraEngine::GameObject* original = ZemraEngine::GameObject::New("Keeper");
    auto* copy = static_cast<ZemraEngine::GameObject*>(GlobalUpdate::InstantiateGo(original));
    ASSERT_TRUE(ZemraEngine::Object::Alive(copy));
    EXPECT_NE(copy, original);
    ZemraEngine::Application::LoadLevel(0);
    Frames(2);
    EXPECT_FALSE(ZemraEngine::Object::Alive(original));
    EXPECT_TRUE(ZemraEngine::Object::Alive(copy));
    EXPECT_EQ(ZemraEngine::GameObject::Find("Keeper(Clone)"), copy);

    LogCapture log;
    EXPECT_EQ(GlobalUpdate::InstantiateGo(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "there is no object to instantiate"));
}
} // namespace
