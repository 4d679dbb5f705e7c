#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include "base/Utilities/AreaState.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"
#include "Runtime/GfxDeviceMetal/MetalShared.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Math/FloatToHalf.h"
#include "base/Math/FloatToInt.h"
#include "base/Math/Matrix4x4.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
constexpr int kMetalFogBufferSize = 32768;
constexpr int kMetalDepth32Float = 252;
constexpr int kMetalStencil8 = 253;

uint16_t MetalFloatToHalf(float value)
{
    static constexpr FloatToHalfTables tables = MakeFloatToHalfTables();
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t exponent = (bits >> 23) & 0xff;
    const uint32_t mantissa = bits & 0x7fffff;
    return static_cast<uint16_t>(((bits >> 16) & 0x8000) |
                                 (tables.m_Base[exponent] + (mantissa >> tables.m_Shift[exponent])));
}

// Ends the open render encoder, if any, and lets it go; the command buffer keeps what it recorded.
void MetalEndEncoder(MetalModuleState& state)
{
    if (state.encoder == nullptr)
        return;
    state.encoder->Record("endEncoding");
    state.encoder->ended = true;
    MetalRelease(state.encoder);
    state.encoder = nullptr;
}

void MetalGenerateAutoMips(MetalRenderSurface* surface)
{
    MetalModuleState& state = GetMetalModuleState();
    if (surface == nullptr || surface->mainTexture == nullptr || state.frameCommandBuffer == nullptr)
        return;
    if ((surface->flags & kMetalSurfaceHasMips) == 0 || (surface->flags & kMetalSurfaceAutoMips) == 0)
        return;
    MetalBlitCommandEncoder* blit = state.frameCommandBuffer->NewBlitEncoder();
    blit->GenerateMipmaps(surface->mainTexture);
    blit->EndEncoding();
    MetalRelease(blit);
}

void MetalResetSurfaceFlags(MetalRenderSurface* surface)
{
    if (surface != nullptr)
    {
        surface->loadFlag = 0;
        surface->storeFlag = 0;
    }
}

// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
MetalModuleState* gMetalModuleState = nullptr;
using MetalStateSteps = AreaStateSteps<MetalModuleState, gMetalModuleState>;
} // namespace

MetalModuleState::MetalModuleState()
{
    textures.set_empty_key(kMetalEmptyTextureKey);
    textures.set_deleted_key(kMetalDeletedTextureKey);
}

MetalModuleState::~MetalModuleState()
{
    // Textures still registered were retained by the map; the pool frees their records. The
    // device made last retained the shell's Metal device.
    for (const auto& entry : textures)
        MetalRelease(entry.second->texture);
    MetalRelease(placeholder);
    MetalRelease(device);
}

MetalModuleState& GetMetalModuleState()
{
    return *gMetalModuleState;
}

bool HasMetalModuleState()
{
    return gMetalModuleState != nullptr;
}

void RegisterMetalStateStartup()
{
    MetalStateSteps::Register(StartupLevel::Core, "Metal state");
}

// Filled by the Camera class start-up; a run without the Metal area keeps nothing.
void SetMetalClearQuadFunction(MetalClearQuadFunction function)
{
    if (gMetalModuleState != nullptr)
        gMetalModuleState->clearQuad = function;
}

bool HasMetalClearQuadFunction()
{
    return gMetalModuleState != nullptr && gMetalModuleState->clearQuad != nullptr;
}

// ---- Render surfaces ----

int MetalPixelFormatForRenderTexture(int format, bool sRGB)
{
    static const int kLinear[21] = {80,  0,   115, 0,  40, 42, 41,  70,  90, 92, 0,
                                    125, 105, 65,  55, 25, 10, 123, 103, 53, 80};
    static const int kSRGB[21] = {81,  0,   115, 0,  40, 42, 41,  71,  90, 92, 0,
                                  125, 105, 65,  55, 25, 11, 123, 103, 53, 81};
    if (format < 0 || format >= 21)
        return 0;
    return sRGB ? kSRGB[format] : kLinear[format];
}

MetalRenderSurface* MetalRenderSurface::Setup(MetalRenderSurface* surface, bool color, int dimension,
                                              TextureID texture, int width, int height, int samples,
                                              bool borrowed, uint32_t flags)
{
    (void)dimension;
    if (surface == nullptr)
        surface = new MetalRenderSurface();
    surface->colorSurface = color ? 1 : 0;
    surface->width = width;
    surface->height = height;
    surface->borrowed = borrowed ? 1 : 0;
    surface->backBuffer = surface->borrowed;
    if ((flags & kMetalSurfaceDummy) != 0)
    {
        surface->samples = 1;
        surface->flags = kMetalSurfaceDummy;
        return surface;
    }
    surface->flags = flags;
    surface->samples = std::clamp(samples, 1, 4);
    surface->textureID = texture;
    return surface;
}

MetalRenderSurface* AllocMetalRenderSurface(bool color, int width, int height, int samples, bool borrowed)
{
    return MetalRenderSurface::Setup(nullptr, color, 2, 0, width, height, samples, borrowed, 0);
}

void RegisterMetalSurfaceTexture(MetalRenderSurface* surface, MetalTexture* texture)
{
    if (surface == nullptr)
        return;
    if (surface->textureID == 0)
    {
        GfxDeviceMetal* current = GetMetalModuleState().currentDevice;
        surface->textureID = current != nullptr ? current->CreateTextureID() : 0;
    }
    MetalReplace(surface->mainTexture, texture);
    RegisterMetalTexture(surface->textureID, texture);
}

