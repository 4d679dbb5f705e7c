#include "Runtime/Terrain/TerrainScriptBindings.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <iterator>
#include <vector>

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

// The script side passes the address Construct returned; every call below works on it.
TerrainInstance& TerrainOf(void* terrainInstance)
{
    return *static_cast<TerrainInstance*>(terrainInstance);
}

// The script Terrain component on the game object of an instance, or null.
zrt::Object* TerrainComponentOf(TerrainInstance* terrain)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().terrain;
    if (terrain == nullptr || klass == nullptr || terrain->GetGameObject() == nullptr)
        return nullptr;
    return GetComponentWrapperByScriptingClass(*terrain->GetGameObject(), klass);
}

void Terrain_MakeSureObjectIsAlive(zrt::Object* self)
{
    ScriptingWrapperToNative<MonoBehaviour>(self);
}

void* Terrain_Construct(zrt::Object* self)
{
    MonoBehaviour& behaviour = *ScriptingWrapperToNativeOrThrow<MonoBehaviour>(self);
    return new TerrainInstance(behaviour.GetGameObjectPtr());
}

void Terrain_Cleanup(zrt::Object*, void* terrainInstance)
{
    delete static_cast<TerrainInstance*>(terrainInstance);
}

int32_t Terrain_GetEditorRenderFlags(zrt::Object*, void* t)
{
    return TerrainOf(t).GetEditorRenderFlags();
}
void Terrain_SetEditorRenderFlags(zrt::Object*, void* t, int32_t flags)
{
    TerrainOf(t).SetEditorRenderFlags(flags);
}

zrt::Object* Terrain_Internal_GetTerrainData(zrt::Object*, void* t)
{
    return ScriptingObjectFromNative(TerrainOf(t).GetTerrainData());
}
void Terrain_Internal_SetTerrainData(zrt::Object*, void* t, zrt::Object* value)
{
    TerrainOf(t).SetTerrainData(PPtr<TerrainData>(GetInstanceIDFromScriptingWrapper(value)));
}

#define ZEMRA_TERRAIN_SETTING(Name, Type)                                                                    \
    Type Terrain_Internal_Get##Name(zrt::Object*, void* t)                                                   \
    {                                                                                                        \
        return TerrainOf(t).Get##Name();                                                                     \
    }                                                                                                        \
    void Terrain_Internal_Set##Name(zrt::Object*, void* t, Type value)                                       \
    {                                                                                                        \
        TerrainOf(t).Set##Name(value);                                                                       \
    }
ZEMRA_TERRAIN_SETTING(TreeDistance, float)
ZEMRA_TERRAIN_SETTING(TreeBillboardDistance, float)
ZEMRA_TERRAIN_SETTING(TreeCrossFadeLength, float)
ZEMRA_TERRAIN_SETTING(TreeMaximumFullLODCount, int32_t)
ZEMRA_TERRAIN_SETTING(DetailObjectDistance, float)
ZEMRA_TERRAIN_SETTING(DetailObjectDensity, float)
ZEMRA_TERRAIN_SETTING(HeightmapPixelError, float)
ZEMRA_TERRAIN_SETTING(HeightmapMaximumLOD, int32_t)
ZEMRA_TERRAIN_SETTING(LightmapIndex, int32_t)
#undef ZEMRA_TERRAIN_SETTING

float Terrain_Internal_GetBasemapDistance(zrt::Object*, void* t)
{
    return TerrainOf(t).GetBasemapDistance();
}
void Terrain_Internal_SetBasemapDistance(zrt::Object*, void* t, float value)
{
    TerrainOf(t).SetBasemapDistance(value);
}

int32_t Terrain_Internal_GetLightmapSize(zrt::Object*, void* t)
{
    return TerrainOf(t).GetLightmapSize();
}
// The size is read back only.
void Terrain_Internal_SetLightmapSize(zrt::Object*, void*, int32_t) {}

#define ZEMRA_TERRAIN_SWITCH(Name)                                                                           \
    int32_t Terrain_Internal_Get##Name(zrt::Object*, void* t)                                                \
    {                                                                                                        \
        return TerrainOf(t).Get##Name() ? 1 : 0;                                                             \
    }                                                                                                        \
    void Terrain_Internal_Set##Name(zrt::Object*, void* t, int32_t value)                                    \
    {                                                                                                        \
        TerrainOf(t).Set##Name(value != 0);                                                                  \
    }
ZEMRA_TERRAIN_SWITCH(CastShadows)
ZEMRA_TERRAIN_SWITCH(DrawTreesAndFoliage)
ZEMRA_TERRAIN_SWITCH(CollectDetailPatches)
#undef ZEMRA_TERRAIN_SWITCH

zrt::Object* Terrain_Internal_GetMaterialTemplate(zrt::Object*, void* t)
{
    return ScriptingObjectFromNative(TerrainOf(t).GetMaterialTemplate());
}
void Terrain_Internal_SetMaterialTemplate(zrt::Object*, void* t, zrt::Object* value)
{
    Material* material = ScriptingWrapperToNative<Material>(value);
    TerrainOf(t).SetMaterialTemplate(material != nullptr ? material->GetInstanceID() : 0);
}

