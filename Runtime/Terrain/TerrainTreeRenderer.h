#pragma once
// The trees of one terrain for one camera. Trees near the camera draw as their prototype meshes,
// bent and swayed by the wind (pre-built draws that the camera's own culling receives); between
// the billboard distance and the end of the cross-fade band the mesh fades out while it is
// squashed towards the camera; beyond, up to the tree distance, a tree is a billboard showing its
// prototype's picture from the imposter texture. Trees are grouped in a spatial partition whose
// leaves (split down to 500 trees where their positions differ) are the unit of culling and of
// billboard batching: a leaf wholly beyond the mesh range is one billboard mesh, sorted back to
// front for the side the camera sees it from.

#include "Runtime/Allocator/LinearAllocator.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposterTexture.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Material;
class Mesh;

namespace Zemra
{
class Camera;
class Light;
class TerrainMeshRenderer;

enum TreeBillboardState : int32_t
{
    kBillboardNone = 0,
    kBillboardSeen = 1,    // built and seen this frame
    kBillboardUnseen = -1, // built, not yet seen this frame
};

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
    // A leaf drawn as billboards: its mesh (owned) and the region around the leaf it is sorted for.
    Mesh* billboardMesh = nullptr;
    int32_t billboardState = kBillboardNone;
    int32_t sortedRegion = -1;
    int32_t currentRegion = -1;

    TreeSpatialNode() = default;
    ~TreeSpatialNode() { ReleaseBillboardMesh(); }
    TreeSpatialNode(const TreeSpatialNode&) = delete;
    TreeSpatialNode& operator=(const TreeSpatialNode&) = delete;

    [[nodiscard]] bool IsLeaf() const { return !left && !right; }
    void ReleaseBillboardMesh();
};

// The pre-built mesh draws of one tree instance: scene nodes [first, first + count); first is -1
// for a tree whose prototype has no mesh.
struct TreeInstanceRange
{
    int32_t first = -1;
    int32_t count = 0;
    [[nodiscard]] bool IsDrawable() const { return first >= 0 && count > 0; }
};

class TerrainTreeRenderer
{
public:
    static constexpr size_t kTreesPerLeaf = 500;

    // Without any prototype that has materials the renderer stays empty and draws nothing.
    TerrainTreeRenderer(TreeDatabase* database, const Vector3f& position, int32_t lightmapIndex);
    ~TerrainTreeRenderer();
    TerrainTreeRenderer(const TerrainTreeRenderer&) = delete;
    TerrainTreeRenderer& operator=(const TerrainTreeRenderer&) = delete;

    // The frame's trees for the camera: billboards queued, mesh trees prepared for culling.
    void Render(Camera& camera, const std::vector<Light*>& lights, int32_t layer, float billboardDistance,
                float treeDistance, float crossFadeLength);
    // Appends the scene nodes and world bounds of this frame's mesh trees.
    void CollectTreeMeshesForCulling(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const;
    // Rebuilds the partition and every mesh-tree draw from the database's instances.
    void ReloadTrees();
    // Takes in the database's last instance.
    void InjectTree();
    // Every removal reloads all trees.
    void RemoveTrees() { ReloadTrees(); }
    void SetLightmapIndex(int32_t index) { m_LightmapIndex = index; }
    int32_t GetLightmapIndex() const { return m_LightmapIndex; }

    // False when no prototype had materials at construction.
    [[nodiscard]] bool IsEnabled() const { return m_Database != nullptr; }
    // position x terrain size + terrain position.
    Vector3f GetTreeWorldPosition(size_t instance) const;
    const TreeSpatialNode* GetPartition() const { return m_Partition.get(); }
    const std::vector<TreeInstanceRange>& GetInstanceRanges() const { return m_InstanceRanges; }
    const std::vector<SceneNode>& GetSceneNodes() const { return m_SceneNodes; }
    const std::vector<int32_t>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<int32_t>& GetSingleBillboards() const { return m_SingleBillboards; }
    const std::vector<TreeSpatialNode*>& GetVisibleLeaves() const { return m_VisibleLeaves; }
    const TreeImposterTexture* GetImposterTexture() const { return m_Imposters.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    Mesh* GetSingleBillboardMesh() const { return m_SingleBillboardMesh; }

private:
    const TreeDatabase::Prototype* PrototypeOf(const TreeInstance& tree) const;
    AABB TreeBounds(size_t instance) const;
    void BuildPartition();
    void BuildNode(TreeSpatialNode& node);
    void RefreshLeaf(TreeSpatialNode& node) const;
    [[nodiscard]] bool InsertTree(int32_t instance);
    void BuildInstanceRenderers(size_t instance);
    void DestroyInstanceRenderers();
    void BindImposterTexture();
    void ReleaseBillboardMeshes();

    void Visit(TreeSpatialNode& node, const Vector3f& camera, const Plane* planes);
    void VisitBillboardLeaf(TreeSpatialNode& node, const Vector3f& camera);
    // Four vertices a tree: position, colour, the imposter strip's uvs and the corner offsets.
    void FillBillboardMesh(Mesh& mesh, const std::vector<int32_t>& trees, bool withIndices) const;
    void SetBillboardIndices(Mesh& mesh, const std::vector<int32_t>& order) const;
    void QueueBillboard(Mesh& mesh, Camera& camera, int32_t layer) const;
    void PrepareMeshTrees(const Vector3f& cameraForward, int32_t layer);
    void SetLightGlobals(const std::vector<Light*>& lights) const;

    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    // The billboard draws' shared properties: (name, value) vectors.
    std::vector<std::pair<int, Vector4f>> m_BillboardProperties;
    Vector3f m_TerrainSize{0, 0, 0};
    Vector3f m_Position;
    std::unique_ptr<TreeSpatialNode> m_Partition;
    float m_SqrTreeDistance = 0.0f;
    float m_BillboardDistance = 0.0f;
    float m_CrossFadeLength = 0.0f;
    float m_SqrMeshRange = 0.0f;
    int32_t m_LightmapIndex;
    // Dynamic, made on the first frame with single billboards; owned.
    Mesh* m_SingleBillboardMesh = nullptr;
    std::vector<int32_t> m_MeshTrees;
    std::vector<int32_t> m_SingleBillboards;
    std::vector<TreeSpatialNode*> m_VisibleLeaves;
    std::unique_ptr<TreeImposterTexture> m_Imposters;
    int32_t m_ColorSpace = 0;
    // The mesh-tree draws live in the allocator, which is purged as a whole.
    LinearAllocator m_RendererStorage;
    std::vector<TerrainMeshRenderer*> m_Renderers;
    std::vector<SceneNode> m_SceneNodes;
    std::vector<AABB> m_SceneBounds;
    std::vector<TreeInstanceRange> m_InstanceRanges;
};
} // namespace Zemra
