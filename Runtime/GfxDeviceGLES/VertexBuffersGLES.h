#pragma once
// Vertex buffers of the OpenGL ES devices: static mesh buffers (a CPU copy kept, streams
// and indices in GL buffers) and the per-device dynamic buffer for geometry built on the
// CPU each frame, whose small chunks stay in client memory.

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "platform/gles/GLApi.h"

#include <cstdint>
#include <vector>

class GfxDeviceGLES;
class DataBufferGLES30;

// Chunks of fewer bytes than this are drawn from client memory.
constexpr int kClientChunkLimitGLES = 1024;

// A GL buffer: on OpenGL ES 3.0 taken from the device's pool, else owned by its user.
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
    // Writes go to the CPU copy; unmapping sends the stream to its GL buffer (if it has one).
    bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    void Recreate() override;
    bool IsVertexBufferLost() const override { return false; }
    void MarkBuffersLost() override;

    bool IsStreamInGL(int stream) const { return m_StreamBuffers[stream].Name() != 0; }

private:
    void UploadStreams();
    void UploadStream(int stream);
    void UploadIndices();
    void Draw(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices, int indexCount,
              int topology, int vertexCount);

    GfxDeviceGLES& m_Device;
    GLBufferGLES m_StreamBuffers[kMaxVertexStreams];
    GLBufferGLES m_IndexBuffer;
    std::vector<uint16_t> m_Indices;
};

class DynamicVBOGLES final : public DynamicVBO
{
public:
    explicit DynamicVBOGLES(GfxDeviceGLES& device) : m_Device(device) {}
    ~DynamicVBOGLES() override;

    bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void Recreate() override;

    // Where the last released chunk lives.
    bool VerticesInGL() const { return m_VertexBuffer.Name() != 0; }
    bool IndicesInGL() const { return m_IndexBuffer.Name() != 0; }

private:
    void ReleaseBuffers();

    GfxDeviceGLES& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    GLBufferGLES m_VertexBuffer;
    GLBufferGLES m_IndexBuffer;
    int m_Stride = 0;
};
