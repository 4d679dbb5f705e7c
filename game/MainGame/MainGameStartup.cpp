#include "game/MainGame/MainGameStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/ShopPanel.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/MainGameState.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace
{
// A lost game connection: the main game's tip while it runs, the hall's otherwise.
void OnLostConnectionInGames(const std::string& sceneName)
{
    MainGameFields* fields = GetMainGameFields();
    GamePanelController_Phone* game = fields != nullptr ? fields->gamepanelcontroller : nullptr;
    if (sceneName == "3_TAVO" && ZemraEngine::Object::Alive(game))
        game->TestConnection();
    else
        HallPanelController_Phone::OnLostConnection(sceneName);
}

// The device shell switched music and sound: the main game's settings toggles show it while it
// runs (its controller goes with its scene), the hall's otherwise.
void ShowStoredSwitchesInGames(const std::string& sceneName)
{
    MainGameFields* fields = GetMainGameFields();
    GamePanelController_Phone* game = fields != nullptr ? fields->gamepanelcontroller : nullptr;
    if (ZemraEngine::Object::Alive(game))
        game->isPlay_Music_Sound();
    else
        HallPanelController_Phone::ShowStoredSwitches(sceneName);
}

// The shop closed over the main game: its controls follow auto play again.
void RestoreControlsAfterShop()
{
    MainGameFields* fields = GetMainGameFields();
    if (GamePanelController_Phone* game = fields != nullptr ? fields->gamepanelcontroller : nullptr;
        ZemraEngine::Object::Alive(game))
        game->isTrusteeship();
}

void StartMainGame()
{
    RegisterMainGameClasses();
    GlobalPanelBehaviour::SetLostConnectionHandler(&OnLostConnectionInGames);
    GlobalPanelBehaviour::SetSwitchesShownHandler(&ShowStoredSwitchesInGames);
    PropsPanelBehaviour::SetMainGameCloseCheck(&RestoreControlsAfterShop);
}

void StopMainGame()
{
    GlobalPanelBehaviour::SetLostConnectionHandler(&HallPanelController_Phone::OnLostConnection);
    GlobalPanelBehaviour::SetSwitchesShownHandler(&HallPanelController_Phone::ShowStoredSwitches);
    if (MainGameFields* fields = GetMainGameFields())
        fields->gamepanelcontroller = nullptr;
    PropsPanelBehaviour::SetMainGameCloseCheck(nullptr);
}
} // namespace

void RegisterMainGameStartup()
{
    // The lobby's state keeps the slots the main game fills in; the main game's own state
    // next. Both outlive the main game's step, whose clean-up runs before theirs.
    RegisterLobbyStateStartup();
    RegisterMainGameStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "main game", &StartMainGame, &StopMainGame);
}
