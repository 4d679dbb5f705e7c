#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxCommands.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDevice/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ThreadedVBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
std::atomic<uint32_t> s_LastGfxCommand{0};

// Reads a value of type T placed at the given alignment; a zeroed value when the stream ended.
template <class T> T ReadCommandValue(CommandRingBuffer& queue, uint32_t alignment)
{
    T value{};
    const void* source = queue.GetReadDataPointer(sizeof(T), alignment);
    if (source != nullptr)
        std::memcpy(&value, source, sizeof(T));
    return value;
}

bool IsAssignedGfxCommand(uint32_t id)
{
    if (id < kGfxCmd_First || id > kGfxCmd_Last)
        return false;
    switch (id)
    {
    case 10002:
    case 10007:
    case 10096:
    case 10098:
    case 10106:
    case 10109:
    case 10110:
    case 10111:
    case 10112:
    case 10156:
    case 10161:
        return false;
    default:
        return !((id >= 10120 && id <= 10125) || (id >= 10128 && id <= 10136));
    }
}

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

// The counts of compute handles and reserved-operation entries the worker reads: at most 16.
bool ComputeCountInRange(int32_t count)
{
    if (count >= 0 && count <= kGfxMaxComputeHandles)
        return true;
    ErrorString("GfxDevice: compute handle count out of range");
    return false;
}

RenderSurfaceBase* RealSurfaceOf(ClientRenderSurface* proxy)
{
    return proxy != nullptr ? proxy->realSurface : nullptr;
}
} // namespace

uint32_t GfxDeviceWorker::GetLastCommand()
{
    return s_LastGfxCommand.load(std::memory_order_relaxed);
}

GfxDeviceWorker::GfxDeviceWorker(int levels, CommandRingBuffer* liveQueue)
    : m_PlayLevelCount(levels > 0 ? levels : 0), m_ReadQueue(liveQueue), m_LiveQueue(liveQueue),
      m_PlayQueues(new CommandRingBuffer[static_cast<size_t>(m_PlayLevelCount)]),
      m_PlayLists(new ThreadedDisplayList*[static_cast<size_t>(m_PlayLevelCount)]())
{
}

void GfxDeviceWorker::PushList(ThreadedDisplayList* list)
{
    const int level = m_PlayDepth;
    if (level >= m_PlayLevelCount)
    {
        // Deeper than the playback levels: the list is skipped.
        ErrorString("GfxDevice: display lists nested too deep; the list is skipped");
        list->Release();
        return;
    }
    m_PlayLists[level] = list;
    m_PlayQueues[level].CreateFromMemory(list->GetData(), list->GetSize());
    m_ReadQueue = &m_PlayQueues[level];
    m_PlayDepth = level + 1;
}

void GfxDeviceWorker::PopList()
{
    if (m_PlayDepth == 0)
        return;
    const int level = --m_PlayDepth;
    ThreadedDisplayList* list = m_PlayLists[level];
    m_PlayLists[level] = nullptr;
    m_ReadQueue = level > 0 ? &m_PlayQueues[level - 1] : m_LiveQueue;
    if (list != nullptr)
        list->Release();
}

void GfxDeviceWorker::PlayListNow(ThreadedDisplayList* list)
{
    list->AddRef();
    PushList(list);
    while (m_PlayDepth > 0)
    {
        RunDeviceCommand(*m_ReadQueue);
    }
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    while (m_PlayDepth > 0)
        PopList();
    if (m_RealDevice != nullptr)
    {
        SetRealGfxDeviceThread();
        if (&GetRealGfxDevice() == m_RealDevice)
            SetRealGfxDevice(nullptr);
        delete m_RealDevice;
        m_RealDevice = nullptr;
    }
}

GfxDevice* GfxDeviceWorker::StartDevice(int renderer, bool startThread, bool flag)
{
    GfxDevice* device = CreateDeviceForRenderer(renderer, flag);
    if (device == nullptr)
        return nullptr;
    m_RealDevice = device;
    SetRealGfxDevice(device);
    if (!startThread)
        return device;
    m_Thread = new Thread;
    m_Thread->SetName("ZemraGfxDeviceWorker");
    device->ReleaseThreadOwnership();
    m_Thread->Run(&GfxDeviceWorker::ThreadMain, this);
    m_Thread->SetPriority(Thread::kNormalPriority);
    if (renderer == 2)
        PostPresent();
    return device;
}

void* GfxDeviceWorker::ThreadMain(void* userData)
{
    auto* worker = static_cast<GfxDeviceWorker*>(userData);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThread();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->OnDeviceCreated(true);
    while (!worker->m_QuitRequested)
        worker->RunDeviceCommand(*worker->m_ReadQueue);
    return nullptr;
}

void GfxDeviceWorker::WaitForPassedFence(int fence)
{
    while (static_cast<int32_t>(static_cast<uint32_t>(fence) - static_cast<uint32_t>(GetPassedFences())) > 0)
        Thread::Sleep(0.001);
}

void GfxDeviceWorker::CopyFrameStats(GfxDeviceStats& out)
{
    Mutex::AutoLock lock(m_StatsLock);
    GfxDeviceStats::CopyFrameCounters(out, m_StatsCopy);
}

const uint8_t* GfxDeviceWorker::ReadBulkData(CommandRingBuffer& queue, uint32_t size)
{
    if (size == 0)
        return nullptr;
    if (size > kGfxMaxBulkBytes)
    {
        ErrorString("GfxDevice: bulk data block out of range");
        return nullptr;
    }
    if (m_PlayDepth > 0 || size <= queue.GetBufferSize() / 2)
    {
        queue.ReleaseReadData();
        return static_cast<const uint8_t*>(queue.GetReadDataPointer(size, 4));
    }
    m_Scratch.resize(size);
    if (!ReadStreamed(queue, m_Scratch.data(), size))
        return nullptr;
    return m_Scratch.data();
}

bool GfxDeviceWorker::ReadStreamed(CommandRingBuffer& queue, void* destination, uint32_t size)
{
    // The command's arguments are copied out by now: their room goes back to the writer,
    // which may need it for the very chunks read next.
    queue.ReleaseReadData();
    return queue.ReadStreamingData(destination, size, 4,
                                   GfxStreamChunkBytes(queue.GetBufferSize(), &queue != m_LiveQueue));
}

