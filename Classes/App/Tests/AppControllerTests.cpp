// The shell's life cycle and frame pump, and the player executable on a written data folder.

#include "Classes/App/AppController.h"
#include "Classes/App/ShellBridge.h"
#include "Classes/App/Tests/PlayerProcess.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/FrameHooks.h"
#include "platform/shell/FrameInterval.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellTouches.h"
#include "testing/FileSizeLimit.h"
#include "testing/LogCapture.h"
#include "testing/ShellWord.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <thread>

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
        SetMonotonicClockSource(nullptr); // the controller's manual clock instead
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
            (void)app.Refresh();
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

// At 30 frames a second a frame takes two refreshes, but the first refresh after an activation
// (the launch, a resume) runs one at once instead of waiting out the interval.
TEST_F(AppControllerTest, TheFirstRefreshAfterAnActivationRunsAFrame)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    ASSERT_EQ(GetFrameIntervalForTargetFrameRate(GetTargetFrameRate()), 2);
    EXPECT_EQ(FramesIn(app, 1), 1);
    EXPECT_EQ(FramesIn(app, 1), 0);
    EXPECT_EQ(FramesIn(app, 1), 1);
    app.WillResignActive();
    EXPECT_EQ(FramesIn(app, 3), 0);
    ASSERT_TRUE(app.DidBecomeActive());
    EXPECT_EQ(FramesIn(app, 1), 1);
    EXPECT_EQ(FramesIn(app, 1), 0);
}

// A frame interval given with the options holds over the target frame rate's, so the same game
// can be played at 20, 30 or 60 frames a second.
TEST_F(AppControllerTest, AGivenFrameIntervalHoldsOverTheTargetFrameRate)
{
    AppOptions options = Options();
    options.frameInterval = 3;
    AppController app(options);
    ASSERT_TRUE(app.DidFinishLaunching() && app.DidBecomeActive());
    ASSERT_EQ(GetFrameIntervalForTargetFrameRate(GetTargetFrameRate()), 2);
    EXPECT_EQ(FramesIn(app, 1), 1) << "the first refresh after the activation";
    EXPECT_EQ(FramesIn(app, 6), 2);
    EXPECT_EQ(FramesIn(app, 3), 1);
}

// Each frame the controller runs ends the shell's touch frame: a tap reported at once is seen
// pressed by one frame, released by the next, and gone after it.
TEST_F(AppControllerTest, EachFrameEndsTheShellsTouchFrame)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    ShellTouchEvent press;
    press.touchKey = 1;
    press.position = Vector2f(10.0f, 10.0f);
    press.timestamp = 1.0;
    ReportShellTouchEvent(press);
    ShellTouchEvent release = press;
    release.phase = TouchPhase::kEnded;
    release.timestamp = 1.01;
    ReportShellTouchEvent(release);
    EXPECT_EQ(FramesIn(app, 1), 1);
    ASSERT_EQ(GetShellTouches().size(), 1u);
    EXPECT_EQ(GetShellTouches()[0].phase, TouchPhase::kEnded);
    EXPECT_EQ(FramesIn(app, 2), 1);
    EXPECT_TRUE(GetShellTouches().empty());
}

// The frame pump as the executable turns it, its window polled by a stand-in that has a press
// ready at a chosen refresh (a press made while the pump slept before that refresh).
bool gPressReady = false;
bool PollsTheReadyPress(ShellWindowInput& input)
{
    if (!gPressReady)
        return false;
    gPressReady = false;
    ShellTouchEvent press;
    press.touchKey = kShellMouseTouchKey;
    press.position = Vector2f(100.0f, 100.0f);
    input.touches.push_back(press);
    return true;
}
// The touches each frame's input holds, in frame order.
std::vector<int> gFrameTouches;
void NoteFrameTouches()
{
    gFrameTouches.push_back(GetActiveTouchCount());
}

// A press the window holds when a refresh comes is read by the frame that refresh runs (or, on
// a refresh that runs none, by the next frame): the pump polls the window before it refreshes,
// so a press made while it slept does not wait a whole frame more.
TEST_F(AppControllerTest, APressWaitingAtARefreshReachesTheFrameItRuns)
{
    const struct
    {
        int interval;
        int readyAtRefresh; // counting from 0, the activation's refresh
        int seenByFrame;    // counting from 0
    } cases[] = {{1, 0, 0}, {1, 1, 1}, {1, 4, 4}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}, {3, 4, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("every " + std::to_string(c.interval) + " refreshes, ready at refresh " +
                     std::to_string(c.readyAtRefresh));
        AppOptions options = Options();
        options.frameInterval = c.interval;
        AppController app(options);
        ASSERT_TRUE(app.DidFinishLaunching() && app.DidBecomeActive());
        ASSERT_TRUE(FrameHooks::Add(FrameStage::EarlyUpdate, "frame touches", &NoteFrameTouches));
        gFrameTouches.clear();
        for (int refresh = 0; refresh <= c.readyAtRefresh + 2 * c.interval; ++refresh)
        {
            gPressReady = refresh == c.readyAtRefresh;
            ASSERT_TRUE(PumpRefresh(app, &PollsTheReadyPress));
        }
        EXPECT_TRUE(FrameHooks::Remove(FrameStage::EarlyUpdate, "frame touches"));
        const auto seen = std::find(gFrameTouches.begin(), gFrameTouches.end(), 1);
        ASSERT_NE(seen, gFrameTouches.end())
            << "no frame read the press in " << gFrameTouches.size() << " frames";
        EXPECT_EQ(seen - gFrameTouches.begin(), c.seenByFrame);
        app.WillTerminate();
    }
}

