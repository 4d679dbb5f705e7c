#include "game/NetScripts/NetScriptsSeams.h"
#include "base/Utilities/Seams.h"
#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/ServerMessageEvents.h"

void DeclareNetScriptsSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetServerMessageTap, SeamKind::Optional, StartupLevel::Shell, &HasServerMessageTap,
        "the dice game's message bus while its scene runs; empty: messages reach the event bus only");
    ZEMRA_DECLARE_SEAM(ServerClassBehaviour::SetGameSpeedApplier, SeamKind::Required, StartupLevel::Scripting,
                       &ServerClassBehaviour::HasGameSpeedApplier,
                       "the game code step (the framework's PieceSpeed sets the main game's timing table)");
    ZEMRA_DECLARE_SEAM(ServerClassBehaviour::SetAnalyticsStarter, SeamKind::Required, StartupLevel::Scripting,
                       &ServerClassBehaviour::HasAnalyticsStarter,
                       "the bridge step (the SDK gateway's analytics start)");
}
