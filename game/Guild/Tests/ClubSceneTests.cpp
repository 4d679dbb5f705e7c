// The guild screen's script class in the script player against the scripted fake game server:
// the hall's guild button opens it, the lists are copies of their templates under the grids,
// and the screen's and the rows' buttons reach the guild.

#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/GuildStartup.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/fake-game-server/ScenarioConnection.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <gtest/gtest.h>

#include <optional>

using ZemraEngine::GameObject;

namespace
{
// The hall as far as the guild goes: every guild reply to the live guild screen.
struct ClubSceneHall : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct& message) override
    {
        if (message.MainID >= 1001 && message.MainID <= 1015 && HallClubRelay::Get() != nullptr)
            HallClubRelay::Get()->OnExtensionResponse(message);
    }
};

// A game's controller, which has no part in the guild's replies.
struct ClubSceneGame : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct&) override {}
};

class ClubSceneTest : public FrameworkBodiesSceneTest
{
protected:
    // The guild as the player starts it: its classes and its state.
    void RegisterStartup() override
    {
        FrameworkBodiesSceneTest::RegisterStartup();
        RegisterGuildStartup();
    }
    void SetUp() override
    {
        FrameworkBodiesSceneTest::SetUp();
        // Captured once the player has started (its start sets up the log anew).
        m_Log.emplace();
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
        Response::SetHandler(ResponseHandler::HallPanelController_Phone, &m_Hall);
        Response::SetHandler(ResponseHandler::GamePanelController_Phone, &m_Game);
        InstallServerMessageEvents();
        UserInfo::str_UserID() = "1001";
        // The points a donor must keep, from the hall's configuration.
        HallClass::str_Hall_IntLevel = {"10", "0", "0", "2000"};
        std::string error;
        m_Connection.emplace();
        ASSERT_TRUE(m_Connection->Start(GUILD_SCENARIOS "/guild.scenario", error, [] { Frame(); })) << error;
        m_Server = &m_Connection->Server();
        LoadClubScreen();
    }
    void TearDown() override
    {
        // Every element and row child the guild wrote was found.
        for (const CapturedLogEntry& entry : m_Log->Entries())
            EXPECT_EQ(entry.text.find("ClubPanel: missing"), std::string::npos) << entry.text;
        // The connection closes while the engine's log is still captured.
        m_Connection.reset();
        SceneState::Reset();
        FrameworkBodiesSceneTest::TearDown();
        m_Log.reset();
    }
    static void AddButton(GameObject* go)
    {
        go->AddComponent<ZemraEngine::BoxCollider>();
        go->AddComponent<UIButton>();
    }
    // The guild screen as the hall's scene has it: labels, inputs, buttons, the lists' grids
    // and the hidden row templates with their children.
    void LoadClubScreen()
    {
        GameObject* ui = GameObject::New("UI Root");
        m_Root = At(ui, "ClubPanel");
        for (const char* button :
             {"ClubChoicePanel/Btn_CloseClubChoice", "ClubChoicePanel/Btn_CreatClub",
              "ClubChoicePanel/Btn_SearchClub", "ClubInfoPanel/Btn_Upgrade",
              "ClubInfoPanel/Btn_CloseClubInfo", "ClubInfoPanel/Btn_ClubDole", "ClubInfoPanel/Btn_ClubTask",
              "ClubInfoPanel/Btn_Jurisdiction", "ClubInfoPanel/Btn_ApplicantionInfo",
              "ClubInfoPanel/Btn_ClubSignOut", "ClubUpgradePanel/Btn_CloseClubUpgrade",
              "ClubUpgradePanel/Btn_UpgradeClub", "PostionSettingPanel/Btn_ClosePostionSetting",
              "PostionSettingPanel/Btn_PostionSetting", "JurisdictionPanel/Btn_Setting"})
            AddButton(At(m_Root, button));
        for (const char* label :
             {"ClubInfoPanel/Label/Lb_MyClubName", "ClubInfoPanel/Label/Lb_MyClubID",
              "ClubInfoPanel/Label/Lb_MyClubMemberCount", "ClubInfoPanel/Label/Lb_MyClubLevel",
              "ClubInfoPanel/Btn_ApplicantionInfo/Lb_ApplicantionInfo",
              "ClubInfoPanel/Btn_ApplicantionInfo/Go_ApplyNum/Label", "ClubUpgradePanel/Lb_NextLevel",
              "ClubUpgradePanel/Lb_ClubNum", "ClubUpgradePanel/Lb_UpgradeCost",
              "ClubUpgradePanel/Lb_MyScore"})
            At(m_Root, label)->AddComponent<UILabel>();
        At(m_Root, "SearchClubPanel/Input_ClubID")->AddComponent<UIInput>();
        At(m_Root, "JurisdictionPanel/UIP_JurisdictionControl")->AddComponent<UIPopupList>();
        At(m_Root, "JurisdictionPanel/UIP_JurisdictionControl/Label")->AddComponent<UILabel>();
        for (const char* grid :
             {"ClubInfoPanel/MyClubPanel/Grid", "ClubInfoPanel/ClubJoinPanel/Grid",
              "PostionSettingPanel/PostionPanel/Grid", "JurisdictionPanel/JurisdictionInfoPanel/Grid"})
            At(m_Root, grid)->AddComponent<UIGrid>();
        for (const char* go :
             {"ClubUpgradePanel/Go_UpgradeInfoList", "ClubInfoPanel/Go_ClubListInfo",
              "ClubInfoPanel/Go_ClubJoinMsg", "CreatClubPanel", "ClubTaskPanel", "SignOutClubPanel"})
            At(m_Root, go);
        const struct
        {
            const char* path;
            std::vector<const char*> labels, buttons;
        } templates[] = {
            {"ClubInfoPanel/ClubMemberInfo",
             {"Lb_ID", "Lb_NickName", "Lb_Position", "Lb_Donated", "Lb_Received", "Lb_Modify"},
             {"Btn_Modify"}},
            {"ClubInfoPanel/ClubJoinInfo",
             {"Lb_ID", "Lb_NickName", "Lb_Time", "Lb_Tips"},
             {"Btn_Yes", "Btn_No"}},
            {"ClubUpgradePanel/Go_UpgradeInfo",
             {"Lb_UpgradeName", "Lb_UpgradeNum", "Lb_Times", "Lb_EachGetPoint"},
             {}},
            {"JurisdictionPanel/JurisdictionInfo", {"Lb_Position", "Lb_Times", "Lb_EachGet"}, {}},
            {"PostionSettingPanel/PostionSettingInfo",
             {"Lb_Position", "Lb_Num", "Lb_Times"},
             {"Tg_PositionSetting"}},
        };
        for (const auto& t : templates)
        {
            GameObject* row = At(m_Root, t.path);
            At(row, "Bg")->AddComponent<UISprite>();
            for (const char* label : t.labels)
                At(row, label)->AddComponent<UILabel>();
            for (const char* button : t.buttons)
                AddButton(At(row, button));
            row->SetActive(false);
        }
        // The position rows' choice is one of a group of toggles.
        {
            UIToggle* choice = At(m_Root, "PostionSettingPanel/PostionSettingInfo/Tg_PositionSetting")
                                   ->AddComponent<UIToggle>();
            choice->group = 7;
        }
        // The shared tip box, as the shared panel makes it.
        m_Tips = GameObject::New("ClubTipsPanel");
        AddButton(At(m_Tips, "Btn_CloseClubTips"));
        At(m_Tips, "Lb_ClubTips")->AddComponent<UILabel>();
        m_Tips->AddComponent<ClubTipsPanelBehaviour>();
        // The relief fund and its yes/no dialog, shared panels as well.
        m_Dole = GameObject::New("ClubDolePanel");
        for (const char* button : {"Btn_CloseClubDole", "Btn_Receive", "Btn_Contribution", "Btn_ReceiveAll"})
            AddButton(At(m_Dole, button));
        for (const char* label :
             {"Lb_ClubDole", "Lb_Contribution", "Lb_ReceiveDole", "Lb_ReceiveDoleTimes", "Lb_MyPoint"})
            At(m_Dole, label)->AddComponent<UILabel>();
        m_Dole->AddComponent<ClubDolePanelBehaviour>();
        m_Dialog = GameObject::New("ReceiveClubPanel");
        AddButton(At(m_Dialog, "Btn_CloseReceive_Contribution"));
        AddButton(At(m_Dialog, "Btn_Receive_Contribution"));
        At(m_Dialog, "Lb_Receive_Contribution")->AddComponent<UILabel>();
        m_Dialog->AddComponent<ReceiveClubPanelBehaviour>();
        m_Root->AddComponent<ClubPanelBehaviour>();
        Frame();
    }
    GameObject* Find(const std::string& path) const
    {
        ZemraEngine::Transform* found = m_Root->transform()->Find(path);
        return found != nullptr ? found->gameObject() : nullptr;
    }
    static std::string LabelText(GameObject* go)
    {
        return zrt::String::ToUTF8(go->GetComponent<UILabel>()->text());
    }
    static void Click(GameObject* go) { UIEventListener::Get(go)->OnClick(); }
    // The rows under a list's grid, in order.
    std::vector<GameObject*> Rows(const std::string& grid) const
    {
        std::vector<GameObject*> rows;
        ZemraEngine::Transform* parent = Find(grid)->transform();
        for (int32_t i = 0; i < parent->childCount(); ++i)
            rows.push_back(parent->GetChild(i)->gameObject());
        return rows;
    }
    // The text of the first frame with the main ID sent from index `from` on: the hall's own
    // requests may come in between.
    std::string SentText(size_t from, int32_t mainId) const
    {
        const auto received = m_Server->Received();
        for (size_t i = from; i < received.size(); ++i)
        {
            if (received[i].MainID == mainId)
                return received[i].Text();
        }
        return "(" + std::to_string(mainId) + " not sent)";
    }
    static std::string RowLabel(GameObject* row, const std::string& child)
    {
        return LabelText(row->transform()->Find(child)->gameObject());
    }
    bool Shown(const std::string& path) const
    {
        GameObject* go = Find(path);
        return go != nullptr && go->activeSelf();
    }
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        return m_Connection->RunFramesUntil(done);
    }
    // The hall's entry query (silent), then the guild button's: the screen is open.
    void OpenFromHall()
    {
        ClubClass::isFirstSendClubMsg = true;
        (void)JsonEvent::SendJsonMsg(1001);
        ASSERT_TRUE(RunFramesUntil([] { return ClubClass::ClubID == "777"; }));
        EXPECT_FALSE(m_Root->activeSelf());
        ClubClass::isShowClubAsked = true;
        (void)JsonEvent::SendJsonMsg(1001);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Root->activeSelf(); }));
    }

    std::optional<LogCapture> m_Log;
    ClubSceneHall m_Hall;
    ClubSceneGame m_Game;
    std::string m_Scene = "2_Hall";
    std::optional<ScenarioConnection> m_Connection;
    FakeGameServer::FakeGameServer* m_Server = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_Tips = nullptr;
    GameObject* m_Dole = nullptr;
    GameObject* m_Dialog = nullptr;
};

