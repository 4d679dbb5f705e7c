// The five-suit game against the scripted fake game server: entering, a bet, the draw, the
// win and the next round; the countdown, the count-up, the net-delay probe and the tips on the
// controller's own clock; and the rules of its payloads, records and grid.
#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FiveSuitBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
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

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
SocketClass::SocketClass* gFiveClient = nullptr;
// Every send asks for the live connection once: the frames the game has sent.
size_t gFiveSends = 0;
SocketClass::SocketClass* FiveClient()
{
    ++gFiveSends;
    return gFiveClient;
}

struct FakeFiveView : IFiveView
{
    void SetLabel(Label which, int index, const std::string& text) override { labels[{which, index}] = text; }
    std::string GetLabel(Label which, int index) const override
    {
        const auto found = labels.find({which, index});
        return found == labels.end() ? std::string() : found->second;
    }
    void SetBetCountGrey(int suit, bool isGrey) override { grey[suit] = isGrey; }
    void SetBetButtonsEnabled(bool enabled) override { betsEnabled = enabled; }
    bool BetButtonsEnabled() const override { return betsEnabled; }
    void SetBankButtonsEnabled(bool enabled) override { bankEnabled = enabled; }
    void SetTimeSprite(const std::string& sprite) override { timeSprite = sprite; }
    void ShowAddCount(float x, float y, const std::string& text) override
    {
        addCounts.push_back(text + "@" + std::to_string(static_cast<int>(x)) + "," +
                            std::to_string(static_cast<int>(y)));
    }
    void ShowRecords(const std::vector<RecordIcon>& shown, bool hideNewest) override
    {
        icons = shown, newestHidden = hideNewest;
    }
    void SetCard(const std::string& sprite) override { card = sprite; }
    void ShowCorners(const std::string& number, const std::string& suitSprite, bool red, bool shown) override
    {
        cornerNumber = number, cornerSprite = suitSprite, cornerRed = red, cornerNumberShown = shown;
    }
    void HideCorners() override { cornerSprite.clear(); }
    void OpenCard(int suit) override { drawSteps.push_back("open " + std::to_string(suit)); }
    void AnimateMarker(int suit) override { drawSteps.push_back("marker " + std::to_string(suit)); }
    void PlayDraw(int suit, float x, float y) override
    {
        draws.push_back({static_cast<float>(suit), x, y});
        drawSteps.push_back("fly " + std::to_string(suit));
    }
    void EndDraw(int suit) override
    {
        drawSteps.push_back("end " + std::to_string(suit));
        newestHidden = false;
    }
    void TintJoker(const std::string& number) override { drawSteps.push_back("tint " + number); }
    void CloseCard() override { drawSteps.push_back("close"); }
    void SetWinEmission(bool on) override { emissions.push_back({clock, on}); }
    void ShowWinInfo(bool shown) override { winInfo = shown; }
    void ShowBorders(bool shown, int suit) override { borderSuit = shown ? suit : -1; }
    void ShowNetDelay(bool shown) override { netDelay = shown; }
    bool NetDelayShown() const override { return netDelay; }
    bool RatioSelected() const override { return ratio; }
    void SetChipOn(int chip) override { chipOn = chip; }
    void ShowTipsPanel(const std::string& text, bool showSure) override { tip = text, sure = showSure; }
    void SetTipsText(const std::string& text) override { tipText = text; }
    void HideTipsPanel() override { tip.clear(); }
    void RaiseTipsPanel() override { ++raised; }
    std::string TipsText() const override { return tip; }
    int CreateMarqueeLabel(const std::string& markup, bool vip) override
    {
        marquee.push_back(markup), vipMarks.push_back(vip);
        return 100;
    }
    void PlaceMarqueeLabel(int x) override { placed.push_back({clock, x}); }
    void DestroyMarqueeLabel() override { marquee.erase(marquee.begin()); }
    void PlayFire() override { fire = true; }
    void ShowLoudSpeakerBg(bool shown) override { loudSpeakerBg = shown; }
    bool LoudSpeakerBgShown() const override { return loudSpeakerBg; }
    void AddRanklistRow(int list, const std::string& rank, const std::string& nickname,
                        const std::string& count) override
    {
        rows.push_back(std::to_string(list) + ":" + rank + ":" + nickname + ":" + count);
    }
    void LayOutRanklists() override { ++ranklistLayouts; }
    void SetReceiveButton(bool enabled, bool received) override
    {
        receiveEnabled = enabled, rewarded = received;
    }
    void ShowRanklist(bool shown) override { ranklist = shown; }
    bool RanklistTabOn(int tab) const override { return tabOn[size_t(tab)]; }
    void SetRanklistTabOn(int tab) override
    {
        tabOn = {};
        tabOn[size_t(tab)] = true;
    }
    void SetRanklistTabEnabled(int tab, bool enabled) override { tabEnabled[size_t(tab)] = enabled; }
    void ShowRanklistList(int list, bool rows, bool placeholder, bool header) override
    {
        listShown[size_t(list)] = rows;
        placeholderShown[size_t(list)] = placeholder;
        headerShown[size_t(list)] = header;
    }
    void ShowReceiveButton(bool shown) override { receiveShown = shown; }
    void ShowVipOffer(bool shown) override { vipOffer = shown; }
    void ShowHelp(bool shown) override { help = shown; }
    void SetRenderQueue(Particles which, int32_t queue) override
    {
        (which == Particles::Fire ? fireQueue : winQueue) = queue;
    }

    bool ranklist = false, vipOffer = false, help = false;
    int ranklistLayouts = 0;
    std::array<bool, 3> tabOn{}, tabEnabled{true, true, true}, listShown{}, placeholderShown{}, headerShown{};
    bool receiveShown = true;
    int32_t fireQueue = 0, winQueue = 0;

    std::map<std::pair<Label, int>, std::string> labels;
    std::map<int, bool> grey;
    bool betsEnabled = false, bankEnabled = false, winInfo = false, netDelay = false, ratio = false;
    // The suit the draw's borders stand at; -1 hidden, -2 never set.
    int borderSuit = -2;
    bool newestHidden = false, cornerRed = false, cornerNumberShown = false, sure = false;
    int raised = 0;  // times the tips panel went above every window
    int chipOn = -1; // the chip toggle switched on last
    std::string timeSprite, card, cornerNumber, cornerSprite, tip, tipText;
    std::vector<std::string> addCounts;
    std::vector<RecordIcon> icons;
    std::vector<std::array<float, 3>> draws;
    std::vector<std::string> drawSteps;
    std::vector<std::pair<float, bool>> emissions;
    std::vector<std::string> marquee, rows;
    std::vector<bool> vipMarks;
    // Where the first marquee label went, and when (the test's clock).
    std::vector<std::pair<float, int>> placed;
    float clock = 0;
    bool fire = false, loudSpeakerBg = false, receiveEnabled = false, rewarded = false;
};

using L = IFiveView::Label;

class FiveSuitFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The game's state, which publishes the live controller, for this test alone.
        RegisterFiveSuitStateStartup();
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(FIVESUIT_SCENARIOS "/fivesuit.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;
        Response::SetLoadedScene(GameScene::FiveSuit);
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gFiveClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&FiveClient);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Connected; }));
        MakeFive();
    }
    // A new controller, as a new visit of the scene makes, on a fresh view.
    void MakeFive()
    {
        m_Five.reset();
        m_View = FakeFiveView{};
        FiveServices services;
        services.loadScene = [this](const std::string& name) { m_Loads.push_back(name); };
        services.propsCatalogue = [this](const std::vector<std::string>& fields) { m_Catalogue = fields; };
        services.propsCountsChanged = [this] { ++m_PropsCounts; };
        services.openShop = [this](bool vip) { m_Shop.push_back(vip); };
        services.showPoints = [this](const std::string& points) { m_Points = points; };
        services.showShopNickname = [this](const std::string& nickname) { m_ShopNickname = nickname; };
        services.openBank = [this] { ++m_Bank; };
        services.openClubDole = [this](const std::string& points) { m_ClubDole.push_back(points); };
        services.buyPendingProduct = [this] { ++m_Bought; };
        services.reportPay = [this](double money, double points) { m_PayReports.push_back({money, points}); };
        services.reportBuy = [this](const std::string& item, int32_t amount, double)
        { m_BuyReports.push_back(item + "x" + std::to_string(amount)); };
        services.reportFailLevel = [this](const std::string& level) { m_FailedLevels.push_back(level); };
        services.closeAllWindows = [this] { ++m_WindowsClosed; };
        m_Five = std::make_unique<FivePanelController_Phone>(m_View, std::move(services));
        m_Five->Awake();
    }
    void TearDown() override
    {
        m_Five.reset();
        JsonEvent::SetLiveClientQuery(nullptr);
        gFiveClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        ServerInfo::f_NetDelayTime() = 0;
        LoginClass::isclearEdit() = false;
        SceneState::Reset();
    }
    // The player's frames at `step` seconds each: the connection's poll, then the game's Update.
    template <typename Condition> bool RunFramesUntil(Condition done, float step = 0.02f)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            if (m_Five)
                m_Five->Update(step);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // Frames without the connection's poll, for steps on the controller's clock alone.
    void Frames(int count, float step)
    {
        for (int i = 0; i < count; ++i)
        {
            m_View.clock += step;
            m_Five->Update(step);
        }
    }
    void Receive(const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = 0;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }
    std::vector<int32_t> ReceivedIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& frame : m_Server->Received())
            ids.push_back(frame.MainID);
        return ids;
    }
    // The messages of `id` the server has, after a moment for one more to arrive.
    size_t SentAfterAMoment(MsgID id) const
    {
        (void)m_Server->WaitForReceived(m_Server->Received().size() + 1, std::chrono::milliseconds(200));
        const auto ids = ReceivedIds();
        return size_t(std::count(ids.begin(), ids.end(), ToInt(id)));
    }
    void Enter()
    {
        m_Five->Start();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::MyCount, 0) == "10000"; }));
    }

    LogCapture m_Log;
    FakeFiveView m_View;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::unique_ptr<FivePanelController_Phone> m_Five;
    bool m_Connected = false;
    std::vector<std::string> m_Loads;
    std::vector<std::string> m_Catalogue;
    int m_PropsCounts = 0, m_Bank = 0, m_Bought = 0, m_WindowsClosed = 0;
    std::vector<bool> m_Shop;
    std::string m_Points, m_ShopNickname;
    std::vector<std::string> m_ClubDole, m_BuyReports, m_FailedLevels;
    std::vector<std::pair<double, double>> m_PayReports;
};