void DestroyMetalRenderSurface(MetalRenderSurface* surface)
{
    if (surface == nullptr)
        return;
    (void)UnregisterMetalTexture(surface->textureID);
    MetalRelease(surface->mainTexture);
    MetalRelease(surface->secondTexture);
    delete surface;
}

void SetMetalBackBufferSurfaces(const MetalRenderSurface* color, const MetalRenderSurface* depth)
{
    MetalModuleState& state = GetMetalModuleState();
    const MetalRenderSurface* sources[2] = {color, depth};
    MetalRenderSurface* targets[2] = {&state.backBufferColor, &state.backBufferDepth};
    for (int i = 0; i < 2; ++i)
    {
        if (sources[i] == nullptr)
            continue;
        MetalRenderSurface& to = *targets[i];
        const MetalRenderSurface& from = *sources[i];
        to.textureID = from.textureID;
        to.width = from.width;
        to.height = from.height;
        to.samples = from.samples;
        to.flags = from.flags;
        to.colorSurface = from.colorSurface;
        to.backBuffer = from.backBuffer;
        to.loadFlag = from.loadFlag;
        to.storeFlag = from.storeFlag;
        to.borrowed = from.borrowed;
        MetalReplace(to.mainTexture, from.mainTexture);
        MetalReplace(to.secondTexture, from.secondTexture);
    }
}

// ---- Render passes ----

void MetalBeginFrameCommandBuffer()
{
    MetalModuleState& state = GetMetalModuleState();
    if (state.frameCommandBuffer == nullptr && state.queue != nullptr)
        state.frameCommandBuffer = state.queue->NewCommandBuffer();
}

void MetalBeginRenderPass(int clearFlags, const float color[4], int stencil, float depth)
{
    MetalModuleState& state = GetMetalModuleState();
    MetalBeginFrameCommandBuffer();
    if (state.frameCommandBuffer == nullptr)
        return;
    MetalRenderTargets& rt = state.targets;
    MetalRenderPassDescriptor pass;
    for (int i = 0; i < rt.colorCount && i < 4; ++i)
    {
        MetalRenderSurface* surface = rt.colors[i];
        if (surface == nullptr || surface->mainTexture == nullptr)
            continue;
        MetalPassAttachment& a = pass.colorAttachments[i];
        a.texture = surface->mainTexture;
        a.slice = rt.face;
        a.level = rt.mipLevel;
        for (int c = 0; c < 4; ++c)
            a.clearColor[c] = color != nullptr ? color[c] : 0.0;
        a.loadAction = (clearFlags & 1) != 0    ? kMetalLoadClear
                       : surface->loadFlag == 2 ? kMetalLoadDontCare
                                                : kMetalLoadLoad;
        a.storeAction = surface->storeFlag == 1 ? kMetalStoreDontCare : kMetalStoreStore;
        if (surface->samples > 1)
        {
            a.storeAction = kMetalStoreMultisampleResolve;
            a.resolveTexture = surface->secondTexture;
        }
        pass.hasColor[i] = true;
        MetalResetSurfaceFlags(surface);
    }
    MetalRenderSurface* ds = rt.depth;
    if (ds != nullptr)
    {
        const int loadByFlag = ds->loadFlag == 2 ? kMetalLoadDontCare : kMetalLoadLoad;
        const int store = ds->storeFlag == 1 || ds->samples > 1 ? kMetalStoreDontCare : kMetalStoreStore;
        if (ds->mainTexture != nullptr)
        {
            pass.hasDepth = true;
            pass.depthAttachment.texture = ds->mainTexture;
            pass.depthAttachment.slice = rt.face;
            pass.depthAttachment.clearDepth = depth;
            pass.depthAttachment.loadAction = (clearFlags & 2) != 0 ? kMetalLoadClear : loadByFlag;
            pass.depthAttachment.storeAction = store;
        }
        if (ds->secondTexture != nullptr)
        {
            pass.hasStencil = true;
            pass.stencilAttachment.texture = ds->secondTexture;
            pass.stencilAttachment.slice = rt.face;
            pass.stencilAttachment.clearStencil = static_cast<uint32_t>(stencil);
            pass.stencilAttachment.loadAction = (clearFlags & 4) != 0 ? kMetalLoadClear : loadByFlag;
            pass.stencilAttachment.storeAction = store;
        }
        MetalResetSurfaceFlags(ds);
    }
    state.encoder = state.frameCommandBuffer->NewRenderEncoder(pass);
    state.passState = 1;
    state.encoder->Record("setViewport", {double(state.viewport[0]), double(state.viewport[1]),
                                          double(state.viewport[2]), double(state.viewport[3]), 0.0, 1.0});
    state.encoder->Record("setScissorRect", {double(state.scissor[0]), double(state.scissor[1]),
                                             double(state.scissor[2]), double(state.scissor[3])});
}

void MetalEndRenderPass()
{
    MetalModuleState& state = GetMetalModuleState();
    if (state.passState != 1)
        return;
    MetalEndEncoder(state);
    MetalGenerateAutoMips(state.targets.colors[0]);
    state.passState = 2;
    state.targets.colors[0] = nullptr;
    state.targets.depth = nullptr;
}

void MetalEnsureRenderPass()
{
    if (GetMetalModuleState().passState != 1)
        MetalBeginRenderPass(0, nullptr, 0, 1.0f);
}

void MetalSetRenderTargets(const MetalRenderTargets& targets)
{
    MetalModuleState& state = GetMetalModuleState();
    MetalEndRenderPass();
    state.targets = targets;
    state.passState = 0;
    const MetalRenderSurface* c0 = targets.colors[0];
    const int width = c0 != nullptr ? c0->width >> targets.mipLevel : 0;
    const int height = c0 != nullptr ? c0->height >> targets.mipLevel : 0;
    const int32_t rect[4] = {0, 0, width, height};
    std::memcpy(state.viewport, rect, sizeof(rect));
    std::memcpy(state.scissor, rect, sizeof(rect));
}

