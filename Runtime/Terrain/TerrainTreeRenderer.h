#pragma once
// The trees of one terrain for one camera: which of the tree database's instances it has taken
// in (all of them at a reload, the newest one after an addition), at what world positions, and
// the spatial partition that groups them into leaves of at most 500 trees where their positions
// allow (the unit of culling and of billboard batching).

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zemra
{
class TreeDatabase;

struct TreeSpatialNode
{
    std::vector<int32_t> trees;
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Vector3f splitNormal{0, 0, 0};
    float splitDistance = 0.0f;
    std::vector<int32_t> prototypes;
    // Left: the trees on the positive side of the split plane.
    std::unique_ptr<TreeSpatialNode> left;
    std::unique_ptr<TreeSpatialNode> right;

    bool IsLeaf() const { return !left && !right; }
};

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
    const TreeSpatialNode* GetPartition() const { return m_Partition.get(); }

    static constexpr size_t kTreesPerLeaf = 500;

private:
    Vector3f WorldPosition(size_t instance) const;
    AABB TreeBounds(size_t instance) const;
    void BuildPartition();
    void BuildNode(TreeSpatialNode& node);
    void RefreshLeaf(TreeSpatialNode& node) const;
    bool InsertTree(int32_t instance);

    TreeDatabase* m_Database;
    Vector3f m_TerrainSize{0, 0, 0};
    Vector3f m_Position;
    int32_t m_LightmapIndex;
    std::vector<Vector3f> m_TreePositions;
    std::unique_ptr<TreeSpatialNode> m_Partition;
    int32_t m_ReloadCount = 0;
};
} // namespace Zemra
