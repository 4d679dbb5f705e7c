#include "game/Net/NetSeams.h"
#include "base/Utilities/Seams.h"
#include "game/Net/AndroidEvent.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"

void DeclareGameNetSeams()
{
    ZEMRA_DECLARE_SEAM(GameNet::SetMainThreadPoster, SeamKind::Required, StartupLevel::Scripting,
                       &GameNet::HasMainThreadPoster, "the game code step (the game's main-thread queue)");
    ZEMRA_DECLARE_SEAM(GameNet::SetDelayedCaller, SeamKind::Unfilled, StartupLevel::Scripting,
                       &GameNet::HasDelayedCaller,
                       "the network layer's own queue with a due time serves the delayed connects");
    ZEMRA_DECLARE_SEAM(Response::SetEventSink, SeamKind::Required, StartupLevel::Scripting,
                       &Response::HasEventSink,
                       "the game code step (server messages raised on the event bus)");
    ZEMRA_DECLARE_SEAM(
        SocketWork::SetDiceGameConnection, SeamKind::Optional, StartupLevel::Shell,
        &SocketWork::HasDiceGameConnection,
        "the dice game's controller while its scene runs; empty: its lost-connection notice is skipped");
    ZEMRA_DECLARE_SEAM(
        JsonEvent::SetLiveClientQuery, SeamKind::Optional, StartupLevel::Shell,
        &JsonEvent::HasLiveClientQuery,
        "the connection manager from its first connect; empty: a send is refused with an error");
    ZEMRA_DECLARE_SEAM(AndroidEvent::SetHostResolver, SeamKind::Unfilled, StartupLevel::Scripting,
                       &AndroidEvent::HasHostResolver, "the system resolver serves; only tests replace it");
    ZEMRA_DECLARE_SEAM(AndroidEvent::SetApplicationQuitter, SeamKind::Unfilled, StartupLevel::Scripting,
                       &AndroidEvent::HasApplicationQuitter,
                       "the headless shell keeps running after an empty start-up answer");
    ZEMRA_DECLARE_SEAM(AndroidEvent::SetAnySdkStarter, SeamKind::Required, StartupLevel::Scripting,
                       &AndroidEvent::HasAnySdkStarter,
                       "the bridge step (the aggregation SDK's hooks choose their credential set)");
}