// ---- Frames ----

void MetalStartFrame(MetalRenderSurface* color, MetalRenderSurface* depth, uint32_t frameIndex)
{
    MetalModuleState& state = GetMetalModuleState();
    state.queue = GetMetalShell().queue;
    MetalBeginFrameCommandBuffer();
    SetMetalBackBufferSurfaces(color, depth);
    state.backBufferColor.loadFlag = 2;
    state.backBufferDepth.loadFlag = 2;
    if (GetMetalModuleState().currentDevice != nullptr)
    {
        RenderSurfaceBase* colors[1] = {&state.backBufferColor};
        GetMetalModuleState().currentDevice->SetRenderTargets(1, colors, &state.backBufferDepth, 0, 0);
        GetMetalModuleState().currentDevice->SetFrameIndex(frameIndex);
    }
}

MetalCommandBuffer* MetalTakeFrameCommandBuffer()
{
    MetalModuleState& state = GetMetalModuleState();
    MetalCommandBuffer* buffer = state.frameCommandBuffer;
    state.frameCommandBuffer = nullptr;
    return buffer;
}

void MetalFrameCompleted(uint32_t frameIndex)
{
    if (GetMetalModuleState().currentDevice != nullptr)
        GetMetalModuleState().currentDevice->ReleaseFrame(frameIndex);
    else
        GetMetalModuleState().completedFrame = frameIndex;
}

MetalCommandBuffer* GetMetalDeviceObject()
{
    return GetMetalModuleState().frameCommandBuffer;
}

// ---- Constant buffer ring ----

MetalConstantBuffer::~MetalConstantBuffer()
{
    for (MetalBuffer*& page : pages)
    {
        MetalRelease(page);
        page = nullptr;
    }
}

void MetalConstantBuffer::BeginFrame(uint32_t frame)
{
    frameIndex = frame;
    NextPage();
    blockLength = 0;
    std::memset(sectionOffsets, 0, sizeof(sectionOffsets));
}

void MetalConstantBuffer::NextPage()
{
    currentPage = (currentPage + 1) % kPageCount;
    MetalBuffer*& page = pages[currentPage];
    if (page == nullptr || static_cast<int32_t>(pageFrame[currentPage] - completedFrame) > 0)
    {
        MetalDevice* device = GetMetalModuleState().device;
        MetalRelease(page);
        page = device != nullptr ? device->NewBuffer(kPageSize) : new (std::nothrow) MetalBuffer(kPageSize);
        if (page != nullptr)
            page->label = "ConstBuffer_" + std::to_string(frameIndex);
    }
    pageFrame[currentPage] = frameIndex;
    pageContents = page != nullptr ? page->Contents() : nullptr;
    blockStart = 0;
}

void MetalConstantBuffer::BeginBlock()
{
    blockStart += blockLength;
    blockLength = 0;
    std::memset(sectionOffsets, 0, sizeof(sectionOffsets));
}

void MetalConstantBuffer::AddSection(int stage, int size)
{
    if (stage < 0 || stage >= 6)
        return;
    sectionOffsets[stage] = blockLength;
    blockLength += size;
}

void MetalConstantBuffer::AlignBlock()
{
    blockLength = (blockLength + 63) & ~63;
    if (blockStart + blockLength > kPageSize)
        NextPage();
}

void MetalConstantBuffer::Commit()
{
    if (blockLength <= 0 || pageContents == nullptr)
        return;
    const uint8_t* previous = pageContents + blockStart;
    const int32_t length = blockLength;
    int32_t next = blockStart + length;
    if (next + length > kPageSize)
    {
        // The finished block lives on in the old page (kept alive by its frame) while we copy.
        MetalBuffer* oldPage = pages[currentPage];
        MetalRetain(oldPage);
        NextPage();
        if (pageContents != nullptr)
            std::memcpy(pageContents, previous, length);
        MetalRelease(oldPage);
        return;
    }
    std::memmove(pageContents + next, previous, length);
    blockStart = next;
}

void MetalConstantBuffer::Bind(int stage, MetalRenderCommandEncoder* encoder)
{
    if (encoder == nullptr)
        return;
    if (stage == 1)
        encoder->Record("setVertexBuffer", {0.0, double(blockStart + sectionOffsets[1])}, pages[currentPage]);
    else
        encoder->Record("setFragmentBuffer", {0.0, double(blockStart + sectionOffsets[2])},
                        pages[currentPage]);
}

void WriteMetalConstantValue(uint8_t* destination, int type, int count, const float* source)
{
    for (int i = 0; i < count; ++i)
    {
        switch (type)
        {
        case 0:
            std::memcpy(destination + i * 4, &source[i], 4);
            break;
        case 1:
        {
            const int32_t v = TruncateFloatToInt(source[i]);
            std::memcpy(destination + i * 4, &v, 4);
            break;
        }
        case 2:
            destination[i] = source[i] != 0.0f ? 1 : 0;
            break;
        case 3:
        {
            const uint16_t v = MetalFloatToHalf(source[i]);
            std::memcpy(destination + i * 2, &v, 2);
            break;
        }
        case 4:
        {
            const auto v = static_cast<int16_t>(TruncateFloatToInt(source[i], INT16_MIN, INT16_MAX));
            std::memcpy(destination + i * 2, &v, 2);
            break;
        }
        default:
            return;
        }
    }
}

// ---- Device creation ----

