#include "Runtime/NavMesh/NavMeshTerrainHeights.h"

namespace Zemra
{
namespace
{
TerrainHeightSampler gTerrainHeightSampler = nullptr;
}

void SetTerrainHeightSampler(TerrainHeightSampler sampler)
{
    gTerrainHeightSampler = sampler;
}

TerrainHeightSampler GetTerrainHeightSampler()
{
    return gTerrainHeightSampler;
}
} // namespace Zemra
