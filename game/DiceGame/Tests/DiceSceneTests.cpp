// The dice scene's behaviour in the script player against the scripted fake game server
// (tools/fake-game-server/scenarios/dicegame.scenario), its windows made by the window manager
// from the panels' prefabs: the first window, the heartbeat on the frames' clock and its end
// with the scene, the entry's room creation into the room window and its join panel, the lost
// connection's and the back key's dialogs, and the room window: a whole round played by the
// room's owner, the countdown's last seconds, the shake and the stake keypad; the rules and the
// shop of either window.

#include "base/Utilities/Log.h"
#include "game/Bridge/BridgeStartup.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/DiceGame/DiceBehaviour.h"
#include "game/DiceGame/DiceModel.h"
#include "game/DiceGame/DiceRules.h"
#include "game/DiceGame/DiceScene.h"
#include "game/DiceGame/DiceWindows.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/UICustomSpriteAnimation.h"
#include "game/Framework/UIMgr.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"
#include "testing/fake-soap-service/FakeSoapService.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"
#include "toolkit/Interaction/Tweens/TweenScale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using ZemraEngine::GameObject;
using ZObject = ZemraEngine::Object;
using namespace std::chrono_literals;

namespace
{
SocketClass::SocketClass* gDiceSceneClient = nullptr;
SocketClass::SocketClass* DiceSceneClient()
{
    return gDiceSceneClient;
}

class DiceSceneTest : public FrameworkBodiesSceneTest
{
protected:
    // The dice game started as the player starts it, with the lobby (whose pay choice its shop
    // opens) and the bridge (whose shell slot its paste reaches): their classes, states and the
    // slots their steps fill.
    void RegisterStartup() override
    {
        FrameworkBodiesSceneTest::RegisterStartup();
        RegisterLobbyStartup();
        RegisterBridgeStartup();
        RegisterDiceGameStartup();
    }
    void SetUp() override
    {
        FrameworkBodiesSceneTest::SetUp();
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(DICE_SCENARIOS "/dicegame.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;
        Response::SetLoadedScene(GameScene::DiceGame);
        InstallServerMessageEvents();
        UserInfo::str_UserID() = "1001";
        UserInfo::str_Hall_totalScore() = "290000";
        UserInfo::str_UserNickname() = "Me";
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gDiceSceneClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&DiceSceneClient);
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                m_Client->Update();
                std::this_thread::sleep_for(1ms);
                return m_Connected;
            }));
    }
    void TearDown() override
    {
        if (ZObject::Alive(m_Controller))
            ZObject::DestroyImmediate(m_Controller);
        RemoveServerMessageEvents();
        JsonEvent::SetLiveClientQuery(nullptr);
        gDiceSceneClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        SceneState::Reset();
        FrameworkBodiesSceneTest::TearDown();
    }

    // The scene as the game's data holds it: the window manager's root and the windows'
    // panels among the resources (under "UI/Skin1/"), the controller's object.
    void LoadScene()
    {
        StoreWindowPrefabs();
        m_Controller =
            GameObject::New("DiceGameController")->AddComponent<DiceGame::DiceGameControllerBehaviour>();
        Frame(0.02);
    }
    static void Label(GameObject* parent, const std::string& name)
    {
        FrameworkSceneTest::At(parent, name)->AddComponent<UILabel>();
    }
    static void Sprite(GameObject* parent, const std::string& name)
    {
        FrameworkSceneTest::At(parent, name)->AddComponent<UISprite>();
    }
    // A control: the panels' click listeners reach it.
    static void Button(GameObject* parent, const std::string& name)
    {
        FrameworkSceneTest::At(parent, name)->AddComponent<UIWidgetContainer>();
    }
    static GameObject* Prefab(const std::string& folder, const char* name)
    {
        return StorePrefab("UI/Skin1/" + folder + name, GameObject::New(name));
    }
    static void StoreWindowPrefabs()
    {
        GameObject* root = GameObject::New("WindowRoot");
        Child(root, "UIWin");
        StorePrefab("UI/UI Root", root);

        GameObject* login = Prefab("Login/", "Panel_Login");
        Label(login, "InputAllPoints");
        for (const char* button :
             {"CreateRoomBtn", "JoinRoomBtn", "HelpBtn", "BackBtn", "AddBtn", "Btn_MyBank", "Btn_ClubDole"})
            Button(login, button);
        GameObject* join = Prefab("Login/", "Panel_JoinPrivateRoom");
        GameObject* input = Child(join, "Input");
        input->AddComponent<UIInput>();
        Label(input, "Tips/Label");
        for (const char* button : {"CloseBtn", "PasteBtn", "EnterBtn"})
            Button(join, button);
        GameObject* roomNumber = Prefab("Login/", "Panel_RoomPassWord");
        Label(roomNumber, "PassWord");
        Button(roomNumber, "OK");
        Button(roomNumber, "CloseBtn");
        GameObject* help = Prefab("Main/", "Panel_Help");
        Label(help, "ConentPanel/Content");
        Button(help, "CloseBtn");
        // Drawn by its own panel, the scrolling content by one above it.
        help->AddComponent<UIPanel>();
        FrameworkSceneTest::At(help, "ConentPanel")->AddComponent<UIPanel>();
        GameObject* dialog = Prefab("Common/", "Panel_DialogBox");
        for (const char* label : {"Label_Title", "Label_Content"})
            Label(dialog, label);
        for (const std::string button : {"Btn_OK", "Btn_Cancle", "Btn_Yes"})
        {
            Button(dialog, button);
            Label(dialog, button + "/Label");
        }
        BuildShop(Prefab("Common/", "Panel_PropShop"));
        BuildRoomWindow();
    }
    // The prop shop as the game's data holds it.
    static void BuildShop(GameObject* shop)
    {
        for (const char* label :
             {"Label_Props_NickName", "Label_Props_TotalScore", "Props3/Label_LoudSpeakerAmount",
              "Props3/Label_LuckyAmount", "BuyPropsInfo/Label_PropsAccount"})
            Label(shop, label);
        for (const char* button :
             {"Toggle_GameScore", "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps", "Btn_CloseProps",
              "BuyScoreInfo/Btn_BuyProps_Score", "BuyVIPInfo/Btn_BuyVIP", "BuyPropsInfo/Btn_BuyProps_Score",
              "BuyPropsInfo/Btn_AddPropsAccount", "BuyPropsInfo/Btn_MinusPropsAccount"})
            Button(shop, button);
        for (const char* page : {"Props0/Grid", "Props1/Grid", "Props2/Grid"})
            FrameworkSceneTest::At(shop, page);
        for (const std::string row : {"BuyScoreInfo", "BuyVIPInfo", "BuyPropsInfo"})
        {
            Label(shop, row + "/Label_Name");
            Label(shop, row + "/Label_Prices");
            Sprite(shop, row + "/Sprite");
        }
        LobbyWidgets::SetLabel(FrameworkSceneTest::At(shop, "BuyPropsInfo/Label_PropsAccount"), "1");
        // Drawn by its own panel, which the window manager lays over the window's; the points
        // page has one of its own, and its list's window another.
        shop->AddComponent<UIPanel>();
        FrameworkSceneTest::At(shop, "Props0")->AddComponent<UIPanel>();
        FrameworkSceneTest::At(shop, "Props0/Grid")->AddComponent<UIPanel>();
    }
    // The room window's panels as the game's data holds them.
    static void BuildRoomWindow()
    {
        GameObject* room = Prefab("Main/", "Panel_Main");
        for (const char* label :
             {"InputRoomPoints/Label", "InputAllPoints/Label", "AllIn_Label", "ReadyBtn/Label",
              "AutoBtn/Label", "RoomNum/RoomCode", "IsReadyBtn", "Win/Label", "Lost/Label",
              "CallDicePiont/Label", "ModifyRoomBtn/Label", "CallDiceBtn/Label"})
            Label(room, label);
        for (const char* button : {"ReadyBtn", "AutoBtn", "OpenBtn", "NotOpenBtn", "ModifyRoomBtn", "BackBtn",
                                   "RoomNum/BtnRoomNum", "CallDiceBtn", "CallDicePiont/CloseFirstDiceBtn",
                                   "Btn_MyBank", "Btn_ClubDole", "AddBtn", "HelpBtn"})
            Button(room, button);
        FrameworkSceneTest::At(room, "ReadyBtn")->AddComponent<UIButton>();
        // The stake button takes clicks through its collider, which its rest switches off.
        FrameworkSceneTest::At(room, "ModifyRoomBtn")->AddComponent<ZemraEngine::BoxCollider>();
        FrameworkSceneTest::At(room, "ModifyRoomBtn")->AddComponent<UIButton>();
        FrameworkSceneTest::At(room, "FirstCallDice");
        Sprite(room, "CallDicePiont/Sprite");
        for (const std::string block : {"Owner", "Opponent"})
        {
            for (const char* label : {"/Name/Label", "/Name/Point", "/Piont/Label"})
                Label(room, block + label);
            Sprite(room, block + "/Piont/Sprite");
            Sprite(room, block + "/Dice");
            for (int die = 1; die <= 5; ++die)
            {
                Sprite(room, block + "/Result/Die" + std::to_string(die));
                GameObject* placed =
                    FrameworkSceneTest::At(room, block + "/Result/Die" + std::to_string(die));
                const ZemraEngine::Vector3 place(-104.0f + 52.0f * float(die - 1), 0, 0);
                placed->transform()->set_localPosition(place);
                // Its move (0.3 s of game time from its place) and growth, stored switched off.
                auto* move = placed->AddComponent<TweenPosition>();
                move->from = move->to = place;
                move->duration = 0.3f;
                move->ignoreTimeScale = false;
                move->set_enabled(false);
                auto* grow = placed->AddComponent<TweenScale>();
                grow->ignoreTimeScale = false;
                grow->set_enabled(false);
            }
        }
        GameObject* call = Prefab("Main/", "Panel_CallDice");
        Label(call, "LabelTitle");
        for (const char* button : {"Up", "Down", "CloseBtn"})
            Button(call, button);
        for (int count = 1; count <= 5; ++count)
        {
            Button(call, "NumBtn/Count" + std::to_string(count));
            Label(call, "NumBtn/Count" + std::to_string(count) + "/Label");
        }
        for (int face = 1; face <= 6; ++face)
            Button(call, "DicePoint/" + std::to_string(face));
        call->AddComponent<UIPanel>();
        GameObject* keypad = Prefab("Main/", "Panel_PointSetting");
        Label(keypad, "PassWord");
        Label(keypad, "AllIn_Label");
        for (const char* button : {"ClearBtn", "AllInBtn", "CloseBtn", "KeyBoard/Sprite"})
            Button(keypad, button);
        Label(keypad, "KeyBoard/Sprite/Label");
        // The key template stays hidden; the keypad shows its copies.
        FrameworkSceneTest::At(keypad, "KeyBoard/Sprite")->SetActive(false);
        GameObject* countdown = Prefab("Main/", "Panel_TimeTips");
        countdown->AddComponent<UIPanel>();
        Sprite(countdown, "Anchor/Pos/Ratio");
        Label(countdown, "Anchor/Pos/Label");
        // The bob: 12 pixels up in 0.3 s of game time, stored switched off.
        auto* bob = FrameworkSceneTest::At(countdown, "Anchor/Pos")->AddComponent<TweenPosition>();
        bob->from = ZemraEngine::Vector3(0, 0, 0);
        bob->to = ZemraEngine::Vector3(0, 12, 0);
        bob->duration = 0.3f;
        bob->ignoreTimeScale = false;
        bob->set_enabled(false);
    }
    // A window's root ("Win_Login", "Win_Main"), or null while the window is not open.
    static GameObject* WindowRoot(const std::string& window)
    {
        UIMgr* manager = UIMgr::GetInstance();
        Client::UIScript::UIBaseWindow* open = window == "Win_Login"
                                                   ? manager->GetWindow<DiceGame::Win_Login>()
                                                   : manager->GetWindow<DiceGame::Win_Main>();
        return open != nullptr && ZObject::Alive(open->WinParent()) ? open->WinParent() : nullptr;
    }
    // An object by its window and its path below the window's root ("Win_Main/Panel_Main/
    // ReadyBtn"), hidden ones too; null when its window or its panel is not there.
    static GameObject* Find(const std::string& path)
    {
        const size_t slash = path.find('/');
        GameObject* root = WindowRoot(path.substr(0, slash));
        if (root == nullptr || slash == std::string::npos)
            return root;
        ZemraEngine::Transform* found = root->transform()->Find(path.substr(slash + 1));
        return ZObject::Alive(found) ? found->gameObject() : nullptr;
    }
    GameObject* At(const std::string& path) const
    {
        GameObject* found = Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    // Made and on screen (a panel not made yet is not).
    bool Shown(const std::string& path) const
    {
        GameObject* found = Find(path);
        return found != nullptr && found->activeInHierarchy();
    }
    std::string Text(const std::string& path) const { return LobbyWidgets::LabelText(At(path)); }
    void Click(const std::string& path) const { UIEventListener::Get(At(path))->OnClick(); }
    std::string SpriteName(const std::string& path) const
    {
        return zrt::String::ToUTF8(At(path)->GetComponent<UISprite>()->spriteName());
    }
    ZemraEngine::Vector3 Place(const std::string& path) const
    {
        return At(path)->transform()->localPosition();
    }
    // The names of a row's children, in order (dice are named after their faces).
    std::vector<std::string> Names(const std::string& path) const
    {
        std::vector<std::string> names;
        ZemraEngine::Transform* row = At(path)->transform();
        for (int32_t i = 0; i < row->childCount(); ++i)
            names.push_back(row->GetChild(i)->gameObject()->name());
        return names;
    }
    // The created room, joined by the scenario's challenger, in the room window; the entry's
    // points request has been answered (the server's 300000 over the hall's 290000) before the
    // room is created.
    void EnterCreatedRoom()
    {
        LoadScene();
        ASSERT_TRUE(RunUntil([&] { return Text("Win_Login/Panel_Login/InputAllPoints") == "300000"; }));
        Click("Win_Login/Panel_Login/CreateRoomBtn");
        ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_RoomPassWord"); }));
        Click("Win_Login/Panel_RoomPassWord/OK");
        ASSERT_TRUE(RunUntil([&] { return Text("Win_Main/Panel_Main/Opponent/Name/Label") == "Rival"; }));
    }
    // Ready, dealt and shaken: the owner's turn with its countdown of 15 s.
    void StartTheRound()
    {
        Click("Win_Main/Panel_Main/ReadyBtn");
        ASSERT_TRUE(RunUntil([&] { return Names("Win_Main/Panel_Main/Owner/Result")[0] == "5"; }));
        Run(1.1);
        ASSERT_TRUE(Shown("Win_Main/Panel_TimeTips"));
    }

    // Frames of 0.05 s of game time, the connection polled before each, for `seconds`.
    void Run(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05)
        {
            m_Client->Update();
            Frame(0.05);
        }
    }
    // Frames of 0.02 s (the game's clocks nearly standing) until `done`, on the network's time.
    template <typename Condition> bool RunUntil(Condition done)
    {
        return WaitUntil(
            [&]
            {
                m_Client->Update();
                Frame(0.001);
                std::this_thread::sleep_for(1ms);
                return done();
            });
    }
    size_t Received(int32_t mainId) const
    {
        size_t count = 0;
        for (const FakeGameServer::ReceivedFrame& frame : m_Server->Received())
            count += frame.MainID == mainId ? 1 : 0;
        return count;
    }
    // Both cups drawn from an atlas holding three frames of each cup animation, and an idle cup
    // for each side (which the prefixes must not take for "dice_self_1" and the like).
    void GiveTheCupsFrames()
    {
        UIAtlas* atlas = GameObject::New("CupAtlas")->AddComponent<UIAtlas>();
        zrt::List<UISpriteData*>* sprites = zrt::List<UISpriteData*>::New();
        for (const char* prefix : {"dice_self_", "dice_opponent_", "dices_open_"})
            for (const char* frame : {"03", "01", "02"})
            {
                UISpriteData* sprite = zrt::New<UISpriteData>();
                sprite->name = zrt::String::New(std::string(prefix) + frame);
                sprites->Add(sprite);
            }
        atlas->set_spriteList(sprites);
        for (const char* cup : {"Win_Main/Panel_Main/Owner/Dice", "Win_Main/Panel_Main/Opponent/Dice"})
            At(cup)->GetComponent<UISprite>()->set_atlas(atlas);
    }
    // The countdown's bobbing digits.
    static constexpr const char* kBob = "Win_Main/Panel_TimeTips/Anchor/Pos";
    // The challenger leaves the room (the owner's push 453): the room starts afresh.
    void ChallengerLeaves()
    {
        FakeServers::Scenario leave;
        std::string error;
        ASSERT_TRUE(
            FakeServers::ParseScenario("encrypt on\nexpect 1\n    send 453 "
                                       R"({"code":453,"oPoint":"360000","cPoint":"140000","isOwner":"0"})"
                                       "\n",
                                       leave, error))
            << error;
        m_Server->Push(leave.Game.Rules.at(0).Actions.at(0));
    }
    // Every frame sent so far has reached the server: a marker request sent now arrives last.
    // The marker's ID is one the game never sends and the scenario never answers, so a request
    // of the game's own still on its way cannot stand in for the marker.
    static constexpr int32_t kMarker = 900;
    bool Flushed()
    {
        const size_t markers = Received(kMarker) + 1;
        (void)JsonEvent::SendJsonMsg(kMarker);
        return RunUntil([&] { return Received(kMarker) >= markers; });
    }

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
    DiceGame::DiceGameControllerBehaviour* m_Controller = nullptr;
};

