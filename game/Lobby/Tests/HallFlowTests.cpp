// The hall against the scripted fake game server: its entry requests, the replies that fill
// its labels, sign-in row and experience bar, and the game entries that load the next scene.
#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/BridgeState.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SocketClass.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/StateStepRun.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
SocketClass::SocketClass* gHallClient = nullptr;
SocketClass::SocketClass* HallClient()
{
    return gHallClient;
}

struct FakeHallView : IHallView
{
    void SetLabel(Label which, const std::string& text) override { labels[which] = text; }
    float LevelExp() const override { return bar; }
    void SetLevelExp(float value) override { bar = value, barSteps.push_back(value); }
    void ShowSignInPrizes(const std::vector<std::string>& types, const std::vector<std::string>& prices,
                          const std::vector<std::string>& amounts) override
    {
        prizeTypes = types, prizePrices = prices, prizeAmounts = amounts;
    }
    void ShowMySignIn(const std::string& isSignIn, const std::string& days) override
    {
        signedIn = isSignIn, signInDays = days;
    }
    void ShowVIPLogo() override { vipLogo = true; }
    void HideVIPLogo() override { vipLogo = false; }
    void ShowTipsPanel(const std::string& text, bool showSure) override
    {
        notice = text, sure = showSure, holdsScreen = showSure;
    }
    void HoldScreenUnderTips() override { holdsScreen = true; }
    void HideTipsPanel() override { notice.clear(); }
    void RaiseTipsPanel() override { ++raised; }
    void SetBindingButtonShown(bool shown) override { bindingButton = shown; }
    void HideGuestUpgrade() override { ++guestUpgradeHidden; }
    void ShowArenaCount(const std::string& count) override { arena = count; }
    void ShowActivities() override { activitiesShown = true; }
    void ShowBulletins() override { bulletinsShown = true; }
    void ShowBulletinText(const std::string& id, const std::string& text) override { bulletins[id] = text; }
    void MarkActivityReceived(const std::string& id) override { received.push_back(id); }
    void SetRedPacketEmitting(bool emitting) override { redPacket.push_back(emitting); }

    std::map<Label, std::string> labels;
    float bar = 0;
    std::vector<float> barSteps;
    std::vector<std::string> prizeTypes, prizePrices, prizeAmounts;
    std::string signedIn, signInDays, notice;
    int raised = 0; // times the tips panel went above every window
    bool vipLogo = false;
    bool sure = false;
    bool holdsScreen = false; // the tips panel takes every press beside its card
    std::optional<bool> bindingButton;
    int guestUpgradeHidden = 0;
    std::string arena;
    bool activitiesShown = false, bulletinsShown = false;
    std::map<std::string, std::string> bulletins;
    std::vector<std::string> received;
    std::vector<bool> redPacket;
};

// The analytics slot the hall reports to, started with the network layer below.
struct BridgeStateRegistered
{
    BridgeStateRegistered() { RegisterBridgeStateStartup(); }
};

class HallFlowTest : public ::testing::Test
{
    BridgeStateRegistered m_Bridge;
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(LOBBY_SCENARIOS "/hall.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;
        // The lobby as the player starts it: the hall's slots are parts of its state; the
        // network run's driver stops it.
        RegisterLobbyStartup();
        Response::SetLoadedScene(GameScene::Hall);
        GameInfoForConfig::UniqueSerial() = "serial-7";
        UserInfo::str_UserID() = "1001";
        UserInfo::str_UserNickname() = "Player";
        HallClass::isOpenSignInPanel = true;

        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gHallClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&HallClient);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Connected; }));
        HallServices services;
        services.loadScene = [this](const std::string& name) { m_Loads.push_back(name); };
        // Up to a second for the queued 10001 to go out before the close.
        services.closeConnection = [this] { m_Client->CloseSocket(1); };
        services.shellEvent = [this](int32_t id, const std::string& text)
        { m_ShellEvents.emplace_back(id, text); };
        services.updateBindingInfo = [this] { ++m_BindingUpdates; };
        services.showBindingPanel = [this] { ++m_BindingOffers; };
        services.closeAllWindows = [this] { ++m_WindowsClosed; };
        m_Hall = std::make_unique<HallPanelController_Phone>(m_View, std::move(services));
        m_Hall->Awake();
    }
    void TearDown() override
    {
        m_Hall.reset();
        HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::ClubDole, {});
        HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::Club, {});
        JsonEvent::SetLiveClientQuery(nullptr);
        gHallClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        ServerInfo::isOpen360Web_Addiction() = false;
        SceneState::Reset();
    }
    // The player's frames at 20 ms each: the connection's poll, then the hall's Update.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            if (m_Hall)
                m_Hall->Update(0.02f);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    std::vector<int32_t> ReceivedIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& frame : m_Server->Received())
            ids.push_back(frame.MainID);
        return ids;
    }
    void Receive(int32_t mainId, const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }

    LogCapture m_Log;
    FakeHallView m_View;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::unique_ptr<HallPanelController_Phone> m_Hall;
    bool m_Connected = false;
    std::vector<std::string> m_Loads;
    int m_WindowsClosed = 0;
    std::vector<std::pair<int32_t, std::string>> m_ShellEvents;
    int m_BindingUpdates = 0, m_BindingOffers = 0;
};

TEST_F(HallFlowTest, EntryRequestsFillTheLabelsSignInRowAndExperienceBar)
{
    // The guild's panels lend their points labels; the hall's points reach them in order.
    std::vector<std::string> guildPoints;
    HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::ClubDole, [&](const std::string& points)
                                   { guildPoints.push_back("dole " + points); });
    HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::Club, [&](const std::string& points)
                                   { guildPoints.push_back("club " + points); });
    m_Hall->Start();
    EXPECT_EQ(m_View.labels[IHallView::Label::UserAccount], "Player");
    EXPECT_EQ(m_View.labels[IHallView::Label::UserID], "1001");
    // The first batch at once; the second only half a second of frames later.
    ASSERT_TRUE(m_Server->WaitForReceived(7, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{113, 128, 174, 125, 126, 158, 1001}));
    ASSERT_TRUE(RunFramesUntil([&] { return m_Server->Received().size() == 12 && m_View.bar >= 0.5f; }));
    const auto received = m_Server->Received();
    EXPECT_EQ(ReceivedIds(),
              (std::vector<int32_t>{113, 128, 174, 125, 126, 158, 1001, 160, 176, 178, 150, 151}));
    EXPECT_EQ(received[7].Text(), R"({"key":"serial-7"})");
    EXPECT_EQ(received[10].Text(), R"({"key":"serial-7"})");
    EXPECT_FALSE(HallClass::isOpenSignInPanel);

    EXPECT_EQ(m_View.labels[IHallView::Label::UserScore], "123456");
    EXPECT_EQ(m_View.labels[IHallView::Label::UserLevel], "7");
    EXPECT_EQ(m_View.prizeTypes, (std::vector<std::string>{"1", "1", "1", "2", "1", "1", "3"}));
    EXPECT_EQ(m_View.prizePrices[2], "300");
    EXPECT_EQ(m_View.prizeAmounts[6], "2");
    EXPECT_EQ(m_View.signedIn, "0");
    EXPECT_EQ(m_View.signInDays, "2");
    EXPECT_TRUE(m_View.vipLogo);
    EXPECT_EQ(TaskClass::str_VIPDays, "12");
    EXPECT_EQ(HallClass::str_ArenaCount, "3");
    EXPECT_EQ(HallClass::str_SuperBetCount, "500");
    EXPECT_EQ(HallClass::str_BetCount, (std::vector<std::string>{"10", "50", "100"}));
    ASSERT_TRUE(RunFramesUntil([&] { return GameClass::str_PropsAmount.size() == 2; }));
    EXPECT_EQ(GameClass::str_PropsAmount, (std::vector<std::string>{"3", "5"}));
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Hall->GameState().isUpdatePropsAmount; }))
        << "the hall shows the counts it received";
    EXPECT_EQ(guildPoints, (std::vector<std::string>{"dole 123456", "club 123456"}));

    // The bar rose in steps of a tenth of its target and ended on the target.
    EXPECT_FLOAT_EQ(m_Hall->LevelExpTarget(), 0.5f);
    ASSERT_GE(m_View.barSteps.size(), 2u);
    EXPECT_NEAR(m_View.barSteps[0], 0.05f, 1e-6);
    EXPECT_FLOAT_EQ(m_View.barSteps.back(), 0.5f);
}

