#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <set>

namespace Zemra
{
namespace
{
AABB UnionOfBoxes(const AABB& a, const AABB& b)
{
    const Vector3f low(std::min(a.GetMin().x, b.GetMin().x), std::min(a.GetMin().y, b.GetMin().y),
                       std::min(a.GetMin().z, b.GetMin().z));
    const Vector3f high(std::max(a.GetMax().x, b.GetMax().x), std::max(a.GetMax().y, b.GetMax().y),
                        std::max(a.GetMax().z, b.GetMax().z));
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}
} // namespace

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

AABB TerrainTreeRenderer::TreeBounds(size_t instance) const
{
    const TreeInstance& tree = m_Database->GetInstances()[instance];
    const Vector3f at = WorldPosition(instance);
    const auto& prototypes = m_Database->GetPrototypes();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return AABB(at, Vector3f(0, 0, 0));
    const AABB& local = prototypes[size_t(tree.index)].bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    const Vector3f low = at + Scale(scale, local.GetMin());
    const Vector3f high = at + Scale(scale, local.GetMax());
    const Vector3f lo(std::min(low.x, high.x), std::min(low.y, high.y), std::min(low.z, high.z));
    const Vector3f hi(std::max(low.x, high.x), std::max(low.y, high.y), std::max(low.z, high.z));
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

void TerrainTreeRenderer::RefreshLeaf(TreeSpatialNode& node) const
{
    std::set<int32_t> prototypes;
    for (size_t i = 0; i < node.trees.size(); ++i)
    {
        const size_t instance = size_t(node.trees[i]);
        node.bounds = i == 0 ? TreeBounds(instance) : UnionOfBoxes(node.bounds, TreeBounds(instance));
        prototypes.insert(m_Database->GetInstances()[instance].index);
    }
    node.prototypes.assign(prototypes.begin(), prototypes.end());
}

void TerrainTreeRenderer::BuildNode(TreeSpatialNode& node)
{
    RefreshLeaf(node);
    if (node.trees.size() <= kTreesPerLeaf)
        return;
    MinMaxAABB positions;
    for (int32_t tree : node.trees)
        positions.Encapsulate(WorldPosition(size_t(tree)));
    const Vector3f centre = (positions.m_Min + positions.m_Max) * 0.5f;
    const Vector3f extent = (positions.m_Max - positions.m_Min) * 0.5f;
    // Trees that all stand on one spot cannot be told apart.
    if (extent.x < 0.000001f && extent.z < 0.000001f)
        return;
    node.splitNormal = extent.x > extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    node.splitDistance = -Dot(node.splitNormal, centre);
    std::vector<int32_t> positive;
    std::vector<int32_t> negative;
    for (int32_t tree : node.trees)
        (Dot(node.splitNormal, WorldPosition(size_t(tree))) + node.splitDistance > 0.0f ? positive : negative)
            .push_back(tree);
    if (positive.empty() || negative.empty())
        return;
    node.trees.clear();
    node.left = std::make_unique<TreeSpatialNode>();
    node.left->trees = std::move(positive);
    node.right = std::make_unique<TreeSpatialNode>();
    node.right->trees = std::move(negative);
    BuildNode(*node.left);
    BuildNode(*node.right);
}

void TerrainTreeRenderer::BuildPartition()
{
    m_Partition.reset();
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    m_Partition = std::make_unique<TreeSpatialNode>();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        m_Partition->trees.push_back(int32_t(i));
    BuildNode(*m_Partition);
}

bool TerrainTreeRenderer::InsertTree(int32_t instance)
{
    const AABB box = TreeBounds(size_t(instance));
    const Vector3f at = WorldPosition(size_t(instance));
    TreeSpatialNode* node = m_Partition.get();
    while (!node->IsLeaf())
    {
        node->bounds = UnionOfBoxes(node->bounds, box);
        node = Dot(node->splitNormal, at) + node->splitDistance > 0.0f ? node->left.get() : node->right.get();
    }
    if (node->trees.size() >= 2 * kTreesPerLeaf)
        return false;
    node->trees.push_back(instance);
    RefreshLeaf(*node);
    return true;
}

void TerrainTreeRenderer::ReloadTrees()
{
    ++m_ReloadCount;
    m_TreePositions.clear();
    if (m_Database == nullptr)
        return;
    BuildPartition();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        m_TreePositions.push_back(WorldPosition(i));
}

void TerrainTreeRenderer::InjectTree()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    const int32_t last = int32_t(m_Database->GetInstances().size() - 1);
    if (!m_Partition || !InsertTree(last))
        BuildPartition();
    m_TreePositions.push_back(WorldPosition(size_t(last)));
}
} // namespace Zemra
