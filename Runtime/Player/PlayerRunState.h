#pragma once
// What the player keeps while it runs: the loop's pause, focus, rate and frame count, its frame
// sums, the shell's hooks and the screenshots asked for, the level loader's record of the loaded
// level and the objects kept across loads, the permission requests, the hardware report in
// flight and the lightmap operations level loading uses and the address opener. One object that the player's
// first start-up step ("player state", core level) makes and its clean-up ends, so a second
// start finds nothing of the first. Main thread only.

#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/OpenURL.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/iPhone/HardwareStatistics.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct LevelLoaderState
{
    // The build index of the loaded level; -1 before the first, or for a streamed level.
    int32_t loadedLevelIndex = -1;
    std::vector<int32_t> dontDestroyOnLoad;
    bool loadedByName = false;
    std::string loadedLevelName;
    // The streamed level a queued load resolved by name.
    std::string pendingLevelName;
};

struct PlayerScreenshotRequest
{
    std::string path;
    int32_t superSize = 1;
    ScreenshotSaved saved = nullptr;
};

struct PlayerLoopState
{
    bool loopRunning = false;
    int32_t pauseState = 0;
    // -1 until the first focus notice decides it from the content's version.
    int32_t sendFocusMessages = -1;
    int32_t targetFrameRate = -1;
    int32_t frameIndex = 0;
    PlayerFrameStats frameStats;
    PlayerShellHooks shell;
    std::vector<PlayerScreenshotRequest> screenshots;
    bool endAfterFatalError = false;
};

struct PlayerRunState
{
    PlayerLoopState loop;
    LevelLoaderState levels;
    UserAuthorizationManager authorization;
    HardwareStatsRequestRef pendingReport;
    // What level loading needs of the lightmap settings (SetLightmapSettingsOperations), and
    // whether the "lightmap operations" step installed the player's own (not a caller's).
    LightmapSettingsOperations lightmapOperations;
    bool installedLightmapOperations = false;
    // The opener Application.OpenURL hands addresses to (SetURLOpener); null: the system's.
    std::atomic<URLOpener> urlOpener{nullptr};
};

// Null while the player is not started.
PlayerRunState* GetPlayerRunState();
// Registered by the player's start-up before its other steps.
void RegisterPlayerRunStateStartup();
