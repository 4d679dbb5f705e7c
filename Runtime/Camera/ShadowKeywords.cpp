#include "Runtime/Camera/ShadowKeywords.h"

#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
enum ShadowKeywordIndex
{
    kShadowsOff,
    kShadowsDepth,
    kShadowsScreen,
    kShadowsCube,
    kShadowsSoft,
    kShadowsSplitSpheres,
    kShadowsNative,
    kShadowKeywordCount
};

constexpr const char* kShadowKeywordNames[kShadowKeywordCount] = {
    "SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
    "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};

// The shadow keywords are built into the keyword registry (SHADOWS_OFF at 5 to SHADOWS_NATIVE
// at 11); looked up by name, as the registry starts again with the shader system.
void SetShadowKeyword(ShadowKeywordIndex keyword, bool enabled)
{
    Zemra::SetGlobalKeywordBit(ShaderKeyword::Create(kShadowKeywordNames[keyword]), enabled);
}

const Zemra::QualitySetting* CurrentQualityLevel()
{
    const Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr();
    return quality ? quality->GetCurrentSetting() : nullptr;
}
} // namespace

void SetNoShadowKeywords()
{
    SetShadowKeyword(kShadowsOff, true);
    for (int k = kShadowsDepth; k < kShadowKeywordCount; ++k)
        SetShadowKeyword(static_cast<ShadowKeywordIndex>(k), false);
}

void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    SetShadowKeyword(kShadowsOff, false);
    SetShadowKeyword(kShadowsNative, false);
    SetShadowKeyword(kShadowsSoft, shadowType == kShadowSoft && softAllowed);
    const Zemra::QualitySetting* level = CurrentQualityLevel();
    SetShadowKeyword(kShadowsSplitSpheres, lightType == Zemra::kLightDirectional &&
                                               shadowType != kShadowNone && level != nullptr &&
                                               level->shadowProjection == 1);
    bool native = false;
    if (screenSpace)
    {
        SetShadowKeyword(kShadowsScreen, true);
        SetShadowKeyword(kShadowsDepth, false);
        SetShadowKeyword(kShadowsCube, false);
        // No device here collects shadows into screen space by itself, so native
        // comparison is never switched off for that.
        native = caps.hasNativeShadowMap;
    }
    else if (lightType == Zemra::kLightPoint)
    {
        SetShadowKeyword(kShadowsCube, true);
        SetShadowKeyword(kShadowsDepth, false);
        SetShadowKeyword(kShadowsScreen, false);
    }
    else
    {
        SetShadowKeyword(kShadowsDepth, true);
        SetShadowKeyword(kShadowsCube, false);
        SetShadowKeyword(kShadowsScreen, false);
        // Every device here can compare natively for spot lights too.
        native = caps.hasNativeShadowMap;
    }
    if (native)
        SetShadowKeyword(kShadowsNative, true);
}

bool CanRenderShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.shaderLevel >= 20 && caps.hasRenderToTexture &&
           caps.SupportsRenderTextureFormat(kRTFormatDepth) && caps.hasRenderToCubemap && caps.npot > 0;
}

bool AreSoftShadowsAllowed()
{
    // The OpenGL ES 2.0 class devices (shader level below 30) forbid soft shadows.
    const Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr();
    const Zemra::QualitySetting* level = CurrentQualityLevel();
    return GetGraphicsCaps().shaderLevel >= 30 && level != nullptr && level->shadows >= 2 &&
           quality->GetShadowDistance() > 0;
}

void SetCascadeShaderData(const CascadeShaderData& data)
{
    static const char* const kMatrices[3] = {"_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
    for (int i = 0; i < 3; ++i)
        Zemra::SetBuiltinMatrixByName(kMatrices[i], data.worldToShadow[i + 1]);
    const float* d = data.splitDistances;
    Zemra::SetBuiltinVectorByName("_LightSplitsNear", d[0], d[1], d[2], d[3]);
    Zemra::SetBuiltinVectorByName("_LightSplitsFar", d[1], d[2], d[3], d[4]);
    static const char* const kSpheres[4] = {"zemra_ShadowSplitSpheres0", "zemra_ShadowSplitSpheres1",
                                            "zemra_ShadowSplitSpheres2", "zemra_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
    {
        const float* s = data.splitSpheres[i];
        Zemra::SetBuiltinVectorByName(kSpheres[i], s[0], s[1], s[2], s[3]);
    }
    Zemra::SetBuiltinVectorByName("zemra_ShadowSplitSqRadii", data.splitSpheres[0][3],
                                  data.splitSpheres[1][3], data.splitSpheres[2][3], data.splitSpheres[3][3]);
}
