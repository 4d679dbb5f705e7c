#include "game/BonusGame/BonusGameStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"

namespace
{
// The shared panel's watch hands a lost connection to one handler: the loaded scene's
// controller among the hall's and the bonus game's takes it.
void OnLostConnectionInScene(const std::string& sceneName)
{
    HallPanelController_Phone::OnLostConnection(sceneName);
    SearchPanelController_Phone::OnLostConnection(sceneName);
}

void StartBonusGame()
{
    RegisterBonusGameClasses();
    GlobalPanelBehaviour::SetLostConnectionHandler(&OnLostConnectionInScene);
}
} // namespace

void RegisterBonusGameStartup()
{
    // After the lobby's step, whose handler (the hall's alone) this one extends.
    StartupDriver::Register(StartupLevel::Scripting, "bonus game", &StartBonusGame, nullptr);
}
