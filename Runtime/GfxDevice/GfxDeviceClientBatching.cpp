// The batching operations of the threaded device front end. Batches run on the real device
// (threaded: on the worker, whose thread owns the process-wide batch state); the client only
// carries their arguments. They test m_Threaded: while this thread holds the device the
// worker may still be inside a batch begun through the queue.

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/ThreadedVBO.h"

#include <algorithm>

void GfxDeviceClient::BeginStaticBatching(const VertexChannelMap& channels, int topology)
{
    if (!m_Threaded)
        return m_RealDevice->BeginStaticBatching(channels, topology);
    WriteCommand(kGfxCmd_BeginStaticBatching);
    Write(GfxCmdBeginStaticBatching{channels, topology}, 4);
}

void GfxDeviceClient::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                      int firstIndexByte, int indexCount)
{
    if (!m_Threaded)
        return m_RealDevice->StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    WriteCommand(kGfxCmd_StaticBatchMesh);
    Write(GfxCmdStaticBatchMesh{firstVertex, vertexCount, indices, firstIndexByte, indexCount}, 8);
}

void GfxDeviceClient::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType,
                                        int sourceChannels)
{
    auto* proxy = dynamic_cast<ThreadedVBO*>(&vbo);
    if (!m_Threaded)
    {
        VBO* real = proxy != nullptr ? proxy->GetCell()->load() : &vbo;
        return m_RealDevice->EndStaticBatching(*real, matrix, transformType, sourceChannels);
    }
    GfxCmdEndStaticBatching record{};
    record.cell = proxy != nullptr ? proxy->GetCell() : nullptr;
    std::copy(matrix, matrix + 16, record.m);
    record.transformType = transformType;
    record.sourceChannels = sourceChannels;
    WriteCommand(kGfxCmd_EndStaticBatching);
    Write(record, 8);
    Submit();
}

bool GfxDeviceClient::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask,
                                           uint64_t maxVertices, uint64_t maxIndices, int topology)
{
    if (!m_Threaded)
        return m_RealDevice->BeginDynamicBatching(channels, channelMask, maxVertices, maxIndices, topology);
    WriteCommand(kGfxCmd_BeginDynamicBatching);
    Write(GfxCmdBeginDynamicBatching{channels, channelMask, 0, maxVertices, maxIndices, topology, 0}, 8);
    return true;
}

void GfxDeviceClient::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices,
                                       int firstVertex, int vertexCount, const IndexBufferData& indices,
                                       int firstIndexByte, int indexCount)
{
    if (!m_Threaded)
        return m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices,
                                              firstIndexByte, indexCount);
    GfxCmdDynamicBatchMesh record{};
    std::copy(matrix, matrix + 16, record.m);
    record.vertices = vertices;
    record.firstVertex = firstVertex;
    record.vertexCount = vertexCount;
    record.indices = indices;
    record.firstIndex = firstIndexByte;
    record.indexCount = indexCount;
    WriteCommand(kGfxCmd_DynamicBatchMesh);
    Write(record, 8);
    Submit();
}

void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (!m_Threaded)
        return m_RealDevice->EndDynamicBatching(transformType);
    WriteInt(kGfxCmd_EndDynamicBatching, transformType);
    Submit();
}

void GfxDeviceClient::DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite,
                                         int vertexCount, const uint16_t* indices, int indexCount,
                                         uint32_t color)
{
    if (!m_Threaded)
        return m_RealDevice->DynamicBatchSprite(matrix, sprite, vertexCount, indices, indexCount, color);
    GfxCmdDynamicBatchSprite record{};
    std::copy(matrix, matrix + 16, record.m);
    record.sprite = sprite;
    record.vertexCount = vertexCount;
    record.indices = indices;
    record.indexCount = indexCount;
    record.color = color;
    WriteCommand(kGfxCmd_DynamicBatchSprite);
    Write(record, 8);
    Submit();
}

void GfxDeviceClient::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    if (!m_Threaded)
        return m_RealDevice->AddBatchingStats(batchedTris, batchedVerts, batchedCalls);
    WriteCommand(kGfxCmd_AddBatchingStats);
    Write(GfxCmdBatchingStats{batchedTris, batchedVerts, batchedCalls}, 4);
}
