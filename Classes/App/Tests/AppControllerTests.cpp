// The shell's life cycle and frame pump, and the player executable on a written data folder.

#include "Classes/App/AppController.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "testing/LogCapture.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <sys/wait.h>

using PlayerTesting::Trace;

namespace
{
class AppControllerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        SetMonotonicClockSourceForTests(nullptr); // the controller's manual clock instead
        BeginWriting();
        std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"});
        int64_t local = 1;
        AddHierarchy(Node("Main"), objects, local);
        ASSERT_TRUE(WriteFile("mainData", objects));
        EndWriting();
    }
    // The test's classes are provided before each start, as for any start-up.
    AppOptions Options() const
    {
        ProvideClasses();
        AppOptions options;
        options.dataFolder = m_DataFolder;
        options.manualClock = true;
        options.scripting = false;
        options.memoryManager = false;
        return options;
    }
    static int32_t FramesIn(AppController& app, int refreshes)
    {
        const int64_t before = app.GetFramesRun();
        for (int i = 0; i < refreshes; ++i)
            app.Refresh();
        return static_cast<int32_t>(app.GetFramesRun() - before);
    }
};

TEST_F(AppControllerTest, TheDisplayLinkRuleSetsHowManyRefreshesMakeAFrame)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    struct Case
    {
        int32_t target;
        int32_t framesPerSecond;
    };
    for (const Case& c :
         {Case{-1, 30}, Case{0, 30}, Case{60, 60}, Case{120, 60}, Case{20, 20}, Case{45, 60}, Case{25, 30}})
    {
        SCOPED_TRACE(c.target);
        SetTargetFrameRate(c.target);
        FramesIn(app, 60); // settle on the new interval
        EXPECT_EQ(FramesIn(app, 60), c.framesPerSecond);
    }
}

TEST_F(AppControllerTest, TicksAreSkippedWhileInactiveAndThePlayerPausesAndResumes)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    EXPECT_EQ(FramesIn(app, 10), 0); // launched, never active: no frame
    ASSERT_TRUE(app.DidBecomeActive());
    EXPECT_EQ(FramesIn(app, 10), 5);
    Trace().clear();
    app.WillResignActive();
    EXPECT_EQ(GetPlayerPause(), 2);
    EXPECT_EQ(FramesIn(app, 10), 0);
    ASSERT_TRUE(app.DidBecomeActive());
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_EQ(FramesIn(app, 10), 5);
    EXPECT_THAT(Trace(), ::testing::Contains("OnApplicationPause true Main"));
    EXPECT_THAT(Trace(), ::testing::Contains("OnApplicationPause false Main"));
}

TEST_F(AppControllerTest, TheSurfaceSizeReachesTheScreenManagerAndTheWindowRect)
{
    AppOptions options = Options();
    options.surfaceWidth = 1136;
    options.surfaceHeight = 640;
    AppController app(options);
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    EXPECT_EQ(GetScreenManager().GetWidth(), 1136);
    EXPECT_EQ(GetScreenManager().GetHeight(), 640);
    EXPECT_TRUE(IsLandscapeOrientation(GetScreenManager().GetScreenOrientation()))
        << "a wide surface is turned to landscape";

    const bool ownRenderManager = !Zemra::RenderManagerExists();
    if (ownRenderManager)
        Zemra::CreateRenderManager();
    app.SurfaceSizeChanged(480, 800);
    EXPECT_EQ(GetScreenManager().GetWidth(), 480);
    EXPECT_EQ(Zemra::GetRenderManager().GetWindowRect().width, 480.0f);
    EXPECT_EQ(Zemra::GetRenderManager().GetWindowRect().height, 800.0f);
    if (ownRenderManager)
        Zemra::DestroyRenderManager();
}

