#pragma once
// Terrain as game code sees it: the terrain component, which draws a terrain asset and keeps its
// settings in its stored fields, the terrain asset (which game objects draw it) and the collider
// that gives a terrain its physics shape. A null or destroyed object raises NullReferenceException.
//
// The component's native side (the terrain instance) is made on first use from the stored
// settings; every setting set later goes to both.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
// What changed in a terrain asset ("OnTerrainChanged" carries it).
enum class TerrainChangedFlags : int32_t
{
    NoChange = 0,
    Heightmap = 1,
    TreeInstances = 2,
    DelayedHeightmapUpdate = 4,
    FlushEverythingImmediately = 8,
    RemoveDirtyDetailsImmediately = 16,
    WillBeDestroyed = 256,
};
ZRT_ENUM(TerrainChangedFlags);

// What of a terrain is drawn.
enum class TerrainRenderFlags : int32_t
{
    heightmap = 1,
    trees = 2,
    details = 4,
    all = 7,
};
ZRT_ENUM(TerrainRenderFlags);

// One placed tree: position in the terrain's normalised space (x, z across it, y its height over
// the terrain's height), its scales, tints and tree prototype.
struct TreeInstance
{
    ZRT_STRUCT(TreeInstance)
    Vector3 position;
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    Color32 color;
    Color32 lightmapColor;
    int32_t index = 0;
    float temporaryDistance = 0.0f;
};

class TerrainData : public Object
{
    ZRT_CLASS(TerrainData, Object)
public:
    // True when the game object (null counts as itself) is among the terrains drawing this asset.
    [[nodiscard]] bool HasUser(GameObject* user);
};

class Terrain : public MonoBehaviour
{
    ZRT_CLASS(Terrain, MonoBehaviour)
public:
    // The terrain last enabled (null when it was disabled since) and every enabled terrain, in
    // the order they were enabled.
    static Terrain* activeTerrain();
    static zrt::Array<Terrain*>* activeTerrains();

    TerrainData* terrainData();
    void set_terrainData(TerrainData* value);
    float treeDistance();
    void set_treeDistance(float value);
    float treeBillboardDistance();
    void set_treeBillboardDistance(float value);
    float treeCrossFadeLength();
    void set_treeCrossFadeLength(float value);
    int32_t treeMaximumFullLODCount();
    void set_treeMaximumFullLODCount(int32_t value);
    float detailObjectDistance();
    void set_detailObjectDistance(float value);
    // Kept in 0..1.
    float detailObjectDensity();
    void set_detailObjectDensity(float value);
    float heightmapPixelError();
    void set_heightmapPixelError(float value);
    int32_t heightmapMaximumLOD();
    void set_heightmapMaximumLOD(int32_t value);
    float basemapDistance();
    void set_basemapDistance(float value);
    int32_t lightmapIndex();
    void set_lightmapIndex(int32_t value);
    // Read back only: the native side keeps its own.
    int32_t lightmapSize();
    void set_lightmapSize(int32_t value);
    [[nodiscard]] bool castShadows();
    void set_castShadows(bool value);
    Material* materialTemplate();
    void set_materialTemplate(Material* value);
    [[nodiscard]] bool drawTreesAndFoliage();
    void set_drawTreesAndFoliage(bool value);
    [[nodiscard]] bool collectDetailPatches();
    void set_collectDetailPatches(bool value);
    TerrainRenderFlags editorRenderFlags();
    void set_editorRenderFlags(TerrainRenderFlags value);

    // The height at a world position's x and z, relative to the terrain's own base.
    float SampleHeight(const Vector3& worldPosition);
    // Placed on the surface (the given height is not kept); a bad prototype index adds nothing.
    void AddTreeInstance(const TreeInstance& instance);
    // The trees of a prototype (-1: any) within the radius of a normalised position.
    void RemoveTrees(const Vector2& position, float radius, int32_t prototypeIndex);
    // After heights changed: recomputes the changed patches and re-places the trees.
    void ApplyDelayedHeightmapModification();
    // The terrains on each side, for seamless borders (null: none).
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Vector3 GetPosition();
    // Drops everything drawn so far; it is made again when next drawn.
    void Flush();

    // Messages.
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnTerrainChanged(TerrainChangedFlags flags);

    // Stored.
    TerrainData* m_TerrainData = nullptr;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int32_t m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    float m_HeightmapPixelError = 5.0f;
    float m_SplatMapDistance = 1000.0f;
    int32_t m_HeightmapMaximumLOD = 0;
    bool m_CastShadows = true;
    int32_t m_LightmapIndex = -1;
    int32_t m_LightmapSize = 1024;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    Material* m_MaterialTemplate = nullptr;
    // Run time: the native terrain instance, made on first use.
    void* m_TerrainInstance = nullptr;

private:
    // The native instance, made and given the stored settings when there is none yet.
    void* InstanceObject();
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
