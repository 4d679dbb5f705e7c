#include "Runtime/iPhone/GameCenter.h"

#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/SettingOverrides.h"

#include "testing/graphics-fixture/GraphicsFixture.h"

#include "base/Utilities/CurrentThread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{
struct ScriptCall
{
    std::string method;
    int32_t value;
    bool onMainThread;
    bool operator==(const ScriptCall&) const = default;
};

class FakeGameCenterScripts : public GameCenterScripts
{
public:
    void InvokeStatic(const char* methodName, const std::vector<GameCenterArgument>& arguments) override
    {
        const int32_t* value = arguments.empty() ? nullptr : std::get_if<int32_t>(&arguments[0]);
        Record(methodName, value != nullptr ? *value : GameCenter::kNoArgument);
    }
    void InvokeLeaderboard(zrt::Object*, const char* methodName, const GameCenterArgument&) override
    {
        Record(methodName, GameCenter::kNoArgument);
    }

    std::vector<ScriptCall> Take()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        std::vector<ScriptCall> calls;
        calls.swap(m_Calls);
        return calls;
    }

private:
    void Record(const char* methodName, int32_t value)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Calls.push_back({methodName, value, CurrentThread::IsMainThread()});
    }

    std::mutex m_Lock;
    std::vector<ScriptCall> m_Calls;
};

// Entries waiting for the next dispatch.
size_t QueuedCount()
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return 0;
    Mutex::AutoLock lock(area->gameCenterLock);
    return area->gameCenterQueue.size();
}

class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentThread::RecordMainThread();
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        SetGameCenterScripts(&m_Scripts);
    }
    void TearDown() override { StartupDriver::Shutdown(); }

    FakeGameCenterScripts m_Scripts;
};
} // namespace

TEST_F(GameCenterTest, AnswersUnavailableAtOnce)
{
    EXPECT_FALSE(GameCenter::IsAvailable());
    GameCenter::Authenticate();
    GameCenter::Authenticate();
    GameCenter::LoadFriends();
    EXPECT_EQ(m_Scripts.Take(), (std::vector<ScriptCall>{{"AuthenticateCallbackWrapper", 0, true},
                                                         {"AuthenticateCallbackWrapper", 0, true},
                                                         {"TriggerFriendsCallbackWrapper", 0, true}}));
    EXPECT_FALSE(GameCenter::IsAuthenticated());
    EXPECT_FALSE(GameCenter::IsUnderage());
    EXPECT_EQ(GameCenter::GetUserName(), "");
    EXPECT_EQ(GameCenter::GetUserID(), "");

    // Operations that need the service do nothing at all.
    GameCenter::LoadAchievements();
    GameCenter::LoadAchievementDescriptions();
    GameCenter::ReportProgress("a", 50.0);
    GameCenter::ReportScore((int64_t(1) << 32) + 5, "c");
    GameCenter::LoadScores("c");
    GameCenter::ResetAllAchievements();
    GameCenter::LoadUsers({"someone"});
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_TRUE(m_Scripts.Take().empty());
    EXPECT_EQ(QueuedCount(), 0u);
}

TEST_F(GameCenterTest, TheServiceIsAvailableFromSystemVersionFourOneComparedAsNumbers)
{
    struct Case
    {
        const char* version;
        bool available;
    };
    const Case cases[] = {{"4.1", true}, {"4.0.9", false}, {"10.3", true}, {"4.10", true},
                          {"4", false},  {"3.2", false},   {"", false},    {"6.1.0-18-amd64", true}};
    SettingsTesting::Set("gamecenter.service", "1");
    for (const Case& c : cases)
    {
        // Decided once per run: each version in a run of its own.
        StartupDriver::Shutdown();
        SettingsTesting::Set("device.system_version", c.version);
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        EXPECT_EQ(GameCenter::IsAvailable(), c.available) << c.version;
    }
    SettingsTesting::Set("gamecenter.service", "0");
    StartupDriver::Shutdown();
    RegisterDeviceStateStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    EXPECT_FALSE(GameCenter::IsAvailable()) << "no service";
    SettingsTesting::Clear();
}

TEST_F(GameCenterTest, LoadingNoUsersQueuesTheTriggerWithoutArgument)
{
    GameCenter::LoadUsers({});
    EXPECT_TRUE(m_Scripts.Take().empty());
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(m_Scripts.Take(),
              (std::vector<ScriptCall>{{"TriggerUsersCallbackWrapper", GameCenter::kNoArgument, true}}));
}

