#include "game/Stone/StoneStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Framework/PrefabTest.h"
#include "game/Stone/StoneBehaviours.h"
#include "game/Stone/StoneController.h"

namespace
{
// The developer keys' lost-connection test (key 3) reaches the running game.
RunningGameConnection<StoneController_Phone, &StoneController_Phone::stonecontroller>
    gStoneConnectionTest("stone game");

void StartStone()
{
    RegisterStoneClasses();
    PrefabTest::SetTableGame(TableGame::Stone, &gStoneConnectionTest);
}

void StopStone()
{
    PrefabTest::RemoveTableGame(TableGame::Stone, &gStoneConnectionTest);
    ResetStoneBehaviours();
}
} // namespace

void RegisterStoneStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "stone", &StartStone, &StopStone);
}
