// The strongbox window in the script player: opened by the hall's strongbox button, its panels
// made from their prefabs, the keypad's keys, and a deposit against the scripted fake game
// server whose replies arrive through the game's event bus.
#include "game/Framework/EventMgr.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/Response.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/BankWindow.h"
#include "game/Strongbox/StrongboxStartup.h"
#include "game/Strongbox/Win_Bank.h"

#include "testing/LogCapture.h"
#include "testing/fake-game-server/ScenarioConnection.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{
using ZemraEngine::GameObject;

// The hall takes its own messages; the strongbox's are not among them.
struct HallIgnoringBank : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct&) override {}
};

class BankWindowTest : public FrameworkSceneTest
{
protected:
    // The strongbox as the player starts it: its classes, its frame hooks and the hall's hook
    // into it (a slot of the lobby's state, which its start-up registers).
    void RegisterStartup() override
    {
        FrameworkSceneTest::RegisterStartup();
        RegisterStrongboxStartup();
    }
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        UIMgr::GetInstance()->set_UIPrePath("UI/Skin1/");
        GameObject* root = GameObject::New("UI Root");
        Child(root, "UIWin");
        StorePrefab("UI/UI Root", root);
        StoreBankPrefabs();
        Response::SetLoadedScene(GameScene::Hall);
        Response::SetHandler(ResponseHandler::HallPanelController_Phone, &m_Hall);
        InstallServerMessageEvents();
        UserInfo::str_UserID() = "1001";
        Connect("strongbox.scenario");
    }
    void Connect(const std::string& scenario)
    {
        std::string error;
        m_Connection = std::make_unique<ScenarioConnection>();
        ASSERT_TRUE(m_Connection->Start(STRONGBOX_SCENARIOS "/" + scenario, error)) << error;
    }
    void TearDown() override
    {
        // The connection goes while the test's log capture still takes its closing line.
        m_Connection.reset();
        RemoveServerMessageEvents();
        SceneState::Reset();
        FrameworkSceneTest::TearDown();
    }
    static GameObject* Labelled(GameObject* parent, const char* name)
    {
        GameObject* go = Child(parent, name);
        go->AddComponent<UILabel>();
        return go;
    }
    // The panels as the game ships them, reduced to what the deposit and the keypad use.
    void StoreBankPrefabs()
    {
        GameObject* deposit = GameObject::New("Panel_BankDeposit");
        Child(Child(deposit, "Input"), "Label")->AddComponent<UILabel>();
        for (const char* label : {"ProtectPoints", "UsedPoints", "PassWord"})
            Labelled(deposit, label);
        for (const char* control : {"Label_PassError", "OKBtn", "DrawToggle", "CloseBtn", "AllMoneyBtn"})
            Child(deposit, control);
        StorePrefab("UI/Bank/Skin1/Panel_BankDeposit", deposit);

        GameObject* keypad = GameObject::New("Panel_BankInputNum");
        GameObject* input = Child(keypad, "Input");
        input->AddComponent<UIInput>();
        Labelled(input, "Label");
        Child(keypad, "DeleteBtn");
        Child(keypad, "CloseBtn");
        GameObject* keyboard = Child(keypad, "KeyBoard");
        keyboard->AddComponent<UIGrid>();
        GameObject* key = Child(keyboard, "Sprite");
        key->AddComponent<UISprite>();
        key->AddComponent<UIButton>();
        Labelled(key, "Label");
        StorePrefab("UI/Bank/Skin1/Panel_BankInputNum", keypad);

        GameObject* dialog = GameObject::New("Panel_DialogBox");
        Labelled(dialog, "Label_Title");
        Labelled(dialog, "Label_Content");
        for (const char* button : {"Btn_OK", "Btn_Cancle", "Btn_Yes"})
        {
            GameObject* control = Child(dialog, button);
            control->AddComponent<UIWidgetContainer>();
            Labelled(control, "Label");
        }
        StorePrefab("UI/Bank/Skin1/Panel_DialogBox", dialog);
    }
    // The live panel's (or dialog's) root in the window, by its name.
    static GameObject* PanelRoot(const char* name)
    {
        auto* window = UIMgr::GetInstance()->GetCurrentWindow();
        if (window == nullptr)
            return nullptr;
        ZemraEngine::Transform* found = window->WinParent()->transform()->Find(std::string(name) + "(Clone)");
        if (found == nullptr)
            found = window->WinParent()->transform()->Find(name);
        return found != nullptr ? found->gameObject() : nullptr;
    }
    static GameObject* Widget(const char* panel, const std::string& path)
    {
        GameObject* root = PanelRoot(panel);
        ZemraEngine::Transform* found = root != nullptr ? root->transform()->Find(path) : nullptr;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    static std::string Label(const char* panel, const std::string& path)
    {
        GameObject* go = Widget(panel, path);
        return go != nullptr ? zrt::String::ToUTF8(go->GetComponent<UILabel>()->text()) : "<missing>";
    }
    static void Click(const char* panel, const std::string& path)
    {
        GameObject* go = Widget(panel, path);
        ASSERT_NE(go, nullptr) << panel << "/" << path;
        UIEventListener::Get(go)->OnClick();
    }
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        return m_Connection->RunFramesUntil(done);
    }

    LogCapture m_Log;
    HallIgnoringBank m_Hall;
    std::unique_ptr<ScenarioConnection> m_Connection;
};

