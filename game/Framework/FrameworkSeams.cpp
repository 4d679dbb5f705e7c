#include "game/Framework/FrameworkSeams.h"
#include "base/Utilities/Seams.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/PrefabTest.h"

void DeclareFrameworkSeams()
{
    ZEMRA_DECLARE_SEAM(SetGameAppServices, SeamKind::Required, StartupLevel::Scripting, &HasGameAppServices,
                       "the dice game step (its room model Model_DHCGame)");
    ZEMRA_DECLARE_SEAM(PrefabTest::SetLoginReturn, SeamKind::Optional, StartupLevel::Scripting,
                       &PrefabTest::HasLoginReturn,
                       "the lobby step (the login scene's refill, the analytics' failed level); empty: the "
                       "developer key 5's button only loads the login scene");
    ZEMRA_DECLARE_SEAM_FOR(
        PrefabTest::SetTableGame, "(Stone)", SeamKind::Optional, StartupLevel::Scripting,
        [] { return PrefabTest::HasTableGame(TableGame::Stone); },
        "the stone game step (its controller's TestConnection); empty: the developer key 3 logs "
        "that no controller is registered");
    ZEMRA_DECLARE_SEAM_FOR(
        PrefabTest::SetTableGame, "(FiveSuit)", SeamKind::Optional, StartupLevel::Scripting,
        [] { return PrefabTest::HasTableGame(TableGame::FiveSuit); },
        "the five-suit game step (its controller's TestConnection); empty: the developer key 4 "
        "logs that no controller is registered");
    ZEMRA_DECLARE_SEAM_FOR(
        PrefabTest::SetTableGame, "(Dice)", SeamKind::Optional, StartupLevel::Scripting,
        [] { return PrefabTest::HasTableGame(TableGame::Dice); },
        "the dice game's start-up (its controller's TestConnection); empty: the developer key 6 "
        "logs that no controller is registered");
    ZEMRA_DECLARE_SEAM(
        debug::SetScreenListFactory, SeamKind::Unfilled, StartupLevel::Scripting,
        &debug::HasScreenListFactory,
        "the default list of the resources prefab \"showDebugForWin\" serves; only tests replace it");
}
