#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderLoops/PassRuns.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "base/Math/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Zemra
{
namespace
{
constexpr int kCompareEqual = 3;
constexpr int kCompareLessEqual = 4;
constexpr int kCompareGreater = 5;
constexpr int kCompareNotEqual = 6;
constexpr int kCompareAlways = 8;
constexpr int kStencilKeep = 0;
constexpr int kStencilZero = 1;
constexpr int kStencilReplace = 2;
constexpr int kStencilInvert = 5;
constexpr int kClearColor = 1;
constexpr int kClearAll = 7;

int PrePassSubShaderOf(const Shader* shader)
{
    const ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    return runtime ? runtime->m_PathSubShaderIndex[ShaderLab::kPathDeferred] : -1;
}

int PrePassObjectID(const Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

// The pre-pass textures of the camera's size: colour format, depth format.
RenderTexture* TakePrePassTexture(int width, int height, int depthFormat, int colorFormat)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* texture = pool ? pool->Get(width, height, depthFormat, colorFormat, 0, 1, 1) : nullptr;
    if (texture)
        texture->SetFilterMode(0);
    return texture;
}

void BindWithTargetDepth(RenderTexture* colour, RenderTexture* target)
{
    colour->CreateIfNeeded();
    RenderSurfaceBase* colourSurface = colour->GetColorSurface();
    RenderSurfaceBase* depth =
        target ? target->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
    RenderTexture* textures[1] = {colour};
    (void)RenderTexture::SetActiveSurfaces(1, &colourSurface, depth, textures, 0, -1, 0);
}

DeviceStencilState* MakeStencil(int readMask, int writeMask, int compare, int pass, int fail, int depthFail,
                                bool enable = true)
{
    StencilDescriptor s;
    s.stencilEnable = enable ? 1 : 0;
    s.readMask = static_cast<uint8_t>(readMask);
    s.writeMask = static_cast<uint8_t>(writeMask);
    s.stencilFuncFront = s.stencilFuncBack = compare;
    s.stencilPassOpFront = s.stencilPassOpBack = pass;
    s.stencilFailOpFront = s.stencilFailOpBack = fail;
    s.stencilZFailOpFront = s.stencilZFailOpBack = depthFail;
    return GetGfxDevice().CreateStencilState(s);
}

// Depth test `compare`, no depth write.
DeviceDepthState* MakeDepth(int compare)
{
    DepthDescriptor d;
    d.depthWrite = 0;
    d.depthFunc = compare;
    return GetGfxDevice().CreateDepthState(d);
}

float LinearIf(bool linear, float c)
{
    return linear ? GammaToLinearComponent(c) : c;
}

struct PrePassNames
{
    int normals = FastPropertyName::Init("_CameraNormalsTexture");
    int depth = FastPropertyName::Init("_CameraDepthTexture");
    int lightBuffer = FastPropertyName::Init("_LightBuffer");
    int lightPos = FastPropertyName::Init("_LightPos");
    int lightDir = FastPropertyName::Init("_LightDir");
    int lightColor = FastPropertyName::Init("_LightColor");
    int lightAsQuad = FastPropertyName::Init("_LightAsQuad");
    int lightTexture0 = FastPropertyName::Init("_LightTexture0");
    int lightTextureB0 = FastPropertyName::Init("_LightTextureB0");
    int hdrKeyword = ShaderKeyword::Create("HDR_LIGHT_PREPASS_ON");
};
// Looked up per render: the name table may be rebuilt between runs of the engine.
PrePassNames Names()
{
    return PrePassNames();
}

Material* EnsureLightMaterial()
{
    return EnsureRenderingMaterial(&RenderingState::prePassLightMaterial, "Hidden/Internal-PrePassLighting");
}

// The built-in light-volume meshes, by shape: instance IDs, 0 until loaded. The pre-pass
// renders only while the area runs.
int32_t& LightVolumeMeshID(LightVolumeShape shape)
{
    return GetRenderingState()->lightVolumeMeshes[static_cast<int>(shape)];
}

// Loaded by name from the built-in resources on first use and kept; null while none exists.
Object* LightVolumeMesh(LightVolumeShape shape)
{
    int32_t& id = LightVolumeMeshID(shape);
    if (Object* mesh = id != 0 ? PPtrToObject(id) : nullptr)
        if (mesh->IsDerivedFromClassID(ClassID(Mesh)))
            return mesh;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    Object* mesh = resources.IsInitialized()
                       ? resources.GetResource(ClassID(Mesh), GetLightVolumeMeshName(shape))
                       : nullptr;
    id = mesh ? mesh->GetInstanceID() : 0;
    return mesh;
}

// Dual lightmaps (near and far) as the lightmap settings hold them.
bool PrePassLightmapsDual()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings && settings->GetLightmapsMode() == LightmapSettings::kDualLightmapsMode;
}

bool PrePassProbesExist()
{
    const LightProbes* probes = CurrentLightProbes();
    return probes != nullptr && !probes->m_BakedPositions.empty();
}

void GrowPrePassBounds(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

// Does the statically batched record continue the previous one's batch?
// A statically batched record continues the previous one's batch where these match: the
// final pass also needs the same lightmap, and fades closer.
bool ContinuesPrePassBatch(const PassBatchKey& key, const PassBatchKey& previous, bool withLightmap,
                           float lodFadeTolerance)
{
    return key.transformType == previous.transformType && key.material == previous.material &&
           key.shader == previous.shader && key.subShader == previous.subShader &&
           (!withLightmap || (key.lightmapIndex == previous.lightmapIndex &&
                              key.lightmapScaleOffset.x == previous.lightmapScaleOffset.x &&
                              key.lightmapScaleOffset.y == previous.lightmapScaleOffset.y &&
                              key.lightmapScaleOffset.z == previous.lightmapScaleOffset.z &&
                              key.lightmapScaleOffset.w == previous.lightmapScaleOffset.w)) &&
           std::fabs(key.inverseScale - previous.inverseScale) <= 1e-6f &&
           std::fabs(key.lodFade - previous.lodFade) <= lodFadeTolerance &&
           key.customPropertiesHash == previous.customPropertiesHash;
}

// Triangles pushed out until every face lies at least 1 from the origin: the shape covers
// the unit sphere.
std::vector<Vector3f> CoverUnitSphere(std::vector<Vector3f> triangles)
{
    float nearest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        const Vector3f n = Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
        const float length = std::sqrt(Dot(n, n));
        if (length > 0)
            nearest = std::min(nearest, std::fabs(Dot(n, triangles[i])) / length);
    }
    const float scale = nearest > 0 && std::isfinite(nearest) ? 1.0f / nearest : 1.0f;
    for (Vector3f& v : triangles)
        v = v * scale;
    return triangles;
}

// An icosahedron, split `subdivisions` times with the new corners on the sphere; outward
// (counter-clockwise) faces.
std::vector<Vector3f> BuildSphereVolume(int subdivisions)
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const Vector3f corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    auto unit = [](const Vector3f& v) { return v * (1.0f / std::sqrt(Dot(v, v))); };
    std::vector<Vector3f> triangles;
    for (const auto& f : faces)
        for (int k = 0; k < 3; ++k)
            triangles.push_back(unit(corners[f[k]]));
    for (int level = 0; level < subdivisions; ++level)
    {
        std::vector<Vector3f> finer;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            const Vector3f a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const Vector3f ab = unit(a + b), bc = unit(b + c), ca = unit(c + a);
            for (const Vector3f& v : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca})
                finer.push_back(v);
        }
        triangles.swap(finer);
    }
    return CoverUnitSphere(std::move(triangles));
}

