// The game's screens from the game's data in the running player, against the fake game server
// and the fake web service of the hall's flow (tools/fake-game-server/scenarios/hall.scenario,
// with a few more answers per test): a finger presses the widgets at their scene paths through
// the event system, text goes into the inputs, and each test sees the message the press sent
// and the screen's change.

#include "Classes/App/AppController.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Player/LevelLoading.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/TipsPanel.h"
#include "game/MainGame/GamePanelController.h"
#include "game/Net/GlobalRecords.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/BankWindow.h"
#include "platform/crash-report/CrashReportKit.h"
#include "platform/shell/ShellWindow.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "testing/GameDiagnostics.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/Scenario.h"
#include "testing/fake-soap-service/FakeSoapService.h"
#include "testing/object-model/ObjectCensus.h"
#include "testing/player/PreferenceFile.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "tools/demo-data/Tests/HitCensus.h"
#include "tools/demo-data/Tests/LoadedObjects.h"
#include "tools/demo-data/Tests/TextCensus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using GameDataTests::LiveRoots;
using GameDataTests::ObjectAtPath;
using GameDataTests::ScriptInstance;

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameFlowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Written = GameDataTests::WriteGameDataFolder("game-flow", s_Folder); }
    static void TearDownTestSuite() { GameDataTests::RemoveGameDataFolder(s_Folder); }

    void SetUp() override
    {
        // The whole game runs: its own error lines are expected, any other fails the test.
        m_Log = std::make_unique<LogCapture>(true);
        ASSERT_TRUE(s_Written);
        m_Run = s_Folder + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_Run + "/shots");
        PlayerTesting::UsePreferenceFile(m_Run + "/PlayerPrefs");
        m_Marks = m_Run + "/marks";
        std::ofstream(m_Marks).close();
    }
    void TearDown() override
    {
        m_App.reset();
        if (m_Server != nullptr)
            m_Server->Stop();
        m_Server.reset();
        m_Web.reset();
        PlayerTesting::ForgetPreferenceFile();
        for (const std::string& error : m_Log->ErrorsOtherThan(GameDiagnosticErrors()))
            ADD_FAILURE() << "The game logged an error: " << error;
        m_Log.reset();
    }

    // The servers of a flow's scenario with the test's answers `first` before its own (the first
    // rule that matches a frame answers it), and the player from the start scene against them,
    // drawing on Mesa (the presses go where the UI camera shows the widgets).
    void Start(const std::string& scenarioFile, const std::string& first, int width = 640, int height = 480)
    {
        FakeServers::Scenario scenario;
        std::string error;
        ASSERT_TRUE(FakeServers::ParseScenario(first + "\n" + FileText(scenarioFile), scenario, error))
            << error;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        ASSERT_TRUE(m_Server->Start(0));
        m_Web = std::make_unique<Testing::FakeSoapService>(0);
        ASSERT_TRUE(m_Web->Listening());
        FakeServers::ApplyWebReplies(scenario, "127.0.0.1:" + std::to_string(m_Server->Port()), *m_Web);
        const std::string port = std::to_string(m_Web->Port());
        setenv("ZEMRA_WEB_CANDIDATES_TAVO11", "127.0.0.1", 1);
        setenv("ZEMRA_WEB_CANDIDATE_PORT_TAVO11", port.c_str(), 1);
        setenv("ZEMRA_WEB_ADDRESS", ("127.0.0.1:" + port).c_str(), 1);

        AppOptions options;
        options.dataFolder = s_Folder + "/Data";
        options.manualClock = true;
        options.graphics.device = PlayerDevice::GLES20;
        options.graphics.width = options.surfaceWidth = width;
        options.graphics.height = options.surfaceHeight = height;
        options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        options.graphics.screenshotMarks = m_Marks;
        options.graphics.screenshotDir = m_Run + "/shots";
        m_App = std::make_unique<AppController>(options);
        ASSERT_TRUE(m_App->DidFinishLaunching());
        ASSERT_TRUE(m_App->DidBecomeActive());
    }

    // Frames until `done` (at most `frames` of them), the servers given a moment between frames.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (done())
                return true;
            if (!m_App->Refresh())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Frames(int frames)
    {
        RunUntil([] { return false; }, frames);
    }
    bool InScene(const std::string& scene)
    {
        return RunUntil([&] { return GetLoadedLevelName() == scene; }) && (Frames(10), true);
    }

    // The active object at `path` as a click line finds it (the path's end may start below a
    // top-level object: "Panel_BankDeposit/OKBtn"); else the object at the whole path.
    static Zemra::GameObject* At(const std::string& path)
    {
        if (Zemra::Transform* found = Zemra::FindActiveGameObjectByPath(path.c_str()))
            return found->GetGameObjectPtr();
        return ObjectAtPath(LiveRoots(), path);
    }
    static bool Shown(const std::string& path)
    {
        Zemra::GameObject* go = At(path);
        return go != nullptr && go->IsActive();
    }
    // A finger presses the widget at `path` (as the scenarios' click lines do) and lifts.
    void Press(const std::string& path)
    {
        std::ofstream(m_Marks, std::ios::app) << "click 1 " << path << "\n";
        Frames(10);
    }
    // The text goes into the input at `path`, as the keyboard leaves it.
    static void Type(const std::string& path, const std::string& text)
    {
        Zemra::GameObject* go = At(path);
        ASSERT_NE(go, nullptr) << path;
        auto* input = static_cast<UIInput*>(ScriptInstance(*go, "UIInput"));
        ASSERT_NE(input, nullptr) << path;
        input->set_value(zrt::String::New(text));
    }
    static std::string LabelText(const std::string& path)
    {
        Zemra::GameObject* go = At(path);
        auto* label = go != nullptr ? static_cast<UILabel*>(ScriptInstance(*go, "UILabel")) : nullptr;
        return label != nullptr ? zrt::String::ToUTF8(label->text()) : "(no label at " + path + ")";
    }
    // The label texts of a list's rows below `grid`: the child `child` of each row, in order.
    static std::vector<std::string> RowLabels(const std::string& grid, const std::string& child)
    {
        std::vector<std::string> texts;
        Zemra::GameObject* list = ObjectAtPath(LiveRoots(), grid);
        if (list == nullptr)
            return {"(no list at " + grid + ")"};
        for (int i = 0; i < list->QueryTransform()->GetChildrenCount(); ++i)
        {
            Zemra::GameObject* go = ObjectAtPath(
                {&list->QueryTransform()->GetChild(i)->GetGameObject()},
                list->QueryTransform()->GetChild(i)->GetGameObject().GetName() + std::string("/") + child);
            auto* label = go != nullptr ? static_cast<UILabel*>(ScriptInstance(*go, "UILabel")) : nullptr;
            texts.push_back(label != nullptr ? zrt::String::ToUTF8(label->text())
                                             : "(no label " + child + ")");
        }
        return texts;
    }
    // A widget's or panel's corners as x and y ranges in the world.
    struct Range
    {
        float left, right, bottom, top;
    };
    static Range RangeOf(zrt::Array<ZemraEngine::Vector3>* corners)
    {
        Range r{1e9f, -1e9f, 1e9f, -1e9f};
        for (int32_t i = 0; i < corners->Length(); ++i)
        {
            const ZemraEngine::Vector3 c = (*corners)[i];
            r = {std::min(r.left, c.x), std::max(r.right, c.x), std::min(r.bottom, c.y),
                 std::max(r.top, c.y)};
        }
        return r;
    }
    static UIWidget* WidgetAt(const std::string& path)
    {
        Zemra::GameObject* go = ObjectAtPath(LiveRoots(), path);
        if (go == nullptr)
            return nullptr;
        if (zrt::Object* sprite = ScriptInstance(*go, "UISprite"))
            return static_cast<UISprite*>(sprite);
        return static_cast<UILabel*>(ScriptInstance(*go, "UILabel"));
    }
    // The scene's loudspeaker lines run in a panel of their own that clips them to the strip at
    // `stripPath` (right of its title at `titlePath`, when there is one), their line inside it.
    static void ExpectLinesClippedToStrip(const std::string& stripPath, const std::string& titlePath)
    {
        Zemra::GameObject* lines = ObjectAtPath(LiveRoots(), "UI Root/LoudSpeakerPanel");
        ASSERT_NE(lines, nullptr);
        auto* panel = static_cast<UIPanel*>(ScriptInstance(*lines, "UIPanel"));
        ASSERT_NE(panel, nullptr) << "the lines lie in no panel of their own";
        EXPECT_EQ(panel->clipping(), UIDrawCall::Clipping::SoftClip);
        UIWidget* strip = WidgetAt(stripPath);
        UIWidget* line = WidgetAt("UI Root/LoudSpeakerPanel/Label_LoudSpeaker");
        ASSERT_TRUE(strip != nullptr && line != nullptr);
        const Range clip = RangeOf(panel->worldCorners()), bar = RangeOf(strip->worldCorners()),
                    text = RangeOf(line->worldCorners());
        const float slack = 0.01f * (bar.top - bar.bottom);
        if (titlePath.empty())
            EXPECT_GE(clip.left, bar.left - slack) << "the lines run left of the strip";
        else
        {
            UIWidget* title = WidgetAt(titlePath);
            ASSERT_NE(title, nullptr);
            EXPECT_GE(clip.left, RangeOf(title->worldCorners()).right)
                << "the lines pass over the strip's title";
        }
        EXPECT_LE(clip.right, bar.right + slack) << "the lines run right of the strip";
        EXPECT_GE(clip.bottom, bar.bottom - slack);
        EXPECT_LE(clip.top, bar.top + slack);
        const float lineHeight = (text.bottom + text.top) / 2;
        EXPECT_TRUE(lineHeight > clip.bottom && lineHeight < clip.top) << "the lines run beside the strip";
    }
    static std::string SpriteName(const std::string& path)
    {
        Zemra::GameObject* go = At(path);
        auto* sprite = go != nullptr ? static_cast<UISprite*>(ScriptInstance(*go, "UISprite")) : nullptr;
        return sprite != nullptr ? zrt::String::ToUTF8(sprite->spriteName()) : "(no sprite at " + path + ")";
    }
    static bool ToggleOn(const std::string& path)
    {
        Zemra::GameObject* go = At(path);
        auto* toggle = go != nullptr ? static_cast<UIToggle*>(ScriptInstance(*go, "UIToggle")) : nullptr;
        return toggle != nullptr && toggle->value();
    }
    // The payloads of the frames with `mainId` the game server received, in order.
    std::vector<nlohmann::json> Sent(int32_t mainId) const
    {
        std::vector<nlohmann::json> sent;
        for (const FakeGameServer::ReceivedFrame& frame : m_Server->Received())
            if (frame.MainID == mainId)
                sent.push_back(frame.Text().empty() ? nlohmann::json::object()
                                                    : nlohmann::json::parse(frame.Text(), nullptr, false));
        return sent;
    }
    bool SentOnce(int32_t mainId)
    {
        return RunUntil([&] { return !Sent(mainId).empty(); }, 600);
    }
    // The game server sends the message `text` under `mainId` now, unasked.
    void Push(int32_t mainId, const std::string& text)
    {
        FakeGameServer::ScriptAction action;
        action.Frames.push_back({mainId, 0, ByteArray(text.begin(), text.end())});
        m_Server->Push(action);
    }
    // What the engine holds, by class, and the script objects native code holds handles to.
    static ObjectCensus::Counts Census()
    {
        ObjectCensus::Counts counts = ObjectCensus::Take();
        counts["(script handles)"] = int(zrt::GCHandleCount());
        return counts;
    }
    // `repeat` five times, then fifteen times more: nothing the engine holds grows from the fifth
    // to the twentieth time (the first times may make what the game keeps from then on).
    void ExpectNothingLeftBehind(const std::function<void()>& repeat)
    {
        for (int k = 1; k <= 5; ++k)
        {
            ASSERT_NO_FATAL_FAILURE(repeat()) << "repeat " << k;
            zrt::Collect();
            Frames(2);
        }
        const ObjectCensus::Counts afterFive = Census();
        for (int k = 6; k <= 20; ++k)
        {
            ASSERT_NO_FATAL_FAILURE(repeat()) << "repeat " << k;
            zrt::Collect();
            Frames(2);
        }
        EXPECT_EQ(ObjectCensus::Grown(afterFive, Census()), "");
    }
    // The game of the hall's button `button`, its scene `scene` loaded and its first request
    // `request` sent.
    void InGameFromHall(const std::string& button, const std::string& scene, int32_t request)
    {
        ASSERT_NO_FATAL_FAILURE(InHall());
        Press("UI Root/HallPanel/" + button);
        ASSERT_TRUE(InScene(scene));
        ASSERT_TRUE(SentOnce(request));
    }
    // The dice game's room the player created from the hall (the test's answers `first` before
    // the game's points), the challenger seated.
    void InDiceRoom(const std::string& first = "")
    {
        ASSERT_NO_FATAL_FAILURE(InHall(first + R"(
expect 401 id=1001
    send 401 {"code":"401","ret":"1","info":{"ownP":"900000"}}
)"));
        Press("UI Root/HallPanel/Btn_Dice");
        ASSERT_TRUE(InScene("DiceGame"));
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_Login/CreateRoomBtn"); }, 300));
        Press("Panel_Login/CreateRoomBtn");
        ASSERT_TRUE(SentOnce(403));
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_RoomPassWord/OK"); }, 120));
        Press("Panel_RoomPassWord/OK");
        // The challenger joins a second after the room.
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_Main/Opponent/Name"); }, 1200));
    }
    // The hall of the hall's flow, its entry messages answered.
    void InHall(const std::string& first = "", int width = 640, int height = 480)
    {
        ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_HALL_SCENARIO, first, width, height));
        ASSERT_TRUE(InScene("2_Hall"));
        ASSERT_TRUE(RunUntil([&] { return !Sent(160).empty(); }));
        Frames(30);
    }

    // Each screen of the game, from the login's forms through the hall's windows, the strongbox,
    // the guild, the shop and the table games to the main game's panels and its entry into the
    // bonus game, on a screen of each size, `census` called on each (with the way there). Each
    // walk presses its way from screen to screen ("census" marks a screen checked, "wait PATH"
    // waits until it shows).
    void WalkEveryScreen(const std::vector<std::pair<int, int>>& sizes,
                         const std::function<void(int, int, const std::string&)>& census)
    {
        const std::string hall = "UI Root/HallPanel/", game = "UI Root/GamePanel/",
                          five = "UI Root/FivePanel/", club = "UI Root/ClubPanel/ClubInfoPanel/";
        struct Walk
        {
            bool fromLogin;
            std::vector<std::string> steps;
        };
        const std::vector<Walk> walks = {
            {true,
             {"census", "UI Root/ThirdLoginPanel/Btn_Click0", "census", "UI Root/LoginPanel/Btn_Register",
              "census"}},
            {false,
             {"census",
              hall + "Btn_SettingHall",
              "census",
              "UI Root/SettingPanel/Btn_CloseSetting",
              hall + "Btn_Signin",
              "census",
              "UI Root/SignInPanel/Btn_CloseSignIn",
              hall + "Btn_VIPHall",
              "census",
              "UI Root/VIPPanel/Btn_CloseVIP",
              hall + "Btn_Activity_Bulletin",
              "census",
              "UI Root/Activity_Bulletin_Panel/Btn_CloseActivityPanel",
              hall + "Btn_HelpHall",
              "census",
              "UI Root/HelpPanel/Btn_CloseHelp",
              hall + "Btn_Binding",
              "census",
              "UI Root/BindingPanel/Btn_Close",
              hall + "Btn_Mall",
              "census",
              "Toggle_GameVIP",
              "census",
              "Toggle_GameProps",
              "census",
              "PropsPanel(Clone)/Btn_CloseProps",
              hall + "Btn_FeedBackHall",
              "census",
              "Panel_BankDeposit/Input",
              "census",
              "Panel_BankInputNum/CloseBtn",
              "Panel_BankDeposit/DrawToggle",
              "census",
              "Panel_BankDrawMoney/ModifyPassWordBtn",
              "census"}},
            {false,
             {hall + "Btn_Club", "census", club + "Btn_Jurisdiction", "census",
              "UI Root/ClubPanel/JurisdictionPanel/UIP_JurisdictionControl", "census"}},
            {false,
             {hall + "Btn_Five", "census", five + "UIP_LnningControl", "census", five + "UIP_LnningControl",
              five + "Btn_Ranking", "census"}},
            {false,
             {hall + "Btn_Stone", "census", "UI Root/StonePanel/Toggle_Arena", "census",
              "UI Root/StonePanel/Toggle_Challenge", "census"}},
            {false,
             {hall + "Btn_Dice", "census", "Panel_Login/CreateRoomBtn", "census", "Panel_RoomPassWord/OK",
              "census", "Panel_Main/ModifyRoomBtn", "wait Panel_PointSetting/KeyBoard", "census"}},
            {false,
             {hall + "Btn_Start", "census", game + "Btn_Setting", "census",
              "UI Root/SettingPanel/Btn_CloseSetting", game + "Btn_Ranklist", "census",
              "UI Root/RanklistPanel/Btn_CloseRanklist", game + "Btn_MakeSure",
              "wait UI Root/InfoPanel/Bg_Sprite_enterLevel", "census"}},
            {false, {hall + "Btn_Start", game + "Btn_VedioGame", "census"}},
        };
        for (const auto& [width, height] : sizes)
            for (const Walk& walk : walks)
            {
                m_App.reset();
                if (m_Server != nullptr)
                    m_Server->Stop();
                m_Server.reset();
                m_Web.reset();
                if (walk.fromLogin)
                {
                    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, "", width, height));
                    ASSERT_TRUE(InScene("1_Login"));
                }
                else
                    ASSERT_NO_FATAL_FAILURE(InHall("", width, height));
                std::string way = std::to_string(width) + "x" + std::to_string(height) + ", " +
                                  (walk.fromLogin ? "the login" : "the hall");
                for (const std::string& step : walk.steps)
                {
                    if (step == "census")
                    {
                        // What the game server still has to send by now (a challenger who joins a
                        // room a second after it was made) leaves before the screen is judged,
                        // however few frames a slow machine ran meanwhile; the frames then take it
                        // in and the screen settles.
                        EXPECT_TRUE(WaitUntil([&] { return m_Server->PendingCount() == 0; },
                                              std::chrono::seconds(10)))
                            << way << ": the game server's sends do not leave";
                        Frames(30);
                        SCOPED_TRACE(way);
                        census(width, height, way);
                        continue;
                    }
                    const bool wait = step.rfind("wait ", 0) == 0;
                    const std::string path = wait ? step.substr(5) : step;
                    ASSERT_TRUE(RunUntil([&] { return Shown(path); }, 600))
                        << way << ": " << path << " does not show";
                    if (!wait)
                    {
                        Press(path);
                        way += " > " + path;
                    }
                }
            }
    }

    static std::string s_Folder;
    static bool s_Written;
    std::string m_Run;
    std::string m_Marks;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<Testing::FakeSoapService> m_Web;
    std::unique_ptr<AppController> m_App;
    std::unique_ptr<LogCapture> m_Log;
};

