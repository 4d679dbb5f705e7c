#pragma once
// The one registry of renderers that take part in culling. A registered renderer holds
// a SceneHandle, the index of its node; nodes, bounds and visibility flags are parallel
// packed arrays. While the lock count is above 0 (culling callbacks run) additions are
// refused and removals deferred. Baked occlusion data is not bound: every node is
// dynamic. Main thread only.

#include "base/Math/AABB.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class BaseRenderer;
class Renderer;
} // namespace Zemra

using SceneHandle = int32_t;
constexpr SceneHandle kInvalidSceneHandle = -1;

// Nodes of the registry always hold a Renderer; culling lists of intermediate renderers
// use the same node form.
struct SceneNode
{
    Zemra::BaseRenderer* renderer = nullptr;
    int32_t layer = 0;
    int32_t bakedIndex = -1;
    uint32_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    uint8_t wantsWillRender = 0;
    uint8_t dirtyQueued = 0;
    uint8_t disabled = 0;
};

enum SceneVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

class RendererScene
{
public:
    SceneHandle AddRenderer(Zemra::Renderer& renderer);
    SceneHandle AddNode(Zemra::Renderer* renderer, int32_t layer, const AABB& bounds);
    // Answers the node's renderer; null (with "Invalid SceneHandle") for a bad handle.
    Zemra::Renderer* RemoveRenderer(SceneHandle handle);
    void ApplyDirtyBounds();
    void ApplyPendingRemovals();
    void LockAddRemove(bool lock) { m_LockCount += lock ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }
    // Visible dynamic node indices of one culling pass.
    void NotifyBecameVisible(const std::vector<int32_t>& visible);
    void UpdatePendingNodes();
    void QueueDirty(SceneHandle handle);

    int32_t GetStaticNodeCount() const { return 0; }
    int32_t GetDynamicNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[handle]; }
    Zemra::Renderer* GetRenderer(SceneHandle handle) const;
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBoundsArray() const { return m_Bounds.data(); }
    const AABB& GetBounds(SceneHandle handle) const { return m_Bounds[handle]; }
    AABB& GetBoundsRef(SceneHandle handle) { return m_Bounds[handle]; }
    uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[handle]; }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

    void Clear();

    // Portals of the scene's occlusion data (none until occlusion data is set up; the
    // occlusion kit here has none). An index outside them logs "Invalid portal index".
    void SetPortalCount(int count) { m_PortalOpen.assign(static_cast<size_t>(count > 0 ? count : 0), 1); }
    int GetPortalCount() const { return static_cast<int>(m_PortalOpen.size()); }
    void SetPortalOpen(int index, bool open);
    bool IsPortalOpen(int index) const;

private:
    std::vector<uint8_t> m_PortalOpen;
    std::vector<int32_t> m_PendingRemovals;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_Visibility;
    std::vector<int32_t> m_DirtyHandles;
    int32_t m_LockCount = 0;
};

// Created and destroyed by the scene settings class's start-up and clean-up.
RendererScene& GetRendererScene();
bool HasRendererScene();
void CreateRendererScene();
void DestroyRendererScene();
