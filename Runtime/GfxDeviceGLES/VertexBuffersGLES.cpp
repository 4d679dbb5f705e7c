#include "Runtime/GfxDeviceGLES/VertexBuffersGLES.h"

#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"

#include <algorithm>
#include <cstring>

GLuint GLBufferGLES::Name() const
{
    // A pooled buffer the driver gave no storage is drawn from client memory instead.
    if (pooled)
        return pooled->HasStorage() ? pooled->GetName() : 0;
    return name;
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

int RoundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

const void* OffsetPointer(int offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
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
        out[c] = {buffer, VertexAttribPointerGLES(base, static_cast<size_t>(offset)), stride,
                  GetDefaultChannelFormat(c), GetDefaultChannelDimension(c)};
        offset += GetDefaultChannelByteSize(c);
    }
}

// Dynamic data stays in client memory only without the threaded device, which reads it later.
bool ThreadingAllowsClientMemory()
{
    return GetGfxThreadingMode() != 1;
}
} // namespace

VertexBufferGLES::VertexBufferGLES(GfxDeviceGLES& device) : m_Device(device) {}

VertexBufferGLES::~VertexBufferGLES()
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        FreeStreamBuffers(s);
    m_Device.FreeGLBuffer(m_IndexBuffer);
}

void VertexBufferGLES::FreeStreamBuffers(int stream)
{
    for (GLBufferGLES& buffer : m_StreamBuffers[stream])
        m_Device.FreeGLBuffer(buffer);
    m_Current[stream] = 0;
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
    const bool gles30 = m_Device.IsGLES30();
    int bytes = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_CopyStreams[s].channelMask)
            bytes += StreamBytes(s);
    // OpenGL ES 2.0 draws a small dynamic mesh from its CPU copy where the device allows it.
    const bool inGL =
        gles30 || !(HasStreamWithMode(kStreamModeDynamic) && ThreadingAllowsClientMemory() &&
                    m_Device.Caps().clientSideDynamicVertices && bytes <= kClientVertexBytesGLES20);
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        if (!inGL || !m_CopyStreams[s].channelMask || StreamBytes(s) == 0)
        {
            FreeStreamBuffers(s);
            continue;
        }
        // A dynamic stream rotates through three buffers on OpenGL ES 2.0; the pool keeps
        // OpenGL ES 3.0 buffers out of the GPU's way.
        const int count = !gles30 && m_StreamModes[s] == kStreamModeDynamic ? kDynamicStreamBuffersGLES20 : 1;
        for (int b = count; b < kDynamicStreamBuffersGLES20; ++b)
            m_Device.FreeGLBuffer(m_StreamBuffers[s][b]);
        m_Current[s] = 0;
        UploadStream(s, true);
    }
}

void VertexBufferGLES::UploadStream(int s, bool allBuffers)
{
    const int bytes = StreamBytes(s);
    const int kind =
        m_StreamModes[s] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
    const int count =
        !m_Device.IsGLES30() && m_StreamModes[s] == kStreamModeDynamic ? kDynamicStreamBuffersGLES20 : 1;
    for (int b = 0; b < count; ++b)
    {
        if (!allBuffers && b != m_Current[s])
            continue;
        m_Device.UploadGLBuffer(m_StreamBuffers[s][b], kind, GetStreamData(s), bytes);
        ++m_Device.GetFrameStats().m_Frame.vertexUploads;
        m_Device.GetFrameStats().m_Frame.vertexUploadBytes += bytes;
    }
}

void* VertexBufferGLES::MapStreamGL(int s)
{
    const int bytes = StreamBytes(s);
    if (m_Device.IsGLES30())
    {
        if (!m_Device.Caps().mapVertexBuffers)
            return nullptr;
        const int kind =
            m_StreamModes[s] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
        // Unsynchronised: the buffer mapped is never one the GPU may still read.
        return m_Device.MapGLBuffer(CurrentBuffer(s), kind, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT |
                                        GL_MAP_UNSYNCHRONIZED_BIT);
    }
    const GraphicsCapsGLES& caps = m_Device.Caps();
    if (!caps.hasMapBufferRange && !caps.hasMapBuffer)
        return nullptr;
    m_Device.BindArrayBuffer(CurrentBuffer(s).Name());
    // Each stream has buffers of its own: a mapping always covers the whole buffer.
    return caps.hasMapBufferRange
               ? m_Device.GL().MapBufferRange(GL_ARRAY_BUFFER, 0, bytes,
                                              GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)
               : m_Device.GL().MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
}