TEST_F(FiveSuitFlowTest, ARoundPlayedAgainstTheServer)
{
    // No chip is chosen before the state arrives: a bet sends nothing and shows nothing.
    m_Five->OnBtn_betClick(2);
    UserInfo::str_UserNickname() = "Me[-]";
    Enter();
    const auto entered = ReceivedIds();
    EXPECT_EQ(std::find(entered.begin(), entered.end(), 203), entered.end());
    EXPECT_TRUE(m_View.addCounts.empty());
    EXPECT_EQ(m_View.GetLabel(L::Odds, 4), "x20倍");
    EXPECT_EQ(m_View.GetLabel(L::Chip, 1), "500");
    // The shop and the relief fund show the points too, the shop the player's name as written.
    EXPECT_EQ(m_Points, "10000");
    EXPECT_EQ(m_ShopNickname, "Me[\u200B-]");
    EXPECT_EQ(m_View.chipOn, 0);
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), "1000");
    EXPECT_EQ(m_View.GetLabel(L::AllCount, 2), "3000");
    EXPECT_EQ(FiveClass::str_LotteryRecord_Group, (std::vector<std::string>{"5", "4", "3"}));
    EXPECT_EQ(FiveClass::str_LotteryRecordNum_Group, (std::vector<std::string>{"10", "1", "1101"}));
    ASSERT_EQ(m_View.icons.size(), 3u);
    EXPECT_EQ(m_View.icons[0].sprite, "Five_poker_5");
    EXPECT_EQ(m_View.timeSprite, "Five_time_xzsj");
    EXPECT_TRUE(m_View.betsEnabled);
    EXPECT_FALSE(m_View.bankEnabled);
    // Entering shows the state as found: no draw animation, and no borders while betting.
    EXPECT_TRUE(m_View.draws.empty());
    EXPECT_EQ(m_View.borderSuit, -1);

    // The chip of 500, a bet on suit 2: the stake label flies up and 203 goes out.
    m_Five->OnToggle_CountClick(1);
    m_Five->OnBtn_betClick(2);
    EXPECT_EQ(m_View.addCounts, std::vector<std::string>{"+500@140,-150"});
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::BetCount, 2) == "1500"; }));
    // (The net-delay probe may go out meanwhile: frames run faster than the server's clock.)
    const auto received = m_Server->Received();
    const auto bet =
        std::find_if(received.begin(), received.end(), [](const auto& frame) { return frame.MainID == 203; });
    ASSERT_NE(bet, received.end());
    EXPECT_EQ(bet->Text(), R"({"PokerID":"2","BetID":"1"})");
    // The server takes the stake from the 10000 points.
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "9500");
    // The success is written on the tips panel, which stays hidden: the stakes show it.
    EXPECT_TRUE(m_View.tip.empty());
    EXPECT_EQ(m_View.tipText, "投注成功！");

    // The draw: suit 2, queen; the grid grows with its newest entry hidden, the other stakes
    // turn grey, the card opens.
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.icons.size() == 4u; }));
    EXPECT_TRUE(m_View.newestHidden);
    EXPECT_EQ(m_View.drawSteps, std::vector<std::string>{"open 2"});
    EXPECT_TRUE(m_View.grey[0] && m_View.grey[4] && !m_View.grey[2]);
    EXPECT_EQ(m_View.borderSuit, 2);
    EXPECT_EQ(m_View.timeSprite, "Five_time_jssj");
    EXPECT_FALSE(m_View.betsEnabled);
    EXPECT_TRUE(m_View.bankEnabled);
    // On the controller's clock alone (the server's next messages wait): the corners after
    // 0.3 s, the marker's animation 1.5 s later, its flight 4 s after that, then the end.
    Frames(14, 0.02f);
    EXPECT_TRUE(m_View.cornerSprite.empty());
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.cornerNumber, "Q");
    EXPECT_EQ(m_View.cornerSprite, "Five_poker_2");
    EXPECT_EQ(m_View.card, "Five_poker_bg3");
    Frames(75, 0.02f);
    EXPECT_EQ(m_View.drawSteps, (std::vector<std::string>{"open 2", "marker 2"}));
    Frames(199, 0.02f);
    EXPECT_TRUE(m_View.draws.empty());
    Frames(1, 0.02f);
    ASSERT_EQ(m_View.draws.size(), 1u);
    EXPECT_EQ(m_View.draws[0], (std::array<float, 3>{2, -360, 76}));
    Frames(50, 0.02f);
    EXPECT_EQ(m_View.drawSteps, (std::vector<std::string>{"open 2", "marker 2", "fly 2", "end 2"}));
    EXPECT_FALSE(m_View.newestHidden);

    // The win: the 1500 staked on suit 2 at its odds of 4, 6000 on the drawn suit's label, the
    // points count up to 15500 from 9500.
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.winInfo; }));
    EXPECT_EQ(m_View.GetLabel(L::WinCount, 0), "6,000");
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), "6000");
    // The win burst: on from 0.2 s for 1.2 s.
    const float won = m_View.clock;
    Frames(100, 0.02f);
    ASSERT_EQ(m_View.emissions.size(), 2u);
    EXPECT_NEAR(m_View.emissions[0].first - won, 0.2f, 0.03f);
    EXPECT_TRUE(m_View.emissions[0].second);
    EXPECT_NEAR(m_View.emissions[1].first - m_View.emissions[0].first, 1.2f, 0.03f);
    EXPECT_FALSE(m_View.emissions[1].second);

    // The next round clears the stakes and counts down the betting time again.
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.timeSprite == "Five_time_xzsj"; }));
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "15500");
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), "0");
    EXPECT_EQ(m_View.GetLabel(L::AllCount, 2), "0");
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "20");
    EXPECT_FALSE(m_View.grey[0]);
    EXPECT_FALSE(m_View.winInfo);
    EXPECT_TRUE(m_View.betsEnabled);
    // The card closes and is put away a second later.
    EXPECT_EQ(m_View.drawSteps.back(), "close");
    EXPECT_EQ(m_View.card, "Five_poker_bg3");
    Frames(50, 0.02f);
    EXPECT_TRUE(m_View.card.rfind("Five_girl", 0) == 0);
    EXPECT_TRUE(m_View.cornerSprite.empty());

    // Leaving pressed twice in a hurry asks once and loads the hall once.
    m_Five->OnBtn_QuitFiveClick();
    m_Five->OnBtn_QuitFiveClick();
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    (void)m_Server->WaitForReceived(ReceivedIds().size() + 1, std::chrono::milliseconds(300));
    EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
    const auto ids = ReceivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ToInt(MsgID::FiveSuitExit)), 1);
}

// A leaving the server never answers keeps the player in the room only for the reply's wait:
// presses before it ask nothing more, then the player is told and a press asks again, and the
// reply that comes at last loads the hall.
TEST_F(FiveSuitFlowTest, AnUnansweredLeavingIsGivenUpAndCanBeAskedAgain)
{
    Enter();
    const auto leavings = [&](size_t expected)
    { EXPECT_EQ(SentAfterAMoment(MsgID::FiveSuitExit), expected); };
    m_Five->OnBtn_QuitFiveClick();
    leavings(1);
    // Frames without the connection's poll: the server's reply stays unread, as one never sent.
    Frames(int(kReplyWaitSeconds * 10) - 5, 0.1f);
    m_Five->OnBtn_QuitFiveClick();
    leavings(1);
    EXPECT_NE(m_View.tip, kNoReplyText);
    Frames(10, 0.1f);
    EXPECT_EQ(m_View.tip, kNoReplyText);
    EXPECT_FALSE(m_View.sure);
    Frames(int(kNoReplyTipSeconds * 10) + 2, 0.1f);
    EXPECT_TRUE(m_View.tip.empty());
    m_Five->OnBtn_QuitFiveClick();
    leavings(2);
    EXPECT_TRUE(m_Loads.empty());
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Loads.front(), "2_Hall");
}

