// A mesh's vertex buffer: created at the first draw, refreshed lazily from the dirty
// flags; and the messages to the mesh's users.

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>

const VertexStreamsLayout& Mesh::GetStreamsLayout() const
{
    return (!m_Skin.empty() || !m_Shapes.channels.empty()) ? kVertexStreamsSplit : kVertexStreamsSingle;
}

const VertexChannelsLayout& Mesh::GetChannelsLayout() const
{
    if (GetGraphicsCaps().has16BitFloatVertex)
    {
        if (m_StreamCompression == 1)
            return kVertexChannelsHalf;
        if (m_StreamCompression == 2)
            return kVertexChannelsByte;
    }
    return kVertexChannelsFull;
}

void Mesh::MatchColorOrderToDevice()
{
    // Converting between the two orders copies each colour unchanged on this platform:
    // only the flag moves.
    m_ColorsInDeviceOrder = GetGraphicsCaps().needsToSwizzleVertexColors;
}

void Mesh::SendUserMessage(const MessageIdentifier& message)
{
    // The mesh is the argument: a user of several meshes tells which one spoke.
    m_Users.SendMessage(message, MessageData::FromObject(this, ClassID(Mesh)));
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    m_VerticesDirty |= channels != 0;
    m_IndicesDirty |= indicesChanged;
    if ((channels & (1u << kShaderChannelVertex)) != 0 || indicesChanged)
    {
        m_CachedBonesBounds.clear();
        if (m_CollisionTriangleMesh != nullptr || m_CollisionConvexMesh != nullptr)
            m_CollisionMeshDirty = true;
    }
    SendUserMessage(kOnDidModifyMesh);
}

void Mesh::WaitOnFence()
{
    if (m_FencePending && IsGfxDevicePresent())
        GetGfxDevice().WaitOnCPUFence(m_CurrentFence);
    m_FencePending = false;
}

void Mesh::SetPendingFence(int fence)
{
    m_CurrentFence = fence;
    m_FencePending = true;
}

void Mesh::AddDefaultColorsIfNeeded(uint32_t channelMask)
{
    const uint32_t colorBit = 1u << kShaderChannelColor;
    if (m_VertexData.GetDataPtr() == nullptr || (channelMask & colorBit) == 0 ||
        (GetAvailableChannels() & colorBit) != 0)
        return;
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | colorBit);
    InitChannelsToDefault(0, GetVertexCount(), colorBit);
}

void Mesh::GetVertexStreamsDescription(VertexBufferData& out, uint32_t channelMask)
{
    AddDefaultColorsIfNeeded(channelMask);
    std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    // Shaders reading the second uv set read the first when the mesh has only one.
    if (m_VertexData.HasChannel(kShaderChannelTexCoord0) && !m_VertexData.HasChannel(kShaderChannelTexCoord1))
    {
        out.channels[kShaderChannelTexCoord1] = out.channels[kShaderChannelTexCoord0];
        out.streams[out.channels[kShaderChannelTexCoord0].stream].channelMask |= 1u
                                                                                 << kShaderChannelTexCoord1;
    }
    out.buffer = m_VertexData.GetDataPtr();
    out.vertexCount = static_cast<int>(GetVertexCount());
}

void Mesh::GetIndexBufferInfo(IndexBufferData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    out.count = static_cast<int>(m_IndexBuffer.size() / 2);
    out.flags = 0;
    for (const SubMesh& sub : m_SubMeshes)
        out.flags |= 1u << sub.topology;
}

bool Mesh::ExtractVertexStreams(uint32_t channelMask, VertexStreamsReceiver& receiver)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    IndexBufferData indices;
    GetVertexStreamsDescription(vertices, channelMask);
    GetIndexBufferInfo(indices);
    receiver.ReceiveVertexStreams(vertices);
    receiver.ReceiveIndices(indices);
    return true;
}

VBO* Mesh::GetVBO(uint32_t channelMask)
{
    if (channelMask == 0)
        channelMask = 1u << kShaderChannelVertex;
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    if (m_Dynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    if ((channelMask & ~m_UploadedChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVBO(channelMask);
    return m_VBO;
}

void Mesh::UpdateVBO(uint32_t channelMask)
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
        {
            DeleteVBO();
            // A buffer made later must receive the vertices again.
            m_VerticesDirty = true;
        }
        return;
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        if (m_VBO == nullptr)
            return;
    }
    const uint32_t newMask = m_UploadedChannels | channelMask;
    if (m_VerticesDirty || newMask != m_UploadedChannels)
    {
        if (m_Dynamic)
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        VertexBufferData vertices;
        GetVertexStreamsDescription(vertices, newMask);
        m_VBO->UpdateVertexData(vertices);
    }
    if (m_IndicesDirty)
    {
        if (m_Dynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData indices;
        GetIndexBufferInfo(indices);
        m_VBO->UpdateIndexData(indices);
    }
    m_VerticesDirty = m_IndicesDirty = false;
    m_UploadedChannels = newMask;
}
