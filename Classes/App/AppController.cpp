#include "Classes/App/AppController.h"

#include "Classes/App/AppState.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StandardStreams.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/script-runtime/GC.h"
#include "platform/shell/CameraCapture.h"
#include "platform/shell/FrameInterval.h"
#include "platform/shell/ShellTouches.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
constexpr uint64_t kRefreshNanoseconds = 1000000000ull / 60;
// The longest the paced loop sleeps on a hidden window between looks at the stop signals.
constexpr int kBackgroundWaitMilliseconds = 250;

// The one pointer to the living controller's state: set when the controller is made, cleared
// when it ends.
AppState* gAppState = nullptr;

uint64_t ManualClock()
{
    return gAppState != nullptr ? gAppState->manualNanoseconds.load(std::memory_order_relaxed) : 0;
}

// The drawable surface made at launch; the shell-level step hands its size to the screen
// before the first scene loads.
// The view controller's start: the orientations the player settings allow to rotate to, and the
// one they ask for first (automatic rotation asks for the device's own, 5).
void LoadLaunchOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const Zemra::PlayerSettings* settings = Zemra::GetPlayerSettingsPtr();
    if (screen == nullptr || settings == nullptr)
        return;
    AutorotationSettings rotation;
    rotation.allowedAutorotateToPortrait = settings->allowedAutorotateToPortrait;
    rotation.allowedAutorotateToPortraitUpsideDown = settings->allowedAutorotateToPortraitUpsideDown;
    rotation.allowedAutorotateToLandscapeRight = settings->allowedAutorotateToLandscapeRight;
    rotation.allowedAutorotateToLandscapeLeft = settings->allowedAutorotateToLandscapeLeft;
    screen->LoadAutorotationSettings(rotation);
    if (settings->defaultScreenOrientation == 4)
        screen->RequestOrientation(5);
    else
        screen->RequestDefaultOrientation(settings->defaultScreenOrientation);
}

void TakeLaunchSurfaceSize()
{
    if (gAppState != nullptr)
        gAppState->controller.SurfaceSizeChanged(gAppState->controller.GetOptions().surfaceWidth,
                                                 gAppState->controller.GetOptions().surfaceHeight);
}

// The options the player takes; anything else is refused with this list.
struct PlayerOption
{
    const char* name;
    const char* value; // nullptr: a flag
    const char* help;
};

constexpr PlayerOption kPlayerOptions[] = {
    {"--data", "DIR", "the data folder to play (relative: from the working folder)"},
    {"--frames", "N", "stops after N frames, N from 1 (default: until the game quits or the window closes)"},
    {"--headless", nullptr, "no window (the default)"},
    {"--window", nullptr,
     "shows the frames in an SDL2 window where a display exists (without one: headless with --frames N, "
     "else status 1)"},
    {"--manual-clock", nullptr, "the clock advances 1/60 s per frame, without pacing"},
    {"--frame-interval", "N",
     "a frame every N display refreshes of 1/60 s, N from 1 to 6, whatever the target frame rate "
     "asks (2: 30 frames a second)"},
    {"--device", "null|gles2|gles3", "the graphics device (default gles2)"},
    {"--screenshot-frames", "1,60", "frames saved as PNG files"},
    {"--screenshot-dir", "DIR", "where screenshots go (default: screenshots)"},
    {"--screenshot-marks", "FILE",
     "saves NAME.png FRAMES frames after a \"NAME FRAMES\" line is added to FILE; a \"click FRAMES "
     "PATH\" line presses the widget at the scene path PATH (\"UI Root/Panel/Btn_Ok\") FRAMES frames "
     "later, as a finger on the screen; a \"locate PATH\" line prints where that widget is pressed in "
     "the window (\"Located PATH at X Y\", pixels from the top left); a \"describe PATH\" line prints "
     "what that widget shows (\"Described PATH: shown | TEXT ...\" or \"Described PATH: hidden\"); a "
     "\"memory-warning\" line gives the application the device's memory warning before the next frame"},
    {"--builtin-resources", "DIR", "the folder of the built-in shaders"},
    {"--audio-wav", "FILE", "writes the sound mix to a WAV file instead of the sound device"},
    {"-batchmode", nullptr, "not an interactive session"},
    {"-automated", nullptr, "not an interactive session"},
    {"-fmoddebuglevel", "N", "the sound kit's debug level (it logs the same at every level)"},
    {"-fmodprofiler", nullptr, "asks the sound kit for its profiler (it opens none)"},
    {"--help", nullptr, "prints this list (also -h)"},
};

