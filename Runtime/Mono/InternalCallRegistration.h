#pragma once
// Internal calls: the engine's native functions that scripting-API methods reach by name
// ("ZemraEngine.Class::Method", no parameter list). They are all in the runtime's table
// before the runtime starts (Scripting::CreateRootDomain), and only read afterwards.
//
// The bridge registers its own list; an area above it hands in its list at class
// registration, before the scripting start-up:
//
//   static const EngineInternalCall kMeshCalls[] = {
//       {"ZemraEngine.Mesh::get_vertexCount", ZEMRA_INTERNAL_CALL(Mesh_get_vertexCount)},
//   };
//   AddEngineInternalCallList(kMeshCalls, std::size(kMeshCalls));

#include "platform/script-runtime/InternalCalls.h"

#include <cstddef>

struct EngineInternalCall
{
    const char* name;
    zrt::InternalCallEntry call;
};
// The native function with its calling form, which the wrapper's slot checks when it resolves.
#define ZEMRA_INTERNAL_CALL(function) ZRT_INTERNAL_CALL(function)
// The entry "ZemraEngine.<klass>::<method>" of the function <klass>_<method>.
#define ZEMRA_ENGINE_CALL(klass, method)                                                                     \
    {                                                                                                        \
        "ZemraEngine." #klass "::" #method, ZEMRA_INTERNAL_CALL(klass##_##method)                            \
    }

namespace Scripting
{
// Hands the entry to the runtime's table (a registered name is replaced).
void RegisterInternalCall(const char* name, zrt::InternalCallEntry call);
} // namespace Scripting

// Keeps a list (static storage, not copied) for RegisterEngineInternalCalls, for the rest of
// the run (the bridge's running state, ScriptingState.h); a list handed in again is kept once. Lists are
// registered in the order handed in, the bridge's own first (its messages and enabled state, then the object
// model's, ObjectInternalCalls.h).
void AddEngineInternalCallList(const EngineInternalCall* entries, size_t count);
// Registers every entry of every list.
void RegisterEngineInternalCalls();
// RegisterEngineInternalCalls, then the modules' initialisations.
void RegisterEngineInternalCallsAndModules();
// The number of entries RegisterEngineInternalCalls would register (tests, tools).
size_t GetEngineInternalCallCount();
