#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
RenderingState* gRenderingState = nullptr;

void CreateRenderingState()
{
    if (gRenderingState == nullptr)
        gRenderingState = new RenderingState;
}

void DestroyRenderingState()
{
    delete gRenderingState;
    gRenderingState = nullptr;
}
} // namespace

RenderingState::RenderingState() = default;
RenderingState::~RenderingState()
{
    // A pool the Camera class's clean-up has not ended yet ends with the state.
    delete tempRenderTextures;
}

RenderingState* GetRenderingState()
{
    return gRenderingState;
}

void RegisterRenderingStateStartup()
{
    StartupDriver::Register(StartupLevel::Core, "rendering state", &CreateRenderingState,
                            &DestroyRenderingState);
}

RenderingState* EnsureRenderingState()
{
    if (gRenderingState == nullptr)
        RegisterRenderingStateStartup();
    return gRenderingState;
}

void SetDrawMeshRoutine(DrawMeshRoutine routine)
{
    if (gRenderingState != nullptr)
        gRenderingState->drawMeshRoutine = routine;
}

DrawMeshRoutine GetDrawMeshRoutine()
{
    return gRenderingState != nullptr ? gRenderingState->drawMeshRoutine : nullptr;
}
} // namespace Zemra
