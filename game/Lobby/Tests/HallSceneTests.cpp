// The hall's script class in the script player: the widgets it finds and hides, the settings'
// switches (applied at once, kept only when the panel closes), the help pages, and the buttons
// that open other areas' panels through their hooks.

#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/UIBaseWindow.h"
#include "game/Framework/UIMgr.h"
#include "game/Lobby/HallActivities.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/Tests/LobbySceneFixture.h"
#include "game/Lobby/Tests/ShopScreens.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/game-framework/TipCard.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include <gtest/gtest.h>

using ZemraEngine::GameObject;

namespace
{
std::string SpriteName(GameObject* go)
{
    return zrt::String::ToUTF8(go->GetComponent<UISprite>()->spriteName());
}

int& StrongboxOpens()
{
    static int opens = 0;
    return opens;
}

int& PayChoiceOpens()
{
    static int opens = 0;
    return opens;
}

class HallSceneTest : public LobbySceneTest<FrameworkBodiesSceneTest>
{
protected:
    void SetUp() override
    {
        LobbySceneTest::SetUp();
        StrongboxOpens() = 0;
    }
    void TearDown() override
    {
        JsonEvent::SetLiveClientQuery(nullptr);
        s_Live = nullptr;
        {
            // The connection's close, as a test's own end would log it.
            LogCapture closing;
            m_Client.reset();
            m_Server.reset();
        }
        SceneState::Reset();
        LobbySceneTest::TearDown();
    }
    // A server that takes the hall's requests and answers none, connected until the test ends.
    void ServeSilently()
    {
        FakeGameServer::Script script;
        std::string error;
        ASSERT_TRUE(FakeGameServer::ParseScript("", script, error)) << error;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(script);
        ASSERT_TRUE(m_Server->Start());
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        s_Live = m_Client.get();
        JsonEvent::SetLiveClientQuery([] { return s_Live; });
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                m_Client->Update();
                return m_Connected;
            }));
    }
    // The hall scene as the game ships it, every widget the hall finds.
    void LoadHall()
    {
        GameObject* ui = GameObject::New("UI Root");
        for (const char* path : {"HallPanel/Bg_Hall",
                                 "HallPanel/Btn_Start",
                                 "HallPanel/Btn_SettingHall",
                                 "HallPanel/Btn_FeedBackHall",
                                 "HallPanel/Btn_Club",
                                 "HallPanel/Btn_Stone",
                                 "HallPanel/Btn_Signin",
                                 "HallPanel/Btn_Binding/Go_Sprite_Binding",
                                 "HallPanel/Btn_VIPHall",
                                 "HallPanel/Btn_Five",
                                 "HallPanel/Btn_Dice",
                                 "HallPanel/Btn_Activity_Bulletin",
                                 "HallPanel/Btn_Mall",
                                 "HallPanel/Btn_HelpHall",
                                 "HallPanel/Pro_LevelExp/Sprite_VIP",
                                 "HallPanel/Go_ArenaCount",
                                 "TipsPanel/Btn_TipsSure",
                                 "SignInPanel/Btn_CloseSignIn",
                                 "SignInPanel/Btn_Receive",
                                 "SettingPanel/Btn_CloseSetting",
                                 "SettingPanel/Btn_LogOut",
                                 "HelpPanel/Bg_Help1",
                                 "HelpPanel/Bg_Help2",
                                 "HelpPanel/Btn_CloseHelp",
                                 "HelpPanel/Toggle_Explain",
                                 "VIPPanel/Btn_CloseVIP",
                                 "VIPPanel/Btn_BecomeVIP",
                                 "VIPPanel/Btn_NotToBeVIP",
                                 "VIPPanel/Btn_RenewVIP",
                                 "Activity_Bulletin_Panel/Btn_CloseActivityPanel",
                                 "Activity_Bulletin_Panel/Go_Hongbao",
                                 "Activity_Bulletin_Panel/ActivityPanel/Grid",
                                 "HallPanel/Bulletin Log/BulletinPanel/Table"})
            At(ui, path);
        for (const char* path : {"HallPanel/Label_UserAccount",
                                 "HallPanel/Label_UserScore",
                                 "HallPanel/Label_UserLevel",
                                 "HallPanel/Label_UserID",
                                 "HallPanel/Go_ArenaCount/Label",
                                 "TipsPanel/Label_Tips",
                                 "SignInPanel/Label_SignInInfo",
                                 "HelpPanel/Label_Pages",
                                 "HelpPanel/Label_CurrentPage",
                                 "VIPPanel/Label_VIPTimes",
                                 "VIPPanel/Btn_VIPMonth/Label",
                                 "VIPPanel/Btn_VIPQuarter/Label",
                                 "VIPPanel/Btn_VIPYear/Label",
                                 "VIPPanel/Label_VIPPrivilege",
                                 "Activity_Bulletin_Panel/Go_Activity_Info/Label_ActivityTime",
                                 "Activity_Bulletin_Panel/Go_Activity_Info/Label_ActivityInfo",
                                 "Activity_Bulletin_Panel/Go_Activity_Info/Label_ActivityTitle",
                                 "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity/Label",
                                 "HallPanel/Bulletin Log/Go_Bulletin_Info/Label_Title",
                                 "HallPanel/Bulletin Log/Go_Bulletin_Info/Tween/Label_Description"})
            At(ui, path)->AddComponent<UILabel>();
        for (int day = 0; day < HallPanelControllerBehaviour::kSignInDays; ++day)
        {
            const std::string n = std::to_string(day);
            for (const std::string kind : {"Sprite_Prize/Sprite", "Sprite_SignIn_Bg/Sprite"})
                At(ui, "SignInPanel/" + kind + n)->AddComponent<UISprite>();
            At(ui, "SignInPanel/Tick/Sprite" + n);
            At(ui, "SignInPanel/Label_PrizeAccount/Label" + n)->AddComponent<UILabel>();
        }
        // The experience bar: a progress bar filling its foreground.
        UISprite* fill = At(ui, "HallPanel/Pro_LevelExp/Foreground")->AddComponent<UISprite>();
        At(ui, "HallPanel/Pro_LevelExp")->AddComponent<UIProgressBar>()->set_foregroundWidget(fill);
        for (const char* toggle : {"SettingPanel/Toggle/Toggle_Music", "SettingPanel/Toggle/Toggle_Sound",
                                   "HelpPanel/Toogle_Introduce", "HelpPanel/Toggle_Explain",
                                   "VIPPanel/Btn_VIPMonth", "VIPPanel/Btn_VIPQuarter", "VIPPanel/Btn_VIPYear",
                                   "VIPPanel/Toggle_VIPInfo", "VIPPanel/Toggle_VIPPrivilege"})
            At(ui, toggle)->AddComponent<UIToggle>();
        At(ui, "Activity_Bulletin_Panel/Go_Activity_Info/Sprite_ActivityIcon")->AddComponent<UISprite>();
        // The activity's button tints its own picture.
        At(ui, "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity")->AddComponent<UISprite>();
        // The activity template's highlight marks start hidden.
        for (const char* mark : {"Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot",
                                 "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot2"})
            At(ui, mark)->SetActive(false);
        // The templates' buttons carry the list item each copy gets filled.
        At(ui, "HallPanel/Bulletin Log/Go_Bulletin_Info/Button")->AddComponent<HallListItem>();
        At(ui, "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity")->AddComponent<HallListItem>();
        for (const char* button :
             {"HelpPanel/Btn_PageDown", "HelpPanel/Btn_PageUp", "SignInPanel/Btn_Receive",
              "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity"})
        {
            // A button takes clicks through its collider.
            At(ui, button)->AddComponent<ZemraEngine::BoxCollider>();
            At(ui, button)->AddComponent<UIButton>();
        }
        SetLabel(At(ui, "HelpPanel/Label_Pages"), "2");
        SetLabel(At(ui, "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity/Label"), "领取");
        GameObject::New("HallController")->AddComponent<HallPanelControllerBehaviour>();
        Frame();
    }
    // The guest-upgrade form's object with its three buttons, before its behaviour is added.
    static GameObject* UpgradeForm()
    {
        GameObject* upgrade = GameObject::New("AnonymousPanel");
        for (const char* name : {"Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset"})
            Child(upgrade, name);
        return upgrade;
    }
    static void SetLabel(GameObject* go, const std::string& text)
    {
        go->GetComponent<UILabel>()->set_text(zrt::String::New(text));
    }
    static std::string LabelText(GameObject* go)
    {
        return zrt::String::ToUTF8(go->GetComponent<UILabel>()->text());
    }
    static bool ToggleOn(GameObject* go) { return go->GetComponent<UIToggle>()->value(); }
    // The colour an activity entry's button shows.
    static ZemraEngine::Color ButtonColor(GameObject* entry)
    {
        return entry->transform()->Find("Btn_ReceiveActivity")->GetComponent<UISprite>()->color();
    }
    static std::string Pref(const char* key)
    {
        return zrt::String::ToUTF8(ZemraEngine::PlayerPrefs::GetString(zrt::String::New(key)));
    }
    static void Click(GameObject* go) { UIEventListener::Get(go)->OnClick(); }

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
    static inline SocketClass::SocketClass* s_Live = nullptr;
};