namespace
{
void InitMetalCaps(MetalDevice* device)
{
    PrintConsole("Initializing Metal device caps\n");
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = device->name;
    caps.vendorString = "Apple";
    caps.rendererVersion = "Metal";
    caps.driverVersionString = "Metal";
    caps.shaderLevel = 30;
    caps.maxLights = 8;
    caps.maxTextureSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.npot = 2;
    caps.hasNPOTRenderTexture = true;
    caps.has16BitFloatVertex = true;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasMultiSampleRenderTexture = true;
    caps.hasMipMappedRenderTexture = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasStencilInDepthTexture = true;
    uint64_t unsupported = 0;
    for (int format : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatATC_RGB4,
                       kTexFormatATC_RGBA8, kTexFormatETC_RGB4})
        unsupported |= uint64_t(1) << format;
    caps.unsupportedTextureFormats = unsupported;
    // Default, DefaultHDR, ARGB64 and BGRA32 are not flagged as render-texture formats.
    caps.unsupportedRenderTextureFormats = (1u << 7) | (1u << 9) | (1u << 10) | (1u << 20);
}
} // namespace

GfxDevice* CreateGfxDeviceMetal()
{
    MetalShell& shell = GetMetalShell();
    PrintConsole("Init: screen size %ix%i\n", shell.width, shell.height);
    if (shell.device == nullptr)
        return nullptr;
    InitMetalCaps(shell.device);
    return new GfxDeviceMetal(shell.device);
}

GfxDeviceMetal::GfxDeviceMetal(MetalDevice* device)
{
    MetalModuleState& state = GetMetalModuleState();
    static const char* const kClassNames[14] = {"MTLDepthStencilDescriptor",
                                                "MTLStencilDescriptor",
                                                "MTLRenderPipelineDescriptor",
                                                "MTLRenderPipelineColorAttachmentDescriptor",
                                                "MTLRenderPassDescriptor",
                                                "MTLRenderPassAttachmentDescriptor",
                                                "MTLRenderPassColorAttachmentDescriptor",
                                                "MTLRenderPassDepthAttachmentDescriptor",
                                                "MTLRenderPassStencilAttachmentDescriptor",
                                                "MTLSamplerDescriptor",
                                                "MTLVertexDescriptor",
                                                "MTLVertexAttributeDescriptor",
                                                "MTLVertexBufferLayoutDescriptor",
                                                "MTLTextureDescriptor"};
    for (int i = 0; i < 14; ++i)
        state.descriptorClasses[i] = MetalClassNamed(kClassNames[i]);
    MetalReplace(state.device, device);
    for (MetalRenderSurface* surface : {&state.backBufferColor, &state.backBufferDepth})
    {
        MetalRelease(surface->mainTexture);
        MetalRelease(surface->secondTexture);
        surface->mainTexture = surface->secondTexture = nullptr;
        surface->textureID = 0;
        surface->width = surface->height = 0;
        surface->flags = 0;
        surface->loadFlag = surface->storeFlag = 0;
        surface->samples = 1;
        surface->borrowed = surface->backBuffer = 1;
    }
    state.backBufferColor.colorSurface = 1;
    state.backBufferDepth.colorSurface = 0;
    m_BackBufferColor = &state.backBufferColor;
    m_BackBufferDepth = &state.backBufferDepth;
    std::memcpy(m_World, kMetalIdentity, sizeof(m_World));
    std::memcpy(m_View, kMetalIdentity, sizeof(m_View));
    std::memcpy(m_Projection, kMetalIdentity, sizeof(m_Projection));
    std::memcpy(m_DeviceProjection, kMetalIdentity, sizeof(m_DeviceProjection));
    std::memcpy(m_WorldView, kMetalIdentity, sizeof(m_WorldView));
    m_PositionOnlyChannels.Bind(kShaderChannelVertex, 1);
    GetMetalModuleState().currentDevice = this;
    m_ConstantBuffer.BeginFrame(0);
    ResetDeviceState();
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_BackBufferDepthFormat = 2;
    m_ModeValue = -1;
    m_ScaleKind = -1;
    m_OddNegativeScale = m_UserBackface = m_Wireframe = false;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttributes = device->NewBuffer(ones, sizeof(ones));
    m_FogBuffer = device->NewBuffer(kMetalFogBufferSize);
    m_FogBuffer->label = "FogConstantBuffer";
    m_FogOffset = 0;
    std::fill(std::begin(m_LastFog), std::end(m_LastFog), -1.0f);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    MetalModuleState& state = GetMetalModuleState();
    MetalEndRenderPass();
    for (MetalRingBuffer& ring : state.scratch)
    {
        MetalRelease(ring.buffer);
        ring = MetalRingBuffer{};
    }
    m_DynamicVBO.reset();
    for (auto& entry : m_PipelineCache)
        MetalRelease(entry.second);
    for (auto& entry : m_DepthStencilCache)
        MetalRelease(entry.second);
    for (auto& entry : m_Samplers)
        MetalRelease(entry.second);
    for (auto* cache : {&m_LayoutDescriptors, &m_ImmediateDescriptors})
        for (auto& entry : *cache)
            MetalRelease(entry.second.descriptor);
    MetalRelease(m_FogBuffer);
    MetalRelease(m_DefaultAttributes);
    for (MetalBuffer*& buffer : m_VertexBuffers)
        MetalReplace(buffer, static_cast<MetalBuffer*>(nullptr));
    if (HasMetalModuleState() && GetMetalModuleState().currentDevice == this)
        GetMetalModuleState().currentDevice = nullptr;
}

