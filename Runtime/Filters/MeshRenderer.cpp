#include "Runtime/Filters/MeshRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Zemra
{
namespace
{
void HandleTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data.data.intValue);
}
void HandleMeshBounds(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged();
}
void HandleMeshDelete(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}
void HandleMeshChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshChanged();
}
} // namespace

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh), m_MeshNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    m_MeshNode.Clear();
}

void MeshRenderer::StaticInitialize()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &HandleMeshBounds, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleMeshDelete, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &HandleMeshChanged, 0);
    SetRendererBatchRoutine(kRendererMesh, &RenderMeshRenderersMultiple);
}

void MeshRenderer::OnTransformChanged(int mask)
{
    if ((mask & kScaleChanged) != 0)
        m_ScaledMeshDirty = 1;
    TransformChanged();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    TransformChanged();
}

void MeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_MeshNode.Clear();
}

void MeshRenderer::OnMeshChanged()
{
    m_MeshChanged = 1;
    m_ScaledMeshDirty = 1;
    TransformChanged();
}

void MeshRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    RefreshCachedMesh();
}

void MeshRenderer::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    FreeScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    Super::SetSubsetIndex(materialIndex, subsetIndex);
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    RefreshCachedMesh();
}

void MeshRenderer::RefreshCachedMesh()
{
    Mesh* mesh = m_SharedMesh;
    if (mesh == m_CachedMesh)
        return;
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaledMeshDirty = 1;
    m_MeshChanged = 1;
    m_TransformDirty = 1;
    m_CachedMesh = mesh;
    BoundsChanged();
    m_MeshNode.Clear();
    if (mesh != nullptr)
        mesh->GetUserList().Add(m_MeshNode);
}

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMesh != nullptr)
        DeleteObject(m_ScaledMesh);
    m_ScaledMesh = nullptr;
}

Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    if (m_ScaledMeshDirty == 0 || IsStaticBatched())
        return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;
    m_ScaledMeshDirty = 0;
    Transform* transform = GetTransform();
    Matrix4x4f world, scale;
    float uniformScale = 1.0f;
    const uint32_t type =
        transform != nullptr ? transform->GetWorldMatrixAndScaleType(world, scale, uniformScale) : 0;
    if ((type & kNonUniformScaleType) == 0 || !m_CachedMesh->HasVertexData())
    {
        FreeScaledMesh();
        m_MeshChanged = 0;
        return m_CachedMesh;
    }
    if (m_ScaledMesh != nullptr && m_MeshChanged == 0)
    {
        bool same = true;
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(scale[i] - m_ScaledMatrix[i]) < 1e-5f;
        if (same)
            return m_ScaledMesh;
    }
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh = CreateObjectFromCode<Mesh>();
        m_ScaledMesh->Reset();
        m_ScaledMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_ScaledMesh->SetHideFlags(kHideInHierarchy | kDontSave | kNotEditable);
    }
    m_MeshChanged = 0;
    m_ScaledMatrix = scale;
    m_ScaledMesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh;
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshIndex() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshIndex() : 0;
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
    {
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    if (!IsStaticBatched())
    {
        m_LocalAABB = m_CachedMesh->GetBounds();
        return;
    }
    if (GetMaterialCount() == 1)
    {
        m_LocalAABB = m_CachedMesh->GetSubMeshClamped(static_cast<uint32_t>(GetSubsetIndex(0))).localAABB;
        return;
    }
    MinMaxAABB box;
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const AABB& sub = m_CachedMesh->GetSubMeshClamped(static_cast<uint32_t>(GetSubsetIndex(i))).localAABB;
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    m_LocalAABB = AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

void DrawSubmeshWithVBO(VBO& vbo, Mesh& mesh, const VertexChannelMap& channels, int submesh)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    const SubMesh& sub = mesh.GetSubMeshClamped(static_cast<uint32_t>(std::max(submesh, 0)));
    vbo.DrawVBO(channels, static_cast<int>(sub.firstByte), static_cast<int>(sub.indexCount), sub.topology,
                static_cast<int>(sub.firstVertex), static_cast<int>(sub.vertexCount));
}

void DrawMeshSubmesh(const VertexChannelMap& channels, Mesh& mesh, int submesh)
{
    if (VBO* vbo = mesh.GetVBO(static_cast<uint32_t>(channels.m_SourceMap)))
        DrawSubmeshWithVBO(*vbo, mesh, channels, submesh);
}

void DrawMeshWithMatrix(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int submesh,
                        int transformType)
{
    GfxDevice& device = GetGfxDevice();
    const DeviceMatricesState savedMatrices;
    if (Camera* camera = RenderManagerExists() ? GetRenderManager().GetCurrentCamera() : nullptr)
        device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    device.SetWorldMatrixAndType(matrix.GetPtr(), transformType);
    if (submesh != -1)
    {
        DrawMeshSubmesh(channels, mesh, submesh);
        return;
    }
    for (uint32_t index = 0; index < mesh.GetSubMeshCount(); ++index)
        DrawMeshSubmesh(channels, mesh, static_cast<int>(index));
}

