#pragma once
// The engine with every stored class the player has (the player's areas through their own
// start-up, on the null graphics device, without the script runtime) and a manager of each
// kind in its slot, as the player has them (but the scripting manager: tools and tests read
// scripts without one), started once per process for the stored-classes target and its seed
// writer; and the list of the classes an input may name: every concrete, implemented class,
// by class ID.

#include "Classes/App/AppController.h"
#include "Classes/App/PlayerGraphics.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "base/Utilities/StartupDriver.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Class IDs, ascending.
inline const std::vector<int32_t>& StartStoredClassesEngine()
{
    static const std::vector<int32_t> s_Classes = []
    {
        // The player's own areas (the null device), without the game's scripts; the shell's state
        // they keep lives with an application controller of the process, never launched.
        static AppController s_Shell{AppOptions()};
        RegisterPlayerAreas(PlayerGraphicsOptions(), false);
        Zemra::RegisterInputClasses();
        Zemra::RegisterSettingsClasses();
        Zemra::RegisterMonoClasses();
        if (!StartupDriver::Run(StartupLevel::Graphics))
            std::abort();
        for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
        {
            const int32_t classId = StringToClassId(GetGameManagerSlotClassName(slot));
            const ClassRecord* record = FindClassRecord(classId);
            if (slot == ManagerContext_MonoManager || GetGameManager(slot) != nullptr || record == nullptr ||
                record->isAbstract || IsPlaceholderClass(classId))
                continue;
            SetGameManager(slot, CreateGameManagerFromCode(classId));
        }
        std::vector<int32_t> classes;
        FindAllDerivedClasses(ClassID(Object), &classes, true);
        classes.erase(
            std::remove_if(classes.begin(), classes.end(), [](int32_t id) { return IsPlaceholderClass(id); }),
            classes.end());
        std::sort(classes.begin(), classes.end());
        return classes;
    }();
    return s_Classes;
}
