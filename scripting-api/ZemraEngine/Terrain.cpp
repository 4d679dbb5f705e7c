#include "scripting-api/ZemraEngine/Terrain.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(TerrainData, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TerrainCollider, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterTerrainClasses()
{
    zrt::RegisterClasses<TerrainData, TerrainCollider>();
}

bool TerrainData::HasUser(GameObject* user)
{
    return EngineCall<"TerrainData::HasUser", int32_t(TerrainData*, GameObject*)>(this, user) != 0;
}

void TerrainCollider::set_terrainData(TerrainData* value)
{
    EngineCall<"TerrainCollider::set_terrainData", void(TerrainCollider*, TerrainData*)>(this, value);
}
} // namespace ZemraEngine