// Apex at the origin along +z to half-width 1 at z = 1, the base closed.
std::vector<Vector3f> BuildPyramidVolume()
{
    const Vector3f apex(0, 0, 0);
    const Vector3f c[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    return {apex, c[1], c[0], apex, c[2], c[1], apex, c[3], c[2],
            apex, c[0], c[3], c[0], c[1], c[2], c[0], c[2], c[3]};
}
} // namespace

void CleanupPrePassResources()
{
    DeleteRenderingMaterial(&RenderingState::prePassLightMaterial);
    DeleteRenderingMaterial(&RenderingState::prePassCollectMaterial);
    // The meshes are built-in resources: the object clean-up takes them.
    if (RenderingState* area = GetRenderingState())
        std::fill(std::begin(area->lightVolumeMeshes), std::end(area->lightVolumeMeshes), 0);
}

void ComputeLayerStencilBits(int table[32], uint32_t mask)
{
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        table[layer] = -1;
        if (next >= 0 && (mask & (1u << layer)) != 0)
            table[layer] = next--;
    }
}

uint32_t ComputeExcludedLayerMask(const std::vector<Light*>& lights)
{
    uint32_t all = ~0u;
    for (const Light* light : lights)
    {
        if (!light)
            continue;
        const uint32_t mask = light->GetCullingMask();
        all &= mask == 0 ? ~0u : mask;
    }
    return ~all;
}

int ComputePrePassStencilReference(bool lightProbeLit, bool lightmapped, bool shadowCandidate, int layerBit)
{
    int reference = kPrePassStencilObject | kPrePassStencilRealtimeLit;
    if (lightProbeLit || lightmapped)
        reference = kPrePassStencilObject;
    if (!shadowCandidate)
        reference |= kPrePassStencilBeyondShadows;
    if (layerBit >= 0)
        reference |= 1 << layerBit;
    return reference;
}