TEST_F(DiceSceneTest, TheFirstWindowIsTheEntryMadeThroughTheWindowManager)
{
    LoadScene();
    // The entry window under the manager's root, named after its class, its main panel from
    // the prefab of "UI/Skin1/Login/".
    UIMgr* manager = UIMgr::GetInstance();
    EXPECT_EQ(manager->UIPrePath(), "UI/Skin1/");
    ASSERT_NE(manager->GetCurrentWindow(), nullptr);
    EXPECT_EQ(manager->GetCurrentWindow()->GetClass()->GetFullName(), "DiceGame.Win_Login");
    GameObject* root = WindowRoot("Win_Login");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name().rfind("DiceGame.Win_Login_", 0), 0u);
    EXPECT_EQ(root->name().size(), std::string("DiceGame.Win_Login_").size() + 8);
    EXPECT_EQ(root->transform()->parent()->gameObject(), manager->UiRootWin());
    EXPECT_TRUE(Shown("Win_Login/Panel_Login"));
    EXPECT_EQ(Text("Win_Login/Panel_Login/InputAllPoints"), "290000");
    EXPECT_EQ(WindowRoot("Win_Main"), nullptr);
    // The side panels wait for their buttons.
    EXPECT_EQ(Find("Win_Login/Panel_JoinPrivateRoom"), nullptr);
    EXPECT_EQ(Find("Win_Login/Panel_RoomPassWord"), nullptr);
    EXPECT_EQ(Find("Win_Login/Panel_DialogBox"), nullptr);
    // The entry asks for the points once.
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(113), 1u);
}

TEST_F(DiceSceneTest, TheChannelsSwitchesHideTheShopStrongboxAndReliefButtons)
{
    SDKType::bShowShop() = SDKType::bShowClub2() = false;
    LoadScene();
    EXPECT_FALSE(Shown("Win_Login/Panel_Login/AddBtn"));
    EXPECT_TRUE(Shown("Win_Login/Panel_Login/Btn_MyBank"));
    EXPECT_FALSE(Shown("Win_Login/Panel_Login/Btn_ClubDole"));
}

