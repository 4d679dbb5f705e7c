#include "Runtime/Camera/Shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
Matrix4x4f ShadowProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out.MultiplyInPlace(b);
    return out;
}

int NextPowerOfTwoShadow(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

// Maps -1..1 to 0..1 on x, y and z.
Matrix4x4f ShadowBiasMatrix()
{
    Matrix4x4f bias;
    bias.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        bias.Get(i, i) = 0.5f;
        bias.Get(i, 3) = 0.5f;
    }
    return bias;
}

const Zemra::QualitySetting* ShadowQualityLevel()
{
    const Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr();
    return quality ? quality->GetCurrentSetting() : nullptr;
}

int ShadowMaterialSortValue(const Material* material)
{
    return material ? material->GetInstanceID() : 0;
}

void ClearShadowTarget()
{
    const float white[4] = {1, 1, 1, 1};
    GetGfxDevice().Clear(7, white, 1.0f, 0);
}

void SetShadowProjectionParams(float nearPlane, float farPlane)
{
    // Looked up each time: the name table starts again with the shader system.
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
        global->SetVector4(FastPropertyName::Init("_ShadowProjectionParams"), 0.0f, nearPlane, farPlane,
                           0.0f);
}

bool BoxOutsideAnyPlane(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        const float distance = Dot(p.normal, box.m_Center) + p.distance;
        const float reach = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
                            std::fabs(p.normal.z) * box.m_Extent.z;
        if (distance + reach < 0)
            return true;
    }
    return false;
}

struct CascadeFitInput
{
    const ShadowCullData* data;
    Vector3f right, up, forward;
    MinMaxAABB casterBounds;
    MinMaxAABB receiverBounds;
    int projection; // 1 stable fit, 0 close fit
    float tileWidth, tileHeight;
};

// The stable fit's camera projection (inverted into `inverseProjection`, from the camera's own
// field of view or size between `near` and `far`) and the scale of the shadow distance that
// keeps a cascade's bounding sphere inside it.
float StableFitScale(Zemra::Camera& camera, float near, float far, Matrix4x4f& inverseProjection)
{
    Matrix4x4f projection;
    if (camera.GetOrthographic())
    {
        const float size = camera.GetOrthographicSize();
        projection.SetOrtho(-size * camera.GetAspect(), size * camera.GetAspect(), -size, size, near, far);
    }
    else
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), near, far);
    (void)projection.Invert(inverseProjection);
    const Vector3f corner = ProjectPoint(inverseProjection, Vector3f(1, 1, 1));
    const float c = Dot(corner, corner) / (far * far);
    const float f = GetShadowSphereOffset(camera.GetFov());
    return c > 0 ? (f + std::sqrt(f * f + (1 - f) * (1 - f) * c - f * f * c)) / c : 1.0f;
}

// The nearest and farthest of a box's corners from `eye` along `forward`.
void DepthRangeAlong(const MinMaxAABB& box, const Vector3f& eye, const Vector3f& forward, float& outMin,
                     float& outMax)
{
    outMin = std::numeric_limits<float>::infinity();
    outMax = -outMin;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y,
                              (i & 4) ? box.m_Max.z : box.m_Min.z);
        const float d = Dot(corner - eye, forward);
        outMin = std::min(outMin, d);
        outMax = std::max(outMax, d);
    }
}

