#pragma once
// Levels: mapping a level name or index to its files, the objects kept across replacing
// loads, unloading the current scene, and integrating a loaded level (replacing, additive,
// or the main data). Main thread only.
//
// A level is read through the persistent manager synchronously (LoadLevelNow); the
// preload queue will take over reading and call the same integration functions.

#include <cstdint>
#include <string>

class AwakeFromLoadQueue;
class Object;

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
bool GetLevelPathsForLoading(const std::string& name, int32_t index, std::string& levelPath,
                             std::string& sharedAssetsPath, int32_t& resolvedIndex);
bool IsStreamedLevelLoaded(const std::string& name);
// Appends the object's instance ID (0 for none); duplicates are not checked.
void DontDestroyOnLoad(Object* object);

void PlayerLoadLevel(int32_t index, const std::string& fileName, AwakeFromLoadQueue& queue);
void FinishLevelLoad(const std::string& fileName, AwakeFromLoadQueue& queue);
void FinishLevelLoad2(const std::string& fileName, AwakeFromLoadQueue& queue);
void PlayerLoadMainData(AwakeFromLoadQueue& queue);
// Destroys every scene object without DontSave, then the level managers; prints the time.
void UnloadScene();
std::string GetLoadedLevelName();
int32_t GetLoadedLevelIndex();
void LevelLoadedHook(const std::string& fileName);
void SceneUnloadedHook();
// The preload thread's wait when it has nothing to do.
void Sleep20ms();

void ResetLevelLoaderState(int32_t index);

// Reads the level file and integrates it in the given mode now: the synchronous road the
// scripting API's LoadLevel and the first scene take until the preload queue exists.
// False (nothing changed) when the level is not in the build.
bool LoadLevelNow(const std::string& name, int32_t index, LevelLoadMode mode);
// The first scene: the level state at 0, "mainData" integrated as the main data, time reset.
void PlayerLoadFirstLevel();
