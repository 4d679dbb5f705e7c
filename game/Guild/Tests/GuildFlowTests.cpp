// The guild against the scripted fake game server: the hall hands the guild screen its
// replies, the relief-fund panel takes its own from the event bus outside the hall, and the
// shared tip box reports every outcome.
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "game/Guild/GuildStartup.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/fake-game-server/ScenarioConnection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

namespace
{
struct FakeClubElements : IClubElements
{
    void SetShown(const std::string& element, bool value) override { shown[element] = value; }
    bool IsShown(const std::string& element) const override
    {
        const auto found = shown.find(element);
        return found != shown.end() && found->second;
    }
    void SetText(const std::string& element, const std::string& text) override { texts[element] = text; }
    std::string Text(const std::string& element) const override
    {
        const auto found = texts.find(element);
        return found != texts.end() ? found->second : std::string();
    }
    void SetEnabled(const std::string& element, bool value) override { enabled[element] = value; }

    std::map<std::string, bool> shown;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> enabled;
};

struct FakeClubView : IClubView
{
    void SetShown(const std::string& element, bool value) override { elements.SetShown(element, value); }
    bool IsShown(const std::string& element) const override { return elements.IsShown(element); }
    void SetText(const std::string& element, const std::string& text) override
    {
        elements.SetText(element, text);
    }
    std::string Text(const std::string& element) const override { return elements.Text(element); }
    void SetEnabled(const std::string& element, bool value) override { elements.SetEnabled(element, value); }
    void ClearRows(const std::string& list) override { rows[list].clear(); }
    void AddRow(const std::string& list, const std::string& rowTemplate, const ClubRow& row) override
    {
        rows[list].push_back(row);
        templates[list] = rowTemplate;
    }
    void SetRowText(const std::string& list, size_t index, const std::string& child,
                    const std::string& text) override
    {
        rows[list].at(index).texts[child] = text;
    }
    void RepositionGrid(const std::string& list) override { ++repositions[list]; }
    void SetLabelColor(const std::string& element, LabelColor color) override { colors[element] = color; }
    void SetPopupValue(const std::string& element, const std::string& text) override
    {
        popups[element] = text;
    }

    // A row's child text, or "(template)" when the row left it as the template has it.
    std::string RowText(const std::string& list, size_t index, const std::string& child)
    {
        const auto& texts = rows[list].at(index).texts;
        const auto found = texts.find(child);
        return found != texts.end() ? found->second : "(template)";
    }
    bool RowShown(const std::string& list, size_t index, const std::string& child)
    {
        return rows[list].at(index).shown.at(child);
    }

    FakeClubElements elements;
    std::map<std::string, std::vector<ClubRow>> rows;
    std::map<std::string, std::string> templates;
    std::map<std::string, int> repositions;
    std::map<std::string, LabelColor> colors;
    std::map<std::string, std::string> popups;
};

struct FakeTipsView : IClubTipsView
{
    void SetShown(bool value) override { shown = value; }
    void SetText(const std::string& value) override { text = value; }
    bool shown = false;
    std::string text;
};

// The hall as far as the guild goes: it hands every guild reply to the live guild screen.
struct RelayingHall : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct& message) override
    {
        if (message.MainID >= 1001 && message.MainID <= 1015 && HallClubRelay::Get() != nullptr)
            HallClubRelay::Get()->OnExtensionResponse(message);
    }
};

// A game's controller, which has no part in the guild's replies.
struct IgnoringGame : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct&) override {}
};

// The event bus as far as the relief fund listens to it.
struct DoleEventSink : IEventSink
{
    void SendEvent(const std::string&, const SocketClass::MessageStruct& message) override
    {
        if (ClubDolePanel::clubDolePanel() != nullptr)
            (void)ClubDolePanel::clubDolePanel()->HandleMessage(message);
    }
};

class GuildFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The guild as the player starts it: the hall's relay is part of the running lobby's
        // state, the rows' hooks part of the client's, the live panels part of the guild's; the
        // network run's driver stops them.
        RegisterGuildStartup();
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
        Response::SetHandler(ResponseHandler::HallPanelController_Phone, &m_Hall);
        Response::SetHandler(ResponseHandler::GamePanelController_Phone, &m_Game);
        Response::SetEventSink(&m_Sink);
        UserInfo::str_UserID() = "1001";
        HallClass::str_Hall_IntLevel = {"10", "0", "0", "2000"};
        std::string error;
        ASSERT_TRUE(m_Connection.Start(GUILD_SCENARIOS "/guild.scenario", error)) << error;
        m_Server = &m_Connection.Server();
        // The shared panels wake with the game, the guild screen with the hall.
        m_Tips.Awake();
        m_Dole.Awake();
        m_Dialog.Awake();
        m_Club.Awake();
        m_Tips.Start();
        m_Dole.Start();
        m_Dialog.Start();
        m_Club.Start();
    }
    void TearDown() override { SceneState::Reset(); }
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        return m_Connection.RunFramesUntil(done);
    }
    std::vector<int32_t> ReceivedIds() const { return m_Connection.ReceivedIds(); }
    bool ReceivedCountIs(size_t count) { return m_Connection.ReceivedCountIs(count); }
    static void Receive(int32_t mainId, const std::string& text)
    {
        ScenarioConnection::Receive(mainId, text);
    }
    // The hall's entry query (silent), then the guild button's: the screen is open.
    void OpenGuildScreen()
    {
        ClubClass::isFirstSendClubMsg = true;
        (void)JsonEvent::SendJsonMsg(1001);
        ASSERT_TRUE(RunFramesUntil([&] { return ClubClass::ClubID == "777"; }));
        ClubClass::isShowClubAsked = true;
        (void)JsonEvent::SendJsonMsg(1001);
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubPanel"); }));
    }

    LogCapture m_Log;
    FakeClubView m_View;
    FakeTipsView m_TipsView;
    FakeClubElements m_DoleView;
    FakeClubElements m_DialogView;
    ClubTipsPanel m_Tips{m_TipsView};
    ClubDolePanel m_Dole{m_DoleView};
    ReceiveClubPanel m_Dialog{m_DialogView};
    ClubPanel m_Club{m_View};
    RelayingHall m_Hall;
    IgnoringGame m_Game;
    DoleEventSink m_Sink;
    std::string m_Scene = "2_Hall";
    ScenarioConnection m_Connection;
    FakeGameServer::FakeGameServer* m_Server = nullptr;
};