// The reward's receipt the server never answers leaves its button dead only for the reply's
// wait; the claim asked again is paid once, whichever reply comes.
TEST_F(FiveSuitFlowTest, AnUnansweredRewardClaimIsGivenUpAndCanBeAskedAgain)
{
    Enter();
    m_Five->onReceiveClick();
    EXPECT_EQ(SentAfterAMoment(MsgID::FiveSuitReward), 1u);
    // Frames without the connection's poll: the server's reply stays unread, as one never sent.
    Frames(int(kReplyWaitSeconds * 10) - 5, 0.1f);
    m_Five->onReceiveClick();
    EXPECT_EQ(SentAfterAMoment(MsgID::FiveSuitReward), 1u);
    EXPECT_NE(m_View.tip, kNoReplyText);
    Frames(10, 0.1f);
    EXPECT_EQ(m_View.tip, kNoReplyText);
    Frames(int(kNoReplyTipSeconds * 10) + 2, 0.1f);
    m_Five->onReceiveClick();
    EXPECT_EQ(SentAfterAMoment(MsgID::FiveSuitReward), 2u);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::MyCount, 0) == "10300"; }));
    Frames(40, 0.1f);
    EXPECT_EQ(FiveClass::str_MyCount, "10300");
}

// The controller's clock keeps a frame's 0.02 s exact however long the player stays: the draw's
// steps come at their frames after ten hours in the room.
TEST_F(FiveSuitFlowTest, TheDrawKeepsItsTimingAfterHoursInTheRoom)
{
    Enter();
    Frames(1, 36000.0f);
    Receive("204%draw%2,12%201,50,31,20,60,40%66,65,61,44%0,25");
    Frames(1, 0.02f);
    ASSERT_EQ(m_View.drawSteps, std::vector<std::string>{"open 2"});
    Frames(14, 0.02f);
    EXPECT_TRUE(m_View.cornerSprite.empty());
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.cornerSprite, "Five_poker_2");
    Frames(274, 0.02f);
    EXPECT_TRUE(m_View.draws.empty());
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.draws.size(), 1u);
}

// A draw record of a suit the grid has no picture for (6 and above, or a negative number) is
// left out: the grid shows no gap, and the newest known draw stays last.
TEST_F(FiveSuitFlowTest, DrawRecordsOfNoKnownSuitAreLeftOutOfTheGrid)
{
    Enter();
    Receive("204%draw%2,12%201,50,31,20,60,40%66,99,0,-1,61,255,96,-2147483648%0,25");
    Frames(1, 0.02f);
    EXPECT_EQ(FiveClass::str_LotteryRecord_Group, (std::vector<std::string>{"5", "0", "3"}));
    EXPECT_EQ(FiveClass::str_LotteryRecordNum_Group, (std::vector<std::string>{"10", "0", "1101"}));
    std::vector<std::string> sprites;
    for (const auto& icon : m_View.icons)
        sprites.push_back(icon.sprite);
    EXPECT_EQ(sprites, (std::vector<std::string>{"Five_poker_5", "Five_poker_0", "Five_poker_3"}));
}

TEST_F(FiveSuitFlowTest, BettingCountdownClosesTheBetsAtZeroAndANewOneReplacesIt)
{
    Enter();
    ASSERT_EQ(m_View.GetLabel(L::Time, 0), "3");
    Frames(10, 0.1f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "2");
    EXPECT_TRUE(m_View.betsEnabled);
    // A new round before the count ends: one countdown from 9, one step a second.
    Receive("205%round%9,0%1");
    Frames(1, 0.5f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "9");
    Frames(2, 0.5f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "8");
    Frames(2, 0.5f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "7");
    Frames(14, 0.5f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "0");
    EXPECT_FALSE(m_View.betsEnabled);
    Frames(4, 0.5f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "0");
}

// On a slow phone the countdown keeps the server's seconds: frames that end past a tick, and a
// stalled frame whose game time the engine cuts to a third of a second.
TEST_F(FiveSuitFlowTest, TheCountdownKeepsTheServersSecondsOnASlowOrStalledPhone)
{
    Enter();
    Receive("205%round%20,0%1");
    Frames(1, 0.15f);
    ASSERT_EQ(m_View.GetLabel(L::Time, 0), "20");
    // About seven frames a second: 6.0 s after the round came, 14 seconds are left.
    Frames(40, 0.15f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "14");
    // A stall of 2.5 s, with the game time of its frame cut.
    m_Five->Update(1.0f / 3.0f, 2.5);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "12");
    // The next tick comes on its second, half a second after the stall.
    m_Five->Update(0.25f, 0.25);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "12");
    m_Five->Update(0.25f, 0.25);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "11");
    EXPECT_TRUE(m_View.betsEnabled);
    // A stall past the end of the betting closes the bets at 0.
    m_Five->Update(1.0f / 3.0f, 30.0);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "0");
    EXPECT_FALSE(m_View.betsEnabled);
}

// The rounds come on the server's clock whether the player bets or not: entered during a
// settlement, a round missed to its end, the table opens again with the next round, and a bet of
// the first chip stakes the chip's value, not its index.
TEST_F(FiveSuitFlowTest, AfterAMissedRoundTheNextOneTakesABetOfTheChipsValue)
{
    // The scenario's own answer to the entry first, so that it cannot come after the state below.
    Enter();
    Receive("202%x%2,3,4,5,20%100,500,1000%0,4,2,12%200,50,30,20,60,40%66,65%9000%0,0,0,0,0%0,0");
    Frames(2, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::Time, 0), "4");
    EXPECT_FALSE(m_View.betsEnabled) << "settling";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Receive("205%round%20,10%1");
        Frames(2, 0.02f);
        EXPECT_TRUE(m_View.betsEnabled);
        EXPECT_EQ(m_View.GetLabel(L::Time, 0), "20");
        if (round == 0)
        {
            // Missed: betting closes when the count ends, the draw and the settlement follow.
            Frames(41, 0.5f);
            EXPECT_EQ(m_View.GetLabel(L::Time, 0), "0");
            EXPECT_FALSE(m_View.betsEnabled);
            Receive("204%draw%2,12%201,50,31,20,60,40%66,65,44%0,10");
            Receive("206%win%0%9000");
            Frames(22, 0.5f);
        }
    }
    // (The server's own answers are not polled here: the test plays the server's part.)
    m_Five->OnBtn_betClick(2);
    EXPECT_EQ(FiveClass::str_BetID, "0");
    ASSERT_FALSE(m_View.addCounts.empty());
    EXPECT_EQ(m_View.addCounts.back(), "+100@140,-150");
    Receive("203%x%0%8900%100%2");
    Frames(2, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), "100");
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "8900");
}

// Each bet result answers one bet sent on its suit this round: the same result sent twice, one
// for a suit no bet went to, or one for a bet of the round before the new one counts no stake.
TEST_F(FiveSuitFlowTest, ABetResultCountsItsStakeOnceForABetOfThisRound)
{
    Enter();
    Receive("205%round%20,10%1");
    Frames(2, 0.02f);
    m_Five->OnBtn_betClick(2);
    Receive("203%bet%0%8900%100%2");
    Receive("203%bet%0%8900%100%2");
    Receive("203%bet%0%8800%100%3");
    Frames(4, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), "100");
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 3), "0");
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "8900");

    // Two bets out, their results in either order; a refusal answers its own bet only.
    m_Five->OnBtn_betClick(2);
    m_Five->OnBtn_betClick(2);
    Receive("203%bet%3%8900%0%2");
    Receive("203%bet%0%8800%100%2");
    Receive("203%bet%0%8800%100%2");
    Frames(4, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), "200");

    // A bet answered only after the next round began belongs to the round before.
    m_Five->OnBtn_betClick(1);
    Receive("205%round%20,10%1");
    Receive("203%bet%0%8700%100%1");
    Frames(4, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 1), "0");
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "8800");
}

// The stakes a suit's label sums, and the joker's win less the other suits' stakes, hold past
// 32 bits: a stake past them is not counted as none.
TEST_F(FiveSuitFlowTest, StakesAndTheJokersWinAddUpPastThirtyTwoBits)
{
    // The scenario's own answer to the entry first: come after the state below, its stake of 1000
    // on the suit would be the base the bets add to.
    Enter();
    Receive("202%x%2,3,4,5,20%100,500,1000%20,10,2,12%200,50,30,20,60,40%66,65%9000%2147483000,0,2147483000,"
            "0,0%0,0");
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::BetCount, 2) == "2147483000"; }));
    m_Five->OnToggle_CountClick(2);
    for (const char* staked : {"2147484000", "2147485000"})
    {
        m_Five->OnBtn_betClick(2);
        Receive("203%bet%0%8000%1000%2");
        Frames(2, 0.02f);
        EXPECT_EQ(m_View.GetLabel(L::BetCount, 2), staked);
    }

    Receive("204%draw%4,2%0,0,0,0,0,0%66,65,66%0,25");
    Frames(2, 0.02f);
    Receive("206%win%5000000000%5000008000");
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.winInfo; }));
    EXPECT_EQ(m_View.GetLabel(L::BetCount, 4), "705032000"); // 5000000000 - 2147483000 - 2147485000
}

