#include "toolkit/Core/ToolkitCoreState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/Log.h"

#include <cstdlib>

namespace
{
// The one pointer to the running toolkit core's state: set by the start-up step, cleared by its
// clean-up.
ToolkitCoreState* gToolkitCoreState = nullptr;
using ToolkitCoreStateSteps = AreaStateSteps<ToolkitCoreState, gToolkitCoreState>;
} // namespace

ToolkitCoreState& GetToolkitCoreState()
{
    if (gToolkitCoreState == nullptr)
    {
        ErrorString("The toolkit was used outside its start-up (RegisterToolkitCoreStartup)");
        std::abort();
    }
    return *gToolkitCoreState;
}

void CreateToolkitCoreState()
{
    ToolkitCoreStateSteps::Create();
}

void DestroyToolkitCoreState()
{
    ToolkitCoreStateSteps::Destroy();
}
