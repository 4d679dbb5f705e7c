#pragma once
// Vertex buffers of the OpenGL ES devices: static mesh buffers (a CPU copy kept, streams and
// indices in GL buffers or, for small dynamic meshes on OpenGL ES 2.0, drawn from client
// memory) and the per-device dynamic buffer for geometry built on the CPU each frame.
//
// OpenGL ES 2.0 keeps dynamic data out of buffers the GPU may still read by rotation: a dynamic
// stream has three GL buffers, the next one mapped each time; temporary data (quad indices,
// immediate vertices, dynamic chunks when client memory is not used) goes through rings of GL
// stream buffers. OpenGL ES 3.0 takes every buffer from the pool (DataBufferGLES30.h), which
// never hands out one in flight.

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "platform/gles/GLApi.h"

#include <cstdint>
#include <memory>
#include <vector>

class GfxDeviceGLES;
class DataBufferGLES30;

// OpenGL ES 3.0 chunks of fewer bytes than this are drawn from client memory.
constexpr int kClientChunkLimitGLES = 1024;
// OpenGL ES 2.0 static meshes up to this many vertex bytes (and indices up to the index
// count) stay in client memory when dynamic and the device draws such data from there.
constexpr int kClientVertexBytesGLES20 = 1024;
constexpr int kClientIndexCountGLES20 = 512;
// Buffers a dynamic stream rotates through on OpenGL ES 2.0.
constexpr int kDynamicStreamBuffersGLES20 = 3;

// A GL buffer: on OpenGL ES 3.0 taken from the pool, else owned by its user.
struct GLBufferGLES
{
    GLuint name = 0;
    DataBufferGLES30* pooled = nullptr;
    int size = 0;

    GLuint Name() const;
};

// Where one vertex channel is read from for a draw.
struct VertexAttribSourceGLES
{
    GLuint buffer = 0;                // 0: `pointer` is client memory
    const uint8_t* pointer = nullptr; // address, or offset in `buffer`
    int stride = 0;
    int format = 0;    // ChannelFormat
    int dimension = 0; // 0: absent
};

// The `pointer` of an attribute `offset` bytes into its vertices: an address in client memory
// at `clientBase`, or (clientBase null) the offset itself, as GL takes it for a bound buffer.
inline const uint8_t* VertexAttribPointerGLES(const uint8_t* clientBase, size_t offset)
{
    return clientBase != nullptr ? clientBase + offset : reinterpret_cast<const uint8_t*>(offset);
}

class VertexBufferGLES final : public BufferedVBO
{
public:
    explicit VertexBufferGLES(GfxDeviceGLES& device);
    ~VertexBufferGLES() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                 int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                           int topology, int vertexRangeBegin, int vertexRangeEnd,
                           int drawVertexCount) override;
    // A stream in GL is mapped through GL where the device can (OpenGL ES 2.0: range or whole
    // buffer mapping; OpenGL ES 3.0: unless the device writes vertex buffers from copies), into
    // a buffer the GPU is not reading; otherwise writes go to the CPU copy and unmapping sends
    // the stream to its GL buffer. A mapping is for writing the whole stream: the old contents
    // are not kept.
    [[nodiscard]] bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    void Recreate() override;
    [[nodiscard]] bool IsVertexBufferLost() const override { return false; }
    void MarkBuffersLost() override;

    [[nodiscard]] bool IsStreamInGL(int stream) const { return CurrentBuffer(stream).Name() != 0; }
    [[nodiscard]] bool AreIndicesInGL() const { return m_IndexBuffer.Name() != 0; }
    // The GL buffer a stream is drawn from now (0 in client memory).
    GLuint GetStreamBufferName(int stream) const { return CurrentBuffer(stream).Name(); }
    // OpenGL ES 3.0: stream 0's buffer for the skinned vertices of transform feedback, one
    // the GPU is not reading, sized for the stream; 0 when the buffer has no such stream.
    GLuint GetTransformFeedbackBuffer();

private:
    GLBufferGLES& CurrentBuffer(int stream) { return m_StreamBuffers[stream][m_Current[stream]]; }
    const GLBufferGLES& CurrentBuffer(int stream) const { return m_StreamBuffers[stream][m_Current[stream]]; }
    int StreamBytes(int stream) const { return m_VertexCount * m_CopyStreams[stream].stride; }
    void FreeStreamBuffers(int stream);
    void UploadStreams();
    // The stream's CPU copy into its current buffer, or into all of them.
    void UploadStream(int stream, bool allBuffers);
    void UploadIndices();
    void* MapStreamGL(int stream);
    void Draw(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices, int indexCount,
              int topology, int vertexCount);

    GfxDeviceGLES& m_Device;
    GLBufferGLES m_StreamBuffers[kMaxVertexStreams][kDynamicStreamBuffersGLES20];
    int m_Current[kMaxVertexStreams] = {0, 0, 0, 0};
    bool m_MappedThroughGL[kMaxVertexStreams] = {false, false, false, false};
    GLBufferGLES m_IndexBuffer;
    std::vector<uint16_t> m_Indices;
};