bool VertexBufferGLES::MapVertexStream(VertexStreamData& out, int stream)
{
    // A GL mapping is handed out once until it is unmapped.
    if (stream < 0 || stream >= kMaxVertexStreams || m_MappedThroughGL[stream] ||
        m_StreamModes[stream] == kStreamModeNoAccess)
        return false;
    const bool gles20 = !m_Device.IsGLES30();
    // The buffer drawn last may still be read by the GPU: a dynamic stream moves on to the next.
    if (gles20 && m_StreamModes[stream] == kStreamModeDynamic && IsStreamInGL(stream))
        m_Current[stream] = (m_Current[stream] + 1) % kDynamicStreamBuffersGLES20;
    const bool canMapGL =
        IsStreamInGL(stream) && (gles20 ? m_Device.Caps().hasMapBufferRange || m_Device.Caps().hasMapBuffer
                                        : m_Device.Caps().mapVertexBuffers);
    if (!canMapGL)
        return BufferedVBO::MapVertexStream(out, stream);
    void* mapped = MapStreamGL(stream);
    if (!mapped)
        return false;
    out.buffer = static_cast<uint8_t*>(mapped);
    out.channelMask = m_CopyStreams[stream].channelMask;
    out.stride = m_CopyStreams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    m_MappedThroughGL[stream] = true;
    return true;
}

void VertexBufferGLES::UnmapVertexStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || !m_StreamMapped[stream])
        return;
    BufferedVBO::UnmapVertexStream(stream);
    if (m_MappedThroughGL[stream])
    {
        m_MappedThroughGL[stream] = false;
        (void)m_Device.UnmapGLBuffer(CurrentBuffer(stream), GL_ARRAY_BUFFER);
        return;
    }
    // Without the upload the GPU would keep drawing the stream's old contents.
    if (IsStreamInGL(stream))
        UploadStream(stream, false);
}

GLuint VertexBufferGLES::GetTransformFeedbackBuffer()
{
    if (!m_Device.IsGLES30() || !m_CopyStreams[0].channelMask || StreamBytes(0) <= 0)
        return 0;
    GLBufferGLES& buffer = CurrentBuffer(0);
    m_Device.PrepareGLBuffer(buffer, kDataBufferTransformFeedback, StreamBytes(0));
    buffer.pooled->EnsureStorage(StreamBytes(0));
    m_Device.MarkGLBufferUsed(buffer);
    return buffer.Name();
}

void VertexBufferGLES::UpdateIndexData(const IndexBufferData& data)
{
    m_Indices.assign(data.indices, data.indices ? data.indices + std::max(0, data.count) : data.indices);
    UploadIndices();
}

