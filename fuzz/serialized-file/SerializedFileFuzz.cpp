// A serialized file taken from memory blocks, then every object it lists read through the
// persistent manager with the real game-object classes (and placeholders for the classes
// not built), awoken, and deleted again. The engine starts once; after each input every
// object is deleted and the persistent manager replaced, so no input sees what another read.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const char* const kPath = "level0";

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = []
    {
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        return StartupDriver::Run(StartupLevel::GameCode);
    }();
    if (!s_Started)
        __builtin_trap();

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
    ResetPersistentManagerForTests();
    return 0;
}