bool ComparePrePassRecords(const RenderRecord& a, const RenderRecord& b)
{
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
        return PrePassObjectID(a.material) < PrePassObjectID(b.material);
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

namespace
{
// Every PrepassBase pass of the pre-pass records drawn directly, in drawing order.
void RenderPrePassBaseDepth(PrePassState& state)
{
    GfxDevice& device = GetGfxDevice();
    RendererBatch& batch = *state.batch;
    for (int index : state.order)
    {
        const RenderRecord& record = (*state.records)[static_cast<size_t>(index)];
        const int subShaderIndex = PrePassSubShaderOf(record.shader);
        if (subShaderIndex < 0)
            continue;
        SetInverseScaleAndLODFade(device, record.node->lodFade, record.node->inverseScale);
        const ShaderLab::RuntimeSubShader& subShader =
            record.shader->GetRuntimeShader()->GetSubShader(subShaderIndex);
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
        {
            if (subShader.GetPass(pass)->GetLightModeKind() != ShaderLab::kLightModePrepassBase)
                continue;
            device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
            if (const VertexChannelMap* channels = record.material->SetPass(pass, subShaderIndex))
            {
                batch.Add(*record.node->renderer, record.subsetIndex, channels, record.node->worldMatrix,
                          record.node->transformType);
                batch.Flush();
            }
        }
    }
}
} // namespace

namespace
{
// Forward objects that receive the main directional light's shadow are drawn into the depth
// the lights read, with the depth shader chosen by each object's "RenderType".
void CompleteForwardDepth(RenderLoop& loop, const std::vector<RenderRecord>& forwardRecords,
                          const VisibleLights& lights, RenderTexture* depthSource, RenderTexture* target,
                          bool separate)
{
    const Light* main = lights.hasMainLight && !lights.records.empty() ? lights.records[0].light : nullptr;
    if (!GetGraphicsCaps().hasStencilInDepthTexture || !main || main->GetType() != kLightDirectional ||
        main->GetShadowType() == kShadowNone || !depthSource)
        return;
    std::vector<int32_t> dependencies;
    Shader* depthShader = ShaderLab::FindShaderByName("Hidden/Camera-DepthTexture", dependencies, false);
    ShaderLab::RuntimeShader* replacement = depthShader ? depthShader->GetRuntimeShader() : nullptr;
    if (!replacement || !depthShader->IsSupported())
        return;
    std::vector<RenderRecord> receivers;
    for (const RenderRecord& record : forwardRecords)
    {
        const ShaderLab::RuntimeShader* own = record.shader ? record.shader->GetRuntimeShader() : nullptr;
        if (own && record.node->renderer->GetReceiveShadows() &&
            own->m_PathSubShaderIndex[ShaderLab::kPathForward] >= 0)
            receivers.push_back(record);
    }
    if (receivers.empty())
        return;
    depthSource->CreateIfNeeded();
    RenderSurfaceBase* colour = depthSource->GetColorSurface();
    RenderSurfaceBase* depth = separate ? depthSource->GetDepthSurface()
                               : target ? target->GetDepthSurface()
                                        : GetGfxDevice().GetBackBufferDepthSurface();
    RenderTexture* textures[1] = {depthSource};
    (void)RenderTexture::SetActiveSurfaces(1, &colour, depth, textures, 0, -1, 0);
    RenderSceneShaderReplacement(loop, receivers, *depthShader, "RenderType");
}
} // namespace

// The normals buffer, bound with the target's depth and cleared to black; the depth is cleared
// too unless the camera clears nothing (flag 4).
RenderTexture* TakeNormalsBuffer(RenderLoop& loop, RenderTexture* target)
{
    const int width = target ? target->GetWidth() : -1;
    const int height = target ? target->GetHeight() : -1;
    RenderTexture* normals = TakePrePassTexture(width, height, 0, 0);
    if (!normals)
        return nullptr;
    loop.AddRenderLoopTempBuffer(normals);
    BindWithTargetDepth(normals, target);
    const float black[4] = {0, 0, 0, 0};
    GetGfxDevice().Clear(loop.GetCamera().GetClearFlags() == 4 ? kClearColor : kClearAll, black, 1.0f, 0);
    return normals;
}

RenderTexture* RunPrePassBase(PrePassState& state, RenderTexture* target, const int layerTable[32],
                              std::vector<RenderRecord>& forwardRecords, MinMaxAABB& receiverBounds)
{
    RenderLoop& loop = *state.loop;
    GfxDevice& device = GetGfxDevice();
    RendererBatch& batch = *state.batch;
    RenderTexture* normals = TakeNormalsBuffer(loop, target);
    if (!normals)
        return nullptr;
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());

    const CullResults* results = loop.GetCullResults();
    const float shadowDistance =
        results && results->hasShadowCullData ? results->shadowCullData.shadowDistance : 0.0f;
    const Matrix4x4f& view = loop.GetWorldToCamera();
    const bool probesUsable = PrePassProbesExist() && !PrePassLightmapsDual();

    DeviceStencilState* baseStencil =
        MakeStencil(0xFF, 0xEF, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep);
    PassBatchKey previous;
    int previousPass = -1;
    int previousReference = -1;
    int batchCount = 0;
    const VertexChannelMap* channels = nullptr;
    for (int index : state.order)
    {
        const RenderRecord& record = (*state.records)[static_cast<size_t>(index)];
        const int subShaderIndex = PrePassSubShaderOf(record.shader);
        BaseRenderer& renderer = *record.node->renderer;
        const Vector3f& e = record.node->worldAABB.m_Extent;
        const float reach = std::fabs(view.Get(2, 0)) * e.x + std::fabs(view.Get(2, 1)) * e.y +
                            std::fabs(view.Get(2, 2)) * e.z;
        const bool candidate =
            !(record.viewDepth > shadowDistance && record.viewDepth - reach > shadowDistance);
        const bool receives = candidate && renderer.GetReceiveShadows();
        if (subShaderIndex < 0)
        {
            if (receives)
                GrowPrePassBounds(receiverBounds, record.node->worldAABB);
            forwardRecords.push_back(record);
            continue;
        }
        const PassBatchKey key = PassBatchKey::Of(record, subShaderIndex, 0);
        const bool continues =
            renderer.IsStaticBatched() && ContinuesPrePassBatch(key, previous, false, 0.0625f);
        if (continues)
            ++batchCount;
        else
        {
            batch.Flush();
            batchCount = 0;
            previousPass = -1;
        }
        previous = key;
        SetInverseScaleAndLODFade(device, record.node->lodFade, record.node->inverseScale);

        const bool probeLit = probesUsable && renderer.GetRendererType() != 9 && renderer.GetUseLightProbes();
        const auto* full = dynamic_cast<const Renderer*>(&renderer);
        const int layer = full ? static_cast<int>(full->GetLayer() & 31) : 0;
        const int reference =
            ComputePrePassStencilReference(probeLit, renderer.IsLightmapped(), candidate, layerTable[layer]);
        const ShaderLab::RuntimeSubShader& subShader =
            record.shader->GetRuntimeShader()->GetSubShader(subShaderIndex);
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
        {
            if (subShader.GetPass(pass)->GetLightModeKind() != ShaderLab::kLightModePrepassBase)
                continue;
            const bool same = pass == previousPass && reference == previousReference;
            if (!same)
                batch.Flush();
            if (!same || batchCount <= 1)
            {
                device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
                channels = record.material->SetPass(pass, subShaderIndex);
                // The pass's own state is set first; the marks override its stencil.
                device.SetStencilState(baseStencil, reference);
            }
            previousPass = pass;
            previousReference = reference;
            if (receives)
                GrowPrePassBounds(receiverBounds, record.node->worldAABB);
            if (channels)
                batch.Add(renderer, record.subsetIndex, channels, record.node->worldMatrix,
                          record.node->transformType);
        }
    }
    batch.Flush();
    return normals;
}

