#include "Runtime/GfxDevice/VBO.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kDefaultChannelSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
const int kDefaultChannelDimensions[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
} // namespace

void GfxListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = nullptr;
    m_Next = nullptr;
}

void GfxListNode::InsertAfter(GfxListNode& head)
{
    RemoveFromList();
    m_Prev = &head;
    m_Next = head.m_Next;
    head.m_Next->m_Prev = this;
    head.m_Next = this;
}

VBO::~VBO()
{
    RemoveFromList();
}

bool VBO::HasStreamWithMode(int mode) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        if (m_StreamModes[s] == mode && m_Streams[s].channelMask != 0)
            return true;
    }
    return false;
}

BufferedVBO::~BufferedVBO()
{
    FreeSourceData();
}

bool BufferedVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    if (m_StreamModes[stream] == kStreamModeNoAccess || !m_Data)
        return false;
    out.buffer = GetStreamData(stream);
    out.channelMask = m_CopyStreams[stream].channelMask;
    out.stride = m_CopyStreams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapVertexStream(int stream)
{
    m_StreamMapped[stream] = 0;
}

void BufferedVBO::CopyVertexData(const VertexBufferData& data, const bool copyMode[3])
{
    std::memcpy(m_CopyChannels, data.channels, sizeof(m_CopyChannels));
    int size = 0;
    bool copied[kMaxVertexStreams] = {};
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& source = data.streams[s];
        const int mode = m_StreamModes[s];
        if (mode <= 2 && copyMode[mode] && source.channelMask != 0)
        {
            m_CopyStreams[s].channelMask = source.channelMask;
            m_CopyStreams[s].stride = source.stride;
            m_CopyStreams[s].offset = static_cast<uint32_t>(size);
            // Every stream starts 16-byte aligned.
            size = (size + data.vertexCount * source.stride + 15) & ~15;
            copied[s] = true;
        }
        else
        {
            m_CopyStreams[s] = StreamInfo();
        }
    }
    if (size + 16 != m_AllocatedSize)
    {
        FreeSourceData();
        m_Data = static_cast<uint8_t*>(ZEMRA_MALLOC_ALIGNED(kMemVertexData, size + 16, 32));
        m_AllocatedSize = size + 16;
    }
    m_CopySize = size;
    m_VertexCount = data.vertexCount;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        if (copied[s])
            CopyStreamData(data, m_Data + m_CopyStreams[s].offset, s);
    }
}

void BufferedVBO::CopyAllStreams(const VertexBufferData& data)
{
    const bool all[3] = {true, true, true};
    CopyVertexData(data, all);
}

void BufferedVBO::CopyNonStaticStreams(const VertexBufferData& data)
{
    const bool nonStatic[3] = {false, true, true};
    CopyVertexData(data, nonStatic);
}

void BufferedVBO::FreeSourceData()
{
    if (m_Data)
        MemoryFreeAligned(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_AllocatedSize = 0;
}

uint8_t* BufferedVBO::GetChannelData(int channel, int* outStride) const
{
    const ChannelInfo& info = m_CopyChannels[channel];
    if (info.dimension == 0)
    {
        *outStride = 0;
        return nullptr;
    }
    *outStride = m_CopyStreams[info.stream].stride;
    return m_Data + m_CopyStreams[info.stream].offset + info.offset;
}

void BufferedVBO::GetAllChannelData(uint8_t* out[kShaderChannelCount],
                                    int outStrides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        out[c] = GetChannelData(c, &outStrides[c]);
}

void BufferedVBO::GetChannelOffsets(int outOffsets[kShaderChannelCount],
                                    int outStrides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_CopyChannels[c];
        if (info.dimension == 0)
        {
            outOffsets[c] = 0;
            outStrides[c] = 0;
            continue;
        }
        outOffsets[c] = static_cast<int>(m_CopyStreams[info.stream].offset) + info.offset;
        outStrides[c] = m_CopyStreams[info.stream].stride;
    }
}

void CopyStreamData(const VertexBufferData& data, uint8_t* destination, int stream)
{
    if (!data.buffer)
        return;
    const StreamInfo& info = data.streams[stream];
    std::memcpy(destination, data.buffer + info.offset, static_cast<size_t>(data.vertexCount) * info.stride);
}

uint16_t* ExpandQuadIndices(uint16_t* out, int outBytes, const uint16_t* quads, int quadCount)
{
    const int count = std::min(quadCount, outBytes / 12);
    for (int q = 0; q < count; ++q)
    {
        const uint16_t* quad = quads + q * 4;
        *out++ = quad[0];
        *out++ = quad[1];
        *out++ = quad[2];
        *out++ = quad[0];
        *out++ = quad[2];
        *out++ = quad[3];
    }
    return out;
}

int GetDefaultChannelByteSize(int channel)
{
    return kDefaultChannelSizes[channel];
}

int GetDefaultChannelFormat(int channel)
{
    return channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

int GetDefaultChannelDimension(int channel)
{
    return kDefaultChannelDimensions[channel];
}

int GetDefaultVertexStride(uint32_t channelMask)
{
    int stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (channelMask & (1u << c))
            stride += kDefaultChannelSizes[c];
    }
    return stride;
}
