// The main game's scene in the script player against the scripted fake game server
// (tools/fake-game-server/scenarios/maingame.scenario): the entry, the bets and the round
// request, rounds played out on the board through the player's frames, the settlement and
// where it leads, and the faults the controller mends (a round whose reply never comes, a new
// reply while the last round is still scheduled, a level outside the board's three).

#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/BridgeState.h"
#include "game/Client/ClientStartup.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/SaveDate.h"
#include "game/Framework/UIBaseWindow.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/GuildStartup.h"
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/MainGame/GameElements.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/GameTips.h"
#include "game/MainGame/MainGameStartup.h"
#include "game/MainGame/MainGameState.h"
#include "game/MainGame/NewBie.h"
#include "game/MainGame/Piece.h"
#include "game/MainGame/RoundCheck.h"
#include "game/MainGame/RoundTexts.h"
#include "game/MainGamePanels/RoundVideos.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/BankWindow.h"
#include "game/Strongbox/StrongboxStartup.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "testing/game-framework/TipCard.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

using ZemraEngine::GameObject;
using ZObject = ZemraEngine::Object;
using E = GameElement;

namespace
{
SocketClass::SocketClass* gMainGameClient = nullptr;
// Every send asks for the live connection once: the frames the game has sent.
size_t gMainGameSends = 0;
SocketClass::SocketClass* MainGameClient()
{
    ++gMainGameSends;
    return gMainGameClient;
}

// The errors logged, first lines only.
std::string Errors(const LogCapture& log)
{
    std::string errors;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.mode & (LogModeError | LogModeScriptError))
            errors += entry.text.substr(0, entry.text.find('\n')) + "\n";
    return errors;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A level-0 reply of the scenario's form.
std::string RoundText(const RoundTextSet& round, const std::string& scores, const std::string& walls,
                      const std::string& bonus = "0")
{
    return "102%round%" + scores + "%" + std::to_string(round.level) + "%" + round.init + "%" + round.supply +
           "%-%-%" + walls + "%" + round.groupBallance + "%" + round.turnDes + "%0%" + bonus;
}

class MainGameSceneTest : public FrameworkBodiesSceneTest
{
protected:
    // The flow the fake server plays (tools/fake-game-server/scenarios).
    virtual const char* ScenarioFile() const { return "maingame.scenario"; }
    // The frames the scenario sends as the connection opens (the main game flow's greeting 10009).
    virtual size_t GreetingFrames() const { return 1; }
    // Scenario lines added after the file's own (none: the file as it stands).
    virtual std::string ScenarioFigures() const { return {}; }
    // The main game started as the player starts it, with the areas whose panels its screen
    // opens (the lobby's binding and shop, the videos, the guild's relief fund, the strongbox):
    // their classes and the slots their steps fill.
    void RegisterStartup() override
    {
        FrameworkBodiesSceneTest::RegisterStartup();
        RegisterLobbyStartup();
        RegisterMainGameStartup();
        RegisterClientStartup();
        RegisterGuildStartup();
        RegisterStrongboxStartup();
        // The analytics slot the game reports its levels to.
        RegisterBridgeStateStartup();
    }
    void SetUp() override
    {
        FrameworkBodiesSceneTest::SetUp();
        std::string error;
        const std::string path = std::string(MAINGAME_SCENARIOS "/") + ScenarioFile();
        if (ScenarioFigures().empty())
            m_Server = FakeServers::StartScenarioGameServer(path, error);
        else
        {
            // The scenario with figures of the test's own after it (a later "let" gives a value's
            // first text).
            std::ifstream file(path);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            FakeServers::Scenario scenario;
            ASSERT_TRUE(FakeServers::ParseScenario(text + "\n" + ScenarioFigures(), scenario, error, path))
                << error;
            m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
            ASSERT_TRUE(m_Server->Start());
        }
        ASSERT_NE(m_Server, nullptr) << error;
        Response::SetLoadedScene(GameScene::MainGame);
        m_Client = StartRouterClient(m_Server->Port(), m_Connected, &m_Delivered);
        ASSERT_TRUE(m_Client);
        gMainGameClient = m_Client.get();
        gMainGameSends = 0;
        JsonEvent::SetLiveClientQuery(&MainGameClient);
        {
            // The greeting comes before any scene runs: it is handed on now (with the connection's
            // event, or in a poll after it), and dropped with an error (no controller), rather than
            // in whichever frame of the test it happens to reach.
            LogCapture greeting;
            // The connection's own event, without frames: a frame count would end the wait early
            // on a busy machine.
            ASSERT_TRUE(WaitUntil(
                [&]
                {
                    m_Client->Update();
                    return m_Connected;
                }));
            ASSERT_TRUE(WaitUntil(
                [&]
                {
                    m_Client->Update();
                    return m_Delivered >= GreetingFrames();
                }));
            if (GreetingFrames() > 0)
                EXPECT_TRUE(greeting.Contains(LogModeError, "dropped: no GamePanelController_Phone"));
        }
        // The hall's entry reply (100) as the scenario gives it.
        UserInfo::str_Game_lastTotalScore() = "5000";
        UserInfo::str_Game_lastTodayScore() = "300";
        UserInfo::str_Game_lastSlotScore() = "10";
        GameClass::int_level = 0;
        GameClass::f_brickArray = {15, 15, 15};
        HallClass::str_SuperBetCount = "500";
        HallClass::str_isOpenSlot = "0";
    }
    void TearDown() override
    {
        if (ZObject::Alive(m_Controller))
            ZObject::DestroyImmediate(m_Controller->gameObject());
        JsonEvent::SetLiveClientQuery(nullptr);
        gMainGameClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        SceneState::Reset();
        FrameworkBodiesSceneTest::TearDown();
    }

    // The scene "3_TAVO" as the game's data holds it: every widget at its path with the
    // toolkit component its name asks for, the piece templates, and the controller.
    void LoadScene()
    {
        GameObject* ui = GameObject::New("UI Root");
        for (int32_t i = 0; i < int32_t(GameElement::Count); ++i)
        {
            const GameElements::Entry& entry = GameElements::Describe(GameElement(i));
            GameObject* at = Place(ui, entry.root);
            if (*entry.path != '\0')
                at = Place(at, entry.path);
            Equip(at);
        }
        for (const char* path :
             {"JewelPrefabs/jewel1_White", "JewelPrefabs/jewel1_Green", "JewelPrefabs/jewel1_Black",
              "JewelPrefabs/jewel1_Agate", "JewelPrefabs/jewel1_Amber", "JewelPrefabs/jewel2_emerald",
              "JewelPrefabs/jewel2_CatEye", "JewelPrefabs/jewel2_Amethyst", "JewelPrefabs/jewel2_Jade",
              "JewelPrefabs/jewel2_Pearl", "JewelPrefabs/jewel3_Ruby", "JewelPrefabs/jewel3_Green",
              "JewelPrefabs/jewel3_Topaz", "JewelPrefabs/jewel3_Sapphire", "JewelPrefabs/jewel3_Diamond",
              "JewelPrefabs/digger"})
        {
            GameObject* prefab = GameObject::New(std::string(path).substr(13));
            prefab->AddComponent<Piece>();
            StorePrefab(path, prefab);
        }
        StorePrefab("JewelPrefabs/effect_blow", GameObject::New("effect_blow"));
        for (const char* sound : {"down", "Bomb", "GemSpreadOut"})
            StoreResource(std::string("MusicPrefabs/") + sound, NewClip(sound, 0.1f));
        m_Controller = GameObject::New("GameController")->AddComponent<GamePanelController_Phone>();
        Frame(0.025);
    }
    // The phone binding panel the scene carries beside the main game's panels, typed into.
    GameObject* AddBindingPanel(const std::string& phone, const std::string& code)
    {
        GameObject* panel = Place(GameObject::Find("UI Root"), "BindingPanel");
        for (const char* path : {"Btn_GetCode/Label", "Btn_Sure/Label", "Btn_Close", "Label_Tips",
                                 "Bg_Binding/Label_PhoneNum", "Bg_Binding/Label_Title"})
        {
            GameObject* widget = Place(panel, path);
            if (widget->name() == "Label")
                widget->AddComponent<UILabel>();
            Equip(widget);
        }
        Equip(Place(panel, "Btn_GetCode"));
        Equip(Place(panel, "Btn_Sure"));
        for (const auto& [name, text] :
             {std::pair{"Input_PhoneNum", phone}, std::pair{"Input_SecurityCode", code}})
        {
            GameObject* input = Place(panel, name);
            input->AddComponent<ZemraEngine::BoxCollider>();
            input->AddComponent<UIInput>()->set_value(zrt::String::New(text));
        }
        panel->AddComponent<BindingPanelBehaviour>();
        Frame(0.025);
        return panel;
    }
    // The scene with the binding panel open for a player with no phone bound (none when it did
    // not open).
    GameObject* OpenUnboundBindingPanel(const std::string& phone, const std::string& code)
    {
        HallClass::str_BindingPhone = "0";
        HallClass::int_OpenBinding = 1;
        LoadScene();
        GameObject* panel = AddBindingPanel(phone, code);
        return BindingPanelBehaviour::Show() ? panel : nullptr;
    }
    static GameObject* Place(GameObject* under, const std::string& path)
    {
        GameObject* at = under;
        size_t start = 0;
        while (start <= path.size())
        {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash - start);
            ZemraEngine::Transform* found = at->transform()->Find(name);
            at = ZObject::Alive(found) ? found->gameObject() : Child(at, name);
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        return at;
    }
    static void Equip(GameObject* go)
    {
        const std::string name = go->name();
        if (go->GetComponents<ZemraEngine::Component>().size() > 1)
            return;
        if (StartsWith(name, "Btn_") || name == "Foreground" || name == "Thumb_Sure" ||
            name == "Go_Sprite_LoudSpeakerBg" || name == "Go_Slot")
        {
            go->AddComponent<ZemraEngine::BoxCollider>();
            go->AddComponent<UIButton>();
        }
        else if (StartsWith(name, "Label_"))
            go->AddComponent<UILabel>();
        else if (StartsWith(name, "Toggle_") || StartsWith(name, "Toogle_"))
        {
            go->AddComponent<ZemraEngine::BoxCollider>();
            go->AddComponent<UIToggle>();
        }
        else if (StartsWith(name, "Slider_"))
        {
            go->AddComponent<ZemraEngine::BoxCollider>();
            go->AddComponent<UISlider>();
            Child(go, "Foreground");
            Child(go, "Thumb");
        }
        else if (StartsWith(name, "Pro_"))
            go->AddComponent<UIProgressBar>();
        else if (StartsWith(name, "Input_"))
        {
            go->AddComponent<ZemraEngine::BoxCollider>();
            go->AddComponent<UIInput>();
        }
        else if (StartsWith(name, "Bg_") || StartsWith(name, "Sprite_"))
            go->AddComponent<UISprite>();
        if (name == "Sprite_50W")
            Child(go, "Notice")->AddComponent<UILabel>();
    }

    // Frames of 0.05 s of game time (the connection polled before each) until `done`, for at
    // most `seconds` of game time. Before each frame and before the answer the network has
    // its turn without game time passing, so a slow machine never runs the game's timers
    // down while a message travels; only a message that never comes ends the wait.
    template <typename Condition> bool RunUntil(Condition done, double seconds = 60)
    {
        for (double t = 0; AwaitNetwork() && !done() && t < seconds; t += 0.05)
        {
            m_Client->Update();
            Frame(0.05);
        }
        return AwaitNetwork() && done();
    }
    // Every frame the game sent has reached the server and got its answers, and every answer
    // has reached the client, where the next polls hand them on one a frame as in the player.
    bool AwaitNetwork()
    {
        return WaitUntil([&] { return m_Server->HandledCount() >= gMainGameSends; }) &&
               WaitUntil(
                   [&] { return m_Delivered + m_Client->QueuedFrameCount() >= m_Server->SentFrameCount(); });
    }
    void Run(double seconds)
    {
        RunUntil([] { return false; }, seconds);
    }
    std::vector<FakeGameServer::ReceivedFrame> Received(int32_t mainId) const
    {
        std::vector<FakeGameServer::ReceivedFrame> frames;
        for (const FakeGameServer::ReceivedFrame& frame : m_Server->Received())
            if (frame.MainID == mainId)
                frames.push_back(frame);
        return frames;
    }
    // Waits for the next round request to reach the server: frames run only until the
    // controller has sent it (a later round's once the old board has flown apart).
    bool WaitForRoundRequest(size_t count)
    {
        return RunUntil([&] { return Received(102).size() >= count; }, 5);
    }
    bool Settled() { return !m_Controller->gameClass.isMakeSure; }
    void Bet() { UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_MakeSure))->OnClick(); }
    // The score labels at `today` and `total`, their count-up to the round's scores started.
    void CountUp(const char* today, const char* total, const char* todayTarget, const char* totalTarget)
    {
        m_Controller->SetLabelText(E::GameUI_Label_TodayScore, today);
        m_Controller->SetLabelText(E::GameUI_Label_TotalScore, total);
        UserInfo::str_Game_currentTodayScore() = todayTarget;
        UserInfo::str_Game_currentTotalScore() = totalTarget;
        m_Controller->UpdateCurrentScore();
    }
    void Receive(const std::string& text, int32_t mainId = 102)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }
    // Exactly one live piece heads for every cell of the board and its top row.
    bool EveryCellTargetedOnce() const
    {
        const int32_t grid = GameClass::int_grid;
        std::vector<int32_t> count(size_t(grid * (grid + 1)), 0);
        for (GameObject* go : *m_Controller->pieceList)
        {
            Piece* piece = ZObject::Alive(go) ? go->GetComponent<Piece>() : nullptr;
            if (piece == nullptr || piece->TargetY() > grid)
                continue;
            ++count[size_t(piece->TargetY() * grid + piece->TargetX())];
        }
        return std::all_of(count.begin(), count.end(), [](int32_t n) { return n == 1; });
    }
    // The live objects once the last round's board is gone.
    size_t LiveObjectsWithoutBoard()
    {
        m_Controller->ClearList();
        Frame(0.01);
        zrt::Collect();
        return ZObject::FindObjectsOfType<GameObject>().size();
    }

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
    size_t m_Delivered = 0; // frames the client's polls handed on
    GamePanelController_Phone* m_Controller = nullptr;
};

TEST_F(MainGameSceneTest, EntryFindsEveryWidgetAsksForTheRanklistAndSetsFiveLinesAndTheSlider)
{
    LogCapture log;
    GameClass::isSendVIPLoginMessage = true;
    LoadScene();
    for (int32_t i = 0; i < int32_t(GameElement::Count); ++i)
        EXPECT_TRUE(ZObject::Alive(m_Controller->UI(GameElement(i))))
            << GameElements::Describe(GameElement(i)).field;
    EXPECT_EQ(m_Controller->UI(E::GameUI_Go_Label_Line2)->transform()->parent()->gameObject()->name(),
              "Label_Count");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Line), "5");
    EXPECT_FLOAT_EQ(m_Controller->SliderValue(), 0.1f);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Count), "20");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "5000");
    EXPECT_FALSE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf()) << "set-up hides the panels";
    // A player at 5000 points reaches the 500 threshold: the super bets show.
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Toggle_Count0)->activeSelf());
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Sprite_50W)->activeSelf());

    ASSERT_TRUE(m_Server->WaitForReceived(3, kTestWaitDeadline));
    const auto received = m_Server->Received();
    EXPECT_EQ(received[0].MainID, 161);
    EXPECT_EQ(received[1].MainID, 173);
    EXPECT_EQ(received[2].MainID, 172);
    EXPECT_EQ(received[2].Text(), R"({"KEY":"0"})");
    EXPECT_FALSE(GameClass::isSendVIPLoginMessage);

    // A second entry after the same login sends no 161.
    ZObject::DestroyImmediate(m_Controller->gameObject());
    ZObject::DestroyImmediate(GameObject::Find("UI Root"));
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 5; }, 5));
    EXPECT_EQ(m_Server->Received()[3].MainID, 173);
    EXPECT_EQ(m_Server->Received()[4].MainID, 172);
    EXPECT_EQ(Errors(log), "");
}