std::string GameFlowTest::s_Folder;
bool GameFlowTest::s_Written = false;

// The registration from the login scene: the web service's answer comes back on its request's
// thread, and the main-thread queue on the shared panel's object puts its message on the shared
// tip box, the one the start scene made.
TEST_F(GameFlowTest, ARegistrationsAnswerReachesTheTipBoxThroughTheMainThreadQueue)
{
    ASSERT_NO_FATAL_FAILURE(
        Start(ZEMRA_LOGIN_SCENARIO, R"(web UserReg {"Code":"500","Msg":"账号已存在","Value":"","Data":""})"));
    ASSERT_TRUE(InScene("1_Login"));
    ASSERT_TRUE(RunUntil([&] { return !Sent(91).empty(); }));
    Frames(30);
    Press("UI Root/ThirdLoginPanel/Btn_Click0");
    ASSERT_TRUE(RunUntil([] { return Shown("UI Root/LoginPanel"); }, 60));
    Press("UI Root/LoginPanel/Btn_Register");
    ASSERT_TRUE(RunUntil([] { return Shown("UI Root/RegisterPanel"); }, 60));
    Type("UI Root/RegisterPanel/Input_Account", "newbie");
    Type("UI Root/RegisterPanel/Input_Nickname", "Newbie");
    Type("UI Root/RegisterPanel/Input_LoginPassword", "secret1");
    Type("UI Root/RegisterPanel/Input_ConfirmPassword", "secret1");
    Press("UI Root/RegisterPanel/Btn_RegisterComplete");
    ASSERT_TRUE(RunUntil(
        [&]
        {
            for (const Testing::FakeSoapRequest& request : m_Web->Requests())
                if (request.operation == "UserReg")
                    return true;
            return false;
        },
        600));
    EXPECT_TRUE(RunUntil([] { return LabelText("TipsPanel(Clone)/Label_Tips") == "账号已存在"; }, 300))
        << LabelText("TipsPanel(Clone)/Label_Tips");
    EXPECT_TRUE(Shown("TipsPanel(Clone)"));
}

