#include "platform/metal/MetalApi.h"
#include "base/Utilities/Seams.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
std::atomic<int> s_MetalLiveObjects{0};
} // namespace

MetalObject::MetalObject()
{
    ++s_MetalLiveObjects;
}

MetalObject::~MetalObject()
{
    --s_MetalLiveObjects;
}

MetalObject* MetalRetain(MetalObject* object)
{
    if (object != nullptr)
        ++object->m_RefCount;
    return object;
}

void MetalRelease(MetalObject* object)
{
    if (object != nullptr && --object->m_RefCount == 0)
        delete object;
}

int MetalLiveObjectCount()
{
    return s_MetalLiveObjects.load();
}

namespace
{
template <typename T, typename... Args> T* MakeMetalObject(Args&&... args)
{
    return new T(std::forward<Args>(args)...);
}
} // namespace

int MetalBytesPerPixel(int pixelFormat)
{
    switch (pixelFormat)
    {
    case 10:
    case 11:
    case 253:
        return 1;
    case 25:
    case 40:
    case 41:
    case 42:
        return 2;
    case 53:
    case 55:
    case 65:
    case 70:
    case 71:
    case 80:
    case 81:
    case 90:
    case 92:
    case 252:
        return 4;
    case 103:
    case 105:
    case 115:
        return 8;
    case 123:
    case 125:
        return 16;
    default:
        return 0;
    }
}

MetalTexture::MetalTexture(const MetalTextureDescriptor& desc)
    : descriptor(desc), levelUploads(static_cast<size_t>(std::max(1, desc.mipmapLevelCount)), 0)
{
    const int bpp = MetalBytesPerPixel(desc.pixelFormat);
    if (bpp > 0 && desc.width > 0 && desc.height > 0)
        bytes.assign(static_cast<size_t>(desc.width) * desc.height * bpp, 0);
}

void MetalTexture::ReplaceRegion(int x, int y, int width, int height, const uint8_t* data, int rowBytes)
{
    const int bpp = MetalBytesPerPixel(descriptor.pixelFormat);
    if (bpp == 0 || data == nullptr || bytes.empty())
        return;
    for (int row = 0; row < height; ++row)
    {
        const int ty = y + row;
        if (ty < 0 || ty >= descriptor.height)
            continue;
        for (int col = 0; col < width; ++col)
        {
            const int tx = x + col;
            if (tx < 0 || tx >= descriptor.width)
                continue;
            std::memcpy(&bytes[(static_cast<size_t>(ty) * descriptor.width + tx) * bpp],
                        data + static_cast<size_t>(row) * rowBytes + static_cast<size_t>(col) * bpp, bpp);
        }
    }
}

void MetalTexture::ReplaceRegion(int x, int y, int width, int height, int level, int slice,
                                 const uint8_t* data, int rowBytes)
{
    if (level < 0 || level >= static_cast<int>(levelUploads.size()))
        return;
    ++levelUploads[static_cast<size_t>(level)];
    if (level == 0 && slice == 0)
        ReplaceRegion(x, y, width, height, data, rowBytes);
}

void MetalTexture::GetBytes(uint8_t* out, int rowBytes, int x, int y, int width, int height) const
{
    const int bpp = MetalBytesPerPixel(descriptor.pixelFormat);
    if (bpp == 0 || out == nullptr || bytes.empty())
        return;
    for (int row = 0; row < height; ++row)
    {
        const int ty = y + row;
        for (int col = 0; col < width; ++col)
        {
            const int tx = x + col;
            uint8_t* dst = out + static_cast<size_t>(row) * rowBytes + static_cast<size_t>(col) * bpp;
            if (ty < 0 || ty >= descriptor.height || tx < 0 || tx >= descriptor.width)
                std::memset(dst, 0, bpp);
            else
                std::memcpy(dst, &bytes[(static_cast<size_t>(ty) * descriptor.width + tx) * bpp], bpp);
        }
    }
}

void MetalRenderCommandEncoder::Record(const char* name, std::vector<double> args, const MetalObject* object)
{
    if (ended)
        return;
    calls.push_back({name, std::move(args), object});
}

