// The stone arena game against the scripted fake game server: the entry requests and the
// arena list, paging, challenges with and without a password, creating an arena, the tips.
#include "game/Stone/StoneController.h"
#include "testing/StateStepRun.h"

#include "game/Stone/StoneBehaviours.h"

#include "game/Client/ListRows.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SocketClass.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
SocketClass::SocketClass* gStoneClient = nullptr;
SocketClass::SocketClass* StoneClient()
{
    return gStoneClient;
}

struct FakeStoneView : IStoneView
{
    void ShowPanel(int32_t panel, bool shown) override { panels[panel] = shown; }
    void ClearListPage() override { rows.clear(); }
    void ClearChallengeButtons() override { buttons.clear(); }
    void AddListRow(int32_t row, const ArenaRecord& record, const ArenaGestures& gestures) override
    {
        rows[row] = record;
        rowGestures[row] = gestures;
    }
    void AddChallengeButton(int32_t row) override { buttons.push_back(row); }
    void SetPageLabels(const std::string& total, const std::string& current) override
    {
        pages = total, currentPage = current;
    }
    void SetPageButtons(bool back, bool forward) override { backEnabled = back, forwardEnabled = forward; }
    void SetRefreshEnabled(bool enabled) override { refreshEnabled = enabled; }
    void SelectChallengeTab() override { challengeTabOn = true; }
    void ShowChallenge(const ArenaRecord& record) override { challenged = record; }
    void ShowResult(int32_t panel, const ArenaResultScreen& screen) override { results[panel] = screen; }
    void ShowMyArenas(const std::vector<ArenaRecord>& arenas,
                      const std::vector<ArenaGestures>& looks) override
    {
        myArenas = arenas;
        myGestures = looks;
    }
    void ShowTip(const std::string& text, bool showSure) override { tip = text, sure = showSure; }
    void HideTip() override { tip.clear(), sure = false; }
    void RaiseTip() override { ++raised; }
    std::string ArenaName() const override { return name; }
    void SetArenaName(const std::string& text) override { name = text; }
    std::string ArenaPassword() const override { return password; }
    void SetArenaPassword(const std::string& text) override { password = text; }
    std::string Stake() const override { return stake; }
    void SetStake(const std::string& text) override { stake = text; }
    std::string ChallengePassword() const override { return prompt; }
    void SetChallengePassword(const std::string& text) override { prompt = text; }
    int32_t ArenaGestureToggle() const override { return arenaGesture; }
    int32_t ChallengeGestureToggle() const override { return challengeGesture; }
    void SetPasswordHint(const std::string& text, const std::array<float, 3>& colour) override
    {
        hint = text, hintColour = colour;
    }
    int32_t CreateTickerLabel(const std::string& markup, bool vip) override
    {
        ticker.push_back({markup, vip, kTickerWaiting});
        return 100; // every ticker label is 100 units wide
    }
    void PlaceTickerLabel(int32_t x) override
    {
        ticker.front().x = x;
        places.emplace_back(ticker.front().markup, x);
    }
    void DestroyTickerLabel() override
    {
        gone.push_back(ticker.front().markup);
        ticker.erase(ticker.begin());
    }
    void ShowLoudSpeakerBg(bool shown) override { loudSpeakerBg = shown; }

    static constexpr int32_t kTickerWaiting = 9999;
    struct TickerLabel
    {
        std::string markup;
        bool vip = false;
        int32_t x = 0;
    };
    std::vector<TickerLabel> ticker;
    std::vector<std::string> gone;
    std::vector<std::pair<std::string, int32_t>> places;
    bool loudSpeakerBg = true;
    std::map<int32_t, ArenaGestures> rowGestures;
    std::map<int32_t, ArenaResultScreen> results;
    std::vector<ArenaGestures> myGestures;

    std::map<int32_t, bool> panels;
    std::map<int32_t, ArenaRecord> rows;
    std::vector<int32_t> buttons;
    std::string pages, currentPage;
    bool backEnabled = false, forwardEnabled = false, refreshEnabled = true, challengeTabOn = false;
    ArenaRecord challenged;
    std::vector<ArenaRecord> myArenas;
    std::string tip;
    bool sure = false;
    int raised = 0; // times the tip box went above every window
    std::string name, password, stake, prompt;
    int32_t arenaGesture = -1, challengeGesture = -1;
    std::string hint;
    std::array<float, 3> hintColour{};
};

class StoneFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The game's state, which publishes the live controller, for this test alone.
        RegisterStoneStateStartup();
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(STONE_SCENARIOS "/stone.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;
        Response::SetLoadedScene(GameScene::Stone);
        UserInfo::str_UserNickname() = "Player";
        UserInfo::str_Hall_totalScore() = "25000";
        HallClass::str_Hall_IntLevel = {"10", "0", "500", "2000", "0", "0", "5", "3"};
        HallClass::str_BetCount = {"10", "50", "100"};

        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gStoneClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&StoneClient);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Connected; }));
        MakeStone();
    }
    // A new game on a new screen, awake.
    void MakeStone()
    {
        m_Stone.reset();
        m_View = FakeStoneView();
        StoneServices services;
        services.loadScene = [this](const std::string& scene) { m_Loads.push_back(scene); };
        services.startLevel = [this](const std::string& level) { m_Levels.push_back("start " + level); };
        services.finishLevel = [this](const std::string& level) { m_Levels.push_back("finish " + level); };
        services.failLevel = [this](const std::string& level) { m_Levels.push_back("fail " + level); };
        services.closeAllWindows = [this] { m_Levels.push_back("windows closed"); };
        services.connected = [this] { return m_Up; };
        services.openBank = [this] { ++m_BankOpened; };
        services.openClubDole = [this] { ++m_ClubDoleOpened; };
        services.clubDolePoints = [this](const std::string& points) { m_ClubDolePoints = points; };
        m_Stone = std::make_unique<StoneController_Phone>(m_View, std::move(services));
        m_Stone->Awake();
    }
    void TearDown() override
    {
        m_Stone.reset();
        JsonEvent::SetLiveClientQuery(nullptr);
        gStoneClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        SceneState::Reset();
    }
    // The player's frames at 25 ms each (the scene runs at 40 frames a second): the
    // connection's poll, then the game's Update.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            if (m_Stone)
                m_Stone->Update(0.025f);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // Frames of `seconds` of game time, without waiting on the server.
    void RunSeconds(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.025f)
            m_Stone->Update(0.025f);
    }
    std::vector<int32_t> ReceivedIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& frame : m_Server->Received())
            ids.push_back(frame.MainID);
        return ids;
    }
    // A message as the router hands it over.
    void Receive(int32_t mainId, const std::string& payload)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(payload.begin(), payload.end());
        m_Stone->OnExtensionResponse(message);
    }
    std::string LastSent(int32_t mainId) const
    {
        std::string text;
        for (const auto& frame : m_Server->Received())
            if (frame.MainID == mainId)
                text = frame.Text();
        return text;
    }
    // Started, with the first page of the list on screen.
    void StartWithList()
    {
        m_Stone->Start();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.rows.size() == 8; }));
    }
    // The create panel opened and filled in: the name and the scissors.
    void FillCreatePanel(const std::string& name)
    {
        m_Stone->OnToggle_ArenaClick();
        m_Stone->Update(0.025f);
        m_View.name = name;
        m_View.arenaGesture = 1;
        m_Stone->OnToggle_Arena_ScissorClick();
    }
    // The challenge of page row `row` and the panel it leads to.
    void Challenge(int32_t row, int32_t panel)
    {
        m_Stone->OnChallengeButtonClick(row);
        m_Stone->Update(0.025f);
        ASSERT_TRUE(m_Stone->PanelShown(panel));
    }
    // Tiger's password "open" sent and its prompt given up; the list asked for by 取消 comes with a
    // second arena behind a password, Wolf (the server's own answers are not read: the connection
    // is not polled here), and Wolf's prompt opens.
    void GiveUpTigersPromptForWolfs()
    {
        Challenge(1, 3);
        m_View.prompt = "open";
        m_Stone->OnBtn_Sure_ArenaPasswordClick();
        m_Stone->OnBtn_Cancel_ArenaPasswordClick();
        m_Stone->Update(0.025f);
        Receive(309, "309%list%12,Tiger,Bob,2000,1,null,-1,-1,1,12:01,0,5%"
                     "20,Wolf,Kim,3000,1,null,-1,-1,2,12:07,0,5");
        m_Stone->Update(0.025f);
        Challenge(1, 3);
    }

    LogCapture m_Log;
    FakeStoneView m_View;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::unique_ptr<StoneController_Phone> m_Stone;
    bool m_Connected = false;
    bool m_Up = true;
    std::vector<std::string> m_Loads;
    // The analytics' level reports and the windows closed, in order.
    std::vector<std::string> m_Levels;
    int m_BankOpened = 0;
    int m_ClubDoleOpened = 0;
    std::string m_ClubDolePoints;
};

