// The ranklist panel against the fake game server: each list fetched once per opening, its rows
// and own-rank line, the jackpot tab's sub-lists, the likes and the award's collection.
#include "game/MainGamePanels/RanklistPanel.h"
#include "game/MainGamePanels/Tests/MainGameReader.h"
#include "testing/game-scenario/ScenarioServer.h"

#include "base/Utilities/Log.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace
{
using Widget = IRanklistView::Widget;

struct FakeRanklistView : IRanklistView
{
    void Show(Widget which, bool shown) override { widgets[which] = shown; }
    bool IsTabOn(int32_t tab) const override { return tab == tabOn; }
    void SetTabOn(int32_t tab) override { tabOn = tab; }
    void EnableTabButton(int32_t tab, bool enabled) override
    {
        if (enabled)
            disabledTabs.erase(tab);
        else
            disabledTabs.insert(tab);
    }
    bool IsTabButtonEnabled(int32_t tab) const override { return disabledTabs.count(tab) == 0; }
    void ShowPage(int32_t page, bool shown) override { pages[page] = shown; }
    void ShowTabLabel(int32_t tab, bool shown) override { tabLabels[tab] = shown; }
    void SetSubListOn(Widget toggle) override { subList = toggle; }
    void ShowRows(int32_t type, const std::vector<RanklistRow>& shown) override { rows[type] = shown; }
    void RewindRows(int32_t type) override { rewinds.push_back(type); }
    void SetOwnRankText(int32_t type, const std::string& text) override { ownRank[type] = text; }
    void EnableReceive(bool enabled) override { receiveEnabled = enabled; }

    std::map<Widget, bool> widgets;
    int32_t tabOn = -1;
    std::set<int32_t> disabledTabs;
    std::map<int32_t, bool> pages, tabLabels;
    Widget subList = Widget::Panel;
    std::map<int32_t, std::vector<RanklistRow>> rows;
    // The lists scrolled back to their first row, in order.
    std::vector<int32_t> rewinds;
    std::map<int32_t, std::string> ownRank;
    bool receiveEnabled = true;
};

class RanklistPanelTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        RanklistServices services;
        services.shopOffered = [] { return true; };
        services.showTip = [this](const std::string& code) { m_Tips.push_back(code); };
        services.restoreTrusteeship = [this] { ++m_TrusteeshipRestores; };
        services.showNoReply = [this] { ++m_NoReplies; };
        m_Panel = std::make_unique<RanklistPanel>(m_View, std::move(services));
        // The main game's handler and loop, as far as the ranklist goes.
        m_Server.OnMessage = [this](int32_t mainId, const std::string& text)
        { ReadAsMainGame(mainId, text, m_Game, m_Broadcasts); };
        m_Server.OnFrame = [this](float deltaTime)
        {
            if (Ranklist::isCreatRanklistInfo)
            {
                Ranklist::isCreatRanklistInfo = false;
                m_Panel->CreateRanklistInfo();
            }
            if (m_Game.isShowRecieveRanklistCount)
            {
                m_Game.isShowRecieveRanklistCount = false;
                m_Panel->ApplyReceiveResult(zrt::String::ToUTF8(m_Game.str_errorCause));
            }
            m_Panel->Update(deltaTime);
        };
        std::string error;
        ASSERT_TRUE(m_Server.Start(PANEL_SCENARIOS "/ranklist.scenario", "3_TAVO", error,
                                   ResponseHandler::GamePanelController_Phone))
            << error;
    }
    void TearDown() override
    {
        SceneState::Reset();
        ScriptingRuntimeTest::TearDown();
    }

    size_t Fetches(const std::string& type) const
    {
        size_t count = 0;
        for (const auto& payload : m_Server.Received(170))
            count += payload.value("TopType", "") == type ? 1 : 0;
        return count;
    }
    // The ranklist opened: its first tab's button, off while fetched, is back 0.8 s later.
    void ExpectTabButtonBackAfterItsDelay()
    {
        m_Panel->OnBtn_RanklistClick();
        EXPECT_FALSE(m_View.IsTabButtonEnabled(0));
        for (int frame = 0; frame < 35; ++frame)
            m_Panel->Update(0.02f);
        EXPECT_FALSE(m_View.IsTabButtonEnabled(0));
        for (int frame = 0; frame < 10; ++frame)
            m_Panel->Update(0.02f);
        EXPECT_TRUE(m_View.IsTabButtonEnabled(0));
    }
    bool WaitForRows(int32_t type)
    {
        return m_Server.RunFramesUntil([&] { return !m_View.rows[type].empty(); });
    }

    LogCapture m_Log;
    FakeRanklistView m_View;
    ScenarioServer m_Server;
    std::unique_ptr<RanklistPanel> m_Panel;
    GameClass m_Game{};
    std::deque<LoudSpeakerText> m_Broadcasts;
    std::vector<std::string> m_Tips;
    int m_TrusteeshipRestores = 0;
    int m_NoReplies = 0;
};
} // namespace

