#pragma once
// The per-scene manager that lists the scene's lightmap textures (renderers carry an index
// into the list), names the scene's light probe data and holds the lightmaps mode; and the
// light probe group component, which carries no data in the player and exists so that
// scenes holding it load.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <vector>

class Texture2D;

struct LightProbesReference
{
    static constexpr int32_t kClassID = ClassID(LightProbes);
    static const char* GetClassStringStatic() { return "LightProbes"; }
};

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Filled by no stored field: never read or remapped, empty after loading.
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
    ZEMRA_DECLARE_OBJECT(LightmapSettings, LightmapSettings, LevelGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kMaxLightmaps = 254;
    enum LightmapsMode
    {
        kSingleLightmapsMode = 0,
        kDualLightmapsMode = 1,
        kDirectionalLightmapsMode = 2,
    };

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;

    // The light probe data object, or null when the reference is empty or missing.
    Object* GetLightProbes() const;
    void SetLightProbes(Object* probes)
    {
        m_LightProbes = PPtr<LightProbesReference>(probes ? probes->GetInstanceID() : 0);
    }
    // Dual lightmaps in the forward path: dual mode and the flag set.
    [[nodiscard]] bool UseDualLightmapsInForward() const
    {
        return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
    }
    // Appends up to the 254-lightmap limit (with an error naming what is dropped) and
    // rebuilds the texture IDs.
    void AppendLightmaps(const std::vector<LightmapData>& entries);
    // The IDs of every entry's three textures' GPU objects, 0 for an empty or missing one.
    void UpdateLightmapTextureIDs();

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    const std::vector<TextureID>& GetLightmapTextureIDs() const { return m_LightmapTextureIDs; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

private:
    std::vector<TextureID> m_LightmapTextureIDs; // 3 per entry of m_Lightmaps
    PPtr<LightProbesReference> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = kDualLightmapsMode;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// The scene's lightmap settings, or null when the scene has none.
LightmapSettings* GetLightmapSettingsPtr();

namespace Zemra
{
class LightProbeGroup : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(LightProbeGroup, LightProbeGroup, Behaviour, false)
public:
    LightProbeGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
} // namespace Zemra