TEST_F(GuildFlowTest, TheFirstReplyIsSilentAndTheNextOpensTheScreen)
{
    EXPECT_FALSE(m_View.IsShown("ClubPanel"));
    EXPECT_FALSE(m_View.IsShown("ClubInfoPanel"));
    ClubClass::isFirstSendClubMsg = true;
    (void)JsonEvent::SendJsonMsg(1001);
    ASSERT_TRUE(RunFramesUntil([&] { return ClubClass::ClubID == "777"; }));
    // The records and the panels beneath are filled; the root stays hidden.
    EXPECT_FALSE(m_View.IsShown("ClubPanel"));
    EXPECT_TRUE(m_View.IsShown("ClubInfoPanel"));
    EXPECT_FALSE(ClubClass::isFirstSendClubMsg);
    EXPECT_EQ(ClubClass::str_ClubMsgRet, "1");
    EXPECT_EQ(ClubClass::MyPosition, "2");
    EXPECT_EQ(ClubClass::ClubDole, "88000");
    EXPECT_EQ(ClubClass::DolelLimit, "100000");
    EXPECT_EQ(ClubClass::str_ReceiveTimes, "-1");
    EXPECT_EQ(ClubClass::int_VerifyType, 5);
    EXPECT_EQ(ClubClass::Json_PositionDefine["3"][1], "精英");
    EXPECT_EQ(m_View.Text("Lb_MyClubName"), "Stars");
    EXPECT_EQ(m_View.Text("Lb_MyClubMemberCount"), "4/50");
    EXPECT_TRUE(m_View.IsShown("Go_ApplyNum"));
    EXPECT_EQ(m_View.Text("Go_ApplyNum/Label"), "3");

    // The guild button's request.
    ClubClass::isShowClubAsked = true;
    (void)JsonEvent::SendJsonMsg(1001);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubPanel"); }));

    // Rows by right: a vice president may change ranks 3 and 4 only, and sees no one's
    // figures but the own row's, which is tinted.
    auto& rows = m_View.rows["MyClubPanel"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(m_View.templates["MyClubPanel"], "ClubMemberInfo");
    const bool modify[] = {false, false, true, true};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(m_View.RowShown("MyClubPanel", i, "Btn_Modify"), modify[i]) << i;
        EXPECT_EQ(m_View.RowShown("MyClubPanel", i, "Lb_Modify"), !modify[i]) << i;
        EXPECT_EQ(rows[i].own, i == 1) << i;
    }
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Position"), "会长");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 1, "Lb_Donated"), "1000");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 1, "Lb_Received"), "500");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Donated"), "(template)");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 2, "Lb_Received"), "(template)");
    EXPECT_EQ(rows[3].id, "1003");
    EXPECT_EQ(m_View.Text("Lb_ApplicantionInfo"), "入会审核");
    EXPECT_EQ(m_View.colors["Lb_ApplicantionInfo"], IClubView::LabelColor::White);
    for (const char* button : {"Btn_ClubSignOut", "Btn_Upgrade", "Btn_Jurisdiction", "Btn_ApplicantionInfo",
                               "Btn_ClubDole", "Btn_ClubTask"})
        EXPECT_TRUE(m_View.IsShown(button)) << button;
}

TEST_F(GuildFlowTest, ButtonsAndFiguresFollowThePositionsRights)
{
    const char* defines =
        R"("positionDefine":{"1":["1","P","1","1"],"2":["2","V","1","0"],"3":["3","E","0","0"]})";
    const struct
    {
        const char* position;
        bool leave, manage;
        bool modify[3];
    } cases[] = {
        {"1", false, true, {false, false, true}},
        {"2", true, true, {false, false, true}},
        {"3", true, false, {false, false, false}},
    };
    for (const auto& c : cases)
    {
        Receive(1001, std::string(R"({"code":1001,"ret":"1","info":{"position":")") + c.position +
                          R"(","details":{"id":"777",)" + defines +
                          R"(,"applyNum":"0"},"members":[["1000","A","1","1","1"],["1001","Me",")" +
                          c.position + R"(","2","2"],["1002","B","3","3","3"]]}})");
        EXPECT_EQ(m_View.IsShown("Btn_ClubSignOut"), c.leave) << c.position;
        for (const char* button : {"Btn_Upgrade", "Btn_Jurisdiction", "Btn_ApplicantionInfo"})
            EXPECT_EQ(m_View.IsShown(button), c.manage) << c.position << button;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(m_View.RowShown("MyClubPanel", i, "Btn_Modify"), c.modify[i]) << c.position << i;
        EXPECT_FALSE(m_View.IsShown("Go_ApplyNum"));
    }
    // Only the president may see every member's figures here.
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Donated"), "(template)");
    // The guild's name and its members' names are shown as they were chosen: their brackets
    // open no colour or style of the label.
    Receive(1001,
            std::string(R"({"code":1001,"ret":"1","info":{"position":"1","details":{"name":"[b]Stars",)") +
                defines + R"(},"members":[["1000","[ff0000]A[-]","1","7","8"]]}})");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Donated"), "7");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_NickName"), "[\u200Bff0000]A[\u200B-]");
    EXPECT_EQ(m_View.Text("Lb_MyClubName"), "[\u200Bb]Stars");
}

// Entries shorter than the screen reads (a position without its rights, a member without its
// position and figures, a position's figures cut short) leave those texts empty.
TEST_F(GuildFlowTest, ShortEntriesLeaveTheirTextsEmpty)
{
    Receive(1001, R"({"code":1001,"ret":"1","info":{"position":"1","details":{"id":"777",)"
                  R"("positionDefine":{"1":["1","P"]},"positionInfo":{"1":["1","1","-1","0"]}},)"
                  R"("members":[["1001","Me"]]}})");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_NickName"), "Me");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Position"), "");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Donated"), "");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Received"), "");
    EXPECT_FALSE(m_View.IsShown("Btn_Upgrade"));
    m_Dole.ShowClubDolePanel("");
    EXPECT_EQ(m_DoleView.Text("Lb_ReceiveDole"), "0");
    EXPECT_EQ(m_DoleView.Text("Lb_Contribution"), "");
}

