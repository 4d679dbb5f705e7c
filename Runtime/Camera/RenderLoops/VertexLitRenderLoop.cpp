#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/PassRuns.h"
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
bool VertexLitHasMany(VertexLitPassRecord pass)
{
    return ((pass >> 32) & kVertexLitManyPasses) != 0;
}

struct VertexLitPassState
{
    PassBatchKey key;
    const uint8_t* lights = nullptr; // the object's list in the byte buffer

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
        return key == o.key && SameLights(lights, o.lights);
    }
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
    SortPassRecords(state.passes, records, opaque, {false, false}, kVertexLitFirstPass << 32);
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
    RenderableCursor renderables(results, loop.GetQueueMin());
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
        current.key = PassBatchKey::Of(record, object.subShaderIndex, VertexLitPassIndex(pass));
        current.lights = state.lightLists.data() + object.lightListOffset;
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
            (void)SetupLightmaps(lightmaps, renderer.GetLightmapIndexInt(), current.key.lightmapScaleOffset,
                                 true);
            const std::vector<const VisibleLightRecord*> lights = GetVertexLitObjectLights(state, index);
            UploadVertexLights(static_cast<int>(lights.size()), lights.data());
            channels = record.material ? record.material->SetPass(static_cast<int>(current.key.passIndex),
                                                                  current.key.subShader)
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