void MetalBlitCommandEncoder::CopyFromTexture(MetalTexture* source, int x, int y, int width, int height,
                                              MetalTexture* destination, int destX, int destY)
{
    if (ended || source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return;
    calls.push_back({"copyFromTexture",
                     {double(x), double(y), double(width), double(height), double(destX), double(destY)},
                     source});
    const int bpp = MetalBytesPerPixel(source->descriptor.pixelFormat);
    if (bpp == 0 || bpp != MetalBytesPerPixel(destination->descriptor.pixelFormat))
        return;
    std::vector<uint8_t> region(static_cast<size_t>(width) * height * bpp);
    source->GetBytes(region.data(), width * bpp, x, y, width, height);
    destination->ReplaceRegion(destX, destY, width, height, region.data(), width * bpp);
}

void MetalBlitCommandEncoder::GenerateMipmaps(MetalTexture* texture)
{
    if (ended || texture == nullptr)
        return;
    calls.push_back({"generateMipmapsForTexture", {}, texture});
    ++texture->mipmapsGenerated;
}

void MetalBlitCommandEncoder::EndEncoding()
{
    if (!ended)
        calls.push_back({"endEncoding", {}, nullptr});
    ended = true;
}

MetalCommandBuffer::~MetalCommandBuffer()
{
    for (MetalObject* encoder : encoders)
        MetalRelease(encoder);
}

MetalRenderCommandEncoder* MetalCommandBuffer::NewRenderEncoder(const MetalRenderPassDescriptor& pass)
{
    auto* encoder = MakeMetalObject<MetalRenderCommandEncoder>(pass);
    encoders.push_back(MetalRetain(encoder));
    return encoder;
}

MetalBlitCommandEncoder* MetalCommandBuffer::NewBlitEncoder()
{
    auto* encoder = MakeMetalObject<MetalBlitCommandEncoder>();
    encoders.push_back(MetalRetain(encoder));
    return encoder;
}

void MetalCommandBuffer::Commit()
{
    committed = true;
}

void MetalCommandBuffer::Complete()
{
    if (!committed || completed)
        return;
    completed = true;
    std::vector<std::function<void()>> handlers;
    handlers.swap(m_Handlers);
    for (auto& handler : handlers)
        handler();
}

void MetalCommandBuffer::WaitUntilCompleted()
{
    Complete();
}

MetalCommandBuffer* MetalCommandQueue::NewCommandBuffer()
{
    ++buffersMade;
    return MakeMetalObject<MetalCommandBuffer>();
}

MetalBuffer* MetalDevice::NewBuffer(size_t length)
{
    return MakeMetalObject<MetalBuffer>(length);
}

MetalBuffer* MetalDevice::NewBuffer(const void* bytes, size_t length)
{
    MetalBuffer* buffer = MakeMetalObject<MetalBuffer>(length);
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->Contents(), bytes, length);
    return buffer;
}

MetalTexture* MetalDevice::NewTexture(const MetalTextureDescriptor& desc)
{
    if (desc.pixelFormat == 0 || desc.width <= 0 || desc.height <= 0)
        return nullptr;
    return MakeMetalObject<MetalTexture>(desc);
}

MetalSamplerState* MetalDevice::NewSamplerState(const MetalSamplerDescriptor& desc)
{
    MetalSamplerState* state = MakeMetalObject<MetalSamplerState>();
    state->descriptor = desc;
    state->label = desc.label;
    return state;
}

MetalRenderPipelineState* MetalDevice::NewRenderPipelineState(const MetalRenderPipelineDescriptor& desc,
                                                              std::string* errorText)
{
    pipelineDescriptors.push_back(desc);
    const char* error = nullptr;
    if (desc.vertexFunction == nullptr || desc.fragmentFunction == nullptr)
        error = "a render pipeline needs a vertex and a fragment function";
    else if (desc.vertexFunction->functionType != kMetalFunctionVertex)
        error = "the vertex function is not a vertex function";
    else if (desc.fragmentFunction->functionType != kMetalFunctionFragment)
        error = "the fragment function is not a fragment function";
    if (error != nullptr)
    {
        if (errorText != nullptr)
            *errorText = error;
        return nullptr;
    }
    MetalRenderPipelineState* state = MakeMetalObject<MetalRenderPipelineState>();
    state->label = desc.label;
    return state;
}

MetalDepthStencilState* MetalDevice::NewDepthStencilState(const MetalDepthStencilDescriptor& desc)
{
    depthStencilDescriptors.push_back(desc);
    MetalDepthStencilState* state = MakeMetalObject<MetalDepthStencilState>();
    state->label = desc.label;
    return state;
}

const void* MetalClassNamed(const char* name)
{
    static const char* const kClasses[] = {"MTLDepthStencilDescriptor",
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
    if (name == nullptr)
        return nullptr;
    for (const char* const& known : kClasses)
    {
        if (std::strcmp(known, name) == 0)
            return &known;
    }
    return nullptr;
}

MetalShell& GetMetalShell()
{
    static MetalShell shell;
    return shell;
}

void DeclareMetalShellSeams()
{
    ZEMRA_DECLARE_SEAM(
        GetMetalShell, SeamKind::Optional, StartupLevel::Graphics,
        [] { return GetMetalShell().device != nullptr; },
        "the shell's Metal device, queue and screen size (here only the Metal device's tests fill it: the "
        "player's shell makes OpenGL ES devices); empty: no Metal device can be made");
}
