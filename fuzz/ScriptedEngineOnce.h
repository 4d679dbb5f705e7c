#pragma once
// The engine of a fuzz target whose objects are script objects: the areas the target
// registered run to the game-code level, the script runtime starts with the engine API's
// classes (their internal calls are in the table by then), the areas run on to the graphics
// level, and a scripting manager over the images named sits in its slot, not yet woken.
// Call once per process (from a function static).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

inline MonoManager* RunScriptedFuzzEngine(const std::vector<std::string>& images)
{
    if (!StartupDriver::Run(StartupLevel::GameCode))
        std::abort();
    StartScriptingApiOnce();
    if (!StartupDriver::Run(StartupLevel::Graphics))
        std::abort();
    auto* manager = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    manager->SetAssemblyNames(images);
    SetGameManager(ManagerContext_MonoManager, manager);
    return manager;
}
