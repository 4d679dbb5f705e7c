// The login buttons: the settings reader's layouts by LoginWay, ButtonType and ShowWay, the
// panel laying its three slots out in the script player, the fixed set of button actions, and
// the operator alerts of the first external-login button and the five minutes.

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "base/Utilities/Settings.h"
#include "game/Bridge/BridgeState.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Lobby/ButtonSettings.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/Tests/LobbyFlowFixture.h"
#include "game/Lobby/ThirdLoginPanel.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <gtest/gtest.h>

using ZemraEngine::GameObject;

namespace
{
// Three layouts; four looks of types 1 to 4 (the fourth's caption holds "None" inside a word).
const char kLoginButtons[] =
    R"({"ButtonNum":[)"
    R"({"showBtnNum":3,"showBtn0":0,"showBtn1":1,"showBtn2":2},)"
    R"({"showBtnNum":2,"showBtn0":2,"showBtn1":0},)"
    R"({"showBtnNum":4,"showBtn0":0,"showBtn1":1,"showBtn2":2,"showBtn3":0}],)"
    R"("ButtonSetting":[)"
    R"({"type":1,"BtnColor":"Btn_Blue","BtnName":"账号登录","BtnIcom":"None","BtnAction":"OnBtn_AccountLoginClick"},)"
    R"({"type":2,"BtnColor":"Btn_Green","BtnName":"游客登录","BtnIcom":"Icon_Guest","BtnAction":"OnBtn_AnonymousLoginClick"},)"
    R"({"type":3,"BtnColor":"Btn_Orange","BtnName":"None","BtnIcom":"Icon_3001","BtnAction":"OnBtn_3001LoginClick"},)"
    R"({"type":4,"BtnColor":"Btn_Red","BtnName":"NoneSuch","BtnIcom":"Icon_X","BtnAction":"Awake"}]})";

std::vector<int32_t> Slots(const SettingLayout& layout)
{
    std::vector<int32_t> slots;
    for (const SettingButton& button : layout.buttons)
        slots.push_back(button.slot);
    return slots;
}

std::vector<int32_t> Settings(const SettingLayout& layout)
{
    std::vector<int32_t> settings;
    for (const SettingButton& button : layout.buttons)
        settings.push_back(button.setting);
    return settings;
}

TEST(ButtonSettingsTest, LayoutsPickSlotsAndLooksAndStopAtTheFirstFault)
{
    struct Case
    {
        const char* name;
        std::string text;
        int32_t layout;
        std::array<int32_t, 3> looks;
        std::vector<int32_t> slots, settings;
        bool complete;
    };
    const std::string numbersAsText =
        R"({"ButtonNum":[{"showBtnNum":"2","showBtn0":"2","showBtn1":"0"}],)"
        R"("ButtonSetting":[{"BtnName":"a","BtnIcom":"b"},{"BtnName":"c","BtnIcom":"d"}]})";
    // Above the signed 64-bit range: the parser keeps it unsigned.
    const std::string countPastInt64 = R"({"ButtonNum":[{"showBtnNum":18446744073709551615}]})";
    const std::vector<Case> cases = {
        {"three slots, one look each", kLoginButtons, 0, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, true},
        {"every slot look 0", kLoginButtons, 0, {0, 0, 0}, {0, 1, 2}, {0, 0, 0}, true},
        {"layout order, not slot order", kLoginButtons, 1, {0, 1, 2}, {2, 0}, {2, 0}, true},
        {"more buttons than slots", kLoginButtons, 2, {0, 1, 2}, {}, {}, false},
        {"a look past the table stops there", kLoginButtons, 0, {1, 9, 0}, {0}, {1}, false},
        {"numbers as decimal text", numbersAsText, 0, {1, 0, 0}, {2, 0}, {0, 1}, true},
        {"no such layout", kLoginButtons, 5, {0, 0, 0}, {}, {}, false},
        {"not JSON", "{\"ButtonNum\":", 0, {0, 0, 0}, {}, {}, false},
        {"a count past int64", countPastInt64, 0, {0, 0, 0}, {}, {}, false},
    };
    for (const Case& c : cases)
    {
        const SettingLayout layout = ReadSettingLayout(c.text, c.layout, c.looks);
        EXPECT_EQ(Slots(layout), c.slots) << c.name;
        EXPECT_EQ(Settings(layout), c.settings) << c.name;
        EXPECT_EQ(layout.error.empty(), c.complete) << c.name << ": " << layout.error;
    }
    const SettingLayout tooMany = ReadSettingLayout(kLoginButtons, 2, {0, 1, 2});
    EXPECT_EQ(tooMany.count, 4);

    // "None" anywhere in the value's JSON text hides that part.
    const SettingLayout looks = ReadSettingLayout(kLoginButtons, 0, {0, 2, 3});
    ASSERT_EQ(looks.buttons.size(), 3u);
    EXPECT_EQ(looks.buttons[0].caption, "账号登录");
    EXPECT_EQ(looks.buttons[0].icon, std::nullopt);
    EXPECT_EQ(looks.buttons[1].caption, std::nullopt);
    EXPECT_EQ(looks.buttons[1].icon, "Icon_3001");
    EXPECT_EQ(looks.buttons[2].caption, std::nullopt);
    EXPECT_EQ(looks.buttons[2].type, 4);
    EXPECT_EQ(looks.buttons[1].sprite, "Btn_Orange");
    EXPECT_EQ(looks.buttons[1].action, "OnBtn_3001LoginClick");
}

// The operator alert client's requests, as the alert service on loopback would receive them.
struct Alert
{
    std::string url, key, to, subject, content;
};
class AlertRecorder final : public IOperatorAlerts
{
public:
    void PostEmail(const std::string& url, const std::string& key, const std::string& addr,
                   const std::string& subject, const std::string& content) override
    {
        m_Posts.push_back({url, key, addr, subject, content});
    }
    void PostPhone(const std::string& url, const std::string& key, const std::string& phone) override
    {
        m_Posts.push_back({url, key, phone, "", ""});
    }
    std::vector<Alert> m_Posts;
};
std::vector<std::pair<int32_t, std::string>>& LoginShellEvents()
{
    static std::vector<std::pair<int32_t, std::string>> events;
    return events;
}

class ThirdLoginPanelTest : public LobbyFlowTest
{
protected:
    void SetUp() override
    {
        LobbyFlowTest::SetUp();
        LoginShellEvents().clear();
        // The alert client's slot is the running bridge's: its state starts at once.
        RegisterBridgeStateStartup();
        OperatorAlerts::Set(&m_Alerts);
        SettingsTesting::Set("alerts.address", "127.0.0.1:9");
        SettingsTesting::Set("alerts.emails", "ops@example.org,duty@example.org");
        SettingsTesting::Set("alerts.phones", "1001,1002");
        GlobalPanelBehaviour::SetShellEventSender([](int32_t id, const std::string& text)
                                                  { LoginShellEvents().emplace_back(id, text); });
        GameInfoForConfig::UniqueSerial() = "serial-7";
        GameInfoForConfig::LoginWay() = 0;
        auto* settings = CreateObjectFromCode<TextAsset>();
        settings->SetScriptString(kLoginButtons);
        StoreResource("JsonSetting/BtnLoginType",
                      zrt::Cast<ZemraEngine::Object>(ScriptingObjectFromNative(settings)));
    }
    void TearDown() override
    {
        OperatorAlerts::Set(nullptr);
        SettingsTesting::Clear();
        LobbyFlowTest::TearDown();
    }
    // The login scene's button panel, the login panel and the guest prompt.
    void LoadScene()
    {
        GameObject* root = GameObject::New("UI Root");
        m_Login = Child(root, "LoginPanel");
        m_Guest = Child(root, "AnonymousTipsPanel");
        for (const char* button : {"Btn_AnonymousCancel", "Btn_AnonymousSure"})
            Child(m_Guest, button);
        m_Guest->AddComponent<AnonymousTipsPanelBehaviour>();
        m_Panel = Child(root, "ThirdLoginPanel");
        for (int i = 0; i < 3; ++i)
        {
            GameObject* button = Child(m_Panel, "Btn_Click" + std::to_string(i));
            button->AddComponent<UISprite>();
            Child(button, "Label")->AddComponent<UILabel>();
            Child(button, "Icon")->AddComponent<UISprite>();
        }
        m_Panel->AddComponent<ThirdLoginPanelBehaviour>();
        LoginPanelBehaviour::LoginUI().LoginPanel = m_Login;
        Frame();
    }
    // One frame of five minutes (the engine otherwise caps a frame's time step).
    static void FiveMinutes()
    {
        Zemra::TimeManager& time = Zemra::GetTimeManager();
        const float step = time.GetMaximumAllowedTimestep();
        time.SetMaximumAllowedTimestep(301.0f);
        Frame(301.0);
        time.SetMaximumAllowedTimestep(step);
    }
    static GameObject* Slot(int i) { return ThirdLoginPanelBehaviour::ThirdLoginUI().Btn_Click[i]; }
    static GameObject* Part(int slot, const char* name)
    {
        return Slot(slot)->transform()->Find(name)->gameObject();
    }
    static std::string Caption(int slot)
    {
        return zrt::String::ToUTF8(Part(slot, "Label")->GetComponent<UILabel>()->text());
    }
    static std::string SpriteName(GameObject* go)
    {
        return zrt::String::ToUTF8(go->GetComponent<UISprite>()->spriteName());
    }