TEST_F(RanklistPanelTest, EachListIsFetchedOncePerOpening)
{
    m_Panel->OnBtn_RanklistClick();
    EXPECT_TRUE(m_View.widgets[Widget::Panel]);
    EXPECT_TRUE(m_View.pages[0] && m_View.tabLabels[0]);
    EXPECT_TRUE(m_View.widgets[Widget::MyRanklistInfo_CFPH] && m_View.widgets[Widget::Btn_Pay]);
    EXPECT_FALSE(m_View.widgets[Widget::Btn_Receive] || m_View.widgets[Widget::Toggle_JackPot]);
    ASSERT_TRUE(WaitForRows(1));
    const std::vector<RanklistRow>& rows = m_View.rows[1];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].nickName, "Ann");
    EXPECT_EQ(rows[1].count, "80000");
    // Ranks 1 to 3 stand out, rank 4 does not.
    EXPECT_TRUE(rows[0].topRank && rows[1].topRank && rows[2].topRank);
    EXPECT_FALSE(rows[3].topRank);
    // A nickname cannot bring its own markup into the label.
    EXPECT_EQ(rows[2].nickName, "[\xE2\x80\x8B"
                                "ff0000]Cy");
    EXPECT_EQ(m_View.ownRank[1],
              "您当前拥有[FF3030]80000[-]点数，排名[FF3030]2[-]，与前一名相差[FF3030]10000[-]点数");

    // Opening again while the rows are there fetches nothing; today's tab fetches its list.
    m_Panel->OnBtn_RanklistClick();
    m_View.SetTabOn(1);
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(Fetches("1"), 1u);
    EXPECT_EQ(m_View.ownRank[2], "您今日累计中奖点数不够进入排行榜，请继续努力");
    EXPECT_TRUE(m_View.widgets[Widget::MyRanklistInfo_JRXYX] &&
                m_View.widgets[Widget::MyRanklistInfo_JRXYX_Tips]);
    EXPECT_FALSE(m_View.pages[0]);

    // Closing destroys the rows; the next opening fetches again.
    m_Panel->OnBtn_CloseRanklistClick();
    EXPECT_FALSE(m_View.widgets[Widget::Panel]);
    EXPECT_TRUE(m_View.rows[1].empty() && m_View.rows[2].empty());
    EXPECT_EQ(m_TrusteeshipRestores, 1);
    m_Panel->OnBtn_RanklistClick();
    ASSERT_TRUE(WaitForRows(1));
    EXPECT_EQ(Fetches("1"), 2u);
}

