#pragma once
// Vertex buffers: the contract every device buffer fulfils, the CPU copy some of them
// keep, the per-frame buffer for geometry built on the CPU, and the default vertex
// layout that the dynamic buffer and batching use.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;

constexpr int kShaderChannelCount = 6;
constexpr int kMaxVertexStreams = 4;

enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
};

enum ChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatColor = 2,
};

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: the channel is absent

    bool operator==(const ChannelInfo&) const = default;
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // bytes from the start of the data
    uint8_t stride = 0;

    // Member by member: the record's padding bytes hold whatever its memory held.
    bool operator==(const StreamInfo&) const = default;
};

// The mesh layer's vertex data as it is handed to a buffer.
struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    const uint8_t* buffer = nullptr;
    int vertexCount = 0;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr;
    int count = 0;
    uint32_t flags = 0;
};

// A stream handed out by MapVertexStream.
struct VertexStreamData
{
    uint8_t* buffer = nullptr;
    uint32_t channelMask = 0;
    int stride = 0;
    int vertexCount = 0;
};

enum VertexStreamMode
{
    kStreamModeNoAccess = 0,     // static
    kStreamModeWritePersist = 1, // dynamic
    kStreamModeDynamic = 2,      // streamed
};

// Link of the device's intrusive, circular VBO list.
struct GfxListNode
{
    GfxListNode* m_Prev = nullptr;
    GfxListNode* m_Next = nullptr;

    [[nodiscard]] bool IsInList() const { return m_Next != nullptr; }
    void RemoveFromList();
    // Links this node right after `head`, unlinking it first.
    void InsertAfter(GfxListNode& head);
};

class VBO : public GfxListNode
{
public:
    VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;
    // Unlinks the buffer from the device's list.
    virtual ~VBO();

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    virtual void DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                         int firstVertex, int vertexCount) = 0;
    virtual void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                                   int topology, int vertexRangeBegin, int vertexRangeEnd,
                                   int drawVertexCount) = 0;
    virtual void Recreate() {}
    [[nodiscard]] virtual bool MapVertexStream(VertexStreamData& out, int stream) = 0;
    virtual void UnmapVertexStream(int stream) = 0;
    [[nodiscard]] virtual bool IsVertexStreamMapped(int stream) const { return m_StreamMapped[stream] != 0; }
    [[nodiscard]] virtual bool IsVertexBufferLost() const = 0;
    [[nodiscard]] virtual bool IsIndexBufferLost() const { return false; }
    [[nodiscard]] virtual bool IsVertexDataClientSide() const { return false; }
    [[nodiscard]] virtual bool IsIndexDataClientSide() const { return false; }
    virtual void UnloadSourceData() {}
    virtual void SetKeepNoSourceData(bool) {}
    virtual void SetVertexStreamMode(int stream, int mode)
    {
        m_StreamModes[stream] = static_cast<uint8_t>(mode);
    }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    // 0: static usage; otherwise the buffer is updated often (streaming usage).
    virtual void SetStreamUsage(int usage) { m_StreamUsage = usage; }
    int GetStreamUsage() const { return m_StreamUsage; }
    virtual int GetRuntimeMemorySize() const = 0;
    virtual void MarkBuffersLost() {}
    virtual void ReservedVBOOp() {}

    // Some stream has that mode and at least one channel.
    [[nodiscard]] bool HasStreamWithMode(int mode) const;
    int GetStreamMode(int stream) const { return m_StreamModes[stream]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams] = {0, 0, 0, 0};
    uint8_t m_StreamMapped[kMaxVertexStreams] = {0, 0, 0, 0};
    bool m_IndicesDynamic = false;
    int m_StreamUsage = 0;
};

// A buffer that keeps a CPU copy of its vertex streams, each stream 16-byte aligned.
class BufferedVBO : public VBO
{
public:
    BufferedVBO() = default;
    ~BufferedVBO() override;

    [[nodiscard]] bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    void UnloadSourceData() override { FreeSourceData(); }
    int GetRuntimeMemorySize() const override { return static_cast<int>(m_AllocatedSize); }

    // copyMode[m]: copy the streams whose mode is m.
    void CopyVertexData(const VertexBufferData& data, const bool copyMode[3]);
    void CopyAllStreams(const VertexBufferData& data);
    void CopyNonStaticStreams(const VertexBufferData& data);
    void FreeSourceData();

    uint8_t* GetStreamData(int stream) const { return m_Data + m_CopyStreams[stream].offset; }
    // Null and stride 0 for an absent channel.
    uint8_t* GetChannelData(int channel, int* outStride) const;
    void GetAllChannelData(uint8_t* out[kShaderChannelCount], int outStrides[kShaderChannelCount]) const;
    void GetChannelOffsets(int outOffsets[kShaderChannelCount], int outStrides[kShaderChannelCount]) const;

    const StreamInfo& GetCopyStream(int stream) const { return m_CopyStreams[stream]; }
    int GetCopySize() const { return m_CopySize; }
    int GetVertexCount() const { return m_VertexCount; }
    int64_t GetAllocatedSize() const { return m_AllocatedSize; }

protected:
    ChannelInfo m_CopyChannels[kShaderChannelCount];
    StreamInfo m_CopyStreams[kMaxVertexStreams];
    uint8_t* m_Data = nullptr;
    int m_CopySize = 0;
    int m_VertexCount = 0;
    int64_t m_AllocatedSize = 0;
};

// Render modes of the dynamic buffer.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1, // no indices
    kDrawQuads = 2,         // no indices; the device supplies a fixed index list
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedQuads = 6, // indexed triangles made from quads
};

// One per device, for geometry built on the CPU each frame.
class DynamicVBO
{
public:
    DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;
    virtual ~DynamicVBO() = default;

    // False when the device has no memory for the chunk; the caller skips the draw.
    [[nodiscard]] virtual bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                                        void** outVertices, uint16_t** outIndices) = 0;
    virtual void ReleaseChunk(int vertexCount, int indexCount) = 0;
    virtual void DrawChunk(const VertexChannelMap& channels) = 0;
    virtual void Recreate() {}

protected:
    int m_LastChunkShaderChannelMask = 0;
    int m_LastRenderMode = 0;
    int m_LastChunkVertices = 0;
    int m_LastChunkIndices = 0;
    bool m_LendedChunk = false;
};

// Copies vertexCount x stride bytes of one stream out of the data; nothing without data.
void CopyStreamData(const VertexBufferData& data, uint8_t* destination, int stream);
// Each quad (a, b, c, d) becomes (a, b, c, a, c, d); writes as many quads as fit in outBytes.
uint16_t* ExpandQuadIndices(uint16_t* out, int outBytes, const uint16_t* quads, int quadCount);

int GetDefaultChannelByteSize(int channel);
int GetDefaultChannelFormat(int channel);
int GetDefaultChannelDimension(int channel);
// Sum of the default byte sizes of the mask's channels.
int GetDefaultVertexStride(uint32_t channelMask);