// The paced loop refreshes 60 times a second; a refresh missed (a stall of the machine) is
// skipped, not made up for by refreshes run back to back, so that a frame count still takes at
// least its wall time after the stall (the servers' delayed pushes run on that clock).
TEST(PlayerPacingTest, AMissedRefreshIsSkippedNotMadeUp)
{
    using std::chrono::nanoseconds;
    const std::chrono::steady_clock::time_point due{std::chrono::seconds(100)};
    const nanoseconds interval(1000000000 / 60);
    const struct
    {
        const char* name;
        nanoseconds workEnded; // after `due`
        nanoseconds nextAfterDue;
    } cases[] = {
        {"on time", nanoseconds(2000000), interval},
        {"just in time", interval, interval},
        {"a refresh late", interval + nanoseconds(1), interval + nanoseconds(1)},
        {"a second's stall", std::chrono::seconds(1), std::chrono::seconds(1)},
        // The clock set back an hour: the next refresh is one interval from now, not an hour on.
        {"the clock set back", -std::chrono::hours(1), interval - std::chrono::hours(1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextRefreshTime(due, due + c.workEnded) - due, c.nextAfterDue);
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

TEST_F(AppControllerTest, TheWindowMinimizedPausesThePlayerUntilItIsShownAgain)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    EXPECT_EQ(FramesIn(app, 10), 5);
    Trace().clear();
    ShellWindowInput minimized;
    minimized.focused = false;
    minimized.shown = false;
    app.HandleWindowInput(minimized);
    EXPECT_FALSE(app.IsActive());
    EXPECT_EQ(GetPlayerPause(), 2);
    EXPECT_EQ(FramesIn(app, 10), 0);
    // Events of the hidden window that do not show it leave the player paused.
    app.HandleWindowInput(ShellWindowInput());
    EXPECT_EQ(FramesIn(app, 10), 0);

    ShellWindowInput restored;
    restored.shown = true;
    restored.focused = true;
    app.HandleWindowInput(restored);
    EXPECT_TRUE(app.IsActive());
    EXPECT_EQ(GetPlayerPause(), 0);
    // Nothing ran while the window was hidden.
    EXPECT_THAT(Trace(),
                ::testing::ElementsAre("OnApplicationFocus false Main", "OnApplicationPause true Main",
                                       "OnApplicationPause false Main", "OnApplicationFocus true Main"));
    EXPECT_EQ(FramesIn(app, 1), 1) << "the first refresh after the window is shown draws it";
    // Shown while shown (a window restored from maximized) changes nothing.
    app.HandleWindowInput(restored);
    EXPECT_EQ(FramesIn(app, 10), 5);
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

// The view controller's start: the player settings' rotations and their first orientation reach
// the screen manager (landscape left asked for, portrait not allowed), and automatic rotation
// asks for the device's own orientation.
TEST_F(AppControllerTest, ThePlayerSettingsOrientationsReachTheScreenManagerAtLaunch)
{
    for (const int32_t setting : {3, 4})
    {
        SCOPED_TRACE(setting);
        BeginWriting();
        std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"});
        auto* settings = static_cast<Zemra::PlayerSettings*>(objects.front().object);
        settings->defaultScreenOrientation = setting;
        settings->allowedAutorotateToPortrait = false;
        int64_t local = 1;
        AddHierarchy(Node("Main"), objects, local);
        ASSERT_TRUE(WriteFile("mainData", objects));
        EndWriting();
        AppController app(Options());
        ASSERT_TRUE(app.DidFinishLaunching());
        EXPECT_EQ(GetScreenManager().GetRequestedOrientation(), setting == 3 ? 3 : 5);
        EXPECT_EQ(GetScreenManager().GetAllowedOrientations(), 2 | 4 | 8) << "all but portrait";
    }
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
    ASSERT_TRUE(FrameHooks::Add(FrameStage::Update, "quit", &QuitsAfterThreeFrames));
    int refreshes = 0;
    while (app.Refresh() && refreshes < 100)
        ++refreshes;
    EXPECT_EQ(app.GetFramesRun(), 3);
    EXPECT_EQ(app.GetExitStatus(), 0);
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1); // shut down
    EXPECT_THAT(Trace(), ::testing::Contains("OnApplicationQuit Main"));
    EXPECT_FALSE(app.Refresh());
}

// Each controller brings its own shell state: one made after the first has ended starts afresh,
// and one made while another lives refuses to launch.
TEST_F(AppControllerTest, ASecondControllerStartsAfreshAndOnlyOneLivesAtATime)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        AppOptions options = Options();
        options.frames = 2;
        AppController app(options);
        EXPECT_EQ(GetFeedbackScreenRequestCount(), 0);
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        UMiOSFeedback();
        EXPECT_EQ(GetFeedbackScreenRequestCount(), 1);
        {
            LogCapture log;
            AppController second{AppOptions()};
            EXPECT_FALSE(second.DidFinishLaunching());
            EXPECT_EQ(second.GetExitStatus(), 1);
            EXPECT_TRUE(log.ContainsText("second application controller"));
        }
        while (app.Refresh())
        {
        }
        EXPECT_EQ(app.GetFramesRun(), 2);
        EXPECT_EQ(StartupDriver::GetReachedLevel(), -1);
    }
    EXPECT_EQ(GetFeedbackScreenRequestCount(), 0);
}

// The keyboard a field of the old scene opened goes before a level replaces that scene: it
// would neither belong to a field nor leave the next scene's keys alone.
TEST_F(AppControllerTest, AnOpenKeyboardIsHiddenBeforeALevelReplacesTheScene)
{
    AppController app(Options());
    ASSERT_TRUE(app.DidFinishLaunching());
    ASSERT_TRUE(app.DidBecomeActive());
    ASSERT_TRUE(app.Refresh());
    ShellKeyboardShow("typed", ShellKeyboardSettings());
    ASSERT_TRUE(ShellKeyboardIsActive());
    ASSERT_TRUE(app.Refresh());
    EXPECT_TRUE(ShellKeyboardIsActive()) << "frames leave it open";
    ASSERT_TRUE(LoadLevelNow("", 0, kLoadLevelReplacing));
    EXPECT_FALSE(ShellKeyboardIsActive());
    EXPECT_FALSE(ShellKeyboardWasCanceled()) << "hidden, not cancelled by the user";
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
    const std::filesystem::path folder(ZEMRA_BUILTIN_RESOURCES_DIR);
    AppOptions options = Options();
    options.graphics.builtinResources =
        (std::filesystem::relative(folder) / ".." / folder.filename()).string();
    AppController app(options);
    ASSERT_TRUE(app.DidFinishLaunching()) << PlayerTesting::Console();
    EXPECT_EQ(GetPersistentManager().GetBuiltinResourcesFolder(), folder.lexically_normal().string());
}

int RunPlayer(const std::string& arguments)
{
    return RunPlayerIn("", arguments).status;
}

TEST_F(AppControllerTest, ThePlayerExecutableRunsFramesHeadlessFromADataFolder)
{
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + " --frames 5 --headless --manual-clock"), 0);
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + "/missing --frames 5 --headless"), 1);
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + " --frames many"), 1);
    // Digits followed by anything are no count either, nor is no frame at all, nor a count past
    // 64 bits (read as the largest count it would run for ever).
    for (const std::string count : {"5x", "0", "99999999999999999999"})
    {
        const PlayerRun run =
            RunPlayerIn("", "--data " + m_DataFolder + " --frames " + count + " --headless --manual-clock");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("player: --frames takes a count of frames from 1 on, not '" + count + "'"),
                  std::string::npos)
            << run.output;
    }
    EXPECT_EQ(
        RunPlayer("--data " + m_DataFolder + " --frames 5 --headless --manual-clock --frame-interval 2"), 0);
    for (const std::string interval : {"0", "7", "2x"})
    {
        const PlayerRun run =
            RunPlayerIn("", "--data " + m_DataFolder + " --frames 5 --frame-interval " + interval);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("player: --frame-interval takes a count of refreshes from 1 to 6, not '" +
                                  interval + "'"),
                  std::string::npos)
            << run.output;
    }
    // A marks file not there yet is awaited; a folder given for it is refused, never read.
    EXPECT_EQ(RunPlayer("--data " + m_DataFolder + " --frames 2 --manual-clock --screenshot-marks " +
                        m_DataFolder + "/none.marks"),
              0);
    const PlayerRun marks =
        RunPlayerIn("", "--data " + m_DataFolder + " --frames 2 --screenshot-marks " + m_DataFolder);
    EXPECT_EQ(marks.status, 1);
    EXPECT_NE(
        marks.output.find("player: --screenshot-marks takes a file, and " + m_DataFolder + " is a folder"),
        std::string::npos)
        << marks.output;
}

