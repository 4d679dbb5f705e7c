// The lost-connection notice in the running player: the game's data against a fake game server
// that closes the connection at a chosen moment (in the hall with the strongbox open, in a
// five-suit round, in the main game), or whose link dies without a word. The notice shows above
// every window open at the time and stays until it is answered.

#include "Classes/App/Tests/GameRun.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "testing/DeadLoopback.h"
#include "testing/SettingOverrides.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace
{
using namespace GameRuns;

// The start of every run: the login flow's configuration, the login accepted without being
// asked 0.3 s later (user 1001), and the hall's points, level and configuration on entry.

// The texts of the notice: the hall's and the games' own ("!" at the end in the games).
bool IsLostConnectionNotice(const std::string& text)
{
    return text.rfind("您已断线，请重新登录", 0) == 0;
}

// What the frame shows of the notice: found (a shown label with its text), its panel's depth,
// and the deepest depth of every other panel shown (-1 when none).
struct NoticeOnScreen
{
    bool shown = false;
    int32_t depth = 0;
    int32_t otherDepth = -1;
    std::string window; // the other panel at that depth
};

NoticeOnScreen FindNotice()
{
    NoticeOnScreen notice;
    UIPanel* noticePanel = nullptr;
    for (UILabel* label : ZemraEngine::Object::FindObjectsOfType<UILabel>())
    {
        if (!label->gameObject()->activeInHierarchy() ||
            !IsLostConnectionNotice(zrt::String::ToUTF8(label->text())))
            continue;
        noticePanel = UIPanel::Find(label->transform());
        notice.shown = noticePanel != nullptr;
    }
    if (!notice.shown)
        return notice;
    notice.depth = noticePanel->depth();
    for (UIPanel* panel : ZemraEngine::Object::FindObjectsOfType<UIPanel>())
        if (panel != noticePanel && panel->gameObject()->activeInHierarchy() &&
            panel->depth() > notice.otherDepth)
        {
            notice.otherDepth = panel->depth();
            notice.window = panel->name();
        }
    return notice;
}

bool Shown(const char* path)
{
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::Find(path);
    return ZemraEngine::Object::Alive(go) && go->activeInHierarchy();
}

// Where the connection is lost: the scenario's lines after the way to the hall (the presses that lead
// there and the server's close) and the window (a path) open beneath the notice.
struct LostCase
{
    const char* name;
    const char* scenario;
    const char* window;
};

// The strongbox's button in the hall (the server answers its balances and closes half a second
// later, the strongbox open); the five-suit game's card (the game lets the player in and the
// connection closes while its round's bets are open); the start button (the main game's entry,
// then the close in it).
const LostCase kLostCases[] = {
    {"strongbox", R"(
click UI Root/HallPanel/Btn_FeedBackHall after 174 frames=90
expect 2001
    send 2001 {"code":2001,"ret":"1","info":{"bPoint":"1234567","aPoint":"12345","isLock":"0"}}
    close delay=500
)",
     "Panel_BankDeposit"},
    {"fivesuit", R"(
click UI Root/HallPanel/Btn_Five after 174 frames=90
expect 201
    send 201 201%five%0
expect 202
    send 202 202%enter%2,3,4,5,20%100,500,1000%3,25%200,50,30,20,60,40%66,65,61%10000%0,0,1000,0,0%0,100;1,200;2,3000;3,400;4,50
    close delay=1000
)",
     "UI Root/FivePanel"},
    {"maingame", R"(
click UI Root/HallPanel/Btn_Start after 174 frames=90
expect 100
    send 100 100%enter%5000%300%2%1.5,2.5,3.5%40%0
expect 172 KEY=0
    send 172 172%award%0%0
    close delay=1000
)",
     "UI Root/GamePanel"},
};

class LostConnectionTest : public ::testing::TestWithParam<LostCase>
{
};

