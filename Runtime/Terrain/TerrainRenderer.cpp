#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Terrain/TerrainData.h"

namespace Zemra
{
TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData;
}
} // namespace Zemra
