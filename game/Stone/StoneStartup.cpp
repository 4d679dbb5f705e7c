#include "game/Stone/StoneStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Framework/PrefabTest.h"
#include "game/Stone/StoneBehaviours.h"

namespace
{
// The developer keys' lost-connection test (key 3) reaches the running game.
void StartStone()
{
    RegisterStoneClasses();
    if (ITableGameConnection* test = StoneConnectionTest())
        PrefabTest::SetTableGame(TableGame::Stone, test);
}

void StopStone()
{
    if (ITableGameConnection* test = StoneConnectionTest())
        PrefabTest::RemoveTableGame(TableGame::Stone, test);
}
} // namespace

void RegisterStoneStartup()
{
    // The state first: the game's step hands its connection test on, and its clean-up (which
    // runs first) takes it back before the state goes.
    RegisterStoneStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "stone", &StartStone, &StopStone);
}
