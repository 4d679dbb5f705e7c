// Registration, guest logins and the external-login answers against the fake game server and
// the fake web service (scenarios/guest.scenario): the registration's checks, an accepted
// registration logging in by itself, the guest's shell answer through the web service's
// external-account login to the login request, the guest login over HTTP (a loopback web
// server), the platform answers, and the guest upgrade.

#include "base/Utilities/Settings.h"
#include "game/Lobby/ExternalLogin.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/Tests/LobbyFlowFixture.h"
#include "game/Lobby/Tests/MemoryAccountStores.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/game-lobby/QuietHallView.h"
#include "testing/web-server/LoopbackWebServer.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

using ZemraEngine::GameObject;

namespace
{
int& UuidRequests()
{
    static int requests = 0;
    return requests;
}
std::vector<std::string>& HallTips()
{
    static std::vector<std::string> tips;
    return tips;
}

class GuestFlowTest : public LobbyFlowTest, private IUpdateOffer
{
protected:
    void SetUp() override
    {
        LobbyFlowTest::SetUp();
        // The lobby's step filled the preferences, the device identifier, the scene loader and
        // the hall tip with the engine's; the test's stand-ins replace them after the start-up.
        LoginAccounts::SetPreferences(&m_Prefs);
        LoginEvent::SetDeviceIdSource([] { return std::string("device-1"); });
        GameInfoForConfig::UniqueSerial() = "serial-7";
        UuidRequests() = 0;
        HallTips().clear();
        StartFlow("guest.scenario", "1_Login");
        ServerMsg::SetSceneLoader([](const std::string& name)
                                  { SceneName() = name, Response::SetLoadedScene(SceneOfLevel(name)); });
        ServerMsg::SetUpdateOffer(this);
        m_Handler.Awake();
        AnonymousTipsPanelBehaviour::SetUuidRequester([] { ++UuidRequests(); });
        AnonymousPanelBehaviour::SetHallTip([](const std::string& text, float)
                                            { HallTips().push_back(text); });
        MakeLoginScene();
        Frame();
    }
    void TearDown() override
    {
        StopFlow();
        m_Handler.OnDestroy();
        SceneState::Reset();
        LobbyFlowTest::TearDown();
    }
    void ShowOffer(int32_t, const std::string&) override {}
    void ShowMessage(const std::string& text) override { m_UpdatePanel.push_back(text); }

    void MakeLoginScene()
    {
        GameObject* root = GameObject::New("UI Root");
        GameObject* login = Child(root, "LoginPanel");
        for (const char* name : {"Btn_Login", "Btn_CloseLoginPanel", "Btn_Register"})
            Child(login, name);
        Child(login, "Toggle_Account")->AddComponent<UIToggle>();
        Child(login, "Input_Account")->AddComponent<UIInput>();
        Child(login, "Input_Password")->AddComponent<UIInput>();
        login->AddComponent<LoginPanelBehaviour>();
        GameObject* registration = Child(root, "RegisterPanel");
        for (const char* name :
             {"Btn_RegisterComplete", "Btn_CloseRegister", "Btn_Reset", "Btn_PrivacyPolicy"})
            Child(registration, name);
        for (const char* name :
             {"Input_Account", "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"})
            Child(registration, name)->AddComponent<UIInput>();
        Child(registration, "Toggle_PrivacyPolicy")->AddComponent<UIToggle>();
        Child(Child(registration, "PrivacyPolicyPanel"), "Btn_ClosePrivacyPolicy");
        registration->AddComponent<RegisterPanelBehaviour>();
        GameObject* prompt = Child(root, "AnonymousTipsPanel");
        Child(prompt, "Btn_AnonymousCancel");
        Child(prompt, "Btn_AnonymousSure");
        prompt->AddComponent<AnonymousTipsPanelBehaviour>();
        GameObject* upgrade = GameObject::New("AnonymousPanel");
        for (const char* name : {"Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset"})
            Child(upgrade, name);
        // The form's button as the game's data has it: a button over its collider.
        upgrade->transform()
            ->Find("Btn_AnonymousComplete")
            ->gameObject()
            ->AddComponent<ZemraEngine::BoxCollider>();
        upgrade->transform()->Find("Btn_AnonymousComplete")->gameObject()->AddComponent<UIButton>();
        for (const char* name :
             {"Input_Account", "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"})
            Child(upgrade, name)->AddComponent<UIInput>();
        upgrade->AddComponent<AnonymousPanelBehaviour>();
    }
    static void Type(GameObject* input, const std::string& text)
    {
        input->GetComponent<UIInput>()->set_value(zrt::String::New(text));
    }
    static std::string Typed(GameObject* input)
    {
        return zrt::String::ToUTF8(input->GetComponent<UIInput>()->value());
    }
    // The registration form, the policy agreed or not.
    static void Fill(const std::string& account, const std::string& nickname, const std::string& password,
                     const std::string& confirm, bool agreed)
    {
        const auto& ui = RegisterPanelBehaviour::RegisterUI();
        Type(ui.Input_Account, account);
        Type(ui.Input_Nickname, nickname);
        Type(ui.Input_LoginPassword, password);
        Type(ui.Input_ConfirmPassword, confirm);
        ui.Toggle_PrivacyPolicy->GetComponent<UIToggle>()->set_value(agreed);
    }
    nlohmann::json LoginRequest(size_t index) const { return nlohmann::json::parse(Received(90).at(index)); }