// A ring of GL stream buffers for one target (OpenGL ES 2.0): data is staged on the CPU and
// sent to the next buffer of the ring, so the buffers the GPU read last stay untouched until
// the ring comes round again.
class StreamRingGLES
{
public:
    StreamRingGLES(GfxDeviceGLES& device, GLenum target, int count, int size);
    ~StreamRingGLES();
    StreamRingGLES(const StreamRingGLES&) = delete;
    StreamRingGLES& operator=(const StreamRingGLES&) = delete;

    // The staging block for `size` bytes.
    void* GetChunk(int size);
    // Sends `size` bytes (0: the size asked for) to the next buffer; answers its name.
    GLuint Release(int size);
    // New GL buffers after a lost context.
    void Recreate();

    int CurrentBufferSize() const { return static_cast<int>(m_Sizes[m_Next]); }
    GLuint LastFilled() const { return m_LastFilled < 0 ? 0 : m_Names[m_LastFilled]; }
    GLenum Target() const { return m_Target; }

private:
    void CreateBuffers();

    GfxDeviceGLES& m_Device;
    GLenum m_Target;
    std::vector<GLuint> m_Names;
    std::vector<int64_t> m_Sizes;
    int m_Next = 0;
    int m_LastFilled = -1;
    std::vector<uint8_t> m_Staging;
    int m_Requested = 0;
};

class DynamicVBOGLES final : public DynamicVBO
{
public:
    explicit DynamicVBOGLES(GfxDeviceGLES& device);
    ~DynamicVBOGLES() override;

    [[nodiscard]] bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                                void** outVertices, uint16_t** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void Recreate() override;

    // OpenGL ES 2.0 temporary data: client memory where the device draws dynamic data from
    // there and GL is not forced, else a ring chunk; the write pointer for `size` bytes (null
    // when there is none). ReleaseTemporaryBuffer answers the GL buffer to draw from (0: the
    // pointer itself); `size` 0 sends what was asked for. One temporary at a time.
    void* GetTemporaryBuffer(GLenum target, int size, bool forceGL);
    GLuint ReleaseTemporaryBuffer(int size, bool forceGL);

    // Where the last released chunk lives.
    [[nodiscard]] bool VerticesInGL() const { return m_VertexBufferName != 0; }
    [[nodiscard]] bool IndicesInGL() const { return m_IndexBufferName != 0; }

private:
    [[nodiscard]] bool UsesClientMemory(bool forceGL) const;
    // OpenGL ES 2.0: the ring for `size` bytes of a target, made on first use.
    StreamRingGLES& ChooseRing(GLenum target, int size);
    [[nodiscard]] bool GetChunkGLES20(int maxVertices, int maxIndices, void** outVertices,
                                      uint16_t** outIndices);
    [[nodiscard]] bool GetChunkGLES30(int maxVertices, int maxIndices, void** outVertices,
                                      uint16_t** outIndices);
    void ReleaseChunkGLES20(int vertexBytes, int indexBytes);
    void ReleaseChunkGLES30(int vertexBytes, int indexBytes);
    void ReleaseBuffers();

    GfxDeviceGLES& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    // OpenGL ES 3.0: pool buffers of the chunk; mapped while the chunk is lent.
    GLBufferGLES m_VertexBuffer;
    GLBufferGLES m_IndexBuffer;
    bool m_VerticesMapped = false, m_IndicesMapped = false;
    int m_VertexBytes = 0, m_IndexBytes = 0;
    uint8_t* m_VertexData = nullptr;
    uint16_t* m_IndexData = nullptr;
    // OpenGL ES 2.0: rings A (small) and B (large) per target, and the rings the open chunk and
    // the open temporary write to.
    std::unique_ptr<StreamRingGLES> m_VertexRings[2];
    std::unique_ptr<StreamRingGLES> m_IndexRings[2];
    StreamRingGLES* m_ChunkVertexRing = nullptr;
    StreamRingGLES* m_ChunkIndexRing = nullptr;
    StreamRingGLES* m_TemporaryRing = nullptr;
    // Temporaries have their own client memory, so a chunk stays drawable after one.
    std::vector<uint8_t> m_TemporaryVertices;
    std::vector<uint8_t> m_TemporaryIndices;
    // The GL buffers the last released chunk was sent to (0: client memory).
    GLuint m_VertexBufferName = 0, m_IndexBufferName = 0;
    int m_Stride = 0;
};
