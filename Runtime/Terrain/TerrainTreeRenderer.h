#pragma once
// The trees of one terrain for one camera: which of the tree database's instances it has taken
// in (all of them at a reload, the newest one after an addition) and at what world positions.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class TreeDatabase;

class TerrainTreeRenderer
{
public:
    TerrainTreeRenderer(TreeDatabase* database, const Vector3f& position, int32_t lightmapIndex);

    void ReloadTrees();
    // Takes in the database's last instance.
    void InjectTree();
    // Every removal reloads all trees.
    void RemoveTrees() { ReloadTrees(); }
    void SetLightmapIndex(int32_t index) { m_LightmapIndex = index; }
    int32_t GetLightmapIndex() const { return m_LightmapIndex; }

    // World position of each instance taken in: position x terrain size + terrain position.
    const std::vector<Vector3f>& GetTreePositions() const { return m_TreePositions; }
    int32_t GetReloadCount() const { return m_ReloadCount; }

private:
    Vector3f WorldPosition(size_t instance) const;

    TreeDatabase* m_Database;
    Vector3f m_TerrainSize{0, 0, 0};
    Vector3f m_Position;
    int32_t m_LightmapIndex;
    std::vector<Vector3f> m_TreePositions;
    int32_t m_ReloadCount = 0;
};
} // namespace Zemra
