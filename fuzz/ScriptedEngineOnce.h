#pragma once
// The engine of a fuzz target whose objects are script objects: with the areas the target
// registered, the scripting start-up as the player registers it (the runtime with every area's
// internal calls and the engine API's classes) runs up to the graphics level, and a scripting
// manager over the images named sits in its slot, not yet woken.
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
    RegisterScriptedEngineStartup();
    if (!StartupDriver::Run(StartupLevel::Graphics))
        std::abort();
    auto* manager = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    manager->SetAssemblyNames(images);
    SetGameManager(ManagerContext_MonoManager, manager);
    return manager;
}