TEST_F(HallSceneTest, TheHallFindsItsWidgetsAndHidesWhatWaitsForTheServer)
{
    LogCapture log;
    SDKType::bShowStone() = false;
    SDKType::bShowDice() = true;
    HallClass::int_OpenBinding = 0;
    // A nickname's brackets open no colour or style of the label: it reads as it was chosen.
    UserInfo::str_UserNickname() = "[ff0000]Player[b]";
    UserInfo::str_UserID() = "1001";
    // A props row of the shop as the main game's auto play left it: the hall sells it again.
    GameObject* buy = GameObject::New("Btn_BuyProps_Score");
    buy->AddComponent<ZemraEngine::BoxCollider>();
    UIButton* buyButton = buy->AddComponent<UIButton>();
    buyButton->set_isEnabled(false);
    GameObject* buyTip = GameObject::New("Label_Tips");
    PropsPanelBehaviour::List_BtnBuyProps() = zrt::List<GameObject*>::New();
    PropsPanelBehaviour::List_BtnBuyProps()->Add(buy);
    PropsPanelBehaviour::List_Label_Tips() = zrt::List<GameObject*>::New();
    PropsPanelBehaviour::List_Label_Tips()->Add(buyTip);
    LoadHall();
    EXPECT_TRUE(buyButton->isEnabled());
    EXPECT_FALSE(buyTip->activeSelf());
    const HallPanelControllerBehaviour::HallElement& hall = HallPanelControllerBehaviour::HallUI();
    ASSERT_NE(hall.Btn_Dice, nullptr);
    EXPECT_EQ(LabelText(hall.Label_UserAccount), "[\u200Bff0000]Player[\u200Bb]");
    EXPECT_EQ(LabelText(hall.Label_UserID), "1001");
    EXPECT_FALSE(hall.Btn_Stone->activeSelf());
    EXPECT_TRUE(hall.Btn_Dice->activeSelf());
    EXPECT_FALSE(hall.Btn_Binding->activeSelf());
    for (GameObject* hidden : {hall.Go_Sprite_Binding, hall.Btn_Activity_Bulletin, hall.Go_ArenaCount,
                               hall.Sprite_VIP, HallPanelControllerBehaviour::TipsUI().TipsPanel,
                               HallPanelControllerBehaviour::SettingUI().Go_SettingPanel,
                               HallPanelControllerBehaviour::SignInUI().Go_Tick[6]})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    // The experience bar is the scene's progress bar, at the value the scene gives it.
    UIProgressBar* bar = hall.Pro_LevelExp->GetComponent<UIProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 1.0f);
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.text.find("missing"), std::string::npos) << entry.text;
}

TEST_F(HallSceneTest, SwitchesApplyAtOnceAndAreKeptOnlyWhenTheSettingsClose)
{
    LogCapture log;
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New("Toggle_Music"), zrt::String::New("True"));
    LoadHall();
    const HallPanelControllerBehaviour::SettingElement& setting = HallPanelControllerBehaviour::SettingUI();
    EXPECT_TRUE(ToggleOn(setting.Toggle_Music));
    EXPECT_FALSE(ToggleOn(setting.Toggle_Sound)); // no stored value counts as off

    Click(HallPanelControllerBehaviour::HallUI().Btn_Setting);
    EXPECT_TRUE(setting.Go_SettingPanel->activeSelf());
    setting.Toggle_Music->GetComponent<UIToggle>()->set_value(false);
    Click(setting.Toggle_Music);
    EXPECT_EQ(Pref("Toggle_Music"), "True"); // not kept until the panel closes
    setting.Toggle_Sound->GetComponent<UIToggle>()->set_value(true);
    Click(setting.Toggle_Sound);
    Click(setting.Btn_CloseSetting);
    EXPECT_FALSE(setting.Go_SettingPanel->activeSelf());
    EXPECT_EQ(Pref("Toggle_Music"), "False");
    EXPECT_EQ(Pref("Toggle_Sound"), "True");

    // The device shell switches both on while the panel is open: the toggles follow, so closing
    // the panel keeps the shell's choice; and off again likewise.
    GlobalPanelBehaviour* global = GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    for (const char* shell : {"1", "0"})
    {
        SCOPED_TRACE(shell);
        const bool on = std::string(shell) == "1";
        Click(HallPanelControllerBehaviour::HallUI().Btn_Setting);
        global->MusicEnabled(zrt::String::New(shell));
        EXPECT_EQ(ToggleOn(setting.Toggle_Music), on);
        EXPECT_EQ(ToggleOn(setting.Toggle_Sound), on);
        Click(setting.Btn_CloseSetting);
        EXPECT_EQ(Pref("Toggle_Music"), on ? "True" : "False");
        EXPECT_EQ(Pref("Toggle_Sound"), on ? "True" : "False");
    }
}

TEST_F(HallSceneTest, HelpPagesTurnWithinTheirCountAndButtonsReachTheirHooks)
{
    LogCapture log;
    LoadHall();
    const HallPanelControllerBehaviour::HelpElement& help = HallPanelControllerBehaviour::HelpUI();
    // The hall's help button opens the pages.
    Click(GameObject::Find("UI Root")->transform()->Find("HallPanel/Btn_HelpHall")->gameObject());
    EXPECT_TRUE(help.Go_HelpPanel->activeSelf());
    EXPECT_EQ(LabelText(help.Label_CurrentPage), "1");
    EXPECT_TRUE(help.Go_Bg_Help[0]->activeSelf());
    EXPECT_FALSE(help.Go_Bg_Help[1]->activeSelf());
    EXPECT_FALSE(help.Btn_PageUp->GetComponent<UIButton>()->isEnabled());
    EXPECT_TRUE(help.Btn_PageDown->GetComponent<UIButton>()->isEnabled());
    Click(help.Btn_PageUp); // stays on page 1
    EXPECT_EQ(LabelText(help.Label_CurrentPage), "1");
    Click(help.Btn_PageDown);
    EXPECT_EQ(LabelText(help.Label_CurrentPage), "2");
    EXPECT_TRUE(help.Go_Bg_Help[1]->activeSelf());
    EXPECT_FALSE(help.Btn_PageDown->GetComponent<UIButton>()->isEnabled()); // the last page
    // The tab of the page turned to lights up with it, and the other goes out.
    EXPECT_TRUE(ToggleOn(help.Toggle_Explain));
    EXPECT_FALSE(ToggleOn(help.Toogle_Introduce));
    Click(help.Btn_PageUp);
    EXPECT_TRUE(ToggleOn(help.Toogle_Introduce));
    EXPECT_FALSE(ToggleOn(help.Toggle_Explain));
    Click(help.Toggle_Explain);
    EXPECT_EQ(LabelText(help.Label_CurrentPage), "2");
    Click(help.Btn_CloseHelp);
    EXPECT_FALSE(help.Go_HelpPanel->activeSelf());

    // The strongbox button: not available without its area, its area's panel with it.
    Click(HallPanelControllerBehaviour::HallUI().Btn_FeedBackHall);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries().back().text.find("no strongbox"), std::string::npos);
    SetHallHook(HallHook::OpenStrongbox, [] { ++StrongboxOpens(); });
    Click(HallPanelControllerBehaviour::HallUI().Btn_FeedBackHall);
    EXPECT_EQ(StrongboxOpens(), 1);
}

// A guest's first hall after its login opens the guest-upgrade panel, once: the hall's delayed
// requests clear the guest flag, and an account's hall leaves the panel closed. The panel lives
// with the shared panels, but its answer is the hall's: a hall left with it up (a game entered
// beside it) takes it away.
TEST_F(HallSceneTest, AGuestsFirstHallOffersToNameTheAccount)
{
    LogCapture log;
    GameObject* upgrade = UpgradeForm();
    upgrade->AddComponent<AnonymousPanelBehaviour>();
    Frame();
    ASSERT_FALSE(upgrade->activeSelf());
    UserInfo::isAnonymous() = true;
    HallClass::isOpenSignInPanel = true;
    LoadHall();
    EXPECT_TRUE(upgrade->activeSelf());
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_FALSE(UserInfo::isAnonymous());

    GameObject::Destroy(GameObject::Find("UI Root"));
    GameObject::Destroy(GameObject::Find("HallController"));
    Frame();
    EXPECT_FALSE(upgrade->activeSelf());
    LoadHall();
    EXPECT_FALSE(upgrade->activeSelf());
}