void VertexBufferGLES::UploadIndices()
{
    // OpenGL ES 2.0 draws a few dynamic indices from the CPU copy where the device allows it.
    const bool clientMemory = !m_Device.IsGLES30() && m_IndicesDynamic && ThreadingAllowsClientMemory() &&
                              m_Device.Caps().clientSideDynamicVertices &&
                              m_Indices.size() <= static_cast<size_t>(kClientIndexCountGLES20);
    if (m_Indices.empty() || clientMemory)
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
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        for (GLBufferGLES& buffer : m_StreamBuffers[s])
            m_Device.ForgetGLBuffer(buffer);
        m_Current[s] = 0;
        m_MappedThroughGL[s] = false;
    }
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
        const GLuint buffer = CurrentBuffer(s).Name();
        const uint8_t* base = buffer ? nullptr : GetStreamData(s);
        sources[c] = {buffer, VertexAttribPointerGLES(base, channel.offset), m_CopyStreams[s].stride,
                      channel.format, channel.dimension};
    }
    m_Device.SetVertexAttribs(channels, sources);
    m_Device.BeforeDrawCall(false);
    if (!m_Device.HasProgramToDraw())
        return;
    m_Device.BindElementBuffer(indexBuffer);
    const uint64_t start = GetMonotonicNanoseconds();
    m_Device.GL().DrawElements(PrimitiveMode(topology), indexCount, GL_UNSIGNED_SHORT, indices);
    m_Device.CountTimedDraw(
        PrimitiveCount(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, indexCount), vertexCount,
        start);
    for (int s = 0; s < kMaxVertexStreams; ++s)
        m_Device.MarkGLBufferUsed(CurrentBuffer(s));
    m_Device.MarkGLBufferUsed(m_IndexBuffer);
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
        const int bytes = quads * 12;
        if (m_Device.IsGLES30())
        {
            std::vector<uint16_t> expanded(static_cast<size_t>(quads) * 6);
            ExpandQuadIndices(expanded.data(), bytes, m_Indices.data() + first, quads);
            GLBufferGLES temporary;
            m_Device.UploadGLBuffer(temporary, kDataBufferDynamicIndex, expanded.data(), bytes);
            Draw(channels, temporary.Name(), nullptr, quads * 6, topology, vertexCount);
            m_Device.MarkGLBufferUsed(temporary);
            m_Device.FreeGLBuffer(temporary);
            return;
        }
        auto* expanded =
            static_cast<uint16_t*>(m_Device.GetTemporaryBuffer(GL_ELEMENT_ARRAY_BUFFER, bytes, false));
        if (!expanded)
            return;
        ExpandQuadIndices(expanded, bytes, m_Indices.data() + first, quads);
        const GLuint buffer = m_Device.ReleaseTemporaryBuffer(bytes, false);
        Draw(channels, buffer, buffer ? nullptr : expanded, quads * 6, topology, vertexCount);
        return;
    }
    const GLuint indexBuffer = m_IndexBuffer.Name();
    const void* indices =
        indexBuffer ? OffsetPointer(first * 2) : static_cast<const void*>(m_Indices.data() + first);
    Draw(channels, indexBuffer, indices, indexCount, topology, vertexCount);
}

void VertexBufferGLES::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices,
                                         int indexCount, int topology, int vertexRangeBegin,
                                         int vertexRangeEnd, int)
{
    if (!indices || indexCount <= 0)
        return;
    const int bytes = indexCount * 2;
    const int vertexCount = vertexRangeEnd - vertexRangeBegin;
    if (m_Device.IsGLES30())
    {
        GLBufferGLES temporary;
        m_Device.UploadGLBuffer(temporary, kDataBufferDynamicIndex, indices, bytes);
        Draw(channels, temporary.Name(), nullptr, indexCount, topology, vertexCount);
        m_Device.MarkGLBufferUsed(temporary);
        m_Device.FreeGLBuffer(temporary);
        return;
    }
    if (m_Device.Caps().clientSideDynamicIndices)
    {
        Draw(channels, 0, indices, indexCount, topology, vertexCount);
        return;
    }
    void* copy = m_Device.GetTemporaryBuffer(GL_ELEMENT_ARRAY_BUFFER, bytes, true);
    if (!copy)
        return;
    std::memcpy(copy, indices, static_cast<size_t>(bytes));
    const GLuint buffer = m_Device.ReleaseTemporaryBuffer(bytes, true);
    Draw(channels, buffer, buffer ? nullptr : copy, indexCount, topology, vertexCount);
}

StreamRingGLES::StreamRingGLES(GfxDeviceGLES& device, GLenum target, int count, int size)
    : m_Device(device), m_Target(target), m_Names(static_cast<size_t>(count), 0),
      m_Sizes(static_cast<size_t>(count), 0), m_Staging(static_cast<size_t>(RoundUp(size, 8)), 0)
{
    CreateBuffers();
}

