#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/Camera/RenderLoops/PassRuns.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/CurrentThread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>

namespace Zemra
{
Material* ResolveMaterialReference(MaterialPPtr reference)
{
    Object* object = reference.GetInstanceID() != 0 ? PPtrToObject(reference.GetInstanceID()) : nullptr;
    if (object && object->IsDerivedFromClassID(ClassID(Material)))
        return static_cast<Material*>(object);
    return nullptr;
}

namespace
{
constexpr int kOpaqueQueueLimit = 2500;

Material* ResolveMaterial(MaterialPPtr reference)
{
    Material* material = ResolveMaterialReference(reference);
    return material ? material : Material::GetDefault();
}

uint32_t PassIndexOf(ForwardPassRecord pass)
{
    return static_cast<uint32_t>(pass >> 32) & 0xFF;
}
uint32_t LightModeOf(ForwardPassRecord pass)
{
    return (static_cast<uint32_t>(pass >> 32) >> 8) & 0xFF;
}
// Set on an object's first usable pass.
constexpr ForwardPassRecord kFirstPassBit = ForwardPassRecord{1} << (32 + 24);
bool HasSeveralPasses(ForwardPassRecord pass)
{
    return ((pass >> 32) & (1u << 25)) != 0;
}
uint32_t RecordIndexOf(ForwardPassRecord pass)
{
    return static_cast<uint32_t>(pass);
}

// Lightmap indices 254 and 255 mean "no lightmap".
constexpr uint16_t kLightmapIndexNone = 254;

// What decides whether a pass joins the running batch.
struct ForwardPassState
{
    PassBatchKey key;
    uint32_t lightMode = 0;
    bool receivesShadows = false;
    const ObjectForwardLights* lights = nullptr;

    static bool SameLights(const ObjectForwardLights* a, const ObjectForwardLights* b)
    {
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        return a->mainLight == b->mainLight && a->pixelLightCount == b->pixelLightCount &&
               a->vertexLightCount == b->vertexLightCount && a->lights == b->lights &&
               std::memcmp(a->sh, b->sh, sizeof(a->sh)) == 0 &&
               std::fabs(a->lastPixelLightFade - b->lastPixelLightFade) <= 1e-6f &&
               std::fabs(a->lastVertexLightFade - b->lastVertexLightFade) <= 1e-6f;
    }

