#pragma once
// How an engine object reaches the script wrapper bound to it. The scripting layer
// fills these in when it starts; until then no wrapper can be bound.

#include <cstdint>

// A script wrapper object (a GC object of the script heap).
using ScriptingObjectPtr = void*;

struct ScriptingObjectBindings
{
    uint32_t (*gcHandleNew)(ScriptingObjectPtr wrapper, bool pinned);
    void (*gcHandleFree)(uint32_t handle);
    void* (*getCachedPtr)(ScriptingObjectPtr wrapper);
    void (*setCachedPtr)(ScriptingObjectPtr wrapper, void* nativeObject);
    int32_t (*getInstanceId)(ScriptingObjectPtr wrapper);
};

// Null removes the bindings. Kept by the running object model until its clean-up (a second
// start finds none); outside a run setting them keeps nothing.
void SetScriptingObjectBindings(const ScriptingObjectBindings* bindings);
const ScriptingObjectBindings* GetScriptingObjectBindings();