// The top level has no span to fill (its last and next experience are one figure): the bar is
// full once the experience has reached it and empty before, never the division's NaN, which
// left it wherever it stood.
TEST_F(HallFlowTest, TheTopLevelsBarIsFullOnceReached)
{
    const std::pair<const char*, float> cases[] = {
        {"128%level%99%500%500%500", 1.0f},
        {"128%level%99%900%500%500", 1.0f},
        {"128%level%99%400%500%500", 0.0f},
    };
    for (const auto& [reply, full] : cases)
    {
        m_View.bar = 0;
        Receive(128, reply);
        for (int frame = 0; frame < 60; ++frame)
            m_Hall->Update(0.02f);
        EXPECT_FLOAT_EQ(m_Hall->LevelExpTarget(), full) << reply;
        EXPECT_FLOAT_EQ(m_View.bar, full) << reply;
    }
}

// The bar rises a step every 0.05 s of play whatever the frame rate: 0.3 s after the reply it has
// taken six of its tenths at 30, 60 and 120 frames a second alike (it took four at 30, a step
// every second frame, and five at 60).
TEST_F(HallFlowTest, TheBarRisesAtTheSamePaceAtEveryFrameRate)
{
    for (const int framesPerSecond : {30, 60, 120})
    {
        m_View.bar = 0;
        Receive(128, "128%level%7%150%100%200");
        m_Hall->Update(1.0f / float(framesPerSecond)); // the frame that takes the reply
        for (int frame = 0; frame < int(0.3 * framesPerSecond + 0.5); ++frame)
            m_Hall->Update(1.0f / float(framesPerSecond));
        EXPECT_NEAR(m_View.bar, 0.3f, 1e-5f) << framesPerSecond << " frames a second";
        for (int frame = 0; frame < framesPerSecond; ++frame)
            m_Hall->Update(1.0f / float(framesPerSecond));
        EXPECT_FLOAT_EQ(m_View.bar, 0.5f) << "and it ends on its target";
    }
}

TEST_F(HallFlowTest, LaterVisitsSkipTheConfigurationAndTheProps)
{
    HallClass::isOpenSignInPanel = false;
    m_Hall->Start();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Server->Received().size() == 9; }));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{113, 128, 125, 126, 158, 1001, 160, 176, 178}));
}

// Each entry asked once, however hurried the presses: a second press, of the same game or
// another, before the reply sends nothing.
TEST_F(HallFlowTest, GameEntriesLoadTheirScenes)
{
    m_Hall->OnBtn_StartClick();
    m_Hall->OnBtn_StartClick();
    m_Hall->OnBtn_FiveClick();
    EXPECT_EQ(m_Hall->TipCode(), "4");
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Loads, std::vector<std::string>{"3_TAVO"});
    // The main game plays on the points of the wallet.
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "123456");
    EXPECT_EQ(UserInfo::str_Game_lastSlotScore(), "40");
    EXPECT_EQ(GameClass::int_level, 2);
    EXPECT_EQ(GameClass::f_brickArray, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_FALSE(m_Hall->GameState().isSaved);

    m_Hall->OnBtn_FiveClick();
    m_Hall->OnBtn_StoneClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Loads.size() == 2; }));
    EXPECT_EQ(m_Loads.back(), "6_VURU");
    EXPECT_EQ(m_Hall->TipCode(), "4");
    m_Hall->OnBtn_StoneClick();
    m_Hall->OnBtn_DiceClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Loads.size() == 3; }));
    EXPECT_EQ(m_Loads.back(), "5_Stone");
    (void)m_Server->WaitForReceived(4, std::chrono::milliseconds(300));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{100, 201, 301}));
}

// The level "Hall_Phone" starts with the hall and ends as a game's scene is asked for; the dice
// entry and the confirm's way back to the login end the hall scene's level "2_Hall" (a relink
// and a game refused over the take-over notice report nothing); a successful payment and a
// bought points or lucky-card pack are reported once, as their tips come and close.
TEST_F(HallFlowTest, AnalyticsHearOfTheHallsLevelsPaymentsAndPurchases)
{
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    using Reports = std::deque<AnalyticsReport>;
    m_Hall->Start();
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_START_LEVEL", {"Hall_Phone"}}}));

    kit.Clear();
    const std::pair<int32_t, const char*> entries[] = {
        {100, "100%enter%5000%300%2%1.5,2.5,3.5%40%0"},
        {101, "101%resume%1%a,b,c,d,e%700%70%x%x%7"},
        {201, "201%five%0"},
        {301, "301%stone%0"},
        {401, R"({"code":"401","ret":"1","info":{"ownP":"5000"}})"},
        {401,
         R"({"code":410,"ret":"1","info":{"pwd":"123456","betP":"500","protectPoint":"50",)"
         R"("waitTime":"15","autoTime":"10","oLeftTime":"8","cLeftTime":"9","isOwner":"1","oName":"甲",)"
         R"("cName":"乙","owner":"11","challenger":"22","oAuto":"0","cAuto":"1","oReady":"1","cReady":"0",)"
         R"("oBid":"35","cBid":"0","oPoint":"700","cPoint":"800","isRunning":"1",)"
         R"("diceContent":"1-2-3-4-5-6-1-2-3-4","oCanBid":"1","cCanBid":"0"}})"}};
    for (const auto& [id, text] : entries)
    {
        Receive(id, text);
        m_Hall->Update(0.02f);
        m_Hall->Update(0.02f);
    }
    EXPECT_EQ(m_Loads,
              (std::vector<std::string>{"3_TAVO", "4_VUZA", "6_VURU", "5_Stone", "DiceGame", "DiceGame"}));
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_FINISH_LEVEL", {"Hall_Phone"}},
                                      {"UM_FINISH_LEVEL", {"Hall_Phone"}},
                                      {"UM_FINISH_LEVEL", {"Hall_Phone"}},
                                      {"UM_FINISH_LEVEL", {"Hall_Phone"}},
                                      {"UM_FINISH_LEVEL", {"2_Hall"}}}));

    // Only the success causes report the payment (here an Alipay one); closing a payment tip
    // reports nothing.
    kit.Clear();
    GameClass::str_ScoreIDType = "1";
    PayInfo::double_PayMoney() = 6;
    PayInfo::double_PayScore() = 60000;
    for (const char* cause : {"8000", "9000", "6001", "1001"})
    {
        PayInfo::str_Pay_errorCause() = cause;
        m_Hall->OnPayResult();
        m_Hall->OnBtn_TipsSureClick();
    }
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_PAY", {"6", "2", "60000"}}, {"UM_PAY", {"6", "2", "60000"}}}));

    // A purchase's receipt reports packs 1 and 2 as it closes, nothing else.
    kit.Clear();
    for (const char* item : {"3", "2"})
    {
        GameClass::str_PropsIDindex = item;
        GameClass::int_Accountindex = 4;
        GameClass::double_PropsPrices = 2.5;
        Receive(152, "152%buy%order%9%0");
        // The receipt stands for 2 s.
        for (int frame = 0; frame < 120; ++frame)
            m_Hall->Update(0.02f);
        EXPECT_TRUE(m_View.notice.empty()) << item;
    }
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_BUY", {"2", "4", "2.5"}}}));

    // The lost connection's confirm leaves the hall scene failed; so does the take-over
    // notice's, while a game answered over that notice opens nothing and reports nothing.
    kit.Clear();
    m_Loads.clear();
    HallPanelController_Phone::OnLostConnection("2_Hall");
    m_Hall->Update(0.02f);
    m_Hall->OnBtn_TipsSureClick();
    Receive(10002, "");
    Receive(201, "201%five%0");
    for (int frame = 0; frame < 400; ++frame)
        m_Hall->Update(0.02f);
    m_Hall->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, (std::vector<std::string>{"1_Login", "1_Login"}));
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_FAIL_LEVEL", {"2_Hall"}}, {"UM_FAIL_LEVEL", {"2_Hall"}}}));
    LoginClass::isclearEdit() = false;
    PluginsSDK::SetAnalytics(nullptr);
}

