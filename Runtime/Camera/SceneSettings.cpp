#include "Runtime/Camera/SceneSettings.h"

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
void RegisterCameraClasses()
{
    ProvideClassImplementation(ClassID(Renderer), &Renderer::RegisterClass, &Renderer::StaticInitialize,
                               nullptr, &Renderer::StaticCleanup);
    ProvideClassImplementation(ClassID(SceneSettings), &SceneSettings::RegisterClass,
                               &SceneSettings::StaticInitialize, nullptr, &SceneSettings::StaticCleanup);
}
} // namespace Zemra
