#include "Runtime/BaseClasses/ScriptingObjectBindings.h"

#include <atomic>

namespace
{
std::atomic<const ScriptingObjectBindings*> gBindings{nullptr};
}

void SetScriptingObjectBindings(const ScriptingObjectBindings* bindings)
{
    gBindings.store(bindings, std::memory_order_release);
}

const ScriptingObjectBindings* GetScriptingObjectBindings()
{
    return gBindings.load(std::memory_order_acquire);
}
