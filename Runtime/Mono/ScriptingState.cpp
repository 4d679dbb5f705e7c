#include "Runtime/Mono/ScriptingState.h"

#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running bridge's state: set by the start-up step, cleared by its clean-up.
ScriptingState* gScriptingState = nullptr;
using ScriptingStateSteps = AreaStateSteps<ScriptingState, gScriptingState>;
constexpr const char* kScriptingStateStep = "scripting state";
} // namespace

ScriptingState* GetScriptingState()
{
    return gScriptingState;
}

ScriptingState* EnsureScriptingState()
{
    return ScriptingStateSteps::Ensure(StartupLevel::Core, kScriptingStateStep);
}

void RegisterScriptingStateStartup()
{
    ScriptingStateSteps::Register(StartupLevel::Core, kScriptingStateStep);
}
