#include "toolkit/Interaction/ToolkitInteractionState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/StateField.h"
#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"

#include <string>

namespace
{
// The one pointer to the running layer's state: set by the start-up step, cleared by its clean-up.
ToolkitInteractionState* gToolkitInteractionState = nullptr;
using ToolkitInteractionStateSteps = AreaStateSteps<ToolkitInteractionState, gToolkitInteractionState>;
} // namespace

ToolkitInteractionState::~ToolkitInteractionState()
{
    // Not left to the wrapper's finalizer: the record goes with the run.
    if (input.mKeyboard != nullptr)
        input.mKeyboard->Destroy();
}

ToolkitInteractionState& ToolkitInteractionFields(const char* record, const char* field)
{
    if (gToolkitInteractionState == nullptr)
        AbortOutsideRun((std::string(record) + "::" + field).c_str(),
                        "the toolkit interaction layer (RegisterToolkitInteractionStartup)");
    return *gToolkitInteractionState;
}

ToolkitInteractionState* FindToolkitInteractionState()
{
    return gToolkitInteractionState;
}

void CreateToolkitInteractionState()
{
    ToolkitInteractionStateSteps::Create();
}

void DestroyToolkitInteractionState()
{
    ToolkitInteractionStateSteps::Destroy();
}
