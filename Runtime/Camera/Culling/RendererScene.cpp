#include "Runtime/Camera/Culling/RendererScene.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "base/Utilities/Log.h"
#include "platform/occlusion-kit/OcclusionKit.h"

#include <algorithm>

namespace
{
// The kit's work area for one visibility walk.
constexpr size_t kOcclusionQueryWorkBytes = 102400;
} // namespace

RendererScene::RendererScene() = default;

RendererScene::~RendererScene()
{
    CleanupOcclusion();
}

int32_t RendererScene::GetStaticNodeCount() const
{
    return m_BakedData != nullptr ? m_BakedData->GetObjectCount() : 0;
}

RendererScene& GetRendererScene()
{
    return *Zemra::GetRenderingState()->rendererScene;
}

bool HasRendererScene()
{
    Zemra::RenderingState* area = Zemra::GetRenderingState();
    return area != nullptr && area->rendererScene != nullptr;
}

void CreateRendererScene()
{
    Zemra::RenderingState* area = Zemra::EnsureRenderingState();
    if (area != nullptr && area->rendererScene == nullptr)
        area->rendererScene = std::make_unique<RendererScene>();
}

void DestroyRendererScene()
{
    if (Zemra::RenderingState* area = Zemra::GetRenderingState())
        area->rendererScene.reset();
}

Zemra::Renderer* RendererScene::GetRenderer(SceneHandle handle) const
{
    return static_cast<Zemra::Renderer*>(m_Nodes[handle].renderer);
}

SceneHandle RendererScene::AddRenderer(Zemra::Renderer& renderer)
{
    if (m_LockCount > 0)
        return kInvalidSceneHandle;
    const AABB bounds = renderer.GetWorldAABB();
    return AddNode(&renderer, static_cast<int32_t>(renderer.GetLayer()), bounds);
}

SceneHandle RendererScene::AddNode(Zemra::Renderer* renderer, int32_t layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return static_cast<SceneHandle>(m_Nodes.size() - 1);
}

Zemra::Renderer* RendererScene::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    Zemra::Renderer* removed = GetRenderer(handle);
    if (m_LockCount > 0)
    {
        m_PendingRemovals.push_back(handle);
        m_Nodes[handle].disabled = 1;
        return removed;
    }
    // A static node keeps its slot: baked object `handle` stays there, without renderer.
    if (handle < GetStaticNodeCount())
    {
        m_Visibility[handle] = 0;
        m_Nodes[handle].renderer = nullptr;
        m_Nodes[handle].dirtyQueued = 0;
        return removed;
    }
    const SceneHandle last = GetNodeCount() - 1;
    if (handle != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last];
        if (m_Nodes[handle].dirtyQueued != 0)
            m_DirtyHandles.push_back(handle);
        GetRenderer(handle)->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return removed;
}

void RendererScene::QueueDirty(SceneHandle handle)
{
    SceneNode& node = m_Nodes[handle];
    if (node.dirtyQueued != 0)
        return;
    node.dirtyQueued = 1;
    m_DirtyHandles.push_back(handle);
}

void RendererScene::ApplyDirtyBounds()
{
    for (SceneHandle handle : m_DirtyHandles)
    {
        if (handle >= GetNodeCount() || m_Nodes[handle].dirtyQueued == 0)
            continue;
        SceneNode& node = m_Nodes[handle];
        if (node.renderer != nullptr)
            m_Bounds[handle] = GetRenderer(handle)->GetWorldAABB();
        node.dirtyQueued = 0;
    }
    m_DirtyHandles.clear();
}

void RendererScene::ApplyPendingRemovals()
{
    std::vector<int32_t> pending;
    pending.swap(m_PendingRemovals);
    std::sort(pending.begin(), pending.end());
    // Highest first, so that moving the last node never invalidates a handle still due.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        Zemra::Renderer* renderer = RemoveRenderer(*it);
        (void)renderer;
    }
}

void RendererScene::NotifyBecameVisible(const std::vector<int32_t>& visible)
{
    for (int32_t index : visible)
        if (index >= 0 && index < GetNodeCount())
            m_Visibility[index] |= kVisibleThisFrame;
    LockAddRemove(true);
    for (int32_t index = 0; index < GetNodeCount(); ++index)
        if (m_Visibility[index] == kVisibleThisFrame && m_Nodes[index].renderer != nullptr)
        {
            m_Visibility[index] |= kBecameVisibleSent;
            GetRenderer(index)->RendererBecameVisible();
        }
    LockAddRemove(false);
}

void RendererScene::UpdatePendingNodes()
{
    for (int32_t index = 0; index < GetNodeCount(); ++index)
        if (m_Visibility[index] == kVisibleLastFrame && m_Nodes[index].renderer != nullptr)
            GetRenderer(index)->RendererBecameInvisible();
    for (uint8_t& flags : m_Visibility)
        flags = static_cast<uint8_t>((flags & kVisibleThisFrame) << 1);
}