TEST_F(FiveSuitFlowTest, PointsCountUpByHalvingTheDistance)
{
    Enter();
    Receive("204%draw%2,12%201,50,31,20,60,40%66,65,61,44%0,25");
    Frames(1, 0.02f);
    m_View.SetLabel(L::MyCount, 0, "1000");
    Receive("206%win%300%1100");
    Frames(1, 0.02f);
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i)
    {
        Frames(1, 0.1f);
        shown.push_back(m_View.GetLabel(L::MyCount, 0));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1050", "1075", "1087", "1100", "1100", "1100"}));
    EXPECT_EQ(FivePanelController_Phone::CountUpStep(1100, 900), 900);
    // Totals past 32 bits count up the same way, and no distance between two totals overflows.
    EXPECT_EQ(FivePanelController_Phone::CountUpStep(9223372036854000000, 9223372036854000950),
              9223372036854000475);
    EXPECT_EQ(FivePanelController_Phone::CountUpStep(-1, INT64_MAX), INT64_MAX / 2);

    // No win: nothing is shown, only the points are kept.
    m_View.winInfo = false;
    Receive("206%win%0%777");
    Frames(1, 0.02f);
    EXPECT_FALSE(m_View.winInfo);
    EXPECT_EQ(FiveClass::str_MyCount, "777");
    EXPECT_TRUE(m_Log.ContainsText("没中奖"));
}

TEST_F(FiveSuitFlowTest, SlowProbeAnswerShowsTheDelayMarkerAndProbesAgain)
{
    Enter();
    // The first probe three seconds after entering, answered half a second later.
    ASSERT_TRUE(RunFramesUntil([&] { return m_Server->Received().size() >= 2; }));
    Frames(5, 0.1f);
    Receive("175%pong");
    Frames(1, 0.02f);
    EXPECT_TRUE(m_View.netDelay);
    // Another probe three seconds later; a quick answer hides the marker.
    EXPECT_FALSE(ServerInfo::isNetDelayTest());
    Frames(29, 0.1f);
    EXPECT_FALSE(ServerInfo::isNetDelayTest());
    Frames(1, 0.1f);
    EXPECT_TRUE(ServerInfo::isNetDelayTest());
    ASSERT_TRUE(m_Server->WaitForReceived(3, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{202, 175, 175}));
    Receive("175%pong");
    Frames(1, 0.0f);
    EXPECT_FALSE(m_View.netDelay);
}

// An answer no probe waits for (the server's answer sent twice) is not judged again: the slow
// wait it would repeat neither keeps the marker up past the quick answer that follows nor puts
// the probe again off.
TEST_F(FiveSuitFlowTest, AnAnswerNoProbeWaitsForIsNotCountedAgain)
{
    Enter();
    ASSERT_TRUE(RunFramesUntil([&] { return ServerInfo::isNetDelayTest(); }));
    Frames(5, 0.1f);
    Receive("175%pong");
    Frames(1, 0.02f);
    ASSERT_TRUE(m_View.netDelay);
    // The same answer again two seconds later; the probe again still goes out three seconds
    // after the first answer, and its quick answer hides the marker.
    Frames(20, 0.1f);
    Receive("175%pong");
    Frames(1, 0.02f);
    EXPECT_TRUE(m_Log.ContainsText("a delay answer no probe waits for"));
    Frames(10, 0.1f);
    EXPECT_TRUE(ServerInfo::isNetDelayTest());
    Receive("175%pong");
    Frames(1, 0.02f);
    EXPECT_FALSE(m_View.netDelay);
    // A late duplicate of that quick answer changes nothing either.
    Receive("175%pong");
    Frames(1, 0.02f);
    EXPECT_FALSE(m_View.netDelay);
    EXPECT_FALSE(ServerInfo::isNetDelayTest());
}

// A slow phone: the frame that sends the probe takes a third of a second (the longest step of
// the game's clock). Its answer handled two frames of 0.1 s later waited 0.1 s, not the long
// frame as well, so no delay is shown; an answer that waits 0.5 s still shows it.
TEST_F(FiveSuitFlowTest, ALongFrameBeforeTheProbeIsNotCountedAsItsDelay)
{
    Enter();
    // Long frames until one sends the probe; its answer handled after `frames` frames of 0.1 s.
    const auto delayShown = [&](int frames)
    {
        for (int frame = 0; frame < 100 && !ServerInfo::isNetDelayTest(); ++frame)
            Frames(1, 0.333f);
        EXPECT_TRUE(ServerInfo::isNetDelayTest());
        Frames(frames, 0.1f);
        Receive("175%pong");
        Frames(1, 0.1f);
        EXPECT_FALSE(ServerInfo::isNetDelayTest());
        return m_View.netDelay;
    };
    EXPECT_FALSE(delayShown(1));
    // The next probe (the periodic one) answered after half a second.
    EXPECT_TRUE(delayShown(5));
}

TEST_F(FiveSuitFlowTest, OneMessageIsHandledPerFrameAndBadOnesDoNotStopTheQueue)
{
    Enter();
    Receive("no separators");
    EXPECT_EQ(m_Five->QueuedMessages(), 0u);
    Receive("113%points%4200");
    Receive("210%totals%0,7;1,8");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "4200");
    EXPECT_EQ(m_View.GetLabel(L::AllCount, 0), "100");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::AllCount, 0), "7");
    EXPECT_EQ(m_View.GetLabel(L::AllCount, 1), "8");

    // A short bet result, an unknown MainID: logged and dropped, the next one still handled.
    Receive("203%bet%0");
    Receive("999%what");
    Receive("113%points%4300");
    Frames(3, 0.02f);
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "bet result without its suit or amount"));
    EXPECT_TRUE(m_Log.ContainsText("Default case__999"));
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "4300");
}

// The win shows with its thousands separated, at every length.
TEST_F(FiveSuitFlowTest, AWinShowsWithItsThousandsSeparated)
{
    Enter();
    Receive("204%draw%2,12%201,50,31,20,60,40%66,65,61,44%0,10");
    Frames(1, 0.02f);
    const std::pair<const char*, const char*> cases[] = {
        {"999", "999"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"2147483647", "2,147,483,647"},
    };
    for (const auto& [win, shown] : cases)
    {
        Receive(std::string("206%result%") + win + "%20000");
        Frames(1, 0.02f);
        EXPECT_EQ(m_View.GetLabel(L::WinCount, 0), shown) << win;
    }
}

// A message one field short of what its handling reads is dropped whole, and said so.
TEST_F(FiveSuitFlowTest, AMessageOneFieldShortIsDropped)
{
    Enter();
    const std::pair<const char*, const char*> cases[] = {
        {"202%enter%1%2%3%4%5%6%7", "message 202 has 9 fields, 10 expected"},
        {"203%bet", "message 203 has 2 fields, 3 expected"},
        {"204%draw%1%2%3", "message 204 has 5 fields, 6 expected"},
        {"205%round%1", "message 205 has 3 fields, 4 expected"},
        {"206%result%1", "message 206 has 3 fields, 4 expected"},
        {"207%quit", "message 207 has 2 fields, 3 expected"},
        {"113%points", "message 113 has 2 fields, 3 expected"},
        {"150%props%1", "message 150 has 3 fields, 4 expected"},
        {"152%buy%1%2", "message 152 has 4 fields, 5 expected"},
        {"154%speaker%0%text%FF0000%3", "message 154 has 6 fields, 7 expected"},
    };
    for (const auto& [message, warning] : cases)
    {
        Receive(message);
        Frames(1, 0.02f);
        EXPECT_TRUE(m_Log.Contains(LogModeWarning, warning)) << message;
    }
    // A bet result with its amount but no suit is dropped too.
    Receive("203%bet%0%4200%100");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "10000");
}

// Entered while a round is being settled: the drawn suit's stake stays lit and the others go
// grey, the newest record shows at once (no draw is left to reveal it), and the corners are red
// for the suits 1 and 3.
TEST_F(FiveSuitFlowTest, EnteringDuringSettlementShowsTheDrawnCardAtOnce)
{
    const struct
    {
        const char* suit;
        bool red;
    } cases[] = {{"0", false}, {"1", true}, {"2", false}, {"3", true}};
    for (const auto& c : cases)
    {
        MakeFive();
        m_Five->Start();
        Receive(std::string("202%enter%2,3,4,5,20%100,500,1000%0,8,") + c.suit +
                ",12%200,50,30,20,60,40%66,65,61,44%10000%0,0,0,0,0%0,0;1,0;2,0;3,0;4,0");
        Frames(2, 0.02f);
        const int drawn = c.suit[0] - '0';
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(m_View.grey[i], i != drawn) << "suit " << c.suit << ", stake " << i;
        EXPECT_FALSE(m_View.newestHidden) << c.suit;
        EXPECT_EQ(m_View.cornerRed, c.red) << c.suit;
        EXPECT_EQ(m_View.card, "Five_poker_bg3") << c.suit;
    }
}