TEST_F(StoneFlowTest, StartAsksForPointsAndListAndDrawsTheFirstPage)
{
    m_Stone->Start();
    EXPECT_EQ(m_View.stake, "500");
    EXPECT_FALSE(m_View.refreshEnabled);
    EXPECT_TRUE(m_Stone->PanelShown(2));
    ASSERT_TRUE(
        RunFramesUntil([&] { return m_View.rows.size() == 8 && StoneClass::int_currentTotalScore != 0; }));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{113, 309}));
    EXPECT_EQ(StoneClass::int_currentTotalScore, 25000);
    EXPECT_EQ(m_View.rows[0], (ArenaRecord{"11", "Dragon", "Alice", "1000", "0", "null", "-1", "-1", "0",
                                           "12:00", "0", "5"}));
    // Buttons only for the open arenas (result "-1"): not the won one (row 2) nor the expired (row 3).
    EXPECT_EQ(m_View.buttons, (std::vector<int32_t>{0, 1, 4, 5, 6, 7}));
    EXPECT_EQ(m_View.pages, "2");
    EXPECT_EQ(m_View.currentPage, "1");
    EXPECT_FALSE(m_View.backEnabled);
    EXPECT_TRUE(m_View.forwardEnabled);
    // The lock-out ends half a second after the refresh; a refresh during it starts it again.
    RunSeconds(0.3f);
    m_Stone->OnBtn_RefreshListClick();
    RunSeconds(0.45f);
    EXPECT_FALSE(m_View.refreshEnabled);
    RunSeconds(0.1f);
    EXPECT_TRUE(m_View.refreshEnabled);
}

TEST_F(StoneFlowTest, PagingDrawsTheSecondPageAndKeepsWithinTheList)
{
    StartWithList();
    EXPECT_EQ(StoneController_Phone::PageCount(0), 1);
    EXPECT_EQ(StoneController_Phone::PageCount(8), 1);
    EXPECT_EQ(StoneController_Phone::PageCount(9), 2);

    m_Stone->OnBtn_PageDownClick();
    m_Stone->Update(0.025f);
    ASSERT_EQ(m_View.rows.size(), 1u);
    EXPECT_EQ(m_View.rows[0][1], "Last");
    EXPECT_EQ(m_View.buttons, std::vector<int32_t>{0});
    EXPECT_EQ(m_View.currentPage, "2");
    EXPECT_TRUE(m_View.backEnabled);
    EXPECT_FALSE(m_View.forwardEnabled);

    // Down on the last page changes nothing but the labels; up goes back.
    m_Stone->OnBtn_PageDownClick();
    EXPECT_EQ(StoneClass::int_currentPage, 1);
    m_Stone->OnBtn_PageUpeClick();
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.rows.size(), 8u);
    EXPECT_EQ(m_View.currentPage, "1");
    m_Stone->OnBtn_EndPageClick();
    EXPECT_EQ(StoneClass::int_currentPage, 1);
    m_Stone->OnBtn_FirstPageClick();
    EXPECT_EQ(StoneClass::int_currentPage, 0);
}

// The arenas all gone when the list is refreshed (taken or closed by their owners): the page
// empties instead of keeping the arenas of the last list with challenge buttons that lead nowhere.
TEST_F(StoneFlowTest, ARefreshThatFindsNoArenasEmptiesThePage)
{
    StartWithList();
    m_Stone->OnBtn_PageDownClick();
    m_Stone->Update(0.025f);
    ASSERT_EQ(m_View.currentPage, "2");
    m_Stone->OnBtn_RefreshListClick();
    Receive(309, "309%list");
    m_Stone->Update(0.025f);
    EXPECT_TRUE(m_Stone->PanelShown(2));
    EXPECT_TRUE(m_View.rows.empty());
    EXPECT_TRUE(m_View.buttons.empty());
    EXPECT_EQ(m_View.pages, "1");
    EXPECT_EQ(m_View.currentPage, "1");
    EXPECT_FALSE(m_View.forwardEnabled);
}

TEST_F(StoneFlowTest, OpenArenaChallengedShowsTheResultWithTheWinningsLessTheFee)
{
    StartWithList();
    m_View.challengeGesture = 2;
    Challenge(0, 4);
    EXPECT_EQ(m_View.challenged[1], "Dragon");
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));
    EXPECT_EQ(LastSent(308), R"({"LoginID":"11","LoginPW":"","GestureChoice":"2"})");
    const ArenaResultScreen& screen = m_View.results[5];
    EXPECT_EQ(screen.result, "1");
    EXPECT_EQ(screen.points, "950");
    EXPECT_EQ(screen.fee, "系统收取胜方50点数手续费");
    EXPECT_EQ(screen.name, "Dragon");
    EXPECT_EQ(screen.owner, "Alice");
    EXPECT_EQ(screen.challenger, "Player");
    EXPECT_EQ(screen.time, "12:00");
    // Alice's stone and the player's paper, both plain.
    EXPECT_EQ(screen.gestures.owner, (GestureSprite{"st_01", false, false}));
    EXPECT_EQ(screen.gestures.challenger, (GestureSprite{"b_01", false, false}));
    EXPECT_FALSE(m_Stone->PanelShown(4));
}