// The guest-upgrade form's button, off while its naming waits for the answer, comes back with the
// hall's own frames once the wait is given up, and with the next hall's start (an answer a hall
// left earlier never got does not keep the new form's button off).
TEST_F(HallSceneTest, TheHallFreesTheUpgradeFormsButtonAfterTheWaitAndAtItsNextStart)
{
    LogCapture log;
    // A server that takes the naming and never answers it.
    ServeSilently();

    GameObject* upgrade = UpgradeForm();
    GameObject* complete = upgrade->transform()->Find("Btn_AnonymousComplete")->gameObject();
    complete->AddComponent<ZemraEngine::BoxCollider>();
    complete->AddComponent<UIButton>();
    for (const char* name :
         {"Input_Account", "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"})
        Child(upgrade, name)->AddComponent<UIInput>();
    upgrade->AddComponent<AnonymousPanelBehaviour>();
    Frame();
    const auto buttonOn = [&] { return complete->GetComponent<UIButton>()->isEnabled(); };
    const auto nameTheAccount = [&]
    {
        const auto& form = AnonymousPanelBehaviour::AnonymousUI();
        for (auto [input, text] :
             {std::pair{form.Input_Account, "named"}, std::pair{form.Input_Nickname, "Named"},
              std::pair{form.Input_LoginPassword, "pw-1"}, std::pair{form.Input_ConfirmPassword, "pw-1"}})
            input->GetComponent<UIInput>()->set_value(zrt::String::New(text));
        Click(complete);
    };
    const auto namings = [&]
    {
        const auto& received = m_Server->Received();
        return std::count_if(received.begin(), received.end(),
                             [](const auto& frame) { return frame.MainID == 181; });
    };
    UserInfo::isAnonymous() = true;
    LoadHall();
    nameTheAccount();
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            m_Client->Update();
            return namings() == 1;
        }));
    EXPECT_FALSE(buttonOn());
    for (double at = 0; at < kReplyWaitSeconds + 0.5; at += 0.1)
        Frame(0.1f);
    EXPECT_TRUE(buttonOn());

    // Sent again, and the hall is left before any answer: the next hall's form works.
    nameTheAccount();
    EXPECT_FALSE(buttonOn());
    GameObject::Destroy(GameObject::Find("UI Root"));
    GameObject::Destroy(GameObject::Find("HallController"));
    Frame();
    UserInfo::isAnonymous() = true;
    LoadHall();
    EXPECT_TRUE(buttonOn());
}
} // namespace

namespace
{
TEST_F(HallSceneTest, TheVIPPanelOpensOnTheQuarterPlanAndOffersThePurchaseByTheState)
{
    LogCapture log;
    SetHallHook(HallHook::OpenPayChoice, [] { ++PayChoiceOpens(); });
    PayChoiceOpens() = 0;
    TaskClass::str_VIPID_Group = {"m", "q", "y"};
    TaskClass::str_VIPPrice = {"30", "80", "300"};
    SDKType::strShowDiamond() = "元";
    UserInfo::str_UserNickname() = "Player";
    LoadHall();
    const HallPanelControllerBehaviour::VIPElement& vip = HallPanelControllerBehaviour::VIPUI();
    EXPECT_FALSE(vip.Go_VIPPanel->activeSelf());

    struct Case
    {
        const char* status;
        bool renew, become;
        const char* text;
    } cases[] = {
        {"0", false, true, "[F4A460]马上成为VIP会员，获得\n\r每日签到特权，免费领取超值礼包!"},
        {"1", true, false,
         "[F4A460]尊敬的VIP用户：  [FFFF00]Player[F4A460]，\n\r您的VIP还剩[FFFF00]12[F4A460]天到期，\n\r"
         "您可以在此基础上累加天数!"},
    };
    for (const Case& c : cases)
    {
        TaskClass::str_VIPStatus = c.status;
        TaskClass::str_VIPDays = "12";
        TaskClass::str_VIPID.clear();
        Click(HallPanelControllerBehaviour::HallUI().Btn_VIPHall);
        EXPECT_TRUE(vip.Go_VIPPanel->activeSelf());
        EXPECT_EQ(TaskClass::str_VIPID, "q") << c.status;
        EXPECT_EQ(TaskClass::str_VIP_Price, "80");
        EXPECT_EQ(LabelText(vip.Label_VIPQuarter), "[FFFF00]80[F4A460]元/季");
        EXPECT_EQ(LabelText(vip.Label_VIPYear), "[FFFF00]300[F4A460]元/年");
        EXPECT_EQ(LabelText(vip.Label_VIPTimes), c.text);
        EXPECT_EQ(vip.Btn_RenewVIP->activeSelf(), c.renew) << c.status;
        EXPECT_EQ(vip.Btn_BecomeVIP->activeSelf(), c.become) << c.status;
        EXPECT_FALSE(vip.Label_VIPPrivilege->activeSelf());
    }
    // The month plan once its toggle is on; the quarter's button turns its own toggle on.
    vip.Btn_VIPQuarter->GetComponent<UIToggle>()->set_value(false);
    vip.Btn_VIPMonth->GetComponent<UIToggle>()->set_value(true);
    Click(vip.Btn_VIPMonth);
    EXPECT_EQ(TaskClass::str_VIPID, "m");
    vip.Btn_VIPMonth->GetComponent<UIToggle>()->set_value(false);
    Click(vip.Btn_VIPQuarter);
    EXPECT_EQ(TaskClass::str_VIPID, "q");

    // The privileges tab leaves no purchase control.
    Click(vip.Toggle_VIPPrivilege);
    EXPECT_TRUE(vip.Label_VIPPrivilege->activeSelf());
    for (GameObject* go : {vip.Btn_RenewVIP, vip.Btn_BecomeVIP, vip.Btn_VIPMonth, vip.Btn_VIPQuarter,
                           vip.Btn_VIPYear, vip.Btn_NotToBeVIP, vip.Label_VIPTimes})
        EXPECT_FALSE(go->activeSelf()) << go->name();

    Click(vip.Btn_RenewVIP);
    EXPECT_TRUE(GameClass::isBuyVip);
    EXPECT_EQ(PayChoiceOpens(), 1);
    Click(vip.Btn_NotToBeVIP);
    EXPECT_FALSE(vip.Go_VIPPanel->activeSelf());
}

// Fewer than three offers: a plan without one shows no button and is never bought in place of
// another (the plan chosen before, here the quarter, would be).
TEST_F(HallSceneTest, AVIPPlanTheServerDoesNotOfferIsNeitherShownNorBought)
{
    LogCapture log;
    SetHallHook(HallHook::OpenPayChoice, [] { ++PayChoiceOpens(); });
    TaskClass::str_VIPStatus = "0";
    LoadHall();
    const HallPanelControllerBehaviour::VIPElement& vip = HallPanelControllerBehaviour::VIPUI();
    struct Case
    {
        SceneState::Texts ids, prices;
        const char* chosen; // on opening
        bool month, quarter, year;
    } cases[] = {
        {{"m", "q"}, {"30", "80"}, "q", true, true, false},
        {{"m"}, {"30"}, "m", true, false, false},
        {{}, {}, "", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ids.size());
        TaskClass::str_VIPID_Group = c.ids;
        TaskClass::str_VIPPrice = c.prices;
        TaskClass::str_VIPID = "q";
        PayChoiceOpens() = 0;
        Click(HallPanelControllerBehaviour::HallUI().Btn_VIPHall);
        EXPECT_EQ(TaskClass::str_VIPID, c.chosen);
        EXPECT_EQ(vip.Btn_VIPMonth->activeSelf(), c.month);
        EXPECT_EQ(vip.Btn_VIPQuarter->activeSelf(), c.quarter);
        EXPECT_EQ(vip.Btn_VIPYear->activeSelf(), c.year);
        // The year ticked all the same (its toggle reached some other way) chooses nothing.
        for (GameObject* plan : {vip.Btn_VIPMonth, vip.Btn_VIPQuarter})
            plan->GetComponent<UIToggle>()->set_value(false);
        vip.Btn_VIPYear->GetComponent<UIToggle>()->set_value(true);
        Click(vip.Btn_VIPYear);
        EXPECT_EQ(TaskClass::str_VIPID, "");
        EXPECT_EQ(TaskClass::str_VIP_Price, "");
        Click(vip.Btn_BecomeVIP);
        EXPECT_EQ(PayChoiceOpens(), 0);
        vip.Btn_VIPYear->GetComponent<UIToggle>()->set_value(false);
        Click(vip.Btn_CloseVIP);
    }
}

// A plan chosen and then left on the privileges tab (whose plan buttons are hidden) by the ✕:
// the next opening ticks the quarter plan alone and chooses it, as every opening does.
TEST_F(HallSceneTest, TheVIPPanelReopensOnTheQuarterPlanAloneAfterItWasClosedOnThePrivilegesTab)
{
    LogCapture log;
    TaskClass::str_VIPID_Group = {"m", "q", "y"};
    TaskClass::str_VIPPrice = {"30", "80", "300"};
    TaskClass::str_VIPStatus = "1";
    LoadHall();
    const HallPanelControllerBehaviour::VIPElement& vip = HallPanelControllerBehaviour::VIPUI();
    // The plans are one radio group, as in the game's scene.
    for (GameObject* plan : {vip.Btn_VIPMonth, vip.Btn_VIPQuarter, vip.Btn_VIPYear})
        plan->GetComponent<UIToggle>()->group = 1;
    auto isOn = [](GameObject* plan) { return plan->GetComponent<UIToggle>()->value(); };
    for (GameObject* chosen : {vip.Btn_VIPMonth, vip.Btn_VIPYear})
    {
        Click(HallPanelControllerBehaviour::HallUI().Btn_VIPHall);
        Frame();
        chosen->GetComponent<UIToggle>()->OnClick();
        Click(chosen);
        ASSERT_TRUE(isOn(chosen)) << chosen->name();
        EXPECT_FALSE(isOn(vip.Btn_VIPQuarter)) << chosen->name();
        Click(vip.Toggle_VIPPrivilege);
        Click(vip.Btn_CloseVIP);

        Click(HallPanelControllerBehaviour::HallUI().Btn_VIPHall);
        Frame();
        EXPECT_FALSE(isOn(chosen)) << chosen->name();
        EXPECT_TRUE(isOn(vip.Btn_VIPQuarter)) << chosen->name();
        EXPECT_EQ(TaskClass::str_VIPID, "q") << chosen->name();
        EXPECT_EQ(TaskClass::str_VIP_Price, "80") << chosen->name();
        Click(vip.Btn_CloseVIP);
    }
}
} // namespace

