#include "Runtime/Dynamics/ClothRenderer.h"

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"

#include <algorithm>
#include <cstring>

namespace Zemra
{
namespace
{
// Writes one channel value of a vertex and moves the cursor past it.
template <class T> void PutChannel(uint8_t*& cursor, const T& value)
{
    std::memcpy(cursor, &value, sizeof(T));
    cursor += sizeof(T);
}
} // namespace

ClothRenderer::ClothRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererCloth), m_PauseWhenNotVisible(true), m_VertexBuffer(nullptr),
      m_UploadedChannels(0), m_MissingChannels(0), m_ClothBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
      m_Paused(false), m_ClothBoundsDirty(true)
{
}

ClothRenderer::~ClothRenderer()
{
    if (m_VertexBuffer != nullptr && IsGfxDevicePresent())
        GetGfxDevice().DeleteVBO(m_VertexBuffer);
}

template <class TransferFunction> void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapping())
        return;
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // Without a graphics device (a server or a tool) there is nothing to draw into.
    if (m_VertexBuffer != nullptr || !IsGfxDevicePresent())
        return;
    m_VertexBuffer = GetGfxDevice().CreateVBO();
    if (m_VertexBuffer != nullptr)
    {
        m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
        m_VertexBuffer->SetStreamUsage(1);
    }
    m_UploadedChannels = m_MissingChannels = 0;
}

InteractiveCloth* ClothRenderer::FindCloth() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<InteractiveCloth>() : nullptr;
}

void ClothRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (!m_Paused)
        return;
    m_Paused = false;
    if (InteractiveCloth* cloth = FindCloth())
        cloth->SetPausedByRenderer(false);
}

void ClothRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    // Pausing once is enough: the cloth counts each pause it is held in.
    if (!m_PauseWhenNotVisible || m_Paused)
        return;
    InteractiveCloth* cloth = FindCloth();
    if (cloth == nullptr)
        return;
    m_Paused = true;
    cloth->SetPausedByRenderer(true);
}

