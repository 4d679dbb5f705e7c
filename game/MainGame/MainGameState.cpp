#include "game/MainGame/MainGameState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running main game's state: set by the start-up step, cleared by its
// clean-up.
MainGameState* s_MainGame = nullptr;
using MainGameStateSteps = AreaStateSteps<MainGameState, s_MainGame>;
constexpr const char* kMainGameStateStep = "main game state";
} // namespace

MainGameState* GetMainGameState()
{
    return s_MainGame;
}

MainGameState* EnsureMainGameState()
{
    return MainGameStateSteps::Ensure(StartupLevel::Scripting, kMainGameStateStep);
}

void RegisterMainGameStateStartup()
{
    MainGameStateSteps::Register(StartupLevel::Scripting, kMainGameStateStep);
}