// The screen opens for the guild button's request only: the hall's silent reply sent twice, and
// the button's reply sent again after the player closed the screen, leave it closed; the guild's
// own requests while it is open keep it open.
TEST_F(GuildFlowTest, AGuildReplyNoOpenScreenAskedForLeavesItClosed)
{
    const std::string reply =
        R"({"code":1001,"ret":"1","info":{"position":"1","details":{"positionDefine":{"1":["1","P","1","1"]})"
        R"(},"members":[["1000","A","1","7","8"]]}})";
    ClubClass::isFirstSendClubMsg = true;
    Receive(1001, reply);
    Receive(1001, reply);
    EXPECT_FALSE(m_View.IsShown("ClubPanel"));
    ClubClass::isShowClubAsked = true;
    Receive(1001, reply);
    EXPECT_TRUE(m_View.IsShown("ClubPanel"));
    Receive(1001, reply);
    EXPECT_TRUE(m_View.IsShown("ClubPanel"));
    m_View.SetShown("ClubPanel", false);
    Receive(1001, reply);
    EXPECT_FALSE(m_View.IsShown("ClubPanel"));
    EXPECT_EQ(m_View.RowText("MyClubPanel", 0, "Lb_Donated"), "7");
}

TEST_F(GuildFlowTest, OutsideAnyGuildTheChoiceShowsAndANegativeAnswerIsATip)
{
    ClubClass::isFirstSendClubMsg = false;
    ClubClass::isShowClubAsked = true;
    Receive(1001, R"({"code":1001,"ret":"0","info":{"config":{"cost":"100000","minLevel":"15"}}})");
    EXPECT_TRUE(m_View.IsShown("ClubPanel"));
    EXPECT_TRUE(m_View.IsShown("ClubChoicePanel"));
    EXPECT_FALSE(m_View.IsShown("ClubInfoPanel"));
    m_Club.OnBtn_CreatClubClick();
    EXPECT_EQ(m_View.Text("Lb_CreatClubCost"), "100000点数");
    EXPECT_EQ(m_View.Text("Lb_CreatClubLevel"), "15级");
    EXPECT_FALSE(m_View.IsShown("ClubChoicePanel"));
    EXPECT_TRUE(m_View.IsShown("CreatClubPanel"));

    Receive(1001, R"({"code":1001,"ret":"-2","info":{}})");
    EXPECT_EQ(ClubClass::str_ClubMsgRet, "-2");
    EXPECT_EQ(m_TipsView.text, "无法进入公会");
    // Replies outside the guild's codes, and broken ones, change nothing.
    m_TipsView.text.clear();
    Receive(1001, R"({"code":1016,"ret":"0","info":{"desc":"5001"}})");
    Receive(1001, "not json");
    EXPECT_EQ(m_TipsView.text, "");
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "not a JSON object"));
}

// A guild that cannot be entered is a tip over the hall: the screen does not open, neither empty
// (never shown before) nor with the guild view of an earlier visit under the tip.
TEST_F(GuildFlowTest, AGuildThatCannotBeEnteredLeavesTheScreenClosed)
{
    const std::string refused = R"({"code":1001,"ret":"-2","info":{}})";
    ClubClass::isFirstSendClubMsg = true;
    Receive(1001, refused);
    ClubClass::isShowClubAsked = true;
    Receive(1001, refused);
    EXPECT_FALSE(m_View.IsShown("ClubPanel"));
    EXPECT_EQ(m_TipsView.text, "无法进入公会");

    OpenGuildScreen();
    m_Club.OnBtn_CloseClubInfoClick();
    m_TipsView.text.clear();
    ClubClass::isShowClubAsked = true;
    Receive(1001, refused);
    EXPECT_FALSE(m_View.IsShown("ClubPanel"));
    EXPECT_EQ(m_TipsView.text, "无法进入公会");
    // The next press that can enter opens it.
    ClubClass::isShowClubAsked = true;
    (void)JsonEvent::SendJsonMsg(1001);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubPanel"); }));
    EXPECT_TRUE(m_View.IsShown("ClubInfoPanel"));
}

