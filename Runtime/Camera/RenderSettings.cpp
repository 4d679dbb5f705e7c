#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kSpotCookieName = "Soft.psd";

void SetFogVector(const char* name, float value)
{
    int index = -1;
    if (IsGfxDevicePresent() && FindBuiltinVectorParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, value, value, value, value);
}

void SetGlobalTexture(const char* name, Texture* texture)
{
    ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties();
    if (global && texture)
        global->SetTexture(FastPropertyName::Init(name), texture);
}

// The built-in spot cookie ("Soft.psd", made when first asked for): a soft disc in alpha, full
// inside a third of its radius and fading to nothing at its rim, clamped at its edges.
Object* CreateSoftSpotCookie()
{
    constexpr int kSize = 64;
    Texture2D* cookie = CreateBuiltinTexture2D(
        kSize, kSize, kTexFormatAlpha8,
        [](Texture2D&, uint8_t* texel, int x, int y, int width, int height)
        {
            const float u = (float(x) + 0.5f) / float(width) * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / float(height) * 2.0f - 1.0f;
            const float fade = std::clamp((1.0f - std::sqrt(u * u + v * v)) * 1.5f, 0.0f, 1.0f);
            texel[0] = static_cast<uint8_t>(fade * fade * (3.0f - 2.0f * fade) * 255.0f + 0.5f);
        },
        false);
    cookie->SetName("Soft");
    cookie->GetSettings().m_WrapMode = 1;
    cookie->ApplySettings();
    return cookie;
}

// r, g, b to linear in linear colour space; alpha as it is.
void ToActiveColorSpace(const float in[4], float out[4])
{
    const bool linear = GetActiveColorSpace() == 1;
    for (int c = 0; c < 3; ++c)
        out[c] = linear ? Zemra::GammaToLinearComponent(in[c]) : in[c];
    out[3] = in[3];
}
} // namespace

RenderSettings* GetRenderSettingsPtr()
{
    return GetGameManagerOfClass<RenderSettings>(ManagerContext_RenderSettings);
}

void RenderSettings::InitializeClass()
{
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    Zemra::CreateLightManager();
    Zemra::GetBuiltinResourceManager().SetCreator(ClassID(Texture2D), kSpotCookieName, &CreateSoftSpotCookie);
}

void RenderSettings::CleanupClass()
{
    Zemra::GetBuiltinResourceManager().SetCreator(ClassID(Texture2D), kSpotCookieName, nullptr);
    Zemra::DestroyLightManager();
    if (Zemra::RenderingState* area = Zemra::GetRenderingState())
        area->builtinSpotCookie = 0;
}

void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float fog[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    std::copy(ambient, ambient + 4, m_AmbientLight);
    std::copy(fog, fog + 4, m_FogColor);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie = PPtr<Texture2D>();
    m_HaloTexture = PPtr<Texture2D>();
    m_SkyboxMaterial = PPtr<Material>();
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::AwakeAfterLoad(int32_t mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    SetGlobalTexture("_LightTextureB0", GetBuiltinAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    if (IsGfxDevicePresent())
        GetGfxDevice().DisableLights(0);
    if ((mode & 1) == 0)
        UpdateAllLights();
}

void RenderSettings::SetupAmbient() const
{
    float ambient[4];
    ToActiveColorSpace(m_AmbientLight, ambient);
    for (float& c : ambient)
        c *= 0.5f;
    if (IsGfxDevicePresent())
        GetGfxDevice().SetAmbient(ambient);
}

void RenderSettings::ApplyFog() const
{
    ShaderLab::GetPassRenderContext().sceneFogMode = m_Fog ? m_FogMode : 0;
    // Fog off: a start and end no scene reaches.
    SetFogVector("zemra_FogStart", m_Fog ? m_LinearFogStart : 10000.0f);
    SetFogVector("zemra_FogEnd", m_Fog ? m_LinearFogEnd : 20000.0f);
    SetFogVector("zemra_FogDensity", m_Fog ? m_FogDensity : 0.0f);
    float color[4];
    ToActiveColorSpace(m_FogColor, color);
    int index = -1;
    if (IsGfxDevicePresent() && FindBuiltinVectorParam("zemra_FogColor", &index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, color[0], color[1], color[2], color[3]);
}

void RenderSettings::ApplyHaloTexture() const
{
    Texture2D* halo = m_HaloTexture;
    SetGlobalTexture("_HaloFalloff", halo ? halo : GetBuiltinHaloFalloffTexture());
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie)
        return cookie;
    Zemra::RenderingState* area = Zemra::GetRenderingState();
    if (area == nullptr)
        return nullptr;
    if (Texture2D* builtin = PPtr<Texture2D>(area->builtinSpotCookie))
        return builtin;
    Object* found = Zemra::GetBuiltinResourceManager().GetResource(ClassID(Texture2D), kSpotCookieName);
    area->builtinSpotCookie = found ? found->GetInstanceID() : 0;
    return PPtr<Texture2D>(area->builtinSpotCookie);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float scaled = m_FogDensity * distance;
    return 1.0f - std::exp(-(scaled * scaled));
}

void RenderSettings::UpdateAllLights()
{
    std::vector<int32_t> ids;
    for (Zemra::Light* light : FindObjectsOfType<Zemra::Light>())
        ids.push_back(light->GetInstanceID());
    // Looked up again one by one: a light's refresh may destroy another.
    for (int32_t id : ids)
        if (Zemra::Light* light = PPtr<Zemra::Light>(id))
            light->RecomputeDerived();
}

void RenderSettings::SetAmbientLight(const float rgba[4])
{
    std::copy(rgba, rgba + 4, m_AmbientLight);
}

void RenderSettings::SetFogColor(const float rgba[4])
{
    std::copy(rgba, rgba + 4, m_FogColor);
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetSkyboxMaterial(Material* material)
{
    m_SkyboxMaterial = material;
}

void RenderSettings::SetSpotCookie(Texture2D* texture)
{
    m_SpotCookie = texture;
}

void RenderSettings::SetHaloTexture(Texture2D* texture)
{
    m_HaloTexture = texture;
}

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", 0x800);
    transfer.Align();
    ColorRGBAFloatsField fogColor{m_FogColor};
    transfer.Transfer(fogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
    ColorRGBAFloatsField ambient{m_AmbientLight};
    transfer.Transfer(ambient, "m_AmbientLight", 0x800);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

ZEMRA_IMPLEMENT_SERIALIZE(RenderSettings)