    bool operator==(const ForwardPassState& o) const
    {
        return key == o.key && SameLights(lights, o.lights) && lightMode == o.lightMode &&
               receivesShadows == o.receivesShadows;
    }
};
} // namespace

void RenderLoop::BuildRecords(CullResults& results)
{
    ASSERT_MAIN_THREAD("RenderLoop::BuildRecords");
    m_OpaqueObjects.clear();
    m_TransparentObjects.clear();
    // The materials the renderers name, by instance ID. A material and its shader that were
    // found (not stood in for by the defaults) resolve to the same objects, shader and queue
    // for every later record (nothing is destroyed while the records are built): their
    // look-ups are made once per call. ID 0 marks a slot that holds nothing to reuse.
    struct ResolvedMaterial
    {
        int32_t id = 0;
        Material* material = nullptr;
        Shader* shader = nullptr;
        int queue = 0;
    };
    std::array<ResolvedMaterial, 64> resolved{};
    for (const VisibleNode& node : results.visibleNodes)
    {
        if (!std::isfinite(node.inverseScale))
            continue;
        BaseRenderer& renderer = *node.renderer;
        const Vector3f center = node.worldAABB.m_Center;
        const float viewZ = m_WorldToCamera.Get(2, 0) * center.x + m_WorldToCamera.Get(2, 1) * center.y +
                            m_WorldToCamera.Get(2, 2) * center.z + m_WorldToCamera.Get(2, 3);
        const Vector3f offset = center - m_CameraPosition;
        const float raw =
            m_SortOrthographic ? viewZ : -(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        {
            const MaterialPPtr reference = renderer.GetMaterial(i);
            const int32_t id = reference.GetInstanceID();
            // Instance IDs often step by more than one: they are spread over the slots.
            ResolvedMaterial& slot = resolved[(static_cast<uint32_t>(id) * 0x9E3779B1u) >> 26];
            if (id == 0 || slot.id != id)
            {
                Material* material = ResolveMaterial(reference);
                if (!material)
                    continue;
                Shader* shader = material->GetShader();
                const int queue = material->GetRenderQueue();
                const bool found = material->GetInstanceID() == id && shader != nullptr &&
                                   shader->GetInstanceID() == material->GetShaderPPtr().GetInstanceID();
                slot = {found ? id : 0, material, shader, queue};
            }
            RenderRecord record;
            record.material = slot.material;
            record.shader = slot.shader;
            record.node = &node;
            record.queue = static_cast<int16_t>(slot.queue);
            record.subsetIndex = static_cast<uint16_t>(renderer.GetSubsetIndex(i));
            record.materialIndex = static_cast<uint16_t>(i);
            record.lightmapIndex = renderer.GetLightmapIndex();
            record.staticBatchIndex = renderer.GetStaticBatchIndex();
            record.sortDistance = raw - renderer.GetSortingFudge();
            record.viewDepth = -viewZ;
            record.sortingLayer = renderer.GetSortingLayerIndex();
            record.sortingOrder = renderer.GetSortingOrder();
            record.distanceSortingOrder = renderer.GetDistanceSortingOrder();
            (record.queue <= kOpaqueQueueLimit ? m_OpaqueObjects : m_TransparentObjects).push_back(record);
        }
    }
}

void RenderLoop::Run(int renderingPath, CullResults& results)
{
    m_CullResults = &results;
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    const int sortMode = m_Camera.GetTransparencySortMode();
    m_SortOrthographic = sortMode == 2 || (sortMode == 0 && m_Camera.GetOrthographic());
    BuildRecords(results);
    const bool linear = GetActiveColorSpace() == 1;

    // Vertex-lit cameras draw both lists with the vertex-lit loop; the deferred path draws
    // forward here.
    const bool vertexLit = renderingPath == 0;
    m_QueueMin = 0;
    m_QueueMax = kOpaqueQueueLimit + 1;
    if (vertexLit)
        RenderVertexLitObjects(*this, m_OpaqueObjects, true, &results, linear, true);
    else if (renderingPath == 2)
    {
        std::vector<RenderRecord> forwardRecords;
        RenderTexture* depthTexture = nullptr;
        RenderTexture* shadowTexture = nullptr;
        bool separate = false;
        RunPrePass(*this, m_OpaqueObjects, forwardRecords, depthTexture, shadowTexture, results.lights,
                   linear, separate);
        // The target is cleared by the final pass: the forward records draw on top.
        RunForwardLoop(*this, forwardRecords, true, false, true);
    }
    else
        RunForwardLoop(*this, m_OpaqueObjects, true, true);

    GfxDevice& device = GetGfxDevice();
    if (linear)
        device.SetSRGBWrite(true);
    m_Camera.RenderSkybox();
    if (linear)
        device.SetSRGBWrite(false);
    m_Camera.RenderImageFiltersAfterOpaque();

    m_QueueMin = kOpaqueQueueLimit + 1;
    m_QueueMax = 5000;
    if (vertexLit)
        RenderVertexLitObjects(*this, m_TransparentObjects, false, &results, linear, false);
    else
        RunForwardLoop(*this, m_TransparentObjects, false, false);
    m_CullResults = nullptr;
}

void RenderLoop::AddRenderLoopTempBuffer(RenderTexture* texture)
{
    if (texture)
        m_TempBuffers.push_back(texture);
}

void RenderLoop::ReleaseRenderLoopTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (RenderTexture* texture : m_TempBuffers)
        if (pool)
            pool->Release(texture);
    m_TempBuffers.clear();
}

bool CompareReplacementDrawRecords(const ReplacementDrawRecord& a, const ReplacementDrawRecord& b)
{
    if (a.sortingLayerValue != b.sortingLayerValue)
        return a.sortingLayerValue < b.sortingLayerValue;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.subShaderIndex != b.subShaderIndex)
        return a.subShaderIndex < b.subShaderIndex;
    if (a.depth != b.depth)
        return a.depth > b.depth;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

namespace
{
// The replacement draw of one material slot (an empty slot stands for the scratch material);
// false when the slot is skipped: with a tag, its shader lacks the tag or no replacement
// subshader carries its value.
bool MakeReplacementDrawRecord(Material* material, Shader& replacement, int tagKey, const VisibleNode& node,
                               int materialIndex, float depth, ReplacementDrawRecord& out)
{
    if (material == nullptr)
        material = Material::GetDefault();
    if (material == nullptr)
        return false;
    int subShader = 0;
    if (tagKey != -1)
    {
        const Shader* own = material->GetShader();
        const ShaderLab::RuntimeShader* ownRuntime = own ? own->GetRuntimeShader() : nullptr;
        const int value = ownRuntime ? ownRuntime->GetTag(tagKey, true) : -1;
        if (value == -1)
            return false;
        subShader = replacement.FindSubShaderWithTag(tagKey, value);
        if (subShader < 0)
            return false;
    }
    const BaseRenderer& renderer = *node.renderer;
    out.depth = depth;
    out.subShaderIndex = subShader;
    out.material = material;
    out.node = &node;
    out.materialIndex = materialIndex;
    out.sortingLayerValue = renderer.GetSortingLayerIndex();
    out.sortingOrder = renderer.GetSortingOrder();
    out.distanceSortingOrder = renderer.GetDistanceSortingOrder();
    return true;
}

int ReplacementTagKey(const char* tagName)
{
    return tagName != nullptr && tagName[0] != '\0' ? ShaderLab::GetShaderTagID(tagName) : -1;
}

// Sorts the records and draws every pass of each one's replacement subshader.
void DrawReplacementRecords(RenderLoop& loop, std::vector<ReplacementDrawRecord>& records,
                            Shader& replacement, const Matrix4x4f& worldToCamera)
{
    ShaderLab::RuntimeShader* runtime = replacement.GetRuntimeShader();
    std::sort(records.begin(), records.end(), &CompareReplacementDrawRecords);
    RendererBatch& batch = loop.GetBatch();
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const ReplacementDrawRecord& record : records)
    {
        device.SetInverseScale(1.0f);
        const ShaderLab::RuntimeSubShader& subShader = runtime->GetSubShader(record.subShaderIndex);
        BaseRenderer& renderer = *record.node->renderer;
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
        {
            device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
            const VertexChannelMap* channels =
                record.material->SetPassWithShader(pass, &replacement, record.subShaderIndex);
            if (!channels)
                continue;
            batch.Add(renderer, static_cast<uint16_t>(renderer.GetSubsetIndex(record.materialIndex)),
                      channels, record.node->worldMatrix, record.node->transformType);
            batch.Flush();
        }
    }
}
} // namespace

