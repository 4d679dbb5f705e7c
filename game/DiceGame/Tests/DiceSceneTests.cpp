// The dice scene's behaviour in the script player against the scripted fake game server
// (tools/fake-game-server/scenarios/dicegame.scenario): the first window, the heartbeat on the
// frames' clock and its end with the scene, the entry's room creation into the room window and
// its refusal of an empty room number, and the lost connection's dialog.

#include "game/DiceGame/DiceBehaviour.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/UILabel.h"
#include "toolkit/Interaction/UIEventListener.h"
#include "toolkit/Interaction/UIInput.h"
#include "tools/fake-game-server/Scenario.h"

#include <gtest/gtest.h>

#include <chrono>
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

class DiceSceneTest : public FrameworkSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        DiceGame::RegisterDiceGameClasses();
        FakeServers::Scenario scenario;
        std::string error;
        ASSERT_TRUE(FakeServers::LoadScenarioFile(DICE_SCENARIOS "/dicegame.scenario", scenario, error))
            << error;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        ASSERT_TRUE(m_Server->Start());
        Response::SetLoadedSceneNameSource([] { return std::string("DiceGame"); });
        InstallServerMessageEvents();
        UserInfo::str_UserID = "1001";
        UserInfo::str_Hall_totalScore = "300000";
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
        Response::Reset();
        UserInfo::Reset();
        SceneState::Reset();
        FrameworkSceneTest::TearDown();
    }

    // The scene as the game's data holds it: the windows and dialog under "UI Root", the
    // controller's object last.
    void LoadScene()
    {
        GameObject* ui = m_UI = GameObject::New("UI Root");
        GameObject* login = Child(ui, "Win_Login");
        Label(login, "Label_LoginPoints");
        Button(login, "Btn_CreateRoom");
        Button(login, "Btn_Back");
        GameObject* join = Child(login, "Panel_JoinPrivateRoom");
        Child(join, "Input_RoomNum")->AddComponent<UIInput>();
        Label(join, "Tips");
        Button(join, "Btn_EnterRoom");
        GameObject* roomNumber = Child(login, "Panel_RoomPassWord");
        Label(roomNumber, "Label_RoomNum");
        Button(roomNumber, "Btn_OK");
        Button(roomNumber, "Btn_Close");
        GameObject* room = Child(ui, "Win_Main");
        Label(room, "Label_Stake");
        Label(room, "Label_Total");
        GameObject* dialog = Child(ui, "Panel_Dialog");
        Label(dialog, "Label_Text");
        Button(dialog, "Btn_Confirm");
        Button(dialog, "Btn_Cancel");
        m_Controller =
            GameObject::New("DiceGameController")->AddComponent<DiceGame::DiceGameControllerBehaviour>();
        Frame(0.02);
    }
    static void Label(GameObject* parent, const std::string& name)
    {
        Child(parent, name)->AddComponent<UILabel>();
    }
    // A button: the click listener the controller wires is all a click needs here.
    static void Button(GameObject* parent, const std::string& name) { Child(parent, name); }
    // Hidden objects too: by path below the root.
    GameObject* At(const std::string& path) const
    {
        ZemraEngine::Transform* found = m_UI->transform()->Find(path);
        EXPECT_TRUE(ZObject::Alive(found)) << path;
        return found->gameObject();
    }
    bool Shown(const std::string& path) const { return At(path)->activeSelf(); }
    std::string Text(const std::string& path) const { return LobbyWidgets::LabelText(At(path)); }
    void Click(const std::string& path) const { UIEventListener::Get(At(path))->OnClick(); }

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
    // Every frame sent so far has reached the server: a marker request sent now arrives last.
    bool Flushed()
    {
        const size_t markers = Received(113) + 1;
        JsonEvent::SendJsonMsg(113);
        return RunUntil([&] { return Received(113) >= markers; });
    }

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
    DiceGame::DiceGameControllerBehaviour* m_Controller = nullptr;
    GameObject* m_UI = nullptr;
};

TEST_F(DiceSceneTest, TheFirstWindowIsTheEntry)
{
    LoadScene();
    EXPECT_TRUE(Shown("Win_Login"));
    EXPECT_FALSE(Shown("Win_Main"));
    EXPECT_FALSE(Shown("Panel_Dialog"));
    EXPECT_FALSE(Shown("Win_Login/Panel_RoomPassWord"));
    EXPECT_EQ(Text("Win_Login/Label_LoginPoints"), "300000");
}

TEST_F(DiceSceneTest, AnInterruptedRoomIsResumedInTheRoomWindow)
{
    DiceGameClass::offLine = true;
    LoadScene();
    EXPECT_FALSE(Shown("Win_Login"));
    EXPECT_TRUE(Shown("Win_Main"));
    EXPECT_FALSE(Shown("Panel_Dialog"));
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

    ZObject::DestroyImmediate(m_Controller->gameObject());
    EXPECT_FALSE(SocketWork::HasDiceGameConnection());
    Run(11.0);
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(499), 2u);
}

TEST_F(DiceSceneTest, ACreatedRoomShowsItsNumberAndItsOkOpensTheRoomWindow)
{
    LoadScene();
    Click("Win_Login/Btn_CreateRoom");
    ASSERT_TRUE(RunUntil([&] { return Shown("Win_Login/Panel_RoomPassWord"); }));
    EXPECT_EQ(Text("Win_Login/Panel_RoomPassWord/Label_RoomNum"), "123456");
    EXPECT_EQ(DiceGameClass::RoomScore, 60000);

    Click("Win_Login/Panel_RoomPassWord/Btn_OK");
    EXPECT_TRUE(Shown("Win_Main"));
    EXPECT_FALSE(Shown("Win_Login"));
}

TEST_F(DiceSceneTest, AnEmptyRoomNumberIsRefusedOnTheEntryWithoutARequest)
{
    LoadScene();
    Click("Win_Login/Panel_JoinPrivateRoom/Btn_EnterRoom");
    EXPECT_TRUE(Shown("Win_Login/Panel_JoinPrivateRoom/Tips"));
    EXPECT_EQ(Text("Win_Login/Panel_JoinPrivateRoom/Tips"), "房间密码不能为空!");
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Received(405), 0u);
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
    EXPECT_TRUE(Shown("Panel_Dialog"));
    EXPECT_EQ(Text("Panel_Dialog/Label_Text"), "您已断线，需要重新登陆!");
    EXPECT_TRUE(Shown("Panel_Dialog/Btn_Confirm"));
    EXPECT_FALSE(Shown("Panel_Dialog/Btn_Cancel"));
}
} // namespace
