// The worker's decoders of device resources: render surfaces and targets, texture uploads,
// vertex buffers and the dynamic buffer, skinning and batching.

#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxCommandReading.h"
#include "Runtime/GfxDevice/GfxCommands.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/ThreadedVBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
using VBOCell = std::atomic<VBO*>;

struct WorkerDrawRecord
{
    VBOCell* cell;
    VertexChannelMap channels;
    int32_t first, second, third, fourth, fifth, pad;
};
static_assert(sizeof(WorkerDrawRecord) == 72);

struct WorkerCellRecord
{
    VBOCell* cell;
    int32_t first;
    int32_t second;
};
static_assert(sizeof(WorkerCellRecord) == 16);

struct WorkerChunkRecord
{
    uint32_t channelMask, stride, vertexCount, indexCount, renderMode;
};

VBO* RealVBOOf(VBOCell* cell)
{
    return cell != nullptr ? cell->load(std::memory_order_acquire) : nullptr;
}

void* RunSkinJob(void* userData)
{
    SkinMeshInfo& info = *static_cast<SkinMeshInfo*>(userData);
    if (info.deform)
        info.deform(info);
    return nullptr;
}

RenderSurfaceBase* RealSurfaceOf(ClientRenderSurface* proxy)
{
    return proxy != nullptr ? proxy->realSurface : nullptr;
}
} // namespace

void GfxDeviceWorker::DecodeBeginSkinning(CommandRingBuffer& queue)
{
    const int32_t count = ReadCommandValue<int32_t>(queue, 4);
    JobScheduler* scheduler = GetJobScheduler();
    m_SkinJobGroup = scheduler != nullptr ? scheduler->BeginGroup(std::max(count, 0)) : -1;
}

void GfxDeviceWorker::DecodeSkinOnCPU(CommandRingBuffer& queue)
{
    m_SkinJobs.push_back(ReadCommandValue<SkinMeshInfo>(queue, 8));
    VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8));
    queue.ReleaseReadData();
    SkinMeshInfo& job = m_SkinJobs.back();
    VertexStreamData stream;
    if (real == nullptr || !real->MapVertexStream(stream, 0))
        return;
    job.outVertices = stream.buffer;
    m_SkinTargets.push_back(real);
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler == nullptr || m_SkinJobGroup < 0 ||
        !scheduler->SubmitJob(m_SkinJobGroup, &RunSkinJob, &job, nullptr))
        RunSkinJob(&job);
}

void GfxDeviceWorker::DecodeEndSkinning(CommandRingBuffer&)
{
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler != nullptr && m_SkinJobGroup >= 0)
        scheduler->WaitForGroup(m_SkinJobGroup);
    m_SkinJobGroup = -1;
    for (SkinMeshInfo& job : m_SkinJobs)
    {
        if (job.release)
            job.release(job);
        job.Release();
    }
    m_SkinJobs.clear();
    for (VBO* target : m_SkinTargets)
        target->UnmapVertexStream(0);
    m_SkinTargets.clear();
}

void GfxDeviceWorker::DecodeBeginStaticBatching(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdBeginStaticBatching>(queue, 4);
    device.BeginStaticBatching(args.channels, args.topology);
}

void GfxDeviceWorker::DecodeStaticBatchMesh(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdStaticBatchMesh>(queue, 8);
    device.StaticBatchMesh(args.firstVertex, args.vertexCount, args.indices, args.firstByte, args.indexCount);
}

void GfxDeviceWorker::DecodeEndStaticBatching(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdEndStaticBatching>(queue, 8);
    if (VBO* real = RealVBOOf(static_cast<VBOCell*>(args.cell)))
        device.EndStaticBatching(*real, args.m, args.transformType, args.sourceChannels);
}

void GfxDeviceWorker::DecodeBeginDynamicBatching(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdBeginDynamicBatching>(queue, 8);
    m_DynamicBatchOpen = device.BeginDynamicBatching(args.channels, args.channelMask, args.maxVertices,
                                                     args.maxIndices, args.topology);
}