StreamRingGLES::~StreamRingGLES()
{
    for (GLuint name : m_Names)
        UnregisterGLBufferMemory(name);
    m_Device.DeleteGLBuffers(static_cast<int>(m_Names.size()), m_Names.data());
}

void StreamRingGLES::CreateBuffers()
{
    const int size = static_cast<int>(m_Staging.size());
    m_Device.GL().GenBuffers(static_cast<GLsizei>(m_Names.size()), m_Names.data());
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        m_Device.BindGLBuffer(m_Target, m_Names[i]);
        // A buffer the driver gave no storage is given it at its first use instead.
        const bool made =
            DefineBufferStorage(m_Device.GL(), m_Target, size, m_Staging.data(), GL_STREAM_DRAW);
        m_Sizes[i] = made ? size : 0;
        if (made)
            RegisterGLBufferMemory(m_Names[i], size);
    }
    m_Next = 0;
    m_LastFilled = -1;
}

void StreamRingGLES::Recreate()
{
    for (GLuint name : m_Names)
        UnregisterGLBufferMemory(name);
    CreateBuffers();
}

void* StreamRingGLES::GetChunk(int size)
{
    m_Requested = size;
    if (m_Staging.size() < static_cast<size_t>(size))
        m_Staging.resize(static_cast<size_t>(RoundUp(size, 8)));
    return m_Staging.data();
}

GLuint StreamRingGLES::Release(int size)
{
    const int bytes = std::clamp(size > 0 ? size : m_Requested, 0, static_cast<int>(m_Staging.size()));
    m_Requested = 0;
    m_LastFilled = m_Next;
    m_Next = (m_Next + 1) % static_cast<int>(m_Names.size());
    const GLuint name = m_Names[m_LastFilled];
    m_Device.BindGLBuffer(m_Target, name);
    if (m_Sizes[m_LastFilled] < bytes)
    {
        if (!DefineBufferStorage(m_Device.GL(), m_Target, bytes, m_Staging.data(), GL_STREAM_DRAW))
        {
            // Refused: the chunk is drawn from the staging block, which stays as it is until the
            // next chunk, and the buffer asks again at its next turn.
            m_Sizes[m_LastFilled] = 0;
            UnregisterGLBufferMemory(name);
            m_Device.BindGLBuffer(m_Target, 0);
            return 0;
        }
        m_Sizes[m_LastFilled] = bytes;
        RegisterGLBufferMemory(name, bytes);
    }
    else if (bytes > 0)
        m_Device.GL().BufferSubData(m_Target, 0, bytes, m_Staging.data());
    return name;
}

namespace
{
// Rings of OpenGL ES 2.0: buffer counts and sizes of A and B, vertices and indices.
constexpr int kVertexRingCounts[2] = {32, 32};
constexpr int kVertexRingSizes[2] = {8096, 32768};
constexpr int kIndexRingCounts[2] = {16, 32};
constexpr int kIndexRingSizes[2] = {4096, 16384};
// Initial client memory of the OpenGL ES 2.0 chunks.
constexpr int kClientVertexStaging = 8096;
constexpr int kClientIndexStaging = 4096;
// Chunk sizes are rounded to these (OpenGL ES 2.0, 3.0).
constexpr int kChunkRoundingGLES20 = 1024;
constexpr int kChunkRoundingGLES30 = 64;
} // namespace

DynamicVBOGLES::DynamicVBOGLES(GfxDeviceGLES& device) : m_Device(device)
{
    if (!device.IsGLES30() && device.Caps().clientSideDynamicVertices)
    {
        m_Vertices.resize(kClientVertexStaging);
        m_Indices.resize(kClientIndexStaging / 2);
    }
}

DynamicVBOGLES::~DynamicVBOGLES()
{
    ReleaseBuffers();
}

void DynamicVBOGLES::ReleaseBuffers()
{
    m_Device.FreeGLBuffer(m_VertexBuffer);
    m_Device.FreeGLBuffer(m_IndexBuffer);
    m_VerticesMapped = m_IndicesMapped = false;
}