// A window asked for where no display can be opened: with a frame count the run goes on
// headless; without one nothing would end it, so the player ends at once with status 1.
TEST_F(AppControllerTest, AWindowWithoutADisplayRunsHeadlessOnlyWithAFrameCount)
{
    const std::string noDisplay = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4095";
    const std::string arguments = "--data " + m_DataFolder + " --window --manual-clock --device null";
    const PlayerRun counted = RunPlayerIn("", arguments + " --frames 3", noDisplay);
    EXPECT_EQ(counted.status, 0) << counted.output;
    EXPECT_NE(
        counted.output.find("player: no window (the display cannot be opened (DISPLAY ':4095')); running "
                            "headless"),
        std::string::npos)
        << counted.output;
    const PlayerRun endless = RunPlayerIn("", arguments, noDisplay);
    EXPECT_EQ(endless.status, 1) << endless.output;
    EXPECT_NE(endless.output.find("player: no window (the display cannot be opened (DISPLAY ':4095')), and "
                                  "without --frames N nothing would end a headless run"),
              std::string::npos)
        << endless.output;
}

// "--help" lists the options and starts nothing; an argument that is no option, or an option
// without its value, is refused with the same list.
TEST_F(AppControllerTest, ThePlayerListsItsOptionsAndRefusesUnknownOnes)
{
    const PlayerRun help = RunPlayerIn("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: player [options]\n", 0), 0u) << help.output;
    for (const char* option :
         {"--data DIR", "--frames N", "--window", "--device null|gles2|gles3", "--audio-wav FILE"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    EXPECT_EQ(help.output.find("mainData"), std::string::npos) << help.output;

    struct Case
    {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--data " + m_DataFolder + " --frobnicate", "player: unknown option '--frobnicate'\n"},
        {"--data " + m_DataFolder + " stray", "player: unknown option 'stray'\n"},
        {"-data " + m_DataFolder, "player: unknown option '-data'\n"},
        {"--data " + m_DataFolder + " --frames", "player: --frames takes N\n"},
        {"--data " + m_DataFolder + " --audio-wav --headless", "player: --audio-wav takes FILE\n"},
        {"--data " + m_DataFolder + " --frames -1", "player: --frames takes N, not '-1'\n"},
        {"--data " + m_DataFolder + " --screenshot-frames -5",
         "player: --screenshot-frames takes 1,60, not '-5'\n"},
        {"--data " + m_DataFolder + " --frames 3 --screenshot-dir a --frames 5",
         "player: --frames is given twice\n"},
        {"--data " + m_DataFolder + " -fmoddebuglevel", "player: -fmoddebuglevel takes N\n"},
        {"--data " + m_DataFolder + " --Frames 3", "player: unknown option '--Frames'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const PlayerRun run = RunPlayerIn("", c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output.rfind(c.message + help.output, 0), 0u) << run.output;
    }
}

// The engine's one-dash options, the sound system's among them, are taken in any letter case.
TEST_F(AppControllerTest, ThePlayerTakesTheEnginesOwnOptionsInAnyCase)
{
    for (const char* options : {"-batchmode -automated", "-BatchMode -AUTOMATED",
                                "-fmodprofiler -fmoddebuglevel 3", "-FMODProfiler -FmodDebugLevel 2"})
    {
        SCOPED_TRACE(options);
        const PlayerRun run = RunPlayerIn(
            "", "--data " + m_DataFolder + " --frames 3 --headless --manual-clock --device null " + options);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("usage: player"), std::string::npos) << run.output;
    }
}

TEST_F(AppControllerTest, ARelativeDataFolderPlaysLikeTheAbsoluteOne)
{
    const std::filesystem::path folder(m_DataFolder);
    const std::string arguments = " --frames 3 --headless --manual-clock --device null";
    const PlayerRun absolute = RunPlayerIn("", "--data " + m_DataFolder + arguments);
    const PlayerRun relative =
        RunPlayerIn(folder.parent_path().string(), "--data " + folder.filename().string() + arguments);
    const PlayerRun dotted =
        RunPlayerIn(m_DataFolder, "--data ../" + folder.filename().string() + "/" + arguments);
    // A path with a space, quotes and Chinese in it, as a checkout under "~/My Projects" has (named
    // after the data folder: each run of the tests has its own).
    const std::filesystem::path odd = folder.string() + " a data 'folder' 数据";
    std::filesystem::create_directory_symlink(folder, odd);
    const PlayerRun spaced = RunPlayerIn(odd.string(), "--data " + ShellWord(odd.string()) + arguments);
    std::filesystem::remove(odd);
    for (const PlayerRun* run : {&absolute, &relative, &dotted, &spaced})
    {
        EXPECT_EQ(run->status, 0) << run->output;
        EXPECT_EQ(run->output.find("Could not"), std::string::npos) << run->output;
    }
    EXPECT_EQ(relative.output, absolute.output);
    EXPECT_EQ(spaced.output, absolute.output);
    EXPECT_EQ(dotted.output, absolute.output);
}

// A step that fails at start-up ends the player with status 1 and its message, whichever
// level it sits at: the shell's screenshot folder, the shader system's resources, the device.
TEST_F(AppControllerTest, AFailedStartUpStepEndsThePlayerWithStatusOne)
{
    const std::string notAFolder = m_DataFolder + "/mainData/screenshots";
    struct Case
    {
        std::string arguments;
        std::string environment;
        std::string message;
    };
    const Case cases[] = {
        {"--device null --screenshot-frames 1 --screenshot-dir " + notAFolder, "",
         "player: cannot write screenshots to " + notAFolder},
        {"--device null --builtin-resources " + m_DataFolder + "/no-resources", "",
         "PlayerInitEngineGraphics: the built-in shaders could not be loaded from " + m_DataFolder +
             "/no-resources"},
        {"--device null --audio-wav " + notAFolder + ".wav", "",
         "player: cannot write the sound mix to " + notAFolder + ".wav: Not a directory"},
        {"--device null --audio-wav /dev/full", "",
         "player: cannot write the sound mix to /dev/full: No space left on device"},
        {"--device gles3", "ZEMRA_GLES_MAX_VERSION=2",
         "PlayerInitEngineGraphics: OpenGL ES 3.0 is unavailable: the platform offers OpenGL ES 2.0 at most"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const PlayerRun run =
            RunPlayerIn("", "--data " + m_DataFolder + " --frames 3 --headless --manual-clock " + c.arguments,
                        c.environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
    }
    // The same device where the platform offers it starts.
    const PlayerRun gles2 =
        RunPlayerIn("", "--data " + m_DataFolder + " --frames 3 --headless --manual-clock --device gles2",
                    "ZEMRA_GLES_MAX_VERSION=2");
    EXPECT_EQ(gles2.status, 0) << gles2.output;
}

// A run that ends before its sound starts (here: a data folder without the game's data, so no
// sound system is made) leaves the mix file as it found it: an earlier mix whole, and no file
// where there was none.
TEST_F(AppControllerTest, ARunEndedBeforeItsSoundLeavesTheMixFileAsItWas)
{
    const std::string empty = m_DataFolder + "-empty";
    std::filesystem::create_directories(empty);
    const std::string earlier = m_DataFolder + "-earlier.wav", none = m_DataFolder + "-none.wav";
    const std::string earlierMix = "RIFF an earlier mix";
    std::ofstream(earlier, std::ios::binary) << earlierMix;
    std::filesystem::remove(none);
    for (const std::string& wav : {earlier, none})
    {
        SCOPED_TRACE(wav);
        const PlayerRun run = RunPlayerIn(
            "", "--data " + empty + " --frames 3 --headless --manual-clock --device null --audio-wav " + wav);
        EXPECT_NE(run.output.find("No mainData file was found"), std::string::npos) << run.output;
    }
    std::ifstream kept(earlier, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), earlierMix);
    EXPECT_FALSE(std::filesystem::exists(none));
    std::filesystem::remove(earlier);
    std::filesystem::remove(empty);
}

// A sound mix file that could take only its start (a full disk; here the file size limit, which
// the player inherits) ends a run that played on to its last frame with status 1 and says so.
TEST_F(AppControllerTest, AMixFileCutShortEndsThePlayerWithStatusOne)
{
    const std::string wav = m_DataFolder + "-cut.wav";
    const PlayerRun run = [&]
    {
        FileSizeLimit full(8 * 1024); // about 45 ms of the mix
        EXPECT_TRUE(full.IsSet());
        return RunPlayerIn("", "--data " + m_DataFolder +
                                   " --frames 60 --headless --device null --audio-wav " + wav);
    }();
    std::filesystem::remove(wav);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("player: the sound mix in " + wav +
                              " is cut short (the disk is full or the file cannot grow)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
}
} // namespace

// Started from a launcher, cron or a service manager with its standard output and error closed,
// the player handed those numbers to the next files and sockets it opened, and its log went into
// them (a game server's connection got log text in place of its frames). They stand on /dev/null
// from the first step on: looked at once the player plays (its third frame's screenshot is there).
TEST_F(AppControllerTest, ThePlayerStartedWithoutStandardStreamsLogsIntoNoneOfItsFiles)
{
    const std::filesystem::path shots = m_DataFolder + "-closed-streams";
    std::filesystem::remove_all(shots);
    const std::string shot = ShellWord((shots / "frame-0003.png").string());
    const std::string command =
        ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(m_DataFolder) +
        " --frames 100000 --headless --manual-clock --device gles2 --screenshot-frames 3 --screenshot-dir " +
        ShellWord(shots.string()) + " >&- 2>&- & player=$!; for i in $(seq 1200); do [ -f " + shot +
        " ] && break; sleep 0.05; done; echo \"1 $(readlink /proc/$player/fd/1)\"; echo \"2 $(readlink "
        "/proc/$player/fd/2)\"; kill $player; wait $player";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, count);
    pclose(pipe);
    ASSERT_TRUE(std::filesystem::is_regular_file(shots / "frame-0003.png")) << output;
    EXPECT_NE(output.find("1 /dev/null\n"), std::string::npos) << output;
    EXPECT_NE(output.find("2 /dev/null\n"), std::string::npos) << output;
    std::filesystem::remove_all(shots);
}

// A relative XDG_CACHE_HOME (a shell's or a launcher's slip) made the GL driver keep its shader
// cache below the working folder, the root folder when started from there; the player takes such
// values out of its environment first, so every library falls back to the home folder.
TEST_F(AppControllerTest, ARelativeUserFolderInTheEnvironmentLeavesTheWorkingFolderAlone)
{
    const std::filesystem::path work = m_DataFolder + "-relative-folders-work";
    const std::filesystem::path home = m_DataFolder + "-relative-folders-home";
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(work);
    // The runtime folder is the home's too: without one, the sound server's client makes its own
    // in the temporary folder, which would outlive the home.
    std::filesystem::create_directories(home / "run");
    const PlayerRun run = RunPlayerIn(
        work.string(), "--data " + ShellWord(m_DataFolder) + " --frames 3 --headless --manual-clock",
        "env HOME=" + ShellWord(home.string()) + " XDG_RUNTIME_DIR=" + ShellWord((home / "run").string()) +
            " XDG_CACHE_HOME=cache XDG_DATA_HOME=data XDG_CONFIG_HOME=config");
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work))
        made.push_back(std::filesystem::relative(entry.path(), work).string());
    EXPECT_TRUE(made.empty()) << ::testing::PrintToString(made);
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(home);
}