void GfxDeviceWorker::DecodeDynamicBatchMesh(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    // The client was told the batch began; the meshes of a batch the device refused are
    // dropped here, as a caller of the device would not have sent them.
    const auto args = ReadCommandValue<GfxCmdDynamicBatchMesh>(queue, 8);
    if (m_DynamicBatchOpen)
        device.DynamicBatchMesh(args.m, args.vertices, args.firstVertex, args.vertexCount, args.indices,
                                args.firstIndex, args.indexCount);
}

void GfxDeviceWorker::DecodeDynamicBatchSprite(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdDynamicBatchSprite>(queue, 8);
    if (m_DynamicBatchOpen && args.sprite != nullptr)
        device.DynamicBatchSprite(args.m, args.sprite, args.vertexCount, args.indices, args.indexCount,
                                  args.color);
}

void GfxDeviceWorker::DecodeEndDynamicBatching(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t transformType = ReadCommandValue<int32_t>(queue, 4);
    if (m_DynamicBatchOpen)
        device.EndDynamicBatching(transformType);
    m_DynamicBatchOpen = false;
}

void GfxDeviceWorker::DecodeAddBatchingStats(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdBatchingStats>(queue, 4);
    device.AddBatchingStats(args.triangles, args.vertices, args.drawCalls);
}

void GfxDeviceWorker::DecodeCreateRenderColorSurface(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientRenderSurface*>(queue, 8);
    const auto args = ReadCommandValue<GfxCmdColorSurface>(queue, 8);
    proxy->realSurface =
        device.CreateRenderColorSurface(static_cast<TextureID>(args.textureId), args.width, args.height,
                                        args.samples, args.extra, args.dimension, args.format, args.flags);
}

void GfxDeviceWorker::DecodeCreateRenderDepthSurface(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientRenderSurface*>(queue, 8);
    const auto args = ReadCommandValue<GfxCmdDepthSurface>(queue, 8);
    proxy->realSurface =
        device.CreateRenderDepthSurface(static_cast<TextureID>(args.textureId), args.width, args.height,
                                        args.samples, args.dimension, args.depthFormat, args.flags);
}

void GfxDeviceWorker::DecodeDestroyRenderSurface(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientRenderSurface*>(queue, 8);
    if (proxy->realSurface != nullptr)
        device.DestroyRenderSurface(proxy->realSurface);
    delete proxy;
}

void GfxDeviceWorker::DecodeDiscardContents(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    RenderSurfaceBase* surface = RealSurfaceOf(ReadCommandValue<ClientRenderSurface*>(queue, 8));
    device.DiscardContents(surface);
}

void GfxDeviceWorker::DecodeSetRenderTargets(CommandRingBuffer& queue)
{
    DecodeRenderTargets(queue, kGfxCmd_SetRenderTargets);
}

void GfxDeviceWorker::DecodeRenderTargets(CommandRingBuffer& queue, uint32_t command)
{
    GfxDevice& device = *m_RealDevice;
    const auto targets = ReadCommandValue<GfxCmdRenderTargets>(queue, 8);
    const int32_t flags =
        command == kGfxCmd_SetRenderTargetsWithFlags ? ReadCommandValue<int32_t>(queue, 4) : 0;
    const int count = targets.count < 0 ? 0 : (targets.count > 4 ? 4 : targets.count);
    RenderSurfaceBase* colors[4] = {};
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* real = RealSurfaceOf(targets.color[i]);
        colors[i] = real != nullptr ? real : device.GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = RealSurfaceOf(targets.depth);
    if (depth == nullptr)
        depth = device.GetBackBufferDepthSurface();
    if (command == kGfxCmd_SetRenderTargets)
        device.SetRenderTargets(count, colors, depth, targets.mip, targets.face);
    else
        device.SetRenderTargetsWithFlags(count, colors, depth, targets.mip, targets.face, flags);
}

void GfxDeviceWorker::DecodeSetRenderTargetsWithFlags(CommandRingBuffer& queue)
{
    DecodeRenderTargets(queue, kGfxCmd_SetRenderTargetsWithFlags);
}

