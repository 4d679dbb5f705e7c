#include "Runtime/GfxDevice/GfxDeviceClient.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDevice/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ThreadedVBO.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <atomic>

namespace
{
const float kClientIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void ClientMultiply(const float a[16], const float b[16], float out[16])
{
    float result[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    std::copy(result, result + 16, out);
}

template <class T> std::string ClientStateKey(const T& description)
{
    return std::string(reinterpret_cast<const char*>(&description), sizeof(T));
}

// Runs an operation the client does not encode on the real device from the calling thread,
// handing the device over from the worker for the call's duration when it runs threaded.
class ClientOwnershipScope
{
public:
    explicit ClientOwnershipScope(GfxDeviceClient& client)
        : m_Client(client), m_Held(client.IsThreaded() && client.IsSerializing())
    {
        if (m_Held)
            m_Client.AcquireThreadOwnership();
    }
    ~ClientOwnershipScope()
    {
        if (m_Held)
            m_Client.ReleaseThreadOwnership();
    }
    ClientOwnershipScope(const ClientOwnershipScope&) = delete;
    ClientOwnershipScope& operator=(const ClientOwnershipScope&) = delete;

private:
    GfxDeviceClient& m_Client;
    bool m_Held;
};
} // namespace

bool GfxDeviceClient::RefusedWithoutWorker(const char* operation) const
{
    if (m_Worker != nullptr && m_Worker->HasThread())
        return false;
    ErrorString(FormatString("GfxDevice: %s needs a worker thread in this process to answer", operation));
    return true;
}

GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags, size_t queueBytes, void* sharedHeader)
{
    if ((flags & kGfxClientCreateDirectly) != 0)
        return CreateDeviceForRenderer(renderer, (flags & kGfxClientForceReference) != 0);
    const bool threaded = (flags & kGfxClientThreaded) != 0;
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? 1 : 2);
    const size_t bytes = queueBytes == 0 ? kGfxClientDefaultQueueBytes : queueBytes;
    if ((flags & kGfxClientNoWorker) != 0)
    {
        // The executing side reads the queue elsewhere: it must be a queue both sides map, and
        // every operation must go through it.
        if (!threaded || sharedHeader == nullptr)
        {
            ErrorString(
                "GfxDevice: a device client whose executing side is elsewhere needs the threaded flag "
                "and a shared queue");
            SetGfxThreadingMode(0);
            return nullptr;
        }
        auto* client = new GfxDeviceClient(true, true, bytes, sharedHeader);
        client->SetRealDevice(nullptr);
        client->ReadbackGraphicsCaps();
        return client;
    }
    auto* client = new GfxDeviceClient(threaded, false, bytes, sharedHeader);
    if (renderer == kGfxRendererOpenGLES30)
        SetGfxDevice(client);
    const bool startThread = (flags & (kGfxClientThreaded | kGfxClientNoWorkerThread)) == kGfxClientThreaded;
    GfxDevice* real =
        client->GetWorker()->StartDevice(renderer, startThread, (flags & kGfxClientForceReference) != 0);
    if (real == nullptr)
    {
        SetGfxThreadingMode(0);
        if (IsGfxDevicePresent() && &GetGfxDevice() == client)
            SetGfxDevice(nullptr);
        delete client;
        return nullptr;
    }
    client->SetRealDevice(real);
    client->AcquireThreadOwnership();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(real))
        threadable->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

GfxDeviceClient::GfxDeviceClient(bool threaded, bool noWorker, size_t queueBytes, void* sharedHeader)
    : m_Threaded(threaded), m_Serialize(threaded), m_CurrentQueue(&m_LiveQueue)
{
    if (!m_RecordingQueue.Create(CommandRingBuffer::kModeGrowable, 0))
        ErrorString("The device client's recording queue could not be made");
    m_Contexts[0].queue = &m_LiveQueue;
    m_Contexts[1].queue = &m_RecordingQueue;
    if (threaded)
    {
        const uint32_t size =
            static_cast<uint32_t>(queueBytes == 0 ? kGfxClientDefaultQueueBytes : queueBytes);
        const Status created =
            sharedHeader != nullptr
                ? m_LiveQueue.CreateWithSharedHeader(CommandRingBuffer::kModeThreaded, size, sharedHeader)
                : m_LiveQueue.Create(CommandRingBuffer::kModeThreaded, size);
        if (!created)
            ErrorString("The device client's command queue could not be made");
        m_DynamicVBO = new ThreadedDynamicVBO(*this);
    }
    std::copy(kClientIdentity, kClientIdentity + 16, m_WorldMatrix);
    std::copy(kClientIdentity, kClientIdentity + 16, m_ProjectionMatrix);
    std::copy(kClientIdentity, kClientIdentity + 16, m_ModelViewMatrix);
    std::copy(kClientIdentity, kClientIdentity + 16, m_BuiltinParamValues.GetMatrix(kShaderMatView));
    std::copy(kClientIdentity, kClientIdentity + 16, m_BuiltinParamValues.GetMatrix(kShaderMatProj));
    std::copy(kClientIdentity, kClientIdentity + 16, m_BuiltinParamValues.GetMatrix(kShaderMatViewProj));
    if (!noWorker)
        m_Worker = new GfxDeviceWorker(4, &m_LiveQueue);
    ResetDeviceState();
    m_BackBufferColorRecord.colorSurface = 1;
    m_BackBufferColorRecord.backBuffer = 1;
    m_BackBufferDepthRecord.backBuffer = 1;
    SetBackBufferColorSurface(&m_BackBufferColorRecord);
    SetBackBufferDepthSurface(&m_BackBufferDepthRecord);
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded && m_RealDevice != nullptr && m_Worker != nullptr && m_Worker->HasThread())
    {
        WriteCommand(kGfxCmd_Quit);
        Submit();
        m_Worker->WaitForReply();
    }
    if (IsGfxDevicePresent() && &GetGfxDevice() == this)
        SetGfxDevice(nullptr);
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    delete m_Worker;
    m_Worker = nullptr;
    m_LiveQueue.Destroy();
    m_RecordingQueue.Destroy();
    m_BlendStates.clear();
    m_DepthStates.clear();
    m_StencilStates.clear();
    m_RasterStates.clear();
}