TEST_F(DiceSceneTest, AnInterruptedRoomIsResumedInTheRoomWindow)
{
    // The relink left the owner in a round, on its turn with 9 s left, after the challenger's
    // four fives.
    DiceGameClass::offLine = true;
    DiceGameClass::isRoomOwner = DiceGameClass::opponentIsJoin = DiceGameClass::isRunning = true;
    DiceGameClass::ownerIsReady = DiceGameClass::opponentIsReady = "1";
    DiceGameClass::ownerPlayerName = "Me";
    DiceGameClass::opponentPlayerName = "Rival";
    DiceGameClass::ownerPlayerDice = {5, 5, 2, 3, 6};
    DiceGameClass::opponentPlayerDice = {1, 5, 4, 4, 2};
    DiceGameClass::opponentPlayerCallDiceCount = 4;
    DiceGameClass::opponentPlayerCallDiceNumber = 5;
    DiceGameClass::ownerCanBid = true;
    DiceGameClass::ownerLeftTime = 9;
    {
        LogCapture log;
        LoadScene();
        EXPECT_TRUE(log.Contains(LogModeLog, "掉线重连"));
    }
    EXPECT_EQ(WindowRoot("Win_Login"), nullptr);
    EXPECT_TRUE(Shown("Win_Main/Panel_Main"));
    EXPECT_EQ(Text("Win_Main/Panel_Main/Owner/Name/Label"), "房主：Me");
    EXPECT_EQ(Text("Win_Main/Panel_Main/Opponent/Name/Label"), "Rival");
    EXPECT_EQ(Names("Win_Main/Panel_Main/Owner/Result"), (std::vector<std::string>{"5", "5", "2", "3", "6"}));
    EXPECT_TRUE(Shown("Win_Main/Panel_Main/Owner/Result"));
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Opponent/Result"));
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/ReadyBtn"));
    // The own cup stands as shaken, the other's as idle.
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Owner/Dice"), "dice_self_16");
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Opponent/Dice"), "dice_opponent_01");
    EXPECT_EQ(Text("Win_Main/Panel_Main/Opponent/Piont/Label"), "4 个");
    EXPECT_EQ(Text("Win_Main/Panel_TimeTips/Anchor/Pos/Label"), "9");
    EXPECT_EQ(Place("Win_Main/Panel_TimeTips/Anchor"), ZemraEngine::Vector3(-320, 60, 0));
    // Only calls above four fives: four sixes, or five dice and more.
    ASSERT_TRUE(Shown("Win_Main/Panel_CallDice"));
    EXPECT_EQ(Names("Win_Main/Panel_CallDice/NumBtn")[0], "4");
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice/DicePoint"));
    Click("Win_Main/Panel_CallDice/NumBtn/4");
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice/DicePoint/5"));
    EXPECT_TRUE(Shown("Win_Main/Panel_CallDice/DicePoint/6"));
}

TEST_F(DiceSceneTest, TheHeartbeatLeavesAtTwoSecondsThenEveryFiveAndEndsWithTheScene)
{
    LoadScene();
    Run(1.9);
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(499), 0u);
    Run(0.2);
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(499), 1u);
    Run(5.0);
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(499), 2u);

    // The scene's end takes every window with it.
    GameObject* entry = WindowRoot("Win_Login");
    ZObject::DestroyImmediate(m_Controller->gameObject());
    EXPECT_FALSE(SocketWork::HasDiceGameConnection());
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow(), nullptr);
    EXPECT_FALSE(ZObject::Alive(entry));
    Run(11.0);
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(499), 2u);
    // The server's messages after it reach no part of the scene that was.
    (void)JsonEvent::SendJsonMsg(113);
    ASSERT_TRUE(Flushed());
    Run(0.5);
}

// The owner's stake button comes with the challenger and rests once the owner is ready.
TEST_F(DiceSceneTest, TheStakeButtonComesWithTheChallengerAndRestsOnceTheOwnerIsReady)
{
    EnterCreatedRoom();
    UIButton* stake = At("Win_Main/Panel_Main/ModifyRoomBtn")->GetComponent<UIButton>();
    EXPECT_TRUE(stake->isEnabled());
    Click("Win_Main/Panel_Main/ReadyBtn");
    ASSERT_TRUE(RunUntil([&] { return Names("Win_Main/Panel_Main/Owner/Result")[0] == "5"; }));
    EXPECT_FALSE(stake->isEnabled());
}

// A leave question the owner cancelled is not asked again when the round starts beneath it.
TEST_F(DiceSceneTest, ACancelledLeaveQuestionIsNotAskedAgainWhenTheRoundStarts)
{
    EnterCreatedRoom();
    Click("Win_Main/Panel_Main/BackBtn");
    ASSERT_TRUE(Shown("Win_Main/Panel_DialogBox"));
    Click("Win_Main/Panel_DialogBox/Btn_Cancle");
    ASSERT_FALSE(Shown("Win_Main/Panel_DialogBox"));
    StartTheRound();
    EXPECT_FALSE(Shown("Win_Main/Panel_DialogBox"));
}

TEST_F(DiceSceneTest, ACreatedRoomShowsItsNumberAndItsOkOpensTheRoomWindow)
{
    LoadScene();
    Click("Win_Login/Panel_Login/CreateRoomBtn");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_RoomPassWord"); }));
    EXPECT_EQ(Text("Win_Login/Panel_RoomPassWord/PassWord"), "123456");
    EXPECT_EQ(DiceGameClass::RoomScore, 60000);

    // The entry window goes as the room window comes, its panels from "UI/Skin1/Main/".
    GameObject* entry = WindowRoot("Win_Login");
    Click("Win_Login/Panel_RoomPassWord/OK");
    EXPECT_TRUE(Shown("Win_Main/Panel_Main"));
    EXPECT_EQ(WindowRoot("Win_Login"), nullptr);
    EXPECT_FALSE(ZObject::Alive(entry));
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow()->GetClass()->GetFullName(), "DiceGame.Win_Main");
}

// The creator who closes the room's number panel gives the room up (402 with its number), and
// the panel goes. The entry's strongbox button opens the strongbox (which this scene cannot
// make, and says so), not the guild's relief, which asks for a guild first.
TEST_F(DiceSceneTest, TheEntrysNumberCloseAndStrongboxButtonsDoTheirOwnWork)
{
    LoadScene();
    Click("Win_Login/Panel_Login/CreateRoomBtn");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_RoomPassWord"); }));
    Click("Win_Login/Panel_RoomPassWord/CloseBtn");
    EXPECT_FALSE(Shown("Win_Login/Panel_RoomPassWord"));
    ASSERT_TRUE(Flushed());
    ASSERT_EQ(Received(402), 1u);
    for (const FakeGameServer::ReceivedFrame& frame : m_Server->Received())
        if (frame.MainID == 402)
            EXPECT_EQ(frame.Text(), R"({"rid":"123456","userid":"1001"})");

    ClubClass::str_ClubMsgRet.clear();
    {
        LogCapture log;
        Click("Win_Login/Panel_Login/Btn_MyBank");
        EXPECT_TRUE(log.ContainsText("Win_Bank: the strongbox window could not be made"));
        EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox"));
    }
    Click("Win_Login/Panel_Login/Btn_ClubDole");
    ASSERT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "请先加入公会");
}

TEST_F(DiceSceneTest, TheJoinPanelRefusesAnEmptyRoomNumberWithoutARequest)
{
    LoadScene();
    Click("Win_Login/Panel_Login/JoinRoomBtn");
    ASSERT_TRUE(Shown("Win_Login/Panel_JoinPrivateRoom"));
    EXPECT_FALSE(Shown("Win_Login/Panel_JoinPrivateRoom/Input/Tips"));
    Click("Win_Login/Panel_JoinPrivateRoom/EnterBtn");
    EXPECT_TRUE(Shown("Win_Login/Panel_JoinPrivateRoom/Input/Tips"));
    EXPECT_EQ(Text("Win_Login/Panel_JoinPrivateRoom/Input/Tips/Label"), "房间密码不能为空!");
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(405), 0u);
    // Typing hides the error line; closing and opening again starts empty.
    LobbyWidgets::SetInput(At("Win_Login/Panel_JoinPrivateRoom/Input"), "12");
    EXPECT_FALSE(Shown("Win_Login/Panel_JoinPrivateRoom/Input/Tips"));
    Click("Win_Login/Panel_JoinPrivateRoom/CloseBtn");
    EXPECT_FALSE(Shown("Win_Login/Panel_JoinPrivateRoom"));
    Click("Win_Login/Panel_Login/JoinRoomBtn");
    EXPECT_EQ(LobbyWidgets::InputText(At("Win_Login/Panel_JoinPrivateRoom/Input")), "");
    // A typed number is the one asked for: the scenario's full room.
    LobbyWidgets::SetInput(At("Win_Login/Panel_JoinPrivateRoom/Input"), "999999");
    Click("Win_Login/Panel_JoinPrivateRoom/EnterBtn");
    EXPECT_TRUE(
        RunUntil([&] { return Text("Win_Login/Panel_JoinPrivateRoom/Input/Tips/Label") == "房间已满"; }));
}

TEST_F(DiceSceneTest, ALostConnectionShowsTheDialogThatLeadsBackToTheLogin)
{
    LoadScene();
    ASSERT_TRUE(SocketWork::HasDiceGameConnection());
    {
        LogCapture log;
        SocketWork::callBackColse(SocketClass::ConnectErrorType::CloseSocket);
        EXPECT_TRUE(log.Contains(LogModeError, "断开回调函数"));
    }
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "您已断线，需要重新登陆!");
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox/Btn_Yes"));
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox/Btn_OK"));
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox/Btn_Cancle"));
    // The login scene is asked for (the test's build has none to load).
    LogCapture log;
    Click("Win_Login/Panel_DialogBox/Btn_Yes");
    EXPECT_TRUE(log.Contains(LogModeError, "Level '1_Login' (-1) couldn't be loaded"));
}

