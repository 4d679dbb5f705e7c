#include "Runtime/Camera/Lighting/LightmapBinding.h"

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
int s_LightmapOff = -1, s_LightmapOn = -1, s_DirLightmapOff = -1, s_DirLightmapOn = -1;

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

void InitLightmapKeywords()
{
    s_LightmapOff = ShaderKeyword::Create("LIGHTMAP_OFF");
    s_LightmapOn = ShaderKeyword::Create("LIGHTMAP_ON");
    s_DirLightmapOff = ShaderKeyword::Create("DIRLIGHTMAP_OFF");
    s_DirLightmapOn = ShaderKeyword::Create("DIRLIGHTMAP_ON");
}

bool SetupLightmaps(const LightmapBindingData& settings, int lightmapIndex, const Vector4f& scaleOffset,
                    bool setMatrix)
{
    if (s_LightmapOff < 0)
        InitLightmapKeywords();
    const bool bound = lightmapIndex >= 0 && static_cast<size_t>(lightmapIndex) < settings.entries.size() &&
                       settings.entries[static_cast<size_t>(lightmapIndex)].lightmap != 0 &&
                       IsGfxDevicePresent();
    if (!bound)
    {
        SetKeyword(s_LightmapOff, true);
        SetKeyword(s_LightmapOn, false);
        SetKeyword(s_DirLightmapOff, true);
        SetKeyword(s_DirLightmapOn, false);
        return false;
    }
    const LightmapBindingData::Entry& entry = settings.entries[static_cast<size_t>(lightmapIndex)];
    const bool directional = settings.mode == 2;
    SetKeyword(s_LightmapOn, true);
    SetKeyword(s_LightmapOff, false);
    SetKeyword(s_DirLightmapOn, directional);
    SetKeyword(s_DirLightmapOff, !directional);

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