// Plays the game's data against the way to the hall followed by the case's scenario at 60 frames a second
// of wall time until the notice shows (at most 1,800 frames); then checks that the case's window
// is still open beneath it, and that the notice is still there 90 frames later, nobody having
// answered it.
TEST_P(LostConnectionTest, TheNoticeShowsAboveTheOpenWindowUntilAnswered)
{
    const LostCase& lost = GetParam();
    GameRun game;
    const std::filesystem::path scenarioFile =
        std::filesystem::temp_directory_path() /
        ("zemra-lost-" + std::string(lost.name) + "-" + std::to_string(getpid()) + ".scenario");
    std::ofstream(scenarioFile) << GameRuns::ToTheHallScenario(300) << lost.scenario;
    ASSERT_TRUE(StartGameRun(std::string("lost-") + lost.name, scenarioFile.string(), game));
    PointAtTheRunsWebService(game);
    {
        AppController app(InProcessOptions(game, 1800));
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        auto next = std::chrono::steady_clock::now();
        int shownFrames = 0;
        NoticeOnScreen notice;
        bool windowOpen = false;
        while (shownFrames < 90 && app.Refresh())
        {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            const NoticeOnScreen now = FindNotice();
            if (shownFrames == 0 && now.shown)
            {
                notice = now;
                windowOpen = Shown(lost.window);
            }
            if (shownFrames > 0)
                ASSERT_TRUE(now.shown) << "the notice went away " << shownFrames << " frames after it showed";
            shownFrames += now.shown ? 1 : 0;
        }
        ASSERT_TRUE(notice.shown) << "no lost-connection notice";
        EXPECT_TRUE(windowOpen) << lost.window << " is not open beneath the notice";
        EXPECT_GT(notice.depth, notice.otherDepth) << "the notice is beneath " << notice.window;
        EXPECT_EQ(shownFrames, 90);
    }
    PlayerTesting::ForgetPreferenceFile();
    std::filesystem::remove(scenarioFile);
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(game.folder);
}

// A link that dies without a word (into a lift) in the hall with the strongbox open: no close
// comes, only silence each way; the notice shows once the link has been dead for its time limit,
// above the strongbox.
TEST(DeadLinkTest, ALinkThatDiesWithoutAWordShowsTheNoticeAtItsTimeLimit)
{
    DeadLoopback loopback; // the servers and the player's connections on it
    if (!loopback.Usable())
        GTEST_SKIP() << loopback.Why();
    SettingsTesting::Set("net.dead_link_timeout_ms", "2000");
    GameRun game;
    // The reason the connection ended, as the socket client logs it.
    game.expectedErrors = {"SocketDebug == Connection timed out"};
    const std::filesystem::path scenarioFile = std::filesystem::temp_directory_path() /
                                               ("zemra-dead-link-" + std::to_string(getpid()) + ".scenario");
    std::ofstream(scenarioFile) << GameRuns::ToTheHallScenario(300) << R"(
click UI Root/HallPanel/Btn_FeedBackHall after 174 frames=90
expect 2001
    send 2001 {"code":2001,"ret":"1","info":{"bPoint":"1234567","aPoint":"12345","isLock":"0"}}
)";
    ASSERT_TRUE(StartGameRun("dead-link", scenarioFile.string(), game));
    PointAtTheRunsWebService(game);
    {
        AppController app(InProcessOptions(game, 1800));
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        auto next = std::chrono::steady_clock::now();
        std::optional<std::chrono::steady_clock::time_point> died;
        int strongboxFrames = 0;
        NoticeOnScreen notice;
        while (!notice.shown && app.Refresh())
        {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            // A second after the strongbox opened (its balances have come), the link dies.
            strongboxFrames += Shown("Panel_BankDeposit") ? 1 : 0;
            if (!died && strongboxFrames == 60)
            {
                ASSERT_TRUE(loopback.Up(false));
                died = std::chrono::steady_clock::now();
            }
            notice = FindNotice();
        }
        ASSERT_TRUE(died) << "the strongbox never opened";
        ASSERT_TRUE(notice.shown) << "no lost-connection notice after the link died";
        // The limit counts from the last bytes that came, a second before the link died.
        EXPECT_LT(std::chrono::steady_clock::now() - *died, std::chrono::seconds(10));
        EXPECT_TRUE(Shown("Panel_BankDeposit")) << "the strongbox is not open beneath the notice";
        EXPECT_GT(notice.depth, notice.otherDepth) << "the notice is beneath " << notice.window;
    }
    ASSERT_TRUE(loopback.Up(true));
    SettingsTesting::Clear();
    PlayerTesting::ForgetPreferenceFile();
    std::filesystem::remove(scenarioFile);
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(game.folder);
}

INSTANTIATE_TEST_SUITE_P(Places, LostConnectionTest, ::testing::ValuesIn(kLostCases),
                         [](const ::testing::TestParamInfo<LostCase>& info)
                         { return std::string(info.param.name); });
} // namespace