void RenderSceneShaderReplacement(RenderLoop& loop, const CullResults& results, Shader& replacement,
                                  const char* tagName)
{
    if (!replacement.GetRuntimeShader())
        return;
    const int key = ReplacementTagKey(tagName);
    const Matrix4x4f& worldToCamera = loop.GetCamera().GetWorldToCameraMatrix();
    std::vector<ReplacementDrawRecord> records;
    records.reserve(results.visibleNodes.size() / 4);
    for (const VisibleNode& node : results.visibleNodes)
    {
        BaseRenderer& renderer = *node.renderer;
        // Camera-space z of the bounds' centre: larger is nearer.
        const Vector3f& c = node.worldAABB.m_Center;
        const float depth = worldToCamera.Get(2, 0) * c.x + worldToCamera.Get(2, 1) * c.y +
                            worldToCamera.Get(2, 2) * c.z + worldToCamera.Get(2, 3);
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        {
            ReplacementDrawRecord record;
            if (MakeReplacementDrawRecord(ResolveMaterial(renderer.GetMaterial(i)), replacement, key, node, i,
                                          depth, record))
                records.push_back(record);
        }
    }
    DrawReplacementRecords(loop, records, replacement, worldToCamera);
}

void RenderSceneShaderReplacement(RenderLoop& loop, const std::vector<RenderRecord>& renderRecords,
                                  Shader& replacement, const char* tagName)
{
    if (!replacement.GetRuntimeShader())
        return;
    const int key = ReplacementTagKey(tagName);
    std::vector<ReplacementDrawRecord> records;
    records.reserve(renderRecords.size() / 4);
    for (const RenderRecord& item : renderRecords)
    {
        ReplacementDrawRecord record;
        if (item.node && MakeReplacementDrawRecord(item.material, replacement, key, *item.node,
                                                   item.materialIndex, item.sortDistance, record))
            records.push_back(record);
    }
    DrawReplacementRecords(loop, records, replacement, loop.GetCamera().GetWorldToCameraMatrix());
}