void FitCascade(const CascadeFitInput& in, int k, ShadowCascadeInfo& cascade)
{
    const ShadowCullData& data = *in.data;
    cascade = ShadowCascadeInfo();
    const float N = data.cameraNear, F = data.cameraFar, D = data.shadowDistance;
    Zemra::Camera* camera = data.camera;
    if (!camera || F <= N)
        return;
    const bool stable = in.projection == 1;
    Matrix4x4f inverseProjection;
    const float g = stable ? StableFitScale(*camera, N, F, inverseProjection) : 1.0f;
    const float q = (D * g - N) / (F - N);
    if (!(q > 1e-5f))
        return;
    const float sk = data.splitFractions[k], sk1 = data.splitFractions[k + 1];
    Vector3f frustum[kFrustumCornerCount];
    CalculateFrustumCorners(stable ? inverseProjection : data.clipToWorld, frustum);
    Vector3f slice[kFrustumCornerCount];
    CalculateFrustumSliceCorners(frustum, q * sk, q * sk1, slice);
    cascade.nearDistance = N + (F - N) * q * sk;
    cascade.farDistance = N + (F - N) * q * sk1;

    std::vector<Vector3f> clipped;
    if (!stable)
    {
        ClipFrustumToBoxAndExtrude(slice, in.forward, in.receiverBounds, clipped);
        if (clipped.empty())
        {
            cascade.projectionMatrix.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
            return;
        }
    }

    const Vector3f casterCenter = (in.casterBounds.m_Min + in.casterBounds.m_Max) * 0.5f;
    const Vector3f casterHalf = (in.casterBounds.m_Max - in.casterBounds.m_Min) * 0.5f;
    Vector3f eye = casterCenter - in.forward * (1.2f * std::sqrt(Dot(casterHalf, casterHalf)));

    const MinMaxAABB both = CombineMinMaxAABB(in.casterBounds, in.receiverBounds);
    float depthMin = 0.0f, depthMax = 0.0f;
    DepthRangeAlong(both, eye, in.forward, depthMin, depthMax);
    const float K = (depthMax - depthMin) * 0.5f;
    const float m = (depthMax + depthMin) * 0.5f;

    float rightMin = std::numeric_limits<float>::infinity(), rightMax = -rightMin;
    float upMin = rightMin, upMax = rightMax;
    auto grow = [&](const Vector3f& p)
    {
        const float r = Dot(p - eye, in.right), u = Dot(p - eye, in.up);
        rightMin = std::min(rightMin, r);
        rightMax = std::max(rightMax, r);
        upMin = std::min(upMin, u);
        upMax = std::max(upMax, u);
    };
    if (stable)
    {
        Vector3f center;
        float radius = 0;
        CalculateBoundingSphereOfFrustumPoints(slice, center, radius);
        cascade.farDistance = std::min(D, std::fabs(center.z) + radius);
        center = camera->GetCameraToWorldMatrix().MultiplyPoint3(center);
        cascade.sphereCenter = center;
        cascade.sphereRadius = radius;
        const float r = Dot(center - eye, in.right), u = Dot(center - eye, in.up);
        rightMin = r - radius;
        rightMax = r + radius;
        upMin = u - radius;
        upMax = u + radius;
    }
    else
    {
        for (const Vector3f& p : clipped)
            grow(p);
    }
    const float width = rightMax - rightMin, height = upMax - upMin;
    // A range of no width or height (a camera frustum collapsed by a near plane too close to
    // invert) has no orthographic projection: 2 / 0 would fill the matrices with NaN.
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(K) || !(width > 0.0f) ||
        !(height > 0.0f))
        return;

    eye = eye + in.forward * m + in.up * ((upMin + upMax) * 0.5f) + in.right * ((rightMin + rightMax) * 0.5f);
    // Snap to whole texels so the map does not shimmer as the camera moves.
    if (in.tileWidth > 0 && width > 0)
        eye = eye - in.right * static_cast<float>(std::fmod(static_cast<double>(Dot(in.right, eye)),
                                                            static_cast<double>(width) / in.tileWidth));
    if (in.tileHeight > 0 && height > 0)
        eye = eye - in.up * static_cast<float>(std::fmod(static_cast<double>(Dot(in.up, eye)),
                                                         static_cast<double>(height) / in.tileHeight));
    eye = eye - in.forward * (1.1f * K);

    // The light's axes are the columns of its light-to-world matrix.
    cascade.lightToWorld.SetBasisAndPosition(eye, in.right, in.up, in.forward);
    cascade.lightNear = 0.1f * K;
    cascade.lightFar = 2.2f * K;
    cascade.projectionMatrix.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f,
                                      cascade.lightNear, cascade.lightFar);
    Matrix4x4f flipped = cascade.lightToWorld;
    for (int r = 0; r < 3; ++r)
        flipped.Get(r, 2) = -flipped.Get(r, 2);
    (void)flipped.Invert(cascade.viewMatrix);
    cascade.viewProjection = ShadowProduct(cascade.projectionMatrix, cascade.viewMatrix);
    cascade.worldToShadow = ShadowProduct(ShadowBiasMatrix(), cascade.viewProjection);
    cascade.valid = true;
}