TEST_F(HallFlowTest, RefusalsAndShortRepliesChangeOnlyWhatTheyCarry)
{
    const std::pair<const char*, const char*> five[] = {{"1", "5"}, {"2", "12"}, {"3", "16"}, {"9", "37"}};
    for (const auto& [result, tip] : five)
    {
        Receive(201, std::string("201%five%") + result);
        EXPECT_EQ(m_Hall->TipCode(), tip) << result;
    }
    Receive(301, "301%stone%1");
    EXPECT_EQ(m_Hall->TipCode(), "12");
    m_Hall->Update(0.02f);
    EXPECT_TRUE(m_Loads.empty());
    // The stone game's level refusal names the level of the hall's configuration, readable on
    // the tip panel's dark face, not the text of the tip before it.
    Receive(174, "174%config%10,0,0,2000,3,1,0,0,0,30,20,tip,500,10#50");
    Receive(301, "301%stone%2");
    EXPECT_EQ(m_Hall->TipCode(), "15");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "您的等级需达到  [FFFF00]10级[-]  才能进入石头剪刀布！");
    EXPECT_TRUE(m_Loads.empty());
    // Another refusal is the unknown error's, as the five-suit entry's: without a tip the
    // button's press seemed lost.
    Receive(301, "301%stone%9");
    EXPECT_EQ(m_Hall->TipCode(), "37");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "未知错误！");
    EXPECT_TRUE(m_Loads.empty());

    // A 100 reply without its saved-game mark keeps what it read and does not leave.
    Receive(100, "100%enter%5000%300%2");
    m_Hall->Update(0.02f);
    EXPECT_EQ(GameClass::int_level, 2);
    EXPECT_TRUE(m_Loads.empty());

    // 151 with two fields: both counts "0"; with more props than slots, every one is kept.
    Receive(151, "151%props");
    EXPECT_EQ(GameClass::str_PropsAmount, (std::vector<std::string>{"0", "0"}));
    Receive(151, "151%props%1,3;2,5;3,8");
    EXPECT_EQ(GameClass::str_PropsAmount, (std::vector<std::string>{"3", "5", "8"}));
    EXPECT_EQ(GameClass::str_PropsId, (std::vector<std::string>{"1", "2", "3"}));
    // Counts the player cannot hold read as none: below 0, a fraction, not a number.
    Receive(151, "151%props%1,-2;2,1.5;3,abc");
    EXPECT_EQ(GameClass::str_PropsAmount, (std::vector<std::string>{"0", "0", "0"}));

    // 174 with a binding switch other than 0: the switch becomes 1.
    HallClass::int_OpenBinding = 3;
    Receive(174, "174%config%10,0,0,2000,3,1,0,0,0,30,20,tip,500,10#50");
    EXPECT_EQ(HallClass::int_OpenBinding, 1);
}

// Replies whose entries stop short end their lists at the short entry and read nothing past
// what came; the fields they carry before it are kept.
TEST_F(HallFlowTest, ShortEntriesEndTheirListsWithoutReadingPastThem)
{
    Receive(125, "125%prizes%1#100#5,2#200");
    EXPECT_EQ(UserInfo::str_Hall_SignIn_PrizeType(), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(UserInfo::str_Hall_SignIn_PrizeAmount(), (std::vector<std::string>{"5", ""}));

    Receive(160, "160%vip%1,月卡,30,x,1;2,季卡,80,x");
    EXPECT_EQ(TaskClass::str_VIPName_Group, (std::vector<std::string>{"月卡", ""}));
    EXPECT_EQ(TaskClass::str_VIPType, (std::vector<std::string>{"1", ""}));

    TaskClass::isCreatActivity = false;
    Receive(176, "176%activities%1,a,b,c,d,e,f,g,h");
    EXPECT_FALSE(TaskClass::isCreatActivity);

    // A configuration that stops before a setting leaves that setting and those after it.
    HallClass::str_ArenaCount = "kept";
    HallClass::str_BetCount = {"kept"};
    Receive(174, "174%config%10,0,0,2000");
    EXPECT_EQ(HallClass::str_ArenaCount, "kept");
    Receive(174, "174%config%10,0,0,2000,3,1,0,0,0,30,20,tip,500");
    EXPECT_EQ(HallClass::str_ArenaCount, "3");
    EXPECT_EQ(HallClass::str_BetCount, std::vector<std::string>{"kept"});
}

TEST_F(HallFlowTest, TipConfirmLeavesForTheLoginOnlyAfterALostConnectionOrTakeOver)
{
    // The connection test reaches the hall only while the hall is the loaded scene.
    HallPanelController_Phone::OnLostConnection("3_TAVO");
    EXPECT_EQ(m_Hall->TipCode(), "");
    // Handed on in every frame of the loss, the notice goes above every window each time.
    for (int frame = 0; frame < 3; ++frame)
    {
        HallPanelController_Phone::OnLostConnection("2_Hall");
        m_Hall->Update(0.02f);
    }
    EXPECT_EQ(m_Hall->TipCode(), "3");
    EXPECT_EQ(m_View.notice, "您已断线，请重新登录");
    EXPECT_EQ(m_View.raised, 3);
    m_Hall->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    // The strongbox open under the notice does not stay listed beyond the hall.
    EXPECT_EQ(m_WindowsClosed, 1);
    EXPECT_TRUE(LoginClass::isclearEdit());
    LoginClass::isclearEdit() = false;

    // Payment results map to their tips, which the confirm only closes.
    const std::pair<const char*, const char*> pays[] = {
        {"9000", "30"}, {"1001", "30"}, {"8000", "31"}, {"1004", "31"}, {"4000", "32"},
        {"1002", "32"}, {"6001", "33"}, {"1003", "33"}, {"6002", "34"}, {"77", "32"}};
    for (const auto& [cause, tip] : pays)
    {
        PayInfo::str_Pay_errorCause() = cause;
        m_Hall->OnPayResult();
        EXPECT_EQ(m_Hall->TipCode(), tip) << cause;
        m_View.notice = "shown";
        m_Hall->OnBtn_TipsSureClick();
        EXPECT_TRUE(m_View.notice.empty()) << cause;
    }
    EXPECT_EQ(m_Loads.size(), 1u);
    EXPECT_EQ(m_WindowsClosed, 1);

    // The shell's outcome reaches the hall's next frame: a cancel keeps its own code.
    PayResults::PayFailure("6001");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_Hall->TipCode(), "33");
    EXPECT_FALSE(PayState::isShowPayTip());
    // A verification answer shows its message with the confirm button and stays, even over a
    // tip in progress, until the confirm closes it.
    m_Hall->RequestTip("13", true);
    m_Hall->Update(0.02f);
    PayState::str_PayiOSError() = "充值成功";
    PayState::isPayiOS() = true;
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "充值成功");
    EXPECT_TRUE(m_View.sure);
    EXPECT_TRUE(PayState::isPayError());
    for (int frame = 0; frame < 400; ++frame)
        m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "充值成功");
    m_Hall->OnBtn_TipsSureClick();
    EXPECT_TRUE(m_View.notice.empty());
    EXPECT_FALSE(PayState::isPayError());
    EXPECT_EQ(m_Loads.size(), 1u);
    // An order placed twice: its tip.
    PayChoicePanelBehaviour::isOpenPayShowError() = true;
    m_Hall->Update(0.02f);
    m_Hall->Update(0.02f);
    EXPECT_FALSE(PayChoicePanelBehaviour::isOpenPayShowError());
    EXPECT_EQ(m_Hall->TipCode(), "35");
    EXPECT_EQ(m_View.notice, "请勿重复提交订单！");
}