void PrintPlayerUsage()
{
    PrintConsole("usage: player [options]\n");
    for (const PlayerOption& option : kPlayerOptions)
    {
        const std::string name =
            std::string(option.name) + (option.value != nullptr ? std::string(" ") + option.value : "");
        PrintConsole("  %-28s %s\n", name.c_str(), option.help);
    }
}

// The engine's own options (one '-') compare without regard to ASCII letter case, as the engine
// reads them; the player's own ("--") exactly.
const PlayerOption* FindPlayerOption(const char* argument)
{
    for (const PlayerOption& option : kPlayerOptions)
    {
        const bool engineOption = option.name[1] != '-';
        if ((engineOption ? StrICmp(argument, option.name) : std::strcmp(argument, option.name)) == 0)
            return &option;
    }
    return nullptr;
}

// The signal that asked the process to stop (SIGINT, SIGTERM or SIGHUP); 0 while none did. The
// handler only stores it: the main thread ends the player through its quit path, so the
// log is written out and every thread is joined.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "stored from a signal handler");

void RecordStopSignal(int signal)
{
    gStopSignal.store(signal, std::memory_order_relaxed);
}

// SIGINT, SIGTERM and SIGHUP (the terminal it was started from went away) stop the player. The
// handler gives its signal the default action back as it runs, so a second one while the player
// stops ends the process at once. A signal the starting process left ignored (a background job's
// SIGINT, SIGHUP under nohup) stays ignored.
void CatchStopSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = &RecordStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int StopSignal()
{
    return gStopSignal.load(std::memory_order_relaxed);
}

const char* StopSignalName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGTERM";
    }
}

// The error number that keeps the sound mix from being written to `path`, 0 when nothing does.
// One byte is written, so that a full disk is found too; the file is then left as it was (an
// earlier mix stays whole until the writer starts it afresh, and a new one is not yet made), so
// a run that ends before its sound starts changes nothing there.
int SoundMixFileProblem(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status before = std::filesystem::status(path, error);
    const bool existed = std::filesystem::exists(before);
    const bool regular = std::filesystem::is_regular_file(before);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr)
        return errno;
    int reason = std::fputc(0, probe) != EOF && std::fflush(probe) == 0 ? 0 : errno;
    if (std::fclose(probe) != 0 && reason == 0)
        reason = errno;
    if (regular && size != std::uintmax_t(-1))
        std::filesystem::resize_file(path, size, error);
    else if (!existed)
        std::filesystem::remove(path, error);
    return reason;
}
} // namespace

bool CheckPlayerArguments(int argc, const char* const* argv)
{
    std::vector<const PlayerOption*> given;
    for (int i = 1; i < argc; ++i)
    {
        const PlayerOption* option = FindPlayerOption(argv[i]);
        if (option == nullptr)
        {
            PrintConsole("player: unknown option '%s'\n", argv[i]);
            PrintPlayerUsage();
            return false;
        }
        if (option->value == nullptr)
            continue;
        // Only the first value would count: a second one (a script's option given again after
        // its "--") is refused rather than left without effect.
        if (std::find(given.begin(), given.end(), option) != given.end())
        {
            PrintConsole("player: %s is given twice\n", option->name);
            PrintPlayerUsage();
            return false;
        }
        given.push_back(option);
        // A value never starts with '-' (the command line reads it so): a negative number is no
        // value, and said to be none.
        if (i + 1 < argc && argv[i + 1][0] == '-' && std::isdigit(static_cast<unsigned char>(argv[i + 1][1])))
        {
            PrintConsole("player: %s takes %s, not '%s'\n", option->name, option->value, argv[i + 1]);
            PrintPlayerUsage();
            return false;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '-')
        {
            PrintConsole("player: %s takes %s\n", option->name, option->value);
            PrintPlayerUsage();
            return false;
        }
        ++i;
    }
    return true;
}

AppState::AppState(AppController& owner) : controller(owner) {}

AppState::~AppState() = default;

AppState* GetAppState()
{
    return gAppState;
}