void DrawMeshImmediate(const VertexChannelMap& channels, Mesh& mesh, const Vector3f& position,
                       const Quaternionf& rotation, int submesh)
{
    Matrix4x4f matrix;
    QuaternionToMatrix4x4(rotation, matrix);
    matrix.SetPosition(position);
    DrawMeshWithMatrix(channels, mesh, matrix, submesh, 0);
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = GetMeshForRendering();
    if (mesh == nullptr)
        return;
    ApplyCustomPropertiesToDevice();
    DrawMeshSubmesh(channels, *mesh, subsetIndex);
}

namespace
{
struct RunStart
{
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    uint32_t channels = 0;
    const SubMesh* sub = nullptr;
};

bool Describe(const BatchInstanceData& entry, uint32_t sourceMask, RunStart& out)
{
    auto* renderer = static_cast<MeshRenderer*>(entry.renderer);
    out.mesh = renderer->GetMeshForRendering();
    if (out.mesh == nullptr || out.mesh->GetSubMeshCount() == 0)
        return false;
    out.vbo = out.mesh->GetVBO(sourceMask);
    if (out.vbo == nullptr)
        return false;
    out.channels = out.mesh->GetUploadedChannels() & sourceMask;
    out.sub = &out.mesh->GetSubMeshClamped(static_cast<uint32_t>(std::max(entry.subsetIndex, 0)));
    return true;
}

bool QualifiesForDynamicBatch(const Mesh& mesh, const SubMesh& sub, uint32_t sourceMask)
{
    return mesh.GetStreamCompression() == 0 && mesh.GetTotalIndexCount() != 0 &&
           sub.vertexCount <= kDynamicBatchingMaxVertices &&
           sub.vertexCount * static_cast<uint32_t>(std::popcount(sourceMask)) <=
               kDynamicBatchingMaxAttributes;
}

uint32_t BatchIndexCount(const SubMesh& sub, uint32_t stripExtra)
{
    return sub.indexCount + (sub.topology == kPrimitiveTriangleStripDeprecated ? stripExtra : 0);
}

// The whole call draws with the first entry's property overrides (the loops hand in runs of one
// overrides hash); the device takes them for one draw, so every draw sets them again.
void ApplyFirstEntryProperties(const BatchInstanceData* entries)
{
    static_cast<const MeshRenderer*>(entries[0].renderer)->ApplyCustomPropertiesToDevice();
}

void DrawAlone(const BatchInstanceData* entries, size_t begin, size_t end, const VertexChannelMap& channels,
               float inverseScale)
{
    GfxDevice& device = GetGfxDevice();
    for (size_t i = begin; i < end; ++i)
    {
        RunStart info;
        if (!Describe(entries[i], static_cast<uint32_t>(channels.m_SourceMap), info))
            continue;
        ApplyFirstEntryProperties(entries);
        device.SetInverseScale(inverseScale);
        device.SetWorldMatrixAndType(entries[i].matrix.GetPtr(), entries[i].transformType);
        DrawSubmeshWithVBO(*info.vbo, *info.mesh, channels, entries[i].subsetIndex);
    }
}
// Draws entries [begin, end) of one static batch mesh as one static batch.
void DrawStaticBatch(GfxDevice& device, const BatchInstanceData* entries, size_t begin, size_t end,
                     const RunStart& first, const IndexBufferData& indices, const VertexChannelMap& channels)
{
    ApplyFirstEntryProperties(entries);
    device.BeginStaticBatching(channels, first.sub->topology);
    for (size_t k = begin; k < end; ++k)
    {
        const SubMesh& sub =
            first.mesh->GetSubMeshClamped(static_cast<uint32_t>(std::max(entries[k].subsetIndex, 0)));
        device.StaticBatchMesh(static_cast<int>(sub.firstVertex), static_cast<int>(sub.vertexCount), indices,
                               static_cast<int>(sub.firstByte), static_cast<int>(sub.indexCount));
    }
    device.EndStaticBatching(*first.vbo, entries[begin].matrix.GetPtr(), entries[begin].transformType,
                             static_cast<int>(first.mesh->GetUploadedChannels()));
    // The fence goes in after the batch: passing it means the device is done with the mesh.
    first.mesh->SetPendingFence(device.InsertCPUFence());
}

// Draws entries [begin, end) as one dynamic batch the device has begun, their vertices moved
// into world space.
void DrawDynamicBatch(GfxDevice& device, const BatchInstanceData* entries, size_t begin, size_t end,
                      const RunStart& first)
{
    ApplyFirstEntryProperties(entries);
    // The fence that goes in after the batch, once the device has read every mesh of it.
    const int fence = device.GetNextCPUFence();
    int lastType = entries[begin].transformType;
    for (size_t k = begin; k < end; ++k)
    {
        Mesh* mesh = static_cast<MeshRenderer*>(entries[k].renderer)->GetMeshForRendering();
        if (mesh == nullptr)
            continue;
        VertexBufferData vertices;
        IndexBufferData indices;
        mesh->GetVertexStreamsDescription(vertices, first.channels);
        mesh->GetIndexBufferInfo(indices);
        mesh->SetPendingFence(fence);
        const SubMesh& sub =
            mesh->GetSubMeshClamped(static_cast<uint32_t>(std::max(entries[k].subsetIndex, 0)));
        device.DynamicBatchMesh(entries[k].matrix.GetPtr(), vertices, static_cast<int>(sub.firstVertex),
                                static_cast<int>(sub.vertexCount), indices, static_cast<int>(sub.firstByte),
                                static_cast<int>(sub.indexCount));
        lastType = entries[k].transformType;
    }
    // The vertices are in world space: a uniform scale no longer applies.
    if ((lastType & 1) != 0)
        lastType = (lastType & ~3) | 2;
    device.SetInverseScale(1.0f);
    device.EndDynamicBatching(lastType);
    (void)device.InsertCPUFence();
}
} // namespace

