#include "Runtime/Camera/Lighting/ForwardLights.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kDefaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// Importance above this gap counts as "a different class" (important vs automatic).
constexpr float kImportanceClassGap = 1000.0f;
constexpr int kMaxForwardVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;

float Luminance(const float* c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

int VertexLightCapacity()
{
    return IsGfxDevicePresent() ? GetGraphicsCaps().maxLights : kMaxVertexLitLights;
}

// The weight of sorted light t between its neighbours: 1 when it is as bright as the one
// before, 0 when it is no brighter than the one after.
float NeighbourFade(const std::vector<std::pair<int, float>>& sorted, int t)
{
    const float before = sorted[t - 1].second;
    const float after = sorted[t + 1].second;
    return std::clamp((sorted[t].second - after) / (before - after + 0.001f), 0.0f, 1.0f);
}
// Off-screen lights come last in an object's list: the count before the first of them.
int CountOnScreenLights(const int* indices, int count, const VisibleLights& lights)
{
    for (int i = 0; i < count; ++i)
        if (lights.records[static_cast<size_t>(indices[i])].offScreen)
            return i;
    return count;
}

// The camera's main light, where it lights this object's layer: not with a cookie, and not
// for a probe-lit object whose probes hold it (an automatic light, unless dual lightmaps keep
// it real-time near the camera).
const VisibleLightRecord* CameraMainLightFor(const VisibleLights& lights, uint32_t layerMask, bool useProbes,
                                             const ObjectLightOptions& options)
{
    if (!lights.hasMainLight || lights.records.empty())
        return nullptr;
    const VisibleLightRecord& first = lights.records[0];
    const bool bakedIntoProbes =
        useProbes && !options.dualLightmaps && first.lightmapMode == kLightmappingAuto;
    if ((first.cullingMask & layerMask) != 0 && !first.hasCookie && !bakedIntoProbes)
        return &first;
    return nullptr;
}

// The light probes' harmonics at the renderer's probe position added to the object's.
void AddProbeLight(const LightProbes& probes, BaseRenderer& renderer, const VisibleNode& node, float sh[27])
{
    float probeLight[27];
    int cell = -1;
    float weights[4];
    float t = 0.0f;
    InterpolateLightProbe(probes, renderer.GetLightProbePosition(node.worldAABB.m_Center), &renderer,
                          probeLight, cell, weights, t);
    for (int k = 0; k < 27; ++k)
        sh[k] += probeLight[k];
}
} // namespace

void SetBuiltinVectorByName(const char* name, float x, float y, float z, float w)
{
    int index = -1;
    if (IsGfxDevicePresent() && FindBuiltinVectorParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

void SetBuiltinMatrixByName(const char* name, const Matrix4x4f& matrix)
{
    int index = -1;
    if (IsGfxDevicePresent() && FindBuiltinMatrixParam(name, &index))
        std::copy(matrix.GetPtr(), matrix.GetPtr() + 16,
                  GetGfxDevice().GetBuiltinParamValues().GetMatrix(index));
}

void SetGlobalKeywordBit(int keyword, bool enabled)
{
    if (keyword < 0 || keyword >= kMaxShaderKeywords)
        return;
    ShaderKeywordSet& keywords = ShaderLab::GetPassRenderContext().keywords;
    const ShaderKeywordSet bit = ShaderKeywordSet(1) << keyword;
    keywords = enabled ? (keywords | bit) : (keywords & ~bit);
}

const float* GetSceneAmbientLight()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings ? settings->GetAmbientLight() : kDefaultAmbient;
}

bool GetSceneLightmapsDual()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings && settings->UseDualLightmapsInForward();
}

std::vector<std::pair<int, float>> SortLightsByImportance(const int* indices, int count,
                                                          const VisibleLights& lights,
                                                          const Vector3f& objectPosition)
{
    std::vector<std::pair<int, float>> pairs;
    pairs.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        const VisibleLightRecord& record = lights.records[static_cast<size_t>(indices[i])];
        const Light& light = *record.light;
        float importance = light.GetIntensity() * Luminance(light.GetColor());
        if (record.type == kLightDirectional)
        {
            if (light.GetShadowType() != 0)
                importance *= 16.0f;
        }
        else
            importance *= light.AttenuationAt(SquaredDistance(objectPosition, light.GetWorldPosition()));
        if (record.renderMode == kLightRenderImportant)
            importance += kImportanceClassGap;
        else if (record.renderMode == kLightRenderNotImportant)
            importance -= kImportanceClassGap;
        pairs.emplace_back(indices[i], importance);
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return pairs;
}