TEST_F(ClubSceneTest, TheGuildButtonsReplyOpensTheScreenWithTheMembersUnderTheGrid)
{
    EXPECT_FALSE(m_Root->activeSelf());
    EXPECT_FALSE(Shown("ClubInfoPanel"));
    EXPECT_FALSE(m_Tips->activeSelf());
    OpenFromHall();
    EXPECT_TRUE(Shown("ClubInfoPanel"));
    EXPECT_EQ(LabelText(Find("ClubInfoPanel/Label/Lb_MyClubName")), "Stars");
    EXPECT_EQ(LabelText(Find("ClubInfoPanel/Label/Lb_MyClubMemberCount")), "4/50");
    EXPECT_EQ(LabelText(Find("ClubInfoPanel/Btn_ApplicantionInfo/Go_ApplyNum/Label")), "3");

    // The second reply rebuilt the list: four copies, shown, the templates left hidden.
    const std::vector<GameObject*> rows = Rows("ClubInfoPanel/MyClubPanel/Grid");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(Find("ClubInfoPanel/ClubMemberInfo")->activeSelf());
    const char* const names[] = {"Ann", "Me", "Bob", "Cid"};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_TRUE(rows[i]->activeSelf()) << i;
        EXPECT_EQ(RowLabel(rows[i], "Lb_NickName"), names[i]) << i;
        // Only the own row is tinted.
        const ZemraEngine::Color bg =
            rows[i]->transform()->Find("Bg")->gameObject()->GetComponent<UISprite>()->color();
        EXPECT_EQ(bg.a < 1.0f, i == 1) << i;
    }
    EXPECT_EQ(RowLabel(rows[1], "Lb_Donated"), "1000");
    EXPECT_FALSE(rows[0]->transform()->Find("Btn_Modify")->gameObject()->activeSelf());

    // A manageable member's modify button opens the positions; a position row's choice is taken.
    Click(rows[3]->transform()->Find("Btn_Modify")->gameObject());
    EXPECT_EQ(ClubClass::str_MemberSettingID, "1003");
    EXPECT_TRUE(Shown("PostionSettingPanel"));
    const std::vector<GameObject*> positions = Rows("PostionSettingPanel/PostionPanel/Grid");
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(RowLabel(positions[2], "Lb_Position"), "精英");
    Click(positions[2]->transform()->Find("Tg_PositionSetting")->gameObject());
    EXPECT_EQ(ClubClass::str_PositionID, "3");

    // A screen button: the upgrade's terms, asked for and listed.
    Click(Find("ClubInfoPanel/Btn_Upgrade"));
    ASSERT_TRUE(RunFramesUntil([&] { return Shown("ClubUpgradePanel"); }));
    EXPECT_EQ(m_Server->Received().back().MainID, 1005);
    EXPECT_EQ(LabelText(Find("ClubUpgradePanel/Lb_UpgradeCost")), "200000");
    // The hall's points updates reach the upgrade page's and the relief panel's points labels.
    HallClubRelay::ShowPoints("123456");
    EXPECT_EQ(LabelText(Find("ClubUpgradePanel/Lb_MyScore")), "123456");
    EXPECT_EQ(LabelText(m_Dole->transform()->Find("Lb_MyPoint")->gameObject()), "123456");
    const std::vector<GameObject*> terms = Rows("ClubUpgradePanel/Go_UpgradeInfoList");
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[1]->transform()->localPosition().y, 30.0f);
    EXPECT_EQ(RowLabel(terms[1], "Lb_EachGetPoint"), "600");
}

