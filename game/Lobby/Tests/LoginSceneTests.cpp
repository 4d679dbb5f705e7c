// The login scene's panels in the script player: the remembered account restored into the
// inputs and the toggle, the login button reading the inputs and remembering what the toggle
// says, the register button opening the registration, the close button handing back to the
// login-button panel, the connection started when the scene loads without one, and the
// external platform's user information.

#include "base/Utilities/Settings.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/Tests/LobbySceneFixture.h"
#include "game/Lobby/Tests/MemoryAccountStores.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/web-server/LoopbackWebServer.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using ZemraEngine::GameObject;

namespace
{
int& Connects()
{
    static int connects = 0;
    return connects;
}

class LoginSceneTest : public LobbySceneTest<FrameworkSceneTest>
{
protected:
    void SetUp() override
    {
        LobbySceneTest::SetUp();
        // The lobby's step filled the preferences and the reconnector with the engine's; the
        // test's stand-ins replace them after the start-up.
        LoginAccounts::SetPreferences(&m_Prefs);
        LoginAccounts::SetCredentialStore(&m_Secrets);
        Connects() = 0;
        TipsPanel::SetReconnector([] { ++Connects(); });
        GameInfoForConfig::UniqueSerial() = "serial-7";
    }
    // The login scene as the game ships it: the login-button panel, the login panel with its
    // widgets, and the scene's start-up behaviour.
    void LoadScene()
    {
        GameObject* root = GameObject::New("UI Root");
        m_ThirdLogin = Child(root, "ThirdLoginPanel");
        m_Panel = Child(root, "LoginPanel");
        for (const char* button : {"Btn_Login", "Btn_CloseLoginPanel", "Btn_Register"})
            Child(m_Panel, button);
        Child(m_Panel, "Toggle_Account")->AddComponent<UIToggle>();
        Child(m_Panel, "Input_Account")->AddComponent<UIInput>();
        Child(m_Panel, "Input_Password")->AddComponent<UIInput>();
        m_Panel->AddComponent<LoginPanelBehaviour>();
        m_Registration = Child(root, "RegisterPanel");
        for (const char* name :
             {"Btn_RegisterComplete", "Btn_CloseRegister", "Btn_Reset", "Btn_PrivacyPolicy", "Input_Account",
              "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword", "Toggle_PrivacyPolicy"})
            Child(m_Registration, name);
        Child(Child(m_Registration, "PrivacyPolicyPanel"), "Btn_ClosePrivacyPolicy");
        m_Registration->AddComponent<RegisterPanelBehaviour>();
        m_LoginEvent = GameObject::New("LoginEvent")->AddComponent<LoginEventBehaviour>();
        Frame();
    }
    // Frames until the condition holds (bounded, so a fault fails instead of hanging).
    template <typename Condition> static bool FramesUntil(Condition done, double seconds = 0.125)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            Frame(seconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::string InputText(GameObject* go)
    {
        return zrt::String::ToUTF8(go->GetComponent<UIInput>()->value());
    }
    void Type(GameObject* go, const std::string& text)
    {
        go->GetComponent<UIInput>()->set_value(zrt::String::New(text));
    }

    MemoryPreferences m_Prefs;
    MemoryCredentials m_Secrets;
    GameObject* m_ThirdLogin = nullptr;
    GameObject* m_Panel = nullptr;
    GameObject* m_Registration = nullptr;
    LoginEventBehaviour* m_LoginEvent = nullptr;
};

TEST_F(LoginSceneTest, TheRememberedAccountFillsThePanelAndTheLoginButtonRemembersByTheToggle)
{
    LogCapture log;
    LoginAccounts::Store(true, "alice", "pw-1");
    LoadScene();
    const LoginPanelBehaviour::UILogin& ui = LoginPanelBehaviour::LoginUI();
    ASSERT_EQ(ui.LoginPanel, m_Panel);
    EXPECT_FALSE(m_Panel->activeSelf()); // the scene opens on the login-button panel
    EXPECT_EQ(InputText(ui.Input_Account), "alice");
    EXPECT_EQ(InputText(ui.Input_Password), "pw-1");
    EXPECT_TRUE(ui.Toggle_Account->GetComponent<UIToggle>()->value());
    EXPECT_TRUE(LoginClass::isrememberAccount());

    // Toggle off, a new account typed: the login forgets the remembered one.
    UIEventListener::Get(ui.Toggle_Account)->OnClick();
    EXPECT_FALSE(LoginClass::isrememberAccount());
    EXPECT_FALSE(ui.Toggle_Account->GetComponent<UIToggle>()->value());
    Type(ui.Input_Account, "bob");
    Type(ui.Input_Password, "pw-2");
    UIEventListener::Get(ui.Btn_Login)->OnClick();
    EXPECT_EQ(UserInfo::str_lastUserAccount(), "bob");
    EXPECT_EQ(m_Prefs.GetString("account"), "");
    EXPECT_TRUE(m_Secrets.m_Secrets.empty());
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在登录...");

    // Empty password: the tip, nothing stored.
    UIEventListener::Get(ui.Toggle_Account)->OnClick();
    Type(ui.Input_Password, "");
    UIEventListener::Get(ui.Btn_Login)->OnClick();
    EXPECT_EQ(TipsPanel::Lb_Tips(), "账号或密码不能为空");
    EXPECT_EQ(m_Prefs.GetString("account"), "");
}

TEST_F(LoginSceneTest, WithoutAConnectionTheSceneConnectsAndTheCloseButtonShowsTheButtonPanel)
{
    LogCapture log;
    LoadScene();
    EXPECT_EQ(Connects(), 1);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在连接服务器...");
    EXPECT_FALSE(LoginClass::isrememberAccount());
    EXPECT_EQ(InputText(LoginPanelBehaviour::LoginUI().Input_Account), "");

    m_Panel->SetActive(true);
    m_ThirdLogin->SetActive(false);
    UIEventListener::Get(LoginPanelBehaviour::LoginUI().Btn_CloseLoginPanel)->OnClick();
    EXPECT_TRUE(m_ThirdLogin->activeSelf());
    EXPECT_FALSE(m_Panel->activeSelf());
}

TEST_F(LoginSceneTest, AnUpdateAddressTheGameMayNotOpenKeepsTheOfferAndItsWayOn)
{
    LogCapture log;
    // The start scene's offer of an optional update: its second update and close buttons.
    GameObject* panel = GameObject::New("UpdatePanel");
    GameObject* label = Child(panel, "Label_Update");
    label->AddComponent<UILabel>();
    for (const char* name : {"Btn_Update", "Btn_Update2", "Btn_Close", "Btn_Close2"})
        Child(panel, name);
    panel->AddComponent<UpdatePanelBehaviour>();
    Frame();
    EXPECT_FALSE(panel->activeSelf());
    panel->SetActive(true);

    // No host is allowed (lobby.update_hosts empty): the address is not opened, the text says so
    // and the offer stays with its close button, the way on to the login.
    GameInfoForConfig::UpdateURL() = "https://update.invalid/app";
    UIEventListener::Get(UpdatePanelBehaviour::UpdateUI().Btn_Update2)->OnClick();
    for (int i = 0; i < 32; ++i)
        Frame(0.125);
    EXPECT_EQ(zrt::String::ToUTF8(label->GetComponent<UILabel>()->text()), "获取更新地址失败！");
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(LoginSceneTest, ReturningWithClearEditRefillsTheInputsFromThePlayersRecord)
{
    LogCapture log;
    LoginAccounts::Store(true, "carol", "pw-3");
    LoginClass::isclearEdit() = true;
    LoadScene();
    EXPECT_EQ(InputText(LoginPanelBehaviour::LoginUI().Input_Account), "carol");
    EXPECT_EQ(InputText(LoginPanelBehaviour::LoginUI().Input_Password), "pw-3");
    EXPECT_TRUE(LoginClass::isclearEdit());

    // The panel gone with its scene, the message handler reads no inputs of it.
    ZemraEngine::Object::DestroyImmediate(m_Panel);
    EXPECT_EQ(LoginPanelBehaviour::LoginUI().Input_Account, nullptr);
}
TEST_F(LoginSceneTest,
       TheSceneStartsTheHallsRecordsOfTheLoginAgainAndForgetsTheLastAccountsGuildStrongboxPurchaseAndForm)
{
    LogCapture log;
    // The guest-upgrade form lives on with the shared panels: the last guest's typing, its
    // password among it, is left in it.
    GameObject* upgrade = GameObject::New("AnonymousPanel");
    for (const char* name : {"Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset"})
        Child(upgrade, name);
    for (const char* name :
         {"Input_Account", "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"})
    {
        GameObject* input = Child(upgrade, name);
        input->AddComponent<UIInput>();
        Type(input, std::string("typed ") + name);
    }
    upgrade->AddComponent<AnonymousPanelBehaviour>();
    ClubClass::isFirstSendClubMsg = false;
    Ranklist::str_LikeOrUnLike_Group = {"1"};
    Ranklist::str_MyLikeOrUnLikeID = {"2"};
    GameClass::isSendVIPLoginMessage = false;
    HallClass::isOpenSignInPanel = false;
    ServerInfo::isOpen360Web_Addiction() = true;
    // What the last account's hall left: its guild, a relief fund, its strongbox locked.
    ClubClass::str_ClubMsgRet = "1";
    ClubClass::ClubID = "777";
    ClubClass::ClubDole = "88000";
    ClubClass::MyPosition = "2";
    ClubClass::Json_PositionInfo = SceneState::Json::object({{"2", "x"}});
    ClubClass::int_applyNum = 1;
    Bank::BankPoints = 19000;
    Bank::WalletPoints = 88000;
    Bank::bLock = true;
    Bank::BankCode = "888888";
    // The pay choice left open for a VIP plan and a points pack (the login screen hides it).
    GameClass::isBuyVip = true;
    GameClass::isBuyScore = true;
    // A row the shop made for the last login.
    GameObject* row = GameObject::New("row");
    PropsPanelBehaviour::BuyButtonList() = zrt::List<GameObject*>::New();
    PropsPanelBehaviour::BuyButtonList()->Add(row);
    LoadScene();
    EXPECT_TRUE(ClubClass::isFirstSendClubMsg);
    // The next account is in no guild and has no balances until the server says otherwise.
    EXPECT_EQ(ClubClass::str_ClubMsgRet, "");
    EXPECT_EQ(ClubClass::ClubID, "");
    EXPECT_EQ(ClubClass::ClubDole, "");
    EXPECT_EQ(ClubClass::MyPosition, "");
    EXPECT_TRUE(ClubClass::Json_PositionInfo.is_null());
    EXPECT_EQ(ClubClass::int_applyNum, 0);
    EXPECT_EQ(Bank::BankPoints, 0);
    EXPECT_EQ(Bank::WalletPoints, 0);
    EXPECT_FALSE(Bank::bLock);
    EXPECT_FALSE(Bank::BankCode.has_value());
    EXPECT_FALSE(GameClass::isBuyVip);
    EXPECT_FALSE(GameClass::isBuyScore);
    EXPECT_TRUE(Ranklist::str_LikeOrUnLike_Group.empty());
    EXPECT_TRUE(Ranklist::str_MyLikeOrUnLikeID.empty());
    EXPECT_TRUE(GameClass::isSendVIPLoginMessage);
    EXPECT_TRUE(HallClass::isOpenSignInPanel);
    EXPECT_FALSE(ServerInfo::isOpen360Web_Addiction());
    EXPECT_EQ(PropsPanelBehaviour::BuyButtonList()->Count(), 0);
    const AnonymousPanelBehaviour::AnonymousElement& form = AnonymousPanelBehaviour::AnonymousUI();
    ASSERT_EQ(form.AnonymousPanel, upgrade);
    for (GameObject* input :
         {form.Input_Account, form.Input_Nickname, form.Input_LoginPassword, form.Input_ConfirmPassword})
        EXPECT_EQ(InputText(input), "");
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(row));
    SceneState::Reset();
}

TEST_F(LoginSceneTest, TheRegisterButtonOpensTheRegistrationOnTop)
{
    LogCapture log;
    LoadScene();
    EXPECT_FALSE(m_Registration->activeSelf());
    m_Panel->SetActive(true);
    UIEventListener::Get(LoginPanelBehaviour::LoginUI().Btn_Register)->OnClick();
    EXPECT_TRUE(m_Registration->activeSelf());
    EXPECT_TRUE(m_Panel->activeSelf());

    // The nickname picker hides itself; its buttons do nothing.
    GameObject* picker = GameObject::New("GetNamePanel");
    Child(picker, "Btn_Roll");
    Child(picker, "Btn_Ok");
    picker->AddComponent<GetNamePanelBehaviour>();
    EXPECT_EQ(GetNamePanelBehaviour::UI().Panel, picker);
    EXPECT_FALSE(picker->activeSelf());
    UIEventListener::Get(GetNamePanelBehaviour::UI().Btn_Ok)->OnClick();
    EXPECT_FALSE(picker->activeSelf());
}

TEST(LoginEventUserInfoTest, TheRequestAndItsAnswer)
{
    // The player's record is the running network layer's.
    GameNetRun net;
    EXPECT_EQ(
        LoginEvent::UserInfoUrl("api.example.org:8443", "a b&c=d"),
        "https://api.example.org:8443/user/me.json?access_token=a+b%26c%3Dd&fields=id,name,avatar,sex,area");
    for (const char* host : {"", "evil.org/x?", "user@host", "host#", "a b"})
        EXPECT_FALSE(LoginEvent::UserInfoUrl(host, "t")) << host;

    struct Answer
    {
        const char* text;
        const char* id; // null: nothing is read, for the reason
        const char* name;
        const char* reason;
    };
    const Answer answers[] = {
        {R"({"id":"8501","name":"玩家","avatar":"a.png"})", "8501", "玩家", ""},
        {R"({"id":8502,"name":"n"})", "8502", "n", ""},
        {R"({"id":"1"})", nullptr, nullptr, "the user information has no \"name\""},
        {R"({"avatar":"a.png"})", nullptr, nullptr, "the user information has no \"id\" and \"name\""},
        {R"(["id","name"])", nullptr, nullptr, "the user information is no JSON object"},
        {"<html>", nullptr, nullptr, "the user information is not JSON"},
    };
    for (const Answer& answer : answers)
    {
        UserInfo::str_360AccountID().clear();
        UserInfo::str_360AccountName().clear();
        EXPECT_EQ(LoginEvent::Read360UserInfo(answer.text).Error(), answer.reason) << answer.text;
        EXPECT_EQ(UserInfo::str_360AccountID(), answer.id ? answer.id : "") << answer.text;
        EXPECT_EQ(UserInfo::str_360AccountName(), answer.name ? answer.name : "") << answer.text;
    }
}

// The user-info host speaks https only: a host that does not (here a plain web server on
// loopback) fails every attempt, which is made again a few times and then given up.
TEST_F(LoginSceneTest, AFailingUserInfoRequestIsMadeAgainAndThenGivenUp)
{
    Testing::LoopbackWebServer server;
    SettingsTesting::Set("lobby.user_info_host", server.Url("").substr(std::string("http://").size()));
    LogCapture log;
    LoadScene();
    m_LoginEvent->Login360(zrt::String::New("secret-token"));
    ASSERT_TRUE(FramesUntil(
        [&] { return log.Contains(LogModeScriptError, "was not fetched after 5 attempts"); }, 1.0));
    size_t retries = 0;
    for (const auto& entry : log.Entries())
        retries += entry.text.find("asking again") != std::string::npos ? 1 : 0;
    EXPECT_EQ(retries, 4u);
    EXPECT_TRUE(UserInfo::str_360AccountID().empty());
    EXPECT_FALSE(log.ContainsText("secret-token"));

    // Without a host nothing is requested.
    SettingsTesting::Set("lobby.user_info_host", "");
    m_LoginEvent->Login360(zrt::String::New("secret-token"));
    EXPECT_TRUE(log.ContainsText("no user-info host is configured"));
    SettingsTesting::Set("lobby.user_info_host", "evil.example/steal?");
    m_LoginEvent->Login360(zrt::String::New("secret-token"));
    EXPECT_TRUE(log.ContainsText("lobby.user_info_host is not a host"));
    EXPECT_FALSE(log.ContainsText("secret-token"));
    m_LoginEvent->ChangeAccount(zrt::String::New("someone"));
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "### Login切换账号方法"));
}
} // namespace