void GfxDeviceClient::SetRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (device != nullptr)
    {
        m_Renderer = device->GetRenderer();
        m_UsesOpenGLTextureCoords = device->UsesOpenGLTextureCoords();
        m_UsesHalfTexelOffset = device->UsesHalfTexelOffset();
        m_ModeValue = device->GetModeValue();
        m_BackBufferDepthFormat = device->GetBackBufferDepthFormat();
        m_BackBufferColorRecord.realSurface = device->GetBackBufferColorSurface();
        m_BackBufferDepthRecord.realSurface = device->GetBackBufferDepthSurface();
    }
    else
    {
        m_Renderer = 0;
        m_UsesOpenGLTextureCoords = true;
        m_UsesHalfTexelOffset = false;
        m_ModeValue = 1;
    }
}

void GfxDeviceClient::SubmitAndWait()
{
    Submit();
    // Without a worker thread nothing here runs the queue (the caller drains it), so there is
    // no answer to wait for.
    if (m_Worker != nullptr && m_Worker->HasThread())
        m_Worker->WaitForReply();
}

void GfxDeviceClient::WriteBufferData(const void* data, int length)
{
    if (length <= 0)
        return;
    const uint32_t size = static_cast<uint32_t>(length);
    if (size > m_CurrentQueue->GetBufferSize() / 2 && m_RecordingDepth == 0)
    {
        WriteStreamedData(data, size);
        return;
    }
    Submit();
    void* target = m_CurrentQueue->GetWriteDataPointer((size + 3) & ~3u, 4);
    if (target != nullptr)
        std::memcpy(target, data, size);
    Submit();
}

uint32_t GfxDeviceClient::WriteBytes(const void* data, uint32_t size, uint32_t alignment)
{
    void* target = m_CurrentQueue->GetWriteDataPointer(size, alignment);
    if (target == nullptr)
        return kWriteFailed;
    std::memcpy(target, data, size);
    return static_cast<uint32_t>(static_cast<uint8_t*>(target) - m_CurrentQueue->GetBuffer());
}

bool GfxDeviceClient::ReadbackData(std::vector<uint8_t>& out, int chunkSize)
{
    out.clear();
    if (chunkSize <= 0 ||
        GfxReplySpaceSize(static_cast<uint32_t>(chunkSize)) > m_CurrentQueue->GetBufferSize())
    {
        ErrorString("GfxDevice: a read-back chunk must be above 0 and fit the queue");
        return false;
    }
    const uint32_t capacity = static_cast<uint32_t>(chunkSize);
    Write(capacity, 4);
    const bool workerAnswers = m_Worker != nullptr && m_Worker->HasThread();
    for (;;)
    {
        // The executing side writes each chunk of its answer into the space reserved here,
        // then its length into the first word.
        auto* space =
            static_cast<uint8_t*>(m_CurrentQueue->GetWriteDataPointer(GfxReplySpaceSize(capacity), 4));
        if (space == nullptr)
            return false;
        auto* word = reinterpret_cast<std::atomic<int32_t>*>(space);
        word->store(-1, std::memory_order_release);
        Submit();
        // A worker here posts its reply once per chunk; one elsewhere is watched for.
        if (workerAnswers)
            m_Worker->WaitForReply();
        while (word->load(std::memory_order_acquire) == -1)
            Thread::Sleep(0.0002);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        const int32_t length = word->load(std::memory_order_acquire);
        if (length > 0 && static_cast<uint32_t>(length) <= capacity)
            out.insert(out.end(), space + 4, space + 4 + length);
        if (length < chunkSize)
            return true;
    }
}

void GfxDeviceClient::ReadbackGraphicsCaps()
{
    LiveQueueScope live(*this);
    // Chunks of 16384 bytes, or of what half a smaller queue holds.
    const uint32_t fits = (m_LiveQueue.GetBufferSize() / 2 - 4) & ~3u;
    const uint32_t chunk = std::min(kGfxReadbackChunkBytes, fits);
    WriteCommand(kGfxCmd_ReadbackGraphicsCaps);
    if (!ReadbackData(m_ReadbackBuffer, static_cast<int>(chunk)))
        return;
    ApplyGraphicsCapsReply(m_ReadbackBuffer.data(), m_ReadbackBuffer.size());
}

void ApplyGraphicsCapsReply(const uint8_t* reply, size_t size)
{
    GraphicsCapsValues& values = GetGraphicsCaps();
    std::memcpy(&values, reply, std::min(size, sizeof(GraphicsCapsValues)));
}

void GfxDeviceClient::WriteRect(GfxCommand command, int x, int y, int width, int height)
{
    WriteCommand(command);
    Write(GfxCmdRect{x, y, width, height}, 4);
}

void GfxDeviceClient::WriteMatrix(GfxCommand command, const float matrix[16])
{
    GfxCmdMatrix record;
    std::memcpy(record.m, matrix, sizeof(record.m));
    WriteCommand(command);
    Write(record, 4);
}