void RenderMeshRenderersMultiple(const BatchInstanceData* entries, size_t count,
                                 const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    const float inverseScale = device.GetBuiltinParamValues().scale[3];
    const uint32_t sourceMask = static_cast<uint32_t>(channels.m_SourceMap);
    const bool dynamicBatching = IsDynamicBatchingEnabled();
    size_t i = 0;
    while (i < count)
    {
        RunStart first;
        if (!Describe(entries[i], sourceMask, first))
        {
            ++i;
            continue;
        }
        const auto* firstRenderer = static_cast<MeshRenderer*>(entries[i].renderer);
        const int32_t staticID = firstRenderer->GetStaticBatchMeshID();
        const int topology = first.sub->topology;
        const int transformType = entries[i].transformType;
        uint32_t indexTotal = BatchIndexCount(*first.sub, 1);
        uint32_t vertexTotal = first.sub->vertexCount;
        size_t end = i + 1;

        if (staticID != 0)
        {
            for (; end < count; ++end)
            {
                const auto* renderer = static_cast<MeshRenderer*>(entries[end].renderer);
                RunStart next;
                if (entries[end].transformType != transformType ||
                    renderer->GetStaticBatchMeshID() != staticID ||
                    !Describe(entries[end], sourceMask, next) || next.sub->topology != topology ||
                    next.vbo != first.vbo || next.channels != first.channels)
                    break;
                const uint32_t added = BatchIndexCount(*next.sub, 3);
                if (indexTotal + added > static_cast<uint32_t>(GetMaxBatchedIndexCount()))
                    break;
                indexTotal += added;
            }
            IndexBufferData indices;
            first.mesh->GetIndexBufferInfo(indices);
            if (end - i >= 2 && indices.indices != nullptr)
                DrawStaticBatch(device, entries, i, end, first, indices, channels);
            else
                DrawAlone(entries, i, end, channels, inverseScale);
            i = end;
            continue;
        }

        const bool canStartBatch =
            dynamicBatching && QualifiesForDynamicBatch(*first.mesh, *first.sub, sourceMask) &&
            indexTotal <= kDynamicBatchingMaxBatchIndices - 1 && topology != kPrimitiveLineStrip;
        if (!canStartBatch)
        {
            DrawAlone(entries, i, i + 1, channels, inverseScale);
            ++i;
            continue;
        }
        for (; end < count; ++end)
        {
            const auto* renderer = static_cast<MeshRenderer*>(entries[end].renderer);
            RunStart next;
            if (entries[end].transformType != transformType || renderer->IsStaticBatched() ||
                !Describe(entries[end], sourceMask, next) || next.sub->topology != topology ||
                !QualifiesForDynamicBatch(*next.mesh, *next.sub, sourceMask) ||
                vertexTotal + next.sub->vertexCount >= kDynamicBatchingMaxBatchVertices ||
                indexTotal + BatchIndexCount(*next.sub, 3) > kDynamicBatchingMaxBatchIndices ||
                next.channels != first.channels)
                break;
            vertexTotal += next.sub->vertexCount;
            indexTotal += BatchIndexCount(*next.sub, 3);
        }
        if (vertexTotal == 0 || indexTotal == 0)
        {
            i = end;
            continue;
        }
        const bool tangentsRuleOut = GetGraphicsCaps().buggyDynamicBatchingWithTangents &&
                                     (sourceMask & (1u << kShaderChannelTangent)) != 0;
        if (end - i < 2 || tangentsRuleOut ||
            !device.BeginDynamicBatching(channels, first.channels, vertexTotal, indexTotal, topology))
        {
            DrawAlone(entries, i, end, channels, inverseScale);
            i = end;
            continue;
        }
        DrawDynamicBatch(device, entries, i, end, first);
        i = end;
    }
}
} // namespace Zemra
