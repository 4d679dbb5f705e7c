// The bonus scene in the player's physics: the ball's behaviour hands the peg it leaves and the
// slot it hits to the controller, which steers and lands it; the controller's behaviour on
// "UI Root" finds the scene's panels and ball, parks the ball, and after the server's result drops
// it through the peg into the won option's slot; the clearing panel follows.

#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "base/Utilities/StartupDriver.h"
#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/BonusGameStartup.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyState.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/MainGameStartup.h"
#include "game/MainGame/Piece.h"
#include "game/Net/NetStartup.h"
#include "game/Net/Response.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/TipCard.h"
#include "testing/game-scenario/ScenarioServer.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZemraEngine;

// The ball as the controller drives it: a body with gravity; where the dragon ball lands.
class BallView final : public NullSearchView
{
public:
    explicit BallView(GameObject* ball) : m_Ball(ball) {}
    void PlaceDragonBallAtSlot(int32_t slot) override { landedSlot = slot; }
    void ParkBall() override { m_Ball->GetComponent<Rigidbody>()->Sleep(); }
    void ReleaseBall() override { m_Ball->GetComponent<Rigidbody>()->WakeUp(); }
    void SetBallVelocity(float x) override
    {
        velocities.push_back(x);
        m_Ball->GetComponent<Rigidbody>()->set_velocity(Vector3(x, 0, 0));
        steeredAtX = m_Ball->transform()->position().x;
    }
    void DestroyBall() override { ZemraEngine::Object::Destroy(m_Ball); }

    std::vector<float> velocities;
    float steeredAtX = 0;
    int32_t landedSlot = -1;

private:
    GameObject* m_Ball;
};

class SearchSceneTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        RegisterEngineInternalCalls();
        Response::SetLoadedScene(GameScene::BonusGame);
    }
    void TearDown() override
    {
        ScriptPlayerTest::TearDown();
        GlobalPanelBehaviour::SetLostConnectionHandler(nullptr);
        OtherScenesLost().clear();
        SceneState::Reset();
    }
    void RegisterStartup() override
    {
        // The toolkit's widgets: the tip's card has a face.
        RegisterToolkitCoreStartup();
        Zemra::RegisterDynamicsStartup();
        RegisterGameNetStartup();
        // The main game, started before the bonus game as in the player: its classes (the
        // board's jewels decorate the bonus scene).
        RegisterMainGameStartup();
        // The other scenes' lost-connection handler, which the bonus game's start-up extends:
        // a step of the run, once the lobby's state that keeps the slot is made.
        RegisterLobbyStateStartup();
        StartupDriver::Register(
            StartupLevel::Scripting, "other scenes' lost-connection handler",
            [] { GlobalPanelBehaviour::SetLostConnectionHandler(&OtherScenesLostConnection); }, nullptr);
        RegisterBonusGameStartup();
    }
    static void OtherScenesLostConnection(const std::string& sceneName)
    {
        OtherScenesLost().push_back(sceneName);
    }
    static std::vector<std::string>& OtherScenesLost()
    {
        static std::vector<std::string> scenes;
        return scenes;
    }

    static GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_parent(parent->transform());
        return go;
    }
    static GameObject* Box(const char* name, const Vector3& position, const Vector3& size, bool trigger)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_position(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(trigger);
        return go;
    }
};
} // namespace

// The bonus game's step extends the other scenes' lost-connection handler and keeps the scene's
// controller; after a stop the handler is theirs again and no controller is left, and the
// next start works as the first did: twice over.
TEST_F(SearchSceneTest, StoppingAndStartingTheBonusGameLeavesNothingBehind)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        EXPECT_EQ(SearchPanelController_Phone::searchpanelcontroller(), nullptr);
        OtherScenesLost().clear();
        const GlobalPanelBehaviour::LostConnectionHandler handler =
            GlobalPanelBehaviour::GetLostConnectionHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_NE(handler, &OtherScenesLostConnection);
        handler("2_Hall");
        EXPECT_EQ(OtherScenesLost(), std::vector<std::string>{"2_Hall"});

        GameObject::New("SearchPanel")->AddComponent<SearchPanelBehaviour>();
        EXPECT_NE(SearchPanelController_Phone::searchpanelcontroller(), nullptr);

        TearDown();
        SetUp();
    }
}