TEST_F(StoneFlowTest, RefusedChallengeShowsItsTipAndKeepsTheGesturePanel)
{
    StartWithList();
    Challenge(4, 4); // the player's own arena
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return !m_View.tip.empty(); }));
    EXPECT_EQ(m_Stone->TipCode(), "9");
    EXPECT_EQ(m_View.tip, "不能挑战自己的擂台");
    EXPECT_TRUE(m_Stone->PanelShown(4));
    EXPECT_FALSE(m_Stone->PanelShown(5));
}

TEST_F(StoneFlowTest, PasswordedArenaEntersThroughItsPassword)
{
    StartWithList();
    Challenge(1, 3);
    m_View.prompt = "nope";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.tip == "密码错误！"; }));
    EXPECT_TRUE(m_Stone->PanelShown(3));
    // The wrong-password tip closes after just over 1.5 s.
    RunSeconds(1.45f);
    EXPECT_EQ(m_View.tip, "密码错误！");
    RunSeconds(0.1f);
    EXPECT_TRUE(m_View.tip.empty());

    m_View.prompt = "open";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(4); }));
    EXPECT_EQ(LastSent(307), R"({"LoginID":"12","LoginPW":"open"})");
    EXPECT_EQ(m_View.challenged[1], "Tiger");
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));
    EXPECT_EQ(LastSent(308), R"({"LoginID":"12","LoginPW":"open","GestureChoice":"-1"})");
    EXPECT_EQ(m_View.results[5].result, "2");
    EXPECT_EQ(m_View.results[5].points, "");

    // The password's acceptance and the result sent again, once the player is back at the list,
    // neither open the gesture panel for a second challenge nor the result again.
    m_Stone->OnToggle_ChallengeClick();
    RunSeconds(0.1f);
    ASSERT_TRUE(m_Stone->PanelShown(2));
    Receive(307, "307%pw%1");
    Receive(308, "308%bet%2%0%0%0%0");
    RunSeconds(0.1f);
    EXPECT_TRUE(m_Stone->PanelShown(2));
    EXPECT_FALSE(m_Stone->PanelShown(4) || m_Stone->PanelShown(5));
}

// The prompt given up, or the create panel left for the list, while its request was on its way:
// the acceptance, coming after, leaves the player on the list he went to, and the list he asked
// for is drawn.
TEST_F(StoneFlowTest, AnAcceptanceAfterItsPanelWasLeftLeavesTheList)
{
    StartWithList();
    struct Crossing
    {
        const char* name;
        std::function<void()> ask;   // the request, on its panel
        std::function<void()> leave; // the player's move before its reply
        int32_t panel;               // the panel the reply would open
    };
    const Crossing crossings[] = {
        {"password then 取消",
         [&]
         {
             Challenge(1, 3);
             m_View.prompt = "open";
             m_Stone->OnBtn_Sure_ArenaPasswordClick();
         },
         [&] { m_Stone->OnBtn_Cancel_ArenaPasswordClick(); }, 4},
        {"set-up then the list's tab",
         [&]
         {
             FillCreatePanel("Rock,Hard");
             m_Stone->OnBtn_ArenaSureClick();
         },
         [&] { m_Stone->OnToggle_ChallengeClick(); }, 1},
    };
    for (const Crossing& crossing : crossings)
    {
        SCOPED_TRACE(crossing.name);
        crossing.ask();
        crossing.leave();
        m_View.rows.clear();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.rows.size() == 8; }));
        RunSeconds(0.1f);
        EXPECT_TRUE(m_Stone->PanelShown(2));
        EXPECT_FALSE(m_Stone->PanelShown(crossing.panel));
    }
    // The arenas' buttons answer again.
    Challenge(0, 4);
}

// The prompt given up and an arena's 挑战 pressed again before the acceptance came: the prompt
// now on screen waits for its own password, for the same arena as for another one.
TEST_F(StoneFlowTest, AnAcceptanceForAPromptGivenUpLeavesTheNewPromptWaiting)
{
    StartWithList();
    GiveUpTigersPromptForWolfs();
    ASSERT_EQ(m_View.buttons.size(), 2u);
    ASSERT_EQ(StoneClass::str_loginID, "20");
    Receive(307, "307%password%1");
    m_Stone->Update(0.025f);
    EXPECT_TRUE(m_Stone->PanelShown(3));
    EXPECT_FALSE(m_Stone->PanelShown(4));
    EXPECT_TRUE(m_Log.ContainsText("an arena password's acceptance"));

    // Tiger's prompt opened afresh: the same holds, and the next password typed is the one sent.
    m_Stone->OnBtn_Cancel_ArenaPasswordClick();
    m_Stone->Update(0.025f);
    Receive(309, "309%list%12,Tiger,Bob,2000,1,null,-1,-1,1,12:01,0,5");
    m_Stone->Update(0.025f);
    Challenge(0, 3);
    m_View.prompt = "open";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    m_Stone->OnBtn_Cancel_ArenaPasswordClick();
    m_Stone->Update(0.025f);
    Receive(309, "309%list%12,Tiger,Bob,2000,1,null,-1,-1,1,12:01,0,5");
    m_Stone->Update(0.025f);
    Challenge(0, 3);
    Receive(307, "307%password%1");
    m_Stone->Update(0.025f);
    EXPECT_TRUE(m_Stone->PanelShown(3));
    EXPECT_FALSE(m_Stone->PanelShown(4));
}

// The prompt given up, another arena's prompt opened and its 确定 pressed while the first password
// is still on its way: that press goes out as soon as the first answer comes (and is dropped), and
// its own acceptance opens the challenge panel with that password.
TEST_F(StoneFlowTest, AConfirmPressedWhileAGivenUpPasswordIsOnItsWayGoesOutWhenItsAnswerComes)
{
    StartWithList();
    GiveUpTigersPromptForWolfs();
    m_View.prompt = "wolf";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    const auto sent307 = [&]
    {
        const auto frames = m_Server->Received();
        return std::count_if(frames.begin(), frames.end(),
                             [](const auto& frame) { return frame.MainID == 307; });
    };
    // Tiger's acceptance: dropped, and Wolf's password goes out.
    Receive(307, "307%password%1");
    m_Stone->Update(0.025f);
    EXPECT_TRUE(m_Stone->PanelShown(3));
    ASSERT_TRUE(WaitUntil([&] { return sent307() == 2; }));
    EXPECT_EQ(LastSent(307), R"({"LoginID":"20","LoginPW":"wolf"})");
    Receive(307, "307%password%1");
    m_Stone->Update(0.025f);
    EXPECT_TRUE(m_Stone->PanelShown(4));
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(WaitUntil([&] { return !LastSent(308).empty(); }));
    EXPECT_EQ(LastSent(308), R"({"LoginID":"20","LoginPW":"wolf","GestureChoice":"-1"})");

    // A press on a prompt given up in its turn sends nothing once the line is free.
    MakeStone();
    StartWithList();
    const auto before = sent307();
    GiveUpTigersPromptForWolfs();
    m_View.prompt = "wolf";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    m_Stone->OnBtn_Cancel_ArenaPasswordClick();
    m_Stone->Update(0.025f);
    ASSERT_TRUE(WaitUntil([&] { return sent307() == before + 1; }));
    Receive(307, "307%password%1");
    m_Stone->Update(0.025f);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sent307(), before + 1);
    EXPECT_TRUE(m_Stone->PanelShown(2));
}

