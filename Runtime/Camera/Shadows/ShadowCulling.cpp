#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr float kShadowFadeRangeFraction = 0.2f;

Vector3f ClipAxis(int plane)
{
    const float sign = (plane % 2 == 0) ? -1.0f : 1.0f;
    Vector3f axis(0, 0, 0);
    (plane / 2 == 0 ? axis.x : plane / 2 == 1 ? axis.y : axis.z) = sign;
    return axis;
}

Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out.MultiplyInPlace(b);
    return out;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-5f ? v * (1.0f / length) : Vector3f(0, 0, 0);
}

// The plane through the clip-space edge shared by planes a and b (c names its ends).
bool PlaneThroughEdge(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                      int lightType, const Vector3f& light, int a, int b, int c, float nearFraction,
                      float farFraction, Plane& out)
{
    const Vector3f clipA = ClipAxis(a) + ClipAxis(b) - ClipAxis(c);
    const Vector3f clipB = ClipAxis(a) + ClipAxis(b) + ClipAxis(c);
    auto pullBack = [&](const Vector3f& clip)
    {
        const float k = clip.z < 0 ? nearFraction : farFraction;
        return cameraPosition + (ProjectPoint(clipToWorld, clip) - cameraPosition) * k;
    };
    const Vector3f worldA = pullBack(clipA);
    const Vector3f worldB = pullBack(clipB);
    Vector3f normal;
    if (lightType == Zemra::kLightDirectional)
    {
        const Vector3f d = worldB - worldA;
        const float length = std::sqrt(Dot(d, d));
        normal = Cross(length > 0 ? d * (1.0f / length) : Vector3f(0, 0, 0), light);
        const float normalLength = std::sqrt(Dot(normal, normal));
        if (normalLength < 0.001f)
            return false;
        normal = normal * (1.0f / normalLength);
    }
    else
    {
        normal = Cross(worldB - worldA, light - worldA);
        const float normalLength = std::sqrt(Dot(normal, normal));
        normal = normalLength > 0 ? normal * (1.0f / normalLength) : Vector3f(0, 0, 0);
    }
    out = Plane{normal, -Dot(normal, worldA)};
    if (Dot(normal, frustum[a].normal + frustum[b].normal) < 0)
        out = Plane{-out.normal, -out.distance};
    return true;
}

bool BoxOutsideFarPlane(const ShadowCullData& data, const AABB& box, float distanceTerm)
{
    const Plane far{data.shadowFrustum[kFarCullingPlane].normal, distanceTerm};
    return !IntersectAABBPlanes(box, &far, 1);
}

int CurrentShadowProjection()
{
    const Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr();
    const Zemra::QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    return level ? level->shadowProjection : 1;
}
} // namespace

ShadowCasterLight MakeShadowCasterLight(Zemra::Light& light)
{
    ShadowCasterLight out;
    out.type = light.GetType();
    out.worldToLocalNoScale = light.GetWorldToLocalMatrix();
    Matrix4x4f localToWorld;
    if (out.worldToLocalNoScale.Invert(localToWorld))
        out.position = Vector3f(localToWorld.Get(0, 3), localToWorld.Get(1, 3), localToWorld.Get(2, 3));
    out.forward = light.GetWorldDirection(1.0f);
    out.range = light.GetRange();
    out.spotAngle = light.GetSpotAngle();
    out.cullingMask = light.GetCullingMask();
    return out;
}