namespace
{
void Deliver(int32_t mainId, const std::string& text)
{
    SocketClass::MessageStruct message;
    message.MainID = mainId;
    message.Data = ByteArray(text.begin(), text.end());
    HallPanelController_Phone::hallpanelcontroller()->OnExtensionResponse(message);
}

// A VIP plan bought with the panel open: the payment's VIP state (158) shows on its information
// tab at once, the days added for a member and the renewal for a new one; the privileges tab
// stays as it is.
TEST_F(HallSceneTest, TheOpenVIPPanelShowsTheVIPStateOfAPurchase)
{
    LogCapture log;
    UserInfo::str_UserNickname() = "Player";
    LoadHall();
    const HallPanelControllerBehaviour::VIPElement& vip = HallPanelControllerBehaviour::VIPUI();
    const std::string days = "[F4A460]尊敬的VIP用户：  [FFFF00]Player[F4A460]，\n\r您的VIP还剩[FFFF00]";
    struct Case
    {
        const char *before, *reply, *days;
    } cases[] = {{"1", "158%vip%1%102", "102"}, {"0", "158%vip%1%30", "30"}};
    for (const Case& c : cases)
    {
        TaskClass::str_VIPStatus = c.before;
        TaskClass::str_VIPDays = "12";
        Click(HallPanelControllerBehaviour::HallUI().Btn_VIPHall);
        Deliver(158, c.reply);
        EXPECT_EQ(LabelText(vip.Label_VIPTimes),
                  days + c.days + "[F4A460]天到期，\n\r您可以在此基础上累加天数!")
            << c.before;
        EXPECT_TRUE(vip.Btn_RenewVIP->activeSelf()) << c.before;
        EXPECT_FALSE(vip.Btn_BecomeVIP->activeSelf()) << c.before;
    }
    Click(vip.Toggle_VIPPrivilege);
    Deliver(158, "158%vip%1%60");
    for (GameObject* go : {vip.Label_VIPTimes, vip.Btn_RenewVIP, vip.Btn_BecomeVIP})
        EXPECT_FALSE(go->activeSelf()) << go->name();
}

// The operator changes the VIP offers (160) while the panel is open: the prices shown and the
// plan a purchase then pays for are the new offers', the plan chosen staying; with the panel
// closed nothing shows until it opens.
TEST_F(HallSceneTest, OffersChangedWithTheVIPPanelOpenShowAndAreBoughtAsTheyNowStand)
{
    LogCapture log;
    TaskClass::str_VIPID_Group = {"11", "12", "13"};
    TaskClass::str_VIPPrice = {"30", "80", "298"};
    SDKType::strShowDiamond() = "元";
    LoadHall();
    const HallPanelControllerBehaviour::VIPElement& vip = HallPanelControllerBehaviour::VIPUI();
    Click(HallPanelControllerBehaviour::HallUI().Btn_VIPHall);
    ASSERT_EQ(TaskClass::str_VIPID, "12");
    Deliver(160, "160%vip%21,月卡,35,30,1;22,季卡,90,90,2;23,年卡,328,365,3");
    EXPECT_EQ(LabelText(vip.Label_VIPMonth), "[FFFF00]35[F4A460]元/月");
    EXPECT_EQ(LabelText(vip.Label_VIPQuarter), "[FFFF00]90[F4A460]元/季");
    EXPECT_EQ(LabelText(vip.Label_VIPYear), "[FFFF00]328[F4A460]元/年");
    EXPECT_EQ(TaskClass::str_VIPID, "22");
    EXPECT_EQ(TaskClass::str_VIP_Price, "90");

    vip.Btn_VIPQuarter->GetComponent<UIToggle>()->set_value(false);
    vip.Btn_VIPYear->GetComponent<UIToggle>()->set_value(true);
    Click(vip.Btn_VIPYear);
    Deliver(160, "160%vip%31,月卡,30,30,1;32,季卡,80,90,2;33,年卡,298,365,3");
    EXPECT_EQ(TaskClass::str_VIPID, "33") << "the year plan stays chosen";
    EXPECT_EQ(TaskClass::str_VIP_Price, "298");

    // The year offer withdrawn with the panel open: its button goes and the ticked year buys
    // nothing; offered again, it shows again.
    Deliver(160, "160%vip%31,月卡,30,30,1;32,季卡,80,90,2");
    EXPECT_FALSE(vip.Btn_VIPYear->activeSelf());
    EXPECT_TRUE(vip.Btn_VIPQuarter->activeSelf());
    EXPECT_EQ(TaskClass::str_VIPID, "");
    Deliver(160, "160%vip%31,月卡,30,30,1;32,季卡,80,90,2;33,年卡,298,365,3");
    EXPECT_TRUE(vip.Btn_VIPYear->activeSelf());
    EXPECT_EQ(TaskClass::str_VIPID, "33");

    Click(vip.Btn_CloseVIP);
    Deliver(160, "160%vip%41,月卡,1,30,1;42,季卡,2,90,2;43,年卡,3,365,3");
    EXPECT_EQ(LabelText(vip.Label_VIPYear), "[FFFF00]298[F4A460]元/年");
    EXPECT_EQ(TaskClass::str_VIPID, "33");
}

TEST_F(HallSceneTest, ActivitiesAndBulletinsAreListedFromTheirTemplates)
{
    LogCapture log;
    LoadHall();
    ASSERT_NE(HallPanelController_Phone::hallpanelcontroller(), nullptr);
    ASSERT_NE(HallActivities::UI(), nullptr);
    const HallActivityElement& task = *HallActivities::UI();
    EXPECT_FALSE(HallPanelControllerBehaviour::HallUI().Btn_Activity_Bulletin->activeSelf());
    Deliver(176, "176%act%7,春节,1.1,1.7,描述,1,1,0,30,2#8,签到,2.1,2.7,说明,0,0,1,100,3");
    Frame();
    EXPECT_TRUE(HallPanelControllerBehaviour::HallUI().Btn_Activity_Bulletin->activeSelf());
    ASSERT_EQ(task.Go_ActivityPanel->transform()->childCount(), 2);
    GameObject* first = task.Go_ActivityPanel->transform()->GetChild(0)->gameObject();
    GameObject* second = task.Go_ActivityPanel->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(LabelText(first->transform()->Find("Label_ActivityTitle")->gameObject()),
              "春节(当前进度[FF3030]30%[-])");
    EXPECT_EQ(LabelText(second->transform()->Find("Label_ActivityTitle")->gameObject()), "签到");
    EXPECT_EQ(LabelText(first->transform()->Find("Label_ActivityTime")->gameObject()),
              "活动时间:[EEC591]1.1[-]到[EEC591]1.7[-]");
    // The panel's first frame (drawn before the entries start) already shows each entry by its
    // state: the highlighted one's marks, the received one's button disabled; starting changes
    // nothing.
    Click(HallPanelControllerBehaviour::HallUI().Btn_Activity_Bulletin);
    EXPECT_TRUE(task.Go_Activity_Bulletin_Panel->activeSelf());
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame == 0 ? "the panel's first frame" : "after the entries started");
        for (const char* mark : {"Btn_ReceiveActivity/Sprite_Hot", "Btn_ReceiveActivity/Sprite_Hot2"})
        {
            EXPECT_TRUE(first->transform()->Find(mark)->gameObject()->activeInHierarchy()) << mark;
            EXPECT_FALSE(second->transform()->Find(mark)->gameObject()->activeInHierarchy()) << mark;
        }
        EXPECT_TRUE(first->transform()->Find("Btn_ReceiveActivity")->GetComponent<UIButton>()->isEnabled());
        EXPECT_FALSE(second->transform()->Find("Btn_ReceiveActivity")->GetComponent<UIButton>()->isEnabled());
        // The disabled button is grey at once, not fading there from its rest colour.
        EXPECT_EQ(ButtonColor(first), ZemraEngine::Color::white());
        EXPECT_EQ(ButtonColor(second), ZemraEngine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        // The received one's caption says so; the other still offers the reward.
        EXPECT_EQ(LabelText(first->transform()->Find("Btn_ReceiveActivity/Label")->gameObject()), "领取");
        EXPECT_EQ(LabelText(second->transform()->Find("Btn_ReceiveActivity/Label")->gameObject()), "已领取");
        Frame();
    }