TEST_F(MainGameSceneTest, ARoundPlaysOutAgainstTheServerAndTheNextBetWaitsForTheBoardToFlyApart)
{
    LogCapture log;
    // With the effects on: the fall, bomb and spread sounds play and stop.
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New("Toggle_Sound"), zrt::String::New("True"));
    LoadScene();
    EXPECT_TRUE(MusicSwitch::soundClick());
    Bet();
    // The scene's first bet asks at once, without a frame run; the controls lock until the
    // settlement.
    ASSERT_TRUE(WaitUntil([&] { return Received(102).size() == 1u; }));
    EXPECT_EQ(Received(102)[0].Text(), R"({"Count":"20","Line":"5"})");
    for (E control : {E::GameUI_Btn_MakeSure, E::GameUI_Btn_Addcount, E::GameUI_Btn_Minuscount,
                      E::GameUI_Btn_SuperBet, E::GameUI_Btn_Trusteeship})
        EXPECT_FALSE(m_Controller->ButtonEnabled(control)) << GameElements::Describe(control).field;

    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
    EXPECT_EQ(m_Controller->pieceList->Count(), 24) << "16 starting pieces and two per column in the supply";
    // The starting fall at quick speed: the 16 starting pieces 0.05 s apart from 0 s, each after
    // the pieces below it, then the four top-row pieces 0.8 to 1.1 s.
    std::map<std::pair<int32_t, int32_t>, double> startAt;
    for (double t = 0; t < 1.3; t += 0.025)
    {
        for (GameObject* go : *m_Controller->pieceList)
        {
            Piece* piece = go->GetComponent<Piece>();
            const std::pair<int32_t, int32_t> cell{piece->TargetX(), piece->TargetY()};
            if (piece->isFall && !startAt.count(cell))
                startAt[cell] = t;
        }
        Frame(0.025);
    }
    ASSERT_EQ(startAt.size(), 20u);
    for (const auto& [cell, at] : startAt)
    {
        if (cell.second == 4)
            EXPECT_TRUE(at >= 0.8 - 0.03 && at <= 1.1 + 0.03) << cell.first << " starts at " << at;
        else
            EXPECT_LE(at, 0.75 + 0.03) << cell.first << "," << cell.second;
        if (cell.second > 0 && cell.second < 4)
        {
            const double below = startAt[std::make_pair(cell.first, cell.second - 1)];
            EXPECT_GE(at, below) << cell.first << "," << cell.second;
        }
    }
    // The group's score label rises from where it appears over the cleared row, at 0.8 units a
    // second, gravity leaving it alone.
    ASSERT_TRUE(RunUntil([&] { return m_Controller->groupBallanceList->Count() > 0; }, 5));
    GameObject* label = (*m_Controller->groupBallanceList)[0];
    EXPECT_EQ(label->transform()->localPosition().y, -110);
    const float appearsAt = label->transform()->position().y;
    Run(0.5);
    EXPECT_NEAR(label->transform()->position().y - appearsAt, 0.4f, 0.06f);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    EXPECT_TRUE(EveryCellTargetedOnce());
    EXPECT_EQ(m_Controller->pieceList->Count(), 20) << "the bottom row cleared";
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_WinningScore), "40");
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Label_WinningScore)->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_groupScore), "40");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_groupAmount), "4");
    // The count-up: today 300 -> 340 in steps of 4 each 0.05 s, and the total from 5000 to what the
    // server keeps: the bet of 20 on five lines taken, the 40 won paid (4940).
    EXPECT_TRUE(RunUntil([&] { return m_Controller->LabelText(E::GameUI_Label_TodayScore) == "340"; }, 1));
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "4940");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_SlotScore), "15") << "the five lines added";
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    // A points refresh after the settlement (an award collected: 113) shows the new total and
    // keeps today's score of the round, not the one from before it.
    Receive("113%score%7040", 113);
    Run(0.1);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "7040");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "340");
    // The pieces landed where the board says.
    Run(1);
    for (GameObject* go : *m_Controller->pieceList)
    {
        Piece* piece = go->GetComponent<Piece>();
        if (piece->TargetY() <= GameClass::int_grid)
            EXPECT_EQ(piece->CurrentY(), piece->TargetY()) << go->name();
    }

    // A later bet asks only after the old board has flown apart (0.6 s at quick speed).
    Bet();
    Run(0.4);
    EXPECT_EQ(Received(102).size(), 1u);
    EXPECT_GT(m_Controller->pieceList->Count(), 0) << "the thrown-out board stays until the request";
    ASSERT_TRUE(WaitForRoundRequest(2));
    EXPECT_EQ(m_Controller->pieceList->Count(), 0);
    EXPECT_EQ(Errors(log), "");
    ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New("Toggle_Sound"));
}

// A points refresh (an award, a gift) that comes while the settled round's today's score still
// counts up (the total fell to its figure at once: the bet above the win) is the total the labels
// keep: the count-up does not bring the round's total back over it.
TEST_F(MainGameSceneTest, APointsRefreshDuringTheCountUpIsTheTotalItEnds)
{
    LoadScene();
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->LabelText(E::GameUI_Label_TotalScore) == "4940"; }, 10));
    ASSERT_NE(m_Controller->LabelText(E::GameUI_Label_TodayScore), "340") << "today's still counts up";
    Receive("113%score%7040", 113);
    Run(1);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "340");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "7040");
}

// The score count-up takes a step every 0.05 s of play whatever the frame rate: 0.25 s after it
// starts both labels show their sixth figure at 30, 60 and 120 frames a second alike (at 30 a
// wait ended only with every second frame, and the labels showed their fourth).
TEST_F(MainGameSceneTest, TheScoresCountUpAtTheSamePaceAtEveryFrameRate)
{
    LoadScene();
    for (const int framesPerSecond : {30, 60, 120})
    {
        CountUp("1000", "5000", "1250", "5250");
        for (int frame = 0; frame < int(0.25 * framesPerSecond + 0.5); ++frame)
            Frame(1.0 / framesPerSecond);
        // Steps of 25 at 0, 0.05, ..., 0.25 s.
        EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "1150") << framesPerSecond;
        EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "5150") << framesPerSecond;
        for (int frame = 0; frame < framesPerSecond; ++frame)
            Frame(1.0 / framesPerSecond);
        EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "5250")
            << "and they end on the targets";
    }
}

// A count-up ends on the score as the server wrote it ("+01250", "04000"), the form in which the
// exit and clearing panels and the hall show that score too, whether it climbed there or fell.
TEST_F(MainGameSceneTest, TheCountUpEndsOnTheScoreAsTheServerWroteIt)
{
    LoadScene();
    CountUp("1000", "5000", "+01250", "04000");
    Run(1.0);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "+01250");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "04000");
}

// The next round's reply while the last round's scores still count up (a bet pressed, or auto
// play's, within the second the count-up can take): the new round starts from its own previous
// scores, and nothing counts its winnings up before its pieces have fallen.
TEST_F(MainGameSceneTest, ANewRoundStopsTheLastRoundsCountUp)
{
    LoadScene();
    CountUp("1000", "5000", "1019", "5019");
    Run(0.3);
    ASSERT_NE(m_Controller->LabelText(E::GameUI_Label_TodayScore), "1019") << "still counting";
    m_Controller->gameClass.isMakeSure = true;
    Receive("102%round%4919%1019%10%5119%1219%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%"
            "null$%0%0");
    for (int step = 0; step < 8; ++step)
    {
        Run(0.05);
        ASSERT_FALSE(Settled());
        EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "1019") << step;
        EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "4919") << step;
    }
}

// A piece spins about its own vertical axis: one standing tilted (as a template or its parent may
// set it) keeps its tilt and turns, both at its start and frame by frame, the digger as a jewel.
TEST_F(MainGameSceneTest, APieceSpinsAboutItsOwnVerticalAxisAndKeepsItsTilt)
{
    using ZemraEngine::Vector3;
    for (const char* name : {"x2y3", "digger"})
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_localEulerAngles(Vector3(35, 20, 10));
        const Vector3 up = go->transform()->TransformDirection(Vector3::up());
        go->AddComponent<Piece>()->type = 3;
        EXPECT_LT(Vector3::Distance(go->transform()->TransformDirection(Vector3::up()), up), 1e-4f)
            << name << " at its start";
        const Vector3 facing = go->transform()->forward();
        Run(0.3);
        EXPECT_LT(Vector3::Distance(go->transform()->TransformDirection(Vector3::up()), up), 1e-3f) << name;
        EXPECT_GT(Vector3::Distance(go->transform()->forward(), facing), 0.3f) << name << " turned";
        ZObject::DestroyImmediate(go);
    }
}

TEST_F(MainGameSceneTest, TheDiggerBreaksOneBrickAndABonusRoundLoadsTheBonusScene2SecondsAfterTheSettlement)
{
    LogCapture log;
    LoadScene();
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    const AnalyticsReport gameEnds{"UM_FINISH_LEVEL", {"Game_Phone"}};
    m_Controller->SetSliderValue(0.15f); // 30 points a line
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Count), "30");
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(WaitForRoundRequest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->gameClass.isenterDragon; }, 5));
    EXPECT_EQ(SearchClass::str_dragonOption, (std::vector<std::string>{"100", "200", "300", "400", "500"}));
    // The bonus game starts from the total after the round: its bet of 30 on five lines taken.
    EXPECT_EQ(UserInfo::str_Search_lastTotalScore(), "4850");
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    EXPECT_EQ(GameClass::f_brickArray, (std::vector<float>{14, 15, 15}));
    EXPECT_TRUE(EveryCellTargetedOnce());
    EXPECT_FALSE(ZObject::Alive(m_Controller->gameClass.Go_digger_obj));
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Label_WinningScore)->activeSelf())
        << "today's points did not change";
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Go_Sprite_enterLevel)->activeSelf());
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay) << "the bonus game ends auto play";

    Run(1.9);
    EXPECT_FALSE(log.Contains(LogModeError, "Level '4_VUZA'"));
    EXPECT_EQ(std::count(kit.Reports().begin(), kit.Reports().end(), gameEnds), 0);
    // Until the bonus scene loads no bet can be made, even once auto play is cancelled: its round
    // would be charged and never shown.
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel))->OnClick();
    ASSERT_TRUE(m_Controller->UI(E::GameUI_Btn_MakeSure)->activeSelf());
    for (E control : {E::GameUI_Btn_MakeSure, E::GameUI_Btn_Trusteeship})
        EXPECT_FALSE(m_Controller->ButtonEnabled(control)) << GameElements::Describe(control).field;
    Run(0.3);
    // This player has no "4_VUZA" in its build settings: the load is asked for and refused.
    EXPECT_TRUE(log.Contains(LogModeError, "Level '4_VUZA'"));
    // The main game's level ends as the bonus game's scene is asked for.
    EXPECT_EQ(std::count(kit.Reports().begin(), kit.Reports().end(), gameEnds), 1);
    PluginsSDK::SetAnalytics(nullptr);
    EXPECT_EQ(m_Controller->pieceList->Count(), 0);
    EXPECT_EQ(Received(102).size(), 1u) << "no automatic bet after the bonus entry";
}

// The level "Game_Phone" starts as the scene does and fails or finishes by the way out; a
// settlement that reaches a new wall reports that wall's level once; a bought pack is reported.
TEST_F(MainGameSceneTest, AnalyticsHearOfTheGamesLevelsOnEntryOnEachNewWallAndOnEachWayOut)
{
    LogCapture log;
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    LoadScene();
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    using Reports = std::deque<AnalyticsReport>;
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_START_LEVEL", {"Game_Phone"}}}));

    // The first wall broken: the second wall's level begins, and only once.
    for (int round = 0; round < 2; ++round)
    {
        m_Controller->gameClass.isMakeSure = true;
        Receive(
            "102%round%5040%340%10%5040%340%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%0,15,15%null%"
            "null$%0%0");
        ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    }
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_START_LEVEL", {"Game_Phone"}}, {"UM_START_LEVEL", {"Level2"}}}));

    // A purchase's receipt reports packs 1 and 2 as it closes, nothing else.
    kit.Clear();
    for (const char* item : {"5", "2"})
    {
        GameClass::str_PropsIDindex = item;
        GameClass::int_Accountindex = 3;
        GameClass::double_PropsPrices = 1.5;
        Receive("152%buy%x%x%0", 152);
        Run(2.3);
    }
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_BUY", {"2", "3", "1.5"}}}));

    // Each way out (the scene stays here: the hall is not in this test's build).
    kit.Clear();
    click(E::ExitUI_Btn_KeepExit);
    m_Controller->UI(E::ExitSureUI_Slider_Exit)->GetComponent<UISlider>()->set_value(1.0f);
    UIEventListener::Get(m_Controller->UI(E::ExitSureUI_Thumb_Sure))->OnPress(false);
    click(E::ClearingUI_Btn_BackHall);
    EXPECT_EQ(kit.Reports(), (Reports{{"UM_FAIL_LEVEL", {"Game_Phone"}},
                                      {"UM_FAIL_LEVEL", {"Game_Phone"}},
                                      {"UM_FINISH_LEVEL", {"Game_Phone"}}}));
    PluginsSDK::SetAnalytics(nullptr);
}

TEST_F(MainGameSceneTest, BrokenWallsOpenTheClearingPanelAndAutoPlayBetsAgainOtherwise)
{
    LogCapture log;
    LoadScene();
    // Auto play: the round of 20 points settles and the next request follows by itself.
    m_Controller->gameClass.isAutoPay = true;
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure))
        << "auto play keeps the controls locked";
    ASSERT_TRUE(WaitForRoundRequest(2));
    m_Controller->gameClass.isAutoPay = false;
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));

    // Walls (0, 0, 0): the game is finished.
    m_Controller->gameClass.isAutoPay = true;
    m_Controller->gameClass.isMakeSure = true;
    Receive("102%round%5040%340%10%5040%340%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%0,0,0%null%null$"
            "%0%0");
    ASSERT_TRUE(RunUntil(
        [&] { return Settled() && m_Controller->UI(E::ClearingUI_Go_ClearingPanel)->activeSelf(); }, 5));
    EXPECT_EQ(m_Controller->LabelText(E::ClearingUI_Label_TodayScore), "340");
    EXPECT_EQ(m_Controller->LabelText(E::ClearingUI_Label_TotalScore), "5040");
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
    Run(1);
    EXPECT_EQ(Received(102).size(), 2u) << "no bet after the game is finished";
    EXPECT_EQ(Errors(log), "");
}

// A round with a slot win shows the slot panel with its win, and switches the panel's sound on;
// a touch closes it.
TEST_F(MainGameSceneTest, ASlotWinShowsItsPanelWithItsSound)
{
    LoadScene();
    GameObject* slot = m_Controller->UI(E::GameUI_Go_Slot);
    auto* sound = slot->AddComponent<PlayAudioForEnable>();
    sound->playOnAwake = false;
    m_Controller->gameClass.isMakeSure = true;
    m_Controller->GameBtnCancelDisPlay(); // as the bet locks them
    Receive(
        "102%round%5040%340%10%5840%1140%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%null$"
        "%1,800%0");
    ASSERT_TRUE(RunUntil([&] { return slot->activeSelf(); }, 5));
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Go_Slot), "800");
    EXPECT_TRUE(sound->playOnAwake);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure)) << "locked while the win shows";
    // A touch on the panel closes it at once, and the controls come back.
    UIEventListener::Get(slot)->OnClick();
    EXPECT_FALSE(slot->activeSelf());
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
}

// Under automatic play a slot win holds the next bet until its panel has shown for 20 seconds;
// automatic play ended while the panel shows makes no further bet.
TEST_F(MainGameSceneTest, AutomaticPlayBetsAgainOnlyAfterTheSlotWinAndNotOnceEnded)
{
    LoadScene();
    const std::string slotRound =
        "102%round%5040%340%10%5840%1140%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%null$"
        "%1,800%0";
    GameObject* slot = m_Controller->UI(E::GameUI_Go_Slot);
    // Ended first: a bet left to come after the other case's round would cross this one.
    for (const bool ended : {true, false})
    {
        SCOPED_TRACE(ended ? "ended while the win shows" : "automatic play on");
        m_Controller->gameClass.isAutoPay = true;
        m_Controller->gameClass.isMakeSure = true;
        m_Controller->GameBtnCancelDisPlay();
        const size_t bets = Received(102).size();
        Receive(slotRound);
        ASSERT_TRUE(RunUntil([&] { return Settled() && slot->activeSelf(); }, 10));
        Run(15);
        EXPECT_EQ(Received(102).size(), bets) << "no bet while the win shows";
        if (ended)
            UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel))->OnClick();
        Run(6);
        EXPECT_FALSE(slot->activeSelf());
        EXPECT_EQ(Received(102).size(), bets + (ended ? 0 : 1));
        if (ended)
            EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
        ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    }
}

// Automatic play ended and started again while a slot win shows: its bet goes out at once, and
// the win's end, due later, makes no bet of its own; every bet waits for the round before it.
TEST_F(MainGameSceneTest, AutoPlayStartedAgainUnderASlotWinBetsOnlyOncePerRound)
{
    LoadScene();
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    GameObject* slot = m_Controller->UI(E::GameUI_Go_Slot);
    m_Controller->SetSliderValue(0.25f); // 50 points a line, left unanswered: the win below answers
    click(E::GameUI_Btn_Trusteeship);
    ASSERT_TRUE(WaitForRoundRequest(1));
    Receive("102%round%5040%340%10%5840%1140%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%"
            "null$%1,800%0");
    ASSERT_TRUE(RunUntil([&] { return Settled() && slot->activeSelf(); }, 10));
    Run(5);
    click(E::GameUI_Btn_TrusteeshipCancel);
    Run(13); // the win's end now falls in the middle of the next round
    ASSERT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
    m_Controller->SetSliderValue(0.1f); // 20 points a line: rounds the server plays
    const size_t before = Received(102).size();
    click(E::GameUI_Btn_Trusteeship);
    EXPECT_FALSE(slot->activeSelf()) << "the new bet ends the win's display";
    // Past the win's 20 s: never more bets out than rounds settled since, plus the one playing.
    size_t settled = 0;
    bool playing = true;
    size_t most = 0;
    RunUntil(
        [&]
        {
            if (playing && Settled())
                ++settled;
            playing = !Settled();
            most = std::max(most, Received(102).size() - before - settled);
            return false;
        },
        12);
    EXPECT_EQ(most, 1u) << "a bet went out while a round played";
    EXPECT_GE(settled, 2u);
}

