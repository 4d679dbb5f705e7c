#pragma once
// Culling of the scene's renderer nodes for one camera: five node lists (static and
// dynamic scene nodes, the scene's and the camera's intermediate renderers, terrain
// renderers) are reduced to the indices the camera sees. Plain culling tests boxes against
// the culling planes; occlusion culling asks the occlusion kit's query which baked objects
// (the static nodes) the camera sees and tests every other box against the cells the query
// reached, falling back to plain culling when the kit cannot answer. Every candidate also
// passes the per-node test (layer, LOD, layer cull distance).

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"
#include "platform/occlusion-kit/OcclusionKit.h"

#include <cstdint>
#include <vector>

enum CullingListIndex
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTreeRenderers = 4,
    kCullingListCount = 5
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2
};

// The six frustum planes (left, right, bottom, top, near, far) come first, then extra ones.
constexpr int kMaxCullingPlanes = 10;
constexpr int kFarCullingPlane = 5;
constexpr int kCullingLayerCount = 32;
// Added to the caller's query flags by occlusion culling: boxes must be in the camera's frustum.
constexpr int kOcclusionQueryCameraFlag = OcclusionKit::kQueryFlagFrustum;

struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int32_t count = 0;
};

struct CullingOutput
{
    struct List
    {
        // Sized to hold the whole list; the first visibleCount entries are the visible ones.
        std::vector<int32_t> indices;
        int32_t visibleCount = 0;
        int32_t size = 0;
    };
    List lists[kCullingListCount];
    // The occlusion kit's answer when occlusion culling ran (the visible baked objects and the
    // cells reached), which light and shadow-caster culling read again.
    OcclusionKit::Visibility occlusion;
    bool hasOcclusion = false;

    // Sizes every list for its node count and empties it.
    void Reset(const RendererCullData (&data)[kCullingListCount]);
};

struct SceneCullingParameters
{
    Plane planes[kMaxCullingPlanes] = {};
    int32_t planeCount = 6;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Spherical mode: raw distances from the camera (0: no limit). Planar mode: the far
    // plane's distance term moved to each layer's distance.
    float layerCullDistances[kCullingLayerCount] = {};
    int32_t layerCullMode = kLayerCullNone;
    Matrix4x4f worldToClip;
    Vector3f cameraPosition{0, 0, 0};
    RendererCullData renderers[kCullingListCount];
    // Towards a directional light; read by shadow-caster culling only.
    Vector3f lightDirection{0, 0, 0};
    const CullingOutput* cameraOutput = nullptr;
    const OcclusionKit::VisibilityData* bakedData = nullptr;
    // One byte per LOD group: the levels active for this camera (null: no LOD groups).
    const uint8_t* lodMasks = nullptr;
    uint32_t lodGroupCount = 0;
    bool useOcclusion = false;
    bool useOcclusionForShadows = false;
    const uint32_t* gateStates = nullptr;
    OcclusionKit::Query* occlusionQuery = nullptr;
    int32_t queryFlags = 0;
};

[[nodiscard]] bool IsNodeVisible(const SceneNode& node, const AABB& box,
                                 const SceneCullingParameters& parameters);
// Compacts the first visibleCount indices to those that pass IsNodeVisible, in order.
void FilterVisibleNodes(CullingOutput::List& list, const SceneNode* nodes, const AABB* bounds,
                        const SceneCullingParameters& parameters);
void CullNodesFrustum(const SceneCullingParameters& parameters, CullingOutput& output);
// Clears both occlusion flags of the parameters when the kit cannot answer.
void CullNodesOcclusion(SceneCullingParameters& parameters, CullingOutput& output);
void SetupOcclusionCamera(const SceneCullingParameters& parameters, OcclusionKit::QueryCamera& camera);
// Shadow casters of a directional light through the kit, from what the camera's occlusion
// culling saw (`cameraOutput`); false (every list empty) without baked data or without it.
[[nodiscard]] bool CullShadowCastersOcclusion(const SceneCullingParameters& parameters,
                                              CullingOutput& output);
// A world box as the kit takes it.
OcclusionKit::Box ToOcclusionBox(const AABB& box);
