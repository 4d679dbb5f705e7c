#include "Runtime/Camera/Renderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace Zemra
{
namespace
{
// Null while the area is not started: nothing waits for an update then.
PendingRendererList* PendingList()
{
    RenderingState* area = GetRenderingState();
    return area != nullptr ? area->pendingRenderers.get() : nullptr;
}

void OnTransformChangedMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<Renderer*>(receiver)->TransformChanged();
}

void OnLayersChangedMessage(Object* receiver, int32_t, MessageData&)
{
    auto* renderer = static_cast<Renderer*>(receiver);
    if (renderer->IsInScene())
        GetRendererScene().GetNode(renderer->GetSceneHandle()).layer =
            static_cast<int32_t>(renderer->GetLayer());
}
} // namespace

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode, RendererType type)
    : Component(label, mode), BaseRenderer(type)
{
}

Renderer::~Renderer()
{
    // A renderer destroyed without deactivation must not leave its node behind.
    if (m_SceneHandle != kInvalidSceneHandle && HasRendererScene())
        GetRendererScene().RemoveRenderer(m_SceneHandle);
    UnlinkFromUpdate();
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    delete m_CustomProperties;
}

RendererPropertyBlock& Renderer::GetOrCreateCustomProperties()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new RendererPropertyBlock();
    return *m_CustomProperties;
}

void Renderer::ComputeCustomPropertiesHash()
{
    m_CustomPropertiesHash = m_CustomProperties != nullptr ? m_CustomProperties->ComputeHash() : 0;
}

void Renderer::ApplyCustomPropertiesToDevice() const
{
    // Without overrides the device is told so: nothing another renderer set and did not draw
    // with reaches this one.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetRecordCount() != 0)
        m_CustomProperties->ApplyToDevice(GetGfxDevice());
    else
        GetGfxDevice().SetMaterialProperties(MaterialPropertyBlockData{});
}

void Renderer::StaticInitialize()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChangedMessage, 0);
}

void Renderer::StaticCleanup()
{
    if (PendingRendererList* pending = PendingList())
        pending->head = nullptr;
}

void Renderer::LinkForUpdate()
{
    if (m_PendingList != nullptr)
        return;
    if (PendingRendererList* pending = PendingList())
        LinkInto(*pending);
}

void Renderer::LinkInto(PendingRendererList& list)
{
    // A circular list through its head.
    m_PendingList = &list;
    if (list.head == nullptr)
    {
        list.head = this;
        m_PendingPrev = m_PendingNext = this;
        return;
    }
    m_PendingNext = list.head;
    m_PendingPrev = list.head->m_PendingPrev;
    m_PendingPrev->m_PendingNext = this;
    list.head->m_PendingPrev = this;
}

void Renderer::UnlinkFromUpdate()
{
    if (m_PendingList == nullptr)
        return;
    if (m_PendingNext == this)
        m_PendingList->head = nullptr;
    else
    {
        m_PendingPrev->m_PendingNext = m_PendingNext;
        m_PendingNext->m_PendingPrev = m_PendingPrev;
        if (m_PendingList->head == this)
            m_PendingList->head = m_PendingNext;
    }
    m_PendingPrev = m_PendingNext = nullptr;
    m_PendingList = nullptr;
}

void UpdatePendingRenderers()
{
    // The pass works on its own list, so renderers that link themselves again from their
    // update wait for the next frame.
    PendingRendererList* pending = PendingList();
    if (pending == nullptr)
        return;
    PendingRendererList current;
    while (pending->head != nullptr)
    {
        Renderer* renderer = pending->head;
        renderer->UnlinkFromUpdate();
        renderer->LinkInto(current);
    }
    while (current.head != nullptr)
    {
        Renderer* renderer = current.head;
        renderer->UnlinkFromUpdate();
        renderer->UpdateRenderer();
    }
}

void Renderer::SetNeedsUpdateEachFrame(bool needs)
{
    if (needs)
        LinkForUpdate();
    else
        UnlinkFromUpdate();
}

