#pragma once
// The component base of every renderer on a game object: its materials and the submesh
// each draws, its enabled and visible switches and the rules that put it into and take
// it out of the scene registry (added at the next pending-update pass, removed at once),
// its world matrix and bounds (recomputed lazily from dirty flags), and its stored form.
//
// Materials are held as references to the Material class ID (the material classes live
// in the shader layer); a renderer only stores them and names them to the draw hook.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector4.h"

#include <vector>

struct VertexChannelMap;
class RendererPropertyBlock;

namespace Zemra
{
class Transform;
class Renderer;
class LODGroup;

struct PendingRendererList
{
    Renderer* head = nullptr;
};

class Renderer : public Component, public BaseRenderer
{
    ZEMRA_DECLARE_OBJECT(Renderer, Renderer, Component, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Renderer(MemoryLabel label, ObjectCreationMode mode, RendererType type);
    ~Renderer() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Deactivate(int32_t mode) override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Materials and subsets.
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    MaterialPPtr GetMaterial(int index) const override { return m_Materials[index]; }
    void SetMaterial(int index, MaterialPPtr material) { m_Materials[index] = material; }
    void SetMaterialCount(int count);
    int GetSubsetIndex(int materialIndex) const override;
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    void ClearSubsetIndices();
    [[nodiscard]] bool IsStaticBatched() const override { return !m_SubsetIndices.empty(); }

    // Scene membership.
    void SetEnabled(bool enabled);
    [[nodiscard]] bool GetEnabled() const { return m_Enabled != 0; }
    void SetVisible(bool visible);
    [[nodiscard]] bool GetVisible() const { return m_Visible != 0; }
    [[nodiscard]] bool ShouldBeInScene() const;
    virtual void UpdateRenderer();
    void RemoveFromScene();
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    [[nodiscard]] bool IsInScene() const { return m_SceneHandle != kInvalidSceneHandle; }
    void BoundsChanged();
    void TransformChanged();
    void SetNeedsUpdateEachFrame(bool needs);
    [[nodiscard]] bool IsLinkedForUpdate() const { return m_PendingList != nullptr; }

    // Transform and bounds.
    // The game object's transform; for a statically batched renderer its batch root, or the
    // shared identity transform when the root is gone. Null only without a game object.
    Transform* GetTransform();
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root);
    const AABB& GetWorldAABB();
    const Matrix4x4f& GetWorldMatrix();
    int GetTransformType();
    uint32_t GetLayer() const;
    // Local bounds of what the renderer draws (subclasses).
    virtual void UpdateLocalAABB() { m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)); }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    [[nodiscard]] bool GetCastShadows() const override { return m_CastShadows != 0; }
    [[nodiscard]] bool GetReceiveShadows() const override { return m_ReceiveShadows != 0; }
    Vector4f GetLightmapScaleOffset() const override { return m_LightmapTilingOffset; }
    void SetLightmapScaleOffset(const Vector4f& scaleOffset) { m_LightmapTilingOffset = scaleOffset; }
    void GetTransformAndLocalBounds(Matrix4x4f& outWorld, AABB& outLocal) override
    {
        outWorld = GetWorldMatrix();
        outLocal = m_LocalAABB;
    }
    // 1 / uniform scale of the world matrix (after GetWorldMatrix brought it up to date).
    float GetInverseScale() const { return m_InverseScale; }
    uint8_t GetLightmapIndex() const override { return m_LightmapIndex; }
    [[nodiscard]] bool GetUseLightProbes() const override { return m_UseLightProbes != 0; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use ? 1 : 0; }
    Vector3f GetLightProbePosition(const Vector3f& worldBoundsCenter) const override;
    void SetLightProbeAnchor(Transform* anchor);
    // -1 stores none (255); 0 to 255 store themselves; any other value logs an error and
    // stores none.
    void SetLightmapIndex(int32_t index);
    int16_t GetSortingLayerIndex() const override { return m_SortingLayerIndex; }

    // The LOD group that claimed the renderer (null when none).
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    // Visibility (from the registry).
    virtual void RendererBecameVisible();
    virtual void RendererBecameInvisible();
    [[nodiscard]] bool IsVisibleInScene() const { return m_VisibleInScene != 0; }

    void Render(int subsetIndex, const VertexChannelMap& channels) override = 0;

    int16_t GetSortingOrder() const override { return m_SortingOrder; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingOrder(int16_t order);
    uint32_t GetSortKey() const { return m_SortKey; }

    // The renderer's own property overrides on top of its materials; null until first asked for.
    RendererPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    RendererPropertyBlock& GetOrCreateCustomProperties();
    // Recomputes the hash of the overrides (0 without any) after they changed.
    void ComputeCustomPropertiesHash();
    uint32_t GetCustomPropertiesHash() const override { return m_CustomPropertiesHash; }
    // Hands the overrides to the device for its next draw (none when there are none).
    void ApplyCustomPropertiesToDevice() const;

    static void StaticInitialize();
    static void StaticCleanup();

    // Brings the world matrix and the bounds up to date when they are marked changed, and
    // clears both marks (the getters above call it).
    virtual void UpdateTransformInfo();

protected:
    void SetShadowFlags(bool castShadows, bool receiveShadows)
    {
        m_CastShadows = castShadows ? 1 : 0;
        m_ReceiveShadows = receiveShadows ? 1 : 0;
    }

    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    float m_InverseScale = 1.0f;
    int m_TransformType = 0;

private:
    void LinkForUpdate();
    void LinkInto(PendingRendererList& list);
    void UnlinkFromUpdate();
    void RefreshSceneNode();
    friend void UpdatePendingRenderers();

    // Values every renderer carries for the render loops.
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    uint8_t m_LightmapIndex = 255;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_VisibleInScene = 0;
    uint32_t m_SortKey = 0;

    SceneHandle m_SceneHandle = kInvalidSceneHandle;
    LODGroup* m_LODGroup = nullptr;
    Renderer* m_PendingPrev = nullptr;
    Renderer* m_PendingNext = nullptr;
    PendingRendererList* m_PendingList = nullptr;
    std::vector<MaterialPPtr> m_Materials;
    RendererPropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_CustomPropertiesHash = 0;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    uint8_t m_Enabled = 1;
    uint8_t m_Visible = 1;
    uint8_t m_UseLightProbes = 0;
    PPtr<Transform> m_LightProbeAnchor;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerIndex = 0;
};

// Registers every renderer waiting on the pending-update list (once per frame).
void UpdatePendingRenderers();

// A hidden transform at the origin (hide flags 13), made on first use and again when it was
// destroyed; what statically batched renderers without a root stand under.
Transform& GetIdentityTransform();
// The build setting that allows dynamic batching ("enableDynamicBatching" of the build
// settings; on without them).
[[nodiscard]] bool IsDynamicBatchingEnabled();

// Hands the renderer and scene-settings classes to the registry and registers the game-code
// step that hands in the camera internal calls; call before RegisterAllClasses, at the
// game-code level.
void RegisterCameraClasses();
} // namespace Zemra