// The position the next press of the position button sends is the one chosen last, also for
// another member: the panel, opened again, shows it chosen.
TEST_F(ClubSceneTest, ThePositionChosenLastShowsChosenWhenThePanelOpensAgain)
{
    OpenFromHall();
    const std::vector<GameObject*> rows = Rows("ClubInfoPanel/MyClubPanel/Grid");
    ASSERT_EQ(rows.size(), 4u);
    auto choices = [&]
    {
        std::vector<bool> on;
        for (GameObject* row : Rows("PostionSettingPanel/PostionPanel/Grid"))
            on.push_back(row->transform()
                             ->Find("Tg_PositionSetting")
                             ->gameObject()
                             ->GetComponent<UIToggle>()
                             ->value());
        return on;
    };
    Click(rows[3]->transform()->Find("Btn_Modify")->gameObject());
    ASSERT_TRUE(RunFramesUntil([&] { return choices().size() == 4; }));
    EXPECT_EQ(choices(), (std::vector<bool>{false, false, false, false}));
    Click(Rows("PostionSettingPanel/PostionPanel/Grid")[2]
              ->transform()
              ->Find("Tg_PositionSetting")
              ->gameObject());
    ASSERT_EQ(ClubClass::str_PositionID, "3");

    Click(Find("PostionSettingPanel/Btn_ClosePostionSetting"));
    Click(rows[2]->transform()->Find("Btn_Modify")->gameObject());
    EXPECT_EQ(ClubClass::str_MemberSettingID, "1002");
    ASSERT_TRUE(RunFramesUntil(
        [&] {
            return choices() == std::vector<bool>{false, false, true, false};
        }))
        << ::testing::PrintToString(choices());
}