TEST_F(StoneFlowTest, PasswordIsSentOnlyForTheArenaItWasTypedFor)
{
    StartWithList();
    Challenge(1, 3);
    m_View.prompt = "open";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(4); }));
    m_Stone->OnBtn_CancelChallengeClick();
    m_Stone->Update(0.025f);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.buttons.size() == 6; }));
    Challenge(0, 4);
    EXPECT_TRUE(StoneClass::str_loginPW.empty());
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));
    EXPECT_EQ(LastSent(308), R"({"LoginID":"11","LoginPW":"","GestureChoice":"-1"})");
}

// A password typed and then given up (cancelled, or the prompt left for another arena) is not
// shown in the prompt the next time it opens.
TEST_F(StoneFlowTest, ThePasswordPromptOpensEmptyAfterAPasswordGivenUp)
{
    StartWithList();
    Challenge(1, 3);
    EXPECT_EQ(m_View.prompt, "");
    m_View.prompt = "nope";
    m_Stone->OnBtn_Cancel_ArenaPasswordClick();
    m_Stone->Update(0.025f);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.buttons.size() == 6; }));
    Challenge(1, 3);
    EXPECT_EQ(m_View.prompt, "");
    EXPECT_TRUE(StoneClass::str_loginPW.empty());
}

TEST_F(StoneFlowTest, CreateChecksInOrderAndSendsCommasFullWidth)
{
    StartWithList();
    m_Stone->OnToggle_ArenaClick();
    m_Stone->Update(0.025f);
    ASSERT_TRUE(m_Stone->PanelShown(0));
    EXPECT_TRUE(m_View.rows.empty());

    struct Case
    {
        std::string name, password;
        int32_t gesture;
        std::string tip;
    };
    const Case refused[] = {
        {"", "1", -1, "0"},        // the name first
        {"Rock", "1", -1, "5"},    // then the gesture
        {"Rock", "123", 0, "20"},  // then a password of 1 to 3 characters
        {"Rock", "密码", 0, "20"}, // counted in characters
    };
    for (const Case& c : refused)
    {
        m_View.name = c.name, m_View.password = c.password, m_View.arenaGesture = c.gesture;
        m_Stone->OnToggle_ArenaClick();
        m_View.name = c.name, m_View.password = c.password;
        m_Stone->OnBtn_ArenaSureClick();
        EXPECT_EQ(m_Stone->TipCode(), c.tip) << c.name << "/" << c.password;
    }

    m_View.name = "Taken";
    m_View.password.clear();
    m_Stone->OnBtn_CountClick(2);
    EXPECT_EQ(m_View.stake, "600");
    m_Stone->OnBtn_ArenaSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->TipCode() == "1"; }));
    EXPECT_EQ(LastSent(306),
              R"({"ArenaName":"Taken","GestureChoice":"0","ArenaScore":"600","ArenaPassword":""})");

    m_View.name = "Rock,Hard";
    m_View.password = "a,bc";
    m_Stone->OnBtn_ArenaSureClick();
    EXPECT_EQ(m_View.name, "Rock，Hard");
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(1); }));
    EXPECT_EQ(
        LastSent(306),
        R"({"ArenaName":"Rock\uFF0CHard","GestureChoice":"0","ArenaScore":"600","ArenaPassword":"a\uFF0Cbc"})");
    // Created: its button leads to the list, under the list's tab.
    m_Stone->OnBtn_MyArenaClick();
    EXPECT_TRUE(m_View.challengeTabOn);
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(2); }));
}

// A hurried second press of a sending button before its reply sends nothing more: one
// password, one challenge (one stake), one new arena; after the reply the buttons send again.
TEST_F(StoneFlowTest, ASecondPressBeforeTheReplySendsNothing)
{
    const auto count = [&](int32_t mainId)
    {
        const std::vector<int32_t> ids = ReceivedIds();
        return std::count(ids.begin(), ids.end(), mainId);
    };
    StartWithList();
    Challenge(1, 3);
    m_View.prompt = "open";
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    m_Stone->OnBtn_Sure_ArenaPasswordClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(4); }));
    EXPECT_EQ(count(307), 1);
    m_Stone->OnBtn_ChallengeSureClick();
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));
    EXPECT_EQ(count(308), 1);

    FillCreatePanel("Taken");
    m_Stone->OnBtn_ArenaSureClick();
    m_Stone->OnBtn_ArenaSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->TipCode() == "1"; }));
    EXPECT_EQ(count(306), 1);
    m_View.name = "Rock,Hard";
    m_Stone->OnBtn_ArenaSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(1); }));
    EXPECT_EQ(count(306), 2);
}

// A challenge's gesture is not taken for a new arena whose own gesture toggles are all off.
TEST_F(StoneFlowTest, CreateAfterAChallengeAsksForItsOwnGesture)
{
    StartWithList();
    m_View.challengeGesture = 2;
    Challenge(0, 4);
    m_Stone->OnBtn_ChallengeSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));

    m_View.arenaGesture = -1;
    m_Stone->OnToggle_ArenaClick();
    m_Stone->Update(0.025f);
    m_View.name = "Rock,Hard";
    m_Stone->OnBtn_ArenaSureClick();
    EXPECT_EQ(m_Stone->TipCode(), "5");
    RunSeconds(2.1f);
    // Once a gesture of the panel is on, it is the one sent.
    m_View.arenaGesture = 1;
    m_Stone->OnToggle_Arena_ScissorClick();
    m_Stone->OnBtn_ArenaSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(1); }));
    EXPECT_NE(LastSent(306).find(R"("GestureChoice":"1")"), std::string::npos) << LastSent(306);
}

TEST_F(StoneFlowTest, StakeStepsStopAtThePlayersPoints)
{
    m_Stone->Start();
    UserInfo::str_Hall_totalScore() = "540";
    m_Stone->OnBtn_CountClick(0);
    EXPECT_EQ(m_View.stake, "510");
    EXPECT_TRUE(m_Log.ContainsText("!!!!!!!!!!___510___Btn_Count0"));
    m_Stone->OnBtn_CountClick(1);
    EXPECT_EQ(m_View.stake, "540");
    m_View.stake = "lots";
    m_Stone->OnBtn_CountClick(0);
    EXPECT_EQ(m_View.stake, "lots");
}

