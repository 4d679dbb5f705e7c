#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include "Runtime/Terrain/TerrainData.h"

namespace Zemra
{
TerrainTreeRenderer::TerrainTreeRenderer(TreeDatabase* database, const Vector3f& position,
                                         int32_t lightmapIndex)
    : m_Database(database), m_Position(position), m_LightmapIndex(lightmapIndex)
{
    if (m_Database != nullptr && m_Database->GetOwner() != nullptr)
        m_TerrainSize = m_Database->GetOwner()->GetHeightmap().GetTerrainSize();
    ReloadTrees();
    m_ReloadCount = 0;
}

Vector3f TerrainTreeRenderer::WorldPosition(size_t instance) const
{
    const Vector3f& position = m_Database->GetInstances()[instance].position;
    return Vector3f(position.x * m_TerrainSize.x + m_Position.x, position.y * m_TerrainSize.y + m_Position.y,
                    position.z * m_TerrainSize.z + m_Position.z);
}

void TerrainTreeRenderer::ReloadTrees()
{
    ++m_ReloadCount;
    m_TreePositions.clear();
    if (m_Database == nullptr)
        return;
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        m_TreePositions.push_back(WorldPosition(i));
}

void TerrainTreeRenderer::InjectTree()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    m_TreePositions.push_back(WorldPosition(m_Database->GetInstances().size() - 1));
}
} // namespace Zemra