void GfxDeviceMetal::InvalidateState()
{
    m_Immediate.clear();
    m_ImmediateCurrent = MetalImmediateVertex{};
    m_ImmediateColorSet = false;
    m_Blend = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Raster = nullptr;
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    for (int stage = 0; stage < 6; ++stage)
    {
        m_Programs[stage] = nullptr;
        m_Params[stage] = nullptr;
        m_ShaderPrograms[stage] = nullptr;
        std::fill(std::begin(m_BoundTextures[stage]), std::end(m_BoundTextures[stage]), ~TextureID(0));
    }
    for (int i = 0; i < 4; ++i)
    {
        MetalReplace(m_VertexBuffers[i], static_cast<MetalBuffer*>(nullptr));
        m_VertexOffsets[i] = -1;
    }
    m_CurrentPipeline = nullptr;
    m_PipelineSet = false;
    m_StencilRef = -1;
    m_ActiveUnits = 0;
    for (MetalTextureUnit& unit : m_Units)
        unit.Reset();
    m_TexGenPositionMask = 0;
    m_TexGenNormalMask = 0;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool flip)
{
    const bool changed = flip != m_InvertProjectionMatrix;
    GfxDevice::SetInvertProjectionMatrix(flip);
    if (changed)
    {
        m_TransformDirty |= 4;
        m_RasterDirty = true;
        m_DepthStencilDirty = true;
    }
}

// ---- Render state objects ----

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const BlendDescriptor& state)
{
    return reinterpret_cast<DeviceBlendState*>(const_cast<BlendDescriptor*>(m_BlendStates.Intern(state)));
}
DeviceDepthState* GfxDeviceMetal::CreateDepthState(const DepthDescriptor& state)
{
    return reinterpret_cast<DeviceDepthState*>(const_cast<DepthDescriptor*>(m_DepthStates.Intern(state)));
}
DeviceStencilState* GfxDeviceMetal::CreateStencilState(const StencilDescriptor& state)
{
    return reinterpret_cast<DeviceStencilState*>(
        const_cast<StencilDescriptor*>(m_StencilStates.Intern(state)));
}
DeviceRasterState* GfxDeviceMetal::CreateRasterState(const RasterDescriptor& state)
{
    return reinterpret_cast<DeviceRasterState*>(const_cast<RasterDescriptor*>(m_RasterStates.Intern(state)));
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_Blend = reinterpret_cast<const BlendDescriptor*>(state);
    m_BuiltinParamValues.SetVector(kShaderVecAlphaTestReference, alphaRef, alphaRef, alphaRef, alphaRef);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    const auto* raster = reinterpret_cast<const RasterDescriptor*>(state);
    if (raster != m_Raster)
    {
        m_Raster = raster;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    const auto* depth = reinterpret_cast<const DepthDescriptor*>(state);
    if (depth != m_Depth)
    {
        m_Depth = depth;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const auto* stencil = reinterpret_cast<const StencilDescriptor*>(state);
    if (stencil != m_Stencil || stencilRef != m_StencilRef)
    {
        m_Stencil = stencil;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable != m_UserBackface)
    {
        m_UserBackface = enable;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire != m_Wireframe)
    {
        m_Wireframe = wire;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetWorldTransformType(int scaleKind, bool oddNegativeScale)
{
    m_ScaleKind = scaleKind;
    if (oddNegativeScale != m_OddNegativeScale)
    {
        m_OddNegativeScale = oddNegativeScale;
        m_RasterDirty = true;
    }
}

// ---- Matrices ----

void GfxDeviceMetal::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, sizeof(m_World));
    m_TransformDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const float matrix[16])
{
    m_TransformDirty |= 1 | 2;
    std::memcpy(m_View, matrix, sizeof(m_View));
    MetalMultiply(m_DeviceProjection, m_View, m_BuiltinParamValues.GetMatrix(kShaderMatViewProj));
    std::memcpy(m_World, kMetalIdentity, sizeof(m_World));
}

void GfxDeviceMetal::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    std::memcpy(m_DeviceProjection, matrix, sizeof(m_DeviceProjection));
    AdjustProjectionForDevice(m_DeviceProjection, false, m_InvertProjectionMatrix);
    m_TransformDirty |= 4;
}

void GfxDeviceMetal::GetModelViewMatrix(float out[16]) const
{
    auto* self = const_cast<GfxDeviceMetal*>(this);
    if ((m_TransformDirty & 3) != 0)
    {
        MetalMultiply(m_View, m_World, self->m_WorldView);
        self->m_TransformDirty &= ~3u;
    }
    std::memcpy(out, m_WorldView, sizeof(m_WorldView));
}

// ---- Fixed-function values ----

void GfxDeviceMetal::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_Lighting = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess)
{
    const float* values[4] = {ambient, diffuse, specular, emissive};
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(m_Material[i], values[i], 16);
        if (i != 1)
            m_Material[i][3] = 1.0f;
    }
    const float s = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
    for (float& v : m_Material[4])
        v = s;
}

void GfxDeviceMetal::SetColor(const float color[4])
{
    m_BuiltinParamValues.SetVector(kShaderVecFFColor, color[0], color[1], color[2], color[3]);
}

void GfxDeviceMetal::SetAmbient(const float ambient[4])
{
    m_BuiltinParamValues.SetVector(kShaderVecLightModelAmbient, ambient[0], ambient[1], ambient[2],
                                   ambient[3]);
}

void GfxDeviceMetal::DisableLights(int startLight)
{
    const int maxLights = GetGraphicsCaps().maxLights;
    m_LightCount = std::clamp(startLight, 0, maxLights);
    for (int i = m_LightCount; i < maxLights && i < kMaxSupportedVertexLights; ++i)
    {
        m_BuiltinParamValues.SetVector(kShaderVecLightColor0 + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kShaderVecLightPosition0 + i, 0, 0, 1, 0);
    }
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= GetGraphicsCaps().maxLights || light >= kMaxSupportedVertexLights)
        return;
    m_LightTypes[light] = data.type;
    SetupLightVectors(m_BuiltinParamValues, light, data);
}

