#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr float kMetalIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kMetalFogBufferSize = 32768;
constexpr int kMetalDepth32Float = 252;
constexpr int kMetalStencil8 = 253;
constexpr int kMetalMaxTextureUnits = 16;

MetalClearQuadFunction s_MetalClearQuad = nullptr;

std::unordered_map<TextureID, MetalTextureRecord*>& MetalTextureMap()
{
    static std::unordered_map<TextureID, MetalTextureRecord*> map;
    return map;
}

void MetalMultiply(const float* a, const float* b, float* out)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    }
    std::memcpy(out, r, sizeof(r));
}

template <typename T> void MetalReplace(T*& slot, T* value)
{
    if (slot == value)
        return;
    MetalRetain(value);
    MetalRelease(slot);
    slot = value;
}

int MetalCompare(int engine)
{
    static const int kTable[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return engine >= 0 && engine < 9 ? kTable[engine] : 7;
}

int MetalBlendFactor(int engine)
{
    static const int kTable[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return engine >= 0 && engine < 11 ? kTable[engine] : 1;
}

int MetalBlendOperation(int engine)
{
    return engine >= 0 && engine <= 4 ? engine : 0;
}

int MetalStencilOperation(int engine)
{
    return engine >= 0 && engine <= 7 ? engine : 0;
}

uint16_t MetalFloatToHalf(float value)
{
    static FloatToHalfTables tables = []
    {
        FloatToHalfTables t{};
        InitFloatToHalfTables(t);
        return t;
    }();
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t exponent = (bits >> 23) & 0xff;
    const uint32_t mantissa = bits & 0x7fffff;
    return static_cast<uint16_t>(((bits >> 16) & 0x8000) |
                                 (tables.m_Base[exponent] + (mantissa >> tables.m_Shift[exponent])));
}

int MetalMipCount(int width, int height)
{
    int count = 1;
    int size = std::max(width, height);
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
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

GfxDeviceMetal* s_MetalDevice = nullptr;

} // namespace

MetalModuleState& GetMetalModuleState()
{
    static MetalModuleState state;
    return state;
}

void SetMetalClearQuadFunction(MetalClearQuadFunction function)
{
    s_MetalClearQuad = function;
}

// ---- Textures registered under engine IDs ----

uint64_t MetalTextureRecord::SamplerKey() const
{
    uint64_t key = 0;
    std::memcpy(&key, zero, 8);
    return key;
}

void RegisterMetalTexture(TextureID id, MetalTexture* texture, bool external)
{
    if (id == 0)
        return;
    MetalTextureRecord*& record = MetalTextureMap()[id];
    if (record == nullptr)
    {
        record = new MetalTextureRecord();
        record->flags = external ? 2 : 0;
    }
    MetalReplace(record->texture, texture);
}

bool UnregisterMetalTexture(TextureID id)
{
    auto it = MetalTextureMap().find(id);
    if (it == MetalTextureMap().end())
        return false;
    MetalRelease(it->second->texture);
    delete it->second;
    MetalTextureMap().erase(it);
    return true;
}

MetalTextureRecord* FindMetalTextureRecord(TextureID id)
{
    auto it = MetalTextureMap().find(id);
    return it == MetalTextureMap().end() ? nullptr : it->second;
}

MetalTexture* FindMetalTexture(TextureID id)
{
    MetalTextureRecord* record = FindMetalTextureRecord(id);
    return record != nullptr ? record->texture : nullptr;
}

int MetalUploadFormatForTexture(int format)
{
    switch (format)
    {
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
        return kTexFormatRGBA32;
    default:
        return format;
    }
}

int MetalPixelFormatForTexture(int format, bool sRGB)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return 42;
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
        return sRGB ? 71 : 70;
    case kTexFormatARGBFloat:
        return 125;
    case kTexFormatRGB565:
        return 40;
    case kTexFormatAlphaLum16:
        return 20;
    case kTexFormatBGRA32:
        return sRGB ? 81 : 80;
    case kTexFormatRGBAHalf:
        return 115;
    case kTexFormatPVRTC_RGB2:
        return sRGB ? 161 : 160;
    case kTexFormatPVRTC_RGBA2:
        return sRGB ? 165 : 164;
    case kTexFormatPVRTC_RGB4:
        return sRGB ? 163 : 162;
    case kTexFormatPVRTC_RGBA4:
        return sRGB ? 167 : 166;
    case kTexFormatEAC_R:
        return 170;
    case kTexFormatEAC_R_SIGNED:
        return 172;
    case kTexFormatEAC_RG:
        return 174;
    case kTexFormatEAC_RG_SIGNED:
        return 176;
    case kTexFormatETC2_RGB:
        return sRGB ? 181 : 180;
    case kTexFormatETC2_RGBA1:
        return sRGB ? 183 : 182;
    case kTexFormatETC2_RGBA8:
        return sRGB ? 179 : 178;
    default:
        return 0;
    }
}