TEST_F(FiveSuitFlowTest, TipsCloseThemselvesOrLeaveTheGame)
{
    Enter();
    Receive("203%bet%2");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "不是投注时间，不可投注！");
    EXPECT_FALSE(m_View.sure);
    Frames(19, 0.1f);
    EXPECT_FALSE(m_View.tip.empty());
    Frames(2, 0.1f);
    EXPECT_TRUE(m_View.tip.empty());

    // A payment's failure: without the confirm button, closed after 3 s.
    m_Five->ShowPayError("支付失败");
    EXPECT_EQ(m_View.tip, "支付失败");
    EXPECT_FALSE(m_View.sure);
    Frames(29, 0.1f);
    EXPECT_EQ(m_View.tip, "支付失败");
    Frames(2, 0.1f);
    EXPECT_TRUE(m_View.tip.empty());

    // Under maintenance the confirm leaves the game; once it is over the tip goes away.
    Receive("205%round%20,0%0");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "游戏正在维护中...\r\n不接受投注！");
    EXPECT_TRUE(m_View.sure);
    m_Five->OnBtn_TipsSureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return ReceivedIds().back() == 207; }));
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
    m_Loads.clear();
    Receive("205%round%20,0%1");
    m_View.tip = "游戏正在维护中...\r\n不接受投注！";
    Frames(1, 0.02f);
    EXPECT_TRUE(m_View.tip.empty());

    // The lost connection's confirm goes back to the login scene, under maintenance too,
    // without a request over the lost connection.
    Receive("205%round%20,0%0");
    Frames(1, 0.02f);
    const size_t sent = gFiveSends;
    const int raisedBefore = m_View.raised;
    FivePanelController_Phone::OnLostConnection("6_VURU");
    FivePanelController_Phone::OnLostConnection("6_VURU");
    EXPECT_EQ(m_View.tip, "您已断线，请重新登录！");
    EXPECT_TRUE(m_View.sure);
    EXPECT_EQ(m_View.raised - raisedBefore, 2); // above every window, in every frame of the loss
    m_Five->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_EQ(gFiveSends, sent) << "nothing sent over the lost connection";
    EXPECT_TRUE(LoginClass::isclearEdit());
    EXPECT_EQ(m_FailedLevels, std::vector<std::string>{"Five_Phone"});
    EXPECT_EQ(m_WindowsClosed, 1);
}

// The level refusal's VIP offer (its button and the close button) belongs to that tip alone:
// any tip shown after it, while it is open or after it closed itself, comes without them.
TEST_F(FiveSuitFlowTest, TheVipOfferGoesWithTheLevelRefusalsTip)
{
    Enter();
    const std::pair<std::string, std::string> later[] = {
        {"203%bet%5", "该花色已达可投注上限！"},
        {"203%bet%6", "投注失败！总投注额已达上限！"},
        {"203%bet%7", "未知错误：7"},
        {"207%quit%0", "退出失败！"},
        {"209%reward%1", "奖励领取失败，\r\n您无法领取此奖励"},
        {"205%round%20,0%0", "游戏正在维护中...\r\n不接受投注！"},
        {"", "支付失败"},
    };
    for (const auto& [message, text] : later)
    {
        Receive("203%bet%4");
        Frames(1, 0.02f);
        ASSERT_TRUE(m_View.vipOffer);
        if (message.empty())
            m_Five->ShowPayError(text);
        else
            Receive(message);
        Frames(1, 0.02f);
        EXPECT_EQ(m_View.tip, text);
        EXPECT_FALSE(m_View.vipOffer) << text;
        Receive("205%round%20,0%1");
        Frames(40, 0.1f);
    }
    // Signed in elsewhere, a level refusal brings no offer over the notice.
    Receive("10002%elsewhere%1");
    Frames(1, 0.02f);
    Receive("203%bet%4");
    Frames(1, 0.02f);
    EXPECT_FALSE(m_View.vipOffer);
}

// The signed-in-elsewhere notice stays, above every window, until its confirm leads to the
// login: over a refusal's VIP offer and a pending payment error, through a maintenance round,
// a later refusal and a leave granted late.
TEST_F(FiveSuitFlowTest, TheSignedInElsewhereNoticeStaysUntilItsConfirmLeadsToTheLogin)
{
    Enter();
    Receive("203%bet%4");
    Frames(1, 0.02f);
    ASSERT_TRUE(m_View.vipOffer);
    PayState::isPayError() = true;
    const int raisedBefore = m_View.raised;
    Receive("10002%kick");
    Frames(1, 0.02f);
    const std::string notice = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    EXPECT_EQ(m_View.tip, notice);
    EXPECT_TRUE(m_View.sure);
    EXPECT_FALSE(m_View.vipOffer) << "its close button would hide the notice";
    EXPECT_EQ(m_View.raised - raisedBefore, 1);
    Receive("205%round%20,0%0");
    Frames(1, 0.02f);
    Receive("203%bet%2");
    Frames(1, 0.02f);
    Receive("207%quit%1");
    Frames(30, 0.1f);
    EXPECT_EQ(m_View.tip, notice);
    EXPECT_TRUE(m_View.sure);
    EXPECT_TRUE(m_Loads.empty());
    const size_t sent = gFiveSends;
    m_Five->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_EQ(gFiveSends, sent) << "no leave request under maintenance";
    EXPECT_FALSE(PayState::isPayError());
    LoginClass::isclearEdit() = false;
}

TEST_F(FiveSuitFlowTest, MarqueeRunsInSlowsPausesAndLeaves)
{
    Receive("154%ls%x%hello world%FF0000%1%1");
    Frames(1, 0.02f);
    // Another player's line opens no markup tag of its own.
    Receive("154%ls%x%second[-][b]%00FF00%1%0");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.marquee, (std::vector<std::string>{"[FF0000]hello\u00A0world[-]",
                                                        "[00FF00]second[\u200B-][\u200Bb][-]"}));
    EXPECT_EQ(m_View.vipMarks, (std::vector<bool>{true, false}));
    // Scrolling starts 2.6 s after the first label; the fire after 2 s, its background 1 s later.
    Frames(127, 0.02f);
    EXPECT_TRUE(m_View.placed.empty());
    Frames(4, 0.02f);
    ASSERT_GE(m_View.placed.size(), 2u);
    EXPECT_EQ(m_View.placed[0].second, 340);
    EXPECT_EQ(m_View.placed[1].second, 334);
    EXPECT_TRUE(m_View.fire);
    Frames(20, 0.02f);
    EXPECT_TRUE(m_View.loudSpeakerBg);

    // Six pixels a frame to -68 and -74, a 3 s pause, then -86 and one pixel a frame.
    Frames(200, 0.02f);
    std::vector<int> path;
    float pausedFor = 0;
    for (size_t i = 0; i < m_View.placed.size(); ++i)
        if (m_View.placed[i].second <= -68 && m_View.placed[i].second >= -88)
        {
            path.push_back(m_View.placed[i].second);
            if (m_View.placed[i].second == -86)
                pausedFor = m_View.placed[i].first - m_View.placed[i - 1].first;
        }
    EXPECT_EQ(path, (std::vector<int>{-68, -74, -86, -87, -88}));
    EXPECT_NEAR(pausedFor, 3.0f, 0.05f);

    // The first leaves below -150 minus its width; the second starts at 340 at once.
    Frames(300, 0.02f);
    ASSERT_EQ(m_View.marquee, std::vector<std::string>{"[00FF00]second[\u200B-][\u200Bb][-]"});
    auto start = std::find_if(m_View.placed.begin(), m_View.placed.end(),
                              [](const auto& place) { return place.second < -250; });
    ASSERT_NE(start, m_View.placed.end());
    EXPECT_EQ(start->second, -251);
    EXPECT_EQ(std::next(start)->second, 340);
    EXPECT_NEAR(std::next(start)->first, start->first + 0.02f, 1e-3f);
    Frames(600, 0.02f);
    EXPECT_TRUE(m_View.marquee.empty());
    EXPECT_FALSE(m_View.loudSpeakerBg);
    EXPECT_EQ(m_Five->MarqueeLabels(), 0u);
}

TEST_F(FiveSuitFlowTest, RanklistRowsAndTheReward)
{
    UserInfo::str_UserNickname() = "Player";
    Enter();
    // A reply no request waits for adds nothing.
    Receive("208%rank%1,1,Alice,900");
    Frames(1, 0.02f);
    EXPECT_TRUE(m_View.rows.empty());

    m_Five->OnBtn_RankingClick();
    m_Five->OnBtn_RankingClick();
    ASSERT_TRUE(RunFramesUntil([&] { return !m_View.rows.empty(); }));
    EXPECT_EQ(m_View.rows, (std::vector<std::string>{"0:1:Alice:900", "1:2:Bob:700", "1:3:Player:500"}));
    EXPECT_TRUE(m_View.receiveEnabled);
    EXPECT_TRUE(m_Log.ContainsText("此用户可获取奖励"));

    // A reward of nothing is refused on the client; 300 points count up.
    Receive("209%reward%0%0");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "奖励领取有误");
    EXPECT_EQ(FiveClass::str_MyCount, "10000");
    // A hurried second press before the reply claims nothing more.
    m_Five->onReceiveClick();
    m_Five->onReceiveClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.rewarded; }));
    EXPECT_EQ(m_View.tip, "奖励领取成功，\r\n您已获得300点数");
    EXPECT_FALSE(m_View.receiveEnabled);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::MyCount, 0) == "10300"; }));
    // The shop and the relief fund show the points with the reward too.
    EXPECT_EQ(m_Points, "10300");
    const auto received = m_Server->Received();
    const auto ids = ReceivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 208), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 209), 1);
    EXPECT_EQ(received.back().Text(), R"({"KEY":"2"})");

    // On the next visit, the third list's rows show as the others' do.
    MakeFive();
    m_Five->OnBtn_RankingClick();
    Receive("208%rank%3,1,Carl,100#1,1,Alice,900");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.rows, (std::vector<std::string>{"2:1:Carl:100", "0:1:Alice:900"}));
}

