#include "game/BonusGame/BonusGameStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"

namespace
{
// The handler the bonus game's extends: the other scenes' (the hall's, a game's).
GlobalPanelBehaviour::LostConnectionHandler s_OtherScenes = nullptr;

// The shared panel's watch hands a lost connection to one handler: the other scenes' handler
// and the bonus game's each take it while their own scene is loaded.
void OnLostConnectionInScene(const std::string& sceneName)
{
    if (s_OtherScenes != nullptr)
        s_OtherScenes(sceneName);
    SearchPanelController_Phone::OnLostConnection(sceneName);
}

void StartBonusGame()
{
    RegisterBonusGameClasses();
    s_OtherScenes = GlobalPanelBehaviour::GetLostConnectionHandler();
    GlobalPanelBehaviour::SetLostConnectionHandler(&OnLostConnectionInScene);
}

void StopBonusGame()
{
    if (GlobalPanelBehaviour::GetLostConnectionHandler() == &OnLostConnectionInScene)
        GlobalPanelBehaviour::SetLostConnectionHandler(s_OtherScenes);
    s_OtherScenes = nullptr;
}
} // namespace

void RegisterBonusGameStartup()
{
    // After the steps that set the other scenes' handler (the lobby's, a game's), which this
    // one extends.
    StartupDriver::Register(StartupLevel::Scripting, "bonus game", &StartBonusGame, &StopBonusGame);
}