void GfxDeviceClient::WriteInt(GfxCommand command, int32_t value)
{
    WriteCommand(command);
    Write(value, 4);
}

void GfxDeviceClient::InvalidateState()
{
    std::copy(kClientIdentity, kClientIdentity + 16, m_WorldMatrix);
    std::copy(kClientIdentity, kClientIdentity + 16, m_ProjectionMatrix);
    std::copy(kClientIdentity, kClientIdentity + 16, m_ModelViewMatrix);
    std::copy(kClientIdentity, kClientIdentity + 16, m_BuiltinParamValues.GetMatrix(kShaderMatView));
    std::copy(kClientIdentity, kClientIdentity + 16, m_BuiltinParamValues.GetMatrix(kShaderMatProj));
    std::copy(kClientIdentity, kClientIdentity + 16, m_BuiltinParamValues.GetMatrix(kShaderMatViewProj));
    m_MatrixDirty = 3;
    m_FogParams.mode = -1;
    std::fill(m_FogParams.color, m_FogParams.color + 4, -1.0f);
    m_FogParams.density = m_FogParams.start = m_FogParams.end = -1.0f;
    if (!m_Serialize)
        return m_RealDevice->InvalidateState();
    WriteCommand(kGfxCmd_InvalidateState);
}

void GfxDeviceClient::SetModeValue(int value)
{
    m_ModeValue = value;
    if (!m_Serialize)
        return m_RealDevice->SetModeValue(value);
    WriteInt(kGfxCmd_SetModeValue, value);
}

void GfxDeviceClient::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    if ((clearFlags & kGfxClearColor) != 0)
        for (ClientRenderSurface* surface : m_ActiveColorSurfaces)
            if (surface != nullptr)
                surface->contentState = 1;
    if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0 && m_ActiveDepthSurface != nullptr)
        m_ActiveDepthSurface->contentState = 1;
    if (!m_Serialize)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    GfxCmdClear record{
        static_cast<uint32_t>(clearFlags), {color[0], color[1], color[2], color[3]}, depth, stencil};
    WriteCommand(kGfxCmd_Clear);
    Write(record, 4);
    Submit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool flip)
{
    if (flip == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(flip);
    if (!m_Serialize)
        return m_RealDevice->SetInvertProjectionMatrix(flip);
    WriteInt(kGfxCmd_SetInvertProjectionMatrix, flip ? 1 : 0);
}

template <class Proxy, class Description, class Real>
Proxy* GfxDeviceClient::InternState(std::map<std::string, Proxy>& cache, const Description& description,
                                    GfxCommand command, Real* (GfxDevice::*create)(const Description&))
{
    auto [entry, inserted] = cache.try_emplace(ClientStateKey(description));
    Proxy& proxy = entry->second;
    if (!inserted)
        return &proxy;
    proxy.description = description;
    if (!m_Serialize)
    {
        proxy.realState = (m_RealDevice->*create)(description);
        return &proxy;
    }
    WriteCommand(command);
    WritePointer(&proxy);
    Submit();
    return &proxy;
}

DeviceBlendState* GfxDeviceClient::CreateBlendState(const BlendDescriptor& state)
{
    return reinterpret_cast<DeviceBlendState*>(
        InternState(m_BlendStates, state, kGfxCmd_CreateBlendState, &GfxDevice::CreateBlendState));
}
DeviceDepthState* GfxDeviceClient::CreateDepthState(const DepthDescriptor& state)
{
    return reinterpret_cast<DeviceDepthState*>(
        InternState(m_DepthStates, state, kGfxCmd_CreateDepthState, &GfxDevice::CreateDepthState));
}
DeviceStencilState* GfxDeviceClient::CreateStencilState(const StencilDescriptor& state)
{
    return reinterpret_cast<DeviceStencilState*>(
        InternState(m_StencilStates, state, kGfxCmd_CreateStencilState, &GfxDevice::CreateStencilState));
}
DeviceRasterState* GfxDeviceClient::CreateRasterState(const RasterDescriptor& state)
{
    return reinterpret_cast<DeviceRasterState*>(
        InternState(m_RasterStates, state, kGfxCmd_CreateRasterState, &GfxDevice::CreateRasterState));
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    const auto* proxy = reinterpret_cast<const ClientBlendState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetBlendState(proxy != nullptr ? proxy->realState : nullptr, alphaRef);
    WriteCommand(kGfxCmd_SetBlendState);
    WritePointer(proxy);
    Write(alphaRef, 4);
}
void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const auto* proxy = reinterpret_cast<const ClientRasterState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetRasterState(proxy != nullptr ? proxy->realState : nullptr);
    WriteCommand(kGfxCmd_SetRasterState);
    WritePointer(proxy);
}
void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const auto* proxy = reinterpret_cast<const ClientDepthState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetDepthState(proxy != nullptr ? proxy->realState : nullptr);
    WriteCommand(kGfxCmd_SetDepthState);
    WritePointer(proxy);
}
void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const auto* proxy = reinterpret_cast<const ClientStencilState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetStencilState(proxy != nullptr ? proxy->realState : nullptr, stencilRef);
    WriteCommand(kGfxCmd_SetStencilState);
    WritePointer(proxy);
    Write(static_cast<int32_t>(stencilRef), 4);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (!m_Serialize)
        return m_RealDevice->SetSRGBWrite(enable);
    WriteInt(kGfxCmd_SetSRGBWrite, enable ? 1 : 0);
}
void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    if (!m_Serialize)
        return m_RealDevice->SetUserBackfaceMode(enable);
    WriteInt(kGfxCmd_SetUserBackfaceMode, enable ? 1 : 0);
}
void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (!m_Serialize)
        return m_RealDevice->SetWireframe(wire);
    WriteInt(kGfxCmd_SetWireframe, wire ? 1 : 0);
}