TEST_F(FiveSuitFlowTest, ARewardAddsToATotalPastThirtyTwoBits)
{
    Enter();
    FiveClass::str_MyCount = "9223372036854000000";
    Receive("209%reward%0%300");
    Frames(1, 0.02f);
    EXPECT_EQ(FiveClass::str_MyCount, "9223372036854000300");
    EXPECT_EQ(m_Points, "9223372036854000300");
}

// At the very end of 64 bits the total is still the sum, not a figure wrapped round to below zero.
TEST_F(FiveSuitFlowTest, ARewardAddsToATotalAtTheSixtyFourBitEnd)
{
    Enter();
    FiveClass::str_MyCount = "9223372036854775807";
    Receive("209%reward%0%300");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "奖励领取成功，\r\n您已获得300点数");
    EXPECT_EQ(FiveClass::str_MyCount, "9223372036854776107");
    EXPECT_EQ(m_Points, "9223372036854776107");
    // The next reward adds to the total past 64 bits, which reads back as no 64-bit figure.
    m_Five->onReceiveClick();
    Receive("209%reward%0%200");
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::MyCount, 0) == "9223372036854776307"; }))
        << m_View.GetLabel(L::MyCount, 0);
    EXPECT_EQ(m_Points, "9223372036854776307");
}

// A reward claimed after a bet, or after the points changed outside the round (a purchase, the
// bank, the relief fund: the points asked for again), adds to the points the server last gave,
// not to those of the entry or the last settlement.
TEST_F(FiveSuitFlowTest, ARewardAddsToThePointsAfterABetOrARefresh)
{
    const std::pair<const char*, const char*> cases[] = {
        {"203%bet%0%9000%1000%2", "9300"},
        {"113%score%8000", "8300"},
    };
    Enter();
    for (const auto& [reply, expected] : cases)
    {
        const std::string total = expected;
        if (std::string(reply).starts_with("203%"))
            m_Five->OnBtn_betClick(2);
        Receive(reply);
        Frames(1, 0.02f);
        m_Five->onReceiveClick();
        Receive("209%reward%0%300");
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.GetLabel(L::MyCount, 0) == total; }))
            << reply << ": " << m_View.GetLabel(L::MyCount, 0);
        EXPECT_EQ(m_Points, total) << reply;
    }
}

// The reward's result sent twice for one claim pays the reward once.
TEST_F(FiveSuitFlowTest, ARewardResultSentTwiceIsPaidOnce)
{
    Enter();
    m_Five->onReceiveClick();
    Receive("209%reward%0%300");
    Receive("209%reward%0%300");
    Frames(40, 0.1f);
    EXPECT_EQ(FiveClass::str_MyCount, "10300");
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "10300");
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "a reward result no claim waits for"));
}

// The ranklist's tabs: the first shows its list with the placeholder while the list has no row
// and asks for the lists once, holding its own button for 0.8 s; the second shows its list and
// the reward button; each tab hides the others' lists, placeholders and headers.
// The ranklist's rows are only added, once a visit: its reply sent twice shows each row once.
// Another player's name opens no style of its row's label.
TEST_F(FiveSuitFlowTest, ARanklistSentTwiceShowsItsRowsOnce)
{
    Enter();
    m_Five->OnBtn_RankingClick();
    Receive("208%rank%1,1,Alice,900#2,2,[b]Bob,700");
    Receive("208%rank%1,1,Alice,900#2,2,[b]Bob,700");
    Frames(4, 0.02f);
    EXPECT_EQ(m_View.rows, (std::vector<std::string>{"0:1:Alice:900", "1:2:[\u200Bb]Bob:700"}));
}

// A ranklist of a single player (a new server's) shows that row in place of the placeholder.
TEST_F(FiveSuitFlowTest, ARanklistOfOneRowShowsIt)
{
    Enter();
    m_Five->OnBtn_RankingClick();
    Receive("208%rank%1,1,Alice,900");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.rows, (std::vector<std::string>{"0:1:Alice:900"}));
    m_View.SetRanklistTabOn(1);
    m_Five->OnToggle_RanklistClick();
    EXPECT_TRUE(m_View.placeholderShown[1]);
    m_View.SetRanklistTabOn(0);
    m_Five->OnToggle_RanklistClick();
    EXPECT_FALSE(m_View.placeholderShown[0]);
}

TEST_F(FiveSuitFlowTest, RanklistTabsShowTheirListAndAskForTheListsOnce)
{
    Enter();
    m_Five->OnBtn_RankingClick();
    EXPECT_TRUE(m_View.listShown[0] && m_View.placeholderShown[0] && m_View.headerShown[0]);
    EXPECT_FALSE(m_View.listShown[1] || m_View.headerShown[1] || m_View.receiveShown);
    EXPECT_FALSE(m_View.tabEnabled[0]);
    Frames(30, 0.02f);
    EXPECT_FALSE(m_View.tabEnabled[0]);
    Frames(15, 0.02f);
    EXPECT_TRUE(m_View.tabEnabled[0]);

    Receive("208%rank%1,1,Alice,900#2,2,Bob,700");
    Frames(1, 0.02f);
    m_View.SetRanklistTabOn(1);
    m_Five->OnToggle_RanklistClick();
    EXPECT_TRUE(m_View.listShown[1] && m_View.headerShown[1] && m_View.receiveShown);
    EXPECT_FALSE(m_View.placeholderShown[1]);
    EXPECT_FALSE(m_View.listShown[0] || m_View.placeholderShown[0] || m_View.headerShown[0]);
    m_View.SetRanklistTabOn(0);
    m_Five->OnToggle_RanklistClick();
    EXPECT_FALSE(m_View.placeholderShown[0]);
    EXPECT_FALSE(m_View.receiveShown);
    ASSERT_TRUE(RunFramesUntil(
        [&]
        {
            const auto ids = ReceivedIds();
            return std::find(ids.begin(), ids.end(), 208) != ids.end();
        }));
    Frames(5, 0.02f);
    const auto ids = ReceivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 208), 1);
}

TEST(FiveSuitRules, PayloadFieldsDropEmptyPieces)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"202%x%1,2,3,4,5", {"202", "x", "1,2,3,4,5"}},
        {"202%%x", {"202", "x"}},
        {"207%quit%1%", {"207", "quit", "1"}},
        {"no separator", {}},
    };
    for (const auto& [text, fields] : cases)
        EXPECT_EQ(FivePanelController_Phone::PayloadFields(text), fields) << text;
}

TEST(FiveSuitRules, RecordsDecodeToSuitAndBinaryNumber)
{
    // A 2 of a suit other than the jokers' (0x12) stays of its suit.
    const std::vector<std::tuple<int32_t, std::string, std::string>> cases = {
        {66, "5", "10"},     {65, "4", "1"},   {61, "3", "1101"},
        {0x2C, "2", "1100"}, {0x20, "2", "0"}, {0x12, "1", "10"}};
    for (const auto& [value, suit, number] : cases)
        EXPECT_EQ(FivePanelController_Phone::DecodeRecord(value), std::make_pair(suit, number)) << value;
}

TEST(FiveSuitRules, GridPlacesAndMarkerTargets)
{
    using A = std::array<float, 2>;
    EXPECT_EQ(FivePanelController_Phone::RecordPosition(16), (A{-125, 43}));
    EXPECT_EQ(FivePanelController_Phone::MarkerTarget(17), (A{-165, 14}));
    EXPECT_EQ(FivePanelController_Phone::RecordPosition(15), (A{330, 74}));
    EXPECT_EQ(FivePanelController_Phone::MarkerTarget(16), (A{-620, 45}));
    EXPECT_EQ(FivePanelController_Phone::MarkerTarget(0), (A{-165, 76}));
}

TEST(FiveSuitRules, RatioLabelsNeverShowNaN)
{
    const std::vector<std::string> stats = {"200", "50", "30", "20", "60", "40"};
    std::vector<std::string> shown;
    for (size_t i = 0; i < stats.size(); ++i)
        shown.push_back(FivePanelController_Phone::InningText(stats, i, true));
    EXPECT_EQ(shown, (std::vector<std::string>{"200", "25.0%", "15.0%", "10.0%", "30.0%", "20.0%"}));
    EXPECT_EQ(FivePanelController_Phone::InningText(stats, 3, false), "20");
    EXPECT_EQ(FivePanelController_Phone::InningText({"0", "0", "5"}, 1, true), "0.0%");
    EXPECT_EQ(FivePanelController_Phone::InningText({"0", "0", "5"}, 2, true), "0.0%");
    EXPECT_EQ(FivePanelController_Phone::InningText({"x", "3"}, 1, true), "0.0%");
}