bool IsPassUsableForward(uint32_t options, uint32_t passOptions, int lightMode, bool lightmapped,
                         bool rgbmLightmaps, bool vertexLitSubShader, bool hasPixelLights)
{
    if (vertexLitSubShader)
        return IsPassUsableVertexLit(options, passOptions, lightMode, lightmapped, rgbmLightmaps);
    if ((passOptions & ~options) != 0)
        return false;
    return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeForwardBase ||
           (lightMode == ShaderLab::kLightModeForwardAdd && hasPixelLights);
}

namespace
{
// The options every record of one list shares when choosing its lights.
ObjectLightOptions ListLightOptions()
{
    ObjectLightOptions options;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    options.maxPixelLights = level ? level->pixelLightCount : 0;
    options.dualLightmaps = GetSceneLightmapsDual();
    const float* ambient = GetSceneAmbientLight();
    const bool linear = GetActiveColorSpace() == 1;
    for (int c = 0; c < 3; ++c)
        options.ambient[c] = linear ? GammaToLinearComponent(ambient[c]) : ambient[c];
    return options;
}
} // namespace

std::vector<ForwardPassRecord> SelectAndSortForwardPasses(const std::vector<RenderRecord>& records,
                                                          bool opaque, std::vector<int>* subShaders,
                                                          const CullResults* results,
                                                          std::vector<ObjectForwardLights>* blocks)
{
    std::vector<ForwardPassRecord> passes;
    passes.reserve(records.size());
    if (subShaders)
        subShaders->assign(records.size(), -1);
    if (blocks)
    {
        blocks->clear();
        blocks->resize(records.size());
    }
    // Light modes per subshader, looked up once per list (a tag look-up by name each), all in
    // one array. A list holds a handful of subshaders, found by walking their entries; past
    // kWalkedSubShaders a map indexes them.
    struct SubShaderModes
    {
        const ShaderLab::RuntimeSubShader* subShader;
        size_t first;
        size_t count;
    };
    constexpr size_t kWalkedSubShaders = 8;
    std::vector<SubShaderModes> seen;
    std::vector<int> allModes;
    seen.reserve(kWalkedSubShaders);
    allModes.reserve(4 * kWalkedSubShaders);
    std::unordered_map<const ShaderLab::RuntimeSubShader*, size_t> seenIndex;
    const ShaderLab::RuntimeSubShader* lastSubShader = nullptr;
    SubShaderModes lastModes{nullptr, 0, 0};
    const uint32_t options = GetActivePassOptions();
    const ObjectLightOptions listOptions = ListLightOptions();
    const bool rgbmLightmaps = UseRGBMLightmaps();
    for (size_t i = 0; i < records.size(); ++i)
    {
        const Shader* shader = records[i].shader;
        ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        if (!runtime)
            continue;
        const bool lightmapped = records[i].lightmapIndex < kLightmapIndexNone;
        // The forward subshader; else the vertex-lit one for the object's lightmap state; a
        // shader with neither does not draw the object.
        int subShaderIndex = runtime->m_PathSubShaderIndex[ShaderLab::kPathForward];
        const bool vertexLitSubShader = subShaderIndex < 0;
        if (vertexLitSubShader)
            subShaderIndex = runtime->m_PathSubShaderIndex[lightmapped ? ShaderLab::kPathVertexLitLightmapped
                                                                       : ShaderLab::kPathVertexLit];
        if (subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        ShaderLab::RuntimeSubShader* subShader = &runtime->GetSubShader(subShaderIndex);
        if (subShaders)
            (*subShaders)[i] = subShaderIndex;
        // Neighbouring records mostly share a subshader: the last one's modes serve again.
        if (subShader != lastSubShader)
        {
            const SubShaderModes* found = nullptr;
            if (seen.size() <= kWalkedSubShaders)
            {
                for (const SubShaderModes& entry : seen)
                    if (entry.subShader == subShader)
                        found = &entry;
            }
            else if (auto at = seenIndex.find(subShader); at != seenIndex.end())
                found = &seen[at->second];
            if (found == nullptr)
            {
                SubShaderModes entry{subShader, allModes.size(), 0};
                for (int p = 0; p < subShader->GetPassCount(); ++p)
                    allModes.push_back(subShader->GetPass(p)->GetLightModeKind());
                entry.count = allModes.size() - entry.first;
                seen.push_back(entry);
                if (seen.size() > kWalkedSubShaders)
                {
                    if (seenIndex.empty())
                        for (size_t k = 0; k < seen.size(); ++k)
                            seenIndex.emplace(seen[k].subShader, k);
                    else
                        seenIndex.emplace(subShader, seen.size() - 1);
                }
                found = &seen.back();
            }
            lastSubShader = subShader;
            lastModes = *found;
        }
        const std::span<const int> modes(allModes.data() + lastModes.first, lastModes.count);
        bool hasPixelLights = false;
        if (results && blocks)
        {
            const VisibleNode& node = *records[i].node;
            ObjectLightOptions objectOptions = listOptions;
            objectOptions.lightmapped = lightmapped;
            objectOptions.vertexLitSubShader = vertexLitSubShader;
            objectOptions.noAdditivePass =
                !vertexLitSubShader &&
                std::find(modes.begin(), modes.end(), ShaderLab::kLightModeForwardAdd) == modes.end();
            const int* indices =
                node.lightIndexCount > 0 ? &results->lightIndices[node.lightIndexStart] : nullptr;
            (*blocks)[i] = BuildObjectLightBlock(indices, static_cast<int>(node.lightIndexCount),
                                                 results->lights, node, objectOptions);
            hasPixelLights = (*blocks)[i].pixelLightCount > 0;
        }
        auto usable = [&](size_t p)
        {
            const uint32_t passOptions =
                static_cast<uint32_t>(subShader->GetPass(static_cast<int>(p))->m_LightModeBits);
            return IsPassUsableForward(options, passOptions & 0xFFFFu, modes[p], lightmapped, rgbmLightmaps,
                                       vertexLitSubShader, hasPixelLights);
        };
        int usableCount = 0;
        for (size_t p = 0; p < modes.size() && usableCount < 2; ++p)
            usableCount += usable(p) ? 1 : 0;
        bool first = true;
        for (size_t p = 0; p < modes.size(); ++p)
        {
            if (!usable(p))
                continue;
            uint64_t high = static_cast<uint64_t>(p & 0xFF) | (static_cast<uint64_t>(modes[p] & 0xFF) << 8);
            if (first)
                high |= kFirstPassBit >> 32;
            if (usableCount >= 2)
                high |= 1u << 25;
            first = false;
            passes.push_back((high << 32) | static_cast<uint32_t>(i));
        }
    }
    SortPassRecords(passes, records, opaque, {true, true}, kFirstPassBit);
    return passes;
}

namespace
{
// The shadows one forward run draws with: the main light's and each additional light's
// map with the bounds of the objects that receive it.
struct ForwardShadowState
{
    bool enabled = false;
    bool softShadows = false;
    bool any = false;
    const VisibleLightRecord* mainLight = nullptr;
    ShadowedLightRecord mainRecord;
    std::vector<ShadowedLightRecord> locals;

    ShadowedLightRecord* FindLocal(const VisibleLightRecord* light)
    {
        for (ShadowedLightRecord& record : locals)
            if (record.light == light)
                return &record;
        return nullptr;
    }
    void ReleaseMaps()
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        if (!pool)
            return;
        pool->Release(mainRecord.shadowMap);
        mainRecord.shadowMap = nullptr;
        for (ShadowedLightRecord& record : locals)
        {
            pool->Release(record.shadowMap);
            record.shadowMap = nullptr;
        }
    }
};

void GrowByBox(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

bool CastsShadows(const VisibleLightRecord* record)
{
    return record != nullptr && record->light != nullptr && record->light->GetShadowType() != kShadowNone;
}

void CollectForwardShadows(const std::vector<RenderRecord>& records, const std::vector<int>& subShaders,
                           const std::vector<ObjectForwardLights>& blocks, const CullResults& results,
                           const Matrix4x4f& worldToCamera, ForwardShadowState& out)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    const float shadowDistance = quality ? quality->GetShadowDistance() : 0.0f;
    out.enabled = results.hasShadowCullData && CanRenderShadows() && level != nullptr &&
                  level->shadows != 0 && shadowDistance > 0;
    if (!out.enabled)
        return;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (subShaders[i] < 0)
            continue;
        const RenderRecord& record = records[i];
        const VisibleNode& node = *record.node;
        if (!node.renderer->GetReceiveShadows() || !IsInShadowRange(results.shadowCullData, node.worldAABB))
            continue;
        const ObjectForwardLights& block = blocks[i];
        if (CastsShadows(block.mainLight))
        {
            if (out.mainLight == nullptr)
                out.mainLight = block.mainLight;
            if (block.mainLight == out.mainLight)
                GrowByBox(out.mainRecord.receiverBounds, node.worldAABB);
        }
        const Shader* shader = record.shader;
        const ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        if (!runtime || subShaders[i] >= runtime->GetSubShaderCount() ||
            !runtime->GetSubShader(subShaders[i]).m_ForwardAddShadows)
            continue;
        for (int j = 0; j < block.pixelLightCount; ++j)
        {
            const VisibleLightRecord* light = block.lights[static_cast<size_t>(j)];
            if (!CastsShadows(light))
                continue;
            if (ShadowedLightRecord* existing = out.FindLocal(light))
            {
                GrowByBox(existing->receiverBounds, node.worldAABB);
                continue;
            }
            if (light->light->GetType() != kLightDirectional)
            {
                const Vector3f& p = light->light->GetWorldPosition();
                const float viewDepth = -(worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y +
                                          worldToCamera.Get(2, 2) * p.z + worldToCamera.Get(2, 3));
                if (viewDepth - light->light->GetRange() > shadowDistance)
                    continue;
            }
            ShadowedLightRecord created;
            created.light = light;
            GrowByBox(created.receiverBounds, node.worldAABB);
            out.locals.push_back(created);
        }
    }
}