TEST_F(AppControllerTest, TheWindowsSizeAndMouseReachTheScreenAndTheNextFramesTouches)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    SetShellTouchesForFrame({});

    ShellWindowInput input;
    input.resized = true;
    input.width = 800;
    input.height = 600;
    ShellTouchEvent press;
    press.touchKey = kShellMouseTouchKey;
    press.position = Vector2f(100.0f, 500.0f);
    press.phase = TouchPhase::kBegan;
    input.touches.push_back(press);
    app.HandleWindowInput(input);
    EXPECT_EQ(GetScreenManager().GetWidth(), 800);
    EXPECT_EQ(GetScreenManager().GetHeight(), 600);
    ASSERT_EQ(GetShellTouches().size(), 1u);
    EXPECT_EQ(GetShellTouches()[0].phase, TouchPhase::kBegan);
    EXPECT_EQ(GetShellTouches()[0].position.y, 500.0f);

    // A size the surface cannot take is refused and changes nothing.
    LogCapture log;
    ShellWindowInput bad;
    bad.resized = true;
    bad.width = -4;
    bad.height = 600;
    app.HandleWindowInput(bad);
    EXPECT_TRUE(log.Contains(LogModeError, "cannot take the window's size -4 x 600"));
    EXPECT_EQ(GetScreenManager().GetWidth(), 800);
}

int gFramesBeforeQuit = 0;
void QuitsAfterThreeFrames()
{
    if (++gFramesBeforeQuit == 3)
        Zemra::GetInputManager().SetQuitRequested(true);
}

TEST_F(AppControllerTest, GameCodeAskingToQuitEndsTheApplicationWithStatusZero)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    gFramesBeforeQuit = 0;
    FrameHooks::Add(FrameStage::Update, "quit", &QuitsAfterThreeFrames);
    int refreshes = 0;
    while (app.Refresh() && refreshes < 100)
        ++refreshes;
    EXPECT_EQ(app.GetFramesRun(), 3);
    EXPECT_EQ(app.GetExitStatus(), 0);
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1); // shut down
    EXPECT_THAT(Trace(), ::testing::Contains("OnApplicationQuit Main"));
    EXPECT_FALSE(app.Refresh());
}

TEST_F(AppControllerTest, AFrameCountEndsTheApplicationAfterThatManyFrames)
{
    AppOptions options = Options();
    options.frames = 4;
    AppController app(options);
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    while (app.Refresh())
    {
    }
    EXPECT_EQ(app.GetFramesRun(), 4);
    EXPECT_EQ(app.GetExitStatus(), 0);
}

TEST_F(AppControllerTest, AFailedStartEndsWithStatusOne)
{
    AppOptions options = Options();
    options.dataFolder = m_DataFolder + "/missing";
    AppController app(options);
    EXPECT_FALSE(app.DidFinishLaunching());
    EXPECT_EQ(app.GetExitStatus(), 1);
    EXPECT_FALSE(app.DidBecomeActive());
    EXPECT_FALSE(app.Refresh());
    EXPECT_EQ(PlayerTesting::Console(), "No mainData file was found, quitting player!\n");
}

// Launching hands the built-in resources folder, made absolute, to the loader (files may
// name files inside it by absolute path).
TEST_F(AppControllerTest, LaunchingHandsTheBuiltinResourcesFolderToTheLoader)
{
    AppOptions options = Options();
    options.graphics.builtinResources = "builtin/../shaders";
    AppController app(options);
    ASSERT_TRUE(app.DidFinishLaunching());
    EXPECT_EQ(GetPersistentManager().GetBuiltinResourcesFolder(),
              (std::filesystem::current_path() / "shaders").string());
}

int RunPlayer(const std::string& arguments)
{
    const std::string command = std::string(ZEMRA_PLAYER_EXECUTABLE) + " " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AppControllerTest, ThePlayerExecutableRunsFramesHeadlessFromADataFolder)
{
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + " --frames 5 --headless --manual-clock"), 0);
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + "/missing --frames 5 --headless"), 1);
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + " --frames many"), 1);
}
} // namespace
