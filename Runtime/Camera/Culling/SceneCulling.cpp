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
    occlusion.visibleObjects.clear();
    occlusion.visibleCount = 0;
    occlusion.occlusionBuffer = nullptr;
}

bool IsNodeVisible(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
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

void FilterVisibleNodes(CullingOutput::List& list, const SceneNode* nodes, const AABB* bounds,
                        const SceneCullingParameters& parameters)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.visibleCount; ++i)
    {
        const int32_t index = list.indices[static_cast<size_t>(i)];
        if (IsNodeVisible(nodes[index], bounds[index], parameters))
            list.indices[static_cast<size_t>(kept++)] = index;
    }
    list.visibleCount = kept;
}

void CullNodesFrustum(const SceneCullingParameters& parameters, CullingOutput& output)
{
    const int planeCount = std::clamp(parameters.planeCount, 0, kMaxCullingPlanes);
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const RendererCullData& data = parameters.renderers[l];
        CullingOutput::List& list = output.lists[l];
        int32_t count = 0;
        for (int32_t k = 0; k < std::min(data.count, list.size); ++k)
            if (IntersectAABBPlanes(data.bounds[k], parameters.planes, planeCount))
                list.indices[static_cast<size_t>(count++)] = k;
        list.visibleCount = count;
        FilterVisibleNodes(list, data.nodes, data.bounds, parameters);
    }
}

void SetupOcclusionCamera(const SceneCullingParameters& parameters, OcclusionCamera& camera)
{
    const int planeCount = std::clamp(parameters.planeCount, 0, kMaxCullingPlanes);
    camera.extraPlaneCount = planeCount > 6 ? planeCount - 6 : 0;
    for (int i = 0; i < camera.extraPlaneCount; ++i)
        camera.extraPlanes[i] = parameters.planes[6 + i];
    camera.worldToClip = parameters.worldToClip;
    camera.position = parameters.cameraPosition;
}

int QueryOcclusionVisibility(const OcclusionCamera&, const void*, const void*, int,
                             OcclusionVisibility& result)
{
    // No occlusion kit is linked: there is never baked data to answer from.
    result.visibleObjects.clear();
    result.visibleCount = 0;
    result.occlusionBuffer = nullptr;
    return kOcclusionQueryNoData;
}

void CullNodesOcclusion(SceneCullingParameters& parameters, CullingOutput& output)
{
    OcclusionCamera camera;
    SetupOcclusionCamera(parameters, camera);
    const int answer =
        QueryOcclusionVisibility(camera, parameters.bakedData, parameters.gateStates,
                                 parameters.queryFlags | kOcclusionQueryCameraFlag, output.occlusion);
    // The kit linked here always answers "no data": occlusion goes off for these
    // parameters and the lists are culled against the planes.
    if (answer != 0 || output.occlusion.occlusionBuffer == nullptr)
    {
        parameters.useOcclusion = false;
        parameters.useOcclusionForShadows = false;
        CullNodesFrustum(parameters, output);
    }
}

bool CullShadowCastersOcclusion(const SceneCullingParameters& parameters, CullingOutput& output)
{
    for (CullingOutput::List& list : output.lists)
        list.visibleCount = 0;
    OcclusionCamera camera;
    SetupOcclusionCamera(parameters, camera);
    OcclusionVisibility casters;
    // Without baked data the kit has no shadow-caster culler; the caller culls casters
    // against the light's planes instead.
    return QueryOcclusionVisibility(camera, parameters.bakedData, parameters.gateStates,
                                    parameters.queryFlags, casters) != kOcclusionQueryNoData;
}