// A list's reply that comes twice (a server or a proxy sending it again) replaces its rows: the
// list shows each player once, the later reply's figures.
TEST_F(RanklistPanelTest, AListSentTwiceShowsItsRowsOnce)
{
    m_Panel->OnBtn_RanklistClick();
    ASSERT_TRUE(WaitForRows(1));
    ASSERT_EQ(m_View.rows[1].size(), 4u);
    for (const char* reply : {"170%rank%1%1,1,Ann,95000,0;2,2,Bo,80000,0%2,15000,80000",
                              "170%rank%2%1,5,Cat,8000,10;2,6,Dan,6000,0%0,0,0",
                              "170%rank%2%1,5,Cat,8000,20;2,6,Dan,6000,0%0,0,0"})
    {
        ReadAsMainGame(170, reply, m_Game, m_Broadcasts);
        m_Server.OnFrame(0.02f);
    }
    ASSERT_EQ(m_View.rows[1].size(), 2u);
    EXPECT_EQ(m_View.rows[1][0].count, "95000");
    EXPECT_EQ(m_View.rows[1][0].entry4, "0") << "only yesterday's list says no award";
    ASSERT_EQ(m_View.rows[2].size(), 2u);
    EXPECT_EQ(m_View.rows[2][0].entry4, "20");

    // Today's list again in another order: a vote goes to the player its row now shows.
    ReadAsMainGame(170, "170%rank%2%1,6,Dan,9000,0;2,5,Cat,8000,20%0,0,0", m_Game, m_Broadcasts);
    m_Server.OnFrame(0.02f);
    ASSERT_EQ(m_View.rows[2].size(), 2u);
    m_Panel->OnLikeOrUnLike(0, true);
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "赞————玩家ID6"));
    EXPECT_FALSE(m_Log.ContainsText("玩家ID5"));

    // A row short of its five entries ends the list there.
    ReadAsMainGame(170, "170%rank%1%1,1,Ann,95000,0;2,2,Bo,80000%2,15000,80000", m_Game, m_Broadcasts);
    m_Server.OnFrame(0.02f);
    ASSERT_EQ(m_View.rows[1].size(), 1u);
    EXPECT_TRUE(m_Log.Contains(LogModeError, "row 1 has fewer than five entries"));
}

TEST_F(RanklistPanelTest, AFetchedTabsButtonComesBackAfterItsDelay)
{
    ExpectTabButtonBackAfterItsDelay();
}

// A game left open for a week: a frame's 0.02 s still counts towards the delay (a float clock
// that far out no longer moves by it).
TEST_F(RanklistPanelTest, AFetchedTabsButtonComesBackAfterAWeekOpen)
{
    m_Panel->Update(7 * 24 * 3600.0f);
    ExpectTabButtonBackAfterItsDelay();
}

TEST_F(RanklistPanelTest, TheJackpotTabOpensTheFixedAwardsAndFetchesThemOnce)
{
    m_Panel->OnBtn_RanklistClick();
    m_View.SetTabOn(3);
    m_Panel->OnToggle_RanklistClick();
    EXPECT_EQ(m_View.subList, Widget::Toggle_AwardFixed);
    EXPECT_TRUE(m_View.pages[4]);
    EXPECT_FALSE(m_View.pages[3]);
    EXPECT_TRUE(m_View.widgets[Widget::Toggle_JackPot] && m_View.widgets[Widget::Toggle_AwardFixed]);
    EXPECT_FALSE(m_View.widgets[Widget::MyRanklistInfo_CFPH] || m_View.widgets[Widget::Btn_Pay]);
    ASSERT_TRUE(WaitForRows(5));
    EXPECT_EQ(m_View.rows[5][0].entry4, "12-17 21:00");
    EXPECT_TRUE(m_View.rows[5][0].rank.empty());

    m_Panel->OnToggle_JackPotClick();
    EXPECT_TRUE(m_View.pages[3]);
    EXPECT_FALSE(m_View.pages[4]);
    ASSERT_TRUE(WaitForRows(4));
    m_Panel->OnToggle_RanklistClick();
    m_Panel->OnToggle_JackPotClick();
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(m_Server.WaitForReceived(170, 3));
    EXPECT_EQ(Fetches("5"), 1u);
    EXPECT_EQ(Fetches("4"), 1u);
}

