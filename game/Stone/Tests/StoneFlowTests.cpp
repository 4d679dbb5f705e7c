// The stone arena game against the scripted fake game server: the entry requests and the
// arena list, paging, challenges with and without a password, creating an arena, the tips.
#include "game/Stone/StoneController.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SocketClass.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/RouterClient.h"
#include "tools/fake-game-server/Scenario.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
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
    void AddListRow(int32_t row, const ArenaRecord& record) override { rows[row] = record; }
    void AddChallengeButton(int32_t row) override { buttons.push_back(row); }
    void SetPageLabels(const std::string& total, const std::string& current) override
    {
        pages = total, currentPage = current;
    }
    void SetPageButtons(bool back, bool forward) override { backEnabled = back, forwardEnabled = forward; }
    void SetRefreshEnabled(bool enabled) override { refreshEnabled = enabled; }
    void ShowChallenge(const ArenaRecord& record) override { challenged = record; }
    void ShowChallengeResult(const ArenaRecord& record, const std::string& code,
                             const std::string& shownPoints, const std::string& feeText,
                             const std::string& arenaGesture, const std::string& challengeGesture) override
    {
        resultArena = record, result = code, points = shownPoints, fee = feeText;
        gestures = {arenaGesture, challengeGesture};
    }
    void ShowMyArenas(const std::vector<ArenaRecord>& arenas) override { myArenas = arenas; }
    void ShowTip(const std::string& text, bool showSure) override { tip = text, sure = showSure; }
    void HideTip() override { tip.clear(), sure = false; }
    std::string ArenaName() const override { return name; }
    void SetArenaName(const std::string& text) override { name = text; }
    std::string ArenaPassword() const override { return password; }
    void SetArenaPassword(const std::string& text) override { password = text; }
    std::string Stake() const override { return stake; }
    void SetStake(const std::string& text) override { stake = text; }
    std::string ChallengePassword() const override { return prompt; }
    int32_t ArenaGestureToggle() const override { return arenaGesture; }
    int32_t ChallengeGestureToggle() const override { return challengeGesture; }
    void SetPasswordHint(const std::string& text, const std::array<float, 3>& colour) override
    {
        hint = text, hintColour = colour;
    }

    std::map<int32_t, bool> panels;
    std::map<int32_t, ArenaRecord> rows;
    std::vector<int32_t> buttons;
    std::string pages, currentPage;
    bool backEnabled = false, forwardEnabled = false, refreshEnabled = true;
    ArenaRecord challenged, resultArena, gestures;
    std::string result, points, fee;
    std::vector<ArenaRecord> myArenas;
    std::string tip;
    bool sure = false;
    std::string name, password, stake, prompt;
    int32_t arenaGesture = -1, challengeGesture = -1;
    std::string hint;
    std::array<float, 3> hintColour{};
};

class StoneFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeServers::Scenario scenario;
        std::string error;
        ASSERT_TRUE(FakeServers::LoadScenarioFile(STONE_SCENARIOS "/stone.scenario", scenario, error))
            << error;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        ASSERT_TRUE(m_Server->Start());
        Response::SetLoadedSceneNameSource([] { return std::string("5_Stone"); });
        UserInfo::str_UserNickname = "Player";
        UserInfo::str_Hall_totalScore = "25000";
        HallClass::str_Hall_IntLevel = {"10", "0", "500", "2000", "0", "0", "5", "3"};
        HallClass::str_BetCount = {"10", "50", "100"};

        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gStoneClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&StoneClient);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Connected; }));
        StoneServices services;
        services.loadScene = [this](const std::string& scene) { m_Loads.push_back(scene); };
        services.connected = [this] { return m_Up; };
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
        Response::Reset();
        UserInfo::Reset();
        LoginClass::Reset();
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
    // The challenge of page row `row` and the panel it leads to.
    void Challenge(int32_t row, int32_t panel)
    {
        m_Stone->OnChallengeButtonClick(row);
        m_Stone->Update(0.025f);
        ASSERT_TRUE(m_Stone->PanelShown(panel));
    }

    LogCapture m_Log;
    FakeStoneView m_View;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::unique_ptr<StoneController_Phone> m_Stone;
    bool m_Connected = false;
    bool m_Up = true;
    std::vector<std::string> m_Loads;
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
    m_Stone->OnBtn_PageUpClick();
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.rows.size(), 8u);
    EXPECT_EQ(m_View.currentPage, "1");
    m_Stone->OnBtn_EndPageClick();
    EXPECT_EQ(StoneClass::int_currentPage, 1);
    m_Stone->OnBtn_FirstPageClick();
    EXPECT_EQ(StoneClass::int_currentPage, 0);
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
    EXPECT_EQ(m_View.result, "1");
    EXPECT_EQ(m_View.points, "950");
    EXPECT_EQ(m_View.fee, "系统收取胜方50点数手续费");
    EXPECT_EQ(m_View.gestures, (ArenaRecord{"0", "2"}));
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
    EXPECT_EQ(m_View.result, "2");
    EXPECT_EQ(m_View.points, "");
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
}

TEST_F(StoneFlowTest, StakeStepsStopAtThePlayersPoints)
{
    m_Stone->Start();
    UserInfo::str_Hall_totalScore = "540";
    m_Stone->OnBtn_CountClick(0);
    EXPECT_EQ(m_View.stake, "510");
    m_Stone->OnBtn_CountClick(1);
    EXPECT_EQ(m_View.stake, "540");
    m_View.stake = "lots";
    m_Stone->OnBtn_CountClick(0);
    EXPECT_EQ(m_View.stake, "lots");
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
    // A code the game does not know stays.
    SocketClass::MessageStruct unknown;
    unknown.MainID = 306;
    const std::string payload = "306%a%0%99";
    unknown.Data = ByteArray(payload.begin(), payload.end());
    m_Stone->OnExtensionResponse(unknown);
    RunSeconds(10);
    EXPECT_EQ(m_View.tip, "未知错误！");
}

TEST_F(StoneFlowTest, LostConnectionShowsItsNoticeUntilConfirmed)
{
    m_Stone->Start();
    m_Up = false;
    m_Stone->Update(0.025f);
    EXPECT_EQ(m_View.tip, "您已断线，请重新登录");
    EXPECT_TRUE(m_View.sure);
    RunSeconds(5);
    EXPECT_EQ(m_View.tip, "您已断线，请重新登录");
    m_Stone->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_TRUE(LoginClass::isclearEdit);
}

TEST_F(StoneFlowTest, OwnArenasAndLeaving)
{
    StartWithList();
    m_Stone->OnToggle_MyArenaClick();
    EXPECT_TRUE(m_Stone->PanelShown(7));
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.myArenas.size() == 2; }));
    EXPECT_EQ(m_View.myArenas[1][0], "Hill");
    EXPECT_EQ(m_View.myArenas[0][7], "Dan");
    m_Stone->OnBtn_CloseStoneClick();
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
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
