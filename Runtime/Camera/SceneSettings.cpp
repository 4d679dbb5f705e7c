#include "Runtime/Camera/SceneSettings.h"

#include "Runtime/Camera/RenderingState.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"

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
#include "base/Utilities/Log.h"
#include "platform/occlusion-kit/OcclusionKit.h"

SceneSettings::SceneSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

SceneSettings::~SceneSettings()
{
    // A registry bound to this scene's data lets go of it and binds the next scene's, if any.
    if (m_BakedData != nullptr && HasRendererScene() &&
        GetRendererScene().GetBakedData() == m_BakedData.get())
        GetRendererScene().RequestOcclusionRebuild();
}

void SceneSettings::StaticInitialize()
{
    CreateRendererScene();
}

void SceneSettings::StaticCleanup()
{
    DestroyRendererScene();
}

void SceneSettings::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (HasRendererScene())
        GetRendererScene().RequestOcclusionRebuild();
}

void SceneSettings::LoadBakedData(const std::vector<uint8_t>& bytes)
{
    if (m_BakedData != nullptr && HasRendererScene() &&
        GetRendererScene().GetBakedData() == m_BakedData.get())
        GetRendererScene().RequestOcclusionRebuild();
    m_BakedData.reset();
    if (bytes.empty())
        return;
    const OcclusionKit::LoadStatus status =
        OcclusionKit::VisibilityData::Load(bytes.data(), bytes.size(), m_BakedData);
    if (status == OcclusionKit::LoadStatus::Outdated)
        WarningStringObject(
            "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
            "culling data.",
            GetInstanceID());
}

bool SceneSettings::SetBakedData(const std::vector<uint8_t>& bytes,
                                 std::vector<PPtr<Zemra::Renderer>> renderers,
                                 std::vector<PPtr<Zemra::OcclusionPortal>> portals)
{
    LoadBakedData(bytes);
    m_PVSObjectsArray = std::move(renderers);
    m_PVSPortalsArray = std::move(portals);
    return m_BakedData != nullptr;
}

template <class TransferFunction> void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored bytes are the kit's own form of the loaded data.
    std::vector<uint8_t> bytes;
    if (transfer.IsWriting() && m_BakedData != nullptr)
        bytes = m_BakedData->GetBytes();
    transfer.Transfer(bytes, "m_PVSData");
    transfer.Align();
    if (transfer.IsReading())
        LoadBakedData(bytes);
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

ZEMRA_IMPLEMENT_SERIALIZE(SceneSettings)

SceneSettings* GetSceneSettings()
{
    return GetGameManagerOfClass<SceneSettings>(ManagerContext_SceneSettings);
}

namespace Zemra
{
namespace
{
void AddRenderObjectScript(BehaviourListNode& node)
{
    if (RenderManagerExists())
        GetRenderManager().AddOnRenderObjectCallback(node);
}

void ClearSceneIntermediateRenderers()
{
    // The area's state may have ended first (a start-up that provided the classes after the
    // object model had started).
    if (RenderingState* area = GetRenderingState())
        area->sceneIntermediateRenderers->Clear();
}

void StartCameras()
{
    EnsureRenderingState();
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
    if (!FrameHooks::Add(FrameStage::PostRender, "intermediate renderers", &ClearSceneIntermediateRenderers))
        StartupDriver::Fail();
    // Temporary render textures nobody asked for during 15 frames are destroyed.
    if (!FrameHooks::Add(FrameStage::CacheCleanup, "temporary render textures",
                         [] { GetTempRenderTexturePool()->GarbageCollect(15); }))
        StartupDriver::Fail();
}

void StopCameras()
{
    (void)FrameHooks::Remove(FrameStage::Render, "render cameras");
    (void)FrameHooks::Remove(FrameStage::CacheCleanup, "temporary render textures");
    (void)FrameHooks::Remove(FrameStage::PostRender, "intermediate renderers");
    ClearSceneIntermediateRenderers();
    ShaderLab::SetGrabPassHook(nullptr);
    SetImageFilterScriptHook(nullptr);
    SetRenderObjectScriptAdder(nullptr);
    RemoveMetalClearQuad();
    ClearGrabPassTextureList();
    ImageFilters::StaticCleanup();
    CleanupPrePassResources();
    CleanupScreenShadowBlur();
    // The pool is gone already when the area's state ended first (a start-up that provided the
    // classes after the object model had started).
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseAll();
    CleanupTempRenderTexturePool();
}
} // namespace

void RegisterCameraClasses()
{
    // The classes keep their managers and the slots they offer in the area's state; they name
    // shader keywords and properties in the graphics device area's.
    RegisterRenderingStateStartup();
    RegisterGfxDeviceStateStartup();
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