    MemoryPreferences m_Prefs;
    ServerMsg m_Handler;
    std::vector<std::string> m_UpdatePanel;
};

TEST_F(GuestFlowTest, RegistrationChecksItsInputsAndAnAcceptedOneLogsInByItself)
{
    LogCapture log;
    struct Case
    {
        const char *account, *nickname, *password, *confirm;
        bool agreed;
        const char* tip;
    };
    const Case cases[] = {
        {"", "Nick", "pw", "pw", true, "账号不能为空"},
        {"newbie", "", "pw", "pw", false, "昵称不能为空"},
        {"newbie", "Nick", "", "", true, "登录密码不能为空"},
        {"newbie", "Nick", "pw", "px", true, "两次输入密码不同"},
        {"newbie", "Nick", "pw", "pw", false, "您未同意隐私政策，\r\n无法注册！"},
    };
    for (const Case& c : cases)
    {
        Fill(c.account, c.nickname, c.password, c.confirm, c.agreed);
        UIEventListener::Get(RegisterPanelBehaviour::RegisterUI().Btn_RegisterComplete)->OnClick();
        EXPECT_EQ(TipsPanel::Lb_Tips(), c.tip);
    }
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("UserReg"), 0u);
    TipsPanel::Update(2.0f); // the check tips run out

    // Accepted: the answer shows for 2 s, then the account and password go to the login panel
    // (remembered) and the login follows a second later.
    UserInfo::isNewbie() = false;
    Fill("newbie", "Nick", "pw-9", "pw-9", true);
    RegisterPanelBehaviour::RegisterUI().RegisterPanel->SetActive(true);
    UIEventListener::Get(RegisterPanelBehaviour::RegisterUI().Btn_RegisterComplete)->OnClick();
    EXPECT_EQ(TipsPanel::Lb_Tips(), "申请注册中,请稍等");
    ASSERT_TRUE(Pump([] { return TipsPanel::Lb_Tips() == "注册成功！"; }));
    TipsPanel::Update(2.0f);
    EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Account), "newbie");
    EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Password), "pw-9");
    EXPECT_TRUE(LoginClass::isrememberAccount());
    EXPECT_TRUE(LoginPanelBehaviour::LoginUI().Toggle_Account->GetComponent<UIToggle>()->value());
    EXPECT_FALSE(RegisterPanelBehaviour::RegisterUI().RegisterPanel->activeSelf());
    EXPECT_TRUE(Received(90).empty());
    TipsPanel::Update(1.0f);
    ASSERT_TRUE(Pump([] { return SceneName() == "2_Hall"; }));
    EXPECT_EQ(LoginRequest(0)["account"], "newbie");
    EXPECT_EQ(LoginRequest(0)["password"], "445338ff058a8ad169d75d698e628062");
    EXPECT_TRUE(UserInfo::isNewbie()) << "the account just registered is new to the game";
    EXPECT_EQ(m_Prefs.GetString("account"), "newbie");
    EXPECT_FALSE(log.ContainsText("pw-9"));
}

