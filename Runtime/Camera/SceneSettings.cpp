#include "Runtime/Camera/SceneSettings.h"

#include "Runtime/Camera/Effects/Halo.h"

#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/CameraInternalCalls.h"
#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Effects/Projector.h"
#include "Runtime/Camera/Effects/Skybox.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/GrabPass.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderTargetClear.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Serialize/Transfers.h"

void SceneSettings::StaticInitialize()
{
    CreateRendererScene();
}

void SceneSettings::StaticCleanup()
{
    DestroyRendererScene();
}

template <class TransferFunction> void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PVSData, "m_PVSData");
    transfer.Align();
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

ZEMRA_IMPLEMENT_SERIALIZE(SceneSettings)

namespace Zemra
{
namespace
{
void AddRenderObjectScript(BehaviourListNode& node)
{
    if (RenderManagerExists())
        GetRenderManager().AddOnRenderObjectCallback(node);
}

void StartCameras()
{
    Camera::InitializeClass();
    InitLightmapKeywords();
    InitializeLODFadeKeyword();
    ShaderLab::SetGrabPassHook(&ApplyGrabPass);
    SetImageFilterScriptHook(&JoinScriptImageFilter);
    SetRenderObjectScriptAdder(&AddRenderObjectScript);
    InstallMetalClearQuad();
    if (!FrameHooks::Add(FrameStage::Render, "render cameras", &RenderAllCameras))
        StartupDriver::Fail();
    new TempRenderTexturePool();
    if (!FrameHooks::Add(FrameStage::PostRender, "intermediate renderers",
                         [] { GetSceneIntermediateRenderers().Clear(); }))
        StartupDriver::Fail();
    // Temporary render textures nobody asked for during 15 frames are destroyed.
    if (!FrameHooks::Add(FrameStage::CacheCleanup, "temporary render textures",
                         [] { GetTempRenderTexturePool()->GarbageCollect(15); }))
        StartupDriver::Fail();
}

void StopCameras()
{
    FrameHooks::Remove(FrameStage::Render, "render cameras");
    FrameHooks::Remove(FrameStage::CacheCleanup, "temporary render textures");
    FrameHooks::Remove(FrameStage::PostRender, "intermediate renderers");
    GetSceneIntermediateRenderers().Clear();
    ShaderLab::SetGrabPassHook(nullptr);
    SetImageFilterScriptHook(nullptr);
    SetRenderObjectScriptAdder(nullptr);
    RemoveMetalClearQuad();
    ClearGrabPassTextureList();
    ImageFilters::StaticCleanup();
    CleanupPrePassResources();
    CleanupScreenShadowBlur();
    GetTempRenderTexturePool()->ReleaseAll();
    CleanupTempRenderTexturePool();
}
} // namespace

void RegisterCameraClasses()
{
    ProvideClassImplementation(ClassID(Camera), &Camera::RegisterClass, &StartCameras, nullptr, &StopCameras);
    ProvideClassImplementation(ClassID(Light), &Light::RegisterClass, &Light::InitializeClass);
    ProvideClassImplementation(ClassID(Texture), &Texture::RegisterClass);
    ProvideClassImplementation(ClassID(RenderTexture), &RenderTexture::RegisterClass,
                               &RenderTexture::InitializeClass, nullptr, &RenderTexture::CleanupClass);
    ProvideClassImplementation(ClassID(OcclusionArea), &OcclusionArea::RegisterClass);
    ProvideClassImplementation(ClassID(OcclusionPortal), &OcclusionPortal::RegisterClass);
    ProvideClassImplementation(ClassID(Renderer), &Renderer::RegisterClass, &Renderer::StaticInitialize,
                               nullptr, &Renderer::StaticCleanup);
    ProvideClassImplementation(ClassID(GraphicsSettings), &GraphicsSettings::RegisterClass,
                               &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass);
    ProvideClassImplementation(ClassID(SceneSettings), &SceneSettings::RegisterClass,
                               &SceneSettings::StaticInitialize, nullptr, &SceneSettings::StaticCleanup);
    ProvideClassImplementation(ClassID(RenderSettings), &RenderSettings::RegisterClass,
                               &RenderSettings::InitializeClass, nullptr, &RenderSettings::CleanupClass);
    ProvideClassImplementation(ClassID(LightmapSettings), &LightmapSettings::RegisterClass);
    ProvideClassImplementation(ClassID(LightProbeGroup), &LightProbeGroup::RegisterClass);
    ProvideClassImplementation(ClassID(LightProbes), &LightProbes::RegisterClass);
    ProvideClassImplementation(ClassID(Skybox), &Skybox::RegisterClass);
    RegisterHaloClasses();
    RegisterLODGroupClass();
    RegisterLensFlareClasses();
    ProvideClassImplementation(ClassID(Projector), &Projector::RegisterClass, &Projector::InitializeClass);
    StartupDriver::Register(StartupLevel::GameCode, "camera internal calls", &AddCameraInternalCalls,
                            nullptr);
}
} // namespace Zemra
