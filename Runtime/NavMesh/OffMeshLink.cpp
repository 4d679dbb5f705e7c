#include "Runtime/NavMesh/OffMeshLink.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
namespace
{
dtNavMesh* SceneRuntimeMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? settings->GetNavMesh() : nullptr;
}

void SetBakedLinkActivated(dtPolyHandle handle, bool activated)
{
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshLinkActivated(handle, activated);
}
} // namespace

OffMeshLink::OffMeshLink(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

OffMeshLink::~OffMeshLink()
{
    // A destroyed link leaves neither its list entry nor its connection behind.
    ClearConnection(true);
}

template <class TransferFunction> void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

ZEMRA_IMPLEMENT_SERIALIZE(OffMeshLink)

void OffMeshLink::AddToManager()
{
    if (m_DtPolyRef != 0)
        SetBakedLinkActivated(m_DtPolyRef, m_Activated);
    else
        UpdateConnection();
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0)
        SetBakedLinkActivated(m_DtPolyRef, m_Activated);
    ClearConnection(true);
}

void OffMeshLink::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        m_NeedsRebuild = true;
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (m_ManagerIndex == -1 && manager != nullptr)
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
        return;
    }
    ClearConnection(true);
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    if (settings != nullptr && settings->SetOffMeshLinkOwner(m_DtPolyRef, GetInstanceID()))
    {
        settings->SetOffMeshLinkCostOverride(m_DtPolyRef, m_CostOverride);
        settings->SetOffMeshLinkActivated(m_DtPolyRef, m_Activated);
    }
}

void OffMeshLink::ClearConnection(bool unlist)
{
    if (unlist && m_ManagerIndex != -1)
    {
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
        m_ManagerIndex = -1;
    }
    if (m_Connection == 0)
        return;
    if (dtNavMesh* mesh = SceneRuntimeMesh())
        mesh->removeRuntimeOffMeshLink(m_Connection);
    m_Connection = 0;
}

void OffMeshLink::UpdateConnection()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    SetBakedLinkActivated(m_DtPolyRef, false);
    ClearConnection(false);
    AddConnection();
    m_NeedsRebuild = false;
}

void OffMeshLink::AddConnection()
{
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
    if (m_Connection != 0 || !m_Activated)
        return;
    Transform* start = m_Start;
    Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return;
    if (m_NavMeshLayer == 1)
        return;
    dtNavMesh* mesh = SceneRuntimeMesh();
    if (mesh == nullptr)
        return;
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    m_Connection = mesh->addRuntimeOffMeshLink(&from.x, &to.x, uint32_t(GetInstanceID()), m_BiDirectional,
                                               uint8_t(m_NavMeshLayer & 0xFFu));
    if (m_Connection != 0)
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshLinkCostOverride(m_Connection, m_CostOverride);
}

bool OffMeshLink::EndPointsMoved() const
{
    Transform* start = m_Start;
    Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    if (m_Connection == 0)
        return true;
    const dtNavMesh* mesh = SceneRuntimeMesh();
    if (mesh == nullptr)
        return false;
    const dtRuntimeOffMeshLink* record = mesh->runtimeOffMeshLink(m_Connection);
    if (record == nullptr)
        return true;
    const float radiusSqr = record->radius * record->radius;
    const Vector3f storedStart(record->pos[0], record->pos[1], record->pos[2]);
    const Vector3f storedEnd(record->pos[3], record->pos[4], record->pos[5]);
    return SqrMagnitude(start->GetPosition() - storedStart) >= radiusSqr ||
           SqrMagnitude(end->GetPosition() - storedEnd) >= radiusSqr;
}

void OffMeshLink::UpdateLink()
{
    if (m_NeedsRebuild)
    {
        UpdateConnection();
        return;
    }
    if (!m_AutoUpdatePositions)
        return;
    m_NeedsRebuild = EndPointsMoved();
    if (m_NeedsRebuild)
        UpdateConnection();
}
} // namespace Zemra
