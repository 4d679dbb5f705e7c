#pragma once
// The asset lists the asset-lists target reads: byte 0 of an input picks the class (modulo
// the count), the rest is the object's stored bytes. The object model starts once per
// process through the start-up driver, up to the game-code level.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>

constexpr int32_t kFuzzAssetListClasses[] = {ClassID(PreloadData), ClassID(AssetBundle)};

inline Object* CreateFuzzAssetList(int32_t classId)
{
    static const bool s_Started = []
    {
        Zemra::RegisterGameCodeStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
        return true;
    }();
    (void)s_Started;
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}
