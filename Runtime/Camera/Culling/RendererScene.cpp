#include "Runtime/Camera/Culling/RendererScene.h"

#include "Runtime/Camera/Renderer.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
RendererScene* s_Scene = nullptr;
} // namespace

RendererScene& GetRendererScene()
{
    return *s_Scene;
}

bool HasRendererScene()
{
    return s_Scene != nullptr;
}

void CreateRendererScene()
{
    if (s_Scene == nullptr)
        s_Scene = new RendererScene();
}

void DestroyRendererScene()
{
    delete s_Scene;
    s_Scene = nullptr;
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
    m_PendingRemovals.clear();
    m_Nodes.clear();
    m_Bounds.clear();
    m_Visibility.clear();
    m_DirtyHandles.clear();
    m_LockCount = 0;
}

void RendererScene::SetPortalOpen(int index, bool open)
{
    if (index < 0 || index >= GetPortalCount())
    {
        ErrorString("Invalid portal index");
        return;
    }
    m_PortalOpen[static_cast<size_t>(index)] = open ? 1 : 0;
}

bool RendererScene::IsPortalOpen(int index) const
{
    return index >= 0 && index < GetPortalCount() && m_PortalOpen[static_cast<size_t>(index)] != 0;
}