TEST_F(StoneFlowTest, PointsFiguresReadAsTheServersWriteThem)
{
    m_Stone->Start();
    // A sign and blanks around the digits still give the figure; a fraction or an exponent
    // leaves the points as they were.
    const std::pair<const char*, int64_t> cases[] = {
        {" 123456", 123456}, {"+5", 5},    {"0123456", 123456}, {"123456.0", 123456},
        {"1e5", 123456},     {"", 123456}, {"-0", 0},           {"9007199254740993 ", 9007199254740993},
    };
    for (const auto& [figure, points] : cases)
    {
        Receive(113, std::string("113%score%") + figure);
        EXPECT_EQ(StoneClass::int_currentTotalScore, points) << '"' << figure << '"';
    }
    UserInfo::str_Hall_totalScore() = " 540";
    m_Stone->OnBtn_CountClick(0);
    m_Stone->OnBtn_CountClick(1);
    EXPECT_EQ(m_View.stake, " 540");
}

TEST_F(StoneFlowTest, PointsAndStakesPastThirtyTwoBits)
{
    m_Stone->Start();
    Receive(113, "113%score%9223372036854000950");
    EXPECT_EQ(StoneClass::int_currentTotalScore, 9223372036854000950);
    EXPECT_EQ(m_ClubDolePoints, "9223372036854000950");

    struct Case
    {
        const char* points;
        const char* stake;
        int32_t step;
        const char* shown;
    };
    const Case cases[] = {
        {"5000000000", "4000000000", 2, "4000000100"},
        {"5000000000", "4999999990", 1, "5000000000"},
        {"9223372036854775807", "9223372036854775800", 2, "9223372036854775807"},
    };
    for (const Case& c : cases)
    {
        UserInfo::str_Hall_totalScore() = c.points;
        m_View.stake = c.stake;
        m_Stone->OnBtn_CountClick(c.step);
        EXPECT_EQ(m_View.stake, c.shown) << c.points << " " << c.stake;
    }
}

TEST_F(StoneFlowTest, TipsCloseAfterTheirTimes)
{
    m_Stone->Start();
    struct Case
    {
        int32_t mainId;
        std::string payload, text;
        float seconds;
    };
    const Case cases[] = {
        {306, "306%a%0%0", "擂台名不能为空", 2.0f},
        {306, "306%a%0%11", "等级需达到[FFFF00]10级[-]才能摆擂台,\n\r或者成为VIP突破等级限制!", 3.0f},
        {308, "308%a%6%0%0%0%0", "游戏点数少于[FFFF00]500[-]擂台点数", 2.0f},
        {308, "308%a%10%0%0%0%0", "个人资产须保留\n\r[FFFF00]2000[-]保障点数", 2.0f},
        // A code the game does not know.
        {306, "306%a%0%99", "未知错误！", 2.0f},
    };
    for (const Case& c : cases)
    {
        SocketClass::MessageStruct message;
        message.MainID = c.mainId;
        message.Data = ByteArray(c.payload.begin(), c.payload.end());
        m_Stone->OnExtensionResponse(message);
        RunSeconds(c.seconds - 0.05f);
        EXPECT_EQ(m_View.tip, c.text);
        RunSeconds(0.1f);
        EXPECT_TRUE(m_View.tip.empty()) << c.payload;
    }
}

TEST_F(StoneFlowTest, LostConnectionShowsItsNoticeUntilConfirmed)
{
    m_Stone->Start();
    m_Up = false;
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.tip, "您已断线，请重新登录");
    EXPECT_TRUE(m_View.sure);
    const int raised = m_View.raised;
    RunSeconds(5);
    EXPECT_EQ(m_View.tip, "您已断线，请重新登录");
    // Raised above every window in every frame of the loss, after its 3 s too.
    EXPECT_GE(m_View.raised - raised, 150);
    m_Stone->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_TRUE(LoginClass::isclearEdit());
    EXPECT_EQ(m_Levels, (std::vector<std::string>{"start Stone_Phone", "fail 5_Stone", "windows closed"}));
}

// The signed-in-elsewhere notice replaces a short tip that is still running and stays until
// it is answered: neither that tip's nor a later tip's pass rewrites or hides it.
TEST_F(StoneFlowTest, TheSignedInElsewhereNoticeReplacesAnyTipAndStaysUntilConfirmed)
{
    m_Stone->Start();
    const auto receive = [&](int32_t mainId, const std::string& payload)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(payload.begin(), payload.end());
        m_Stone->OnExtensionResponse(message);
    };
    receive(306, "306%a%0%0");
    RunSeconds(0.5f);
    EXPECT_EQ(m_View.tip, "擂台名不能为空");
    const int raised = m_View.raised;
    receive(10002, "10002%kick");
    const std::string notice = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    RunSeconds(3);
    EXPECT_EQ(m_View.tip, notice);
    EXPECT_TRUE(m_View.sure);
    EXPECT_EQ(m_View.raised - raised, 1) << "above a window open over the game (the strongbox's)";
    receive(306, "306%a%0%11");
    // A leave asked for before the notice and granted after it keeps the game and the notice.
    receive(302, "302%quit");
    EXPECT_TRUE(m_Loads.empty());
    m_Up = false; // the server closed the connection after its notice
    RunSeconds(5);
    EXPECT_EQ(m_View.tip, notice);
    EXPECT_TRUE(m_View.sure);
    m_Stone->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_TRUE(LoginClass::isclearEdit());
}

TEST_F(StoneFlowTest, OwnArenasAndLeaving)
{
    StartWithList();
    m_Stone->OnToggle_MyArenaClick();
    EXPECT_TRUE(m_Stone->PanelShown(7));
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.myArenas.size() == 2; }));
    EXPECT_EQ(m_View.myArenas[1][0], "Hill");
    EXPECT_EQ(m_View.myArenas[0][7], "Dan");
    // Closing pressed twice in a hurry asks once.
    m_Stone->OnBtn_CloseStoneClick();
    m_Stone->OnBtn_CloseStoneClick();
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    (void)m_Server->WaitForReceived(ReceivedIds().size() + 1, std::chrono::milliseconds(300));
    const std::vector<int32_t> ids = ReceivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ToInt(MsgID::StoneExit)), 1);
    EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
    EXPECT_EQ(m_Levels, (std::vector<std::string>{"start Stone_Phone", "finish Stone_Phone"}));
}

// A leaving the server never answers keeps the player in the game only for the reply's wait:
// presses before it ask nothing more, then the player is told and the close button asks again,
// and the reply that comes at last loads the hall.
TEST_F(StoneFlowTest, AnUnansweredLeavingIsGivenUpAndCanBeAskedAgain)
{
    StartWithList();
    const auto leavings = [&](size_t expected)
    {
        (void)m_Server->WaitForReceived(m_Server->Received().size() + 1, std::chrono::milliseconds(200));
        const std::vector<int32_t> ids = ReceivedIds();
        EXPECT_EQ(size_t(std::count(ids.begin(), ids.end(), ToInt(MsgID::StoneExit))), expected);
    };
    m_Stone->OnBtn_CloseStoneClick();
    leavings(1);
    // Frames without the connection's poll: the server's reply stays unread, as one never sent.
    RunSeconds(float(kReplyWaitSeconds) - 0.5f);
    m_Stone->OnBtn_CloseStoneClick();
    leavings(1);
    EXPECT_NE(m_View.tip, kNoReplyText);
    RunSeconds(1.0f);
    EXPECT_EQ(m_View.tip, kNoReplyText);
    EXPECT_FALSE(m_View.sure);
    RunSeconds(float(kNoReplyTipSeconds) + 0.25f);
    EXPECT_TRUE(m_View.tip.empty());
    m_Stone->OnBtn_CloseStoneClick();
    leavings(2);
    EXPECT_TRUE(m_Loads.empty());
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Loads.front(), "2_Hall");
}

