#pragma once
// The player's start-up and shutdown through the start-up driver: its only two entry points.
// One call starts the engine from a data folder, one call stops it; the shell, the tests and
// the benchmarks use the same calls. The areas the player runs beyond its own (devices,
// shaders, textures, rendering, fonts, the game) register their start-up from the option
// `registerAreas`, which runs after the player's own steps up to the scripting level and
// before its graphics steps:
//
//   PlayerStartupOptions options;
//   options.dataFolder = "Data";           // relative to the working folder, or absolute
//   options.registerAreas = [] {
//       RegisterGLESDeviceStartup(device); // the caller's choice of device, then the areas
//       Zemra::RegisterFontStartup();
//   };
//   if (!PlayerStartup(options))           // a failing step printed its message; every
//       return 1;                          // started step was stopped again
//   while (...) PlayerLoop(false, true, nullptr);
//   PlayerShutdown();                      // quit notice, every object destroyed, all stopped
//
// Main thread only.

#include "base/Utilities/PlatformClock.h"

#include <cstdint>
#include <functional>
#include <string>

struct PlayerStartupOptions
{
    // Empty: the application's data folder (option -datafolder, setting "folders.data").
    // A relative folder is taken from the working folder at start-up.
    std::string dataFolder;
    // The bundle folder holding "Data/zemra default resources".
    std::string applicationFolder;
    // Start the graphics side (the remaining global managers) and the first scene.
    bool graphics = true;
    // Start the script runtime and bridge (the scripting level).
    bool scripting = false;
    // The labelled allocators (the player); tests keep the fallback heap for the sanitizers.
    bool memoryManager = false;
    // The clock the engine's time reads while the player runs; null: the one in place
    // (CLOCK_MONOTONIC unless replaced).
    MonotonicClockSource clock = nullptr;
    // Registers the other areas' start-up (a device first when graphics are wanted: without
    // one the null device stands in). Runs after the player registered its steps up to the
    // scripting level, so an area's scripting step runs once the runtime is up, and before
    // the player's graphics steps, which find the device, shaders and textures started.
    std::function<void()> registerAreas;
};

// Registers the player's steps (and the areas below it) and runs the driver up to the shell
// level (graphics) or the scripting level. False when a step failed: its message was
// printed and every step that had started was stopped again (the driver is empty).
[[nodiscard]] bool PlayerStartup(const PlayerStartupOptions& options);
// Pauses and sends "OnApplicationQuit" (once the player settings exist). A quit that is not
// forced and that a script cancelled (it cleared the quit flag) answers false: the player
// keeps running. Otherwise every object is destroyed, every step stopped, and true. Does
// nothing (true) when the player is not running.
[[nodiscard]] bool PlayerShutdown(bool forceQuit = true);

// Destroys every engine object in ordered passes: scene game objects (DontSave ones last),
// then the other objects except game managers, then the managers from the highest slot
// down, then whatever remains; every game-manager slot ends empty.
void CleanupAllObjects();
// ASCII capitals to small letters in place; every other byte unchanged.
void ToLowerInPlace(std::string& text);