void GfxDeviceClient::SetWorldMatrix(const float matrix[16])
{
    m_MatrixDirty |= 1;
    std::copy(matrix, matrix + 16, m_WorldMatrix);
    if (!m_Serialize)
        return m_RealDevice->SetWorldMatrix(matrix);
    WriteMatrix(kGfxCmd_SetWorldMatrix, m_WorldMatrix);
}

void GfxDeviceClient::SetViewMatrix(const float matrix[16])
{
    m_MatrixDirty |= 3;
    float* view = m_BuiltinParamValues.GetMatrix(kShaderMatView);
    std::copy(matrix, matrix + 16, view);
    ClientMultiply(m_BuiltinParamValues.GetMatrix(kShaderMatProj), view,
                   m_BuiltinParamValues.GetMatrix(kShaderMatViewProj));
    std::copy(kClientIdentity, kClientIdentity + 16, m_WorldMatrix);
    if (!m_Serialize)
        return m_RealDevice->SetViewMatrix(matrix);
    WriteMatrix(kGfxCmd_SetViewMatrix, matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const float matrix[16])
{
    float* projection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    std::copy(matrix, matrix + 16, projection);
    std::copy(matrix, matrix + 16, m_ProjectionMatrix);
    if (!m_UsesOpenGLTextureCoords)
        AdjustProjectionForDevice(projection, false, m_InvertProjectionMatrix);
    if (!m_Serialize)
        return m_RealDevice->SetProjectionMatrix(matrix);
    WriteMatrix(kGfxCmd_SetProjectionMatrix, matrix);
}

void GfxDeviceClient::GetModelViewMatrix(float out[16]) const
{
    if ((m_MatrixDirty & 3) != 0)
    {
        ClientMultiply(m_BuiltinParamValues.GetMatrix(kShaderMatView), m_WorldMatrix, m_ModelViewMatrix);
        m_MatrixDirty &= ~3;
    }
    std::copy(m_ModelViewMatrix, m_ModelViewMatrix + 16, out);
}

void GfxDeviceClient::SetInverseScale(float invScale)
{
    GfxDevice::SetInverseScale(invScale);
    if (!m_Serialize)
        return m_RealDevice->SetInverseScale(invScale);
    WriteCommand(kGfxCmd_SetInverseScale);
    Write(invScale, 4);
}

void GfxDeviceClient::SetWorldTransformType(int scaleKind, bool oddNegativeScale)
{
    if (!m_Serialize)
        return m_RealDevice->SetWorldTransformType(scaleKind, oddNegativeScale);
    WriteCommand(kGfxCmd_SetWorldTransformType);
    Write(GfxCmdWorldTransformType{scaleKind, static_cast<uint8_t>(oddNegativeScale ? 1 : 0), {}}, 4);
}

void GfxDeviceClient::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    if (!m_Serialize)
        return m_RealDevice->SetFFLighting(on, separateSpecular, colorMaterial);
    WriteCommand(kGfxCmd_SetFFLighting);
    Write(GfxCmdFFLighting{static_cast<uint8_t>(on ? 1 : 0),
                           static_cast<uint8_t>(separateSpecular ? 1 : 0),
                           {},
                           colorMaterial},
          4);
}

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    if (!m_Serialize)
        return m_RealDevice->SetMaterial(ambient, diffuse, specular, emissive, shininess);
    GfxCmdMaterial record;
    std::copy(ambient, ambient + 4, record.ambient);
    std::copy(diffuse, diffuse + 4, record.diffuse);
    std::copy(specular, specular + 4, record.specular);
    std::copy(emissive, emissive + 4, record.emission);
    record.shininess = shininess;
    WriteCommand(kGfxCmd_SetMaterial);
    Write(record, 4);
}

void GfxDeviceClient::SetColor(const float color[4])
{
    if (!m_Serialize)
        return m_RealDevice->SetColor(color);
    WriteCommand(kGfxCmd_SetColor);
    Write(GfxCmdColor{{color[0], color[1], color[2], color[3]}}, 4);
}

void GfxDeviceClient::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (!m_Serialize)
        return m_RealDevice->SetViewport(x, y, width, height);
    WriteRect(kGfxCmd_SetViewport, x, y, width, height);
}

void GfxDeviceClient::GetViewport(int out[4]) const
{
    std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceClient::SetScissorRect(int x, int y, int width, int height)
{
    m_ScissorRect[0] = x;
    m_ScissorRect[1] = y;
    m_ScissorRect[2] = width;
    m_ScissorRect[3] = height;
    m_ScissorEnabled = 1;
    if (!m_Serialize)
        return m_RealDevice->SetScissorRect(x, y, width, height);
    WriteRect(kGfxCmd_SetScissorRect, x, y, width, height);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = 0;
    if (!m_Serialize)
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

void GfxDeviceClient::GetScissorRect(int out[4]) const
{
    std::copy(m_ScissorRect, m_ScissorRect + 4, out);
}

void GfxDeviceClient::SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                                 float bias)
{
    if (!m_Serialize)
        return m_RealDevice->SetTexture(shaderType, unit, samplerUnit, texture, dimension, bias);
    WriteCommand(kGfxCmd_SetTexture);
    Write(GfxCmdSetTexture{shaderType, unit, samplerUnit, static_cast<uint64_t>(texture), dimension, bias},
          8);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMap, int colorSpace)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextureParams(texture, dimension, filter, wrap, anisoLevel, hasMipMap,
                                              colorSpace);
    WriteCommand(kGfxCmd_SetTextureParams);
    Write(GfxCmdTextureParams{static_cast<uint64_t>(texture),
                              dimension,
                              filter,
                              wrap,
                              anisoLevel,
                              static_cast<uint8_t>(hasMipMap ? 1 : 0),
                              {},
                              colorSpace},
          8);
    Submit();
}