// The server keeps which guild the player is in: the vice president of 777 can neither found a
// guild nor join another (5012); once he has left, he joins 888 as a member without the right to
// upgrade it, and once he has left that too, a name that is taken founds nothing and another
// founds his guild, its cost leaving the wallet.
TEST_F(GuildFlowTest, FoundingLookingUpAndJoining)
{
    const auto tipSays = [&](const char* text)
    { return RunFramesUntil([&] { return m_TipsView.shown && m_TipsView.text == text; }); };
    const auto closeTip = [&]
    {
        m_Tips.OnBtn_CloseClubTipsClick();
        m_TipsView.text.clear();
    };
    const auto leave = [&]
    {
        m_Club.OnBtn_ClubSignOutClick();
        m_Club.OnBtn_SignOutClubClick();
        ASSERT_TRUE(tipSays("成功离开公会"));
        closeTip();
    };
    m_Club.OnBtn_CreatMyClubClick();
    EXPECT_EQ(m_TipsView.text, "公会名称不能为空");
    m_TipsView.text.clear();
    m_View.SetText("Input_ClubName", "Nova");
    m_View.SetShown("CreatClubPanel", true);
    // A hurried second press before the reply sends nothing more (nor does a join's).
    m_Club.OnBtn_CreatMyClubClick();
    m_Club.OnBtn_CreatMyClubClick();
    m_Club.OnBtn_JoinClubClick();
    ASSERT_TRUE(tipSays("该用户已经加入公会"));
    EXPECT_TRUE(m_View.IsShown("CreatClubPanel"));
    closeTip();
    m_View.SetText("Input_ClubID", "888");
    m_View.SetShown("SearchClubPanel", true);
    m_Club.OnBtn_JoinClubClick();
    ASSERT_TRUE(tipSays("该用户已经加入公会"));
    EXPECT_TRUE(m_View.IsShown("SearchClubPanel"));
    closeTip();
    ASSERT_TRUE(ReceivedCountIs(2));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{1002, 1004}));
    EXPECT_EQ(m_Server->Received()[0].Text(), R"({"guildName":"Nova"})");

    // Out of 777, the guild button's answer is the choice.
    OpenGuildScreen();
    ASSERT_NO_FATAL_FAILURE(leave());
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubChoicePanel"); }));
    m_View.SetShown("SearchClubPanel", true);
    m_Club.OnBtn_SearchClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.Text("Lb_ClubName") == "Comets"; }));
    // A refused join keeps the search with its input.
    Receive(1004, R"({"code":1004,"ret":"0","info":{"desc":"5013"}})");
    EXPECT_EQ(m_TipsView.text, "对不起,该公会目前已禁止申请加入");
    EXPECT_TRUE(m_View.IsShown("SearchClubPanel"));
    EXPECT_EQ(m_View.Text("Input_ClubID"), "888");
    closeTip();
    const size_t beforeJoin = m_Server->Received().size();
    m_Club.OnBtn_JoinClubClick();
    m_Club.OnBtn_JoinClubClick();
    ASSERT_TRUE(tipSays("恭喜你,加入公会成功"));
    EXPECT_EQ(m_View.Text("Input_ClubID"), "");
    EXPECT_EQ(m_View.Text("Lb_ClubName"), "");
    EXPECT_FALSE(m_View.IsShown("SearchClubPanel"));
    EXPECT_FALSE(m_View.IsShown("ClubChoicePanel"));
    // Closing that tip sends nothing; the join itself asked for the guild, now 888.
    closeTip();
    ASSERT_TRUE(RunFramesUntil([&] { return ClubClass::ClubID == "888"; }));
    ASSERT_TRUE(ReceivedCountIs(beforeJoin + 2));
    EXPECT_EQ(m_Server->Received()[beforeJoin].MainID, 1004);
    EXPECT_EQ(m_Server->Received()[beforeJoin + 1].MainID, 1001);
    // A 会员 has no right to manage: the upgrade is not offered, and one asked for all the same
    // (from a confirmation left open) is refused by the server, its tip on the screen.
    EXPECT_FALSE(m_View.IsShown("Btn_Upgrade"));
    m_Club.OnBtn_UpgradeClubClick();
    m_Dialog.OnBtn_Receive_ContributionClick();
    ASSERT_TRUE(tipSays("您没有此权限"));
    EXPECT_EQ(m_Server->Received().back().MainID, 1006);
    closeTip();

    // A member of 888 leaves it and founds a guild of his own under a name not taken.
    ASSERT_NO_FATAL_FAILURE(leave());
    m_View.SetText("Input_ClubName", "Comets");
    m_View.SetShown("CreatClubPanel", true);
    m_Club.OnBtn_CreatMyClubClick();
    ASSERT_TRUE(tipSays("公会名称已存在"));
    EXPECT_TRUE(m_View.IsShown("CreatClubPanel"));
    closeTip();
    m_View.SetText("Input_ClubName", "Nova");
    const size_t beforeFounding = m_Server->Received().size();
    m_Club.OnBtn_CreatMyClubClick();
    ASSERT_TRUE(tipSays("恭喜您！创建公会成功！"));
    EXPECT_FALSE(m_View.IsShown("CreatClubPanel"));
    // The founding's cost leaves the wallet: its figure is asked for again with the reply.
    // Closing the founding tip asks for the new guild once.
    closeTip();
    ASSERT_TRUE(RunFramesUntil([&] { return ClubClass::ClubID == "889"; }));
    ASSERT_TRUE(ReceivedCountIs(beforeFounding + 3));
    const auto received = m_Server->Received();
    EXPECT_EQ(received[beforeFounding].MainID, 1002);
    EXPECT_EQ(received[beforeFounding + 1].MainID, 113);
    EXPECT_EQ(received[beforeFounding + 2].MainID, 1001);
}

// A look-up that finds nothing takes the last guild found off the panel: its name no longer stands
// beside an id whose application would go to another guild.
TEST_F(GuildFlowTest, ALookUpThatFindsNothingClearsTheLastGuildFound)
{
    m_View.SetShown("SearchClubPanel", true);
    Receive(1003, R"({"code":1003,"ret":"1","info":{"name":"Stars"}})");
    EXPECT_EQ(m_View.Text("Lb_ClubName"), "Stars");
    Receive(1003, R"({"code":1003,"ret":"0","info":{"desc":"5001"}})");
    EXPECT_EQ(m_View.Text("Lb_ClubName"), "");
    EXPECT_TRUE(m_TipsView.shown);
    EXPECT_TRUE(m_View.IsShown("SearchClubPanel"));
    // A reply of neither kind changes nothing.
    Receive(1003, R"({"code":1003,"ret":"1","info":{"name":"Stars"}})");
    Receive(1003, R"({"code":1003,"ret":"2","info":{"desc":"5001"}})");
    EXPECT_EQ(m_View.Text("Lb_ClubName"), "Stars");
}

TEST_F(GuildFlowTest, UpgradeTermsAndAnUpgradeThatCannotBeSentTwice)
{
    OpenGuildScreen();
    m_Club.OnBtn_UpgradeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubUpgradePanel"); }));
    EXPECT_EQ(m_View.Text("Lb_NextLevel"), "4");
    EXPECT_EQ(m_View.Text("Lb_UpgradeCost"), "200000");
    auto& rows = m_View.rows["Go_UpgradeInfoList"];
    ASSERT_EQ(rows.size(), 3u);
    const float heights[] = {60, 30, 0};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i].y, heights[i]);
    EXPECT_EQ(m_View.RowText("Go_UpgradeInfoList", 0, "Lb_UpgradeName"), "会长");
    EXPECT_EQ(m_View.RowText("Go_UpgradeInfoList", 0, "Lb_Times"), "0");
    EXPECT_EQ(m_View.RowText("Go_UpgradeInfoList", 1, "Lb_EachGetPoint"), "600");

    m_Club.OnBtn_UpgradeClubClick();
    EXPECT_TRUE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
    EXPECT_EQ(m_DialogView.Text("Lb_Receive_Contribution"), "确定升级吗？");
    EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    const size_t before = m_Server->Received().size();
    m_Dialog.OnBtn_Receive_ContributionClick();
    EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    m_Dialog.OnBtn_Receive_ContributionClick();
    // Closed and opened again while the reply is awaited: "yes" stays off.
    m_Dialog.OnBtn_CloseReceive_ContributionClick();
    m_Club.OnBtn_UpgradeClubClick();
    EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]);

    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "升级公会成功"; }));
    EXPECT_FALSE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
    EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    ASSERT_TRUE(ReceivedCountIs(before + 4));
    const auto received = m_Server->Received();
    EXPECT_EQ(received[before].MainID, 1006);
    EXPECT_EQ(received[before].Text(), R"({"guildID":"777"})");
    EXPECT_EQ(received[before + 1].MainID, 113);
    EXPECT_EQ(received[before + 2].MainID, 1001);
    EXPECT_EQ(received[before + 3].MainID, 1005);
}