void RenderForwardShadowMaps(RenderLoop& loop, const CullResults& results, ForwardShadowState& shadows)
{
    if (!shadows.enabled || (shadows.mainLight == nullptr && shadows.locals.empty()))
        return;
    shadows.softShadows = AreSoftShadowsAllowed();
    if (shadows.mainLight != nullptr)
    {
        shadows.mainRecord.light = shadows.mainLight;
        GrowReceiverBounds(shadows.mainRecord.receiverBounds, 0.01f);
        RenderShadowedLight(loop.GetWorldToCamera(), shadows.mainRecord, results.shadowCullData,
                            shadows.softShadows);
        if (shadows.mainRecord.shadowMap == nullptr)
            shadows.mainLight = nullptr;
    }
    for (ShadowedLightRecord& record : shadows.locals)
    {
        GrowReceiverBounds(record.receiverBounds, 0.01f);
        RenderShadowedLight(loop.GetWorldToCamera(), record, results.shadowCullData, shadows.softShadows);
    }
    shadows.any = shadows.mainLight != nullptr || !shadows.locals.empty();
    loop.GetCamera().SetupRender(2);
    SetNoShadowKeywords();
}

// The additional lights' passes of a record: one per pixel light after the main one, each
// drawn at once within the light's rectangle with that light's shadow where it has one.
void DrawForwardAddPasses(const RenderRecord& record, const ForwardPassState& state,
                          ForwardShadowState& shadows, Camera& camera, const Rectf& targetRect,
                          bool scissorWasEnabled, const int savedScissor[4], RendererBatch& batch)
{
    GfxDevice& device = GetGfxDevice();
    BaseRenderer& renderer = *record.node->renderer;
    const ObjectForwardLights& lights = *state.lights;
    for (int j = 0; j < lights.pixelLightCount; ++j)
    {
        const VisibleLightRecord& light = *lights.lights[static_cast<size_t>(j)];
        const bool last = j == lights.pixelLightCount - 1;
        SetAdditiveLightParameters(*light.light, last ? lights.lastPixelLightFade : 1.0f);
        const bool scissored = light.type != kLightDirectional;
        if (scissored)
            ApplyLightScissor(light.screenRect, targetRect, false);
        const ShadowedLightRecord* shadowed = state.receivesShadows ? shadows.FindLocal(&light) : nullptr;
        const bool shadowKeywords = shadowed != nullptr && shadowed->shadowMap != nullptr;
        if (shadowKeywords)
        {
            SetupShadowReceiver(camera, *light.light, shadowed->shadowMap, shadowed->worldToShadow);
            SetShadowKeywords(light.light->GetType(), light.light->GetShadowType(),
                              light.light->GetType() == kLightDirectional, shadows.softShadows);
        }
        device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
        if (const VertexChannelMap* lit =
                record.material->SetPass(static_cast<int>(state.key.passIndex), state.key.subShader))
        {
            batch.Add(renderer, record.subsetIndex, lit, record.node->worldMatrix,
                      record.node->transformType);
            batch.Flush();
        }
        if (shadowKeywords)
            SetNoShadowKeywords();
        if (scissored)
            RestoreLightScissor(scissorWasEnabled, savedScissor);
    }
}