// A server that answered and went away as the scene was being loaded (the hall's entry reply
// and the close taken in one poll, before the scene could hear of the close): the scene opens
// with the notice that leads back to the login, not as a game whose requests go nowhere.
TEST_F(DiceSceneTest, ASceneLoadedOnALostConnectionOpensWithTheDialog)
{
    FakeGameServer::Script script;
    std::string error;
    ASSERT_TRUE(FakeGameServer::ParseScript("on connect\n    close delay=20\n", script, error)) << error;
    FakeGameServer::FakeGameServer server(script);
    ASSERT_TRUE(server.Start());
    // The close's reports (the read's and the keep-alive's) are taken here.
    LogCapture log;
    SocketWork::SocketConnectForWebIp(
        Testing::FakeSoapService::EncryptedServerList("127.0.0.1:" + std::to_string(server.Port())));
    ASSERT_TRUE(WaitUntil(
        [&log]
        {
            SocketWork::Update();
            std::this_thread::sleep_for(1ms);
            return log.ContainsText("断开回调函数") && log.ContainsText("判断到断开链接 SendMsgError0");
        }));
    LoadScene();
    ASSERT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "您已断线，需要重新登陆!");
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox/Btn_Yes"));
}

TEST_F(DiceSceneTest, TheDeveloperKeySixRunsTheGamesConnectionTest)
{
    // The game's own start-up step registers its connection test with the developer keys.
    LoadScene();
    GameObject::New("PrefabTest")->AddComponent<PrefabTest>();
    Frame(0.02);
    constexpr int32_t kAlpha6 = 54;
    ReleaseKey(kAlpha6);
    ASSERT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "您已断线，需要重新登陆!");

    // Without a running game the key only logs.
    ZObject::DestroyImmediate(m_Controller->gameObject());
    LogCapture log;
    ReleaseKey(kAlpha6);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "the dice game is not running"));
}

TEST_F(DiceSceneTest, TheBackKeyAsksBeforeTheGameQuits)
{
    LoadScene();
    (void)EventMgr::Instance()->SendEvent("QuitDiceGame");
    ASSERT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "确定退出游戏？");
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox/Btn_OK"));
    Click("Win_Login/Panel_DialogBox/Btn_Cancle");
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_FALSE(GameClass::isquitAtOnce);

    // A question waiting for its answer is cancelled by the key, not replaced by the quit
    // question (whose confirm would quit the game where the player asked for the hall).
    for (const char* asked : {"确定退出游戏？", "确定退回到游戏大厅?"})
    {
        if (std::string(asked) == "确定退出游戏？")
            (void)EventMgr::Instance()->SendEvent("QuitDiceGame");
        else
            Click("Win_Login/Panel_Login/BackBtn");
        ASSERT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), asked);
        (void)EventMgr::Instance()->SendEvent("QuitDiceGame");
        EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox")) << asked;
    }
    // A notice keeps its text and its one button: the key does not take the player past it.
    {
        LogCapture log;
        SocketWork::callBackColse(SocketClass::ConnectErrorType::CloseSocket);
    }
    ASSERT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "您已断线，需要重新登陆!");
    (void)EventMgr::Instance()->SendEvent("QuitDiceGame");
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "您已断线，需要重新登陆!");
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox/Btn_Yes"));
    // Once the scene is gone the key reaches it no more.
    ZObject::DestroyImmediate(m_Controller->gameObject());
    EXPECT_FALSE(EventMgr::Instance()->SendEvent("QuitDiceGame"));
}

TEST_F(DiceSceneTest, TheOwnerPlaysAWholeRoundInTheRoomWindow)
{
    EnterCreatedRoom();
    EXPECT_EQ(Text("Win_Main/Panel_Main/Owner/Name/Label"), "房主: Me");
    EXPECT_EQ(Text("Win_Main/Panel_Main/Owner/Name/Point"), "250000");
    EXPECT_EQ(Text("Win_Main/Panel_Main/Opponent/Name/Point"), "150000");
    EXPECT_EQ(Text("Win_Main/Panel_Main/InputRoomPoints/Label"), "60000");
    EXPECT_EQ(Text("Win_Main/Panel_Main/InputAllPoints/Label"), "300000");
    EXPECT_TRUE(Shown("Win_Main/Panel_Main/RoomNum"));
    EXPECT_EQ(Text("Win_Main/Panel_Main/RoomNum/RoomCode"), "123456");
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Owner/Result"));
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice"));
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Owner/Dice"), "dice_self_01");
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Opponent/Dice"), "dice_opponent_01");

    // Ready: both are, the dice are dealt (the owner's row first) and the cups shake. The
    // ready button takes its pressed looks while it reads "取消准备".
    UIButton* ready = At("Win_Main/Panel_Main/ReadyBtn")->GetComponent<UIButton>();
    const ZemraEngine::Color resting = ready->defaultColor(), pressed = ready->pressed;
    ASSERT_NE(resting, pressed);
    Click("Win_Main/Panel_Main/ReadyBtn");
    ASSERT_TRUE(RunUntil([&] { return Names("Win_Main/Panel_Main/Owner/Result")[0] == "5"; }));
    EXPECT_EQ(Text("Win_Main/Panel_Main/ReadyBtn/Label"), "取消准备");
    EXPECT_EQ(ready->defaultColor(), pressed);
    EXPECT_EQ(Names("Win_Main/Panel_Main/Owner/Result"), (std::vector<std::string>{"5", "5", "2", "3", "6"}));
    EXPECT_EQ(Names("Win_Main/Panel_Main/Opponent/Result"),
              (std::vector<std::string>{"1", "5", "4", "4", "2"}));
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Owner/Result/6"), "DiceNum_6");
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Owner/Result"));
    Run(1.1);
    // The shake is over: the owner sees its dice and bids first, its countdown beside it.
    EXPECT_TRUE(Shown("Win_Main/Panel_Main/Owner/Result"));
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Opponent/Result"));
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/ReadyBtn"));
    EXPECT_TRUE(Shown("Win_Main/Panel_TimeTips"));
    EXPECT_EQ(Place("Win_Main/Panel_TimeTips/Anchor"), ZemraEngine::Vector3(-320, 60, 0));
    EXPECT_EQ(Text("Win_Main/Panel_TimeTips/Anchor/Pos/Label"), "15");
    Run(1.0);
    EXPECT_EQ(Text("Win_Main/Panel_TimeTips/Anchor/Pos/Label"), "14");

    // The call panel offers two to six dice first (the page button leads on), then the faces.
    ASSERT_TRUE(Shown("Win_Main/Panel_CallDice"));
    EXPECT_EQ(Names("Win_Main/Panel_CallDice/NumBtn"), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(Text("Win_Main/Panel_CallDice/NumBtn/3/Label"), "3");
    EXPECT_TRUE(Shown("Win_Main/Panel_CallDice/Down"));
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice/Up"));
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice/CloseBtn"));
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice/DicePoint"));
    Click("Win_Main/Panel_CallDice/Down");
    EXPECT_EQ(Names("Win_Main/Panel_CallDice/NumBtn")[0], "7");
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice/NumBtn/Count5"));
    EXPECT_TRUE(Shown("Win_Main/Panel_CallDice/Up"));
    Click("Win_Main/Panel_CallDice/Up");
    Click("Win_Main/Panel_CallDice/NumBtn/3");
    EXPECT_TRUE(Shown("Win_Main/Panel_CallDice/DicePoint/5"));
    Click("Win_Main/Panel_CallDice/DicePoint/5");
    EXPECT_FALSE(Shown("Win_Main/Panel_CallDice"));

    // The challenger answers four fives: its bid shows, the turn and the Open button are ours.
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Main/Panel_Main/OpenBtn"); }));
    EXPECT_EQ(Text("Win_Main/Panel_Main/Owner/Piont/Label"), "3 个");
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Owner/Piont/Sprite"), "DiceNum_5");
    EXPECT_TRUE(Shown("Win_Main/Panel_Main/Opponent/Piont"));
    EXPECT_EQ(Text("Win_Main/Panel_Main/Opponent/Piont/Label"), "4 个");
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Opponent/Piont/Sprite"), "DiceNum_5");
    EXPECT_EQ(Place("Win_Main/Panel_TimeTips/Anchor"), ZemraEngine::Vector3(-320, 60, 0));

    // Opened: the fives of both rows move to the centre, then the win and the new total.
    Click("Win_Main/Panel_Main/OpenBtn");
    ASSERT_TRUE(RunUntil([&] { return !Shown("Win_Main/Panel_TimeTips"); }));
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Main/Panel_Main/Opponent/Result"); }));
    const auto owner = At("Win_Main/Panel_Main/Owner/Result")->transform();
    // On their way: a tenth of a second in, the fives are between their places and the centre
    // and growing; the others stay.
    Run(0.1);
    const ZemraEngine::Vector3 moving = owner->GetChild(1)->localPosition();
    EXPECT_GT(moving.x, -52.0f);
    EXPECT_LT(moving.x, 327.0f);
    EXPECT_GT(owner->GetChild(1)->localScale().x, 1.0f);
    EXPECT_LT(owner->GetChild(1)->localScale().x, 2.0f);
    EXPECT_EQ(owner->GetChild(2)->localScale(), ZemraEngine::Vector3(1, 1, 1));
    Run(0.5);
    EXPECT_EQ(owner->GetChild(0)->localPosition(), ZemraEngine::Vector3(285, 110, 0));
    EXPECT_EQ(owner->GetChild(1)->localPosition(), ZemraEngine::Vector3(327, 110, 0));
    EXPECT_EQ(owner->GetChild(1)->localScale(), ZemraEngine::Vector3(2, 2, 2));
    EXPECT_EQ(owner->GetChild(2)->localPosition(), ZemraEngine::Vector3(0, 0, 0));
    EXPECT_EQ(owner->GetChild(2)->localScale(), ZemraEngine::Vector3(1, 1, 1));
    EXPECT_EQ(At("Win_Main/Panel_Main/Opponent/Result")->transform()->GetChild(1)->localPosition(),
              ZemraEngine::Vector3(-295, -49, 0));
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Win"));
    Run(1.6);
    EXPECT_TRUE(Shown("Win_Main/Panel_Main/Win"));
    EXPECT_EQ(Text("Win_Main/Panel_Main/Win/Label"), "+60000");
    EXPECT_EQ(Text("Win_Main/Panel_Main/InputAllPoints/Label"), "360000");

    // The room again: ready to play on, the dice hidden and back in their places.
    Run(2.6);
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Win"));
    EXPECT_TRUE(Shown("Win_Main/Panel_Main/ReadyBtn"));
    EXPECT_EQ(Text("Win_Main/Panel_Main/ReadyBtn/Label"), "准备");
    EXPECT_EQ(ready->defaultColor(), resting);
    EXPECT_EQ(ready->pressed, pressed);
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Owner/Result"));
    EXPECT_EQ(owner->GetChild(1)->localPosition(), ZemraEngine::Vector3(-52, 0, 0));
    EXPECT_EQ(owner->GetChild(1)->localScale(), ZemraEngine::Vector3(1, 1, 1));

    // Leaving: confirmed in the room window's dialog, the room window goes and a new entry
    // window comes.
    Click("Win_Main/Panel_Main/BackBtn");
    EXPECT_EQ(Text("Win_Main/Panel_DialogBox/Label_Content"), "确定退出房间?");
    Click("Win_Main/Panel_DialogBox/Btn_OK");
    ASSERT_TRUE(RunUntil([&] { return WindowRoot("Win_Login") != nullptr; }));
    EXPECT_EQ(WindowRoot("Win_Main"), nullptr);
    EXPECT_TRUE(Shown("Win_Login/Panel_Login"));
    EXPECT_EQ(Text("Win_Login/Panel_Login/InputAllPoints"), "360000");
}

TEST_F(DiceSceneTest, TheCountdownBobsInItsLastThreeSecondsAndHidesAtZero)
{
    EnterCreatedRoom();
    StartTheRound();
    const std::string bob = kBob, label = bob + "/Label";
    auto* tween = At(bob)->GetComponent<TweenPosition>();
    // After each tick (frames of 0.05 s until the label changes): the bob's height mid-way
    // through its tween (0.15 s on) and after it (0.4 s on).
    std::vector<std::string> labels;
    std::vector<bool> bobbing, rested;
    for (int tick = 0; tick < 15; ++tick)
    {
        const std::string before = Text(label);
        for (int frame = 0; frame < 25 && Text(label) == before; ++frame)
            Run(0.05);
        labels.push_back(Text(label));
        Run(0.15);
        const float middle = Place(bob).y;
        bobbing.push_back(middle > 1.0f && middle < 11.0f);
        Run(0.25);
        rested.push_back(Place(bob) == ZemraEngine::Vector3(0, 0, 0) && !tween->enabled());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"14", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4",
                                                "3", "2", "1", "0"}));
    std::vector<bool> lastThree(15, false);
    lastThree[11] = lastThree[12] = lastThree[13] = true;
    EXPECT_EQ(bobbing, lastThree);
    EXPECT_EQ(rested, std::vector<bool>(15, true));
    EXPECT_FALSE(Shown("Win_Main/Panel_TimeTips"));
}