// Under automatic play too: automatic play ends and the bet button is there again.
TEST_F(MainGameSceneTest, ARoundWhoseReplyNeverComesIsGivenUpAndTheControlsComeBack)
{
    LogCapture log;
    LoadScene();
    m_Controller->SetSliderValue(0.25f); // 50 points a line: the server does not answer
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(WaitForRoundRequest(1));
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Btn_MakeSure)->activeSelf());
    Run(GamePanelController_Phone::kRoundReplyTimeOut - 1);
    EXPECT_FALSE(Settled());
    Run(1.5);
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(log.Contains(LogModeScriptError, "the round request got no reply"));
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "网络连接出错！");
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Btn_MakeSure)->activeSelf());
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Go_Bg_Trusteeship)->activeSelf());
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel)->activeSelf());
}

// A bet refused for want of points is answered: the balance tip stays, no time-out follows.
TEST_F(MainGameSceneTest, ABetRefusedForWantOfPointsIsNotTakenForALostReply)
{
    LogCapture log;
    LoadScene();
    m_Controller->SetSliderValue(0.25f);
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(1));
    Receive("105%funds%", 105);
    Run(GamePanelController_Phone::kRoundReplyTimeOut + 1);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "您余额不足，请充值！");
    EXPECT_EQ(zrt::String::ToUTF8(m_Controller->gameClass.str_errorCause), "1");
    EXPECT_FALSE(log.Contains(LogModeScriptError, "the round request got no reply"));
}

// Where no shop is offered, the refusal's confirm gives back every control the bet locked: the
// player can lower the bet, or draw points from the strongbox, and play on.
TEST_F(MainGameSceneTest, ABetRefusedForWantOfPointsLeavesTheWayToALowerBetOrTheStrongbox)
{
    SDKType::bShowShop() = false;
    LoadScene();
    m_Controller->SetSliderValue(0.25f); // 50 points a line: the server answers no round
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(1));
    Receive("105%funds%", 105);
    Run(0.2);
    ASSERT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "您余额不足！");
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    for (const E control : {E::GameUI_Btn_MakeSure, E::GameUI_Btn_Trusteeship, E::GameUI_Btn_Minuscount,
                            E::GameUI_Btn_Addcount, E::GameUI_Btn_MyBank, E::GameUI_Btn_ClubDole})
        EXPECT_TRUE(m_Controller->ButtonEnabled(control)) << static_cast<int>(control);
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Minuscount))->OnClick();
    EXPECT_LT(std::stoi(m_Controller->LabelText(E::GameUI_Label_Count)), 50) << "the bet is lowered";
    Bet();
    EXPECT_TRUE(WaitForRoundRequest(2)) << "and goes out";
}

// A round reply that no bet awaits (a reply sent again after its round settled, or one that
// comes after its request was given up) is played out as any round: the controls lock for it,
// so no bet goes out while its board still falls, and they come back once it settles.
TEST_F(MainGameSceneTest, ARoundReplyThatNoBetAwaitsLocksTheControlsUntilItSettles)
{
    LogCapture log;
    LoadScene();
    std::mt19937 random(11);
    const std::string reply =
        RoundText(GenerateRound(random, 0, 2, false), "5000%300%10%5040%340%10", "15,15,15");
    struct Case
    {
        const char* name;
        bool givenUp;        // the bet's request timed out first
        bool noticeAnswered; // and the notice that no reply came was closed before the reply
    };
    size_t givenUpBets = 0;
    for (const Case& c :
         {Case{"sent again after its round", false, false}, Case{"after the time-out", true, true},
          Case{"after the time-out, its notice still up", true, false}})
    {
        SCOPED_TRACE(c.name);
        if (c.givenUp)
        {
            m_Controller->SetSliderValue(0.25f); // 50 points a line: the server does not answer
            Bet();
            ASSERT_TRUE(WaitForRoundRequest(++givenUpBets));
            Run(GamePanelController_Phone::kRoundReplyTimeOut + 1);
            ASSERT_TRUE(Settled());
            ASSERT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "网络连接出错！");
            if (c.noticeAnswered)
                UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
        }
        ASSERT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
        Receive(reply);
        Run(0.3);
        ASSERT_GT(m_Controller->pieceList->Count(), 0);
        // The round the server played shows without the notice that no reply came over it.
        EXPECT_FALSE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
        EXPECT_FALSE(Settled());
        for (E control : {E::GameUI_Btn_MakeSure, E::GameUI_Btn_Addcount, E::GameUI_Btn_Minuscount,
                          E::GameUI_Btn_SuperBet, E::GameUI_Btn_Trusteeship, E::GameUI_Btn_MyBank})
            EXPECT_FALSE(m_Controller->ButtonEnabled(control)) << GameElements::Describe(control).field;
        Bet();
        Run(1.0);
        EXPECT_EQ(Received(102).size(), givenUpBets) << "no bet goes out during the round";
        ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
        ASSERT_TRUE(
            RunUntil([&] { return m_Controller->LabelText(E::GameUI_Label_TodayScore) == "340"; }, 3));
        EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
        EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
    }
    // Under auto play, a copy that comes between a settlement and the next bet due after it: the
    // bet waits for the copy's own settlement instead of flinging its board apart.
    m_Controller->SetSliderValue(0.1f); // the entry's 20 points a line, which the server answers
    const size_t bets = Received(102).size() + 1;
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(WaitForRoundRequest(bets));
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
    Receive(reply);
    Run(1.0);
    EXPECT_FALSE(Settled());
    EXPECT_EQ(Received(102).size(), bets) << "no bet while the copy's board falls";
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
    EXPECT_TRUE(WaitForRoundRequest(bets + 1)) << "auto play goes on after the copy";
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel))->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
}

// The refusal for want of points sent again, when it comes while the next round plays: its tip
// shows, and its confirm leaves the round's lock, so no bet goes out while the board falls.
TEST_F(MainGameSceneTest, ARefusalThatComesWhileARoundPlaysLeavesTheControlsLockedUntilItSettles)
{
    LoadScene();
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
    Receive("105%funds%", 105);
    Run(0.2);
    ASSERT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "您余额不足，请充值！");
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_FALSE(Settled());
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
    Bet();
    Run(1.0);
    EXPECT_EQ(Received(102).size(), 1u) << "no bet goes out during the round";
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));

    // Nor while the bonus game's banner shows: a bet then would be charged and never shown.
    m_Controller->SetSliderValue(0.15f); // 30 points a line: a round that enters the bonus game
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(2));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->UI(E::GameUI_Go_Sprite_enterLevel)->activeSelf(); }, 10));
    Receive("105%funds%", 105);
    Run(0.2);
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    Bet();
    Run(0.5);
    EXPECT_EQ(Received(102).size(), 2u) << "no bet goes out under the bonus game's banner";
}

// The points (113) that come while a round plays (a strongbox deposit made meanwhile, whose
// reply asks for them) are newer than the round's reply: the round's settlement counts up to them
// and does not bring back the total from before the deposit.
TEST_F(MainGameSceneTest, PointsThatComeWhileARoundPlaysAreTheTotalItSettlesTo)
{
    LoadScene();
    Bet();
    ASSERT_TRUE(WaitForRoundRequest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
    const std::string today = UserInfo::str_Game_currentTodayScore();
    ASSERT_NE(UserInfo::str_Game_currentTotalScore(), "3000");
    Receive("113%score%3000", 113);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
    Run(2);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "3000");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), today);
    // A later points refresh shows the same.
    Receive("113%score%3000", 113);
    Run(0.2);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "3000");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), today);
}

// Each message the server may send of its own accord, arriving while a round's board falls: the
// round settles once, its today's score is the reply's, the controls come back with it and no tip
// is left open.
TEST_F(MainGameSceneTest, EveryPushedMessageWhileARoundPlaysLeavesTheRoundToSettleOnce)
{
    LoadScene();
    const std::pair<int32_t, const char*> kMessages[] = {
        {113, "113%score%5000"},
        {151, "151%props%1,7;2,9"},
        {152, "152%buy%x%x%0"},
        {153, "153%use%9%0"},
        {153, "153%use%9%4"},
        {154, "154%speaker%other%hello%ff0000%1%0"},
        {158, "158%vip%1%30"},
        {160, "160%offers%1,月卡,30"},
        {170, "170%list%1%null%3,100,200"},
        {172, "172%receive%0%2"},
        {172, "172%receive%1%0"},
        {173, "173%likes%1,2;3,4"},
        {186, "186%video%"},
        {188, "188%guide%a&b%c&d"},
        {127, "127%task%0%0%3%x%5000%800"},
        {127, "127%task%1%0%3%x%5000%800"},
        {103, "103%bonus%0%300%5000"},
    };
    for (const bool falling : {true, false})
        for (const auto& [mainId, text] : kMessages)
        {
            SCOPED_TRACE(std::string(falling ? "while the board falls: " : "between rounds: ") + text);
            const size_t bets = Received(102).size() + 1;
            ASSERT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
            if (!falling)
                Receive(text, mainId);
            Bet();
            ASSERT_TRUE(WaitForRoundRequest(bets));
            ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
            ASSERT_FALSE(Settled());
            if (falling)
                Receive(text, mainId);
            ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
            Run(4);
            EXPECT_EQ(Received(102).size(), bets);
            EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore),
                      UserInfo::str_Game_currentTodayScore());
            EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
            EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
            EXPECT_FALSE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf())
                << m_Controller->LabelText(E::TipsUI_Label_Tips);
        }
}

// Each message the server may send, arriving while one of the game's own panels is open, idle or
// with auto play's rounds going on under it: the panel stays open and no other opens, the exit
// panel's figures follow the screen's, the panel's way out closes it and the controls are then as
// the rounds leave them.
TEST_F(MainGameSceneTest, TheDeviceShellsSwitchIsKeptWhenTheOpenSettingsPanelCloses)
{
    LogCapture log; // no shared panels and no music source in this scene
    for (const char* key : {"Toggle_Music", "Toggle_Sound"})
        ZemraEngine::PlayerPrefs::SetString(zrt::String::New(key), zrt::String::New("True"));
    LoadScene();
    const auto toggleOn = [&](E toggle)
    { return m_Controller->UI(toggle)->GetComponent<UIToggle>()->value(); };
    ASSERT_TRUE(toggleOn(E::SettingUI_Toggle_Music));
    GlobalPanelBehaviour* global = GameObject::New("GlobalPanel")->AddComponent<GlobalPanelBehaviour>();
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Setting))->OnClick();
    ASSERT_TRUE(m_Controller->UI(E::SettingUI_Go_SettingPanel)->activeSelf());

    global->MusicEnabled(zrt::String::New("0"));
    EXPECT_FALSE(toggleOn(E::SettingUI_Toggle_Music));
    EXPECT_FALSE(toggleOn(E::SettingUI_Toggle_Sound));
    EXPECT_FALSE(MusicSwitch::soundClick());
    UIEventListener::Get(m_Controller->UI(E::SettingUI_Btn_CloseSetting))->OnClick();
    for (const char* key : {"Toggle_Music", "Toggle_Sound"})
    {
        EXPECT_EQ(zrt::String::ToUTF8(ZemraEngine::PlayerPrefs::GetString(zrt::String::New(key))), "False")
            << key;
        ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New(key));
    }
}

// A wallet for a hundred rounds and more: the server takes each round's bet, and refuses a bet
// above the points it keeps.
class MainGameLongPlayTest : public MainGameSceneTest
{
protected:
    std::string ScenarioFigures() const override { return "let points 1000000\n"; }
};

TEST_F(MainGameLongPlayTest, EveryMessageWhileAPanelIsOpenLeavesItAndTheOthersAsTheyWere)
{
    LoadScene();
    struct Panel
    {
        E open, panel, close;
    };
    const Panel kPanels[] = {
        {E::GameUI_Btn_Setting, E::SettingUI_Go_SettingPanel, E::SettingUI_Btn_CloseSetting},
        {E::GameUI_Btn_HelpGame, E::HelpUI_Go_HelpPanel, E::HelpUI_Btn_CloseHelp},
        {E::GameUI_Btn_TaskGame, E::TaskUI_Go_TaskPanel, E::TaskUI_Btn_CloseTask},
        {E::GameUI_Btn_ExitGame, E::ExitUI_Go_ExitPanel, E::ExitUI_Btn_CloseExit},
        {E::GameUI_Btn_Ranklist, E::RanklistUI_Go_RanklistPanel, E::RanklistUI_Btn_CloseRanklist},
        {E::GameUI_Btn_LoudSpeaker, E::GameUI_Go_Props_LoudSpeaker, E::GameUI_Btn_LoudSpeakerCancel},
        {E::GameUI_Btn_Lucky, E::GameUI_Go_Props_Lucky, E::GameUI_Btn_LuckyCancel},
        {E::GameUI_Btn_SoltHelp, E::GameUI_Go_SlotHelpPanel, E::GameUI_Btn_CloseSlotHelp},
    };
    // The messages with a tip of their own (a prop's, the award's refusal, the free points')
    // end auto play as every such tip does.
    struct Message
    {
        int32_t mainId;
        const char* text;
        bool endsAutoPlay;
    };
    const Message kMessages[] = {
        {113, "113%score%7000", false},
        {151, "151%props%1,7;2,9", false},
        {152, "152%buy%x%x%0", true},
        {153, "153%use%9%0", true},
        {154, "154%speaker%other%hello%ff0000%1%0", false},
        {170, "170%list%1%1,1001,Ann,1,500;2,1002,Bo,1,400%3,100,200", false},
        {170, "170%list%2%1,1001,Ann,1,40%1,0,40", false},
        {172, "172%receive%0%2", false},
        {172, "172%receive%1%0", true},
        {173, "173%likes%1,2;3,4", false},
        {186, "186%video%", false},
        {127, "127%task%0%0%3%x%5000%800", false},
        {127, "127%task%1%0%3%x%5000%800", true},
    };
    const auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    for (const bool autoPlay : {false, true})
        for (const Panel& panel : kPanels)
            for (const auto& [mainId, text, endsAutoPlay] : kMessages)
            {
                SCOPED_TRACE(std::string(autoPlay ? "under auto play: " : "idle: ") +
                             m_Controller->UI(panel.panel)->name() + ": " + text);
                const size_t bets = Received(102).size();
                if (autoPlay)
                {
                    click(E::GameUI_Btn_Trusteeship);
                    ASSERT_TRUE(WaitForRoundRequest(bets + 1));
                    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
                }
                click(panel.open);
                ASSERT_TRUE(m_Controller->Shown(panel.panel));
                // The same message twice, as a reply sent again.
                Receive(text, mainId);
                Run(0.3);
                Receive(text, mainId);
                Run(autoPlay ? 1.0 : 3.0);
                EXPECT_TRUE(m_Controller->Shown(panel.panel));
                for (const Panel& other : kPanels)
                    if (other.panel != panel.panel)
                        EXPECT_FALSE(m_Controller->Shown(other.panel))
                            << m_Controller->UI(other.panel)->name();
                if (panel.panel == E::ExitUI_Go_ExitPanel)
                {
                    EXPECT_EQ(m_Controller->LabelText(E::ExitUI_Label_TotalScore),
                              m_Controller->LabelText(E::GameUI_Label_TotalScore));
                    EXPECT_EQ(m_Controller->LabelText(E::ExitUI_Label_TodayScore),
                              m_Controller->LabelText(E::GameUI_Label_TodayScore));
                }
                click(panel.close);
                Run(0.1);
                EXPECT_FALSE(m_Controller->Shown(panel.panel));
                if (autoPlay && !endsAutoPlay)
                {
                    EXPECT_TRUE(m_Controller->Shown(E::GameUI_Btn_TrusteeshipCancel));
                    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_TrusteeshipCancel));
                    click(E::GameUI_Btn_TrusteeshipCancel);
                }
                ASSERT_TRUE(RunUntil([&] { return Settled(); }, 30));
                Run(4);
                EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
                EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
                EXPECT_TRUE(m_Controller->Shown(E::GameUI_Btn_Trusteeship));
                EXPECT_FALSE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf())
                    << m_Controller->LabelText(E::TipsUI_Label_Tips);
                EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore),
                          UserInfo::str_Game_currentTodayScore().empty()
                              ? UserInfo::str_Game_lastTodayScore()
                              : UserInfo::str_Game_currentTodayScore());
            }
}

TEST_F(MainGameSceneTest, ANewReplyCancelsTheLastRoundsStepsAndABadLevelSettlesWithAnError)
{
    LogCapture log;
    LoadScene();
    std::mt19937 random(7);
    m_Controller->gameClass.isMakeSure = true;
    // A round without clears settles 1.4 s after its start; a round of three turns takes longer.
    Receive(RoundText(GenerateRound(random, 0, 0, false), "5000%300%10%5000%300%10", "15,15,15"));
    Run(1.0);
    m_Controller->gameClass.isMakeSure = true;
    Receive(RoundText(GenerateRound(random, 0, 3, true), "5000%300%10%90000000000%400%10", "15,15,15"));
    Run(1.0);
    EXPECT_FALSE(Settled()) << "the first round's settlement belonged to a board that is gone";
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
    EXPECT_TRUE(EveryCellTargetedOnce());
    EXPECT_EQ(GameClass::f_brickArray[0], 14);
    // Scores are 64-bit: the total counts up past 2^31 in its tenth steps.
    EXPECT_TRUE(
        RunUntil([&] { return m_Controller->LabelText(E::GameUI_Label_TotalScore) == "90000000000"; }, 1));
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "400");

    // Level 3 has no board: the round settles at once with an error instead of staying open.
    m_Controller->gameClass.isMakeSure = true;
    Receive("102%round%5100%400%10%90000000000%400%10%3%1,1,1,1;1,1,1,1;1,1,1,1;1,1,1,1%1;1;1;1%-%-%15,15,15%"
            "null%"
            "null$%0%0");
    Run(0.1);
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(log.Contains(LogModeScriptError, "level 3 is none of 0 to 2"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "main game: the round's texts make no board"));
    // A reply refused whole is logged with what is wrong with it.
    Receive("102%round%1%2");
    EXPECT_TRUE(log.Contains(LogModeScriptError, "main game round reply: field 4 is missing"));
}