void SetShadowViewProjection(const Matrix4x4f& view, const Matrix4x4f& projection)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
}
} // namespace

void CalculateCascadeSplits(int count, float outDistances[5], float outFractions[5], float nearPlane,
                            float farPlane)
{
    auto set = [&](int i, float fraction)
    {
        outFractions[i] = fraction;
        outDistances[i] = nearPlane + (farPlane - nearPlane) * fraction;
    };
    set(0, 0.0f);
    if (count < 1 || count > 4)
        return;
    set(count, 1.0f);
    if (count == 2)
        set(1, 1.0f / 3.0f);
    else if (count == 4)
    {
        set(1, 1.0f / 15.0f);
        set(2, 0.2f);
        set(3, 7.0f / 15.0f);
    }
}

int CalculateShadowMapSize(int lightType, int resolutionShift, float renderWidth, float renderHeight,
                           const float projectedExtents[2], float videoMemoryMB, int maxRenderTextureSize,
                           int maxCubeMapSize)
{
    const bool large = videoMemoryMB >= 480.0f;
    const int shift = std::clamp(resolutionShift, 0, 30);
    const float extent = std::max(projectedExtents[0] * renderWidth, projectedExtents[1] * renderHeight);
    // NaN (a light's extents seen by a degenerate camera) counts as no pixels, as values below 0 do.
    auto pixels = [](float v) { return v > 0.0f ? static_cast<int>(std::min(v, 1e9f)) : 0; };
    int limit = 0, base = 0, minimum = 0;
    switch (lightType)
    {
    case Zemra::kLightDirectional:
        limit = std::min(large ? 4096 : 2048, maxRenderTextureSize);
        base = NextPowerOfTwoShadow(
                   pixels(static_cast<float>(pixels(std::max(renderWidth, renderHeight))) * 3.8f)) >>
               shift;
        minimum = 32;
        break;
    case Zemra::kLightSpot:
        limit = std::min(large ? 2048 : 1024, maxRenderTextureSize);
        base = NextPowerOfTwoShadow(pixels(2.0f * extent)) >> shift;
        minimum = 16;
        break;
    case Zemra::kLightPoint:
        limit = std::min(large ? 1024 : 512, maxCubeMapSize);
        base = NextPowerOfTwoShadow(pixels(extent)) >> shift;
        minimum = 16;
        break;
    default:
        return 128;
    }
    return base < minimum ? minimum : std::min(limit, base);
}

void FitShadowMapToMemoryBudget(int& width, int& height, int colorFormat, bool cube, float videoMemoryMB,
                                int64_t usedBytes)
{
    if (videoMemoryMB <= 0.0f)
        return;
    const double free =
        static_cast<double>(static_cast<int64_t>(static_cast<double>(videoMemoryMB) * 1024.0)) -
        static_cast<double>(usedBytes / 1024);
    const int64_t budget = static_cast<int64_t>(free * 0.3);
    while (width > 0 && height > 0 &&
           RenderTexture::EstimateMemorySize(width, height, 1, colorFormat, 1, cube ? kTexDimCUBE : kTexDim2D,
                                             false) /
                   1024 >=
               budget)
    {
        const bool stop = width < 10 || height <= 9;
        width /= 2;
        height /= 2;
        if (stop)
            break;
    }
}