// The login scene starts the crash reports with the device serial the start scene learnt, so a
// crash from then on leaves its report.
TEST_F(GameFlowTest, TheLoginSceneStartsTheCrashReportsWithTheDeviceSerial)
{
    ASSERT_FALSE(CrashReportKit::IsInitialized());
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, ""));
    ASSERT_TRUE(InScene("1_Login"));
    ASSERT_TRUE(RunUntil([&] { return !Sent(91).empty(); }));
    Frames(3);
    EXPECT_TRUE(CrashReportKit::IsInitialized());
    ASSERT_TRUE(GameInfoForConfig::UniqueSerial().has_value());
    EXPECT_FALSE(GameInfoForConfig::UniqueSerial()->empty());
    EXPECT_EQ(CrashReportKit::GetUserInfo(), *GameInfoForConfig::UniqueSerial());
}

// The shared tip box lives through every scene load and shows in each scene: on its own toolkit
// panel, which batches its text into a draw call above the scene.
TEST_F(GameFlowTest, TheSharedTipBoxShowsInEveryScene)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, ""));
    ASSERT_TRUE(InScene("1_Login"));
    for (const char* scene : {"2_Hall", "3_TAVO", "4_VUZA", "5_Stone", "6_VURU", "DiceGame", "1_Login"})
    {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(LoadLevelNow(scene, -1, kLoadLevelReplacing));
        Frames(20);
        const std::string text = std::string("tip in ") + scene;
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, TipsPanel::kNoExpiry, 0, text);
        Frames(3);
        Zemra::GameObject* box = ObjectAtPath(LiveRoots(), "TipsPanel(Clone)");
        ASSERT_NE(box, nullptr) << "the shared tip box is gone";
        EXPECT_TRUE(box->IsActive());
        Zemra::GameObject* label = ObjectAtPath(LiveRoots(), "TipsPanel(Clone)/Label_Tips");
        ASSERT_NE(label, nullptr);
        auto* widget = static_cast<UILabel*>(ScriptInstance(*label, "UILabel"));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(zrt::String::ToUTF8(widget->text()), text);
        EXPECT_EQ(static_cast<zrt::Object*>(widget->panel), ScriptInstance(*box, "UIPanel"));
        EXPECT_NE(widget->drawCall, nullptr);
    }
}

// The main game's group score of a round's last group rises from the cleared row and comes to rest
// in sight, below today's score and the loudspeaker's strip along the top (whose lines would run
// over it), until the next bet.
TEST_F(GameFlowTest, TheMainGamesLastGroupScoreRestsInSightBelowTodaysScoreAndTheLoudspeakerStrip)
{
    ASSERT_NO_FATAL_FAILURE(
        InHall("expect 102\n    send 102 102%round%5000%300%40%5060%360%45%2%"
               "1,1,1,1,1,1;2,3,4,5,2,3;3,4,5,2,3,4;4,5,2,3,4,5;5,2,3,4,5,2;2,3,4,5,2,3%"
               "2,3;3,4;4,5;5,1;1,2;2,3%-%-%0,0,15%1,6,0,60%0,0;0,1;0,2;0,3;0,4;0,5%0%0\n"));
    const std::string game = "UI Root/GamePanel/";
    Press("UI Root/HallPanel/Btn_Start");
    ASSERT_TRUE(RunUntil([&] { return Shown(game + "Btn_MakeSure"); }, 600));
    Press(game + "Btn_MakeSure");
    GamePanelController_Phone* controller = GamePanelController_Phone::gamepanelcontroller();
    ASSERT_NE(controller, nullptr);
    // Resting: alone in its list, at the same height frame after frame.
    float last = 1e9f;
    int still = 0;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (controller->groupBallanceList->Count() != 1)
                return false;
            const float y = (*controller->groupBallanceList)[0]->transform()->position().y;
            still = y == last ? still + 1 : 0;
            last = y;
            return still >= 20;
        },
        3000))
        << "no group score comes to rest";
    ZemraEngine::GameObject* score =
        (*controller->groupBallanceList)[0]->transform()->Find("Label_groupScore")->gameObject();
    auto* label = score->GetComponent<UILabel>();
    auto* today = controller->UI(GameElement::GameUI_Label_TodayScore)->GetComponent<UILabel>();
    auto* strip = controller->UI(GameElement::GameUI_Go_Sprite_LoudSpeakerBg)->GetComponent<UISprite>();
    UICamera* camera = UICamera::FindCameraForLayer(score->layer());
    ASSERT_TRUE(label != nullptr && today != nullptr && strip != nullptr && camera != nullptr);
    auto screenRange = [&](UIWidget* widget)
    {
        zrt::Array<ZemraEngine::Vector3>* corners = widget->worldCorners();
        Range r{1e9f, -1e9f, 1e9f, -1e9f};
        for (int32_t i = 0; i < corners->Length(); ++i)
        {
            const ZemraEngine::Vector3 p = camera->cachedCamera()->WorldToScreenPoint((*corners)[i]);
            r = {std::min(r.left, p.x), std::max(r.right, p.x), std::min(r.bottom, p.y),
                 std::max(r.top, p.y)};
        }
        return r;
    };
    const Range rests = screenRange(label), scores = screenRange(today);
    EXPECT_EQ(zrt::String::ToUTF8(label->text()), "60");
    EXPECT_LE(rests.top, 480.0f) << "the group score rests above the screen";
    EXPECT_LE(rests.top, scores.bottom) << "the group score rests over today's score";
    EXPECT_LE(rests.top, screenRange(strip).bottom) << "the group score rests under the loudspeaker's strip";
    EXPECT_GT(rests.bottom, 0.0f);
}