// A slow answer comes after the failure tip, when the player may have emptied the form and begun
// another account: the acceptance hands over the account the service registered, not the form's
// new text.
TEST_F(GuestFlowTest, AnAcceptanceHandsOverTheAccountItsRequestRegistered)
{
    Fill("newbie", "Nick", "pw-7", "pw-7", true);
    RegisterPanelBehaviour::RegisterUI().RegisterPanel->SetActive(true);
    UIEventListener::Get(RegisterPanelBehaviour::RegisterUI().Btn_RegisterComplete)->OnClick();
    UIEventListener::Get(RegisterPanelBehaviour::RegisterUI().Btn_Reset)->OnClick();
    Type(RegisterPanelBehaviour::RegisterUI().Input_Account, "otheruser");
    ASSERT_TRUE(Pump([] { return TipsPanel::Lb_Tips() == "注册成功！"; }));
    TipsPanel::Update(2.0f);
    EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Account), "newbie");
    EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Password), "pw-7");
    TipsPanel::Update(1.0f);
    ASSERT_TRUE(Pump([] { return SceneName() == "2_Hall"; }));
    EXPECT_EQ(LoginRequest(0)["account"], "newbie");
    EXPECT_EQ(WebCalls("UserReg"), 1u);
}

TEST_F(GuestFlowTest, TheReplysMessageDecidesWhetherARegistrationLogsIn)
{
    LogCapture log;
    const std::pair<const char*, bool> cases[] = {
        {R"({"Code":"1","Msg":"注册成功！","Value":"","Data":""})", true},
        {R"({"Code":"200","Msg":"欢迎加入","Value":"","Data":""})", false},
    };
    for (const auto& [reply, logsIn] : cases)
    {
        Type(LoginPanelBehaviour::LoginUI().Input_Account, "");
        Fill("second", "Nick", "pw-5", "pw-5", true);
        RegisterPanelBehaviour::RegisterUI().RegisterPanel->SetActive(true);
        RegisterPanelBehaviour::RegMsgCall(reply);
        Pump([] { return TipsPanel::Lb_Tips() != "申请注册中,请稍等" && TipsPanel::IsShown(); });
        TipsPanel::Update(3.0f);
        EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Account) == "second", logsIn) << reply;
        TipsPanel::ClosePanel();
    }
    // An acceptance arriving late, after the player closed the form (emptying it) and typed
    // another account: the tip shows and closes, the login panel keeps the account and no login
    // is pressed.
    UIEventListener::Get(RegisterPanelBehaviour::RegisterUI().Btn_CloseRegister)->OnClick();
    Type(LoginPanelBehaviour::LoginUI().Input_Account, "player");
    RegisterPanelBehaviour::RegMsgCall(cases[0].first);
    ASSERT_TRUE(Pump([] { return TipsPanel::Lb_Tips() == "注册成功！"; }));
    TipsPanel::Update(3.0f);
    EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Account), "player");
    EXPECT_FALSE(TipsPanel::IsShown()) << TipsPanel::Lb_Tips();
    // Later still, once that login led on to the hall: the answer belongs to a form that is
    // gone, and nothing of it shows over the hall.
    SceneName() = "2_Hall";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    RegisterPanelBehaviour::RegMsgCall(cases[0].first);
    EXPECT_EQ(GameNet::RunDueMainThreadActions(), 1u);
    EXPECT_FALSE(TipsPanel::IsShown()) << TipsPanel::Lb_Tips();
    SceneName() = "1_Login";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));

    // An answer that is not a reply object, or whose message is empty (a blank tip would tell
    // the player nothing), shows nothing; the request's tip expires into the failure text.
    for (const char* reply : {"<html>", R"({"Code":"-1","Msg":"","Value":"","Data":""})"})
    {
        TipsPanel::SetTipsPanel(TipsEnum::ID2007, 6, 0);
        RegisterPanelBehaviour::RegMsgCall(reply);
        GameNet::RunDueMainThreadActions();
        EXPECT_EQ(TipsPanel::Lb_Tips(), "申请注册中,请稍等") << reply;
        TipsPanel::Update(6.0f);
        EXPECT_EQ(TipsPanel::Lb_Tips(), "对不起，注册失败") << reply;
        TipsPanel::ClosePanel();
    }
}

