#pragma once
// The Light component: a game object's light source. It keeps the authored settings, the
// values the render loops read every frame (final colour, effective cookie and its mode,
// light keyword, spot cotangent and secant, cached transform) and writes the per-light
// shader values ("_LightColor0", "_LightTexture0", "_LightMatrix0", the light keyword)
// and the device's vertex-light record. While enabled and active it is in the light
// manager's list (LightManager.h). Main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>

class Texture;

namespace Zemra
{
enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

enum LightCookieMode
{
    kCookieSpot = 0,
    kCookiePoint = 1,
    kCookieDirectional = 2,
    kCookieNone = 3,
};

struct ShadowSettings
{
    int32_t m_Type = 0;        // 0 none; any other value casts shadows
    int32_t m_Resolution = -1; // -1: the quality level's shadow resolution
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;        // 0..10
    float m_Softness = 4.0f;     // 1..8
    float m_SoftnessFade = 1.0f; // 0.1..5

    void Reset() { *this = ShadowSettings(); }
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 2048);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};

// The device record of one vertex light.
struct VertexLightData
{
    float position[4] = {0, 0, 0, 1}; // w 0: a direction
    float spotDirection[4] = {1, 0, 0, 0};
    float color[4] = {0, 0, 0, 0};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f; // full cone in degrees; -1 when not a spot
    int32_t type = 0;
};

class Light;
// A link of the light manager's circular list; the list's head has no light.
struct LightListNode
{
    LightListNode* prev;
    LightListNode* next;
    Light* light;
};

// Gamma to linear of one colour component: c / 12.92 up to 0.04045, the 2.4 power curve
// below 1, and c^2.4 from 1 on (no offset, so over-bright values stay monotonic).
float GammaToLinearComponent(float c);

class Light : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Light, Light, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kVersion = 3;

    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Class start-up: the transform-change handler; the light manager is made and freed by
    // the camera classes' start-up and clean-up.
    static void InitializeClass();
    void OnTransformChanged();

    void SetColor(const float rgba[4]);
    const float* GetColor() const { return m_Color; }
    void SetType(int type)
    {
        m_Type = type;
        RecomputeDerived();
    }
    int GetType() const { return m_Type; }
    void SetIntensity(float intensity)
    {
        m_Intensity = intensity;
        RecomputeDerived();
    }
    float GetIntensity() const { return m_Intensity; }
    void SetRange(float range)
    {
        m_Range = range;
        m_VertexLightCurrent = false;
    }
    float GetRange() const { return m_Range; }
    void SetSpotAngle(float degrees)
    {
        m_SpotAngle = degrees;
        RecomputeDerived();
    }
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    float GetCookieSize() const { return m_CookieSize; }
    // A texture instance ID (0: none).
    void SetCookie(int32_t instanceID)
    {
        m_Cookie = instanceID;
        RecomputeDerived();
    }
    int32_t GetCookie() const { return m_Cookie; }
    Texture* GetCookieTexture() const;
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetActuallyLightmapped(bool lightmapped) { m_ActuallyLightmapped = lightmapped; }
    [[nodiscard]] bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    ShadowSettings& GetShadows() { return m_Shadows; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    [[nodiscard]] bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }

    // Derived values.
    const float* GetFinalColor() const { return m_FinalColor; }
    int32_t GetEffectiveCookie() const { return m_EffectiveCookie; }
    int GetCookieMode() const { return m_CookieMode; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    float GetSpotCotangent() const { return m_SpotCotangent; }
    float GetSpotSecant() const { return m_SpotSecant; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_CachedWorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_CachedPosition; }
    // The transform's world direction of (0, 0, z), e.g. z = -1 for "towards the light".
    Vector3f GetWorldDirection(float z) const;
    [[nodiscard]] bool IsVertexLightCurrent() const { return m_VertexLightCurrent; }

    // Cookie, keyword, final colour and spot values from the authored settings.
    void RecomputeDerived();
    // The light's entry in the halo manager: made or refreshed while the halo is on and the
    // light enabled and active (size: halo strength x range), deleted otherwise.
    void UpdateHalo();
    void DeleteHalo();
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    // The light's entry in the flare manager: made or refreshed while "m_Flare" names a Flare
    // and the light is enabled and active (a directional light's flare sits at infinity in
    // its direction), deleted otherwise.
    void UpdateFlare();
    void DeleteFlare();
    int GetFlareHandle() const { return m_FlareHandle; }
    // A Flare instance ID (0: none).
    void SetFlare(int32_t instanceID)
    {
        m_Flare = instanceID;
        UpdateFlare();
    }
    int32_t GetFlare() const { return m_Flare; }
    [[nodiscard]] bool HasEffect() const;
    // 1 / (1 + 25 / range² × d2).
    float AttenuationAt(float squaredDistance) const;
    int GetShadowMapResolution() const;

    void BuildVertexLight(VertexLightData& out) const;
    // Rebuilds the cached record when stale, scales its colour by `fade` and hands it to
    // the device as vertex light `index`.
    void ApplyVertexLight(int index, float fade);
    // "_LightColor0" = final colour × blend; "_LightTexture0" = the effective cookie.
    void ApplyColorAndCookie(float blend) const;
    // Clears the five light keywords and sets this light's.
    void ApplyKeyword() const;
    // "_LightMatrix0" for this light's cookie mode from a world-to-light matrix; mode
    // "none" leaves `out` untouched.
    void ComputeCookieMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;

    // The light manager's list link.
    LightListNode m_ListNode{nullptr, nullptr, this};

private:
    void RefreshCachedTransform();

    int32_t m_Type = kLightPoint;
    float m_Color[4] = {1, 1, 1, 1};
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    ShadowSettings m_Shadows;
    int32_t m_Cookie = 0;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    int32_t m_Flare = 0;
    int32_t m_HaloHandle = 0;
    int m_FlareHandle = -1;
    int32_t m_RenderMode = kLightRenderAuto;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_Lightmapping = kLightmappingAuto;

    Matrix4x4f m_CachedWorldToLocal;
    Vector3f m_CachedPosition{0, 0, 0};
    float m_FinalColor[4] = {1, 1, 1, 1};
    int32_t m_EffectiveCookie = 0;
    int32_t m_CookieMode = kCookieNone;
    int32_t m_KeywordIndex = 1;
    float m_SpotCotangent = 3.7320508f;
    float m_SpotSecant = 1.0352762f;
    VertexLightData m_VertexLight;
    bool m_VertexLightCurrent = false;
};
} // namespace Zemra