void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    float scale = 0.0f;
    float offset = 0.0f;
    const float range = fog.end - fog.start;
    if (fog.mode == 1 && std::fabs(range) > 0.0001f)
    {
        scale = -1.0f / range;
        offset = fog.end / range;
    }
    const float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, scale, offset};
    m_BuiltinParamValues.SetVector(kShaderVecFogColor, fog.color[0], fog.color[1], fog.color[2],
                                   fog.color[3]);
    m_BuiltinParamValues.SetVector(kShaderVecFogParams, params[0], params[1], params[2], params[3]);
    float values[8];
    std::memcpy(values, params, 16);
    std::memcpy(values + 4, fog.color, 16);
    if (std::memcmp(values, m_LastFog, sizeof(values)) == 0)
        return;
    std::memcpy(m_LastFog, values, sizeof(values));
    m_FogOffset += 32;
    if (m_FogOffset + 32 > kMetalFogBufferSize)
        m_FogOffset = 0;
    uint8_t* record = m_FogBuffer->Contents() + m_FogOffset;
    std::memcpy(record, params, 16);
    WriteMetalConstantValue(record + 16, 3, 4, fog.color);
}

void GfxDeviceMetal::DisableFog()
{
    m_FogParams.mode = 0;
    m_FogParams.density = 0.0f;
}

// ---- Viewport and scissor ----

void GfxDeviceMetal::SetViewport(int x, int y, int width, int height)
{
    const int32_t rect[4] = {x, y, width, height};
    std::memcpy(m_Viewport, rect, sizeof(rect));
    MetalModuleState& state = GetMetalModuleState();
    std::memcpy(state.viewport, rect, sizeof(rect));
    if (state.passState == 1 && state.encoder != nullptr)
        state.encoder->Record("setViewport", {double(x), double(y), double(width), double(height), 0.0, 1.0});
}

void GfxDeviceMetal::GetViewport(int out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceMetal::SetScissorRect(int x, int y, int width, int height)
{
    const int32_t rect[4] = {x, y, width, height};
    std::memcpy(m_Scissor, rect, sizeof(rect));
    MetalModuleState& state = GetMetalModuleState();
    std::memcpy(state.scissor, rect, sizeof(rect));
    if (state.passState == 1 && state.encoder != nullptr)
        state.encoder->Record("setScissorRect", {double(x), double(y), double(width), double(height)});
}

void GfxDeviceMetal::DisableScissor()
{
    const MetalRenderSurface* c0 = GetMetalModuleState().targets.colors[0];
    SetScissorRect(0, 0, c0 != nullptr ? c0->width : 0, c0 != nullptr ? c0->height : 0);
}

void GfxDeviceMetal::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

// ---- Programs ----

bool GfxDeviceMetal::IsShaderActive(int shaderType) const
{
    return shaderType >= 0 && shaderType < 6 && m_ShaderPrograms[shaderType] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    delete subprogram;
}

GfxDeviceMetal* GetCurrentMetalDevice()
{
    return HasMetalModuleState() ? GetMetalModuleState().currentDevice : nullptr;
}

MetalFixedFunctionState GfxDeviceMetal::GetFixedFunctionState() const
{
    MetalFixedFunctionState state;
    state.lighting = m_Lighting;
    state.separateSpecular = m_SeparateSpecular;
    state.colorMaterial = m_ColorMaterial;
    state.lightCount = m_LightCount;
    state.lightTypes = m_LightTypes;
    state.activeUnits = m_ActiveUnits;
    state.units = m_Units;
    state.fogMode = m_FogParams.mode;
    state.alphaTest = m_Blend != nullptr ? m_Blend->alphaTest : 0;
    return state;
}

void GfxDeviceMetal::WriteStageConstant(int stage, int offset, int type, int count, const float* values)
{
    if (stage < 0 || stage >= 6 || m_Params[stage] == nullptr || m_ConstantBuffer.pageContents == nullptr)
        return;
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = m_Params[stage]->GetConstantBuffers();
    static const int kComponentBytes[5] = {4, 4, 1, 2, 2};
    if (buffers.empty() || type < 0 || type > 4 || count <= 0 || offset < 0 ||
        static_cast<int64_t>(offset) + static_cast<int64_t>(count) * kComponentBytes[type] >
            buffers[0].m_Size)
        return;
    WriteMetalConstantValue(m_ConstantBuffer.SectionData(stage) + offset, type, count, values);
}

void GfxDeviceMetal::SetShadersThreadable(void*, GpuProgram* programs[kShaderTypeCount],
                                          const GpuProgramParameters* params[kShaderTypeCount],
                                          const uint8_t* paramsBuffer[kShaderTypeCount])
{
    MetalEnsureRenderPass();
    m_ConstantBuffer.BeginBlock();
    for (int stage = 1; stage < 6 && stage < kShaderTypeCount; ++stage)
    {
        m_Programs[stage] = programs[stage];
        m_ShaderPrograms[stage] = programs[stage];
        m_Params[stage] = params[stage];
        if (programs[stage] != nullptr && params[stage] != nullptr &&
            !params[stage]->GetConstantBuffers().empty())
            m_ConstantBuffer.AddSection(stage, params[stage]->GetConstantBuffers()[0].m_Size);
    }
    m_ConstantBuffer.AlignBlock();
    for (int stage = 1; stage < 6 && stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] != nullptr && params[stage] != nullptr)
            programs[stage]->Apply(*params[stage], paramsBuffer[stage]);
    }
}

