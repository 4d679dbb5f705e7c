#pragma once
// The game managers the game-managers target reads: byte 0 of an input picks the class
// (modulo the count), the rest is the manager's stored bytes. The object model starts once per
// process through the start-up driver, up to the game-code level.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>

constexpr int32_t kFuzzGameManagerClasses[] = {ClassID(TagManager), ClassID(BuildSettings),
                                               ClassID(InputManager), ClassID(PlayerSettings),
                                               ClassID(QualitySettings)};

inline void StartGameManagerObjectModelOnce()
{
    static const bool s_Started = []
    {
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterInputClasses();
        Zemra::RegisterSettingsClasses();
        RunStartupOrAbort(StartupLevel::GameCode);
        return true;
    }();
    (void)s_Started;
}

inline Object* CreateFuzzGameManager(int32_t classId)
{
    StartGameManagerObjectModelOnce();
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}