// The member list is built while the guild view is still hidden whenever the screen was closed
// before; a grid that lays out only the rows it shows must lay them out once they show.
TEST_F(ClubSceneTest, EveryOpeningListsTheMembersOneUnderTheOther)
{
    // One column of the shown rows, as the hall's data lays the members out.
    const std::string grid = "ClubInfoPanel/MyClubPanel/Grid";
    UIGrid* members = Find(grid)->GetComponent<UIGrid>();
    members->arrangement = UIGrid::Arrangement::Vertical;
    members->hideInactive = true;
    auto heights = [&]
    {
        std::vector<float> ys;
        for (GameObject* row : Rows(grid))
            ys.push_back(row->transform()->localPosition().y);
        return ys;
    };
    // Four rows, each at its own height, the first at the top.
    auto laidOut = [&]
    {
        const std::vector<float> ys = heights();
        if (ys.size() != 4)
            return false;
        for (size_t i = 1; i < ys.size(); ++i)
            if (!(ys[i] < ys[i - 1]))
                return false;
        return true;
    };
    OpenFromHall();
    ASSERT_TRUE(RunFramesUntil(laidOut)) << ::testing::PrintToString(heights());
    for (int opening = 2; opening <= 3; ++opening)
    {
        SCOPED_TRACE(opening);
        Click(Find("ClubInfoPanel/Btn_CloseClubInfo"));
        ASSERT_FALSE(m_Root->activeSelf());
        const size_t before = m_Server->Received().size();
        ClubClass::isShowClubAsked = true;
        (void)JsonEvent::SendJsonMsg(1001);
        ASSERT_TRUE(m_Connection->ReceivedCountIs(before + 1));
        ASSERT_TRUE(RunFramesUntil([&] { return Shown("ClubInfoPanel"); }));
        EXPECT_TRUE(RunFramesUntil(laidOut)) << ::testing::PrintToString(heights());
    }
}