void MetalTextureUnit::Reset()
{
    std::memcpy(matrix, kMetalIdentity, sizeof(matrix));
    std::memset(color, 0xff, sizeof(color));
    colorCombiner = alphaCombiner = -1;
    dimension = 0;
    texGen = 255;
    identity = 1;
    projective = 0;
    texGenNeedsPosition = texGenNeedsNormal = 0;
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
        surface->textureID = s_MetalDevice != nullptr ? s_MetalDevice->CreateTextureID() : 0;
    MetalReplace(surface->mainTexture, texture);
    RegisterMetalTexture(surface->textureID, texture);
}

void DestroyMetalRenderSurface(MetalRenderSurface* surface)
{
    if (surface == nullptr)
        return;
    UnregisterMetalTexture(surface->textureID);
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
    if (state.encoder != nullptr)
    {
        state.encoder->Record("endEncoding");
        state.encoder->ended = true;
        MetalRelease(state.encoder);
        state.encoder = nullptr;
    }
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
    if (s_MetalDevice != nullptr)
    {
        RenderSurfaceBase* colors[1] = {&state.backBufferColor};
        s_MetalDevice->SetRenderTargets(1, colors, &state.backBufferDepth, 0, 0);
        s_MetalDevice->SetFrameIndex(frameIndex);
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
    if (s_MetalDevice != nullptr)
        s_MetalDevice->ReleaseFrame(frameIndex);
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
            const int32_t v = static_cast<int32_t>(source[i]);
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
            const int16_t v = static_cast<int16_t>(source[i]);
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
    s_MetalDevice = this;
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
    if (s_MetalDevice == this)
        s_MetalDevice = nullptr;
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

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return reinterpret_cast<DeviceBlendState*>(const_cast<GfxBlendState*>(m_BlendStates.Intern(state)));
}
DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return reinterpret_cast<DeviceDepthState*>(const_cast<GfxDepthState*>(m_DepthStates.Intern(state)));
}
DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return reinterpret_cast<DeviceStencilState*>(const_cast<GfxStencilState*>(m_StencilStates.Intern(state)));
}
DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return reinterpret_cast<DeviceRasterState*>(const_cast<GfxRasterState*>(m_RasterStates.Intern(state)));
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_Blend = reinterpret_cast<const GfxBlendState*>(state);
    m_BuiltinParamValues.SetVector(kShaderVecAlphaTestReference, alphaRef, alphaRef, alphaRef, alphaRef);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    const auto* raster = reinterpret_cast<const GfxRasterState*>(state);
    if (raster != m_Raster)
    {
        m_Raster = raster;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    const auto* depth = reinterpret_cast<const GfxDepthState*>(state);
    if (depth != m_Depth)
    {
        m_Depth = depth;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const auto* stencil = reinterpret_cast<const GfxStencilState*>(state);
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

// ---- Textures (the parts the surfaces need) ----

MetalSamplerState* GfxDeviceMetal::GetMetalSamplerState(uint64_t key)
{
    auto it = m_Samplers.find(key);
    if (it != m_Samplers.end())
        return it->second;
    MetalTextureRecord fields;
    std::memcpy(fields.zero, &key, 8);
    MetalSamplerDescriptor desc;
    desc.minFilter = desc.magFilter = fields.filter == 0 ? 0 : 1;
    desc.mipFilter = fields.filter == 2 ? 2 : 1;
    desc.addressMode = fields.wrap == 0 ? 2 : 0;
    if (fields.anisotropy != 0)
        desc.maxAnisotropy = std::min<int>(fields.anisotropy, 16);
    desc.label = "Sampler_flt" + std::to_string(fields.filter) + "_wrap" + std::to_string(fields.wrap);
    MetalDevice* device = GetMetalModuleState().device;
    MetalSamplerState* sampler = device != nullptr ? device->NewSamplerState(desc) : nullptr;
    m_Samplers.emplace(key, sampler);
    return sampler;
}

void GfxDeviceMetal::SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int, float)
{
    if (shaderType < 0 || shaderType >= 6 || unit < 0 || unit >= 32 ||
        m_BoundTextures[shaderType][unit] == texture)
        return;
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return;
    MetalSamplerState* sampler = GetMetalSamplerState(record->SamplerKey());
    MetalEnsureRenderPass();
    MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder;
    if (encoder != nullptr)
    {
        const bool fragment = shaderType == 2;
        encoder->Record(fragment ? "setFragmentTexture" : "setVertexTexture", {double(unit)},
                        record->texture);
        encoder->Record(fragment ? "setFragmentSamplerState" : "setVertexSamplerState", {double(samplerUnit)},
                        sampler);
    }
    m_BoundTextures[shaderType][unit] = texture;
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, int, int filter, int wrap, int anisoLevel,
                                      bool hasMipMap, int)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return;
    record->filter = static_cast<uint8_t>(std::clamp(filter, 0, 2));
    record->wrap = static_cast<uint8_t>(std::clamp(wrap, 0, 1));
    record->anisotropy = static_cast<uint8_t>(std::clamp(anisoLevel, 0, 255));
    record->flags = static_cast<uint8_t>((record->flags & ~1u) | (hasMipMap ? 1u : 0u));
}