// ---- Vertex buffers ----

VBO* GfxDeviceMetal::CreateVBO()
{
    VBO* vbo = new MetalVBO(this);
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

// ---- Surfaces and targets ----

RenderSurfaceBase* GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                            int samples, int, int dimension, int format,
                                                            int createFlags)
{
    const uint32_t flags = static_cast<uint32_t>(createFlags);
    MetalRenderSurface* surface =
        MetalRenderSurface::Setup(nullptr, true, dimension, texture, width, height, samples, false, flags);
    if ((flags & kMetalSurfaceDummy) != 0)
        return surface;
    MetalTextureDescriptor desc;
    desc.textureType = dimension == 4         ? kMetalTextureTypeCube
                       : surface->samples < 2 ? kMetalTextureType2D
                                              : kMetalTextureType2DMultisample;
    desc.width = width;
    desc.height = height;
    desc.pixelFormat = MetalPixelFormatForRenderTexture(format, (flags & kMetalSurfaceSRGB) != 0);
    desc.mipmapLevelCount = (flags & kMetalSurfaceHasMips) != 0 ? MetalMipCount(width, height) : 1;
    desc.sampleCount = surface->samples;
    MetalDevice* device = GetMetalModuleState().device;
    surface->mainTexture = device->NewTexture(desc);
    if (surface->textureID != 0)
        RegisterMetalTexture(surface->textureID, surface->mainTexture);
    if (surface->samples > 1)
    {
        MetalTextureDescriptor resolve = desc;
        resolve.sampleCount = 1;
        resolve.textureType = kMetalTextureType2D;
        surface->secondTexture = device->NewTexture(resolve);
    }
    return surface;
}

RenderSurfaceBase* GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                            int samples, int dimension, int depthFormat,
                                                            int createFlags)
{
    const uint32_t flags = static_cast<uint32_t>(createFlags);
    MetalRenderSurface* surface =
        MetalRenderSurface::Setup(nullptr, false, dimension, texture, width, height, samples, false, flags);
    if ((flags & kMetalSurfaceDummy) != 0 || depthFormat == 0)
        return surface;
    MetalTextureDescriptor desc;
    desc.textureType = dimension == 4         ? kMetalTextureTypeCube
                       : surface->samples < 2 ? kMetalTextureType2D
                                              : kMetalTextureType2DMultisample;
    desc.width = width;
    desc.height = height;
    desc.pixelFormat = kMetalDepth32Float;
    desc.mipmapLevelCount = (flags & kMetalSurfaceHasMips) != 0 ? MetalMipCount(width, height) : 1;
    desc.sampleCount = surface->samples;
    MetalDevice* device = GetMetalModuleState().device;
    surface->mainTexture = device->NewTexture(desc);
    if (surface->textureID != 0)
        RegisterMetalTexture(surface->textureID, surface->mainTexture);
    if (depthFormat == 2)
    {
        MetalTextureDescriptor stencil = desc;
        stencil.pixelFormat = kMetalStencil8;
        surface->secondTexture = device->NewTexture(stencil);
    }
    return surface;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    auto* metal = static_cast<MetalRenderSurface*>(surface);
    if (metal == nullptr || metal->borrowed != 0)
        return;
    MetalModuleState& state = GetMetalModuleState();
    for (MetalRenderSurface*& target : state.targets.colors)
        if (target == metal)
            target = nullptr;
    if (state.targets.depth == metal)
        state.targets.depth = nullptr;
    DeleteTexture(metal->textureID);
    MetalRelease(metal->mainTexture);
    MetalRelease(metal->secondTexture);
    delete metal;
    surface = nullptr;
}

void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                      int mipLevel, int face)
{
    MetalRenderTargets record;
    record.colorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < record.colorCount; ++i)
        record.colors[i] = colors != nullptr ? static_cast<MetalRenderSurface*>(colors[i]) : nullptr;
    record.depth = static_cast<MetalRenderSurface*>(depth);
    record.mipLevel = mipLevel;
    record.face = std::clamp(face, 0, 5);
    if (std::memcmp(&record, &GetMetalModuleState().targets, sizeof(record)) == 0)
        return;
    ++m_Stats.m_Frame.renderTargetChanges;
    InvalidateState();
    MetalSetRenderTargets(record);
    m_Viewport[0] = m_Viewport[1] = 0;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    auto* from = static_cast<MetalRenderSurface*>(source);
    auto* to = static_cast<MetalRenderSurface*>(destination);
    if (from == nullptr || to == nullptr || from->secondTexture == nullptr)
        return;
    MetalReplace(to->mainTexture, from->secondTexture);
    RegisterMetalTexture(to->textureID, to->mainTexture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        static_cast<MetalRenderSurface*>(surface)->loadFlag = 2;
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? GetMetalModuleState().targets.colors[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return GetMetalModuleState().targets.depth;
}

int GfxDeviceMetal::GetActiveRenderTargetWidth() const
{
    const MetalRenderSurface* c0 = GetMetalModuleState().targets.colors[0];
    return c0 != nullptr ? c0->width : 0;
}

int GfxDeviceMetal::GetActiveRenderTargetHeight() const
{
    const MetalRenderSurface* c0 = GetMetalModuleState().targets.colors[0];
    return c0 != nullptr ? c0->height : 0;
}

void GfxDeviceMetal::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    MetalModuleState& state = GetMetalModuleState();
    if (state.passState == 0)
    {
        MetalBeginRenderPass(clearFlags, color, stencil, depth);
        return;
    }
    MetalEnsureRenderPass();
    if (MetalClearQuadFunction clearQuad = GetMetalModuleState().clearQuad)
        clearQuad(clearFlags, color, depth, stencil);
}