std::vector<const VisibleLightRecord*>
BuildVertexLightList(const int* indices, int count, const VisibleLights& lights, const VisibleNode& node)
{
    const auto sorted = SortLightsByImportance(indices, count, lights, node.worldAABB.m_Center);
    const int k = std::min({VertexLightCapacity(), kMaxVertexLitLights, count});
    std::vector<const VisibleLightRecord*> out;
    for (int i = 0; i < k; ++i)
        out.push_back(&lights.records[static_cast<size_t>(sorted[i].first)]);
    return out;
}

ObjectForwardLights BuildObjectLightBlock(const int* indices, int count, const VisibleLights& lights,
                                          const VisibleNode& node, const ObjectLightOptions& options)
{
    ObjectForwardLights block;
    const int n = options.vertexLitSubShader ? count : CountOnScreenLights(indices, count, lights);
    const auto sorted = SortLightsByImportance(indices, n, lights, node.worldAABB.m_Center);
    auto record = [&](int i) { return &lights.records[static_cast<size_t>(sorted[i].first)]; };

    if (options.vertexLitSubShader)
    {
        const int k = std::min({VertexLightCapacity(), kMaxVertexLitLights, n});
        for (int i = 0; i < k; ++i)
            block.lights.push_back(record(i));
        block.vertexLightCount = k;
        return block;
    }

    const uint32_t layerMask = node.layerMask;
    BaseRenderer* renderer = node.renderer;
    const LightProbes* probes =
        renderer && renderer->GetRendererType() != kRendererIntermediate && renderer->GetUseLightProbes()
            ? CurrentLightProbes()
            : nullptr;
    const bool useProbes = probes && !probes->m_Tetrahedra.empty();
    block.mainLight = CameraMainLightFor(lights, layerMask, useProbes, options);
    for (int c = 0; c < 3; ++c)
        block.sh[c] = options.ambient[c] * 3.5449078f;

    std::vector<const VisibleLightRecord*> pixel, vertex;
    int lastAutoPixel = -1;
    for (int i = 0; i < n; ++i)
    {
        const VisibleLightRecord* r = record(i);
        const bool realtimeOnLightmapped = options.lightmapped && r->lightmapMode == 0;
        if (sorted[i].first == 0 && block.mainLight && !realtimeOnLightmapped)
            continue;
        if (!block.mainLight && r->type == kLightDirectional && r->renderMode != kLightRenderNotImportant &&
            !realtimeOnLightmapped && !r->hasCookie)
        {
            block.mainLight = r;
            continue;
        }
        const bool wantsPixel =
            r->renderMode == kLightRenderImportant ||
            (r->renderMode == kLightRenderAuto && static_cast<int>(pixel.size()) < options.maxPixelLights);
        if (wantsPixel && !options.noAdditivePass)
        {
            pixel.push_back(r);
            if (static_cast<int>(pixel.size()) == options.maxPixelLights && r->renderMode == kLightRenderAuto)
                lastAutoPixel = i;
        }
        else if (!options.lightmapped)
        {
            if (r->type == kLightDirectional || vertex.size() > 3)
                AccumulateLightIntoSH(node, *r->light, block.sh, 1.0f);
            else
                vertex.push_back(r);
        }
    }

    // The last automatic per-pixel light fades out against its neighbours; what it loses
    // is given to the vertex lights (or the harmonics for a directional light).
    const int pixelCount = static_cast<int>(pixel.size());
    const int vertexCountBefore = static_cast<int>(vertex.size());
    int c = pixelCount + vertexCountBefore - 1;
    const int t = lastAutoPixel;
    if (t >= 1 && t < n - 1 && sorted[t - 1].second - sorted[t + 1].second < kImportanceClassGap)
    {
        block.lastPixelLightFade = NeighbourFade(sorted, t);
        if (!options.lightmapped)
        {
            const VisibleLightRecord* faded = record(t);
            if (faded->type == kLightDirectional)
                AccumulateLightIntoSH(node, *faded->light, block.sh, 1.0f - block.lastPixelLightFade);
            else
            {
                vertex.insert(vertex.begin(), pixel.back());
                if (vertexCountBefore >= kMaxForwardVertexLights)
                {
                    vertex.resize(kMaxForwardVertexLights);
                    c = pixelCount + vertexCountBefore - 2;
                }
            }
        }
    }
    if (!vertex.empty())
    {
        block.lastVertexLightFade = 1.0f;
        if (c >= 1 && c < n - 1 && sorted[c - 1].second - sorted[c + 1].second < kImportanceClassGap)
            block.lastVertexLightFade = NeighbourFade(sorted, c);
    }
    if (useProbes)
        AddProbeLight(*probes, *renderer, node, block.sh);
    block.pixelLightCount = pixelCount;
    block.vertexLightCount = static_cast<int>(vertex.size());
    block.lights = std::move(pixel);
    block.lights.insert(block.lights.end(), vertex.begin(), vertex.end());
    return block;
}

