#include "Runtime/Filters/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/FiltersState.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshDeform.h"
#include "Runtime/GameCode/AnimationInterface.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Math/MatrixKernels.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr int32_t kSkinnedMeshRendererVersion = 2;
constexpr int kStackBoneMatrices = 32;
constexpr const char* kSkinningHook = "skinned meshes";
constexpr uint32_t kDeformChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

// Bone matrices on the stack for ordinary rigs, from the temporary allocator for larger ones.
class BoneMatrixScratch
{
public:
    explicit BoneMatrixScratch(int count)
        : m_Heap(count > kStackBoneMatrices ? new Matrix4x4f[size_t(count)] : nullptr)
    {
    }
    ~BoneMatrixScratch() { delete[] m_Heap; }
    BoneMatrixScratch(const BoneMatrixScratch&) = delete;
    BoneMatrixScratch& operator=(const BoneMatrixScratch&) = delete;
    Matrix4x4f* Get() { return m_Heap != nullptr ? m_Heap : m_Stack; }

private:
    Matrix4x4f m_Stack[kStackBoneMatrices];
    Matrix4x4f* m_Heap;
};

bool IsEmptyBoneBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
           (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

// Merges each bone's box, brought through that bone's matrix, into output; false when the
// mesh's skin or its boxes do not cover the bind poses.
bool MergeBoneBoxes(Mesh& mesh, const Matrix4x4f* matrices, int count, MinMaxAABB& output)
{
    if (mesh.GetMaxBoneIndex() >= count)
        return false;
    const std::vector<MinMaxAABB>& boxes = mesh.CalculateBoneBounds();
    if (boxes.size() < size_t(count))
        return false;
    output = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        if (IsEmptyBoneBox(boxes[i]))
            continue;
        const AABB local((boxes[i].m_Min + boxes[i].m_Max) * 0.5f, (boxes[i].m_Max - boxes[i].m_Min) * 0.5f);
        const AABB moved = TransformAABB(local, matrices[i]);
        output.Encapsulate(moved.GetMin());
        output.Encapsulate(moved.GetMax());
    }
    return true;
}

AABB ToAABB(const MinMaxAABB& box)
{
    if (!box.IsValid())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

void HandleBecameVisible(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->BecameVisible();
}
void HandleBecameInvisible(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->BecameInvisible();
}
void HandleSkinnedMeshDelete(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
}
void HandleSkinnedMeshChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshChanged();
}
void HandleSkinnedTransformChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnTransformChanged();
}

void RunSkinningPass()
{
    if (IsGfxDevicePresent() && GetGfxDevice().IsValidState())
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
}

// Receives the mesh's streams and indices into a renderer's own vertex buffer.
class BufferFiller : public VertexStreamsReceiver
{
public:
    explicit BufferFiller(VBO& vbo) : m_VBO(vbo) {}
    void ReceiveVertexStreams(const VertexBufferData& vertices) override { m_VBO.UpdateVertexData(vertices); }
    void ReceiveIndices(const IndexBufferData& indices) override { m_VBO.UpdateIndexData(indices); }

private:
    VBO& m_VBO;
};

void DeformJob(SkinMeshInfo& info)
{
    DeformSkinnedMesh(info);
}

// The GPU writes a skinned vertex as position, normal and tangent (as far as stream 0 has
// them) packed in that order: stream 0 must hold exactly those, as floats, in that layout.
bool StreamZeroFitsGPUSkinning(const VertexData& vertices)
{
    const StreamInfo& stream = vertices.GetStream(0);
    if ((stream.channelMask & ~kDeformChannels) != 0 ||
        (stream.channelMask & (1u << kShaderChannelVertex)) == 0)
        return false;
    int offset = 0;
    for (const auto& [channel, floats] :
         {std::pair{kShaderChannelVertex, 3}, std::pair{kShaderChannelNormal, 3},
          std::pair{kShaderChannelTangent, 4}})
    {
        if ((stream.channelMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = vertices.GetChannel(channel);
        if (info.stream != 0 || info.offset != offset || info.format != kChannelFormatFloat ||
            info.dimension != floats)
            return false;
        offset += floats * int(sizeof(float));
    }
    return stream.stride == offset;
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh), m_MeshNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    ReleaseAnimatorBinding();
    if (IsGfxDevicePresent())
    {
        // The record names the buffer as its destination: it goes first.
        if (m_GPUSkin != nullptr)
            GetGfxDevice().DeleteGPUSkinningInfo(m_GPUSkin);
        if (m_VBO != nullptr)
            GetGfxDevice().DeleteVBO(m_VBO);
    }
    m_GPUSkin = nullptr;
    m_VBO = nullptr;
    m_MeshNode.Clear();
    UnlinkVisible();
}

void SkinnedMeshRenderer::StaticInitialize()
{
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageHandler(kClassID, kOnBecameVisible, &HandleBecameVisible, 0);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, &HandleBecameInvisible, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleSkinnedMeshDelete, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &HandleSkinnedMeshChanged, 0);
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleSkinnedTransformChanged,
                           kMessageParameterInt);
    if (!FrameHooks::Add(FrameStage::Skinning, kSkinningHook, &RunSkinningPass))
        StartupDriver::Fail();
}