// A stalled frame, whose game time the engine cuts to a third of a second, does not hold the
// turn countdown back: it goes on showing the seconds the server counts.
TEST_F(DiceSceneTest, TheCountdownKeepsTheServersSecondsAcrossAStall)
{
    EnterCreatedRoom();
    StartTheRound();
    const std::string label = std::string(kBob) + "/Label";
    const std::string first = Text(label);
    for (int frame = 0; frame < 25 && Text(label) == first; ++frame)
        Run(0.05);
    const int ticked = std::stoi(Text(label));
    ASSERT_GT(ticked, 5);
    Frame(3.0);
    EXPECT_EQ(Text(label), std::to_string(ticked - 3));
    Run(1.0);
    EXPECT_EQ(Text(label), std::to_string(ticked - 4));
    EXPECT_TRUE(Shown("Win_Main/Panel_TimeTips"));
}

TEST_F(DiceSceneTest, ACountdownCutOffMidBobLeavesItsDigitsAtRest)
{
    EnterCreatedRoom();
    StartTheRound();
    const std::string bob = kBob, label = bob + "/Label";
    auto* tween = At(bob)->GetComponent<TweenPosition>();
    const auto atRest = [&] { return Place(bob) == ZemraEngine::Vector3(0, 0, 0) && !tween->enabled(); };
    const auto intoTheBob = [&](const char* shown)
    {
        for (int frame = 0; frame < 400 && Text(label) != shown; ++frame)
            Run(0.05);
        ASSERT_EQ(Text(label), shown);
        Run(0.1);
        ASSERT_GT(Place(bob).y, 1.0f);
    };
    // The bid made while the digits bob: the challenger's countdown starts from rest.
    intoTheBob("3");
    Click("Win_Main/Panel_CallDice/NumBtn/3");
    Click("Win_Main/Panel_CallDice/DicePoint/5");
    ASSERT_TRUE(RunUntil(
        [&] { return Place("Win_Main/Panel_TimeTips/Anchor") == ZemraEngine::Vector3(335, 140, 0); }));
    EXPECT_TRUE(atRest());
    Run(0.2);
    EXPECT_TRUE(atRest());
    // Opened while the own digits bob: hidden at rest, and shown at rest for the next turn.
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Main/Panel_Main/OpenBtn"); }));
    intoTheBob("2");
    Click("Win_Main/Panel_Main/OpenBtn");
    ASSERT_TRUE(RunUntil([&] { return !Shown("Win_Main/Panel_TimeTips"); }));
    EXPECT_TRUE(atRest());
    auto* window = static_cast<DiceGame::Win_Main*>(UIMgr::GetInstance()->GetCurrentWindow());
    window->GetUIPanel<DiceGame::Panel_TimeTips>()->WaitForTime(15, nullptr, -320, 60);
    EXPECT_TRUE(atRest());
    Run(0.2);
    EXPECT_TRUE(atRest());
}

TEST_F(DiceSceneTest, TheChallengerLeavingWhileTheCountedDiceMovePutsThemBackForGood)
{
    EnterCreatedRoom();
    StartTheRound();
    Click("Win_Main/Panel_CallDice/NumBtn/3");
    Click("Win_Main/Panel_CallDice/DicePoint/5");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Main/Panel_Main/OpenBtn"); }));
    Click("Win_Main/Panel_Main/OpenBtn");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Main/Panel_Main/Opponent/Result"); }));
    Run(0.1);
    ZemraEngine::Transform* five = At("Win_Main/Panel_Main/Owner/Result")->transform()->GetChild(1);
    ASSERT_GT(five->localScale().x, 1.0f);
    // The challenger leaves half way through the move: the room starts afresh.
    ChallengerLeaves();
    ASSERT_TRUE(RunUntil([&] { return !Shown("Win_Main/Panel_Main/Owner/Result"); }));
    // Back in place at their size, and nothing carries them on when the rows show again.
    const auto home = [&]
    {
        for (const char* row : {"Win_Main/Panel_Main/Owner/Result", "Win_Main/Panel_Main/Opponent/Result"})
            for (int32_t i = 0; i < 5; ++i)
            {
                GameObject* die = At(row)->transform()->GetChild(i)->gameObject();
                if (die->transform()->localPosition() != die->GetComponent<TweenPosition>()->from ||
                    die->transform()->localScale() != ZemraEngine::Vector3(1, 1, 1))
                    return false;
            }
        return true;
    };
    EXPECT_TRUE(home());
    for (const char* row : {"Win_Main/Panel_Main/Owner/Result", "Win_Main/Panel_Main/Opponent/Result"})
        LobbyWidgets::Show(At(row), true);
    Run(0.5);
    EXPECT_TRUE(home());
    EXPECT_EQ(five->localPosition(), ZemraEngine::Vector3(-52, 0, 0));
}