TEST_F(MainGameSceneTest, TipsShowTheirCodesTextForTheirTimeAndActWhenTheyClose)
{
    LogCapture log;
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 2; }, 5));
    GameObject* panel = m_Controller->UI(E::TipsUI_TipsPanel);

    // A prop used: "19" for a little over 2 s, the prop counts asked for at once.
    Receive("153%use%9%0", 153);
    Run(0.1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "使用道具成功！");
    EXPECT_FALSE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    Run(2.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(m_Controller->gameClass.isshowTip);

    // A prop bought before the entry's first round: "23", and the points refresh that follows
    // keeps the entry's today's score (the server's own answers to the refreshes asked for come
    // first, one a frame; the price then taken is a points change of its own).
    Receive("152%buy%x%x%0", 152);
    Run(0.5);
    Receive("113%score%4900", 113);
    Run(0.1);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "购买成功！");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "4900");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "300");
    Run(1.6);
    EXPECT_FALSE(panel->activeSelf());

    // A receipt: the points are asked for once while it shows, the task information when it closes.
    const size_t pointsBefore = Received(113).size();
    Receive("127%task%1%0%3%x%5000%800", 127);
    Run(1.0);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "领取成功！");
    Run(1.5);
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !Received(127).empty(); }, 2));
    EXPECT_EQ(Received(127).back().Text(), R"({"KEY":"0"})");
    EXPECT_EQ(Received(113).size(), pointsBefore + 1);

    // Too few points for the bet: "1" stays with its confirm button, the bet and auto play locked.
    m_Controller->gameClass.isAutoPay = true;
    Receive("105%funds%", 105);
    Run(3.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "您余额不足，请充值！");
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay) << "a tip ends auto play";
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Errors(log), "");

    // A payment's failure: its own text without the confirm button, closed after 3 s.
    m_Controller->ShowPayError(zrt::String::New("支付失败"));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "支付失败");
    EXPECT_FALSE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    Run(2.8);
    EXPECT_TRUE(panel->activeSelf());
    Run(0.4);
    EXPECT_FALSE(panel->activeSelf());

    // The connection lost: "3" with its confirm button, which leads back to the login. Handed on
    // in every frame of the loss, it still gives the controls back after 3 s, its notice open.
    m_Controller->GameBtnCancelDisPlay();
    ASSERT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    RunUntil(
        [&]
        {
            m_Controller->TestConnection();
            return false;
        },
        3.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "您已断线，请重新登录！");
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure)) << "the controls come back after 3 s";
    // Handed on in every frame of the loss, it takes the top layer again above a window opened
    // meanwhile (the strongbox's).
    const int32_t window = UIMgr::GetInstance()->UpDateCurrentLayerNum();
    m_Controller->TestConnection();
    Run(0.1);
    ::UIPanel* tipsPanel = panel->GetComponent<::UIPanel>();
    ASSERT_TRUE(ZObject::Alive(tipsPanel));
    EXPECT_GT(tipsPanel->depth(), window);
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure)) << "the controls come back after 3 s";
    // The confirm leaves for the login: the game's level failed, every window of the window
    // manager gone (its layers start again from the first).
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_TRUE(LoginClass::isclearEdit());
    EXPECT_TRUE(log.Contains(LogModeError, "Level '1_Login'"));
    EXPECT_EQ(kit.Reports(), (std::deque<AnalyticsReport>{{"UM_FAIL_LEVEL", {"Game_Phone"}}}));
    PluginsSDK::SetAnalytics(nullptr);
    EXPECT_LE(UIMgr::GetInstance()->UpDateCurrentLayerNum(), window);
}

// While the lost-connection notice waits for its button a press beside the tip's card (on the
// settings, the shop or the bet, say) ends on the tip and opens nothing beneath it; beside a tip
// that goes by itself the game stays live.
TEST_F(MainGameSceneTest, TheLostConnectionNoticeTakesThePressesBesideItATipOnlyThoseOnIt)
{
    LoadScene();
    GameObject* card = m_Controller->UI(E::TipsUI_TipsPanel);
    TipCard::Make(card);
    // The card lies over the game's controls, which the test's scene keeps at its middle.
    card->transform()->set_localPosition(ZemraEngine::Vector3(0.0f, 0.0f, -1.0f));
    auto endsOnTip = [card](float x, float y) { return TipCard::PressEndsOn(card, x, y); };
    m_Controller->StartTip("19", false);
    Run(0.1);
    ASSERT_TRUE(card->activeSelf());
    EXPECT_TRUE(endsOnTip(0.0f, 0.0f));
    EXPECT_FALSE(endsOnTip(300.0f, 200.0f));

    // Handed on in every frame of the loss, past the 3 s after which the controls come back.
    RunUntil(
        [&]
        {
            m_Controller->TestConnection();
            return false;
        },
        3.5);
    ASSERT_TRUE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    // The bet is enabled again beneath the notice, yet no press beside the card reaches it.
    ASSERT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    EXPECT_TRUE(endsOnTip(150.0f, 80.0f));
    EXPECT_TRUE(endsOnTip(300.0f, 200.0f));
    EXPECT_TRUE(endsOnTip(-400.0f, -250.0f));
    // A tip after it is a card again.
    m_Controller->StartTip("19", false);
    Run(0.1);
    EXPECT_TRUE(endsOnTip(150.0f, 80.0f));
    EXPECT_FALSE(endsOnTip(300.0f, 200.0f));
}

// The tip panel opens on the new tip's own text: not for one frame on the text of the tip before
// it (the low balance's, confirmed and hidden), as a task reward collected after a refused bet.
TEST_F(MainGameSceneTest, ATipOpensOnItsOwnTextNotOnTheLastTipsText)
{
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 2; }, 5));
    GameObject* panel = m_Controller->UI(E::TipsUI_TipsPanel);
    const struct
    {
        const char* message;
        int32_t mainId;
        const char* text;
    } cases[] = {
        {"127%task%1%0%3%x%5000%800", 127, "领取成功！"},
        {"153%use%9%0", 153, "使用道具成功！"},
        {"152%buy%x%x%2", 152, "点数不足！"},
    };
    for (const auto& c : cases)
    {
        Receive("105%funds%", 105);
        Run(0.2);
        ASSERT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "您余额不足，请充值！");
        UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
        ASSERT_FALSE(panel->activeSelf());
        // Some replies open the panel at once, some on the play cycle's next pass: the frame it
        // opens in already shows the new text.
        Receive(c.message, c.mainId);
        ASSERT_TRUE(RunUntil([&] { return panel->activeSelf(); }, 1)) << c.message;
        EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), c.text) << c.message;
        Run(2.5);
        EXPECT_FALSE(panel->activeSelf()) << c.message;
    }
}

// A prop's use or purchase answered with a result the game does not know failed: its tip says
// so, not what the answer before it said (使用道具成功！ or 购买成功！ for a use or purchase
// that never happened).
TEST_F(MainGameSceneTest, AnUnknownPropResultIsToldAsAFailure)
{
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 2; }, 5));
    GameObject* panel = m_Controller->UI(E::TipsUI_TipsPanel);
    const struct
    {
        const char* success;
        const char* unknown;
        int32_t mainId;
        const char* failed;
    } cases[] = {
        {"153%use%9%0", "153%use%9%9", 153, "使用道具失败！"},
        {"152%buy%x%x%0", "152%buy%x%x%7", 152, "购买失败！"},
    };
    for (const auto& c : cases)
    {
        Receive(c.success, c.mainId);
        ASSERT_TRUE(RunUntil([&] { return panel->activeSelf(); }, 1)) << c.success;
        ASSERT_TRUE(RunUntil([&] { return !panel->activeSelf(); }, 4)) << c.success;
        Receive(c.unknown, c.mainId);
        ASSERT_TRUE(RunUntil([&] { return panel->activeSelf(); }, 1)) << c.unknown;
        EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), c.failed) << c.unknown;
        ASSERT_TRUE(RunUntil([&] { return !panel->activeSelf(); }, 4)) << c.unknown;
    }
}

// A second prop reply while the first's tip shows: the refusal to send loudspeaker lines so
// fast is read for its own 2 s, not for what is left of the success before it.
TEST_F(MainGameSceneTest, ATipRaisedWhileAnotherShowsKeepsItsOwnTime)
{
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 2; }, 5));
    GameObject* panel = m_Controller->UI(E::TipsUI_TipsPanel);
    Receive("153%use%9%0", 153);
    Run(1.5);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "使用道具成功！");
    Receive("153%use%9%5", 153);
    Run(1.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "大喇叭消息发送过快,\r\n请您稍后再发！");
    Run(0.7);
    EXPECT_FALSE(panel->activeSelf());
    // A payment's failure closes 3 s after it shows, not the tip raised after it.
    m_Controller->ShowPayError(zrt::String::New("支付失败"));
    Run(2.0);
    Receive("153%use%9%2", 153);
    Run(1.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "该道具每局只能使用一次！");
}

// A purchase made from the game's shop tells its outcome in the game's tips: the device's
// failure, the web service's answer to the verification, an order placed twice.
TEST_F(MainGameSceneTest, APurchasesOutcomeShowsInTheGamesTips)
{
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 2; }, 5));
    GameObject* panel = m_Controller->UI(E::TipsUI_TipsPanel);
    GameObject* sure = m_Controller->UI(E::TipsUI_Btn_TipsSure);
    const auto confirm = [&]
    {
        UIEventListener::Get(sure)->OnClick();
        Run(0.1);
    };

    // The device's outcome: the failure stays with its confirm button, which only closes it.
    PayInfo::str_Pay_errorCause() = "6001";
    PayState::isShowPayTip() = true;
    Run(0.5);
    EXPECT_FALSE(PayState::isShowPayTip());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "用户中途取消！");
    EXPECT_TRUE(sure->activeSelf());
    Run(4.0);
    EXPECT_TRUE(panel->activeSelf()) << "a payment tip waits for its confirm";
    confirm();
    EXPECT_FALSE(panel->activeSelf());

    // The verification's answer, as the web service words it; its confirm stays in the game.
    PayState::str_PayiOSError() = "充值成功";
    PayState::isPayiOS() = true;
    Run(0.2);
    EXPECT_FALSE(PayState::isPayiOS());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "充值成功");
    EXPECT_TRUE(sure->activeSelf());
    confirm();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(PayState::isPayError());
    EXPECT_FALSE(LoginClass::isclearEdit());

    // An order placed while one is on its way: "35", which closes by itself.
    PayChoicePanelBehaviour::isOpenPayShowError() = true;
    Run(0.2);
    EXPECT_FALSE(PayChoicePanelBehaviour::isOpenPayShowError());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "请勿重复提交订单！");
    EXPECT_FALSE(sure->activeSelf());
    Run(4.0);
    EXPECT_FALSE(panel->activeSelf());
}

// The signed-in-elsewhere notice has its own confirm, which leaves for the login whatever tip
// came before it: here the balance tip (whose confirm alone opens the shop and stays in the
// game) with a payment error pending (whose confirm alone only closes the panel). It ends the
// balance tip's pass chain, and no later tip replaces it.
TEST_F(MainGameSceneTest, TheSignedInElsewhereNoticeReplacesABalanceTipAndItsConfirmLeaves)
{
    LogCapture log;
    GameObject* shop = GameObject::New("PropsPanel");
    PropsPanelBehaviour::PropsUI().Go_PropsPanel = shop;
    shop->SetActive(false);
    SDKType::bShowShop() = true;
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return m_Server->Received().size() >= 2; }, 5));
    auto shownTip = [&] { return m_Controller->LabelText(E::TipsUI_Label_Tips); };
    Receive("105%funds%", 105);
    Run(1.0);
    EXPECT_EQ(shownTip(), "您余额不足，请充值！");
    PayState::isPayError() = true;
    Receive("10002%kick", 10002);
    const std::string notice = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    Run(4.0);
    EXPECT_EQ(shownTip(), notice);
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    EXPECT_FALSE(PayState::isPayError()) << "the payment error is no longer the open tip";
    Receive("153%use%9%0", 153);
    m_Controller->TestConnection();
    Run(3.0);
    EXPECT_EQ(shownTip(), notice);
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_FALSE(shop->activeSelf()) << "the shop does not open";
    EXPECT_TRUE(LoginClass::isclearEdit());
    EXPECT_TRUE(log.Contains(LogModeError, "Level '1_Login'"));
    PropsPanelBehaviour::PropsUI() = PropsPanelBehaviour::PropsElement();
}

// The signed-in-elsewhere notice shows above a window open over the game (the strongbox's) and
// ends auto play: no further round is bet, unseen behind it, for an account signed in elsewhere.
TEST_F(MainGameSceneTest, TheSignedInElsewhereNoticeShowsAboveWindowsAndEndsAutoPlay)
{
    LogCapture log;
    LoadScene();
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(WaitForRoundRequest(1));
    const int32_t window = UIMgr::GetInstance()->UpDateCurrentLayerNum();
    Receive("10002%kick", 10002);
    Run(0.1);
    ::UIPanel* tipsPanel = m_Controller->UI(E::TipsUI_TipsPanel)->GetComponent<::UIPanel>();
    ASSERT_TRUE(ZObject::Alive(tipsPanel));
    EXPECT_GT(tipsPanel->depth(), window);
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel)->activeSelf());
    Run(8.0);
    EXPECT_EQ(Received(102).size(), 1u);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips),
              "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。");
}

// The notice arriving in the two seconds between a bonus round's settlement and the bonus
// scene's load keeps the game where it is: the bonus scene would take the notice away.
TEST_F(MainGameSceneTest, TheSignedInElsewhereNoticeBeforeTheBonusSceneLoadsKeepsTheGame)
{
    LogCapture log;
    LoadScene();
    m_Controller->SetSliderValue(0.15f); // the bet this fixture answers with a bonus round
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(WaitForRoundRequest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->gameClass.isenterDragon; }, 5));
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    Receive("10002%kick", 10002);
    Run(2.5);
    EXPECT_FALSE(log.Contains(LogModeError, "Level '4_VUZA'"));
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips),
              "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。");
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_TRUE(log.Contains(LogModeError, "Level '1_Login'"));
    EXPECT_FALSE(log.Contains(LogModeError, "Level '4_VUZA'"));
}

// A tip that ends auto play ends it wholly, as its cancel button would: the marker and the
// notice go, the bet and auto-play buttons come back.
TEST_F(MainGameSceneTest, APropTipThatEndsAutoPlayHidesItsMarkerAndNotice)
{
    LogCapture log;
    UserInfo::str_UserLevel() = "2";
    LoadScene();
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(m_Controller->gameClass.isAutoPay);
    ASSERT_TRUE(m_Controller->UI(E::GameUI_Go_Bg_Trusteeship)->activeSelf());
    ASSERT_TRUE(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel)->activeSelf());
    ASSERT_TRUE(WaitForRoundRequest(1));
    Receive("153%use%9%0", 153);
    Run(0.1);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "使用道具成功！");
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel)->activeSelf());
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Go_Bg_Trusteeship)->activeSelf());
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Btn_Trusteeship)->activeSelf());
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Btn_MakeSure)->activeSelf());
}

