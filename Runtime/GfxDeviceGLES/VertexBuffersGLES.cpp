#include "Runtime/GfxDeviceGLES/VertexBuffersGLES.h"

#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"

#include <algorithm>
#include <cstring>

GLuint GLBufferGLES::Name() const
{
    return pooled ? pooled->GetName() : name;
}

namespace
{
GLenum PrimitiveMode(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated:
        return GL_TRIANGLE_STRIP;
    case kPrimitiveLines:
        return GL_LINES;
    case kPrimitiveLineStrip:
        return GL_LINE_STRIP;
    case kPrimitivePoints:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

int PrimitiveCount(int topology, int indices)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated:
        return std::max(0, indices - 2);
    case kPrimitiveQuads:
        return indices / 4 * 2;
    case kPrimitiveLines:
        return indices / 2;
    case kPrimitiveLineStrip:
        return std::max(0, indices - 1);
    case kPrimitivePoints:
        return indices;
    default:
        return indices / 3;
    }
}

// The six channel sources of interleaved vertices in the default layout: addresses in client
// memory from `base`, or, from a buffer (base null), byte offsets into it in pointer form.
void DefaultLayoutSources(uint32_t mask, int stride, GLuint buffer, const uint8_t* base,
                          VertexAttribSourceGLES out[kShaderChannelCount])
{
    int offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        out[c] = {};
        if (!(mask & (1u << c)))
            continue;
        const uint8_t* pointer =
            base != nullptr ? base + offset : reinterpret_cast<const uint8_t*>(uintptr_t(offset));
        out[c] = {buffer, pointer, stride, GetDefaultChannelFormat(c), GetDefaultChannelDimension(c)};
        offset += GetDefaultChannelByteSize(c);
    }
}
} // namespace

VertexBufferGLES::VertexBufferGLES(GfxDeviceGLES& device) : m_Device(device) {}

VertexBufferGLES::~VertexBufferGLES()
{
    for (GLBufferGLES& buffer : m_StreamBuffers)
        m_Device.FreeGLBuffer(buffer);
    m_Device.FreeGLBuffer(m_IndexBuffer);
}

void VertexBufferGLES::UpdateVertexData(const VertexBufferData& data)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        m_Streams[s] = data.streams[s];
    CopyAllStreams(data);
    UploadStreams();
}

void VertexBufferGLES::UploadStreams()
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_CopyStreams[s];
        const int bytes = stream.channelMask ? m_VertexCount * stream.stride : 0;
        // Small streamed data is drawn from the CPU copy.
        if (bytes == 0 || (m_StreamModes[s] == kStreamModeDynamic && bytes < kClientChunkLimitGLES))
        {
            m_Device.FreeGLBuffer(m_StreamBuffers[s]);
            continue;
        }
        UploadStream(s);
    }
}

void VertexBufferGLES::UploadStream(int s)
{
    const int bytes = m_VertexCount * m_CopyStreams[s].stride;
    const int kind =
        m_StreamModes[s] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
    m_Device.UploadGLBuffer(m_StreamBuffers[s], kind, GetStreamData(s), bytes);
    ++m_Device.GetFrameStats().m_Frame.vertexUploads;
    m_Device.GetFrameStats().m_Frame.vertexUploadBytes += bytes;
}

bool VertexBufferGLES::MapVertexStream(VertexStreamData& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return false;
    return BufferedVBO::MapVertexStream(out, stream);
}

void VertexBufferGLES::UnmapVertexStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || !m_StreamMapped[stream])
        return;
    BufferedVBO::UnmapVertexStream(stream);
    // Without the upload the GPU would keep drawing the stream's old contents.
    if (m_StreamBuffers[stream].Name() != 0)
        UploadStream(stream);
}

void VertexBufferGLES::UpdateIndexData(const IndexBufferData& data)
{
    m_Indices.assign(data.indices, data.indices ? data.indices + std::max(0, data.count) : data.indices);
    UploadIndices();
}

void VertexBufferGLES::UploadIndices()
{
    if (m_Indices.empty())
    {
        m_Device.FreeGLBuffer(m_IndexBuffer);
        return;
    }
    const int bytes = static_cast<int>(m_Indices.size() * 2);
    m_Device.UploadGLBuffer(m_IndexBuffer,
                            m_IndicesDynamic ? kDataBufferDynamicIndex : kDataBufferStaticIndex,
                            m_Indices.data(), bytes);
    ++m_Device.GetFrameStats().m_Frame.indexUploads;
    m_Device.GetFrameStats().m_Frame.indexUploadBytes += bytes;
}