uint64_t ShadowCasterSortKey(uint32_t materialSortValue, uint32_t meshSortKey, int transformType, float depth)
{
    // Past 1 the farthest; at or below 0, and NaN (a caster whose bounds are NaN), the nearest.
    uint64_t z = 16383u;
    if (!(depth > 1.0f))
        z = depth > 0.0f ? static_cast<uint64_t>(depth * 16383.0f) : 0u;
    return (static_cast<uint64_t>(materialSortValue) << 32) |
           (static_cast<uint64_t>(meshSortKey & 0xFFFFu) << 16) |
           (static_cast<uint64_t>(transformType & 3) << 14) | std::min<uint64_t>(z, 16383u);
}

void AssignCascadeMasks(std::vector<ShadowCaster>& casters, const ShadowCascadeInfo* cascades,
                        int cascadeCount, const Matrix4x4f& lightRotationInverse,
                        const Vector3f& lightDirection, const ShadowCullData& data)
{
    const Zemra::QualitySetting* level = ShadowQualityLevel();
    const bool stable = level != nullptr && level->shadowProjection == 1;
    if (!stable && cascadeCount <= 1)
        return;
    const int32_t all = (1 << cascadeCount) - 1;
    for (ShadowCaster& caster : casters)
        caster.cascadeMask = all;
    if (stable && cascadeCount >= 1)
    {
        for (int k = 0; k < cascadeCount; ++k)
        {
            if (!cascades[k].valid)
                continue;
            const Vector3f c = lightRotationInverse.MultiplyVector3(cascades[k].sphereCenter);
            for (ShadowCaster& caster : casters)
            {
                const Vector3f b = lightRotationInverse.MultiplyVector3(caster.bounds->m_Center);
                const float dx = b.x - c.x, dy = b.y - c.y;
                const float reach = std::sqrt(Dot(caster.bounds->m_Extent, caster.bounds->m_Extent)) +
                                    cascades[k].sphereRadius;
                if (dx * dx + dy * dy > reach * reach)
                    caster.cascadeMask &= ~(1 << k);
            }
        }
    }
    if (cascadeCount <= 1)
        return;
    for (int k = 0; k < cascadeCount; ++k)
    {
        if (!cascades[k].valid)
            continue;
        Plane frustum[6];
        std::copy(data.shadowFrustum, data.shadowFrustum + 6, frustum);
        frustum[4].distance = -Dot(frustum[4].normal, data.position) - cascades[k].nearDistance;
        frustum[kFarCullingPlane].distance =
            -Dot(frustum[kFarCullingPlane].normal, data.position) + cascades[k].farDistance;
        const bool skip[6] = {true, true, true, true, k == 0, k == cascadeCount - 1};
        Plane planes[kMaxShadowCasterPlanes];
        int planeCount = 0;
        const float nearFraction = data.cameraNear > 0 ? cascades[k].nearDistance / data.cameraNear : 0.0f;
        const float farFraction = data.cameraFar > 0 ? cascades[k].farDistance / data.cameraFar : 0.0f;
        CalcShadowCasterCullPlanes(frustum, data.clipToWorld, data.position, Zemra::kLightDirectional,
                                   lightDirection, planes, planeCount, skip, nearFraction, farFraction);
        for (ShadowCaster& caster : casters)
            if (BoxOutsideAnyPlane(*caster.bounds, planes, planeCount))
                caster.cascadeMask &= ~(1 << k);
    }
}

namespace
{
int CasterTransformType(Zemra::BaseRenderer& renderer)
{
    if (auto* r = dynamic_cast<Zemra::Renderer*>(&renderer))
        return r->GetTransformType();
    if (auto* i = dynamic_cast<Zemra::IntermediateRenderer*>(&renderer))
        return i->GetTransformType();
    return 0;
}

struct ShadowCasterDraw
{
    uint64_t key;
    int32_t caster;
    int32_t pass;
};
} // namespace