void GfxDeviceMetal::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= 8)
        return;
    MetalTextureUnit& u = m_Units[unit];
    u.texGen = static_cast<uint8_t>(texGen);
    u.texGenNeedsPosition = texGen == 2 || texGen == 3;
    u.texGenNeedsNormal = texGen == 1 || texGen == 4 || texGen == 5;
    std::memcpy(u.matrix, identity || matrix == nullptr ? kMetalIdentity : matrix, sizeof(u.matrix));
    u.identity = identity ? 1 : 0;
    u.projective =
        dimension == 2 && !identity &&
        !(u.matrix[3] == 0.0f && u.matrix[7] == 0.0f && u.matrix[11] == 0.0f && u.matrix[15] == 1.0f);
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = u.texGenNeedsPosition ? m_TexGenPositionMask | bit : m_TexGenPositionMask & ~bit;
    m_TexGenNormalMask = u.texGenNeedsNormal ? m_TexGenNormalMask | bit : m_TexGenNormalMask & ~bit;
}

bool GfxDeviceMetal::IsPositionRequiredByTexGen(int unit) const
{
    return m_ShaderPrograms[1] == nullptr && unit >= 0 && unit < m_ActiveUnits && unit < 8 &&
           m_Units[unit].texGenNeedsPosition != 0;
}

bool GfxDeviceMetal::IsNormalRequiredByTexGen(int unit) const
{
    return m_ShaderPrograms[1] == nullptr && unit >= 0 && unit < m_ActiveUnits && unit < 8 &&
           m_Units[unit].texGenNeedsNormal != 0;
}

bool GfxDeviceMetal::IsPositionRequiredByAnyTexGen() const
{
    return m_ShaderPrograms[1] == nullptr && m_TexGenPositionMask != 0;
}

bool GfxDeviceMetal::IsNormalRequiredByAnyTexGen() const
{
    return m_ShaderPrograms[1] == nullptr && m_TexGenNormalMask != 0;
}

namespace
{
// What CreateTextureCombiners hands out: the pass's stages are not copied. A unit's
// texture-generation mode of 15 keeps the binding's own mode.
struct MetalTextureCombiners
{
    int count;
    const ShaderLab::TextureStage* stages;
    uint8_t texGen[8];
};
} // namespace

TextureCombinersHandle* GfxDeviceMetal::CreateTextureCombiners(int count,
                                                               const ShaderLab::TextureStage* stages,
                                                               const ShaderLab::PropertySheet*, bool, bool)
{
    auto* record = new MetalTextureCombiners{std::max(count, 0), stages, {}};
    std::fill(std::begin(record->texGen), std::end(record->texGen), uint8_t(15));
    return reinterpret_cast<TextureCombinersHandle*>(record);
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle*& combiners)
{
    delete reinterpret_cast<MetalTextureCombiners*>(combiners);
    combiners = nullptr;
}

void GfxDeviceMetal::SetTextureCombiners(TextureCombinersHandle* combiners,
                                         const ShaderLab::PropertySheet* props)
{
    const auto* record = reinterpret_cast<const MetalTextureCombiners*>(combiners);
    if (record == nullptr)
        return;
    const int units = std::min(record->count, 8);
    std::vector<ShaderLab::TextureBinding> bindings(static_cast<size_t>(units));
    std::vector<float> colors(static_cast<size_t>(units) * 4);
    for (int unit = 0; unit < units; ++unit)
    {
        const ShaderLab::TextureStage& stage = record->stages[unit];
        int source = 0;
        ShaderLab::TexEnv* slot =
            ShaderLab::PropertySheet::LookupTexEnv(props, stage.m_TextureID, kTexDimAny, &source);
        bindings[unit] = {};
        bindings[unit].unit = unit;
        if (slot != nullptr)
            slot->PrepareBinding(unit, stage.m_MatrixID, props, bindings[unit]);
        if (record->texGen[unit] != 15)
            bindings[unit].flags =
                static_cast<uint16_t>((bindings[unit].flags & ~0xF0u) | ((record->texGen[unit] & 0xFu) << 4));
        ResolveColorWithPatch(nullptr, stage.m_ConstantColor, &colors[4 * unit], nullptr, props);
    }
    SetTextureCombinersThreadable(combiners, bindings.data(),
                                  reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                                   const ShaderLab::TextureBinding* bindings,
                                                   const float (*texColors)[4])
{
    const auto* record = reinterpret_cast<const MetalTextureCombiners*>(combiners);
    const int units =
        record != nullptr ? std::clamp(std::min(record->count, kMetalMaxTextureUnits), 0, 8) : 0;
    m_ActiveUnits = units;
    for (int unit = 0; unit < units; ++unit)
    {
        const ShaderLab::TextureBinding& binding = bindings[unit];
        const int dimension = binding.flags & 0xF;
        SetTexture(kShaderFragment, unit, unit, binding.texture, dimension, binding.mipBias);
        SetTextureTransform(unit, dimension, (binding.flags >> 4) & 0xF, (binding.flags & 0x100) != 0,
                            binding.matrix);
        MetalTextureUnit& u = m_Units[unit];
        std::copy(texColors[unit], texColors[unit] + 4, u.color);
        u.colorCombiner = record->stages[unit].m_ColorCombiner;
        u.alphaCombiner = record->stages[unit].m_AlphaCombiner;
        u.dimension = static_cast<uint8_t>(dimension);
    }
    for (int unit = units; unit < 8; ++unit)
    {
        m_TexGenPositionMask &= ~(1u << unit);
        m_TexGenNormalMask &= ~(1u << unit);
    }
}

void* GfxDeviceMetal::GetNativeGfxDevice()
{
    return GetMetalShell().device;
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    SetNativeTexture(texture, nativeHandle);
}

void GfxDeviceMetal::SetNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    RegisterMetalTexture(texture, reinterpret_cast<MetalTexture*>(nativeHandle), false);
}

