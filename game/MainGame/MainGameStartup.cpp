#include "game/MainGame/MainGameStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/MainGame/GamePanelController.h"

void RegisterMainGameStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "main game", &RegisterMainGameClasses, nullptr);
}