// The take-over notice has its own confirm, which leaves for the login whatever tip came
// before it (here a payment tip, whose confirm alone only closes the panel, and a pending
// payment error); it ends the tip in progress and no later tip replaces it.
TEST_F(HallFlowTest, TheTakeOverNoticeReplacesAnyTipAndItsConfirmLeavesForTheLogin)
{
    PayInfo::str_Pay_errorCause() = "4000";
    m_Hall->OnPayResult();
    EXPECT_EQ(m_Hall->TipCode(), "32");
    PayState::isPayError() = true;
    m_Hall->Update(0.02f);
    const int raised = m_View.raised;
    Receive(10002, "");
    const std::string notice = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    EXPECT_EQ(m_View.notice, notice);
    EXPECT_TRUE(m_View.sure);
    // Above any window open over the hall (the strongbox's, the guild's).
    EXPECT_EQ(m_View.raised, raised + 1);
    Receive(201, "201%five%1");
    m_Hall->ShowTimedTip("其他", 1.0f);
    // The replies to game entries asked for just before the notice: no game opens over it,
    // where the notice would be lost with the hall.
    Receive(100, "100%enter%5000%300%2%1.5,2.5,3.5%40%0");
    Receive(201, "201%five%0");
    Receive(301, "301%stone%0");
    Receive(401, R"({"code":"401","ret":"1","info":{"ownP":"5000"}})");
    for (int frame = 0; frame < 400; ++frame)
        m_Hall->Update(0.02f);
    EXPECT_TRUE(m_Loads.empty());
    EXPECT_EQ(m_View.notice, notice);
    EXPECT_TRUE(m_View.sure);
    m_Hall->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_TRUE(LoginClass::isclearEdit());
    LoginClass::isclearEdit() = false;
}

TEST_F(HallFlowTest, PurchaseResultsShowTheirTipsAndRefreshCounts)
{
    const std::pair<const char*, const char*> results[] = {
        {"1", "24"}, {"2", "25"}, {"3", "36"}, {"0", "23"}, {"9", "24"}};
    for (const auto& [result, tip] : results)
    {
        Receive(152, std::string("152%buy%order%9%") + result);
        EXPECT_EQ(m_Hall->TipCode(), tip) << result;
    }
    // Outside the main game the "last" points go to "0".
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "0");
    // Each result asks for the prop counts and the points again.
    ASSERT_TRUE(m_Server->WaitForReceived(10, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{151, 113, 151, 113, 151, 113, 151, 113, 151, 113}));
}

// A double tap on a prop's buy button buys it once: the second press waits for the purchase's
// result, which frees the item again. Another item can be bought meanwhile. A result that never
// comes frees the item after the wait, and the player is told.
TEST_F(HallFlowTest, ADoubleTapOnAPropBuysItOnceUntilItsResultComesOrItsWaitEndsWithANotice)
{
    const auto purchases = [this]
    {
        std::vector<std::string> sent;
        for (const auto& frame : m_Server->Received())
            if (frame.MainID == 152)
                sent.push_back(frame.Text());
        return sent;
    };
    PropsPanelBehaviour::BuyPropsItem("1", 6, 80);
    PropsPanelBehaviour::BuyPropsItem("1", 6, 80);
    PropsPanelBehaviour::BuyPropsItem("2", 1, 160);
    ASSERT_TRUE(RunFramesUntil([&] { return purchases().size() >= 2; }));
    // A while longer, for a third purchase that should not come.
    const auto settled = std::chrono::steady_clock::now() + 300ms;
    (void)RunFramesUntil([&]
                         { return purchases().size() > 2 || std::chrono::steady_clock::now() > settled; });
    EXPECT_EQ(purchases(), (std::vector<std::string>{R"({"PropsID":"1","Account":"6"})",
                                                     R"({"PropsID":"2","Account":"1"})"}));

    Receive(152, "152%buy%order%9%0");
    PropsPanelBehaviour::BuyPropsItem("1", 6, 80);
    ASSERT_TRUE(RunFramesUntil([&] { return purchases().size() == 3; }));
    EXPECT_EQ(purchases().back(), R"({"PropsID":"1","Account":"6"})");

    // The wait for the result runs on the frames' clock, as the other waits for a reply do (a
    // stalled phone's pause is one short frame there): 15 s of frames without a result free the
    // item, however little time went by outside.
    const auto frames = [](double seconds)
    {
        for (double at = 0; at < seconds; at += 0.125)
            PropsPanelBehaviour::OnFrame(0.125f);
    };
    frames(kReplyWaitSeconds - 1);
    PropsPanelBehaviour::BuyPropsItem("1", 6, 80);
    EXPECT_EQ(purchases().size(), 3u);
    EXPECT_NE(TipsPanel::Lb_Tips(), kNoReplyText);
    frames(1.25);
    EXPECT_TRUE(TipsPanel::IsShown());
    EXPECT_EQ(TipsPanel::Lb_Tips(), kNoReplyText);
    PropsPanelBehaviour::BuyPropsItem("1", 6, 80);
    ASSERT_TRUE(RunFramesUntil([&] { return purchases().size() == 4; }));
    // The notice closes by itself.
    TipsPanel::Update(float(kNoReplyTipSeconds) + 0.5f);
    EXPECT_FALSE(TipsPanel::IsShown());
}

TEST(HallLevelBar, StepsEndAtTheTargetForAnyStep)
{
    const float nan = std::nanf("");
    struct Case
    {
        float value, target, step, next;
        bool arrived;
    } cases[] = {
        {0.0f, 0.5f, 0.05f, 0.05f, false}, // an ordinary step
        {0.48f, 0.5f, 0.05f, 0.5f, true},  // the last step ends on the target, not above it
        {0.2f, 0.5f, 0.0f, 0.5f, true},    // no step: straight to the target
        {0.2f, 0.5f, nan, 0.5f, true},     // a step that is not a number
        {0.2f, 1.0f, 0.1f, 1.0f, true},    // a full bar
        {0.2f, 3.0f, 0.3f, 1.0f, true},    // a target past the end: a full bar
        {0.6f, 0.5f, 0.05f, 0.6f, true},   // a lower target leaves the bar
        {0.3f, nan, nan, 0.3f, true},      // equal thresholds: nothing to aim at
    };
    for (const Case& c : cases)
    {
        const auto [next, arrived] = HallPanelController_Phone::StepTowards(c.value, c.target, c.step);
        EXPECT_FLOAT_EQ(next, c.next) << c.value << " " << c.target << " " << c.step;
        EXPECT_EQ(arrived, c.arrived) << c.value << " " << c.target << " " << c.step;
    }
}
} // namespace

// The tips as the player sees them, frame by frame: their texts, their confirm buttons and
// how long they stay.
TEST_F(HallFlowTest, TipsShowTheirTextsAndEndByTheirCodes)
{
    const auto framesUntilHidden = [&](int limit)
    {
        int frames = 0;
        while (!m_View.notice.empty() && frames < limit)
            m_Hall->Update(0.25f), ++frames;
        return frames;
    };
    // Loading: 20 s, then the failure for 3 s more, then the panel hides.
    m_Hall->OnBtn_StartClick();
    m_Hall->Update(0.25f);
    EXPECT_EQ(m_View.notice, "正在加载中…");
    EXPECT_FALSE(m_View.sure);
    for (int frame = 0; frame < 80; ++frame) // 20 s more: the limit is strict
        m_Hall->Update(0.25f);
    EXPECT_EQ(m_View.notice, "正在加载中…");
    m_Hall->Update(0.25f); // the code turned into "5" past 20 s
    EXPECT_EQ(m_View.notice, "加载失败，请重新进入!");
    EXPECT_EQ(framesUntilHidden(100), 12);
    // The failed entry's button asks again.
    m_Hall->OnBtn_StartClick();
    EXPECT_EQ(m_Hall->TipCode(), "4");

    // Hiding tips by their limits: "59" stays 3 s beside the 2 s of "58"; a text 3 s.
    const std::pair<const char*, int> hiding[] = {
        {"58", 8}, {"59", 12}, {"44", 8}, {"510", 12}, {"a server's text", 12}};
    m_Hall->RequestTip("a server's text", true);
    m_Hall->Update(0.25f);
    EXPECT_EQ(m_View.notice, "a server's text");
    EXPECT_EQ(framesUntilHidden(100), 12);
    for (const auto& [code, frames] : hiding)
    {
        m_Hall->RequestTip(code, true);
        m_Hall->Update(0.25f);
        ASSERT_FALSE(m_View.notice.empty()) << code;
        EXPECT_EQ(framesUntilHidden(100), frames) << code;
    }
    // Tips that need the player: the panel stays with its confirm button.
    PayInfo::str_Pay_errorCause() = "9000";
    m_Hall->OnPayResult();
    m_Hall->Update(0.25f);
    EXPECT_EQ(m_View.notice, "订单支付成功！\r\n稍后到账！");
    EXPECT_TRUE(m_View.sure);
    EXPECT_FALSE(m_Hall->State().isshowTip);
    ASSERT_TRUE(m_Server->WaitForReceived(4, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{100, 100, 113, 158}));
}