// ---- Readback ----

namespace
{
struct MetalReadback
{
    std::vector<uint8_t> pixels;
    ImageReference image;
};

// Ends the pass, submits the frame so far and waits for it, then reads the region
// (bottom-up coordinates) of the surface.
bool MetalReadbackSurface(MetalRenderSurface* surface, int x, int y, int width, int height,
                          MetalReadback& out)
{
    MetalModuleState& state = GetMetalModuleState();
    MetalResetSurfaceFlags(state.targets.colors[0]);
    MetalResetSurfaceFlags(state.targets.depth);
    MetalEndEncoder(state);
    MetalGenerateAutoMips(state.targets.colors[0]);
    if (state.frameCommandBuffer != nullptr)
    {
        state.frameCommandBuffer->Commit();
        state.frameCommandBuffer->WaitUntilCompleted();
        MetalRelease(state.frameCommandBuffer);
        state.frameCommandBuffer = nullptr;
    }
    if (surface == nullptr || width <= 0 || height <= 0)
        return false;
    MetalTexture* texture = surface->secondTexture != nullptr && surface->colorSurface != 0
                                ? surface->secondTexture
                                : surface->mainTexture;
    if (texture == nullptr)
        return false;
    const int pf = texture->descriptor.pixelFormat;
    const int format = pf == 115                ? kTexFormatRGBAHalf
                       : (pf == 70 || pf == 71) ? kTexFormatRGBA32
                                                : kTexFormatBGRA32;
    const int bpp = pf == 115 ? 8 : 4;
    if (MetalBytesPerPixel(pf) != bpp)
        return false;
    const int rowBytes = width * bpp;
    out.pixels.assign(static_cast<size_t>(rowBytes) * height, 0);
    texture->GetBytes(out.pixels.data(), rowBytes, x, surface->height - y - height, width, height);
    out.image.Init(width, height, rowBytes, format, out.pixels.data());
    return true;
}
} // namespace

bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    MetalModuleState& state = GetMetalModuleState();
    MetalReadback readback;
    const bool ok = MetalReadbackSurface(&state.backBufferColor, left, bottom, width, height, readback);
    if (ok && rgba32 != nullptr)
    {
        readback.image.FlipVertical();
        ImageReference destination(width, height, width * 4, kTexFormatRGBA32, rgba32);
        destination.BlitImage(readback.image);
    }
    MetalBeginFrameCommandBuffer();
    state.passState = 0;
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                   int destX, int destY)
{
    MetalModuleState& state = GetMetalModuleState();
    MetalReadback readback;
    if (MetalReadbackSurface(state.targets.colors[0], left, bottom, width, height, readback))
    {
        readback.image.FlipVertical();
        image.BlitImageRegion(destX, destY, readback.image);
    }
    state.passState = 0;
    MetalBeginFrameCommandBuffer();
    InvalidateState();
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int x, int y,
                                           int width, int height)
{
    MetalModuleState& state = GetMetalModuleState();
    auto* destination = static_cast<MetalRenderSurface*>(color);
    MetalRenderSurface* source = state.targets.colors[0];
    if (state.passState != 1 || destination == nullptr || destination->mainTexture == nullptr ||
        source == nullptr)
        return;
    MetalTexture* from = source->secondTexture != nullptr ? source->secondTexture : source->mainTexture;
    if (from != nullptr && from->descriptor.pixelFormat == destination->mainTexture->descriptor.pixelFormat)
    {
        MetalResetSurfaceFlags(source);
        MetalResetSurfaceFlags(state.targets.depth);
        MetalEndEncoder(state);
        MetalBlitCommandEncoder* blit = state.frameCommandBuffer->NewBlitEncoder();
        blit->CopyFromTexture(from, x, y, width, height, destination->mainTexture, 0, 0);
        blit->EndEncoding();
        MetalRelease(blit);
    }
    else
    {
        MetalReadback readback;
        if (MetalReadbackSurface(source, x, y, width, height, readback))
        {
            std::vector<uint8_t> converted(static_cast<size_t>(width) * height * 8);
            ImageReference half(width, height, width * 8, kTexFormatRGBAHalf, converted.data());
            half.BlitImage(readback.image);
            destination->mainTexture->ReplaceRegion(0, 0, width, height, converted.data(), width * 8);
        }
        MetalBeginFrameCommandBuffer();
    }
    state.passState = 0;
    InvalidateState();
}

// ---- Frames ----

void GfxDeviceMetal::SetFrameIndex(uint32_t frame)
{
    MetalModuleState& state = GetMetalModuleState();
    m_FrameIndex = frame;
    m_ConstantBuffer.BeginFrame(frame);
    MetalRingBuffer::BeginFrame(state.scratch, state.scratchSlot, frame, state.completedFrame);
    if (m_DynamicVBO)
        m_DynamicVBO->SetFrame(frame, state.completedFrame);
    state.currentFrame = frame;
}

void GfxDeviceMetal::ReleaseFrame(uint32_t frame)
{
    m_ConstantBuffer.SetCompletedFrame(frame);
    GetMetalModuleState().completedFrame = frame;
}

void GfxDeviceMetal::BeginFrame()
{
    if (m_FrameIndex != m_BeganFrameIndex)
    {
        if (GetMetalShell().startFrameRendering)
            GetMetalShell().startFrameRendering();
        m_BeganFrameIndex = m_FrameIndex;
    }
    m_InsideFrame = true;
    MetalBeginFrameCommandBuffer();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentBackBuffer()
{
    MetalEndRenderPass();
    if (GetMetalShell().presentFrame)
        GetMetalShell().presentFrame();
    InvalidateState();
}
