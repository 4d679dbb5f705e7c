#pragma once
// The native side of a terrain component: its settings as the renderers read them, the links to
// the four neighbouring terrains, the changes a terrain edit raised and not yet applied, and one
// set of renderers (patches, trees, details) per camera that has drawn it.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainDetailRenderer.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class Material;

namespace Zemra
{
class Camera;
class GameObject;

enum TerrainRenderFlags : int32_t
{
    kTerrainRenderHeightmap = 1,
    kTerrainRenderTrees = 2,
    kTerrainRenderDetails = 4,
    kTerrainRenderAll = 7,
};

struct CameraRendererSet
{
    Camera* camera = nullptr;
    std::unique_ptr<TerrainPatchRenderer> patchRenderer;
    std::unique_ptr<TerrainTreeRenderer> treeRenderer;
    std::unique_ptr<TerrainDetailRenderer> detailRenderer;
    int32_t lastUsedFrame = 0;

    // Trees first, then patches, then details.
    void DestroyRenderers();
};

class TerrainInstance
{
public:
    explicit TerrainInstance(GameObject* gameObject) : m_GameObject(gameObject) {}
    ~TerrainInstance() { Flush(); }
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    GameObject* GetGameObject() const { return m_GameObject; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }
    PPtr<TerrainData> GetTerrainDataPPtr() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> data) { m_TerrainData = data; }
    Material* GetMaterialTemplate() const;
    void SetMaterialTemplate(int32_t instanceId) { m_MaterialTemplate = instanceId; }

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    void SetLastPosition(const Vector3f& position) { m_LastPosition = position; }
    // The world position of the game object's transform (zero without one).
    Vector3f GetPosition() const;
    uint32_t GetLayer() const;

    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    int32_t GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int32_t value) { m_HeightmapMaximumLOD = value; }
    float GetBasemapDistance() const { return m_BasemapDistance; }
    void SetBasemapDistance(float value) { m_BasemapDistance = value; }
    int32_t GetLightmapIndex() const { return m_LightmapIndex; }
    // Also reaches every renderer of every set.
    void SetLightmapIndex(int32_t index);
    int32_t GetLightmapSize() const { return m_LightmapSize; }
    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    void SetTreeBillboardDistance(float value) { m_TreeBillboardDistance = value; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    void SetTreeCrossFadeLength(float value) { m_TreeCrossFadeLength = value; }
    int32_t GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeMaximumFullLODCount(int32_t value) { m_TreeMaximumFullLODCount = value; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Kept in [0, 1]; a change rebuilds every set's details.
    void SetDetailObjectDensity(float value);
    [[nodiscard]] bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    [[nodiscard]] bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    void SetDrawTreesAndFoliage(bool value) { m_DrawTreesAndFoliage = value; }
    [[nodiscard]] bool GetCollectDetailPatches() const { return m_CollectDetailPatches; }
    void SetCollectDetailPatches(bool value) { m_CollectDetailPatches = value; }
    int32_t GetEditorRenderFlags() const { return m_EditorRenderFlags; }
    void SetEditorRenderFlags(int32_t flags) { m_EditorRenderFlags = flags; }
    int32_t GetChangedFlags() const { return m_ChangedFlags; }

    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                      TerrainInstance* bottom);
    TerrainInstance* GetLeftNeighbor() const { return m_Left; }
    TerrainInstance* GetRightNeighbor() const { return m_Right; }
    TerrainInstance* GetTopNeighbor() const { return m_Top; }
    TerrainInstance* GetBottomNeighbor() const { return m_Bottom; }

    // The set of the render manager's current camera; none when that camera does not see the
    // terrain's layer or (creating) when the terrain data does not resolve.
    CameraRendererSet* GetRendererSetForCamera();
    TerrainPatchRenderer* FindPatchRendererForCamera();
    // Drops the sets whose camera is gone or which were not fetched for more than 100 frames.
    void CollectUnusedRendererSets();
    void Flush();
    const std::vector<CameraRendererSet>& GetRendererSets() const { return m_RendererSets; }
    std::vector<CameraRendererSet>& GetRendererSets() { return m_RendererSets; }

    void OnTerrainChanged(int32_t flags);
    void ApplyChangedFlags();
    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(const TreeInstance& tree);
    void RemoveTrees(const Vector2f& position, float radius, int32_t prototypeIndex);
    // Height at a world position relative to the terrain's own base.
    float SampleHeight(const Vector3f& worldPosition) const;

    void OnEnable();
    void OnDisable();

private:
    static Camera* CurrentCamera();
    [[nodiscard]] bool SeesLayer(const Camera& camera) const;

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_LastPosition{0, 0, 0};
    GameObject* m_GameObject;
    float m_HeightmapPixelError = 5.0f;
    int32_t m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    int32_t m_LightmapIndex = -1;
    int32_t m_LightmapSize = 1024;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int32_t m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    int32_t m_MaterialTemplate = 0;
    TerrainInstance* m_Left = nullptr;
    TerrainInstance* m_Right = nullptr;
    TerrainInstance* m_Bottom = nullptr;
    TerrainInstance* m_Top = nullptr;
    int32_t m_EditorRenderFlags = kTerrainRenderAll;
    int32_t m_ChangedFlags = 0;
    std::vector<CameraRendererSet> m_RendererSets;
};
} // namespace Zemra