TEST_F(HallFlowTest, LogoutByTheServersLogoutType)
{
    // 1: the platform logs out; the hall stays.
    GameInfoForConfig::LogOutType() = 1;
    m_Hall->OnBtn_LogOutClick();
    EXPECT_EQ(m_ShellEvents, (std::vector<std::pair<int32_t, std::string>>{{4000, "1"}}));
    EXPECT_TRUE(m_Loads.empty());
    EXPECT_FALSE(LoginClass::isclearEdit());

    // 2: the platform's and then the game's own logout; 0: the game's own.
    for (int32_t type : {2, 0})
    {
        m_ShellEvents.clear();
        m_Loads.clear();
        LoginClass::isclearEdit() = false;
        Bank::BankCode = "1234";
        GameClass::isquitAtOnce = false;
        GameInfoForConfig::LogOutType() = type;
        GlobalClass::iLoginNum() = 3;
        m_Hall->OnBtn_LogOutClick();
        EXPECT_EQ(m_ShellEvents.size(), type == 2 ? 1u : 0u) << type;
        EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"}) << type;
        EXPECT_TRUE(LoginClass::isclearEdit());
        EXPECT_FALSE(Bank::BankCode.has_value());
        EXPECT_EQ(GlobalClass::iLoginNum(), 0);
        if (type == 2)
        {
            // The server got 10001 before the connection closed.
            ASSERT_TRUE(m_Server->WaitForReceived(1, kTestWaitDeadline));
            EXPECT_EQ(ReceivedIds(), std::vector<int32_t>{10001});
        }
    }
}

TEST_F(HallFlowTest, TheMainGamesLevelReadsWithBlanksOrASign)
{
    // The level of an entry or a resume as the servers may write it; no whole number is level 0.
    const std::pair<const char*, int32_t> cases[] = {{" 2", 2}, {"+1", 1}, {"02 ", 2}, {"2.0", 0}, {"", 0}};
    for (const auto& [level, expected] : cases)
    {
        GameClass::int_level = 7;
        Receive(100, std::string("100%enter%5000%100%") + level + "%1,1,1%0%0");
        EXPECT_EQ(GameClass::int_level, expected) << '"' << level << '"';
        GameClass::int_level = 7;
        Receive(101, std::string("101%resume%0%x%700%70%") + level + "%1,2,3%9");
        EXPECT_EQ(GameClass::int_level, expected) << '"' << level << '"';
    }
}

TEST_F(HallFlowTest, ResumesAndTheOtherRepliesStoreWhatTheyCarry)
{
    // A main-game round to resume, then a bonus round; an unknown kind or a short reply stays.
    Receive(101, "101%resume%0%x%700%70%3%1,2,3%9");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_Loads, std::vector<std::string>{"3_TAVO"});
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "700");
    EXPECT_EQ(GameClass::int_level, 3);
    EXPECT_EQ(GameClass::f_brickArray, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(UserInfo::str_Game_lastSlotScore(), "9");
    Receive(101, "101%resume%1%2,4,6%800%80%x%x%8");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_Loads.back(), "4_VUZA");
    EXPECT_EQ(SearchClass::str_dragonOption, (std::vector<std::string>{"2", "4", "6"}));
    EXPECT_EQ(UserInfo::str_Search_lastTotalScore(), "800");
    EXPECT_EQ(UserInfo::str_Search_lastSlotScore(), "8");
    for (const char* text : {"101%resume%2%a%b%c%d%e%f", "101%resume%1%2,4%900%90%x"})
    {
        Receive(101, text);
        m_Hall->Update(0.02f);
        EXPECT_EQ(m_Loads.size(), 2u) << text;
    }
    EXPECT_EQ(UserInfo::str_Search_lastTodayScore(), "90");
    // The wall has three brick counts: a fourth is left out.
    Receive(101, "101%resume%0%x%700%70%3%4,5,6,7%9");
    m_Hall->Update(0.02f);
    EXPECT_EQ(GameClass::f_brickArray, (std::vector<float>{4, 5, 6}));

    // VIP offers: id, name, price and type of each; part 3 is not read.
    Receive(160, "160%vip%1,月卡,30,x,1;2,季卡,80,x,2");
    EXPECT_EQ(TaskClass::str_VIPName_Group, (std::vector<std::string>{"月卡", "季卡"}));
    EXPECT_EQ(TaskClass::str_VIPPrice, (std::vector<std::string>{"30", "80"}));
    EXPECT_EQ(TaskClass::str_VIPType, (std::vector<std::string>{"1", "2"}));
    Receive(162, "162%time%3600");
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "3600");
    EXPECT_EQ(UserInfo::str_360OnLineLevel_Client(), "0");
    // The guest upgrade's result is tip "5" followed by its number; 180 asks for the points.
    // A refusal leaves the form up to be mended; the success takes it away, as the tip asks for
    // the next login and another press would name the account again. Its tip then takes every
    // press beside its card: a double tap on the form's button would land on the hall beneath
    // (开始游戏) once the form has gone.
    Receive(181, "181%upgrade%3");
    EXPECT_EQ(m_Hall->TipCode(), "53");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "昵称已存在");
    EXPECT_FALSE(m_View.holdsScreen);
    EXPECT_EQ(m_View.guestUpgradeHidden, 0);
    Receive(181, "181%upgrade%0");
    EXPECT_EQ(m_Hall->TipCode(), "50");
    EXPECT_EQ(m_View.guestUpgradeHidden, 1);
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "修改成功！\r\n请重新登录...");
    EXPECT_TRUE(m_View.holdsScreen);
    // A result without a tip of its own ("511" would show as the text itself) is the unknown
    // error's, "510".
    for (const char* unknown : {"181%upgrade%11", "181%upgrade%x"})
    {
        Receive(181, unknown);
        EXPECT_EQ(m_Hall->TipCode(), "510") << unknown;
    }
    Receive(180, "180%any");
    ASSERT_TRUE(m_Server->WaitForReceived(1, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), std::vector<int32_t>{113});
}

