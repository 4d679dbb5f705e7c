#include "scripting-api/ZemraEngine/Terrain.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(TerrainChangedFlags, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(TerrainRenderFlags, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_STRUCT(TreeInstance, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(position);
    ZRT_FIELD(widthScale);
    ZRT_FIELD(heightScale);
    ZRT_FIELD(color);
    ZRT_FIELD(lightmapColor);
    ZRT_FIELD(index);
    ZRT_FIELD(temporaryDistance);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TerrainData, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Terrain, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_TerrainData);
    ZRT_FIELD(m_TreeDistance);
    ZRT_FIELD(m_TreeBillboardDistance);
    ZRT_FIELD(m_TreeCrossFadeLength);
    ZRT_FIELD(m_TreeMaximumFullLODCount);
    ZRT_FIELD(m_DetailObjectDistance);
    ZRT_FIELD(m_DetailObjectDensity);
    ZRT_FIELD(m_HeightmapPixelError);
    ZRT_FIELD(m_SplatMapDistance);
    ZRT_FIELD(m_HeightmapMaximumLOD);
    ZRT_FIELD(m_CastShadows);
    ZRT_FIELD(m_LightmapIndex);
    ZRT_FIELD(m_LightmapSize);
    ZRT_FIELD(m_DrawTreesAndFoliage);
    ZRT_FIELD(m_CollectDetailPatches);
    ZRT_FIELD(m_MaterialTemplate);
    ZRT_FIELD(m_TerrainInstance).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnTerrainChanged);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TerrainCollider, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterTerrainClasses()
{
    zrt::RegisterClasses<TerrainData, Terrain, TerrainCollider>();
    zrt::ClassOf<TerrainChangedFlags>();
    zrt::ClassOf<TerrainRenderFlags>();
    zrt::ClassOf<TreeInstance>();
    // activeTerrains answers an array of this C++ type.
    zrt::ClassOf<zrt::Array<Terrain*>>();
}

bool TerrainData::HasUser(GameObject* user)
{
    return EngineCall<"TerrainData::HasUser", int32_t(TerrainData*, GameObject*)>(this, user) != 0;
}

Terrain* Terrain::activeTerrain()
{
    return static_cast<Terrain*>(EngineCall<"Terrain::get_activeTerrain", zrt::Object*()>());
}

zrt::Array<Terrain*>* Terrain::activeTerrains()
{
    return static_cast<zrt::Array<Terrain*>*>(EngineCall<"Terrain::get_activeTerrains", zrt::ArrayBase*()>());
}

void* Terrain::InstanceObject()
{
    if (m_TerrainInstance != nullptr)
        return m_TerrainInstance;
    EngineCall<"Terrain::MakeSureObjectIsAlive", void(Terrain*)>(this);
    m_TerrainInstance = EngineCall<"Terrain::Construct", void*(Terrain*)>(this);
    // The stored settings, in the order the native side expects them.
    set_terrainData(m_TerrainData);
    set_treeDistance(m_TreeDistance);
    set_treeBillboardDistance(m_TreeBillboardDistance);
    set_treeCrossFadeLength(m_TreeCrossFadeLength);
    set_treeMaximumFullLODCount(m_TreeMaximumFullLODCount);
    set_detailObjectDistance(m_DetailObjectDistance);
    set_detailObjectDensity(m_DetailObjectDensity);
    set_heightmapPixelError(m_HeightmapPixelError);
    set_basemapDistance(m_SplatMapDistance);
    set_heightmapMaximumLOD(m_HeightmapMaximumLOD);
    set_castShadows(m_CastShadows);
    set_lightmapIndex(m_LightmapIndex);
    set_lightmapSize(m_LightmapSize);
    set_drawTreesAndFoliage(m_DrawTreesAndFoliage);
    set_collectDetailPatches(m_CollectDetailPatches);
    set_materialTemplate(m_MaterialTemplate);
    return m_TerrainInstance;
}