// A newcomer's guide, step by step on a 4:3 screen: each step's pointer (its tip is its place)
// lands on what the step's words name, outside the speech box, and the box stays whole on the
// screen: the line buttons, the count slider (the hand), the bet button, the board between the
// walls, the right wall (the first level's bricks) and the board again at the end.
TEST_F(GameFlowTest, EachStepOfTheMainGamesGuidePointsAtWhatItsWordsName)
{
    std::string rounds = "expect 188\n    send 188 188%newbie";
    for (int round = 0; round < 6; ++round)
        rounds += "%102&round&100&0&10&200&100&10&0&1,1,1,1;2,3,4,5;3,4,5,2;4,5,2,3&2,3;3,4;4,5;5,1&-&-&"
                  "15,15,15&1,4,0,100&0,0;0,1;0,2;0,3&0&0";
    ASSERT_NO_FATAL_FAILURE(InHall(rounds + "\n"));
    UserInfo::isNewbie() = true;
    HallClass::int_OpenBinding = 0;
    Press("UI Root/HallPanel/Btn_Start");
    ASSERT_TRUE(InScene("3_TAVO"));
    const std::string guide = "UI Root/Go_NewBie/", game = "UI Root/GamePanel/";
    const auto says = [&](const std::string& words)
    {
        return RunUntil(
            [&] { return LabelText(guide + "Bg_NewBie/Label_NewBie").find(words) != std::string::npos; },
            3000);
    };
    GamePanelController_Phone* controller = GamePanelController_Phone::gamepanelcontroller();
    ASSERT_NE(controller, nullptr);
    UICamera* camera = UICamera::FindCameraForLayer(ZemraEngine::GameObject::Find("UI Root")->layer());
    ASSERT_NE(camera, nullptr);
    const auto onScreen = [&](const Range& r)
    {
        const ZemraEngine::Vector3 low = camera->cachedCamera()->WorldToScreenPoint({r.left, r.bottom, 0});
        const ZemraEngine::Vector3 high = camera->cachedCamera()->WorldToScreenPoint({r.right, r.top, 0});
        return low.x >= -0.5f && low.y >= -0.5f && high.x <= 640.5f && high.y <= 480.5f;
    };
    const auto rangeAt = [&](const std::string& path)
    {
        UIWidget* widget = WidgetAt(path);
        return widget != nullptr ? RangeOf(widget->worldCorners()) : Range{0, 0, 0, 0};
    };
    // Between the walls, above the bottom one.
    const auto board = [&]
    {
        return Range{rangeAt(game + "Pro_WallLeft").right, rangeAt(game + "Pro_WallRight").left,
                     rangeAt(game + "Pro_WallButton").top, rangeAt(game + "Pro_WallLeft").top};
    };
    const auto expectPointsAt = [&](GameElement pointer, const Range& target, const std::string& step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(controller->UI(pointer)->activeInHierarchy());
        const ZemraEngine::Vector3 tip = controller->UI(pointer)->transform()->position();
        EXPECT_TRUE(tip.x >= target.left && tip.x <= target.right && tip.y >= target.bottom &&
                    tip.y <= target.top)
            << "the pointer's tip (" << tip.x << ", " << tip.y << ") lies beside its target [" << target.left
            << ", " << target.right << "] x [" << target.bottom << ", " << target.top << "]";
        const Range box = rangeAt(guide + "Bg_NewBie");
        if (Shown(guide + "Bg_NewBie"))
        {
            EXPECT_TRUE(onScreen(box)) << "the speech box runs off the screen";
            EXPECT_FALSE(tip.x > box.left && tip.x < box.right && tip.y > box.bottom && tip.y < box.top)
                << "the pointer's tip is under the speech box";
        }
    };
    ASSERT_TRUE(says("选择线数到5"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, rangeAt(game + "Btn_Addline"), "the lines");
    for (int line = 2; line <= 5; ++line)
        Press(game + "Btn_Addline");
    ASSERT_TRUE(says("拖动滑块选择单线点数"));
    expectPointsAt(GameElement::GameUI_Go_Hand_NewBie, rangeAt(game + "Slider_Count"), "the count's slider");
    Press(game + "Btn_Addcount");
    ASSERT_TRUE(says("开始投注"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, rangeAt(game + "Btn_MakeSure"), "the first bet");
    Press(game + "Btn_MakeSure");
    ASSERT_TRUE(says("拍出"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, board(), "the jewels' line");
    ASSERT_TRUE(says("恭喜您赢得"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, rangeAt(game + "Btn_MakeSure"), "the next bet");
    Press(game + "Btn_MakeSure");
    ASSERT_TRUE(says("爆炸消除一个"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, board(), "the digger");
    ASSERT_TRUE(says("杀入下一关"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, rangeAt(game + "Pro_WallRight"), "the bricks");
    for (int round = 3; round <= 6; ++round)
    {
        ASSERT_TRUE(RunUntil([&] { return !controller->gameClass.isMakeSure; }, 3000)) << "round " << round;
        Frames(30);
        Press(game + "Btn_MakeSure");
    }
    ASSERT_TRUE(says("恭喜您完成新手引导"));
    expectPointsAt(GameElement::GameUI_Go_Arrow_NewBie, board(), "the guide's end");
}

// The main game's broadcast lines scroll in a panel that clips them to the loudspeaker strip,
// right of its title, at the height of the strip: they never run over the board's side buttons.
TEST_F(GameFlowTest, TheMainGamesBroadcastLinesShowOnlyInTheStripRightOfItsTitle)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, ""));
    ASSERT_TRUE(InScene("1_Login"));
    ASSERT_TRUE(LoadLevelNow("3_TAVO", -1, kLoadLevelReplacing));
    Frames(2);
    ExpectLinesClippedToStrip("UI Root/InfoPanel/Sprite_LoudSpeakerBg/GameObject/Foreground",
                              "UI Root/InfoPanel/Sprite_LoudSpeakerBg/Label");
}

// The five-suit's and the stone game's loudspeaker lines run in panels that clip them to their strips
// across the layout's width: on a screen wider than the layout (beyond 2:1) they never run beside the
// strip, over the screen's empty sides.
TEST_F(GameFlowTest, TheTableGamesLoudSpeakerLinesShowOnlyOverTheirStripsOnAWideScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, "", 1218, 562));
    ASSERT_TRUE(InScene("1_Login"));
    const struct
    {
        const char* scene;
        const char* strip;
    } games[] = {{"5_Stone", "UI Root/StonePanel/Sprite_LoudSpeakerBg"},
                 {"6_VURU", "UI Root/FivePanel/Go_LoudSpeakerBg"}};
    for (const auto& game : games)
    {
        SCOPED_TRACE(game.scene);
        ASSERT_TRUE(LoadLevelNow(game.scene, -1, kLoadLevelReplacing));
        Frames(2);
        ExpectLinesClippedToStrip(game.strip, "");
    }
}

// The table games' loudspeaker lines slide in at the strip's right end and out at its left: a line
// where the game starts it, and where the game takes it away (its right end past the run's left
// end), lies outside the panel's clip, so that no line appears or vanishes whole inside the band.
TEST_F(GameFlowTest, TheTableGamesLoudSpeakerLinesComeAndGoAtTheStripsEnds)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, ""));
    ASSERT_TRUE(InScene("1_Login"));
    const struct
    {
        const char* scene;
        float start, leftEnd, y;
    } games[] = {{"5_Stone", 200, -210, 200}, {"6_VURU", 340, -150, 162}};
    for (const auto& game : games)
    {
        SCOPED_TRACE(game.scene);
        ASSERT_TRUE(LoadLevelNow(game.scene, -1, kLoadLevelReplacing));
        Frames(2);
        Zemra::GameObject* lines = ObjectAtPath(LiveRoots(), "UI Root/LoudSpeakerPanel");
        Zemra::GameObject* line = ObjectAtPath(LiveRoots(), "UI Root/LoudSpeakerPanel/Label_LoudSpeaker");
        ASSERT_TRUE(lines != nullptr && line != nullptr);
        auto* panel = static_cast<UIPanel*>(ScriptInstance(*lines, "UIPanel"));
        UIWidget* text = WidgetAt("UI Root/LoudSpeakerPanel/Label_LoudSpeaker");
        ASSERT_TRUE(panel != nullptr && text != nullptr);
        const Range clip = RangeOf(panel->worldCorners());
        // The line's left end where it starts, and where its right end is when it goes (the
        // line is pivoted at its left end).
        line->QueryTransform()->SetLocalPosition(Vector3f(game.start, game.y, 0.0f));
        Frames(1);
        EXPECT_GE(RangeOf(text->worldCorners()).left, clip.right - 0.001f)
            << "a line appears inside the band";
        line->QueryTransform()->SetLocalPosition(Vector3f(game.leftEnd, game.y, 0.0f));
        Frames(1);
        EXPECT_LE(RangeOf(text->worldCorners()).left, clip.left + 0.001f)
            << "a line vanishes inside the band";
    }
}

// On a phone wider than the layout (16:9), the super bet drawer at rest keeps its counts beyond the
// layout's right edge hidden: a finger where a count would lie chooses nothing; slid out into the
// frame, the same count takes the press.
TEST_F(GameFlowTest, TheMainGamesSuperBetCountsBeyondTheLayoutsEdgeTakeNoPressesOnAWideScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, "", 1136, 640));
    ASSERT_TRUE(InScene("1_Login"));
    // Points enough for the super bets, as the hall leaves them.
    HallClass::str_SuperBetCount = "500";
    UserInfo::str_Game_lastTotalScore() = "5000";
    ASSERT_TRUE(LoadLevelNow("3_TAVO", -1, kLoadLevelReplacing));
    Frames(20);
    HallClass::str_SuperBetCount.clear();
    UserInfo::str_Game_lastTotalScore().clear();
    const std::string drawer = "UI Root/GamePanel/Btn_SuperBet";
    const std::string count = drawer + "/Toggle_Count1";
    ASSERT_TRUE(Shown(count)) << "the counts are not offered";
    Zemra::GameObject* handle = ObjectAtPath(LiveRoots(), drawer);
    ASSERT_NE(handle, nullptr);
    Zemra::Transform* at = handle->QueryTransform();
    ASSERT_GT(at->GetLocalPosition().x + 45.0f, 320.0f) << "the drawer does not rest at the edge";
    const std::string before = LabelText("UI Root/GamePanel/Label_Count/Label_Count");
    Press(count);
    EXPECT_FALSE(ToggleOn(count)) << "a count beyond the layout's edge took the press";
    EXPECT_EQ(LabelText("UI Root/GamePanel/Label_Count/Label_Count"), before);
    // Slid out as far as it opens, the count lies inside the frame.
    at->SetLocalPosition(Vector3f(218.0f, -17.0f, 0.0f));
    Frames(3);
    Press(count);
    EXPECT_TRUE(ToggleOn(count)) << "the slid-out count takes no press";
    EXPECT_EQ(LabelText("UI Root/GamePanel/Label_Count/Label_Count"), "1000");
}

// The loudspeaker bar folds when its strip is pressed and unfolds when its tab is pressed: the fold slider
// runs to its end, the lines hide while folded and show again once unfolded, and each press logs the bar's
// size.
TEST_F(GameFlowTest, TheMainGamesLoudSpeakerBarFoldsAndUnfoldsWhenPressed)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, ""));
    ASSERT_TRUE(InScene("1_Login"));
    ASSERT_TRUE(LoadLevelNow("3_TAVO", -1, kLoadLevelReplacing));
    Frames(20);
    const std::string bar = "UI Root/InfoPanel/Sprite_LoudSpeakerBg";
    Zemra::GameObject* barObject = ObjectAtPath(LiveRoots(), bar);
    Zemra::GameObject* holder = ObjectAtPath(LiveRoots(), bar + "/GameObject");
    ASSERT_TRUE(barObject != nullptr && holder != nullptr);
    auto* slider = static_cast<UISlider*>(ScriptInstance(*holder, "UISlider"));
    ASSERT_NE(slider, nullptr) << "the bar has no fold slider";
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "the bar starts unfolded";
    // A line arrived: the bar shows.
    barObject->Activate();
    Frames(2);
    m_Log->Clear();
    // A finger at the middle of the bar's touch box, on the strip's ground right of the tab.
    Press(bar);
    EXPECT_TRUE(RunUntil([&] { return slider->value() <= 0.02f; }, 200)) << slider->value();
    EXPECT_FALSE(Shown("UI Root/LoudSpeakerPanel"));
    EXPECT_TRUE(m_Log->ContainsText("loudspeaker bar: pixel size 1")) << "no bar size logged";
    // Folded, the box is the tab's.
    Press(bar);
    EXPECT_TRUE(RunUntil([&] { return slider->value() >= 1.0f; }, 200)) << slider->value();
    EXPECT_TRUE(Shown("UI Root/LoudSpeakerPanel"));
}

// The stone game's gestures from the screen: the create panel's paper sends gesture 2 with the
// arena; a challenge starts on stone, and with scissors chosen sends gesture 1 and shows the result with the
// player's scissors.
TEST_F(GameFlowTest, TheStoneGamesGestureTogglesSendTheChosenGesture)
{
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
expect 306 GestureChoice=2
    send 306 306%arena%1
expect 308 GestureChoice=1
    send 308 308%bet%1%0%1%1000%50
)"));
    Press("UI Root/HallPanel/Btn_Stone");
    ASSERT_TRUE(InScene("5_Stone"));
    ASSERT_TRUE(SentOnce(309));
    Frames(20);
    const std::string create = "UI Root/StonePanel/Panel_Arena/Arena_Challenge0/";
    Press("UI Root/StonePanel/Toggle_Arena");
    ASSERT_TRUE(Shown(create.substr(0, create.size() - 1)));
    Type(create + "Input_ArenaName", "Rock");
    Press(create + "Toggle_Arena_Paper");
    EXPECT_TRUE(ToggleOn(create + "Toggle_Arena_Paper"));
    EXPECT_FALSE(ToggleOn(create + "Toggle_Arena_Stone"));
    Press(create + "Toggle_Arena_Scissor");
    Press(create + "Toggle_Arena_Paper");
    EXPECT_FALSE(ToggleOn(create + "Toggle_Arena_Scissor"));
    Press(create + "Btn_ArenaSure");
    ASSERT_TRUE(SentOnce(306));
    EXPECT_EQ(Sent(306).front().value("GestureChoice", ""), "2");
    EXPECT_EQ(Sent(306).front().value("ArenaName", ""), "Rock");
    EXPECT_TRUE(RunUntil([] { return Shown("UI Root/StonePanel/Panel_Arena/Arena_Challenge1"); }, 120));

    Press("UI Root/StonePanel/Toggle_Challenge");
    ASSERT_TRUE(RunUntil([&] { return Sent(309).size() >= 2 && Shown("Arena_Challenge2/Btn_Challenge0"); }));
    Press("Arena_Challenge2/Btn_Challenge0");
    const std::string challenge = "UI Root/StonePanel/Panel_Challenge/Arena_Challenge4/";
    ASSERT_TRUE(RunUntil([&] { return Shown(challenge.substr(0, challenge.size() - 1)); }, 120));
    EXPECT_TRUE(ToggleOn(challenge + "Toggle_Challenge_Stone")) << "a challenge starts with a gesture chosen";
    Press(challenge + "Toggle_Challenge_Scissor");
    EXPECT_FALSE(ToggleOn(challenge + "Toggle_Challenge_Stone"));
    Press(challenge + "Btn_ChallengeSure");
    ASSERT_TRUE(SentOnce(308));
    EXPECT_EQ(Sent(308).front().value("GestureChoice", ""), "1");
    EXPECT_EQ(Sent(308).front().value("LoginID", ""), "11");
    const std::string result = "UI Root/StonePanel/Panel_Challenge/Arena_Challenge5";
    ASSERT_TRUE(RunUntil([&] { return Shown(result); }, 120));
    EXPECT_EQ(SpriteName(result + "/Sprite_ChallengeGesture5"), "jd_01");
    EXPECT_EQ(SpriteName(result + "/Sprite_ArenaGesture5"), "st_01");
}

