// The platform SDK stand-ins the game reaches: the crash-report start behaviour gives the kit
// the device serial, initialises it and leaves its object, and the armed kit writes one line
// with the user on a fatal signal; the analytics kit in the bridge's slot keeps the game's
// reports under their event names with their values.
#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/BridgeStartup.h"
#include "game/Bridge/MyAnySDK.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Bridge/TestinInit.h"
#include "game/Net/GlobalRecords.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/StateStepRun.h"

#include "base/Utilities/Settings.h"
#include "platform/crash-report/CrashReportKit.h"
#include "testing/SettingOverrides.h"
#include "testing/game-framework/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using ZemraEngine::GameObject;

namespace
{
class TestinInitTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        // The kit's report file goes to the caches folder: a test folder of this process's own,
        // never the user's, removed at the end.
        SettingsTesting::Set("folders.caches", m_Caches);
        FrameworkTest::SetUp();
    }
    // The bridge as the player starts it (its classes), and the kit's step: its clean-up
    // disarms the kit when the run ends.
    void RegisterStartup() override
    {
        FrameworkTest::RegisterStartup();
        RegisterBridgeStartup();
        CrashReportKit::RegisterCrashReportStartup();
    }
    void TearDown() override
    {
        FrameworkTest::TearDown();
        SettingsTesting::Clear();
        std::error_code error;
        std::filesystem::remove_all(m_Caches, error);
    }

    const std::string m_Caches = ::testing::TempDir() + "testin-init-caches-" + std::to_string(getpid());
};

TEST_F(TestinInitTest, AwakeGivesTheKitTheSerialInitialisesItAndDestroysTheComponent)
{
    const struct
    {
        std::optional<std::string> serial;
        const char* userInfo;
    } cases[] = {{"A1B2-C3D4", "A1B2-C3D4"}, {std::nullopt, ""}};
    for (const auto& c : cases)
    {
        CrashReportKit::SetUserInfo("stale");
        GameInfoForConfig::UniqueSerial() = c.serial;
        GameObject* host = GameObject::New("TestinInit");
        ASSERT_NE(host->AddComponent<TestinInit>(), nullptr);
        EXPECT_EQ(CrashReportKit::GetUserInfo(), c.userInfo);
        EXPECT_TRUE(CrashReportKit::IsInitialized());
        Frame();
        EXPECT_EQ(host->GetComponent<TestinInit>(), nullptr) << c.userInfo;
        EXPECT_NE(GameObject::Find("TestinInit"), nullptr) << "only the component goes";
        ZemraEngine::Object::Destroy(host);
        Frame();
    }
}

std::string CrashReportFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(CrashReportKitTest, ASecondStartFindsTheKitDisarmedWithNoUserAndItsSignalsGivenBack)
{
    const std::string path = ::testing::TempDir() + "crash-report-kit-runs.txt";
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        struct sigaction before = {};
        sigaction(SIGSEGV, nullptr, &before);
        {
            StateStepRun running(&CrashReportKit::RegisterCrashReportStartup, StartupLevel::Core);
            EXPECT_FALSE(CrashReportKit::IsInitialized());
            EXPECT_EQ(CrashReportKit::GetUserInfo(), "");
            CrashReportKit::SetUserInfo("A1B2");
            CrashReportKit::Init(path);
            EXPECT_TRUE(CrashReportKit::IsInitialized());
            struct sigaction armed = {};
            sigaction(SIGSEGV, nullptr, &armed);
            EXPECT_NE(armed.sa_handler, before.sa_handler);
        }
        struct sigaction after = {};
        sigaction(SIGSEGV, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
        EXPECT_FALSE(CrashReportKit::IsInitialized());
    }
}

TEST(CrashReportKitDeathTest, AFatalSignalAppendsOneLineWithTheUserAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A file of this run's own (another test run may be at this test too). The name is made once,
    // here: the thread-safe style's child runs this test again from its start, with its own
    // process number, and takes the name from its environment.
    static const char kPathVariable[] = "ZEMRA_CRASH_REPORT_TEST_FILE";
    setenv(kPathVariable,
           (::testing::TempDir() + "crash-report-kit-test-" + std::to_string(getpid()) + ".txt").c_str(), 0);
    const std::string path = std::getenv(kPathVariable);
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            CrashReportKit::SetUserInfo("A1B2\nC3");
            CrashReportKit::Init(path);
            CrashReportKit::SetUserInfo("A1B2\nC3D4");
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(CrashReportFileText(path), "fatal signal " + std::to_string(SIGABRT) + ", user A1B2 C3D4\n");
    std::remove(path.c_str());
    unsetenv(kPathVariable);
}

class AnalyticsKitTest : public ::testing::Test
{
    // First: the analytics slot is the running bridge's, started as the player starts it.
    StateStepRun m_Bridge{&RegisterBridgeStartup};

protected:
    // The bridge's step filled the slot with the state's own kit; this test's kit replaces it
    // after the start-up, so each test reads only its own reports (the step's clean-up empties
    // the slot).
    void SetUp() override { PluginsSDK::SetAnalytics(&m_Kit); }
    void TearDown() override { SceneState::Reset(); }
    AnalyticsKit m_Kit;
};

TEST_F(AnalyticsKitTest, GameReportsReachTheKitWithTheirEventNamesAndValues)
{
    GameClass::str_ScoreIDType = "4";
    PluginsSDK::UmengAppKeyAndChannelId("app-key-123", "APPStore");
    PluginsSDK::StartLevel("bonus-3");
    PluginsSDK::FinishLevel("bonus-3");
    PluginsSDK::FailLevel("bonus-4");
    PluginsSDK::Use("horn", 2, 0.5);
    PluginsSDK::Buy("gift", 1, 12.25);
    EXPECT_TRUE(MyAnySDK::GetMoneyByTpOrderNo("tp-9#6#600"));
    const std::vector<AnalyticsReport> expected = {
        {"UM_INITUMMSG", {"APPStore"}}, {"UM_START_LEVEL", {"bonus-3"}},  {"UM_FINISH_LEVEL", {"bonus-3"}},
        {"UM_FAIL_LEVEL", {"bonus-4"}}, {"UM_USE", {"horn", "2", "0.5"}}, {"UM_BUY", {"gift", "1", "12.25"}},
        {"UM_PAY", {"6", "1", "600"}},
    };
    const std::deque<AnalyticsReport>& reports = m_Kit.Reports();
    EXPECT_EQ(std::vector<AnalyticsReport>(reports.begin(), reports.end()), expected);
}

TEST_F(AnalyticsKitTest, OnlyTheLatestReportsAreKept)
{
    for (size_t i = 0; i < AnalyticsKit::kMaxReports + 3; ++i)
        PluginsSDK::StartLevel(std::to_string(i));
    const std::deque<AnalyticsReport>& reports = m_Kit.Reports();
    ASSERT_EQ(reports.size(), AnalyticsKit::kMaxReports);
    EXPECT_EQ(reports.front().values, std::vector<std::string>{"3"});
    EXPECT_EQ(reports.back().values, std::vector<std::string>{std::to_string(AnalyticsKit::kMaxReports + 2)});
}
} // namespace
