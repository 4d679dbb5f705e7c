#include "Runtime/NavMesh/NavMeshTerrainHeights.h"

#include "Runtime/NavMesh/NavMeshManager.h"

namespace Zemra
{
void SetTerrainHeightSampler(TerrainHeightSampler sampler)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetTerrainHeightSampler(sampler);
}

TerrainHeightSampler GetTerrainHeightSampler()
{
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetTerrainHeightSampler() : nullptr;
}
} // namespace Zemra
