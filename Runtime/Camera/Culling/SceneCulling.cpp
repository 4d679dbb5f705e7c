#include "Runtime/Camera/Culling/SceneCulling.h"

#include <algorithm>

void CullingOutput::Reset(const RendererCullData (&data)[kCullingListCount])
{
    for (int i = 0; i < kCullingListCount; ++i)
    {
        const int32_t size = std::max(data[i].count, 0);
        lists[i].indices.resize(static_cast<size_t>(size));
        lists[i].visibleCount = 0;
        lists[i].size = size;
    }
    occlusion = OcclusionKit::Visibility();
    hasOcclusion = false;
}

namespace
{
// IsNodeVisible; without `TestDistance` the layer's cull distance is taken as passed.
template <bool TestDistance>
bool IsNodeVisibleIn(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    // A layer outside 0..31 is clamped before it becomes a shift.
    const int layer = std::clamp(node.layer, 0, kCullingLayerCount - 1);
    if ((parameters.cullingMask & (1u << layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.disabled)
        return false;
    if (node.lodMask != 0 && parameters.lodMasks != nullptr)
    {
        // A group the camera's LOD bytes do not cover has no active level.
        if (node.lodGroupIndex >= parameters.lodGroupCount ||
            (parameters.lodMasks[node.lodGroupIndex] & node.lodMask) == 0)
            return false;
    }
    if constexpr (!TestDistance)
        return true;
    const float distance = parameters.layerCullDistances[layer];
    if (parameters.layerCullMode == kLayerCullSpherical)
    {
        if (distance == 0.0f)
            return true;
        const Vector3f offset = box.m_Center - parameters.cameraPosition;
        return Dot(offset, offset) <= distance * distance;
    }
    if (parameters.layerCullMode == kLayerCullPlanar)
    {
        const Plane layerFar{parameters.planes[kFarCullingPlane].normal, distance};
        return IntersectAABBPlanes(box, &layerFar, 1);
    }
    return true;
}

template <bool TestDistance>
void FilterVisibleNodesIn(CullingOutput::List& list, const SceneNode* nodes, const AABB* bounds,
                          const SceneCullingParameters& parameters)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.visibleCount; ++i)
    {
        const int32_t index = list.indices[static_cast<size_t>(i)];
        if (IsNodeVisibleIn<TestDistance>(nodes[index], bounds[index], parameters))
            list.indices[static_cast<size_t>(kept++)] = index;
    }
    list.visibleCount = kept;
}

// True when every layer's planar cull distance is the far plane's own: a box that passed the
// frustum's planes (the far one among them, tested by the same operations) passes it again.
bool LayersEndAtTheTestedFarPlane(const SceneCullingParameters& parameters, int planeCount)
{
    if (parameters.layerCullMode != kLayerCullPlanar || planeCount <= kFarCullingPlane)
        return false;
    const float far = parameters.planes[kFarCullingPlane].distance;
    return std::all_of(std::begin(parameters.layerCullDistances), std::end(parameters.layerCullDistances),
                       [far](float distance) { return distance == far; });
}
} // namespace

bool IsNodeVisible(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    return IsNodeVisibleIn<true>(node, box, parameters);
}

void FilterVisibleNodes(CullingOutput::List& list, const SceneNode* nodes, const AABB* bounds,
                        const SceneCullingParameters& parameters)
{
    FilterVisibleNodesIn<true>(list, nodes, bounds, parameters);
}

void CullNodesFrustum(const SceneCullingParameters& parameters, CullingOutput& output)
{
    const int planeCount = std::clamp(parameters.planeCount, 0, kMaxCullingPlanes);
    const bool distancesPassed = LayersEndAtTheTestedFarPlane(parameters, planeCount);
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const RendererCullData& data = parameters.renderers[l];
        CullingOutput::List& list = output.lists[l];
        list.visibleCount = IntersectAABBsPlanes(data.bounds, std::min(data.count, list.size),
                                                 parameters.planes, planeCount, list.indices.data());
        if (distancesPassed)
            FilterVisibleNodesIn<false>(list, data.nodes, data.bounds, parameters);
        else
            FilterVisibleNodesIn<true>(list, data.nodes, data.bounds, parameters);
    }
}

OcclusionKit::Box ToOcclusionBox(const AABB& box)
{
    const Vector3f lo = box.m_Center - box.m_Extent, hi = box.m_Center + box.m_Extent;
    OcclusionKit::Box result;
    for (int a = 0; a < 3; ++a)
    {
        result.min[a] = lo[a];
        result.max[a] = hi[a];
    }
    return result;
}

void SetupOcclusionCamera(const SceneCullingParameters& parameters, OcclusionKit::QueryCamera& camera)
{
    const int planeCount = std::clamp(parameters.planeCount, 0, kMaxCullingPlanes);
    camera.extraPlaneCount = planeCount > 6 ? planeCount - 6 : 0;
    for (int i = 0; i < camera.extraPlaneCount; ++i)
    {
        const Plane& plane = parameters.planes[6 + i];
        camera.extraPlanes[i][0] = plane.normal.x;
        camera.extraPlanes[i][1] = plane.normal.y;
        camera.extraPlanes[i][2] = plane.normal.z;
        camera.extraPlanes[i][3] = plane.distance;
    }
    std::copy(parameters.worldToClip.GetPtr(), parameters.worldToClip.GetPtr() + 16, camera.worldToClip);
    camera.position[0] = parameters.cameraPosition.x;
    camera.position[1] = parameters.cameraPosition.y;
    camera.position[2] = parameters.cameraPosition.z;
}

