#include "game/Stone/StoneStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/Stone/StoneBehaviours.h"

void RegisterStoneStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "stone", &RegisterStoneClasses, &ResetStoneBehaviours);
}