TEST_F(MainGameSceneTest, AutoPlayHelpPagesWallTipAndTheExitFlow)
{
    LogCapture log;
    UserInfo::str_UserLevel() = "2";
    LoadScene();
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };

    // A props row of the shop: its buy button off and its tip shown while auto play runs, back
    // once the round that was playing settled.
    GameObject* buy = GameObject::New("Btn_BuyProps_Score");
    buy->AddComponent<ZemraEngine::BoxCollider>();
    UIButton* buyButton = buy->AddComponent<UIButton>();
    GameObject* buyTip = GameObject::New("Label_Tips");
    buyTip->SetActive(false);
    PropsPanelBehaviour::List_BtnBuyProps() = zrt::List<GameObject*>::New();
    PropsPanelBehaviour::List_BtnBuyProps()->Add(buy);
    PropsPanelBehaviour::List_Label_Tips() = zrt::List<GameObject*>::New();
    PropsPanelBehaviour::List_Label_Tips()->Add(buyTip);

    // Auto play bets at once; a level-2 player sees its notice; cancelling ends it.
    click(E::GameUI_Btn_Trusteeship);
    EXPECT_FALSE(buyButton->isEnabled());
    EXPECT_TRUE(buyTip->activeSelf());
    EXPECT_TRUE(m_Controller->gameClass.isAutoPay);
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Go_Bg_Trusteeship)->activeSelf());
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Btn_MakeSure)->activeSelf());
    ASSERT_TRUE(WaitForRoundRequest(1));
    click(E::GameUI_Btn_TrusteeshipCancel);
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Btn_Trusteeship)->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0 && Settled(); }, 10));
    EXPECT_EQ(Received(102).size(), 1u) << "no bet of its own after auto play ended";
    EXPECT_TRUE(buyButton->isEnabled());
    EXPECT_FALSE(buyTip->activeSelf());

    // Cancelled between a round's settlement and the automatic bet due a moment after it: that
    // bet is not made either.
    click(E::GameUI_Btn_Trusteeship);
    ASSERT_TRUE(WaitForRoundRequest(2));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0 && Settled(); }, 10));
    click(E::GameUI_Btn_TrusteeshipCancel);
    Run(1.5);
    EXPECT_EQ(Received(102).size(), 2u) << "no automatic bet once auto play was cancelled";
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));

    // Help: page 1 on opening, pages 1 to 5.
    m_Controller->SetLabelText(E::HelpUI_Label_Pages, "5");
    click(E::GameUI_Btn_HelpGame);
    EXPECT_EQ(m_Controller->LabelText(E::HelpUI_Label_CurrentPage), "1");
    EXPECT_TRUE(m_Controller->UI(E::HelpUI_Go_Bg_Help0)->activeSelf());
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::HelpUI_Btn_PageUp));
    auto tabOn = [&](E tab) { return m_Controller->UI(tab)->GetComponent<UIToggle>()->value(); };
    EXPECT_TRUE(tabOn(E::HelpUI_Toogle_Introduce));
    for (int i = 0; i < 6; ++i)
        click(E::HelpUI_Btn_PageDown);
    EXPECT_EQ(m_Controller->LabelText(E::HelpUI_Label_CurrentPage), "5");
    EXPECT_TRUE(m_Controller->UI(E::HelpUI_Go_Bg_Help4)->activeSelf());
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::HelpUI_Btn_PageDown));
    // The pages after the first are the second tab's, and it lights up with them.
    EXPECT_TRUE(tabOn(E::HelpUI_Toggle_Explain));
    EXPECT_FALSE(tabOn(E::HelpUI_Toogle_Introduce));
    for (int i = 0; i < 4; ++i)
        click(E::HelpUI_Btn_PageUp);
    EXPECT_EQ(m_Controller->LabelText(E::HelpUI_Label_CurrentPage), "1");
    EXPECT_TRUE(tabOn(E::HelpUI_Toogle_Introduce));
    EXPECT_FALSE(tabOn(E::HelpUI_Toggle_Explain));
    // While the help panel is open the controls stay locked; closing it brings them back.
    m_Controller->GameBtnCancelDisPlay();
    m_Controller->GameBtnDisPlay();
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    click(E::HelpUI_Btn_CloseHelp);
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));

    // The wall tip closes itself after 10 s.
    click(E::GameUI_Btn_Pro_WallLeft);
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Go_WallTips)->activeSelf());
    Run(9.8);
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Go_WallTips)->activeSelf());
    Run(0.4);
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Go_WallTips)->activeSelf());

    // Giving up: a release short of the slider's end snaps back and sends nothing; at the end
    // the game sends 116 then 114 and leaves for the hall.
    click(E::GameUI_Btn_ExitGame);
    EXPECT_EQ(m_Controller->LabelText(E::ExitUI_Label_TotalScore),
              m_Controller->LabelText(E::GameUI_Label_TotalScore));
    // A round that settles behind the open panel (auto play goes on) shows its scores there too.
    m_Controller->gameClass.isMakeSure = true;
    Receive(
        "102%round%5040%340%10%5240%540%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%null$"
        "%0%0");
    ASSERT_TRUE(RunUntil([&] { return m_Controller->LabelText(E::GameUI_Label_TotalScore) == "5240"; }, 10));
    EXPECT_EQ(m_Controller->LabelText(E::ExitUI_Label_TotalScore), "5240");
    EXPECT_EQ(m_Controller->LabelText(E::ExitUI_Label_TodayScore), "540");
    click(E::ExitUI_Btn_GiveUpExit);
    EXPECT_TRUE(GameClass::isOpenExitSurePanel);
    UISlider* slider = m_Controller->UI(E::ExitSureUI_Slider_Exit)->GetComponent<UISlider>();
    // A press on the bar beside the thumb moves the slider (here to its end) but never gives
    // up: let go, it rests at its start again, and a reopened panel finds it there.
    Run(0.1);
    slider->set_value(1.0f);
    UIEventListener::Get(m_Controller->UI(E::ExitSureUI_Slider_Exit))->OnPress(true);
    UIEventListener::Get(m_Controller->UI(E::ExitSureUI_Slider_Exit))->OnPress(false);
    EXPECT_EQ(slider->value(), 0.0f);
    Run(0.5);
    EXPECT_TRUE(Received(114).empty());
    slider->set_value(0.99f);
    UIEventListener::Get(m_Controller->UI(E::ExitSureUI_Thumb_Sure))->OnPress(false);
    EXPECT_EQ(slider->value(), 0.0f);
    slider->set_value(1.0f);
    UIEventListener::Get(m_Controller->UI(E::ExitSureUI_Thumb_Sure))->OnPress(false);
    ASSERT_TRUE(RunUntil([&] { return !Received(114).empty(); }, 2));
    const auto received = m_Server->Received();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[received.size() - 2].MainID, 116);
    EXPECT_EQ(received.back().MainID, 114);
    EXPECT_TRUE(log.Contains(LogModeError, "Level '2_Hall'"));
}

TEST_F(MainGameSceneTest, TheNewbieGuidePlaysPreparedRoundsWithoutAskingTheServerAndEndsOnce)
{
    LogCapture log;
    UserInfo::isNewbie() = true;
    UserInfo::str_Hall_totalScore() = "7000";
    LoadScene();
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_NewBie), "[00FF00]欢迎闯入新手引导！[-]");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Line), "1");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "100");
    for (E hidden :
         {E::GameUI_Btn_Setting, E::GameUI_Btn_HelpGame, E::GameUI_Btn_ExitGame, E::GameUI_Btn_Ranklist})
        EXPECT_FALSE(m_Controller->UI(hidden)->activeSelf()) << GameElements::Describe(hidden).field;
    ASSERT_TRUE(RunUntil([&] { return !Received(188).empty(); }, 2));
    Run(3.1);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_NewBie), "[00FF00]点击        或       选择线数到5[-]");

    // Five lines, then 20 points a line: the guide points at the bet.
    for (int i = 0; i < 4; ++i)
        click(E::GameUI_Btn_Addline);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_NewBie), "[00FF00]拖动滑块选择单线点数！[-]");
    m_Controller->SetSliderValue(0.1f);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_NewBie), "[00FF00]开始投注[-]");
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    // A refusal for want of points (sent again by the server) takes the bet for its tip; its
    // confirm gives this step its bet back, and auto play stays off as the guide holds it.
    Receive("105%funds%", 105);
    Run(0.5);
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    click(E::TipsUI_Btn_TipsSure);
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
    // The shop that confirm opens, closed, leaves the guide's controls as they were.
    ASSERT_TRUE(PropsPanelBehaviour::HasMainGameCloseCheck());
    PropsPanelBehaviour::OnBtn_ClosePropsClick(nullptr);
    for (E held : {E::GameUI_Btn_Trusteeship, E::GameUI_Btn_SuperBet, E::GameUI_Btn_Addcount})
        EXPECT_FALSE(m_Controller->ButtonEnabled(held)) << GameElements::Describe(held).field;
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure));

    // The prepared rounds ('&' for '%'); the bet plays the first without a round request.
    std::string round = "102&round&100&0&10&200&100&10&0&1,1,1,1;2,3,4,5;3,4,5,2;4,5,2,3&2,3;3,4;4,5;5,1&-&-&"
                        "15,15,15&1,4,0,100&0,0;0,1;0,2;0,3&0&0";
    std::string prepared = "188%newbie";
    for (int i = 0; i < 6; ++i)
        prepared += "%" + round;
    Receive(prepared, 188);
    EXPECT_EQ(GameClass::str_Newbie_102Data.size(), 6u);
    click(E::GameUI_Btn_MakeSure);
    EXPECT_EQ(m_Controller->int_NewBitID, 2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_NewBie),
              "[00FF00]恭喜您赢得[F6FF00]100点数[-]！\n\r请继续投注![-]");
    EXPECT_TRUE(GameClass::str_Game_DataBy102Value.empty()) << "the guide's rounds are not recorded";

    // Skipping ends the guide once: 180, the game's buttons back, the hall's points.
    click(E::GameUI_Btn_NewBieSkip);
    click(E::GameUI_Btn_NewBieSkip);
    EXPECT_FALSE(UserInfo::isNewbie());
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Go_NewBie)->activeSelf());
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Btn_Setting)->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "7000");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Line), "5");
    ASSERT_TRUE(RunUntil([&] { return !Received(180).empty(); }, 2));
    Run(0.6);
    EXPECT_EQ(Received(180).size(), 1u);
    // Pressed as the round settled: its score count-up does not bring the guide's scores back.
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "7000");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TodayScore), "0");
    EXPECT_TRUE(Received(102).empty());
    EXPECT_EQ(Errors(log), "");
}

// The phone binding panel in the main game: its replies show in the game's own tip panel
// without the confirm button for 3 s, the guide offers the panel, and a newcomer's binding ends
// the newbie guide (180) and stores the number; every reply is followed by 113.
TEST_F(MainGameSceneTest, TheBindingPanelShowsItsRepliesInTheGamesTipsAndANewcomersBindingEndsTheGuide)
{
    LogCapture log;
    UserInfo::isNewbie() = true;
    HallClass::str_BindingPhone = "0";
    HallClass::int_OpenBinding = 1;
    LoadScene();
    GameObject* panel = AddBindingPanel("13800000000", "1234");
    EXPECT_FALSE(panel->activeSelf());
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_NewBieBinding))->OnClick();
    EXPECT_TRUE(panel->activeSelf());
    const size_t refreshes = Received(113).size();

    Receive("0%验证码已发送", 195);
    EXPECT_TRUE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    EXPECT_FALSE(m_Controller->UI(E::TipsUI_Btn_TipsSure)->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "验证码已发送");
    EXPECT_TRUE(UserInfo::isNewbie()) << "a sent code ends no guide";
    Run(3.1);
    EXPECT_FALSE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());

    Receive("0%绑定成功", 192);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "绑定成功");
    EXPECT_FALSE(UserInfo::isNewbie());
    EXPECT_FALSE(m_Controller->UI(E::GameUI_Go_NewBie)->activeSelf());
    EXPECT_EQ(HallClass::str_BindingPhone, "13800000000");
    ASSERT_TRUE(RunUntil([&] { return !Received(180).empty() && Received(113).size() >= refreshes + 2; }, 2));

    // Skipping a guide that offers the binding opens the panel again.
    UIEventListener::Get(panel->transform()->Find("Btn_Close")->gameObject())->OnClick();
    EXPECT_FALSE(panel->activeSelf());
    UserInfo::isNewbie() = true;
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_NewBieSkip))->OnClick();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Errors(log), "");
}

// The panel closed while a reply's tip shows and its get-code countdown runs: the tip still goes
// after its 3 s and the countdown still ends 60 s after the code went out (the panel's own frames
// stop while it is hidden; its clock must not).
TEST_F(MainGameSceneTest, TheBindingPanelsTipAndCountdownRunOnWhileThePanelIsClosed)
{
    GameObject* panel = OpenUnboundBindingPanel("13800000000", "1234");
    ASSERT_NE(panel, nullptr);
    GameObject* getCode = panel->transform()->Find("Btn_GetCode")->gameObject();
    const auto getCodeLabel = [&]
    { return zrt::String::ToUTF8(getCode->transform()->Find("Label")->GetComponent<UILabel>()->text()); };

    Receive("0%验证码已发送", 195);
    ASSERT_TRUE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    EXPECT_EQ(getCodeLabel(), "重发（59）");
    UIEventListener::Get(panel->transform()->Find("Btn_Close")->gameObject())->OnClick();
    ASSERT_FALSE(panel->activeSelf());
    Run(3.2);
    EXPECT_FALSE(m_Controller->UI(E::TipsUI_TipsPanel)->activeSelf());
    Run(54);
    ASSERT_TRUE(BindingPanelBehaviour::Show());
    // 57 s on (and what the reply's delivery took): two seconds or so to go.
    const std::string counting = getCodeLabel();
    EXPECT_TRUE(counting == "重发（1）" || counting == "重发（2）" || counting == "重发（3）") << counting;
    EXPECT_FALSE(getCode->GetComponent<UIButton>()->isEnabled());
    Run(4);
    EXPECT_EQ(getCodeLabel(), "获取验证码");
    EXPECT_TRUE(getCode->GetComponent<UIButton>()->isEnabled());
}

// The number field of the binding takes a phone number's signs only: a letter, a space or a
// second '-' typed (or pasted) is dropped in the field, and the code asked for goes to the number
// the player sees.
TEST_F(MainGameSceneTest, TheBindingPanelsNumberFieldTakesOnlyAPhoneNumbersSigns)
{
    GameObject* panel = OpenUnboundBindingPanel("", "");
    ASSERT_NE(panel, nullptr);
    UIInput* phone = panel->transform()->Find("Input_PhoneNum")->GetComponent<UIInput>();
    for (const auto& [typed, kept] : {std::pair{"138 0013 8000", "13800138000"}, std::pair{"1a3b8", "138"},
                                      std::pair{"-138-0*01", "-1380*01"}, std::pair{"一三八", ""}})
    {
        phone->set_value(zrt::String::New(typed));
        EXPECT_EQ(zrt::String::ToUTF8(phone->value()), kept) << typed;
    }
    phone->set_value(zrt::String::New("138 0013 8000"));
    const size_t asked = Received(191).size();
    UIEventListener::Get(panel->transform()->Find("Btn_GetCode")->gameObject())->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Received(191).size() > asked; }, 2));
    EXPECT_EQ(Received(191).back().Text(), R"({"PhoneNumber":"13800138000"})");
}

// The free points' receive button also offers the binding to a player without a bound phone,
// where binding is on; with a bound phone it only asks for the points. A hurried second press
// before the reply claims nothing more.
TEST_F(MainGameSceneTest, TheFreePointsReceiptOffersTheBindingToAnUnboundPlayer)
{
    HallClass::int_OpenBinding = 1;
    HallClass::str_BindingPhone = "13800000000";
    LoadScene();
    GameObject* panel = AddBindingPanel("13800000000", "1234");
    const auto receive = [&]
    {
        const size_t asked = Received(127).size();
        UIEventListener::Get(m_Controller->UI(E::TaskUI_Btn_ReceiveGame))->OnClick();
        UIEventListener::Get(m_Controller->UI(E::TaskUI_Btn_ReceiveGame))->OnClick();
        EXPECT_TRUE(RunUntil([&] { return Received(127).size() > asked; }, 2));
        (void)RunUntil([] { return false; }, 0.3); // the reply handed on
        EXPECT_EQ(Received(127).size(), asked + 1);
        EXPECT_EQ(Received(127).back().Text(), R"({"KEY":"1"})");
    };
    receive();
    EXPECT_FALSE(panel->activeSelf());
    HallClass::str_BindingPhone = "0";
    receive();
    EXPECT_TRUE(panel->activeSelf());
}