TEST_F(ClubSceneTest, TheAdmissionRulePopupsChoiceIsTheOneSent)
{
    OpenFromHall();
    Click(Find("ClubInfoPanel/Btn_Jurisdiction"));
    EXPECT_TRUE(Shown("JurisdictionPanel"));
    UIPopupList* popup = Find("JurisdictionPanel/UIP_JurisdictionControl")->GetComponent<UIPopupList>();
    EXPECT_EQ(zrt::String::ToUTF8(popup->value()), "需要审核");
    // The popup's label shows the rule, the one set on opening and each one picked.
    GameObject* shown = Find("JurisdictionPanel/UIP_JurisdictionControl/Label");
    EXPECT_EQ(LabelText(shown), "需要审核");
    popup->set_value(zrt::String::New("直接通过"));
    EXPECT_EQ(ClubClass::int_VerifyTypeBackup, 2);
    EXPECT_EQ(LabelText(shown), "直接通过");
    popup->set_value(zrt::String::New("需要审核"));
    const size_t before = m_Server->Received().size();
    Click(Find("JurisdictionPanel/Btn_Setting"));
    ASSERT_TRUE(RunFramesUntil([] { return ClubClass::int_VerifyType == 1; }));
    EXPECT_EQ(SentText(before, 1010), R"({"guildID":"777","verifyType":"1"})");

    // The success shows in the shared tip box; closing it closes the rights panel too.
    EXPECT_TRUE(m_Tips->activeSelf());
    EXPECT_EQ(LabelText(m_Tips->transform()->Find("Lb_ClubTips")->gameObject()), "入会申请条件修改成功");
    EXPECT_TRUE(Shown("JurisdictionPanel"));
    Click(m_Tips->transform()->Find("Btn_CloseClubTips")->gameObject());
    EXPECT_FALSE(m_Tips->activeSelf());
    EXPECT_FALSE(Shown("JurisdictionPanel"));
}

TEST_F(ClubSceneTest, ADonationGoesThroughTheReliefFundsPanelAndItsDialog)
{
    OpenFromHall();
    EXPECT_FALSE(m_Dole->activeSelf());
    EXPECT_FALSE(m_Dialog->activeSelf());
    m_Dole->transform()
        ->Find("Lb_MyPoint")
        ->gameObject()
        ->GetComponent<UILabel>()
        ->set_text(zrt::String::New("5,000"));
    Click(Find("ClubInfoPanel/Btn_ClubDole"));
    EXPECT_TRUE(m_Dole->activeSelf());
    EXPECT_EQ(LabelText(m_Dole->transform()->Find("Lb_ClubDole")->gameObject()), "88000/100000");

    Click(m_Dole->transform()->Find("Btn_Contribution")->gameObject());
    EXPECT_TRUE(m_Dialog->activeSelf());
    const std::string question =
        LabelText(m_Dialog->transform()->Find("Lb_Receive_Contribution")->gameObject());
    EXPECT_EQ(question.rfind("确认捐入1000点数?", 0), 0u) << question;
    GameObject* yes = m_Dialog->transform()->Find("Btn_Receive_Contribution")->gameObject();
    const size_t before = m_Server->Received().size();
    Click(yes);
    // "Yes" waits for the reply.
    EXPECT_FALSE(yes->GetComponent<UIButton>()->isEnabled());
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Dialog->activeSelf(); }));
    EXPECT_EQ(SentText(before, 1011), R"({"guildID":"777","point":"1000"})");
    EXPECT_EQ(LabelText(m_Tips->transform()->Find("Lb_ClubTips")->gameObject()), "捐赠成功");
    EXPECT_EQ(RowLabel(Rows("ClubInfoPanel/MyClubPanel/Grid")[1], "Lb_Donated"), "2000");
}

