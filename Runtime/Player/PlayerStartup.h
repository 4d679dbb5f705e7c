#pragma once
// The player's start-up and shutdown through the start-up driver. One call starts the
// engine from a data folder, one call stops it; the shell, the tests and the benchmarks use
// the same calls:
//
//   PlayerStartupOptions options;
//   options.dataFolder = "/path/to/Data";
//   if (!PlayerStartup(options))          // a failing step printed its message
//       return 1;
//   while (...) PlayerLoop(false, true, nullptr);
//   PlayerShutdown();                     // quit notice, every object destroyed, all stopped
//
// The shell's two-step form is the same sequence split at the graphics level:
// PlayerInitEngineNoGraphics, PlayerInitEngineGraphics, PlayerStartFirstScene, then
// PlayerCleanup. Main thread only.

#include <cstdint>
#include <string>

struct PlayerStartupOptions
{
    // Empty: the application's data folder (option -datafolder, setting "folders.data").
    std::string dataFolder;
    // The bundle folder holding "Data/zemra default resources".
    std::string applicationFolder;
    // Start the graphics side (device, the remaining global managers) and the first scene.
    bool graphics = true;
    // Start the script runtime and bridge (the scripting level).
    bool scripting = false;
    // The labelled allocators (the player); tests keep the fallback heap for the sanitizers.
    bool memoryManager = false;
};

// Registers every step of the player with the driver (and the areas below it). Class
// implementations of other areas are provided before this, as for any start-up.
void RegisterPlayerStartup(const PlayerStartupOptions& options);
// Registers and runs the driver up to the shell level (graphics) or the scripting level.
// False when a step failed; its message was printed and PlayerShutdown still stops what ran.
bool PlayerStartup(const PlayerStartupOptions& options);
// PlayerCleanup(true, true): the quit notice, then every step's clean-up.
void PlayerShutdown();

// The two-step form. The folders' form starts scripting and the memory manager, as the
// player does; the options' form leaves that to the caller (tests keep the fallback heap).
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineNoGraphics(const PlayerStartupOptions& options);
bool PlayerInitEngineGraphics();
void PlayerStartFirstScene();
// Pauses, sends "OnApplicationQuit" (once the player settings exist); false when a script
// cleared the quit flag of a quit that was not forced (the player keeps running). With
// unloadEngine every object is destroyed and the driver shuts down.
bool PlayerCleanup(bool unloadEngine, bool forceQuit);

// Destroys every engine object in ordered passes: scene game objects (DontSave ones last),
// then the other objects except game managers, then the managers from the highest slot
// down, then whatever remains; every game-manager slot ends empty.
void CleanupAllObjects();
// ASCII capitals to small letters in place; every other byte unchanged.
void ToLowerInPlace(std::string& text);