TEST_F(GameCenterTest, QueuedNotificationsReachScriptsOnePerFrameInArrivalOrder)
{
    GameCenter::QueueCallback("ScoreCallbackWrapper", 1);
    GameCenter::QueueCallbackNoArg("TriggerAchievementDescriptionCallback");
    GameCenter::QueueCallback("ProgressCallbackWrapper", 0);
    const std::vector<ScriptCall> expected[] = {
        {{"ScoreCallbackWrapper", 1, true}},
        {{"TriggerAchievementDescriptionCallback", GameCenter::kNoArgument, true}},
        {{"ProgressCallbackWrapper", 0, true}},
        {},
    };
    for (const auto& frame : expected)
    {
        GameCenter::DispatchQueuedCallbacks();
        EXPECT_EQ(m_Scripts.Take(), frame);
    }
}

TEST_F(GameCenterTest, CompletionsOnOtherThreadsAreHandedToTheMainThread)
{
    std::thread completion(
        []
        {
            GameCenter::InvokeCallbackWithArg("ClearFriends", 2);
            GameCenter::HandOverToMainThread([] { GameCenter::InvokeCallback("SetFriends"); });
            GameCenter::QueueCallback("TriggerFriendsCallbackWrapper", 1);
            GameCenter::InvokeCallbackWithArg("ClearUsers", 0);
        });
    completion.join();
    EXPECT_TRUE(m_Scripts.Take().empty()) << "nothing ran on the completion thread";

    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(m_Scripts.Take(), (std::vector<ScriptCall>{{"ClearFriends", 2, true},
                                                         {"SetFriends", GameCenter::kNoArgument, true},
                                                         {"TriggerFriendsCallbackWrapper", 1, true}}));
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(m_Scripts.Take(), (std::vector<ScriptCall>{{"ClearUsers", 0, true}}));
}

TEST_F(GameCenterTest, EntriesQueuedDuringADispatchWaitForTheNextFrame)
{
    GameCenter::HandOverToMainThread(
        [] { GameCenter::HandOverToMainThread([] { GameCenter::InvokeCallback("Later"); }); });
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_TRUE(m_Scripts.Take().empty());
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(m_Scripts.Take(), (std::vector<ScriptCall>{{"Later", GameCenter::kNoArgument, true}}));
}

TEST_F(GameCenterTest, TheDefaultBannerFlagIsKept)
{
    EXPECT_FALSE(GameCenter::GetShowDefaultAchievementBanner());
    GameCenter::ShowDefaultAchievementBanner(true);
    EXPECT_TRUE(GameCenter::GetShowDefaultAchievementBanner());
}

TEST_F(GameCenterTest, LeaderboardLoadsAreRecordedAndAnswerNothingWithoutTheService)
{
    GameCenterLeaderboard* board = GameCenterLeaderboard::Create();
    board->LoadScores("high", 5, 20, 1, 2);
    EXPECT_FALSE(board->IsLoading());
    const GameCenterLeaderboard::Request& request = board->GetRequest();
    EXPECT_EQ(request.category, "high");
    EXPECT_EQ(request.rangeLocation, 5);
    EXPECT_EQ(request.rangeLength, 20);
    EXPECT_EQ(request.playerScope, 1);
    EXPECT_EQ(request.timeScope, 2);
    GameCenter::LoadScores("high");

    GameCenterLeaderboard* friends = GameCenterLeaderboard::CreateWithPlayerIDs({"G:1", "G:2"});
    EXPECT_EQ(friends->GetPlayerIDs(), (std::vector<std::string>{"G:1", "G:2"}));
    EXPECT_EQ(friends->GetScriptObject(), nullptr);

    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(QueuedCount(), 0u);
    EXPECT_TRUE(m_Scripts.Take().empty()) << "no callback, as on a device without the service";
    GameCenterLeaderboard::Release(board);
    GameCenterLeaderboard::Release(friends);
    GameCenterLeaderboard::Release(nullptr);
}

namespace
{
class GameCenterImageTest : public GraphicsTest
{
};
} // namespace

TEST_F(GameCenterImageTest, TheUserImageBeforeAuthenticationIsANewBlankImageEachCallAndIsKept)
{
    RegisterDeviceStateStartup();
    ASSERT_NE(GetDeviceState(), nullptr);
    EXPECT_EQ(GameCenter::GetCachedUserImage(), nullptr);
    Texture2D* first = GameCenter::GetUserImage();
    EXPECT_EQ(GameCenter::GetCachedUserImage(), first);
    Texture2D* second = GameCenter::GetUserImage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(GameCenter::GetCachedUserImage(), second) << "the newest becomes the user image";
    for (Texture2D* image : {first, second})
    {
        EXPECT_EQ(image->GetDataWidth(), 76);
        EXPECT_EQ(image->GetDataHeight(), 76);
        EXPECT_EQ(image->GetTextureFormat(), kTexFormatARGB32);
        DeleteObject(image);
    }
    EXPECT_EQ(GameCenter::GetCachedUserImage(), nullptr) << "a destroyed image is not kept";
}