void RunPrePassFinal(PrePassState& state, RenderTexture* target, RenderTexture* lightBuffer, bool hdr,
                     bool linear)
{
    RenderLoop& loop = *state.loop;
    GfxDevice& device = GetGfxDevice();
    RendererBatch& batch = *state.batch;
    device.SetUserBackfaceMode(false);
    (void)RenderTexture::SetActive(target, 0, -1, 0);
    const bool srgb = !hdr && linear && (target == nullptr || target->GetSRGBReadWrite());
    device.SetSRGBWrite(srgb);
    loop.GetCamera().ClearTarget(false);

    const PrePassNames names = Names();
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
    {
        if (lightBuffer)
            global->SetTexture(names.lightBuffer, lightBuffer);
        else if (Texture2D* fallback = hdr ? GetBuiltinBlackTexture() : Texture2D::GetWhiteTexture())
            global->SetTextureWithPlacement(names.lightBuffer, fallback, 1, 1, 0, 0);
    }
    SetGlobalKeywordBit(names.hdrKeyword, hdr);

    const float* ambient = GetSceneAmbientLight();
    constexpr float kAmbientScale = 3.5449078f;
    const float term[3] = {LinearIf(linear, ambient[0]) * kAmbientScale,
                           LinearIf(linear, ambient[1]) * kAmbientScale,
                           LinearIf(linear, ambient[2]) * kAmbientScale};
    const LightProbes* probes = PrePassProbesExist() ? CurrentLightProbes() : nullptr;
    const LightmapBindingData lightmaps = GetSceneLightmapBinding();

    PassBatchKey previous;
    int previousPass = -1;
    int batchCount = 0;
    const VertexChannelMap* channels = nullptr;
    for (int index : state.order)
    {
        const RenderRecord& record = (*state.records)[static_cast<size_t>(index)];
        const int subShaderIndex = PrePassSubShaderOf(record.shader);
        if (subShaderIndex < 0)
            continue;
        BaseRenderer& renderer = *record.node->renderer;
        const PassBatchKey key = PassBatchKey::Of(record, subShaderIndex, 0);
        const bool continues =
            renderer.IsStaticBatched() && ContinuesPrePassBatch(key, previous, true, 1e-6f);
        if (continues)
            ++batchCount;
        else
        {
            batch.Flush();
            batchCount = 0;
            previousPass = -1;
        }
        previous = key;
        SetInverseScaleAndLODFade(device, record.node->lodFade, record.node->inverseScale);
        const ShaderLab::RuntimeSubShader& subShader =
            record.shader->GetRuntimeShader()->GetSubShader(subShaderIndex);
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
        {
            if (subShader.GetPass(pass)->GetLightModeKind() != ShaderLab::kLightModePrepassFinal)
                continue;
            if (pass != previousPass)
            {
                batch.Flush();
                batchCount = 0;
            }
            if (pass != previousPass || batchCount <= 1)
            {
                device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
                (void)SetupLightmaps(lightmaps, renderer.GetLightmapIndexInt(), key.lightmapScaleOffset,
                                     true);
                float sh[27] = {};
                if (probes && renderer.GetRendererType() != 9 && renderer.GetUseLightProbes())
                {
                    int cell = -1;
                    float weights[4];
                    float t = 0.0f;
                    InterpolateLightProbe(*probes,
                                          renderer.GetLightProbePosition(record.node->worldAABB.m_Center),
                                          &renderer, sh, cell, weights, t);
                }
                for (int c = 0; c < 3; ++c)
                    sh[c] += term[c];
                UploadSHConstants(sh);
                channels = record.material->SetPass(pass, subShaderIndex);
            }
            previousPass = pass;
            if (channels)
                batch.Add(renderer, record.subsetIndex, channels, record.node->worldMatrix,
                          record.node->transformType);
        }
    }
    batch.Flush();
    device.SetSRGBWrite(false);
}

const std::vector<Vector3f>& GetLightVolumeTriangles(LightVolumeShape shape)
{
    static const std::vector<Vector3f> s_Volumes[3] = {BuildSphereVolume(0), BuildSphereVolume(1),
                                                       BuildPyramidVolume()};
    return s_Volumes[static_cast<int>(shape)];
}

const char* GetLightVolumeMeshName(LightVolumeShape shape)
{
    static const char* const kNames[3] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
    return kNames[static_cast<int>(shape)];
}

void DrawLightVolume(PrePassState& state, const VisibleLightRecord& light, const Vector3f& lightPosition,
                     const Matrix4x4f& lightMatrix, bool asQuad)
{
    Camera& camera = state.loop->GetCamera();
    GfxDevice& device = GetGfxDevice();
    const int type = light.light ? light.light->GetType() : kLightDirectional;
    if (!asQuad && (type == kLightPoint || type == kLightSpot))
    {
        const float range = light.light->GetRange();
        Matrix4x4f world;
        LightVolumeShape shape = LightVolumeShape::kPyramid;
        if (type == kLightPoint)
        {
            shape = light.screenRect.height > 0.25f ? LightVolumeShape::kFineSphere
                                                    : LightVolumeShape::kCoarseSphere;
            world.SetTranslate(lightPosition);
            world.Scale(Vector3f(range, range, range));
        }
        else
        {
            const float cotangent = light.light->GetSpotCotangent();
            const float side = cotangent > 0 ? range / cotangent : range;
            world = lightMatrix;
            world.Scale(Vector3f(side, side, range));
        }
        Object* mesh = LightVolumeMesh(shape);
        const DrawMeshRoutine draw = GetDrawMeshRoutine();
        if (mesh && draw)
        {
            // Positions only; the Metal device reads the normals too.
            VertexChannelMap channels;
            channels.Bind(0, 1);
            if (device.GetRenderer() == kGfxRendererMetal)
                channels.Bind(1, 3);
            draw(*mesh, world, channels);
        }
        device.SetWorldMatrix(Matrix4x4f().GetPtr());
        return;
    }

    // A screen quad over the light's rectangle at the near plane.
    float savedProjection[16], savedView[16];
    std::copy_n(device.GetProjectionMatrix(), 16, savedProjection);
    std::copy_n(device.GetViewMatrix(), 16, savedView);
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, 0, camera.GetFar());
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(Matrix4x4f().GetPtr());
    device.SetWorldMatrix(Matrix4x4f().GetPtr());
    const Rectf& r = light.screenRect;
    const float corners[4][2] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Matrix4x4f clipToCamera;
    (void)camera.GetProjectionMatrix().Invert(clipToCamera);
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        // The camera-space point of this viewport corner at the near distance, a touch further.
        const Vector3f clip(corner[0] * 2 - 1, corner[1] * 2 - 1, -1);
        Vector3f ray = clipToCamera.MultiplyPoint3(clip);
        const float w = clipToCamera.Get(3, 0) * clip.x + clipToCamera.Get(3, 1) * clip.y +
                        clipToCamera.Get(3, 2) * clip.z + clipToCamera.Get(3, 3);
        if (w != 0)
            ray = ray * (1.0f / w);
        ray = ray * 1.001f;
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
}

