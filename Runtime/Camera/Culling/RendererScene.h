#pragma once
// The one registry of renderers that take part in culling. A registered renderer holds
// a SceneHandle, the index of its node; nodes, bounds and visibility flags are parallel
// packed arrays. While the lock count is above 0 (culling callbacks run) additions are
// refused and removals deferred. The loaded scene's baked occlusion data (SceneSettings) is
// bound lazily before the next camera culls: baked object i then sits at handle i (a static
// node; a placeholder without renderer where its renderer is gone), every other renderer
// above them (dynamic nodes), and the occlusion kit's query and gate states are kept here.
// Main thread only.

#include "base/Math/AABB.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace OcclusionKit
{
class Query;
class VisibilityData;
} // namespace OcclusionKit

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
    RendererScene();
    ~RendererScene();

    SceneHandle AddRenderer(Zemra::Renderer& renderer);
    SceneHandle AddNode(Zemra::Renderer* renderer, int32_t layer, const AABB& bounds);
    // Answers the node's renderer; null (with "Invalid SceneHandle") for a bad handle.
    Zemra::Renderer* RemoveRenderer(SceneHandle handle);
    void ApplyDirtyBounds();
    void ApplyPendingRemovals();
    void LockAddRemove(bool lock) { m_LockCount += lock ? 1 : -1; }
    [[nodiscard]] bool IsLocked() const { return m_LockCount > 0; }
    // The handles of the nodes one culling pass saw (static ones and dynamic ones alike).
    void NotifyBecameVisible(const std::vector<int32_t>& visible);
    void UpdatePendingNodes();
    void QueueDirty(SceneHandle handle);

    // S: the objects of the bound baked data (0 without); handles 0..S-1 are static nodes.
    int32_t GetStaticNodeCount() const;
    int32_t GetDynamicNodeCount() const { return GetNodeCount() - GetStaticNodeCount(); }
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[handle]; }
    Zemra::Renderer* GetRenderer(SceneHandle handle) const;
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBoundsArray() const { return m_Bounds.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + GetStaticNodeCount(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + GetStaticNodeCount(); }
    const AABB& GetBounds(SceneHandle handle) const { return m_Bounds[handle]; }
    AABB& GetBoundsRef(SceneHandle handle) { return m_Bounds[handle]; }
    uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[handle]; }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

    void Clear();

    // Drops the binding to baked data; it is rebuilt before the next camera culls.
    void RequestOcclusionRebuild();
    void RebuildOcclusionIfNeeded();
    // Binds the loaded scene's baked data (none: every node stays dynamic).
    void InitializeOcclusion();
    void CleanupOcclusion();
    const OcclusionKit::VisibilityData* GetBakedData() const { return m_BakedData; }
    OcclusionKit::Query* GetOcclusionQuery() const { return m_Query.get(); }
    // One bit per baked portal, set = open; null without baked portals.
    const uint32_t* GetGateStates() const { return m_GateStates.empty() ? nullptr : m_GateStates.data(); }

    // The baked portals' open states. Only with baked data bound; an index outside its
    // portals logs "Invalid portal index".
    void SetPortalOpen(int index, bool open);
    [[nodiscard]] bool IsPortalOpen(int index) const;

private:
    void SwapNodes(SceneHandle a, SceneHandle b);

    const OcclusionKit::VisibilityData* m_BakedData = nullptr;
    std::unique_ptr<OcclusionKit::Query> m_Query;
    std::vector<uint32_t> m_GateStates;
    int32_t m_GateCount = 0;
    bool m_RebuildRequested = false;
    std::vector<int32_t> m_PendingRemovals;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_Visibility;
    std::vector<int32_t> m_DirtyHandles;
    int32_t m_LockCount = 0;
};

// Created and destroyed by the scene settings class's start-up and clean-up.
RendererScene& GetRendererScene();
[[nodiscard]] bool HasRendererScene();
void CreateRendererScene();
void DestroyRendererScene();