TEST_F(GuildFlowTest, ApplicationsAreListedAndDecided)
{
    OpenGuildScreen();
    setenv("TZ", "UTC0", 1);
    tzset();
    m_Club.OnBtn_ApplicantionInfoClick();
    EXPECT_FALSE(m_View.IsShown("Go_ApplyNum"));
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubJoinPanel"); }));
    unsetenv("TZ");
    tzset();
    EXPECT_FALSE(m_View.IsShown("MyClubPanel"));
    EXPECT_TRUE(m_View.IsShown("Go_ClubJoinMsg"));
    EXPECT_EQ(m_View.Text("Lb_ApplicantionInfo"), "成员列表");
    EXPECT_EQ(m_View.colors["Lb_ApplicantionInfo"], IClubView::LabelColor::Red);
    auto& rows = m_View.rows["ClubJoinPanel"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].y, 60);
    EXPECT_EQ(rows[1].y, 30);
    EXPECT_EQ(m_View.RowText("ClubJoinPanel", 0, "Lb_Time"), "1970-01-01 00:00:00");
    EXPECT_EQ(m_View.RowText("ClubJoinPanel", 1, "Lb_Time"), "1970-01-01 00:00:02");
    EXPECT_TRUE(m_View.RowShown("ClubJoinPanel", 0, "Btn_Yes"));
    EXPECT_FALSE(m_View.RowShown("ClubJoinPanel", 0, "Lb_Tips"));
    EXPECT_FALSE(m_View.RowShown("ClubJoinPanel", 1, "Btn_No"));
    EXPECT_EQ(m_View.RowText("ClubJoinPanel", 1, "Lb_Tips"), "已拒绝");
    EXPECT_EQ(m_View.RowText("ClubJoinPanel", 2, "Lb_Tips"), "已通过");

    // An accepted applicant is a member: the guild's count says so, and the applications stay in
    // view with the new states.
    EXPECT_EQ(m_View.Text("Lb_MyClubMemberCount"), "4/50");
    const size_t before = m_Server->Received().size();
    m_Club.OnApplicationAnswer(rows[0].id, true);
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "处理成功"; }));
    ASSERT_TRUE(ReceivedCountIs(before + 3));
    EXPECT_EQ(m_Server->Received()[before].Text(), R"({"guildID":"777","applyID":"31","isAgree":"1"})");
    EXPECT_EQ(m_Server->Received()[before + 2].MainID, 1009);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.Text("Lb_MyClubMemberCount") == "5/50"; }));
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubJoinPanel"); }));
    EXPECT_FALSE(m_View.IsShown("MyClubPanel"));
    EXPECT_EQ(m_View.Text("Lb_ApplicantionInfo"), "成员列表");

    // The way back to the members asks for the guild again.
    m_Club.OnBtn_ApplicantionInfoClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.Text("Lb_ApplicantionInfo") == "入会审核"; }));
    EXPECT_EQ(m_Server->Received().back().MainID, 1001);
}

TEST_F(GuildFlowTest, TheAdmissionRuleShownIsTheOneSent)
{
    OpenGuildScreen();
    m_Club.OnBtn_JurisdictionClick();
    EXPECT_TRUE(m_View.IsShown("JurisdictionPanel"));
    EXPECT_EQ(m_View.popups["UIP_JurisdictionControl"], "需要审核");
    auto& rows = m_View.rows["JurisdictionInfoPanel"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(m_View.RowText("JurisdictionInfoPanel", 0, "Lb_Times"), "0");
    EXPECT_EQ(m_View.RowText("JurisdictionInfoPanel", 1, "Lb_Times"), "10");
    EXPECT_EQ(m_View.RowText("JurisdictionInfoPanel", 1, "Lb_EachGet"), "500");
    EXPECT_EQ(m_View.RowText("JurisdictionInfoPanel", 2, "Lb_Position"), "精英每月可领救济金次数:");

    const size_t before = m_Server->Received().size();
    m_Club.OnBtn_SettingClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "入会申请条件修改成功"; }));
    EXPECT_EQ(m_Server->Received()[before].Text(), R"({"guildID":"777","verifyType":"1"})");
    EXPECT_EQ(ClubClass::int_VerifyType, 1);
    EXPECT_TRUE(m_View.IsShown("JurisdictionPanel"));
    m_Tips.OnBtn_CloseClubTipsClick();
    EXPECT_FALSE(m_View.IsShown("JurisdictionPanel"));

    // A refusal closes the panel and says why; a player's choice is what goes next.
    m_Club.OnBtn_JurisdictionClick();
    m_TipsView.text.clear();
    m_TipsView.shown = false;
    Receive(1010, R"({"code":1010,"ret":"0","info":{"desc":"5041"}})");
    EXPECT_FALSE(m_View.IsShown("JurisdictionPanel"));
    EXPECT_TRUE(m_TipsView.shown);
    EXPECT_EQ(m_TipsView.text, "验证方式没有变化");
    EXPECT_EQ(ClubClass::int_VerifyType, 1);
    m_Club.ChangeVerifyType("直接通过");
    EXPECT_EQ(ClubClass::int_VerifyTypeBackup, 2);
}

TEST_F(GuildFlowTest, APositionChangeRebuildsThePanels)
{
    OpenGuildScreen();
    m_Club.OnMemberModifyClick("1003");
    EXPECT_EQ(ClubClass::str_MemberSettingID, "1003");
    EXPECT_TRUE(m_View.IsShown("PostionSettingPanel"));
    auto& rows = m_View.rows["PostionPanel"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(m_View.RowText("PostionPanel", 2, "Lb_Num"), "1/5");
    EXPECT_EQ(m_View.RowText("PostionPanel", 3, "Lb_Times"), "0");
    m_Club.OnPositionChoice(rows[2].id);
    m_Club.OnBtn_PostionSettingClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "成功设置职位"; }));
    EXPECT_EQ(m_Server->Received().back().Text(), R"({"guildID":"777","memberID":"1003","position":"3"})");
    EXPECT_EQ(m_View.RowText("PostionPanel", 2, "Lb_Num"), "2/5");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 3, "Lb_Position"), "精英");
    m_Tips.OnBtn_CloseClubTipsClick();
    EXPECT_FALSE(m_View.IsShown("PostionSettingPanel"));
}