TEST_F(HallFlowTest, SignInArenaAdminMessagesAndPayErrors)
{
    // The sign-in's results: "0" tip "13" and the points, the state and the prop counts again
    // (the day's prize may be a loudspeaker or a lucky card), "4" tip "14". A hurried second
    // press before the reply sends nothing; one after it signs in again.
    m_Hall->OnBtn_ReceiveHallClick();
    m_Hall->OnBtn_ReceiveHallClick();
    Receive(122, "122%sign%0");
    EXPECT_EQ(m_Hall->TipCode(), "13");
    Receive(122, "122%sign%4");
    EXPECT_EQ(m_Hall->TipCode(), "14");
    // A result the game does not know reaches the screen as the unknown error, where it showed
    // nothing and the press seemed lost.
    Receive(122, "122%sign%2");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_Hall->TipCode(), "37");
    EXPECT_EQ(m_View.notice, "未知错误！");
    ASSERT_TRUE(m_Server->WaitForReceived(4, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{122, 113, 126, 151}));
    m_Hall->OnBtn_ReceiveHallClick();
    ASSERT_TRUE(m_Server->WaitForReceived(5, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds().back(), 122);
    Receive(122, "122%sign%4");
    // Opening the panel asks for the player's state again, so that a hall left open over the
    // server's midnight offers the new day's sign-in.
    m_Hall->OnBtn_SigninClick();
    ASSERT_TRUE(m_Server->WaitForReceived(6, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds().back(), 126);
    // So do the activity panel for the activities, and the VIP panel for the membership: one
    // that ran out takes the level bar's mark away.
    m_Hall->OnBtn_Activity_BulletinClick();
    ASSERT_TRUE(m_Server->WaitForReceived(7, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds().back(), 176);
    m_Hall->OnBtn_VIPHallClick();
    ASSERT_TRUE(m_Server->WaitForReceived(8, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds().back(), 158);
    for (const auto& [reply, member] : {std::pair{"158%vip%1%1", true}, std::pair{"158%vip%0", false}})
    {
        Receive(158, reply);
        m_Hall->Update(0.02f);
        EXPECT_EQ(m_View.vipLogo, member) << reply;
    }

    // The arena's count shows a second after the delayed requests, never as "0"; also in a hall
    // left open for a week, where a float clock would no longer take a frame's 0.02 s; never
    // while the configuration hides the stone game, whose button it counts for.
    const struct
    {
        const char* count;
        float openBefore;
        bool stoneShown;
    } entries[] = {{"0", 0.0f, true}, {"5", 0.0f, true}, {"5", 7 * 24 * 3600.0f, true}, {"5", 0.0f, false}};
    for (const auto& [count, openBefore, stoneShown] : entries)
    {
        m_Hall->Update(openBefore);
        m_View.arena.clear();
        HallClass::str_ArenaCount = count;
        HallClass::isOpenSignInPanel = false;
        SDKType::bShowStone() = stoneShown;
        m_Hall->Start();
        for (int frame = 0; frame < 70; ++frame) // 1.4 s
            m_Hall->Update(0.02f);
        EXPECT_TRUE(m_View.arena.empty()) << count << " after " << openBefore << " s";
        for (int frame = 0; frame < 10; ++frame)
            m_Hall->Update(0.02f);
        EXPECT_EQ(m_View.arena, std::string(count) == "0" || !stoneShown ? "" : count)
            << openBefore << " s, stone shown " << stoneShown;
    }
    SDKType::bShowStone() = true;

    // An administrator's message is tip "7" unless it is empty or the server's "player invaild".
    m_Hall->RequestTip("1", true);
    for (const char* ignored : {"", "player invaild"})
    {
        m_Hall->OnAdminMessage(ignored);
        EXPECT_EQ(m_Hall->TipCode(), "1") << ignored;
    }
    m_Hall->OnAdminMessage("维护通知");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "维护通知");

    // A payment error's text without the confirm button, hidden 3 s later.
    m_Hall->OnBtn_TipsSureClick(); // tip "7": back to the login, the panel left to the scene
    m_Hall->ShowPayError("支付失败");
    EXPECT_EQ(m_View.notice, "支付失败");
    EXPECT_FALSE(m_View.sure);
    for (int frame = 0; frame < 5; ++frame)
        m_Hall->Update(0.5f);
    EXPECT_EQ(m_View.notice, "支付失败");
    m_Hall->Update(0.5f);
    EXPECT_TRUE(m_View.notice.empty());
}

// A table game's entry and the sign-in the server never answers hold their buttons only so long:
// then the hall says so and a press asks again. The scenario answers no sign-in, and the dice
// entry of user 1001 only.
TEST_F(HallFlowTest, AnEntryAndASignInTheServerNeverAnswersAreGivenUpAndSaidSo)
{
    const auto sent = [&](int32_t id)
    {
        const std::vector<int32_t> ids = ReceivedIds();
        return std::count(ids.begin(), ids.end(), id);
    };
    UserInfo::str_UserID() = "9";
    m_Hall->OnBtn_DiceClick();
    m_Hall->OnBtn_ReceiveHallClick();
    ASSERT_TRUE(m_Server->WaitForReceived(2, kTestWaitDeadline));
    for (int frame = 0; frame < 700; ++frame) // 14 s: still waiting, and a press sends nothing
        m_Hall->Update(0.02f);
    m_Hall->OnBtn_DiceClick();
    m_Hall->OnBtn_StoneClick();
    m_Hall->OnBtn_ReceiveHallClick();
    EXPECT_TRUE(m_View.notice.empty()) << m_View.notice;
    for (int frame = 0; frame < 60; ++frame)
        m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, kNoReplyText);
    EXPECT_FALSE(m_View.sure);
    EXPECT_EQ(sent(401), 1);
    EXPECT_EQ(sent(122), 1);
    EXPECT_EQ(sent(301), 0);

    // The buttons ask again; the tip goes by itself.
    m_Hall->OnBtn_DiceClick();
    m_Hall->OnBtn_ReceiveHallClick();
    ASSERT_TRUE(m_Server->WaitForReceived(4, kTestWaitDeadline));
    EXPECT_EQ(sent(401), 2);
    EXPECT_EQ(sent(122), 2);
    for (int frame = 0; frame < 160; ++frame)
        m_Hall->Update(0.02f);
    EXPECT_TRUE(m_View.notice.empty()) << m_View.notice;

    // The main game's entry ends with its own loading tip, not with this one.
    Receive(122, "122%sign%4");
    Receive(401, R"({"code":"401","ret":"0"})");
    m_Hall->OnBtn_StartClick();
    for (int frame = 0; frame < 800; ++frame) // 16 s
        m_Hall->Update(0.02f);
    EXPECT_EQ(m_Hall->TipCode(), "4");
    EXPECT_NE(m_View.notice, kNoReplyText);
}

TEST_F(HallFlowTest, ActivityReceiptsGiveTheirTipsAndTheRedPacket)
{
    Receive(176, "176%act%7,春节,1.1,1.7,描述,1,1,0,30,2#8,签到,2.1,2.7,说明,0,0,1,100,3");
    EXPECT_EQ(TaskClass::str_Activity_Title, (std::vector<std::string>{"春节", "签到"}));
    EXPECT_EQ(TaskClass::str_Activity_Progress, (std::vector<std::string>{"30", "100"}));
    m_Hall->Update(0.02f);
    EXPECT_TRUE(m_View.activitiesShown);
    EXPECT_FALSE(TaskClass::isCreatActivity);
    // An entry with too few parts keeps the entries before it and builds nothing.
    m_View.activitiesShown = false;
    Receive(176, "176%act%7,a,b,c,d,e,f,g,h,i#8,short");
    m_Hall->Update(0.02f);
    EXPECT_FALSE(m_View.activitiesShown);
    EXPECT_EQ(TaskClass::str_Activity_ID[0], "7");

    // A result the game does not know is the unknown error's tip, not the tip before it again.
    const std::pair<const char*, const char*> results[] = {{"1", "44"},  {"-1", "41"}, {"-2", "42"},
                                                           {"-3", "43"}, {"-5", "46"}, {"9", "44"}};
    for (const auto& [result, tip] : results)
    {
        Receive(177, std::string("177%get%") + result);
        EXPECT_EQ(m_Hall->TipCode(), tip) << result;
    }
    // Received, the VIP state asked again, no red packet: tip "40", then the button is marked.
    m_Hall->OnReceiveActivityClick("7");
    Receive(177, "177%get%0%7%-4%-1");
    EXPECT_EQ(m_Hall->TipCode(), "40");
    // Another activity's receipt with a result the game does not know is no success.
    Receive(177, "177%get%9");
    EXPECT_EQ(m_Hall->TipCode(), "44");
    // Received with a red packet of 88 points: the effect runs while the tip shows.
    Receive(177, "177%get%0%8%0%88");
    EXPECT_EQ(m_Hall->TipCode(), "45");
    m_Hall->Update(0.5f);
    EXPECT_EQ(m_View.notice, "您成功抢得88点数的红包！");
    EXPECT_EQ(m_View.redPacket, std::vector<bool>{true});
    for (int frame = 0; frame < 4; ++frame)
        m_Hall->Update(0.5f);
    EXPECT_TRUE(m_View.notice.empty());
    EXPECT_EQ(m_View.received, std::vector<std::string>{"8"});
    EXPECT_EQ(m_View.redPacket, (std::vector<bool>{true, false}));
    ASSERT_TRUE(m_Server->WaitForReceived(3, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{177, 158, 113}));
    EXPECT_EQ(m_Server->Received()[0].Text(), R"({"KEY":"7"})");
}

// A double tap on an activity's 领取 asks once: a second receipt would be refused as received
// already, and that tip would replace the receipt's. Its reply lets the buttons ask again, and a
// receipt the server never answers is given up, saying so.
TEST_F(HallFlowTest, ADoubleTapOnAnActivitysReceiveAsksOnceUntilItsReply)
{
    m_Hall->OnReceiveActivityClick("7");
    m_Hall->OnReceiveActivityClick("7");
    ASSERT_TRUE(m_Server->WaitForReceived(1, kTestWaitDeadline));
    Receive(177, "177%get%0%7%0%-1");
    EXPECT_EQ(m_Hall->TipCode(), "40");
    m_Hall->OnReceiveActivityClick("8");
    m_Hall->OnReceiveActivityClick("8");
    for (int frame = 0; frame < 40 && m_View.notice != kNoReplyText; ++frame)
        m_Hall->Update(0.5f);
    EXPECT_EQ(m_View.notice, kNoReplyText);
    m_Hall->OnReceiveActivityClick("8");
    ASSERT_TRUE(m_Server->WaitForReceived(4, kTestWaitDeadline));
    (void)m_Server->WaitForReceived(5, std::chrono::milliseconds(300));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{177, 113, 177, 177}));
    std::vector<std::string> keys;
    for (const auto& frame : m_Server->Received())
        if (frame.MainID == 177)
            keys.push_back(frame.Text());
    EXPECT_EQ(keys, (std::vector<std::string>{R"({"KEY":"7"})", R"({"KEY":"8"})", R"({"KEY":"8"})"}));
}

