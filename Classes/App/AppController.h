#pragma once
// The application shell's controller: the process's life cycle (launch, activation,
// deactivation, termination) and the frame pump that stands where the display link stands.
// Headless: a refresh is one call of Refresh (the executable paces it at 60 Hz, tests call it
// directly, optionally on a manual clock that advances 1/60 s per refresh). Main thread only.
//
//   AppController app(options);
//   if (!app.DidFinishLaunching() || !app.DidBecomeActive())
//       return 1;                         // the failing step printed its message
//   while (app.Refresh()) {}
//   return app.GetExitStatus();

#include "Classes/App/PlayerGraphics.h"
#include "Runtime/Player/PlayerStartup.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct AppState;

struct AppOptions
{
    std::string dataFolder;         // empty: the application's data folder
    int64_t frames = -1;            // player frames to run, then terminate; -1: until game code quits
    bool manualClock = false;       // the engine's clock advances 1/60 s per refresh
    int32_t frameInterval = 0;      // refreshes per frame; 0: as the target frame rate asks
    bool scripting = true;          // start the script runtime
    bool memoryManager = true;      // the labelled allocators (tests keep the fallback heap)
    PlayerGraphicsOptions graphics; // the device (null unless chosen), screenshots, window
    int32_t surfaceWidth = 640;     // pixels of the drawable surface made at the first activation
    int32_t surfaceHeight = 480;
};

class AppController
{
public:
    explicit AppController(const AppOptions& options);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Launching finished: the whole engine starts (PlayerStartup: data folder, scripting,
    // the device and graphics areas, the game, the surface's size, the first scene). False,
    // exit status 1, when a step failed (its message printed; every started step stopped).
    [[nodiscard]] bool DidFinishLaunching();
    // The application is active: the pump runs frames; after a deactivation the paused
    // player resumes. False once the application has ended (or never started).
    [[nodiscard]] bool DidBecomeActive();
    // Pauses the player; the pump skips its ticks until the next activation.
    void WillResignActive();
    // The device warns that memory runs short: the assets nothing references are unloaded
    // (queued with the level loads) and the script heap is collected; what is shown stays.
    void DidReceiveMemoryWarning();
    // Shuts the engine down (once).
    void WillTerminate();
    // The drawable surface was (re)made at this size: the screen manager takes the size and
    // orientation, and the screen size goes to the render manager's window rectangle.
    void SurfaceSizeChanged(int32_t width, int32_t height);
    // What the window's events ask: a new size remakes the drawable surface at that size
    // (then as SurfaceSizeChanged); the mouse's finger, the pointer, the wheel and the keys
    // join the device's reports of the next frame (ReportShellWindowInput). A size the surface
    // cannot take is refused with an error and changes nothing. The window minimized or hidden
    // resigns active, shown again becomes active; its keyboard focus lost or gained is the
    // player's focus notice.
    void HandleWindowInput(const ShellWindowInput& input);

    // One screen refresh at 60 Hz. Every N-th refresh (N from the target frame rate) runs the
    // player loop unless the application is inactive or paused; the first refresh after an
    // activation runs it at once. False once the application
    // has ended: game code asked to quit, or the frame count was reached.
    [[nodiscard]] bool Refresh();

    [[nodiscard]] bool IsActive() const { return m_Active; }
    int64_t GetFramesRun() const { return m_FramesRun; }
    // 0 after a quit or the last frame; 1 after a failed start.
    int GetExitStatus() const { return m_ExitStatus; }
    const AppOptions& GetOptions() const { return m_Options; }

private:
    AppOptions m_Options;
    bool m_Launched = false;
    bool m_Active = false;
    bool m_Ended = false;
    int m_RefreshesSinceTick = 0;
    bool m_FrameDue = false; // the next refresh ticks whatever the interval
    int64_t m_FramesRun = 0;
    int m_ExitStatus = 0;
    std::unique_ptr<AppState> m_State;
};

// One turn of the executable's frame pump: what the window's poll (`poll`, false when it has
// nothing) has to say, then the refresh, whose frame therefore reads what the person did while
// the pump slept. False once the application has ended: the window asked to close (the engine
// then shut down), or the refresh answered false.
[[nodiscard]] bool PumpRefresh(AppController& app, bool (*poll)(ShellWindowInput&));

// Every argument after the program's is one of the player's options, and an option that takes
// a value has one; false, with the fault and the option list printed, otherwise.
[[nodiscard]] bool CheckPlayerArguments(int argc, const char* const* argv);

// The process entry: opens /dev/null on a standard stream it was started without
// (KeepStandardStreamsOpen) and takes relative user folders out of the environment
// (ForgetUnusableUserFolders), reads the options ("--data DIR", "--frames N", "--headless",
// "--manual-clock", "--device null|gles2|gles3" (gles2 when not given), "--window",
// "--screenshot-frames 1,60", "--screenshot-dir DIR", "--screenshot-marks FILE", "--builtin-resources DIR",
// "--audio-wav FILE": the mix written to a WAV file instead of the sound device; "--help" lists them,
// anything else is refused with that list), ignores SIGPIPE, runs the controller with the executable's 60 Hz
// pacing (none with the manual clock) and answers the process's exit status.
int RunPlayerMain(int argc, const char* const* argv);

// When the paced loop's next refresh is due after the one due at `due`, the loop's work for it
// having ended at `now`: one refresh interval on, or `now` when that has passed already. A
// refresh missed (a stall, a slow frame) is skipped as a display's is, not made up for by frames
// run back to back. It is never more than one interval after `now`, so a clock set back does not
// hold the frames until it catches up.
std::chrono::steady_clock::time_point NextRefreshTime(std::chrono::steady_clock::time_point due,
                                                      std::chrono::steady_clock::time_point now);