TEST_F(GuestFlowTest, AGuestLoginGoesThroughTheExternalAccountLoginToTheLoginRequest)
{
    LogCapture log;
    // The login form still holds the account remembered from before.
    Type(LoginPanelBehaviour::LoginUI().Input_Account, "player");
    Type(LoginPanelBehaviour::LoginUI().Input_Password, "secret");
    UIEventListener::Get(AnonymousTipsPanelBehaviour::AnonymousUI().Btn_AnonymousSure)->OnClick();
    EXPECT_EQ(UuidRequests(), 1);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在加载中...");

    // The shell's answer, as its guest sign-in makes it.
    const std::string through = R"({"openid":"dev-1","nickename":"","accesstoken":"dev-1","spdata":""})";
    ExternalLogin::LoginMsg3rd(
        nlohmann::ordered_json{{"Code", "200"}, {"ErrorStr", ""}, {"Through", through}}.dump());
    EXPECT_EQ(ExternalLogin::openid(), "dev-1");
    ASSERT_TRUE(Pump([] { return SceneName() == "2_Hall"; }));
    WebService::SendMsgForWebService::WaitForRequests();
    ASSERT_EQ(WebCalls("ThirdLogin"), 1u);
    const nlohmann::ordered_json request = nlohmann::ordered_json::parse(m_Web->Requests().back().through);
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"openid", "nickename", "accesstoken", "spdata", "UniqueSerial",
                                              "platformid"}));
    EXPECT_EQ(request["platformid"], 0);
    // The password: the upper-case MD5 of the external id and Base64(AES("1718000000", key Data)).
    EXPECT_EQ(LoginRequest(0)["account"], "guest_77");
    EXPECT_EQ(LoginRequest(0)["password"], "565F973701B4670CFC0450E8A2197B59");
    EXPECT_EQ(ExternalLogin::ThirdLoginPassword("dev-2", "1718000000", "0123456789abcdef"),
              "19ECBF2C3064B290FBB9E6D09A15125D");
    EXPECT_TRUE(UserInfo::isAnonymous());
    // The session is the guest's: its loudspeaker lines are told apart by this account, not by
    // the one the form held, and no password was typed for it.
    EXPECT_EQ(UserInfo::str_UserAccount(), "guest_77");
    EXPECT_EQ(UserInfo::str_UserPassword(), "");
    for (const char* secret : {"dev-1", "0123456789abcdef", "565F9737"})
        EXPECT_FALSE(log.ContainsText(secret)) << secret;

    // A second answer, of a press made while the first was late, arrives in the hall: no second
    // login goes out (the 113 sent after it is the next frame the server gets).
    ExternalLogin::LoginGame(R"({"Code":"200","Msg":"ok","UserName":"guest_77","Ts":"1718000000",)"
                             R"("Data":"0123456789abcdef"})");
    (void)JsonEvent::SendJsonMsg(113);
    ASSERT_TRUE(Pump([&] { return !Received(113).empty(); }));
    EXPECT_EQ(Received(90).size(), 1u);

    // In the hall the guest names the account: the checks show on the hall's tip, then 181.
    SceneName() = "2_Hall";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    const auto& upgrade = AnonymousPanelBehaviour::AnonymousUI();
    Type(upgrade.Input_Account, "named");
    Type(upgrade.Input_Nickname, "Named");
    Type(upgrade.Input_LoginPassword, "pw-1");
    Type(upgrade.Input_ConfirmPassword, "pw-2");
    UIEventListener::Get(upgrade.Btn_AnonymousComplete)->OnClick();
    EXPECT_EQ(HallTips(), std::vector<std::string>{"两次输入密码不同！"});
    Type(upgrade.Input_ConfirmPassword, "pw-1");
    UIEventListener::Get(upgrade.Btn_AnonymousComplete)->OnClick();
    ASSERT_TRUE(Pump([&] { return !Received(181).empty(); }));
    EXPECT_EQ(Received(181)[0], R"({"Account":"named","LoginPassword":"pw-1","Nickname":"Named"})");

    // While it waits for the hall's answer the button is off and a second press (a double tap)
    // sends nothing: the 113 sent after it is the next frame the server gets. The answer, or a
    // wait of kReplyWaitSeconds of the hall's frames with the hall's tip saying so, frees it.
    const auto pressAndSettle = [&]
    {
        UIEventListener::Get(upgrade.Btn_AnonymousComplete)->OnClick();
        const size_t refreshes = Received(113).size();
        (void)JsonEvent::SendJsonMsg(113);
        return Pump([&] { return Received(113).size() > refreshes; });
    };
    const auto buttonOn = [&]
    { return upgrade.Btn_AnonymousComplete->GetComponent<UIButton>()->isEnabled(); };
    EXPECT_FALSE(buttonOn());
    {
        LogCapture waiting;
        ASSERT_TRUE(pressAndSettle());
        EXPECT_TRUE(waiting.ContainsText("still on its way"));
    }
    EXPECT_EQ(Received(181).size(), 1u);
    // The hall's answer frees it: here a refusal, which leaves the form up to be mended.
    {
        QuietHallView view;
        HallPanelController_Phone hall(view, HallServices{});
        hall.Awake();
        const std::string refused = "181%upgrade%3";
        SocketClass::MessageStruct answer;
        answer.MainID = 181;
        answer.Data = ByteArray(refused.begin(), refused.end());
        Response::OnExtensionResponse(answer);
    }
    EXPECT_TRUE(buttonOn());
    ASSERT_TRUE(pressAndSettle());
    EXPECT_EQ(Received(181).size(), 2u);
    HallTips().clear();
    LogCapture givenUp;
    for (double at = 0; at < kReplyWaitSeconds - 1; at += 0.125)
        AnonymousPanelBehaviour::OnFrame(0.125f);
    EXPECT_FALSE(buttonOn());
    EXPECT_TRUE(HallTips().empty());
    for (double at = 0; at < 1.25; at += 0.125)
        AnonymousPanelBehaviour::OnFrame(0.125f);
    EXPECT_TRUE(buttonOn());
    EXPECT_EQ(HallTips(), std::vector<std::string>{kNoReplyText});
    EXPECT_TRUE(givenUp.ContainsText("got no answer"));
    ASSERT_TRUE(pressAndSettle());
    EXPECT_EQ(Received(181).size(), 3u);
}