// A removed member's position panel goes with the removal's tip: left open, its buttons would
// still set or remove the member who is gone.
TEST_F(GuildFlowTest, ARemovedMembersPositionPanelClosesWithTheRemovalsTip)
{
    OpenGuildScreen();
    m_Club.OnMemberModifyClick("1003");
    ASSERT_TRUE(m_View.IsShown("PostionSettingPanel"));
    Receive(
        1014,
        R"({"code":1014,"ret":"1","info":{"desc":"5079","positionInfo":{"1":["1","1","-1","0","0"],)"
        R"("2":["1","2","10","500","1000"],"3":["1","5","5","200","500"],"4":["0","50","-1","0","100"]}}})");
    EXPECT_EQ(m_TipsView.text, "成功踢出成员");
    EXPECT_EQ(m_View.RowText("PostionPanel", 3, "Lb_Num"), "0/50");
    m_Tips.OnBtn_CloseClubTipsClick();
    EXPECT_FALSE(m_View.IsShown("PostionSettingPanel"));

    // A refused removal leaves the panel as it was, on the member still there.
    m_Club.OnMemberModifyClick("1002");
    Receive(1014, R"({"code":1014,"ret":"0","info":{"desc":"5075"}})");
    m_Tips.OnBtn_CloseClubTipsClick();
    EXPECT_TRUE(m_View.IsShown("PostionSettingPanel"));
}

// An officer's double tap changes once: the admission rule, a position and a removal are each
// sent again only after their reply (a second send would be refused as "no change" or "no such
// member", and that refusal would replace the success tip).
TEST_F(GuildFlowTest, AnOfficersHurriedSecondPressChangesNothingMore)
{
    OpenGuildScreen();
    const size_t before = m_Server->Received().size();
    m_Club.OnBtn_JurisdictionClick();
    m_Club.OnBtn_SettingClick();
    m_Club.OnBtn_SettingClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "入会申请条件修改成功"; }));
    m_Tips.OnBtn_CloseClubTipsClick();

    m_Club.OnMemberModifyClick("1003");
    m_Club.OnPositionChoice(m_View.rows["PostionPanel"][2].id);
    m_Club.OnBtn_PostionSettingClick();
    m_Club.OnBtn_PostionSettingClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "成功设置职位"; }));
    m_Tips.OnBtn_CloseClubTipsClick();

    m_Club.OnMemberModifyClick("1003");
    m_Club.OnBtn_MemberSignOutClick();
    m_Club.OnBtn_MemberSignOutClick();
    ASSERT_TRUE(ReceivedCountIs(before + 3));
    Receive(1014, R"({"code":1014,"ret":"0","info":{"desc":"5071"}})");
    m_Club.OnBtn_MemberSignOutClick();
    ASSERT_TRUE(ReceivedCountIs(before + 4));
    const std::vector<int32_t> ids = ReceivedIds();
    EXPECT_EQ(std::vector<int32_t>(ids.begin() + std::ptrdiff_t(before), ids.end()),
              (std::vector<int32_t>{1010, 1013, 1014, 1014}));
}

TEST_F(GuildFlowTest, TheReliefFundInTheHall)
{
    OpenGuildScreen();
    m_DoleView.SetText("Lb_MyPoint", "5,000");
    const size_t entered = m_Server->Received().size();
    m_Club.OnBtn_ClubDoleClick();
    ASSERT_TRUE(ReceivedCountIs(entered + 1));
    EXPECT_EQ(m_Server->Received().back().MainID, 113);
    EXPECT_TRUE(m_DoleView.IsShown("ClubDolePanel"));
    EXPECT_EQ(m_DoleView.Text("Lb_ClubDole"), "88000/100000");
    EXPECT_EQ(m_DoleView.Text("Lb_Contribution"), "1000");
    EXPECT_EQ(m_DoleView.Text("Lb_ReceiveDole"), "500");
    EXPECT_EQ(m_DoleView.Text("Lb_ReceiveDoleTimes"), "0");
    EXPECT_EQ(m_DoleView.Text("Lb_MyPoint"), "5,000");
    EXPECT_TRUE(m_DoleView.enabled["Btn_Contribution"]);

    m_Dole.OnBtn_ContributionClick();
    EXPECT_EQ(m_DialogView.Text("Lb_Receive_Contribution"),
              "确认捐入1000点数?\n\r（身上必须保留2000点数）\n\r此为公会公用救济金，捐入后不可随意领取");
    const size_t before = m_Server->Received().size();
    m_Dialog.OnBtn_Receive_ContributionClick();
    m_Dialog.OnBtn_Receive_ContributionClick();
    EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "捐赠成功"; }));
    // Handled once, by the guild screen: the own row shows the new donated figure.
    EXPECT_EQ(m_DoleView.Text("Lb_ClubDole"), "89000");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 1, "Lb_Donated"), "2000");
    // A donation leaves the receipts left as they were: its reply does not tell them.
    EXPECT_EQ(m_DoleView.Text("Lb_ReceiveDoleTimes"), "0");
    EXPECT_FALSE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
    ASSERT_TRUE(ReceivedCountIs(before + 2));
    EXPECT_EQ(m_Server->Received()[before].Text(), R"({"guildID":"777","point":"1000"})");
    EXPECT_EQ(m_Server->Received()[before + 1].MainID, 113);
}

