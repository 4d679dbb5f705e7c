#pragma once
// The lobby's start-up: its script classes, and the scene loader, reconnection and device
// identifier that its plain code reaches through slots, filled from the engine API.

#include "game/Framework/PrefabTest.h"

#include <string>

void RegisterLobbyStartup();
// The step "lobby state" (level Scripting): the lobby's running state, private to game/Lobby. The
// scenes that show lobby panels register it with their own start-up.
void RegisterLobbyStateStartup();
// Makes sure the running lobby has its state: registers the step when the run has none yet (the
// state exists once the run has reached the step's level).
void EnsureLobbyStateStep();
// What the lobby step registers for the developer keys' way back to the login (key 5): the
// login scene's inputs refilled (LoginClass::isclearEdit()) and the level reported failed.
class LobbyLoginReturn final : public IPrefabTestLoginReturn
{
public:
    void SetClearEdit() override;
    void FailLevel(const std::string& level) override;
};