void GfxDeviceClient::WriteTexGen(int unit, int texGen)
{
    if (unit < 0 || unit >= 32)
        return;
    const uint32_t bit = 1u << unit;
    if (texGen == 2 || texGen == 3)
        m_TexGenPositionMask |= bit;
    else
        m_TexGenPositionMask &= ~bit;
    if (texGen == 1 || texGen == 4 || texGen == 5)
        m_TexGenNormalMask |= bit;
    else
        m_TexGenNormalMask &= ~bit;
}

void GfxDeviceClient::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                          const float matrix[16])
{
    WriteTexGen(unit, texGen);
    if (!m_Serialize)
        return m_RealDevice->SetTextureTransform(unit, dimension, texGen, identity, matrix);
    GfxCmdTextureTransform record{unit, dimension, texGen, static_cast<uint8_t>(identity ? 1 : 0), {}, {}};
    std::copy(matrix, matrix + 16, record.m);
    WriteCommand(kGfxCmd_SetTextureTransform);
    Write(record, 4);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextureName(texture, name);
    const char* text = name != nullptr ? name : "";
    const int32_t length = static_cast<int32_t>(std::strlen(text) + 1);
    WriteCommand(kGfxCmd_SetTextureName);
    Write(GfxCmdTextureName{static_cast<uint64_t>(texture), length, 0}, 8);
    void* target = m_CurrentQueue->GetWriteDataPointer(static_cast<uint32_t>(length), 1);
    if (target != nullptr)
        std::memcpy(target, text, static_cast<size_t>(length));
}

void GfxDeviceClient::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    if (!m_Serialize)
        return m_RealDevice->DestroySubProgram(subprogram);
    WriteCommand(kGfxCmd_DestroySubProgram);
    WritePointer(subprogram);
}

void GfxDeviceClient::CreateConstantBuffer(int id, int size)
{
    if (!m_Serialize)
        return m_RealDevice->CreateConstantBuffer(id, size);
    WriteInt(kGfxCmd_CreateConstantBuffer, id);
    Write(static_cast<int32_t>(size), 4);
}

void GfxDeviceClient::SetMaterialProperties(const MaterialPropertyBlockData& block)
{
    GfxDevice::SetMaterialProperties(block);
    if (!m_Serialize)
        return m_RealDevice->SetMaterialProperties(block);
    const int32_t records = block.entries != nullptr ? static_cast<int32_t>(block.entryCount) : 0;
    const int32_t values = block.values != nullptr ? static_cast<int32_t>(block.valueCount) : 0;
    WriteCommand(kGfxCmd_SetMaterialProperties);
    Write(GfxCmdPropertyCounts{records, values}, 4);
    for (int32_t i = 0; i < records; ++i)
        Write(block.entries[i], 4);
    for (int32_t i = 0; i < values; ++i)
        Write(block.values[i], 4);
}

void GfxDeviceClient::DisableLights(int startLight)
{
    for (int light = std::max(startLight, 0); light < 8; ++light)
        ClearLightVectors(m_BuiltinParamValues, light);
    if (!m_Serialize)
        return m_RealDevice->DisableLights(startLight);
    WriteInt(kGfxCmd_DisableLights, startLight);
}

void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 7)
        return;
    SetupLightVectors(m_BuiltinParamValues, light, data);
    if (!m_Serialize)
        return m_RealDevice->SetLight(light, data);
    WriteInt(kGfxCmd_SetLight, light);
    Write(data, 4);
}

void GfxDeviceClient::SetAmbient(const float ambient[4])
{
    std::copy(ambient, ambient + 4, m_BuiltinParamValues.GetVector(kShaderVecLightModelAmbient));
    if (!m_Serialize)
        return m_RealDevice->SetAmbient(ambient);
    WriteCommand(kGfxCmd_SetAmbient);
    Write(GfxCmdColor{{ambient[0], ambient[1], ambient[2], ambient[3]}}, 4);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    if (!m_Serialize)
        return m_RealDevice->EnableFog(fog);
    WriteCommand(kGfxCmd_EnableFog);
    const uint32_t record = WriteBytes(&fog, sizeof(fog), 4);
    if (m_RecordingDepth > 0 && record != kWriteFailed)
        m_CurrentContext->m_FogPatchPosition = static_cast<int32_t>(record);
}

void GfxDeviceClient::DisableFog()
{
    m_FogParams.mode = 0;
    if (m_RecordingDepth > 0)
        m_CurrentContext->m_FogPatchPosition = -2;
    if (!m_Serialize)
        return m_RealDevice->DisableFog();
    WriteCommand(kGfxCmd_DisableFog);
}

VBO* GfxDeviceClient::CreateVBO()
{
    auto* vbo = new ThreadedVBO(*this);
    RegisterVBO(vbo);
    return vbo;
}
void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    delete vbo;
}
DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
        return *m_DynamicVBO;
    return m_RealDevice->GetDynamicVBO();
}

namespace
{
ClientGPUSkinningInfo* AsClientSkin(GPUSkinningInfo* info)
{
    return static_cast<ClientGPUSkinningInfo*>(info);
}

std::atomic<VBO*>* CellOf(VBO* buffer)
{
    auto* threaded = dynamic_cast<ThreadedVBO*>(buffer);
    return threaded != nullptr ? threaded->GetCell() : nullptr;
}
} // namespace