void AccumulateLightIntoSH(const VisibleNode& node, const Light& light, float sh[27], float weight)
{
    Vector3f direction(0, 0, 0);
    const Vector3f center = node.worldAABB.m_Center;
    float e = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
        direction = light.GetWorldDirection(-1.0f);
    else
    {
        const Vector3f towards = light.GetWorldPosition() - center;
        const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
        if (length > 1e-5f)
            direction = towards * (1.0f / length);
        const float inverse = node.inverseScale;
        const Vector3f size = node.localAABB.m_Extent * (inverse != 0.0f ? 1.0f / inverse : 1.0f);
        const float size2 = size.x * size.x + size.y * size.y + size.z * size.z;
        const float range2 = light.GetRange() * light.GetRange();
        if (size2 > range2)
            e *= range2 / size2;
        e *= light.AttenuationAt(std::max(size2, SquaredDistance(center, light.GetWorldPosition())));
    }
    const bool linear = IsLinear();
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[9] = {0.2820948f,
                            -0.48860252f * y,
                            0.48860252f * z,
                            -0.48860252f * x,
                            1.0925485f * x * y,
                            -1.0925485f * y * z,
                            0.946174f * (z * z - 1.0f / 3.0f),
                            -1.0925485f * x * z,
                            0.5462742f * (x * x - y * y)};
    for (int ch = 0; ch < 3; ++ch)
    {
        const float colour = linear ? GammaToLinearComponent(light.GetColor()[ch]) : light.GetColor()[ch];
        const float value = 2.0f * weight * e * colour * 2.956793f;
        for (int k = 0; k < 9; ++k)
            sh[3 * k + ch] += value * basis[k];
    }
}

void UploadSHConstants(const float sh[27])
{
    const float a = 1.7724539f;
    const float c0 = 1.0f / (2.0f * a);
    const float c1 = std::sqrt(3.0f) / (3.0f * a);
    const float c2 = std::sqrt(15.0f) / (8.0f * a);
    const float c3 = std::sqrt(5.0f) / (16.0f * a);
    const float c4 = c2 / 2.0f;
    auto L = [&](int k, int ch) { return sh[3 * k + ch]; };
    // The seven vectors' table indices, looked up once (every pass of every object uploads them).
    static const std::array<int, 7> kIndices = []
    {
        static const char* const kNames[7] = {"zemra_SHAr", "zemra_SHAg", "zemra_SHAb", "zemra_SHBr",
                                              "zemra_SHBg", "zemra_SHBb", "zemra_SHC"};
        std::array<int, 7> indices{};
        for (int i = 0; i < 7; ++i)
            if (!FindBuiltinVectorParam(kNames[i], &indices[i]))
                indices[i] = -1;
        return indices;
    }();
    if (!IsGfxDevicePresent())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const auto set = [&](int slot, float x, float y, float z, float w)
    {
        if (kIndices[slot] >= 0)
            values.SetVector(kIndices[slot], x, y, z, w);
    };
    for (int ch = 0; ch < 3; ++ch)
    {
        set(ch, -c1 * L(3, ch), -c1 * L(1, ch), c1 * L(2, ch), c0 * L(0, ch) - c3 * L(6, ch));
        set(3 + ch, c2 * L(4, ch), -c2 * L(5, ch), 3.0f * c3 * L(6, ch), -c2 * L(7, ch));
    }
    set(6, c4 * L(8, 0), c4 * L(8, 1), c4 * L(8, 2), 1.0f);
}

void UploadVertexLights(int count, const VisibleLightRecord* const* lights)
{
    if (!IsGfxDevicePresent())
        return;
    const int k = std::min(count, VertexLightCapacity());
    for (int i = 0; i < k; ++i)
        lights[i]->light->ApplyVertexLight(i, lights[i]->fade);
    GetGfxDevice().DisableLights(std::max(k, 0));
}

