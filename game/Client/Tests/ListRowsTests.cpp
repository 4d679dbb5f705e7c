// The list rows: the messages their buttons send (against the fake game server), the choices
// they leave in the shared records, their widgets' states and the test counter's steps.
#include "game/Client/ClientStartup.h"
#include "game/Client/ListRows.h"
#include "game/Client/Tests/FakeRowWidgets.h"
#include "game/Client/Tests/VideoServer.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/VedioPanel.h"
#include "game/Lobby/LobbyState.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

namespace
{
class ListRowsTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The rows' hooks are the running client's (started as the player starts it), the
        // payment choice's widgets the lobby's state's: their steps start at once in the
        // network run, whose driver stops them.
        RegisterClientStartup();
        RegisterLobbyStateStartup();
        ASSERT_NE(ListRows::Hooks(), nullptr);
        ASSERT_TRUE(m_Server.Start());
    }
    void TearDown() override { SceneState::Reset(); }

    LogCapture m_Log;
    VideoServer m_Server;
};

TEST_F(ListRowsTest, RowsSendTheirMessages)
{
    FakeRowWidgets widgets;
    GameClass::str_listData = {{"p0", "x"}, {"p9", "y"}};
    BuyPropsController_Phone buy;
    buy.int_index = 1;
    buy.double_PropsPrie = 2.5;
    AccountController quantity;
    FakeRowWidgets quantityLabel;
    quantity.Awake(quantityLabel, buy);
    for (int i = 0; i < 10; ++i)
        quantity.AddAccount();
    buy.OnClick();

    Ranklist_LikeOrUnLike like(widgets);
    like.str_UserID = "u1";
    widgets.label["Label_UserCP"] = "100";
    like.OnBtn_LikeClick();
    like.OnBtn_UnLikeClick();

    // An application row answers once: a double tap, or yes and then no, sends one decision.
    ClubClass::ClubID = "g1";
    Btn_ApplicantionInfo applicant(widgets);
    applicant.applyID = "ap5";
    applicant.OnBtn_YesClick();
    applicant.OnBtn_YesClick();
    applicant.OnBtn_NoClick();
    EXPECT_EQ(applicant.isAgree, 1);
    Btn_ApplicantionInfo refused(widgets);
    refused.applyID = "ap6";
    refused.OnBtn_NoClick();

    ASSERT_TRUE(m_Server.WaitForReceived(5));
    EXPECT_EQ(m_Server.Received(), (std::vector<std::string>{
                                       R"(152 {"PropsID":"p9","Account":"11"})",
                                       R"(171 {"UserID":"u1","Type":"1"})",
                                       R"(171 {"UserID":"u1","Type":"0"})",
                                       R"(1015 {"guildID":"g1","applyID":"ap5","isAgree":"1"})",
                                       R"(1015 {"guildID":"g1","applyID":"ap6","isAgree":"0"})",
                                   }));
    EXPECT_EQ(quantityLabel.label[""], "11");
    EXPECT_EQ(GameClass::int_Accountindex, 11);
    EXPECT_EQ(GameClass::str_PropsIDindex, "p9");
    EXPECT_EQ(GameClass::double_PropsPrices, 2.5);
}

TEST_F(ListRowsTest, TheQuantityNeverGoesBelowOne)
{
    BuyPropsController_Phone buy;
    AccountController quantity;
    FakeRowWidgets label;
    quantity.Awake(label, buy);
    EXPECT_EQ(buy.int_Account, 1);
    quantity.MinusAccount();
    EXPECT_EQ(quantity.i, 1);
    quantity.AddAccount();
    quantity.AddAccount();
    quantity.MinusAccount();
    EXPECT_EQ(buy.int_Account, 2);
    EXPECT_EQ(label.label[""], "2");
}

TEST_F(ListRowsTest, ApplicantRowsShowTheirState)
{
    const struct
    {
        int32_t validate;
        bool buttons;
        bool tip;
        const char* text;
    } cases[] = {{0, true, false, ""}, {1, false, true, "已通过"}, {2, false, true, "已拒绝"}};
    for (const auto& c : cases)
    {
        FakeRowWidgets widgets;
        Btn_ApplicantionInfo row(widgets);
        row.Validate = c.validate;
        row.Start();
        EXPECT_EQ(widgets.active["Btn_Yes"], c.buttons) << c.validate;
        EXPECT_EQ(widgets.active["Btn_No"], c.buttons) << c.validate;
        EXPECT_EQ(widgets.active["Lb_Tips"], c.tip) << c.validate;
        EXPECT_EQ(widgets.label["Lb_Tips"], c.text) << c.validate;
    }
    FakeRowWidgets untouched;
    Btn_ApplicantionInfo other(untouched);
    other.Validate = 5;
    other.Start();
    EXPECT_TRUE(untouched.active.empty());
}