// The video button opens the scene's video panel, which asks for its first pages, and keeps
// the brick counter; the panel's close button ends the video mode, brings back the counter a
// replay changed and hides the slot win.
TEST_F(MainGameSceneTest, TheVideoButtonOpensTheVideoPanelAndItsCloseEndsTheVideoMode)
{
    GameObject* panel = GameObject::New("VedioPanel");
    for (const char* path : {"Vedio/PublicVedio/PublicVedioPanel/Grid/Btn_LoadMorePublicVedio",
                             "Vedio/PublicVedio/Tg_PublicVedioInfo", "Vedio/MyVedio/MyVedioPanel/Grid",
                             "Vedio/MyVedio/Tg_MyVedioInfo", "Comment/Input_Comment",
                             "Comment/CommentPanel/Grid/Lb_CommentLabel", "Comment/Label_VedioCommentTips",
                             "Button/Tg_MyVedio", "Button/Tg_PublicVedio", "Button/Btn_CloseVedio",
                             "Button/Btn_Send", "Button/Btn_LoadMoreComment", "Label_ShareVedioByPeople"})
        Equip(Place(panel, path));
    panel->AddComponent<VedioPanelBehaviour>();
    panel->SetActive(false);
    LoadScene();
    ASSERT_TRUE(m_Controller->m_Ready);

    // A real round with a group large enough for its type is stored as a video, its key put
    // first in the account's list.
    UserInfo::str_lastUserAccount() = "acct";
    SaveDate::DeleteAll();
    std::mt19937 random(7);
    RoundTextSet recorded = GenerateRound(random, 0, 1, false);
    // Its first group's payment names seven pieces of type 5, the smallest such group stored.
    std::vector<std::string> groups = RoundTexts::SplitNonEmpty(recorded.groupBallance, ';');
    std::vector<std::string> fields = RoundTexts::SplitNonEmpty(groups[0], ',');
    fields[0] = "5";
    fields[1] = "7";
    groups[0] = fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3];
    recorded.groupBallance.clear();
    for (const std::string& group : groups)
        recorded.groupBallance += group + ";";
    recorded.groupBallance.pop_back();
    m_Controller->gameClass.isMakeSure = true;
    Receive(RoundText(recorded, "5000%300%10%5000%300%10", "15,15,15"));
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 30));
    const std::string key = GameClass::str_Game_DataBy102Key;
    std::string stored, keys;
    ASSERT_TRUE(SaveDate::GetString(key, stored));
    EXPECT_EQ(stored, GameClass::str_Game_DataBy102Value);
    ASSERT_TRUE(SaveDate::GetString("acctMyVedioKey", keys));
    EXPECT_EQ(keys, key + "&");

    // The player's points and level when the video mode starts (later rounds moved them on to
    // the third level); the first level's banner mark is cleared to show whether the replay (of
    // a first-level round) marks its level as reached.
    UserInfo::str_Game_lastTotalScore() = "9999";
    GameClass::int_level = 2;
    m_Controller->gameClass.isSendStartLevel1 = false;
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_VedioGame))->OnClick();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(m_Controller->gameClass.isPlayVedio);
    EXPECT_TRUE(RunUntil([&] { return !Received(182).empty() && !Received(187).empty(); }, 5));

    // The stored video replays on the board; its scores and bricks stand until the mode ends,
    // and a replayed round is not recorded again.
    // A video's play button locks the panel's close button until the replay has settled.
    auto* close = panel->transform()->Find("Button/Btn_CloseVedio")->GetComponent<UIButton>();
    ASSERT_TRUE(ZemraEngine::Object::Alive(close));
    ASSERT_NE(VedioPanel::vedioPanel(), nullptr);
    VedioPanel::vedioPanel()->View().SetCloseEnabled(false);
    GameClass::str_MyVedioData = stored;
    GameClass::isPlayMyVedio = true;
    m_Controller->gameClass.isMakeSure = true;
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0 && Settled(); }, 30));
    EXPECT_TRUE(close->isEnabled()) << "the settled replay lets the panel be closed";
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "5000");
    GameClass::f_brickArray = {3, 2, 1};
    m_Controller->SetShown(E::GameUI_Go_Slot, true);
    UIEventListener::Get(panel->transform()->Find("Button/Btn_CloseVedio")->gameObject())->OnClick();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(m_Controller->gameClass.isPlayVedio);
    EXPECT_EQ(GameClass::f_brickArray, (SceneState::Floats{15, 15, 15}));
    EXPECT_FALSE(m_Controller->Shown(E::GameUI_Go_Slot));
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "9999");
    EXPECT_EQ(GameClass::int_level, 2);
    for (const auto& [plaque, name] : {std::pair{E::GameUI_Bg_GameLevel, "Game_Level3"},
                                       std::pair{E::GameUI_Bg_Gauanqia, "Sprite_Level3"}})
    {
        auto* sprite = m_Controller->UI(plaque)->GetComponent<UISprite>();
        ASSERT_TRUE(ZemraEngine::Object::Alive(sprite));
        EXPECT_EQ(zrt::String::ToUTF8(sprite->spriteName()), name);
    }
    EXPECT_FALSE(m_Controller->gameClass.isSendStartLevel1) << "the replayed level is not the player's";
    EXPECT_EQ(m_Controller->pieceList->Count(), 0);
    ASSERT_TRUE(SaveDate::GetString("acctMyVedioKey", keys));
    EXPECT_EQ(keys, key + "&");

    // Points that come while a video plays (a purchase's refresh) are the player's newer total:
    // the close brings back the rest, not the total from before them.
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_VedioGame))->OnClick();
    ASSERT_TRUE(m_Controller->gameClass.isPlayVedio);
    Receive("113%score%12000", 113);
    Run(0.2);
    UIEventListener::Get(panel->transform()->Find("Button/Btn_CloseVedio")->gameObject())->OnClick();
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "12000");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_TotalScore), "12000");

    // A real round's late reply that comes while a video plays is played but not recorded; its
    // scores and bricks are the player's, so the close brings back those.
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_VedioGame))->OnClick();
    ASSERT_TRUE(m_Controller->gameClass.isPlayVedio);
    m_Controller->gameClass.isMakeSure = true;
    Receive(RoundText(GenerateRound(random, 0, 1, false), "7000%300%10%7600%900%10", "14,15,15"));
    ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0 && Settled(); }, 30));
    UIEventListener::Get(panel->transform()->Find("Button/Btn_CloseVedio")->gameObject())->OnClick();
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "7000");
    EXPECT_EQ(UserInfo::str_Game_currentTotalScore(), "7600");
    EXPECT_EQ(GameClass::f_brickArray, (SceneState::Floats{14, 15, 15}));
    ASSERT_TRUE(SaveDate::GetString("acctMyVedioKey", keys));
    EXPECT_EQ(keys, key + "&");

    // The server's answer to a comment is the game's tip, in the server's words, for a second.
    Receive("185%评论成功", 185);
    Run(0.1);
    GameObject* tips = m_Controller->UI(E::TipsUI_TipsPanel);
    EXPECT_TRUE(tips->activeSelf());
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), "评论成功");
    Run(0.7);
    EXPECT_TRUE(tips->activeSelf());
    Run(0.5);
    EXPECT_FALSE(tips->activeSelf());
    SaveDate::DeleteAll();
}

// Every message the game handles, pushed while one of the phases that hold the controls runs
// (the guide's first step, a replay on the board, the slot win's panel, the clearing panel): no
// bet goes out, the held controls stay locked, a tip left open has a way to close, and the phase
// ends as it does without the message.
TEST_F(MainGameSceneTest, EveryMessageDuringTheGuideAReplayTheSlotWinAndTheClearingPanelKeepsThePhase)
{
    enum class Phase
    {
        Guide,
        Replay,
        Slot,
        Clearing
    };
    struct Pushed
    {
        int32_t mainId; // 0: the connection lost, handed on in every frame
        const char* text;
    };
    const Pushed kMessages[] = {
        {102, "102%round%5040%340%10%5060%360%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%"
              "null$%0%0"},
        {105, "105%funds%"},
        {113, "113%score%6000"},
        {154, "154%speaker%other%hello%ff0000%1%0"},
        {170, "170%list%1%null%3,100,200"},
        {172, "172%receive%1%0"},
        {10002, "10002%kick"},
        {0, ""},
    };
    const std::string slotRound =
        "102%round%5040%340%10%5840%1140%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%15,15,15%null%null$"
        "%1,800%0";
    const std::string lastRound = "102%round%5040%340%10%5040%340%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;"
                                  "4%-%-%0,0,0%null%null$%0%0";
    for (const Phase phase : {Phase::Guide, Phase::Replay, Phase::Slot, Phase::Clearing})
        for (const Pushed& pushed : kMessages)
        {
            SCOPED_TRACE(std::string(phase == Phase::Guide    ? "guide: "
                                     : phase == Phase::Replay ? "replay: "
                                     : phase == Phase::Slot   ? "slot win: "
                                                              : "clearing panel: ") +
                         (pushed.mainId == 0 ? "connection lost" : pushed.text));
            UserInfo::isNewbie() = phase == Phase::Guide;
            GameClass::f_brickArray = {15, 15, 15};
            LoadScene();
            if (phase == Phase::Guide)
                Run(3.1);
            else if (phase == Phase::Replay)
            {
                m_Controller->gameClass.isPlayVedio = true;
                GameClass::str_MyVedioData = slotRound + "@1";
                GameClass::isPlayMyVedio = true;
                m_Controller->GameBtnCancelDisPlay(); // under the video panel
                ASSERT_TRUE(RunUntil([&] { return m_Controller->pieceList->Count() > 0; }, 5));
            }
            else
            {
                m_Controller->gameClass.isMakeSure = true;
                m_Controller->GameBtnCancelDisPlay();
                Receive(phase == Phase::Slot ? slotRound : lastRound);
                ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10));
            }
            const size_t bets = Received(102).size();
            if (pushed.mainId != 0)
                Receive(pushed.text, pushed.mainId);
            RunUntil(
                [&]
                {
                    if (pushed.mainId == 0)
                        m_Controller->TestConnection();
                    return false;
                },
                phase == Phase::Replay ? 10 : 4);
            EXPECT_EQ(Received(102).size(), bets) << "no bet goes out";
            // The refusal's tip is answered as a person would (the others' confirm leads to the login).
            if (m_Controller->Shown(E::TipsUI_Btn_TipsSure) &&
                zrt::String::ToUTF8(m_Controller->gameClass.str_errorCause) == "1")
            {
                UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
                Run(0.5);
            }
            // The round reply ends a slot win (its new board replaces the panel).
            const bool replaced = phase == Phase::Slot && pushed.mainId == 102;
            if (replaced)
                ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));
            const bool tip = m_Controller->Shown(E::TipsUI_TipsPanel);
            EXPECT_TRUE(!tip || m_Controller->Shown(E::TipsUI_Btn_TipsSure) ||
                        m_Controller->gameClass.isshowTip)
                << "a tip nothing closes: " << m_Controller->LabelText(E::TipsUI_Label_Tips);
            // The lost connection's notice gives the game's controls back after its 3 s, the guide's
            // excepted; its confirm leads to the login.
            if (pushed.mainId == 0 && phase != Phase::Guide)
                EXPECT_TRUE(m_Controller->Shown(E::TipsUI_Btn_TipsSure));
            else
                switch (phase)
                {
                case Phase::Guide:
                    EXPECT_TRUE(UserInfo::isNewbie());
                    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure))
                        << "the guide holds the bet";
                    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
                    break;
                case Phase::Replay:
                    EXPECT_TRUE(Settled());
                    EXPECT_TRUE(m_Controller->gameClass.isPlayVedio);
                    break;
                case Phase::Slot:
                    if (replaced)
                        break;
                    EXPECT_TRUE(m_Controller->Shown(E::GameUI_Go_Slot));
                    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure))
                        << "the win holds the bet";
                    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_Trusteeship));
                    break;
                case Phase::Clearing:
                    EXPECT_TRUE(m_Controller->Shown(E::ClearingUI_Go_ClearingPanel));
                    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
                    break;
                }
            if (phase == Phase::Slot && !replaced && pushed.mainId != 10002 && pushed.mainId != 0)
            {
                UIEventListener::Get(m_Controller->UI(E::GameUI_Go_Slot))->OnClick();
                EXPECT_FALSE(m_Controller->Shown(E::GameUI_Go_Slot));
                if (!tip)
                    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_MakeSure))
                        << "the closed win frees it";
            }
            ZObject::DestroyImmediate(m_Controller->gameObject());
            ZObject::DestroyImmediate(GameObject::Find("UI Root"));
            Frame(0.01);
            UserInfo::isNewbie() = false;
            GameClass::isPlayMyVedio = false;
        }
}

// The shop's rows are built once, in the hall, and read the catalogue's tables by their
// entries; a catalogue that reaches the main game after that (the hall's request answered
// late, or sent again with its entries in another order) leaves those tables: each row still
// buys what it shows.
TEST_F(MainGameSceneTest, TheShopsRowsBuyWhatTheyShowAfterACatalogueReachesTheMainGame)
{
    LoadScene();
    // The tables as the hall's catalogue left them, with the rows it built.
    PropsPanelBehaviour::BuyButtonList() = zrt::List<GameObject*>::New();
    PropsPanelBehaviour::BuyButtonList()->Add(GameObject::New("BuyPropsInfo"));
    GameClass::str_listData = {{"1", "100", "1", "喇叭", "80"}, {"2", "200", "1", "幸运卡", "160"}};
    GameClass::str_PropsPrices = {"100", "200"};
    GameClass::str_listData2 = {{"1", "6", "60000", "1"}, {"5", "30", "300000", "1"}};
    GameClass::str_ScoreName = {"60000", "300000"};
    GameClass::str_ScorePrices = {"6", "30"};
    for (const char* late : {"150%shop%1,100,1,喇叭,80;2,200,1,幸运卡,160%1,6,60000,1;5,30,300000,1",
                             "150%shop%2,200,1,幸运卡,160;1,100,1,喇叭,80%5,30,300000,1;1,6,60000,1"})
    {
        SCOPED_TRACE(late);
        Receive(late, 150);
        Run(0.1);
        // The lucky card's row: entry 1.
        const size_t bought = Received(152).size();
        PropsPanelBehaviour::BuyProps(1, 2, 200);
        ASSERT_TRUE(RunUntil([&] { return Received(152).size() > bought; }, 5));
        EXPECT_EQ(Received(152).back().Text(), R"({"PropsID":"2","Account":"2"})");
        // Its result, which lets the card be bought again in the next case.
        Receive("152%buy%1%2%0", 152);
        Run(0.1);
        // The big pack's row: entry 1, with the points and price the row shows.
        GameClass::str_ScoreIDindex.clear();
        PropsPanelBehaviour::BuyScore(1, GameClass::str_ScoreName[1], GameClass::str_ScorePrices[1]);
        EXPECT_EQ(GameClass::str_ScoreIDindex, "5");
        EXPECT_EQ(GameClass::str_ScoreIDprices, "300000");
        EXPECT_EQ(GameClass::str_RealMoney, "30");
    }
}

TEST_F(MainGameSceneTest, AThousandGeneratedRoundsPlayOutWithoutGrowth)
{
    LogCapture log;
    LoadScene();
    std::mt19937 random(2024);
    size_t liveAfterWarmUp = 0;
    for (int round = 0; round < 1000; ++round)
    {
        const int32_t level = int32_t(random() % 3);
        const RoundTextSet texts = GenerateRound(random, level, int32_t(random() % 3), random() % 2 == 0);
        ASSERT_TRUE(CheckRound(texts));
        m_Controller->gameClass.isMakeSure = true;
        Receive(RoundText(texts, "5000%300%10%5000%300%10", "15,15,15"));
        // Coarse frames: the schedule runs by its delays, whatever the frame length.
        for (int frame = 0; frame < 200 && !Settled(); ++frame)
            Frame(0.5);
        ASSERT_TRUE(Settled()) << "round " << round;
        ASSERT_TRUE(EveryCellTargetedOnce()) << "round " << round;
        if (round == 99)
            liveAfterWarmUp = LiveObjectsWithoutBoard();
    }
    EXPECT_EQ(LiveObjectsWithoutBoard(), liveAfterWarmUp);
    EXPECT_EQ(Errors(log), "");
}

// The ranklist against the fake server's ranklist flow (ranklist.scenario).
class MainGameRanklistTest : public MainGameSceneTest
{
protected:
    const char* ScenarioFile() const override { return "ranklist.scenario"; }
    size_t GreetingFrames() const override { return 0; }
    // Each row template with its labels; page 0's rows go into its grid.
    void AddRowWidgets()
    {
        for (E row :
             {E::RanklistUI_Go_RanklistInfo0, E::RanklistUI_Go_RanklistInfo1, E::RanklistUI_Go_RanklistInfo2})
            for (const char* label :
                 {"Label_Rank", "Label_NickName", "Label_Count", "Label_UserCP", "Label_ChangeCP"})
                Child(m_Controller->UI(row), label)->AddComponent<UILabel>();
        Child(m_Controller->UI(E::RanklistUI_Go_Panel_Ranklist0), "Grid")->AddComponent<UIGrid>();
    }
    std::vector<std::string> TopTypes()
    {
        std::vector<std::string> types;
        for (const FakeGameServer::ReceivedFrame& frame : Received(170))
            types.push_back(frame.Text());
        return types;
    }
    static std::string RowText(GameObject* row, const char* label)
    {
        return zrt::String::ToUTF8(
            row->transform()->Find(label)->gameObject()->GetComponent<UILabel>()->text());
    }
    void Click(GameObject* go) { UIEventListener::Get(go)->OnClick(); }
};