TerrainData* Terrain::terrainData()
{
    return static_cast<TerrainData*>(
        EngineCall<"Terrain::Internal_GetTerrainData", zrt::Object*(Terrain*, void*)>(this,
                                                                                      InstanceObject()));
}

void Terrain::set_terrainData(TerrainData* value)
{
    m_TerrainData = value;
    EngineCall<"Terrain::Internal_SetTerrainData", void(Terrain*, void*, TerrainData*)>(
        this, InstanceObject(), value);
}

// A setting kept in a stored field and in the native instance.
#define ZEMRA_API_TERRAIN_SETTING(Property, Name, Type, Field)                                               \
    Type Terrain::Property()                                                                                 \
    {                                                                                                        \
        return EngineCall<"Terrain::Internal_Get" #Name, Type(Terrain*, void*)>(this, InstanceObject());     \
    }                                                                                                        \
    void Terrain::set_##Property(Type value)                                                                 \
    {                                                                                                        \
        Field = value;                                                                                       \
        EngineCall<"Terrain::Internal_Set" #Name, void(Terrain*, void*, Type)>(this, InstanceObject(),       \
                                                                               value);                       \
    }
ZEMRA_API_TERRAIN_SETTING(treeDistance, TreeDistance, float, m_TreeDistance)
ZEMRA_API_TERRAIN_SETTING(treeBillboardDistance, TreeBillboardDistance, float, m_TreeBillboardDistance)
ZEMRA_API_TERRAIN_SETTING(treeCrossFadeLength, TreeCrossFadeLength, float, m_TreeCrossFadeLength)
ZEMRA_API_TERRAIN_SETTING(treeMaximumFullLODCount, TreeMaximumFullLODCount, int32_t,
                          m_TreeMaximumFullLODCount)
ZEMRA_API_TERRAIN_SETTING(detailObjectDistance, DetailObjectDistance, float, m_DetailObjectDistance)
ZEMRA_API_TERRAIN_SETTING(detailObjectDensity, DetailObjectDensity, float, m_DetailObjectDensity)
ZEMRA_API_TERRAIN_SETTING(heightmapPixelError, HeightmapPixelError, float, m_HeightmapPixelError)
ZEMRA_API_TERRAIN_SETTING(heightmapMaximumLOD, HeightmapMaximumLOD, int32_t, m_HeightmapMaximumLOD)
ZEMRA_API_TERRAIN_SETTING(basemapDistance, BasemapDistance, float, m_SplatMapDistance)
ZEMRA_API_TERRAIN_SETTING(lightmapIndex, LightmapIndex, int32_t, m_LightmapIndex)
ZEMRA_API_TERRAIN_SETTING(lightmapSize, LightmapSize, int32_t, m_LightmapSize)
#undef ZEMRA_API_TERRAIN_SETTING

// A switch: the native side takes and answers it as a 32-bit integer.
#define ZEMRA_API_TERRAIN_SWITCH(Property, Name, Field)                                                      \
    bool Terrain::Property()                                                                                 \
    {                                                                                                        \
        return EngineCall<"Terrain::Internal_Get" #Name, int32_t(Terrain*, void*)>(this,                     \
                                                                                   InstanceObject()) != 0;   \
    }                                                                                                        \
    void Terrain::set_##Property(bool value)                                                                 \
    {                                                                                                        \
        Field = value;                                                                                       \
        EngineCall<"Terrain::Internal_Set" #Name, void(Terrain*, void*, int32_t)>(this, InstanceObject(),    \
                                                                                  value ? 1 : 0);            \
    }
ZEMRA_API_TERRAIN_SWITCH(castShadows, CastShadows, m_CastShadows)
ZEMRA_API_TERRAIN_SWITCH(drawTreesAndFoliage, DrawTreesAndFoliage, m_DrawTreesAndFoliage)
ZEMRA_API_TERRAIN_SWITCH(collectDetailPatches, CollectDetailPatches, m_CollectDetailPatches)
#undef ZEMRA_API_TERRAIN_SWITCH