// Screenshots go to a folder relative to the working folder (the default "screenshots" too),
// made when missing; a screenshot that cannot be written names its file and the reason and
// ends the player with status 1 after that frame.
TEST_F(AppControllerTest, ScreenshotsGoToTheWorkingFoldersFolderAndAFailedOneEndsThePlayer)
{
    const std::filesystem::path work = m_DataFolder + "-work";
    std::filesystem::create_directories(work);
    const std::string frames = " --frames 4 --headless --manual-clock --device gles2 --screenshot-frames 2";
    const PlayerRun byDefault = RunPlayerIn(work.string(), "--data " + m_DataFolder + frames);
    EXPECT_EQ(byDefault.status, 0) << byDefault.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(work / "screenshots/frame-0002.png")) << byDefault.output;
    const PlayerRun nested =
        RunPlayerIn(work.string(), "--data " + m_DataFolder + frames + " --screenshot-dir shots/a");
    EXPECT_EQ(nested.status, 0) << nested.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(work / "shots/a/frame-0002.png")) << nested.output;

    // The folder takes files, but the screenshot's own name is taken by a folder; or the disk
    // cannot take the picture (a full disk; here the file size limit, which the player inherits),
    // and the line gives the disk's reason.
    std::filesystem::create_directories(work / "taken/frame-0002.png");
    const struct
    {
        const char* folder;
        rlim_t sizeLimit; // 0: none
        const char* reason;
    } cases[] = {
        {"taken", 0, "frame-0002.png: Is a directory"},
        {"full", 1024, ": File too large"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        const PlayerRun failed = [&]
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0)
                EXPECT_TRUE(limit.emplace(c.sizeLimit).IsSet());
            return RunPlayerIn(work.string(),
                               "--data " + m_DataFolder + frames + " --screenshot-dir " + c.folder);
        }();
        EXPECT_EQ(failed.status, 1) << failed.output;
        const std::string file = (work / c.folder / "frame-0002.png").string();
        const size_t line = failed.output.find("player: cannot write the screenshot " + file + ": ");
        ASSERT_NE(line, std::string::npos) << failed.output;
        EXPECT_THAT(failed.output.substr(line, failed.output.find('\n', line) - line),
                    ::testing::HasSubstr(c.reason));
        EXPECT_EQ(failed.output.find("ERROR: AddressSanitizer"), std::string::npos) << failed.output;
    }
    std::filesystem::remove_all(work);
}

