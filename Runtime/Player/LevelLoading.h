#pragma once
// Levels: mapping a level name or index to its files, the objects kept across replacing
// loads, unloading the current scene, and integrating a loaded level (replacing, additive,
// or the main data). Main thread only.
//
// A level is read on the preload queue's loading thread (PreloadLevelOperation), which hands
// it to the integration functions below on the main thread.

#include "base/Utilities/Expected.h"

#include <cstdint>
#include <string>

class AwakeAfterLoadQueue;
class Object;
class PreloadManagerOperation;

// Load modes of a level-load operation.
enum LevelLoadMode : int32_t
{
    kLoadLevelReplacing = 0,
    kLoadLevelAdditive = 1,
    kLoadMainData = 2,
    kLoadLevelAdditiveSecond = 5,
};

// Which files a load reads. index -1 looks the name up (a streamed scene first). False
// (and an error logged) when the level is not in the build; the outputs stay "" and -1.
[[nodiscard]] bool GetLevelPathsForLoading(const std::string& name, int32_t index, std::string& levelPath,
                                           std::string& sharedAssetsPath, int32_t& resolvedIndex);
[[nodiscard]] bool IsStreamedLevelLoaded(const std::string& name);
// Appends the object's instance ID (0 for none); duplicates are not checked.
void DontDestroyOnLoad(Object* object);

void PlayerLoadLevel(int32_t index, const std::string& fileName, AwakeAfterLoadQueue& queue);
void FinishLevelLoad(const std::string& fileName, AwakeAfterLoadQueue& queue);
void FinishLevelLoad2(const std::string& fileName, AwakeAfterLoadQueue& queue);
void PlayerLoadMainData(AwakeAfterLoadQueue& queue);
// Destroys every scene object without DontSave, then the level managers; prints the time.
void UnloadScene();
std::string GetLoadedLevelName();
int32_t GetLoadedLevelIndex();
void LevelLoadedHook(const std::string& fileName);
void SceneUnloadedHook();
// The preload thread's wait when it has nothing to do.
void Sleep20ms();

// Queues the load of a level on the preload manager; null (nothing queued, the look-up's
// error logged) when the level is not in the build. The caller owns one reference.
// mustCompleteNextFrame: the next frame's preload update finishes it (a blocking load).
PreloadManagerOperation* LoadLevelAsync(const std::string& name, int32_t index, LevelLoadMode mode,
                                        bool mustCompleteNextFrame);
// Queues the load and waits for the whole preload queue. A failure (nothing changed; the
// look-up's error logged) when the level is not in the build.
Status LoadLevelNow(const std::string& name, int32_t index, LevelLoadMode mode);
// The first scene: the level state at 0, "mainData" with "sharedassets0.assets" loaded as the
// main data through the preload queue, time reset.
void PlayerLoadFirstLevel();

// What level loading needs of the lightmap settings (the level manager that lists a scene's
// lightmaps); the lightmap area installs it when it starts. Empty: an additive level's
// lightmap settings are dropped without merging. They are the running player's
// (PlayerRunState.h): set outside a run, they are dropped.
struct LightmapSettingsOperations
{
    int32_t (*getLightmapCount)(Object& settings) = nullptr;
    int32_t (*getLightmapsMode)(Object& settings) = nullptr;
    // Appends the loaded settings' lightmaps to the current ones.
    void (*appendLightmaps)(Object& current, Object& loaded) = nullptr;
};
void SetLightmapSettingsOperations(const LightmapSettingsOperations& operations);
[[nodiscard]] bool HasLightmapSettingsOperations();