// Two messages meeting on the hall's one tip panel: the later one is read in full, and the
// earlier one's timer neither cuts it short nor keeps its text on the panel.
TEST_F(HallFlowTest, ATipArrivingWhileAnotherShowsReplacesItForItsOwnTime)
{
    const auto shownFor = [&](const std::string& text)
    {
        float seconds = 0;
        while (m_View.notice == text && seconds < 30)
            m_Hall->Update(0.25f), seconds += 0.25f;
        return seconds;
    };
    // The sign-in's success and an activity's reward, each answered 4 s into a server notice
    // of 6 s: each shows its own text for its own 2 s.
    const std::pair<const char*, const char*> coded[] = {{"122%sign%0", "签到成功!\r\n您已获得奖励!"},
                                                         {"177%get%-3", "条件不符！"}};
    for (const auto& [reply, text] : coded)
    {
        m_Hall->OnAdminMessage("维护通知");
        for (int frame = 0; frame < 16; ++frame)
            m_Hall->Update(0.25f);
        ASSERT_EQ(m_View.notice, "维护通知") << reply;
        const std::string message(reply);
        Receive(std::stoi(message.substr(0, 3)), message);
        m_Hall->Update(0.25f);
        EXPECT_EQ(m_View.notice, text) << reply;
        EXPECT_FLOAT_EQ(shownFor(text), 2.0f) << reply;
    }
    // A payment's refusal (3 s on the hall's clock) 1 s before the purchase's receipt: the
    // receipt keeps its 2 s.
    m_Hall->ShowPayError("支付取消");
    for (int frame = 0; frame < 8; ++frame)
        m_Hall->Update(0.25f);
    m_Hall->RequestTip("24", true);
    m_Hall->Update(0.25f);
    EXPECT_EQ(m_View.notice, "购买失败！");
    EXPECT_FLOAT_EQ(shownFor("购买失败！"), 2.0f);
    // And the other way: the refusal 1 s into a purchase's receipt stays its 3 s, not hidden
    // by the receipt's end.
    m_Hall->RequestTip("24", true);
    for (int frame = 0; frame < 4; ++frame)
        m_Hall->Update(0.25f);
    m_Hall->ShowPayError("支付取消");
    EXPECT_EQ(m_View.notice, "支付取消");
    EXPECT_FLOAT_EQ(shownFor("支付取消"), 3.0f);
}

TEST_F(HallFlowTest, BulletinTextsAreFetchedOnceAndShownWithLineBreaks)
{
    Receive(178, "178%list%31,维护公告#32,活动公告");
    EXPECT_TRUE(m_View.bulletinsShown);
    EXPECT_EQ(TaskClass::str_Bulletin_Title, (std::vector<std::string>{"维护公告", "活动公告"}));
    EXPECT_EQ(TaskClass::str_InputBulletinID, "31");

    m_Hall->OnBulletinClick("32");
    EXPECT_TRUE(m_Log.ContainsText("公告————32"));
    Receive(179, "179%text%32%第一行#第二行");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.bulletins["32"], "第一行\n\r第二行");
    // A text fetched before: no new request, shown again; a second 179 for it changes nothing.
    m_View.bulletins.clear();
    Receive(179, "179%text%32%other");
    m_Hall->OnBulletinClick("32");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.bulletins["32"], "第一行\n\r第二行");
    ASSERT_TRUE(m_Server->WaitForReceived(1, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), std::vector<int32_t>{179});
    EXPECT_EQ(m_Server->Received()[0].Text(), R"({"KEY":"32"})");
}

TEST_F(HallFlowTest, TheConfigurationShowsTheBindingOfferOnTheFirstVisitOnly)
{
    const std::string config = "174%config%10,0,0,2000,3,1,0,0,";
    struct Case
    {
        int32_t openBinding;
        const char* phone;
        bool newbie, firstVisit, button, offered;
    } cases[] = {
        {3, "0", false, true, true, true},    // no phone bound: offered
        {1, "138", false, true, true, false}, // a phone bound
        {1, "0", true, true, true, false},    // a new player
        {1, "0", false, false, true, false},  // a later visit
        {0, "0", false, true, false, false},  // no binding on this server
    };
    for (const Case& c : cases)
    {
        m_BindingOffers = 0;
        m_BindingUpdates = 0;
        HallClass::int_OpenBinding = c.openBinding;
        UserInfo::isNewbie() = c.newbie;
        HallClass::isOpenSignInPanel = c.firstVisit;
        Receive(174, config + c.phone + ",30,20,tip,500,10#50");
        EXPECT_EQ(m_View.bindingButton, c.button) << c.openBinding << c.phone;
        EXPECT_EQ(m_BindingUpdates, 1);
        EXPECT_EQ(m_BindingOffers, c.offered ? 1 : 0) << c.openBinding << c.phone << c.newbie << c.firstVisit;
    }
    EXPECT_EQ(HallClass::int_OpenBinding, 0);
}

TEST_F(HallFlowTest, TheDiceEntryAndRelinkFillTheDiceGameAndLoadIt)
{
    // Refusals: reason 1009 tip "12", any other "37"; the player stays.
    Receive(401, R"({"code":"401","ret":"0","info":{"reasonType":"1009"}})");
    EXPECT_EQ(m_Hall->TipCode(), "12");
    Receive(401, R"({"code":401,"ret":"0","info":{"reasonType":"7"}})");
    EXPECT_EQ(m_Hall->TipCode(), "37");
    // A room that cannot be resumed says why (the server's text; "37" without one).
    Receive(401, R"({"code":410,"ret":"0","info":{"desc":"房间已解散"}})");
    EXPECT_EQ(m_Hall->TipCode(), "房间已解散");
    m_Hall->Update(0.02f);
    EXPECT_EQ(m_View.notice, "房间已解散");
    Receive(401, R"({"code":410,"ret":"0","info":{}})");
    EXPECT_EQ(m_Hall->TipCode(), "37");
    EXPECT_TRUE(m_Loads.empty());
    // Let in: the points go to the hall's total and both sides of the table.
    m_Hall->OnBtn_DiceClick();
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Server->Received()[0].Text(), R"({"id":"1001"})");
    EXPECT_EQ(m_Loads, std::vector<std::string>{"DiceGame"});
    EXPECT_EQ(UserInfo::str_Hall_totalScore(), "123456");
    EXPECT_EQ(DiceGameClass::ownerPoint, 123456);
    EXPECT_EQ(DiceGameClass::opponentPoint, 123456);
}