TEST_F(SearchSceneTest, TheBallIsSteeredAtThePegItLeavesAndLandsInTheSlotItHits)
{
    LogCapture log;
    // The top peg as a trigger volume, two slots under it left and right.
    Box("Cube00", Vector3(0, 4, 0), Vector3(1, 1, 1), true);
    Box("Cube0", Vector3(-1, 0, 0), Vector3(1.6f, 1, 4), false);
    Box("Cube1", Vector3(1, 0, 0), Vector3(1.6f, 1, 4), false);
    GameObject* ball = Box("fireball", Vector3(0, 6, 0), Vector3(0.2f, 0.2f, 0.2f), false);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<FireBallBehaviour>();

    BallView view(ball);
    SearchClass::str_dragonOption = {"a", "b", "c", "d", "e"};
    SearchPanelController_Phone bonus(view, SearchServices{});
    bonus.Awake();
    bonus.Start();
    // The won option "a" is on slot 0: the ball goes left at the top peg.
    RouteText(103, "103%bonus%0%a%100");
    bonus.Update(0.02f);
    EXPECT_EQ(bonus.Path(), (BonusBoard::Path{"10", "20", "30"}));

    for (int frame = 0; frame < 60 && view.landedSlot < 0; ++frame)
        Frame(1.0 / 30);
    EXPECT_EQ(view.velocities, std::vector<float>{-0.8f});
    EXPECT_NEAR(view.steeredAtX, 0, 0.05f);
    EXPECT_EQ(view.landedSlot, 0);
    EXPECT_EQ(SearchClass::str_colliderName, "Cube0");
}

TEST_F(SearchSceneTest, TheBallFallsIntoTheWonSlotAndTheClearingPanelOpens)
{
    LogCapture log;
    GameObject* ui = GameObject::New("UI Root");
    GameObject* search = Child(ui, "SearchPanel");
    for (const char* name : {"Label_Slot", "Label_TodayScore", "Label_TotalScore"})
        Child(search, name);
    Child(Child(search, "Bg_Search"), "Label");
    GameObject* begin = Child(ui, "BtnBeginPanel");
    GameObject* beginButton = Child(begin, "Btn_BeginSearch");
    GameObject* win = Child(begin, "Sprite_win");
    for (const char* name :
         {"Label_winSlot0", "Label_winSlot1", "Label_winSlot2", "Label_winSlot3", "Label_winSlot4"})
        Child(begin, name);
    GameObject* tips = Child(ui, "TipsPanel");
    Child(tips, "Label_Tips");
    Child(tips, "Btn_TipsSure");
    GameObject* clearing = Child(ui, "ClearingPanel");
    for (const char* name : {"Btn_BackHall", "Label_TodayScore", "Label_TotalScore"})
        Child(clearing, name);
    GameObject* dragonBall = GameObject::New("longzhu");
    // A decorative jewel: a board piece, spinning until the begin.
    Piece* jewel = Child(GameObject::New("Jewel_Objs"), "jewel1_Ruby")->AddComponent<Piece>();

    // The ball parks at (1.6, 2.5, 2.0): the top peg under it, a slot on either side below.
    Box("Cube00", Vector3(1.6f, 0.5f, 2.0f), Vector3(1, 1, 1), true);
    Box("Cube0", Vector3(0.6f, -3.5f, 2.0f), Vector3(1.6f, 1, 4), false);
    Box("Cube1", Vector3(2.6f, -3.5f, 2.0f), Vector3(1.6f, 1, 4), false);
    GameObject* ball = Box("fireball", Vector3(0, 8, 0), Vector3(0.2f, 0.2f, 0.2f), false);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<FireBallBehaviour>();

    // Every option the same: the first, slot 0, is the target whatever the shuffle.
    SearchClass::str_dragonOption = SceneState::Texts(5, "500");
    ui->AddComponent<SearchPanelBehaviour>();
    EXPECT_FALSE(clearing->activeSelf());
    EXPECT_FALSE(tips->activeSelf());
    Frames(4, 1.0 / 30);
    // Parked and asleep: it has not fallen.
    EXPECT_NEAR(ball->transform()->position().y, 2.5f, 0.01f);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(dragonBall->activeSelf());
    EXPECT_TRUE(jewel->isRotate);

    SearchPanelBehaviour::searchpanel()->OnBtn_BeginSearchClick(beginButton);
    EXPECT_FALSE(beginButton->activeSelf());
    EXPECT_FALSE(jewel->isRotate);
    RouteText(103, "103%bonus%0%500%12500");

    for (int frame = 0; frame < 240 && !clearing->activeSelf(); ++frame)
        Frame(1.0 / 30);
    EXPECT_TRUE(clearing->activeSelf());
    EXPECT_FALSE(ZemraEngine::Object::Alive(ball));
    EXPECT_EQ(SearchClass::str_colliderName, "Cube0");
    EXPECT_TRUE(dragonBall->activeSelf());
    EXPECT_NEAR(dragonBall->transform()->position().x, 0.6f, 0.001f);
    EXPECT_EQ(win->transform()->localPosition().x, -110);
    // This player has no music object, and the begin finds no server connection.
    EXPECT_TRUE(log.Contains(LogModeScriptError, "MusicSwitch: no music source"));
    EXPECT_TRUE(log.Contains(LogModeError, "SendJsonMsg 103: no game-server connection was started"));
}