TEST_F(DiceSceneTest, TheShakePlaysTheCupsFramesOnceAndEndsOnTheLastOne)
{
    EnterCreatedRoom();
    GiveTheCupsFrames();
    Click("Win_Main/Panel_Main/ReadyBtn");
    ASSERT_TRUE(RunUntil([&] { return Names("Win_Main/Panel_Main/Owner/Result")[0] == "5"; }));
    // Frames of 0.06 s at 20 frames a second: one cup frame each, the shake's end on the third.
    std::vector<std::string> own, other;
    std::vector<bool> dealt;
    for (int frame = 0; frame < 5; ++frame)
    {
        own.push_back(SpriteName("Win_Main/Panel_Main/Owner/Dice"));
        other.push_back(SpriteName("Win_Main/Panel_Main/Opponent/Dice"));
        dealt.push_back(Shown("Win_Main/Panel_Main/Owner/Result"));
        Frame(0.06);
    }
    EXPECT_EQ(own, (std::vector<std::string>{"dice_self_01", "dice_self_02", "dice_self_03", "dice_self_03",
                                             "dice_self_03"}));
    EXPECT_EQ(other, (std::vector<std::string>{"dice_opponent_01", "dice_opponent_02", "dice_opponent_03",
                                               "dice_opponent_03", "dice_opponent_03"}));
    EXPECT_EQ(dealt, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_FALSE(
        At("Win_Main/Panel_Main/Opponent/Dice")->GetComponent<UICustomSpriteAnimation>()->isPlaying());
    // Ended once: the turn's countdown started then runs on instead of starting again.
    EXPECT_EQ(Text("Win_Main/Panel_TimeTips/Anchor/Pos/Label"), "15");
    Run(1.0);
    EXPECT_EQ(Text("Win_Main/Panel_TimeTips/Anchor/Pos/Label"), "14");
}

TEST_F(DiceSceneTest, TheChallengerLeavingWhileTheCupsShakeLeavesThemIdle)
{
    EnterCreatedRoom();
    GiveTheCupsFrames();
    Click("Win_Main/Panel_Main/ReadyBtn");
    ASSERT_TRUE(RunUntil([&] { return Names("Win_Main/Panel_Main/Owner/Result")[0] == "5"; }));
    Frame(0.06);
    ASSERT_EQ(SpriteName("Win_Main/Panel_Main/Owner/Dice"), "dice_self_02");
    ChallengerLeaves();
    ASSERT_TRUE(RunUntil([&] { return !Shown("Win_Main/Panel_Main/Opponent/Name"); }));
    // The room waits for a new challenger with both cups at rest, not on the shake's last frame.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.06);
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Owner/Dice"), "dice_self_01");
    EXPECT_EQ(SpriteName("Win_Main/Panel_Main/Opponent/Dice"), "dice_opponent_01");
    for (const char* cup : {"Win_Main/Panel_Main/Owner/Dice", "Win_Main/Panel_Main/Opponent/Dice"})
        EXPECT_FALSE(At(cup)->GetComponent<UICustomSpriteAnimation>()->isPlaying()) << cup;
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/Owner/Result"));
}

TEST_F(DiceSceneTest, TheStakeKeypadTypesDeletesAndSendsTheNewStake)
{
    EnterCreatedRoom();
    Click("Win_Main/Panel_Main/ModifyRoomBtn");
    ASSERT_TRUE(Shown("Win_Main/Panel_PointSetting"));
    // Twelve keys copied from the hidden template, with their captions.
    EXPECT_EQ(
        Names("Win_Main/Panel_PointSetting/KeyBoard"),
        (std::vector<std::string>{"Sprite", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_FALSE(Shown("Win_Main/Panel_PointSetting/KeyBoard/Sprite"));
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/KeyBoard/10/Label"), "万");
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/KeyBoard/11/Label"), "0");
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/KeyBoard/12/Label"), "确定");
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "60000");
    // The first digit replaces the shown stake; "万" appends four noughts; a short press of
    // the delete key takes one digit, a held one (0.8 s) all.
    for (const char* key : {"9", "10"})
        Click(std::string("Win_Main/Panel_PointSetting/KeyBoard/") + key);
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "90000");
    Click("Win_Main/Panel_PointSetting/ClearBtn");
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "9000");
    UIEventListener::Get(At("Win_Main/Panel_PointSetting/ClearBtn"))->OnPress(true);
    Run(0.5);
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "9000");
    Run(0.4);
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "");
    UIEventListener::Get(At("Win_Main/Panel_PointSetting/ClearBtn"))->OnPress(false);

    // All-in shows the smaller usable points and its mark.
    Click("Win_Main/Panel_PointSetting/AllInBtn");
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "150000");
    EXPECT_TRUE(Shown("Win_Main/Panel_PointSetting/AllIn_Label"));
    Click("Win_Main/Panel_PointSetting/AllInBtn");
    EXPECT_FALSE(Shown("Win_Main/Panel_PointSetting/AllIn_Label"));
    Click("Win_Main/Panel_PointSetting/CloseBtn");
    EXPECT_FALSE(Shown("Win_Main/Panel_PointSetting"));
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(404), 0u);

    // Opened again and confirmed: 80000 leaves as the new stake, the keypad closes and the
    // room shows it.
    Click("Win_Main/Panel_Main/ModifyRoomBtn");
    EXPECT_EQ(Text("Win_Main/Panel_PointSetting/PassWord"), "60000");
    for (const char* key : {"8", "10", "12"})
        Click(std::string("Win_Main/Panel_PointSetting/KeyBoard/") + key);
    EXPECT_FALSE(Shown("Win_Main/Panel_PointSetting"));
    ASSERT_TRUE(RunUntil([&] { return Text("Win_Main/Panel_Main/InputRoomPoints/Label") == "80000"; }));
    EXPECT_EQ(DiceGameClass::RoomScore, 80000);
}

// A window that opens over the dice windows, as the strongbox's does.
class OverDiceWindow : public Client::UIScript::UIBaseWindow
{
    ZRT_CLASS(OverDiceWindow, Client::UIScript::UIBaseWindow)
};
ZRT_BEGIN_CLASS(OverDiceWindow, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

TEST_F(DiceSceneTest, LeavingTheRoomUnderAnotherWindowLeavesOneDiceWindow)
{
    zrt::RegisterClasses<OverDiceWindow>();
    EnterCreatedRoom();
    UIMgr::GetInstance()->AddNewWindow(Client::UIScript::Intent::For<OverDiceWindow>());
    // The other player leaves: the dialog shows in the room window, its confirm leaves.
    (void)DiceGame::RunningDiceScene()->Bus().Raise(
        "453", R"({"code":453,"rid":"123456","player":"2002","isOwner":"1","cPoint":"1","oPoint":"2"})");
    ASSERT_TRUE(Shown("Win_Main/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Main/Panel_DialogBox/Label_Content"), "超时未准备,房间解散！");
    Click("Win_Main/Panel_DialogBox/Btn_Yes");
    EXPECT_EQ(WindowRoot("Win_Main"), nullptr);
    EXPECT_TRUE(Shown("Win_Login/Panel_Login"));
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow()->GetClass()->GetFullName(), "DiceGame.Win_Login");
    Run(0.1);
    EXPECT_EQ(DiceGame::RunningDiceScene()->Room(), nullptr);
}

// The server ends the room (or the account's session) just as the owner's request comes, which
// it then refuses: the refusal's tip, two seconds long, took the notice's place and closed with
// it, leaving the owner in a room that no longer was, with no button that led out of it.
TEST_F(DiceSceneTest, ARefusalAfterTheRoomEndedLeavesItsNoticeWaitingForItsButton)
{
    const std::string dissolved =
        R"({"code":453,"rid":"123456","player":"1001","isOwner":"1","cPoint":"1","oPoint":"2"})";
    const struct
    {
        const char* name;
        const char* endEvent;
        std::string endPayload;
        std::string notice;
        const char* refusalEvent;
        const char* refusal;
    } cases[] = {
        {"dissolved, stake refused", "453", dissolved, "超时未准备,房间解散！", "404",
         R"({"code":404,"ret":"0","info":{"reasonType":"1001"}})"},
        {"dissolved, readiness refused", "453", dissolved, "超时未准备,房间解散！", "406",
         R"({"code":406,"ret":"0","info":{"reasonType":"1001"}})"},
        {"owner timed out, readiness refused", "460", R"({"code":460,"reason":"0","nickName":"Player"})",
         "房主超时未准备,房间解散", "406", R"({"code":406,"ret":"0","info":{"reasonType":"1001"}})"},
        {"signed in elsewhere, readiness refused", "10002", "",
         "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", "406",
         R"({"code":406,"ret":"0","info":{"reasonType":"1001"}})"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnterCreatedRoom();
        DiceGame::DiceScene* scene = DiceGame::RunningDiceScene();
        (void)scene->Bus().Raise(c.endEvent, c.endPayload);
        (void)scene->Bus().Raise(c.refusalEvent, c.refusal);
        Run(2.5);
        EXPECT_TRUE(Shown("Win_Main/Panel_DialogBox"));
        EXPECT_EQ(Text("Win_Main/Panel_DialogBox/Label_Content"), c.notice);
        EXPECT_TRUE(Shown("Win_Main/Panel_DialogBox/Btn_Yes"));
        ZObject::DestroyImmediate(m_Controller->gameObject());
        Frame(0.02);
    }
    // A tip over a question or over another tip still shows.
    EnterCreatedRoom();
    Click("Win_Main/Panel_Main/BackBtn");
    ASSERT_EQ(Text("Win_Main/Panel_DialogBox/Label_Content"), "确定退出房间?");
    (void)DiceGame::RunningDiceScene()->Bus().Raise("404",
                                                    R"({"code":404,"ret":"0","info":{"reasonType":"1001"}})");
    EXPECT_NE(Text("Win_Main/Panel_DialogBox/Label_Content"), "确定退出房间?");
}

TEST_F(DiceSceneTest, TheGameKeepsTheDiceRoomModelFromItsStartToItsQuit)
{
    GameApp* app = GameObject::New("GameApp")->AddComponent<GameApp>();
    ASSERT_NE(ModelDataMgr::Instance().Find("Model_DHCGame"), nullptr);
    {
        LogCapture log;
        EXPECT_FALSE(EventMgr::Instance()->SendEvent(DiceGame::MesgID::CreateRoomMesgID));
        EXPECT_TRUE(log.Contains(LogModeScriptLog, "Model_DHCGameCreateRoomMesgID"));
    }
    {
        LogCapture log;
        app->GameQuit();
        EXPECT_TRUE(log.Contains(LogModeScriptLog, "GameQuit"));
    }
    EXPECT_EQ(ModelDataMgr::Instance().Find("Model_DHCGame"), nullptr);
}

// The device shell's events as the bridge hands them over ("<number>#<text>").
std::vector<std::string>& DiceShellEvents()
{
    static std::vector<std::string> events;
    return events;
}

TEST_F(DiceSceneTest, APastedRoomNumberJoinsAtOnceAndOnlyDigitsAreTaken)
{
    DiceShellEvents().clear();
    ShellEntryPoints shell;
    shell.executePulginsEvent = [](const char* parameters) { DiceShellEvents().push_back(parameters); };
    // The test's stand-in for the player's shell, in the running bridge's slot.
    PluginsSDK::SetShellEntryPoints(&shell);
    LoadScene();
    Click("Win_Login/Panel_Login/JoinRoomBtn");
    Click("Win_Login/Panel_JoinPrivateRoom/PasteBtn");
    EXPECT_EQ(DiceShellEvents(), (std::vector<std::string>{"8002#"}));

    // The shell's answers: a text that is no room number is refused where the person pressed,
    // without showing it or writing it to the log; an empty clipboard says why nothing joins;
    // a number (with the line break it was copied with) joins.
    {
        LogCapture log;
        PassClipboardRoomNumber("12ab");
        EXPECT_TRUE(log.Contains(LogModeWarning, "the clipboard holds no room number"));
        for (const auto& entry : log.Entries())
            EXPECT_EQ(entry.text.find("12ab"), std::string::npos) << entry.text;
    }
    EXPECT_TRUE(Shown("Win_Login/Panel_JoinPrivateRoom/Input/Tips"));
    EXPECT_EQ(Text("Win_Login/Panel_JoinPrivateRoom/Input/Tips/Label"), "房间密码只能是数字!");
    EXPECT_EQ(LobbyWidgets::InputText(At("Win_Login/Panel_JoinPrivateRoom/Input")), "");
    PassClipboardRoomNumber("");
    EXPECT_TRUE(Shown("Win_Login/Panel_JoinPrivateRoom/Input/Tips"));
    EXPECT_EQ(Text("Win_Login/Panel_JoinPrivateRoom/Input/Tips/Label"), "房间密码不能为空!");
    EXPECT_EQ(Received(405), 0u);
    PassClipboardRoomNumber(" 654321\r\n");
    EXPECT_EQ(LobbyWidgets::InputText(At("Win_Login/Panel_JoinPrivateRoom/Input")), "654321");
    ASSERT_TRUE(RunUntil([&] { return WindowRoot("Win_Main") != nullptr; }));
    EXPECT_EQ(Received(405), 1u);
    EXPECT_EQ(Text("Win_Main/Panel_Main/Opponent/Name/Label"), "房主：Host");
    EXPECT_FALSE(Shown("Win_Main/Panel_Main/RoomNum"));
    PluginsSDK::SetShellEntryPoints(nullptr);
}

TEST_F(DiceSceneTest, AFailedPaymentShowsItsDialogInTheDiceGame)
{
    LoadScene();
    ASSERT_TRUE(PayResults::HasDicePayError());
    {
        LogCapture log;
        PayResults::PayFailure("4000");
        EXPECT_TRUE(log.Contains(LogModeLog, "PayFailure"));
    }
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "订单支付失败！");
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox/Btn_Yes"));
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox/Btn_Cancle"));
    // It waits for its button.
    Run(2.5);
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    ZObject::DestroyImmediate(m_Controller->gameObject());
    EXPECT_FALSE(PayResults::HasDicePayError());
}