// A list shows only as the answer to its own tab's request: the arena list that comes after the
// player moved to the own arenas (or to the create panel), the own arenas that come after the
// player went back to the list, and a list sent twice leave the page the player is on.
TEST_F(StoneFlowTest, AListReplyShowsOnlyOnTheTabThatAskedForIt)
{
    StartWithList();
    const std::string late = "309%list%21,Late,Zed,700,0,null,-1,-1,0,12:00,0,5";
    const std::string mine = "310%mine%Rock,1000,0,2,1,0,x,Dan,12:10,0";
    m_Stone->OnBtn_RefreshListClick();
    m_Stone->OnToggle_MyArenaClick();
    Receive(310, mine);
    Receive(309, late);
    RunSeconds(0.1f);
    EXPECT_TRUE(m_Stone->PanelShown(7));
    EXPECT_FALSE(m_Stone->PanelShown(2));
    EXPECT_EQ(m_View.myArenas.size(), 1u);

    m_Stone->OnToggle_ChallengeClick();
    Receive(310, mine);
    RunSeconds(0.1f);
    EXPECT_TRUE(m_Stone->PanelShown(2));
    EXPECT_FALSE(m_Stone->PanelShown(7));
    Receive(309, late);
    RunSeconds(0.1f);
    ASSERT_EQ(m_View.rows.size(), 1u);
    EXPECT_EQ(m_View.rows[0][1], "Late");

    // The same list again, on the challenge of its arena: the gesture panel stays.
    Challenge(0, 4);
    Receive(309, late);
    RunSeconds(0.1f);
    EXPECT_TRUE(m_Stone->PanelShown(4));
    EXPECT_FALSE(m_Stone->PanelShown(2));

    m_Stone->OnToggle_ChallengeClick();
    m_Stone->OnToggle_ArenaClick();
    RunSeconds(0.1f);
    Receive(309, late);
    RunSeconds(0.1f);
    EXPECT_TRUE(m_Stone->PanelShown(0));
    EXPECT_FALSE(m_Stone->PanelShown(2));

    // Asked for on the list and answered once the player has gone on to an arena's gesture
    // panel: he stays there.
    m_Stone->OnToggle_ChallengeClick();
    Challenge(0, 4);
    Receive(309, late);
    m_Stone->Update(0.025f);
    EXPECT_TRUE(m_Stone->PanelShown(4));
    EXPECT_FALSE(m_Stone->PanelShown(2));
}

TEST_F(StoneFlowTest, PasswordStrengthHint)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abcd", "密码强度：弱"},  {"1234", "密码强度：弱"}, {"ab12", "密码强度：中"},
        {"ab12!", "密码强度：强"}, {"", "需加密请填写密码"},
    };
    for (const auto& [password, hint] : cases)
    {
        m_Stone->RegexPassword(password);
        EXPECT_EQ(m_View.hint, hint) << password;
    }
    m_View.hint = "before";
    m_Stone->RegexPassword("!!!!");
    EXPECT_EQ(m_View.hint, "before");
}
} // namespace

namespace
{
GestureSprite Plain(const char* sprite)
{
    return GestureSprite{sprite, false, false};
}
GestureSprite Grey(const char* sprite)
{
    return GestureSprite{sprite, true, false};
}
const GestureSprite kUnchanged{};
const GestureSprite kHidden{"", false, true};

TEST(StoneGestures, ListRowsAndOwnArenasPictureTheirGestures)
{
    struct Case
    {
        const char* what;
        ArenaRecord record;
        bool own;
        ArenaGestures expected;
    };
    const Case cases[] = {
        // List rows: result R[7], owner's gesture R[8], challenger's R[6].
        {"owner lost",
         {"1", "a", "o", "500", "0", "Dan", "1", "1", "0"},
         false,
         {true, Grey("st_02"), Plain("jd_01")}},
        {"owner won",
         {"1", "a", "o", "500", "0", "Dan", "2", "0", "1"},
         false,
         {true, Plain("jd_01"), Grey("b_02")}},
        {"draw: the challenger's gesture twice",
         {"1", "a", "o", "500", "0", "Dan", "2", "2", "2"},
         false,
         {true, Grey("b_02"), Grey("b_02")}},
        {"draw of an unknown gesture greys both pictures",
         {"1", "a", "o", "500", "0", "Dan", "7", "2", "7"},
         false,
         {true, GestureSprite{"", true, false}, GestureSprite{"", true, false}}},
        {"unknown owner gesture in a win keeps its picture",
         {"1", "a", "o", "500", "0", "Dan", "2", "1", "9"},
         false,
         {true, kUnchanged, Plain("b_01")}},
        {"expired unchallenged: no pictures", {"1", "a", "o", "800", "0", "null", "-1", "3", "2"}, false, {}},
        // Own arenas: result M[4], the player's gesture M[2], the challenger's M[3].
        {"own arena won", {"Rock", "1000", "0", "1", "0"}, true, {true, Plain("st_01"), Grey("jd_02")}},
        {"own arena lost", {"Rock", "1000", "0", "2", "1"}, true, {true, Grey("st_02"), Plain("b_01")}},
        {"own arena lost to an unknown gesture",
         {"Rock", "1000", "0", "x", "1"},
         true,
         {true, Grey("st_02"), kHidden}},
        {"own arena drawn", {"Rock", "1000", "1", "1", "2"}, true, {true, Grey("jd_02"), Grey("jd_02")}},
        {"own arena still open", {"Hill", "500", "1", "-1", "-1"}, true, {true, Plain("jd_02"), kUnchanged}},
        {"own arena expired", {"Hill", "500", "2", "-1", "3"}, true, {true, Plain("b_02"), kUnchanged}},
    };
    for (const Case& c : cases)
    {
        const ArenaGestures gestures = c.own ? StoneController_Phone::MyArenaGestures(c.record)
                                             : StoneController_Phone::ListRowGestures(c.record);
        EXPECT_EQ(gestures, c.expected) << c.what;
    }
    // "Plain" here only names the form: the colour of a plain picture is left as it is.
    EXPECT_FALSE(StoneController_Phone::MyArenaGestures({"Hill", "500", "1", "-1", "-1"}).owner.grey);
}

TEST_F(StoneFlowTest, FinishedArenaPanelAndOwnArenaPictures)
{
    StartWithList();
    // Row 2 holds arena 13, which Dan won with paper against Carl's stone.
    EXPECT_EQ(m_View.rowGestures[2], (ArenaGestures{true, Grey("st_02"), Plain("b_01")}));
    EXPECT_FALSE(m_View.rowGestures[0].shown);
    Arena_ChallengeController_Phone finished;
    finished.int_type = 2;
    finished.int_index = 2;
    finished.OnClick();
    m_Stone->Update(0.025f);
    ASSERT_TRUE(m_Stone->PanelShown(6));
    const ArenaResultScreen& screen = m_View.results[6];
    EXPECT_EQ(screen.name, "Old");
    EXPECT_EQ(screen.challenger, "Dan");
    EXPECT_EQ(screen.result, "1");
    EXPECT_EQ(screen.points, "475");
    EXPECT_EQ(screen.fee, "系统收取胜方25点数手续费");
    EXPECT_EQ(screen.gestures.owner, Plain("st_01"));
    EXPECT_EQ(screen.gestures.challenger, Plain("b_01"));
    // The expired arena (row 3): nobody challenged it.
    finished.int_index = 3;
    finished.OnClick();
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.results[6].result, "3");
    EXPECT_EQ(m_View.results[6].points, "");
    // No challenger's gesture: its picture hides rather than keep Dan's paper.
    EXPECT_EQ(m_View.results[6].gestures.challenger, (GestureSprite{"", false, true}));

