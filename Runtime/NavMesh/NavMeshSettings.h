#pragma once
// The two navigation game managers: the scene's settings, which name its NavMesh asset and load
// it into the navigation manager, and the project's 32 navigation layers with names and costs.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

#include <string>

class dtNavMesh;

namespace Zemra
{
class NavMesh;

class NavMeshSettings : public LevelGameManager
{
    ZEMRA_DECLARE_OBJECT(NavMeshSettings, NavMeshSettings, LevelGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode);
    // Unloads the scene's mesh.
    ~NavMeshSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;

    dtNavMesh* GetNavMesh() const;
    NavMesh* GetNavMeshAsset() const;
    [[nodiscard]] bool SetOffMeshLinkOwner(dtPolyHandle handle, int32_t instanceId);
    void SetOffMeshLinkCostOverride(dtPolyHandle handle, float cost);
    void SetOffMeshLinkActivated(dtPolyHandle handle, bool activated);

    PPtr<NavMesh> m_NavMesh;
};

class NavMeshLayers : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(NavMeshLayers, NavMeshLayers, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 3;
    // editType bits.
    static constexpr int32_t kEditableName = 1;
    static constexpr int32_t kEditableCost = 2;

    struct NavMeshLayerData
    {
        std::string name;
        float cost = 1.0f;
        int32_t editType = 0;

        static const char* GetTypeString() { return "NavMeshLayerData"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;

    float GetLayerCost(uint32_t index) const;
    NavMeshLayerData& Layer(int index) { return m_Layers[index]; }

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The scene's settings (level slot 21) and the project's layers (slot 15), or null.
NavMeshSettings* GetNavMeshSettingsPtr();
NavMeshLayers* GetNavMeshLayersPtr();
} // namespace Zemra