TEST_F(GuildFlowTest, TheReliefFundInAGameTakesItsRepliesFromTheEventBus)
{
    OpenGuildScreen();
    m_Scene = "3_TAVO";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    m_Dole.ShowClubDolePanel("12,000");
    EXPECT_EQ(m_DoleView.Text("Lb_MyPoint"), "12,000");
    EXPECT_FALSE(m_DoleView.enabled["Btn_Contribution"]);
    const size_t memberRows = m_View.rows["MyClubPanel"].size();
    m_Dole.OnBtn_ReceiveClick();
    EXPECT_EQ(m_DialogView.Text("Lb_Receive_Contribution"), "确认领取500救济金?");
    EXPECT_EQ(ClubClass::int_ReceiveType, 1);
    const size_t before = m_Server->Received().size();
    // Pressed twice while the reply is on its way: one receipt is asked for.
    m_Dialog.OnBtn_Receive_ContributionClick();
    m_Dialog.OnBtn_Receive_ContributionClick();
    EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "领取成功"; }));
    EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    // The fund of 88000 less the 500 received.
    EXPECT_EQ(m_DoleView.Text("Lb_ClubDole"), "87500");
    EXPECT_EQ(m_DoleView.Text("Lb_ReceiveDoleTimes"), "0");
    EXPECT_EQ(m_View.RowText("MyClubPanel", 1, "Lb_Received"), "500") << "no member row is touched";
    EXPECT_EQ(m_View.rows["MyClubPanel"].size(), memberRows);
    ASSERT_TRUE(ReceivedCountIs(before + 2));
    EXPECT_EQ(m_Server->Received()[before].Text(), R"({"guildID":"777","getAll":"0"})");
    EXPECT_EQ(m_Server->Received()[before + 1].MainID, 113);

    // A refusal in a game: its reason as the tip and the dialog closed; the fund, the receipts
    // left and the points stay as they were, so no points refresh is asked for.
    m_Dole.OnBtn_ReceiveClick();
    ASSERT_TRUE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
    Receive(1012, R"({"code":1012,"ret":"0","info":{"desc":"5063"}})");
    EXPECT_EQ(m_TipsView.text, "剩余领取次数不足");
    EXPECT_FALSE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
    EXPECT_EQ(m_DoleView.Text("Lb_ClubDole"), "87500");
    EXPECT_EQ(m_DoleView.Text("Lb_ReceiveDoleTimes"), "0");
    EXPECT_EQ(ClubClass::str_ReceiveTimes, "-1");
    int frames = 0;
    ASSERT_TRUE(RunFramesUntil([&] { return ++frames > 10; }));
    EXPECT_EQ(m_Server->Received().size(), before + 2);

    // A position that pays nothing per receipt gets the position tip, not the dialog.
    m_DoleView.SetText("Lb_ReceiveDole", "0");
    m_DialogView.shown.clear();
    m_Dole.OnBtn_ReceiveAllClick();
    EXPECT_EQ(m_TipsView.text, "亲，你的职位太低！无法领取救济金哦，快去让会长级的大大们提拔你吧！");
    EXPECT_FALSE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
}

// A receipt awaited when the session ends (a take-over, a lost connection, a logout) gets no
// reply: another scene keeps it awaited, the login forgets it, and the next login may ask again.
TEST_F(GuildFlowTest, TheLoginForgetsARequestTheEndedSessionAwaited)
{
    OpenGuildScreen();
    m_Dole.ShowClubDolePanel("12,000");
    m_Dole.OnBtn_ReceiveClick();
    const size_t before = m_Server->Received().size();
    m_Dialog.OnFrame("2_Hall", 0);
    m_Dialog.OnBtn_Receive_ContributionClick();
    m_Dialog.OnFrame("3_TAVO", 0);
    m_Dole.OnBtn_ReceiveClick();
    EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]) << "its reply may still come";
    m_Dialog.OnBtn_CloseReceive_ContributionClick();

    m_Dialog.OnFrame("1_Login", 0);
    m_Dialog.OnFrame("2_Hall", 0);
    m_Dole.OnBtn_ReceiveClick();
    EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
    m_Dialog.OnBtn_Receive_ContributionClick();
    ASSERT_TRUE(RunFramesUntil(
        [&]
        {
            const auto ids = ReceivedIds();
            return std::count(ids.begin() + static_cast<std::ptrdiff_t>(before), ids.end(), 1012) == 2;
        }));
}

// Receiving everything asks for all of it; a donation's question names the points a donor
// keeps, the hall's fourth level figure, and without that figure the donation waits.
TEST_F(GuildFlowTest, ReceivingAllAsksForEverythingAndADonationNeedsThePointsKept)
{
    OpenGuildScreen();
    HallClass::str_Hall_IntLevel = {"10", "0", "0"};
    m_Dole.OnBtn_ContributionClick();
    EXPECT_EQ(m_TipsView.text, "暂时无法捐入，请稍后再试");
    EXPECT_FALSE(m_DialogView.IsShown("Receive_ContributionClubPanel"));

    m_Scene = "3_TAVO";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    m_Dole.ShowClubDolePanel("12,000");
    m_Dole.OnBtn_ReceiveAllClick();
    EXPECT_TRUE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
    EXPECT_EQ(m_DialogView.Text("Lb_Receive_Contribution"), "确认领取所有救济金?");
    const size_t before = m_Server->Received().size();
    m_Dialog.OnBtn_Receive_ContributionClick();
    ASSERT_TRUE(ReceivedCountIs(before + 1));
    EXPECT_EQ(m_Server->Received()[before].Text(), R"({"guildID":"777","getAll":"1"})");
}

TEST_F(GuildFlowTest, TheUpgradeQuestionDecidesWhatYesSends)
{
    OpenGuildScreen();
    ClubClass::int_ReceiveType = 1;
    m_Dialog.Open(ReceiveClubPanel::kUpgradeQuestion);
    EXPECT_EQ(m_Dialog.YesRequest(), ReceiveClubPanel::Request::Upgrade);
    ClubClass::int_ReceiveType = 7;
    m_Dialog.Open("确认领取所有救济金?");
    EXPECT_EQ(m_Dialog.YesRequest(), ReceiveClubPanel::Request::None);
    const size_t before = m_Server->Received().size();
    m_Dialog.OnBtn_Receive_ContributionClick();
    ClubClass::int_ReceiveType = 1;
    m_Dialog.Open(ReceiveClubPanel::kUpgradeQuestion);
    m_Dialog.OnBtn_Receive_ContributionClick();
    ASSERT_TRUE(ReceivedCountIs(before + 1));
    EXPECT_EQ(m_Server->Received()[before].MainID, 1006);
}