TEST_F(BankWindowTest, HallButtonOpensTheDepositPanelWithTheBalances)
{
    RunHallHookByName(HallHook::OpenStrongbox, "strongbox");
    ASSERT_TRUE(IsStrongboxOpen());
    ASSERT_TRUE(RunFramesUntil([] { return Label("Panel_BankDeposit", "ProtectPoints") == "1,234,567"; }));
    EXPECT_EQ(Label("Panel_BankDeposit", "UsedPoints"), "12,345");
    EXPECT_FALSE(Widget("Panel_BankDeposit", "Label_PassError")->activeSelf());

    // The close button takes the window down; a later reply reaches no panel.
    Click("Panel_BankDeposit", "CloseBtn");
    EXPECT_FALSE(IsStrongboxOpen());
    EXPECT_EQ(PanelRoot("Panel_BankDeposit"), nullptr);
}

// A game's strongbox still open when the scene ends, which takes every window down: the
// strongbox forgets its window, and the next game opens a new one.
TEST_F(BankWindowTest, AWindowTakenDownWithTheSceneIsForgottenAndOpensAnew)
{
    OpenStrongboxFromGame();
    ASSERT_TRUE(IsStrongboxOpen());
    UIMgr::GetInstance()->DestroyAllWindow();
    EXPECT_FALSE(IsStrongboxOpen());
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow(), nullptr);
    OpenStrongboxFromGame();
    ASSERT_TRUE(IsStrongboxOpen());
    EXPECT_NE(UIMgr::GetInstance()->GetCurrentWindow(), nullptr);
}

// The panels are laid out on the game's 480-pixel screen: under a windows' root that spans 720
// (the dice game's) the window is scaled up to fill the same share of the screen; under one of
// 480 (the hall's and the main game's) it keeps its size.
TEST_F(BankWindowTest, TheWindowFillsTheShareOfTheScreenItsPanelsAreLaidOutFor)
{
    OpenStrongboxFromGame();
    ASSERT_TRUE(IsStrongboxOpen());
    GameObject* windows = UIMgr::GetInstance()->UIRoot();
    ASSERT_NE(windows, nullptr);
    auto* root = windows->AddComponent<::UIRoot>();
    for (const auto& [height, scale] : {std::pair{720, 1.5f}, std::pair{480, 1.0f}})
    {
        root->minimumHeight = root->maximumHeight = height;
        OpenStrongboxFromGame();
        ASSERT_TRUE(IsStrongboxOpen());
        const ZemraEngine::Vector3 shown =
            UIMgr::GetInstance()->GetCurrentWindow()->WinParent()->transform()->localScale();
        EXPECT_FLOAT_EQ(shown.x, scale) << height;
        EXPECT_FLOAT_EQ(shown.y, scale) << height;
    }
}