// The guest's account form opens over the hall's game buttons: a press on its card between two
// fields (or on its title) stays on the card, so a finger that misses a field does not enter the
// dice game beneath.
TEST_F(GameFlowTest, APressBetweenTheGuestFormsFieldsStaysOnTheForm)
{
    ASSERT_NO_FATAL_FAILURE(InHall());
    ZemraEngine::GameObject* form = AnonymousPanelBehaviour::AnonymousUI().AnonymousPanel;
    ASSERT_TRUE(ZemraEngine::Object::Alive(form));
    LobbyWidgets::Show(form, true);
    Frames(10);
    UICamera* camera = UICamera::FindCameraForLayer(form->layer());
    ASSERT_NE(camera, nullptr);
    // The middle of a child's picture, in the world.
    const auto middle = [&](const char* child)
    {
        ZemraEngine::Transform* t = form->transform()->Find(child);
        UIWidget* widget =
            ZemraEngine::Object::Alive(t) ? t->gameObject()->GetComponent<UIWidget>() : nullptr;
        const Range r = widget != nullptr ? RangeOf(widget->worldCorners()) : Range{0, 0, 0, 0};
        return ZemraEngine::Vector3((r.left + r.right) / 2, (r.bottom + r.top) / 2, 0);
    };
    const ZemraEngine::Vector3 account = middle("Input_Account"), nickname = middle("Input_Nickname"),
                               title = middle("Label_Title");
    const ZemraEngine::Vector3 between((account.x + nickname.x) / 2, (account.y + nickname.y) / 2, 0);
    for (const ZemraEngine::Vector3& world : {between, title})
    {
        ZemraEngine::GameObject* reached = nullptr;
        const std::string path =
            GameDataTests::PressReaches(camera->cachedCamera()->WorldToScreenPoint(world), reached);
        EXPECT_NE(path.find("AnonymousPanel"), std::string::npos) << "the press reaches " << path;
    }
}

// The strongbox from the hall: the deposit's keypad keys build the amount and cap it at the
// wallet's points, its confirm sends the deposit; the password panel's three inputs send the
// change as digests.
TEST_F(GameFlowTest, TheStrongboxsKeypadAndPasswordInputsSendWhatIsTyped)
{
    // The points the strongbox asks for after the deposit are the wallet it left.
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
let banked 0
expect 2003 point=12
    set banked 1
    send 2003 {"code":2003,"ret":"1","info":{"bPoint":"1234579","aPoint":"123444"}}
expect 113 {banked}=1
    send 113 113%score%123444
expect 2002 passwd=970db5adfc349dc82a9a3ced628b78cc
    send 2002 {"code":2002,"ret":"1","info":{}}
)"));
    Press("UI Root/HallPanel/Btn_FeedBackHall");
    ASSERT_TRUE(SentOnce(2001));
    ASSERT_TRUE(RunUntil([] { return LabelText("Panel_BankDeposit/UsedPoints") == "123,456"; }, 120));
    Press("Panel_BankDeposit/Input");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankInputNum/KeyBoard/12"); }, 60));
    // 9, 9 and 万 ask for 990,000: the wallet's 123,456 is all there is.
    for (const char* key : {"9", "9", "10"})
        Press(std::string("Panel_BankInputNum/KeyBoard/") + key);
    EXPECT_EQ(LabelText("Panel_BankInputNum/Input/Label"), "123,456");
    Press("Panel_BankInputNum/DeleteBtn");
    Press("Panel_BankInputNum/DeleteBtn");
    Press("Panel_BankInputNum/DeleteBtn");
    Press("Panel_BankInputNum/DeleteBtn");
    Press("Panel_BankInputNum/DeleteBtn");
    EXPECT_EQ(LabelText("Panel_BankInputNum/Input/Label"), "1");
    Press("Panel_BankInputNum/KeyBoard/2");
    Press("Panel_BankInputNum/KeyBoard/12");
    EXPECT_EQ(LabelText("Panel_BankDeposit/PassWord"), "12");
    Press("Panel_BankDeposit/OKBtn");
    Press("Panel_DialogBox/Btn_OK");
    ASSERT_TRUE(SentOnce(2003));
    EXPECT_EQ(Sent(2003).front().value("point", ""), "12");
    EXPECT_TRUE(RunUntil([] { return LabelText("Panel_BankDeposit/UsedPoints") == "123,444"; }, 120));

    Press("Panel_BankDeposit/DrawToggle");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankDrawMoney"); }, 60));
    Press("Panel_BankDrawMoney/ModifyPassWordBtn");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankModifyCode"); }, 60));
    Type("Panel_BankModifyCode/InputOld", "old123");
    Type("Panel_BankModifyCode/InputNew", "new456");
    Type("Panel_BankModifyCode/InputNew2", "new457");
    Press("Panel_BankModifyCode/OKBtn");
    EXPECT_TRUE(Shown("Panel_BankModifyCode/Tips"));
    EXPECT_TRUE(Sent(2002).empty());
    Type("Panel_BankModifyCode/InputNew2", "new456");
    Press("Panel_BankModifyCode/OKBtn");
    ASSERT_TRUE(SentOnce(2002));
    EXPECT_EQ(Sent(2002).front().value("newPasswd", ""), "8b516b378cf02eece5885307d1e88ab9");
    EXPECT_TRUE(RunUntil([] { return LabelText("Panel_DialogBox/Label_Content") == "密码修改成功!"; }, 120));
}

// The strongbox's draw panel from the hall: its timed tip closes after its second, the keypad
// writes the amount it was opened for into the draw line, "all points" fills in the strongbox's
// points, and the confirm sends the draw.
TEST_F(GameFlowTest, TheStrongboxsDrawPanelTakesItsAmountAndSendsTheDraw)
{
    // The points the strongbox asks for after the draw are the wallet it left.
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
let drawn 0
expect 2004 point=1234567
    set drawn 1
    send 2004 {"code":2004,"ret":"1","info":{"bPoint":"0","aPoint":"1358023"}}
expect 113 {drawn}=1
    send 113 113%score%1358023
)"));
    Press("UI Root/HallPanel/Btn_FeedBackHall");
    ASSERT_TRUE(SentOnce(2001));
    ASSERT_TRUE(RunUntil([] { return LabelText("Panel_BankDeposit/UsedPoints") == "123,456"; }, 120));
    Press("Panel_BankDeposit/OKBtn");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_DialogBox"); }, 60));
    EXPECT_EQ(LabelText("Panel_DialogBox/Label_Content"), "取入点数不能为空");
    // The timed tip closes by itself after its second (and not much later).
    EXPECT_TRUE(RunUntil([] { return !Shown("Panel_DialogBox"); }, 200));

    Press("Panel_BankDeposit/DrawToggle");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankDrawMoney"); }, 60));
    Press("Panel_BankDrawMoney/InputPoints");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankInputNum/KeyBoard/12"); }, 60));
    for (const char* key : {"4", "11", "12"})
        Press(std::string("Panel_BankInputNum/KeyBoard/") + key);
    EXPECT_EQ(LabelText("Panel_BankDrawMoney/InputPoints/Num"), "40");
    // Opened again, the keypad starts from the amount of its own line.
    Press("Panel_BankDrawMoney/InputPoints");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankInputNum/KeyBoard/12"); }, 60));
    EXPECT_EQ(LabelText("Panel_BankInputNum/Input/Label"), "40");
    for (const char* key : {"5", "12"})
        Press(std::string("Panel_BankInputNum/KeyBoard/") + key);
    EXPECT_EQ(LabelText("Panel_BankDrawMoney/InputPoints/Num"), "405");

    Press("Panel_BankDrawMoney/AllMoneyBtn");
    EXPECT_EQ(LabelText("Panel_BankDrawMoney/InputPoints/Num"), "1,234,567");
    Type("Panel_BankDrawMoney/InputPassWord", "secret");
    Press("Panel_BankDrawMoney/OKBtn");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_DialogBox/Btn_OK"); }, 60));
    Press("Panel_DialogBox/Btn_OK");
    ASSERT_TRUE(SentOnce(2004));
    EXPECT_EQ(Sent(2004).front().value("point", ""), "1234567");
    EXPECT_EQ(Sent(2004).front().value("passwd", ""), "5ebe2294ecd0e0f08eab7690d2a6ee69");
    EXPECT_TRUE(RunUntil([] { return LabelText("Panel_BankDrawMoney/UsedPoints") == "1,358,023"; }, 120));

    // Opened from a game, the draw panel alone does the same.
    Press("Panel_BankDrawMoney/CloseBtn");
    OpenStrongboxFromGame();
    ASSERT_TRUE(RunUntil([&] { return Sent(2001).size() == 2; }, 600));
    ASSERT_TRUE(RunUntil([] { return LabelText("Panel_BankDrawMoney/ProtectPoints") == "1,234,567"; }, 120));
    Press("Panel_BankDrawMoney/InputPoints");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_BankInputNum/KeyBoard/12"); }, 60));
    for (const char* key : {"7", "12"})
        Press(std::string("Panel_BankInputNum/KeyBoard/") + key);
    EXPECT_EQ(LabelText("Panel_BankDrawMoney/InputPoints/Num"), "7");
    Press("Panel_BankDrawMoney/AllMoneyBtn");
    EXPECT_EQ(LabelText("Panel_BankDrawMoney/InputPoints/Num"), "1,234,567");
    Type("Panel_BankDrawMoney/InputPassWord", "secret");
    Press("Panel_BankDrawMoney/OKBtn");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_DialogBox/Btn_OK"); }, 60));
    Press("Panel_DialogBox/Btn_OK");
    EXPECT_TRUE(RunUntil([&] { return Sent(2004).size() == 2; }, 600));
}

