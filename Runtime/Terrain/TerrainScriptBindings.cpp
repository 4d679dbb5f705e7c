#include "Runtime/Terrain/TerrainScriptBindings.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

#include <iterator>

namespace Zemra
{
namespace
{
// A dead or null user counts as instance ID 0.
int32_t TerrainData_HasUser(zrt::Object* self, zrt::Object* user)
{
    TerrainData& data = *ScriptingWrapperToNativeOrThrow<TerrainData>(self);
    return data.HasUser(ScriptingWrapperToNative<GameObject>(user)) ? 1 : 0;
}

// The wrapper's instance ID, 0 for null, without a look-up.
void TerrainCollider_set_terrainData(zrt::Object* self, zrt::Object* value)
{
    TerrainCollider& collider = *ScriptingWrapperToNativeOrThrow<TerrainCollider>(self);
    collider.SetTerrainData(PPtr<TerrainData>(GetInstanceIDFromScriptingWrapper(value)));
}

const EngineInternalCall kTerrainCalls[] = {
    ZEMRA_ENGINE_CALL(TerrainData, HasUser),
    ZEMRA_ENGINE_CALL(TerrainCollider, set_terrainData),
};
} // namespace

void AddTerrainInternalCalls()
{
    AddEngineInternalCallList(kTerrainCalls, std::size(kTerrainCalls));
}
} // namespace Zemra