// The shop's pay choice is the hall's shared panel: it has to come over the dice windows, and
// the dialog that tells how the purchase went has to be seen, not stay under it.
TEST_F(DiceSceneTest, TheShopsPayChoiceComesOverTheWindowsAndGivesWayToThePurchasesOutcome)
{
    // The hall's shared pay choice: its close button and three channel slots.
    GameObject* pay = GameObject::New("PayChoicePanel");
    for (const char* button : {"Btn_ClosePayChoicePanel", "Btn_PayClick0", "Btn_PayClick1", "Btn_PayClick2"})
    {
        GameObject* slot = FrameworkSceneTest::At(pay, button);
        FrameworkSceneTest::At(slot, "PayLabel")->AddComponent<UILabel>();
        FrameworkSceneTest::At(slot, "PayIcon")->AddComponent<UISprite>();
    }
    pay->AddComponent<PayChoicePanelBehaviour>();
    PayChoicePanelBehaviour* choice = PayChoicePanelBehaviour::payChoicePanel();
    ASSERT_NE(choice, nullptr);
    UIPanel* choicePanel = choice->gameObject()->AddComponent<UIPanel>();
    choicePanel->set_depth(8);
    choice->iShowBtn = 2; // two channels configured: the panel waits for a choice
    LoadScene();
    Click("Win_Login/Panel_Login/AddBtn");
    const std::string grid = "Win_Login/Panel_PropShop/Props0/Grid";
    ASSERT_TRUE(RunUntil([&] { return At(grid)->transform()->childCount() > 0; }));
    const auto buyPoints = [&]
    {
        GameObject* row = At(grid)->transform()->GetChild(0)->gameObject();
        UIEventListener::Get(row->transform()->Find("Btn_BuyProps_Score")->gameObject())->OnClick();
        Frame(0.02);
    };
    const auto highestDiceDepth = []
    {
        int32_t highest = 0;
        for (const char* window : {"Win_Login", "Win_Main"})
            if (GameObject* root = Find(window))
                for (UIPanel* panel : root->GetComponentsInChildren<UIPanel>(true))
                    highest = std::max(highest, panel->depth());
        return highest;
    };

    buyPoints();
    EXPECT_TRUE(choice->gameObject()->activeSelf());
    EXPECT_GT(choicePanel->depth(), highestDiceDepth());
    // The order failed: the choice goes (back to the hall's depth) and the dialog shows.
    PayResults::PayFailure("4000");
    EXPECT_FALSE(choice->gameObject()->activeSelf());
    EXPECT_EQ(choicePanel->depth(), 8);
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "订单支付失败！");
    Click("Win_Login/Panel_DialogBox/Btn_Yes");

    // Bought and verified: the web service's answer shows in the dice game's dialog.
    buyPoints();
    ASSERT_TRUE(choice->gameObject()->activeSelf());
    PayState::str_PayiOSError() = "充值成功";
    PayState::isPayiOS() = true;
    Frame(0.02);
    EXPECT_FALSE(PayState::isPayiOS());
    EXPECT_FALSE(choice->gameObject()->activeSelf());
    EXPECT_TRUE(Shown("Win_Login/Panel_DialogBox"));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "充值成功");
}

// Signed in elsewhere, the notice's confirm leads to the login: a purchase's outcome that comes
// later (its verification answered late, or the store's failure) does not take the notice's
// place, which would leave the player in a game whose account plays elsewhere.
TEST_F(DiceSceneTest, APurchasesLateOutcomeLeavesTheSignedInElsewhereNotice)
{
    const std::string notice = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    const std::pair<const char*, std::function<void()>> outcomes[] = {
        {"verification answered",
         []
         {
             PayState::str_PayiOSError() = "充值成功";
             PayState::isPayiOS() = true;
         }},
        {"store failed", [] { PayResults::PayFailure("4000"); }},
    };
    for (const auto& [name, arrive] : outcomes)
    {
        SCOPED_TRACE(name);
        LoadScene();
        (void)DiceGame::RunningDiceScene()->Bus().Raise("10002", "");
        ASSERT_TRUE(Shown("Win_Login/Panel_DialogBox"));
        ASSERT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), notice);
        arrive();
        Frame(0.02);
        EXPECT_FALSE(PayState::isPayiOS());
        EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), notice);
        ZObject::DestroyImmediate(m_Controller->gameObject());
        Frame(0.02);
    }
}

TEST_F(DiceSceneTest, TheRulesOpenFromEitherWindowAndClose)
{
    LoadScene();
    Click("Win_Login/Panel_Login/HelpBtn");
    EXPECT_TRUE(Shown("Win_Login/Panel_Help"));
    EXPECT_EQ(Text("Win_Login/Panel_Help/ConentPanel/Content"), DiceGame::HelpText());
    EXPECT_EQ(DiceGame::HelpText().rfind("\r\n(1)开始游戏时", 0), 0u);
    Click("Win_Login/Panel_Help/CloseBtn");
    EXPECT_FALSE(Shown("Win_Login/Panel_Help"));

    Click("Win_Login/Panel_Login/CreateRoomBtn");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_RoomPassWord"); }));
    Click("Win_Login/Panel_RoomPassWord/OK");
    Click("Win_Main/Panel_Main/HelpBtn");
    EXPECT_TRUE(Shown("Win_Main/Panel_Help"));
    EXPECT_EQ(Text("Win_Main/Panel_Help/ConentPanel/Content"), DiceGame::HelpText());
}

// A panel made later draws over the earlier ones: the rules opened before a round stay over the
// round's call panel and countdown, and the rules and the shop opened during it come over them
// and over each other.
TEST_F(DiceSceneTest, TheRulesAndTheShopStayOverTheRoundsPanels)
{
    EnterCreatedRoom();
    Click("Win_Main/Panel_Main/HelpBtn");
    StartTheRound();
    ASSERT_TRUE(Shown("Win_Main/Panel_CallDice"));
    ASSERT_TRUE(Shown("Win_Main/Panel_Help"));
    const auto depth = [&](const std::string& path) { return At(path)->GetComponent<UIPanel>()->depth(); };
    const int32_t round = std::max(depth("Win_Main/Panel_CallDice"), depth("Win_Main/Panel_TimeTips"));
    EXPECT_GT(depth("Win_Main/Panel_Help"), round);
    EXPECT_EQ(depth("Win_Main/Panel_Help/ConentPanel"), depth("Win_Main/Panel_Help") + 10);
    Click("Win_Main/Panel_Help/CloseBtn");

    Click("Win_Main/Panel_Main/AddBtn");
    EXPECT_GT(depth("Win_Main/Panel_PropShop"), depth("Win_Main/Panel_Help/ConentPanel"));
    EXPECT_EQ(depth("Win_Main/Panel_PropShop/Props0"), depth("Win_Main/Panel_PropShop") + 1);
    Click("Win_Main/Panel_PropShop/Btn_CloseProps");
    Click("Win_Main/Panel_Main/HelpBtn");
    EXPECT_GT(depth("Win_Main/Panel_Help"), depth("Win_Main/Panel_PropShop/Props0"));
    EXPECT_GT(depth("Win_Main/Panel_Help"), round);
    // The shop opened again comes back over the rules.
    Click("Win_Main/Panel_Help/CloseBtn");
    Click("Win_Main/Panel_Main/AddBtn");
    EXPECT_GT(depth("Win_Main/Panel_PropShop"), depth("Win_Main/Panel_Help/ConentPanel"));
}