void Renderer::SetMaterialCount(int count)
{
    if (count == GetMaterialCount())
        return;
    m_Materials.resize(static_cast<size_t>(std::max(count, 0)));
    CheckConsistency();
    BoundsChanged();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (!m_SubsetIndices.empty() && m_SubsetIndices.size() != m_Materials.size())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = old; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
        BoundsChanged();
    }
}

int Renderer::GetSubsetIndex(int materialIndex) const
{
    if (m_SubsetIndices.empty())
        return materialIndex;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(materialIndex)]);
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(materialIndex)] = static_cast<uint32_t>(subsetIndex);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    std::vector<uint32_t>().swap(m_SubsetIndices);
    BoundsChanged();
}

Vector3f Renderer::GetLightProbePosition(const Vector3f& worldBoundsCenter) const
{
    Transform* anchor = m_LightProbeAnchor;
    return anchor ? anchor->GetPosition() : worldBoundsCenter;
}

void Renderer::SetLightProbeAnchor(Transform* anchor)
{
    m_LightProbeAnchor = anchor;
}

bool Renderer::ShouldBeInScene() const
{
    GameObject* go = GetGameObjectPtr();
    return m_Enabled != 0 && m_Visible != 0 && go != nullptr && go->IsActive();
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible ? 1 : 0;
    const bool should = ShouldBeInScene();
    if (should == IsInScene())
        return;
    if (!should)
    {
        RemoveFromScene();
        UnlinkFromUpdate();
        InvokeEvent(kBecameInvisibleEvent);
    }
    else
        LinkForUpdate();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    SetVisible(m_Visible != 0);
}

void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (m_SceneHandle == kInvalidSceneHandle)
        m_SceneHandle = GetRendererScene().AddRenderer(*this);
    if (m_SceneHandle != kInvalidSceneHandle)
        RefreshSceneNode();
}

void Renderer::RefreshSceneNode()
{
    RendererScene& scene = GetRendererScene();
    scene.GetBoundsRef(m_SceneHandle) = GetWorldAABB();
    SceneNode& node = scene.GetNode(m_SceneHandle);
    node.dirtyQueued = 0;
    GameObject* go = GetGameObjectPtr();
    node.wantsWillRender = go != nullptr && (go->GetSupportedMessages() & 0x10) != 0;
    node.layer = static_cast<int32_t>(GetLayer());
    node.lodGroupIndex = 0;
    node.lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(*this, node.lodGroupIndex, node.lodMask);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    const bool wasVisible = m_VisibleInScene != 0;
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::BoundsChanged()
{
    m_BoundsDirty = 1;
    if (m_SceneHandle != kInvalidSceneHandle)
        GetRendererScene().QueueDirty(m_SceneHandle);
}

void Renderer::TransformChanged()
{
    m_TransformDirty = 1;
    BoundsChanged();
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_SceneHandle != kInvalidSceneHandle)
        GetRendererScene().GetNode(m_SceneHandle).wantsWillRender = (mask & 0x10) != 0;
}

void Renderer::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    RemoveFromScene();
    UnlinkFromUpdate();
}

void Renderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0)
        SetVisible(m_Visible != 0);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        LinkForUpdate();
    else
        UnlinkFromUpdate();
    m_SortKey = (static_cast<uint32_t>(static_cast<uint16_t>(m_SortingOrder)) << 16) |
                static_cast<uint16_t>(m_SortingLayerIndex);
}

void Renderer::SetLightmapIndex(int32_t index)
{
    if (index < -1 || index > 255)
    {
        ErrorString("Lightmap index must be less than 256");
        index = -1;
    }
    m_LightmapIndex = index == -1 ? 255 : static_cast<uint8_t>(index);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    m_SortKey = (static_cast<uint32_t>(static_cast<uint16_t>(order)) << 16) |
                static_cast<uint16_t>(m_SortingLayerIndex);
}

uint32_t Renderer::GetLayer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetLayer() : 0;
}