// A fresh look at a list (the panel opened, its tab or sub-list turned to, its first rows come)
// brings it back to its first row; a redraw while it is in sight (its own tab or sub-list
// clicked, a like and its flash, its reply coming again) keeps the place.
TEST_F(RanklistPanelTest, AFreshLookAtAListStartsAtItsFirstRowARedrawKeepsThePlace)
{
    using Rewinds = std::vector<int32_t>;
    const auto rewound = [this] { return std::exchange(m_View.rewinds, {}); };
    const auto turnTo = [this](int32_t tab)
    {
        m_View.SetTabOn(tab);
        m_Panel->OnToggle_RanklistClick();
    };
    m_Panel->OnBtn_RanklistClick();
    EXPECT_EQ(rewound(), Rewinds{1}) << "opened";
    ASSERT_TRUE(WaitForRows(1));
    EXPECT_EQ(rewound(), Rewinds{1}) << "its first rows";
    turnTo(0);
    EXPECT_EQ(rewound(), Rewinds{}) << "its own tab clicked";

    turnTo(1);
    EXPECT_EQ(rewound(), Rewinds{2}) << "today's tab";
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(rewound(), Rewinds{2}) << "today's first rows";
    m_Panel->OnLikeOrUnLike(0, true);
    m_Panel->Update(1.2f);
    ASSERT_FALSE(m_View.rows[2][0].changeShown);
    ReadAsMainGame(170, "170%rank%2%1,5,Cat,8000,10;2,6,Dan,6000,0%0,0,0", m_Game, m_Broadcasts);
    m_Server.OnFrame(0.02f);
    ASSERT_EQ(m_View.rows[2].size(), 2u);
    EXPECT_EQ(rewound(), Rewinds{}) << "a like, its flash, the list again";

    turnTo(3);
    EXPECT_EQ(rewound(), Rewinds{5}) << "the jackpot tab";
    ASSERT_TRUE(WaitForRows(5));
    m_Panel->OnToggle_AwardFixedClick();
    EXPECT_EQ(rewound(), Rewinds{5}) << "its first rows; its own sub-list clicked";
    m_Panel->OnToggle_JackPotClick();
    ASSERT_TRUE(WaitForRows(4));
    EXPECT_EQ(rewound(), (Rewinds{4, 4})) << "the other sub-list";
    turnTo(0);
    EXPECT_EQ(rewound(), Rewinds{1}) << "back to the first tab";

    m_Panel->OnBtn_CloseRanklistClick();
    m_Panel->OnBtn_RanklistClick();
    ASSERT_TRUE(WaitForRows(1));
    EXPECT_EQ(rewound(), (Rewinds{1, 1})) << "opened again";
}

TEST_F(RanklistPanelTest, LikesStopAfterThreeADay)
{
    // One id liked today: that player's row is disabled, the others not.
    ReadAsMainGame(173, "173%likes%1002,1", m_Game, m_Broadcasts);
    m_Panel->OnBtn_RanklistClick();
    m_View.SetTabOn(1);
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(WaitForRows(2));
    std::vector<RanklistRow> rows = m_View.rows[2];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].likeEnabled);
    EXPECT_FALSE(rows[1].likeEnabled);
    EXPECT_TRUE(rows[2].likeEnabled);

    // Two more uses spend the day's three: every button goes off. Each vote flashes its
    // change on its row for a second of the panel's clock.
    m_Panel->OnLikeOrUnLike(0, true);
    EXPECT_EQ(m_View.rows[2][0].entry4, "40");
    EXPECT_EQ(m_View.rows[2][0].changeCP, "+10");
    EXPECT_TRUE(m_View.rows[2][0].changeShown);
    EXPECT_FALSE(m_View.rows[2][0].likeEnabled);
    EXPECT_TRUE(m_View.rows[2][2].likeEnabled);
    m_Panel->OnLikeOrUnLike(2, false);
    EXPECT_EQ(m_View.rows[2][2].entry4, "0");
    EXPECT_EQ(m_View.rows[2][2].changeCP, "-10");
    for (const RanklistRow& row : m_View.rows[2])
        EXPECT_FALSE(row.likeEnabled);
    m_Panel->Update(0.6f);
    EXPECT_TRUE(m_View.rows[2][0].changeShown);
    m_Panel->Update(0.4f);
    for (const RanklistRow& row : m_View.rows[2])
        EXPECT_FALSE(row.changeShown);
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "赞————玩家ID1001"));
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "踩————玩家ID1003"));
    // A disabled row's press sends nothing.
    m_Panel->OnLikeOrUnLike(1, true);
    m_Panel->OnBtn_CloseRanklistClick();
    m_Panel->OnBtn_RanklistClick();
    ASSERT_TRUE(m_Server.WaitForReceived(170, 3));
    const std::vector<nlohmann::json> likes = m_Server.Received(171);
    ASSERT_EQ(likes.size(), 2u);
    EXPECT_EQ(likes[0], (nlohmann::json{{"UserID", "1001"}, {"Type", "1"}}));
    EXPECT_EQ(likes[1], (nlohmann::json{{"UserID", "1003"}, {"Type", "0"}}));

    // A list received after three ids today shows every button disabled.
    ReadAsMainGame(173, "173%likes%1001,1;1002,1;1003,0", m_Game, m_Broadcasts);
    m_Panel->OnBtn_CloseRanklistClick();
    m_Panel->OnBtn_RanklistClick();
    m_View.SetTabOn(1);
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(WaitForRows(2));
    for (const RanklistRow& row : m_View.rows[2])
        EXPECT_FALSE(row.likeEnabled);
}