bool GfxDeviceWorker::ReadStreamedBlock(CommandRingBuffer& queue, uint64_t size, const uint8_t*& data,
                                        uint64_t& outSize)
{
    data = nullptr;
    outSize = 0;
    if (size > kGfxMaxBulkBytes)
    {
        ErrorString("GfxDevice: bulk data block out of range");
        return false;
    }
    m_Scratch.resize(static_cast<size_t>(size));
    if (!ReadStreamed(queue, m_Scratch.data(), static_cast<uint32_t>(size)))
        return false;
    data = size > 0 ? m_Scratch.data() : nullptr;
    outSize = size;
    return true;
}

void GfxDeviceWorker::WriteReplyData(CommandRingBuffer& queue, uint32_t capacity, const void* source,
                                     uint32_t size)
{
    void* space = const_cast<void*>(queue.GetReadDataPointer(GfxReplySpaceSize(capacity), 4));
    if (space == nullptr)
        return;
    const uint32_t count = size < capacity ? size : capacity;
    std::memcpy(static_cast<uint8_t*>(space) + 4, source, count);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    reinterpret_cast<std::atomic<int32_t>*>(space)->store(static_cast<int32_t>(count),
                                                          std::memory_order_release);
    queue.ReleaseReadData();
}

void GfxDeviceWorker::RunDeviceCommand(CommandRingBuffer& queue)
{
    const void* idWord = queue.GetReadDataPointer(4, 4);
    if (idWord == nullptr)
    {
        // Only a list's bytes can run out (the live queue waits for more): a list that ends
        // without its end command ends here.
        if (m_PlayDepth > 0 && &queue == m_ReadQueue)
            PopList();
        return;
    }
    uint32_t command = 0;
    std::memcpy(&command, idWord, sizeof(command));
    if (!IsAssignedGfxCommand(command))
    {
        ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(command),
                                 static_cast<int>(GetLastCommand())));
    }
    else
    {
        RunCommandBody(command, queue);
    }
    s_LastGfxCommand.store(command, std::memory_order_relaxed);
    // Returning the space after every command lets the writer reuse it as soon as possible.
    queue.ReleaseReadData();
}

