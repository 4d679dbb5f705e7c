#pragma once
// The per-scene manager of the lighting look: fog, ambient light, the default skybox, the
// strength of light halos and lens flares, the halo falloff texture and the default spot
// cookie. It pushes fog and its global textures when it wakes; the render loops and the
// lights read it every frame. Without one (a scene that has none) the render loops use the
// defaults below.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

class Material;
class Texture2D;

class RenderSettings : public LevelGameManager
{
    ZEMRA_DECLARE_OBJECT(RenderSettings, RenderSettings, LevelGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    // The class start-up makes the light manager (and registers the former name of the
    // ambient colour); the clean-up frees it.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;

    // The ambient colour, halved (and linear in linear colour space), to the device.
    void SetupAmbient() const;
    // The fog state to the device's built-in values and the passes' scene fog mode.
    void ApplyFog() const;
    void ApplyHaloTexture() const;
    // The scene's spot cookie, else the built-in "Soft.psd"; null when neither exists.
    Texture2D* GetSpotCookie() const;
    // The fog amount at a distance: the exponential-squared formula whatever the mode.
    float CalcFogFactor(float distance) const;
    // Every live light refreshes its halo and flare.
    static void UpdateAllLights();

    [[nodiscard]] bool GetUseFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    const float* GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    // Gamma-space RGBA.
    const float* GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const float rgba[4]);
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Material* material);
    void SetSpotCookie(Texture2D* texture);
    void SetHaloTexture(Texture2D* texture);
    void SetFog(bool fog, int mode, float density) { m_Fog = fog, m_FogMode = mode, m_FogDensity = density; }
    void SetLinearFog(float start, float end) { m_LinearFogStart = start, m_LinearFogEnd = end; }
    void SetFogColor(const float rgba[4]);
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }

private:
    float m_AmbientLight[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = 3; // 1 linear, 2 exponential, 3 exponential squared
    float m_FogColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
};

// The scene's render settings, or null when the scene has none.
RenderSettings* GetRenderSettingsPtr();