    // A receipt's tip ends by marking its activity received.
    Deliver(177, "177%get%0%7%0%-1");
    for (int frame = 0; frame < 30; ++frame)
        Frame(0.1f);
    EXPECT_FALSE(first->transform()->Find("Btn_ReceiveActivity")->GetComponent<UIButton>()->isEnabled());
    EXPECT_EQ(LabelText(first->transform()->Find("Btn_ReceiveActivity/Label")->gameObject()), "已领取");

    // Bulletins: one entry per title; a text shows under its title with its line breaks.
    Deliver(178, "178%list%31,维护公告#32,活动公告");
    ASSERT_EQ(task.Go_BulletinPanel->transform()->childCount(), 2);
    GameObject* bulletin = task.Go_BulletinPanel->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(LabelText(bulletin->transform()->Find("Label_Title")->gameObject()), "活动公告");
    Deliver(179, "179%text%32%第一行#第二行");
    Frame();
    EXPECT_EQ(LabelText(bulletin->transform()->Find("Tween/Label_Description")->gameObject()),
              "第一行\n\r第二行");

    Click(task.Btn_CloseActivityPanel);
    EXPECT_FALSE(task.Go_Activity_Bulletin_Panel->activeSelf());
}

// The activities list, left scrolled down, is seen from its first entry when the panel opens
// again.
TEST_F(HallSceneTest, TheActivitiesListOpensAtItsFirstEntry)
{
    LogCapture log;
    LoadHall();
    const HallActivityElement& task = *HallActivities::UI();
    GameObject* list = task.Go_ActivityPanel;
    UIScrollView* view = ListWindow(list, 0, 420, 40);
    Deliver(176, "176%act%7,春节,1.1,1.7,描述,1,1,0,30,2#8,签到,2.1,2.7,说明,0,0,1,100,3#"
                 "9,周末,3.1,3.7,周末,0,0,0,80,1");
    Frame();
    GameObject* open = HallPanelControllerBehaviour::HallUI().Btn_Activity_Bulletin;
    Click(open);
    Frame();
    const float top = list->transform()->localPosition().y;
    view->MoveRelative(ZemraEngine::Vector3(0, 30, 0));
    Frame();
    ASSERT_NEAR(list->transform()->localPosition().y, top + 30, 0.5f);
    Click(task.Btn_CloseActivityPanel);
    Click(open);
    Frame();
    EXPECT_NEAR(list->transform()->localPosition().y, top, 0.5f);
}

// Each activity entry shows its own fields: its description and icon, its marks and button by
// its own highlight and receivable flags, in its own place below the one before (the grid of
// the panel's "ActivityPanel/Grid", at scale 1 in a scaled list, shown though the template is
// hidden). Its receive button asks for its own activity and a bulletin's button for its own
// bulletin. The open panel dims the hall's picture and shows its grid; closing restores both.
TEST_F(HallSceneTest, EachListEntryShowsItsOwnFieldsAndAsksForItsOwnId)
{
    LogCapture log;
    ServeSilently();
    LoadHall();
    GameObject* ui = GameObject::Find("UI Root");
    const HallActivityElement& task = *HallActivities::UI();
    UISprite* picture = ui->transform()->Find("HallPanel/Bg_Hall")->gameObject()->AddComponent<UISprite>();
    GameObject* grid = ui->transform()->Find("Activity_Bulletin_Panel/ActivityPanel/Grid")->gameObject();
    grid->transform()->parent()->set_localScale(ZemraEngine::Vector3(2, 2, 2));
    task.Go_Activity_Info->transform()->set_localPosition(ZemraEngine::Vector3(5, 40, 0));
    task.Go_Activity_Info->SetActive(false);
    // Highlighted with nothing to receive yet, then plain and receivable.
    Deliver(176, "176%act%7,春节,1.1,1.7,描述甲,1,0,0,30,2#8,签到,2.1,2.7,说明乙,0,1,0,60,3");
    Frame();
    ASSERT_EQ(grid->transform()->childCount(), 2);
    struct Entry
    {
        const char* info;
        const char* icon;
        bool highlighted;
        bool receivable;
    };
    const Entry expected[] = {{"描述甲", "Task_GG_icon02", true, false},
                              {"说明乙", "Task_GG_icon03", false, true}};
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        GameObject* entry = grid->transform()->GetChild(i)->gameObject();
        EXPECT_TRUE(entry->activeSelf());
        EXPECT_EQ(entry->transform()->localScale(), ZemraEngine::Vector3(1, 1, 1));
        EXPECT_EQ(entry->transform()->localPosition(), ZemraEngine::Vector3(5, 40 - 2.0f * float(i), 0));
        EXPECT_EQ(LabelText(entry->transform()->Find("Label_ActivityInfo")->gameObject()), expected[i].info);
        EXPECT_EQ(SpriteName(entry->transform()->Find("Sprite_ActivityIcon")->gameObject()),
                  expected[i].icon);
        EXPECT_EQ(entry->transform()->Find("Btn_ReceiveActivity/Sprite_Hot")->gameObject()->activeSelf(),
                  expected[i].highlighted);
        EXPECT_EQ(entry->transform()->Find("Btn_ReceiveActivity")->GetComponent<UIButton>()->isEnabled(),
                  expected[i].receivable);
    }

    grid->SetActive(false);
    Click(HallPanelControllerBehaviour::HallUI().Btn_Activity_Bulletin);
    EXPECT_TRUE(grid->activeSelf());
    EXPECT_EQ(picture->color(), ZemraEngine::Color(0.2f, 0.2f, 0.2f, 1));
    Click(task.Btn_CloseActivityPanel);
    EXPECT_EQ(picture->color(), ZemraEngine::Color::white());

    grid->transform()->GetChild(1)->Find("Btn_ReceiveActivity")->GetComponent<HallListItem>()->OnClick();
    Deliver(178, "178%list%31,维护公告#32,活动公告");
    HallListItem* bulletin =
        task.Go_BulletinPanel->transform()->GetChild(1)->Find("Button")->GetComponent<HallListItem>();
    EXPECT_EQ(bulletin->int_ToggleID, 1);
    bulletin->OnClick();
    std::vector<std::pair<int32_t, std::string>> asked;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            m_Client->Update();
            asked.clear();
            for (const auto& frame : m_Server->Received())
                if (frame.MainID == 177 || frame.MainID == 179)
                    asked.emplace_back(frame.MainID, frame.Text());
            return asked.size() >= 2;
        }));
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, std::string>>{{177, R"({"KEY":"8"})"},
                                                                   {179, R"({"KEY":"32"})"}}));
}

// Every message the hall takes in while each of its panels is open (or none): the panel the
// player opened stays open, no other panel opens, and the hall's own figures follow. A sign-in
// answer's tip comes over the open panel and leaves it open when it goes.
TEST_F(HallSceneTest, EachPanelStaysTheOnlyOneOpenWhateverMessageComes)
{
    LogCapture log;
    LoadHall();
    HallClass::isOpenSignInPanel = false;
    GameObject* ui = GameObject::Find("UI Root");
    ASSERT_NE(ui, nullptr);
    const char* panels[] = {"SignInPanel", "SettingPanel", "HelpPanel", "VIPPanel",
                            "Activity_Bulletin_Panel"};
    const std::pair<int32_t, const char*> messages[] = {
        {113, "113%score%7000"},
        {125, "125%prizes%1#500#1,2#1#3,2#2#1,9#9#9,1#100#1,1#200#1,1#300#1"},
        {126, "126%mine%0%3"},
        {128, "128%level%7%150%100%200"},
        {151, "151%props%1,3;2,5;3,8"},
        {158, "158%vip%1%60"},
        {160, "160%vip%1,月卡,30,x,1;2,季卡,80,x,2"},
        {176, "176%act%7,春节,1.1,1.7,描述,1,1,0,30,2"},
        {178, "178%list%31,维护公告#32,活动公告"},
        {179, "179%text%32%第一行"},
        {180, "180%any"},
    };
    const HallPanelControllerBehaviour::TipsElement& tips = HallPanelControllerBehaviour::TipsUI();
    for (const char* open :
         {"", "SignInPanel", "SettingPanel", "HelpPanel", "VIPPanel", "Activity_Bulletin_Panel"})
    {
        SCOPED_TRACE(*open ? open : "no panel");
        for (const char* panel : panels)
            ui->transform()->Find(panel)->gameObject()->SetActive(std::string(panel) == open);
        const auto onlyOpen = [&]
        {
            for (const char* panel : panels)
                EXPECT_EQ(ui->transform()->Find(panel)->gameObject()->activeSelf(),
                          std::string(panel) == open)
                    << panel;
        };
        for (const auto& [mainId, text] : messages)
        {
            SCOPED_TRACE(mainId);
            Deliver(mainId, text);
            Frames(3, 0.1);
            onlyOpen();
            EXPECT_FALSE(tips.TipsPanel->activeSelf());
        }
        EXPECT_EQ(LabelText(HallPanelControllerBehaviour::HallUI().Label_UserScore), "7000");
        EXPECT_EQ(LabelText(HallPanelControllerBehaviour::HallUI().Label_UserLevel), "7");
        Deliver(122, "122%sign%0");
        Frame(0.1);
        EXPECT_TRUE(tips.TipsPanel->activeSelf());
        EXPECT_EQ(LabelText(tips.Label_Tips), "签到成功!\r\n您已获得奖励!");
        onlyOpen();
        Frames(40, 0.1);
        EXPECT_FALSE(tips.TipsPanel->activeSelf());
        onlyOpen();
    }
}