bool GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    return UnregisterMetalTexture(texture);
}

namespace
{
// Uploads one level, converting the pixels first when Metal lacks the engine format.
void MetalUploadTextureLevel(MetalTexture* texture, const uint8_t* data, int width, int height, int format,
                             int level, int slice)
{
    if (texture == nullptr || data == nullptr)
        return;
    const int uploadFormat = MetalUploadFormatForTexture(format);
    std::vector<uint8_t> converted;
    if (uploadFormat != format)
    {
        converted.assign(CalculateImageSize(width, height, uploadFormat), 0);
        ImageReference source(width, height, static_cast<int32_t>(CalculateImageSize(width, 1, format)),
                              format, const_cast<uint8_t*>(data));
        ImageReference target(width, height, static_cast<int32_t>(CalculateImageSize(width, 1, uploadFormat)),
                              uploadFormat, converted.data());
        target.BlitImage(source);
        data = converted.data();
    }
    const bool pvrtc = uploadFormat >= kTexFormatPVRTC_RGB2 && uploadFormat <= kTexFormatPVRTC_RGBA4;
    const int rowBytes = pvrtc ? 0 : static_cast<int>(CalculateImageSize(width, 1, uploadFormat));
    texture->ReplaceRegion(0, 0, width, height, level, slice, data, rowBytes);
}
} // namespace

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int, const uint8_t* data, int dataSize, int width,
                                     int height, int format, int mipCount, int, int skipMipLevels, int,
                                     int colorSpace)
{
    if (data == nullptr || width <= 0 || height <= 0 || mipCount <= 0)
        return;
    const uint8_t* end = data + std::max(dataSize, 0);
    int skip = std::min(skipMipLevels, mipCount - 1);
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    auto skipLevel = [&]()
    {
        data += CalculateImageSize(width, height, format);
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        --mipCount;
    };
    for (int i = 0; i < skip; ++i)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while ((width > maxSize || height > maxSize) && mipCount > 1)
        skipLevel();
    static const uint8_t kFallbackPixel[4] = {255, 255, 255, 255};
    if (width > maxSize || height > maxSize)
    {
        data = kFallbackPixel;
        end = kFallbackPixel + 4;
        width = height = 1;
        format = kTexFormatARGB32;
        mipCount = 1;
    }
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        MetalTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        desc.pixelFormat = MetalPixelFormatForTexture(format, colorSpace == 1);
        desc.mipmapLevelCount = mipCount;
        MetalDevice* device = GetMetalModuleState().device;
        MetalTexture* created = device != nullptr ? device->NewTexture(desc) : nullptr;
        RegisterMetalTexture(texture, created);
        MetalRelease(created);
        record = FindMetalTextureRecord(texture);
        if (record == nullptr)
            return;
    }
    for (int level = 0; level < mipCount; ++level)
    {
        const size_t size = CalculateImageSize(width, height, format);
        if (data + size > end)
            break; // shorter data than its levels: the rest is not read
        MetalUploadTextureLevel(record->texture, data, width, height, format, level, 0);
        data += size;
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
    }
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                       int size, int format, int mipCount, int, int colorSpace)
{
    if (data == nullptr || size <= 0 || mipCount <= 0 || faceDataSize <= 0 ||
        static_cast<int64_t>(faceDataSize) * 6 > dataSize)
        return;
    const bool pvrtc4 = format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4;
    const int minEdge = std::max(1, pvrtc4 ? 16 : static_cast<int>(GetMinimumMipSizeForFormat(format)));
    const int minLevels = MetalMipCount(minEdge, minEdge);
    const int levels = mipCount < minLevels ? 1 : mipCount - minLevels + 1;
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        MetalTextureDescriptor desc;
        desc.textureType = kMetalTextureTypeCube;
        desc.width = desc.height = size;
        desc.pixelFormat = MetalPixelFormatForTexture(format, colorSpace == 1);
        desc.mipmapLevelCount = levels;
        MetalDevice* device = GetMetalModuleState().device;
        MetalTexture* created = device != nullptr ? device->NewTexture(desc) : nullptr;
        RegisterMetalTexture(texture, created);
        MetalRelease(created);
        record = FindMetalTextureRecord(texture);
        if (record == nullptr)
            return;
    }
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* level = data + static_cast<size_t>(face) * faceDataSize;
        const uint8_t* faceEnd = level + faceDataSize;
        int edge = size;
        for (int i = 0; i < levels; ++i)
        {
            const size_t bytes = CalculateImageSize(edge, edge, format);
            if (level + bytes > faceEnd)
                break;
            MetalUploadTextureLevel(record->texture, level, edge, edge, format, i, face);
            level += bytes;
            edge = std::max(1, edge >> 1);
        }
    }
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width,
                                     int height, int depth, int format, int mipCount, int)
{
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0)
        return;
    const uint8_t* end = data + std::max(dataSize, 0);
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        MetalTextureDescriptor desc;
        desc.textureType = kMetalTextureType3D;
        desc.width = width;
        desc.height = height;
        desc.depth = depth;
        desc.pixelFormat = MetalPixelFormatForTexture(format, false);
        desc.mipmapLevelCount = mipCount;
        MetalDevice* device = GetMetalModuleState().device;
        MetalTexture* created = device != nullptr ? device->NewTexture(desc) : nullptr;
        RegisterMetalTexture(texture, created);
        MetalRelease(created);
        record = FindMetalTextureRecord(texture);
        if (record == nullptr)
            return;
    }
    for (int level = 0; level < mipCount; ++level)
    {
        const size_t layerBytes = CalculateImageSize(width, height, format);
        for (int layer = 0; layer < depth; ++layer)
        {
            if (data + layerBytes > end)
                return; // data shorter than its levels: the rest is not read
            MetalUploadTextureLevel(record->texture, data, width, height, format, level, layer);
            data += layerBytes;
        }
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        depth = std::max(1, depth >> 1);
    }
}

