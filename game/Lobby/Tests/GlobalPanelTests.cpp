// The shared panel and the tip panel in the script player: the nine shared panels made once
// with the start scene's scale, the shell asked for the serial, a second shared panel that
// makes nothing again, and the tip panel's widgets following the tips.

#include "Runtime/Input/InputManager.h"
#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/BridgeState.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/PrefabTest.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/Tests/LobbySceneFixture.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/NetStartup.h"
#include "game/Net/SocketWork.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-soap-service/FakeSoapService.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <gtest/gtest.h>

using ZemraEngine::GameObject;

namespace
{
std::vector<std::pair<int32_t, std::string>>& ShellEvents()
{
    static std::vector<std::pair<int32_t, std::string>> events;
    return events;
}

class GlobalPanelTest : public LobbySceneTest<FrameworkSceneTest>
{
protected:
    void SetUp() override
    {
        LobbySceneTest::SetUp();
        // The previous test's player shut down with a shared panel alive, whose quit request
        // marked the quit as confirmed.
        GameClass::isquitAtOnce = false;
        ShellEvents().clear();
        GlobalPanelBehaviour::SetShellEventSender([](int32_t id, const std::string& text)
                                                  { ShellEvents().emplace_back(id, text); });
        for (const char* name : {"PropsPanel", "PayChoicePanel", "BuyTipsPanel", "AnonymousPanel",
                                 "ClubDolePanel", "ReceiveClubPanel", "ClubTipsPanel"})
            StorePrefab(std::string("GlobalPanelPrefabs/") + name, GameObject::New(name));
        GameObject* quit = GameObject::New("QuitPanel");
        for (const char* button : {"Btn_ChangeAccount", "Btn_CloseQuit", "Btn_Quit", "Btn_Back"})
            Child(quit, button);
        quit->AddComponent<QuitPanelBehaviour>();
        StorePrefab("GlobalPanelPrefabs/QuitPanel", quit);
        // The tip panel as the game ships it: its label and three buttons below the root.
        GameObject* tips = GameObject::New("TipsPanel");
        Child(tips, "Label_Tips")->AddComponent<UILabel>();
        for (const char* button : {"Btn_TipsSure", "Btn_TipsCancel", "Btn_Yes"})
            Child(tips, button);
        tips->AddComponent<TipsPanelBehaviour>();
        StorePrefab("GlobalPanelPrefabs/TipsPanel", tips);
        m_Root = GameObject::New("UI Root");
        m_Root->transform()->set_localScale(ZemraEngine::Vector3(0.5f, 0.5f, 0.5f));
    }
    void TearDown() override
    {
        GameClass::isquitAtOnce = false;
        Bank::BankCode = std::nullopt;
        LobbySceneTest::TearDown();
    }

    // The back key goes down and up within one frame.
    static void PressBackKey()
    {
        constexpr int32_t kEscape = 27;
        Zemra::GetInputManager().SetKeyState(kEscape, true);
        Zemra::GetInputManager().SetKeyState(kEscape, false);
        Frame();
    }