void GfxDeviceClient::BeginSkinning(int maxSkinCount)
{
    if (m_Threaded)
        WriteInt(kGfxCmd_BeginSkinning, maxSkinCount);
    GfxDevice::BeginSkinning(maxSkinCount);
}

bool GfxDeviceClient::SkinOnCPU(const SkinMeshInfo& skin, VBO* destination)
{
    if (!m_Threaded || skin.outVertices != nullptr)
        return GfxDevice::SkinOnCPU(skin, destination);
    WriteCommand(kGfxCmd_SkinOnCPU);
    Write(skin, 8);
    WritePointer(CellOf(destination));
    Submit();
    return true;
}

void GfxDeviceClient::EndSkinning()
{
    if (m_Threaded)
        WriteCommand(kGfxCmd_EndSkinning);
    GfxDevice::EndSkinning();
}

GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    GPUSkinningInfo* real = m_RealDevice != nullptr ? m_RealDevice->CreateGPUSkinningInfo() : nullptr;
    if (real == nullptr)
        return nullptr;
    return new ClientGPUSkinningInfo(real);
}

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    ClientGPUSkinningInfo* proxy = AsClientSkin(info);
    if (proxy == nullptr)
        return;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_DeleteGPUSkinningInfo);
        WritePointer(proxy->m_RealInfo);
        Submit();
    }
    else
    {
        m_RealDevice->DeleteGPUSkinningInfo(proxy->m_RealInfo);
    }
    delete proxy;
}

void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    ClientGPUSkinningInfo* proxy = AsClientSkin(info);
    std::atomic<VBO*>* cell = CellOf(proxy->GetDestVBO());
    if (!m_Threaded)
    {
        proxy->m_RealInfo->SetDestVBO(cell != nullptr ? cell->load() : nullptr);
        return m_RealDevice->SkinOnGPU(proxy->m_RealInfo, lastThisFrame);
    }
    WriteCommand(kGfxCmd_SkinOnGPU);
    WritePointer(proxy->m_RealInfo);
    WritePointer(cell);
    Write(static_cast<uint8_t>(lastThisFrame ? 1 : 0), 1);
    Submit();
}

void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const void* skinData,
                                           bool dirty)
{
    ClientGPUSkinningInfo* proxy = AsClientSkin(info);
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinSourceData(proxy->m_RealInfo, vertData, skinData, dirty);
    WriteCommand(kGfxCmd_UpdateSkinSourceData);
    WritePointer(proxy->m_RealInfo);
    WritePointer(vertData);
    WritePointer(skinData);
    Write(static_cast<uint8_t>(dirty ? 1 : 0), 1);
    Submit();
    // The command points at the caller's data: return only once the worker has read it.
    WaitOnCPUFence(InsertCPUFence());
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float* poses)
{
    ClientGPUSkinningInfo* proxy = AsClientSkin(info);
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinBonePoses(proxy->m_RealInfo, boneCount, poses);
    const int count = poses != nullptr ? std::max(boneCount, 0) : 0;
    WriteCommand(kGfxCmd_UpdateSkinBonePoses);
    WritePointer(proxy->m_RealInfo);
    Write(static_cast<int32_t>(count), 4);
    for (int bone = 0; bone < count; ++bone)
    {
        GfxCmdMatrix matrix;
        std::memcpy(matrix.m, poses + bone * 16, sizeof(matrix.m));
        Write(matrix, 4);
    }
    Submit();
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                                      int width, int height, int format, int mipCount, int uploadFlags,
                                      int skipMipLevels, int lightmapFormat, int colorSpace)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTexture2D(texture, dimension, data, dataSize, width, height, format,
                                             mipCount, uploadFlags, skipMipLevels, lightmapFormat,
                                             colorSpace);
    m_CurrentContext->m_InvalidForRecording = true;
    const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
    WriteCommand(kGfxCmd_UploadTexture2D);
    Write(GfxCmdUploadTexture2D{static_cast<uint64_t>(texture), dimension, size, width, height, format,
                                mipCount, uploadFlags, skipMipLevels, lightmapFormat, colorSpace},
          8);
    WriteBufferData(data, size);
    Submit();
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize,
                                             int mipLevel, int x, int y, int width, int height, int format,
                                             int colorSpace)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height,
                                                    format, colorSpace);
    m_CurrentContext->m_InvalidForRecording = true;
    const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    Write(GfxCmdUploadSubData2D{static_cast<uint64_t>(texture), size, mipLevel, x, y, width, height, format,
                                colorSpace},
          8);
    WriteBufferData(data, size);
    Submit();
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize,
                                        int faceDataSize, int size, int format, int mipCount, int uploadFlags,
                                        int colorSpace)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                               uploadFlags, colorSpace);
    m_CurrentContext->m_InvalidForRecording = true;
    const int bytes = data != nullptr && dataSize > 0 ? dataSize : 0;
    WriteCommand(kGfxCmd_UploadTextureCube);
    Write(GfxCmdUploadCube{static_cast<uint64_t>(texture), bytes, faceDataSize, size, format, mipCount,
                           uploadFlags, colorSpace, 0},
          8);
    WriteBufferData(data, bytes);
    Submit();
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width,
                                      int height, int depth, int format, int mipCount, int uploadFlags)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount,
                                             uploadFlags);
    m_CurrentContext->m_InvalidForRecording = true;
    const int bytes = data != nullptr && dataSize > 0 ? dataSize : 0;
    WriteCommand(kGfxCmd_UploadTexture3D);
    Write(GfxCmdUpload3D{static_cast<uint64_t>(texture), bytes, width, height, depth, format, mipCount,
                         uploadFlags, 0},
          8);
    WriteBufferData(data, bytes);
    Submit();
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Serialize)
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    Write(static_cast<uint64_t>(texture), 8);
}

