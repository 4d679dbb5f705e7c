#pragma once
// Renderers without a game object: a queued draw with one material at a fixed matrix that
// lives for one frame (queued for every camera: the scene's list) or for one camera render
// (the camera's own list). Culling and the render loops treat them like other renderers;
// matrix, bounds and transform type are computed once, at queue time. Main thread only.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"

#include <memory>
#include <vector>

namespace Zemra
{
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}

    // A layer above 31 becomes 0. The matrix's scale decides the transform type: no scale
    // (0), uniform (1, inverse scale 1 / scale) or non-uniform (2), with tolerance 1e-5.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, MaterialPPtr material, int layer,
                    bool castShadows, bool receiveShadows);

    int GetMaterialCount() const override { return 1; }
    MaterialPPtr GetMaterial(int) const override { return m_Material; }
    int GetSubsetIndex(int materialIndex) const override { return materialIndex; }

    int GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    int GetTransformType() const { return m_TransformType; }
    float GetInverseScale() const { return m_InverseScale; }
    [[nodiscard]] bool GetCastShadows() const override { return m_CastShadows; }
    void GetTransformAndLocalBounds(Matrix4x4f& outWorld, AABB& outLocal) override
    {
        outWorld = m_WorldMatrix;
        outLocal = m_LocalAABB;
    }
    [[nodiscard]] bool GetReceiveShadows() const override { return m_ReceiveShadows; }
    [[nodiscard]] bool IsVisible() const { return m_Visible; }

    // The draw's own shader property overrides, which a caller fills after queuing it (then
    // ComputeCustomPropertiesHash); null until asked for.
    RendererPropertyBlock* GetCustomProperties() const { return m_CustomProperties.get(); }
    RendererPropertyBlock& GetOrCreateCustomProperties();
    void ComputeCustomPropertiesHash();
    uint32_t GetCustomPropertiesHash() const override { return m_CustomPropertiesHash; }
    // Hands the overrides to the device as the per-draw property block, or tells it there are
    // none, so that nothing another draw set reaches this one.
    void ApplyCustomPropertiesToDevice() const;

private:
    std::unique_ptr<RendererPropertyBlock> m_CustomProperties;
    uint32_t m_CustomPropertiesHash = 0;
    MaterialPPtr m_Material;
    int m_Layer = 0;
    Matrix4x4f m_WorldMatrix;
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    AABB m_WorldAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int m_TransformType = 0;
    float m_InverseScale = 1.0f;
    bool m_CastShadows = false;
    bool m_ReceiveShadows = false;
    bool m_Visible = false;
};

// A list of queued intermediate renderers with their world boxes; owns them. Clearing keeps
// the capacity, so a list refilled every frame does not allocate again.
class IntermediateRenderers
{
public:
    void Add(std::unique_ptr<IntermediateRenderer> renderer);
    // Destroys the renderers from `fromIndex` on.
    void Clear(size_t fromIndex = 0);
    size_t GetCount() const { return m_Renderers.size(); }
    IntermediateRenderer& Get(size_t index) const { return *m_Renderers[index]; }
    const AABB& GetBounds(size_t index) const { return m_Bounds[index]; }
    // Culling's view of the list: one node per renderer, parallel to the boxes.
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBoundsArray() const { return m_Bounds.data(); }

private:
    std::vector<std::unique_ptr<IntermediateRenderer>> m_Renderers;
    std::vector<AABB> m_Bounds;
    std::vector<SceneNode> m_Nodes;
};

// The list drawn by every camera; cleared once per frame after rendering (the PostRender
// frame hook "intermediate renderers", added by the Camera class start-up).
IntermediateRenderers& GetSceneIntermediateRenderers();
} // namespace Zemra