TEST_F(MainGameRanklistTest, TheRanklistButtonFetchesEachListOncePerOpeningAndLikesGoOut)
{
    LogCapture log;
    LoadScene();
    AddRowWidgets();
    GameObject* grid =
        m_Controller->UI(E::RanklistUI_Go_Panel_Ranklist0)->transform()->Find("Grid")->gameObject();
    Click(m_Controller->UI(E::GameUI_Btn_Ranklist));
    EXPECT_TRUE(m_Controller->Shown(E::RanklistUI_Go_RanklistPanel));
    EXPECT_TRUE(m_Controller->Shown(E::RanklistUI_Label_MyRanklistInfo_CFPH));
    ASSERT_TRUE(RunUntil([&] { return grid->transform()->childCount() == 4; }, 30));
    GameObject* first = grid->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(RowText(first, "Label_NickName"), "Ann");
    EXPECT_EQ(first->transform()->Find("Label_Rank")->gameObject()->GetComponent<UILabel>()->fontStyle(),
              ZemraEngine::FontStyle::Bold);
    GameObject* fourth = grid->transform()->GetChild(3)->gameObject();
    EXPECT_EQ(fourth->transform()->Find("Label_Rank")->gameObject()->GetComponent<UILabel>()->fontStyle(),
              ZemraEngine::FontStyle::Normal);
    // A nickname's markup opens no tag of the row's label.
    EXPECT_EQ(RowText(grid->transform()->GetChild(2)->gameObject(), "Label_NickName"), "[\u200Bff0000]Cy");
    EXPECT_EQ(m_Controller->LabelText(E::RanklistUI_Label_MyRanklistInfo_CFPH),
              "您当前拥有[FF3030]80000[-]点数，排名[FF3030]2[-]，与前一名相差[FF3030]10000[-]点数");
    // Opening again while open fetches nothing new.
    Click(m_Controller->UI(E::GameUI_Btn_Ranklist));
    Run(0.5);
    EXPECT_EQ(TopTypes(), std::vector<std::string>{R"({"TopType":"1"})"});

    // Today's list: its rows with their like buttons; a like goes out once and turns the row off.
    GameObject* page1 = m_Controller->UI(E::RanklistUI_Go_Panel_Ranklist1);
    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist1));
    EXPECT_TRUE(page1->activeSelf());
    EXPECT_FALSE(m_Controller->UI(E::RanklistUI_Go_Panel_Ranklist0)->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return page1->transform()->childCount() == 3; }, 30));
    GameObject* like =
        page1->transform()->GetChild(0)->gameObject()->transform()->Find("Btn_Like")->gameObject();
    EXPECT_TRUE(like->GetComponent<UIButton>()->isEnabled());
    Click(like);
    // The vote's "+10" shows on its row for a second of game time.
    const auto flash = [&] { return page1->transform()->GetChild(0)->Find("Label_ChangeCP")->gameObject(); };
    EXPECT_TRUE(flash()->activeSelf());
    EXPECT_EQ(RowText(page1->transform()->GetChild(0)->gameObject(), "Label_ChangeCP"), "+10");
    ASSERT_TRUE(RunUntil([&] { return !Received(171).empty(); }, 30));
    EXPECT_EQ(Received(171)[0].Text(), R"({"UserID":"1001","Type":"1"})");
    like = page1->transform()->GetChild(0)->gameObject()->transform()->Find("Btn_Like")->gameObject();
    EXPECT_FALSE(like->GetComponent<UIButton>()->isEnabled());
    EXPECT_EQ(RowText(page1->transform()->GetChild(0)->gameObject(), "Label_UserCP"), "40");
    Run(1.2);
    EXPECT_FALSE(flash()->activeSelf());

    // Closing destroys every row; the next opening fetches tab 0 again.
    Click(m_Controller->UI(E::RanklistUI_Btn_CloseRanklist));
    Frame(0.05);
    EXPECT_FALSE(m_Controller->Shown(E::RanklistUI_Go_RanklistPanel));
    EXPECT_EQ(grid->transform()->childCount(), 0);
    EXPECT_EQ(page1->transform()->childCount(), 0);
    Click(m_Controller->UI(E::GameUI_Btn_Ranklist));
    ASSERT_TRUE(RunUntil([&] { return grid->transform()->childCount() == 4; }, 30));
    EXPECT_EQ(TopTypes(),
              (std::vector<std::string>{R"({"TopType":"1"})", R"({"TopType":"2"})", R"({"TopType":"1"})"}));
    EXPECT_EQ(Errors(log), "");
}

TEST_F(MainGameRanklistTest, YesterdaysAwardIsCollectedThroughTheTipAndTheJackpotTabOpensTheFixedAwards)
{
    LogCapture log;
    LoadScene();
    AddRowWidgets();
    // The award can be collected (as the entry's 172 would say).
    Ranklist::isReceive = true;
    Click(m_Controller->UI(E::GameUI_Btn_Ranklist));
    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist2));
    GameObject* page2 = m_Controller->UI(E::RanklistUI_Go_Panel_Ranklist2);
    ASSERT_TRUE(RunUntil([&] { return page2->transform()->childCount() == 2; }, 30));
    EXPECT_EQ(RowText(page2->transform()->GetChild(1)->gameObject(), "Label_Rank"), "2");
    EXPECT_EQ(m_Controller->LabelText(E::RanklistUI_Label_MyRanklistInfo_ZRXYX),
              "您昨日累计中奖[FF3030]3000[-]点数，排名[FF3030]5[-]，可领取奖励[FF3030]200[-]点数");
    EXPECT_TRUE(m_Controller->Shown(E::RanklistUI_Btn_Receive));
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::RanklistUI_Btn_Receive));

    // The award's receipt comes back as tip "50"; when it closes, the line says it was received.
    Click(m_Controller->UI(E::RanklistUI_Btn_Receive));
    const std::string received = GameTips::ForCode("50", false).text;
    ASSERT_TRUE(RunUntil([&] { return m_Controller->LabelText(E::TipsUI_Label_Tips) == received; }, 30));
    EXPECT_EQ(Received(172).back().Text(), R"({"KEY":"5"})");
    EXPECT_TRUE(m_Controller->Shown(E::TipsUI_TipsPanel));
    EXPECT_FALSE(m_Controller->Shown(E::TipsUI_Btn_TipsSure));
    ASSERT_TRUE(RunUntil([&] { return !m_Controller->Shown(E::TipsUI_TipsPanel); }, 10));
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::RanklistUI_Btn_Receive));
    EXPECT_EQ(m_Controller->LabelText(E::RanklistUI_Label_MyRanklistInfo_ZRXYX),
              "您昨日累计中奖[FF3030]3000[-]点数，排名[FF3030]5[-]，已领取奖励[FF3030]200[-]点数");

    // The jackpot tab: its sub-list toggles, the fixed awards first (type 5, once).
    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist3));
    EXPECT_TRUE(m_Controller->Shown(E::RanklistUI_Toggle_JackPot));
    EXPECT_TRUE(m_Controller->Shown(E::RanklistUI_Go_Panel_Ranklist4));
    EXPECT_FALSE(m_Controller->Shown(E::RanklistUI_Go_Panel_Ranklist3));
    EXPECT_FALSE(m_Controller->Shown(E::RanklistUI_Btn_Receive));
    ASSERT_TRUE(RunUntil([&] { return TopTypes().size() == 3; }, 30));
    Run(0.5);
    EXPECT_EQ(TopTypes(),
              (std::vector<std::string>{R"({"TopType":"1"})", R"({"TopType":"3"})", R"({"TopType":"5"})"}));
    Click(m_Controller->UI(E::RanklistUI_Toggle_JackPot));
    EXPECT_TRUE(m_Controller->Shown(E::RanklistUI_Go_Panel_Ranklist3));
    EXPECT_FALSE(m_Controller->Shown(E::RanklistUI_Go_Panel_Ranklist4));
    EXPECT_EQ(Errors(log), "");
}

// The richest players' and today's lists scroll in windows, as in the game's data (here two rows
// high). A fresh look at a list (the panel opened again, its tab turned to again) starts from
// its first row; while the list stays in sight, a click on its own tab, a like and the like's
// flash going out keep the place.
TEST_F(MainGameRanklistTest, AListIsSeenAgainFromItsFirstRowAndKeepsItsPlaceWhileInSight)
{
    LogCapture log;
    LoadScene();
    AddRowWidgets();
    constexpr float kCell = 100;
    GameObject* page1 = m_Controller->UI(E::RanklistUI_Go_Panel_Ranklist1);
    Child(page1, "Grid")->AddComponent<UIGrid>();
    std::map<GameObject*, UIScrollView*> views;
    const auto grid = [&](E page) { return m_Controller->UI(page)->transform()->Find("Grid")->gameObject(); };
    for (E page : {E::RanklistUI_Go_Panel_Ranklist0, E::RanklistUI_Go_Panel_Ranklist1})
        views[grid(page)] = ScrollingRows(grid(page), kCell, 420);
    GameObject* richest = grid(E::RanklistUI_Go_Panel_Ranklist0);
    GameObject* today = grid(E::RanklistUI_Go_Panel_Ranklist1);
    const auto y = [](GameObject* rows) { return rows->transform()->localPosition().y; };
    const auto scrollDown = [&](GameObject* rows, float top)
    {
        views[rows]->MoveRelative(ZemraEngine::Vector3(0, kCell, 0));
        Frame(0.05);
        ASSERT_NEAR(y(rows), top + kCell, 0.5f);
    };
    const auto open = [&]
    {
        Click(m_Controller->UI(E::GameUI_Btn_Ranklist));
        ASSERT_TRUE(RunUntil([&] { return richest->transform()->childCount() == 4; }, 30));
        Frame(0.05);
    };

    open();
    const float richestTop = y(richest);
    scrollDown(richest, richestTop);
    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist0));
    Frame(0.05);
    EXPECT_NEAR(y(richest), richestTop + kCell, 0.5f) << "its own tab clicked";
    Click(m_Controller->UI(E::RanklistUI_Btn_CloseRanklist));
    Frame(0.05);
    open();
    EXPECT_NEAR(y(richest), richestTop, 0.5f) << "opened again";

    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist1));
    ASSERT_TRUE(RunUntil([&] { return today->transform()->childCount() == 3; }, 30));
    Frame(0.05);
    const float todayTop = y(today);
    scrollDown(today, todayTop);
    Click(today->transform()->GetChild(0)->Find("Btn_Like")->gameObject());
    Frame(0.05);
    EXPECT_NEAR(y(today), todayTop + kCell, 0.5f) << "a like";
    ASSERT_TRUE(RunUntil([&] { return !Received(171).empty(); }, 30));
    Run(1.2);
    ASSERT_FALSE(today->transform()->GetChild(0)->Find("Label_ChangeCP")->gameObject()->activeSelf());
    EXPECT_NEAR(y(today), todayTop + kCell, 0.5f) << "the like's flash gone";
    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist0));
    Click(m_Controller->UI(E::RanklistUI_Toggle_Ranklist1));
    Frame(0.05);
    EXPECT_NEAR(y(today), todayTop, 0.5f) << "its tab turned to again";
    EXPECT_EQ(Errors(log), "");
}

// The loudspeaker and lucky card against the fake server's loudspeaker flow.
class MainGameLoudSpeakerTest : public MainGameSceneTest
{
protected:
    const char* ScenarioFile() const override { return "loudspeaker.scenario"; }
    size_t GreetingFrames() const override { return 0; }
};

TEST_F(MainGameLoudSpeakerTest, ALoudspeakerLineIsSentComesBackAndScrollsAcrossTheBar)
{
    LogCapture log;
    GameClass::str_PropsId = {"1", "2"};
    GameClass::str_PropsPrices = {"5", "8"};
    UserInfo::str_UserAccount() = "player2";
    LoadScene();
    UIInput* text = m_Controller->UI(E::GameUI_Input_LoudSpeaker)->GetComponent<UIInput>();
    GameObject* lines = m_Controller->UI(E::GameUI_Go_LoudSpeakerPanel);
    const int32_t templates = lines->transform()->childCount();
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };

    // An empty line is never sent: tip "28".
    click(E::GameUI_Btn_LoudSpeaker);
    EXPECT_TRUE(m_Controller->Shown(E::GameUI_Go_Props_LoudSpeaker));
    click(E::GameUI_Btn_LoudSpeakerSure);
    Frame(0.05);
    EXPECT_EQ(m_Controller->LabelText(E::TipsUI_Label_Tips), GameTips::ForCode("28", false).text);
    EXPECT_TRUE(m_Controller->Shown(E::GameUI_Go_Props_LoudSpeaker));

    // The message's own separators and line breaks never reach the line: typed (or pasted)
    // into the field, they are dropped there, where the player sees what goes out.
    text->set_value(zrt::String::New("hel%lo,\n world"));
    EXPECT_EQ(zrt::String::ToUTF8(text->value()), "hello world");
    const size_t sent = m_Server->SentFrameCount();
    click(E::GameUI_Btn_LoudSpeakerSure);
    EXPECT_FALSE(m_Controller->Shown(E::GameUI_Go_Props_LoudSpeaker));
    // The server broadcasts the line 50 ms after its answer, on its own clock: until then the
    // network has nothing on its way, and a fast build plays the frames below before it comes.
    ASSERT_TRUE(WaitUntil([&] { return m_Server->SentFrameCount() >= sent + 2; }));
    ASSERT_TRUE(RunUntil([&] { return lines->transform()->childCount() > templates; }, 30));
    EXPECT_EQ(Received(153)[0].Text(), R"({"PropsID":"1","LoudSpeakerInfo":"hello world"})");
    GameObject* line = lines->transform()->GetChild(templates)->gameObject();
    EXPECT_EQ(zrt::String::ToUTF8(line->GetComponent<UILabel>()->text()), "[00FF00]hello\u00A0world[-]");
    EXPECT_TRUE(m_Controller->Shown(E::GameUI_Go_Sprite_LoudSpeakerBg));
    // The line moves one unit a frame from x 156 and leaves; the bar hides behind the last one.
    Frame(0.05);
    EXPECT_LT(line->transform()->localPosition().x, 156.0f);
    ASSERT_TRUE(RunUntil([&] { return !m_Controller->Shown(E::GameUI_Go_Sprite_LoudSpeakerBg); }, 60));
    Frame(0.05);
    EXPECT_FALSE(ZObject::Alive(line));

    // The lucky card: 153 with its id alone.
    click(E::GameUI_Btn_Lucky);
    EXPECT_TRUE(m_Controller->Shown(E::GameUI_Go_Props_Lucky));
    click(E::GameUI_Btn_LuckySure);
    EXPECT_FALSE(m_Controller->Shown(E::GameUI_Go_Props_Lucky));
    ASSERT_TRUE(RunUntil([&] { return Received(153).size() == 2; }, 30));
    EXPECT_EQ(Received(153)[1].Text(), R"({"PropsID":"2"})");
    EXPECT_EQ(Errors(log), "");
}

// The super bets follow the points the server gives (113: a purchase verified in the game, or a
// strongbox deposit), not only those of the entry: a player who bought points above the threshold
// gets them, one who put points away below it gets the notice.
TEST_F(MainGameSceneTest, TheSuperBetsOpenAndCloseWithTheServersPoints)
{
    UserInfo::str_Game_lastTotalScore() = "0";
    LoadScene();
    const auto superBetsShown = [&]
    {
        const bool toggles = m_Controller->UI(E::GameUI_Toggle_Count0)->activeSelf() &&
                             m_Controller->UI(E::GameUI_Toggle_Count3)->activeSelf();
        EXPECT_NE(toggles, m_Controller->UI(E::GameUI_Sprite_50W)->activeSelf());
        return toggles;
    };
    Run(0.1);
    EXPECT_FALSE(superBetsShown());
    Receive("113%score%60000", 113);
    Run(0.1);
    EXPECT_TRUE(superBetsShown());
    Receive("113%score%499", 113);
    Run(0.1);
    EXPECT_FALSE(superBetsShown());
}

// The super bets' drawer slides out to x 218 and back to where it rests, by its own button or by
// the touch sprite it shows while out; while it is out the other controls are locked, and its
// return frees them again. A press while it still slides out goes on sliding it out.
TEST_F(MainGameSceneTest, TheSuperBetDrawerLocksTheOtherControlsWhileItIsOut)
{
    LoadScene();
    Run(0.1);
    ZemraEngine::Transform* drawer = m_Controller->UI(E::GameUI_Btn_SuperBet)->transform();
    const float rest = drawer->localPosition().x;
    ASSERT_NE(rest, 218.0f);
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    auto shown = [&](E control) { return m_Controller->UI(control)->activeSelf(); };
    const E others[] = {E::GameUI_Btn_MakeSure, E::GameUI_Btn_Trusteeship, E::GameUI_Btn_MyBank,
                        E::GameUI_Btn_Addcount};
    for (const E closer : {E::GameUI_Btn_SuperBetSprite, E::GameUI_Btn_SuperBet})
    {
        click(E::GameUI_Btn_SuperBet);
        EXPECT_TRUE(shown(E::GameUI_Btn_SuperBetSprite));
        EXPECT_TRUE(shown(E::GameUI_Go_SuperBetBoxClider));
        EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_SuperBet));
        for (E control : others)
            EXPECT_FALSE(m_Controller->ButtonEnabled(control)) << GameElements::Describe(control).field;
        Run(0.05);
        ASSERT_NE(drawer->localPosition().x, 218.0f) << "10 units a frame";
        click(E::GameUI_Btn_SuperBet);
        ASSERT_TRUE(RunUntil([&] { return drawer->localPosition().x == 218.0f; }, 5));
        EXPECT_EQ(drawer->localPosition().y, -17.0f);

        click(closer);
        EXPECT_FALSE(shown(E::GameUI_Btn_SuperBetSprite)) << GameElements::Describe(closer).field;
        EXPECT_FALSE(shown(E::GameUI_Go_SuperBetBoxClider));
        ASSERT_TRUE(RunUntil([&] { return drawer->localPosition().x == rest; }, 5));
        Run(0.1);
        EXPECT_EQ(drawer->localPosition().x, rest) << "the slide ends where the drawer rests";
        for (E control : others)
            EXPECT_TRUE(m_Controller->ButtonEnabled(control)) << GameElements::Describe(control).field;
    }
}

// A super bet stays marked only while it is the count: the count buttons take the mark off, as
// the bet they set is the slider's; choosing the super bet again brings it back.
TEST_F(MainGameSceneTest, TheSuperBetsMarkGoesWhenTheSliderSetsTheCount)
{
    LoadScene();
    // One group, as the game's data has them: a press never turns the chosen one off.
    const E superBets[] = {E::GameUI_Toggle_Count0, E::GameUI_Toggle_Count1, E::GameUI_Toggle_Count2,
                           E::GameUI_Toggle_Count3};
    for (E toggle : superBets)
        m_Controller->UI(toggle)->GetComponent<UIToggle>()->group = 25;
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    auto chooseSuperBet = [&](E control)
    {
        m_Controller->UI(control)->GetComponent<UIToggle>()->OnClick();
        click(control);
    };
    auto marked = [&](E control) { return m_Controller->UI(control)->GetComponent<UIToggle>()->value(); };
    chooseSuperBet(E::GameUI_Toggle_Count3);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Count), "5000");
    EXPECT_TRUE(marked(E::GameUI_Toggle_Count3));
    for (E button : {E::GameUI_Btn_Minuscount, E::GameUI_Btn_Addcount})
    {
        click(button);
        EXPECT_NE(m_Controller->LabelText(E::GameUI_Label_Count), "5000");
        for (E toggle : superBets)
            EXPECT_FALSE(marked(toggle)) << GameElements::Describe(toggle).field;
        chooseSuperBet(E::GameUI_Toggle_Count3);
        EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_Count), "5000");
        EXPECT_TRUE(marked(E::GameUI_Toggle_Count3));
    }
    Bet();
    ASSERT_TRUE(WaitUntil([&] { return Received(102).size() == 1u; }));
    EXPECT_EQ(Received(102)[0].Text(), R"({"Count":"5000","Line":"5"})");
}

