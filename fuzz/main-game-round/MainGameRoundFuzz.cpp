// Round replies of the main game: any bytes read as the reply, and a reply that reads played out
// on the board (build, digger, group clears, refills, payments). The script runtime starts once
// per process (faults are logged through the engine API).

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptRuntimeOnce.h"
#include "game/MainGame/RoundCheck.h"
#include "game/MainGame/RoundReply.h"
#include "testing/fake-game-server/GameNetRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    StartScriptRuntimeOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Expected<RoundReply> read = RoundReplies::Read(text);
    if (!read)
        return 0;
    const RoundReply& reply = *read;
    RoundTextSet round;
    round.level = reply.level;
    round.init = reply.init;
    round.supply = reply.suppliment;
    round.turnDes = reply.turnDesData;
    round.groupBallance = reply.groupBallanceData;
    (void)CheckRound(round);
    return 0;
}