// A ratio is the share to one decimal, a half rounded up as the exact quotient has it.
TEST(FiveSuitRules, RatioLabelsRoundAHalfUp)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"16", "1"}, "6.3%"},
        {{"80", "1"}, "1.3%"},
        {{"400", "1"}, "0.3%"},
        {{"16", "3"}, "18.8%"},
        {{"8", "1"}, "12.5%"},
        {{"3", "1"}, "33.3%"},
        {{"3", "2"}, "66.7%"},
        {{"160", "159"}, "99.4%"},
        {{"7", "7"}, "100.0%"},
        {{"2147483647", "1"}, "0.0%"},
        {{"2", "2147483647"}, "107374182350.0%"},
        {{"16", "-1"}, "-6.3%"},
    };
    for (const auto& [stats, shown] : cases)
        EXPECT_EQ(FivePanelController_Phone::InningText(stats, 1, true), shown)
            << stats[0] << " " << stats[1];
}
} // namespace

namespace
{
TEST_F(FiveSuitFlowTest, ShopCatalogueAPurchaseAndTheOwnProps)
{
    // The lobby's state, as the player has it: its shop keeps the purchases on their way.
    RegisterLobbyStartup();
    Enter();
    Receive("150%shop%1,10,x,x,8;2,20,x,x,16%101,6;102,30");
    Frames(1, 0.02f);
    EXPECT_EQ(m_Catalogue,
              (std::vector<std::string>{"150", "shop", "1,10,x,x,8;2,20,x,x,16", "101,6;102,30"}));

    // Two loudspeakers bought in the shared shop: taken, then the points and the props follow.
    GameClass::str_PropsIDindex = "1";
    GameClass::int_Accountindex = 2;
    (void)JsonEvent::getInstance().SendJsonMsg("PropsID", "Account", "1", "2", 152);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.tip == "购买成功！"; }));
    EXPECT_FALSE(m_View.sure);
    EXPECT_EQ(m_View.winQueue, 3000); // the win burst stays behind the tip
    EXPECT_EQ(m_BuyReports, std::vector<std::string>{"1x2"});
    // At the server's price of 100 points each, from the 10000 held.
    ASSERT_TRUE(RunFramesUntil([&] { return m_PropsCounts == 1 && m_Points == "9800"; }));
    EXPECT_EQ(m_View.GetLabel(L::MyCount, 0), "9800");
    EXPECT_EQ(GameClass::str_PropsAmount, (std::vector<std::string>{"7", "3"}));
    EXPECT_EQ(GameClass::str_PropsId, (std::vector<std::string>{"1", "2"}));
    Frames(110, 0.02f);
    EXPECT_TRUE(m_View.tip.empty());
    EXPECT_EQ(m_View.winQueue, 3100);

    // A hundred lucky cards (20000 points) are more than the points held: refused for want of
    // points; a code the game does not know keeps the text it had.
    (void)JsonEvent::getInstance().SendJsonMsg("PropsID", "Account", "2", "100", 152);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.tip == "点数不足！"; }));
    Receive("152%buy%x%x%9");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "点数不足！");
    // The lucky props closed: said as every other shop of the game says it, not with the text
    // of whatever went before.
    Receive("152%buy%x%x%3");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "手气道具暂时停止开放...");
    // A purchase the server leaves unanswered (it sells no id 3) is given up with the shared
    // notice; its result coming after that is the tip the player sees, the notice gone.
    PropsPanelBehaviour::BuyPropsItem("3", 1, 100);
    for (double at = 0; at < kReplyWaitSeconds + 0.25; at += 0.25)
        PropsPanelBehaviour::OnFrame(0.25f);
    ASSERT_TRUE(TipsPanel::IsShown());
    ASSERT_EQ(TipsPanel::Lb_Tips(), kNoReplyText);
    Receive("152%buy%x%x%0");
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.tip == "购买成功！"; }));
    EXPECT_FALSE(TipsPanel::IsShown());
    TipsPanel::ClosePanel();
    // Owning nothing: two fields.
    Receive("151%props");
    Frames(1, 0.02f);
    EXPECT_EQ(GameClass::str_PropsAmount, (std::vector<std::string>{"0", "0"}));
    // Lucky cards bought are reported as loudspeakers are.
    GameClass::str_PropsIDindex = "2";
    GameClass::int_Accountindex = 3;
    Receive("152%buy%x%x%0");
    Frames(1, 0.02f);
    EXPECT_EQ(m_BuyReports.back(), "2x3");
}

TEST_F(FiveSuitFlowTest, PayResultsAndWhatTheirConfirmDoes)
{
    Enter();
    // A paid order: the success tip waits for its confirm, which asks for points and VIP state.
    PayInfo::str_Pay_errorCause() = "9000";
    PayInfo::double_PayMoney() = 6;
    PayInfo::double_PayScore() = 60000;
    PayState::isShowPayTip() = true;
    Frames(1, 0.02f);
    EXPECT_FALSE(PayState::isShowPayTip());
    EXPECT_EQ(m_View.tip, "订单支付成功！\r\n稍后到账！");
    EXPECT_TRUE(m_View.sure);
    EXPECT_EQ(m_PayReports, (std::vector<std::pair<double, double>>{{6, 60000}}));
    // A new round leaves a tip that waits for its confirm.
    Receive("205%round%20,0%1");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "订单支付成功！\r\n稍后到账！");
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "Five__isShowPayTip:9000"));
    m_Five->OnBtn_TipsSureClick();
    EXPECT_TRUE(m_View.tip.empty());
    ASSERT_TRUE(RunFramesUntil([&] { return TaskClass::str_VIPStatus == "1"; }));
    EXPECT_EQ(TaskClass::str_VIPDays, "30");
    const std::vector<int32_t> sent = ReceivedIds();
    EXPECT_EQ(std::vector<int32_t>(sent.end() - 2, sent.end()), (std::vector<int32_t>{113, 158}));
    EXPECT_TRUE(m_Loads.empty());

    // The verification's answer: shown with its confirm, which then only closes it.
    PayState::str_PayiOSError() = "充值成功";
    PayState::isPayiOS() = true;
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.tip, "充值成功");
    m_Five->OnBtn_TipsSureClick();
    EXPECT_TRUE(m_View.tip.empty());
    EXPECT_FALSE(PayState::isPayError());

    // A purchase confirmation shown by another screen orders the chosen product.
    m_View.ShowTipsPanel("确定购买？", true);
    m_Five->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Bought, 1);
    EXPECT_TRUE(m_View.tip.empty());
    EXPECT_TRUE(m_Loads.empty());

    // Orders that were not paid are not reported as payments.
    for (const char* cause : {"4000", "8000", "6001", "6002"})
    {
        PayInfo::str_Pay_errorCause() = cause;
        PayState::isShowPayTip() = true;
        Frames(1, 0.02f);
        EXPECT_EQ(m_View.tip, FivePanelController_Phone::PayResultText(cause)) << cause;
        m_Five->OnBtn_TipsSureClick();
    }
    EXPECT_EQ(m_PayReports.size(), 1u);
}

TEST(FiveSuitRules, PayResultCodesChooseTheirTip)
{
    const std::pair<const char*, const char*> cases[] = {
        {"9000", "订单支付成功！\r\n稍后到账！"},
        {"1001", "订单支付成功！\r\n稍后到账！"},
        {"8000", "正在处理中.."},
        {"1004", "正在处理中.."},
        {"4000", "订单支付失败！"},
        {"1002", "订单支付失败！"},
        {"6001", "用户中途取消！"},
        {"1003", "用户中途取消！"},
        {"6002", "网络连接出错！"},
        {"", "订单支付失败！"},
        {"77", "订单支付失败！"},
    };
    for (const auto& [cause, text] : cases)
        EXPECT_EQ(FivePanelController_Phone::PayResultText(cause), text) << cause;
}