void CullNodesOcclusion(SceneCullingParameters& parameters, CullingOutput& output)
{
    int answer = OcclusionKit::kQueryFailed;
    if (parameters.occlusionQuery != nullptr)
    {
        OcclusionKit::QueryCamera camera;
        SetupOcclusionCamera(parameters, camera);
        parameters.occlusionQuery->SetGateStates(parameters.gateStates);
        answer = parameters.occlusionQuery->QueryVisibility(
            camera, parameters.queryFlags | kOcclusionQueryCameraFlag, output.occlusion);
    }
    // A kit that cannot answer turns occlusion off for these parameters.
    if (answer != OcclusionKit::kQueryOk)
    {
        parameters.useOcclusion = false;
        parameters.useOcclusionForShadows = false;
        CullNodesFrustum(parameters, output);
        return;
    }
    output.hasOcclusion = true;

    // The static nodes: the baked objects the kit saw (object i is node i).
    const RendererCullData& statics = parameters.renderers[kStaticRenderers];
    CullingOutput::List& staticList = output.lists[kStaticRenderers];
    int32_t count = 0;
    for (int32_t object : output.occlusion.GetVisibleObjects())
        if (object < std::min(statics.count, staticList.size))
            staticList.indices[static_cast<size_t>(count++)] = object;
    staticList.visibleCount = count;
    FilterVisibleNodes(staticList, statics.nodes, statics.bounds, parameters);

    // Everything else against the cells the kit reached.
    for (int l = kDynamicRenderers; l < kCullingListCount; ++l)
    {
        const RendererCullData& data = parameters.renderers[l];
        CullingOutput::List& list = output.lists[l];
        int32_t kept = 0;
        for (int32_t k = 0; k < std::min(data.count, list.size); ++k)
            if (output.occlusion.IsBoxVisible(ToOcclusionBox(data.bounds[k])))
                list.indices[static_cast<size_t>(kept++)] = k;
        list.visibleCount = kept;
        FilterVisibleNodes(list, data.nodes, data.bounds, parameters);
    }
}

bool CullShadowCastersOcclusion(const SceneCullingParameters& parameters, CullingOutput& output)
{
    for (CullingOutput::List& list : output.lists)
        list.visibleCount = 0;
    const CullingOutput* camera = parameters.cameraOutput;
    if (parameters.bakedData == nullptr || camera == nullptr || !camera->hasOcclusion)
        return false;

    // Lists 1 to 4 in one numbering: each list's boxes after those of the lists before it.
    int32_t offsets[kCullingListCount] = {};
    std::vector<OcclusionKit::Box> boxes;
    std::vector<int32_t> receivers;
    for (int l = kDynamicRenderers; l < kCullingListCount; ++l)
    {
        offsets[l] = static_cast<int32_t>(boxes.size());
        const RendererCullData& data = parameters.renderers[l];
        for (int32_t k = 0; k < data.count; ++k)
            boxes.push_back(ToOcclusionBox(data.bounds[k]));
        const CullingOutput::List& seen = camera->lists[l];
        for (int32_t i = 0; i < seen.visibleCount; ++i)
            if (seen.indices[static_cast<size_t>(i)] < data.count)
                receivers.push_back(offsets[l] + seen.indices[static_cast<size_t>(i)]);
    }
    OcclusionKit::ShadowCasterInput input;
    input.lightDirection[0] = parameters.lightDirection.x;
    input.lightDirection[1] = parameters.lightDirection.y;
    input.lightDirection[2] = parameters.lightDirection.z;
    input.boxes = boxes.data();
    input.boxCount = boxes.size();
    input.receivers = receivers.data();
    input.receiverCount = receivers.size();
    std::vector<int32_t> staticCasters, dynamicCasters;
    OcclusionKit::CullShadowCasters(*parameters.bakedData, camera->occlusion, input, staticCasters,
                                    dynamicCasters);

    CullingOutput::List& staticList = output.lists[kStaticRenderers];
    for (int32_t object : staticCasters)
        if (object < std::min(parameters.renderers[kStaticRenderers].count, staticList.size))
            staticList.indices[static_cast<size_t>(staticList.visibleCount++)] = object;
    for (int32_t index : dynamicCasters)
    {
        // The list whose stretch of the numbering holds the index.
        for (int l = kDynamicRenderers; l < kCullingListCount; ++l)
        {
            CullingOutput::List& list = output.lists[l];
            const int32_t local = index - offsets[l];
            if (local >= 0 && local < std::min(parameters.renderers[l].count, list.size))
            {
                list.indices[static_cast<size_t>(list.visibleCount++)] = local;
                break;
            }
        }
    }
    for (int l = 0; l < kCullingListCount; ++l)
        FilterVisibleNodes(output.lists[l], parameters.renderers[l].nodes, parameters.renderers[l].bounds,
                           parameters);
    return true;
}
