#include "Runtime/Camera/Culling/OcclusionArea.h"

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}

template <class TransferFunction> void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(OcclusionArea)

template <class TransferFunction> void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}

ZEMRA_IMPLEMENT_SERIALIZE(OcclusionPortal)

bool OcclusionPortal::IsOpenOrInactive() const
{
    GameObject* go = GetGameObjectPtr();
    return go == nullptr || !go->IsActive() || m_Open;
}

void OcclusionPortal::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_PortalIndex != -1 && HasRendererScene())
        GetRendererScene().SetPortalOpen(m_PortalIndex, IsOpenOrInactive());
}

void OcclusionPortal::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    if (m_PortalIndex != -1 && HasRendererScene())
        GetRendererScene().SetPortalOpen(m_PortalIndex, true);
}
} // namespace Zemra
