#include "game/Lobby/LobbyState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running lobby's state: set by the start-up step, cleared by its
// clean-up.
LobbyState* s_Lobby = nullptr;
using LobbyStateSteps = AreaStateSteps<LobbyState, s_Lobby>;
constexpr const char* kLobbyStateStep = "lobby state";
} // namespace

LobbyState* GetLobbyState()
{
    return s_Lobby;
}

LobbyState* EnsureLobbyState()
{
    return LobbyStateSteps::Ensure(StartupLevel::Scripting, kLobbyStateStep);
}

void EnsureLobbyStateStep()
{
    (void)EnsureLobbyState();
}

void RegisterLobbyStateStartup()
{
    LobbyStateSteps::Register(StartupLevel::Scripting, kLobbyStateStep);
}