    GameObject* m_Root = nullptr;
};

TEST_F(GlobalPanelTest, TheSharedPanelsAreMadeOnceAndTheShellIsAskedForTheSerial)
{
    LogCapture log;
    GameObject* global = GameObject::New("GlobalPanel");
    global->AddComponent<GlobalPanelBehaviour>();
    ASSERT_NE(GlobalPanelBehaviour::PanelList(), nullptr);
    ASSERT_EQ(GlobalPanelBehaviour::PanelList()->Count(), 9);
    const char* order[] = {"PropsPanel",    "PayChoicePanel",   "QuitPanel",
                           "BuyTipsPanel",  "AnonymousPanel",   "TipsPanel",
                           "ClubDolePanel", "ReceiveClubPanel", "ClubTipsPanel"};
    for (int32_t i = 0; i < 9; ++i)
    {
        GameObject* panel = (*GlobalPanelBehaviour::PanelList())[i];
        EXPECT_EQ(panel->name(), std::string(order[i]) + "(Clone)");
        EXPECT_EQ(panel->transform()->localScale().x, 0.5f);
        EXPECT_EQ(panel->transform()->position().z, -2.0f);
    }
    EXPECT_EQ(ShellEvents(), (std::vector<std::pair<int32_t, std::string>>{{3000, ""}}));

    // The start scene loaded again: its shared panel removes itself and makes nothing.
    GameObject* again = GameObject::New("GlobalPanel");
    again->AddComponent<GlobalPanelBehaviour>();
    Frame();
    EXPECT_EQ(GlobalPanelBehaviour::PanelList()->Count(), 9);
    EXPECT_EQ(ShellEvents().size(), 1u);
    EXPECT_FALSE(ZemraEngine::Object::Alive(again));
    EXPECT_TRUE(log.ContainsText("GlobalPanel exists already"));
}

TEST_F(GlobalPanelTest, TheTipPanelShowsTheConnectingTipAndItsButtonsHide)
{
    LogCapture log;
    GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    Frame(); // the tip panel starts: "正在连接服务器..." for 10 s
    TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel();
    ASSERT_TRUE(ZemraEngine::Object::Alive(panel));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(zrt::String::ToUTF8(panel->Label_Tips->GetComponent<UILabel>()->text()), "正在连接服务器...");

    TipsPanel::SetTipsPanel(TipsEnum::ID1012, TipsPanel::kNoExpiry, 1);
    EXPECT_FALSE(panel->Btn_TipsSure->activeSelf());
    EXPECT_TRUE(panel->Btn_Yes->activeSelf());
    TipsPanel::SetTipsPanel(TipsEnum::ID1000, 4, 2);
    EXPECT_TRUE(panel->Btn_TipsSure->activeSelf());
    EXPECT_FALSE(panel->Btn_Yes->activeSelf());
    UIEventListener::Get(panel->Btn_TipsSure)->OnClick();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(TipsPanel::IsShown());
}

TEST_F(GlobalPanelTest, AStartSceneWithoutItsRootAsksTheShellNothing)
{
    LogCapture log;
    ZemraEngine::Object::DestroyImmediate(m_Root);
    GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    EXPECT_EQ(GlobalPanelBehaviour::PanelList()->Count(), 9);
    EXPECT_TRUE(ShellEvents().empty());
    EXPECT_TRUE(log.ContainsText("has no \"UI Root\""));
}
TEST_F(GlobalPanelTest, TheBackKeyOpensAndClosesTheQuitDialogAndItsQuitButtonQuits)
{
    LogCapture log;
    GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    Frame();
    GameObject* dialog = QuitPanelBehaviour::QuitUI().Go_QuitPanel;
    ASSERT_TRUE(ZemraEngine::Object::Alive(dialog));
    EXPECT_FALSE(dialog->activeSelf());

    PressBackKey();
    EXPECT_TRUE(dialog->activeSelf());
    Frame(); // held over no further frame: nothing changes
    EXPECT_TRUE(dialog->activeSelf());
    GameClass::isquitAtOnce = true;
    PressBackKey();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(GameClass::isquitAtOnce);

    PressBackKey();
    UIEventListener::Get(QuitPanelBehaviour::QuitUI().Btn_Back)->OnClick();
    EXPECT_FALSE(dialog->activeSelf());

    Bank::BankCode = "1234";
    UIEventListener::Get(QuitPanelBehaviour::QuitUI().Btn_Quit)->OnClick();
    ZemraEngine::Application::CancelQuit();
    EXPECT_TRUE(GameClass::isquitAtOnce);
    EXPECT_FALSE(Bank::BankCode.has_value());
    EXPECT_TRUE(log.ContainsText("退出大厅"));
}

TEST_F(GlobalPanelTest, WithTheExternalExitConfiguredTheBackKeyOpensNoDialog)
{
    LogCapture log;
    GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    Frame();
    GameInfoForConfig::QuitGameType() = 1;
    PressBackKey();
    GameInfoForConfig::QuitGameType() = 0;
    EXPECT_FALSE(QuitPanelBehaviour::QuitUI().Go_QuitPanel->activeSelf());
}
TEST_F(GlobalPanelTest, TheShellsMessagesReachTheirEntryPointsByName)
{
    LogCapture log;
    GameObject* global = GameObject::New("GlobalPanel");
    global->AddComponent<GlobalPanelBehaviour>();
    Frame();
    auto preference = [](const char* key)
    { return zrt::String::ToUTF8(ZemraEngine::PlayerPrefs::GetString(zrt::String::New(key))); };

    global->SendMessage("MusicEnabled", zrt::String::New("1"));
    EXPECT_EQ(preference("Toggle_Music"), "True");
    EXPECT_EQ(preference("Toggle_Sound"), "True");
    global->SendMessage("MusicEnabled", zrt::String::New("yes"));
    EXPECT_EQ(preference("Toggle_Music"), "False");
    EXPECT_EQ(preference("Toggle_Sound"), "False");

    // Outside the hall the logout does nothing; the account change returns to the login
    // scene with the last inputs.
    global->SendMessage("LOGOUT_GAME");
    EXPECT_FALSE(LoginClass::isclearEdit());
    global->SendMessage("BaiduChangeAccount", zrt::String::New("someone"));
    EXPECT_TRUE(LoginClass::isclearEdit());
    ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New("Toggle_Music"));
    ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New("Toggle_Sound"));

    // The store's success without a receipt (or an order number) cannot be verified: the scene
    // shows the failed purchase instead of nothing, and nothing waits for a verification.
    for (const char* unreadable : {"6.00,A1#6.00#", "6.00,A1#6.00", "6.00", ""})
    {
        PayState::isShowPayTip() = false;
        PayInfo::str_Pay_errorCause() = std::nullopt;
        global->SendMessage("PaySuccess", zrt::String::New(unreadable));
        EXPECT_TRUE(PayState::isShowPayTip()) << unreadable;
        EXPECT_EQ(PayInfo::str_Pay_errorCause(), "4000") << unreadable;
        EXPECT_EQ(PayResults::PendingCount(), 0u) << unreadable;
    }
    PayState::isShowPayTip() = false;
}

