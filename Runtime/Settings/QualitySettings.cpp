#include "Runtime/Settings/QualitySettings.h"

#include "Runtime/Misc/Preferences.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Settings/SettingsGraphicsServices.h"

#include <algorithm>

namespace Zemra
{
namespace
{
// 1, 2 or 4 (3 becomes 2).
int32_t ClampToOneTwoFour(int32_t value)
{
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

int32_t ClampAntiAliasing(int32_t samples)
{
    if (samples <= 1)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}
} // namespace

template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", 0x800);
    transfer.Transfer(pixelLightCount, "pixelLightCount", 0x800);
    transfer.Transfer(shadows, "shadows", 0x800);
    transfer.Transfer(shadowResolution, "shadowResolution", 0x800);
    transfer.Transfer(shadowProjection, "shadowProjection", 0x800);
    transfer.Transfer(shadowCascades, "shadowCascades", 0x800);
    transfer.Transfer(shadowDistance, "shadowDistance", 0x800);
    transfer.Transfer(blendWeights, "blendWeights", 0x800);
    transfer.Transfer(textureQuality, "textureQuality", 0x800);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", 0x800);
    transfer.Transfer(antiAliasing, "antiAliasing", 0x800);
    transfer.Transfer(softParticles, "softParticles", 0x800);
    transfer.Transfer(softVegetation, "softVegetation", 0x801);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", 0x800);
    transfer.Transfer(lodBias, "lodBias", 0x800);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", 0x800);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", 0x800);
    transfer.Align();
}

void QualitySetting::Clamp()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampToOneTwoFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    shadowDistance = std::max(shadowDistance, 0.0f);
    blendWeights = ClampToOneTwoFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    if (!(lodBias > 0.0f)) // NaN included
        lodBias = 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

std::vector<QualitySetting> QualitySettings::MakeDefaultLevels()
{
    struct Level
    {
        const char* name;
        int32_t pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int32_t blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
        bool softParticles, softVegetation;
        float lodBias;
        int32_t particleRaycastBudget;
    };
    static constexpr Level kLevels[] = {
        {"Fastest", 0, 0, 0, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels;
    for (const Level& l : kLevels)
    {
        QualitySetting& level = levels.emplace_back();
        level.name = l.name;
        level.pixelLightCount = l.pixelLightCount;
        level.shadows = l.shadows;
        level.shadowResolution = l.shadowResolution;
        level.shadowCascades = l.shadowCascades;
        level.shadowDistance = l.shadowDistance;
        level.blendWeights = l.blendWeights;
        level.textureQuality = l.textureQuality;
        level.anisotropicTextures = l.anisotropicTextures;
        level.antiAliasing = l.antiAliasing;
        level.vSyncCount = l.vSyncCount;
        level.softParticles = l.softParticles;
        level.softVegetation = l.softVegetation;
        level.lodBias = l.lodBias;
        level.particleRaycastBudget = l.particleRaycastBudget;
    }
    return levels;
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", 0x800);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", 0x800);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = MakeDefaultLevels();
    m_CurrentQuality = 3; // "Good"
}

int32_t QualitySettings::ClampedLevelIndex(int32_t index) const
{
    const int32_t last = static_cast<int32_t>(m_QualitySettings.size()) - 1;
    return last < 0 ? 0 : std::clamp(index, 0, last);
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings = MakeDefaultLevels();
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampedLevelIndex(m_CurrentQuality);
}

void QualitySettings::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_CurrentQuality = ClampedLevelIndex(GetIntPreference(kGraphicsQualityPreference, m_CurrentQuality));
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    const QualitySetting* level = GetCurrentSetting();
    const SettingsGraphicsServices* graphics = GetSettingsGraphicsServices();
    if (level == nullptr || graphics == nullptr)
        return;
    if (graphics->setAnisotropicFiltering != nullptr)
        graphics->setAnisotropicFiltering(level->anisotropicTextures);
    if (graphics->setMasterTextureLimit != nullptr)
        graphics->setMasterTextureLimit(level->textureQuality, true);
    if (graphics->setLODBias != nullptr)
        graphics->setLODBias(level->lodBias);
    int32_t maximumLOD = level->maximumLODLevel;
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (graphics->setMaximumLODLevel != nullptr)
        graphics->setMaximumLODLevel(maximumLOD);
}

const QualitySetting* QualitySettings::GetCurrentSetting() const
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return nullptr;
    return &m_QualitySettings[m_CurrentQuality];
}

float QualitySettings::GetShadowDistance() const
{
    const QualitySetting* level = GetCurrentSetting();
    return level != nullptr ? level->shadowDistance : 0.0f;
}

QualitySettings* GetQualitySettingsPtr()
{
    return GetGameManagerOfClass<QualitySettings>(ManagerContext_QualitySettings);
}

ZEMRA_IMPLEMENT_SERIALIZE(QualitySettings)
} // namespace Zemra