void SkinnedMeshRenderer::StaticCleanup()
{
    (void)FrameHooks::Remove(FrameStage::Skinning, kSkinningHook);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

void SkinnedMeshRenderer::AwakeAfterLoad(int32_t mode)
{
    if (m_GPUSkin == nullptr && IsGfxDevicePresent())
        m_GPUSkin = GetGfxDevice().CreateGPUSkinningInfo();
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
    RefreshVisibleMembership();
    m_TransformDirty = 1;
    m_BoundsDirty = 1;
    m_BlendShapeWeights.resize(m_BlendShapeChannelCount, 0.0f);
}

void SkinnedMeshRenderer::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    RefreshVisibleMembership();
    ReleaseAnimatorBinding();
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (GetEnabled() && go != nullptr && go->IsActive() && (m_UpdateWhenOffscreen || !m_RootBone.IsNull()))
    {
        SetNeedsUpdateEachFrame(true);
        m_TransformDirty = 1;
        m_BoundsDirty = 1;
    }
    RefreshVisibleMembership();
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::OnTransformChanged()
{
    TransformChanged();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
    m_MeshNode.Clear();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen || !m_RootBone.IsNull())
        m_TransformDirty = 1;
    RefreshVisibleMembership();
    m_SkinBeforeDrawing = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    RefreshVisibleMembership();
}

VisibleSkinnedList::~VisibleSkinnedList()
{
    while (head != nullptr)
    {
        SkinnedMeshRenderer* renderer = head;
        head = renderer->m_VisibleNext;
        renderer->m_VisiblePrev = renderer->m_VisibleNext = nullptr;
    }
}

namespace
{
// The running area's list; null outside a run (a renderer is then in no list).
VisibleSkinnedList* RunningVisibleList()
{
    FiltersState* area = GetFiltersState();
    return area != nullptr ? &area->visibleSkinned : nullptr;
}
} // namespace

bool SkinnedMeshRenderer::IsInVisibleList() const
{
    if (m_VisiblePrev != nullptr)
        return true;
    const VisibleSkinnedList* list = RunningVisibleList();
    return list != nullptr && list->head == this;
}

void SkinnedMeshRenderer::RefreshVisibleMembership()
{
    GameObject* go = GetGameObjectPtr();
    const bool wanted = m_Visible && GetEnabled() && go != nullptr && go->IsActive();
    const bool linked = IsInVisibleList();
    if (wanted == linked)
        return;
    if (!wanted)
    {
        UnlinkVisible();
        return;
    }
    FiltersState* area = EnsureFiltersState();
    if (area == nullptr)
        return;
    VisibleSkinnedList& list = area->visibleSkinned;
    m_VisibleNext = list.head;
    if (list.head != nullptr)
        list.head->m_VisiblePrev = this;
    list.head = this;
    m_VisiblePrev = nullptr;
}

void SkinnedMeshRenderer::UnlinkVisible()
{
    if (!IsInVisibleList())
        return;
    if (m_VisiblePrev != nullptr)
        m_VisiblePrev->m_VisibleNext = m_VisibleNext;
    else
        RunningVisibleList()->head = m_VisibleNext;
    if (m_VisibleNext != nullptr)
        m_VisibleNext->m_VisiblePrev = m_VisiblePrev;
    m_VisiblePrev = m_VisibleNext = nullptr;
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
    m_BlendShapeWeights.resize(m_BlendShapeChannelCount, 0.0f);
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    ReleaseAnimatorBinding();
    m_DirtyAABB = true;
    m_BoundsDirty = 1;
}