// A record's lights, lightmap and shadow for the light mode of the pass about to be set.
void SetupForwardPassLights(const LightmapBindingData& lightmaps, BaseRenderer& renderer,
                            const ForwardPassState& state, const ForwardShadowState& shadows, Camera& camera)
{
    static const float kNoHarmonics[27] = {};
    GfxDevice& device = GetGfxDevice();
    const ObjectForwardLights& lights = *state.lights;
    device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
    const int lightmapIndex = renderer.GetLightmapIndexInt();
    switch (state.lightMode)
    {
    case ShaderLab::kLightModeVertex:
    case ShaderLab::kLightModeVertexLM:
    case ShaderLab::kLightModeVertexLMRGBM:
        // Vertex-lit passes also take the lightmap's matrix.
        (void)SetupLightmaps(lightmaps, lightmapIndex, state.key.lightmapScaleOffset, true);
        UploadVertexLights(lights.vertexLightCount, lights.lights.data() + lights.pixelLightCount);
        break;
    case ShaderLab::kLightModeForwardBase:
        SetBaseLightParameters(lights);
        (void)SetupLightmaps(lightmaps, lightmapIndex, state.key.lightmapScaleOffset, false);
        if (state.receivesShadows && shadows.mainLight != nullptr && lights.mainLight == shadows.mainLight)
        {
            const Light& main = *shadows.mainLight->light;
            SetupShadowReceiver(camera, main, shadows.mainRecord.shadowMap, shadows.mainRecord.worldToShadow);
            SetShadowKeywords(main.GetType(), main.GetShadowType(), true, shadows.softShadows);
        }
        break;
    default:
        device.DisableLights(0);
        UploadSHConstants(kNoHarmonics);
        (void)SetupLightmaps(lightmaps, lightmapIndex, state.key.lightmapScaleOffset, false);
        break;
    }
}
} // namespace

