#include "game/MainGame/MainGameStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/MainGame/GamePanelController.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace
{
// A lost game connection: the main game's tip while it runs, the hall's otherwise.
void OnLostConnectionInGames(const std::string& sceneName)
{
    GamePanelController_Phone* game = GamePanelController_Phone::gamepanelcontroller;
    if (sceneName == "3_TAVO" && ZemraEngine::Object::Alive(game))
        game->TestConnection();
    else
        HallPanelController_Phone::OnLostConnection(sceneName);
}

void StartMainGame()
{
    RegisterMainGameClasses();
    GlobalPanelBehaviour::SetLostConnectionHandler(&OnLostConnectionInGames);
}

void StopMainGame()
{
    GlobalPanelBehaviour::SetLostConnectionHandler(&HallPanelController_Phone::OnLostConnection);
    GamePanelController_Phone::gamepanelcontroller = nullptr;
}
} // namespace

void RegisterMainGameStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "main game", &StartMainGame, &StopMainGame);
}