void GfxDeviceWorker::RunCommandBody(uint32_t command, CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmd_SetModeValue:
        device.SetModeValue(ReadCommandValue<int32_t>(queue, 4));
        break;
    case kGfxCmd_Clear:
    {
        const auto clear = ReadCommandValue<GfxCmdClear>(queue, 4);
        device.Clear(static_cast<int>(clear.flags), clear.color, clear.depth, clear.stencil);
        break;
    }
    case kGfxCmd_SetUserBackfaceMode:
        device.SetUserBackfaceMode(ReadCommandValue<uint32_t>(queue, 4) != 0);
        break;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(ReadCommandValue<uint32_t>(queue, 4) != 0);
        break;
    case kGfxCmd_CreateBlendState:
    {
        auto* proxy = ReadCommandValue<ClientBlendState*>(queue, 8);
        proxy->realState = device.CreateBlendState(proxy->description);
        break;
    }
    case kGfxCmd_CreateDepthState:
    {
        auto* proxy = ReadCommandValue<ClientDepthState*>(queue, 8);
        proxy->realState = device.CreateDepthState(proxy->description);
        break;
    }
    case kGfxCmd_CreateStencilState:
    {
        auto* proxy = ReadCommandValue<ClientStencilState*>(queue, 8);
        proxy->realState = device.CreateStencilState(proxy->description);
        break;
    }
    case kGfxCmd_CreateRasterState:
    {
        auto* proxy = ReadCommandValue<ClientRasterState*>(queue, 8);
        proxy->realState = device.CreateRasterState(proxy->description);
        break;
    }
    case kGfxCmd_SetBlendState:
    {
        auto* proxy = ReadCommandValue<ClientBlendState*>(queue, 8);
        const float alphaRef = ReadCommandValue<float>(queue, 4);
        device.SetBlendState(proxy->realState, alphaRef);
        break;
    }
    case kGfxCmd_SetDepthState:
        device.SetDepthState(ReadCommandValue<ClientDepthState*>(queue, 8)->realState);
        break;
    case kGfxCmd_SetStencilState:
    {
        auto* proxy = ReadCommandValue<ClientStencilState*>(queue, 8);
        const int32_t stencilRef = ReadCommandValue<int32_t>(queue, 4);
        device.SetStencilState(proxy->realState, stencilRef);
        break;
    }
    case kGfxCmd_SetRasterState:
        device.SetRasterState(ReadCommandValue<ClientRasterState*>(queue, 8)->realState);
        break;
    case kGfxCmd_SetSRGBWrite:
        device.SetSRGBWrite(ReadCommandValue<uint32_t>(queue, 4) != 0);
        break;
    case kGfxCmd_SetWorldMatrix:
        device.SetWorldMatrix(ReadCommandValue<GfxCmdMatrix>(queue, 4).m);
        break;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(ReadCommandValue<GfxCmdMatrix>(queue, 4).m);
        break;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(ReadCommandValue<GfxCmdMatrix>(queue, 4).m);
        break;
    case kGfxCmd_SetInverseScale:
        device.SetInverseScale(ReadCommandValue<float>(queue, 4));
        break;
    case kGfxCmd_SetWorldTransformType:
    {
        const auto type = ReadCommandValue<GfxCmdWorldTransformType>(queue, 4);
        device.SetWorldTransformType(type.scaleKind, type.oddNegativeScale != 0);
        break;
    }
    case kGfxCmd_SetFFLighting:
    {
        const auto lighting = ReadCommandValue<GfxCmdFFLighting>(queue, 4);
        device.SetFFLighting(lighting.lightingOn != 0, lighting.separateSpecular != 0,
                             lighting.colorMaterialMode);
        break;
    }
    case kGfxCmd_SetMaterial:
    {
        const auto material = ReadCommandValue<GfxCmdMaterial>(queue, 4);
        device.SetMaterial(material.ambient, material.diffuse, material.specular, material.emission,
                           material.shininess);
        break;
    }
    case kGfxCmd_SetColor:
        device.SetColor(ReadCommandValue<GfxCmdColor>(queue, 4).c);
        break;
    case kGfxCmd_SetViewport:
    {
        const auto rect = ReadCommandValue<GfxCmdRect>(queue, 4);
        device.SetViewport(rect.x, rect.y, rect.width, rect.height);
        break;
    }
    case kGfxCmd_SetScissorRect:
    {
        const auto rect = ReadCommandValue<GfxCmdRect>(queue, 4);
        device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
        break;
    }
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        break;
    case kGfxCmd_SetTexture:
    {
        const auto texture = ReadCommandValue<GfxCmdSetTexture>(queue, 8);
        device.SetTexture(texture.shaderStage, texture.unit, texture.samplerUnit,
                          static_cast<TextureID>(texture.textureId), texture.dimension, texture.mipBias);
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        const auto params = ReadCommandValue<GfxCmdTextureParams>(queue, 8);
        device.SetTextureParams(static_cast<TextureID>(params.textureId), params.dimension, params.filter,
                                params.wrap, params.anisotropy, params.hasMipmaps != 0, params.extra);
        break;
    }
    case kGfxCmd_SetTextureTransform:
    {
        const auto transform = ReadCommandValue<GfxCmdTextureTransform>(queue, 4);
        device.SetTextureTransform(transform.unit, transform.dimension, transform.texGenMode,
                                   transform.identity != 0, transform.m);
        break;
    }
    case kGfxCmd_SetTextureName:
    {
        const auto name = ReadCommandValue<GfxCmdTextureName>(queue, 8);
        // The text is ours, but its length still decides how far the reader goes: an
        // impossible length stops at the ring's size and the text is cut at its end.
        const uint32_t length = name.length > 0 ? static_cast<uint32_t>(name.length) : 0;
        if (length == 0 || length > queue.GetBufferSize())
            break;
        const auto* text = static_cast<const char*>(queue.GetReadDataPointer(length, 1));
        if (text == nullptr)
            break;
        std::string copy(text, length);
        device.SetTextureName(static_cast<TextureID>(name.textureId), copy.c_str());
        break;
    }
    case kGfxCmd_DisableLights:
        device.DisableLights(ReadCommandValue<int32_t>(queue, 4));
        break;
    case kGfxCmd_SetLight:
    {
        const int32_t index = ReadCommandValue<int32_t>(queue, 4);
        const auto light = ReadCommandValue<GfxVertexLight>(queue, 4);
        device.SetLight(index, light);
        break;
    }
    case kGfxCmd_SetAmbient:
    {
        device.SetAmbient(ReadCommandValue<GfxCmdColor>(queue, 4).c);
        break;
    }
    case kGfxCmd_EnableFog:
        device.EnableFog(ReadCommandValue<GfxFogParams>(queue, 4));
        break;
    case kGfxCmd_DisableFog:
        device.DisableFog();
        break;
    case kGfxCmd_CreateRenderColorSurface:
    {
        auto* proxy = ReadCommandValue<ClientRenderSurface*>(queue, 8);
        const auto args = ReadCommandValue<GfxCmdColorSurface>(queue, 8);
        proxy->realSurface = device.CreateRenderColorSurface(
            static_cast<TextureID>(args.textureId), args.width, args.height, args.samples, args.extra,
            args.dimension, args.format, args.flags);
        break;
    }
    case kGfxCmd_CreateRenderDepthSurface:
    {
        auto* proxy = ReadCommandValue<ClientRenderSurface*>(queue, 8);
        const auto args = ReadCommandValue<GfxCmdDepthSurface>(queue, 8);
        proxy->realSurface =
            device.CreateRenderDepthSurface(static_cast<TextureID>(args.textureId), args.width, args.height,
                                            args.samples, args.dimension, args.depthFormat, args.flags);
        break;
    }
    case kGfxCmd_DestroyRenderSurface:
    {
        auto* proxy = ReadCommandValue<ClientRenderSurface*>(queue, 8);
        if (proxy->realSurface != nullptr)
            device.DestroyRenderSurface(proxy->realSurface);
        delete proxy;
        break;
    }
    case kGfxCmd_DiscardContents:
    {
        RenderSurfaceBase* surface = RealSurfaceOf(ReadCommandValue<ClientRenderSurface*>(queue, 8));
        device.DiscardContents(surface);
        break;
    }
    case kGfxCmd_SetRenderTargets:
    case kGfxCmd_SetRenderTargetsWithFlags:
    {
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
        break;
    }
    case kGfxCmd_UploadTexture2D:
    {
        const auto args = ReadCommandValue<GfxCmdUploadTexture2D>(queue, 8);
        const uint32_t size = args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0;
        const uint8_t* data = ReadBulkData(queue, size);
        device.UploadTexture2D(static_cast<TextureID>(args.textureId), args.dimension, data,
                               data != nullptr ? args.dataSize : 0, args.width, args.height, args.format,
                               args.mipCount, args.uploadFlags, args.skipMips, args.lightmapFormat,
                               args.colorSpace);
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(static_cast<TextureID>(ReadCommandValue<uint64_t>(queue, 8)));
        break;
    case kGfxCmd_CreateVBO:
    {
        VBOCell* cell = ReadCommandValue<VBOCell*>(queue, 8);
        cell->store(device.CreateVBO(), std::memory_order_release);
        break;
    }
    case kGfxCmd_DeleteVBO:
    {
        VBOCell* cell = ReadCommandValue<VBOCell*>(queue, 8);
        if (VBO* real = RealVBOOf(cell))
            device.DeleteVBO(real);
        delete cell;
        break;
    }
    case kGfxCmd_VBOUpdateVertexData:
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
        break;
    }
    case kGfxCmd_VBOUpdateIndexData:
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
        break;
    }
    case kGfxCmd_VBODrawVBO:
    {
        const auto draw = ReadCommandValue<WorkerDrawRecord>(queue, 8);
        if (VBO* real = RealVBOOf(draw.cell))
            real->DrawVBO(draw.channels, draw.first, draw.second, draw.third, draw.fourth, draw.fifth);
        break;
    }
    case kGfxCmd_VBODrawCustomIndexed:
    {
        const auto draw = ReadCommandValue<WorkerDrawRecord>(queue, 8);
        const uint32_t count =
            draw.first > 0 ? std::min(static_cast<uint32_t>(draw.first), kGfxMaxBulkBytes / 2) : 0;
        m_Scratch.resize(count * 2);
        if (!ReadStreamed(queue, m_Scratch.data(), count * 2))
            break;
        if (VBO* real = RealVBOOf(draw.cell))
            real->DrawCustomIndexed(draw.channels, reinterpret_cast<const uint16_t*>(m_Scratch.data()),
                                    static_cast<int>(count), draw.second, draw.third, draw.fourth,
                                    draw.fifth);
        break;
    }
    case kGfxCmd_VBORecreate:
        if (VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8)))
            real->Recreate();
        break;
    case kGfxCmd_VBOUnmapVertexStream:
    {
        const auto unmap = ReadCommandValue<WorkerCellRecord>(queue, 8);
        queue.ReleaseReadData();
        const uint32_t size =
            unmap.second > 0 ? std::min(static_cast<uint32_t>(unmap.second), kGfxMaxBulkBytes) : 0;
        m_Scratch.resize(size);
        if (!ReadStreamed(queue, m_Scratch.data(), size))
            break;
        VBO* real = RealVBOOf(unmap.cell);
        if (real == nullptr || unmap.first < 0 || unmap.first >= kMaxVertexStreams || !device.IsValidState())
            break;
        VertexStreamData mapped;
        if (!real->MapVertexStream(mapped, unmap.first))
        {
            ErrorString("Failed to map vertex stream!");
            break;
        }
        // Never more than the mapping holds.
        const uint32_t capacity = static_cast<uint32_t>(std::max(mapped.stride * mapped.vertexCount, 0));
        if (mapped.buffer != nullptr)
            std::memcpy(mapped.buffer, m_Scratch.data(), std::min(size, capacity));
        real->UnmapVertexStream(unmap.first);
        break;
    }
    case kGfxCmd_VBOSetVertexStreamMode:
    {
        const auto mode = ReadCommandValue<WorkerCellRecord>(queue, 8);
        VBO* real = RealVBOOf(mode.cell);
        if (real != nullptr && mode.first >= 0 && mode.first < kMaxVertexStreams)
            real->SetVertexStreamMode(mode.first, mode.second);
        break;
    }
    case kGfxCmd_VBOSetIndicesDynamic:
    {
        const auto value = ReadCommandValue<WorkerCellRecord>(queue, 8);
        if (VBO* real = RealVBOOf(value.cell))
            real->SetIndicesDynamic(value.first != 0);
        break;
    }
    case kGfxCmd_VBOReservedOp:
        if (VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8)))
            real->ReservedVBOOp();
        break;
    case kGfxCmd_DynamicVBOChunk:
    {
        const auto chunk = ReadCommandValue<WorkerChunkRecord>(queue, 4);
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        DynamicVBO& dynamic = device.GetDynamicVBO();
        const int vertexCount = static_cast<int>(std::min<uint32_t>(chunk.vertexCount, INT32_MAX / 256));
        const int indexCount = static_cast<int>(std::min<uint32_t>(chunk.indexCount, INT32_MAX / 2));
        const uint32_t vertexBytes =
            static_cast<uint32_t>(vertexCount) * std::min<uint32_t>(chunk.stride, 255);
        const bool got = dynamic.GetChunk(static_cast<int>(chunk.channelMask), vertexCount, indexCount,
                                          static_cast<int>(chunk.renderMode), &vertices, &indices);
        // The device's chunk holds what was asked for: vertexCount vertices of the stride
        // the channel mask gives, which the client computed the same way.
        const uint32_t chunkBytes = static_cast<uint32_t>(vertexCount) *
                                    static_cast<uint32_t>(GetDefaultVertexStride(chunk.channelMask & 0x3f));
        if (!ReadStreamed(queue, got && vertexBytes <= chunkBytes ? vertices : nullptr, vertexBytes))
            break;
        if (indexCount > 0 &&
            !ReadStreamed(queue, got ? indices : nullptr, static_cast<uint32_t>(indexCount) * 2))
            break;
        if (got)
            dynamic.ReleaseChunk(vertexCount, indexCount);
        break;
    }
    case kGfxCmd_DynamicVBODrawChunk:
        device.GetDynamicVBO().DrawChunk(ReadCommandValue<VertexChannelMap>(queue, 4));
        break;
    case kGfxCmd_CallDisplayList:
    {
        auto* list = ReadCommandValue<ThreadedDisplayList*>(queue, 8);
        if (list == nullptr)
            break;
        list->ReadPatchValues(queue);
        // A call from the live queue comes with the reference the client took for it; a call
        // recorded inside another list is played each time that list is, so it takes its own.
        if (m_PlayDepth > 0)
            list->AddRef();
        PushList(list);
        break;
    }
    case kGfxCmd_DisplayListEnd:
        PopList();
        break;
    case kGfxCmd_CreateGpuProgram:
    {
        const auto args = ReadCommandValue<GfxCmdCreateGpuProgram>(queue, 8);
        *static_cast<GpuProgram**>(args.result) =
            device.CreateGpuProgram(*static_cast<const std::string*>(args.sourceText),
                                    *static_cast<GpuProgramCreationOutput*>(args.output));
        SignalReply();
        break;
    }
    case kGfxCmd_DestroySubProgram:
        device.DestroySubProgram(ReadCommandValue<ShaderLab::SubProgram*>(queue, 8));
        break;
    case kGfxCmd_CreateConstantBuffer:
    {
        const int32_t id = ReadCommandValue<int32_t>(queue, 4);
        device.CreateConstantBuffer(id, ReadCommandValue<int32_t>(queue, 4));
        break;
    }
    case kGfxCmd_SetMaterialProperties:
    {
        const auto counts = ReadCommandValue<GfxCmdPropertyCounts>(queue, 4);
        // The counts decide how far the reader goes: bounded, and nothing is applied when
        // they are out of range (the stream cannot be followed past such a command).
        if (counts.recordCount < 0 || counts.recordCount > kGfxMaxPropertyRecords || counts.valueCount < 0 ||
            counts.valueCount > kGfxMaxPropertyValues)
        {
            ErrorString("GfxDevice: material property block out of range");
            break;
        }
        std::vector<MaterialPropertyEntry> entries(static_cast<size_t>(counts.recordCount));
        std::vector<float> values(static_cast<size_t>(counts.valueCount));
        for (MaterialPropertyEntry& entry : entries)
            entry = ReadCommandValue<MaterialPropertyEntry>(queue, 4);
        for (float& value : values)
            value = ReadCommandValue<float>(queue, 4);
        MaterialPropertyBlockData block;
        block.entries = entries.data();
        block.entryCount = entries.size();
        block.values = values.data();
        block.valueCount = values.size();
        device.SetMaterialProperties(block);
        break;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        const auto args = ReadCommandValue<GfxCmdUploadSubData2D>(queue, 8);
        const uint8_t* data =
            ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
        device.UploadTextureSubData2D(static_cast<TextureID>(args.textureId), data,
                                      data != nullptr ? args.dataSize : 0, args.mip, args.x, args.y,
                                      args.width, args.height, args.format, args.colorSpace);
        break;
    }
    case kGfxCmd_UploadTextureCube:
    {
        const auto args = ReadCommandValue<GfxCmdUploadCube>(queue, 8);
        const uint8_t* data =
            ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
        device.UploadTextureCube(static_cast<TextureID>(args.textureId), data,
                                 data != nullptr ? args.dataSize : 0, args.faceDataSize, args.edgeSize,
                                 args.format, args.mipCount, args.uploadFlags, args.colorSpace);
        break;
    }
    case kGfxCmd_UploadTexture3D:
    {
        const auto args = ReadCommandValue<GfxCmdUpload3D>(queue, 8);
        const uint8_t* data =
            ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
        device.UploadTexture3D(static_cast<TextureID>(args.textureId), data,
                               data != nullptr ? args.dataSize : 0, args.width, args.height, args.depth,
                               args.format, args.mipCount, args.uploadFlags);
        break;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        auto* source = ReadCommandValue<ClientRenderSurface*>(queue, 8);
        auto* destination = ReadCommandValue<ClientRenderSurface*>(queue, 8);
        device.ResolveColorSurface(RealSurfaceOf(source), RealSurfaceOf(destination));
        break;
    }
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        const auto pair = ReadCommandValue<GfxCmdSurfacePair>(queue, 8);
        device.ResolveDepthIntoTexture(RealSurfaceOf(pair.color), RealSurfaceOf(pair.depth));
        break;
    }
    case kGfxCmd_SetSurfaceFlags:
    {
        const auto args = ReadCommandValue<GfxCmdSurfaceFlags>(queue, 8);
        device.SetSurfaceFlags(RealSurfaceOf(args.surface), args.flags, args.mask);
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        const auto args = ReadCommandValue<GfxCmdGrab>(queue, 8);
        device.GrabIntoRenderTexture(RealSurfaceOf(args.color), RealSurfaceOf(args.depth), args.x, args.y,
                                     args.width, args.height);
        break;
    }
    case kGfxCmd_BeginFrameStats:
        device.GetFrameStats().BeginTiming();
        m_LiveQueue->ResetReaderWaitTime();
        break;
    case kGfxCmd_EndFrameStats:
    {
        // The frame's time on this side leaves out the waits for the client's commands.
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.EndClientTiming();
        stats.m_ClientTime -= static_cast<float>(m_LiveQueue->GetReaderWaitTime());
        break;
    }
    case kGfxCmd_SaveFrameStats:
        device.SaveFrameStats();
        break;
    case kGfxCmd_RestoreFrameStats:
        device.RestoreFrameStats();
        break;
    case kGfxCmd_BeginSkinning:
    {
        const int32_t count = ReadCommandValue<int32_t>(queue, 4);
        JobScheduler* scheduler = GetJobScheduler();
        m_SkinJobGroup = scheduler != nullptr ? scheduler->BeginGroup(std::max(count, 0)) : -1;
        break;
    }
    case kGfxCmd_SkinOnCPU:
    {
        m_SkinJobs.push_back(ReadCommandValue<SkinMeshInfo>(queue, 8));
        VBO* real = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8));
        queue.ReleaseReadData();
        SkinMeshInfo& job = m_SkinJobs.back();
        VertexStreamData stream;
        if (real == nullptr || !real->MapVertexStream(stream, 0))
            break;
        job.outVertices = stream.buffer;
        m_SkinTargets.push_back(real);
        JobScheduler* scheduler = GetJobScheduler();
        if (scheduler == nullptr || m_SkinJobGroup < 0 ||
            !scheduler->SubmitJob(m_SkinJobGroup, &RunSkinJob, &job, nullptr))
            RunSkinJob(&job);
        break;
    }
    case kGfxCmd_EndSkinning:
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
        break;
    }
    case kGfxCmd_DeleteGPUSkinningInfo:
        device.DeleteGPUSkinningInfo(ReadCommandValue<GPUSkinningInfo*>(queue, 8));
        break;
    case kGfxCmd_SkinOnGPU:
    {
        auto* info = ReadCommandValue<GPUSkinningInfo*>(queue, 8);
        VBO* destination = RealVBOOf(ReadCommandValue<VBOCell*>(queue, 8));
        const uint8_t last = ReadCommandValue<uint8_t>(queue, 1);
        if (info == nullptr)
            break;
        info->SetDestVBO(destination);
        device.SkinOnGPU(info, last != 0);
        break;
    }
    case kGfxCmd_UpdateSkinSourceData:
    {
        auto* info = ReadCommandValue<GPUSkinningInfo*>(queue, 8);
        const auto* vertices = ReadCommandValue<const void*>(queue, 8);
        const auto* skin = ReadCommandValue<const void*>(queue, 8);
        const uint8_t dirty = ReadCommandValue<uint8_t>(queue, 1);
        device.UpdateSkinSourceData(info, vertices, skin, dirty != 0);
        break;
    }
    case kGfxCmd_UpdateSkinBonePoses:
    {
        auto* info = ReadCommandValue<GPUSkinningInfo*>(queue, 8);
        const int32_t count = ReadCommandValue<int32_t>(queue, 4);
        if (count < 0 || count > kGfxMaxBonePoses)
        {
            ErrorString("GfxDevice: bone pose count out of range");
            break;
        }
        std::vector<float> poses(static_cast<size_t>(count) * 16);
        for (int32_t bone = 0; bone < count; ++bone)
        {
            const auto matrix = ReadCommandValue<GfxCmdMatrix>(queue, 4);
            std::memcpy(poses.data() + bone * 16, matrix.m, sizeof(matrix.m));
        }
        device.UpdateSkinBonePoses(info, count, poses.data());
        break;
    }
    case kGfxCmd_SetShadersThreadable:
    {
        const auto record = ReadCommandValue<GfxCmdSetShaders>(queue, 8);
        const uint8_t* buffers[kShaderTypeCount] = {};
        bool complete = true;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (record.sizes[stage] <= 0)
                continue;
            buffers[stage] = static_cast<const uint8_t*>(
                queue.GetReadDataPointer(static_cast<uint32_t>(record.sizes[stage]), 1));
            complete = complete && buffers[stage] != nullptr;
        }
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        std::copy(record.programs, record.programs + kShaderTypeCount, programs);
        std::copy(record.params, record.params + kShaderTypeCount, params);
        auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
        if (threadable != nullptr && complete)
            threadable->SetShadersThreadable(nullptr, programs, params, buffers);
        break;
    }
    case kGfxCmd_PrepareProgramForFog:
    {
        const auto args = ReadCommandValue<GfxCmdPrepareForFog>(queue, 8);
        if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
            threadable->PrepareProgramForFog(args.program, args.fogMode);
        SignalReply();
        break;
    }
    case kGfxCmd_CreateTextureCombiners:
    {
        auto* record = ReadCommandValue<ClientTextureCombiners*>(queue, 8);
        const auto counts = ReadCommandValue<GfxCmdCombinerCounts>(queue, 4);
        record->m_RealCombiners = device.CreateTextureCombiners(
            record->m_Count, record->m_Stages.data(), nullptr, counts.flag1 != 0, counts.flag2 != 0);
        break;
    }
    case kGfxCmd_DeleteTextureCombiners:
    {
        auto* record = ReadCommandValue<ClientTextureCombiners*>(queue, 8);
        if (record->m_RealCombiners != nullptr)
            device.DeleteTextureCombiners(record->m_RealCombiners);
        delete record;
        break;
    }
    case kGfxCmd_SetTextureCombinersThreadable:
    {
        auto* record = ReadCommandValue<ClientTextureCombiners*>(queue, 8);
        // The record was made by the client with at most the stage limit.
        const int count = std::clamp(record->m_Count, 0, kGfxMaxCombinerStages);
        ShaderLab::TextureBinding bindings[kGfxMaxCombinerStages];
        float colors[kGfxMaxCombinerStages][4];
        for (int unit = 0; unit < count; ++unit)
            bindings[unit] = ReadCommandValue<ShaderLab::TextureBinding>(queue, 8);
        for (int unit = 0; unit < count; ++unit)
        {
            const auto color = ReadCommandValue<GfxCmdColor>(queue, 4);
            std::copy(color.c, color.c + 4, colors[unit]);
        }
        auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
        if (threadable != nullptr && record->m_RealCombiners != nullptr)
            threadable->SetTextureCombinersThreadable(record->m_RealCombiners, bindings, colors);
        break;
    }
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    case kGfxCmd_PresentFrame:
    {
        const auto present = ReadCommandValue<GfxCmdPresentFrame>(queue, 4);
        if (present.hasRecord != 0)
        {
            const auto record = ReadCommandValue<GfxPresentRecord>(queue, 4);
            device.PresentFrame(&record);
        }
        else
        {
            device.PresentBackBuffer();
        }
        if (present.signalWhenDone != 0)
            PostPresent();
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        SignalReply();
        break;
    case kGfxCmd_InsertCPUFence:
        queue.ReleaseReadData();
        m_PassedFences.fetch_add(1, std::memory_order_release);
        break;
    case kGfxCmd_ImmediateVertex:
    {
        const auto v = ReadCommandValue<GfxCmdVector3>(queue, 4);
        device.ImmediateVertex(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateNormal:
    {
        const auto v = ReadCommandValue<GfxCmdVector3>(queue, 4);
        device.ImmediateNormal(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        const auto color = ReadCommandValue<GfxCmdColor>(queue, 4);
        device.ImmediateColor(color.c[0], color.c[1], color.c[2], color.c[3]);
        break;
    }
    case kGfxCmd_ImmediateTexCoordAll:
    {
        const auto v = ReadCommandValue<GfxCmdVector3>(queue, 4);
        device.ImmediateTexCoordAll(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const auto v = ReadCommandValue<GfxCmdTexCoord>(queue, 4);
        device.ImmediateTexCoord(v.unit, v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateBegin:
        device.ImmediateBegin(ReadCommandValue<int32_t>(queue, 4));
        break;
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        break;
    case kGfxCmd_CaptureScreenshot:
    {
        const auto args = ReadCommandValue<GfxCmdCaptureScreenshot>(queue, 8);
        *args.result = device.CaptureScreenshot(args.left, args.bottom, args.width, args.height, args.rgba32);
        SignalReply();
        break;
    }
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmd_SynchronizeFrameStats:
    {
        Mutex::AutoLock lock(m_StatsLock);
        GfxDeviceStats::CopyFrameCounters(m_StatsCopy, device.GetFrameStats());
        break;
    }
    case kGfxCmd_SetWireframe:
        device.SetWireframe(ReadCommandValue<uint32_t>(queue, 4) != 0);
        break;
    case kGfxCmd_Quit:
        m_QuitRequested = true;
        SignalReply();
        break;
    case kGfxCmd_AcquireThreadOwnership:
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThread();
        SignalReply();
        break;
    case kGfxCmd_ReleaseThreadOwnership:
        device.ReleaseThreadOwnership();
        SignalReply();
        break;
    case kGfxCmd_IssuePluginEvent:
        device.IssuePluginEvent(ReadCommandValue<int32_t>(queue, 4));
        break;
    case kGfxCmd_SetStereoTarget:
        device.SetStereoTarget(ReadCommandValue<int32_t>(queue, 4));
        break;
    case kGfxCmd_BeginStaticBatching:
    {
        const auto args = ReadCommandValue<GfxCmdBeginStaticBatching>(queue, 4);
        device.BeginStaticBatching(args.channels, args.topology);
        break;
    }
    case kGfxCmd_StaticBatchMesh:
    {
        const auto args = ReadCommandValue<GfxCmdStaticBatchMesh>(queue, 8);
        device.StaticBatchMesh(args.firstVertex, args.vertexCount, args.indices, args.firstByte,
                               args.indexCount);
        break;
    }
    case kGfxCmd_EndStaticBatching:
    {
        const auto args = ReadCommandValue<GfxCmdEndStaticBatching>(queue, 8);
        if (VBO* real = RealVBOOf(static_cast<VBOCell*>(args.cell)))
            device.EndStaticBatching(*real, args.m, args.transformType, args.sourceChannels);
        break;
    }
    case kGfxCmd_BeginDynamicBatching:
    {
        const auto args = ReadCommandValue<GfxCmdBeginDynamicBatching>(queue, 8);
        m_DynamicBatchOpen = device.BeginDynamicBatching(args.channels, args.channelMask, args.maxVertices,
                                                         args.maxIndices, args.topology);
        break;
    }
    case kGfxCmd_DynamicBatchMesh:
    {
        // The client was told the batch began; the meshes of a batch the device refused are
        // dropped here, as a caller of the device would not have sent them.
        const auto args = ReadCommandValue<GfxCmdDynamicBatchMesh>(queue, 8);
        if (m_DynamicBatchOpen)
            device.DynamicBatchMesh(args.m, args.vertices, args.firstVertex, args.vertexCount, args.indices,
                                    args.firstIndex, args.indexCount);
        break;
    }
    case kGfxCmd_DynamicBatchSprite:
    {
        const auto args = ReadCommandValue<GfxCmdDynamicBatchSprite>(queue, 8);
        if (m_DynamicBatchOpen && args.sprite != nullptr)
            device.DynamicBatchSprite(args.m, args.sprite, args.vertexCount, args.indices, args.indexCount,
                                      args.color);
        break;
    }
    case kGfxCmd_EndDynamicBatching:
    {
        const int32_t transformType = ReadCommandValue<int32_t>(queue, 4);
        if (m_DynamicBatchOpen)
            device.EndDynamicBatching(transformType);
        m_DynamicBatchOpen = false;
        break;
    }
    case kGfxCmd_AddBatchingStats:
    {
        const auto args = ReadCommandValue<GfxCmdBatchingStats>(queue, 4);
        device.AddBatchingStats(args.triangles, args.vertices, args.drawCalls);
        break;
    }
    case kGfxCmd_ReadbackImage:
    {
        const auto args = ReadCommandValue<GfxCmdReadbackImage>(queue, 8);
        *args.result = device.ReadbackImage(*args.image, args.left, args.bottom, args.width, args.height,
                                            args.destX, args.destY);
        SignalReply();
        break;
    }
    case kGfxCmd_HandleInvalidState:
    {
        auto* result = ReadCommandValue<bool*>(queue, 8);
        *result = device.HandleInvalidState();
        SignalReply();
        break;
    }
    case kGfxCmd_ReservedTextureOpA:
    {
        const auto args = ReadCommandValue<GfxCmdReservedTextureOpA>(queue, 8);
        const std::pair<int, int> answer =
            device.ReservedTextureOpA(static_cast<TextureID>(args.textureId), args.value1, args.value2,
                                      args.value3, args.value4, args.value5);
        args.result[0] = answer.first;
        args.result[1] = answer.second;
        SignalReply();
        break;
    }
    case kGfxCmd_ReservedTextureOpB:
    {
        const auto args = ReadCommandValue<GfxCmdReservedTextureOpB>(queue, 8);
        const uint8_t* data =
            ReadBulkData(queue, args.dataSize > 0 ? static_cast<uint32_t>(args.dataSize) : 0);
        device.ReservedTextureOpB(static_cast<TextureID>(args.textureId), args.value1, args.value2,
                                  args.value3, data, data != nullptr ? args.dataSize : 0, args.value4);
        break;
    }
    case kGfxCmd_ReservedDrawOpB:
        device.ReservedDrawOpB(ReadCommandValue<void*>(queue, 8));
        SignalReply();
        break;
    case kGfxCmd_ReservedOp1:
    {
        const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
        const uint8_t* data = nullptr;
        uint64_t size = 0;
        if (!ReadStreamedBlock(queue, ReadCommandValue<uint64_t>(queue, 8), data, size))
            break;
        device.ReservedOp1(value1, data, size);
        break;
    }
    case kGfxCmd_ReservedOp2:
    {
        const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
        const uint64_t value3 = ReadCommandValue<uint64_t>(queue, 8);
        const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
        device.ReservedOp2(value1, value2, value3);
        SignalReply();
        break;
    }
    case kGfxCmd_ReservedOp3:
    {
        const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
        const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
        device.ReservedOp3(value1, value2, ReadCommandValue<int32_t>(queue, 4));
        break;
    }
    case kGfxCmd_ReservedOp4:
    case kGfxCmd_ReservedOp5:
    {
        const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
        const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
        if (command == kGfxCmd_ReservedOp4)
            device.ReservedOp4(value1, value2);
        else
            device.ReservedOp5(value1, value2);
        break;
    }
    case kGfxCmd_ReservedOp6:
        device.ReservedOp6();
        break;
    case kGfxCmd_ReservedOp7:
    {
        const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
        const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
        const uint64_t value3 = ReadCommandValue<uint64_t>(queue, 8);
        device.ReservedOp7(value1, value2, value3, ReadCommandValue<int32_t>(queue, 4));
        break;
    }
    case kGfxCmd_ReservedOp8:
        device.ReservedOp8(ReadCommandValue<uint64_t>(queue, 8));
        break;
    case kGfxCmd_ReservedOp9:
    {
        const int32_t count = ReadCommandValue<int32_t>(queue, 4);
        const int32_t value = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count))
            break;
        ComputeBufferHandle* buffers[kGfxMaxComputeHandles] = {};
        int first[kGfxMaxComputeHandles] = {};
        int second[kGfxMaxComputeHandles] = {};
        int third[kGfxMaxComputeHandles] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            auto* cell = ReadCommandValue<ClientComputeBuffer*>(queue, 8);
            buffers[i] = cell != nullptr ? cell->real : nullptr;
            first[i] = ReadCommandValue<int32_t>(queue, 4);
            second[i] = ReadCommandValue<int32_t>(queue, 4);
            third[i] = ReadCommandValue<int32_t>(queue, 4);
        }
        const uint8_t* data = nullptr;
        uint64_t size = 0;
        if (!ReadStreamedBlock(queue, ReadCommandValue<uint64_t>(queue, 8), data, size))
            break;
        device.ReservedOp9(count, buffers, value, size, data, first, second, third);
        break;
    }
    case kGfxCmd_ReservedOp10:
    {
        uint64_t values1[kGfxMaxComputeHandles] = {};
        uint64_t values3[kGfxMaxComputeHandles] = {};
        uint64_t values4a[kGfxMaxComputeHandles] = {};
        uint64_t values4b[kGfxMaxComputeHandles] = {};
        int ints1[kGfxMaxComputeHandles] = {};
        int ints2[kGfxMaxComputeHandles] = {};
        int ints3[kGfxMaxComputeHandles] = {};
        int ints4[kGfxMaxComputeHandles] = {};
        const int32_t count1 = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count1))
            break;
        for (int32_t i = 0; i < count1; ++i)
        {
            values1[i] = ReadCommandValue<uint64_t>(queue, 8);
            ints1[i] = ReadCommandValue<int32_t>(queue, 4);
        }
        const int32_t count2 = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count2))
            break;
        for (int32_t i = 0; i < count2; ++i)
            ints2[i] = ReadCommandValue<int32_t>(queue, 4);
        const int32_t count3 = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count3))
            break;
        for (int32_t i = 0; i < count3; ++i)
        {
            values3[i] = ReadCommandValue<uint64_t>(queue, 8);
            ints3[i] = ReadCommandValue<int32_t>(queue, 4);
        }
        const int32_t count4 = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count4))
            break;
        for (int32_t i = 0; i < count4; ++i)
        {
            values4a[i] = ReadCommandValue<uint64_t>(queue, 8);
            values4b[i] = ReadCommandValue<uint64_t>(queue, 8);
            ints4[i] = ReadCommandValue<int32_t>(queue, 4);
        }
        device.ReservedOp10(count1, values1, ints1, count2, ints2, count3, values3, ints3, count4, values4a,
                            values4b, ints4);
        break;
    }
    case kGfxCmd_ReservedOp11:
    {
        auto* cell = ReadCommandValue<ClientComputeProgram*>(queue, 8);
        const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
        const int32_t value2 = ReadCommandValue<int32_t>(queue, 4);
        const int32_t value3 = ReadCommandValue<int32_t>(queue, 4);
        device.ReservedOp11(cell != nullptr ? cell->real : nullptr, value1, value2, value3);
        break;
    }
    case kGfxCmd_ReservedOp12:
    {
        const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
        const int32_t value2 = ReadCommandValue<int32_t>(queue, 4);
        device.ReservedOp12(value1, value2, ReadCommandValue<int32_t>(queue, 4));
        break;
    }
    case kGfxCmd_ReservedOp13:
    {
        const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
        const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
        device.ReservedOp13(value1, value2, ReadCommandValue<int32_t>(queue, 4));
        break;
    }
    case kGfxCmd_ReservedOp15:
        device.ReservedOp15(ReadCommandValue<int32_t>(queue, 4));
        break;
    case kGfxCmd_CreateComputeProgram:
    {
        auto* cell = ReadCommandValue<ClientComputeProgram*>(queue, 8);
        const uint8_t* code = nullptr;
        uint64_t size = 0;
        if (!ReadStreamedBlock(queue, ReadCommandValue<uint64_t>(queue, 8), code, size))
            break;
        if (cell != nullptr)
            cell->real = device.CreateComputeProgram(code, static_cast<int>(size));
        break;
    }
    case kGfxCmd_DestroyComputeProgram:
    {
        auto* cell = ReadCommandValue<ClientComputeProgram*>(queue, 8);
        if (cell == nullptr)
            break;
        device.DestroyComputeProgram(cell->real);
        delete cell;
        break;
    }
    case kGfxCmd_CreateComputeConstantBuffers:
    {
        const int32_t count = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count))
            break;
        ClientComputeBuffer* cells[kGfxMaxComputeHandles] = {};
        int sizes[kGfxMaxComputeHandles] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            cells[i] = ReadCommandValue<ClientComputeBuffer*>(queue, 8);
            sizes[i] = cells[i] != nullptr ? cells[i]->size : 0;
        }
        ComputeBufferHandle* real[kGfxMaxComputeHandles] = {};
        device.CreateComputeConstantBuffers(count, sizes, real);
        for (int32_t i = 0; i < count; ++i)
            if (cells[i] != nullptr)
                cells[i]->real = real[i];
        break;
    }
    case kGfxCmd_DestroyComputeConstantBuffers:
    {
        const int32_t count = ReadCommandValue<int32_t>(queue, 4);
        if (!ComputeCountInRange(count))
            break;
        ComputeBufferHandle* real[kGfxMaxComputeHandles] = {};
        for (int32_t i = 0; i < count; ++i)
            if (auto* cell = ReadCommandValue<ClientComputeBuffer*>(queue, 8))
            {
                real[i] = cell->real;
                delete cell;
            }
        device.DestroyComputeConstantBuffers(count, real);
        break;
    }
    case kGfxCmd_ReadbackGraphicsCaps:
    {
        const uint32_t capacity = ReadCommandValue<uint32_t>(queue, 4);
        if (capacity == 0 || capacity > queue.GetBufferSize() ||
            GfxReplySpaceSize(capacity) > queue.GetBufferSize())
        {
            ErrorString("GfxDevice: read-back capacity out of range");
            break;
        }
        // The capabilities' plain values, in chunks of the capacity; a chunk that fills the
        // capacity is followed by another (maybe empty) one.
        const auto* payload =
            reinterpret_cast<const uint8_t*>(static_cast<const GraphicsCapsValues*>(&GetGraphicsCaps()));
        uint32_t sent = 0;
        for (;;)
        {
            const uint32_t chunk = std::min<uint32_t>(capacity, sizeof(GraphicsCapsValues) - sent);
            WriteReplyData(queue, capacity, payload + sent, chunk);
            SignalReply();
            sent += chunk;
            if (chunk < capacity)
                break;
        }
        break;
    }
    default:
        // Commands the client never writes in this build: report them like unknown ones, since
        // their arguments cannot be skipped without knowing them.
        ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(command),
                                 static_cast<int>(GetLastCommand())));
        break;
    }
}