void GfxDeviceWorker::DecodeResolveColorSurface(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* source = ReadCommandValue<ClientRenderSurface*>(queue, 8);
    auto* destination = ReadCommandValue<ClientRenderSurface*>(queue, 8);
    device.ResolveColorSurface(RealSurfaceOf(source), RealSurfaceOf(destination));
}

void GfxDeviceWorker::DecodeResolveDepthIntoTexture(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto pair = ReadCommandValue<GfxCmdSurfacePair>(queue, 8);
    device.ResolveDepthIntoTexture(RealSurfaceOf(pair.color), RealSurfaceOf(pair.depth));
}

void GfxDeviceWorker::DecodeSetSurfaceFlags(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdSurfaceFlags>(queue, 8);
    device.SetSurfaceFlags(RealSurfaceOf(args.surface), args.flags, args.mask);
}

void GfxDeviceWorker::DecodeUploadTexture2D(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdUploadTexture2D>(queue, 8);
    const uint32_t size = args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0;
    const uint8_t* data = ReadBulkData(queue, size);
    device.UploadTexture2D(static_cast<TextureID>(args.textureId), args.dimension, data,
                           data != nullptr ? args.dataSize : 0, args.width, args.height, args.format,
                           args.mipCount, args.uploadFlags, args.skipMips, args.lightmapFormat,
                           args.colorSpace);
}

void GfxDeviceWorker::DecodeUploadTextureSubData2D(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdUploadSubData2D>(queue, 8);
    const uint8_t* data = ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
    device.UploadTextureSubData2D(static_cast<TextureID>(args.textureId), data,
                                  data != nullptr ? args.dataSize : 0, args.mip, args.x, args.y, args.width,
                                  args.height, args.format, args.colorSpace);
}

void GfxDeviceWorker::DecodeUploadTextureCube(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdUploadCube>(queue, 8);
    const uint8_t* data = ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
    device.UploadTextureCube(static_cast<TextureID>(args.textureId), data,
                             data != nullptr ? args.dataSize : 0, args.faceDataSize, args.edgeSize,
                             args.format, args.mipCount, args.uploadFlags, args.colorSpace);
}

void GfxDeviceWorker::DecodeUploadTexture3D(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdUpload3D>(queue, 8);
    const uint8_t* data = ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
    device.UploadTexture3D(static_cast<TextureID>(args.textureId), data, data != nullptr ? args.dataSize : 0,
                           args.width, args.height, args.depth, args.format, args.mipCount, args.uploadFlags);
}

void GfxDeviceWorker::DecodeDeleteTexture(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.DeleteTexture(static_cast<TextureID>(ReadCommandValue<uint64_t>(queue, 8)));
}

void GfxDeviceWorker::DecodeReservedTextureOpA(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdReservedTextureOpA>(queue, 8);
    const std::pair<int, int> answer =
        device.ReservedTextureOpA(static_cast<TextureID>(args.textureId), args.value1, args.value2,
                                  args.value3, args.value4, args.value5);
    args.result[0] = answer.first;
    args.result[1] = answer.second;
    SignalReply();
}

void GfxDeviceWorker::DecodeReservedTextureOpB(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdReservedTextureOpB>(queue, 8);
    const uint8_t* data = ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
    device.ReservedTextureOpB(static_cast<TextureID>(args.textureId), args.value1, args.value2, args.value3,
                              data, data != nullptr ? args.dataSize : 0, args.value4);
}

void GfxDeviceWorker::DecodeGrabIntoRenderTexture(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdGrab>(queue, 8);
    device.GrabIntoRenderTexture(RealSurfaceOf(args.color), RealSurfaceOf(args.depth), args.x, args.y,
                                 args.width, args.height);
}

void GfxDeviceWorker::DecodeVBOUpdateVertexData(CommandRingBuffer& queue)
{
    VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8));
    auto data = ReadCommandValue<VertexBufferData>(queue, 8);
    if (data.buffer != nullptr)
    {
        const int32_t size = ReadCommandValue<int32_t>(queue, 4);
        data.buffer = ReadBulkData(queue, size > 0 ? static_cast<uint32_t>(size) : 0);
    }
    if (real != nullptr)
        real->UpdateVertexData(data);
}