void SkinnedMeshRenderer::SetRootBone(PPtr<Transform> root)
{
    m_RootBone = root;
    m_TransformDirty = 1;
    m_BoundsDirty = 1;
}

void SkinnedMeshRenderer::SetQuality(int32_t quality)
{
    m_Quality = quality;
    m_TransformDirty = 1;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    m_TransformDirty = 1;
    m_BoundsDirty = 1;
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    m_DirtyAABB = false;
    BoundsChanged();
}

Transform* SkinnedMeshRenderer::GetActualRootBone()
{
    if (Transform* root = m_RootBone)
        return root;
    return GetTransform();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh != m_CachedMesh)
    {
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        BoundsChanged();
        m_TransformDirty = 1;
        m_MeshNode.Clear();
        if (mesh != nullptr)
            mesh->GetUserList().Add(m_MeshNode);
    }
    m_BlendShapeChannelCount = m_CachedMesh != nullptr
                                   ? static_cast<uint32_t>(m_CachedMesh->GetBlendShapeData().channels.size())
                                   : 0;
    ReleaseAnimatorBinding();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    if (index < m_BlendShapeChannelCount && index < m_BlendShapeWeights.size())
        return m_BlendShapeWeights[index];
    return 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float weight)
{
    if (index >= m_BlendShapeChannelCount)
    {
        ErrorString(FormatString("Array index (%d) is out of bounds (size=%d)", int(index),
                                 int(m_BlendShapeWeights.size())));
        return;
    }
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(m_BlendShapeChannelCount, 0.0f);
    m_BlendShapeWeights[index] = weight;
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int bones = m_Quality;
    if (bones == 0)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        const QualitySetting* setting = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
        bones = setting != nullptr ? setting->blendWeights : 4;
    }
    // Counts without skin data of their own skin with all four influences.
    return (bones == 1 || bones == 2) ? bones : 4;
}

void SkinnedMeshRenderer::AnimatorEvent(void* userData, Object*, int32_t eventCode)
{
    if (eventCode == kAnimatorClearEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ReleaseAnimatorBinding();
}

void SkinnedMeshRenderer::ReleaseAnimatorBinding()
{
    if (m_Animator != nullptr)
        m_Animator->RemoveEvent(&AnimatorEvent, this);
    m_Animator = nullptr;
    std::vector<uint16_t>().swap(m_SkeletonIndices);
}

bool SkinnedMeshRenderer::BindAnimator()
{
    ReleaseAnimatorBinding();
    if (m_CachedMesh == nullptr)
        return false;
    const size_t poseCount = m_CachedMesh->GetBindPose().size();
    if (m_CachedMesh->GetBoneNameHashes().size() != poseCount)
    {
        ErrorStringObject("Bones do not match bindpose.", m_CachedMesh->GetInstanceID());
        return false;
    }
    GameObject* go = GetGameObjectPtr();
    Component* animator = go != nullptr ? FindComponentInParents(*go, ClassID(Animator)) : nullptr;
    IAnimation* animation = GetAnimationInterface();
    if (animator == nullptr || animation == nullptr)
        return false;
    std::vector<int16_t> indices(poseCount);
    if (!animation->BonesToSkeletonIndices(*animator, m_CachedMesh->GetBoneNameHashes().data(),
                                           int32_t(poseCount), indices.data()))
        return false;
    m_SkeletonIndices.assign(indices.begin(), indices.end());
    m_Animator = animator;
    animator->AddEvent(&AnimatorEvent, this);
    return true;
}

bool SkinnedMeshRenderer::GetBoneMatrices(Matrix4x4f* output, int count)
{
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindPose().empty())
    {
        if (!IsBoundToAnimator() && !BindAnimator())
            return false;
        IAnimation* animation = GetAnimationInterface();
        return animation != nullptr &&
               animation->ComputeSkinMatrices(*static_cast<Component*>(m_Animator), m_SkeletonIndices.data(),
                                              count, output);
    }
    if (count < 1 || size_t(count) > m_Bones.size())
        return false;
    bool anyResolved = false;
    for (int i = 0; i < count; ++i)
    {
        if (Transform* bone = m_Bones[i])
        {
            output[i] = bone->GetLocalToWorldMatrix();
            anyResolved = true;
        }
        else
            output[i].SetIdentity();
    }
    return anyResolved;
}