// A refused leave keeps the screen; the vice president's leave is accepted (only the president
// cannot leave): it closes the guild view and asks again, and the answer is the choice.
TEST_F(GuildFlowTest, ARefusedLeaveKeepsTheScreen)
{
    OpenGuildScreen();
    m_Club.OnBtn_ClubSignOutClick();
    EXPECT_TRUE(m_View.IsShown("SignOutClubPanel"));
    Receive(1008, R"({"code":1008,"ret":"0","info":{"desc":"5032"}})");
    EXPECT_EQ(m_TipsView.text, "会长不能退出公会");
    EXPECT_TRUE(m_View.IsShown("SignOutClubPanel"));
    EXPECT_TRUE(m_View.IsShown("ClubInfoPanel"));
    m_Tips.OnBtn_CloseClubTipsClick();
    const size_t before = m_Server->Received().size();
    m_Club.OnBtn_SignOutClubClick();
    m_Club.OnBtn_SignOutClubClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == "成功离开公会"; }));
    EXPECT_FALSE(m_View.IsShown("SignOutClubPanel"));
    EXPECT_FALSE(m_View.IsShown("ClubInfoPanel"));
    ASSERT_TRUE(ReceivedCountIs(before + 2));
    EXPECT_EQ(m_Server->Received()[before].MainID, 1008);
    EXPECT_EQ(m_Server->Received()[before + 1].MainID, 1001);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubChoicePanel"); }));
}
// A reply that opens one of the screen's panels, coming after the player closed the screen (the
// request was out as they closed it), leaves nothing of it for the next opening: the screen
// opens on the guild's own view.
TEST_F(GuildFlowTest, APanelsLateReplyIsNotWaitingWhenTheScreenOpensAgain)
{
    const std::pair<int32_t, const char*> lateReplies[] = {
        {1005,
         R"({"code":1005,"ret":"1","info":{"level":"4","maxnum":"80","cost":"200000","position_config":[]}})"},
        {1007, R"({"code":1007,"ret":"1","info":{"apply":[]}})"},
        {1009, R"({"code":1009,"ret":"1","info":{"apply":[["31","Nova","0","0"]]}})"},
        {1014, R"({"code":1014,"ret":"1","info":{"desc":"5079","positionInfo":{}}})"},
    };
    OpenGuildScreen();
    for (const auto& [mainId, reply] : lateReplies)
    {
        SCOPED_TRACE(mainId);
        m_Club.OnBtn_CloseClubInfoClick();
        ASSERT_FALSE(m_View.IsShown("ClubPanel"));
        Receive(mainId, reply);
        EXPECT_FALSE(m_View.IsShown("ClubPanel"));
        ClubClass::isShowClubAsked = true;
        (void)JsonEvent::SendJsonMsg(1001);
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown("ClubPanel"); }));
        EXPECT_TRUE(m_View.IsShown("ClubInfoPanel"));
        EXPECT_TRUE(m_View.IsShown("Go_ClubListInfo"));
        for (const char* panel :
             {"ClubUpgradePanel", "ClubTaskPanel", "PostionSettingPanel", "ClubJoinPanel"})
            EXPECT_FALSE(m_View.IsShown(panel)) << panel;
    }
}
} // namespace

// The server answers neither a join of guild 555 nor a receipt of everything: each held
// control is given up after its wait and the tip box says so; a reply that comes after that is
// handled as any other.
TEST_F(GuildFlowTest, ARequestTheServerNeverAnswersIsGivenUpAndSaidSo)
{
    m_View.SetText("Input_ClubID", "555");
    m_Club.OnBtn_JoinClubClick();
    ASSERT_TRUE(m_Club.AwaitsReply());
    m_Club.OnFrame(100);
    m_Club.OnBtn_JoinClubClick();
    m_Club.OnFrame(100 + kReplyWaitSeconds - 0.5);
    EXPECT_TRUE(m_Club.AwaitsReply());
    EXPECT_FALSE(m_TipsView.shown);
    m_Club.OnFrame(100 + kReplyWaitSeconds);
    EXPECT_FALSE(m_Club.AwaitsReply());
    EXPECT_TRUE(m_TipsView.shown);
    EXPECT_EQ(m_TipsView.text, kNoReplyText);
    m_Tips.OnBtn_CloseClubTipsClick();
    m_Club.OnBtn_JoinClubClick();
    ASSERT_TRUE(ReceivedCountIs(2));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{1004, 1004}));

    OpenGuildScreen();
    m_Dole.ShowClubDolePanel("12,000");
    struct Case
    {
        void (ClubDolePanel::*button)();
        const char* lateReplyTip; // null: none comes
    };
    for (const Case& c : {Case{&ClubDolePanel::OnBtn_ReceiveAllClick, nullptr},
                          Case{&ClubDolePanel::OnBtn_ReceiveClick, "领取成功"}})
    {
        SCOPED_TRACE(c.lateReplyTip != nullptr ? "receive once" : "receive all");
        m_TipsView = FakeTipsView();
        (m_Dole.*c.button)();
        m_Dialog.OnBtn_Receive_ContributionClick();
        EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]);
        m_Dialog.OnFrame("2_Hall", 200);
        m_Dialog.OnFrame("2_Hall", 200 + kReplyWaitSeconds - 0.5);
        EXPECT_FALSE(m_DialogView.enabled["Btn_Receive_Contribution"]);
        m_Dialog.OnFrame("2_Hall", 200 + kReplyWaitSeconds);
        EXPECT_FALSE(m_Dialog.AwaitsAnyReply());
        EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
        EXPECT_TRUE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
        EXPECT_EQ(m_TipsView.text, kNoReplyText);
        if (c.lateReplyTip == nullptr)
        {
            // Closed and opened again, the question may be asked again.
            m_Dialog.OnBtn_CloseReceive_ContributionClick();
            (m_Dole.*c.button)();
            EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
            continue;
        }
        ASSERT_TRUE(RunFramesUntil([&] { return m_TipsView.text == c.lateReplyTip; }));
        EXPECT_FALSE(m_DialogView.IsShown("Receive_ContributionClubPanel"));
        EXPECT_TRUE(m_DialogView.enabled["Btn_Receive_Contribution"]);
        EXPECT_EQ(m_DoleView.Text("Lb_ClubDole"), "87500") << "the fund of 88000 less the 500 received";
    }
}
