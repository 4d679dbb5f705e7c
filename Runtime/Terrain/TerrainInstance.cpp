#include "Runtime/Terrain/TerrainInstance.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>

namespace Zemra
{
void CameraRendererSet::DestroyRenderers()
{
    treeRenderer.reset();
    patchRenderer.reset();
    detailRenderer.reset();
}

Material* TerrainInstance::GetMaterialTemplate() const
{
    return static_cast<Material*>(PPtr<Material>(m_MaterialTemplate));
}

Vector3f TerrainInstance::GetPosition() const
{
    if (m_GameObject == nullptr)
        return Vector3f(0, 0, 0);
    Transform* transform = m_GameObject->QueryTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

uint32_t TerrainInstance::GetLayer() const
{
    return m_GameObject != nullptr ? m_GameObject->GetLayer() : 0;
}

void TerrainInstance::SetLightmapIndex(int32_t index)
{
    m_LightmapIndex = index;
    for (CameraRendererSet& set : m_RendererSets)
    {
        set.patchRenderer->SetLightmapIndex(index);
        set.treeRenderer->SetLightmapIndex(index);
        set.detailRenderer->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = clamped;
    for (CameraRendererSet& set : m_RendererSets)
        set.detailRenderer->ReloadAllDetails();
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

Camera* TerrainInstance::CurrentCamera()
{
    return RenderManagerExists() ? GetRenderManager().GetCurrentCamera() : nullptr;
}

bool TerrainInstance::SeesLayer(const Camera& camera) const
{
    return (camera.GetCullingMask() & (1u << (GetLayer() & 31))) != 0;
}

TerrainPatchRenderer* TerrainInstance::FindPatchRendererForCamera()
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr || !SeesLayer(*camera))
        return nullptr;
    for (CameraRendererSet& set : m_RendererSets)
        if (set.camera == camera)
            return set.patchRenderer.get();
    return nullptr;
}

CameraRendererSet* TerrainInstance::GetRendererSetForCamera()
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr || !SeesLayer(*camera))
        return nullptr;
    TimeManager* time = GetTimeManagerPtr();
    const int32_t frame = time != nullptr ? time->GetFrameCount() : 0;
    for (CameraRendererSet& set : m_RendererSets)
    {
        if (set.camera != camera)
            continue;
        if (set.patchRenderer->GetTerrainData() != nullptr)
        {
            set.lastUsedFrame = frame;
            return &set;
        }
        // The asset this set was made for is gone: every set is rebuilt.
        Flush();
        break;
    }
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return nullptr;
    const Vector3f position = GetPosition();
    CameraRendererSet& set = m_RendererSets.emplace_back();
    set.camera = camera;
    set.patchRenderer = std::make_unique<TerrainPatchRenderer>(m_TerrainData, position, m_LightmapIndex);
    set.treeRenderer =
        std::make_unique<TerrainTreeRenderer>(&data->GetTreeDatabase(), position, m_LightmapIndex);
    set.detailRenderer = std::make_unique<TerrainDetailRenderer>(m_TerrainData, m_LightmapIndex, position);
    set.lastUsedFrame = frame;
    return &set;
}

void TerrainInstance::CollectUnusedRendererSets()
{
    TimeManager* time = GetTimeManagerPtr();
    const int32_t frame = time != nullptr ? time->GetFrameCount() : 0;
    auto unused = [frame](CameraRendererSet& set)
    {
        if (set.camera != nullptr && uint32_t(frame) - uint32_t(set.lastUsedFrame) <= 100u)
            return false;
        set.DestroyRenderers();
        return true;
    };
    m_RendererSets.erase(std::remove_if(m_RendererSets.begin(), m_RendererSets.end(), unused),
                         m_RendererSets.end());
}

void TerrainInstance::Flush()
{
    for (CameraRendererSet& set : m_RendererSets)
        set.DestroyRenderers();
    std::vector<CameraRendererSet>().swap(m_RendererSets);
}

void TerrainInstance::OnTerrainChanged(int32_t flags)
{
    if (flags & kTerrainChangedRemoveDirtyDetailsImmediately)
        for (CameraRendererSet& set : m_RendererSets)
            set.detailRenderer->RemoveDirtyDetails();
    if (flags & kTerrainChangedFlushEverythingImmediately)
    {
        Flush();
        return;
    }
    m_ChangedFlags |= flags;
}

void TerrainInstance::ApplyChangedFlags()
{
    if (m_ChangedFlags & kTerrainChangedDelayedHeightmapUpdate)
        for (CameraRendererSet& set : m_RendererSets)
            set.patchRenderer->ReloadPrecomputedErrors();
    if (m_ChangedFlags & (kTerrainChangedHeightmap | kTerrainChangedTreeInstances))
        for (CameraRendererSet& set : m_RendererSets)
            set.treeRenderer->ReloadTrees();
    if (m_ChangedFlags & kTerrainChangedHeightmap)
    {
        for (CameraRendererSet& set : m_RendererSets)
            set.detailRenderer->ReloadAllDetails();
        for (CameraRendererSet& set : m_RendererSets)
            set.patchRenderer->ReloadAll();
    }
    m_ChangedFlags = 0;
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    std::vector<int32_t> refreshed;
    data->GetHeightmap().RefreshInvalidPatches(refreshed);
    if (refreshed.empty())
        return;
    data->GetTreeDatabase().RecalculateTreePositions();
    for (CameraRendererSet& set : m_RendererSets)
    {
        set.patchRenderer->ReloadPrecomputedErrors();
        set.patchRenderer->ReloadBounds();
        set.detailRenderer->ReloadAllDetails();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    const bool hadTrees = !trees.GetInstances().empty();
    if (!trees.AddTree(tree) || m_RendererSets.empty())
        return;
    for (CameraRendererSet& set : m_RendererSets)
    {
        if (hadTrees)
        {
            set.treeRenderer->InjectTree();
        }
        else
        {
            // The new renderer replaces (and so destroys) the one made before there were trees.
            set.treeRenderer = std::make_unique<TerrainTreeRenderer>(&trees, GetPosition(), m_LightmapIndex);
        }
    }
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int32_t prototypeIndex)
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const int32_t removed =
        data->GetTreeDatabase().RemoveTrees(position.x, position.y, prototypeIndex, radius);
    if (removed == 0 || m_RendererSets.empty())
        return;
    for (CameraRendererSet& set : m_RendererSets)
        set.treeRenderer->ReloadTrees();
}

float TerrainInstance::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return 0.0f;
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f position = GetPosition();
    const Vector3f size = heightmap.GetTerrainSize();
    return heightmap.InterpolateHeight((worldPosition.x - position.x) / size.x,
                                       (worldPosition.z - position.z) / size.z);
}

void TerrainInstance::OnEnable()
{
    if (TerrainData* data = m_TerrainData)
        data->AddUser(m_GameObject);
    if (TerrainManager* manager = GetTerrainManager())
        manager->AddActiveTerrain(this);
}

void TerrainInstance::OnDisable()
{
    if (TerrainManager* manager = GetTerrainManager())
        manager->RemoveTerrain(this);
    if (TerrainData* data = m_TerrainData)
        data->RemoveUser(m_GameObject);
    Flush();
}
} // namespace Zemra
