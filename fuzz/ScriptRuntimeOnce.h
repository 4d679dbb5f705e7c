#pragma once
// The script runtime for fuzz targets whose code logs through the engine API: started once per
// process, with the engine's log entry point as the player registers it.

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <string>

inline void FuzzScriptDebugLog(int32_t level, zrt::String* message, zrt::Object*)
{
    const std::string text = zrt::String::ToUTF8(message);
    LogMessage(text.c_str(), 0, "", 0, level == 0 ? LogModeScriptLog : LogModeScriptError, 0, 0);
}

inline void StartScriptRuntimeOnce()
{
    static bool s_Started = false;
    if (!s_Started)
    {
        CurrentThread::RecordMainThread();
        zrt::AddInternalCall("ZemraEngine.Debug::Internal_Log", ZRT_INTERNAL_CALL(FuzzScriptDebugLog));
        zrt::Initialize();
        s_Started = true;
    }
}