Material* Terrain::materialTemplate()
{
    return static_cast<Material*>(
        EngineCall<"Terrain::Internal_GetMaterialTemplate", zrt::Object*(Terrain*, void*)>(this,
                                                                                           InstanceObject()));
}

void Terrain::set_materialTemplate(Material* value)
{
    m_MaterialTemplate = value;
    EngineCall<"Terrain::Internal_SetMaterialTemplate", void(Terrain*, void*, Material*)>(
        this, InstanceObject(), value);
}

TerrainRenderFlags Terrain::editorRenderFlags()
{
    return TerrainRenderFlags(
        EngineCall<"Terrain::GetEditorRenderFlags", int32_t(Terrain*, void*)>(this, InstanceObject()));
}

void Terrain::set_editorRenderFlags(TerrainRenderFlags value)
{
    EngineCall<"Terrain::SetEditorRenderFlags", void(Terrain*, void*, int32_t)>(this, InstanceObject(),
                                                                                int32_t(value));
}

float Terrain::SampleHeight(const Vector3& worldPosition)
{
    return EngineCall<"Terrain::INTERNAL_CALL_Internal_SampleHeight", float(Terrain*, void*, const Vector3*)>(
        this, InstanceObject(), &worldPosition);
}

void Terrain::AddTreeInstance(const TreeInstance& instance)
{
    EngineCall<"Terrain::INTERNAL_CALL_Internal_AddTreeInstance", void(Terrain*, void*, const TreeInstance*)>(
        this, InstanceObject(), &instance);
}

void Terrain::RemoveTrees(const Vector2& position, float radius, int32_t prototypeIndex)
{
    EngineCall<"Terrain::INTERNAL_CALL_Internal_RemoveTrees",
               void(Terrain*, void*, const Vector2*, float, int32_t)>(this, InstanceObject(), &position,
                                                                      radius, prototypeIndex);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    EngineCall<"Terrain::Internal_ApplyDelayedHeightmapModification", void(Terrain*, void*)>(
        this, InstanceObject());
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    auto instanceOf = [](Terrain* terrain)
    { return terrain != nullptr ? terrain->InstanceObject() : nullptr; };
    EngineCall<"Terrain::Internal_SetNeighbors", void(Terrain*, void*, void*, void*, void*, void*)>(
        this, InstanceObject(), instanceOf(left), instanceOf(top), instanceOf(right), instanceOf(bottom));
}

Vector3 Terrain::GetPosition()
{
    return EngineCall<"Terrain::Internal_GetPosition", Vector3(Terrain*, void*)>(this, InstanceObject());
}

void Terrain::Flush()
{
    EngineCall<"Terrain::Internal_Flush", void(Terrain*, void*)>(this, InstanceObject());
}

void Terrain::OnEnable()
{
    EngineCall<"Terrain::Internal_OnEnable", void(Terrain*, void*)>(this, InstanceObject());
}

void Terrain::OnDisable()
{
    EngineCall<"Terrain::Internal_OnDisable", void(Terrain*, void*)>(this, InstanceObject());
}

void Terrain::OnDestroy()
{
    // Never drawn: nothing to take down.
    if (m_TerrainInstance == nullptr)
        return;
    OnDisable();
    EngineCall<"Terrain::Cleanup", void(Terrain*, void*)>(this, m_TerrainInstance);
    m_TerrainInstance = nullptr;
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    EngineCall<"Terrain::Internal_OnTerrainChanged", void(Terrain*, void*, int32_t)>(this, InstanceObject(),
                                                                                     int32_t(flags));
}

void TerrainCollider::set_terrainData(TerrainData* value)
{
    EngineCall<"TerrainCollider::set_terrainData", void(TerrainCollider*, TerrainData*)>(this, value);
}
} // namespace ZemraEngine
