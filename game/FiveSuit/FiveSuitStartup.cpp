#include "game/FiveSuit/FiveSuitStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/FiveSuit/FiveSuitBehaviours.h"

namespace
{
void StartFiveSuit()
{
    RegisterFiveSuitClasses();
    HookFiveSuitIntoTheRun();
}

void StopFiveSuit()
{
    UnhookFiveSuitFromTheRun();
}
} // namespace

void RegisterFiveSuitStartup()
{
    // The state first: it outlives the game's step, whose clean-up runs before its own.
    RegisterFiveSuitStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "five-suit", &StartFiveSuit, &StopFiveSuit);
}