float Terrain_INTERNAL_CALL_Internal_SampleHeight(zrt::Object*, void* t, const Vector3f* worldPosition)
{
    return TerrainOf(t).SampleHeight(*worldPosition);
}

void Terrain_Internal_ApplyDelayedHeightmapModification(zrt::Object*, void* t)
{
    TerrainOf(t).ApplyDelayedHeightmapModification();
}

void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(zrt::Object*, void* t, const TreeInstance* tree)
{
    TerrainOf(t).AddTreeInstance(*tree);
}

void Terrain_INTERNAL_CALL_Internal_RemoveTrees(zrt::Object*, void* t, const Vector2f* position, float radius,
                                                int32_t prototypeIndex)
{
    TerrainOf(t).RemoveTrees(*position, radius, prototypeIndex);
}

void Terrain_Internal_SetNeighbors(zrt::Object*, void* t, void* left, void* top, void* right, void* bottom)
{
    TerrainOf(t).SetNeighbors(static_cast<TerrainInstance*>(left), static_cast<TerrainInstance*>(top),
                              static_cast<TerrainInstance*>(right), static_cast<TerrainInstance*>(bottom));
}

Vector3f Terrain_Internal_GetPosition(zrt::Object*, void* t)
{
    return TerrainOf(t).GetPosition();
}

void Terrain_Internal_Flush(zrt::Object*, void* t)
{
    TerrainOf(t).Flush();
}

void Terrain_Internal_OnTerrainChanged(zrt::Object*, void* t, int32_t flags)
{
    TerrainOf(t).OnTerrainChanged(flags);
}

void Terrain_Internal_OnEnable(zrt::Object*, void* t)
{
    TerrainOf(t).OnEnable();
}

void Terrain_Internal_OnDisable(zrt::Object*, void* t)
{
    TerrainOf(t).OnDisable();
}

zrt::Object* Terrain_get_activeTerrain()
{
    TerrainManager* manager = GetTerrainManager();
    return manager != nullptr ? TerrainComponentOf(manager->GetActiveTerrain()) : nullptr;
}

ScriptingArrayPtr Terrain_get_activeTerrains()
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().terrain;
    if (klass == nullptr)
        return nullptr;
    std::vector<zrt::Object*> components;
    if (TerrainManager* manager = GetTerrainManager())
        for (TerrainInstance* terrain : manager->GetActiveTerrainList())
            components.push_back(TerrainComponentOf(terrain));
    return CreateScriptingArrayFromObjects(components.data(), components.size(), klass);
}

const EngineInternalCall kTerrainCalls[] = {
    ZEMRA_ENGINE_CALL(TerrainData, HasUser),
    ZEMRA_ENGINE_CALL(TerrainCollider, set_terrainData),
    ZEMRA_ENGINE_CALL(Terrain, MakeSureObjectIsAlive),
    ZEMRA_ENGINE_CALL(Terrain, Construct),
    ZEMRA_ENGINE_CALL(Terrain, Cleanup),
    ZEMRA_ENGINE_CALL(Terrain, GetEditorRenderFlags),
    ZEMRA_ENGINE_CALL(Terrain, SetEditorRenderFlags),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetTerrainData),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetTerrainData),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetTreeDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetTreeDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetTreeBillboardDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetTreeBillboardDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetTreeCrossFadeLength),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetTreeCrossFadeLength),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetTreeMaximumFullLODCount),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetTreeMaximumFullLODCount),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetDetailObjectDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetDetailObjectDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetDetailObjectDensity),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetDetailObjectDensity),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetHeightmapPixelError),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetHeightmapPixelError),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetHeightmapMaximumLOD),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetHeightmapMaximumLOD),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetBasemapDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetBasemapDistance),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetLightmapIndex),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetLightmapIndex),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetLightmapSize),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetLightmapSize),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetCastShadows),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetCastShadows),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetMaterialTemplate),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetMaterialTemplate),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetDrawTreesAndFoliage),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetDrawTreesAndFoliage),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetCollectDetailPatches),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetCollectDetailPatches),
    ZEMRA_ENGINE_CALL(Terrain, INTERNAL_CALL_Internal_SampleHeight),
    ZEMRA_ENGINE_CALL(Terrain, Internal_ApplyDelayedHeightmapModification),
    ZEMRA_ENGINE_CALL(Terrain, INTERNAL_CALL_Internal_AddTreeInstance),
    ZEMRA_ENGINE_CALL(Terrain, INTERNAL_CALL_Internal_RemoveTrees),
    ZEMRA_ENGINE_CALL(Terrain, Internal_SetNeighbors),
    ZEMRA_ENGINE_CALL(Terrain, Internal_GetPosition),
    ZEMRA_ENGINE_CALL(Terrain, Internal_Flush),
    ZEMRA_ENGINE_CALL(Terrain, Internal_OnTerrainChanged),
    ZEMRA_ENGINE_CALL(Terrain, Internal_OnEnable),
    ZEMRA_ENGINE_CALL(Terrain, Internal_OnDisable),
    ZEMRA_ENGINE_CALL(Terrain, get_activeTerrain),
    ZEMRA_ENGINE_CALL(Terrain, get_activeTerrains),
};
} // namespace

void AddTerrainInternalCalls()
{
    AddEngineInternalCallList(kTerrainCalls, std::size(kTerrainCalls));
}
} // namespace Zemra