void RendererScene::Clear()
{
    CleanupOcclusion();
    m_RebuildRequested = false;
    m_PendingRemovals.clear();
    m_Nodes.clear();
    m_Bounds.clear();
    m_Visibility.clear();
    m_DirtyHandles.clear();
    m_LockCount = 0;
}

void RendererScene::SwapNodes(SceneHandle a, SceneHandle b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    if (m_Nodes[a].renderer != nullptr)
        GetRenderer(a)->SetSceneHandle(a);
    if (m_Nodes[b].renderer != nullptr)
        GetRenderer(b)->SetSceneHandle(b);
}

void RendererScene::RequestOcclusionRebuild()
{
    CleanupOcclusion();
    m_RebuildRequested = true;
}

void RendererScene::RebuildOcclusionIfNeeded()
{
    if (!m_RebuildRequested)
        return;
    m_RebuildRequested = false;
    InitializeOcclusion();
}

void RendererScene::InitializeOcclusion()
{
    ApplyDirtyBounds();
    CleanupOcclusion();
    SceneSettings* settings = GetSceneSettings();
    const OcclusionKit::VisibilityData* data = settings != nullptr ? settings->GetBakedData() : nullptr;
    if (data == nullptr)
        return;
    const std::vector<PPtr<Zemra::Renderer>>& renderers = settings->GetPVSObjects();
    // Each baked object gets the node of the renderer it stands for, or a placeholder.
    for (int32_t object = 0; object < data->GetObjectCount(); ++object)
    {
        const int32_t user = data->GetObjectUserIndex(object);
        Zemra::Renderer* renderer = user >= 0 && size_t(user) < renderers.size()
                                        ? static_cast<Zemra::Renderer*>(renderers[size_t(user)])
                                        : nullptr;
        SceneHandle handle = renderer != nullptr ? renderer->GetSceneHandle() : kInvalidSceneHandle;
        // A renderer two baked objects name stands at the first; the second gets a placeholder.
        if (handle < 0 || handle >= GetNodeCount() || m_Nodes[handle].renderer != renderer ||
            m_Nodes[handle].bakedIndex != -1)
            handle = AddNode(nullptr, 0, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        m_Nodes[handle].bakedIndex = object;
    }
    // Baked object i to handle i.
    for (SceneHandle position = 0; position < GetNodeCount(); ++position)
        while (m_Nodes[position].bakedIndex != -1 && m_Nodes[position].bakedIndex != position)
            SwapNodes(position, m_Nodes[position].bakedIndex);
    m_BakedData = data;
    m_Query = std::make_unique<OcclusionKit::Query>(*data, kOcclusionQueryWorkBytes);

    const std::vector<PPtr<Zemra::OcclusionPortal>>& portals = settings->GetPVSPortals();
    if (data->GetGateCount() == 0 || portals.empty())
        return;
    m_GateCount = data->GetGateCount();
    m_GateStates.assign(data->GetGateStateWords(), 0);
    m_Query->SetGateStates(m_GateStates.data());
    for (int32_t gate = 0; gate < m_GateCount; ++gate)
    {
        const int64_t index = int64_t(data->GetGateUserIndex(gate)) - int64_t(renderers.size());
        Zemra::OcclusionPortal* portal = index >= 0 && size_t(index) < portals.size()
                                             ? static_cast<Zemra::OcclusionPortal*>(portals[size_t(index)])
                                             : nullptr;
        if (portal == nullptr)
            continue;
        portal->SetPortalIndex(gate);
        SetPortalOpen(gate, portal->IsOpenOrInactive());
    }
}

void RendererScene::CleanupOcclusion()
{
    m_BakedData = nullptr;
    m_Query.reset();
    m_GateStates.clear();
    m_GateCount = 0;
    for (SceneNode& node : m_Nodes)
        node.bakedIndex = -1;
    // Placeholders go; every node is dynamic now, so each removal moves the last one in.
    for (SceneHandle handle = 0; handle < GetNodeCount();)
        if (m_Nodes[handle].renderer == nullptr && m_Nodes[handle].disabled == 0)
        {
            const Zemra::Renderer* removed = RemoveRenderer(handle);
            (void)removed;
        }
        else
            ++handle;
}

void RendererScene::SetPortalOpen(int index, bool open)
{
    if (m_Query == nullptr)
        return;
    if (index < 0 || index >= m_GateCount)
    {
        ErrorString("Invalid portal index");
        return;
    }
    uint32_t& word = m_GateStates[size_t(index) / 32];
    const uint32_t bit = 1u << (uint32_t(index) % 32);
    word = open ? word | bit : word & ~bit;
}

bool RendererScene::IsPortalOpen(int index) const
{
    if (index < 0 || index >= m_GateCount)
        return true;
    return (m_GateStates[size_t(index) / 32] >> (uint32_t(index) % 32) & 1u) != 0;
}