void VertexBufferGLES::Recreate()
{
    MarkBuffersLost();
    UploadStreams();
    UploadIndices();
}

void VertexBufferGLES::MarkBuffersLost()
{
    for (GLBufferGLES& buffer : m_StreamBuffers)
        m_Device.ForgetGLBuffer(buffer);
    m_Device.ForgetGLBuffer(m_IndexBuffer);
}

void VertexBufferGLES::Draw(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices,
                            int indexCount, int topology, int vertexCount)
{
    VertexAttribSourceGLES sources[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = m_CopyChannels[c];
        if (channel.dimension == 0)
            continue;
        const int s = channel.stream;
        const GLuint buffer = m_StreamBuffers[s].Name();
        const uint8_t* base = buffer ? nullptr : GetStreamData(s);
        sources[c] = {buffer, VertexAttribPointerGLES(base, channel.offset), m_CopyStreams[s].stride,
                      channel.format, channel.dimension};
    }
    m_Device.SetVertexAttribs(&channels, sources);
    m_Device.BeforeDrawCall(false);
    m_Device.BindElementBuffer(indexBuffer);
    m_Device.GL().DrawElements(PrimitiveMode(topology), indexCount, GL_UNSIGNED_SHORT, indices);
    for (GLBufferGLES& buffer : m_StreamBuffers)
        m_Device.MarkGLBufferUsed(buffer);
    m_Device.MarkGLBufferUsed(m_IndexBuffer);
    m_Device.CountDraw(
        PrimitiveCount(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, indexCount),
        vertexCount);
}

void VertexBufferGLES::DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount,
                               int topology, int, int vertexCount)
{
    const int first = firstIndexByte / 2;
    if (first < 0 || indexCount <= 0 ||
        static_cast<size_t>(first) + static_cast<size_t>(indexCount) > m_Indices.size())
        return;
    if (topology == kPrimitiveQuads)
    {
        // Each quad (a, b, c, d) is drawn as the triangles (a, b, c) and (a, c, d).
        const int quads = indexCount / 4;
        std::vector<uint16_t> expanded(static_cast<size_t>(quads) * 6);
        ExpandQuadIndices(expanded.data(), static_cast<int>(expanded.size() * 2), m_Indices.data() + first,
                          quads);
        GLBufferGLES temporary;
        m_Device.UploadGLBuffer(temporary, kDataBufferDynamicIndex, expanded.data(),
                                static_cast<int>(expanded.size() * 2));
        Draw(channels, temporary.Name(), nullptr, quads * 6, topology, vertexCount);
        m_Device.MarkGLBufferUsed(temporary);
        m_Device.FreeGLBuffer(temporary);
        return;
    }
    const GLuint indexBuffer = m_IndexBuffer.Name();
    const void* indices = indexBuffer ? reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 2)
                                      : static_cast<const void*>(m_Indices.data() + first);
    Draw(channels, indexBuffer, indices, indexCount, topology, vertexCount);
}

void VertexBufferGLES::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices,
                                         int indexCount, int topology, int vertexRangeBegin,
                                         int vertexRangeEnd, int)
{
    if (!indices || indexCount <= 0)
        return;
    GLBufferGLES temporary;
    m_Device.UploadGLBuffer(temporary, kDataBufferDynamicIndex, indices, indexCount * 2);
    Draw(channels, temporary.Name(), nullptr, indexCount, topology, vertexRangeEnd - vertexRangeBegin);
    m_Device.MarkGLBufferUsed(temporary);
    m_Device.FreeGLBuffer(temporary);
}

DynamicVBOGLES::~DynamicVBOGLES()
{
    ReleaseBuffers();
}

void DynamicVBOGLES::ReleaseBuffers()
{
    m_Device.FreeGLBuffer(m_VertexBuffer);
    m_Device.FreeGLBuffer(m_IndexBuffer);
}