bool DynamicVBOGLES::UsesClientMemory(bool forceGL) const
{
    return m_Device.Caps().clientSideDynamicVertices && !forceGL;
}

StreamRingGLES& DynamicVBOGLES::ChooseRing(GLenum target, int size)
{
    const bool vertices = target == GL_ARRAY_BUFFER;
    std::unique_ptr<StreamRingGLES>* rings = vertices ? m_VertexRings : m_IndexRings;
    for (int i = 0; i < 2; ++i)
        if (!rings[i])
            rings[i] = std::make_unique<StreamRingGLES>(m_Device, target,
                                                        vertices ? kVertexRingCounts[i] : kIndexRingCounts[i],
                                                        vertices ? kVertexRingSizes[i] : kIndexRingSizes[i]);
    // Ring B takes requests beyond twice A's buffers, and everything once A's buffers have
    // grown to a quarter of B's.
    const int a = rings[0]->CurrentBufferSize();
    const int b = rings[1]->CurrentBufferSize();
    return 2 * a < size || 2 * a >= b / 2 ? *rings[1] : *rings[0];
}

void* DynamicVBOGLES::GetTemporaryBuffer(GLenum target, int size, bool forceGL)
{
    if (size <= 0)
        return nullptr;
    if (UsesClientMemory(forceGL))
    {
        std::vector<uint8_t>& block = target == GL_ARRAY_BUFFER ? m_TemporaryVertices : m_TemporaryIndices;
        if (block.size() < static_cast<size_t>(size))
            block.resize(static_cast<size_t>(size));
        m_TemporaryRing = nullptr;
        return block.data();
    }
    m_TemporaryRing = &ChooseRing(target, size);
    return m_TemporaryRing->GetChunk(size);
}

GLuint DynamicVBOGLES::ReleaseTemporaryBuffer(int size, bool forceGL)
{
    if (UsesClientMemory(forceGL) || !m_TemporaryRing)
        return 0;
    const GLuint name = m_TemporaryRing->Release(size);
    m_TemporaryRing = nullptr;
    return name;
}

bool DynamicVBOGLES::GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                              void** outVertices, uint16_t** outIndices)
{
    if (m_LendedChunk || maxVertices < 0 || maxIndices < 0 || !outVertices)
        return false;
    ReleaseBuffers();
    m_Stride = GetDefaultVertexStride(static_cast<uint32_t>(channelMask));
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    m_LastChunkVertices = m_LastChunkIndices = 0;
    m_VertexBufferName = m_IndexBufferName = 0;
    m_VertexData = nullptr;
    m_IndexData = nullptr;
    // Strips and quads from vertices take no indices.
    const bool indexed = renderMode != kDrawTriangleStrip && renderMode != kDrawQuads;
    const int indices = indexed ? maxIndices : 0;
    const bool got = m_Device.IsGLES30() ? GetChunkGLES30(maxVertices, indices, outVertices, outIndices)
                                         : GetChunkGLES20(maxVertices, indices, outVertices, outIndices);
    if (!got)
        return false;
    m_VertexData = static_cast<uint8_t*>(*outVertices);
    m_IndexData = indices > 0 ? m_IndexData : nullptr;
    if (outIndices)
        *outIndices = m_IndexData;
    m_LendedChunk = true;
    return true;
}

bool DynamicVBOGLES::GetChunkGLES20(int maxVertices, int maxIndices, void** outVertices, uint16_t**)
{
    const bool client = UsesClientMemory(false);
    m_VertexBytes = RoundUp(m_Stride * (maxVertices > 0 ? maxVertices : 8), kChunkRoundingGLES20);
    m_IndexBytes = maxIndices > 0 ? RoundUp(maxIndices * 2, kChunkRoundingGLES20) : 0;
    m_ChunkVertexRing = m_ChunkIndexRing = nullptr;
    if (client)
    {
        if (m_Vertices.size() < static_cast<size_t>(m_VertexBytes))
            m_Vertices.resize(static_cast<size_t>(m_VertexBytes));
        if (m_Indices.size() * 2 < static_cast<size_t>(m_IndexBytes))
            m_Indices.resize(static_cast<size_t>(m_IndexBytes) / 2);
        *outVertices = m_Vertices.data();
        m_IndexData = m_Indices.data();
        return true;
    }
    m_ChunkVertexRing = &ChooseRing(GL_ARRAY_BUFFER, m_VertexBytes);
    *outVertices = m_ChunkVertexRing->GetChunk(m_VertexBytes);
    if (m_IndexBytes > 0)
    {
        m_ChunkIndexRing = &ChooseRing(GL_ELEMENT_ARRAY_BUFFER, m_IndexBytes);
        m_IndexData = static_cast<uint16_t*>(m_ChunkIndexRing->GetChunk(m_IndexBytes));
    }
    return *outVertices != nullptr && (m_IndexBytes == 0 || m_IndexData != nullptr);
}