namespace
{
// The main directional light's shadow gathered into a screen-sized texture through the
// collect material (null without its shader: the texture stays cleared).
RenderTexture* CollectScreenShadow(Camera& camera, RenderTexture* map, RenderTexture* target)
{
    GfxDevice& device = GetGfxDevice();
    const int width = target ? target->GetWidth() : -1;
    const int height = target ? target->GetHeight() : -1;
    RenderTexture* collected = TakePrePassTexture(width, height, 0, 0);
    if (!collected)
        return nullptr;
    (void)RenderTexture::SetActive(collected, 0, -1, 0);
    const float clear[4] = {1, 0, 1, 0};
    device.Clear(kClearColor, clear, 1.0f, 0);
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(Matrix4x4f().GetPtr());
    device.SetWorldMatrix(Matrix4x4f().GetPtr());
    Material* material = EnsureRenderingMaterial(&RenderingState::prePassCollectMaterial,
                                                 "Hidden/Internal-PrePassCollectShadows");
    if (!material)
        return collected;
    material->SetTexture(FastPropertyName::Init("_ShadowMapTexture"), map, map->GetTextureID());
    if (!material->SetPass(0))
        return collected;
    // Each corner's normal: the camera-space point of that viewport corner at the far distance.
    Matrix4x4f clipToCamera;
    (void)camera.GetProjectionMatrix().Invert(clipToCamera);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        const Vector3f clip(corner[0] * 2 - 1, corner[1] * 2 - 1, 1);
        Vector3f ray = clipToCamera.MultiplyPoint3(clip);
        const float w = clipToCamera.Get(3, 0) * clip.x + clipToCamera.Get(3, 1) * clip.y +
                        clipToCamera.Get(3, 2) * clip.z + clipToCamera.Get(3, 3);
        if (w != 0)
            ray = ray * (1.0f / w);
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateTexCoordAll(corner[0], corner[1], 0);
        device.ImmediateVertex(corner[0], corner[1], 0.1f);
    }
    device.ImmediateEnd();
    return collected;
}

// Renders the light's shadow map and sets the receiver constants; answers the texture the
// light samples (the map, or the main light's screen-space shadow), null without one.
RenderTexture* SetupPrePassLightShadows(PrePassState& state, const VisibleLightRecord& record,
                                        RenderTexture* target, RenderTexture* lightBuffer,
                                        const MinMaxAABB& receiverBounds, bool isMainLight,
                                        RenderTexture*& mapToRelease)
{
    mapToRelease = nullptr;
    const Light& light = *record.light;
    const CullResults* results = state.loop->GetCullResults();
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    if (light.GetShadowType() == kShadowNone || !record.shadowsInView || !receiverBounds.IsValid() ||
        !level || level->shadows == 0 || !results || !results->hasShadowCullData)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = state.loop->GetCamera();
    float savedProjection[16], savedView[16];
    std::copy_n(device.GetProjectionMatrix(), 16, savedProjection);
    std::copy_n(device.GetViewMatrix(), 16, savedView);
    const bool soft = AreSoftShadowsAllowed();
    ShadowedLightRecord shadowed;
    shadowed.light = &record;
    shadowed.receiverBounds = receiverBounds;
    RenderShadowedLight(state.loop->GetWorldToCamera(), shadowed, results->shadowCullData, soft);
    RenderTexture* used = shadowed.shadowMap;
    if (!used)
    {
        SetNoShadowKeywords();
        device.SetProjectionMatrix(savedProjection);
        device.SetViewMatrix(savedView);
        return nullptr;
    }
    // Only hard shadows when the quality level allows no soft ones.
    const int shadowType = level->shadows == 1 ? kShadowHard : light.GetShadowType();
    SetupShadowReceiver(camera, light, used, shadowed.worldToShadow);
    if (light.GetType() == kLightDirectional)
    {
        // The collector reads the map as its receivers would (native comparison or not).
        SetShadowKeywords(light.GetType(), shadowType, false, soft);
        RenderTexture* collected = CollectScreenShadow(camera, shadowed.shadowMap, target);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Release(shadowed.shadowMap);
        SetShadowKeywords(light.GetType(), shadowType, true, soft);
        if (collected && shadowType == kShadowSoft && soft)
            collected = BlurScreenShadows(collected, camera.GetFar(), light.GetShadows().m_Softness,
                                          light.GetShadows().m_SoftnessFade);
        used = collected;
    }
    else
        SetShadowKeywords(light.GetType(), shadowType, false, soft);
    SetBuiltinVectorByName("_LightShadowData", 1.0f - light.GetShadows().m_Strength, 0, 0, 0);
    if (used)
    {
        const float dx = 0.5f / static_cast<float>(std::max(used->GetWidth(), 1));
        const float dy = 0.5f / static_cast<float>(std::max(used->GetHeight(), 1));
        SetBuiltinVectorByName("_ShadowOffsets0", -dx, -dy, 0, 0);
        SetBuiltinVectorByName("_ShadowOffsets1", dx, -dy, 0, 0);
        SetBuiltinVectorByName("_ShadowOffsets2", -dx, dy, 0, 0);
        SetBuiltinVectorByName("_ShadowOffsets3", dx, dy, 0, 0);
        if (Material* material = GetRenderingMaterial(&RenderingState::prePassLightMaterial))
            material->SetTexture(FastPropertyName::Init("_ShadowMapTexture"), used, used->GetTextureID());
        if (!isMainLight)
            mapToRelease = used;
    }
    BindWithTargetDepth(lightBuffer, target);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetUserBackfaceMode(false);
    return used;
}

