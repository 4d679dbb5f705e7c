#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Terrain/TerrainData.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <set>

namespace Zemra
{
float TreeDatabase::SurfaceHeightAt(float x, float z) const
{
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const float terrainHeight = heightmap.GetTerrainSize().y;
    // A terrain without height range has every tree at its base.
    return terrainHeight != 0.0f ? heightmap.InterpolateHeight(x, z) / terrainHeight : 0.0f;
}

void TreeDatabase::ValidateTrees()
{
    const int32_t prototypeCount = int32_t(m_TreePrototypes.size());
    std::set<int32_t> badIndices;
    size_t kept = 0;
    for (TreeInstance& instance : m_Instances)
    {
        instance.position.x = std::clamp(instance.position.x, 0.0f, 1.0f);
        instance.position.y = std::clamp(instance.position.y, 0.0f, 1.0f);
        instance.position.z = std::clamp(instance.position.z, 0.0f, 1.0f);
        if (instance.index >= 0 && instance.index < prototypeCount)
            m_Instances[kept++] = instance;
        else
            badIndices.insert(instance.index);
    }
    m_Instances.resize(kept);
    for (int32_t index : badIndices)
        ErrorString(FormatString("Tree removed: invalid prototype index %d", index));
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& instance : m_Instances)
        instance.position.y = SurfaceHeightAt(instance.position.x, instance.position.z);
    ValidateTrees();
    m_Owner->SendTerrainChanged(kTerrainChangedTreeInstances);
}

bool TreeDatabase::AddTree(const TreeInstance& instance)
{
    if (instance.index < 0 || instance.index >= int32_t(m_TreePrototypes.size()))
    {
        ErrorString(FormatString("Cannot add tree instance: invalid prototype index %d", instance.index));
        return false;
    }
    m_Instances.push_back(instance);
    TreeInstance& added = m_Instances.back();
    added.position.y = SurfaceHeightAt(added.position.x, added.position.z);
    ValidateTrees();
    m_Owner->SendTerrainChanged(kTerrainChangedTreeInstances);
    return true;
}

int32_t TreeDatabase::RemoveTrees(float x, float z, int32_t prototypeIndex, float radius)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    for (const TreeInstance& instance : m_Instances)
    {
        const float dx = instance.position.x - x;
        const float dz = instance.position.z - z;
        const bool ofPrototype = prototypeIndex == -1 || instance.index == prototypeIndex;
        if (!(ofPrototype && dx * dx + dz * dz <= radius * radius))
            kept.push_back(instance);
    }
    const int32_t removed = int32_t(m_Instances.size() - kept.size());
    if (removed == 0)
        return 0;
    m_Instances.swap(kept);
    ValidateTrees();
    m_Owner->SendTerrainChanged(kTerrainChangedTreeInstances);
    return removed;
}
} // namespace Zemra