TEST(DiceRelinkTest, TheRoomIsRestoredFromEitherSide)
{
    // The player's record is the running network layer's.
    GameNetRun net;
    const auto relink = [](const char* isOwner, const char* challenger, const char* dice, const char* canBid)
    {
        return std::string(
                   R"({"code":410,"ret":"1","info":{"pwd":"123456","betP":"500","protectPoint":"50",)") +
               R"("waitTime":"15","autoTime":"10","oLeftTime":"8","cLeftTime":"9","isOwner":")" + isOwner +
               R"(","oName":"甲","cName":"乙","owner":"11","challenger":")" + challenger +
               R"(","oAuto":"0","cAuto":"1","oReady":"1","cReady":"0","oBid":"35","cBid":"0",)" +
               R"("oPoint":"700","cPoint":"800","isRunning":"1","diceContent":")" + dice +
               R"(","oCanBid":")" + canBid + R"(","cCanBid":"0"}})";
    };
    struct Case
    {
        const char *isOwner, *challenger, *dice, *canBid;
        bool owner, joined, ownerCanBid;
        const char *id, *name, *points;
        std::vector<int32_t> ownerDice, opponentDice;
    } cases[] = {
        {"1",
         "22",
         "1-2-3-4-5-6-1-2-3-4",
         "1",
         true,
         true,
         true,
         "11",
         "甲",
         "700",
         {1, 2, 3, 4, 5},
         {6, 1, 2, 3, 4}},
        {"0",
         "22",
         "1-2-3-4-5-6-1-2-3-4",
         "0",
         false,
         true,
         false,
         "22",
         "乙",
         "800",
         {6, 1, 2, 3, 4},
         {1, 2, 3, 4, 5}},
        // No challenger: the join flag stays; no dice: both arrays stay as they were.
        {"0", "0", "", "0", false, false, false, "0", "乙", "800", {9}, {9}},
    };
    for (const Case& c : cases)
    {
        SceneState::Reset();
        DiceGameClass::ownerPlayerDice = DiceGameClass::opponentPlayerDice = {9};
        const DiceReply reply = ReadDiceReply(relink(c.isOwner, c.challenger, c.dice, c.canBid));
        EXPECT_EQ(reply.kind, DiceReply::Kind::Relinked) << c.isOwner << c.challenger;
        EXPECT_EQ(DiceGameClass::RoomNum, "123456");
        EXPECT_EQ(DiceGameClass::RoomScore, 500);
        EXPECT_EQ(DiceGameClass::isRoomOwner, c.owner);
        EXPECT_EQ(DiceGameClass::opponentIsJoin, c.joined);
        EXPECT_EQ(DiceGameClass::ownerCanBid, c.ownerCanBid);
        EXPECT_EQ(UserInfo::str_UserID(), c.id);
        EXPECT_EQ(UserInfo::str_UserNickname(), c.name);
        EXPECT_EQ(UserInfo::str_Hall_totalScore(), c.points);
        // Both totals: the room shows the other player's usable points from its own.
        EXPECT_EQ(DiceGameClass::ownerPoint, 700);
        EXPECT_EQ(DiceGameClass::opponentPoint, 800);
        EXPECT_EQ(DiceGameClass::ownerPlayerCallDiceCount, 3);
        EXPECT_EQ(DiceGameClass::ownerPlayerCallDiceNumber, 5);
        EXPECT_EQ(DiceGameClass::opponentPlayerCallDiceCount, 0);
        EXPECT_TRUE(DiceGameClass::isRunning);
        EXPECT_EQ(DiceGameClass::ownerPlayerDice, c.ownerDice);
        EXPECT_EQ(DiceGameClass::opponentPlayerDice, c.opponentDice);
    }

    // Broken relinks stop where they break and load nothing; a refusal carries the reason.
    LogCapture log;
    SceneState::Reset();
    std::string broken = relink("1", "22", "1-2-3", "1");
    EXPECT_EQ(ReadDiceReply(broken).kind, DiceReply::Kind::None);
    EXPECT_EQ(DiceGameClass::ownerPlayerCallDiceCount, 3); // read before the dice
    EXPECT_FALSE(DiceGameClass::ownerCanBid);              // after them
    broken = relink("1", "22", "1-2-3-4-5-6-1-2-3-4", "1");
    broken.replace(broken.find(R"("500")"), 5, R"("5x")");
    EXPECT_EQ(ReadDiceReply(broken).kind, DiceReply::Kind::None);
    EXPECT_EQ(DiceGameClass::RoomNum, "123456");
    EXPECT_EQ(ReadDiceReply("not json").kind, DiceReply::Kind::None);
    const DiceReply gone = ReadDiceReply(R"({"code":410,"ret":"0","info":{"desc":"房间已解散"}})");
    EXPECT_EQ(gone.kind, DiceReply::Kind::RelinkRefused);
    EXPECT_EQ(gone.reason, "房间已解散");
    // The login scenes read relinks only.
    EXPECT_EQ(ReadDiceReply(R"({"code":401,"ret":"1","info":{"ownP":"5"}})", true).kind,
              DiceReply::Kind::None);
    std::string errors;
    for (const CapturedLogEntry& entry : log.Entries())
        errors += entry.text + "\n";
    EXPECT_NE(errors.find("fewer than ten dice"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"betP\" is missing or not a number"), std::string::npos) << errors;
    EXPECT_NE(errors.find("not a JSON object"), std::string::npos) << errors;
    // The room number is the room's password: the relink is logged without it.
    EXPECT_NE(errors.find(R"("pwd":"***")"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("123456"), std::string::npos) << errors;
    SceneState::Reset();
}

std::vector<std::string>& JoinedRooms()
{
    static std::vector<std::string> rooms;
    return rooms;
}

TEST(ClipboardRoomNumberTest, TheJoinScreenAnswersEveryPasteAndOnlyANumberIsLogged)
{
    const std::pair<const char*, const char*> cases[] = {
        {"123456", "123456"},
        {"0", "0"},
        {"1234567890123456", "1234567890123456"},
        {"12345678901234567", nullptr},
        {"", nullptr},
        {"12 34", nullptr},
        {"-12", nullptr},
        {"12a", nullptr},
        {"１２３", nullptr},
        {" 123\r\n", "123"},
        {"'; DROP --", nullptr},
    };
    for (const auto& [text, number] : cases)
    {
        const std::optional<std::string> found = ClipboardRoomNumber(text);
        EXPECT_EQ(found.has_value(), number != nullptr) << text;
        if (found && number != nullptr)
            EXPECT_EQ(*found, number) << text;
    }

    StateStepRun lobby(&RegisterLobbyStateStartup);
    LogCapture log;
    JoinedRooms().clear();
    SetRoomNumberSink([](const std::string& room) { JoinedRooms().push_back(room); });
    PassClipboardRoomNumber("secret text from the clipboard\n");
    PassClipboardRoomNumber("654321\n");
    SetRoomNumberSink(nullptr);
    // Both reach the join screen, which refuses the first on its error line.
    EXPECT_EQ(JoinedRooms(), (std::vector<std::string>{"secret text from the clipboard", "654321"}));
    // A refused text stays out of the log.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].text.find("secret"), std::string::npos);
    // Nor does the accepted number: it is the room's password.
    EXPECT_EQ(log.Entries()[1].text, "获取房间号== (6 digits)\n");
}

TEST_F(HallFlowTest, GuildRepliesGoToTheLiveGuildScreenOnly)
{
    struct GuildScreen : IExtensionResponse
    {
        void OnExtensionResponse(const SocketClass::MessageStruct& message) override
        {
            mainIds.push_back(message.MainID);
        }
        std::vector<int32_t> mainIds;
    } guild;
    // Without a guild screen the reply goes nowhere, and the hall's own flags stay down.
    Receive(1005, R"({"code":1005,"ret":"1","info":{}})");
    HallClubRelay::Set(&guild);
    for (int32_t mainId : {1000, 1001, 1005, 1015, 1016})
        Receive(mainId, R"({"code":1005,"ret":"1","info":{}})");
    HallClubRelay::Remove(&guild);
    Receive(1005, R"({"code":1005,"ret":"1","info":{}})");
    EXPECT_EQ(guild.mainIds, (std::vector<int32_t>{1001, 1005, 1015}));
    EXPECT_FALSE(m_Hall->State().ischange);
    EXPECT_FALSE(m_Hall->State().isShowTipPanel);
    EXPECT_EQ(m_Hall->TipCode(), "");
}