namespace
{
// The options a README.md list names: the items under the line starting with `heading`, up to
// the first line that is no item; each item's backticked words before its ": " (the first word
// of each, "--device null|gles2|gles3" giving "--device").
std::set<std::string> ReadmeOptions(const std::string& readme, const std::string& heading)
{
    std::set<std::string> options;
    size_t at = readme.find("\n" + heading);
    if (at == std::string::npos)
        return options;
    at = readme.find('\n', at + 1) + 1;
    while (at < readme.size() && (readme.compare(at, 2, "- ") == 0 || readme.compare(at, 2, "  ") == 0))
    {
        const size_t end = std::min(readme.find('\n', at), readme.size());
        const std::string line = readme.substr(at, end - at);
        at = end + 1;
        if (line.rfind("- `", 0) != 0)
            continue;
        const std::string names = line.substr(0, line.find(": "));
        for (size_t open = names.find('`'); open != std::string::npos; open = names.find('`', open + 1))
        {
            const size_t close = names.find('`', open + 1);
            if (close == std::string::npos)
                break;
            const std::string word = names.substr(open + 1, close - open - 1);
            options.insert(word.substr(0, word.find(' ')));
            open = close;
        }
    }
    return options;
}

// The options a help text lists: its words that start with '-' at the start of a line's text.
std::set<std::string> HelpOptions(const std::string& help)
{
    std::set<std::string> options;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first.size() > 1 && first[0] == '-' && first != "--" &&
            first.find('"') == std::string::npos)
            options.insert(first);
    }
    return options;
}
} // namespace