    m_Stone->OnToggle_MyArenaClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.myGestures.size() == 2; }));
    EXPECT_EQ(m_View.myGestures[0], (ArenaGestures{true, Grey("st_02"), Plain("b_01")}));
    EXPECT_EQ(m_View.myGestures[1], (ArenaGestures{true, Plain("jd_02"), kUnchanged}));
}

// The results of a challenge that are refusals raise their tips; an arena's own results do not.
TEST(StoneChallengeRefusals, EachRefusalRaisesItsTip)
{
    const std::pair<const char*, const char*> cases[] = {
        {"4", "7"}, {"6", "8"}, {"7", "9"}, {"8", "14"}, {"9", "15"}, {"10", "12"},
        {"-1", ""}, {"0", ""},  {"1", ""},  {"2", ""},   {"3", ""},   {"5", ""},
    };
    for (const auto& [result, tip] : cases)
        EXPECT_EQ(StoneController_Phone::ChallengeRefusalTip(result), tip) << result;
}

TEST(StoneResultPoints, LossShowsTheStakeAndAWinTheStakeLessTheFee)
{
    const std::array<const char*, 4> cases[] = {
        {"0", "1000", "50", "1000"},
        {"1", "1000", "50", "950"},
        {"2", "1000", "50", ""},
        {"3", "1000", "0", ""},
        {"1", "abc", "50", ""},
        {"1", "1000", "", ""},
        {"1", "3000000000", "150000000", "2850000000"},
        // Exact where the difference lies beyond the 64-bit range.
        {"1", "-9223372036854775808", "1", "-9223372036854775809"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoneController_Phone::ResultPoints(c[0], c[1], c[2]), c[3])
            << c[0] << " " << c[1] << " " << c[2];
}

TEST_F(StoneFlowTest, LoudSpeakerTextsRunOneAfterTheOther)
{
    m_Stone->Start();
    EXPECT_FALSE(m_View.loudSpeakerBg);
    // Two texts in one frame: a type-3 text from a VIP, then an ordinary one.
    Receive(154, "154%speaker%0%first%FF0000%3%1");
    Receive(154, "154%speaker%0%second%00FF00%1%0");
    EXPECT_EQ(m_Stone->TickerTextsWaiting(), 2u);
    m_Stone->Update(0.025f);
    ASSERT_EQ(m_View.ticker.size(), 1u);
    // Each text keeps its own message's colour and VIP mark.
    EXPECT_EQ(m_View.ticker[0].markup, "[FF0000]first[-]");
    EXPECT_TRUE(m_View.loudSpeakerBg);
    EXPECT_EQ(m_View.ticker[0].x, FakeStoneView::kTickerWaiting); // starts in the next frame
    m_Stone->Update(0.025f);
    ASSERT_EQ(m_View.ticker.size(), 2u);
    EXPECT_EQ(m_View.ticker[0].x, 199);
    EXPECT_EQ(m_View.ticker[1].markup, "[00FF00]second[-]");
    EXPECT_TRUE(m_View.ticker[0].vip);
    EXPECT_FALSE(m_View.ticker[1].vip);

    // One unit a frame. The first text is of type 3 and runs twice, whatever came after it: the
    // label (100 wide) goes back to the start once it passes -310, and goes below -360 on its
    // second pass; the second waits at its start until then.
    int32_t frames = 1;
    while (m_View.gone.empty() && frames < 2000)
    {
        EXPECT_EQ(m_View.ticker[1].x, FakeStoneView::kTickerWaiting);
        m_Stone->Update(0.025f);
        ++frames;
    }
    EXPECT_EQ(frames, 511 + 561);
    ASSERT_EQ(m_View.ticker.size(), 1u);
    EXPECT_TRUE(m_View.loudSpeakerBg);
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.ticker[0].x, 199);

    // The type-1 second text runs once even when a type-3 text comes while it runs, and the
    // type-3 text then runs twice.
    Receive(154, "154%speaker%0%third%FFFFFF%3%0");
    while (m_View.gone.size() < 3 && frames < 5000)
    {
        m_Stone->Update(0.025f);
        ++frames;
    }
    std::map<std::string, std::vector<int32_t>> passes; // where each label ran from, and turned back
    for (size_t i = 1; i < m_View.places.size(); ++i)
        if (m_View.places[i].first == m_View.places[i - 1].first && m_View.places[i].second == 199)
            passes[m_View.places[i].first].push_back(m_View.places[i - 1].second);
    EXPECT_EQ(passes["[FF0000]first[-]"], (std::vector<int32_t>{200, -311}));
    EXPECT_EQ(passes["[00FF00]second[-]"], (std::vector<int32_t>{200}));
    EXPECT_EQ(passes["[FFFFFF]third[-]"], (std::vector<int32_t>{200, -311}));
    ASSERT_EQ(m_View.gone,
              (std::vector<std::string>{"[FF0000]first[-]", "[00FF00]second[-]", "[FFFFFF]third[-]"}));
    EXPECT_FALSE(m_View.loudSpeakerBg);
    EXPECT_EQ(m_Stone->TickerLabels(), 0u);
}

// A first text of type 2 runs once, as one of type 0 or 1 does: no text before it has run.
TEST_F(StoneFlowTest, AFirstTickerTextOfType2RunsOnce)
{
    m_Stone->Start();
    Receive(154, "154%speaker%0%only%FFFFFF%2%0");
    for (int32_t frames = 0; m_View.gone.empty() && frames < 3000; ++frames)
        m_Stone->Update(0.025f);
    ASSERT_EQ(m_View.gone, std::vector<std::string>{"[FFFFFF]only[-]"});
    const auto starts = std::count_if(m_View.places.begin(), m_View.places.end(),
                                      [](const auto& place) { return place.second == 199; });
    EXPECT_EQ(starts, 1);
}

