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
    int32_t m_LoadedLevelIndex = -1;
    std::vector<int32_t> m_DontDestroyOnLoad;
    bool m_LoadedByName = false;
    std::string m_LoadedLevelName;
    // The streamed level a queued load resolved by name.
    std::string m_PendingLevelName;
};

struct PlayerScreenshotRequest
{
    std::string path;
    int32_t superSize = 1;
    ScreenshotSaved saved = nullptr;
};

struct PlayerLoopState
{
    bool m_LoopRunning = false;
    int32_t m_PauseState = 0;
    // -1 until the first focus notice decides it from the content's version.
    int32_t m_SendFocusMessages = -1;
    int32_t m_TargetFrameRate = -1;
    int32_t m_FrameIndex = 0;
    PlayerFrameStats m_FrameStats;
    PlayerShellHooks m_Shell;
    std::vector<PlayerScreenshotRequest> m_Screenshots;
    bool m_EndAfterFatalError = false;
};

struct PlayerRunState
{
    PlayerLoopState m_Loop;
    LevelLoaderState m_Levels;
    UserAuthorizationManager m_Authorization;
    HardwareStatsRequestRef m_HardwareStatsRequest;
    // What level loading needs of the lightmap settings (SetLightmapSettingsOperations), and
    // whether the "lightmap operations" step installed the player's own (not a caller's).
    LightmapSettingsOperations m_LightmapOperations;
    bool m_InstalledLightmapOperations = false;
    // The opener Application.OpenURL hands addresses to (SetURLOpener); null: the system's.
    std::atomic<URLOpener> m_URLOpener{nullptr};
};

// Null while the player is not started.
PlayerRunState* GetPlayerRunState();
// Registered by the player's start-up before its other steps.
void RegisterPlayerRunStateStartup();
