#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <cstdio>

namespace Zemra
{
NavMeshSettings* GetNavMeshSettingsPtr()
{
    return GetGameManagerOfClass<NavMeshSettings>(ManagerContext_NavMeshSettings);
}

NavMeshLayers* GetNavMeshLayersPtr()
{
    return GetGameManagerOfClass<NavMeshLayers>(ManagerContext_NavMeshLayers);
}

NavMeshSettings::NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
}

NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadNavMesh();
}

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    CleanupNavMeshManager();
}

template <class TransferFunction> void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

ZEMRA_IMPLEMENT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMesh* asset = m_NavMesh;
    if (asset != nullptr)
    {
        asset->Create();
        if (manager != nullptr)
            manager->LoadNavMesh(asset->GetRuntimeMesh(), asset->GetHeightQuery());
        return;
    }
    if (manager != nullptr)
    {
        manager->UnloadNavMesh();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

NavMesh* NavMeshSettings::GetNavMeshAsset() const
{
    return m_NavMesh;
}

dtNavMesh* NavMeshSettings::GetNavMesh() const
{
    NavMesh* asset = m_NavMesh;
    return asset != nullptr ? asset->GetRuntimeMesh() : nullptr;
}

bool NavMeshSettings::SetOffMeshLinkOwner(dtPolyHandle handle, int32_t instanceId)
{
    dtNavMesh* mesh = GetNavMesh();
    return mesh != nullptr && NavSucceeded(mesh->setOffMeshLinkUserId(handle, uint32_t(instanceId)));
}

void NavMeshSettings::SetOffMeshLinkCostOverride(dtPolyHandle handle, float cost)
{
    if (dtNavMesh* mesh = GetNavMesh())
        mesh->setOffMeshLinkCost(handle, cost);
}

void NavMeshSettings::SetOffMeshLinkActivated(dtPolyHandle handle, bool activated)
{
    if (dtNavMesh* mesh = GetNavMesh())
        mesh->setOffMeshLinkActive(handle, activated);
}

template <class TransferFunction> void NavMeshLayers::NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name", (editType & kEditableName) == 0 ? 0x10 : 0);
    transfer.Transfer(cost, "cost", (editType & kEditableCost) == 0 ? 0x10 : 0);
    transfer.Transfer(editType, "editType", 0x11);
}

NavMeshLayers::NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

template <class TransferFunction> void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    char fieldName[32];
    for (int i = 0; i < kLayerCount; ++i)
    {
        if (i < kBuiltinLayerCount)
            std::snprintf(fieldName, sizeof(fieldName), "Built-in Layer %d", i);
        else
            std::snprintf(fieldName, sizeof(fieldName), "User Layer %d", i - kBuiltinLayerCount);
        transfer.Transfer(m_Layers[i], fieldName);
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(NavMeshLayers)

void NavMeshLayers::Reset()
{
    Super::Reset();
    m_Layers[0] = {"Default", 1.0f, kEditableCost};
    m_Layers[1] = {"Not Walkable", 1.0f, 0};
    m_Layers[2] = {"Jump", 2.0f, kEditableCost};
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = kEditableName | kEditableCost;
    }
}

float NavMeshLayers::GetLayerCost(uint32_t index) const
{
    if (index >= uint32_t(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}
} // namespace Zemra