// A list that comes again (sent twice, or changed by the server), with the activity panel open or
// closed, shows as it came: the entries of the earlier one are gone, not doubled.
TEST_F(HallSceneTest, AListThatComesAgainReplacesTheEntriesShown)
{
    LogCapture log;
    LoadHall();
    ASSERT_NE(HallActivities::UI(), nullptr);
    const HallActivityElement& task = *HallActivities::UI();
    const std::string activities = "176%act%7,春节,1.1,1.7,描述,1,1,0,30,2#8,签到,2.1,2.7,说明,0,0,1,100,3";
    // The board's column, which lays out once when it starts, before any list came.
    UIGrid* column = task.Go_BulletinPanel->AddComponent<UIGrid>();
    column->arrangement = UIGrid::Arrangement::Vertical;
    column->cellHeight = 34;
    // The activities' grid, likewise.
    UIGrid* rows = task.Go_ActivityPanel->AddComponent<UIGrid>();
    rows->arrangement = UIGrid::Arrangement::Vertical;
    rows->cellHeight = 60;
    Frame();
    for (bool open : {false, true})
    {
        SCOPED_TRACE(open ? "panel open" : "panel closed");
        if (open)
            Click(HallPanelControllerBehaviour::HallUI().Btn_Activity_Bulletin);
        Deliver(176, activities);
        Frame();
        Deliver(176, activities);
        Frame();
        ASSERT_EQ(task.Go_ActivityPanel->transform()->childCount(), 2);
        // Laid out by the grid while the panel shows.
        Frame();
        if (open)
            EXPECT_EQ(task.Go_ActivityPanel->transform()->GetChild(0)->localPosition().y -
                          task.Go_ActivityPanel->transform()->GetChild(1)->localPosition().y,
                      60);
        Deliver(176, "176%act%9,周末,3.1,3.7,说明,0,1,0,50,1");
        Frame();
        ASSERT_EQ(task.Go_ActivityPanel->transform()->childCount(), 1);
        GameObject* only = task.Go_ActivityPanel->transform()->GetChild(0)->gameObject();
        EXPECT_EQ(LabelText(only->transform()->Find("Label_ActivityTitle")->gameObject()),
                  "周末(当前进度[FF3030]50%[-])");
        EXPECT_EQ(task.Go_Activity_Bulletin_Panel->activeSelf(), open);

        Deliver(178, "178%list%31,维护公告#32,活动公告");
        Deliver(178, "178%list%31,维护公告#32,活动公告");
        Frame();
        ASSERT_EQ(task.Go_BulletinPanel->transform()->childCount(), 2);
        EXPECT_EQ(
            LabelText(task.Go_BulletinPanel->transform()->GetChild(1)->Find("Label_Title")->gameObject()),
            "活动公告");
        // Laid out anew, not piled on one spot where the entries were made.
        Frame();
        EXPECT_NE(task.Go_BulletinPanel->transform()->GetChild(0)->localPosition().y,
                  task.Go_BulletinPanel->transform()->GetChild(1)->localPosition().y);
    }
}
} // namespace

namespace
{
TEST_F(HallSceneTest, TheSignInRowShowsThePrizesAndTheDaysSigned)
{
    LogCapture log;
    // A nickname's own brackets close none of the greeting's colours.
    UserInfo::str_UserNickname() = "Player[-]";
    LoadHall();
    const HallPanelControllerBehaviour::SignInElement& signIn = HallPanelControllerBehaviour::SignInUI();
    Deliver(125, "125%prizes%1#500#1,2#1#3,2#2#1,9#9#9,1#100#1,1#200#1,1#300#1");
    Frame();
    EXPECT_EQ(SpriteName(signIn.Sprite_Prize[0]), "Coin01");
    EXPECT_EQ(LabelText(signIn.Label_PrizeAccount[0]), "点数500");
    EXPECT_EQ(SpriteName(signIn.Sprite_Prize[1]), "LoudSpeaker");
    EXPECT_EQ(LabelText(signIn.Label_PrizeAccount[1]), "喇叭 X 3");
    EXPECT_EQ(SpriteName(signIn.Sprite_Prize[2]), "LuckCard");
    EXPECT_EQ(LabelText(signIn.Label_PrizeAccount[2]), "手气 X 1");
    EXPECT_EQ(LabelText(signIn.Label_PrizeAccount[3]), ""); // an unknown prize leaves its slot
    EXPECT_EQ(SpriteName(signIn.Sprite_Prize[6]), "Coin07");

    // Not signed today after three days: three ticks, the fourth day next, the button enabled.
    UIButton* receive = signIn.Btn_ReceiveHall->GetComponent<UIButton>();
    Deliver(126, "126%mine%0%3");
    Frame();
    for (int day = 0; day < 3; ++day)
    {
        EXPECT_TRUE(signIn.Go_Tick[day]->activeSelf()) << day;
        EXPECT_EQ(SpriteName(signIn.Sprite_SignIn_Bg[day]), "Task_qiandaokuan01");
    }
    EXPECT_FALSE(signIn.Go_Tick[3]->activeSelf());
    EXPECT_EQ(SpriteName(signIn.Sprite_SignIn_Bg[3]), "Task_qiandaokuan02");
    EXPECT_EQ(LabelText(signIn.Label_SignInInfo),
              "尊敬的 [FFFF00]Player[\u200B-][-] ,您已连续登录 [FFFF00]3[-] 天！");
    EXPECT_TRUE(receive->isEnabled());
    // Signed today: the button is disabled; a count past the row marks the whole row only.
    Deliver(126, "126%mine%1%9");
    Frame();
    EXPECT_TRUE(signIn.Go_Tick[6]->activeSelf());
    EXPECT_FALSE(receive->isEnabled());
    // The server's day turned with the hall open: the streak begun again (one day, by the
    // server's reckoning) or broken keeps only the days it has; the rest show as at set-up.
    for (const auto& [days, marked] : {std::pair{"1", 1}, std::pair{"0", 0}})
    {
        Deliver(126, std::string("126%mine%0%") + days);
        Frame();
        for (int day = 0; day < HallPanelControllerBehaviour::kSignInDays; ++day)
        {
            EXPECT_EQ(signIn.Go_Tick[day]->activeSelf(), day < marked) << days << " days, slot " << day;
            const char* box = day < marked                   ? "Task_qiandaokuan01"
                              : day == marked && marked != 0 ? "Task_qiandaokuan02"
                                                             : "";
            EXPECT_EQ(SpriteName(signIn.Sprite_SignIn_Bg[day]), box) << days << " days, slot " << day;
        }
        EXPECT_TRUE(receive->isEnabled()) << days;
    }
}
} // namespace

