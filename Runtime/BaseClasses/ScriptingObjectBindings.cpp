#include "Runtime/BaseClasses/ScriptingObjectBindings.h"

#include "Runtime/BaseClasses/ObjectModelState.h"

void SetScriptingObjectBindings(const ScriptingObjectBindings* bindings)
{
    if (ObjectModelState* state = FindObjectModelState())
        state->scriptingBindings.store(bindings, std::memory_order_release);
}

const ScriptingObjectBindings* GetScriptingObjectBindings()
{
    const ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->scriptingBindings.load(std::memory_order_acquire) : nullptr;
}
