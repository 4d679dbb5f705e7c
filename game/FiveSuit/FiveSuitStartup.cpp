#include "game/FiveSuit/FiveSuitStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FiveSuitBehaviours.h"
#include "game/Framework/PrefabTest.h"
#include "game/Lobby/LobbyBehaviours.h"

namespace
{
// The reaction set before this game's start (the hall's, or the main game's with it).
GlobalPanelBehaviour::LostConnectionHandler gFiveSuitPreviousLostConnection = nullptr;

// Each controller reacts only while its own scene is loaded.
void FiveSuitLostConnection(const std::string& sceneName)
{
    if (gFiveSuitPreviousLostConnection != nullptr)
        gFiveSuitPreviousLostConnection(sceneName);
    FivePanelController_Phone::OnLostConnection(sceneName);
}

// The developer keys' lost-connection test (key 4) reaches the running game.
RunningGameConnection<FivePanelController_Phone, &FivePanelController_Phone::fivepanelcontroller>
    gFiveSuitConnectionTest("five-suit game");

void StartFiveSuit()
{
    RegisterFiveSuitClasses();
    gFiveSuitPreviousLostConnection = GlobalPanelBehaviour::GetLostConnectionHandler();
    GlobalPanelBehaviour::SetLostConnectionHandler(&FiveSuitLostConnection);
    PrefabTest::SetTableGame(TableGame::FiveSuit, &gFiveSuitConnectionTest);
}

void StopFiveSuit()
{
    PrefabTest::RemoveTableGame(TableGame::FiveSuit, &gFiveSuitConnectionTest);
    ResetFiveSuitBehaviours();
    GlobalPanelBehaviour::SetLostConnectionHandler(gFiveSuitPreviousLostConnection);
    gFiveSuitPreviousLostConnection = nullptr;
}
} // namespace

void RegisterFiveSuitStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "five-suit", &StartFiveSuit, &StopFiveSuit);
}
