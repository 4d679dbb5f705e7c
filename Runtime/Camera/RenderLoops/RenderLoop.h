#pragma once
// What a camera's render step draws: the culling results (visible renderers in node-list
// order), the render records built from them (one per renderer and material slot, opaque
// at queue 2500 and below, transparent above), and the forward loop that selects, sorts
// and draws the passes of each list with the skybox between the two. Main thread only.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Material;
class RenderTexture;
class Shader;

namespace Zemra
{
class Camera;
class BaseRenderer;

struct VisibleNode
{
    VisibleNode() = default;
    // A node that starts from its world matrix (not first set to the identity).
    VisibleNode(BaseRenderer* renderer_, const Matrix4x4f& worldMatrix_)
        : worldMatrix(worldMatrix_), renderer(renderer_)
    {
    }

    Matrix4x4f worldMatrix;
    AABB worldAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    float inverseScale = 1.0f;
    int transformType = 0;
    uint32_t layerMask = 1;
    BaseRenderer* renderer = nullptr;
    // The level-of-detail cross-fade; 0 for a renderer in no fading group.
    float lodFade = 0.0f;
    // The node's run of CullResults::lightIndices: the visible lights that touch it.
    uint32_t lightIndexStart = 0;
    uint32_t lightIndexCount = 0;
};

struct CullResults
{
    std::vector<VisibleNode> visibleNodes;
    // The camera's frustum planes (a, b, c, d), left, right, bottom, top, near, far.
    float planes[6][4] = {};
    uint32_t cullingMask = 0;
    bool valid = false;
    VisibleLights lights;
    std::vector<int> lightIndices;
    // The terrains' mesh trees this camera's culling takes in (the fifth node list).
    std::vector<SceneNode> treeNodes;
    std::vector<AABB> treeBounds;
    // The visible indices of the five node lists.
    CullingOutput sceneCulling;
    // What shadow casters are culled with: the camera's culling input and its shadow data
    // (which points at that input).
    SceneCullingParameters sceneCullingParameters;
    ShadowCullData shadowCullData;
    bool hasShadowCullData = false;
};

struct RenderRecord
{
    Material* material = nullptr;
    Shader* shader = nullptr;
    const VisibleNode* node = nullptr;
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    uint16_t materialIndex = 0;
    uint16_t lightmapIndex = 0;
    uint16_t distanceSortingOrder = 0;
    int32_t staticBatchIndex = 0;
    float sortDistance = 0;
    float viewDepth = 0;
    int16_t sortingLayer = 0;
    int16_t sortingOrder = 0;
};

// Objects drawn by the render loops at a fixed render queue (halos, projectors).
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullResults& results) = 0;
};

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera) : m_Camera(camera) {}

    // Builds the records and draws the opaque list, the skybox and the transparent list:
    // path 0 with the vertex-lit loop, 1 with the forward loop, 2 the opaque objects through
    // the deferred lighting pre-pass (the rest forward).
    void Run(int renderingPath, CullResults& results);

    // Temporary textures of this render, returned to the pool after the camera has rendered.
    void AddRenderLoopTempBuffer(RenderTexture* texture);
    void ReleaseRenderLoopTextures();

    const std::vector<RenderRecord>& GetOpaqueObjects() const { return m_OpaqueObjects; }
    const std::vector<RenderRecord>& GetTransparentObjects() const { return m_TransparentObjects; }
    Camera& GetCamera() { return m_Camera; }
    CullResults* GetCullResults() { return m_CullResults; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    int GetQueueMin() const { return m_QueueMin; }
    int GetQueueMax() const { return m_QueueMax; }
    RendererBatch& GetBatch() { return m_Batch; }

    void BuildRecords(CullResults& results);

private:
    Camera& m_Camera;
    CullResults* m_CullResults = nullptr;
    Matrix4x4f m_WorldToCamera;
    Vector3f m_CameraPosition{0, 0, 0};
    bool m_SortOrthographic = false;
    int m_QueueMin = 0;
    int m_QueueMax = 0;
    std::vector<RenderRecord> m_OpaqueObjects;
    std::vector<RenderRecord> m_TransparentObjects;
    std::vector<RenderTexture*> m_TempBuffers;
    RendererBatch m_Batch;
};

// One selected pass: low 32 bits the record index; high bits 0-7 the pass index, 8-15 the
// light mode, bit 24 the object's first usable pass, bit 25 the object has two or more.
using ForwardPassRecord = uint64_t;

// A pass runs in the forward loop when the active options hold every option it requires and
// its light mode fits: Always, ForwardBase, and ForwardAdd with additional pixel lights; for a
// vertex-lit subshader Always, Vertex (not lightmapped), VertexLM (lightmapped, no RGBM
// lightmaps) and VertexLMRGBM (lightmapped with them).
[[nodiscard]] bool IsPassUsableForward(uint32_t options, uint32_t passOptions, int lightMode,
                                       bool lightmapped, bool rgbmLightmaps, bool vertexLitSubShader,
                                       bool hasPixelLights);

// The forward loop over one list: passes selected, sorted (opaque: batch keys first;
// transparent: back to front) and drawn, equal states batched (the same material, lights,
// lightmap and scale-offset and property overrides). Lights come from the loop's culling
// results; `fromPrePass`: the records the deferred pre-pass left, drawn one by one unless
// statically batched.
void RunForwardLoop(RenderLoop& loop, const std::vector<RenderRecord>& records, bool opaque, bool clearFirst,
                    bool fromPrePass = false);

// One material slot drawn by replacement: sorted by sorting layer, sorting order,
// subshader, then nearer (larger camera-space z) first, then larger distance sorting order.
struct ReplacementDrawRecord
{
    float depth = 0;
    int32_t subShaderIndex = 0;
    Material* material = nullptr;
    const VisibleNode* node = nullptr;
    int32_t materialIndex = 0;
    int16_t sortingLayerValue = 0;
    int16_t sortingOrder = 0;
    uint16_t distanceSortingOrder = 0;
};
[[nodiscard]] bool CompareReplacementDrawRecords(const ReplacementDrawRecord& a,
                                                 const ReplacementDrawRecord& b);
// Every material slot of the visible nodes drawn with the replacement subshader whose
// `tagName` tag matches the slot shader's own (subshader 0 for every slot when the tag is
// empty; slots without a match are skipped; an empty slot stands for the scratch material),
// each node at the camera-space depth of its bounds' centre.
void RenderSceneShaderReplacement(RenderLoop& loop, const CullResults& results, Shader& replacement,
                                  const char* tagName);
// The same for render records: each record's own slot, at its sort distance.
void RenderSceneShaderReplacement(RenderLoop& loop, const std::vector<RenderRecord>& records,
                                  Shader& replacement, const char* tagName);

// The material a renderer's slot names; null when it names none or no material.
Material* ResolveMaterialReference(MaterialPPtr reference);

struct ObjectForwardLights;
// The sorted pass records of a list, without drawing (the order RunForwardLoop draws in).
// With culling results, each record's lights are chosen into `blocks` (same index) and
// decide whether its additional-light passes run; without, no light reaches any record.
std::vector<ForwardPassRecord> SelectAndSortForwardPasses(const std::vector<RenderRecord>& records,
                                                          bool opaque, std::vector<int>* subShaders = nullptr,
                                                          const CullResults* results = nullptr,
                                                          std::vector<ObjectForwardLights>* blocks = nullptr);
} // namespace Zemra
