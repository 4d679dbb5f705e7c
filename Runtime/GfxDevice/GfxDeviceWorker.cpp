#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxCommands.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringUtilities.h"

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
    : m_PlayLevelCount(levels), m_ReadQueue(liveQueue), m_LiveQueue(liveQueue)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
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
    if (size <= queue.GetBufferSize() / 2)
    {
        queue.ReleaseReadData();
        return static_cast<const uint8_t*>(queue.GetReadDataPointer(size, 4));
    }
    m_Scratch.resize(size);
    if (!queue.ReadStreamingData(m_Scratch.data(), size, 4, 4096))
        return nullptr;
    return m_Scratch.data();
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
    const uint32_t command = ReadCommandValue<uint32_t>(queue, 4);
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
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    case kGfxCmd_PresentFrame:
    {
        const auto present = ReadCommandValue<GfxCmdPresentFrame>(queue, 4);
        device.PresentBackBuffer();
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
    default:
        // Commands the client never writes in this build: report them like unknown ones, since
        // their arguments cannot be skipped without knowing them.
        ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(command),
                                 static_cast<int>(GetLastCommand())));
        break;
    }
}