TEST_F(ListRowsTest, ThreeVotesDisableEveryLikeButtonAndTheFlashGoesAfterASecond)
{
    int disabledLists = 0;
    ListRows::Hooks()->disableLikeButtons = [&] { ++disabledLists; };
    FakeRowWidgets first, second;
    first.label["Label_UserCP"] = "100";
    second.label["Label_UserCP"] = "7";
    Ranklist_LikeOrUnLike a(first), b(second);
    a.OnBtn_LikeClick();
    EXPECT_EQ(first.label["Label_ChangeCP"], "+10");
    EXPECT_TRUE(first.active["Label_ChangeCP"]);
    EXPECT_EQ(first.label["Label_UserCP"], "110");
    EXPECT_FALSE(first.enabled["Btn_Like"]);
    EXPECT_FALSE(first.enabled["Btn_UnLike"]);
    b.OnBtn_UnLikeClick();
    EXPECT_EQ(second.label["Label_UserCP"], "-3");
    EXPECT_EQ(disabledLists, 0);
    a.Update(0.6f);
    EXPECT_TRUE(first.active["Label_ChangeCP"]);
    a.Update(0.4f);
    EXPECT_FALSE(first.active["Label_ChangeCP"]);
    b.OnBtn_LikeClick();
    EXPECT_EQ(Ranklist::int_MyLikeOrUnLikeTime, 3);
    EXPECT_EQ(disabledLists, 1);
}

// A vote moves the shown points by ten, exactly, whatever figure the ranklist's reply gave.
TEST_F(ListRowsTest, AVoteMovesTheShownPointsByTenEvenAtTheEndsOf64Bits)
{
    struct Case
    {
        const char* shown;
        bool like;
        const char* after;
    };
    const Case cases[] = {
        {"9223372036854775807", true, "9223372036854775817"},
        {"9223372036854775800", true, "9223372036854775810"},
        {"-9223372036854775808", false, "-9223372036854775818"},
        {"-9223372036854775808", true, "-9223372036854775798"},
        {"5", false, "-5"},
    };
    for (const Case& c : cases)
    {
        FakeRowWidgets row;
        row.label["Label_UserCP"] = c.shown;
        Ranklist_LikeOrUnLike vote(row);
        if (c.like)
            vote.OnBtn_LikeClick();
        else
            vote.OnBtn_UnLikeClick();
        EXPECT_EQ(row.label["Label_UserCP"], c.after) << c.shown << (c.like ? " liked" : " unliked");
    }
}

TEST_F(ListRowsTest, ArenaEntriesChooseTheNextPanel)
{
    StoneClass::str_listData.assign(9, {"id", "a", "b", "c", "1"});
    StoneClass::str_listData[8] = {"id8", "a", "b", "c", "0"};
    StoneClass::int_currentPage = 1;
    const struct
    {
        int32_t type;
        int32_t index;
        int32_t panel;
        bool changes;
    } cases[] = {{2, 0, 6, true}, {1, 0, 4, true}, {3, 0, 0, false}, {1, 5, 0, false}};
    for (const auto& c : cases)
    {
        StoneClass::int_panelID = 0;
        StoneClass::ischangePanel = false;
        int destroyed = 0;
        ListRows::Hooks()->destroyArenaButtons = [&] { ++destroyed; };
        Arena_ChallengeController_Phone entry;
        entry.int_type = c.type;
        entry.int_index = c.index;
        entry.OnClick();
        EXPECT_EQ(StoneClass::int_panelID, c.panel) << c.type << "/" << c.index;
        EXPECT_EQ(StoneClass::ischangePanel, c.changes) << c.type << "/" << c.index;
        // An entry past the list does nothing at all.
        EXPECT_EQ(destroyed, c.index == 5 ? 0 : 1) << c.type << "/" << c.index;
    }
    EXPECT_EQ(StoneClass::int_listindex, 8);
    EXPECT_EQ(StoneClass::str_loginID, "id8");
}