// The strongbox stopped with its window open and a password remembered, then started again in
// the same process: the new run has no window and no password of the first.
TEST_F(BankWindowTest, ASecondStartFindsNothingOfTheFirstWindow)
{
    RunHallHookByName(HallHook::OpenStrongbox, "strongbox");
    ASSERT_TRUE(IsStrongboxOpen());
    Bank::BankCode = "1%secret";
    TearDown();
    SetUp();
    EXPECT_FALSE(IsStrongboxOpen());
    EXPECT_FALSE(Bank::BankCode.has_value());
    RunHallHookByName(HallHook::OpenStrongbox, "strongbox");
    ASSERT_TRUE(IsStrongboxOpen());
    EXPECT_TRUE(RunFramesUntil([] { return Label("Panel_BankDeposit", "ProtectPoints") == "1,234,567"; }));
}

TEST_F(BankWindowTest, KeypadKeysEnterTheDepositWhichTheServerConfirms)
{
    RunHallHookByName(HallHook::OpenStrongbox, "strongbox");
    ASSERT_TRUE(RunFramesUntil([] { return Label("Panel_BankDeposit", "UsedPoints") == "12,345"; }));

    Click("Panel_BankDeposit", "Input");
    ASSERT_NE(PanelRoot("Panel_BankInputNum"), nullptr);
    // The keys in the grid's reading order, made from the hidden template.
    EXPECT_FALSE(Widget("Panel_BankInputNum", "KeyBoard/Sprite")->activeSelf());
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"1", "1"}, {"9", "9"}, {"10", "万"}, {"11", "0"}, {"12", "确定"}};
    for (const auto& [key, caption] : captions)
    {
        EXPECT_EQ(Label("Panel_BankInputNum", std::string("KeyBoard/") + key + "/Label"), caption) << key;
        EXPECT_TRUE(Widget("Panel_BankInputNum", std::string("KeyBoard/") + key)->activeSelf()) << key;
    }
    EXPECT_EQ(zrt::String::ToUTF8(
                  Widget("Panel_BankInputNum", "KeyBoard/12")->GetComponent<UISprite>()->spriteName()),
              "SetPointBtn_1_1");

    for (const char* key : {"3", "4", "5", "12"})
        Click("Panel_BankInputNum", std::string("KeyBoard/") + key);
    EXPECT_FALSE(UIMgr::GetInstance()->GetCurrentWindow()->ContainUIPanel<Panel_BankInputNum>())
        << "确定 closes the keypad";
    EXPECT_EQ(Label("Panel_BankDeposit", "PassWord"), "345");

    Click("Panel_BankDeposit", "OKBtn");
    EXPECT_EQ(Label("Panel_DialogBox", "Label_Content"), "确定存入？");
    Click("Panel_DialogBox", "Btn_OK");
    ASSERT_TRUE(RunFramesUntil([] { return Label("Panel_DialogBox", "Label_Content") == "存入成功！"; }));
    ASSERT_TRUE(m_Connection->ReceivedCountIs(3));
    EXPECT_EQ(m_Connection->ReceivedIds(), (std::vector<int32_t>{2001, 2003, 113}));
    EXPECT_EQ(m_Connection->Server().Received()[1].Text(), R"({"userid":"1001","point":"345"})");
    EXPECT_EQ(Label("Panel_BankDeposit", "ProtectPoints"), "1,234,912");
    EXPECT_EQ(Label("Panel_BankDeposit", "UsedPoints"), "12,000");
}
// The notice's 确定 takes down the window that holds the notice, from inside the button's own
// click: the click ends there, on nothing of the window.
TEST_F(BankWindowTest, TheNoticeWhoseConfirmTakesTheWindowDownEndsItsClickCleanly)
{
    m_Connection.reset();
    Connect("strongbox-refused.scenario");
    RunHallHookByName(HallHook::OpenStrongbox, "strongbox");
    ASSERT_TRUE(
        RunFramesUntil([] { return Label("Panel_DialogBox", "Label_Content") == "链接失败，请稍后重试"; }));
    GameObject* confirm = Widget("Panel_DialogBox", "Btn_Yes");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->activeSelf());
    Click("Panel_DialogBox", "Btn_Yes");
    EXPECT_FALSE(IsStrongboxOpen());
    EXPECT_FALSE(ZemraEngine::Object::Alive(confirm));
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow(), nullptr);
    Frames(3);
    EXPECT_EQ(m_Log.ErrorsOtherThan({}), std::vector<std::string>{});
}
} // namespace