void RenderShadowCasters(int cascade, const std::vector<ShadowCaster>& casters,
                         const std::vector<ShadowCasterPass>& passes, const Matrix4x4f& shadowWorldToClip)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    const Matrix4x4f savedView(device.GetViewMatrix());
    device.SetInverseScale(1.0f);

    std::vector<ShadowCasterDraw> draws;
    std::vector<Matrix4x4f> worlds(casters.size());
    std::vector<int> transformTypes(casters.size(), 0);
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCaster& caster = casters[c];
        if ((caster.cascadeMask & (1 << cascade)) == 0 || !caster.node || !caster.node->renderer)
            continue;
        Zemra::BaseRenderer& renderer = *caster.node->renderer;
        AABB local;
        renderer.GetTransformAndLocalBounds(worlds[c], local);
        transformTypes[c] = CasterTransformType(renderer);
        const Vector3f& p = caster.bounds->m_Center;
        const Matrix4x4f& m = shadowWorldToClip;
        const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        float depth = w != 0 ? z / w : 0.0f;
        if (!(depth > 0))
            depth = 0;
        for (int32_t e = caster.passBegin; e < caster.passEnd; ++e)
        {
            const uint32_t sortValue = static_cast<uint32_t>(ShadowMaterialSortValue(passes[e].material));
            draws.push_back(
                {ShadowCasterSortKey(sortValue, 0, transformTypes[c], depth), static_cast<int32_t>(c), e});
        }
    }
    std::sort(draws.begin(), draws.end(),
              [](const ShadowCasterDraw& a, const ShadowCasterDraw& b) { return a.key < b.key; });

    Zemra::RendererBatch batch;
    const VertexChannelMap* channels = nullptr;
    uint64_t previousKey = 0;
    int previousType = -1;
    uint32_t previousHash = 0;
    for (size_t i = 0; i < draws.size(); ++i)
    {
        const ShadowCasterDraw& draw = draws[i];
        Zemra::BaseRenderer& renderer = *casters[static_cast<size_t>(draw.caster)].node->renderer;
        const int type = renderer.GetRendererType();
        const uint64_t keyNoDepth = draw.key >> 14;
        // A run draws with its first renderer's property overrides: other overrides start a new one.
        const uint32_t hash = renderer.GetCustomPropertiesHash();
        if (i == 0 || keyNoDepth != previousKey || type != previousType || hash != previousHash)
        {
            batch.Flush();
            const ShadowCasterPass& entry = passes[static_cast<size_t>(draw.pass)];
            channels = entry.material
                           ? entry.material->SetShadowCasterPass(entry.shader, entry.subShaderIndex)
                           : nullptr;
            previousKey = keyNoDepth;
            previousType = type;
            previousHash = hash;
        }
        if (channels)
            batch.Add(renderer, passes[static_cast<size_t>(draw.pass)].subsetIndex, channels,
                      worlds[static_cast<size_t>(draw.caster)],
                      transformTypes[static_cast<size_t>(draw.caster)]);
    }
    batch.Flush();
    device.SetWorldMatrix(savedWorld.GetPtr());
    device.SetViewMatrix(savedView.GetPtr());
}