void GfxDeviceWorker::DecodeVBOUpdateIndexData(CommandRingBuffer& queue)
{
    VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8));
    IndexBufferData data;
    data.count =
        std::clamp(ReadCommandValue<int32_t>(queue, 4), 0, static_cast<int32_t>(kGfxMaxBulkBytes / 2));
    data.flags = ReadCommandValue<uint32_t>(queue, 4);
    data.indices =
        reinterpret_cast<const uint16_t*>(ReadBulkData(queue, static_cast<uint32_t>(data.count) * 2));
    if (data.indices == nullptr)
        data.count = 0;
    if (real != nullptr)
        real->UpdateIndexData(data);
}

void GfxDeviceWorker::DecodeVBODrawVBO(CommandRingBuffer& queue)
{
    const auto draw = ReadCommandValue<WorkerDrawRecord>(queue, 8);
    if (VBO* real = RealVBOOf(draw.cell))
        real->DrawVBO(draw.channels, draw.first, draw.second, draw.third, draw.fourth, draw.fifth);
}

void GfxDeviceWorker::DecodeVBODrawCustomIndexed(CommandRingBuffer& queue)
{
    const auto draw = ReadCommandValue<WorkerDrawRecord>(queue, 8);
    const uint32_t count =
        draw.first > 0 ? std::min(static_cast<uint32_t>(draw.first), kGfxMaxBulkBytes / 2) : 0;
    m_Scratch.resize(count * 2);
    if (!ReadStreamed(queue, m_Scratch.data(), count * 2))
        return;
    if (VBO* real = RealVBOOf(draw.cell))
        real->DrawCustomIndexed(draw.channels, reinterpret_cast<const uint16_t*>(m_Scratch.data()),
                                static_cast<int>(count), draw.second, draw.third, draw.fourth, draw.fifth);
}

void GfxDeviceWorker::DecodeVBORecreate(CommandRingBuffer& queue)
{
    if (VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8)))
        real->Recreate();
}

void GfxDeviceWorker::DecodeVBOUnmapVertexStream(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto unmap = ReadCommandValue<WorkerCellRecord>(queue, 8);
    queue.ReleaseReadData();
    const uint32_t size =
        unmap.second > 0 ? std::min(static_cast<uint32_t>(unmap.second), kGfxMaxBulkBytes) : 0;
    m_Scratch.resize(size);
    if (!ReadStreamed(queue, m_Scratch.data(), size))
        return;
    VBO* real = RealVBOOf(unmap.cell);
    if (real == nullptr || unmap.first < 0 || unmap.first >= kMaxVertexStreams || !device.IsValidState())
        return;
    VertexStreamData mapped;
    if (!real->MapVertexStream(mapped, unmap.first))
    {
        ErrorString("Failed to map vertex stream!");
        return;
    }
    // Never more than the mapping holds.
    const uint32_t capacity = static_cast<uint32_t>(std::max(mapped.stride * mapped.vertexCount, 0));
    if (mapped.buffer != nullptr)
        std::memcpy(mapped.buffer, m_Scratch.data(), std::min(size, capacity));
    real->UnmapVertexStream(unmap.first);
}

void GfxDeviceWorker::DecodeVBOSetVertexStreamMode(CommandRingBuffer& queue)
{
    const auto mode = ReadCommandValue<WorkerCellRecord>(queue, 8);
    VBO* real = RealVBOOf(mode.cell);
    if (real != nullptr && mode.first >= 0 && mode.first < kMaxVertexStreams)
        real->SetVertexStreamMode(mode.first, mode.second);
}

void GfxDeviceWorker::DecodeVBOSetIndicesDynamic(CommandRingBuffer& queue)
{
    const auto value = ReadCommandValue<WorkerCellRecord>(queue, 8);
    if (VBO* real = RealVBOOf(value.cell))
        real->SetIndicesDynamic(value.first != 0);
}