// Today's list is seen with the day's votes as the server counts them, not as the scene's entry
// found them: a vote of this visit stays spent when the panel opens again, and a day that turned
// since the entry gives back the votes of the day before.
TEST_F(RanklistPanelTest, TodaysListShowsTheDaysVotesAsTheServerCountsThem)
{
    const auto openToday = [&]
    {
        m_Panel->OnBtn_CloseRanklistClick();
        m_Panel->OnBtn_RanklistClick();
        m_View.SetTabOn(1);
        m_Panel->OnToggle_RanklistClick();
        return WaitForRows(2);
    };
    ReadAsMainGame(173, "173%likes%1002,1", m_Game, m_Broadcasts);
    ASSERT_TRUE(openToday());
    m_Panel->OnLikeOrUnLike(0, true);
    ASSERT_TRUE(m_Server.WaitForReceived(171, 1));

    ASSERT_TRUE(openToday());
    std::vector<RanklistRow> rows = m_View.rows[2];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].likeEnabled) << "voted for in this visit";
    EXPECT_FALSE(rows[1].likeEnabled);
    EXPECT_TRUE(rows[2].likeEnabled);
    EXPECT_EQ(Ranklist::int_MyLikeOrUnLikeTime, 2);

    // The entry's list was the day before's, all three spent; the server's day has two.
    ReadAsMainGame(173, "173%likes%1001,1;1002,1;1003,0", m_Game, m_Broadcasts);
    ASSERT_TRUE(openToday());
    rows = m_View.rows[2];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].likeEnabled);
    EXPECT_TRUE(rows[2].likeEnabled) << "a vote of today is left";
    EXPECT_EQ(Ranklist::int_MyLikeOrUnLikeTime, 2);
}

TEST_F(RanklistPanelTest, YesterdaysAwardIsCollected)
{
    m_Panel->OnBtn_RanklistClick();
    Ranklist::isReceive = true;
    m_View.SetTabOn(2);
    m_Panel->OnToggle_RanklistClick();
    EXPECT_TRUE(m_View.widgets[Widget::Btn_Receive]);
    ASSERT_TRUE(WaitForRows(3));
    EXPECT_EQ(m_View.rows[3][1].entry4, "无奖励");
    EXPECT_TRUE(m_View.receiveEnabled);
    EXPECT_EQ(m_View.ownRank[3],
              "您昨日累计中奖[FF3030]3000[-]点数，排名[FF3030]5[-]，可领取奖励[FF3030]200[-]点数");
    // The jackpot tab's list (whose own line is all noughts) seen before coming back to collect:
    // the claim and its closing line are still yesterday's.
    m_View.SetTabOn(3);
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(WaitForRows(5));
    m_View.SetTabOn(2);
    m_Panel->OnToggle_RanklistClick();

    // A hurried second press before the reply claims nothing more.
    m_Panel->OnBtn_ReceiveClick();
    m_Panel->OnBtn_ReceiveClick();
    ASSERT_TRUE(m_Server.RunFramesUntil([&] { return !m_Tips.empty(); }));
    EXPECT_EQ(m_Tips, std::vector<std::string>{"50"});
    EXPECT_EQ(m_Server.Received(172),
              (std::vector<nlohmann::json>{nlohmann::json{{"KEY", "0"}}, nlohmann::json{{"KEY", "5"}}}));
    // Taken: while its tip still shows, the button is out and a press claims nothing more (its
    // refusal would take the place of the tip and leave the line offering the award).
    EXPECT_FALSE(m_View.receiveEnabled);
    m_Panel->OnBtn_ReceiveClick();
    int frames = 0;
    (void)m_Server.RunFramesUntil([&] { return ++frames > 300 || m_Tips.size() > 1; });
    EXPECT_EQ(m_Server.Received(172).size(), 2u);
    EXPECT_EQ(m_Tips, std::vector<std::string>{"50"});
    m_Panel->OnReceivedTipClosed();
    EXPECT_FALSE(m_View.receiveEnabled);
    EXPECT_EQ(m_View.ownRank[3],
              "您昨日累计中奖[FF3030]3000[-]点数，排名[FF3030]5[-]，已领取奖励[FF3030]200[-]点数");
}