float GetShadowSphereOffset(float fieldOfView)
{
    return 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

bool CalcShadowCullSphere(int shadowProjection, float fieldOfView, const Vector3f& position,
                          const Vector3f& viewDirection, float shadowDistance, Vector3f& inOutCenter,
                          float& inOutRadius)
{
    if (shadowProjection != 1)
        return false;
    const float f = GetShadowSphereOffset(fieldOfView);
    inOutCenter = position + viewDirection * (f * shadowDistance);
    inOutRadius = (1.0f - f) * shadowDistance;
    return true;
}

bool ComputeShadowFadeParams(int shadowProjection, float fieldOfView, const Vector3f& position,
                             const Vector3f& viewDirection, float cameraFar, float shadowDistance,
                             float strength, float outFade[4], float outCenterAndType[4])
{
    Vector3f center = position;
    float radius = shadowDistance;
    const bool sphere = CalcShadowCullSphere(shadowProjection, fieldOfView, position, viewDirection,
                                             shadowDistance, center, radius);
    const float fadeRange = kShadowFadeRangeFraction * shadowDistance;
    outFade[0] = 1.0f - strength;
    if (radius > 0 && fadeRange > 0)
    {
        outFade[1] = cameraFar / shadowDistance;
        outFade[2] = 1.0f / fadeRange;
        outFade[3] = -(radius - fadeRange) / fadeRange;
    }
    else
    {
        outFade[1] = std::numeric_limits<float>::infinity();
        outFade[2] = 0.0f;
        outFade[3] = 1.0f;
    }
    outCenterAndType[0] = center.x;
    outCenterAndType[1] = center.y;
    outCenterAndType[2] = center.z;
    outCenterAndType[3] = sphere ? 1.0f : 0.0f;
    return sphere;
}

void ComputeCameraShadowFadeParams(Zemra::Camera& camera, float strength, float outFade[4],
                                   float outCenterAndType[4])
{
    const Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr();
    const Zemra::QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    const float shadowDistance = std::min(camera.GetFar(), quality ? quality->GetShadowDistance() : 0.0f);
    Vector3f view = camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0, 0, -1));
    const float length = std::sqrt(Dot(view, view));
    view = length > 1e-5f ? view * (1.0f / length) : Vector3f(0, 0, 0);
    (void)ComputeShadowFadeParams(level ? level->shadowProjection : 1, camera.GetFov(), camera.GetPosition(),
                                  view, camera.GetFar(), shadowDistance, strength, outFade, outCenterAndType);
}

void PrepareShadowCullData(Zemra::Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader,
                           int32_t replacementTag, const SceneCullingParameters* parameters,
                           ShadowCullData& out)
{
    const Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr();
    const float cameraFar = camera.GetFar();
    out.shadowDistance = std::min(cameraFar, quality ? quality->GetShadowDistance() : 0.0f);
    out.camera = &camera;
    out.position = cameraPosition;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
    out.hasReplacementTag = replacementTag != -1;
    out.cullingParameters = parameters;
    out.viewDirection = NormalizeOrZero(camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0, 0, -1)));
    const Rectf rect = camera.GetRenderRectangle(false);
    out.renderSize[0] = rect.width;
    out.renderSize[1] = rect.height;
    out.cameraNear = camera.GetNear();
    out.cameraFar = cameraFar;
    out.shadowRangeFraction = cameraFar > 0 ? out.shadowDistance / cameraFar : 0.0f;

    // A projection whose far corners are not on the rays through its near corners (an
    // oblique or otherwise custom matrix) is rebuilt as a plain one.
    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f inverse;
    (void)out.cameraWorldToClip.Invert(inverse);
    Vector3f corners[kFrustumCornerCount];
    CalculateFrustumCorners(inverse, corners);
    const float k = out.cameraNear > 0 ? cameraFar / out.cameraNear : 0.0f;
    bool plain = true;
    for (int i = 0; i < 4 && plain; ++i)
    {
        const Vector3f onRay = cameraPosition + (corners[i] - cameraPosition) * k;
        const Vector3f edge = corners[i + 4] - corners[i];
        const Vector3f miss = onRay - corners[i + 4];
        plain = Dot(miss, miss) <= 0.01f * Dot(edge, edge);
    }
    if (plain)
    {
        out.shadowWorldToClip = out.cameraWorldToClip;
        out.clipToWorld = inverse;
    }
    else
    {
        Matrix4x4f projection;
        if (camera.GetOrthographic())
        {
            const float size = camera.GetOrthographicSize();
            projection.SetOrtho(-size * camera.GetAspect(), size * camera.GetAspect(), -size, size,
                                out.cameraNear, cameraFar);
        }
        else
            projection.SetPerspective(camera.GetFov(), camera.GetAspect(), out.cameraNear, cameraFar);
        out.shadowWorldToClip = Product(projection, camera.GetWorldToCameraMatrix());
        (void)out.shadowWorldToClip.Invert(out.clipToWorld);
    }

    ExtractProjectionPlanes(out.shadowWorldToClip, out.shadowFrustum);
    out.farPlaneDistance = -Dot(out.shadowFrustum[kFarCullingPlane].normal, cameraPosition);
    out.shadowFrustum[kFarCullingPlane].distance = out.farPlaneDistance + out.shadowDistance;
    std::copy(out.shadowFrustum, out.shadowFrustum + 6, out.cameraFrustum);
    out.cameraFrustum[kFarCullingPlane].distance = out.farPlaneDistance + cameraFar;

    out.sphereCenter = Vector3f(0, 0, 0);
    out.sphereRadius = kShadowCullNoSphereRadius;
    out.hasSphere =
        CalcShadowCullSphere(CurrentShadowProjection(), camera.GetFov(), cameraPosition, out.viewDirection,
                             out.shadowDistance, out.sphereCenter, out.sphereRadius);
    out.sphereRadiusSqr = out.sphereRadius * out.sphereRadius;
    // The camera keeps no per-layer distances: every layer uses the shadow distance.
    std::fill(std::begin(out.layerCullDistances), std::end(out.layerCullDistances), 0.0f);
    out.layerCullSpherical = false;
    out.cameraCullingOutput = nullptr;
}

void CalcShadowCasterCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                Plane outPlanes[kMaxShadowCasterPlanes], int& outCount, const bool skip[6],
                                float nearFraction, float farFraction)
{
    outCount = 0;
    bool kept[6] = {};
    bool usable[6] = {};
    Plane planes[6];
    std::copy(frustum, frustum + 6, planes);
    for (int i = 0; i < 6 && outCount < kMaxShadowCasterPlanes; ++i)
    {
        if (lightType == Zemra::kLightDirectional)
        {
            kept[i] = Dot(planes[i].normal, lightVector) < 0;
            usable[i] = true;
        }
        else
        {
            // A light within 0.01 of a plane keeps it but puts no silhouette edge on it.
            const float h = Dot(planes[i].normal, lightVector) + planes[i].distance;
            kept[i] = h > -0.01f;
            usable[i] = std::fabs(h) >= 0.01f;
            if (kept[i] && h < 0)
                planes[i].distance -= h;
        }
        if (kept[i] && !skip[i])
            outPlanes[outCount++] = planes[i];
    }
    constexpr int kRing[4] = {0, 2, 1, 3};
    auto addEdge = [&](int a, int b, int c)
    {
        if (outCount >= kMaxShadowCasterPlanes || kept[a] == kept[b] || !usable[a] || !usable[b])
            return;
        Plane plane;
        if (PlaneThroughEdge(planes, clipToWorld, cameraPosition, lightType, lightVector, a, b, c,
                             nearFraction, farFraction, plane))
            outPlanes[outCount++] = plane;
    };
    for (int i = 0; i < 4; ++i)
        if (!skip[kRing[i]])
            addEdge(kRing[i], kRing[(i + 1) % 4], kFarCullingPlane);
    for (int p : {4, kFarCullingPlane})
    {
        if (skip[p])
            continue;
        for (int i = 0; i < 4; ++i)
            addEdge(p, kRing[i], kRing[(i + 1) % 4]);
    }
}

bool IsShadowCasterCandidate(const ShadowCasterTestParameters& parameters, const SceneNode& node,
                             const AABB& box)
{
    const Zemra::BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (parameters.skipLightmapped && renderer->GetLightmapIndex() != 255)
        return false;
    const int layer = std::clamp(node.layer, 0, kCullingLayerCount - 1);
    if ((parameters.layerMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *parameters.data;
    const float distance = data.layerCullDistances[layer];
    if (distance == 0)
        return true;
    if (data.layerCullSpherical)
    {
        const Vector3f offset = box.m_Center - data.position;
        return Dot(offset, offset) <= distance * distance;
    }
    return !BoxOutsideFarPlane(data, box, distance + data.farPlaneDistance);
}

bool IsInShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (!data.hasSphere)
        return !BoxOutsideFarPlane(data, box, data.shadowFrustum[kFarCullingPlane].distance);
    const Vector3f offset = box.m_Center - data.sphereCenter;
    if (Dot(offset, offset) < data.sphereRadiusSqr)
        return true;
    return IntersectAABBSphere(box, data.sphereCenter, data.sphereRadius);
}

void CullShadowCasters(const ShadowCasterLight& light, const ShadowCullData& data, bool skipLightmapped,
                       uint32_t cameraCullingMask, CullingOutput& output)
{
    const bool noSkip[6] = {};
    Plane planes[kMaxShadowCasterPlanes];
    int planeCount = 0;
    const Vector3f lightVector = light.type == Zemra::kLightDirectional ? light.forward : light.position;
    CalcShadowCasterCullPlanes(data.shadowFrustum, data.clipToWorld, data.position, light.type, lightVector,
                               planes, planeCount, noSkip, 1.0f, data.shadowRangeFraction);

    SceneCullingParameters parameters;
    if (data.cullingParameters != nullptr)
        parameters = *data.cullingParameters;
    std::copy(planes, planes + planeCount, parameters.planes);
    parameters.planeCount = planeCount;
    // The camera's layer distances are tested by the caster test below, against the shadow
    // frustum: the planar test would take a caster plane for the far plane.
    parameters.layerCullMode = kLayerCullNone;
    output.Reset(parameters.renderers);
    bool culled = false;
    if (light.type == Zemra::kLightDirectional)
    {
        parameters.lightDirection = -light.forward;
        parameters.cameraOutput = data.cameraCullingOutput;
        // The kit without baked data cannot cull casters; the planes do it instead.
        if (parameters.useOcclusionForShadows)
            culled = CullShadowCastersOcclusion(parameters, output);
    }
    if (!culled)
        CullNodesFrustum(parameters, output);

    ShadowCasterTestParameters test;
    test.data = &data;
    test.skipLightmapped = skipLightmapped;
    test.layerMask = light.cullingMask & cameraCullingMask;
    Plane spotFrustum[6];
    Matrix4x4f spotWorldToClip;
    if (light.type == Zemra::kLightSpot)
    {
        Matrix4x4f projection;
        projection.SetPerspective(light.spotAngle, 1.0f, 0.0001f, light.range);
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        spotWorldToClip = Product(projection, Product(flip, light.worldToLocalNoScale));
        ExtractProjectionPlanes(spotWorldToClip, spotFrustum);
    }
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const RendererCullData& list = parameters.renderers[l];
        CullingOutput::List& visible = output.lists[l];
        int32_t kept = 0;
        for (int32_t i = 0; i < visible.visibleCount; ++i)
        {
            const int32_t index = visible.indices[static_cast<size_t>(i)];
            const SceneNode& node = list.nodes[index];
            const AABB& box = list.bounds[index];
            if (!IsShadowCasterCandidate(test, node, box))
                continue;
            if (light.type == Zemra::kLightPoint && !IntersectAABBSphere(box, light.position, light.range))
                continue;
            if (light.type == Zemra::kLightSpot)
            {
                if (!IntersectAABBFrustum(box, spotFrustum))
                    continue;
                Matrix4x4f world;
                AABB local;
                node.renderer->GetTransformAndLocalBounds(world, local);
                Plane localFrustum[6];
                ExtractProjectionPlanes(Product(spotWorldToClip, world), localFrustum);
                if (!IntersectAABBFrustum(local, localFrustum))
                    continue;
            }
            visible.indices[static_cast<size_t>(kept++)] = index;
        }
        visible.visibleCount = kept;
    }
}