namespace
{
// A catalogue that arrives while the shop is already open (the mall pressed right after the
// login) shows its rows one under the other in the frame that handles it.
TEST_F(HallSceneTest, ACatalogueArrivingInTheOpenShopShowsItsRowsLaidOut)
{
    LogCapture log;
    constexpr float kCell = 50;
    ShopScreens::MakeShop(kCell);
    SetHallHook(HallHook::OpenPropsShop, &PropsPanelBehaviour::OpenFromHall);
    LoadHall();
    Click(HallPanelControllerBehaviour::HallUI().Btn_Mall);
    Frame();
    const PropsPanelBehaviour::PropsElement& shop = PropsPanelBehaviour::PropsUI();
    ASSERT_TRUE(shop.Go_PropsPanel->activeSelf());
    Deliver(150, "150%shop%1,100,1,喇叭,80%1,6,60000,1;5,30,300000,1");
    ZemraEngine::Transform* points = shop.Go_Props[0]->transform()->Find("Grid");
    ASSERT_EQ(points->childCount(), 2);
    EXPECT_FLOAT_EQ(points->GetChild(0)->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(points->GetChild(1)->localPosition().y, -kCell);
    Frame();
    EXPECT_FLOAT_EQ(points->GetChild(1)->localPosition().y, -kCell);
}

TEST_F(HallSceneTest, TheMallButtonOpensTheShopOnItsPointsPageWithItsRowsLaidOut)
{
    LogCapture log;
    constexpr float kCell = 50;
    ShopScreens::MakeShop(kCell);
    UserInfo::str_UserNickname() = "Player[-]";
    SDKType::strShowDiamond() = "元";
    LoadHall();
    const PropsPanelBehaviour::PropsElement& shop = PropsPanelBehaviour::PropsUI();
    // The row templates stand hidden in the closed shop.
    EXPECT_FALSE(shop.Go_PropsPanel->activeSelf());
    EXPECT_FALSE(shop.Go_BuyPropsInfo->activeSelf());
    EXPECT_FALSE(shop.Go_BuyScoreInfo->activeSelf());

    Deliver(150, "150%shop%1,100,1,喇叭,80;2,200,1,幸运卡,160;101,1,1,内部,1%1,6,60000,1;5,30,300000,1");
    EXPECT_TRUE(log.ContainsText("Hall___道具商城列表  150%shop%1,100,1,喇叭,80;"));
    // The catalogue shows the points page, and its tab shows on.
    EXPECT_TRUE(shop.Go_Props[0]->activeSelf());
    EXPECT_TRUE(shop.Toggle_GameScore->GetComponent<UIToggle>()->value());
    Click(HallPanelControllerBehaviour::HallUI().Btn_Mall);
    Frame();
    ASSERT_TRUE(shop.Go_PropsPanel->activeSelf());
    EXPECT_EQ(LabelText(shop.Label_Props_NickName), "Player[\u200B-]");
    EXPECT_TRUE(shop.Go_Props[0]->activeSelf());
    for (int page : {1, 2, 3})
        EXPECT_FALSE(shop.Go_Props[page]->activeSelf()) << page;

    // The points page's grid holds its two rows, one under the other.
    ZemraEngine::Transform* points = shop.Go_Props[0]->transform()->Find("Grid");
    ASSERT_EQ(points->childCount(), 2);
    GameObject* first = points->GetChild(0)->gameObject();
    GameObject* second = points->GetChild(1)->gameObject();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(LabelText(first->transform()->Find("Label_Name")->gameObject()), "60000点数");
    EXPECT_EQ(LabelText(second->transform()->Find("Label_Prices")->gameObject()), "价格：30元");
    EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(second->transform()->localPosition().y, -kCell);

    // The props tab: the two props sold (id 101 is not), each with a quantity of one.
    Click(shop.Toggle_GameProps);
    Frame();
    EXPECT_TRUE(shop.Go_Props[2]->activeSelf());
    EXPECT_TRUE(shop.Toggle_GameProps->GetComponent<UIToggle>()->value());
    EXPECT_FALSE(shop.Toggle_GameScore->GetComponent<UIToggle>()->value());
    ZemraEngine::Transform* props = shop.Go_Props[2]->transform()->Find("Grid");
    ASSERT_EQ(props->childCount(), 2);
    EXPECT_EQ(LabelText(props->GetChild(1)->Find("Label_Name")->gameObject()), "幸运卡");
    EXPECT_EQ(LabelText(props->GetChild(1)->Find("Label_Account")->gameObject()), "1");

    // A points row's purchase becomes the pending one; closing the shop in the hall needs no
    // main game.
    UIEventListener::Get(first->transform()->Find("Btn_BuyProps_Score")->gameObject())->OnClick();
    EXPECT_TRUE(GameClass::isBuyScore);
    EXPECT_EQ(GameClass::str_ScoreIDindex, "1");
    Click(shop.Btn_CloseProps);
    EXPECT_FALSE(shop.Go_PropsPanel->activeSelf());
    EXPECT_FALSE(log.ContainsText("no main game"));

    // Left on the props page, the closed shop is turned to its points page (as the next login's
    // catalogue does) and opened again: the points tab alone shows on.
    PropsPanelBehaviour::OnToggle_GameScoreClick(nullptr);
    Click(HallPanelControllerBehaviour::HallUI().Btn_Mall);
    Frame();
    EXPECT_TRUE(shop.Go_Props[0]->activeSelf());
    EXPECT_TRUE(shop.Toggle_GameScore->GetComponent<UIToggle>()->value());
    for (GameObject* tab : {shop.Toggle_GameVIP, shop.Toggle_GameProps, shop.Toggle_MyProps})
        EXPECT_FALSE(tab->GetComponent<UIToggle>()->value()) << tab->name();
}

// The points list scrolls in a window three rows high, as the game's data has it. Left scrolled
// down, it is seen again from its first row: the shop closed and opened again, another page
// looked at in between, and the rows built anew for the next login's catalogue.
TEST_F(HallSceneTest, TheShopsListIsSeenAgainFromItsFirstRowWhereverTheLastLookLeftIt)
{
    LogCapture log;
    constexpr float kCell = 50;
    GameObject* grid = ShopScreens::MakeShop(kCell)->transform()->Find("Props0/Grid")->gameObject();
    UIScrollView* view = ListWindow(grid, -kCell, 420, 3 * kCell);
    SetHallHook(HallHook::OpenPropsShop, &PropsPanelBehaviour::OpenFromHall);
    LoadHall();
    const std::string catalogue = "150%shop%1,100,1,喇叭,80%1,6,60000,1;2,12,120000,1;3,18,180000,1;"
                                  "4,25,250000,1;5,68,680000,1;6,128,1280000,1";
    Deliver(150, catalogue);
    const PropsPanelBehaviour::PropsElement& shop = PropsPanelBehaviour::PropsUI();
    GameObject* mall = HallPanelControllerBehaviour::HallUI().Btn_Mall;
    Click(mall);
    Frame();
    const float top = grid->transform()->localPosition().y;
    auto scrollDown = [&]
    {
        view->MoveRelative(ZemraEngine::Vector3(0, 3 * kCell, 0));
        Frame();
        ASSERT_NEAR(grid->transform()->localPosition().y, top + 3 * kCell, 0.5f);
    };

    scrollDown();
    Click(shop.Btn_CloseProps);
    Click(mall);
    Frame();
    EXPECT_NEAR(grid->transform()->localPosition().y, top, 0.5f) << "opened again";

    scrollDown();
    Click(shop.Toggle_GameVIP);
    Click(shop.Toggle_GameScore);
    Frame();
    EXPECT_NEAR(grid->transform()->localPosition().y, top, 0.5f) << "back from another page";

    scrollDown();
    Click(shop.Btn_CloseProps);
    PropsPanelBehaviour::DestroyRows();
    Frame();
    Deliver(150, catalogue);
    Click(mall);
    Frame();
    ASSERT_EQ(grid->transform()->childCount(), 6);
    EXPECT_NEAR(grid->transform()->localPosition().y, top, 0.5f) << "the next login's rows";
}

TEST_F(HallSceneTest, AListItemStartsByItsStateAndItsClicksGoToTheHall)
{
    LogCapture log;
    LoadHall();
    // A received activity on top: its highlight shows, and it starts disabled with the
    // received look.
    GameObject* activity = GameObject::New("Btn_ReceiveActivity");
    activity->AddComponent<ZemraEngine::BoxCollider>();
    UIButton* button = activity->AddComponent<UIButton>();
    GameObject* hot = Child(activity, "Sprite_Hot");
    GameObject* hot2 = Child(activity, "Sprite_Hot2");
    hot->SetActive(false);
    hot2->SetActive(false);
    Child(activity, "Background")->AddComponent<UISprite>();
    auto* item = activity->AddComponent<HallListItem>();
    item->str_Activity_ID = zrt::String::New("a7");
    item->str_Activity_isTopID = zrt::String::New("1");
    item->str_Activity_HasReceiveID = zrt::String::New("1");
    Frame();
    EXPECT_TRUE(hot->activeSelf() && hot2->activeSelf());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(zrt::String::ToUTF8(button->disabledSprite), "Task_ylq_04");
    EXPECT_EQ(SpriteName(activity->transform()->Find("Background")->gameObject()), "Task_ylq_04");

    // A bulletin the hall holds only shows; another one is asked for (179) and an activity's
    // reward too (177): the test's hall has no connection, so the requests end in their
    // error lines.
    Deliver(179, "179%text%32%第一行");
    Frame();
    TaskClass::str_InputBulletinID.clear();
    TaskClass::isShowBulletinInfo = false;
    auto* bulletin = GameObject::New("Button")->AddComponent<HallListItem>();
    bulletin->str_Bulletin_ID = zrt::String::New("32");
    bulletin->OnClick();
    EXPECT_EQ(TaskClass::str_InputBulletinID, "32");
    EXPECT_TRUE(TaskClass::isShowBulletinInfo);
    EXPECT_FALSE(log.ContainsText("SendJsonMsg 179"));
    bulletin->str_Bulletin_ID = zrt::String::New("33");
    bulletin->OnClick();
    EXPECT_TRUE(log.Contains(LogModeError, "SendJsonMsg 179"));
    item->OnClick();
    EXPECT_TRUE(log.ContainsText("活动ID————a7"));
    EXPECT_TRUE(log.Contains(LogModeError, "SendJsonMsg 177"));
    // An entry without its id asks for nothing.
    item->str_Activity_ID = zrt::String::New("");
    log.Clear();
    item->OnClick();
    EXPECT_FALSE(log.ContainsText("SendJsonMsg 177"));
}

TEST_F(HallSceneTest, TheOnlineTimeReportMakesThePageOnceAtTheHallsPlace)
{
    LogCapture log;
    LoadHall();
    GameObject::Find("HallController")->transform()->set_position(ZemraEngine::Vector3(3, 4, 0));
    // No page in the resources: said once per report, nothing made.
    Deliver(162, "162%time%3600");
    EXPECT_TRUE(log.ContainsText("no online-time page"));
    EXPECT_EQ(HallPanelControllerBehaviour::Go_WebAddictionBy360Clone(), nullptr);

    StorePrefab("WebPrefabs360/WebAddictionBy360", GameObject::New("WebAddictionBy360"));
    Deliver(162, "162%time%3600");
    GameObject* page = HallPanelControllerBehaviour::Go_WebAddictionBy360Clone();
    ASSERT_TRUE(ZemraEngine::Object::Alive(page));
    EXPECT_EQ(page->transform()->position().x, 3.0f);
    EXPECT_EQ(page->transform()->position().y, 4.0f);
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "3600");
    EXPECT_TRUE(log.ContainsText("查询360用户在线时间"));

    // A later report finds the page made.
    Deliver(162, "162%time%3700");
    EXPECT_EQ(HallPanelControllerBehaviour::Go_WebAddictionBy360Clone(), page);
    int pages = 0;
    for (ZemraEngine::Transform* t : ZemraEngine::Object::FindObjectsOfType<ZemraEngine::Transform>())
        pages += t->gameObject()->name() == "WebAddictionBy360(Clone)" ? 1 : 0;
    EXPECT_EQ(pages, 1);
}
} // namespace