bool DynamicVBOGLES::GetChunkGLES30(int maxVertices, int maxIndices, void** outVertices, uint16_t**)
{
    m_VertexBytes = RoundUp(std::max(maxVertices, 1) * m_Stride, kChunkRoundingGLES30);
    m_IndexBytes = RoundUp(maxIndices * 2, kChunkRoundingGLES30);
    // Written straight into GL where the device maps vertex buffers; an explicit flush at the
    // release sends only what was written.
    constexpr GLbitfield kAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT |
                                   GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    const bool map = m_Device.Caps().mapVertexBuffers;
    void* vertices = nullptr;
    if (map && m_VertexBytes >= kClientChunkLimitGLES)
        vertices = m_Device.MapGLBuffer(m_VertexBuffer, kDataBufferDynamicVertex, m_VertexBytes, kAccess);
    m_VerticesMapped = vertices != nullptr;
    if (!vertices)
    {
        m_Device.FreeGLBuffer(m_VertexBuffer);
        m_Vertices.resize(static_cast<size_t>(m_VertexBytes));
        vertices = m_Vertices.data();
    }
    void* indices = nullptr;
    if (map && m_IndexBytes >= kClientChunkLimitGLES)
        indices = m_Device.MapGLBuffer(m_IndexBuffer, kDataBufferDynamicIndex, m_IndexBytes, kAccess);
    m_IndicesMapped = indices != nullptr;
    if (!indices)
    {
        m_Device.FreeGLBuffer(m_IndexBuffer);
        m_Indices.resize(static_cast<size_t>(m_IndexBytes) / 2);
        indices = m_Indices.data();
    }
    *outVertices = vertices;
    m_IndexData = static_cast<uint16_t*>(indices);
    return true;
}

void DynamicVBOGLES::ReleaseChunk(int vertexCount, int indexCount)
{
    if (!m_LendedChunk)
        return;
    m_LendedChunk = false;
    const int maxVertices = m_Stride > 0 ? m_VertexBytes / m_Stride : 0;
    m_LastChunkVertices = std::clamp(vertexCount, 0, maxVertices);
    m_LastChunkIndices = m_IndexData ? std::clamp(indexCount, 0, m_IndexBytes / 2) : 0;
    const int vertexBytes = m_LastChunkVertices * m_Stride;
    const int indexBytes = m_LastChunkIndices * 2;
    if (m_Device.IsGLES30())
        ReleaseChunkGLES30(vertexBytes, indexBytes);
    else
        ReleaseChunkGLES20(vertexBytes, indexBytes);
    const int mode = m_LastRenderMode;
    // Without vertices, or indexed without indices, nothing is drawn.
    if (m_LastChunkVertices == 0 ||
        (mode != kDrawTriangleStrip && mode != kDrawQuads && m_LastChunkIndices == 0))
        m_LastChunkShaderChannelMask = 0;
}

void DynamicVBOGLES::ReleaseChunkGLES20(int vertexBytes, int indexBytes)
{
    if (m_ChunkVertexRing)
        m_VertexBufferName = m_ChunkVertexRing->Release(vertexBytes);
    if (m_ChunkIndexRing)
        m_IndexBufferName = m_ChunkIndexRing->Release(indexBytes);
    m_ChunkVertexRing = m_ChunkIndexRing = nullptr;
}

