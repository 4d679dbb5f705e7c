#include "Runtime/Camera/Lighting/Light.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Effects/Halo.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
template <const char* kTypeName> struct ReferenceField
{
    int32_t* instanceID;
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(*instanceID, kTypeName);
    }
};
constexpr char kCookieTypeName[] = "PPtr<Texture>";
constexpr char kFlareTypeName[] = "PPtr<Flare>";

void HandleLightTransformChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

Texture* ResolveTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? PPtrToObject(instanceID) : nullptr;
    return object && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object) : nullptr;
}

void SetBuiltinVectorValue(const char* name, float x, float y, float z, float w)
{
    int index = -1;
    if (IsGfxDevicePresent() && FindBuiltinVectorParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

constexpr float kDegreesToHalfRadians = 0.5f / 360.0f * 2.0f * 3.14159265358979f;
} // namespace

float GammaToLinearComponent(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Light::~Light()
{
    if (LightManagerExists())
        GetLightManager().Unlink(*this);
}

void Light::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleLightTransformChanged, kMessageParameterInt);
}

void Light::Reset()
{
    Behaviour::Reset();
    m_Type = kLightPoint;
    const float white[4] = {1, 1, 1, 1};
    std::copy(white, white + 4, m_Color);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows.Reset();
    m_DrawHalo = false;
    m_RenderMode = kLightRenderAuto;
    m_CullingMask = 0xFFFFFFFFu;
    m_Lightmapping = kLightmappingAuto;
    m_SpotCotangent = 3.7320508f;
    m_SpotSecant = 1.0352762f;
    m_VertexLightCurrent = false;
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (Texture* cookie = ResolveTexture(m_Cookie))
    {
        const bool cube = cookie->IsDerivedFromClassID(ClassID(Cubemap));
        if ((m_Type == kLightPoint) != cube)
            m_Cookie = 0;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)",
                              GetInstanceID());
            m_Cookie = 0;
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

void Light::RefreshCachedTransform()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go ? go->QueryTransform() : nullptr;
    if (!transform)
        return;
    m_CachedWorldToLocal = transform->GetWorldToLocalMatrixNoScale();
    m_CachedPosition = transform->GetPosition();
}

Vector3f Light::GetWorldDirection(float z) const
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go ? go->QueryTransform() : nullptr;
    return transform ? transform->TransformDirection(Vector3f(0, 0, z)) : Vector3f(0, 0, z);
}

void Light::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if ((mode & 1) == 0 && GetEnabled() && go && go->IsActive())
        RefreshCachedTransform();
    m_VertexLightCurrent = false;
    RecomputeDerived();
}

void Light::AddToManager()
{
    RefreshCachedTransform();
    if (LightManagerExists())
        GetLightManager().Link(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (LightManagerExists())
        GetLightManager().Unlink(*this);
    DeleteHalo();
    DeleteFlare();
}

void Light::UpdateHalo()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    HaloManager* manager = GetHaloManagerPtr();
    if (!m_DrawHalo || transform == nullptr || !go->IsActive() || !GetEnabled() || manager == nullptr)
    {
        DeleteHalo();
        return;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
    if (m_HaloHandle == 0)
        m_HaloHandle = manager->AddHalo();
    if (m_HaloHandle == 0)
        return;
    const float scale = strength * m_Intensity * m_Color[3];
    const ColorRGBAf color(m_Color[0] * scale, m_Color[1] * scale, m_Color[2] * scale, m_Color[3] * scale);
    manager->UpdateHalo(m_HaloHandle, transform->GetPosition(), ConvertColorToColor32(color),
                        strength * m_Range, 1u << (go->GetLayer() & 31u));
}

void Light::DeleteHalo()
{
    if (m_HaloHandle == 0)
        return;
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
}

void Light::UpdateFlare()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    const bool on = transform != nullptr && go->IsActive() && GetEnabled();
    Object* object = on && m_Flare != 0 ? PPtrToObject(m_Flare) : nullptr;
    const Flare* flare =
        object && object->IsDerivedFromClassID(ClassID(Flare)) ? static_cast<Flare*>(object) : nullptr;
    if (flare == nullptr)
    {
        DeleteFlare();
        return;
    }
    const bool infinite = m_Type == kLightDirectional;
    const Vector3f position =
        infinite ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    FlareManager& manager = GetFlareManager();
    if (m_FlareHandle == -1)
        m_FlareHandle = manager.AddFlare();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float brightness = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
    const float fadeSpeed = settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f;
    // Layers 1 and 2 (transparent effects, ignore ray casts) never hide a light's flare.
    constexpr uint32_t kFlareIgnoreLayers = 6;
    const ColorRGBAf color(m_FinalColor[0], m_FinalColor[1], m_FinalColor[2], m_FinalColor[3]);
    manager.UpdateFlare(m_FlareHandle, flare, position, infinite, color, 1u << (go->GetLayer() & 31u),
                        kFlareIgnoreLayers, brightness, fadeSpeed);
}

