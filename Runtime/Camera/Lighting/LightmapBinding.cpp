#include "Runtime/Camera/Lighting/LightmapBinding.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"

namespace Zemra
{
namespace
{
void SetKeyword(int keyword, bool enabled)
{
    if (keyword < 0 || keyword >= kMaxShaderKeywords)
        return;
    ShaderKeywordSet& keywords = ShaderLab::GetPassRenderContext().keywords;
    const ShaderKeywordSet bit = ShaderKeywordSet(1) << keyword;
    keywords = enabled ? (keywords | bit) : (keywords & ~bit);
}

void AssignBuiltinTexture(const char* name, TextureID texture)
{
    int index = -1;
    if (FindBuiltinTexEnvParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().GetTexEnv(index).AssignTexture(texture, kTexDim2D, nullptr,
                                                                              nullptr);
}
} // namespace

bool UseRGBMLightmaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.maxTexUnits >= 3 && caps.hasRGBMLightmaps;
}

LightmapBindingData GetSceneLightmapBinding()
{
    LightmapBindingData data;
    if (const LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        const std::vector<TextureID>& ids = settings->GetLightmapTextureIDs();
        for (size_t i = 0; i + 2 < ids.size(); i += 3)
            data.entries.push_back({ids[i], ids[i + 1], ids[i + 2]});
        data.mode = settings->GetLightmapsMode();
    }
    return data;
}

namespace
{
// The keywords of the running area, looked up at the first use; looked up every time while the
// area is not started.
struct LightmapKeywords
{
    int off, on, dirOff, dirOn;
};

LightmapKeywords GetLightmapKeywords()
{
    RenderingState* area = GetRenderingState();
    if (area == nullptr || area->lightmapOffKeyword < 0)
    {
        const LightmapKeywords found{
            ShaderKeyword::Create("LIGHTMAP_OFF"), ShaderKeyword::Create("LIGHTMAP_ON"),
            ShaderKeyword::Create("DIRLIGHTMAP_OFF"), ShaderKeyword::Create("DIRLIGHTMAP_ON")};
        if (area == nullptr)
            return found;
        area->lightmapOffKeyword = found.off;
        area->lightmapOnKeyword = found.on;
        area->dirLightmapOffKeyword = found.dirOff;
        area->dirLightmapOnKeyword = found.dirOn;
    }
    return {area->lightmapOffKeyword, area->lightmapOnKeyword, area->dirLightmapOffKeyword,
            area->dirLightmapOnKeyword};
}
} // namespace

void InitLightmapKeywords()
{
    GetLightmapKeywords();
}

bool SetupLightmaps(const LightmapBindingData& settings, int lightmapIndex, const Vector4f& scaleOffset,
                    bool setMatrix)
{
    const LightmapKeywords keywords = GetLightmapKeywords();
    const bool bound = lightmapIndex >= 0 && static_cast<size_t>(lightmapIndex) < settings.entries.size() &&
                       settings.entries[static_cast<size_t>(lightmapIndex)].lightmap != 0 &&
                       IsGfxDevicePresent();
    if (!bound)
    {
        SetKeyword(keywords.off, true);
        SetKeyword(keywords.on, false);
        SetKeyword(keywords.dirOff, true);
        SetKeyword(keywords.dirOn, false);
        return false;
    }
    const LightmapBindingData::Entry& entry = settings.entries[static_cast<size_t>(lightmapIndex)];
    const bool directional = settings.mode == 2;
    SetKeyword(keywords.on, true);
    SetKeyword(keywords.off, false);
    SetKeyword(keywords.dirOn, directional);
    SetKeyword(keywords.dirOff, !directional);

    const TextureID black = GetBuiltinBlackTextureID();
    AssignBuiltinTexture("zemra_Lightmap", entry.lightmap);
    AssignBuiltinTexture("zemra_LightmapInd", entry.second != 0 ? entry.second : black);
    AssignBuiltinTexture("zemra_LightmapThird", entry.third != 0 ? entry.third : black);

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    int index = -1;
    if (FindBuiltinVectorParam("zemra_LightmapST", &index))
        values.SetVector(index, scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    if (setMatrix && FindBuiltinMatrixParam("zemra_LightmapMatrix", &index))
    {
        // Column-major: (row, column) lives at [row + column * 4].
        float* m = values.GetMatrix(index);
        for (int i = 0; i < 16; ++i)
            m[i] = i % 5 == 0 ? 1.0f : 0.0f;
        m[0] = scaleOffset.x;
        m[5] = scaleOffset.y;
        m[12] = scaleOffset.z;
        m[13] = scaleOffset.w;
    }
    return true;
}

uint8_t GetActivePassOptions()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    return level != nullptr && level->softVegetation ? 1 : 0;
}

bool ShaderPassAllowedByQuality(int passIndex, const Material& material)
{
    const Shader* shader = material.GetShader();
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    if (runtime == nullptr || subShader < 0 || subShader >= runtime->GetSubShaderCount())
        return false;
    const ShaderLab::RuntimeSubShader& sub = runtime->GetSubShader(subShader);
    if (passIndex < 0 || passIndex >= static_cast<int>(sub.m_Passes.size()))
        return false;
    ShaderLab::RuntimePass* pass = sub.GetPass(passIndex);
    pass->GetLightModeKind(); // brings the light-mode word up to date
    const uint32_t required = static_cast<uint32_t>(pass->m_LightModeBits) & 0xFFFFu;
    return (required & ~uint32_t(GetActivePassOptions())) == 0;
}
} // namespace Zemra