TEST_F(GlobalPanelTest, TheFirstQuitRequestOpensTheQuitDialogAndASecondQuits)
{
    LogCapture log;
    GameObject* global = GameObject::New("GlobalPanel");
    global->AddComponent<GlobalPanelBehaviour>();
    Frame();
    GameObject* dialog = QuitPanelBehaviour::QuitUI().Go_QuitPanel;
    ASSERT_FALSE(dialog->activeSelf());
    global->SendMessage("OnApplicationQuit");
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_TRUE(GameClass::isquitAtOnce);

    // Confirmed: the logout goes to the server (no connection here: refused and logged).
    global->SendMessage("OnApplicationQuit");
    ZemraEngine::Application::CancelQuit();
    EXPECT_TRUE(log.ContainsText("SendJsonMsg 10001"));
}
TEST(GlobalPanelEntryPointsTest, OnlyTheShellsEntryPointsAreOpenToOutsideSenders)
{
    for (const char* method : {"PaySuccess", "PayFailure", "LoginMsg3rd", "MusicEnabled", "LOGOUT_GAME"})
        EXPECT_TRUE(GlobalPanelBehaviour::IsShellEntryPoint(method)) << method;
    for (const char* method : {"Awake", "Update", "OnDestroy", "OnApplicationQuit", "paysuccess", ""})
        EXPECT_FALSE(GlobalPanelBehaviour::IsShellEntryPoint(method)) << method;
}

// The developer keys' way back to the login, as the lobby step registers it.
TEST(LobbyLoginReturnTest, RefillsTheLoginAndReportsTheLevelFailed)
{
    // The analytics slot is the running bridge's, the login's record the network layer's.
    StateStepRun run(
        []
        {
            RegisterBridgeStateStartup();
            RegisterGameNetStartup();
        });
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    LobbyLoginReturn loginReturn;
    loginReturn.SetClearEdit();
    EXPECT_TRUE(LoginClass::isclearEdit());
    loginReturn.FailLevel("2_Hall");
    ASSERT_EQ(kit.Reports().size(), 1u);
    EXPECT_EQ(kit.Reports()[0], (AnalyticsReport{"UM_FAIL_LEVEL", {"2_Hall"}}));
    PluginsSDK::SetAnalytics(nullptr);
}
namespace
{
std::vector<std::string>& LostConnectionScenes()
{
    static std::vector<std::string> scenes;
    return scenes;
}
} // namespace

// A server that closes the connection: the loaded scene hears of the loss in every frame
// while it lasts (so its notice is raised again above windows opened after it), not once.
TEST_F(GlobalPanelTest, ALostConnectionIsHandedToTheSceneInEveryFrameWhileItLasts)
{
    LogCapture log;
    FakeGameServer::Script script;
    std::string error;
    ASSERT_TRUE(FakeGameServer::ParseScript("on connect\n    close delay=20\n", script, error)) << error;
    FakeGameServer::FakeGameServer server(script);
    ASSERT_TRUE(server.Start());
    const GlobalPanelBehaviour::LostConnectionHandler previous =
        GlobalPanelBehaviour::GetLostConnectionHandler();
    LostConnectionScenes().clear();
    GlobalPanelBehaviour::SetLostConnectionHandler([](const std::string& scene)
                                                   { LostConnectionScenes().push_back(scene); });
    GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    Frame();
    EXPECT_TRUE(LostConnectionScenes().empty()); // no connection yet: nothing is lost

    SocketWork::SocketConnectForWebIp(
        Testing::FakeSoapService::EncryptedServerList("127.0.0.1:" + std::to_string(server.Port())));
    EXPECT_TRUE(server.WaitForAccepted(1, kTestWaitDeadline));
    // Lost once it was made (the client reports the close): a connection still being made is
    // not connected either. The receiving thread and the keep-alive thread each report it; the
    // keep-alive's report ("SendMsgError0") may come well after the other's on a loaded machine,
    // so the test waits for both while its capture takes them.
    const bool lost = WaitUntil(
        [&log]
        {
            SocketWork::Update();
            const auto socket = SocketWork::PySocket();
            return socket != nullptr && log.ContainsText("判断到断开链接 ReceiveMsgError") &&
                   log.ContainsText("判断到断开链接 SendMsgError0") && !socket->IsConnect();
        });
    const size_t before = LostConnectionScenes().size();
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    const size_t handed = LostConnectionScenes().size() - before;
    GlobalPanelBehaviour::SetLostConnectionHandler(previous);
    ASSERT_TRUE(lost);
    EXPECT_EQ(handed, 5u);
    ASSERT_FALSE(LostConnectionScenes().empty());
    EXPECT_EQ(LostConnectionScenes().back(),
              zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
}
} // namespace