TEST_F(MainGameSceneTest, TheShopReliefFundAndPurchaseConfirmButtons)
{
    LogCapture log;
    // The props shop as far as the main game opens it: its panel, its points tab, its labels.
    GameObject* shop = GameObject::New("PropsPanel");
    PropsPanelBehaviour::PropsUI().Go_PropsPanel = shop;
    PropsPanelBehaviour::PropsUI().Toggle_GameScore = Child(shop, "Toggle_GameScore");
    PropsPanelBehaviour::PropsUI().Toggle_GameScore->AddComponent<UIToggle>();
    PropsPanelBehaviour::PropsUI().Toggle_GameProps = Child(shop, "Toggle_GameProps");
    PropsPanelBehaviour::PropsUI().Toggle_GameProps->AddComponent<UIToggle>();
    PropsPanelBehaviour::PropsUI().Label_Props_TotalScore = Child(shop, "Label_Props_TotalScore");
    PropsPanelBehaviour::PropsUI().Label_Props_TotalScore->AddComponent<UILabel>();
    shop->SetActive(false);
    UserInfo::str_Game_lastTotalScore() = "500";
    UserInfo::str_Game_lastTodayScore() = "120";
    SDKType::bShowShop() = true;
    LoadScene();
    auto click = [&](E control) { UIEventListener::Get(m_Controller->UI(control))->OnClick(); };
    auto shownTip = [&] { return m_Controller->LabelText(E::TipsUI_Label_Tips); };

    // The shop at its points page with the points before this session's winnings.
    click(E::GameUI_Btn_PropsGame);
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_TRUE(PropsPanelBehaviour::PropsUI().Toggle_GameScore->GetComponent<UIToggle>()->value());
    EXPECT_EQ(zrt::String::ToUTF8(
                  PropsPanelBehaviour::PropsUI().Label_Props_TotalScore->GetComponent<UILabel>()->text()),
              "380");
    shop->SetActive(false);

    // A refused bet's tip "1": its confirm opens the shop and ends auto play.
    m_Controller->gameClass.isAutoPay = true;
    m_Controller->gameClass.str_errorCause = zrt::String::New("1");
    m_Controller->SetShown(E::TipsUI_TipsPanel, true);
    click(E::TipsUI_Btn_TipsSure);
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_FALSE(m_Controller->gameClass.isAutoPay);
    EXPECT_FALSE(m_Controller->Shown(E::TipsUI_TipsPanel));

    // The purchase confirm "101" orders the pending points package once and closes the tip; a
    // payment error's tip only closes.
    for (const bool payError : {false, true})
    {
        GameClass::isBuyScore = true;
        GameClass::str_ScoreIDindex = "6";
        PayState::isPayError() = payError;
        m_Controller->gameClass.str_errorCause = zrt::String::New("101");
        m_Controller->SetShown(E::TipsUI_TipsPanel, true);
        click(E::TipsUI_Btn_TipsSure);
        EXPECT_FALSE(m_Controller->Shown(E::TipsUI_TipsPanel));
        EXPECT_EQ(GameClass::isBuyScore, payError) << payError;
        EXPECT_FALSE(PayState::isPayError());
    }

    // Without a guild the relief fund's button shows tip "1001"; with one, the fund opens with
    // the screen's total points.
    ClubClass::str_ClubMsgRet = "0";
    click(E::GameUI_Btn_ClubDole);
    EXPECT_TRUE(RunUntil([&] { return shownTip() == "请先加入公会"; }, 2));
    GameObject* dole = GameObject::New("ClubDolePanel");
    for (const char* label :
         {"Lb_ClubDole", "Lb_Contribution", "Lb_ReceiveDole", "Lb_ReceiveDoleTimes", "Lb_MyPoint"})
        Child(dole, label)->AddComponent<UILabel>();
    Equip(Child(dole, "Btn_Contribution"));
    dole->AddComponent<ClubDolePanelBehaviour>();
    Frame(0.05);
    EXPECT_FALSE(dole->activeSelf());
    ClubClass::str_ClubMsgRet = "3";
    m_Controller->SetLabelText(E::GameUI_Label_TotalScore, "5,000");
    click(E::GameUI_Btn_ClubDole);
    EXPECT_TRUE(dole->activeSelf());
    EXPECT_EQ(zrt::String::ToUTF8(
                  dole->transform()->Find("Lb_MyPoint")->gameObject()->GetComponent<UILabel>()->text()),
              "5,000");
    // Donating is the hall's.
    EXPECT_FALSE(
        dole->transform()->Find("Btn_Contribution")->gameObject()->GetComponent<UIButton>()->isEnabled());

    // New points and prop counts reach the open shop and the fund as well as the screen.
    for (const char* label : {"Label_LoudSpeakerAmount", "Label_LuckyAmount"})
        Child(shop, label)->AddComponent<UILabel>();
    PropsPanelBehaviour::PropsUI().Label_LoudSpeakerAmount =
        shop->transform()->Find("Label_LoudSpeakerAmount")->gameObject();
    PropsPanelBehaviour::PropsUI().Label_LuckyAmount =
        shop->transform()->Find("Label_LuckyAmount")->gameObject();
    const auto text = [](GameObject* go) { return zrt::String::ToUTF8(go->GetComponent<UILabel>()->text()); };
    // The shop shows the points before today's winnings; when those pass the points left (the
    // day's bets spent more than it began with), none, not a figure below 0.
    const struct
    {
        const char *total, *today, *shop;
    } scores[] = {{"6000", "200", "5800"}, {"90", "340", "0"}};
    for (const auto& score : scores)
    {
        UserInfo::str_Game_lastTotalScore() = score.total;
        UserInfo::str_Game_lastTodayScore() = score.today;
        m_Controller->gameClass.isupdateScore = true;
        Frame(0.05);
        EXPECT_EQ(text(PropsPanelBehaviour::PropsUI().Label_Props_TotalScore), score.shop) << score.total;
        EXPECT_EQ(text(dole->transform()->Find("Lb_MyPoint")->gameObject()), score.total);
    }
    Receive("151%props%1,7;2,9", 151);
    Frame(0.05);
    EXPECT_EQ(text(PropsPanelBehaviour::PropsUI().Label_LoudSpeakerAmount), "7");
    EXPECT_EQ(text(PropsPanelBehaviour::PropsUI().Label_LuckyAmount), "9");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_LuckyAmount), "9");
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_LoudSpeaker));
    // Counts the player cannot hold show as none here and in the shop, and offer no prop.
    Receive("151%props%1,-2;2,abc", 151);
    Frame(0.05);
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_LoudSpeakerAmount), "0");
    EXPECT_EQ(m_Controller->LabelText(E::GameUI_Label_LuckyAmount), "0");
    EXPECT_EQ(text(PropsPanelBehaviour::PropsUI().Label_LoudSpeakerAmount), "0");
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_LoudSpeaker));
    EXPECT_FALSE(m_Controller->ButtonEnabled(E::GameUI_Btn_Lucky));
    EXPECT_EQ(Errors(log), "");
}

// The strongbox button opens the strongbox window beside the game through the window manager,
// on its draw panel alone (no paste button, no way to the deposit), which asks the server for
// the balances with the player's ID.
TEST_F(MainGameSceneTest, TheBankButtonOpensTheStrongboxOnItsDrawPanel)
{
    LogCapture log;
    // The window manager's root prefab and the draw panel as far as the game opens it.
    UIMgr::GetInstance()->set_UIPrePath("UI/Skin1/");
    GameObject* windows = GameObject::New("UI Root");
    Child(windows, "UIWin");
    StorePrefab("UI/UI Root", windows);
    GameObject* draw = GameObject::New("Panel_BankDrawMoney");
    for (const char* path : {"InputPassWord", "InputPoints/Num", "ProtectPoints", "UsedPoints"})
        At(draw, path)->AddComponent<UILabel>();
    for (const char* control : {"Tips", "PasteBtn", "PasteBtn2", "CloseBtn", "Label_PassError", "BottomInfo"})
        Child(draw, control);
    Child(draw, "DepositToggle")->AddComponent<ZemraEngine::BoxCollider>();
    StorePrefab("UI/Bank/Skin1/Panel_BankDrawMoney", draw);
    UserInfo::str_UserID() = "1001";
    LoadScene();
    EXPECT_FALSE(IsStrongboxOpen());

    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_MyBank))->OnClick();
    ASSERT_TRUE(IsStrongboxOpen());
    auto* window = UIMgr::GetInstance()->GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(zrt::Cast<BankWindow>(window), nullptr);
    EXPECT_TRUE(window->ContainUIPanel<Panel_BankDrawMoney>());
    EXPECT_FALSE(window->ContainUIPanel<Panel_BankDeposit>());
    GameObject* view = window->GetUIPanel<Panel_BankDrawMoney>()->View();
    ASSERT_TRUE(ZObject::Alive(view));
    ZemraEngine::Transform* panel = view->transform();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->Find("PasteBtn")->gameObject()->activeSelf());
    EXPECT_TRUE(panel->Find("PasteBtn2")->gameObject()->activeSelf());
    // The unlocked look until the balances' reply: the bottom note, not the lock note.
    EXPECT_FALSE(panel->Find("Label_PassError")->gameObject()->activeSelf());
    EXPECT_TRUE(panel->Find("BottomInfo")->gameObject()->activeSelf());
    EXPECT_FALSE(
        panel->Find("DepositToggle")->gameObject()->GetComponent<ZemraEngine::BoxCollider>()->enabled());
    // The game stays under it.
    EXPECT_TRUE(m_Controller->UI(E::GameUI_Btn_MyBank)->activeInHierarchy());
    ASSERT_TRUE(RunUntil([&] { return !Received(2001).empty(); }, 5));
    EXPECT_EQ(Received(2001)[0].Text(), R"({"userid":"1001"})");
    EXPECT_EQ(Errors(log), "");

    // The take-over notice over the open strongbox: its confirm leaves for the login with the
    // game reported failed, and the window goes with the game rather than staying listed.
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    Receive("10002%kick%", 10002);
    UIEventListener::Get(m_Controller->UI(E::TipsUI_Btn_TipsSure))->OnClick();
    EXPECT_TRUE(LoginClass::isclearEdit());
    EXPECT_EQ(kit.Reports(), (std::deque<AnalyticsReport>{{"UM_FAIL_LEVEL", {"Game_Phone"}}}));
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow(), nullptr);
    PluginsSDK::SetAnalytics(nullptr);
}
// The main game's start-up fills the shop's slot: closing the shop over the game restores the
// game's controls for auto play.
TEST_F(MainGameSceneTest, ClosingTheShopOverAutoPlayBringsTheGamesControlsBack)
{
    LogCapture log;
    ASSERT_TRUE(PropsPanelBehaviour::HasMainGameCloseCheck());
    LoadScene();
    UIEventListener::Get(m_Controller->UI(E::GameUI_Btn_Trusteeship))->OnClick();
    ASSERT_TRUE(m_Controller->UI(E::GameUI_Btn_TrusteeshipCancel)->activeSelf());
    m_Controller->UI(E::GameUI_Btn_PropsGame)->GetComponent<UIButton>()->set_isEnabled(false);
    // The shop's close button (the shop itself is the lobby's, tested there).
    PropsPanelBehaviour::OnBtn_ClosePropsClick(nullptr);
    EXPECT_TRUE(m_Controller->ButtonEnabled(E::GameUI_Btn_PropsGame));
    EXPECT_FALSE(log.ContainsText("no main game"));
    // The automatic bet is on the server before the test's server goes (else its send could
    // meet a closed connection).
    EXPECT_TRUE(WaitForRoundRequest(1));
}
// The guide's scroller on a quad of its own: the offset follows the engine's time times the
// speed, and the renderer's material takes it as its main texture's offset along u; without a
// renderer (or a material) the offset is still kept and nothing else happens.
class NewBieScrollTest : public FrameworkSceneTest
{
protected:
    void RegisterStartup() override
    {
        FrameworkSceneTest::RegisterStartup();
        RegisterMainGameStartup();
    }
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        // Read from the source tree whatever the working folder (the run's end sets it back).
        ShaderLab::SetBuiltinResourcesFolder(ZEMRA_BUILTIN_RESOURCES_DIR);
        ASSERT_NE(AddBuiltinShader("Unlit/Transparent Colored"), nullptr);
    }

    // The main texture's stored offset of the renderer's own material.
    static std::pair<float, float> MainTextureOffset(ZemraEngine::Renderer* renderer)
    {
        auto* material = ScriptingWrapperToNative<::Material>(renderer->sharedMaterial());
        const ZemraTexEnv& saved =
            material->GetSavedProperties().m_TexEnvs.at(ZemraEngine::Shader::PropertyToID("_MainTex"));
        return {saved.m_Offset[0], saved.m_Offset[1]};
    }
};

TEST_F(NewBieScrollTest, TheOffsetFollowsTimeTimesTheSpeedOnTheMaterialsMainTexture)
{
    struct Case
    {
        const char* name;
        std::optional<float> speed; // none: the default
    };
    for (const Case& c : {Case{"default", std::nullopt}, Case{"rightwards", 0.5f}})
    {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::New("Band");
        auto* renderer = go->AddComponent<ZemraEngine::MeshRenderer>();
        ZemraEngine::Material* shared =
            ZemraEngine::Material::New(ZemraEngine::Shader::Find("Unlit/Transparent Colored"));
        shared->set_mainTexture(ZemraEngine::Texture2D::New(4, 4));
        renderer->set_sharedMaterial(shared);
        NewBie* scroller = go->AddComponent<NewBie>();
        if (c.speed)
            scroller->scrollSpeed = *c.speed;
        const float speed = scroller->scrollSpeed;
        EXPECT_FLOAT_EQ(speed, c.speed.value_or(-0.1f)) << "to the left by default";
        float last = 0;
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame(0.25);
            const float now = ZemraEngine::Time::time();
            ASSERT_GT(now, 0.0f);
            EXPECT_FLOAT_EQ(scroller->offset, now * speed);
            const auto [u, v] = MainTextureOffset(renderer);
            EXPECT_FLOAT_EQ(u, scroller->offset);
            EXPECT_EQ(v, 0.0f);
            if (frame > 0)
                EXPECT_EQ(scroller->offset < last, speed < 0) << "moves with the speed's sign";
            last = scroller->offset;
        }
        // The object's own copy takes the offsets; the material it was given keeps none.
        EXPECT_NE(renderer->sharedMaterial(), shared);
        EXPECT_EQ(ScriptingWrapperToNative<::Material>(shared)
                      ->GetSavedProperties()
                      .m_TexEnvs.at(ZemraEngine::Shader::PropertyToID("_MainTex"))
                      .m_Offset[0],
                  0.0f);
        ZObject::DestroyImmediate(go);
    }
}

TEST_F(NewBieScrollTest, WithoutARendererOrMaterialOnlyTheOffsetMoves)
{
    LogCapture log;
    NewBie* bare = GameObject::New("Bare")->AddComponent<NewBie>();
    GameObject* empty = GameObject::New("NoMaterial");
    auto* renderer = empty->AddComponent<ZemraEngine::MeshRenderer>();
    NewBie* unmaterialled = empty->AddComponent<NewBie>();
    Frames(2, 0.5);
    EXPECT_FLOAT_EQ(bare->offset, ZemraEngine::Time::time() * -0.1f);
    EXPECT_FLOAT_EQ(unmaterialled->offset, bare->offset);
    EXPECT_FALSE(ZObject::Alive(renderer->sharedMaterial()));
    EXPECT_EQ(Errors(log), "");
}
// The live controller is the main game's running state: a second start finds none, and the
// script record's static field follows the state (no storage outside a run).
TEST(MainGameStateTest, TheLiveControllerEndsWithTheRun)
{
    const zrt::Field* field =
        zrt::ClassOf<GamePanelController_Phone>()->GetFieldFromName("gamepanelcontroller");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsStatic());
    // Filled when the accessor answers a controller and the record finds the same variable.
    const StateSlot fields[] = {
        {"gamepanelcontroller",
         [] {
             GamePanelController_Phone::gamepanelcontroller() = StateFieldMarker<GamePanelController_Phone>();
         },
         []
         {
             const zrt::Field* listed =
                 zrt::ClassOf<GamePanelController_Phone>()->GetFieldFromName("gamepanelcontroller");
             return GamePanelController_Phone::gamepanelcontroller() != nullptr &&
                    listed->GetStaticAddress() == &GamePanelController_Phone::gamepanelcontroller();
         }},
    };
    ExpectFieldsEndWithEachRun(&RegisterMainGameStateStartup, fields);
    EXPECT_EQ(field->GetStaticAddress(), nullptr);
}
} // namespace
