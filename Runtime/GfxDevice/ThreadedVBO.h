#pragma once
// Vertex-buffer proxies of the threaded device. The worker owns the real buffers; a proxy
// writes commands for it and answers what the calling thread must read back (mapped streams,
// sizes, lost state) from a CPU copy or from its own flags. In direct mode a ThreadedVBO
// forwards to a real buffer it made on the real device itself.

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <atomic>
#include <vector>

class GfxDeviceClient;

class ThreadedVBO : public BufferedVBO
{
public:
    explicit ThreadedVBO(GfxDeviceClient& client);
    ~ThreadedVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                 int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                           int topology, int vertexRangeBegin, int vertexRangeEnd,
                           int drawVertexCount) override;
    void Recreate() override;
    [[nodiscard]] bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    [[nodiscard]] bool IsVertexBufferLost() const override;
    [[nodiscard]] bool IsIndexBufferLost() const override;
    void SetKeepNoSourceData(bool keep) override { m_KeepNoSourceData = keep; }
    void SetVertexStreamMode(int stream, int mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override;
    void ReservedVBOOp() override;
    void ReleaseBuffers();

    // The cell the worker fills with the real buffer.
    std::atomic<VBO*>* GetCell() const { return m_RealCell; }
    int GetVertexDataSize() const { return m_VertexDataSize; }
    int GetIndexDataSize() const { return m_IndexDataSize; }

private:
    [[nodiscard]] bool Serializing() const;

    GfxDeviceClient& m_Client;
    std::atomic<VBO*>* m_RealCell = nullptr;
    VBO* m_DirectVBO = nullptr;
    int32_t m_VertexDataSize = 0;
    int32_t m_IndexDataSize = 0;
    bool m_KeepNoSourceData = false;
    bool m_VertexBufferLost = false;
    bool m_IndexBufferLost = false;
};

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

    [[nodiscard]] bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                                void** outVertices, uint16_t** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    [[nodiscard]] bool IsChunkReady() const { return m_ChunkReady; }

private:
    GfxDeviceClient& m_Client;
    int m_Stride = 0;
    bool m_WithIndices = false;
    std::vector<uint8_t> m_VertexStaging;
    std::vector<uint16_t> m_IndexStaging;
    bool m_ChunkReady = false;
};

// Byte size of the vertex data a record describes: the end of its farthest stream.
int GetVertexDataByteSize(const VertexBufferData& data);
