#include "game/BonusGame/BonusGameStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/BonusGameState.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyStartup.h"

namespace
{
// The one pointer to the running bonus game: set by the start-up step, cleared by its
// clean-up. Main thread only.
BonusGameState* s_BonusGame = nullptr;

// The shared panel's watch hands a lost connection to one handler: the other scenes' handler
// and the bonus game's each take it while their own scene is loaded.
void OnLostConnectionInScene(const std::string& sceneName)
{
    if (s_BonusGame != nullptr && s_BonusGame->m_OtherScenes != nullptr)
        s_BonusGame->m_OtherScenes(sceneName);
    SearchPanelController_Phone::OnLostConnection(sceneName);
}

void StartBonusGame()
{
    RegisterBonusGameClasses();
    if (s_BonusGame != nullptr)
        return;
    s_BonusGame = new BonusGameState();
    s_BonusGame->m_OtherScenes = GlobalPanelBehaviour::GetLostConnectionHandler();
    GlobalPanelBehaviour::SetLostConnectionHandler(&OnLostConnectionInScene);
}

void StopBonusGame()
{
    if (s_BonusGame == nullptr)
        return;
    if (GlobalPanelBehaviour::GetLostConnectionHandler() == &OnLostConnectionInScene)
        GlobalPanelBehaviour::SetLostConnectionHandler(s_BonusGame->m_OtherScenes);
    delete s_BonusGame;
    s_BonusGame = nullptr;
}
} // namespace

BonusGameState* GetBonusGameState()
{
    return s_BonusGame;
}

void RegisterBonusGameStartup()
{
    // The lobby's state keeps the lost-connection slot this step extends.
    RegisterLobbyStateStartup();
    // After the steps that set the other scenes' handler (the lobby's, a game's), which this
    // one extends.
    StartupDriver::Register(StartupLevel::Scripting, "bonus game", &StartBonusGame, &StopBonusGame);
}
