#include "Runtime/GfxDevice/ThreadedVBO.h"

#include "Runtime/GfxDevice/GfxDeviceClient.h"

#include <algorithm>

static_assert(sizeof(VertexBufferData) == 88, "the vertex data record travels as 88 bytes");
static_assert(sizeof(VertexChannelMap) == 40, "the channel map travels as 40 bytes");

int GetVertexDataByteSize(const VertexBufferData& data)
{
    if (data.vertexCount <= 0)
        return 0;
    int64_t end = 0;
    for (const StreamInfo& stream : data.streams)
        if (stream.channelMask != 0)
            end = std::max<int64_t>(end, int64_t(stream.offset) + int64_t(stream.stride) * data.vertexCount);
    return static_cast<int>(std::min<int64_t>(end, INT32_MAX));
}

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client)
{
    m_RealCell = new std::atomic<VBO*>(nullptr);
    if (client.IsThreaded())
    {
        client.WriteCommand(kGfxCmd_CreateVBO);
        client.WritePointer(m_RealCell);
        client.Submit();
    }
    else
    {
        m_DirectVBO = client.GetRealDevice()->CreateVBO();
        m_RealCell->store(m_DirectVBO);
    }
}

ThreadedVBO::~ThreadedVBO()
{
    if (m_Client.IsThreaded())
    {
        // The worker deletes the real buffer and frees the cell.
        m_Client.WriteCommand(kGfxCmd_DeleteVBO);
        m_Client.WritePointer(m_RealCell);
    }
    else
    {
        m_Client.GetRealDevice()->DeleteVBO(m_DirectVBO);
        delete m_RealCell;
    }
    m_RealCell = nullptr;
    m_DirectVBO = nullptr;
}

bool ThreadedVBO::Serializing() const
{
    return m_Client.IsSerializing();
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& data)
{
    const int size = GetVertexDataByteSize(data);
    if (Serializing())
    {
        m_Client.WriteCommand(kGfxCmd_VBOUpdateVertexData);
        m_Client.WritePointer(m_RealCell);
        m_Client.Write(data, 8);
        if (data.buffer != nullptr)
        {
            m_Client.Write(static_cast<int32_t>(size), 4);
            m_Client.WriteBufferData(data.buffer, size);
        }
        if (m_KeepNoSourceData)
            FreeSourceData();
        else
            CopyNonStaticStreams(data);
        m_Client.Submit();
    }
    else
    {
        m_DirectVBO->UpdateVertexData(data);
    }
    m_VertexDataSize = size;
    m_VertexBufferLost = false;
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data)
{
    const int count = data.indices != nullptr ? std::max(data.count, 0) : 0;
    if (Serializing())
    {
        m_Client.WriteCommand(kGfxCmd_VBOUpdateIndexData);
        m_Client.WritePointer(m_RealCell);
        m_Client.Write(static_cast<int32_t>(count), 4);
        m_Client.Write(static_cast<int32_t>(data.flags), 4);
        m_Client.WriteBufferData(data.indices, count * 2);
        m_Client.Submit();
    }
    else
    {
        m_DirectVBO->UpdateIndexData(data);
    }
    m_IndexDataSize = count * 2;
    m_IndexBufferLost = false;
}

namespace
{
struct ThreadedDrawRecord
{
    std::atomic<VBO*>* cell;
    VertexChannelMap channels;
    int32_t firstIndex, indexCount, topology, firstVertex, vertexCount, pad;
};
static_assert(sizeof(ThreadedDrawRecord) == 72);
} // namespace

void ThreadedVBO::DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                          int firstVertex, int vertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!Serializing())
        return m_DirectVBO->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
    m_Client.WriteCommand(kGfxCmd_VBODrawVBO);
    m_Client.Write(ThreadedDrawRecord{m_RealCell, channels, firstIndexByte, indexCount, topology, firstVertex,
                                      vertexCount, 0},
                   8);
    m_Client.Submit();
}

void ThreadedVBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                                    int topology, int vertexRangeBegin, int vertexRangeEnd,
                                    int drawVertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!Serializing())
        return m_DirectVBO->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin,
                                              vertexRangeEnd, drawVertexCount);
    const int count = indices != nullptr ? std::max(indexCount, 0) : 0;
    m_Client.WriteCommand(kGfxCmd_VBODrawCustomIndexed);
    m_Client.Write(ThreadedDrawRecord{m_RealCell, channels, count, topology, vertexRangeBegin, vertexRangeEnd,
                                      drawVertexCount, 0},
                   8);
    m_Client.WriteStreamedData(indices, static_cast<uint32_t>(count) * 2);
}

void ThreadedVBO::Recreate()
{
    if (!Serializing())
        return m_DirectVBO->Recreate();
    m_Client.WriteCommand(kGfxCmd_VBORecreate);
    m_Client.WritePointer(m_RealCell);
}

bool ThreadedVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    if (Serializing())
        return BufferedVBO::MapVertexStream(out, stream);
    const bool mapped = m_DirectVBO->MapVertexStream(out, stream);
    m_StreamMapped[stream] = mapped ? 1 : 0;
    return mapped;
}

namespace
{
struct ThreadedUnmapRecord
{
    std::atomic<VBO*>* cell;
    int32_t stream;
    int32_t size;
};
static_assert(sizeof(ThreadedUnmapRecord) == 16);
} // namespace