void DynamicVBOGLES::ReleaseChunkGLES30(int vertexBytes, int indexBytes)
{
    bool lost = false;
    auto finish =
        [&](GLBufferGLES& buffer, bool mapped, GLenum target, int kind, const void* client, int bytes)
    {
        if (mapped)
        {
            m_Device.FlushGLBuffer(buffer, 0, std::min(RoundUp(bytes, kChunkRoundingGLES30), buffer.size));
            lost |= !m_Device.UnmapGLBuffer(buffer, target);
        }
        else if (bytes >= kClientChunkLimitGLES)
            m_Device.UploadGLBuffer(buffer, kind, client, bytes);
        return buffer.Name();
    };
    m_VertexBufferName = finish(m_VertexBuffer, m_VerticesMapped, GL_ARRAY_BUFFER, kDataBufferDynamicVertex,
                                m_Vertices.data(), vertexBytes);
    m_IndexBufferName = finish(m_IndexBuffer, m_IndicesMapped, GL_ELEMENT_ARRAY_BUFFER,
                               kDataBufferDynamicIndex, m_Indices.data(), indexBytes);
    m_VerticesMapped = m_IndicesMapped = false;
    // GL lost what was written while it was mapped: the chunk is not drawn.
    if (lost)
        m_LastChunkVertices = m_LastChunkIndices = 0;
}

void DynamicVBOGLES::DrawChunk(const VertexChannelMap& channels)
{
    const int vertices = m_LastChunkVertices;
    if (vertices == 0 || m_LendedChunk || m_LastChunkShaderChannelMask == 0)
        return;
    const int mode = m_LastRenderMode;
    VertexAttribSourceGLES sources[kShaderChannelCount];
    const GLuint vertexBuffer = m_VertexBufferName;
    DefaultLayoutSources(static_cast<uint32_t>(m_LastChunkShaderChannelMask), m_Stride, vertexBuffer,
                         vertexBuffer ? nullptr : m_VertexData, sources);
    m_Device.SetVertexAttribs(channels, sources);
    m_Device.BeforeDrawCall(false);
    if (!m_Device.HasProgramToDraw())
        return;
    GLApi& gl = m_Device.GL();
    int primitives = 0;
    // Only the draw call itself is timed.
    uint64_t start = 0;
    if (mode == kDrawTriangleStrip)
    {
        m_Device.BindElementBuffer(0);
        start = GetMonotonicNanoseconds();
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        primitives = vertices - 2;
    }
    else if (mode == kDrawQuads)
    {
        const void* indices = nullptr;
        m_Device.BindElementBuffer(m_Device.GetQuadIndexBuffer(vertices / 4, &indices));
        start = GetMonotonicNanoseconds();
        gl.DrawElements(GL_TRIANGLES, vertices / 4 * 6, GL_UNSIGNED_SHORT, indices);
        primitives = vertices / 2;
    }
    else
    {
        const GLuint indexBuffer = m_IndexBufferName;
        m_Device.BindElementBuffer(indexBuffer);
        const void* indices = indexBuffer ? nullptr : m_IndexData;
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
        start = GetMonotonicNanoseconds();
        gl.DrawElements(glMode, count, GL_UNSIGNED_SHORT, indices);
    }
    m_Device.CountTimedDraw(primitives, vertices, start);
    m_Device.MarkGLBufferUsed(m_VertexBuffer);
    m_Device.MarkGLBufferUsed(m_IndexBuffer);
}

void DynamicVBOGLES::Recreate()
{
    m_Device.ForgetGLBuffer(m_VertexBuffer);
    m_Device.ForgetGLBuffer(m_IndexBuffer);
    m_VerticesMapped = m_IndicesMapped = false;
    m_VertexBufferName = m_IndexBufferName = 0;
    m_LastChunkVertices = m_LastChunkIndices = 0;
    for (auto* rings : {m_VertexRings, m_IndexRings})
        for (int i = 0; i < 2; ++i)
            if (rings[i])
                rings[i]->Recreate();
}
