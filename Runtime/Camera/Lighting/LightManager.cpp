#include "Runtime/Camera/Lighting/LightManager.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Culling/SceneCulling.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra
{
namespace
{

float Dot3(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct SphereCandidate
{
    Light* light;
    float fade;
};

VisibleLightRecord RecordFromLight(Light& light)
{
    VisibleLightRecord record;
    record.light = &light;
    if (light.GetType() == kLightArea)
        record.lightmapMode = 2;
    else
        record.lightmapMode = light.GetActuallyLightmapped() ? light.GetLightmapping() : 0;
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.GetCookieTexture() != nullptr;
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    return record;
}

Matrix4x4f LightToWorld(const Light& light)
{
    Matrix4x4f out;
    (void)light.GetWorldToLocalMatrix().Invert3D(out);
    return out;
}

// Fills the distance-dependent fields of a spot or point record.
void FinishLocalRecord(const LightCullingParameters& params, const Vector3f& viewNormal, float viewOffset,
                       VisibleLightRecord& record)
{
    Light& light = *record.light;
    const Vector3f position = light.GetWorldPosition();
    const float d = Dot3(viewNormal, position) + viewOffset;
    const float nearDistance = params.nearDistance;
    const float farDistance = params.farDistance;
    const float r = light.GetRange();
    float v = 0.0f;
    if (record.type == kLightPoint)
    {
        record.bounds = AABB(position, Vector3f(r, r, r));
        record.reachesNear = d - 1.27f * r <= nearDistance * 1.001f;
        record.reachesFar = d + 1.27f * r >= farDistance * 0.999f;
        v = d - r;
    }
    else
    {
        Vector3f corners[5];
        CalculatePyramidCorners(LightToWorld(light), r, light.GetSpotCotangent(), corners);
        float dmin = std::numeric_limits<float>::infinity();
        float dmax = -std::numeric_limits<float>::infinity();
        MinMaxAABB box;
        for (const Vector3f& corner : corners)
        {
            const float cd = Dot3(viewNormal, corner) + viewOffset;
            dmin = std::min(dmin, cd);
            dmax = std::max(dmax, cd);
            box.Encapsulate(corner);
        }
        record.reachesNear = dmin <= nearDistance * 1.001f;
        record.reachesFar = dmax >= farDistance * 0.999f;
        record.bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
        v = std::max(dmin, d - r);
        if (v > farDistance)
        {
            record.onScreen = false;
            record.screenRect = Rectf{0, 0, 0, 0};
        }
    }
    const bool shadowsPossible = params.shadowDistance > nearDistance;
    record.shadowsInView = v < params.shadowDistance && shadowsPossible;
    if (record.lightmapMode == kLightmappingAuto && !record.shadowsInView)
    {
        record.onScreen = false;
        record.screenRect = Rectf{0, 0, 0, 0};
    }
}
// How far a spot or point light reaches from its position (a spot's cone within its sphere).
float LightReach(const Light& light)
{
    return light.GetRange() * (light.GetType() == kLightSpot ? light.GetSpotSecant() : 1.0f);
}

// The lights that may light what the camera sees: directional ones, and spot and point lights
// whose reach meets the view (on screen) or comes within twice their reach of it (off screen,
// fading out).
void GatherLightCandidates(const LightCullingParameters& params, const Plane* planes, int planeCount,
                           std::vector<Light*>& directional, std::vector<SphereCandidate>& onScreen,
                           std::vector<SphereCandidate>& offScreen)
{
    for (Light* light : GetLightManager().GetAllLights())
    {
        const int type = light->GetType();
        if (type == kLightArea)
            continue;
        if (light->GetActuallyLightmapped() && light->GetLightmapping() == kLightmappingBakedOnly)
            continue;
        if ((light->GetCullingMask() & params.cullingMask) == 0 || light->GetIntensity() < 0.01f ||
            !light->HasEffect())
            continue;
        if (type == kLightDirectional)
        {
            directional.push_back(light);
            continue;
        }
        if (type != kLightSpot && type != kLightPoint)
        {
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
            continue;
        }
        const float radius = LightReach(*light);
        const float dist = DistanceOutsidePlanes(light->GetWorldPosition(), planes, planeCount);
        if (dist < radius)
            onScreen.push_back({light, 1.0f});
        else if (dist < 2.0f * radius)
            offScreen.push_back({light, 1.0f - (dist - radius) / radius});
    }
}

// The main light: the brightest important-enough directional light; shadows count 16 times.
Light* ChooseMainLight(const std::vector<Light*>& directional)
{
    Light* mainLight = nullptr;
    float bestScore = 0.0f;
    for (Light* light : directional)
    {
        float score = 0.0f;
        if (light->GetRenderMode() != kLightRenderNotImportant)
        {
            const float* c = light->GetColor();
            score = (0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]) * light->GetIntensity();
            if (light->GetShadowType() != 0)
                score *= 16.0f;
        }
        if (score > bestScore)
        {
            bestScore = score;
            mainLight = light;
        }
    }
    return mainLight;
}
} // namespace

LightManager::LightManager() = default;

LightManager::~LightManager()
{
    LightListNode* node = m_Head.next;
    while (node != &m_Head)
    {
        LightListNode* next = node->next;
        node->prev = node->next = nullptr;
        node = next;
    }
}

void LightManager::Link(Light& light)
{
    Unlink(light);
    LightListNode& node = light.m_ListNode;
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

void LightManager::Unlink(Light& light)
{
    LightListNode& node = light.m_ListNode;
    if (!node.next)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

std::vector<Light*> LightManager::GetAllLights() const
{
    std::vector<Light*> out;
    for (const LightListNode* node = m_Head.next; node != &m_Head; node = node->next)
        out.push_back(node->light);
    return out;
}

std::vector<Light*> LightManager::GetLights(int type, int layer) const
{
    std::vector<Light*> out;
    if (layer < 0 || layer > 31)
        return out;
    for (Light* light : GetAllLights())
    {
        if (light->GetType() == type && (light->GetCullingMask() & (1u << layer)) != 0)
            out.push_back(light);
    }
    return out;
}

void CreateLightManager()
{
    RenderingState* area = EnsureRenderingState();
    if (area != nullptr && area->lightManager == nullptr)
        area->lightManager = std::make_unique<LightManager>();
}

void DestroyLightManager()
{
    if (RenderingState* area = GetRenderingState())
        area->lightManager.reset();
}

bool LightManagerExists()
{
    RenderingState* area = GetRenderingState();
    return area != nullptr && area->lightManager != nullptr;
}

LightManager& GetLightManager()
{
    return *GetRenderingState()->lightManager;
}

bool ComputeLightScreenRect(const LightCullingParameters& params, const Light& light,
                            const Matrix4x4f& lightToWorld, Rectf& out)
{
    const float r = light.GetRange();
    Vector3f points[24];
    uint8_t counts[6];
    int polygons = 0;
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = light.GetWorldPosition();
        Vector3f v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = c + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                points[f * 4 + k] = v[kFaces[f][k]];
            counts[f] = 4;
        }
        polygons = 6;
    }
    else
    {
        Vector3f corners[5];
        CalculatePyramidCorners(lightToWorld, r, light.GetSpotCotangent(), corners);
        int n = 0;
        for (int k = 1; k <= 4; ++k)
            points[n++] = corners[k];
        counts[polygons++] = 4;
        for (int k = 1; k <= 4; ++k)
        {
            points[n++] = corners[0];
            points[n++] = corners[k];
            points[n++] = corners[k % 4 + 1];
            counts[polygons++] = 3;
        }
    }
    const Vector3f n = params.viewDirection;
    const Vector3f p = params.cameraPosition + n * params.nearDistance;
    const float np = Dot3(n, p);
    const Plane plane{n, -np - 1e-4f * (r + std::fabs(np))};
    MinMaxAABB bounds;
    ClipPolygonsAndProjectBounds(points, counts, polygons, plane, params.worldToClip, bounds);
    out = Rectf{(bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f};
    return bounds.m_Max.x > bounds.m_Min.x || bounds.m_Max.y > bounds.m_Min.y;
}

void CullLightsForCamera(const LightCullingParameters& params, VisibleLights& out)
{
    out.Clear();
    if (!LightManagerExists())
        return;
    const Vector3f viewNormal = params.viewDirection;
    const float viewOffset = -Dot3(viewNormal, params.cameraPosition);
    Plane planes[6];
    const int planeCount = std::clamp(params.planeCount, 0, 6);
    for (int i = 0; i < planeCount; ++i)
        planes[i] = Plane{Vector3f(params.planes[i][0], params.planes[i][1], params.planes[i][2]),
                          params.planes[i][3]};

    std::vector<Light*> directional;
    std::vector<SphereCandidate> onScreen, offScreen;
    GatherLightCandidates(params, planes, planeCount, directional, onScreen, offScreen);
    // With occlusion culling a light's reach (its box) must touch something the camera sees.
    if (params.occlusion != nullptr)
        onScreen.erase(std::remove_if(onScreen.begin(), onScreen.end(),
                                      [&params](const SphereCandidate& candidate)
                                      {
                                          const float radius = LightReach(*candidate.light);
                                          const AABB reach(candidate.light->GetWorldPosition(),
                                                           Vector3f(radius, radius, radius));
                                          return !params.occlusion->IsBoxVisible(ToOcclusionBox(reach));
                                      }),
                       onScreen.end());

    out.records.reserve(directional.size() + onScreen.size() + offScreen.size());
    Light* mainLight = ChooseMainLight(directional);
    auto appendDirectional = [&](Light& light)
    {
        VisibleLightRecord record = RecordFromLight(light);
        record.shadowsInView = true;
        record.onScreen = true;
        const float inf = std::numeric_limits<float>::infinity();
        record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
        record.screenRect = Rectf{0, 0, 1, 1};
        out.records.push_back(record);
    };
    if (mainLight)
    {
        appendDirectional(*mainLight);
        out.hasMainLight = true;
    }
    for (Light* light : directional)
    {
        if (light != mainLight)
            appendDirectional(*light);
    }
    out.numDirectional = out.records.size();

    std::vector<SphereCandidate> movedOffScreen;
    for (int type : {static_cast<int>(kLightSpot), static_cast<int>(kLightPoint)})
    {
        uint64_t made = 0;
        for (const SphereCandidate& candidate : onScreen)
        {
            Light& light = *candidate.light;
            if (light.GetType() != type)
                continue;
            Rectf rect;
            if (!ComputeLightScreenRect(params, light, LightToWorld(light), rect))
            {
                movedOffScreen.push_back({&light, 1.0f});
                continue;
            }
            if (rect.width <= 1e-5f || rect.height <= 1e-5f)
                continue;
            VisibleLightRecord record = RecordFromLight(light);
            record.onScreen = true;
            record.screenRect = rect;
            FinishLocalRecord(params, viewNormal, viewOffset, record);
            out.records.push_back(record);
            ++made;
        }
        (type == kLightSpot ? out.numOnscreenSpot : out.numOnscreenPoint) = made;
    }
    offScreen.insert(offScreen.end(), movedOffScreen.begin(), movedOffScreen.end());
    for (int type : {static_cast<int>(kLightSpot), static_cast<int>(kLightPoint)})
    {
        uint64_t made = 0;
        for (const SphereCandidate& candidate : offScreen)
        {
            if (candidate.light->GetType() != type)
                continue;
            VisibleLightRecord record = RecordFromLight(*candidate.light);
            record.onScreen = false;
            record.offScreen = true;
            record.fade = candidate.fade;
            FinishLocalRecord(params, viewNormal, viewOffset, record);
            out.records.push_back(record);
            ++made;
        }
        (type == kLightSpot ? out.numOffscreenSpot : out.numOffscreenPoint) = made;
    }
}

void CollectObjectLightIndices(const VisibleLights& lights, const AABB& worldBounds, const AABB& localBounds,
                               const VisibleNode& node, int rendererType, uint32_t layerMask,
                               bool lightmappedOrProbeLit, bool dualLightmaps, std::vector<int>& out)
{
    const Matrix4x4f& localToWorld = node.worldMatrix;
    for (size_t i = 0; i < lights.records.size(); ++i)
    {
        const VisibleLightRecord& record = lights.records[i];
        if (lightmappedOrProbeLit && record.lightmapMode == kLightmappingAuto && !dualLightmaps)
            continue;
        if ((record.cullingMask & layerMask) == 0)
            continue;
        if (record.type == kLightDirectional)
        {
            out.push_back(static_cast<int>(i));
            continue;
        }
        if (!IntersectAABBAABBExclusive(worldBounds, record.bounds))
            continue;
        const Light& light = *record.light;
        const float r = light.GetRange();
        if (record.type == kLightSpot)
        {
            Matrix4x4f frustum;
            frustum.SetPerspectiveCotan(light.GetSpotCotangent(), std::max(r * 1e-5f, 1e-4f), r);
            Matrix4x4f flip;
            flip.SetScale(Vector3f(1, 1, -1));
            frustum.MultiplyInPlace(flip)
                .MultiplyInPlace(light.GetWorldToLocalMatrix())
                .MultiplyInPlace(localToWorld);
            Plane planes[6];
            ExtractProjectionPlanes(frustum, planes);
            if (IntersectAABBPlanes(localBounds, planes, 6))
                out.push_back(static_cast<int>(i));
            continue;
        }
        if (rendererType == kRendererSprite)
        {
            out.push_back(static_cast<int>(i));
            continue;
        }
        const float s = node.inverseScale;
        const Vector3f offset = light.GetWorldPosition() - localToWorld.GetPosition();
        const Vector3f local(Dot3(offset, localToWorld.GetAxisX()) * s * s,
                             Dot3(offset, localToWorld.GetAxisY()) * s * s,
                             Dot3(offset, localToWorld.GetAxisZ()) * s * s);
        if (IntersectAABBSphere(localBounds, local, r * s))
            out.push_back(static_cast<int>(i));
    }
}
} // namespace Zemra