// What README.md says of the two commands' options is what they take: every option its lists
// name is in the command's own help, and every option of the help is in its list.
TEST_F(AppControllerTest, TheReadmeListsExactlyTheOptionsOfTheRunScriptAndThePlayer)
{
    const std::string source = ZEMRA_SOURCE_DIR;
    std::ifstream file(source + "/README.md");
    ASSERT_TRUE(file) << source;
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string runHelp;
    {
        FILE* pipe = popen(("bash " + ShellWord(source + "/scripts/run") + " --help 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            runHelp.append(buffer, read);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runHelp;
    }
    const PlayerRun playerHelp = RunPlayerIn("", "--help");
    ASSERT_EQ(playerHelp.status, 0) << playerHelp.output;

    const struct
    {
        const char* heading;
        std::string help;
    } commands[] = {{"Options of `bash scripts/run`", runHelp}, {"Options of the player", playerHelp.output}};
    for (const auto& command : commands)
    {
        SCOPED_TRACE(command.heading);
        const std::set<std::string> listed = ReadmeOptions(readme, command.heading);
        const std::set<std::string> offered = HelpOptions(command.help);
        EXPECT_GE(listed.size(), 8u) << "README.md lists no such options";
        EXPECT_EQ(listed, offered) << command.help;
    }
}

namespace
{
// A copy of scripts/run under `root` whose tools are stand-ins: the dependencies' installer,
// the build (which notes that it ran), the data writer (over a built-in resource of its own),
// the master server and the player,
// which notes its role and arguments in "calls", and its role and SDL's sound driver when one
// is asked for (the server's waits, a few seconds at most,
// until the client has started, as a window would).
void MakeRunScriptCopy(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const auto standIn = [](const fs::path& path, const std::string& body)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    };
    fs::create_directories(root / "scripts");
    fs::copy_file(std::string(ZEMRA_SOURCE_DIR) + "/scripts/run", root / "scripts/run",
                  fs::copy_options::overwrite_existing);
    standIn(root / "scripts/install-deps", "exit 0");
    standIn(root / "bin/cmake", "echo \"build $*\" >> \"$CALLS\"");
    // The writer notes that it wrote; with "fail-write" beside the script it stops half way, with
    // "interrupt-write" it is interrupted there as by Ctrl-C.
    standIn(root / "build/release/tools/demo-data/demo-data",
            "echo \"write $*\" >> \"$CALLS\"\nmkdir -p \"$1\" && : > \"$1/mainData\"\n"
            "[ ! -e fail-write ] || exit 3\n"
            "[ ! -e interrupt-write ] || { kill -INT $PPID; kill -INT $$; }");
    fs::create_directories(root / "builtin-resources");
    std::ofstream(root / "builtin-resources/Unlit-Text.shader") << "Shader \"Unlit/Text\" {}\n";
    standIn(root / "build/release/tools/network-services/master-server",
            "echo 'master-server listening on 127.0.0.1:4000'\nexec sleep 30");
    standIn(root / "build/release/tools/fake-game-server/fake-game-server",
            "echo servers >> \"$CALLS\"\n"
            "echo 'listening on 127.0.0.1:4001'\necho 'web service on 127.0.0.1:4002'\nexec sleep 30");
    // The player also notes each start in its preference file.
    standIn(root / "build/release/Classes/App/player",
            "echo \"$ZEMRA_DEMO_NETWORK_ROLE $*\" >> \"$CALLS\"\n"
            "[ -z \"$SDL_AUDIODRIVER\" ] || echo \"sound $ZEMRA_DEMO_NETWORK_ROLE $SDL_AUDIODRIVER\" >> "
            "\"$CALLS\"\n"
            "echo started >> \"$ZEMRA_PREFS_FILE\"\n"
            "[ \"$ZEMRA_DEMO_NETWORK_ROLE\" = server ] || exit 0\n"
            "for i in $(seq 50); do grep -q '^client' \"$CALLS\" && exit 0; sleep 0.1; done; exit 0");
}

struct ScriptRun
{
    int status = -1;
    std::string log;
    std::vector<std::string> calls;
};

// The copy of scripts/`script` under `root` run with `arguments`, its stand-ins in bin/ first
// on the path: its status, what it printed, what the stand-ins noted in "calls".
ScriptRun RunScriptCopy(const std::filesystem::path& root, const std::string& arguments,
                        const std::string& script = "run")
{
    const std::filesystem::path calls = root / "calls";
    std::filesystem::remove(calls);
    const std::string command = "cd " + ShellWord(root.string()) +
                                " && PATH=" + ShellWord((root / "bin").string() + ":") +
                                "\"$PATH\" CALLS=" + ShellWord(calls.string()) + " bash scripts/" + script +
                                " " + arguments + " > run.log 2>&1";
    const int status = std::system(command.c_str());
    ScriptRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream logFile(root / "run.log");
    run.log.assign(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>());
    std::ifstream callsFile(calls);
    for (std::string line; std::getline(callsFile, line);)
        run.calls.push_back(line);
    return run;
}

// A run script copy under `root` (as MakeRunScriptCopy) with a scenario "mine.scenario" and a
// stand-in for the player of build/`build` (a sanitizer build), which notes `note` (its
// variables expanded) in "calls"; answers `root`.
std::filesystem::path MakeCheckedBuildRunCopy(const std::filesystem::path& root, const std::string& build,
                                              const std::string& note)
{
    MakeRunScriptCopy(root);
    std::ofstream(root / "mine.scenario") << "expect 90 account=player password=md5(secret)\n";
    const std::filesystem::path player = root / "build" / build / "Classes/App/player";
    std::filesystem::create_directories(player.parent_path());
    std::ofstream(player) << "#!/bin/sh\necho \"" << note << "\" >> \"$CALLS\"\n";
    std::filesystem::permissions(player, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    return root;
}
} // namespace

// `scripts/run --demo --window` with no frame count starts the window's player and the network's
// headless client (which plays until the window's run ends); `--play` with `--demo`, in either
// order, is the same demo in a window.
TEST_F(AppControllerTest, TheRunScriptStartsTheDemoInAWindowAndItsClientWithoutAFrameCount)
{
    const std::filesystem::path root = std::filesystem::path(m_DataFolder) / "run";
    MakeRunScriptCopy(root);
    for (const char* arguments : {"--demo --window", "--play --demo", "--demo --play"})
    {
        SCOPED_TRACE(arguments);
        const ScriptRun run = RunScriptCopy(root, arguments);
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_THAT(run.calls, ::testing::Contains(::testing::AllOf(::testing::StartsWith("server "),
                                                                    ::testing::HasSubstr(" --window"))))
            << run.log;
        EXPECT_THAT(run.calls,
                    ::testing::Contains(::testing::AllOf(::testing::StartsWith("client "),
                                                         ::testing::HasSubstr("--frames 1000000"))))
            << run.log;
    }
}

// The player options after "--" go to the demo's two players, except the sound mix's file and
// the marks file, which belong to the window's player alone: the client's mix written into the
// same file would take the place of the window's, and a mark's click would press in both. The
// client's sound goes to SDL's silent driver, so that only the window's player is heard.
TEST_F(AppControllerTest, TheRunScriptGivesTheDemosClientThePlayerOptionsButNotTheMixOrTheMarks)
{
    const std::filesystem::path root = std::filesystem::path(m_DataFolder) / "run-pass";
    MakeRunScriptCopy(root);
    const ScriptRun run = RunScriptCopy(
        root, "--demo --frames 1 -- --audio-wav mix.wav --frame-interval 2 --screenshot-marks marks");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_THAT(run.calls,
                ::testing::Contains(::testing::AllOf(::testing::StartsWith("server "),
                                                     ::testing::HasSubstr(" --audio-wav mix.wav "),
                                                     ::testing::HasSubstr(" --frame-interval 2 "),
                                                     ::testing::EndsWith(" --screenshot-marks marks"))))
        << run.log;
    EXPECT_THAT(run.calls, ::testing::Contains(::testing::AllOf(
                               ::testing::StartsWith("client "), ::testing::EndsWith(" --frame-interval 2"),
                               ::testing::Not(::testing::HasSubstr("mix.wav")),
                               ::testing::Not(::testing::HasSubstr("marks")))))
        << run.log;
    EXPECT_THAT(run.calls, ::testing::Contains("sound client dummy")) << run.log;
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        EXPECT_THAT(run.calls, ::testing::Not(::testing::Contains(::testing::StartsWith("sound server"))));
}

// The null device draws nothing: the run says so, where it would name the screenshots' folder.
TEST_F(AppControllerTest, TheRunScriptPromisesNoScreenshotsOnTheNullDevice)
{
    const std::filesystem::path root = std::filesystem::path(m_DataFolder) / "run-null";
    MakeRunScriptCopy(root);
    const struct
    {
        const char* arguments;
        bool promised;
    } runs[] = {{"--demo --frames 1 --device null", false}, {"--demo --frames 1 --device gles2", true}};
    for (const auto& c : runs)
    {
        SCOPED_TRACE(c.arguments);
        const ScriptRun run = RunScriptCopy(root, c.arguments);
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(run.log.find("screenshots of frames") != std::string::npos, c.promised) << run.log;
        EXPECT_EQ(run.log.find("the null device draws nothing") != std::string::npos, !c.promised) << run.log;
    }
}

// The run plays data written by the writer and the built-in resources as they are now: the
// data is written again when the writer or a resource changed (one added, changed or removed)
// or when the writer stopped half way, and kept when nothing changed; an earlier run's
// screenshots go.
TEST_F(AppControllerTest, TheRunScriptWritesTheDataAgainWhenItsWriterOrInputsChanged)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(m_DataFolder) / "run-data";
    MakeRunScriptCopy(root);
    const fs::path resources = root / "builtin-resources";
    const fs::path data = root / "build/demo/Data";
    const auto writes = [&root]()
    {
        const ScriptRun run = RunScriptCopy(root, "--demo --frames 1");
        EXPECT_THAT(run.calls, ::testing::Contains(::testing::StartsWith("client "))) << run.log;
        return std::count_if(run.calls.begin(), run.calls.end(),
                             [](const std::string& call) { return call.rfind("write ", 0) == 0; });
    };
    // The writer and the resources are two hours old; a change: the data written an hour ago,
    // the input changed since.
    const auto ago = [](int minutes)
    { return fs::file_time_type::clock::now() - std::chrono::minutes(minutes); };
    const fs::path writer = root / "build/release/tools/demo-data/demo-data";
    for (const fs::path& path : {writer, resources, resources / "Unlit-Text.shader"})
        fs::last_write_time(path, ago(120));
    const auto later = [&](const fs::path& path)
    {
        for (const auto& entry : fs::recursive_directory_iterator(data))
            fs::last_write_time(entry.path(), ago(60));
        fs::last_write_time(path, ago(30));
    };

    EXPECT_EQ(writes(), 1) << "no data yet";
    EXPECT_EQ(writes(), 0) << "nothing changed";
    later(resources / "Unlit-Text.shader");
    EXPECT_EQ(writes(), 1) << "a shader changed";
    EXPECT_EQ(writes(), 0);
    std::ofstream(resources / "Unlit-Added.shader") << "Shader \"Unlit/Added\" {}\n";
    later(resources / "Unlit-Added.shader");
    EXPECT_EQ(writes(), 1) << "a shader added";
    fs::remove(resources / "Unlit-Added.shader");
    later(resources);
    EXPECT_EQ(writes(), 1) << "a shader removed";
    later(writer);
    EXPECT_EQ(writes(), 1) << "the writer rebuilt";

    std::ofstream(root / "fail-write") << "\n";
    later(resources / "Unlit-Text.shader");
    const ScriptRun failed = RunScriptCopy(root, "--demo --frames 1");
    EXPECT_EQ(failed.status, 3) << failed.log;
    fs::remove(root / "fail-write");
    EXPECT_EQ(writes(), 1) << "the folder was left half written";
    EXPECT_EQ(writes(), 0);

    // Interrupted, the run leaves no stamp of the write it began beside the folder.
    std::ofstream(root / "interrupt-write") << "\n";
    later(resources / "Unlit-Text.shader");
    const ScriptRun interrupted = RunScriptCopy(root, "--demo --frames 1");
    EXPECT_NE(interrupted.status, 0) << interrupted.log;
    fs::remove(root / "interrupt-write");
    for (const auto& entry : fs::directory_iterator(data.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".started."), std::string::npos) << entry.path();
    EXPECT_EQ(writes(), 1) << "the interrupted write was not done again";
    EXPECT_EQ(writes(), 0);

    for (const fs::path& shot : {root / "build/demo/screenshots/frame-0600.png",
                                 root / "build/demo/screenshots/client/frame-0600.png"})
    {
        std::ofstream(shot) << "an earlier run's";
        (void)writes();
        EXPECT_FALSE(fs::exists(shot)) << shot;
    }
}

// Playing by hand, the run script lists the logins the scenario takes: its account rules with a
// password and the guest's web answer, their words between spaces or tabs, with Windows line
// ends or without, as the servers read them, and those of the files it includes (relative to the
// including file's folder, read in the include's place), each login once.
TEST_F(AppControllerTest, ThePlayRunListsTheScenariosLoginsAsTheServersReadThem)
{
    const std::filesystem::path root = std::filesystem::path(m_DataFolder) / "run-play";
    MakeRunScriptCopy(root);
    std::ofstream(root / "mine.scenario") << "expect 90 account=player password=md5(secret)\n"
                                             "  expect\t90\taccount=tester  password=md5(pw1) {tries}=0\r\n"
                                             "expect 90 account=newbie\n"
                                             "web\tThirdLogin\r\n";
    std::filesystem::create_directories(root / "variants");
    std::ofstream(root / "variants/slow.scenario") << "relay delay=750\n"
                                                      "expect 90 account=player password=md5(secret)\n"
                                                      "include ../mine.scenario\r\n"
                                                      "expect 90 account=late password=md5(late)\n";
    const std::string listed = "run:   账号登录 (account): \"player\", password \"secret\"\n"
                               "run:   账号登录 (account): \"tester\", password \"pw1\"\n"
                               "run:   游客登录 (guest): no account or password\n";
    const ScriptRun run = RunScriptCopy(root, "--play --scenario mine.scenario");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find(listed), std::string::npos) << run.log;

    const ScriptRun variant = RunScriptCopy(root, "--play --scenario variants/slow.scenario");
    ASSERT_EQ(variant.status, 0) << variant.log;
    EXPECT_NE(variant.log.find("run:   账号登录 (account): \"player\", password \"secret\"\n"
                               "run:   账号登录 (account): \"tester\", password \"pw1\"\n"
                               "run:   账号登录 (account): \"late\", password \"late\"\n"
                               "run:   游客登录 (guest): no account or password\n"),
              std::string::npos)
        << variant.log;
}