TEST_F(SearchSceneTest, ALostConnectionShowsTheBonusTipAndStillReachesTheOtherScenes)
{
    LogCapture log;
    GameObject* ui = GameObject::New("UI Root");
    GameObject* tips = Child(ui, "TipsPanel");
    Child(tips, "Label_Tips");
    GameObject* sure = Child(tips, "Btn_TipsSure");
    ui->AddComponent<SearchPanelBehaviour>();
    Frame(1.0 / 30);
    EXPECT_FALSE(tips->activeSelf());

    const GlobalPanelBehaviour::LostConnectionHandler handler =
        GlobalPanelBehaviour::GetLostConnectionHandler();
    ASSERT_NE(handler, nullptr);
    handler("2_Hall");
    EXPECT_FALSE(tips->activeSelf());
    handler("4_VUZA");
    EXPECT_TRUE(tips->activeSelf());
    EXPECT_TRUE(sure->activeSelf());
    EXPECT_EQ(OtherScenesLost(), (std::vector<std::string>{"2_Hall", "4_VUZA"}));
}

// While the lost-connection notice waits for its button a press beside the tip's card (on the
// begin button, say) ends on the tip and does not reach the board.
TEST_F(SearchSceneTest, TheLostConnectionNoticeTakesThePressesBesideIt)
{
    // No music here, and no camera for the card's face to find: the face keeps the size it is
    // given, which is all the notice reads.
    LogCapture log;
    GameObject* ui = GameObject::New("UI Root");
    GameObject* tips = Child(ui, "TipsPanel");
    Child(tips, "Label_Tips");
    Child(tips, "Btn_TipsSure");
    TipCard::Make(tips);
    ui->AddComponent<SearchPanelBehaviour>();
    Frame(1.0 / 30);
    GlobalPanelBehaviour::GetLostConnectionHandler()("4_VUZA");
    Frame(1.0 / 30);
    ASSERT_TRUE(tips->activeSelf());
    EXPECT_TRUE(TipCard::PressEndsOn(tips, 0.0f, 0.0f));
    EXPECT_TRUE(TipCard::PressEndsOn(tips, 300.0f, 200.0f));
    EXPECT_TRUE(TipCard::PressEndsOn(tips, -400.0f, -250.0f));
}

// The Return key and the keypad's Enter begin the bonus from the board, but not through the quit
// dialog that the back key opened over it: that press is the dialog's, and the board stays
// waiting for its begin.
TEST_F(SearchSceneTest, TheReturnKeysBeginOnlyWithNoQuitDialogOverTheBoard)
{
    LogCapture log;
    GameObject* ui = GameObject::New("UI Root");
    GameObject* beginButton = Child(Child(ui, "BtnBeginPanel"), "Btn_BeginSearch");
    GameObject* quit = GameObject::New("QuitPanel");
    for (const char* button : {"Btn_CloseQuit", "Btn_Quit", "Btn_Back"})
        Child(quit, button);
    quit->AddComponent<QuitPanelBehaviour>();
    ui->AddComponent<SearchPanelBehaviour>();
    Frame(1.0 / 30);
    const auto press = [](KeyCode key)
    {
        Zemra::GetInputManager().SetKeyState(static_cast<int32_t>(key), true);
        Zemra::GetInputManager().SetKeyState(static_cast<int32_t>(key), false);
        Frame(1.0 / 30);
    };

    quit->SetActive(true);
    ASSERT_TRUE(QuitPanelBehaviour::IsShown());
    for (const KeyCode key : {KeyCode::Return, KeyCode::KeypadEnter})
        press(key);
    EXPECT_TRUE(beginButton->activeSelf());
    EXPECT_FALSE(SearchPanelController_Phone::searchpanelcontroller()->BeginSent());

    quit->SetActive(false);
    press(KeyCode::KeypadEnter);
    EXPECT_FALSE(beginButton->activeSelf());
    EXPECT_TRUE(SearchPanelController_Phone::searchpanelcontroller()->BeginSent());
}
