#pragma once
// One frame of the engine, the player's pause and focus state, the target frame rate and
// the frame timing record the shell reads at the present. Main thread only.
//
// What the loop keeps is the running player's (PlayerRunState.h): each start begins with pause
// 0, focus undecided, rate -1, frame index 0 and zero sums; outside a run no frame runs
// (PlayerLoop logs and answers false), setters change nothing and getters answer those values.
//
// The frame's order is fixed (docs/ARCHITECTURE.md, "The frame"): the engine core's own
// work runs here directly; optional areas run from the per-frame hook stages
// (base/Utilities/FrameHooks.h) at their places, an empty stage costing one test.

#include <cstdint>
#include <string>

// Durations in ticks of the monotonic clock (nanoseconds here), summed over one frame.
struct PlayerFrameStats
{
    int64_t fixedBehaviourTicks = 0;
    int64_t physicsTicks = 0;
    int64_t behaviourTicks = 0;
    int64_t delayedCallTicks = 0;
    int64_t skinningTicks = 0;
    int64_t animationTicks = 0;
    int64_t renderTicks = 0;
    int32_t fixedStepCount = 0;
};

// What the present hands to the shell: the player's sums and ten counters of the device.
struct ZemraFrameStats
{
    int64_t fixedBehaviourTicks;
    int64_t physicsTicks;
    int64_t behaviourTicks;
    int64_t delayedCallTicks;
    int64_t skinningTicks;
    int64_t animationTicks;
    int64_t renderTicks;
    int64_t deviceDrawTime;
    int64_t deviceBatchingTime;
    int32_t fixedStepCount;
    int64_t deviceFrameCounter;
    int32_t drawCalls;
    int32_t triangles;
    int32_t vertices;
    int64_t presentCounter;
    int32_t batches;
    int32_t batchedDrawCalls;
    int32_t batchedTriangles;
};

// Runs twice per frame when given to PlayerLoop (after the renderer updates and after the
// update manager).
class PlayerFrameHook
{
public:
    virtual ~PlayerFrameHook() = default;
    virtual void Run() = 0;
};

// The shell's side of the player; each entry may be empty (skipped). They belong to the
// player's run (PlayerRunState.h): the shell fills them once the player's state is made and
// they end with it.
struct PlayerShellHooks
{
    void (*presentFrame)(const ZemraFrameStats* stats) = nullptr; // asks the shell to present
    void (*framerateChanged)(int32_t rate) = nullptr;             // display-link interval
    void (*onPlayerUnpaused)() = nullptr;
    void (*resetPlatformInput)() = nullptr;
    void (*resetInput)() = nullptr;   // at quit
    void (*hideKeyboard)() = nullptr; // before a replacing level load
};
void SetPlayerShellHooks(const PlayerShellHooks& hooks);
const PlayerShellHooks& GetPlayerShellHooks();

// True when the frame ran or a recursive call was refused; false when the frame was
// skipped because the graphics device is lost. batchMode skips the cursor check,
// rendering and the device frame; performRendering false skips every stage that needs
// the device (also taken as false while no device exists).
[[nodiscard]] bool PlayerLoop(bool batchMode, bool performRendering, PlayerFrameHook* frameHook);
// Renders the cameras and the immediate GUI into the device frame (PlayerLoop's render block).
void PlayerRender();

PlayerFrameStats* GetFrameStats();
// Fills the shell's record from the frame stats and the device and asks the shell to
// present (the devices' present step).
void PresentFrameIOS();

// 0 running, 2 paused (another value is refused with an error). On a change once the build
// settings exist: the audio pauses or resumes, then the time manager hears of it, then
// "OnApplicationPause" goes to every object and the preferences reach their file.
void SetPlayerPause(int32_t state);
int32_t GetPlayerPause();
// Sets the state without any notice (the quit sequence pauses the player this way).
void SetPlayerPauseState(int32_t state);
// "OnApplicationFocus", only for content newer than 2.6.1f3.
void SendApplicationFocus(bool focused);

int32_t GetTargetFrameRate();
void SetTargetFrameRate(int32_t rate);
// Screenshots. A request waits for the shell's next present, which asks IsScreenshotRequested
// and then calls UpdateCaptureScreenshot: the cameras, the immediate GUI and the overlay
// canvases are rendered again into the frame and read back, as superSize x superSize tiles
// (each camera's projection narrowed to its tile) for an image superSize times the screen's
// size, and saved as an RGB PNG at `path` ("Failed to store screen shot" when that fails).
// `saved`, when given, hears each request's outcome, with the save's own words when the file
// could not be written (empty when the frame could not be captured). Main thread only.
using ScreenshotSaved = void (*)(const std::string& path, bool saved, const std::string& failure);
void RequestScreenshot(const std::string& path, int32_t superSize = 1, ScreenshotSaved saved = nullptr);
[[nodiscard]] bool IsScreenshotRequested();
void UpdateCaptureScreenshot();

// Incremented at the end of every frame.
int32_t GetPlayerFrameIndex();
// The quit flag game code sets (the input manager's); the shell checks it after each frame.
[[nodiscard]] bool IsQuitRequested();
// A failure the player cannot go on after (a data file it loads missing or damaged): the
// message is logged as an error, and the shell ends the process with status 1 after the frame.
void EndAfterFatalError(const std::string& message);
[[nodiscard]] bool IsEndAfterFatalErrorRequested();