TEST_F(ListRowsTest, ShopAndGuildChoicesAreRecorded)
{
    int positionPanels = 0;
    ListRows::Hooks()->showPositionSetting = [&] { ++positionPanels; };
    GameClass::str_listData2 = {{"s0"}, {"s1"}};
    BuyScoreController_Phone score;
    score.int_index = 1;
    score.str_prices = "600";
    score.str_Money = "6";
    score.OnClick();
    EXPECT_EQ(GameClass::str_ScoreIDindex, "s1");
    EXPECT_EQ(GameClass::str_ScoreIDprices, "600");
    EXPECT_EQ(GameClass::str_RealMoney, "6");
    EXPECT_TRUE(GameClass::isBuyScore);
    // A row past the list records nothing.
    GameClass::isBuyScore = false;
    score.int_index = 2;
    score.OnClick();
    EXPECT_FALSE(GameClass::isBuyScore);
    BuyVIPController_Phone vip;
    vip.str_VIPId = "v3";
    vip.str_VIPPrice = "30";
    vip.OnClick();
    EXPECT_EQ(TaskClass::str_VIPID, "v3");
    EXPECT_EQ(TaskClass::str_VIP_Price, "30");
    EXPECT_TRUE(GameClass::isBuyVip);
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "VIPID__v3"));
    Btn_ClubMemberInfo member;
    member.ID = "m4";
    member.OnClick();
    Tg_PositionSetting position;
    position.positionID = "2";
    position.OnClick();
    EXPECT_EQ(ClubClass::str_MemberSettingID, "m4");
    EXPECT_EQ(ClubClass::str_PositionID, "2");
    EXPECT_EQ(positionPanels, 1);
}

TEST_F(ListRowsTest, DeletingAKeyKeepsEveryOtherPartFollowedByItsSeparator)
{
    const struct
    {
        const char* keys;
        const char* removed;
        const char* kept;
    } cases[] = {{"a&b&c", "b", "a&c&"},
                 {"a&b&", "a", "b&&"},
                 {"b", "b", ""},
                 {"", "b", "&"},
                 {"ab&b&bc", "b", "ab&bc&"}};
    for (const auto& c : cases)
        EXPECT_EQ(VedioPanel::RemoveVedioKey(c.keys, c.removed), c.kept) << c.keys;
}

// A recording's time is its count of 100-ns ticks since year 1 (UTC), shown to the second
// below it; a count outside years 1 to 9999, or none, is an unknown time.
TEST_F(ListRowsTest, ARecordingsTimeIsItsTicksToTheSecondBelow)
{
    const std::pair<const char*, const char*> cases[] = {
        {"r@635925243090000000", "03月02日 14:05:09"},
        {"r@621355967995000000@x", "12月31日 23:59:59"}, // half a second before 1970
        {"r@0", "01月01日 00:00:00"},
        {"r@3155378975999999999", "12月31日 23:59:59"}, // the last tick of year 9999
        {"r@3155378976000000000", "未知时间"},
        {"r@-1", "未知时间"},
        {"r@12a", "未知时间"},
        {"no time", "未知时间"},
    };
    for (const auto& [recording, shown] : cases)
        EXPECT_EQ(VedioPanel::RecordingTime(recording), shown) << recording;
}

TEST_F(ListRowsTest, OtherPlayersTextCannotOpenATag)
{
    EXPECT_EQ(LabelText::Escape("[ff0000]Eve[-] [url=http://x]"), "[\xE2\x80\x8B"
                                                                  "ff0000]Eve[\xE2\x80\x8B"
                                                                  "-] [\xE2\x80\x8B"
                                                                  "url=http://x]");
    EXPECT_EQ(LabelText::Escape("plain"), "plain");
}

TEST_F(ListRowsTest, TheCounterStepsEveryTenthOfASecondAndSettlesOnTheSum)
{
    CountController counter;
    counter.Start();
    EXPECT_EQ(counter.c, 12156);
    EXPECT_EQ(counter._x, 215);
    std::vector<std::string> shown{counter.OnGUI()};
    for (int frame = 0; frame < 30; ++frame)
    {
        counter.Update(0.05f);
        if (shown.back() != counter.OnGUI())
            shown.push_back(counter.OnGUI());
    }
    const std::vector<std::string> expected = {"10000", "10215", "10430", "10645", "10860", "11075", "11290",
                                               "11505", "11720", "11935", "12150", "12365", "12156"};
    EXPECT_EQ(shown, expected);
}
} // namespace
