#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"

#include <algorithm>
#include <limits>

namespace Zemra
{
namespace
{
TerrainManager* gTerrainManagerInstance = nullptr;

bool AboveTerrainThreshold(float setting)
{
    return double(setting) > 0.001;
}
} // namespace

TerrainManager* GetTerrainManager()
{
    return gTerrainManagerInstance;
}

void CreateTerrainManager()
{
    if (gTerrainManagerInstance == nullptr)
    {
        gTerrainManagerInstance = new TerrainManager();
        SetITerrainManager(gTerrainManagerInstance);
    }
}

void DestroyTerrainManager()
{
    if (GetITerrainManager() == gTerrainManagerInstance)
        SetITerrainManager(nullptr);
    delete gTerrainManagerInstance;
    gTerrainManagerInstance = nullptr;
}

PhysicsKit::HeightField* TerrainManager::GetHeightField(Heightmap& heightmap)
{
    return heightmap.GetHeightField();
}

int32_t TerrainManager::GetPhysicMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetPhysicMaterialIndex();
}

Vector3f TerrainManager::GetTerrainSize(Heightmap& heightmap)
{
    return heightmap.GetTerrainSize();
}

bool TerrainManager::SampleTerrainHeight(Object* object, const Vector3f& terrainPosition,
                                         const Vector3f& worldPosition, float& outHeight)
{
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(TerrainData)))
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetTerrainSize();
    const float u = (worldPosition.x - terrainPosition.x) / size.x;
    const float v = (worldPosition.z - terrainPosition.z) / size.z;
    // Written so that a terrain without extent (NaN) is outside too.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    outHeight = terrainPosition.y + heightmap.InterpolateHeight(u, v);
    return true;
}

void TerrainManager::AddActiveTerrain(TerrainInstance* terrain)
{
    if (std::find(m_Enabled.begin(), m_Enabled.end(), terrain) == m_Enabled.end())
        m_Enabled.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    m_Enabled.erase(std::remove(m_Enabled.begin(), m_Enabled.end(), terrain), m_Enabled.end());
    m_Visible.erase(std::remove(m_Visible.begin(), m_Visible.end(), terrain), m_Visible.end());
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::SetLightmapIndexForAll(int32_t lightmapIndex)
{
    for (TerrainInstance* terrain : m_Enabled)
        terrain->SetLightmapIndex(lightmapIndex);
}

void TerrainManager::UnloadTerrainBuffers()
{
    for (TerrainInstance* terrain : m_Enabled)
        for (CameraRendererSet& set : terrain->GetRendererSets())
            if (set.patchRenderer)
                set.patchRenderer->UnloadBuffers();
}

void TerrainManager::ReloadTerrainBuffers()
{
    // Patch renderers make their buffers again when they next draw.
}

void TerrainManager::CollectTreeMeshesForCulling(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds)
{
    for (TerrainInstance* terrain : m_Enabled)
    {
        if (!(terrain->GetEditorRenderFlags() & kTerrainRenderTrees) || !terrain->GetDrawTreesAndFoliage() ||
            !AboveTerrainThreshold(terrain->GetTreeDistance()))
            continue;
        if (CameraRendererSet* set = terrain->GetRendererSetForCamera())
            if (set->treeRenderer)
                set->treeRenderer->CollectTreeMeshesForCulling(nodes, bounds);
    }
}

void TerrainManager::PrepareTerrainsForCamera(uint32_t cullingMask)
{
    m_Visible.clear();
    Camera* camera = RenderManagerExists() ? GetRenderManager().GetCurrentCamera() : nullptr;
    for (TerrainInstance* terrain : m_Enabled)
    {
        if ((cullingMask & (1u << (terrain->GetLayer() & 31))) == 0)
            continue;
        m_Visible.push_back(terrain);
        const Vector3f position = terrain->GetPosition();
        const Vector3f& last = terrain->GetLastPosition();
        if (position.x != last.x || position.y != last.y || position.z != last.z)
        {
            terrain->SetLastPosition(position);
            terrain->Flush();
        }
        terrain->CollectUnusedRendererSets();
        terrain->ApplyChangedFlags();
        CameraRendererSet* set = terrain->GetRendererSetForCamera();
        if (set == nullptr || camera == nullptr)
            continue;
        if (TerrainData* data = terrain->GetTerrainData())
            (void)data->GetSplatDatabase().UpdateBaseMapIfDirty();
        const int32_t flags = terrain->GetEditorRenderFlags();
        if (flags & kTerrainRenderHeightmap)
        {
            const float baseMapDistance = flags == kTerrainRenderHeightmap ? std::numeric_limits<float>::max()
                                                                           : terrain->GetBasemapDistance();
            set->patchRenderer->PrepareLOD(*camera, terrain->GetHeightmapMaximumLOD(),
                                           terrain->GetHeightmapPixelError(), baseMapDistance);
        }
    }
    auto drawsHeightmap = [](TerrainInstance* terrain)
    { return (terrain->GetEditorRenderFlags() & kTerrainRenderHeightmap) != 0; };
    auto patchRendererOf = [this](TerrainInstance* terrain) -> TerrainPatchRenderer*
    {
        if (terrain == nullptr || std::find(m_Visible.begin(), m_Visible.end(), terrain) == m_Visible.end())
            return nullptr;
        return terrain->FindPatchRendererForCamera();
    };
    for (TerrainInstance* terrain : m_Visible)
    {
        TerrainPatchRenderer* renderer = terrain->FindPatchRendererForCamera();
        if (renderer == nullptr || !drawsHeightmap(terrain))
            continue;
        renderer->SetPatchNeighbours(
            patchRendererOf(terrain->GetTopNeighbor()), patchRendererOf(terrain->GetRightNeighbor()),
            patchRendererOf(terrain->GetBottomNeighbor()), patchRendererOf(terrain->GetLeftNeighbor()));
    }
    for (TerrainInstance* terrain : m_Visible)
    {
        TerrainPatchRenderer* renderer = terrain->FindPatchRendererForCamera();
        if (renderer != nullptr && drawsHeightmap(terrain))
            renderer->EnforceNeighbourLevels();
    }
    for (TerrainInstance* terrain : m_Visible)
    {
        CameraRendererSet* set = terrain->GetRendererSetForCamera();
        if (set == nullptr || camera == nullptr)
            continue;
        const int32_t flags = terrain->GetEditorRenderFlags();
        const int32_t layer = int32_t(terrain->GetLayer());
        const std::vector<Light*> lights = LightManagerExists()
                                               ? GetLightManager().GetLights(kLightDirectional, layer)
                                               : std::vector<Light*>();
        if (flags & kTerrainRenderHeightmap)
            set->patchRenderer->QueuePatches(camera, layer, terrain->GetCastShadows(),
                                             terrain->GetMaterialTemplate());
        if ((flags & kTerrainRenderDetails) && terrain->GetDrawTreesAndFoliage() &&
            AboveTerrainThreshold(terrain->GetDetailObjectDistance()))
            set->detailRenderer->Render(*camera, layer, terrain->GetDetailObjectDistance(),
                                        terrain->GetDetailObjectDensity(),
                                        terrain->GetCollectDetailPatches());
        if ((flags & kTerrainRenderTrees) && terrain->GetDrawTreesAndFoliage() &&
            AboveTerrainThreshold(terrain->GetTreeDistance()))
            set->treeRenderer->Render(*camera, lights, layer, terrain->GetTreeBillboardDistance(),
                                      terrain->GetTreeDistance(), terrain->GetTreeCrossFadeLength());
    }
}
} // namespace Zemra