// With --sanitized the sanitizer build's player plays, built after the release tools, with the
// leak check on; without it the release player does and the sanitizer build is left alone.
TEST_F(AppControllerTest, ASanitizedPlayRunPlaysTheSanitizerBuildsPlayer)
{
    const std::filesystem::path root =
        MakeCheckedBuildRunCopy(std::filesystem::path(m_DataFolder) / "run-sanitized", "debug",
                                "sanitized $ASAN_OPTIONS $UBSAN_OPTIONS");

    const ScriptRun sanitized = RunScriptCopy(root, "--play --sanitized --scenario mine.scenario");
    ASSERT_EQ(sanitized.status, 0) << sanitized.log;
    ASSERT_FALSE(sanitized.calls.empty()) << sanitized.log;
    // The leak check is on (the environment's own settings, when it has them, are kept).
    EXPECT_EQ(sanitized.calls.back().rfind("sanitized ", 0), 0u) << sanitized.log;
    EXPECT_NE(sanitized.calls.back().find("detect_leaks=1"), std::string::npos) << sanitized.log;
    EXPECT_NE(std::find(sanitized.calls.begin(), sanitized.calls.end(), "build --preset debug"),
              sanitized.calls.end())
        << sanitized.log;

    const ScriptRun release = RunScriptCopy(root, "--play --scenario mine.scenario");
    ASSERT_EQ(release.status, 0) << release.log;
    ASSERT_FALSE(release.calls.empty()) << release.log;
    EXPECT_EQ(release.calls.back().rfind(" --data ", 0), 0u) << release.log;
    EXPECT_EQ(std::find(release.calls.begin(), release.calls.end(), "build --preset debug"),
              release.calls.end())
        << release.log;
}

// With --tsan the thread-sanitizer build's player plays, built after the release tools, with the
// tsan preset's suppressions of the system libraries' own races (the environment's own options
// kept after them); it does not go with --sanitized.
TEST_F(AppControllerTest, ATsanPlayRunPlaysTheThreadSanitizerBuildsPlayerWithItsSuppressions)
{
    const std::filesystem::path root = MakeCheckedBuildRunCopy(
        std::filesystem::path(m_DataFolder) / "run-tsan", "tsan", "tsan $TSAN_OPTIONS");

    const ScriptRun run = RunScriptCopy(root, "--play --tsan --scenario mine.scenario");
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_FALSE(run.calls.empty()) << run.log;
    EXPECT_EQ(run.calls.back().rfind(
                  "tsan suppressions=" + (root / "testing/ThreadSanitizerMesa.supp").string(), 0),
              0u)
        << run.log;
    EXPECT_NE(std::find(run.calls.begin(), run.calls.end(), "build --preset tsan"), run.calls.end())
        << run.log;

    const char* outer = std::getenv("TSAN_OPTIONS");
    const std::optional<std::string> kept = outer ? std::optional<std::string>(outer) : std::nullopt;
    setenv("TSAN_OPTIONS", "halt_on_error=1", 1);
    const ScriptRun own = RunScriptCopy(root, "--play --tsan --scenario mine.scenario");
    if (kept)
        setenv("TSAN_OPTIONS", kept->c_str(), 1);
    else
        unsetenv("TSAN_OPTIONS");
    ASSERT_EQ(own.status, 0) << own.log;
    ASSERT_FALSE(own.calls.empty()) << own.log;
    const std::string& options = own.calls.back();
    EXPECT_EQ(options.substr(options.size() - std::string(":halt_on_error=1").size()), ":halt_on_error=1")
        << own.log;

    const ScriptRun both = RunScriptCopy(root, "--play --tsan --sanitized --scenario mine.scenario");
    EXPECT_EQ(both.status, 1) << both.log;
    EXPECT_NE(both.log.find("--sanitized and --tsan do not go together"), std::string::npos) << both.log;
    EXPECT_TRUE(both.calls.empty()) << both.log;
}

