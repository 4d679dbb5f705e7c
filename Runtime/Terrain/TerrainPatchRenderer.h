#pragma once
// The height field of one terrain drawn for one camera: a quad tree of 17 x 17 vertex patches
// (one node per patch of every level, indexed as the heightmap's patches), a level chosen per
// frame from the allowed screen-space error, neighbouring patches (also of the terrains next to
// it) kept within one level of each other, an index strip per patch that closes the cracks
// against a coarser neighbour, and one queued draw per patch and material pass. Vertex buffers
// are filled only when a patch is really drawn and are recycled through a free list.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Terrain/SplatPassMaterials.h"
#include "Runtime/Terrain/TerrainMeshRenderer.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class Material;
class VBO;

namespace Zemra
{
class Camera;
class TerrainPatchRenderer;

// What one draw of a patch buffer needs.
struct PatchDrawRecord
{
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
    int32_t topology = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    AABB localBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
};

enum PatchNodeState : int32_t
{
    kPatchNotDrawn = 0,
    kPatchSplit = 1,
    kPatchDrawn = 2,
};

enum PatchNodeFlags : uint8_t
{
    kPatchNear = 1,
    kPatchRefillVertices = 2,
    kPatchRebuildIndices = 4,
};

struct PatchNode
{
    VBO* vertexBuffer = nullptr;
    PatchDrawRecord draw;
    int32_t edgeMask = -1;
    float error = 1.0f;
    int32_t state = kPatchNotDrawn;
    int32_t previousState = kPatchNotDrawn;
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    AABB worldBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    uint8_t flags = 0;
};

// The queued draw of one patch with one material; fills the patch buffer when it is drawn.
class QuadTreeNodeRenderer : public IntermediateRenderer, public TerrainDrawProperties
{
public:
    QuadTreeNodeRenderer(TerrainPatchRenderer* owner, PatchNode* node) : m_Owner(owner), m_Node(node) {}
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    uint8_t GetLightmapIndex() const override { return GetLightmapIndexByte(); }
    void SetLightmapIndex(int32_t index) { SetLightmapIndexByte(index); }
    const PatchNode* GetNode() const { return m_Node; }

private:
    TerrainPatchRenderer* m_Owner;
    PatchNode* m_Node;
};

class TerrainPatchRenderer : public TerrainRenderer
{
public:
    enum Direction
    {
        kNeighbourLeft = 0,   // x - 1
        kNeighbourRight = 1,  // x + 1
        kNeighbourTop = 2,    // y + 1
        kNeighbourBottom = 3, // y - 1
    };

    TerrainPatchRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int32_t lightmapIndex);
    ~TerrainPatchRenderer();
    TerrainPatchRenderer(const TerrainPatchRenderer&) = delete;
    TerrainPatchRenderer& operator=(const TerrainPatchRenderer&) = delete;

    void SetPatchNeighbours(TerrainPatchRenderer* top, TerrainPatchRenderer* right,
                            TerrainPatchRenderer* bottom, TerrainPatchRenderer* left);

    // The per-frame level choice: camera position and LOD factor, then the selection from the root.
    void PrepareLOD(Camera& camera, int32_t maximumLOD, float pixelError, float baseMapDistance);
    // The same from explicit values (the factor is H cot(fov / 2) / (2 pixelError)).
    void PrepareLOD(const Vector3f& cameraPosition, float lodFactor, int32_t maximumLOD,
                    float baseMapDistance);
    void EnforceNeighbourLevels();
    // Queues the drawn patches for the camera (every camera of the frame when null).
    void QueuePatches(Camera* camera, int32_t layer, bool castShadows, Material* materialTemplate);

    void ReloadPrecomputedErrors();
    void ReloadBounds();
    void ReloadAll();
    void UnloadBuffers();
    void SetLightmapIndex(int32_t index) { m_LightmapIndex = index; }
    int32_t GetLightmapIndex() const { return m_LightmapIndex; }

    int32_t GetLevels() const { return m_Levels; }
    const Vector3f& GetPosition() const { return m_Position; }
    // The node of patch (x, y) at level, in this renderer only; null outside.
    PatchNode* GetNode(int32_t x, int32_t y, int32_t level);
    const std::vector<PatchNode>& GetNodes() const { return m_Nodes; }
    std::vector<PatchNode>& GetNodes() { return m_Nodes; }
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    SplatPassMaterials& GetSplatMaterials() { return *m_SplatMaterials; }

    // The patch, continuing into the neighbour on the side it leaves; with the renderer it is in.
    PatchNode* FindNode(int32_t x, int32_t y, int32_t level, TerrainPatchRenderer** outRenderer = nullptr);
    int32_t EdgeMask(const PatchNode& node);

    // Used by the queued draws.
    VBO& AcquireBuffer(PatchNode& node);

private:
    void CopyHeightmapLayout();
    void BuildNodes();
    int32_t NodeIndex(int32_t x, int32_t y, int32_t level) const;
    PatchNode* GetRoot() { return m_Nodes.empty() ? nullptr : &m_Nodes.back(); }
    PatchNode* GetChild(const PatchNode& node, int child);
    float SquaredDistanceToBox(const AABB& box) const;
    void SelectPatchLevels(PatchNode& node);
    void SetSubtreeNotDrawn(PatchNode& node);
    void EnforceNeighbourLevels(PatchNode& node);
    static void ForceSplit(TerrainPatchRenderer& renderer, PatchNode& node);
    void Visit(PatchNode& node);
    void ReleaseSubtree(PatchNode& node);
    void ReleaseBuffer(PatchNode& node);
    void Emit(PatchNode& node);
    void DeleteFreeBuffers();

    TerrainPatchRenderer* m_Neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    Vector3f m_Scale{1, 1, 1};
    int32_t m_Levels = 0;
    std::vector<PatchNode> m_Nodes;
    std::unique_ptr<SplatPassMaterials> m_SplatMaterials;
    Vector3f m_Position;

    Vector3f m_CameraPosition{0, 0, 0};
    int32_t m_MaximumLODLevel = 0;
    float m_LODFactor = 0.0f;
    float m_SqrBaseMapDistance = 0.0f;

    int32_t m_Layer = 0;
    bool m_CastShadows = false;
    Camera* m_Camera = nullptr;
    Material* m_BaseMapMaterial = nullptr;
    int32_t m_SplatMaterialCount = 0;
    Material* const* m_SplatMaterialArray = nullptr;

    int32_t m_LightmapIndex = -1;
    std::vector<VBO*> m_FreeBuffers;
};
} // namespace Zemra