void RunForwardLoop(RenderLoop& loop, const std::vector<RenderRecord>& records, bool opaque, bool clearFirst,
                    bool fromPrePass)
{
    static const CullResults s_Empty;
    const CullResults& results = loop.GetCullResults() ? *loop.GetCullResults() : s_Empty;
    std::vector<int> subShaders;
    std::vector<ObjectForwardLights> blocks;
    const std::vector<ForwardPassRecord> passes =
        SelectAndSortForwardPasses(records, opaque, &subShaders, &results, &blocks);
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    SetNoShadowKeywords();
    const bool scissorWasEnabled = device.IsScissorEnabled();
    int savedScissor[4];
    device.GetScissorRect(savedScissor);
    ForwardShadowState shadows;
    if (opaque)
        CollectForwardShadows(records, subShaders, blocks, results, loop.GetWorldToCamera(), shadows);
    RenderForwardShadowMaps(loop, results, shadows);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    if (clearFirst)
        camera.ClearTarget(false);
    const Rectf targetRect = camera.GetRenderTargetRect();
    // The scene ambient for every pass of the run (linear in linear colour space): the
    // render settings push theirs; without them the default stands as it is.
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    else
    {
        const ObjectLightOptions options = ListLightOptions();
        const float ambient[4] = {options.ambient[0], options.ambient[1], options.ambient[2], 1.0f};
        device.SetAmbient(ambient);
    }

    const LightmapBindingData lightmaps = GetSceneLightmapBinding();
    RenderableCursor renderables(results, loop.GetQueueMin());
    RendererBatch& batch = loop.GetBatch();
    int lastQueue = loop.GetQueueMin();
    ForwardPassState previous;
    const VertexChannelMap* channels = nullptr;
    for (ForwardPassRecord pass : passes)
    {
        const uint32_t recordIndex = RecordIndexOf(pass);
        const RenderRecord& record = records[recordIndex];
        const ObjectForwardLights& lights = blocks[recordIndex];
        if (record.queue > lastQueue)
        {
            batch.Flush();
            renderables.CallUpTo(record.queue);
            lastQueue = record.queue;
        }
        BaseRenderer& renderer = *record.node->renderer;
        ForwardPassState state;
        state.key = PassBatchKey::Of(record, subShaders[recordIndex], PassIndexOf(pass));
        state.lights = &lights;
        state.lightMode = LightModeOf(pass);
        state.receivesShadows = shadows.any && renderer.GetReceiveShadows() && results.hasShadowCullData &&
                                IsInShadowRange(results.shadowCullData, record.node->worldAABB);
        bool stateChanged = state.lightMode == ShaderLab::kLightModeForwardAdd || !(state == previous);
        if (stateChanged)
        {
            batch.Flush();
            previous = state;
        }
        else if (!renderer.IsStaticBatched() && (HasSeveralPasses(pass) || fromPrePass ||
                                                 (shadows.mainLight != nullptr && renderer.GetCastShadows())))
        {
            batch.Flush();
        }
        SetInverseScaleAndLODFade(device, record.node->lodFade, record.node->inverseScale);
        if (state.lightMode == ShaderLab::kLightModeForwardAdd)
        {
            DrawForwardAddPasses(record, state, shadows, camera, targetRect, scissorWasEnabled, savedScissor,
                                 batch);
            channels = nullptr;
            continue;
        }
        if (stateChanged)
        {
            SetupForwardPassLights(lightmaps, renderer, state, shadows, camera);
            channels = record.material->SetPass(static_cast<int>(state.key.passIndex), state.key.subShader);
        }
        if (channels)
            batch.Add(renderer, record.subsetIndex, channels, record.node->worldMatrix,
                      record.node->transformType);
        if (state.lightMode == ShaderLab::kLightModeForwardBase)
            SetNoShadowKeywords();
    }
    batch.Flush();
    SetNoShadowKeywords();
    RestoreLightScissor(scissorWasEnabled, savedScissor);
    shadows.ReleaseMaps();
    renderables.CallUpTo(loop.GetQueueMax() - 1);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
}
} // namespace Zemra