void CollectShadowCasters(const ShadowCasterLight& light, const ShadowCullData& data,
                          const SceneCullingParameters& lists, const CullingOutput& visible,
                          MinMaxAABB& inOutCasterBounds, std::vector<ShadowCaster>& outCasters,
                          std::vector<ShadowCasterPass>& outPasses)
{
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const RendererCullData& list = lists.renderers[l];
        const CullingOutput::List& indices = visible.lists[l];
        for (int32_t i = 0; i < indices.visibleCount; ++i)
        {
            const int32_t index = indices.indices[static_cast<size_t>(i)];
            const SceneNode& node = list.nodes[index];
            const AABB& box = list.bounds[index];
            const bool insideCamera =
                light.type == Zemra::kLightDirectional && IntersectAABBPlanes(box, data.cameraFrustum, 6);
            Zemra::BaseRenderer& renderer = *node.renderer;
            const int32_t first = static_cast<int32_t>(outPasses.size());
            for (int j = 0; j < renderer.GetMaterialCount(); ++j)
            {
                Material* material = Zemra::ResolveMaterialReference(renderer.GetMaterial(j));
                Shader* shader = material ? material->GetShader() : nullptr;
                if (shader == nullptr)
                    continue;
                int subShader = shader->GetActiveSubShaderIndex();
                if (data.replacementShader != nullptr)
                {
                    subShader = 0;
                    if (data.hasReplacementTag)
                    {
                        const int value = shader->GetTag(data.replacementTag, true);
                        if (value == -1)
                            continue;
                        subShader = data.replacementShader->FindSubShaderWithTag(data.replacementTag, value);
                        if (subShader < 0)
                            continue;
                    }
                    shader = data.replacementShader;
                }
                if (shader->GetShadowCasterPass(subShader) == nullptr)
                    continue;
                ShadowCasterPass pass;
                pass.subsetIndex = renderer.GetSubsetIndex(j);
                pass.subShaderIndex = subShader;
                pass.shader = shader;
                pass.material = material;
                outPasses.push_back(pass);
            }
            const int32_t end = static_cast<int32_t>(outPasses.size());
            if (end == first)
                continue;
            ShadowCaster caster;
            caster.node = &node;
            caster.bounds = &box;
            caster.passBegin = first;
            caster.passEnd = end;
            outCasters.push_back(caster);
            if (insideCamera)
            {
                inOutCasterBounds.Encapsulate(box.GetMin());
                inOutCasterBounds.Encapsulate(box.GetMax());
            }
        }
    }
}