TEST_F(StoneFlowTest, BankAndReliefFundButtons)
{
    StartWithList();
    m_Stone->OnBtn_MyBankClick();
    EXPECT_EQ(m_BankOpened, 1);
    EXPECT_EQ(m_ClubDolePoints, "25000"); // the points reply reaches the fund's label

    // Without a guild the fund says so and asks nothing.
    ClubClass::str_ClubMsgRet = "0";
    m_Stone->OnBtn_ClubDoleClick();
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.tip, "请先加入公会");
    EXPECT_EQ(m_ClubDoleOpened, 0);
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "Btn_ClubDole click!"));

    ClubClass::str_ClubMsgRet = "7";
    m_Stone->OnBtn_ClubDoleClick();
    EXPECT_EQ(m_ClubDoleOpened, 1);
    ASSERT_TRUE(RunFramesUntil([&] { return ReceivedIds().size() == 3; }));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{113, 309, 113}));
}
} // namespace

namespace
{
const StateSlot kStoneFields[] = {
    {"stonecontroller",
     [] { StoneController_Phone::stonecontroller() = StateFieldMarker<StoneController_Phone>(); },
     [] { return StoneController_Phone::stonecontroller() != nullptr; }},
};
} // namespace

// The live controller is the running game's: a second start finds none of the first's.
TEST(StoneStateTest, ASecondStartFindsNoLiveControllerOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterStoneStateStartup, kStoneFields);
}

// Every message the game handles, in every place the player can stand with nothing asked of the
// server: once the tips' and the lock-out's times have run, the player stands where he stood
// (no answer to a request he did not make moves him), on one panel, with the refresh usable;
// the signed-in-elsewhere notice, once shown, stays with its confirm button whatever follows.
TEST_F(StoneFlowTest, EveryMessageInEveryPlaceLeavesTheScreenWhereThePlayerStood)
{
    const char* const places[] = {"list", "create", "created", "password", "gesture", "result", "own arenas"};
    const int32_t panelOf[] = {2, 0, 1, 3, 4, 5, 7};
    const std::pair<int32_t, const char*> messages[] = {
        {306, "306%arena%1"},
        {306, "306%arena%0%1"},
        {307, "307%password%1"},
        {307, "307%password%0"},
        {308, "308%bet%1%0%2%1000%50"},
        {308, "308%bet%4%0%0%0%0"},
        {309, "309%list%21,New,Zed,700,0,null,-1,-1,0,13:00,0,5"},
        {309, "309%list"},
        {310, "310%mine%Rock,1000,0,2,1,0,x,Dan,12:10,0"},
        {113, "113%score%26000"},
        {154, "154%x%hello%FFFFFF%0%0"},
        {10002, "10002%kick"},
    };
    const std::string notice = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    std::vector<std::string> faults;
    for (int place = 0; place < 7; ++place)
        // Alone, after a refusal's tip, after the signed-in-elsewhere notice.
        for (int second : {-1, 1, 11})
            for (const auto& [mainId, payload] : messages)
            {
                MakeStone();
                StartWithList();
                RunSeconds(1);
                m_View.arenaGesture = 0;
                m_View.challengeGesture = 1;
                m_View.prompt = "open";
                if (place == 1 || place == 2)
                {
                    m_Stone->OnToggle_ArenaClick();
                    m_Stone->Update(0.025f);
                }
                if (place == 2)
                {
                    m_View.name = "Rock,Hard";
                    m_Stone->OnBtn_ArenaSureClick();
                    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(1); }));
                }
                if (place == 3)
                    Challenge(1, 3);
                if (place == 4 || place == 5)
                    Challenge(0, 4);
                if (place == 5)
                {
                    m_Stone->OnBtn_ChallengeSureClick();
                    ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));
                }
                if (place == 6)
                {
                    m_Stone->OnToggle_MyArenaClick();
                    ASSERT_TRUE(RunFramesUntil([&] { return !m_View.myArenas.empty(); }));
                }
                RunSeconds(1);
                // One message, or two in a row (the second after the first's effects).
                std::string cell = std::string(places[place]) + " / " + payload;
                if (second >= 0)
                {
                    cell += " then " + std::string(messages[second].second);
                    Receive(messages[second].first, messages[second].second);
                    RunSeconds(0.5f);
                }
                Receive(mainId, payload);
                RunSeconds(4);
                int32_t shown = 0;
                for (int32_t panel = 0; panel < 8; ++panel)
                    shown += m_Stone->PanelShown(panel) ? 1 : 0;
                if (shown != 1)
                    faults.push_back(cell + ": " + std::to_string(shown) + " panels shown");
                if (!m_Stone->PanelShown(panelOf[place]))
                    faults.push_back(cell + ": the player was moved");
                if (!m_View.refreshEnabled)
                    faults.push_back(cell + ": the refresh stays locked");
                const bool kicked = mainId == 10002 || (second >= 0 && messages[second].first == 10002);
                if (kicked && (m_View.tip != notice || !m_View.sure))
                    faults.push_back(cell + ": the signed-in-elsewhere notice went");
                if (!kicked && !m_View.tip.empty())
                    faults.push_back(cell + ": the tip \"" + m_View.tip + "\" stays");
            }
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
}

// Ten challenges in a row, each back to the list through the result's button: the tenth result,
// list page and requests are the first's (nothing of one challenge carried into the next).
TEST_F(StoneFlowTest, TheTenthChallengeInARowEndsAsTheFirst)
{
    StartWithList();
    struct Round
    {
        std::vector<int32_t> sent;
        std::string result, points, fee, name, pages, currentPage;
        std::vector<int32_t> buttons;
        size_t rows = 0;
        bool refresh = false;
        bool operator==(const Round&) const = default;
    };
    std::vector<Round> rounds;
    for (int round = 1; round <= 10; ++round)
    {
        SCOPED_TRACE("challenge " + std::to_string(round));
        const size_t before = m_Server->Received().size();
        m_View.challengeGesture = 2;
        Challenge(0, 4);
        m_Stone->OnBtn_ChallengeSureClick();
        ASSERT_TRUE(RunFramesUntil([&] { return m_Stone->PanelShown(5); }));
        const ArenaResultScreen screen = m_View.results[5];
        m_View.results.clear();
        m_View.rows.clear();
        m_Stone->OnBtn_Back5Click();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.rows.size() == 8; }));
        RunSeconds(1);
        Round now{
            {},           screen.result,      screen.points,  screen.fee,         screen.name,
            m_View.pages, m_View.currentPage, m_View.buttons, m_View.rows.size(), m_View.refreshEnabled};
        for (size_t i = before; i < m_Server->Received().size(); ++i)
            now.sent.push_back(m_Server->Received()[i].MainID);
        EXPECT_EQ(now.sent, (std::vector<int32_t>{308, 309}));
        EXPECT_TRUE(m_Stone->PanelShown(2));
        rounds.push_back(now);
    }
    EXPECT_TRUE(rounds.front() == rounds.back());
    EXPECT_EQ(rounds.back().result, "1");
    EXPECT_EQ(rounds.back().points, "950");
}