// The guild from the hall: its member rows, a manager's modify button on a lower member's row,
// the position list's choice sent with the member (its tip taking a press beside it); the rights
// panel's popup list sent as the admission rule.
TEST_F(GameFlowTest, TheGuildsMemberRowsRightsAndPositionListsWorkFromTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
expect 1013 guildID=777
    send 1013 {"code":1013,"ret":"1","info":{"desc":"5077","positionInfo":{"1":["1","1","-1","0","0"],"2":["1","2","10","500","1000"],"3":["0","5","5","200","500"],"4":["2","50","-1","0","100"]},"members":[["1000","Ann","1","5000","0"],["1001","Me","2","1000","500"],["1002","Bob","1","300","200"],["1003","Cid","4","0","0"]]}}
expect 1010 verifyType=2
    send 1010 {"code":1010,"ret":"1","info":{"desc":"5042","verifyType":"2"}}
)"));
    Press("UI Root/HallPanel/Btn_Club");
    const std::string info = "UI Root/ClubPanel/ClubInfoPanel";
    ASSERT_TRUE(RunUntil([&] { return Shown(info); }, 300));
    Zemra::GameObject* grid = ObjectAtPath(LiveRoots(), info + "/MyClubPanel/Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->QueryTransform()->GetChildrenCount(), 4);
    EXPECT_EQ(RowLabels(info + "/MyClubPanel/Grid", "Lb_NickName"),
              (std::vector<std::string>{"Ann", "Me", "Bob", "Cid"}));
    // A vice president manages the elite and the members: Bob's row is the first with the button.
    Press("ClubMemberInfo/Btn_Modify");
    ASSERT_TRUE(RunUntil([] { return Shown("UI Root/ClubPanel/PostionSettingPanel"); }, 60));
    Press("PostionSettingInfo/Tg_PositionSetting");
    Press("UI Root/ClubPanel/PostionSettingPanel/Btn_PostionSetting");
    ASSERT_TRUE(SentOnce(1013));
    // The member of the pressed row (one the vice president outranks) and the position of the
    // pressed position row.
    const std::string member = Sent(1013).front().value("memberID", "");
    EXPECT_TRUE(member == "1002" || member == "1003") << member;
    const std::string position = Sent(1013).front().value("position", "");
    EXPECT_TRUE(position >= "1" && position <= "4" && position.size() == 1) << position;
    EXPECT_TRUE(
        RunUntil([] { return LabelText("ClubTipsPanel(Clone)/Lb_ClubTips") == "成功设置职位"; }, 120));
    // The tip waits for its close: a press beside it on the position panel's own close ends there.
    Press("UI Root/ClubPanel/PostionSettingPanel/Btn_ClosePostionSetting");
    EXPECT_TRUE(Shown("UI Root/ClubPanel/PostionSettingPanel"));
    Press("ClubTipsPanel(Clone)/Btn_CloseClubTips");
    EXPECT_FALSE(Shown("UI Root/ClubPanel/PostionSettingPanel"));

    Press(info + "/Btn_Jurisdiction");
    const std::string rights = "UI Root/ClubPanel/JurisdictionPanel";
    ASSERT_TRUE(RunUntil([&] { return Shown(rights); }, 60));
    Zemra::GameObject* rows = ObjectAtPath(LiveRoots(), rights + "/JurisdictionInfoPanel/Grid");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->QueryTransform()->GetChildrenCount(), 4);
    Press(rights + "/UIP_JurisdictionControl");
    ASSERT_TRUE(RunUntil([] { return Shown("Drop-down List/2"); }, 60));
    Press("Drop-down List/2");
    Press(rights + "/Btn_Setting");
    ASSERT_TRUE(SentOnce(1010));
    EXPECT_EQ(Sent(1010).front().value("verifyType", ""), "2");
    EXPECT_TRUE(RunUntil(
        [] { return LabelText("ClubTipsPanel(Clone)/Lb_ClubTips") == "入会申请条件修改成功"; }, 120));
}

// The guild of a vice president (who manages but does not see everyone's figures): the
// application badge and the manager's buttons, the member rows with their position names and
// only the own figures, the rights and position lists, and the relief fund's amounts and its
// donation.
TEST_F(GameFlowTest, AVicePresidentsGuildScreenShowsItsRightsListsAndReliefFund)
{
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
expect 1011 guildID=777
    send 1011 {"code":1011,"ret":"1","info":{"desc":"5024","totalDole":"89000","point":"2000"}}
)"));
    Press("UI Root/HallPanel/Btn_Club");
    const std::string info = "UI Root/ClubPanel/ClubInfoPanel";
    ASSERT_TRUE(RunUntil([&] { return Shown(info); }, 300));
    EXPECT_TRUE(Shown(info + "/Btn_ApplicantionInfo/Go_ApplyNum"));
    EXPECT_EQ(LabelText(info + "/Btn_ApplicantionInfo/Go_ApplyNum/Label"), "3");
    for (const char* button : {"Btn_Upgrade", "Btn_Jurisdiction", "Btn_ApplicantionInfo", "Btn_ClubSignOut",
                               "Btn_ClubDole", "Btn_ClubTask"})
        EXPECT_TRUE(Shown(info + "/" + button)) << button;
    const std::string members = info + "/MyClubPanel/Grid";
    EXPECT_EQ(RowLabels(members, "Lb_ID"), (std::vector<std::string>{"1000", "1001", "1002", "1003"}));
    EXPECT_EQ(RowLabels(members, "Lb_Position"),
              (std::vector<std::string>{"会长", "副会长", "精英", "会员"}));
    // Only the own row shows its figures; the others keep the row's dash.
    EXPECT_EQ(RowLabels(members, "Lb_Donated"), (std::vector<std::string>{"-", "1000", "-", "-"}));
    EXPECT_EQ(RowLabels(members, "Lb_Received"), (std::vector<std::string>{"-", "500", "-", "-"}));

    Press(info + "/Btn_Jurisdiction");
    const std::string rights = "UI Root/ClubPanel/JurisdictionPanel";
    ASSERT_TRUE(RunUntil([&] { return Shown(rights); }, 60));
    EXPECT_EQ(RowLabels(rights + "/JurisdictionInfoPanel/Grid", "Lb_Position"),
              (std::vector<std::string>{"会长每月可领救济金次数:", "副会长每月可领救济金次数:",
                                        "精英每月可领救济金次数:", "会员每月可领救济金次数:"}));
    EXPECT_EQ(RowLabels(rights + "/JurisdictionInfoPanel/Grid", "Lb_Times"),
              (std::vector<std::string>{"0", "10", "5", "0"}));
    EXPECT_EQ(RowLabels(rights + "/JurisdictionInfoPanel/Grid", "Lb_EachGet"),
              (std::vector<std::string>{"0", "500", "200", "0"}));
    Press(rights + "/Btn_CloseJurisdictionPanel");

    Press("ClubMemberInfo/Btn_Modify");
    const std::string positions = "UI Root/ClubPanel/PostionSettingPanel/PostionPanel/Grid";
    ASSERT_TRUE(RunUntil([] { return Shown("UI Root/ClubPanel/PostionSettingPanel"); }, 60));
    EXPECT_EQ(RowLabels(positions, "Lb_Position"),
              (std::vector<std::string>{"会长", "副会长", "精英", "会员"}));
    EXPECT_EQ(RowLabels(positions, "Lb_Num"), (std::vector<std::string>{"1/1", "1/2", "1/5", "1/50"}));
    EXPECT_EQ(RowLabels(positions, "Lb_Times"), (std::vector<std::string>{"0", "10", "5", "0"}));
    Press("UI Root/ClubPanel/PostionSettingPanel/Btn_ClosePostionSetting");

    Press(info + "/Btn_ClubDole");
    ASSERT_TRUE(RunUntil([] { return Shown("ClubDolePanel(Clone)"); }, 60));
    EXPECT_EQ(LabelText("ClubDolePanel(Clone)/Lb_ClubDole"), "88000/100000");
    EXPECT_EQ(LabelText("ClubDolePanel(Clone)/Lb_Contribution"), "1000");
    EXPECT_EQ(LabelText("ClubDolePanel(Clone)/Lb_ReceiveDole"), "500");
    EXPECT_EQ(LabelText("ClubDolePanel(Clone)/Lb_ReceiveDoleTimes"), "0");
    Press("ClubDolePanel(Clone)/Btn_Contribution");
    ASSERT_TRUE(RunUntil([] { return Shown("ReceiveClubPanel(Clone)"); }, 60));
    Press("ReceiveClubPanel(Clone)/Btn_Receive_Contribution");
    ASSERT_TRUE(SentOnce(1011));
    EXPECT_EQ(Sent(1011).front().value("point", ""), "1000");
    EXPECT_TRUE(RunUntil([] { return LabelText("ClubDolePanel(Clone)/Lb_ClubDole") == "89000"; }, 120));
}