void SetBaseLightParameters(const ObjectForwardLights& block)
{
    UploadSHConstants(block.sh);
    static const int kVertexLightKeyword = ShaderKeyword::Create("VERTEXLIGHT_ON");
    const int count = std::min(block.vertexLightCount, kMaxForwardVertexLights);
    if (count > 0)
    {
        float posX[4] = {0, 0, 0, 0}, posY[4] = {0, 0, 0, 0}, posZ[4] = {0, 0, 0, 0};
        float atten[4] = {1, 1, 1, 1};
        float colors[4][4] = {};
        const bool linear = IsLinear();
        for (int j = 0; j < count; ++j)
        {
            const Light& light = *block.lights[static_cast<size_t>(block.pixelLightCount + j)]->light;
            const Vector3f p = light.GetWorldPosition();
            posX[j] = p.x;
            posY[j] = p.y;
            posZ[j] = p.z;
            atten[j] = 25.0f / (light.GetRange() * light.GetRange());
            float f = 1.0f;
            if (j == 0 && block.lastPixelLightFade != 1.0f)
                f = 1.0f - block.lastPixelLightFade;
            else if (j == count - 1)
                f = block.lastVertexLightFade;
            const float scale = 2.0f * light.GetIntensity() * f;
            for (int ch = 0; ch < 3; ++ch)
                colors[j][ch] =
                    (linear ? GammaToLinearComponent(light.GetColor()[ch]) : light.GetColor()[ch]) * scale;
            colors[j][3] = light.GetColor()[3] * scale;
        }
        SetBuiltinVectorByName("zemra_4LightPosX0", posX[0], posX[1], posX[2], posX[3]);
        SetBuiltinVectorByName("zemra_4LightPosY0", posY[0], posY[1], posY[2], posY[3]);
        SetBuiltinVectorByName("zemra_4LightPosZ0", posZ[0], posZ[1], posZ[2], posZ[3]);
        SetBuiltinVectorByName("zemra_4LightAtten0", atten[0], atten[1], atten[2], atten[3]);
        static const char* const kColors[4] = {"zemra_LightColor0", "zemra_LightColor1", "zemra_LightColor2",
                                               "zemra_LightColor3"};
        for (int j = 0; j < 4; ++j)
            SetBuiltinVectorByName(kColors[j], colors[j][0], colors[j][1], colors[j][2], colors[j][3]);
    }
    SetGlobalKeywordBit(kVertexLightKeyword, count > 0);
    if (block.mainLight)
    {
        const Light& light = *block.mainLight->light;
        const Vector3f towards = light.GetWorldDirection(-1.0f);
        SetBuiltinVectorByName("_WorldSpaceLightPos0", towards.x, towards.y, towards.z, 0.0f);
        Matrix4x4f cookie;
        light.ComputeCookieMatrix(light.GetWorldToLocalMatrix(), cookie);
        SetBuiltinMatrixByName("_LightMatrix0", cookie);
        light.ApplyKeyword();
        light.ApplyColorAndCookie(1.0f);
    }
    else
        SetBuiltinVectorByName("_LightColor0", 0, 0, 0, 0);
}

void SetAdditiveLightParameters(const Light& light, float blend)
{
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f towards = light.GetWorldDirection(-1.0f);
        SetBuiltinVectorByName("_WorldSpaceLightPos0", towards.x, towards.y, towards.z, 0.0f);
    }
    else
    {
        const Vector3f p = light.GetWorldPosition();
        SetBuiltinVectorByName("_WorldSpaceLightPos0", p.x, p.y, p.z, 1.0f);
    }
    Matrix4x4f cookie;
    light.ComputeCookieMatrix(light.GetWorldToLocalMatrix(), cookie);
    SetBuiltinMatrixByName("_LightMatrix0", cookie);
    light.ApplyKeyword();
    light.ApplyColorAndCookie(blend);
}

void ApplyLightScissor(const Rectf& rect, const Rectf& target, bool rectIsAbsolute)
{
    Rectf r{rect.x * target.width, rect.y * target.height, rect.width * target.width,
            rect.height * target.height};
    if (!rectIsAbsolute)
    {
        r.x += target.x;
        r.y += target.y;
    }
    RectInt pixels = RectfToRectInt(r);
    FlipRectForRenderTarget(pixels);
    GetGfxDevice().SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

void RestoreLightScissor(bool wasEnabled, const int savedRect[4])
{
    GfxDevice& device = GetGfxDevice();
    if (wasEnabled)
        device.SetScissorRect(savedRect[0], savedRect[1], savedRect[2], savedRect[3]);
    else
        device.DisableScissor();
}
} // namespace Zemra