void Light::DeleteFlare()
{
    if (m_FlareHandle == -1)
        return;
    GetFlareManager().DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::OnTransformChanged()
{
    if (IsAddedToManager())
    {
        RefreshCachedTransform();
        RecomputeDerived();
    }
    m_VertexLightCurrent = false;
}

void Light::SetColor(const float rgba[4])
{
    std::copy(rgba, rgba + 4, m_Color);
    m_VertexLightCurrent = false;
    RecomputeDerived();
}

Texture* Light::GetCookieTexture() const
{
    return ResolveTexture(m_Cookie);
}

void Light::RecomputeDerived()
{
    const bool hasCookie = GetCookieTexture() != nullptr;
    switch (m_Type)
    {
    case kLightPoint:
        if (hasCookie)
            m_EffectiveCookie = m_Cookie;
        else
        {
            Texture2D* attenuation = GetBuiltinAttenuationTexture();
            m_EffectiveCookie = attenuation ? attenuation->GetInstanceID() : 0;
        }
        m_CookieMode = kCookiePoint;
        m_KeywordIndex = hasCookie ? 4 : 3;
        break;
    case kLightDirectional:
        m_EffectiveCookie = hasCookie ? m_Cookie : 0;
        m_CookieMode = hasCookie ? kCookieDirectional : kCookieNone;
        m_KeywordIndex = hasCookie ? 2 : 1;
        break;
    case kLightSpot:
    {
        // Without a cookie of its own: the render settings' default spot cookie, if any.
        const RenderSettings* settings = GetRenderSettingsPtr();
        Texture2D* fallback = hasCookie || !settings ? nullptr : settings->GetSpotCookie();
        m_EffectiveCookie = hasCookie ? m_Cookie : (fallback ? fallback->GetInstanceID() : 0);
        m_CookieMode = kCookieSpot;
        m_KeywordIndex = 0;
        break;
    }
    default:
        break;
    }

    const bool linear = GetActiveColorSpace() == 1;
    for (int i = 0; i < 3; ++i)
        m_FinalColor[i] = (linear ? GammaToLinearComponent(m_Color[i]) : m_Color[i]) * m_Intensity;
    m_FinalColor[3] = m_Color[3] * m_Intensity;

    const float h = m_SpotAngle * kDegreesToHalfRadians;
    m_SpotCotangent = std::cos(h) / std::sin(h);
    m_SpotSecant = 1.0f / std::cos(h);
    UpdateHalo();
    UpdateFlare();
}

bool Light::HasEffect() const
{
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    return true;
}

float Light::AttenuationAt(float squaredDistance) const
{
    return 1.0f / (1.0f + 25.0f / (m_Range * m_Range) * squaredDistance);
}

int Light::GetShadowMapResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    return level ? level->shadowResolution : 0;
}

void Light::BuildVertexLight(VertexLightData& out) const
{
    out.type = m_Type;
    const float quadratic = 25.0f / (m_Range * m_Range);
    switch (m_Type)
    {
    case kLightSpot:
    {
        const Vector3f direction = GetWorldDirection(1.0f);
        const float position[4] = {m_CachedPosition.x, m_CachedPosition.y, m_CachedPosition.z, 1.0f};
        const float spot[4] = {direction.x, direction.y, direction.z, 0.0f};
        std::copy(position, position + 4, out.position);
        std::copy(spot, spot + 4, out.spotDirection);
        out.spotAngle = m_SpotAngle;
        out.quadAtten = quadratic;
        break;
    }
    case kLightDirectional:
    {
        const Vector3f direction = GetWorldDirection(1.0f);
        const float position[4] = {direction.x, direction.y, direction.z, 0.0f};
        const float spot[4] = {1, 0, 0, 0};
        std::copy(position, position + 4, out.position);
        std::copy(spot, spot + 4, out.spotDirection);
        out.quadAtten = 0.0f;
        out.spotAngle = -1.0f;
        break;
    }
    case kLightPoint:
    {
        const float position[4] = {m_CachedPosition.x, m_CachedPosition.y, m_CachedPosition.z, 1.0f};
        const float spot[4] = {1, 0, 0, 0};
        std::copy(position, position + 4, out.position);
        std::copy(spot, spot + 4, out.spotDirection);
        out.quadAtten = quadratic;
        out.spotAngle = -1.0f;
        break;
    }
    case kLightArea:
        break;
    default:
        ErrorStringObject("Unsupported light type", GetInstanceID());
        break;
    }
    std::copy(m_FinalColor, m_FinalColor + 4, out.color);
    out.range = m_Range;
}