    AlertRecorder m_Alerts;
    GameObject* m_Panel = nullptr;
    GameObject* m_Login = nullptr;
    GameObject* m_Guest = nullptr;
};

TEST_F(ThirdLoginPanelTest, TheConfigurationChoosesTheLayoutAndEachSlotsLook)
{
    LogCapture log;
    // LoginWay 9 is layout 1 (slots 2 and 0); ButtonType gives slot 0 look 2, slot 2 look 1.
    GameInfoForConfig::LoginWay() = 9;
    GameInfoForConfig::ButtonType() = 0x010002;
    LoadScene();
    EXPECT_TRUE(Slot(0)->activeSelf());
    EXPECT_FALSE(Slot(1)->activeSelf());
    EXPECT_TRUE(Slot(2)->activeSelf());
    EXPECT_EQ(SpriteName(Slot(0)), "Btn_Orange");
    EXPECT_FALSE(Part(0, "Label")->activeSelf());
    EXPECT_TRUE(Part(0, "Icon")->activeSelf());
    EXPECT_EQ(SpriteName(Part(0, "Icon")), "Icon_3001");
    EXPECT_EQ(SpriteName(Slot(2)), "Btn_Green");
    EXPECT_EQ(Caption(2), "游客登录");

    // The guest look's button shows the guest prompt.
    UIEventListener::Get(Slot(2))->OnClick();
    EXPECT_TRUE(m_Guest->activeSelf());
    EXPECT_TRUE(log.ContainsText("AnonymousLogin"));
}

TEST_F(ThirdLoginPanelTest, AShowWayLookStaysHiddenAndTooManyButtonsShowNone)
{
    {
        LogCapture log;
        GameInfoForConfig::ButtonType() = 0x020100;
        GameInfoForConfig::ShowWay() = 2;
        LoadScene();
        EXPECT_TRUE(Slot(0)->activeSelf());
        EXPECT_FALSE(Slot(1)->activeSelf());
        EXPECT_TRUE(Slot(2)->activeSelf());
        EXPECT_TRUE(log.ContainsText("隐藏按钮1"));
        // The account look: shows the login panel and hides the buttons.
        UIEventListener::Get(Slot(0))->OnClick();
        EXPECT_TRUE(m_Login->activeSelf());
        EXPECT_FALSE(m_Panel->activeSelf());
    }
    LogCapture log;
    ThirdLoginPanelBehaviour::thirdLoginPanel()->ShowLoginButton(2, 0);
    EXPECT_TRUE(log.ContainsText("length == 4 ThirdLoginUI.Btn_Click.Length == 3"));
}

TEST_F(ThirdLoginPanelTest, AnActionOutsideTheFixedSetDoesNothing)
{
    LogCapture log;
    // Slot 0 takes look 3, whose action names a method of the panel itself.
    GameInfoForConfig::ButtonType() = 3;
    LoadScene();
    ASSERT_TRUE(Slot(0)->activeSelf());
    EXPECT_FALSE(Part(0, "Label")->activeSelf()); // "NoneSuch" holds "None"
    UIEventListener::Get(Slot(0))->OnClick();
    EXPECT_TRUE(log.ContainsText("login button: no action \"Awake\""));
    EXPECT_TRUE(m_Panel->activeSelf());
    EXPECT_FALSE(BtnLoginHelp::Call("OnBtn_ClickClick"));
}

TEST_F(ThirdLoginPanelTest, TheFourthExternalLoginPressAlertsTheOperatorsAndStillLogsIn)
{
    LogCapture log;
    GlobalClass::bLoginErrorSendServer() = true;
    GameInfoForConfig::ButtonType() = 2; // slot 0: the external login 3001
    LoadScene();
    for (int press = 1; press <= 3; ++press)
        UIEventListener::Get(Slot(0))->OnClick();
    EXPECT_TRUE(m_Alerts.m_Posts.empty());
    // The fourth: an e-mail to both operator addresses and a message to both numbers.
    UIEventListener::Get(Slot(0))->OnClick();
    const std::vector<Alert>& posts = m_Alerts.m_Posts;
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0].url, "http://127.0.0.1:9/email");
    EXPECT_EQ(posts[0].key, "mosaic_9");
    EXPECT_EQ(posts[0].to, "ops@example.org");
    EXPECT_EQ(posts[1].to, "duty@example.org");
    EXPECT_EQ(posts[0].subject, "登陆失败警告");
    EXPECT_EQ(posts[0].content.rfind("失败时间:", 0), 0u);
    EXPECT_NE(posts[0].content.find(" 渠道id:serial-7 失败原因:点击三次登陆无法登陆."), std::string::npos);
    EXPECT_EQ(posts[2].url, "http://127.0.0.1:9/phone");
    EXPECT_EQ(posts[2].to, "1001");
    EXPECT_EQ(posts[3].to, "1002");
    EXPECT_EQ(LoginShellEvents(), (std::vector<std::pair<int32_t, std::string>>(4, {3001, ""})));
    EXPECT_TRUE(log.ContainsText("### [Zemra] LoginByAnySDKClick 3001"));
    UIEventListener::Get(Slot(0))->OnClick();
    EXPECT_EQ(posts.size(), 8u);

    // Five minutes on the login scene: the other alert.
    FiveMinutes();
    ASSERT_EQ(posts.size(), 12u);
    EXPECT_NE(posts[8].content.find(" 失败原因:5分钟无法登陆成功."), std::string::npos);
}

TEST_F(ThirdLoginPanelTest, WithAlertsOffNothingIsSent)
{
    LogCapture log;
    GameInfoForConfig::ButtonType() = 2;
    LoadScene();
    for (int press = 1; press <= 5; ++press)
        UIEventListener::Get(Slot(0))->OnClick();
    FiveMinutes();
    EXPECT_TRUE(m_Alerts.m_Posts.empty());
    EXPECT_EQ(GlobalClass::iLoginNum(), 5);
}

TEST(LoginAlertsTest, TheReportNamesTheTimeTheSerialAndTheReason)
{
    // The configuration's record is the running network layer's.
    GameNetRun net;
    GameInfoForConfig::UniqueSerial() = "ch-9";
    std::tm time{};
    time.tm_year = 116;
    time.tm_mon = 2;
    time.tm_mday = 2;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(LoginAlerts::Report(LoginAlerts::kFiveMinutes, time),
              "失败时间:2016-03-02 14:05:09 渠道id:ch-9 失败原因:5分钟无法登陆成功.");
}
} // namespace