void ClothRenderer::UpdateTransformInfo()
{
    m_WorldMatrix.SetIdentity();
    m_InverseScale = 1.0f;
    m_TransformType = 0;
    if (m_ClothBoundsDirty)
        UpdateClothData();
    m_WorldAABB = m_ClothBounds;
    Transform* transform = GetTransform();
    m_LocalAABB = transform != nullptr
                      ? TransformAABB(m_ClothBounds, transform->GetWorldToLocalMatrixNoScale())
                      : m_ClothBounds;
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void ClothRenderer::UpdateClothData()
{
    InteractiveCloth* cloth = FindCloth();
    if (cloth == nullptr)
        return;
    cloth->UpdateRenderMesh();
    cloth->SetKitVertexCount(0);
    UpdateBounds();
}

void ClothRenderer::UpdateBounds()
{
    InteractiveCloth* cloth = FindCloth();
    const uint32_t count = cloth != nullptr ? cloth->GetProcessedVertexCount() : 0;
    const std::vector<Vector3f>* vertices = cloth != nullptr ? &cloth->GetRenderVertices() : nullptr;
    if (count > 0 && !vertices->empty())
    {
        MinMaxAABB box((*vertices)[0], (*vertices)[0]);
        for (size_t i = 1; i < count && i < vertices->size(); ++i)
            box.Encapsulate((*vertices)[i]);
        m_ClothBounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
    else
        m_ClothBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    BoundsChanged();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::Render(int, const VertexChannelMap& channels)
{
    InteractiveCloth* cloth = FindCloth();
    if (cloth == nullptr || m_VertexBuffer == nullptr)
        return;
    if (cloth->GetProcessedVertexCount() == 0 && cloth->GetKitVertexCount() == 0)
        return;
    const int32_t requested = channels.m_SourceMap;
    if ((requested & ~m_UploadedChannels) != 0 || cloth->GetKitVertexCount() != 0 ||
        m_VertexBuffer->IsVertexBufferLost())
    {
        UpdateClothData();
        UploadVertices(requested);
    }
    if (const RendererPropertyBlock* properties = GetCustomProperties())
        properties->ApplyToDevice(GetGfxDevice());
    m_VertexBuffer->DrawVBO(channels, 0, int(cloth->GetProcessedIndexCount()), kPrimitiveTriangles, 0,
                            int(cloth->GetRenderVertexCount()));
}

void ClothRenderer::UploadVertices(int32_t requestedChannels)
{
    InteractiveCloth* cloth = FindCloth();
    if (cloth == nullptr || m_VertexBuffer == nullptr)
        return;
    const std::vector<Vector3f>& vertices = cloth->GetRenderVertices();
    const std::vector<Vector3f>& normals = cloth->GetRenderNormals();
    const size_t n = vertices.size();
    std::vector<ColorRGBA32>& colors = cloth->GetMutableColors();
    colors.resize(n, ColorRGBA32{0xFF, 0xFF, 0xFF, 0xFF});
    const std::vector<Vector2f>& uvs = cloth->GetUVs();
    const std::vector<Vector2f>& uv2s = cloth->GetUV2s();
    const std::vector<Vector4f>& tangents = cloth->GetTangents();

    int32_t available = kClothChannelPosition | kClothChannelNormal | kClothChannelColor;
    if (uvs.size() == n)
        available |= kClothChannelTexCoord0;
    if (uv2s.size() == n)
        available |= kClothChannelTexCoord1;
    if (tangents.size() == n)
        available |= kClothChannelTangent;
    m_MissingChannels = requestedChannels & ~available;
    const int32_t written = requestedChannels & available;

    const int vertexCount = int(cloth->GetRenderVertexCount());
    VertexBufferData layout;
    uint8_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((written & (1 << c)) == 0)
            continue;
        layout.channels[c].stream = 0;
        layout.channels[c].offset = offset;
        layout.channels[c].format = uint8_t(GetDefaultChannelFormat(c));
        layout.channels[c].dimension = uint8_t(GetDefaultChannelDimension(c));
        offset = uint8_t(offset + GetDefaultChannelByteSize(c));
    }
    layout.streams[0].channelMask = uint32_t(written);
    layout.streams[0].stride = offset;
    layout.vertexCount = vertexCount;
    m_VertexBuffer->SetVertexStreamMode(0, kStreamModeWritePersist);
    m_VertexBuffer->UpdateVertexData(layout);

    VertexStreamData stream;
    if (!m_VertexBuffer->MapVertexStream(stream, 0))
        return;
    // Vertices past the arrays (a render count above what they hold) are left as they are.
    const size_t count = std::min<size_t>(size_t(vertexCount), std::min(n, normals.size()));
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* cursor = stream.buffer + i * size_t(offset);
        if ((written & kClothChannelPosition) != 0)
            PutChannel(cursor, vertices[i]);
        if ((written & kClothChannelNormal) != 0)
            PutChannel(cursor, normals[i]);
        if ((written & kClothChannelColor) != 0)
            PutChannel(cursor, colors[i]);
        if ((written & kClothChannelTexCoord0) != 0)
            PutChannel(cursor, uvs[i]);
        if ((written & kClothChannelTexCoord1) != 0)
            PutChannel(cursor, uv2s[i]);
        if ((written & kClothChannelTangent) != 0)
            PutChannel(cursor, tangents[i]);
    }
    m_VertexBuffer->UnmapVertexStream(0);
    m_UploadedChannels = written;

    const std::vector<uint16_t>& indices = cloth->GetRenderIndices();
    IndexBufferData indexData;
    indexData.indices = indices.data();
    indexData.count = int(std::min<size_t>(cloth->GetRenderIndexCount(), indices.size()));
    m_VertexBuffer->UpdateIndexData(indexData);
}

ZEMRA_IMPLEMENT_SERIALIZE(ClothRenderer)
} // namespace Zemra
