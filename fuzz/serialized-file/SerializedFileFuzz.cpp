// A serialized file taken from memory blocks, read in two ways with the real game-object
// classes (and placeholders for the classes not built):
// - every object it lists read through the persistent manager one by one, awoken, and deleted
//   again;
// - read as a level is: all its objects on the loading thread as scene objects with
//   preallocated IDs, awoken and activated in one sorted pass, then the scene unloaded as the
//   next level load unloads it.
// The areas start once for the process; after each reading every object it made is deleted and
// its file unloaded, so no reading sees what another read.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const char* const kPath = "level0";
const char* const kLevelPath = "level1";

// Components first: a game object's deletion reaches into its components.
void DeleteEveryObject()
{
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    SetPersistentManagerInterface(nullptr);
    for (int32_t classId : {ClassID(Component), ClassID(Object)})
    {
        std::vector<Object*> objects;
        FindObjectsOfClassId(classId, &objects, false);
        for (Object* object : objects)
            DeleteObject(object);
    }
    SetPersistentManagerInterface(manager);
}

void* ReadLevelOnLoadingThread(void* queue)
{
    PersistentManager& manager = GetPersistentManager();
    if (manager.LoadFileCompletelyThreaded(kLevelPath, nullptr, nullptr, -1, true, nullptr))
        manager.MoveThreadLoadedToQueue(*static_cast<AwakeAfterLoadQueue*>(queue));
    return nullptr;
}

void LoadActivateAndUnloadLevel(const uint8_t* data, size_t size)
{
    FuzzBlocks blocks(data, size, kSerializedFileCacheBlockSize);
    PersistentManager& manager = GetPersistentManager();
    if (!manager.LoadStreamFromMemory(kLevelPath, blocks.Blocks(), 0, size))
        return;
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    Thread loading;
    loading.SetName(kPreloadThreadName);
    loading.Run(&ReadLevelOnLoadingThread, &queue, kPreloadThreadStackSize);
    loading.WaitForExit();
    queue.RegisterInstanceIDs();
    AwakeQueuedObjectsForLevel(queue);
    queue.Clear();
    UnloadScene();
    manager.UnloadStream(kLevelPath);
}

// Once for the process: starting and stopping the object model, the loading layer and the game
// code for each input took forty times the reading itself.
void StartAreasOnce()
{
    static const bool started = []
    {
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        return StartupDriver::Run(StartupLevel::GameCode);
    }();
    if (!started)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartAreasOnce();
    FuzzBlocks blocks(data, size, kSerializedFileCacheBlockSize);
    PersistentManager& manager = GetPersistentManager();
    if (manager.LoadStreamFromMemory(kPath, blocks.Blocks(), 0, size))
    {
        std::vector<int32_t> localIds;
        if (SerializedFile* file = manager.GetSerializedFileForPath(kPath))
            file->ListObjectIDs(localIds);
        for (int32_t localId : localIds)
            PPtrToObject(manager.GetInstanceIDForPathAndLocalID(kPath, localId));
        DeleteEveryObject();
        manager.UnloadStream(kPath);
    }
    DeleteEveryObject();

    LoadActivateAndUnloadLevel(data, size);
    DeleteEveryObject();
    return 0;
}
