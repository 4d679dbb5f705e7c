// Round replies of the main game: any bytes read as the reply, and a reply that reads played out
// on the board (build, digger, group clears, refills, payments). The script runtime starts once
// per process (faults are logged through the engine API).

#include "Runtime/Utilities/CurrentThread.h"
#include "Runtime/Utilities/Log.h"
#include "fuzz/FuzzTarget.h"
#include "game/MainGame/RoundCheck.h"
#include "game/MainGame/RoundReply.h"
#include "platform/script-runtime/ScriptRuntime.h"

namespace
{
// The engine's log entry point, as the player registers it.
void MainGameRoundDebugLog(int32_t level, zrt::String* message, zrt::Object*)
{
    const std::string text = zrt::String::ToUTF8(message);
    LogMessage(text.c_str(), 0, "", 0, level == 0 ? LogModeScriptLog : LogModeScriptError, 0, 0);
}

void StartMainGameRoundOnce()
{
    static bool s_Started = false;
    if (!s_Started)
    {
        CurrentThread::RecordMainThread();
        zrt::AddInternalCall("ZemraEngine.Debug::Internal_Log", &MainGameRoundDebugLog);
        zrt::Initialize();
        s_Started = true;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartMainGameRoundOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundReply reply;
    if (!RoundReplies::Read(text, reply))
        return 0;
    RoundTextSet round;
    round.level = reply.level;
    round.init = reply.init;
    round.supply = reply.suppliment;
    round.turnDes = reply.turnDesData;
    round.groupBallance = reply.groupBallanceData;
    CheckRound(round);
    return 0;
}