AppController::AppController(const AppOptions& options) : m_Options(options)
{
    if (gAppState != nullptr)
    {
        ErrorString("A second application controller was made while one lives; it has no state of its own");
        return;
    }
    m_State = std::make_unique<AppState>(*this);
    gAppState = m_State.get();
}

AppController::~AppController()
{
    WillTerminate();
    if (m_State != nullptr)
        gAppState = nullptr;
}

bool AppController::DidFinishLaunching()
{
    if (m_State == nullptr)
    {
        m_ExitStatus = 1;
        m_Ended = true;
        return false;
    }
    PlayerStartupOptions startup;
    startup.dataFolder = m_Options.dataFolder;
    startup.applicationFolder = m_Options.dataFolder.empty() ? std::string() : m_Options.dataFolder + "/..";
    startup.scripting = m_Options.scripting;
    startup.memoryManager = m_Options.memoryManager;
    if (m_Options.manualClock)
    {
        m_State->manualNanoseconds = 1000000000ull;
        startup.clock = &ManualClock;
    }
    const PlayerGraphicsOptions graphics = m_Options.graphics;
    const bool scripting = m_Options.scripting;
    startup.registerAreas = [graphics, scripting]
    {
        RegisterPlayerAreas(graphics, scripting);
        StartupDriver::Register(StartupLevel::Shell, "shell orientation", &LoadLaunchOrientation, nullptr);
        StartupDriver::Register(StartupLevel::Shell, "shell surface", &TakeLaunchSurfaceSize, nullptr);
    };
    const bool started = PlayerStartup(startup);
    if (!started)
    {
        m_ExitStatus = 1;
        m_Ended = true;
        return false;
    }
    m_Launched = true;
    return true;
}

bool AppController::DidBecomeActive()
{
    if (m_Ended)
        return false;
    if (m_Active)
        return true;
    SetPlayerPause(0);
    m_Active = true;
    m_FrameDue = true;
    return true;
}

void AppController::WillResignActive()
{
    m_Active = false;
    SetPlayerPause(2);
}

void AppController::DidReceiveMemoryWarning()
{
    if (!m_Launched)
        return;
    PrintConsole("Memory warning: unloading unused assets\n");
    // The assets nothing references go at the preload queue's next step, in order with a
    // level load under way; what the scripts dropped goes now.
    Zemra::UnloadUnusedAssetsSoon();
    if (zrt::IsInitialized())
        zrt::Collect();
}

void AppController::WillTerminate()
{
    if (!m_Launched)
        return;
    m_Launched = false;
    m_Active = false;
    m_Ended = true;
    (void)PlayerShutdown();
    // What script objects of the unloaded scenes still hold natively (a pressed button's tween
    // curve) is given back by their finalizers, which run once a frame while the player runs.
    if (zrt::IsInitialized())
    {
        zrt::Collect();
        zrt::RunFinalizers();
    }
}

void AppController::SurfaceSizeChanged(int32_t width, int32_t height)
{
    // The headless surface has no interface orientation of its own: it keeps the one asked
    // for (portrait until then), which the screen manager corrects to the surface's aspect.
    int32_t orientation = GetIOSScreenState().requestedOrientation;
    if (orientation < kPortrait || orientation > kLandscapeRight)
        orientation = kPortrait;
    UpdateScreenSurfaceSizeIOS(width, height, orientation);
    const IOSScreenState& screen = GetIOSScreenState();
    SetScreenSizeIOS(screen.screenWidth, screen.screenHeight);
}

void AppController::HandleWindowInput(const ShellWindowInput& input)
{
    if (input.resized)
    {
        if (ResizePlayerSurface(input.width, input.height))
            SurfaceSizeChanged(input.width, input.height);
        else
            ErrorString(("The drawable surface cannot take the window's size " + std::to_string(input.width) +
                         " x " + std::to_string(input.height))
                            .c_str());
    }
    // The window minimized or hidden is the application in the background: the player pauses
    // until it is shown again. The window's keyboard focus is the application's focus.
    if (input.focused == false)
        SendApplicationFocus(false);
    if (input.shown == false)
        WillResignActive();
    else if (input.shown == true)
        (void)DidBecomeActive();
    if (input.focused == true)
        SendApplicationFocus(true);
    ReportShellWindowInput(input);
}