bool GfxDeviceClient::IsPresentDeferred()
{
    return m_Threaded ? true : m_RealDevice->IsPresentDeferred();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (!m_Serialize)
        return m_RealDevice->BeginFrame();
    if (m_PresentPending && m_Worker != nullptr && m_Worker->HasThread())
    {
        m_Worker->WaitPresent();
        m_PresentPending = false;
    }
    WriteCommand(kGfxCmd_BeginFrame);
}

void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (!m_Serialize)
        return m_RealDevice->EndFrame();
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentBackBuffer()
{
    PresentFrame(nullptr);
}

void GfxDeviceClient::PresentFrame(const GfxPresentRecord* record)
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    if (!m_Serialize)
        return m_RealDevice->PresentFrame(record);
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    WriteCommand(kGfxCmd_PresentFrame);
    Write(GfxCmdPresentFrame{static_cast<uint8_t>(wasPending ? 0 : 1),
                             static_cast<uint8_t>(record != nullptr ? 1 : 0),
                             {},
                             m_PresentCount},
          4);
    if (record != nullptr)
        Write(*record, 4);
    Submit();
}

int GfxDeviceClient::GetDefaultRenderTextureFormat()
{
    if (m_Renderer != kGfxRendererOpenGLES20)
        return 0;
    // The format of what is drawn into now: the first colour target made here, else the
    // back buffer (as the real device found it; its own records are the worker's).
    const ClientRenderSurface* first = m_ActiveColorSurfaces[0];
    if (first != nullptr && first->backBuffer == 0)
        return first->colorFormat;
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
    return threadable != nullptr ? threadable->GetBackBufferColorFormat() : 0;
}

int GfxDeviceClient::GetDefaultHDRRenderTextureFormat()
{
    // Half-float colour (format 2) unless an OpenGL ES 2.0 device cannot render into it.
    constexpr int kHalfFloatColor = 2;
    if (m_Renderer == kGfxRendererOpenGLES20 &&
        !GetGraphicsCaps().SupportsRenderTextureFormat(kHalfFloatColor))
        return GetDefaultRenderTextureFormat();
    return kHalfFloatColor;
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

void GfxDeviceClient::FinishRendering()
{
    if (!WorkerAnswers())
        return m_RealDevice->FinishRendering();
    LiveQueueScope live(*this);
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitAndWait();
}

int GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    WriteCommand(kGfxCmd_InsertCPUFence);
    Submit();
    return ++m_CPUFence;
}

int GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? m_CPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(int fence)
{
    // Without a worker thread nothing here passes fences while this thread waits.
    if (!m_Threaded || m_Worker == nullptr || !m_Worker->HasThread())
        return;
    if (static_cast<int32_t>(static_cast<uint32_t>(fence) - static_cast<uint32_t>(m_CPUFence)) >= 1)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    m_Worker->WaitForPassedFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    // Without a real device in this process there is nothing to hand over.
    if (!m_Threaded || m_RealDevice == nullptr)
        return;
    if (m_ThreadOwnershipCount++ != 0)
        return;
    // The hand-over goes through the live queue, also while a list is recorded.
    {
        LiveQueueScope live(*this);
        WriteCommand(kGfxCmd_ReleaseThreadOwnership);
        SubmitAndWait();
    }
    m_RealDevice->AcquireThreadOwnership();
    m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded || m_RealDevice == nullptr)
        return;
    const int32_t previous = m_ThreadOwnershipCount--;
    if (previous > 1)
        return;
    if (previous <= 0)
        m_ThreadOwnershipCount = 0;
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    LiveQueueScope live(*this);
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitAndWait();
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateVertex(x, y, z);
    WriteCommand(kGfxCmd_ImmediateVertex);
    Write(GfxCmdVector3{x, y, z}, 4);
    Submit();
}
void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateNormal(x, y, z);
    WriteCommand(kGfxCmd_ImmediateNormal);
    Write(GfxCmdVector3{x, y, z}, 4);
}
void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateColor(r, g, b, a);
    WriteCommand(kGfxCmd_ImmediateColor);
    Write(GfxCmdColor{{r, g, b, a}}, 4);
}
void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoordAll);
    Write(GfxCmdVector3{x, y, z}, 4);
}
void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    Write(GfxCmdTexCoord{unit, x, y, z}, 4);
}
void GfxDeviceClient::ImmediateBegin(int topology)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateBegin(topology);
    WriteInt(kGfxCmd_ImmediateBegin, topology);
    Submit();
}
void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall(true);
    if (!m_Serialize)
        return m_RealDevice->ImmediateEnd();
    WriteCommand(kGfxCmd_ImmediateEnd);
    Submit();
}

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!WorkerAnswers())
        return m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    if (RefusedWithoutWorker("CaptureScreenshot"))
        return false;
    bool result = false;
    {
        LiveQueueScope live(*this);
        WriteCommand(kGfxCmd_CaptureScreenshot);
        Write(GfxCmdCaptureScreenshot{left, bottom, width, height, rgba32, &result}, 8);
        SubmitAndWait();
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return result;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                    int destX, int destY)
{
    if (!WorkerAnswers())
        return m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    if (RefusedWithoutWorker("ReadbackImage"))
        return false;
    bool result = false;
    {
        LiveQueueScope live(*this);
        WriteCommand(kGfxCmd_ReadbackImage);
        Write(GfxCmdReadbackImage{&image, left, bottom, width, height, destX, destY, &result}, 8);
        SubmitAndWait();
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return result;
}

void GfxDeviceClient::BeforeDrawCall(bool)
{
    for (ClientRenderSurface* surface : m_ActiveColorSurfaces)
        if (surface != nullptr)
            surface->contentState = 2;
    if (m_ActiveDepthSurface != nullptr)
        m_ActiveDepthSurface->contentState = 2;
}

bool GfxDeviceClient::IsPositionRequiredByTexGen(int unit) const
{
    return !IsShaderActive(kShaderVertex) && unit >= 0 && unit < 32 &&
           ((m_TexGenPositionMask >> unit) & 1u) != 0;
}
bool GfxDeviceClient::IsNormalRequiredByTexGen(int unit) const
{
    return !IsShaderActive(kShaderVertex) && unit >= 0 && unit < 32 &&
           ((m_TexGenNormalMask >> unit) & 1u) != 0;
}
bool GfxDeviceClient::IsPositionRequiredByAnyTexGen() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenPositionMask != 0;
}
bool GfxDeviceClient::IsNormalRequiredByAnyTexGen() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenNormalMask != 0;
}

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetFrame();
    if (!m_Serialize)
        return m_RealDevice->ResetFrameStats();
    WriteCommand(kGfxCmd_ResetFrameStats);
}

