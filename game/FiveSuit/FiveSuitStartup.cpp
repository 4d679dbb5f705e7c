#include "game/FiveSuit/FiveSuitStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FiveSuitBehaviours.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"

namespace
{
// Each controller reacts only while its own scene is loaded.
void FiveSuitLostConnection(const std::string& sceneName)
{
    HallPanelController_Phone::OnLostConnection(sceneName);
    FivePanelController_Phone::OnLostConnection(sceneName);
}

void StartFiveSuit()
{
    RegisterFiveSuitClasses();
    GlobalPanelBehaviour::SetLostConnectionHandler(&FiveSuitLostConnection);
}

void StopFiveSuit()
{
    ResetFiveSuitBehaviours();
    GlobalPanelBehaviour::SetLostConnectionHandler(&HallPanelController_Phone::OnLostConnection);
}
} // namespace

void RegisterFiveSuitStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "five-suit", &StartFiveSuit, &StopFiveSuit);
}