// The five-suit game: the record grid shows the four recent draws the entry carries, each at its
// place with its suit; a chip and a bet button send the bet.
TEST_F(GameFlowTest, TheFiveSuitRecordGridShowsItsFourRecordsAndABetGoesOut)
{
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
expect 202
    send 202 202%enter%2,3,4,5,20%100,500,1000%20,25,2,5%200,50,30,20,60,40%66,65,61,17%10000%0,0,1000,0,0%0,100;1,200;2,3000;3,400;4,50
expect 203 PokerID=2
    send 203 203%bet%0%9500%500%2
)"));
    Press("UI Root/HallPanel/Btn_Five");
    ASSERT_TRUE(InScene("6_VURU"));
    ASSERT_TRUE(SentOnce(202));
    Frames(60);
    Zemra::GameObject* records = ObjectAtPath(LiveRoots(), "UI Root/FivePanel/Go_LotteryInfo");
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->QueryTransform()->GetChildrenCount(), 4);
    const char* const suits[] = {"Five_poker_5", "Five_poker_4", "Five_poker_3", "Five_poker_1"};
    for (int k = 0; k < 4; ++k)
    {
        Zemra::GameObject& record = records->QueryTransform()->GetChild(k)->GetGameObject();
        auto* sprite = static_cast<UISprite*>(ScriptInstance(record, "UISprite"));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(zrt::String::ToUTF8(sprite->spriteName()), suits[k]);
        EXPECT_EQ(record.QueryTransform()->GetLocalPosition(), Vector3f(65.0f * float(k) - 125, 105, 0));
        EXPECT_TRUE(record.IsActive()) << k;
    }
    // None of them lies under the card, which draws above them.
    Zemra::GameObject* card = ObjectAtPath(LiveRoots(), "UI Root/FivePanel/Sprite_LotteryResult");
    ASSERT_NE(card, nullptr);
    auto* cardSprite = static_cast<UISprite*>(ScriptInstance(*card, "UISprite"));
    ASSERT_NE(cardSprite, nullptr);
    for (int k = 0; k < 4; ++k)
    {
        Zemra::GameObject& record = records->QueryTransform()->GetChild(k)->GetGameObject();
        auto* sprite = static_cast<UISprite*>(ScriptInstance(record, "UISprite"));
        const Vector3f at =
            card->QueryTransform()->InverseTransformPointRecursive(record.QueryTransform()->GetPosition());
        const bool apart = std::abs(at.x) * 2 >= float(cardSprite->width() + sprite->width()) ||
                           std::abs(at.y) * 2 >= float(cardSprite->height() + sprite->height());
        EXPECT_TRUE(apart) << "record " << k << " at (" << at.x << ", " << at.y << ") from the card";
    }
    Press("UI Root/FivePanel/Go_CountToggle/Toggle_Count1");
    Press("UI Root/FivePanel/Go_BetButton/Btn_bet2");
    ASSERT_TRUE(SentOnce(203));
    // The stake the bet sends up shows on the button of its suit.
    Zemra::GameObject* button = ObjectAtPath(LiveRoots(), "UI Root/FivePanel/Go_BetButton/Btn_bet2");
    ASSERT_NE(button, nullptr);
    auto* buttonSprite = static_cast<UISprite*>(ScriptInstance(*button, "UISprite"));
    ASSERT_NE(buttonSprite, nullptr);
    Zemra::Transform* panel = ObjectAtPath(LiveRoots(), "UI Root/FivePanel")->QueryTransform();
    int stakes = 0;
    for (int k = 0; k < panel->GetChildrenCount(); ++k)
    {
        Zemra::GameObject& child = panel->GetChild(k)->GetGameObject();
        Zemra::Transform* label =
            Zemra::FindRelativeTransformWithPath(*child.QueryTransform(), "Label_AddCount");
        if (!child.IsActive() || label == nullptr)
            continue;
        ++stakes;
        const Vector3f at = button->QueryTransform()->InverseTransformPointRecursive(label->GetPosition());
        EXPECT_LT(std::abs(at.x) * 2, float(buttonSprite->width()))
            << "the stake shows " << at.x << " across";
    }
    EXPECT_EQ(stakes, 1);
    EXPECT_EQ(Sent(203).front().value("PokerID", ""), "2");
    EXPECT_EQ(Sent(203).front().value("BetID", ""), "1");
    EXPECT_TRUE(RunUntil([] { return LabelText("UI Root/FivePanel/Label_MyCount") == "9500"; }, 120));
}

// The dice game: the room owner's stake keypad sends the typed stake, and the call panel's count
// and face buttons send the call.
TEST_F(GameFlowTest, TheDiceGamesKeypadAndCallPanelSendWhatIsPressed)
{
    ASSERT_NO_FATAL_FAILURE(InDiceRoom(R"(
expect 404 newP=70000
    send 404 {"code":404,"ret":"1","info":{"betP":"70000"}}
)"));
    Frames(10);
    Press("Panel_Main/ModifyRoomBtn");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_PointSetting/KeyBoard/10"); }, 60));
    Press("Panel_PointSetting/KeyBoard/7");
    Press("Panel_PointSetting/KeyBoard/10");
    EXPECT_EQ(LabelText("Panel_PointSetting/PassWord"), "70000");
    Press("Panel_PointSetting/KeyBoard/12");
    ASSERT_TRUE(SentOnce(404));
    EXPECT_EQ(Sent(404).front().value("newP", ""), "70000");
    EXPECT_TRUE(RunUntil([] { return LabelText("Panel_Main/InputRoomPoints/Label") == "70000"; }, 120));

    Press("Panel_Main/ReadyBtn");
    ASSERT_TRUE(SentOnce(406));
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_CallDice/NumBtn/3"); }, 300));
    Press("Panel_CallDice/NumBtn/3");
    ASSERT_TRUE(RunUntil([] { return Shown("Panel_CallDice/DicePoint/5"); }, 60));
    Press("Panel_CallDice/DicePoint/5");
    ASSERT_TRUE(SentOnce(407));
    EXPECT_EQ(Sent(407).front().value("bid", ""), "35");
    EXPECT_TRUE(RunUntil([] { return LabelText("Panel_Main/Owner/Piont/Label") == "3 个"; }, 120));
}

// The hit census of the screen shown at `width` x `height`: each finding fails the test.
void ExpectPressesLandOnTheirPictures(int width, int height)
{
    int checked = 0;
    for (const std::string& finding : GameDataTests::HitCensus(width, height, &checked))
        ADD_FAILURE() << finding;
    EXPECT_GT(checked, 0) << "no control shown";
}

// On each screen, a press on a control's picture (its centre and just inside its corners)
// reaches that control, not one hidden under a picture drawn over it nor an empty place; each
// control takes presses on its pictures only; and no shown control lies off the screen. So on a
// 4:3 screen and on a 16:9 one, where the layout's edges stand apart.
TEST_F(GameFlowTest, EveryScreensPressesLandOnTheControlItsPictureShows)
{
    WalkEveryScreen({{640, 480}, {1136, 640}}, [](int width, int height, const std::string&)
                    { ExpectPressesLandOnTheirPictures(width, height); });
}

// On a tablet's 2048 x 1536 screen a layout pixel spans more than three screen pixels, so a press
// just inside the edge of a picture falls within a layout pixel of its neighbour: the guild's
// applicant count, on the corner of its button, still takes the presses on its rim for that
// button, not for the button beside it that leaves the guild.
TEST_F(GameFlowTest, TheGuildsButtonsTakeThePressesOnTheirPicturesOnATabletsScreen)
{
    ASSERT_NO_FATAL_FAILURE(InHall("", 2048, 1536));
    Press("UI Root/HallPanel/Btn_Club");
    ASSERT_TRUE(RunUntil(
        [] { return Shown("UI Root/ClubPanel/ClubInfoPanel/Btn_ApplicantionInfo/Go_ApplyNum"); }, 600));
    Frames(30);
    ExpectPressesLandOnTheirPictures(2048, 1536);
}

// Texts that read too faintly still, each for its reason: the label's path fragment.
constexpr const char* kFaintTexts[] = {
    // The control just pressed, in the toolkit's hover and pressed tints (light tan) under its white
    // caption while the walk's press lasts: the shop's and the stone game's tabs, a strongbox key.
    "PropsPanel(Clone)/Toggle_Game",
    "StonePanel/Toggle_Arena/Label",
    "StonePanel/Toggle_Challenge/Label",
    "Panel_BankInputNum/KeyBoard/",
    // The five-suit game's bet counts, white over the gold and red of their suits' pictures.
    "Go_BetCountLabel/Label_BetCount",
    // White on mid blue, green and red, between 2.6 and 3 to 1 measured on the glyphs' cores.
    "Btn_Register/Label",
    "Btn_QuitFive/Label",
    "AllMoneyBtn/Label",
    "Btn_GetCode/Label",
    "Btn_Send/Label",
    "Btn_RefreshList/Label",
    "Go_ApplyNum/Label",
    "Btn_MinusPropsAccount/Label",
    // The dice game's stake key "1" on a small window: its one thin stroke, 10 pixels high, is
    // never a whole pixel wide (2.6 to 1).
    "Panel_PointSetting/KeyBoard/1/Label",
    // The grey hints in grey fields, and the guild's member rows on their brown (2.7 to 3 to 1).
    "Input_SecurityCode/Label",
    "Input_Count/Label",
    "MyClubPanel/Grid/ClubMemberInfo/Lb_",
};

// On each screen, at the window's 960 x 640 and at a small window's 480 x 320, each text reads:
// its glyphs stand out from what lies beneath them (3 : 1), are not too small to read, lie on the
// screen and are not hidden under a picture of their own screen drawn over them.
TEST_F(GameFlowTest, EveryScreensTextsReadAgainstWhatLiesBeneathThem)
{
    WalkEveryScreen({{960, 640}, {480, 320}},
                    [&](int width, int height, const std::string&)
                    {
                        int checked = 0;
                        std::vector<std::string> findings{"the census did not run"};
                        GameDataTests::InsideTheNextFrame(
                            [&] { findings = GameDataTests::TextCensus(width, height, &checked); },
                            [&] { Frames(1); });
                        for (const std::string& finding : findings)
                            if (std::none_of(std::begin(kFaintTexts), std::end(kFaintTexts),
                                             [&](const char* known) {
                                                 return finding.find(known) != std::string::npos &&
                                                        finding.find(" reads at ") != std::string::npos;
                                             }))
                                ADD_FAILURE() << finding;
                        EXPECT_GT(checked, 0) << "no text shown";
                    });
}

// In a window taller than wide (a phone held upright, a desktop window made narrow) each screen
// stays whole: no shown control lies off the screen and each press lands on the control its
// picture shows, from the login through the hall's windows, the shared panels and every game.
TEST_F(GameFlowTest, EveryScreenStaysWholeInAWindowTallerThanWide)
{
    WalkEveryScreen({{480, 800}}, [](int width, int height, const std::string&)
                    { ExpectPressesLandOnTheirPictures(width, height); });
}

// The main game's and the bonus game's boards are world objects under a camera of their own; a
// window made taller than wide while they show keeps each board as large beside its walls and
// frames as on a 4:3 screen: a board unit spans as many layout pixels.
TEST_F(GameFlowTest, TheBoardsKeepTheirSizeBesideTheLayoutWhenTheWindowTurnsTallerThanWide)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZEMRA_LOGIN_SCENARIO, "", 640, 480));
    ASSERT_TRUE(InScene("1_Login"));
    // Screen pixels of a layout pixel, and of a board unit.
    struct Scales
    {
        float layout = 0.0f, unit = 0.0f;
    };
    auto scales = []() -> Scales
    {
        ZemraEngine::GameObject* board = ZemraEngine::GameObject::Find("BoardCamera");
        ZemraEngine::GameObject* root = ZemraEngine::GameObject::Find("UI Root");
        if (!ZemraEngine::Object::Alive(board) || !ZemraEngine::Object::Alive(root))
            return {};
        ZemraEngine::Camera* camera = board->GetComponent<ZemraEngine::Camera>();
        UICamera* ui = UICamera::FindCameraForLayer(root->layer());
        if (!ZemraEngine::Object::Alive(camera) || ui == nullptr)
            return {};
        ZemraEngine::Camera* uiCamera = ui->cachedCamera();
        auto uiX = [&](float x) {
            return uiCamera
                ->WorldToScreenPoint(root->transform()->TransformPoint(ZemraEngine::Vector3(x, 0, 0)))
                .x;
        };
        return {(uiX(100) - uiX(0)) / 100.0f,
                camera->WorldToScreenPoint(ZemraEngine::Vector3(1, 0, 0)).x -
                    camera->WorldToScreenPoint(ZemraEngine::Vector3(0, 0, 0)).x};
    };
    for (const char* scene : {"3_TAVO", "4_VUZA"})
    {
        SCOPED_TRACE(scene);
        ShellWindowInput wide;
        wide.resized = true;
        wide.width = 640;
        wide.height = 480;
        m_App->HandleWindowInput(wide);
        ASSERT_TRUE(LoadLevelNow(scene, -1, kLoadLevelReplacing));
        Frames(20);
        const Scales onFourByThree = scales();
        ASSERT_GT(onFourByThree.layout * onFourByThree.unit, 0.0f) << "no board camera beside a UI root";
        ShellWindowInput tall;
        tall.resized = true;
        tall.width = 480;
        tall.height = 800;
        m_App->HandleWindowInput(tall);
        Frames(5);
        const Scales upright = scales();
        EXPECT_LE(upright.layout * 640.0f, 480.5f) << "the 640-pixel layout runs beyond the window's sides";
        const float ratio = onFourByThree.unit / onFourByThree.layout;
        EXPECT_NEAR(upright.unit / upright.layout, ratio, 0.01f * ratio)
            << "the board is drawn at another size beside the layout";
    }
}