// An award claim the server never answers leaves the receive button dead only for the reply's
// wait, the player told; a received award keeps the button out for good.
TEST_F(RanklistPanelTest, AnUnansweredAwardClaimIsGivenUpAndCanBeClaimedAgain)
{
    m_Panel->OnBtn_RanklistClick();
    m_View.SetTabOn(2);
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(WaitForRows(3));
    ASSERT_TRUE(m_View.receiveEnabled);
    // The panel's clock alone, the connection unpolled: a reply stays unread, as one never sent.
    const auto panelSeconds = [&](double seconds)
    {
        for (int i = 0; i < int(seconds * 10); ++i)
            m_Panel->Update(0.1f);
    };
    m_Panel->OnBtn_ReceiveClick();
    ASSERT_TRUE(m_Server.WaitForReceived(172, 2));
    panelSeconds(kReplyWaitSeconds - 0.5);
    m_Panel->OnBtn_ReceiveClick();
    EXPECT_EQ(m_NoReplies, 0);
    panelSeconds(1);
    EXPECT_EQ(m_NoReplies, 1);
    m_Panel->OnBtn_ReceiveClick();
    ASSERT_TRUE(m_Server.WaitForReceived(172, 3));
    EXPECT_EQ(m_Server.Received(172).back(), (nlohmann::json{{"KEY", "5"}}));

    ASSERT_TRUE(m_Server.RunFramesUntil([&] { return m_Tips.size() == 2; }));
    EXPECT_EQ(m_Tips.back(), "50");
    EXPECT_FALSE(m_View.receiveEnabled);
    panelSeconds(2 * kReplyWaitSeconds);
    EXPECT_EQ(m_NoReplies, 1);
    m_Panel->OnBtn_ReceiveClick();
    int frames = 0;
    (void)m_Server.RunFramesUntil([&] { return ++frames > 100; });
    EXPECT_EQ(m_Server.ReceivedCount(172), 3u);
}

// Yesterday's list asks whether its award can be collected: the answer the scene's entry had is
// the day before's once midnight has passed, and the new award would stay out of reach.
TEST_F(RanklistPanelTest, YesterdaysListAsksWhetherItsAwardCanBeCollected)
{
    // The entry's answer: the award of its yesterday has been collected.
    ReadAsMainGame(172, "172%award%0%1", m_Game, m_Broadcasts);
    EXPECT_FALSE(Ranklist::isReceive);
    m_Panel->OnBtn_RanklistClick();
    m_View.SetTabOn(2);
    m_Panel->OnToggle_RanklistClick();
    ASSERT_TRUE(WaitForRows(3));
    EXPECT_TRUE(m_View.receiveEnabled);
    EXPECT_EQ(m_View.ownRank[3],
              "您昨日累计中奖[FF3030]3000[-]点数，排名[FF3030]5[-]，可领取奖励[FF3030]200[-]点数");
    EXPECT_EQ(m_Server.Received(172), std::vector<nlohmann::json>{(nlohmann::json{{"KEY", "0"}})});
}