// The light's values for the light shader (position and inverse squared range, direction,
// colour, whether it draws as a screen quad), its cookie and attenuation textures on the light
// material, and its cookie matrix.
void SetPrePassLightValues(const Light& light, const Vector3f& position, const Matrix4x4f& worldToLight,
                           bool asQuad, bool linear, Material* material)
{
    const int type = light.GetType();
    const PrePassNames names = Names();
    // The forward axis: the third row of the world-to-light rotation.
    Vector3f forward(worldToLight.Get(2, 0), worldToLight.Get(2, 1), worldToLight.Get(2, 2));
    const float length = std::sqrt(Dot(forward, forward));
    forward = length > 1e-6f ? forward * (1.0f / length) : Vector3f(0, 0, 1);
    const float range = light.GetRange();
    const float* colour = light.GetColor();
    const float scale = light.GetIntensity() * 2.0f;
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
    {
        global->SetVector4(names.lightPos, position.x, position.y, position.z,
                           range > 0 ? 1.0f / (range * range) : 0.0f);
        global->SetVector4(names.lightDir, forward.x, forward.y, forward.z, 0);
        global->SetVector4(names.lightColor, LinearIf(linear, colour[0]) * scale,
                           LinearIf(linear, colour[1]) * scale, LinearIf(linear, colour[2]) * scale,
                           colour[3] * scale);
        global->SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
    }
    if (material)
    {
        Texture* cookie = light.GetCookieTexture();
        if (!cookie && type == kLightSpot)
        {
            const RenderSettings* settings = GetRenderSettingsPtr();
            cookie = settings ? settings->GetSpotCookie() : nullptr;
        }
        if (cookie)
        {
            material->SetTexture(names.lightTexture0, cookie, cookie->GetTextureID());
            // The bias belongs to this slot only; the cookie's own settings stay as stored.
            if (ShaderLab::TexEnv* slot =
                    material->GetOrBuildPropertySheet().SetTexture(names.lightTexture0, cookie))
                slot->SetMipBias(-8.0f);
        }
        if (Texture2D* attenuation = GetBuiltinAttenuationTexture())
            material->SetTexture(names.lightTextureB0, attenuation, attenuation->GetTextureID());
    }
    Matrix4x4f cookieMatrix;
    light.ComputeCookieMatrix(worldToLight, cookieMatrix);
    SetBuiltinMatrixByName("_LightMatrix0", cookieMatrix);
}

// Marks the pixels a light's shape clear of both planes encloses (stencil bit 0x10), without
// colour, so the light draws only there.
void MarkLightVolume(PrePassState& state, const VisibleLightRecord& record, const Vector3f& position,
                     const Matrix4x4f& lightToWorld, bool asQuad, int layerBits)
{
    GfxDevice& device = GetGfxDevice();
    Material* marker = Material::GetDefault();
    if (marker && marker->SetPass(0))
    {
        BlendDescriptor noColour;
        noColour.renderTargetWriteMask = 0;
        device.SetBlendState(device.CreateBlendState(noColour), 0.0f);
        device.SetDepthState(MakeDepth(kCompareLessEqual));
        RasterDescriptor noCulling;
        noCulling.cullMode = 0;
        device.SetRasterState(device.CreateRasterState(noCulling));
        device.SetStencilState(MakeStencil(0xFF, kPrePassStencilLightVolume,
                                           layerBits != 0 ? kCompareNotEqual : kCompareAlways, kStencilKeep,
                                           kStencilKeep, kStencilInvert),
                               layerBits | 0xC0);
        DrawLightVolume(state, record, position, lightToWorld, asQuad);
    }
}

// The light buffer bound with the target's depth: taken and cleared (white, black in high
// dynamic range) for the first light. False when the pool has none.
bool BindLightBuffer(PrePassState& state, RenderTexture*& lightBuffer, RenderTexture* target, bool hdr)
{
    if (lightBuffer)
    {
        BindWithTargetDepth(lightBuffer, target);
        return true;
    }
    const int width = target ? target->GetWidth() : -1;
    const int height = target ? target->GetHeight() : -1;
    lightBuffer = TakePrePassTexture(width, height, 0, hdr ? kRTFormatDefaultHDR : 0);
    if (!lightBuffer)
        return false;
    state.loop->AddRenderLoopTempBuffer(lightBuffer);
    BindWithTargetDepth(lightBuffer, target);
    const float clear[4] = {hdr ? 0.0f : 1.0f, hdr ? 0.0f : 1.0f, hdr ? 0.0f : 1.0f, hdr ? 0.0f : 1.0f};
    GetGfxDevice().Clear(kClearColor, clear, 1.0f, 0);
    return true;
}