// The points list scrolls in a window two rows high. Left scrolled down, it is seen again from
// its first row when the shop is opened again and when its page is turned to again.
TEST_F(DiceSceneTest, TheShopsListIsSeenAgainFromItsFirstRow)
{
    LoadScene();
    Click("Win_Login/Panel_Login/AddBtn");
    const std::string shop = "Win_Login/Panel_PropShop";
    GameObject* grid = At(shop + "/Props0/Grid");
    ASSERT_TRUE(RunUntil([&] { return grid->transform()->childCount() == 5; }));
    UIScrollView* view = ListWindow(grid, 0, 400, 120);
    Click(shop + "/Toggle_GameScore");
    Run(0.1);
    const float top = grid->transform()->localPosition().y;
    auto scrollDown = [&]
    {
        view->MoveRelative(ZemraEngine::Vector3(0, 100, 0));
        Run(0.1);
        ASSERT_NEAR(grid->transform()->localPosition().y, top + 100, 0.5f);
    };

    scrollDown();
    Click(shop + "/Btn_CloseProps");
    Click("Win_Login/Panel_Login/AddBtn");
    Run(0.1);
    EXPECT_NEAR(grid->transform()->localPosition().y, top, 0.5f) << "opened again";

    scrollDown();
    Click(shop + "/Toggle_GameProps");
    Click(shop + "/Toggle_GameScore");
    Run(0.1);
    EXPECT_NEAR(grid->transform()->localPosition().y, top, 0.5f) << "back from another page";
}

TEST_F(DiceSceneTest, TheShopShowsItsRowsAndBuysAProp)
{
    LoadScene();
    EXPECT_EQ(Find("Win_Login/Panel_PropShop"), nullptr);
    Click("Win_Login/Panel_Login/AddBtn");
    const std::string shop = "Win_Login/Panel_PropShop";
    // The VIP row's own picture, which the rows after the third keep, and a template scaled in
    // the prefab (the rows come later).
    LobbyWidgets::SetSprite(At(shop + "/BuyVIPInfo/Sprite"), "Props_VIP");
    At(shop + "/BuyScoreInfo")->transform()->set_localScale(ZemraEngine::Vector3(2, 2, 2));
    EXPECT_TRUE(Shown(shop));
    EXPECT_TRUE(Shown(shop + "/Props0"));
    EXPECT_FALSE(Shown(shop + "/Props2"));
    ASSERT_TRUE(RunUntil([&] { return Text(shop + "/Props3/Label_LuckyAmount") == "5"; }));
    EXPECT_EQ(Text(shop + "/Label_Props_NickName"), "Me");
    EXPECT_EQ(Text(shop + "/Props3/Label_LoudSpeakerAmount"), "3");

    // The rows: five points packs (ids 1-4 with their coins, 7 the fifth), four VIP offers,
    // and the props but the one of id 100.
    const auto column = [&](const std::string& grid, const char* part)
    {
        std::vector<std::string> values;
        ZemraEngine::Transform* rows = At(grid)->transform();
        for (int32_t i = 0; i < rows->childCount(); ++i)
        {
            GameObject* cell = rows->GetChild(i)->Find(part)->gameObject();
            values.push_back(std::string(part) == "Sprite"
                                 ? zrt::String::ToUTF8(cell->GetComponent<UISprite>()->spriteName())
                                 : LobbyWidgets::LabelText(cell));
        }
        return values;
    };
    EXPECT_EQ(column(shop + "/Props0/Grid", "Sprite"),
              (std::vector<std::string>{"Coin01", "Coin02", "Coin03", "Coin04", "Coin05"}));
    EXPECT_EQ(column(shop + "/Props0/Grid", "Label_Name")[0], "60000点数");
    EXPECT_EQ(column(shop + "/Props1/Grid", "Label_Name"),
              (std::vector<std::string>{"Month", "Season", "Year", "Life"}));
    EXPECT_EQ(column(shop + "/Props1/Grid", "Sprite"),
              (std::vector<std::string>{"Props_VIP01", "Props_VIP02", "Props_VIP03", "Props_VIP"}));
    EXPECT_EQ(column(shop + "/Props2/Grid", "Label_Name"),
              (std::vector<std::string>{"LoudSpeaker", "Lucky"}));
    EXPECT_EQ(column(shop + "/Props2/Grid", "Label_Prices")[0], "价格：500点   VIP价格:400点");
    EXPECT_FALSE(Shown(shop + "/BuyPropsInfo"));
    EXPECT_EQ(At(shop + "/Props0")->GetComponent<UIPanel>()->depth(),
              At(shop)->GetComponent<UIPanel>()->depth() + 1);
    // The page's list draws over its page, not under the shop's ground.
    EXPECT_GT(At(shop + "/Props0/Grid")->GetComponent<UIPanel>()->depth(),
              At(shop + "/Props0")->GetComponent<UIPanel>()->depth());
    // The rows one under the other from the template's place, at scale 1.
    ZemraEngine::Transform* packs = At(shop + "/Props0/Grid")->transform();
    const float firstRow = At(shop + "/BuyScoreInfo")->transform()->localPosition().y;
    for (int32_t i = 0; i < packs->childCount(); ++i)
    {
        EXPECT_EQ(packs->GetChild(i)->localPosition().y, firstRow - 70.0f * float(i)) << i;
        EXPECT_EQ(packs->GetChild(i)->localScale(), ZemraEngine::Vector3(1, 1, 1)) << i;
    }
    // Each tab shows its own page alone.
    const std::pair<const char*, const char*> tabs[] = {{"Toggle_GameVIP", "Props1"},
                                                        {"Toggle_MyProps", "Props3"},
                                                        {"Toggle_GameProps", "Props2"},
                                                        {"Toggle_GameScore", "Props0"}};
    for (const auto& [tab, page] : tabs)
    {
        Click(shop + "/" + tab);
        for (const char* each : {"Props0", "Props1", "Props2", "Props3"})
            EXPECT_EQ(Shown(shop + "/" + each), std::string(each) == page) << tab << " " << each;
    }
    // A points refresh shows on the entry and in the shop alike.
    (void)DiceGame::RunningDiceScene()->Bus().Raise("113", "113%score%123456");
    EXPECT_EQ(Text("Win_Login/Panel_Login/InputAllPoints"), "123456");
    EXPECT_EQ(Text(shop + "/Label_Props_TotalScore"), "123456");

    // The props tab; two loudspeakers bought: the result's dialog, then own props and points again.
    Click(shop + "/Toggle_GameProps");
    EXPECT_TRUE(Shown(shop + "/Props2"));
    EXPECT_FALSE(Shown(shop + "/Props0"));
    // An amount that reads empty stays so: the stepper starts from no empty label.
    GameObject* lucky = At(shop + "/Props2/Grid")->transform()->GetChild(1)->gameObject();
    LobbyWidgets::SetLabel(lucky->transform()->Find("Label_PropsAccount")->gameObject(), "");
    UIEventListener::Get(lucky->transform()->Find("Btn_AddPropsAccount")->gameObject())->OnClick();
    EXPECT_EQ(LobbyWidgets::LabelText(lucky->transform()->Find("Label_PropsAccount")->gameObject()), "");
    GameObject* loudSpeaker = At(shop + "/Props2/Grid")->transform()->GetChild(0)->gameObject();
    UIEventListener::Get(loudSpeaker->transform()->Find("Btn_AddPropsAccount")->gameObject())->OnClick();
    EXPECT_EQ(LobbyWidgets::LabelText(loudSpeaker->transform()->Find("Label_PropsAccount")->gameObject()),
              "2");
    const size_t ownProps = Received(151), points = Received(113);
    UIEventListener::Get(loudSpeaker->transform()->Find("Btn_BuyProps_Score")->gameObject())->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_DialogBox"); }));
    EXPECT_EQ(Text("Win_Login/Panel_DialogBox/Label_Content"), "购买成功！");
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox/Btn_Yes"));
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox/Btn_OK"));
    for (const FakeGameServer::ReceivedFrame& frame : m_Server->Received())
        if (frame.MainID == 152)
            EXPECT_EQ(frame.Text(), R"({"PropsID":"1","Account":"2"})");
    ASSERT_TRUE(RunUntil([&] { return Received(151) > ownProps && Received(113) > points; }));
    // The result's dialog goes by itself after its two seconds.
    Run(2.2);
    EXPECT_FALSE(Shown("Win_Login/Panel_DialogBox"));
    Click(shop + "/Btn_CloseProps");
    EXPECT_FALSE(Shown(shop));
    // Opened again: the catalogue is not asked for again; the points are the player's now.
    UserInfo::str_Hall_totalScore() = "777";
    Click("Win_Login/Panel_Login/AddBtn");
    EXPECT_EQ(Text(shop + "/Label_Props_TotalScore"), "777");
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(150), 1u);

    // A VIP row hands its own offer to the payment.
    GameClass::isBuyVip = false;
    Click(shop + "/Toggle_GameVIP");
    UIEventListener::Get(
        At(shop + "/Props1/Grid")->transform()->GetChild(1)->Find("Btn_BuyVIP")->gameObject())
        ->OnClick();
    EXPECT_TRUE(GameClass::isBuyVip);
    EXPECT_EQ(TaskClass::str_VIPID, "2");
    // A catalogue that comes again replaces the rows.
    (void)DiceGame::RunningDiceScene()->Bus().Raise("150",
                                                    "150%catalogue%1,500,1,LoudSpeaker,400%1,6,60000,1");
    EXPECT_EQ(At(shop + "/Props0/Grid")->transform()->childCount(), 1);
    EXPECT_EQ(At(shop + "/Props2/Grid")->transform()->childCount(), 1);

    // The shop goes with the entry window: a purchase's result after that is no shop's to
    // answer, neither shown over the room nor asking for anything.
    Click("Win_Login/Panel_Login/CreateRoomBtn");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_RoomPassWord"); }));
    Click("Win_Login/Panel_RoomPassWord/OK");
    ASSERT_EQ(WindowRoot("Win_Login"), nullptr);
    ASSERT_TRUE(Flushed());
    const size_t ownPropsInRoom = Received(151);
    (void)DiceGame::RunningDiceScene()->Bus().Raise("152", "152%1%2%1%0");
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(151), ownPropsInRoom);
    EXPECT_FALSE(Shown("Win_Main/Panel_DialogBox"));
}
} // namespace
