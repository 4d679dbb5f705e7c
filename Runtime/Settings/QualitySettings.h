#pragma once
// The quality settings (game-manager slot 11): named quality levels, each a set of
// rendering trade-offs, and the index of the current one. At start-up the current level
// comes from the player preference "ZemraGraphicsQuality" when one is stored; its
// texture and LOD values are then applied, and the renderers, shadows, particles,
// skinning and the device shell read the current level's fields directly. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
// The player preference that holds the chosen quality level.
constexpr const char* kGraphicsQualityPreference = "ZemraGraphicsQuality";

// One quality level. Constructed without data it is the template of new levels.
struct QualitySetting
{
    std::string name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;          // 0..2
    int32_t shadowResolution = 0; // 0..3
    int32_t shadowProjection = 1; // 0..1
    int32_t shadowCascades = 1;   // 1, 2 or 4
    float shadowDistance = 15.0f;
    int32_t blendWeights = 1;        // 1, 2 or 4
    int32_t textureQuality = 1;      // mip levels dropped, 0..10
    int32_t anisotropicTextures = 0; // 0..3
    int32_t antiAliasing = 0;        // samples: 0, 2, 4 or 8
    bool softParticles = false;
    bool softVegetation = false;
    int32_t vSyncCount = 0; // 0..2
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0; // 0..7
    int32_t particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Brings every field into its range.
    void Clamp();
};

} // namespace Zemra

// A stored level takes at least 64 bytes (the name's length, ten values, two flags with
// their padding, four values), so a corrupt count cannot ask for more levels than the
// data can hold.
template <> struct SerializeTraits<Zemra::QualitySetting>
{
    static const char* GetTypeString() { return Zemra::QualitySetting::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 64;
    template <class TransferFunction>
    static void Transfer(Zemra::QualitySetting& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

namespace Zemra
{
class QualitySettings : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(QualitySettings, QualitySettings, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    QualitySettings(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;

    // Applies the current level to textures and LOD (at load and after every level load).
    void ApplySettings();

    // The six default levels, "Fastest" to "Fantastic".
    static std::vector<QualitySetting> MakeDefaultLevels();

    // The current level; null while the list is empty.
    const QualitySetting* GetCurrentSetting() const;
    // "shadowDistance" of the current level (0 without levels).
    float GetShadowDistance() const;

    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    void SetCurrentIndex(int32_t index) { m_CurrentQuality = index; }
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }

private:
    int32_t ClampedLevelIndex(int32_t index) const;

    std::vector<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// The manager in game-manager slot 11, or null.
QualitySettings* GetQualitySettingsPtr();
inline QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}
} // namespace Zemra
