#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightmapBinding.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Zemra
{
namespace
{
constexpr int kOpaqueQueueLimit = 2500;

Material* ResolveMaterial(MaterialPPtr reference)
{
    Object* object = reference.GetInstanceID() != 0 ? PPtrToObject(reference.GetInstanceID()) : nullptr;
    if (object && object->IsDerivedFromClassID(ClassID(Material)))
        return static_cast<Material*>(object);
    return Material::GetDefault();
}

uint32_t PassIndexOf(ForwardPassRecord pass)
{
    return static_cast<uint32_t>(pass >> 32) & 0xFF;
}
uint32_t LightModeOf(ForwardPassRecord pass)
{
    return (static_cast<uint32_t>(pass >> 32) >> 8) & 0xFF;
}
bool IsFirstPass(ForwardPassRecord pass)
{
    return ((pass >> 32) & (1u << 24)) != 0;
}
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

int InstanceIDOf(const Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

// The sort keys of both orders; the first difference decides.
struct PassOrder
{
    const std::vector<RenderRecord>& records;
    bool opaque;

    bool operator()(ForwardPassRecord a, ForwardPassRecord b) const
    {
        const RenderRecord& ra = records[RecordIndexOf(a)];
        const RenderRecord& rb = records[RecordIndexOf(b)];
        if (ra.sortingLayer != rb.sortingLayer)
            return ra.sortingLayer < rb.sortingLayer;
        if (ra.sortingOrder != rb.sortingOrder)
            return ra.sortingOrder < rb.sortingOrder;
        if (ra.queue != rb.queue)
            return ra.queue < rb.queue;
        if (!opaque)
        {
            if (ra.sortDistance != rb.sortDistance)
                return ra.sortDistance < rb.sortDistance; // far to near
            if (ra.distanceSortingOrder != rb.distanceSortingOrder)
                return ra.distanceSortingOrder < rb.distanceSortingOrder;
        }
        if (IsFirstPass(a) != IsFirstPass(b))
            return IsFirstPass(a);
        if (ra.lightmapIndex != rb.lightmapIndex)
            return ra.lightmapIndex < rb.lightmapIndex;
        if (ra.staticBatchIndex != rb.staticBatchIndex)
            return ra.staticBatchIndex > rb.staticBatchIndex;
        if (ra.staticBatchIndex == 0 && ra.materialIndex != rb.materialIndex)
            return ra.materialIndex < rb.materialIndex;
        if (InstanceIDOf(ra.shader) != InstanceIDOf(rb.shader))
            return InstanceIDOf(ra.shader) < InstanceIDOf(rb.shader);
        if (InstanceIDOf(ra.material) != InstanceIDOf(rb.material))
            return InstanceIDOf(ra.material) < InstanceIDOf(rb.material);
        if (PassIndexOf(a) != PassIndexOf(b))
            return PassIndexOf(a) < PassIndexOf(b);
        if (opaque)
        {
            if (ra.sortDistance != rb.sortDistance)
                return ra.sortDistance > rb.sortDistance; // near to far
            if (ra.distanceSortingOrder != rb.distanceSortingOrder)
                return ra.distanceSortingOrder > rb.distanceSortingOrder;
        }
        return RecordIndexOf(a) < RecordIndexOf(b);
    }
};

// What decides whether a pass joins the running batch.
struct ForwardPassState
{
    int rendererType = -1;
    int transformType = 0;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = 0;
    uint32_t lightMode = 0;
    uint32_t passIndex = 0;
    float inverseScale = 1.0f;
    uint16_t lightmapIndex = 0;

    bool operator==(const ForwardPassState& o) const
    {
        return rendererType == o.rendererType && transformType == o.transformType && material == o.material &&
               shader == o.shader && subShader == o.subShader && lightMode == o.lightMode &&
               passIndex == o.passIndex && std::fabs(inverseScale - o.inverseScale) <= 1e-6f &&
               lightmapIndex == o.lightmapIndex;
    }
};

// Calls the renderables keyed from the run's position up to and including `queue`.
class RenderableCursor
{
public:
    RenderableCursor(const CullResults& results, int queueMin)
        : m_Results(results), m_Renderables(GetRenderManager().GetRenderables()),
          // A run starts at its own range: renderables keyed below it were called by the
          // run that covers their queue, once per frame.
          m_Position(m_Renderables.lower_bound(queueMin))
    {
    }
    void CallUpTo(int queueInclusive)
    {
        for (; m_Position != m_Renderables.end() && m_Position->first <= queueInclusive; ++m_Position)
            m_Position->second->RenderRenderable(m_Results);
    }

private:
    const CullResults& m_Results;
    const std::multimap<int, Renderable*>& m_Renderables;
    std::multimap<int, Renderable*>::const_iterator m_Position;
};
} // namespace

void RenderLoop::BuildRecords(CullResults& results)
{
    m_OpaqueObjects.clear();
    m_TransparentObjects.clear();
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
            Material* material = ResolveMaterial(renderer.GetMaterial(i));
            if (!material)
                continue;
            RenderRecord record;
            record.material = material;
            record.shader = material->GetShader();
            record.node = &node;
            record.queue = static_cast<int16_t>(material->GetRenderQueue());
            record.subsetIndex = static_cast<uint16_t>(renderer.GetSubsetIndex(i));
            record.materialIndex = static_cast<uint16_t>(i);
            record.lightmapIndex = renderer.GetLightmapIndex();
            record.sortDistance = raw;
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
    (void)renderingPath; // the vertex-lit and deferred loops draw forward here
    m_CullResults = &results;
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    const int sortMode = m_Camera.GetTransparencySortMode();
    m_SortOrthographic = sortMode == 2 || (sortMode == 0 && m_Camera.GetOrthographic());
    BuildRecords(results);
    const bool linear = GetActiveColorSpace() == 1;

    m_QueueMin = 0;
    m_QueueMax = kOpaqueQueueLimit + 1;
    RunForwardLoop(*this, m_OpaqueObjects, true, true);

    GfxDevice& device = GetGfxDevice();
    if (linear)
        device.SetSRGBWrite(true);
    m_Camera.RenderSkybox();
    if (linear)
        device.SetSRGBWrite(false);

    m_QueueMin = kOpaqueQueueLimit + 1;
    m_QueueMax = 5000;
    RunForwardLoop(*this, m_TransparentObjects, false, false);
    m_CullResults = nullptr;
}

bool IsPassUsableForward(uint32_t options, uint32_t passOptions, int lightMode, bool lightmapped,
                         bool rgbmLightmaps, bool vertexLitSubShader, bool hasPixelLights)
{
    if ((passOptions & ~options) != 0)
        return false;
    if (vertexLitSubShader)
    {
        switch (lightMode)
        {
        case ShaderLab::kLightModeAlways:
            return true;
        case ShaderLab::kLightModeVertex:
            return !lightmapped;
        case ShaderLab::kLightModeVertexLM:
            return lightmapped && !rgbmLightmaps;
        case ShaderLab::kLightModeVertexLMRGBM:
            return lightmapped && rgbmLightmaps;
        default:
            return false;
        }
    }
    return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeForwardBase ||
           (lightMode == ShaderLab::kLightModeForwardAdd && hasPixelLights);
}

std::vector<ForwardPassRecord> SelectAndSortForwardPasses(const std::vector<RenderRecord>& records,
                                                          bool opaque, std::vector<int>* subShaders)
{
    std::vector<ForwardPassRecord> passes;
    passes.reserve(records.size());
    if (subShaders)
        subShaders->assign(records.size(), -1);
    // Light modes per subshader, looked up once per list (a tag look-up by name each).
    std::unordered_map<const ShaderLab::RuntimeSubShader*, std::vector<int>> lightModes;
    const uint32_t options = GetActivePassOptions();
    for (size_t i = 0; i < records.size(); ++i)
    {
        const Shader* shader = records[i].shader;
        ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        ShaderLab::RuntimeSubShader* subShader = runtime ? runtime->GetActiveSubShader() : nullptr;
        if (!subShader)
            continue;
        if (subShaders)
            (*subShaders)[i] = runtime->m_ActiveSubShaderIndex;
        auto [entry, added] = lightModes.try_emplace(subShader);
        if (added)
        {
            for (int p = 0; p < subShader->GetPassCount(); ++p)
                entry->second.push_back(subShader->GetPass(p)->GetLightModeKind());
        }
        const std::vector<int>& modes = entry->second;
        // No light reaches an object through this loop yet: no additional pixel lights.
        const bool lightmapped = records[i].lightmapIndex < kLightmapIndexNone;
        auto usable = [&](size_t p)
        {
            const uint32_t passOptions =
                static_cast<uint32_t>(subShader->GetPass(static_cast<int>(p))->m_LightModeBits);
            return IsPassUsableForward(options, passOptions & 0xFFFFu, modes[p], lightmapped, false, false,
                                       false);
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
                high |= 1u << 24;
            if (usableCount >= 2)
                high |= 1u << 25;
            first = false;
            passes.push_back((high << 32) | static_cast<uint32_t>(i));
        }
    }
    std::sort(passes.begin(), passes.end(), PassOrder{records, opaque});
    return passes;
}

void RunForwardLoop(RenderLoop& loop, const std::vector<RenderRecord>& records, bool opaque, bool clearFirst)
{
    std::vector<int> subShaders;
    const std::vector<ForwardPassRecord> passes = SelectAndSortForwardPasses(records, opaque, &subShaders);
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    if (clearFirst)
        camera.ClearTarget(false);

    static const CullResults s_Empty;
    const CullResults& results = loop.GetCullResults() ? *loop.GetCullResults() : s_Empty;
    RenderableCursor renderables(results, loop.GetQueueMin());
    RendererBatch& batch = loop.GetBatch();
    int lastQueue = loop.GetQueueMin();
    ForwardPassState previous;
    const VertexChannelMap* channels = nullptr;
    for (ForwardPassRecord pass : passes)
    {
        const RenderRecord& record = records[RecordIndexOf(pass)];
        if (record.queue > lastQueue)
        {
            batch.Flush();
            renderables.CallUpTo(record.queue);
            lastQueue = record.queue;
        }
        BaseRenderer& renderer = *record.node->renderer;
        ForwardPassState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = record.node->transformType;
        state.material = record.material;
        state.shader = record.shader;
        state.subShader = subShaders[RecordIndexOf(pass)];
        state.lightMode = LightModeOf(pass);
        state.passIndex = PassIndexOf(pass);
        state.inverseScale = record.node->inverseScale;
        state.lightmapIndex = record.lightmapIndex;
        bool stateChanged = state.lightMode == ShaderLab::kLightModeForwardAdd || !(state == previous);
        if (stateChanged)
        {
            batch.Flush();
            previous = state;
        }
        else if (!renderer.IsStaticBatched() && HasSeveralPasses(pass))
        {
            batch.Flush();
        }
        if (stateChanged)
        {
            device.SetInverseScale(record.node->inverseScale);
            device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
            channels = record.material->SetPass(static_cast<int>(state.passIndex), state.subShader);
        }
        if (channels)
            batch.Add(renderer, record.subsetIndex, channels, record.node->worldMatrix,
                      record.node->transformType);
    }
    batch.Flush();
    renderables.CallUpTo(loop.GetQueueMax() - 1);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
}
} // namespace Zemra