void GfxDeviceWorker::DecodeCreateVBO(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    VBOCell* cell = ReadCommandValue<VBOCell*>(queue, 8);
    cell->store(device.CreateVBO(), std::memory_order_release);
}

void GfxDeviceWorker::DecodeDeleteVBO(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    VBOCell* cell = ReadCommandValue<VBOCell*>(queue, 8);
    if (VBO* real = RealVBOOf(cell))
        device.DeleteVBO(real);
    delete cell;
}

void GfxDeviceWorker::DecodeVBOReservedOp(CommandRingBuffer& queue)
{
    if (VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8)))
        real->ReservedVBOOp();
}

void GfxDeviceWorker::DecodeDynamicVBOChunk(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto chunk = ReadCommandValue<WorkerChunkRecord>(queue, 4);
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    DynamicVBO& dynamic = device.GetDynamicVBO();
    const int vertexCount = static_cast<int>(std::min<uint32_t>(chunk.vertexCount, INT32_MAX / 256));
    const int indexCount = static_cast<int>(std::min<uint32_t>(chunk.indexCount, INT32_MAX / 2));
    const uint32_t vertexBytes = static_cast<uint32_t>(vertexCount) * std::min<uint32_t>(chunk.stride, 255);
    const bool got = dynamic.GetChunk(static_cast<int>(chunk.channelMask), vertexCount, indexCount,
                                      static_cast<int>(chunk.renderMode), &vertices, &indices);
    // The device's chunk holds what was asked for: vertexCount vertices of the stride
    // the channel mask gives, which the client computed the same way.
    const uint32_t chunkBytes = static_cast<uint32_t>(vertexCount) *
                                static_cast<uint32_t>(GetDefaultVertexStride(chunk.channelMask & 0x3f));
    if (!ReadStreamed(queue, got && vertexBytes <= chunkBytes ? vertices : nullptr, vertexBytes))
        return;
    if (indexCount > 0 &&
        !ReadStreamed(queue, got ? indices : nullptr, static_cast<uint32_t>(indexCount) * 2))
        return;
    if (got)
        dynamic.ReleaseChunk(vertexCount, indexCount);
}

void GfxDeviceWorker::DecodeDynamicVBODrawChunk(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.GetDynamicVBO().DrawChunk(ReadCommandValue<VertexChannelMap>(queue, 4));
}

void GfxDeviceWorker::DecodeDeleteGPUSkinningInfo(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.DeleteGPUSkinningInfo(ReadCommandValue<GPUSkinningInfo*>(queue, 8));
}

void GfxDeviceWorker::DecodeSkinOnGPU(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* info = ReadCommandValue<GPUSkinningInfo*>(queue, 8);
    VBO* destination = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8));
    const uint8_t last = ReadCommandValue<uint8_t>(queue, 1);
    if (info == nullptr)
        return;
    info->SetDestVBO(destination);
    device.SkinOnGPU(info, last != 0);
}

void GfxDeviceWorker::DecodeUpdateSkinSourceData(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* info = ReadCommandValue<GPUSkinningInfo*>(queue, 8);
    const auto* vertices = ReadCommandValue<const void*>(queue, 8);
    const auto* skin = ReadCommandValue<const void*>(queue, 8);
    const uint8_t dirty = ReadCommandValue<uint8_t>(queue, 1);
    device.UpdateSkinSourceData(info, vertices, skin, dirty != 0);
}

void GfxDeviceWorker::DecodeUpdateSkinBonePoses(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* info = ReadCommandValue<GPUSkinningInfo*>(queue, 8);
    const int32_t count = ReadCommandValue<int32_t>(queue, 4);
    if (count < 0 || count > kGfxMaxBonePoses)
    {
        ErrorString("GfxDevice: bone pose count out of range");
        return;
    }
    std::vector<float> poses(static_cast<size_t>(count) * 16);
    for (int32_t bone = 0; bone < count; ++bone)
    {
        const auto matrix = ReadCommandValue<GfxCmdMatrix>(queue, 4);
        std::memcpy(poses.data() + bone * 16, matrix.m, sizeof(matrix.m));
    }
    device.UpdateSkinBonePoses(info, count, poses.data());
}