Transform& GetIdentityTransform()
{
    // Kept by instance ID: tests and level unloads may destroy every object, and a
    // recycled ID must not be taken for it.
    constexpr uint32_t kIdentityHideFlags = kHideInHierarchy | kDontSave | kNotEditable;
    RenderingState* area = EnsureRenderingState();
    Object* existing = area != nullptr ? PPtrToObject(area->identityTransform) : nullptr;
    if (existing != nullptr && existing->GetClassID() == ClassID(Transform) &&
        existing->GetHideFlags() == kIdentityHideFlags &&
        static_cast<Transform*>(existing)->GetGameObjectPtr() == nullptr)
        return *static_cast<Transform*>(existing);
    Transform* transform = CreateObjectFromCode<Transform>();
    transform->Reset();
    transform->SetHideFlags(kIdentityHideFlags);
    if (area != nullptr)
        area->identityTransform = transform->GetInstanceID();
    return *transform;
}

Transform* Renderer::GetTransform()
{
    if (!m_SubsetIndices.empty())
    {
        Transform* root = m_StaticBatchRoot;
        return root != nullptr ? root : &GetIdentityTransform();
    }
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryTransform() : nullptr;
}

void Renderer::SetStaticBatchRoot(PPtr<Transform> root)
{
    m_StaticBatchRoot = root;
    m_TransformDirty = 1;
    BoundsChanged();
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    if (m_TransformDirty != 0)
    {
        m_InverseScale = 1.0f;
        if (transform != nullptr)
            m_TransformType = static_cast<int>(transform->CalculateLocalToWorldMatrix(m_WorldMatrix));
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    m_WorldAABB = TransformAABB(m_LocalAABB, m_WorldMatrix);
    if (m_TransformType != 0 && transform != nullptr)
    {
        Matrix4x4f scaleMatrix;
        float uniformScale = 1.0f;
        const uint32_t type = transform->GetWorldMatrixAndScaleType(m_WorldMatrix, scaleMatrix, uniformScale);
        m_InverseScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
        if ((type & 2) != 0)
        {
            UpdateLocalAABB();
            m_LocalAABB = TransformAABB(m_LocalAABB, scaleMatrix);
        }
    }
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

const AABB& Renderer::GetWorldAABB()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
        UpdateTransformInfo();
    return m_WorldAABB;
}

const Matrix4x4f& Renderer::GetWorldMatrix()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
        UpdateTransformInfo();
    return m_WorldMatrix;
}

int Renderer::GetTransformType()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
        UpdateTransformInfo();
    return m_TransformType;
}

// The visibility messages come in the middle of the culling or of the renderer's own change
// (derived renderers go on after them): their handlers may not destroy objects at once.
namespace
{
void SendVisibilityMessage(Renderer& renderer, const MessageIdentifier& message)
{
    MessageData data;
    if (GameObject* go = renderer.GetGameObjectPtr())
        SendMessageRefusingImmediateDestroy(*go, message, data);
}
} // namespace

void Renderer::RendererBecameVisible()
{
    m_VisibleInScene = 1;
    InvokeEvent(kBecameVisibleEvent);
    SendVisibilityMessage(*this, kOnBecameVisible);
}

void Renderer::RendererBecameInvisible()
{
    m_VisibleInScene = 0;
    SendVisibilityMessage(*this, kOnBecameInvisible);
    InvokeEvent(kBecameInvisibleEvent);
}

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool enabled = m_Enabled != 0, castShadows = m_CastShadows != 0, receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex");
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset");
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices");
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot");
    bool useLightProbes = m_UseLightProbes != 0;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID");
    transfer.Transfer(m_SortingOrder, "m_SortingOrder");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_Enabled = enabled;
        m_CastShadows = castShadows;
        m_ReceiveShadows = receiveShadows;
        m_UseLightProbes = useLightProbes;
        // 0 (the Default layer) for ID 0 and for IDs the tag manager does not know.
        m_SortingLayerIndex = static_cast<int16_t>(TagManager::GetSortingLayerIndexFromId(m_SortingLayerID));
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(Renderer)

bool IsDynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->enableDynamicBatching;
}
} // namespace Zemra
