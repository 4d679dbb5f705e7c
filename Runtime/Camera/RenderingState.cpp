#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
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

RenderingState::RenderingState()
    : sceneIntermediateRenderers(std::make_unique<IntermediateRenderers>()),
      pendingRenderers(std::make_unique<PendingRendererList>())
{
}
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

Material* EnsureRenderingMaterial(PPtr<Material> RenderingState::*slot, const char* shaderName)
{
    if (gRenderingState == nullptr)
        return nullptr;
    PPtr<Material>& kept = gRenderingState->*slot;
    Material* material = kept;
    if (material == nullptr)
    {
        std::vector<int32_t> dependencies;
        if (Shader* shader = ShaderLab::FindShaderByName(shaderName, dependencies, false))
            material = Material::CreateMaterial(*shader, 13);
        kept = PPtr<Material>(material);
    }
    return material;
}

Material* GetRenderingMaterial(PPtr<Material> RenderingState::*slot)
{
    return gRenderingState != nullptr ? static_cast<Material*>(gRenderingState->*slot) : nullptr;
}

void DeleteRenderingMaterial(PPtr<Material> RenderingState::*slot)
{
    if (gRenderingState == nullptr)
        return;
    if (Material* material = gRenderingState->*slot)
        DeleteObject(material);
    gRenderingState->*slot = PPtr<Material>();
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