void GfxDeviceClient::SynchronizeFrameStats()
{
    if (!m_Threaded)
    {
        GfxDeviceStats::CopyFrameCounters(m_Stats, m_RealDevice->GetFrameStats());
        return;
    }
    if (m_Worker != nullptr)
        m_Worker->CopyFrameStats(m_Stats);
    WriteCommand(kGfxCmd_SynchronizeFrameStats);
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    if (!m_Serialize)
        return m_RealDevice->IssuePluginEvent(eventID);
    WriteInt(kGfxCmd_IssuePluginEvent, eventID);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (!m_Serialize)
        return m_RealDevice->SetStereoTarget(eye);
    WriteInt(kGfxCmd_SetStereoTarget, eye);
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height, int format, int depthFormat)
{
    if (m_RealDevice == nullptr)
        return GfxDevice::IsRenderTargetSizeSupported(width, height, format, depthFormat);
    return m_RealDevice->IsRenderTargetSizeSupported(width, height, format, depthFormat);
}

template <class Result, class Call> Result GfxDeviceClient::AskRealDevice(Result without, Call call)
{
    // Without a real device in this process (its executing side is elsewhere) there is no
    // native object to answer about.
    if (m_RealDevice == nullptr)
        return without;
    ClientOwnershipScope scope(*this);
    return call(*m_RealDevice);
}

void* GfxDeviceClient::WrapNativeTexture(void* nativeTexture)
{
    return AskRealDevice(nativeTexture,
                         [&](GfxDevice& real) { return real.WrapNativeTexture(nativeTexture); });
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    AskRealDevice(0,
                  [&](GfxDevice& real)
                  {
                      real.RegisterNativeTexture(texture, nativeHandle);
                      return 0;
                  });
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    return AskRealDevice<void*>(nullptr, [](GfxDevice& real) { return real.GetNativeGfxDevice(); });
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    return AskRealDevice<void*>(nullptr,
                                [&](GfxDevice& real) { return real.GetNativeTexturePointer(texture); });
}

uint32_t GfxDeviceClient::GetNativeTextureID(TextureID texture)
{
    return AskRealDevice<uint32_t>(0, [&](GfxDevice& real) { return real.GetNativeTextureID(texture); });
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    if ((m_Renderer | 2) == 10)
        MarkAllVBOsLost();
    if (ReleaseAllRenderTexturesHook releaseAll = GetReleaseAllRenderTexturesHook())
        releaseAll();
    const bool endedFrame = m_InsideFrame;
    if (endedFrame)
        EndFrame();
    const bool answer = AskRealDevice(true, [](GfxDevice& real) { return real.HandleInvalidState(); });
    if (endedFrame && answer)
        BeginFrame();
    return answer;
}

void GfxDeviceClient::ReservedFrameOp()
{
    // The process's real device; without one the accessor answers this client.
    GfxDevice& real = GetRealGfxDevice();
    if (&real != this)
        real.ReservedFrameOp();
}

void GfxDeviceClient::BeginFrameStats()
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    m_Stats.BeginTiming();
    if (!m_Serialize)
        return m_RealDevice->BeginFrameStats();
    m_LiveQueue.ResetWriterWaitTime();
    WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndTiming();
    if (!m_Serialize)
        return m_RealDevice->EndFrameStats();
    // The frame's time on this side leaves out the waits for room in the queue.
    m_Stats.m_FrameTime -= static_cast<float>(m_LiveQueue.GetWriterWaitTime());
    WriteCommand(kGfxCmd_EndFrameStats);
}

const GfxDeviceStats& GfxDeviceClient::SaveFrameStats()
{
    const GfxDeviceStats& saved = GfxDevice::SaveFrameStats();
    if (!m_Serialize)
        m_RealDevice->SaveFrameStats();
    else
        WriteCommand(kGfxCmd_SaveFrameStats);
    return saved;
}

const GfxDeviceStats& GfxDeviceClient::RestoreFrameStats()
{
    const GfxDeviceStats& restored = GfxDevice::RestoreFrameStats();
    if (!m_Serialize)
        m_RealDevice->RestoreFrameStats();
    else
        WriteCommand(kGfxCmd_RestoreFrameStats);
    return restored;
}