RenderTexture* RenderPrePassLight(PrePassState& state, RenderTexture*& lightBuffer, RenderTexture* target,
                                  const float fade[4], const int layerTable[32],
                                  const VisibleLightRecord& record, bool hdr, bool linear,
                                  const MinMaxAABB& receiverBounds, bool isMainLight)
{
    GfxDevice& device = GetGfxDevice();
    const Light& light = *record.light;
    const int type = light.GetType();
    const int lightmapMode = type == kLightArea ? 2 : record.lightmapMode;
    if (!BindLightBuffer(state, lightBuffer, target, hdr))
        return nullptr;

    light.ApplyKeyword();
    const Vector3f position = light.GetWorldPosition();
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    const bool asQuad = type == kLightDirectional || (record.reachesNear && record.reachesFar);
    Material* material = EnsureLightMaterial();
    SetPrePassLightValues(light, position, worldToLight, asQuad, linear, material);
    RenderTexture* mapToRelease = nullptr;
    RenderTexture* shadowTexture = lightBuffer
                                       ? SetupPrePassLightShadows(state, record, target, lightBuffer,
                                                                  receiverBounds, isMainLight, mapToRelease)
                                       : nullptr;
    if (!shadowTexture)
        SetNoShadowKeywords();

    // Passes: realtime-lit pixels first, then (for lights already in the lightmaps) the rest.
    int offsets[2] = {0, 0};
    int passCount = 1;
    if (lightmapMode != 0)
    {
        const bool single = lightmapMode == 1 && !PrePassLightmapsDual();
        passCount = single ? 1 : 2;
        offsets[0] = 64;
    }
    int layerBits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((light.GetCullingMask() & (1u << layer)) == 0 && layerTable[layer] >= 0)
            layerBits |= 1 << layerTable[layer];

    auto finish = [&]() -> RenderTexture*
    {
        if (mapToRelease)
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->Release(mapToRelease);
        return isMainLight ? shadowTexture : nullptr;
    };
    if (!material)
        return finish();
    Matrix4x4f lightToWorld;
    if (!worldToLight.Invert3D(lightToWorld))
        lightToWorld.SetTranslate(position);
    const bool volume = !asQuad && (type == kLightPoint || type == kLightSpot);
    // A shape clear of both planes first marks the pixels it encloses (bit 0x10), so the
    // light draws only there and clears the mark as it goes.
    const bool stencilVolume = volume && !record.reachesNear && !record.reachesFar && lightmapMode == 0;
    if (stencilVolume)
        MarkLightVolume(state, record, position, lightToWorld, asQuad, layerBits);
    const bool insideVolume = volume && record.reachesNear && !record.reachesFar;
    RasterDescriptor faces;
    faces.cullMode = insideVolume ? 1 : 2;
    DeviceRasterState* raster = device.CreateRasterState(faces);
    DeviceDepthState* depth = MakeDepth(insideVolume ? kCompareGreater : kCompareLessEqual);
    const float strength = light.GetShadows().m_Strength;
    for (int i = 0; i < passCount; ++i)
    {
        const bool first = i == 0 || lightmapMode == 0;
        SetBuiltinVectorByName("zemra_LightmapFade", fade[0], fade[1], first ? 0.0f : fade[2],
                               first ? 0.0f : fade[3]);
        SetBuiltinVectorByName("_LightShadowData", 1.0f - strength, fade[1], first ? fade[2] : 0.0f,
                               first ? fade[3] : 0.0f);
        const int pass = material->GetPassCount() >= 2 && hdr ? 1 : 0;
        const VertexChannelMap* channels = material->SetPass(pass);
        int readMask = layerBits | (lightmapMode == 0 ? 0x80 : (i == 0 ? 0xC0 : 0xE0));
        int reference = kPrePassStencilObject + offsets[i];
        if (stencilVolume)
        {
            readMask |= kPrePassStencilLightVolume;
            reference |= kPrePassStencilLightVolume;
            device.SetStencilState(MakeStencil(readMask, kPrePassStencilLightVolume, kCompareEqual,
                                               kStencilZero, kStencilZero, kStencilZero),
                                   reference);
        }
        else
            device.SetStencilState(
                MakeStencil(readMask, 0xFF, kCompareEqual, kStencilKeep, kStencilKeep, kStencilKeep),
                reference);
        device.SetRasterState(raster);
        device.SetDepthState(depth);
        if (channels)
            DrawLightVolume(state, record, position, lightToWorld, asQuad);
    }
    return finish();
}
} // namespace

void RenderPrePassLights(PrePassState& state, const VisibleLights& lights, RenderTexture* target,
                         TextureID depthTextureID, RenderTexture* normalsBuffer, RenderTexture*& lightBuffer,
                         const float fade[4], const int layerTable[32], MinMaxAABB& receiverBounds,
                         RenderTexture*& mainLightShadowTexture)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = state.loop->GetCamera();
    const bool hdr = camera.GetUsingHDR();
    const bool linear = GetActiveColorSpace() == 1;
    mainLightShadowTexture = nullptr;
    if (receiverBounds.IsValid())
    {
        receiverBounds.Encapsulate(receiverBounds.m_Min - Vector3f(0.01f, 0.01f, 0.01f));
        receiverBounds.Encapsulate(receiverBounds.m_Max + Vector3f(0.01f, 0.01f, 0.01f));
    }
    EnsureLightMaterial();
    for (LightVolumeShape shape :
         {LightVolumeShape::kCoarseSphere, LightVolumeShape::kFineSphere, LightVolumeShape::kPyramid})
        LightVolumeMesh(shape);
    const PrePassNames names = Names();
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties(); global && normalsBuffer)
    {
        if (GetGraphicsCaps().hasStencilInDepthTexture)
        {
            const RenderTexture* size = target ? target : normalsBuffer;
            global->SetTextureWithScaleOffset(names.depth, depthTextureID, normalsBuffer->GetWidth(),
                                              normalsBuffer->GetHeight(), size->GetTexelSizeX(),
                                              size->GetTexelSizeY(), 1, 1);
        }
        global->SetTexture(names.normals, normalsBuffer);
    }
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    DeviceStencilState* stencilOff =
        MakeStencil(0xFF, 0xFF, kCompareAlways, kStencilKeep, kStencilKeep, kStencilKeep, false);
    float savedProjection[16], savedView[16];
    std::copy_n(device.GetProjectionMatrix(), 16, savedProjection);
    std::copy_n(device.GetViewMatrix(), 16, savedView);
    device.SetWorldMatrix(Matrix4x4f().GetPtr());

    const VisibleLightRecord* mainLight =
        lights.hasMainLight && !lights.records.empty() ? &lights.records[0] : nullptr;
    for (const VisibleLightRecord& record : lights.records)
    {
        if (&record == mainLight || !record.onScreen || !record.light)
            continue;
        RenderPrePassLight(state, lightBuffer, target, fade, layerTable, record, hdr, linear, receiverBounds,
                           false);
    }
    if (mainLight && mainLight->light)
    {
        mainLightShadowTexture = RenderPrePassLight(state, lightBuffer, target, fade, layerTable, *mainLight,
                                                    hdr, linear, receiverBounds, true);
        state.loop->AddRenderLoopTempBuffer(mainLightShadowTexture);
    }

    SetNoShadowKeywords();
    const bool dual = PrePassLightmapsDual();
    SetBuiltinVectorByName("zemra_LightmapFade", fade[0], fade[1], dual ? fade[2] : 1.0f,
                           dual ? fade[3] : 1.0f);
    device.SetStencilState(stencilOff, 0);
    if (!lightBuffer)
    {
        lightBuffer = TakePrePassTexture(16, 16, 0, 0);
        if (lightBuffer)
        {
            state.loop->AddRenderLoopTempBuffer(lightBuffer);
            (void)RenderTexture::SetActive(lightBuffer, 0, -1, 0);
            const float clear[4] = {hdr ? 0.0f : 1.0f, hdr ? 0.0f : 1.0f, hdr ? 0.0f : 1.0f,
                                    hdr ? 0.0f : 1.0f};
            device.Clear(kClearColor, clear, 1.0f, 0);
        }
    }
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWireframe(wireframe);
}

