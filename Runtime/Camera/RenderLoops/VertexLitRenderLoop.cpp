#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zemra
{
namespace
{
constexpr uint64_t kVertexLitFirstPass = 1u << 16;
constexpr uint64_t kVertexLitManyPasses = 1u << 17;

uint32_t VertexLitRecordIndex(VertexLitPassRecord pass)
{
    return static_cast<uint32_t>(pass);
}
uint32_t VertexLitPassIndex(VertexLitPassRecord pass)
{
    return static_cast<uint32_t>(pass >> 32) & 0xFF;
}
bool VertexLitIsFirst(VertexLitPassRecord pass)
{
    return ((pass >> 32) & kVertexLitFirstPass) != 0;
}
bool VertexLitHasMany(VertexLitPassRecord pass)
{
    return ((pass >> 32) & kVertexLitManyPasses) != 0;
}
int VertexLitInstanceID(const Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

struct VertexLitOrder
{
    const std::vector<RenderRecord>& records;
    bool opaque;

    bool operator()(VertexLitPassRecord a, VertexLitPassRecord b) const
    {
        const RenderRecord& ra = records[VertexLitRecordIndex(a)];
        const RenderRecord& rb = records[VertexLitRecordIndex(b)];
        if (ra.sortingLayer != rb.sortingLayer)
            return ra.sortingLayer < rb.sortingLayer;
        if (ra.sortingOrder != rb.sortingOrder)
            return ra.sortingOrder < rb.sortingOrder;
        if (ra.queue != rb.queue)
            return ra.queue < rb.queue;
        if (!opaque)
        {
            if (ra.sortDistance != rb.sortDistance)
                return ra.sortDistance < rb.sortDistance;
            if (ra.distanceSortingOrder != rb.distanceSortingOrder)
                return ra.distanceSortingOrder < rb.distanceSortingOrder;
        }
        if (VertexLitIsFirst(a) != VertexLitIsFirst(b))
            return VertexLitIsFirst(a);
        if (ra.lightmapIndex != rb.lightmapIndex)
            return ra.lightmapIndex < rb.lightmapIndex;
        if (ra.staticBatchIndex != rb.staticBatchIndex)
            return ra.staticBatchIndex < rb.staticBatchIndex;
        if (ra.staticBatchIndex == 0 && rb.staticBatchIndex == 0 && ra.materialIndex != rb.materialIndex)
            return ra.materialIndex < rb.materialIndex;
        if (VertexLitInstanceID(ra.material) != VertexLitInstanceID(rb.material))
            return VertexLitInstanceID(ra.material) < VertexLitInstanceID(rb.material);
        if (VertexLitPassIndex(a) != VertexLitPassIndex(b))
            return VertexLitPassIndex(a) < VertexLitPassIndex(b);
        if (opaque)
        {
            if (ra.sortDistance != rb.sortDistance)
                return ra.sortDistance > rb.sortDistance;
            if (ra.distanceSortingOrder != rb.distanceSortingOrder)
                return ra.distanceSortingOrder > rb.distanceSortingOrder;
        }
        return VertexLitRecordIndex(a) < VertexLitRecordIndex(b);
    }
};

struct VertexLitPassState
{
    int rendererType = -1;
    int transformType = 0;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    const uint8_t* lights = nullptr; // the object's list in the byte buffer
    int subShader = -1;
    uint32_t passIndex = 0;
    float inverseScale = 1.0f;
    float lodFade = 0.0f;
    uint16_t lightmapIndex = 0;
    Vector4f lightmapScaleOffset{1, 1, 0, 0};
    uint32_t customPropertiesHash = 0;

    static bool SameLights(const uint8_t* a, const uint8_t* b)
    {
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        int32_t count = 0;
        std::memcpy(&count, a, sizeof(count));
        return std::memcmp(a, b, sizeof(int32_t) + sizeof(void*) * static_cast<size_t>(std::max(count, 0))) ==
               0;
    }
    bool operator==(const VertexLitPassState& o) const
    {
        return rendererType == o.rendererType && transformType == o.transformType && material == o.material &&
               shader == o.shader && SameLights(lights, o.lights) && subShader == o.subShader &&
               passIndex == o.passIndex && std::fabs(inverseScale - o.inverseScale) <= 1e-6f &&
               std::fabs(lodFade - o.lodFade) <= 0.0625f && lightmapIndex == o.lightmapIndex &&
               lightmapScaleOffset == o.lightmapScaleOffset && customPropertiesHash == o.customPropertiesHash;
    }
};

// Calls the renderables keyed from the run's position up to and including a queue.
class VertexLitRenderableCursor
{
public:
    VertexLitRenderableCursor(const CullResults& results, int queueMin)
        : m_Results(results), m_Renderables(GetRenderManager().GetRenderables()),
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

bool IsPassUsableVertexLit(uint32_t options, uint32_t passOptions, int lightMode, bool lightmapped,
                           bool rgbmLightmaps)
{
    if ((passOptions & ~options) != 0)
        return false;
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

std::vector<const VisibleLightRecord*> GetVertexLitObjectLights(const VertexLitLoopState& state, size_t index)
{
    std::vector<const VisibleLightRecord*> out;
    if (index >= state.objects.size())
        return out;
    const uint8_t* list = state.lightLists.data() + state.objects[index].lightListOffset;
    int32_t count = 0;
    std::memcpy(&count, list, sizeof(count));
    out.resize(static_cast<size_t>(std::max(count, 0)));
    if (count > 0)
        std::memcpy(out.data(), list + sizeof(int32_t), sizeof(void*) * out.size());
    return out;
}

void PrepareVertexLitPasses(VertexLitLoopState& state, bool opaque, const CullResults* results)
{
    const std::vector<RenderRecord>& records = *state.records;
    state.objects.assign(records.size(), VertexLitObjectData());
    state.lightLists.clear();
    state.lightLists.reserve(records.size() * 28);
    state.passes.clear();
    const LightmapBindingData lightmaps = GetSceneLightmapBinding();
    const uint32_t options = GetActivePassOptions();
    const bool rgbmLightmaps = UseRGBMLightmaps();
    for (size_t i = 0; i < records.size(); ++i)
    {
        const RenderRecord& record = records[i];
        VertexLitObjectData& object = state.objects[i];
        const int lightmapIndex = record.node->renderer->GetLightmapIndex();
        const bool lightmapped = static_cast<size_t>(lightmapIndex) < lightmaps.entries.size() &&
                                 lightmaps.entries[static_cast<size_t>(lightmapIndex)].lightmap != 0;
        const ShaderLab::RuntimeShader* runtime = record.shader ? record.shader->GetRuntimeShader() : nullptr;
        const int subShaderIndex =
            runtime ? runtime->m_PathSubShaderIndex[lightmapped ? ShaderLab::kPathVertexLitLightmapped
                                                                : ShaderLab::kPathVertexLit]
                    : -1;
        if (subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        object.subShaderIndex = subShaderIndex;

        std::vector<const VisibleLightRecord*> lights;
        if (results)
        {
            const VisibleNode& node = *record.node;
            const int* indices =
                node.lightIndexCount > 0 ? &results->lightIndices[node.lightIndexStart] : nullptr;
            lights =
                BuildVertexLightList(indices, static_cast<int>(node.lightIndexCount), results->lights, node);
        }
        object.lightListOffset = static_cast<uint32_t>(state.lightLists.size());
        const int32_t count = static_cast<int32_t>(lights.size());
        const size_t bytes = sizeof(int32_t) + sizeof(void*) * lights.size();
        state.lightLists.resize(state.lightLists.size() + bytes);
        uint8_t* out = state.lightLists.data() + object.lightListOffset;
        std::memcpy(out, &count, sizeof(count));
        if (!lights.empty())
            std::memcpy(out + sizeof(int32_t), lights.data(), sizeof(void*) * lights.size());

        object.inverseScale = record.node->inverseScale;
        object.lodFade = record.node->lodFade;

        const ShaderLab::RuntimeSubShader& subShader = runtime->GetSubShader(subShaderIndex);
        auto usable = [&](int p)
        {
            ShaderLab::RuntimePass* pass = subShader.GetPass(p);
            return IsPassUsableVertexLit(options, static_cast<uint32_t>(pass->m_LightModeBits) & 0xFFFFu,
                                         pass->GetLightModeKind(), lightmapped, rgbmLightmaps);
        };
        int usableCount = 0;
        for (int p = 0; p < subShader.GetPassCount() && usableCount < 2; ++p)
            usableCount += usable(p) ? 1 : 0;
        bool first = true;
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            if (!usable(p))
                continue;
            uint64_t high = static_cast<uint64_t>(p & 0xFF);
            if (first)
                high |= kVertexLitFirstPass;
            if (usableCount >= 2)
                high |= kVertexLitManyPasses;
            first = false;
            state.passes.push_back((high << 32) | static_cast<uint32_t>(i));
        }
    }
    std::sort(state.passes.begin(), state.passes.end(), VertexLitOrder{records, opaque});
}

void DrawVertexLitPasses(VertexLitLoopState& state, bool sRGBWrite, bool clearFirst)
{
    RenderLoop& loop = *state.loop;
    const std::vector<RenderRecord>& records = *state.records;
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    device.SetSRGBWrite(sRGBWrite);
    if (clearFirst)
        loop.GetCamera().ClearTarget(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    else
    {
        const float* ambient = GetSceneAmbientLight();
        const float color[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
        device.SetAmbient(color);
    }
    static const CullResults s_NoResults;
    const CullResults& results = loop.GetCullResults() ? *loop.GetCullResults() : s_NoResults;
    VertexLitRenderableCursor renderables(results, loop.GetQueueMin());
    const LightmapBindingData lightmaps = GetSceneLightmapBinding();
    RendererBatch& batch = state.batch;
    int lastQueue = loop.GetQueueMin();
    VertexLitPassState previous;
    const VertexChannelMap* channels = nullptr;
    for (VertexLitPassRecord pass : state.passes)
    {
        const uint32_t index = VertexLitRecordIndex(pass);
        const RenderRecord& record = records[index];
        const VertexLitObjectData& object = state.objects[index];
        if (record.queue > lastQueue)
        {
            lastQueue = record.queue;
            batch.Flush();
            renderables.CallUpTo(record.queue);
        }
        BaseRenderer& renderer = *record.node->renderer;
        VertexLitPassState current;
        current.rendererType = renderer.GetRendererType();
        current.transformType = record.node->transformType;
        current.material = record.material;
        current.shader = record.shader;
        current.lights = state.lightLists.data() + object.lightListOffset;
        current.subShader = object.subShaderIndex;
        current.passIndex = VertexLitPassIndex(pass);
        current.inverseScale = object.inverseScale;
        current.lodFade = object.lodFade;
        current.lightmapIndex = record.lightmapIndex;
        current.lightmapScaleOffset =
            renderer.IsStaticBatched() ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapScaleOffset();
        current.customPropertiesHash = renderer.GetCustomPropertiesHash();
        bool restart = !(current == previous) || (!renderer.IsStaticBatched() && VertexLitHasMany(pass));
        if (restart)
        {
            batch.Flush();
            previous = current;
        }
        device.SetWorldMatrixAndType(Matrix4x4f().GetPtr(), 0);
        SetInverseScaleAndLODFade(device, object.lodFade, object.inverseScale);
        if (restart)
        {
            SetupLightmaps(lightmaps, renderer.GetLightmapIndexInt(), current.lightmapScaleOffset, true);
            const std::vector<const VisibleLightRecord*> lights = GetVertexLitObjectLights(state, index);
            UploadVertexLights(static_cast<int>(lights.size()), lights.data());
            channels = record.material
                           ? record.material->SetPass(static_cast<int>(current.passIndex), current.subShader)
                           : nullptr;
        }
        if (channels)
            batch.Add(renderer, record.subsetIndex, channels, record.node->worldMatrix,
                      record.node->transformType);
    }
    batch.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    renderables.CallUpTo(loop.GetQueueMax() - 1);
}

void RenderVertexLitObjects(RenderLoop& loop, const std::vector<RenderRecord>& records, bool opaque,
                            const CullResults* results, bool linear, bool clearFirst)
{
    VertexLitLoopState state;
    state.loop = &loop;
    state.records = &records;
    PrepareVertexLitPasses(state, opaque, results);
    // sRGB writes in linear colour space onto the screen or an sRGB target.
    const RenderTexture* target = loop.GetCamera().GetTargetRenderTexture();
    DrawVertexLitPasses(state, linear && (target == nullptr || target->GetSRGBReadWrite()), clearFirst);
}
} // namespace Zemra