TEST_F(FiveSuitFlowTest, ShopHelpRanklistBankAndFundButtons)
{
    Enter();
    EXPECT_FALSE(m_View.vipOffer);
    // The particles go behind every panel opened over the game and come back when it closes.
    m_Five->OnBtn_HelpClick();
    EXPECT_TRUE(m_View.help);
    EXPECT_EQ(std::make_pair(m_View.fireQueue, m_View.winQueue), std::make_pair(3000, 3000));
    m_Five->OnBtn_CloseHelpClick();
    EXPECT_FALSE(m_View.help);
    EXPECT_EQ(std::make_pair(m_View.fireQueue, m_View.winQueue), std::make_pair(3100, 3100));
    m_Five->OnBtn_RankingClick();
    EXPECT_TRUE(m_View.ranklist);
    EXPECT_EQ(m_View.fireQueue, 3000);
    m_Five->onCloseRanklistClick();
    EXPECT_FALSE(m_View.ranklist);
    EXPECT_EQ(m_View.fireQueue, 3100);
    m_Five->OnBtn_PayClick();
    EXPECT_EQ(m_Shop, std::vector<bool>{false});
    EXPECT_EQ(m_View.winQueue, 3000);

    // A level refusal offers VIP: its button opens the shop's VIP page and closes the tip; the
    // particles stay behind the shop.
    HallClass::str_Hall_IntLevel = {"10", "5"};
    m_Five->OnBtn_CloseTipsPanelClick();
    ASSERT_EQ(m_View.winQueue, 3100);
    Receive("203%bet%4");
    Frames(1, 0.02f);
    EXPECT_TRUE(m_View.vipOffer);
    Frames(150, 0.02f);
    EXPECT_FALSE(m_View.tip.empty()); // it waits for the player
    m_Five->OnBtn_BecomeVIPClick();
    EXPECT_EQ(m_Shop, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_View.tip.empty());
    EXPECT_FALSE(m_View.vipOffer);
    EXPECT_EQ(std::make_pair(m_View.fireQueue, m_View.winQueue), std::make_pair(3000, 3000));

    m_Five->OnBtn_MyBankClick();
    EXPECT_EQ(m_Bank, 1);
    // The relief fund: for a player in a guild, with the points on screen.
    ClubClass::str_ClubMsgRet = "0";
    m_Five->OnBtn_ClubDoleClick();
    EXPECT_EQ(m_View.tip, "请先加入公会");
    EXPECT_TRUE(m_ClubDole.empty());
    Frames(110, 0.02f);
    EXPECT_TRUE(m_View.tip.empty());
    ClubClass::str_ClubMsgRet = "3";
    m_Five->OnBtn_ClubDoleClick();
    EXPECT_EQ(m_ClubDole, std::vector<std::string>{"10000"});
}
} // namespace

namespace
{
TEST_F(FiveSuitFlowTest, ANewRoundEndsADrawStillRunningAndTheJokerIsTinted)
{
    Enter();
    Receive("204%draw%4,2%0,0,0,0,0,0%66,65,61,66%0,25");
    Frames(20, 0.02f);
    EXPECT_EQ(m_View.drawSteps, (std::vector<std::string>{"open 4", "tint 2"}));
    EXPECT_EQ(m_View.cornerSprite, "Five_poker_5");
    Receive("205%round%20,0%1");
    Frames(1, 0.02f);
    EXPECT_EQ(m_View.drawSteps, (std::vector<std::string>{"open 4", "tint 2", "end 4", "close"}));
    EXPECT_FALSE(m_View.newestHidden);
    Frames(400, 0.02f);
    EXPECT_TRUE(m_View.draws.empty()); // no late flight after the round moved on
}
} // namespace

namespace
{
const StateSlot kFiveSuitFields[] = {
    {"fivepanelcontroller",
     [] { FivePanelController_Phone::fivepanelcontroller() = StateFieldMarker<FivePanelController_Phone>(); },
     [] { return FivePanelController_Phone::fivepanelcontroller() != nullptr; }},
};
} // namespace

// The live controller is the running game's: a second start finds none of the first's.
TEST(FiveSuitStateTest, ASecondStartFindsNoLiveControllerOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterFiveSuitStateStartup, kFiveSuitFields);
}

namespace
{
// Every message the game reads, in every phase a player passes through: whatever comes and
// whenever, the table stays in a state that makes sense. Bets are open only while the betting
// countdown runs, the win, the draw's borders and the bank only in a settlement, a tip always has
// a way to close, and each stake label shows the bets counted this round, once each.
TEST_F(FiveSuitFlowTest, EveryMessageInEveryPhaseLeavesTheTableSane)
{
    const std::string state = "202%enter%2,3,4,5,20%100,500,1000%20,10%200,50,30,20,60,40%66,65,61%10000%"
                              "0,0,0,0,0%0,0;1,0;2,0;3,0;4,0";
    const std::string settling = "202%enter%2,3,4,5,20%100,500,1000%0,8,2,12%200,50,30,20,60,40%66,65,61,44%"
                                 "10000%0,0,0,0,0%0,0;1,0;2,0;3,0;4,0";
    const std::string draw = "204%draw%2,12%201,50,31,20,60,40%66,65,61,44%0,10";
    struct Phase
    {
        const char* name;
        std::function<void()> reach;
        bool drawn; // this round's card is drawn: its result belongs here
    };
    const auto betting = [&]
    {
        m_Five->Start();
        Receive(state);
        Frames(2, 0.02f);
    };
    const auto closed = [&]
    {
        betting();
        Frames(41, 0.5f);
    };
    const auto drawing = [&]
    {
        closed();
        Receive(draw);
        Frames(25, 0.02f);
    };
    const Phase phases[] = {
        {"entering", [&] { m_Five->Start(); }, false},
        {"betting", betting, false},
        {"bet out",
         [&]
         {
             betting();
             m_Five->OnBtn_betClick(0);
         },
         false},
        {"betting closed", closed, false},
        {"drawing", drawing, true},
        {"won",
         [&]
         {
             drawing();
             Receive("206%win%1500%11000");
             Frames(2, 0.02f);
         },
         true},
        {"entered while settling",
         [&]
         {
             m_Five->Start();
             Receive(settling);
             Frames(2, 0.02f);
         },
         true},
        {"next round",
         [&]
         {
             drawing();
             Receive("206%win%1500%11000");
             Receive("205%round%20,10%1");
             Frames(3, 0.02f);
         },
         false},
        {"leaving",
         [&]
         {
             betting();
             m_Five->OnBtn_QuitFiveClick();
         },
         false},
        {"ranklist open",
         [&]
         {
             betting();
             m_Five->OnBtn_RankingClick();
         },
         false},
        {"signed in elsewhere",
         [&]
         {
             betting();
             Receive("10002%x");
             Frames(1, 0.02f);
         },
         false},
        {"connection lost",
         [&]
         {
             betting();
             FivePanelController_Phone::OnLostConnection("6_VURU");
         },
         false},
    };
    const char* const messages[] = {
        "202",         "203 taken", "203 refused", "204", "205",   "206 win", "206 nothing", "207 left",
        "207 refused", "208",       "209",         "210", "113",   "150",     "151",         "152",
        "154",         "158",       "175",         "201", "10002", "999",
    };
    const std::map<std::string, std::string> payloads = {
        {"202", state},
        {"203 taken", "203%bet%0%9900%100%0"},
        {"203 refused", "203%bet%2%10000%0%0"},
        {"204", draw},
        {"205", "205%round%20,10%1"},
        {"206 win", "206%win%1500%11000"},
        {"206 nothing", "206%win%0%10000"},
        {"207 left", "207%quit%1"},
        {"207 refused", "207%quit%0"},
        {"208", "208%rank%1,1,Alice,900#2,3,Me,500,0"},
        {"209", "209%reward%0%300"},
        {"210", "210%totals%0,700;1,800"},
        {"113", "113%score%9000"},
        {"150", "150%cat%1,10,x,x,8;2,20,x,x,16%1,6;2,30"},
        {"151", "151%props%1,7;2,3"},
        {"152", "152%buy%x%x%0"},
        {"154", "154%ls%Alice%hello%FFFF00%1%1"},
        {"158", "158%vip%1%30"},
        {"175", "175%delay"},
        {"201", "201%five%0"},
        {"10002", "10002%x"},
        {"999", "999%x"},
    };
    const auto stakes = [&]
    {
        std::array<std::string, 5> shown;
        for (int i = 0; i < 5; ++i)
            shown[size_t(i)] = m_View.GetLabel(L::BetCount, i);
        return shown;
    };
    for (const Phase& phase : phases)
        for (const char* message : messages)
        {
            SCOPED_TRACE(std::string(phase.name) + " / " + message);
            MakeFive();
            phase.reach();
            const bool betOut = std::string(phase.name) == "bet out";
            auto expected = stakes();
            const std::string id = message;
            Receive(payloads.at(id));
            Frames(1, 0.02f);
            if (id == "202" || id == "205")
                expected.fill("0");
            else if (id == "203 taken" && betOut)
                expected[0] = std::to_string(std::stoi(expected[0].empty() ? "0" : expected[0]) + 100);
            else if (id == "206 win" && phase.drawn)
                expected[2] = "1500";
            else if (id == "204")
                expected = stakes(); // the draw only greys them
            EXPECT_EQ(stakes(), expected) << "the stakes shown";
            Frames(30, 0.1f);
            const bool settlingShown = m_View.timeSprite == "Five_time_jssj";
            if (m_View.betsEnabled)
            {
                EXPECT_EQ(m_View.timeSprite, "Five_time_xzsj");
                EXPECT_GT(std::atoi(m_View.GetLabel(L::Time, 0).c_str()), 0) << "bets open with no time left";
            }
            EXPECT_TRUE(!m_View.winInfo || settlingShown) << "a win shown outside a settlement";
            EXPECT_TRUE(m_View.borderSuit < 0 || settlingShown) << "the draw's borders outside a settlement";
            EXPECT_TRUE(!m_View.bankEnabled || settlingShown) << "the bank open outside a settlement";
            EXPECT_TRUE(m_View.tip.empty() || m_View.sure || m_View.vipOffer) << "a tip with no way to close";
        }
}
} // namespace
