#pragma once
// The engine API's script image ("ZemraEngine.dll", namespace ZemraEngine): its value types,
// enumerations and exceptions as class records that the engine finds by name. Call
// RegisterScriptingApiClasses() once the runtime is up (after Zemra::StartScripting), before
// the scripting manager wakes; calling it again changes nothing.

#include "platform/script-runtime/ScriptRuntime.h"

namespace ZemraEngine
{
// What the engine raises for misuse of its API ("Invalid KeyCode enum.", "Index out of bounds.").
class ZemraException : public zrt::Exception
{
    ZRT_CLASS(ZemraException, zrt::Exception)
};

void RegisterScriptingApiClasses();
} // namespace ZemraEngine
