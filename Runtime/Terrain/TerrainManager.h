#pragma once
// The terrain module's one manager: the enabled terrains in enabling order, the active terrain,
// and the work every camera needs before it culls (refresh each visible terrain, choose and
// stitch patch levels, queue patches, details and trees).

#include "Runtime/Camera/TerrainManagerInterface.h"
#include "Runtime/Terrain/PatchIndexStripCache.h"

#include <vector>

namespace Zemra
{
class TerrainManager : public ITerrainManager
{
public:
    TerrainManager() = default;
    ~TerrainManager() override = default;

    PhysicsKit::HeightField* GetHeightField(Heightmap& heightmap) override;
    int32_t GetPhysicMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetTerrainSize(Heightmap& heightmap) override;
    [[nodiscard]] bool SampleTerrainHeight(Object* terrainData, const Vector3f& terrainPosition,
                                           const Vector3f& worldPosition, float& outHeight) override;
    void PrepareTerrainsForCamera(uint32_t cullingMask) override;
    void SetLightmapIndexForAll(int32_t lightmapIndex) override;
    void AddActiveTerrain(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::vector<TerrainInstance*>& GetActiveTerrainList() override { return m_Enabled; }
    void UnloadTerrainBuffers() override;
    void ReloadTerrainBuffers() override;
    void CollectTreeMeshesForCulling(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) override;

    const std::vector<TerrainInstance*>& GetVisibleTerrains() const { return m_Visible; }
    // The patch index strips every terrain shares.
    PatchIndexStripCache& GetPatchIndexStripCache() { return m_PatchIndexStripCache; }

private:
    PatchIndexStripCache m_PatchIndexStripCache;
    std::vector<TerrainInstance*> m_Visible;
    std::vector<TerrainInstance*> m_Enabled;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// The installed manager as this module's type (null before the terrain asset's class start-up).
TerrainManager* GetTerrainManager();
// The class start-up and shutdown of the terrain asset: make and install, or delete, the manager.
void CreateTerrainManager();
void DestroyTerrainManager();
} // namespace Zemra
