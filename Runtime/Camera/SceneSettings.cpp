#include "Runtime/Camera/SceneSettings.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Utilities/FrameHooks.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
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
void StartCameras()
{
    Camera::InitializeClass();
    CreateRenderManager();
    FrameHooks::Add(FrameStage::Render, "render cameras", &RenderAllCameras);
}

void StopCameras()
{
    FrameHooks::Remove(FrameStage::Render, "render cameras");
    DestroyRenderManager();
}
} // namespace

void RegisterCameraClasses()
{
    ProvideClassImplementation(ClassID(Camera), &Camera::RegisterClass, &StartCameras, nullptr, &StopCameras);
    ProvideClassImplementation(ClassID(Renderer), &Renderer::RegisterClass, &Renderer::StaticInitialize,
                               nullptr, &Renderer::StaticCleanup);
    ProvideClassImplementation(ClassID(SceneSettings), &SceneSettings::RegisterClass,
                               &SceneSettings::StaticInitialize, nullptr, &SceneSettings::StaticCleanup);
}
} // namespace Zemra