// A play run with --keep starts its servers once, in the folder it names, where they outlive the
// run; the next run with that folder starts the player alone against them, with the preference
// file the first one left there. Once they are ended, the next run starts them again.
TEST_F(AppControllerTest, APlayRunKeepsItsServersAndPreferenceFileForThePlayersNextStart)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(m_DataFolder) / "run-keep";
    MakeRunScriptCopy(root);
    std::ofstream(root / "mine.scenario") << "expect 90 account=player password=md5(secret)\n";
    const auto keptServers = [&]
    {
        std::ifstream file(root / "kept/servers");
        long pid = 0;
        std::string port;
        file >> pid >> port;
        EXPECT_EQ(port, "4002");
        return static_cast<pid_t>(pid);
    };
    const auto started = [](const ScriptRun& run)
    { return std::count(run.calls.begin(), run.calls.end(), "servers"); };
    const std::string arguments = "--play --scenario mine.scenario --keep kept";

    const ScriptRun first = RunScriptCopy(root, arguments);
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(started(first), 1) << first.log;
    const pid_t servers = keptServers();
    ASSERT_GT(servers, 0);
    EXPECT_EQ(kill(servers, 0), 0) << "the servers outlive the run";

    const ScriptRun again = RunScriptCopy(root, arguments);
    EXPECT_EQ(again.status, 0) << again.log;
    EXPECT_EQ(started(again), 0) << again.log;
    EXPECT_NE(again.log.find("playing against the kept servers of mine.scenario"), std::string::npos)
        << again.log;
    std::ifstream prefs(root / "kept/PlayerPrefs");
    const std::string noted((std::istreambuf_iterator<char>(prefs)), std::istreambuf_iterator<char>());
    EXPECT_EQ(noted, "started\nstarted\n");

    ASSERT_EQ(kill(servers, SIGTERM), 0);
    for (int i = 0; i < 250 && kill(servers, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(kill(servers, 0), 0) << "the kept servers ended";
    const ScriptRun ended = RunScriptCopy(root, arguments);
    EXPECT_EQ(ended.status, 0) << ended.log;
    EXPECT_EQ(started(ended), 1) << ended.log;
    const pid_t restarted = keptServers();
    EXPECT_NE(restarted, servers);
    if (restarted > 0)
        kill(restarted, SIGTERM);
}

// Two play runs started at once on one --keep folder write the data once and start its servers
// once, and both play against them: no second writer deletes the data under the first, and no
// second server is left running that the folder does not name, its log cut by the other.
TEST_F(AppControllerTest, TwoPlayRunsStartedAtOnceOnOneKeptFolderStartItsServersOnce)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(m_DataFolder) / "run-keep-twice";
    MakeRunScriptCopy(root);
    std::ofstream(root / "mine.scenario") << "expect 90 account=player password=md5(secret)\n";
    // The writer and the servers take a moment, as the real ones do while they write the data and
    // read the scenario.
    const fs::path writer = root / "build/release/tools/demo-data/demo-data";
    std::ofstream(writer) << "#!/bin/sh\necho \"write $*\" >> \"$CALLS\"\nmkdir -p \"$1\"\nsleep 0.5\n"
                             ": > \"$1/mainData\"\n";
    const fs::path servers = root / "build/release/tools/fake-game-server/fake-game-server";
    std::ofstream(servers) << "#!/bin/sh\necho \"servers $$\" >> \"$CALLS\"\nsleep 0.5\n"
                              "echo 'listening on 127.0.0.1:4001'\necho 'web service on 127.0.0.1:4002'\n"
                              "exec sleep 30\n";
    const std::string run = "bash scripts/run --play --scenario mine.scenario --keep kept";
    const std::string command = "cd " + ShellWord(root.string()) +
                                " && PATH=" + ShellWord((root / "bin").string() + ":") +
                                "\"$PATH\" CALLS=calls sh -c " +
                                ShellWord("(" + run + " > first.log 2>&1; echo $? > first.status) & " + run +
                                          " > second.log 2>&1; echo $? > second.status; wait");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto text = [&](const char* name)
    {
        std::ifstream file(root / name);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(text("first.status"), "0\n") << text("first.log");
    EXPECT_EQ(text("second.status"), "0\n") << text("second.log");
    std::vector<pid_t> started;
    int writes = 0;
    std::istringstream calls(text("calls"));
    for (std::string line; std::getline(calls, line);)
    {
        if (line.rfind("servers ", 0) == 0)
            started.push_back(static_cast<pid_t>(std::stol(line.substr(8))));
        writes += line.rfind("write ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(writes, 1) << text("calls");
    std::istringstream kept(text("kept/servers"));
    long named = 0;
    kept >> named;
    EXPECT_EQ(started.size(), 1u) << text("calls");
    for (const pid_t pid : started)
    {
        EXPECT_EQ(pid, named) << "every server started is the one the folder names";
        kill(pid, SIGTERM);
    }
    const std::string both = text("first.log") + text("second.log");
    EXPECT_NE(both.find("playing against the kept servers of mine.scenario"), std::string::npos) << both;
    EXPECT_NE(both.find("; waiting for it"), std::string::npos) << "the run that waits says so: " << both;
}

// A command line the run script or the fuzz script cannot run is named (status 1 and 2), before anything is
// built or started; among them counts of frames or seconds the player or libFuzzer would take for none or for
// no limit. The fuzz script's --help prints its modes.
TEST_F(AppControllerTest, TheScriptsNameABadCommandLineBeforeTheyBuild)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(m_DataFolder) / "run-refused";
    MakeRunScriptCopy(root);
    fs::copy_file(std::string(ZEMRA_SOURCE_DIR) + "/scripts/fuzz", root / "scripts/fuzz",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(root / "fuzz/demo");
    std::ofstream(root / "fuzz/demo/CMakeLists.txt") << "\n";
    const ScriptRun help = RunScriptCopy(root, "--help", "fuzz");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.log.rfind("Builds the libFuzzer targets", 0), 0u) << help.log;
    EXPECT_NE(help.log.find("scripts/fuzz --one check|explore TARGET [SECONDS]"), std::string::npos)
        << help.log;

    const struct
    {
        const char* script;
        const char* arguments;
        const char* message;
    } cases[] = {
        {"run", "--frame 5", "run: unknown option '--frame'"},
        {"run", "--frames", "run: --frames takes a value"},
        {"run", "--frames --window", "run: --frames takes a value"},
        {"run", "--frames 0", "run: --frames takes a count of frames from 1 on, not '0'"},
        {"run", "--frames -1", "run: --frames takes a count of frames from 1 on, not '-1'"},
        {"run", "--frames ten", "run: --frames takes a count of frames from 1 on, not 'ten'"},
        {"run", "--device", "run: --device takes a value"},
        {"run", "--device vulkan", "run: --device takes null, gles2 or gles3, not 'vulkan'"},
        {"run", "--demo --scenario x.scenario", "run: --demo and --scenario do not go together"},
        {"run", "--game --demo", "run: --demo and --game do not go together"},
        {"run", "--scenario missing.scenario", "run: no scenario file "},
        {"run", "--keep kept", "run: --keep goes with --play"},
        {"run", "--play --keep run.log", "run: --keep takes a folder; "},
        {"run", "--features-frame 0", "run: --features-frame goes with --demo"},
        {"run", "--demo --features-frame soon",
         "run: --features-frame takes a frame number from 0 to 1000000, not 'soon'"},
        {"run", "--demo --features-frame 1000001",
         "run: --features-frame takes a frame number from 0 to 1000000, not '1000001'"},
        {"fuzz", "--explore", "fuzz: --explore takes a count of seconds from 1 on, not ''"},
        {"fuzz", "--explore ten demo", "fuzz: --explore takes a count of seconds from 1 on, not 'ten'"},
        {"fuzz", "--explore 0 demo", "fuzz: --explore takes a count of seconds from 1 on, not '0'"},
        {"fuzz", "--explore 5 nosuch", "fuzz: no target 'nosuch'"},
        {"fuzz", "--explor 5", "fuzz: unknown option '--explor'"},
        {"fuzz", "--one explore demo",
         "fuzz: --one explore TARGET takes a count of seconds from 1 on, not ''"},
        {"fuzz", "--one look demo", "fuzz: --one takes check or explore, not 'look'"},
        {"fuzz", "--one check nosuch", "fuzz: no target 'nosuch'"},
        {"fuzz", "--one check", "fuzz: no target named"},
        {"fuzz", "--one check demo", "fuzz: build/debug/fuzz/demo/fuzz-demo is not built"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.script) + " " + c.arguments);
        const ScriptRun run = RunScriptCopy(root, c.arguments, c.script);
        EXPECT_EQ(run.status, std::string(c.script) == "run" ? 1 : 2) << run.log;
        EXPECT_EQ(run.log.rfind(c.message, 0), 0u) << run.log;
        EXPECT_TRUE(run.calls.empty()) << run.log;
    }
}