namespace
{
// The hall's tip as the panels standing in the hall use it: the text without the confirm
// button for its seconds; with no hall the text is only logged.
TEST_F(HallSceneTest, APanelsTextShowsInTheHallsTipForItsSeconds)
{
    LogCapture log;
    LoadHall();
    const HallPanelControllerBehaviour::TipsElement& tips = HallPanelControllerBehaviour::TipsUI();
    HallPanelController_Phone::ShowHallTip("两次输入密码不同！", 2.0f);
    Frame(0.1);
    ASSERT_TRUE(tips.TipsPanel->activeSelf());
    EXPECT_EQ(LabelText(tips.Label_Tips), "两次输入密码不同！");
    EXPECT_FALSE(tips.Btn_TipsSure->activeSelf());
    Frames(15, 0.1);
    EXPECT_TRUE(tips.TipsPanel->activeSelf());
    Frames(10, 0.1);
    EXPECT_FALSE(tips.TipsPanel->activeSelf());

    // The hall leaves.
    ZemraEngine::Object::DestroyImmediate(GameObject::Find("HallController"));
    HallPanelController_Phone::ShowHallTip("账号不能为空！", 2.0f);
    EXPECT_TRUE(log.ContainsText("hall tip (no hall): 账号不能为空！"));
}

// The player stopped with the hall and its tip up, then started again in the same process: the
// new run finds no hall, no hall widget and no running controller of the first.
TEST_F(HallSceneTest, ASecondStartFindsNothingOfTheFirstHall)
{
    {
        // No game server: the first hall's requests are refused (and logged).
        LogCapture first;
        LoadHall();
        HallPanelController_Phone::ShowHallTip("两次输入密码不同！", 2.0f);
        ASSERT_NE(HallPanelControllerBehaviour::HallUI().Go_HallPanel, nullptr);
        ASSERT_NE(HallPanelControllerBehaviour::TipsUI().TipsPanel, nullptr);
        TearDown();
    }
    SetUp();
    LogCapture log;
    EXPECT_EQ(HallPanelControllerBehaviour::HallUI().Go_HallPanel, nullptr);
    EXPECT_EQ(HallPanelControllerBehaviour::TipsUI().TipsPanel, nullptr);
    HallPanelController_Phone::ShowHallTip("账号不能为空！", 2.0f);
    EXPECT_TRUE(log.ContainsText("hall tip (no hall): 账号不能为空！"));
}

// While the lost-connection notice waits for its button a press beside the tip's card (on the
// shop's button, say) ends on the tip and reaches nothing beneath; beside a tip that goes by
// itself the hall stays live.
TEST_F(HallSceneTest, TheLostConnectionNoticeTakesThePressesBesideItATipOnlyThoseOnIt)
{
    LogCapture log;
    LoadHall();
    GameObject* card = HallPanelControllerBehaviour::TipsUI().TipsPanel;
    TipCard::Make(card);
    auto endsOnTip = [card](float x, float y) { return TipCard::PressEndsOn(card, x, y); };
    HallPanelController_Phone::ShowHallTip("两次输入密码不同！", 2.0f);
    Frame(0.1);
    EXPECT_TRUE(endsOnTip(0.0f, 0.0f));
    EXPECT_FALSE(endsOnTip(300.0f, 200.0f));

    HallPanelController_Phone::OnLostConnection("2_Hall");
    Frames(2, 0.1);
    ASSERT_TRUE(HallPanelControllerBehaviour::TipsUI().Btn_TipsSure->activeSelf());
    EXPECT_TRUE(endsOnTip(0.0f, 0.0f));
    EXPECT_TRUE(endsOnTip(300.0f, 200.0f));
    EXPECT_TRUE(endsOnTip(-600.0f, -400.0f));
    // A tip after it is a card again.
    HallPanelController_Phone::ShowHallTip("账号不能为空！", 2.0f);
    Frame(0.1);
    EXPECT_FALSE(endsOnTip(300.0f, 200.0f));
}

// The lost-connection notice, handed to the hall in every frame of the loss, takes the window
// manager's next top layer each time: a window opened after it (the strongbox's) is above it
// for one frame at most.
TEST_F(HallSceneTest, TheLostConnectionNoticeStaysAboveWindowsOpenedAfterIt)
{
    LogCapture log;
    LoadHall();
    const HallPanelControllerBehaviour::TipsElement& tips = HallPanelControllerBehaviour::TipsUI();
    UIMgr* windows = UIMgr::GetInstance();
    ASSERT_NE(windows, nullptr);
    for (int frame = 0; frame < 3; ++frame)
    {
        const int32_t window = windows->UpDateCurrentLayerNum(); // a window opens at the top
        HallPanelController_Phone::OnLostConnection("2_Hall");
        Frame(0.02);
        ASSERT_TRUE(tips.TipsPanel->activeSelf());
        EXPECT_EQ(LabelText(tips.Label_Tips), "您已断线，请重新登录");
        EXPECT_TRUE(tips.Btn_TipsSure->activeSelf());
        UIPanel* panel = tips.TipsPanel->GetComponent<UIPanel>();
        ASSERT_TRUE(ZemraEngine::Object::Alive(panel));
        EXPECT_GT(panel->depth(), window);
    }
}
} // namespace

namespace LobbyTests
{
// A window of another area (the strongbox's) open over the hall.
class Win_OverTheHall : public Client::UIScript::UIBaseWindow
{
    ZRT_CLASS(Win_OverTheHall, Client::UIScript::UIBaseWindow)
};
ZRT_BEGIN_CLASS(Win_OverTheHall, zrt::kGameAssemblyName, "LobbyTests")
ZRT_END_CLASS()
} // namespace LobbyTests

namespace
{
// The way back to the login closes the windows open over the hall: none of them is left on the
// window manager's lists to come back over the login.
TEST_F(HallSceneTest, LeavingForTheLoginClosesTheWindowsOpenOverTheHall)
{
    LogCapture log;
    zrt::RegisterClasses<LobbyTests::Win_OverTheHall>();
    // The window manager's root, under its own name: the hall's is "UI Root".
    GameObject* root = GameObject::New("Windows Root");
    Child(root, "Camera")->AddComponent<ZemraEngine::Camera>();
    Child(root, "UIWin");
    StorePrefab("UI/UI Root", root);
    LoadHall();
    UIMgr* windows = UIMgr::GetInstance();
    ASSERT_NE(windows->StartWindow(Client::UIScript::Intent::For<LobbyTests::Win_OverTheHall>()), nullptr);
    ASSERT_EQ(windows->CurrentWindow_List->Count(), 1);

    // The lost connection's notice: its button leads to the login.
    HallPanelController_Phone::OnLostConnection("2_Hall");
    Frame(0.1f);
    ASSERT_TRUE(HallPanelControllerBehaviour::TipsUI().Btn_TipsSure->activeSelf());
    Click(HallPanelControllerBehaviour::TipsUI().Btn_TipsSure);
    EXPECT_EQ(windows->GetCurrentWindow(), nullptr);
    EXPECT_EQ(windows->CurrentWindow_List->Count(), 0);
    EXPECT_EQ(windows->HistoryWindow_List->Count(), 0);
}

// A guest's naming the server took hides the form; a refused one leaves it for another try.
TEST_F(HallSceneTest, TheUpgradeFormGoesOnceTheServerHasNamedTheAccount)
{
    LogCapture log;
    GameObject* upgrade = UpgradeForm();
    upgrade->AddComponent<AnonymousPanelBehaviour>();
    Frame();
    UserInfo::isAnonymous() = true;
    LoadHall();
    ASSERT_TRUE(upgrade->activeSelf());
    Deliver(181, "181%upgrade%3");
    Frame();
    EXPECT_TRUE(upgrade->activeSelf());
    Deliver(181, "181%upgrade%0");
    Frame();
    EXPECT_FALSE(upgrade->activeSelf());
}
} // namespace