bool SkinnedMeshRenderer::GetSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* output, int count)
{
    if (m_CachedMesh == nullptr || size_t(count) > m_CachedMesh->GetBindPose().size())
        return false;
    if (!GetBoneMatrices(output, count))
        return false;
    MultiplyMatrixArray4x4(&root, output, m_CachedMesh->GetBindPose().data(), output, size_t(count));
    return true;
}

bool SkinnedMeshRenderer::CalculateBoneBasedBounds(MinMaxAABB& output)
{
    if (m_CachedMesh == nullptr)
        return false;
    const int count = int(m_CachedMesh->GetBindPose().size());
    BoneMatrixScratch scratch(count);
    Matrix4x4f* matrices = scratch.Get();
    if (!GetBoneMatrices(matrices, count))
        return false;
    Transform* root = GetActualRootBone();
    if (root != nullptr)
    {
        const Matrix4x4f worldToLocal = root->GetWorldToLocalMatrix();
        for (int i = 0; i < count; ++i)
        {
            Matrix4x4f local;
            MultiplyMatrices4x4(&worldToLocal, &matrices[i], &local);
            matrices[i] = local;
        }
    }
    return MergeBoneBoxes(*m_CachedMesh, matrices, count, output);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
    {
        Super::UpdateTransformInfo();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    const uint32_t scaleType = root->GetPositionAndRotationWithScale(position, rotation);
    const bool skinnedCase = m_CachedMesh == nullptr || m_CachedMesh->HasBoneWeights();
    const bool scaled = (scaleType & (kUniformScaleType | kNonUniformScaleType)) != 0;
    if (!skinnedCase && scaled)
    {
        m_WorldMatrix = root->GetLocalToWorldMatrix();
        float uniformScale = 1.0f;
        const int axes = m_WorldMatrix.GetAxisScales(uniformScale, 1e-5f);
        m_TransformType = axes;
        m_InverseScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
    }
    else
    {
        m_WorldMatrix.SetTR(position, rotation);
        m_TransformType = int(scaleType & kOddNegativeScaleType);
        m_InverseScale = 1.0f;
    }
    if (GetBonesPerVertex() != 1)
        m_TransformType |= kNonUniformScaleType;

    if (m_UpdateWhenOffscreen && skinnedCase && m_CachedMesh != nullptr)
    {
        const int count = int(m_CachedMesh->GetBindPose().size());
        BoneMatrixScratch scratch(count);
        MinMaxAABB world;
        if (GetBoneMatrices(scratch.Get(), count) &&
            MergeBoneBoxes(*m_CachedMesh, scratch.Get(), count, world) && world.IsValid())
        {
            m_WorldAABB = ToAABB(world);
            m_LocalAABB = InverseTransformAABBByPositionRotation(m_WorldAABB, position, rotation);
            m_TransformDirty = 0;
            m_BoundsDirty = 0;
            return;
        }
    }
    if (m_DirtyAABB)
    {
        MinMaxAABB box;
        bool ok = false;
        if (!skinnedCase)
        {
            box = MinMaxAABB(m_CachedMesh->GetBounds().GetMin(), m_CachedMesh->GetBounds().GetMax());
            ok = true;
        }
        else
            ok = CalculateBoneBasedBounds(box);
        if (ok)
        {
            m_AABB = ToAABB(box);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    if (scaled)
    {
        const Matrix4x4f localToWorld = root->GetLocalToWorldMatrix();
        m_WorldAABB = TransformAABB(m_AABB, localToWorld);
        Matrix4x4f inversePositionRotation, local;
        inversePositionRotation.SetTRInverse(position, rotation);
        MultiplyMatrices4x4(&inversePositionRotation, &localToWorld, &local);
        m_LocalAABB = TransformAABB(m_AABB, local);
    }
    else
    {
        m_LocalAABB = m_AABB;
        m_WorldAABB = TransformAABBByPositionRotation(m_AABB, position, rotation);
    }
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    if (!m_CachedMesh->HasBoneWeights() && m_CachedMesh->GetBlendShapeData().channels.empty())
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.",
                          GetInstanceID());
        return;
    }
    uint32_t required = static_cast<uint32_t>(channels.m_SourceMap);
    if (m_Cloth != nullptr)
        required |= 1u << kShaderChannelNormal;
    if (m_SkinBeforeDrawing || m_MeshChanged || m_VBO == nullptr || m_VBO->IsVertexBufferLost())
    {
        if (!SkinNow(required))
            return;
    }
    if (m_VBO == nullptr)
        return;
    ApplyCustomPropertiesToDevice();
    DrawSubmeshWithVBO(*m_VBO, *m_CachedMesh, channels, subsetIndex);
}

bool SkinnedMeshRenderer::PrepareVertexBuffer(bool skinned, bool blended, bool onGPU)
{
    if (!skinned && !blended)
        return false;
    GfxDevice& device = GetGfxDevice();
    // A buffer that received the GPU's vertices is not one the CPU writes, nor the reverse.
    if (m_VBO != nullptr && m_VBOIsGPUOutput != onGPU)
    {
        device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
        if (m_GPUSkin != nullptr)
            m_GPUSkin->SetDestVBO(nullptr);
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        if (m_VBO == nullptr)
            return false;
        m_VBOIsGPUOutput = onGPU;
        if (!m_VBOIsGPUOutput)
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        CopyMeshDataToBuffer(!m_VBOIsGPUOutput);
    }
    else if (m_VBOIsGPUOutput ? m_MeshChanged : m_MeshChanged || m_VBO->IsVertexBufferLost())
        CopyMeshDataToBuffer(!m_VBOIsGPUOutput);
    return true;
}

void SkinnedMeshRenderer::CopyMeshDataToBuffer(bool meshUsed)
{
    BufferFiller filler(*m_VBO);
    if (!m_CachedMesh->ExtractVertexStreams(m_SourceChannelMask, filler))
        ErrorString("The skinned mesh's vertex streams could not be read for skinning");
    if (meshUsed)
        m_MeshChanged = false;
}

bool SkinnedMeshRenderer::PrepareSkin(uint32_t requiredChannels, uint32_t passFlags, SkinMeshInfo& info,
                                      SkinMatricesJobData* poseRequest)
{
    m_SkinBeforeDrawing = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const int boneCount = int(mesh->GetBindPose().size());
    const size_t weightCount = std::min<size_t>(m_BlendShapeChannelCount, m_BlendShapeWeights.size());
    int activeBlendCount = 0;
    for (size_t i = weightCount; i-- > 0;)
    {
        if (m_BlendShapeWeights[i] > kBlendShapeEpsilon)
        {
            activeBlendCount = int(i) + 1;
            break;
        }
    }
    bool blended = m_BlendShapeChannelCount != 0;
    bool skinned = false;
    if (boneCount > 0)
    {
        // Influences must address the bind poses and cover every vertex.
        if (mesh->GetMaxBoneIndex() >= boneCount ||
            (mesh->HasBoneWeights() && mesh->GetSkin().size() != mesh->GetVertexCount()))
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return false;
        }
        if (mesh->HasBoneWeights())
        {
            skinned = true;
            blended = activeBlendCount > 0;
        }
    }
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const bool onGPU = m_Cloth == nullptr && m_GPUSkin != nullptr && skinned && !blended &&
                       (passFlags & kSkinAllowGPU) != 0 && settings != nullptr && settings->gpuSkinning &&
                       StreamZeroFitsGPUSkinning(mesh->GetVertexData());
    mesh->AddDefaultColorsIfNeeded(requiredChannels);
    m_SourceChannelMask = mesh->GetAvailableChannels();
    if (!PrepareVertexBuffer(skinned, blended, onGPU))
        return false;

    info.boneCount = skinned ? boneCount : 0;
    info.blendShapeCount = blended ? activeBlendCount : 0;
    info.vertexCount = int32_t(mesh->GetVertexCount());
    info.onGPU = onGPU ? 1 : 0;
    if (!info.Allocate())
        return false;
    if (skinned)
    {
        info.bonesPerVertex = GetBonesPerVertex();
        info.influences = mesh->GetSkinInfluence(info.bonesPerVertex);
        Transform* root = GetActualRootBone();
        Matrix4x4f rootMatrix;
        if (root != nullptr)
        {
            if ((passFlags & kSkinRootPositionOnly) != 0)
                rootMatrix.SetTranslate(-root->GetPosition());
            else
                rootMatrix = root->GetWorldToLocalMatrixNoScale();
        }
        IAnimation* animation = GetAnimationInterface();
        bool matricesDone = false;
        if (poseRequest != nullptr && m_Bones.empty() && boneCount > 0)
        {
            if (!IsBoundToAnimator() && !BindAnimator())
            {
                info.Release();
                return false;
            }
            const kinemot::SkeletonPose* pose =
                animation != nullptr ? animation->GetGlobalSkeletonPose(*static_cast<Component*>(m_Animator))
                                     : nullptr;
            if (pose != nullptr)
            {
                poseRequest->globalPose = pose;
                poseRequest->boneIndices = m_SkeletonIndices.data();
                poseRequest->baseMatrix = rootMatrix;
                poseRequest->boneCount = boneCount;
                poseRequest->bindPoses = mesh->GetBindPose().data();
                poseRequest->output = info.cachedPose;
                matricesDone = true;
            }
        }
        if (!matricesDone && !GetSkinningMatrices(rootMatrix, info.cachedPose, boneCount))
        {
            info.Release();
            return false;
        }
    }
    if (blended && info.blendShapeCount > 0)
    {
        std::copy_n(m_BlendShapeWeights.begin(), info.blendShapeCount, info.blendShapeWeights);
        info.blendShapes = &mesh->GetBlendShapeData();
    }
    // Every routine writes a position per vertex: stream 0 must lead with one.
    if (!SetSkinStreams(info, mesh->GetVertexData()))
    {
        info.Release();
        return false;
    }
    const uint32_t streamChannels = mesh->GetVertexData().GetStream(0).channelMask;
    if ((streamChannels & ~kDeformChannels) != 0)
        ErrorString(FormatString("Skinned mesh stream should contain only positions, normals and tangents. "
                                 "channelMask was %x",
                                 streamChannels));
    if (info.onGPU)
        return true;
    info.deform = &DeformJob;
    if ((passFlags & kSkinKeepInMemory) != 0)
    {
        m_SkinnedVertices.resize(size_t(info.outStride) * size_t(info.vertexCount));
        info.outVertices = m_SkinnedVertices.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareGPUSkin(uint32_t requiredChannels, uint32_t passFlags, SkinMeshInfo& info,
                                         SkinMatricesJobData* poseRequest)
{
    if (!PrepareSkin(requiredChannels, passFlags, info, poseRequest))
        return false;
    if (!info.onGPU)
        return true;
    // The record takes the buffer and the source once, and again after the mesh or the bones
    // per vertex changed.
    if (m_GPUSkin->GetDestVBO() == nullptr || m_MeshChanged ||
        m_GPUSkin->GetBonesPerVertex() != info.bonesPerVertex)
    {
        const VertexData& vertices = m_CachedMesh->GetVertexData();
        m_GPUSkin->SetVertexCount(info.vertexCount);
        m_GPUSkin->SetChannelMask(vertices.GetStream(0).channelMask);
        m_GPUSkin->SetStride(info.outStride);
        m_GPUSkin->SetDestVBO(m_VBO);
        m_GPUSkin->SetBonesPerVertex(info.bonesPerVertex);
        GetGfxDevice().UpdateSkinSourceData(m_GPUSkin, info.inVertices, info.influences, m_MeshChanged);
    }
    info.gpuSkin = m_GPUSkin;
    m_MeshChanged = false;
    return true;
}

void SkinnedMeshRenderer::DispatchSkin(SkinMeshInfo& info, int fence, uint32_t passFlags, bool lastGPUJob)
{
    GfxDevice& device = GetGfxDevice();
    if (info.onGPU)
    {
        device.UpdateSkinBonePoses(info.gpuSkin, info.boneCount, info.cachedPose->GetPtr());
        info.Release();
        device.SkinOnGPU(info.gpuSkin, lastGPUJob);
        GfxDeviceStats::FrameCounters& frame = device.GetFrameStats().m_Frame;
        frame.skinnedMeshes += 1;
        frame.skinnedVertices += info.vertexCount;
        return;
    }
    m_CachedMesh->SetPendingFence(fence);
    (void)device.SkinOnCPU(info, (passFlags & kSkinKeepInMemory) != 0 ? nullptr : m_VBO);
}

bool SkinnedMeshRenderer::SkinNow(uint32_t requiredChannels)
{
    GfxDevice& device = GetGfxDevice();
    // The fence that goes in after the batch, once its jobs have read the mesh.
    const int fence = device.GetNextCPUFence();
    device.BeginSkinning(1);
    SkinMeshInfo info;
    const bool prepared = PrepareGPUSkin(requiredChannels, 0, info, nullptr);
    if (prepared)
        DispatchSkin(info, fence, 0, true);
    device.EndSkinning();
    (void)device.InsertCPUFence();
    return prepared;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool clothPass, std::vector<SkinnedMeshRenderer*>* prepared)
{
    const bool playing = IsWorldPlaying();
    const uint32_t passFlags =
        clothPass ? (playing ? kSkinKeepInMemory | kSkinRootPositionOnly : kSkinKeepInMemory) : kSkinAllowGPU;
    const VisibleSkinnedList* list = RunningVisibleList();
    size_t count = 0;
    for (SkinnedMeshRenderer* r = list != nullptr ? list->head : nullptr; r != nullptr; r = r->m_VisibleNext)
        ++count;
    if (count == 0)
        return;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinMeshInfo> records(count);
    std::vector<SkinMatricesJobData> poses(count);
    renderers.reserve(count);
    size_t poseCount = 0;
    // The last record skinned on the GPU runs every pass queued before it.
    size_t lastGPUJob = count;
    for (SkinnedMeshRenderer* r = list->head; r != nullptr; r = r->m_VisibleNext)
    {
        const bool inClothPass = r->m_Cloth != nullptr && playing;
        if (inClothPass != clothPass)
            continue;
        SkinMeshInfo& info = records[renderers.size()];
        info.Clear();
        poses[poseCount] = SkinMatricesJobData();
        if (!r->PrepareGPUSkin(r->m_SourceChannelMask, passFlags, info, &poses[poseCount]))
            continue;
        if (info.onGPU)
            lastGPUJob = renderers.size();
        renderers.push_back(r);
        if (poses[poseCount].globalPose != nullptr)
            ++poseCount;
    }
    IAnimation* animation = GetAnimationInterface();
    if (poseCount > 0 && animation != nullptr)
    {
        SkinMatricesJobFunction job = animation->GetSkinMatricesJob();
        JobScheduler* scheduler = GetJobScheduler();
        const int32_t group = scheduler != nullptr ? scheduler->BeginGroup(int32_t(poseCount)) : -1;
        for (size_t i = 0; i < poseCount; ++i)
        {
            if (group < 0 || !scheduler->SubmitJob(group, job, &poses[i], nullptr))
                job(&poses[i]);
        }
        if (group >= 0)
            scheduler->WaitForGroup(group);
    }
    if (!renderers.empty())
    {
        GfxDevice& device = GetGfxDevice();
        const int fence = device.GetNextCPUFence();
        device.BeginSkinning(int(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i]->DispatchSkin(records[i], fence, passFlags, i == lastGPUJob);
        device.EndSkinning();
        (void)device.InsertCPUFence();
        if (clothPass)
            for (size_t i = 0; i < renderers.size(); ++i)
                renderers[i]->PassSkinToCloth(records[i]);
    }
    if (prepared != nullptr)
        *prepared = renderers;
}

void SkinnedMeshRenderer::PassSkinToCloth(const SkinMeshInfo& info)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    if (physics == nullptr || m_Cloth == nullptr || m_SkinnedVertices.empty())
        return;
    uint8_t* base = m_SkinnedVertices.data();
    auto* positions = reinterpret_cast<float*>(base);
    auto* normals = info.skinNormals != 0 ? reinterpret_cast<float*>(base + info.normalOffset) : nullptr;
    auto* tangents = info.skinTangents != 0 ? reinterpret_cast<float*>(base + info.tangentOffset) : nullptr;
    physics->SetSkinnedClothVertices(*m_Cloth, positions, normals, tangents, info.outStride);
}

void SkinnedMeshRenderer::UploadSkinnedVertices(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* r : renderers)
    {
        if (r->m_SkinnedVertices.empty() || r->m_VBO == nullptr)
            continue;
        VertexStreamData stream;
        if (!r->m_VBO->MapVertexStream(stream, 0))
            continue;
        std::copy(r->m_SkinnedVertices.begin(), r->m_SkinnedVertices.end(), stream.buffer);
        r->m_VBO->UnmapVertexStream(0);
    }
}

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSkinnedMeshRendererVersion);
    transfer.Transfer(m_Quality, "m_Quality", 2048);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 2048);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(SkinnedMeshRenderer)
} // namespace Zemra