TEST_F(GuestFlowTest, PlatformAnswersThatFailOrNameOnlyAnAccountDoNotLogIn)
{
    LogCapture log;
    ExternalLogin::LoginMsg3rd(R"({"Code":"-1","ErrorStr":"用户取消","Through":""})");
    EXPECT_EQ(m_UpdatePanel, std::vector<std::string>{"用户取消"});

    // The external-account login refused, or unreadable.
    ExternalLogin::LoginGame(R"({"Code":"500","Msg":"账号冻结","UserName":"","Ts":"","Data":""})");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "账号冻结");
    ExternalLogin::LoginGame("not json");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "未知错误");
    // A refusal with an empty message would show a blank tip.
    TipsPanel::ClosePanel();
    ExternalLogin::LoginGame(R"({"Code":"-1","Msg":"","UserName":"","Ts":"","Data":""})");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "未知错误");

    // An account name alone would give a password anyone can make: off by default.
    m_UpdatePanel.clear();
    ExternalLogin::HeGameLoginMsg(R"({"Code":"200","Message":"someone"})");
    ExternalLogin::LoginMidasGame(R"({"Code":"200","Message":"someone"})");
    EXPECT_EQ(m_UpdatePanel, (std::vector<std::string>{"账号登录错误", "获取登录信息错误"}));
    // Failures one to five show nothing, the sixth shows the error.
    m_UpdatePanel.clear();
    for (int failure = 1; failure <= 5; ++failure)
        ExternalLogin::HeGameLoginMsg(R"({"Code":"1","Message":"no"})");
    EXPECT_TRUE(m_UpdatePanel.empty());
    ExternalLogin::HeGameLoginMsg(R"({"Code":"1","Message":"no"})");
    EXPECT_EQ(m_UpdatePanel, std::vector<std::string>{"账号登录错误"});
    EXPECT_EQ(UserInfo::str_GameLoginMsg(), R"({"Code":"1","Message":"no"})") << "the last answer is kept";
    // QQ's success never logs in.
    ExternalLogin::QQGameLoginMsg(
        R"({"Code":"200","openId":"o","wxToken":"t","loginType":"2","ErrorStr":""})");
    GameNet::RunDueMainThreadActions();
    m_Client->Update();
    EXPECT_TRUE(Received(90).empty());
    EXPECT_TRUE(log.ContainsText("QQGameLoginMsg___已经注销"));
}

