#include "Runtime/Graphics/GraphicsState.h"

#include "Runtime/Graphics/SubstanceSystem.h"
#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
GraphicsState* gGraphicsState = nullptr;
using GraphicsStateSteps = AreaStateSteps<GraphicsState, gGraphicsState>;
} // namespace

GraphicsState::GraphicsState() = default;
GraphicsState::~GraphicsState() = default;

GraphicsState* GetGraphicsState()
{
    return gGraphicsState;
}

void RegisterGraphicsStateStartup()
{
    GraphicsStateSteps::Register(StartupLevel::Core, "graphics state");
}