void GfxDeviceMetal::MetalCreatePlaceholderTexture(TextureID texture)
{
    MetalTexture*& placeholder = GetMetalModuleState().placeholder;
    MetalDevice* device = GetMetalModuleState().device;
    if (placeholder == nullptr && device != nullptr)
    {
        MetalTextureDescriptor desc;
        desc.width = desc.height = 4;
        desc.pixelFormat = 80;
        placeholder = device->NewTexture(desc);
    }
    RegisterMetalTexture(texture, placeholder);
    SetTextureParams(texture, 2, 1, 1, 1, false, 0);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize,
                                            int mipLevel, int x, int y, int width, int height, int format,
                                            int)
{
    MetalTexture* metal = FindMetalTexture(texture);
    const int bpp = GetBytesFromTextureFormat(format);
    if (metal == nullptr || data == nullptr || width <= 0 || height <= 0 || bpp <= 0 ||
        static_cast<int64_t>(width) * height * bpp > dataSize)
        return;
    metal->ReplaceRegion(x, y, width, height, mipLevel, 0, data, width * bpp);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    MetalTexture* metal = FindMetalTexture(texture);
    if (metal != nullptr && name != nullptr)
        metal->label = name;
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    UnregisterMetalTexture(texture);
    for (auto& stage : m_BoundTextures)
        for (TextureID& bound : stage)
            if (bound == texture)
                bound = ~TextureID(0);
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

void GfxDeviceMetal::SetFixedFunctionPrograms(GpuProgram* vertex, GpuProgram* fragment)
{
    m_FFVertex = vertex;
    m_FFFragment = fragment;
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

// ---- Before-draw ----

void GfxDeviceMetal::TextureMatrix(int unit, float* m) const
{
    std::memcpy(m, kMetalIdentity, 64);
    if (unit >= m_ActiveUnits || unit < 0 || unit >= 8)
        return;
    const MetalTextureUnit& u = m_Units[unit];
    switch (u.texGen)
    {
    case 3:
        MetalMultiply(u.matrix, m_WorldView, m);
        return;
    case 4:
    case 5:
    {
        std::memcpy(m, m_WorldView, 64);
        const float length =
            std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
        const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                m[c * 4 + r] *= inverse;
        m[12] = m[13] = m[14] = 0.0f;
        return;
    }
    case 0:
    case 1:
    case 2:
        if (u.identity == 0)
            std::memcpy(m, u.matrix, 64);
        return;
    default:
        ErrorString("Unknown TexGen mode " + std::to_string(int(u.texGen)));
        return;
    }
}

void GfxDeviceMetal::WriteBuiltinMatrices(int stage)
{
    const GpuProgramParameters* params = m_Params[stage];
    uint8_t* section = m_ConstantBuffer.SectionData(stage);
    const bool uniformScale = m_ScaleKind == 1;
    const float invScale = m_BuiltinParamValues.scale[3];
    auto scale3x3 = [&](float* m)
    {
        if (!uniformScale)
            return;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m[c * 4 + r] *= invScale;
    };
    for (int index = 0; index < kBuiltinDeviceMatrixCount; ++index)
    {
        const GpuProgramParameters::BuiltinParam& param = params->GetBuiltinDeviceMatrix(index);
        if (param.location < 0)
            continue;
        float m[16];
        switch (index)
        {
        case kBuiltinMatMVP:
            MetalMultiply(m_DeviceProjection, m_WorldView, m);
            break;
        case kBuiltinMatModelView:
            std::memcpy(m, m_WorldView, 64);
            break;
        case kBuiltinMatObject2World:
            std::memcpy(m, m_World, 64);
            break;
        case kBuiltinMatWorld2Object:
        {
            Matrix4x4f world(m_World);
            scale3x3(world.m_Data);
            Matrix4x4f inverse;
            world.Invert3D(inverse);
            std::memcpy(m, inverse.m_Data, 64);
            break;
        }
        case kBuiltinMatTransposeModelView:
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c * 4 + r] = m_WorldView[r * 4 + c];
            break;
        case kBuiltinMatInvTransModelView:
        {
            Matrix4x4f mv(m_WorldView);
            scale3x3(mv.m_Data);
            Matrix4x4f inverse;
            mv.Invert3D(inverse);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c * 4 + r] = inverse.m_Data[r * 4 + c];
            break;
        }
        case kBuiltinMatNormal:
            std::memcpy(m, m_WorldView, 64);
            scale3x3(m);
            m[12] = m[13] = m[14] = 0.0f;
            break;
        default:
            TextureMatrix(index - kBuiltinMatTexture0, m);
            break;
        }
        WriteMetalConstantValue(section + param.location, 0, 16, m);
    }
    const GpuProgramParameters::BuiltinParam& scale = params->GetBuiltinScale();
    if (scale.location >= 0)
    {
        const int count = std::clamp(int(scale.rows) * std::max<int>(1, scale.columns), 1, 4);
        WriteMetalConstantValue(section + scale.location, 0, count, m_BuiltinParamValues.scale);
    }
}