void ThreadedVBO::UnmapVertexStream(int stream)
{
    if (Serializing())
    {
        BufferedVBO::UnmapVertexStream(stream);
        const int size = m_Data != nullptr ? GetCopyStream(stream).stride * m_VertexCount : 0;
        m_Client.WriteCommand(kGfxCmd_VBOUnmapVertexStream);
        m_Client.Write(ThreadedUnmapRecord{m_RealCell, stream, size}, 8);
        m_Client.WriteStreamedData(size > 0 ? GetStreamData(stream) : nullptr, static_cast<uint32_t>(size));
    }
    else
    {
        m_DirectVBO->UnmapVertexStream(stream);
    }
    m_StreamMapped[stream] = 0;
}

bool ThreadedVBO::IsVertexBufferLost() const
{
    return m_DirectVBO != nullptr ? m_DirectVBO->IsVertexBufferLost() : m_VertexBufferLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    return m_DirectVBO != nullptr ? m_DirectVBO->IsIndexBufferLost() : m_IndexBufferLost;
}

namespace
{
struct ThreadedStreamModeRecord
{
    std::atomic<VBO*>* cell;
    int32_t stream;
    int32_t mode;
};
} // namespace

void ThreadedVBO::SetVertexStreamMode(int stream, int mode)
{
    if (Serializing())
    {
        if (m_StreamModes[stream] == mode)
            return;
        m_StreamModes[stream] = static_cast<uint8_t>(mode);
        m_Client.WriteCommand(kGfxCmd_VBOSetVertexStreamMode);
        m_Client.Write(ThreadedStreamModeRecord{m_RealCell, stream, mode}, 8);
        return;
    }
    m_StreamModes[stream] = static_cast<uint8_t>(mode);
    m_DirectVBO->SetVertexStreamMode(stream, mode);
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (Serializing())
    {
        if (m_IndicesDynamic == dynamic)
            return;
        m_IndicesDynamic = dynamic;
        m_Client.WriteCommand(kGfxCmd_VBOSetIndicesDynamic);
        m_Client.Write(ThreadedStreamModeRecord{m_RealCell, dynamic ? 1 : 0, 0}, 8);
        return;
    }
    m_IndicesDynamic = dynamic;
    m_DirectVBO->SetIndicesDynamic(dynamic);
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    if (m_DirectVBO != nullptr)
        return m_DirectVBO->GetRuntimeMemorySize();
    VBO* real = m_RealCell->load(std::memory_order_acquire);
    return real != nullptr ? real->GetRuntimeMemorySize() : 0;
}

void ThreadedVBO::MarkBuffersLost()
{
    m_VertexBufferLost = true;
    m_IndexBufferLost = true;
}

void ThreadedVBO::ReservedVBOOp()
{
    if (!Serializing())
        return m_DirectVBO->ReservedVBOOp();
    m_Client.WriteCommand(kGfxCmd_VBOReservedOp);
    m_Client.WritePointer(m_RealCell);
}

void ThreadedVBO::ReleaseBuffers()
{
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if (m_StreamModes[stream] == kStreamModeDynamic)
            m_VertexBufferLost = true;
}

namespace
{
struct ThreadedChunkRecord
{
    uint32_t channelMask, stride, vertexCount, indexCount, renderMode;
};
static_assert(sizeof(ThreadedChunkRecord) == 20);
} // namespace

bool ThreadedDynamicVBO::GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                                  void** outVertices, uint16_t** outIndices)
{
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    m_Stride = GetDefaultVertexStride(static_cast<uint32_t>(channelMask) & 0x3f);
    m_LastChunkVertices = std::max(maxVertices, 0);
    m_LastChunkIndices = std::max(maxIndices, 0);
    m_WithIndices = outIndices != nullptr;
    m_VertexStaging.resize(size_t(m_LastChunkVertices) * size_t(m_Stride));
    m_IndexStaging.resize(size_t(m_LastChunkIndices));
    *outVertices = m_VertexStaging.data();
    if (outIndices != nullptr)
        *outIndices = m_IndexStaging.data();
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(int vertexCount, int indexCount)
{
    m_LendedChunk = false;
    vertexCount = std::clamp(vertexCount, 0, m_LastChunkVertices);
    indexCount = std::clamp(indexCount, 0, m_LastChunkIndices);
    m_ChunkReady = vertexCount > 0 && !(m_WithIndices && indexCount == 0);
    if (!m_ChunkReady)
        return;
    const uint32_t vertexBytes = uint32_t(vertexCount) * uint32_t(m_Stride);
    m_Client.WriteCommand(kGfxCmd_DynamicVBOChunk);
    m_Client.Write(ThreadedChunkRecord{uint32_t(m_LastChunkShaderChannelMask), uint32_t(m_Stride),
                                       uint32_t(vertexCount), uint32_t(indexCount),
                                       uint32_t(m_LastRenderMode)},
                   4);
    m_Client.WriteStreamedData(m_VertexStaging.data(), vertexBytes);
    if (indexCount > 0)
        m_Client.WriteStreamedData(m_IndexStaging.data(), uint32_t(indexCount) * 2);
    m_Client.Submit();
}

void ThreadedDynamicVBO::DrawChunk(const VertexChannelMap& channels)
{
    if (!m_ChunkReady)
        return;
    m_Client.BeforeDrawCall(false);
    m_Client.WriteCommand(kGfxCmd_DynamicVBODrawChunk);
    m_Client.Write(channels, 4);
    m_Client.Submit();
}
