#include "toolkit/Core/ToolkitCoreState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/StateField.h"

namespace
{
// The one pointer to the running toolkit core's state: set by the start-up step, cleared by its
// clean-up.
ToolkitCoreState* gToolkitCoreState = nullptr;
using ToolkitCoreStateSteps = AreaStateSteps<ToolkitCoreState, gToolkitCoreState>;
} // namespace

ToolkitCoreState& GetToolkitCoreState()
{
    return GetToolkitCoreState("A toolkit class");
}

ToolkitCoreState& GetToolkitCoreState(const char* what)
{
    if (gToolkitCoreState == nullptr)
        AbortOutsideRun(what, "the toolkit core (RegisterToolkitCoreStartup)");
    return *gToolkitCoreState;
}

ToolkitCoreState* FindToolkitCoreState()
{
    return gToolkitCoreState;
}

// ---- Slots ----

namespace
{
// A slot of the running state: a set outside a run is dropped, and outside one it reads empty.
template <class T> void SetSlot(T ToolkitCoreState::*slot, T value)
{
    if (ToolkitCoreState* state = FindToolkitCoreState())
        state->*slot = value;
}

template <class T> T GetSlot(T ToolkitCoreState::*slot)
{
    const ToolkitCoreState* state = FindToolkitCoreState();
    return state != nullptr ? state->*slot : nullptr;
}
} // namespace

void ScrollViewHooks::Set(const Functions* functions)
{
    SetSlot(&ToolkitCoreState::scrollViewHooks, functions);
}

const ScrollViewHooks::Functions* ScrollViewHooks::Get()
{
    return GetSlot(&ToolkitCoreState::scrollViewHooks);
}

void ValueControlHooks::Set(const Functions* functions)
{
    SetSlot(&ToolkitCoreState::valueControlHooks, functions);
}

const ValueControlHooks::Functions* ValueControlHooks::Get()
{
    return GetSlot(&ToolkitCoreState::valueControlHooks);
}

void UIPanel::SetSpringStarter(SpringStarter starter)
{
    SetSlot(&ToolkitCoreState::panelSpringStarter, starter);
}

UIPanel::SpringStarter UIPanel::GetSpringStarter()
{
    return GetSlot(&ToolkitCoreState::panelSpringStarter);
}

void CreateToolkitCoreState()
{
    ToolkitCoreStateSteps::Create();
}

void DestroyToolkitCoreState()
{
    ToolkitCoreStateSteps::Destroy();
}