bool DynamicVBOGLES::GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                              void** outVertices, uint16_t** outIndices)
{
    if (m_LendedChunk || maxVertices < 0 || maxIndices < 0 || !outVertices)
        return false;
    ReleaseBuffers();
    m_Stride = GetDefaultVertexStride(static_cast<uint32_t>(channelMask));
    m_Vertices.resize(static_cast<size_t>(std::max(maxVertices, 1)) * static_cast<size_t>(m_Stride));
    m_Indices.resize(static_cast<size_t>(maxIndices));
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    m_LastChunkVertices = m_LastChunkIndices = 0;
    m_LendedChunk = true;
    *outVertices = m_Vertices.data();
    if (outIndices)
        *outIndices = maxIndices > 0 ? m_Indices.data() : nullptr;
    return true;
}

void DynamicVBOGLES::ReleaseChunk(int vertexCount, int indexCount)
{
    if (!m_LendedChunk)
        return;
    m_LendedChunk = false;
    const int maxVertices = m_Stride > 0 ? static_cast<int>(m_Vertices.size()) / m_Stride : 0;
    m_LastChunkVertices = std::clamp(vertexCount, 0, maxVertices);
    m_LastChunkIndices = std::clamp(indexCount, 0, static_cast<int>(m_Indices.size()));
    const int vertexBytes = m_LastChunkVertices * m_Stride;
    const int indexBytes = m_LastChunkIndices * 2;
    if (vertexBytes >= kClientChunkLimitGLES)
        m_Device.UploadGLBuffer(m_VertexBuffer, kDataBufferDynamicVertex, m_Vertices.data(), vertexBytes);
    if (indexBytes >= kClientChunkLimitGLES)
        m_Device.UploadGLBuffer(m_IndexBuffer, kDataBufferDynamicIndex, m_Indices.data(), indexBytes);
}

void DynamicVBOGLES::DrawChunk(const VertexChannelMap& channels)
{
    const int vertices = m_LastChunkVertices;
    if (vertices == 0 || m_LendedChunk)
        return;
    const int mode = m_LastRenderMode;
    const bool indexed = mode != kDrawTriangleStrip && mode != kDrawQuads;
    if (indexed && m_LastChunkIndices == 0)
        return;
    VertexAttribSourceGLES sources[kShaderChannelCount];
    const GLuint vertexBuffer = m_VertexBuffer.Name();
    DefaultLayoutSources(static_cast<uint32_t>(m_LastChunkShaderChannelMask), m_Stride, vertexBuffer,
                         vertexBuffer ? nullptr : m_Vertices.data(), sources);
    m_Device.SetVertexAttribs(&channels, sources);
    m_Device.BeforeDrawCall(false);
    GLApi& gl = m_Device.GL();
    int primitives = 0;
    if (mode == kDrawTriangleStrip)
    {
        m_Device.BindElementBuffer(0);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        primitives = vertices - 2;
    }
    else if (mode == kDrawQuads)
    {
        m_Device.BindElementBuffer(m_Device.GetQuadIndexBuffer(vertices / 4));
        gl.DrawElements(GL_TRIANGLES, vertices / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        primitives = vertices / 2;
    }
    else
    {
        const GLuint indexBuffer = m_IndexBuffer.Name();
        m_Device.BindElementBuffer(indexBuffer);
        const void* indices = indexBuffer ? nullptr : m_Indices.data();
        const int count = m_LastChunkIndices;
        GLenum glMode = GL_TRIANGLES;
        if (mode == kDrawIndexedTriangleStrip)
        {
            glMode = GL_TRIANGLE_STRIP;
            primitives = count < 3 ? 0 : count - 2;
        }
        else if (mode == kDrawIndexedLines)
        {
            glMode = GL_LINES;
            primitives = count / 2;
        }
        else if (mode == kDrawIndexedPoints)
        {
            glMode = GL_POINTS;
            primitives = count;
        }
        else
            primitives = count / 3;
        gl.DrawElements(glMode, count, GL_UNSIGNED_SHORT, indices);
    }
    m_Device.MarkGLBufferUsed(m_VertexBuffer);
    m_Device.MarkGLBufferUsed(m_IndexBuffer);
    m_Device.CountDraw(primitives, vertices);
}

void DynamicVBOGLES::Recreate()
{
    m_Device.ForgetGLBuffer(m_VertexBuffer);
    m_Device.ForgetGLBuffer(m_IndexBuffer);
}