void GfxDeviceMetal::BeforeDrawCall(bool)
{
    if ((m_TransformDirty & 3) != 0)
    {
        MetalMultiply(m_View, m_World, m_WorldView);
        m_TransformDirty &= ~3u;
    }
    MetalEnsureRenderPass();
    MetalModuleState& state = GetMetalModuleState();
    for (int stage = 1; stage < 6; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr ||
            m_ConstantBuffer.pageContents == nullptr)
            continue;
        WriteBuiltinMatrices(stage);
        m_ConstantBuffer.Bind(stage, state.encoder);
    }
    for (int stage = 1; stage < 6; ++stage)
    {
        if (m_Programs[stage] != nullptr && m_Params[stage] != nullptr &&
            m_ConstantBuffer.pageContents != nullptr)
            ApplyPerRendererProperties(stage);
    }
    m_PropertyEntries.clear();
    m_PropertyValues.clear();
    m_ConstantBuffer.Commit();
}

void GfxDeviceMetal::ApplyPerRendererProperties(int stage)
{
    const GpuProgramParameters* params = m_Params[stage];
    uint8_t* section = m_ConstantBuffer.SectionData(stage);
    const size_t valueCount = m_PropertyValues.size();
    for (const MaterialPropertyEntry& entry : m_PropertyEntries)
    {
        const int floats = entry.rows * entry.columns;
        if (entry.offset < 0 || floats <= 0 || static_cast<size_t>(entry.offset) + floats > valueCount)
            continue;
        const float* values = m_PropertyValues.data() + entry.offset;
        const GpuProgramParameters::ValueParameter* param = params->FindValueParam(entry.nameID, nullptr);
        if (param == nullptr || param->m_Index < 0)
            continue;
        const int components = std::max<int>(1, param->m_RowCount) * std::max<int>(1, param->m_ColCount);
        if (param->m_RowCount > 1)
        {
            // A matrix: 16 values of the parameter's type.
            if (floats < 16)
                continue;
            WriteMetalConstantValue(section + param->m_Index, param->m_Type, 16, values);
            continue;
        }
        float vector[4] = {};
        if (floats >= 4)
            std::memcpy(vector, values, sizeof(vector));
        else
            vector[0] = values[0];
        WriteMetalConstantValue(section + param->m_Index, param->m_Type, std::min(components, 4), vector);
    }
}

MetalRenderSurface* GfxDeviceMetal::ActiveColor(int index) const
{
    const MetalRenderTargets& rt = GetMetalModuleState().targets;
    return index < rt.colorCount && index < 4 ? rt.colors[index] : nullptr;
}