namespace
{
// A directional light's map: its cascades fitted around the camera's shadow range, each
// cascade's casters drawn into its tile.
void RenderDirectionalShadowMap(RenderTexture* map, ShadowCullData& data, const ShadowCasterLight& caster,
                                const MinMaxAABB& casterBounds, const MinMaxAABB& receiverBounds, int width,
                                int height, std::vector<ShadowCaster>& casters,
                                const std::vector<ShadowCasterPass>& passes,
                                const Zemra::ShadowSettings& settings,
                                Matrix4x4f outWorldToShadow[kMaxShadowCascades])
{
    const int cascadeCount = data.cascadeCount;
    const Zemra::QualitySetting* level = ShadowQualityLevel();
    GfxDevice& device = GetGfxDevice();
    (void)RenderTexture::SetActive(map, 0, -1, 0);
    ClearShadowTarget();
    const int columns = cascadeCount == 2 || cascadeCount == 4 ? 2 : 1;
    const int rows = cascadeCount == 4 ? 2 : 1;
    const int tileWidth = width / columns, tileHeight = height / rows;
    Matrix4x4f lightToWorld;
    (void)caster.worldToLocalNoScale.Invert(lightToWorld);
    CascadeFitInput fit{&data,
                        lightToWorld.MultiplyVector3(Vector3f(1, 0, 0)),
                        lightToWorld.MultiplyVector3(Vector3f(0, 1, 0)),
                        lightToWorld.MultiplyVector3(Vector3f(0, 0, 1)),
                        casterBounds,
                        receiverBounds,
                        level ? level->shadowProjection : 1,
                        static_cast<float>(tileWidth),
                        static_cast<float>(tileHeight)};
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    for (int k = 0; k < cascadeCount; ++k)
    {
        FitCascade(fit, k, cascades[k]);
        if (cascades[k].valid && cascades[k].sphereRadius >= 0)
        {
            const Vector3f& c = cascades[k].sphereCenter;
            data.splitSpheres[k][0] = c.x;
            data.splitSpheres[k][1] = c.y;
            data.splitSpheres[k][2] = c.z;
            data.splitSpheres[k][3] = cascades[k].sphereRadius * cascades[k].sphereRadius;
        }
    }
    AssignCascadeMasks(casters, cascades, cascadeCount, caster.worldToLocalNoScale, fit.forward, data);
    for (int k = 0; k < cascadeCount; ++k)
    {
        if (!cascades[k].valid)
        {
            outWorldToShadow[k].SetIdentity();
            continue;
        }
        const int column = k % columns, row = k / columns;
        SetShadowViewProjection(cascades[k].viewMatrix, cascades[k].projectionMatrix);
        Zemra::SetBuiltinVectorByName("zemra_LightShadowBias",
                                      -(settings.m_Bias * device.GetDeviceProjectionMatrix()[10]), 1, 0, 0);
        SetShadowProjectionParams(cascades[k].lightNear, cascades[k].lightFar);
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / static_cast<float>(columns);
        tile.Get(1, 1) = 1.0f / static_cast<float>(rows);
        tile.Get(0, 3) = static_cast<float>(column) / static_cast<float>(columns);
        tile.Get(1, 3) = static_cast<float>(row) / static_cast<float>(rows);
        outWorldToShadow[k] = ShadowProduct(tile, cascades[k].worldToShadow);
        if (cascadeCount == 1)
            device.SetViewport(1, 1, tileWidth - 2, tileHeight - 2);
        else
            device.SetViewport(column * tileWidth, row * tileHeight, tileWidth, tileHeight);
        RenderShadowCasters(k, casters, passes, cascades[k].viewProjection);
    }
}

// A point light's map: six cube faces around the light, each with the casters inside its view.
void RenderPointShadowMap(RenderTexture* map, const ShadowCasterLight& caster,
                          std::vector<ShadowCaster>& casters, const std::vector<ShadowCasterPass>& passes)
{
    static const float kFaceBasis[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const Vector3f& position = caster.position;
    Zemra::SetBuiltinVectorByName("_LightPositionRange", position.x, position.y, position.z,
                                  1.0f / caster.range);
    const float nearPlane = std::min(0.01f * caster.range, 0.01f);
    const float farPlane = 1.01f * caster.range;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
    for (int face = 0; face < 6; ++face)
    {
        (void)RenderTexture::SetActive(map, 0, face, 0);
        ClearShadowTarget();
        const float(*b)[3] = kFaceBasis[face];
        Matrix4x4f basis;
        basis.SetBasis(Vector3f(b[0][0], b[0][1], b[0][2]), Vector3f(b[1][0], b[1][1], b[1][2]),
                       Vector3f(b[2][0], b[2][1], b[2][2]));
        Matrix4x4f translate;
        translate.SetTranslate(-position);
        const Matrix4x4f view = ShadowProduct(basis, translate);
        SetShadowViewProjection(view, projection);
        SetShadowProjectionParams(nearPlane, farPlane);
        const Matrix4x4f viewProjection = ShadowProduct(projection, view);
        Plane planes[6];
        ExtractProjectionPlanes(viewProjection, planes);
        for (ShadowCaster& c : casters)
            c.cascadeMask = BoxOutsideAnyPlane(*c.bounds, planes, 4) ? 0 : 1;
        RenderShadowCasters(0, casters, passes, viewProjection);
    }
}
// A spot light's map: one perspective view along the light out to its range.
void RenderSpotShadowMap(RenderTexture* map, const ShadowCasterLight& caster,
                         std::vector<ShadowCaster>& casters, const std::vector<ShadowCasterPass>& passes,
                         const Zemra::ShadowSettings& settings,
                         Matrix4x4f outWorldToShadow[kMaxShadowCascades])
{
    const Matrix4x4f bias = ShadowBiasMatrix();
    (void)RenderTexture::SetActive(map, 0, -1, 0);
    ClearShadowTarget();
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f view = ShadowProduct(flip, caster.worldToLocalNoScale);
    Matrix4x4f projection;
    projection.SetPerspective(caster.spotAngle, 1.0f, 0.04f * caster.range, caster.range);
    SetShadowViewProjection(view, projection);
    Zemra::SetBuiltinVectorByName("zemra_LightShadowBias", settings.m_Bias, 0, 0, 0);
    const Matrix4x4f viewProjection = ShadowProduct(projection, view);
    outWorldToShadow[0] = ShadowProduct(bias, viewProjection);
    SetShadowProjectionParams(0.04f * caster.range, caster.range);
    RenderShadowCasters(0, casters, passes, viewProjection);
}

// The one cascade's split: from the camera's near plane to the shadow distance, no spheres.
void ResetCascadeSplits(ShadowCullData& data)
{
    std::fill(std::begin(data.splitDistances), std::end(data.splitDistances), 0.0f);
    std::fill(std::begin(data.splitFractions), std::end(data.splitFractions), 0.0f);
    data.splitDistances[0] = data.cameraNear;
    data.splitDistances[1] = data.shadowDistance;
    data.splitFractions[1] = 1.0f;
    for (auto& sphere : data.splitSpheres)
    {
        sphere[0] = sphere[1] = sphere[2] = 0.0f;
        sphere[3] = -std::numeric_limits<float>::infinity();
    }
}
} // namespace

RenderTexture* RenderShadowMap(ShadowCullData& data, const ShadowMapLight& input,
                               const MinMaxAABB& receiverBounds,
                               Matrix4x4f outWorldToShadow[kMaxShadowCascades], MinMaxAABB* outCasterBounds)
{
    for (int i = 0; i < kMaxShadowCascades; ++i)
        outWorldToShadow[i].SetZero();
    if (!input.light || IsEmpty(receiverBounds) || !IsGfxDevicePresent())
        return nullptr;
    Zemra::Light& light = *input.light;
    const int type = light.GetType();
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();

    data.resolutionShift = 3 - light.GetShadowMapResolution();
    // No device here collects cascades in screen space, so a single cascade covers the range.
    const int cascadeCount = 1;
    data.cascadeCount = cascadeCount;
    ResetCascadeSplits(data);

    if (type == Zemra::kLightPoint && !caps.hasRenderToCubemap)
        return nullptr;
    const int size = CalculateShadowMapSize(type, data.resolutionShift, data.renderSize[0],
                                            data.renderSize[1], input.projectedExtents, caps.videoMemoryMB,
                                            caps.maxRenderTextureSize, caps.maxRenderTextureSize);
    int width = size;
    int height = cascadeCount == 2 ? size / 2 : size;
    const int format = type == Zemra::kLightPoint ? kRTFormatARGB32
                       : caps.hasNativeShadowMap  ? kRTFormatShadowMap
                                                  : kRTFormatDepth;
    const GfxDeviceStats& stats = device.GetFrameStats();
    FitShadowMapToMemoryBudget(width, height, format, type == Zemra::kLightPoint, caps.videoMemoryMB,
                               static_cast<int64_t>(stats.m_ScreenBytes) + stats.m_RenderTextureBytes);
    if (width <= 4 || height <= 4)
        return nullptr;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (!pool || !data.cullingParameters)
        return nullptr;
    RenderTexture* map = pool->Get(width, height, 1, format,
                                   type == Zemra::kLightPoint ? TempRenderTexturePool::kFlagCubemap : 0,
                                   TempRenderTexturePool::kReadWriteLinear, 1);
    if (!map)
        return nullptr;
    const bool bilinear = format == kRTFormatShadowMap && light.GetShadowType() == kShadowSoft;
    map->SetFilterMode(bilinear ? 1 : 0);
    map->ApplySettings();
    if (!map->IsCreated())
    {
        if (Status created = map->Create(); !created)
        {
            ErrorString(created.Error());
            pool->Release(map);
            return nullptr;
        }
    }

    // Casters.
    const ShadowCasterLight caster = MakeShadowCasterLight(light);
    const bool skipLightmapped =
        data.camera != nullptr && data.camera->GetRenderingPath() == 1 && !Zemra::GetSceneLightmapsDual();
    CullingOutput visible;
    CullShadowCasters(caster, data, skipLightmapped,
                      data.camera ? data.camera->GetCullingMask() : 0xFFFFFFFFu, visible);
    // Scene handles: the static list's indices are handles, the dynamic list's follow them.
    std::vector<int32_t> sceneHandles(visible.lists[kStaticRenderers].indices.begin(),
                                      visible.lists[kStaticRenderers].indices.begin() +
                                          visible.lists[kStaticRenderers].visibleCount);
    const int32_t staticCount = GetRendererScene().GetStaticNodeCount();
    for (int32_t i = 0; i < visible.lists[kDynamicRenderers].visibleCount; ++i)
        sceneHandles.push_back(staticCount +
                               visible.lists[kDynamicRenderers].indices[static_cast<size_t>(i)]);
    if (!sceneHandles.empty())
        GetRendererScene().NotifyBecameVisible(sceneHandles);
    MinMaxAABB casterBounds;
    std::vector<ShadowCaster> casters;
    std::vector<ShadowCasterPass> passes;
    casters.reserve(64);
    passes.reserve(64);
    CollectShadowCasters(caster, data, *data.cullingParameters, visible, casterBounds, casters, passes);
    if (casters.empty())
    {
        pool->Release(map);
        return nullptr;
    }
    if (IsEmpty(casterBounds))
        casterBounds = receiverBounds;
    if (outCasterBounds)
        *outCasterBounds = casterBounds;

    // The device's mode value is 0 while casters draw.
    const int savedMode = device.GetModeValue();
    device.SetModeValue(0);
    const Zemra::ShadowSettings& settings = light.GetShadows();
    if (type == Zemra::kLightDirectional)
        RenderDirectionalShadowMap(map, data, caster, casterBounds, receiverBounds, width, height, casters,
                                   passes, settings, outWorldToShadow);
    else if (type == Zemra::kLightSpot)
        RenderSpotShadowMap(map, caster, casters, passes, settings, outWorldToShadow);
    else if (type == Zemra::kLightPoint)
        RenderPointShadowMap(map, caster, casters, passes);
    device.SetModeValue(savedMode);
    return map;
}
