#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Shader.h"

void GraphicsSettings::InitializeClass()
{
    Zemra::CreateRenderManager();
}

void GraphicsSettings::CleanupClass()
{
    Zemra::DestroyRenderManager();
}

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

ZEMRA_IMPLEMENT_SERIALIZE(GraphicsSettings)
