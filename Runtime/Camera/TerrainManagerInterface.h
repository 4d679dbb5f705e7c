#pragma once
// What the camera, the physics collider and navigation ask of the terrain module, without a link
// to it: the one terrain manager, installed by the terrain asset's class start-up (null when the
// module is absent).

#include "Runtime/Camera/Culling/RendererScene.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Object;

namespace PhysicsKit
{
class HeightField;
}

namespace Zemra
{
class Heightmap;
class TerrainInstance;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    virtual PhysicsKit::HeightField* GetHeightField(Heightmap& heightmap) = 0;
    virtual int32_t GetPhysicMaterialIndex(Heightmap& heightmap) = 0;
    virtual Vector3f GetTerrainSize(Heightmap& heightmap) = 0;
    // False for an object that is not a terrain asset or a position outside the terrain.
    [[nodiscard]] virtual bool SampleTerrainHeight(Object* terrainData, const Vector3f& terrainPosition,
                                                   const Vector3f& worldPosition, float& outHeight) = 0;
    // The terrain work of the current camera before its scene is culled.
    virtual void PrepareTerrainsForCamera(uint32_t cullingMask) = 0;
    virtual void SetLightmapIndexForAll(int32_t lightmapIndex) = 0;
    virtual void AddActiveTerrain(TerrainInstance* terrain) = 0;
    virtual void RemoveTerrain(TerrainInstance* terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() = 0;
    virtual const std::vector<TerrainInstance*>& GetActiveTerrainList() = 0;
    virtual void UnloadTerrainBuffers() = 0;
    virtual void ReloadTerrainBuffers() = 0;
    virtual void CollectTreeMeshesForCulling(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) = 0;
};

void SetITerrainManager(ITerrainManager* manager);
ITerrainManager* GetITerrainManager();
} // namespace Zemra