bool AppController::Refresh()
{
    if (m_Ended)
        return false;
    if (m_Options.manualClock)
        m_State->manualNanoseconds += kRefreshNanoseconds;
    // The interval follows the target frame rate as it is now: a change takes effect at
    // the next refresh. The first refresh after an activation ticks at once, so the first
    // frame (at launch, after a resume) does not wait out an interval.
    const int interval = m_Options.frameInterval > 0
                             ? m_Options.frameInterval
                             : GetFrameIntervalForTargetFrameRate(GetTargetFrameRate());
    if (!m_FrameDue && ++m_RefreshesSinceTick < interval)
        return true;
    m_RefreshesSinceTick = 0;
    if (!m_Active || GetPlayerPause() != 0)
        return true;
    m_FrameDue = false;
    for (int warnings = TakeMemoryWarnings(); warnings > 0; --warnings)
        DidReceiveMemoryWarning();
    // The cameras' new frames, for the webcam textures the player loop updates.
    PumpCameraCaptures();
    (void)PlayerLoop(false, true, nullptr);
    // Touch reports from now on belong to the next frame: the marks' clicks among them.
    BeginShellTouchFrame();
    PressDueClicks();
    ++m_FramesRun;
    if (IsEndAfterFatalErrorRequested() || PlayerScreenshotFailed())
    {
        m_ExitStatus = 1;
        WillTerminate();
        return false;
    }
    if (IsQuitRequested() || (m_Options.frames >= 0 && m_FramesRun >= m_Options.frames))
    {
        m_ExitStatus = 0;
        WillTerminate();
        return false;
    }
    return true;
}

bool PumpRefresh(AppController& app, bool (*poll)(ShellWindowInput&))
{
    // The window first: what came while the pump slept joins the frame this refresh runs, not
    // the one after it (polled after the refresh, a press would wait a whole frame more).
    ShellWindowInput input;
    if (poll(input))
    {
        app.HandleWindowInput(input);
        if (input.closeRequested)
        {
            app.WillTerminate();
            return false;
        }
    }
    return app.Refresh();
}

std::chrono::steady_clock::time_point NextRefreshTime(std::chrono::steady_clock::time_point due,
                                                      std::chrono::steady_clock::time_point now)
{
    // Never more than one refresh ahead of now: a clock set back (a faked or a virtual
    // machine's clock) would otherwise hold the frames, and a stop signal, until it caught up.
    const std::chrono::nanoseconds refresh(kRefreshNanoseconds);
    return std::clamp(due + refresh, now, now + refresh);
}