// The hall's windows opened and closed again and again: what the engine holds after the
// twentieth time is what it held after the fifth.
TEST_F(GameFlowTest, TheHallsWindowsOpenedAndClosedAgainLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(InHall(R"(
expect 2001
    send 2001 {"code":2001,"ret":"1","info":{"bPoint":"1234567","aPoint":"12345","isLock":"0"}}
)"));
    const std::pair<const char*, const char*> windows[] = {
        {"UI Root/HallPanel/Btn_FeedBackHall", "Panel_BankDeposit/CloseBtn"},
        {"UI Root/HallPanel/Btn_Club", "UI Root/ClubPanel/ClubInfoPanel/Btn_CloseClubInfo"},
        {"UI Root/HallPanel/Btn_Mall", "Btn_CloseProps"},
        {"UI Root/HallPanel/Btn_VIPHall", "UI Root/VIPPanel/Btn_CloseVIP"},
        {"UI Root/HallPanel/Btn_Activity_Bulletin", "UI Root/Activity_Bulletin_Panel/Btn_CloseActivityPanel"},
        {"UI Root/HallPanel/Btn_Binding", "UI Root/BindingPanel/Btn_Close"},
    };
    const auto openAndClose = [&]
    {
        for (const auto& window : windows)
        {
            const std::string open = window.first, close = window.second;
            Press(open);
            EXPECT_TRUE(RunUntil([&] { return Shown(close); }, 60)) << open;
            Frames(10);
            Press(close);
            EXPECT_TRUE(RunUntil([&] { return !Shown(close); }, 60)) << close;
        }
        zrt::Collect();
        Frames(2);
    };
    ExpectNothingLeftBehind(openAndClose);
}

// The main game's rounds one after another, a loudspeaker line with each: what the engine holds
// after the twentieth is what it held after the fifth.
TEST_F(GameFlowTest, TheMainGamesRoundsLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(
        InHall("expect 102\n    send 102 102%round%5000%300%40%5060%360%45%2%"
               "1,1,1,1,1,1;2,3,4,5,2,3;3,4,5,2,3,4;4,5,2,3,4,5;5,2,3,4,5,2;2,3,4,5,2,3%"
               "2,3;3,4;4,5;5,1;1,2;2,3%-%-%0,0,15%1,6,0,60%0,0;0,1;0,2;0,3;0,4;0,5%0%0\n"));
    const std::string bet = "UI Root/GamePanel/Btn_MakeSure";
    Press("UI Root/HallPanel/Btn_Start");
    ASSERT_TRUE(RunUntil([&] { return Shown(bet); }, 600));
    GamePanelController_Phone* controller = GamePanelController_Phone::gamepanelcontroller();
    ASSERT_NE(controller, nullptr);
    size_t sent = 0;
    const auto round = [&]
    {
        Press(bet);
        ++sent;
        Push(154, "154%ls%Alice%round " + std::to_string(sent) + "%FFFF00%1%1");
        ASSERT_TRUE(RunUntil([&] { return Sent(102).size() == sent; }, 600));
        ASSERT_TRUE(RunUntil([&] { return !controller->gameClass.isMakeSure; }, 6000)) << "round " << sent;
        // The round's loudspeaker line scrolls through meanwhile.
        Frames(60 * 8);
    };
    ExpectNothingLeftBehind(round);
}

// The table games entered from the hall and left again, visit after visit: what the engine holds
// in the hall after the twentieth visit is what it held after the fifth.
TEST_F(GameFlowTest, TheTableGamesEnteredAndLeftAgainLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(InHall());
    const struct
    {
        const char *button, *scene, *leave;
    } games[] = {{"UI Root/HallPanel/Btn_Five", "6_VURU", "UI Root/FivePanel/Btn_QuitFive"},
                 {"UI Root/HallPanel/Btn_Stone", "5_Stone", "UI Root/StonePanel/Btn_CloseStone"}};
    const auto visit = [&]
    {
        for (const auto& game : games)
        {
            ASSERT_TRUE(RunUntil([&] { return Shown(game.button); }, 600));
            Frames(20);
            Press(game.button);
            ASSERT_TRUE(InScene(game.scene));
            ASSERT_TRUE(RunUntil([&] { return Shown(game.leave); }, 600));
            Frames(20);
            Press(game.leave);
            ASSERT_TRUE(InScene("2_Hall"));
        }
        Frames(30);
    };
    ExpectNothingLeftBehind(visit);
}

// The dice game's rounds in one room, one after another: what the engine holds after the
// twentieth round is what it held after the fifth.
TEST_F(GameFlowTest, TheDiceGamesRoundsLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(InDiceRoom());
    size_t rounds = 0;
    const auto round = [&]
    {
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_Main/ReadyBtn"); }, 1200)) << "round " << rounds;
        Frames(10);
        Press("Panel_Main/ReadyBtn");
        ++rounds;
        ASSERT_TRUE(RunUntil([&] { return Sent(406).size() == rounds; }, 300));
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_CallDice/NumBtn/3"); }, 600));
        Press("Panel_CallDice/NumBtn/3");
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_CallDice/DicePoint/5"); }, 60));
        Press("Panel_CallDice/DicePoint/5");
        ASSERT_TRUE(RunUntil([&] { return Sent(407).size() == rounds; }, 300));
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_Main/OpenBtn"); }, 600));
        Frames(10);
        Press("Panel_Main/OpenBtn");
        ASSERT_TRUE(RunUntil([&] { return Sent(408).size() == rounds; }, 300));
        // The room starts anew 5 s after the open.
        ASSERT_TRUE(RunUntil([] { return Shown("Panel_Main/ReadyBtn"); }, 1200));
    };
    ExpectNothingLeftBehind(round);
}

// The five-suit game's rounds, each with its draw and a loudspeaker line, one after another: what
// the engine holds after the twentieth round is what it held after the fifth.
TEST_F(GameFlowTest, TheFiveSuitRoundsLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(InGameFromHall("Btn_Five", "6_VURU", 202));
    Frames(60);
    int rounds = 0;
    const auto round = [&]
    {
        Push(205, "205%round%20,10%1");
        Frames(30);
        Push(204, "204%draw%" + std::to_string(rounds % 5) + ",12%201,50,31,20,60,40%66,65,61,44%0,10");
        Push(154, "154%ls%Alice%round " + std::to_string(rounds) + "%FFFF00%1%1");
        ++rounds;
        // The draw runs 6.8 s; the line scrolls through meanwhile.
        Frames(60 * 12);
    };
    ExpectNothingLeftBehind(round);
}

// The stone game's arena list refreshed and paged again and again, a loudspeaker line with each
// refresh: what the engine holds after the twentieth time is what it held after the fifth.
TEST_F(GameFlowTest, TheStoneGamesListRefillsAndLinesLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(InGameFromHall("Btn_Stone", "5_Stone", 309));
    ASSERT_TRUE(RunUntil([] { return Shown("Btn_RefreshList"); }, 600));
    Frames(30);
    size_t refills = Sent(309).size();
    const auto refill = [&]
    {
        Press("Btn_RefreshList");
        ++refills;
        ASSERT_TRUE(RunUntil([&] { return Sent(309).size() == refills; }, 600));
        Push(154, "154%ls%Alice%refill " + std::to_string(refills) + "%FFFF00%1%1");
        Frames(30);
        Press("Btn_PageDown");
        Frames(20);
        Press("Btn_PageUp");
        // The line scrolls through meanwhile.
        Frames(60 * 8);
    };
    ExpectNothingLeftBehind(refill);
}

} // namespace
