#pragma once
// Terrain as game code sees it: the terrain asset (which game objects draw it) and the collider
// that gives a terrain its physics shape. A null or destroyed object raises NullReferenceException.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics.h"

namespace ZemraEngine
{
class TerrainData : public Object
{
    ZRT_CLASS(TerrainData, Object)
public:
    // True when the game object (null counts as itself) is among the terrains drawing this asset.
    bool HasUser(GameObject* user);
};

class TerrainCollider : public Collider
{
    ZRT_CLASS(TerrainCollider, Collider)
public:
    // Another asset rebuilds the height-field shape; null leaves the collider without one.
    void set_terrainData(TerrainData* value);
};

void RegisterTerrainClasses();
} // namespace ZemraEngine