MetalRenderPipelineState* GfxDeviceMetal::GetPipelineState(const PipelineKey& key)
{
    std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    auto it = m_PipelineCache.find(bytes);
    if (it != m_PipelineCache.end())
        return it->second;
    MetalRenderPipelineDescriptor desc;
    desc.depthAttachmentPixelFormat = static_cast<int>(key.depthFormat);
    desc.stencilAttachmentPixelFormat = static_cast<int>(key.stencilFormat);
    desc.sampleCount = key.sampleCount;
    const int count = std::min(GetMetalModuleState().targets.colorCount, 4);
    const auto* blend = static_cast<const GfxBlendState*>(key.blendState);
    for (int i = 0; i < count; ++i)
    {
        MetalPipelineColorAttachment& a = desc.colorAttachments[i];
        a.present = true;
        a.pixelFormat = static_cast<int>(key.colorFormats[i]);
        if (blend == nullptr || a.pixelFormat == 0)
            continue;
        const bool opaque = blend->srcBlend == 1 && blend->dstBlend == 0 && blend->srcBlendAlpha == 1 &&
                            blend->dstBlendAlpha == 0 && blend->blendOp == 0 && blend->blendOpAlpha == 0 &&
                            blend->renderTargetWriteMask == 15;
        if (opaque)
            continue;
        a.blendingEnabled = true;
        a.rgbBlendOperation = MetalBlendOperation(blend->blendOp);
        a.alphaBlendOperation = MetalBlendOperation(blend->blendOpAlpha);
        a.sourceRGBBlendFactor = MetalBlendFactor(blend->srcBlend);
        a.destinationRGBBlendFactor = MetalBlendFactor(blend->dstBlend);
        a.sourceAlphaBlendFactor = MetalBlendFactor(blend->srcBlendAlpha);
        a.destinationAlphaBlendFactor = MetalBlendFactor(blend->dstBlendAlpha);
        a.writeMask = blend->renderTargetWriteMask;
    }
    desc.vertexFunction = key.vertexProgram;
    desc.fragmentFunction = key.fragmentProgram;
    desc.vertexDescriptor =
        key.vertexDescriptor != nullptr ? *static_cast<const void* const*>(key.vertexDescriptor) : nullptr;
    std::string error;
    MetalRenderPipelineState* pipeline =
        GetMetalModuleState().device != nullptr
            ? GetMetalModuleState().device->NewRenderPipelineState(desc, &error)
            : nullptr;
    if (pipeline == nullptr)
        PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
    m_PipelineCache.emplace(std::move(bytes), pipeline);
    return pipeline;
}

MetalDepthStencilState* GfxDeviceMetal::GetDepthStencilState(const DepthStencilKey& key)
{
    std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    auto it = m_DepthStencilCache.find(bytes);
    if (it != m_DepthStencilCache.end())
        return it->second;
    MetalDepthStencilDescriptor desc;
    const auto* stencil = static_cast<const GfxStencilState*>(key.stencilState);
    const auto* depth = static_cast<const GfxDepthState*>(key.depthState);
    MetalStencilDescriptor front;
    MetalStencilDescriptor back;
    bool hasFront = false;
    bool hasBack = false;
    if (stencil != nullptr)
    {
        if (stencil->stencilFuncFront != 0)
        {
            hasFront = true;
            front = {MetalCompare(stencil->stencilFuncFront),
                     MetalStencilOperation(stencil->stencilFailOpFront),
                     MetalStencilOperation(stencil->stencilZFailOpFront),
                     MetalStencilOperation(stencil->stencilPassOpFront),
                     stencil->readMask,
                     stencil->writeMask};
        }
        if (stencil->stencilFuncBack != 0)
        {
            hasBack = true;
            back = {MetalCompare(stencil->stencilFuncBack),
                    MetalStencilOperation(stencil->stencilFailOpBack),
                    MetalStencilOperation(stencil->stencilZFailOpBack),
                    MetalStencilOperation(stencil->stencilPassOpBack),
                    stencil->readMask,
                    stencil->writeMask};
        }
    }
    desc.depthCompareFunction = MetalCompare(depth != nullptr ? depth->depthFunc : 0);
    desc.depthWriteEnabled = depth != nullptr && depth->depthWrite != 0;
    if (GetMetalShell().systemBefore81 && key.flip != 0)
    {
        std::swap(front, back);
        std::swap(hasFront, hasBack);
    }
    desc.frontFaceStencil = front;
    desc.backFaceStencil = back;
    desc.hasFrontStencil = hasFront;
    desc.hasBackStencil = hasBack;
    desc.label = "DepthState_#" + std::to_string(m_DepthStencilStatesMade++);
    MetalDevice* device = GetMetalModuleState().device;
    MetalDepthStencilState* result = device != nullptr ? device->NewDepthStencilState(desc) : nullptr;
    m_DepthStencilCache.emplace(std::move(bytes), result);
    return result;
}

