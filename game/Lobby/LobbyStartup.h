#pragma once
// The lobby's start-up: its script classes, and the scene loader, reconnection and device
// identifier that its plain code reaches through slots, filled from the engine API.

#include "game/Framework/PrefabTest.h"

#include <string>

void RegisterLobbyStartup();
// What the lobby step registers for the developer keys' way back to the login (key 5): the
// login scene's inputs refilled (LoginClass::isclearEdit()) and the level reported failed.
class LobbyLoginReturn final : public IPrefabTestLoginReturn
{
public:
    void SetClearEdit() override;
    void FailLevel(const std::string& level) override;
};