void Light::ApplyVertexLight(int index, float fade)
{
    if (!m_VertexLightCurrent)
    {
        BuildVertexLight(m_VertexLight);
        m_VertexLightCurrent = true;
    }
    for (int i = 0; i < 3; ++i)
        m_VertexLight.color[i] = m_FinalColor[i] * fade;
    m_VertexLight.color[3] = m_FinalColor[3];
    GfxVertexLight device;
    std::copy(m_VertexLight.position, m_VertexLight.position + 4, device.position);
    std::copy(m_VertexLight.spotDirection, m_VertexLight.spotDirection + 4, device.spotDirection);
    std::copy(m_VertexLight.color, m_VertexLight.color + 4, device.color);
    device.range = m_VertexLight.range;
    device.quadAtten = m_VertexLight.quadAtten;
    device.spotAngle = m_VertexLight.spotAngle;
    device.type = m_VertexLight.type;
    GetGfxDevice().SetLight(index, device);
}

void Light::ApplyColorAndCookie(float blend) const
{
    SetBuiltinVectorValue("_LightColor0", m_FinalColor[0] * blend, m_FinalColor[1] * blend,
                          m_FinalColor[2] * blend, m_FinalColor[3] * blend);
    Texture* cookie = ResolveTexture(m_EffectiveCookie);
    ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties();
    if (cookie && global)
        global->SetTexture(FastPropertyName::Init("_LightTexture0"), cookie);
}

void Light::ApplyKeyword() const
{
    ShaderKeywordSet& keywords = ShaderLab::GetPassRenderContext().keywords;
    keywords &= ~ShaderKeywordSet(0x1F);
    keywords |= ShaderKeywordSet(1) << m_KeywordIndex;
}

void Light::ComputeCookieMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    switch (m_CookieMode)
    {
    case kCookieDirectional:
    {
        const float inverse = 1.0f / m_CookieSize;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        out = translate;
        out.MultiplyInPlace(scale).MultiplyInPlace(worldToLight);
        break;
    }
    case kCookiePoint:
    {
        const float inverse = 1.0f / m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, inverse));
        out = scale;
        out.MultiplyInPlace(worldToLight);
        break;
    }
    case kCookieSpot:
    {
        const float inverse = 1.0f / m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, inverse));
        // w' = z × 2 tan(half angle): the projective divide spreads the cone over 0..1.
        Matrix4x4f projection;
        projection.Get(3, 0) = 0.0f;
        projection.Get(3, 1) = 0.0f;
        projection.Get(3, 2) = 2.0f / m_SpotCotangent;
        projection.Get(3, 3) = 0.0f;
        out = projection;
        out.MultiplyInPlace(scale).MultiplyInPlace(worldToLight);
        break;
    }
    default:
        break;
    }
}

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    CheckedTransfer(transfer, m_Type, "m_Type", int32_t(kLightSpot), int32_t(kLightArea), 2048);
    ColorRGBAFloatsField color{m_Color};
    transfer.Transfer(color, "m_Color", 2048);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    ReferenceField<kCookieTypeName> cookie{&m_Cookie};
    transfer.Transfer(cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 8388608);
    transfer.Align();
    ReferenceField<kFlareTypeName> flare{&m_Flare};
    transfer.Transfer(flare, "m_Flare");
    CheckedTransfer(transfer, m_RenderMode, "m_RenderMode", int32_t(kLightRenderAuto),
                    int32_t(kLightRenderNotImportant));
    LayerMaskBitsField mask{&m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    CheckedTransfer(transfer, m_Lightmapping, "m_Lightmapping", int32_t(kLightmappingRealtimeOnly),
                    int32_t(kLightmappingBakedOnly));
}

ZEMRA_IMPLEMENT_SERIALIZE(Light)
} // namespace Zemra
