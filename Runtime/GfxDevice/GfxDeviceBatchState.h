#pragma once
// What one device keeps between the calls of a static batch, a dynamic batch and a CPU skinning
// group (GfxDevice's batching and skinning methods; GfxDeviceBatching.cpp). Private to the
// device layer. The device's thread only.

#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <cstdint>
#include <vector>

class VBO;

struct GfxDeviceBatchState
{
    struct StaticBatchState
    {
        VertexChannelMap channels;
        int topology = 0;
        uint16_t* indices = nullptr;
        int indexCount = 0;
        int submeshes = 0;
        int vertexCount = 0;
        uint32_t lowestVertex = 0xFFFFFFFFu;
        uint32_t highestVertex = 0;
        uint64_t startTime = 0;
        bool inBatch = false;
    };

    struct DynamicBatchState
    {
        VertexChannelMap channels;
        uint32_t channelMask = 0;
        uint64_t maxVertices = 0;
        uint64_t indexCapacity = 0;
        int topology = 0;
        int stride = 0;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        int vertices = 0;
        int indices = 0;
        int meshes = 0;
        uint64_t startTime = 0;
        bool chunkOk = false;
    };

    struct SkinRecord
    {
        SkinMeshInfo info;
        VBO* destination;
    };
    struct SkinningState
    {
        int group = -1;
        std::vector<SkinRecord> records;
    };

    GfxDeviceBatchState() = default;
    GfxDeviceBatchState(const GfxDeviceBatchState&) = delete;
    GfxDeviceBatchState& operator=(const GfxDeviceBatchState&) = delete;
    // Frees the static batch's index buffer.
    ~GfxDeviceBatchState();

    StaticBatchState staticBatch;
    DynamicBatchState dynamicBatch;
    SkinningState skinning;
};
