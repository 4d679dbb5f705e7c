#pragma once
// The engine API's script image ("ZemraEngine.dll", namespace ZemraEngine): its value types,
// enumerations and exceptions as class records that the engine finds by name, and the start-up
// of the engine API. RegisterEngineApiStartup() registers the Scripting-level step "engine api
// classes": after the bridge's "scripting" step has started the runtime (register that first), it
// makes the class records (once per process: a later run finds them made) and the API's running
// state, and its clean-up ends that state. The scripting manager wakes after it.

#include "platform/script-runtime/ScriptRuntime.h"

namespace ZemraEngine
{
// What the engine raises for misuse of its API ("Invalid KeyCode enum.", "Index out of bounds.").
class ZemraException : public zrt::Exception
{
    ZRT_CLASS(ZemraException, zrt::Exception)
};

// Registers the step "engine api classes" (see above).
void RegisterEngineApiStartup();
// The class records alone (the step makes them); calling it again changes nothing.
void RegisterScriptingApiClasses();
} // namespace ZemraEngine