int RunPlayerMain(int argc, const char* const* argv)
{
    KeepStandardStreamsOpen();
    ReportUncaughtOutOfMemoryAtTerminate();
    ForgetUnusableUserFolders();
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            PrintPlayerUsage();
            return 0;
        }
    }
    if (!CheckPlayerArguments(argc, argv))
        return 1;
    CatchStopSignals();
    ParseCommandLine(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    AppOptions options;
    options.dataFolder = GetFirstValueForArgument("-data");
    const std::string frames = GetFirstValueForArgument("-frames");
    if (!frames.empty())
    {
        char* end = nullptr;
        errno = 0;
        const long long count = std::strtoll(frames.c_str(), &end, 10);
        if (end == frames.c_str() || *end != '\0' || errno == ERANGE || count < 1)
        {
            PrintConsole("player: --frames takes a count of frames from 1 on, not '%s'\n", frames.c_str());
            return 1;
        }
        options.frames = count;
    }
    options.manualClock = HasCommandLineArgument("-manual-clock");
    const std::string interval = GetFirstValueForArgument("-frame-interval");
    if (!interval.empty())
    {
        char* end = nullptr;
        const long count = std::strtol(interval.c_str(), &end, 10);
        if (end == interval.c_str() || *end != '\0' || count < 1 || count > 6)
        {
            PrintConsole("player: --frame-interval takes a count of refreshes from 1 to 6, not '%s'\n",
                         interval.c_str());
            return 1;
        }
        options.frameInterval = int32_t(count);
    }
    options.graphics.device = PlayerDevice::GLES20;
    const std::string device = GetFirstValueForArgument("-device");
    if (!device.empty() && !ParsePlayerDevice(device, options.graphics.device))
    {
        PrintConsole("player: --device takes null, gles2 or gles3, not '%s'\n", device.c_str());
        return 1;
    }
    const std::string shots = GetFirstValueForArgument("-screenshot-frames");
    if (!shots.empty() && !ParseFrameList(shots, options.graphics.screenshotFrames))
    {
        PrintConsole(
            "player: --screenshot-frames takes frame numbers from 1 on, separated by commas, not '%s'\n",
            shots.c_str());
        return 1;
    }
    options.graphics.screenshotDir = GetFirstValueForArgument("-screenshot-dir");
    if (options.graphics.screenshotDir.empty())
        options.graphics.screenshotDir = "screenshots";
    // From the working folder, as every path the user gives (the engine's own files resolve
    // relative paths against the application's folder).
    std::error_code absoluteError;
    const std::filesystem::path screenshotDir =
        std::filesystem::absolute(options.graphics.screenshotDir, absoluteError);
    if (!absoluteError)
        options.graphics.screenshotDir = screenshotDir.lexically_normal().string();
    options.graphics.screenshotMarks = GetFirstValueForArgument("-screenshot-marks");
    // The file may not exist yet (the fake servers append to it as they run), but a folder
    // would never be read: every mark would be dropped without a word.
    std::error_code marksError;
    if (!options.graphics.screenshotMarks.empty() &&
        std::filesystem::is_directory(options.graphics.screenshotMarks, marksError))
    {
        PrintConsole("player: --screenshot-marks takes a file, and %s is a folder\n",
                     options.graphics.screenshotMarks.c_str());
        return 1;
    }
    options.graphics.builtinResources = GetFirstValueForArgument("-builtin-resources");
    // The mix goes to a WAV file instead of the sound device.
    const std::string audioWav = GetFirstValueForArgument("-audio-wav");
    // Set when the file holds less than the run's mix; the run then ends with status 1.
    bool audioWavCut = false;
    if (!audioWav.empty())
    {
        // A file that cannot be written is said here, with its reason: the sound system would
        // only find that its output does not start, and play on without the file.
        if (const int reason = SoundMixFileProblem(audioWav); reason != 0)
        {
            PrintConsole("player: cannot write the sound mix to %s: %s\n", audioWav.c_str(),
                         std::strerror(reason));
            return 1;
        }
        AudioManager::SetOutput(AudioKit::kOutputWavWriter, audioWav, [&audioWavCut] { audioWavCut = true; });
    }
    // Headless is the default; "--headless" is accepted for the scripts that say so.
    options.graphics.window = HasCommandLineArgument("-window") && !HasCommandLineArgument("-headless");
    // Without a window to close, only a frame count would end the run.
    options.graphics.windowNeeded = options.graphics.window && options.frames < 0;
    AppController app(options);
    if (!app.DidFinishLaunching() || !app.DidBecomeActive())
        return app.GetExitStatus();
    auto next = std::chrono::steady_clock::now();
    // A signal during the start-up is taken before the first frame.
    int stopSignal = 0;
    while ((stopSignal = StopSignal()) == 0 && PumpRefresh(app, &PollPlayerWindow))
    {
        if (options.manualClock)
            continue;
        // In the background no refresh runs a frame: the loop sleeps until the window has
        // something to say (shown again, closed) instead of waking 60 times a second for
        // nothing. It still wakes now and then for a stop signal.
        if (!app.IsActive() && WaitForPlayerWindow(kBackgroundWaitMilliseconds))
        {
            next = std::chrono::steady_clock::now();
            continue;
        }
        next = NextRefreshTime(next, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
    }
    if (stopSignal != 0)
        PrintConsole("player: %s received, stopping\n", StopSignalName(stopSignal));
    app.WillTerminate();
    // Every part of the player that ran has read its settings by now: a key of the settings file
    // that none of them asked for (misspelt, say) is named.
    Settings::SayFileKeysNotRead();
    // The process ends here. A collection finds most script objects unreachable, but the
    // collector scans stacks conservatively and may keep a few; what those hold natively is
    // given back too.
    if (zrt::IsInitialized())
        zrt::FinalizeAllAtExit();
    // Stopped by a signal: the status a shell gives a process the signal ended (128 + its
    // number: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).
    if (stopSignal != 0)
        return 128 + stopSignal;
    if (audioWavCut)
    {
        PrintConsole("player: the sound mix in %s is cut short (the disk is full or the file cannot grow)\n",
                     audioWav.c_str());
        return 1;
    }
    return app.GetExitStatus();
}