TEST_F(ClubSceneTest, InAGameTheReliefFundTakesItsReplyFromTheEventBus)
{
    OpenFromHall();
    // The game's scene replaces the hall's, guild screen and all; the shared panels live on.
    ZemraEngine::Object::DestroyImmediate(m_Root->transform()->parent()->gameObject());
    m_Root = nullptr;
    Frame();
    m_Scene = "3_TAVO";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    ASSERT_NE(ClubDolePanel::clubDolePanel(), nullptr) << "the relief fund went with the hall's guild screen";
    ClubDolePanel::clubDolePanel()->ShowClubDolePanel("12,000");
    EXPECT_TRUE(m_Dole->activeSelf());
    Click(m_Dole->transform()->Find("Btn_Receive")->gameObject());
    EXPECT_EQ(LabelText(m_Dialog->transform()->Find("Lb_Receive_Contribution")->gameObject()),
              "确认领取500救济金?");
    const size_t before = m_Server->Received().size();
    Click(m_Dialog->transform()->Find("Btn_Receive_Contribution")->gameObject());
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Dialog->activeSelf(); }));
    EXPECT_EQ(SentText(before, 1012), R"({"guildID":"777","getAll":"0"})");
    EXPECT_EQ(LabelText(m_Tips->transform()->Find("Lb_ClubTips")->gameObject()), "领取成功");
    // The fund of 88000 less the 500 received.
    EXPECT_EQ(LabelText(m_Dole->transform()->Find("Lb_ClubDole")->gameObject()), "87500");
}

TEST_F(ClubSceneTest, AnApplicationRowsYesDecidesThatApplication)
{
    OpenFromHall();
    Click(Find("ClubInfoPanel/Btn_ApplicantionInfo"));
    ASSERT_TRUE(RunFramesUntil([&] { return Shown("ClubInfoPanel/ClubJoinPanel"); }));
    std::vector<GameObject*> rows = Rows("ClubInfoPanel/ClubJoinPanel/Grid");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(RowLabel(rows[1], "Lb_Tips"), "已拒绝");

    // The list is rebuilt once the answer is taken (after the guild's information, which the
    // acceptance changed); the old rows are gone, not duplicated.
    // A second tap before the reply (a slow link) sends nothing more.
    const size_t before = m_Server->Received().size();
    Click(rows[0]->transform()->Find("Btn_Yes")->gameObject());
    Click(rows[0]->transform()->Find("Btn_Yes")->gameObject());
    ASSERT_TRUE(m_Connection->ReceivedCountIs(before + 3));
    EXPECT_EQ(SentText(before, 1015), R"({"guildID":"777","applyID":"31","isAgree":"1"})");
    ASSERT_TRUE(RunFramesUntil([&] { return Rows("ClubInfoPanel/ClubJoinPanel/Grid") != rows; }));
    size_t decisions = 0;
    for (const auto& frame : m_Server->Received(before))
        decisions += frame.MainID == 1015 ? 1 : 0;
    EXPECT_EQ(decisions, 1u);
    EXPECT_EQ(Rows("ClubInfoPanel/ClubJoinPanel/Grid").size(), 3u);
    EXPECT_TRUE(Shown("ClubInfoPanel/ClubJoinPanel"));
    EXPECT_EQ(LabelText(Find("ClubInfoPanel/Label/Lb_MyClubMemberCount")), "5/50");
}
} // namespace