TEST_F(GuestFlowTest, TheGuestLoginOverHttpLogsInAsTheAccountItsAnswerNames)
{
    LogCapture log;
    Testing::LoopbackWebServer guestLogin;
    SettingsTesting::Set("lobby.anonymous_login_url", guestLogin.Url("/guest"));
    guestLogin.SetReply("/guest", Testing::WebReply(200, "0|guest_http"));
    auto& ui = AnonymousTipsPanelBehaviour::AnonymousUI();
    auto* prompt = ui.AnonymousTipsPanel->GetComponent<AnonymousTipsPanelBehaviour>();
    ui.AnonymousTipsPanel->SetActive(true);
    const std::string device = "device-uuid-9";
    const std::string sign = ToMD5::Encrypt(device);
    prompt->GetiOSUUIDCallback(zrt::String::New(device));
    ASSERT_TRUE(Pump([] { return SceneName() == "2_Hall"; }, true));
    ASSERT_EQ(guestLogin.Requests().size(), 1u);
    EXPECT_EQ(guestLogin.Requests()[0].method, "POST");
    EXPECT_EQ(guestLogin.Requests()[0].body, "machinesign=" + sign + "&UniqueSerial=serial-7");
    EXPECT_EQ(Typed(LoginPanelBehaviour::LoginUI().Input_Account), "guest_http");
    EXPECT_FALSE(ui.AnonymousTipsPanel->activeSelf());
    EXPECT_EQ(LoginRequest(0)["account"], "guest_http");
    EXPECT_EQ(LoginRequest(0)["password"], sign);
    EXPECT_EQ(UserInfo::str_UserID(), "1004");

    // Another code shows the answer's text for 3 s; an answer without '|' changes nothing.
    SceneName() = "1_Login";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    ui.AnonymousTipsPanel->SetActive(true);
    guestLogin.SetReply("/guest", Testing::WebReply(200, "2|设备已停用"));
    prompt->GetiOSUUIDCallback(zrt::String::New(device));
    ASSERT_TRUE(Pump([] { return TipsPanel::Lb_Tips() == "设备已停用"; }, true));
    TipsPanel::Update(3.0f);
    EXPECT_FALSE(TipsPanel::IsShown());
    EXPECT_TRUE(ui.AnonymousTipsPanel->activeSelf());
    guestLogin.SetReply("/guest", Testing::WebReply(200, "guest_http"));
    prompt->GetiOSUUIDCallback(zrt::String::New(device));
    ASSERT_TRUE(Pump([&] { return log.ContainsText("接收游客登录信息___guest_http"); }, true));
    EXPECT_FALSE(TipsPanel::IsShown());
    EXPECT_EQ(Received(90).size(), 1u);
    EXPECT_FALSE(log.ContainsText(device));

    // Under a crypto policy that refuses MD5 (asked of the library's default properties) the
    // device has no sign: that is said, and nothing is posted or sent under an empty one.
    ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
    prompt->GetiOSUUIDCallback(zrt::String::New(device));
    ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
    EXPECT_TRUE(log.ContainsText("guest login: the device's sign could not be made; nothing is sent"));
    EXPECT_EQ(TipsPanel::Lb_Tips(), "未知错误");
    // The digest allowed again, the next post is the only one after the refusal, and signed.
    prompt->GetiOSUUIDCallback(zrt::String::New(device));
    ASSERT_TRUE(Pump([&] { return guestLogin.Requests().size() >= 4; }, true));
    ASSERT_EQ(guestLogin.Requests().size(), 4u);
    EXPECT_EQ(guestLogin.Requests()[3].body, "machinesign=" + sign + "&UniqueSerial=serial-7");
    EXPECT_EQ(Received(90).size(), 1u);

    // Without an address nothing is posted.
    SettingsTesting::Set("lobby.anonymous_login_url", "");
    prompt->GetiOSUUIDCallback(zrt::String::New(device));
    EXPECT_TRUE(log.ContainsText("no guest login address is configured"));
    EXPECT_EQ(guestLogin.Requests().size(), 4u);
    EXPECT_EQ(ReadAnonymousLoginAnswer("0|a|b")->value, "a");
    EXPECT_EQ(ReadAnonymousLoginAnswer("|")->code, "");
}
} // namespace