TEST(RanklistOwnRankTest, OwnRankLines)
{
    struct Case
    {
        int32_t type;
        const char* rank;
        const char* cp;
        bool isReceive;
        std::optional<std::string> text;
        std::optional<bool> receive;
    };
    const Case cases[] = {
        {1, "1", "500", false, "您当前拥有[FF3030]500[-]点数，排名[FF3030]1[-]", std::nullopt},
        {1, "0", "500", false, "您当前拥有的点数未进入排行榜，请继续努力。", std::nullopt},
        // Outside the list: the label keeps its text.
        {1, "150", "500", false, std::nullopt, std::nullopt},
        {2, "-1", "500", false, std::nullopt, std::nullopt},
        {2, "100", "500", false,
         "您今日累计中奖[FF3030]500[-]点数，排名[FF3030]100[-]，与前一名相差[FF3030]7[-]点数", std::nullopt},
        {3, "21", "500", true, "您昨日累计中奖点数不够进入排行榜前[FF3030]100[-]名，请继续努力", false},
        {3, "0", "500", true, "您昨日累计中奖点数不够进入排行榜前[FF3030]100[-]名，请继续努力", false},
        {3, "20", "0", true, "您昨日累计中奖[FF3030]7[-]点数，排名[FF3030]20[-]", false},
        {3, "1", "90", false, "您昨日累计中奖[FF3030]7[-]点数，排名[FF3030]1[-]，已领取奖励[FF3030]90[-]点数",
         false},
        {4, "1", "90", true, std::nullopt, std::nullopt},
        {1, "x", "90", true, std::nullopt, std::nullopt},
        // Figures as the servers may write them, read as the other areas read theirs; the texts
        // go into the line as they came.
        {1, " 3", "500", false,
         "您当前拥有[FF3030]500[-]点数，排名[FF3030] 3[-]，与前一名相差[FF3030]7[-]点数", std::nullopt},
        {3, "+2", " 0", true, "您昨日累计中奖[FF3030]7[-]点数，排名[FF3030]+2[-]", false},
    };
    for (const Case& c : cases)
    {
        std::optional<bool> receive;
        EXPECT_EQ(RanklistPanel::OwnRankText(c.type, c.rank, "7", c.cp, c.isReceive, receive), c.text)
            << c.type << " " << c.rank;
        EXPECT_EQ(receive, c.receive) << c.type << " " << c.rank;
    }
}

using RanklistMessagesTest = ScriptingRuntimeTest;

TEST_F(RanklistMessagesTest, RepliesStopAtTheirFirstMissingField)
{
    LogCapture log;
    SceneState::Reset();
    GameClass game{};
    std::deque<LoudSpeakerText> broadcasts;
    // "null" rows: the own values stay, nothing is built.
    ReadAsMainGame(170, "170%rank%1%null%3,20,400", game, broadcasts);
    EXPECT_EQ(Ranklist::str_Ranklist_MyRanklist, "3");
    EXPECT_EQ(Ranklist::str_Ranklist_MyCP, "400");
    EXPECT_FALSE(Ranklist::isCreatRanklistInfo);
    // No own line: the type only.
    ReadAsMainGame(170, "170%rank%2%1,1,a,1,1", game, broadcasts);
    EXPECT_EQ(Ranklist::str_Ranklist_Type, "2");
    EXPECT_TRUE(Ranklist::str_RanklistInfo_Group.empty());
    EXPECT_FALSE(Ranklist::isCreatRanklistInfo);

    struct Receive
    {
        const char* text;
        bool applies;
        bool isReceive;
        const char* type;
        const char* cause;
    };
    const Receive receives[] = {
        {"172%r%0%2", true, true, "0", ""},    {"172%r%0%1", true, false, "0", ""},
        {"172%r%1%0", true, false, "1", "50"}, {"172%r%3%2", true, false, "1", "52"},
        {"172%r%1%9", true, false, "1", "53"}, {"172%r%1", false, false, "1", ""},
    };
    for (const Receive& r : receives)
    {
        Ranklist::isReceive = false;
        game.isShowRecieveRanklistCount = false;
        game.str_errorCause = nullptr;
        ReadAsMainGame(172, r.text, game, broadcasts);
        EXPECT_EQ(game.isShowRecieveRanklistCount, r.applies) << r.text;
        EXPECT_EQ(Ranklist::isReceive, r.isReceive) << r.text;
        EXPECT_EQ(Ranklist::str_ReceiveType, r.type) << r.text;
        EXPECT_EQ(zrt::String::ToUTF8(game.str_errorCause), r.cause) << r.text;
    }
    SceneState::Reset();
}