void RunPrePass(RenderLoop& loop, std::vector<RenderRecord>& opaqueRecords,
                std::vector<RenderRecord>& forwardRecords, RenderTexture*& depthTexture,
                RenderTexture*& mainLightShadowTexture, const VisibleLights& lights, bool linear,
                bool& depthTextureIsSeparate)
{
    forwardRecords.clear();
    depthTexture = nullptr;
    mainLightShadowTexture = nullptr;
    depthTextureIsSeparate = false;
    std::stable_sort(opaqueRecords.begin(), opaqueRecords.end(), &ComparePrePassRecords);
    PrePassState state;
    state.loop = &loop;
    state.records = &opaqueRecords;
    state.batch = &loop.GetBatch();
    state.order.resize(opaqueRecords.size());
    std::iota(state.order.begin(), state.order.end(), 0);

    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    // Shadow fade at full strength.
    float fade[4], center[4];
    ComputeCameraShadowFadeParams(camera, 1.0f, fade, center);
    SetBuiltinVectorByName("zemra_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
    SetBuiltinVectorByName("zemra_ShadowFadeCenterAndType", center[0], center[1], center[2], center[3]);
    const float* ambient = GetSceneAmbientLight();
    SetBuiltinVectorByName("zemra_Ambient", LinearIf(linear, ambient[0]), LinearIf(linear, ambient[1]),
                           LinearIf(linear, ambient[2]), ambient[3]);

    RenderTexture* target = RenderTexture::GetActive();
    if (target)
        target->CreateIfNeeded();

    int layerTable[32];
    uint32_t excluded = 0;
    if (LightManagerExists())
        excluded = ComputeExcludedLayerMask(GetLightManager().GetAllLights());
    ComputeLayerStencilBits(layerTable, excluded);

    MinMaxAABB receiverBounds;
    RenderTexture* normals = RunPrePassBase(state, target, layerTable, forwardRecords, receiverBounds);
    depthTexture = normals;
    TextureID depthID = target ? target->GetTextureID() : TextureID(0);
    const int width = target ? target->GetWidth() : -1;
    const int height = target ? target->GetHeight() : -1;
    const int renderer = device.GetRenderer();
    if (renderer == kGfxRendererOpenGLES20)
    {
        // No depth can be read back here: the PrepassBase passes draw it once more into a
        // depth texture of its own.
        if (RenderTexture* separate = TakePrePassTexture(width, height, 2, kRTFormatDepth))
        {
            loop.AddRenderLoopTempBuffer(separate);
            (void)RenderTexture::SetActive(separate, 0, -1, 0);
            const float black[4] = {0, 0, 0, 0};
            device.Clear(kClearAll, black, 1.0f, 0);
            device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
            RenderPrePassBaseDepth(state);
            depthTexture = separate;
            depthID = separate->GetTextureID();
            depthTextureIsSeparate = true;
        }
    }
    if (!forwardRecords.empty())
        CompleteForwardDepth(loop, forwardRecords, lights, depthTextureIsSeparate ? depthTexture : normals,
                             target, depthTextureIsSeparate);
    if (renderer == kGfxRendererOpenGLES30)
    {
        // The depth buffer after the base pass, copied into a texture the lights read.
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        RenderTexture* resolved =
            pool ? pool->Get(width, height, target ? target->GetDepthFormat() : 2, kRTFormatDepth, 4, 1, 1)
                 : nullptr;
        if (resolved)
        {
            resolved->SetFilterMode(0);
            resolved->CreateIfNeeded();
            loop.AddRenderLoopTempBuffer(resolved);
            device.ResolveDepthIntoTexture(resolved->GetColorSurface(), resolved->GetDepthSurface());
            depthTexture = resolved;
            depthID = resolved->GetTextureID();
            depthTextureIsSeparate = true;
        }
    }

    RenderTexture* lightBuffer = nullptr;
    RenderPrePassLights(state, lights, target, depthID, normals, lightBuffer, fade, layerTable,
                        receiverBounds, mainLightShadowTexture);
    RunPrePassFinal(state, target, lightBuffer, camera.GetUsingHDR(), linear);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    device.SetUserBackfaceMode(false);
}
} // namespace Zemra
