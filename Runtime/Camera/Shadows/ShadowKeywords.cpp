#include "Runtime/Camera/Shadows/ShadowKeywords.h"

#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <vector>

namespace
{
// The shadow keywords are built into the keyword registry at fixed indices, in this order from
// SHADOWS_OFF at 5 to SHADOWS_NATIVE at 11, whenever the registry starts again with the shader
// system; the render loops set them per camera and light, so no name is looked up.
enum ShadowKeywordIndex
{
    kShadowsOff = 5,
    kShadowsDepth,
    kShadowsScreen,
    kShadowsCube,
    kShadowsSoft,
    kShadowsSplitSpheres,
    kShadowsNative,
    kShadowKeywordEnd
};

void SetShadowKeyword(ShadowKeywordIndex keyword, bool enabled)
{
    Zemra::SetGlobalKeywordBit(keyword, enabled);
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
    for (int k = kShadowsDepth; k < kShadowKeywordEnd; ++k)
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

namespace
{
// The Poisson disc of the blur's eight taps (x, y).
constexpr float kBlurTaps[8][2] = {
    {-0.957152f, -0.387798f},  {-0.799006f, 0.953368f}, {0.940856f, 0.726248f}, {0.59923f, -0.8810998f},
    {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f},  {0.9541f, -0.130284f},  {-0.455428f, 0.317178f}};

bool IsRunnable(const Material* material)
{
    return material != nullptr && material->GetShader() != nullptr && material->GetShader()->IsSupported();
}
} // namespace

float ScreenShadowBlurRadius(float softness, const Rectf& window, bool rotated)
{
    const float screen = std::clamp((window.width / 640.0f) * (window.height / 480.0f), 1.0f, 2.0f);
    return softness * (rotated ? 0.8f : 1.0f) * screen;
}

RenderTexture* BlurScreenShadows(RenderTexture* source, float far, float softness, float softnessFade)
{
    if (source == nullptr || !IsGfxDevicePresent())
        return nullptr;
    Material* material = Zemra::EnsureRenderingMaterial(&Zemra::RenderingState::shadowBlurRotatedMaterial,
                                                        "Hidden/Shadow-ScreenBlurRotated");
    const bool rotated = IsRunnable(material);
    if (!rotated)
        material = Zemra::EnsureRenderingMaterial(&Zemra::RenderingState::shadowBlurMaterial,
                                                  "Hidden/Shadow-ScreenBlur");
    // Without a blur that runs here the shadow stays hard rather than vanishing.
    if (!IsRunnable(material))
        return source;
    GfxDevice& device = GetGfxDevice();
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
        global->SetVector4(FastPropertyName::Init("zemra_ShadowBlurParams"), 0.2f / far,
                           4.0f / far * softnessFade, 0, 0);
    source->SetFilterMode(0);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* blurred = pool ? pool->Get(-1, -1, 0, kRTFormatARGB32, 0, 0, 1) : nullptr;
    if (blurred == nullptr)
    {
        if (pool)
            pool->Release(source);
        return nullptr;
    }
    (void)RenderTexture::SetActive(blurred);
    const float radius = ScreenShadowBlurRadius(softness, Zemra::GetRenderManager().GetWindowRect(), rotated);

    float savedProjection[16], savedView[16], savedWorld[16];
    std::copy_n(device.GetProjectionMatrix(), 16, savedProjection);
    std::copy_n(device.GetViewMatrix(), 16, savedView);
    std::copy_n(device.GetWorldMatrix(), 16, savedWorld);
    const float clear[4] = {1, 0, 1, 0};
    device.Clear(1, clear, 1.0f, 0);
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(Matrix4x4f().GetPtr());
    device.SetWorldMatrix(Matrix4x4f().GetPtr());
    for (int tap = 0; tap < 8; ++tap)
    {
        const float offset[4] = {radius * source->GetTexelSizeX() * kBlurTaps[tap][0],
                                 radius * source->GetTexelSizeY() * kBlurTaps[tap][1], 0, 0};
        material->SetColor(FastPropertyName::Init(("_BlurOffsets" + std::to_string(tap)).c_str()), offset);
    }
    material->SetTexture(FastPropertyName::Init("_MainTex"), source, source->GetTextureID());
    if (material->SetPass(0))
    {
        static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& corner : kCorners)
        {
            device.ImmediateTexCoord(0, corner[0], corner[1], 0);
            device.ImmediateVertex(corner[0], corner[1], 0);
        }
        device.ImmediateEnd();
    }
    if (pool)
        pool->Release(source);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    return blurred;
}

void CleanupScreenShadowBlur()
{
    Zemra::DeleteRenderingMaterial(&Zemra::RenderingState::shadowBlurMaterial);
    Zemra::DeleteRenderingMaterial(&Zemra::RenderingState::shadowBlurRotatedMaterial);
}
