#pragma once
// Draws a mesh deformed every frame by bones and blend-shape weights. The renderer owns a
// vertex buffer of its own: the mesh's data is copied in, and the skinning pass overwrites
// positions, normals and tangents in it each frame (CPU jobs through the device's skinning
// batch, or the device's GPU skinning record where the device has one, the player settings
// allow it and the mesh is skinned by bones alone). Bones are the renderer's own transforms or, without them,
// the skeleton of an Animator on the game object or its parents. Bounds come from the mesh's per-bone boxes
// and are kept in m_AABB (root-bone space, stored with the object).

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Camera/Renderer.h"
#include "base/Math/AABB.h"

#include <vector>

class Mesh;
class VBO;
struct GPUSkinningInfo;
struct SkinMeshInfo;

namespace Zemra
{
struct SkinMatricesJobData;

// Pass flags of the skinning pass.
enum SkinningPassFlags : uint32_t
{
    kSkinKeepInMemory = 2, // the result goes to the skinned-vertex array, not the vertex buffer
    kSkinRootPositionOnly = 4,
    kSkinAllowGPU = 8,
};

class SkinnedMeshRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(SkinnedMeshRenderer, SkinnedMeshRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    void BecameVisible();
    void BecameInvisible();

    Mesh* GetMesh() const;
    PPtr<Mesh> GetMeshID() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root);
    Transform* GetActualRootBone();
    int32_t GetQuality() const { return m_Quality; }
    void SetQuality(int32_t quality);
    [[nodiscard]] bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    const AABB& GetLocalBounds() const { return m_AABB; }
    void SetLocalBounds(const AABB& bounds);
    [[nodiscard]] bool IsBoundsDirty() const { return m_DirtyAABB; }

    void UpdateCachedMesh();
    uint32_t GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }
    float GetBlendShapeWeight(uint32_t index) const;
    void SetBlendShapeWeight(uint32_t index, float weight);

    // World matrices of the bones (count = the mesh's bind poses); false when they cannot be had.
    [[nodiscard]] bool GetBoneMatrices(Matrix4x4f* output, int count);
    // root x bone i x bind pose i.
    [[nodiscard]] bool GetSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* output, int count);
    // The box of the bones' per-bone boxes in the root bone's space.
    [[nodiscard]] bool CalculateBoneBasedBounds(MinMaxAABB& output);
    // Bones per vertex: m_Quality, or the current quality level's blendWeights when it is 0.
    int GetBonesPerVertex() const;

    // The skinned-vertex array of a renderer skinned with kSkinKeepInMemory.
    const std::vector<uint8_t>& GetSkinnedVertices() const { return m_SkinnedVertices; }
    // The cloth that simulates this renderer's vertices; set and cleared by that component.
    void SetCloth(Object* cloth) { m_Cloth = cloth; }
    Object* GetCloth() const { return m_Cloth; }
    VBO* GetVertexBuffer() const { return m_VBO; }
    // The device's record for skinning this renderer on the GPU (null when the device has none),
    // and whether the vertex buffer now receives the GPU's skinned vertices.
    GPUSkinningInfo* GetGPUSkinningInfo() const { return m_GPUSkin; }
    [[nodiscard]] bool IsSkinnedOnGPU() const { return m_VBO != nullptr && m_VBOIsGPUOutput; }
    // In the running filters area's list of visible renderers (FiltersState).
    [[nodiscard]] bool IsInVisibleList() const;

    // The animator binding: skeleton indices per bind pose; released on the Animator's clear event.
    [[nodiscard]] bool BindAnimator();
    void ReleaseAnimatorBinding();
    [[nodiscard]] bool IsBoundToAnimator() const
    {
        return m_Animator != nullptr && !m_SkeletonIndices.empty();
    }

    // The per-frame pass over every visible, enabled, active skinned renderer. clothPass: only
    // those with a cloth (while playing), results kept in memory; `prepared` receives the renderers.
    static void UpdateAllSkinnedMeshes(bool clothPass, std::vector<SkinnedMeshRenderer*>* prepared);
    // Copies each renderer's skinned-vertex array into stream 0 of its vertex buffer.
    static void UploadSkinnedVertices(const std::vector<SkinnedMeshRenderer*>& renderers);
    // Hands the kept skinned output to the linked cloth through the physics module.
    void PassSkinToCloth(const SkinMeshInfo& info);
    // Skins this renderer alone (from its draw call); false when it cannot be skinned.
    [[nodiscard]] bool SkinNow(uint32_t requiredChannels);
    [[nodiscard]] bool PrepareSkin(uint32_t requiredChannels, uint32_t passFlags, SkinMeshInfo& info,
                                   SkinMatricesJobData* poseRequest);

    static void StaticInitialize();
    static void StaticCleanup();
    void OnMeshDeleted();
    void OnMeshChanged() { m_MeshChanged = true; }
    void OnTransformChanged();

private:
    [[nodiscard]] bool PrepareVertexBuffer(bool skinned, bool blended, bool onGPU);
    // The mesh's streams and indices into the vertex buffer; `meshUsed`: the mesh's change
    // is dealt with (a GPU record still has to take the new source).
    void CopyMeshDataToBuffer(bool meshUsed);
    // PrepareSkin, then hands a GPU record its destination and source where they changed.
    [[nodiscard]] bool PrepareGPUSkin(uint32_t requiredChannels, uint32_t passFlags, SkinMeshInfo& info,
                                      SkinMatricesJobData* poseRequest);
    void DispatchSkin(SkinMeshInfo& info, int fence, uint32_t passFlags, bool lastGPUJob);
    void RefreshVisibleMembership();
    void UnlinkVisible();
    static void AnimatorEvent(void* userData, Object* sender, int32_t eventCode);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    std::vector<uint16_t> m_SkeletonIndices;
    Object* m_Animator = nullptr;
    uint32_t m_BlendShapeChannelCount = 0;
    std::vector<float> m_BlendShapeWeights;
    AABB m_AABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    VBO* m_VBO = nullptr;
    GPUSkinningInfo* m_GPUSkin = nullptr;
    bool m_VBOIsGPUOutput = false;
    std::vector<uint8_t> m_SkinnedVertices;
    uint32_t m_SourceChannelMask = 0;
    bool m_MeshChanged = false;
    bool m_SkinBeforeDrawing = false;
    Object* m_Cloth = nullptr;
    UserListNode m_MeshNode;
    SkinnedMeshRenderer* m_VisiblePrev = nullptr;
    SkinnedMeshRenderer* m_VisibleNext = nullptr;
    friend struct VisibleSkinnedList;
};
} // namespace Zemra
