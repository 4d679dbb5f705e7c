#include "Runtime/Player/PlayerRunState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running player's state: set by the start-up step, cleared by its clean-up.
PlayerRunState* gPlayerRunState = nullptr;
using PlayerRunStateSteps = AreaStateSteps<PlayerRunState, gPlayerRunState>;
} // namespace

PlayerRunState* GetPlayerRunState()
{
    return gPlayerRunState;
}

void RegisterPlayerRunStateStartup()
{
    PlayerRunStateSteps::Register(StartupLevel::Core, "player state");
}