bool GfxDeviceMetal::PrepareDraw(const void* vertexDescriptor, const VertexChannelMap* channels)
{
    if (vertexDescriptor == nullptr)
        return false;
    m_Channels = channels;
    // Colour input (target 2) fed from the mesh colour channel (source 2).
    m_ColorFromChannel = channels != nullptr && channels->IsBound(2) && channels->m_Channels[2] == 2;
    if (m_Programs[1] == nullptr || m_Programs[2] == nullptr)
    {
        m_Programs[1] = m_FFVertex;
        m_Programs[2] = m_FFFragment;
        if (m_Lighting)
        {
            static const int kMaterialVectors[5] = {
                kShaderVecFFMaterialAmbient, kShaderVecFFMaterialDiffuse, kShaderVecFFMaterialSpecular,
                kShaderVecFFMaterialEmission, kShaderVecFFMaterialShininess};
            for (int i = 0; i < 5; ++i)
                std::memcpy(m_BuiltinParamValues.GetVector(kMaterialVectors[i]), m_Material[i], 16);
        }
        for (int unit = 0; unit < m_ActiveUnits; ++unit)
            std::memcpy(m_BuiltinParamValues.GetVector(kShaderVecFFTextureEnvColor0 + unit),
                        m_Units[unit].color, 16);
    }
    PipelineKey key;
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.vertexDescriptor = vertexDescriptor;
    key.blendState = m_Blend;
    MetalModuleState& state = GetMetalModuleState();
    for (int i = 0; i < 4; ++i)
    {
        const MetalRenderSurface* surface = ActiveColor(i);
        if (surface != nullptr && surface->mainTexture != nullptr &&
            (surface->flags & kMetalSurfaceDummy) == 0)
            key.colorFormats[i] = static_cast<uint64_t>(surface->mainTexture->descriptor.pixelFormat);
    }
    const MetalRenderSurface* ds = state.targets.depth;
    if (ds != nullptr && (ds->flags & kMetalSurfaceDummy) == 0)
    {
        if (ds->mainTexture != nullptr)
            key.depthFormat = static_cast<uint64_t>(ds->mainTexture->descriptor.pixelFormat);
        if (ds->secondTexture != nullptr)
        {
            key.stencilFormat = static_cast<uint64_t>(ds->secondTexture->descriptor.pixelFormat);
            key.hasStencil = 1;
        }
    }
    key.fogMode = m_ShaderPrograms[1] != nullptr && m_FogParams.mode > 0 ? m_FogParams.mode : 0;
    key.sampleCount = state.targets.colors[0] != nullptr ? state.targets.colors[0]->samples : 1;
    key.depthWrite = m_Depth != nullptr ? m_Depth->depthWrite : 0;
    MetalRenderPipelineState* pipeline = GetPipelineState(key);

    BeforeDrawCall(false);
    MetalRenderCommandEncoder* encoder = state.encoder;
    if (encoder == nullptr)
        return true;
    if (!m_PipelineSet || pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        m_PipelineSet = true;
        if (pipeline != nullptr)
            encoder->Record("setRenderPipelineState", {}, pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depthState = m_Depth;
        dsKey.stencilState = m_Stencil;
        dsKey.flip = m_InvertProjectionMatrix ? 1 : 0;
        encoder->Record("setDepthStencilState", {}, GetDepthStencilState(dsKey));
        encoder->Record("setStencilReferenceValue", {double(static_cast<uint32_t>(m_StencilRef))});
    }
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        const int cull = std::clamp(m_Raster->cullMode, 0, 2);
        encoder->Record("setCullMode", {double(cull)});
        const bool ccw = cull != 0 && ((m_OddNegativeScale == m_UserBackface) == m_InvertProjectionMatrix);
        encoder->Record("setFrontFacingWinding", {ccw ? 1.0 : 0.0});
        encoder->Record("setDepthBias",
                        {double(m_Raster->depthBias), double(m_Raster->slopeScaledDepthBias), 0.0});
        encoder->Record("setTriangleFillMode", {m_Wireframe ? 1.0 : 0.0});
    }
    if (key.fogMode > 0)
    {
        encoder->Record("setVertexBuffer", {6.0, double(m_FogOffset)}, m_FogBuffer);
        encoder->Record("setFragmentBuffer", {1.0, double(m_FogOffset + 16)}, m_FogBuffer);
    }
    return true;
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
    if (s_MetalClearQuad != nullptr)
        s_MetalClearQuad(clearFlags, color, depth, stencil);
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
    if (state.encoder != nullptr)
    {
        state.encoder->Record("endEncoding");
        state.encoder->ended = true;
        MetalRelease(state.encoder);
        state.encoder = nullptr;
    }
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
        state.encoder->Record("endEncoding");
        state.encoder->ended = true;
        MetalRelease(state.encoder);
        state.encoder = nullptr;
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
