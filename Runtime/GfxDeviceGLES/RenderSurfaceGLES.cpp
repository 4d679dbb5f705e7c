#include "Runtime/GfxDeviceGLES/RenderSurfaceGLES.h"

#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
GLuint TextureNameOf(TextureID texture)
{
    return static_cast<GLuint>(TextureIdMap::Query(texture));
}

bool HasStencil(GLenum internalFormat)
{
    return internalFormat == GL_DEPTH24_STENCIL8 || internalFormat == GL_DEPTH32F_STENCIL8;
}

GLenum CubeFaceTarget(int face)
{
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5));
}

constexpr GLenum kRenderTextureFormats[20] = {
    GL_RGBA8,          0,        GL_RGBA16F, 0,        GL_RGB565, GL_RGBA4, GL_RGB5_A1, GL_RGBA8, GL_RGB10_A2,
    GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F, GL_RG32F, GL_RG16F,  GL_R32F,  GL_R16F,    GL_R8,    GL_RGBA32I,
    GL_RG32I,          GL_R32I};

// Render-texture format codes that stand for the device's own choice.
constexpr int kDefaultRenderTextureFormat = 7;
constexpr int kDefaultHDRRenderTextureFormat = 9;

// Mip bias that leaves the unit's bias as it is.
constexpr float kKeepBias = std::numeric_limits<float>::infinity();
} // namespace

RenderSurfaceGLES::~RenderSurfaceGLES()
{
    if (kind == kSurfaceRenderBuffer && renderBuffer != 0)
        m_GL.DeleteRenderbuffers(1, &renderBuffer);
    if (ownsTexture && textureID != 0)
    {
        if (GfxDeviceGLES* device = GetCurrentGLESDevice())
            device->DeleteTexture(textureID);
    }
}

void RenderSurfaceGLES::AttachColor(int index, int face)
{
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
    if (kind == kSurfaceTexture2D)
        m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, TextureNameOf(textureID), 0);
    else if (kind == kSurfaceTextureCube)
        m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, CubeFaceTarget(face), TextureNameOf(textureID),
                                  0);
    else if (kind == kSurfaceRenderBuffer)
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderBuffer);
}

void RenderSurfaceGLES::AttachDepth(int face)
{
    const bool stencil = HasStencil(internalFormat);
    if (kind == kSurfaceTexture2D || kind == kSurfaceTextureCube)
    {
        const GLenum target = kind == kSurfaceTexture2D ? GL_TEXTURE_2D : CubeFaceTarget(face);
        const GLuint name = TextureNameOf(textureID);
        m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, name, 0);
        if (stencil)
            m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, name, 0);
    }
    else if (kind == kSurfaceRenderBuffer)
    {
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderBuffer);
        if (stencil)
            m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         renderBuffer);
    }
}

bool FramebufferKeyGLES::HoldsBackBufferSurface() const
{
    for (int i = 0; i < count && i < 4; ++i)
        if (colors[i] && colors[i]->backBuffer)
            return true;
    return depth && depth->backBuffer;
}

bool FramebufferKeyGLES::Holds(const RenderSurfaceGLES* surface) const
{
    for (int i = 0; i < count && i < 4; ++i)
        if (colors[i] == surface)
            return true;
    return depth == surface;
}

GLenum RenderTextureInternalFormatGLES30(int format, bool srgb)
{
    if (format == 1 || format == 3)
        return 0;
    if (srgb)
        return GL_SRGB8_ALPHA8;
    return format >= 0 && format < 20 ? kRenderTextureFormats[format] : GL_RGBA8;
}

std::pair<GLenum, GLenum> RenderTextureFormatGLES20(int format, bool srgb, GLenum halfFloatType)
{
    switch (format)
    {
    case 0:
        return {srgb ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_RGBA), GL_UNSIGNED_BYTE};
    case 2:
        return {GL_RGBA, halfFloatType};
    case 4:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 11:
        return {GL_RGBA, GL_FLOAT};
    case 12:
        return {GL_RG_EXT, GL_FLOAT};
    case 13:
        return {GL_RG_EXT, halfFloatType};
    case 14:
        return {GL_RED_EXT, GL_FLOAT};
    case 15:
        return {GL_RED_EXT, halfFloatType};
    case 16:
        return {GL_RED_EXT, GL_UNSIGNED_BYTE};
    default:
        return {0, 0};
    }
}

GLenum RenderBufferFormatGLES20(int format)
{
    return format == 0 ? GL_RGBA8 : format == 4 ? GL_RGB565 : 0;
}

DepthStorageGLES20 ChooseDepthStorageGLES20(int depthFormat, bool packedDepthStencil, bool depth24,
                                            bool nonLinearDepth)
{
    if (depthFormat == 2 && packedDepthStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, true};
    if (depthFormat == 2 && depth24)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
    return {nonLinearDepth ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16),
            GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
}

std::pair<GLenum, GLenum> PixelFormatOfInternalFormat(GLenum internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGBA8:
    case GL_SRGB8_ALPHA8:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case GL_RGB8:
    case GL_SRGB8:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case GL_RGBA4:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case GL_RGB5_A1:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case GL_RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case GL_RGB10_A2:
        return {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
    case GL_R11F_G11F_B10F:
        return {GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV};
    case GL_RGB9_E5:
        return {GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV};
    case GL_RGBA16F:
        return {GL_RGBA, GL_HALF_FLOAT};
    case GL_RG16F:
        return {GL_RG, GL_HALF_FLOAT};
    case GL_R16F:
        return {GL_RED, GL_HALF_FLOAT};
    case GL_RGBA32F:
        return {GL_RGBA, GL_FLOAT};
    case GL_RG32F:
        return {GL_RG, GL_FLOAT};
    case GL_R32F:
        return {GL_RED, GL_FLOAT};
    case GL_R8:
        return {GL_RED, GL_UNSIGNED_BYTE};
    case GL_RG8:
        return {GL_RG, GL_UNSIGNED_BYTE};
    case GL_RGBA32I:
        return {GL_RGBA_INTEGER, GL_INT};
    case GL_RG32I:
        return {GL_RG_INTEGER, GL_INT};
    case GL_R32I:
        return {GL_RED_INTEGER, GL_INT};
    case GL_RGB10_A2UI:
        return {GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV};
    case GL_DEPTH_COMPONENT16:
        return {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    case GL_DEPTH_COMPONENT24:
        return {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    case GL_DEPTH24_STENCIL8:
        return {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    case GL_DEPTH32F_STENCIL8:
        return {GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV};
    default:
        return {0, 0};
    }
}

const char* FramebufferStatusText(GLenum status)
{
    static const char* const kTexts[9] = {
        "COMPLETE",      "INCOMPLETE_ATTACHMENT", "INCOMPLETE_MISSING_ATTACHMENT",
        "unknown error", "INCOMPLETE_DIMENSIONS", "unknown error",
        "unknown error", "unknown error",         "UNSUPPORTED"};
    const GLenum index = status - GL_FRAMEBUFFER_COMPLETE;
    return index < 9 ? kTexts[index] : "unknown error";
}

void GfxDeviceGLES::InitRenderTargets()
{
    RenderTargetCacheGLES& rt = m_Targets;
    rt.dummyColor = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceDummy);
    rt.dummyColor->colorSurface = 1;
    rt.dummyColor->backBuffer = 1;
    rt.dummyDepth = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceDummy);
    rt.dummyDepth->backBuffer = 1;
    SetBackBufferColorSurface(rt.dummyColor.get());
    SetBackBufferDepthSurface(rt.dummyDepth.get());
    // The framebuffer bound at creation is the one the shell draws the frame from.
    GLint bound = 0;
    m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = rt.dummyColor.get();
    key.depth = rt.dummyDepth.get();
    rt.backBuffer = GetFramebufferRecord(key, static_cast<GLint>(bound));
    rt.defaultBackBuffer = rt.backBuffer;
    // Render-texture formats: 0 ARGB32 (also for channel sizes no format names), 4 RGB565,
    // 5 ARGB4444, 6 ARGB1555.
    const GLenum backBuffer = BackBufferInternalFormat();
    m_BackBufferColorFormat = backBuffer == GL_RGB565    ? 4
                              : backBuffer == GL_RGBA4   ? 5
                              : backBuffer == GL_RGB5_A1 ? 6
                                                         : 0;
    // The back buffer's depth as the rest of the engine counts it: 0 none, 1 16-bit, 2 deeper.
    GLint depthBits = 0;
    m_GL.GetIntegerv(GL_DEPTH_BITS, &depthBits);
    m_BackBufferDepthFormat = depthBits == 0 ? 0 : depthBits == 16 ? 1 : 2;
    rt.active = rt.backBuffer;
    rt.pending = key;
    rt.applied = true;
}

void GfxDeviceGLES::ReleaseRenderTargets(bool deleteGLObjects)
{
    RenderTargetCacheGLES& rt = m_Targets;
    for (auto& entry : rt.framebuffers)
    {
        FramebufferRecordGLES& record = *entry.second;
        if (deleteGLObjects && record.name != 0 && !record.key.HoldsBackBufferSurface())
            m_GL.DeleteFramebuffers(1, &record.name);
    }
    for (auto& entry : rt.renderBuffers)
        if (!deleteGLObjects)
            entry.second->renderBuffer = 0;
    rt.framebuffers.clear();
    rt.renderBuffers.clear();
    rt.active = rt.backBuffer = rt.defaultBackBuffer = nullptr;
}

void GfxDeviceGLES::SetBackBufferFramebuffer(GLuint framebuffer, int width, int height)
{
    RenderTargetCacheGLES& rt = m_Targets;
    rt.backBuffer->name = framebuffer;
    rt.dummyColor->width = rt.dummyDepth->width = width;
    rt.dummyColor->height = rt.dummyDepth->height = height;
}

FramebufferRecordGLES* GfxDeviceGLES::GetFramebufferRecord(const FramebufferKeyGLES& key, GLint existingName)
{
    RenderTargetCacheGLES& rt = m_Targets;
    auto found = rt.framebuffers.find(key);
    if (found != rt.framebuffers.end())
        return found->second.get();
    auto record = std::make_unique<FramebufferRecordGLES>();
    record->key = key;
    GLint previous = 0;
    m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (existingName >= 0)
        record->name = static_cast<GLuint>(existingName);
    else
    {
        m_GL.GenFramebuffers(1, &record->name);
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, record->name);
        if (!IsGLES30())
            AttachTargetGLES20(key);
        else
        {
            for (int i = 0; i < key.count && i < 4; ++i)
                if (key.colors[i] && key.colors[i]->kind != kSurfaceDummy)
                    key.colors[i]->AttachColor(i, key.face);
            if (key.depth)
                key.depth->AttachDepth(key.face);
        }
        // OpenGL ES 2.0 uses an incomplete framebuffer as it is, without a word.
        const GLenum status = m_GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE && IsGLES30())
            ErrorString(std::string("Framebuffer is not complete: ") + FramebufferStatusText(status));
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    FramebufferRecordGLES* result = record.get();
    rt.framebuffers.emplace(key, std::move(record));
    return result;
}

void GfxDeviceGLES::AttachTargetGLES20(const FramebufferKeyGLES& key)
{
    GLenum drawBuffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
    // A multisampled colour attachment cannot sit beside a single-sample depth texture.
    bool depthAsRenderBuffer = false;
    const int count = std::clamp(key.count, 0, 4);
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceGLES* color = key.colors[i];
        if (!color)
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        drawBuffers[i] = attachment;
        const GLuint texture = TextureNameOf(color->textureID);
        if (color->kind == kSurfaceRenderBuffer || color->kind == kSurfaceDummy || texture == 0)
        {
            // A depth-format colour has no storage: nothing is drawn at its index.
            if (color->renderBuffer == 0)
                drawBuffers[i] = GL_NONE;
            else
                m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                             color->renderBuffer);
            if (color->samples > 1 && !m_Caps.hasMultiSampleRenderToTexture)
                depthAsRenderBuffer = true;
        }
        else if (color->kind == kSurfaceTextureCube)
            m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, CubeFaceTarget(key.face), texture, key.mip);
        else if (color->samples >= 2 && m_Caps.hasMultiSampleRenderToTexture)
        {
            m_GL.FramebufferTexture2DMultisampleEXT(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture,
                                                    key.mip, color->samples);
            depthAsRenderBuffer = true;
        }
        else
            m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, key.mip);
    }
    if (m_Caps.hasNVMRT && count > 0)
        m_GL.DrawBuffers(count, drawBuffers);
    RenderSurfaceGLES* depth = key.depth;
    if (!depth)
        return;
    const bool packed = m_Caps.hasPackedDepthStencil && depth->packedDepthStencil;
    const GLuint texture = depth->kind == kSurfaceTexture2D ? TextureNameOf(depth->textureID) : 0;
    if (texture != 0 && !depthAsRenderBuffer)
    {
        m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        if (packed && m_Caps.hasPackedDepthStencilTextures)
            m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    }
    else if (depth->renderBuffer != 0)
    {
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     depth->renderBuffer);
        if (packed)
            m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         depth->renderBuffer);
    }
}

FramebufferRecordGLES* GfxDeviceGLES::GetIntermediateFramebuffer(GLenum colorFormat, GLenum depthFormat,
                                                                 int width, int height)
{
    auto buffer = [&](GLenum format) -> RenderSurfaceGLES*
    {
        if (format == 0)
            return nullptr;
        auto& slot = m_Targets.renderBuffers[{format, width, height}];
        if (!slot)
            slot = MakeRenderBuffer(format, width, height, 1);
        return slot.get();
    };
    FramebufferKeyGLES key;
    key.colors[0] = buffer(colorFormat);
    key.count = key.colors[0] ? 1 : 0;
    key.depth = buffer(depthFormat);
    return GetFramebufferRecord(key, -1);
}

std::unique_ptr<RenderSurfaceGLES> GfxDeviceGLES::MakeTextureSurface(TextureID texture, int dimension,
                                                                     GLenum internal, int width, int height)
{
    auto [pixelFormat, type] = PixelFormatOfInternalFormat(internal);
    return MakeTextureSurface(texture, dimension, static_cast<GLint>(internal), pixelFormat, type, width,
                              height, GL_NEAREST);
}

std::unique_ptr<RenderSurfaceGLES> GfxDeviceGLES::MakeTextureSurface(TextureID texture, int dimension,
                                                                     GLint storedFormat, GLenum pixelFormat,
                                                                     GLenum type, int width, int height,
                                                                     GLint filter)
{
    auto surface = std::make_unique<RenderSurfaceGLES>(m_GL, dimension == kTexDim2D ? kSurfaceTexture2D
                                                                                    : kSurfaceTextureCube);
    // The cube texture belongs to its render texture, the 2D one to the surface.
    surface->ownsTexture = dimension == kTexDim2D;
    GetOrCreateTexture(texture, dimension);
    const GLenum target = dimension == kTexDim2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    if (dimension == kTexDim2D)
        m_GL.TexImage2D(GL_TEXTURE_2D, 0, storedFormat, width, height, pixelFormat, type, nullptr);
    else
        for (GLenum face = 0; face < 6; ++face)
            m_GL.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, storedFormat, width, height,
                            pixelFormat, type, nullptr);
    m_GL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    m_GL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    m_GL.TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_GL.TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return surface;
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderColorSurfaceGLES20(TextureID texture, int width, int height,
                                                                 int samples, int dimension, int format,
                                                                 uint32_t flags)
{
    // The default formats stand for the ones the device picks for them.
    if (format == kDefaultRenderTextureFormat)
        format = GetDefaultRenderTextureFormat();
    else if (format == kDefaultHDRRenderTextureFormat)
        format = GetDefaultHDRRenderTextureFormat();
    if (!m_Caps.hasRenderToTexture || format < 0 || format >= kRenderTextureFormatCount ||
        !m_Caps.supportsRenderTextureFormat[format] || (dimension != kTexDim2D && dimension != kTexDimCUBE))
        return nullptr;
    const bool srgb = (flags & kSurfaceCreateSRGB) != 0;
    std::unique_ptr<RenderSurfaceGLES> surface;
    int surfaceSamples = SurfaceSamples(samples);
    if (format == 1 || format == 3)
        surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceDummy); // depth only: no colour storage
    else if (texture != 0)
    {
        const auto [pixelFormat, type] = RenderTextureFormatGLES20(format, srgb, m_Caps.halfFloatVertexType);
        if (pixelFormat == 0)
        {
            ErrorString(
                FormatString("RenderTexture: format %d cannot be a texture on OpenGL ES 2.0", format));
            return nullptr;
        }
        surface = MakeTextureSurface(texture, dimension, static_cast<GLint>(pixelFormat), pixelFormat, type,
                                     width, height, GL_NEAREST);
        surface->internalFormat = pixelFormat;
        if (flags & kSurfaceCreateMipmap)
            m_GL.GenerateMipmap(dimension == kTexDim2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP);
        // Only a 2D texture drawn through the render-to-texture extensions is multisampled;
        // it resolves itself when read.
        if (dimension != kTexDim2D || !m_Caps.hasMultiSampleRenderToTexture)
            surfaceSamples = 1;
    }
    else
    {
        // A render buffer holds only the two formats OpenGL ES 2.0 renders to everywhere.
        const GLenum bufferFormat = RenderBufferFormatGLES20(format);
        if (bufferFormat == 0)
        {
            ErrorString(
                FormatString("RenderTexture: format %d cannot be a render buffer on OpenGL ES 2.0", format));
            return nullptr;
        }
        surface = MakeRenderBuffer(bufferFormat, width, height, surfaceSamples);
    }
    surface->format = format;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = surfaceSamples;
    surface->flags = flags;
    surface->colorSurface = 1;
    return surface.release();
}

int GfxDeviceGLES::GetDefaultRenderTextureFormat()
{
    if (IsGLES30())
        return GfxDevice::GetDefaultRenderTextureFormat();
    // The format of what is drawn into: the pending colour target, else the back buffer.
    const RenderSurfaceGLES* color = m_Targets.pending.colors[0];
    const int format = color && !color->backBuffer ? color->format : m_BackBufferColorFormat.load();
    return format >= 0 && format < kRenderTextureFormatCount && m_Caps.supportsRenderTextureFormat[format]
               ? format
               : 0;
}

int GfxDeviceGLES::GetDefaultHDRRenderTextureFormat()
{
    constexpr int kHalfFloatColor = 2;
    if (IsGLES30() || m_Caps.supportsRenderTextureFormat[kHalfFloatColor])
        return kHalfFloatColor;
    return GetDefaultRenderTextureFormat();
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderDepthSurfaceGLES20(TextureID texture, int width, int height,
                                                                 int samples, int depthFormat, uint32_t flags)
{
    if (!m_Caps.hasRenderToTexture)
        return nullptr;
    const DepthStorageGLES20 storage = ChooseDepthStorageGLES20(
        depthFormat, m_Caps.hasPackedDepthStencil, m_Caps.has24DepthForFBO, m_Caps.hasNonLinearDepth);
    std::unique_ptr<RenderSurfaceGLES> surface;
    if (texture != 0)
    {
        surface = MakeTextureSurface(texture, kTexDim2D, static_cast<GLint>(storage.textureFormat),
                                     storage.textureFormat, storage.textureType, width, height, GL_LINEAR);
        if (flags & kSurfaceCreateShadowMap)
        {
            m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, kKeepBias);
        surface->internalFormat = storage.textureFormat;
    }
    else if (depthFormat != 0)
    {
        surface = MakeRenderBuffer(storage.renderBuffer, width, height, SurfaceSamples(samples));
        surface->internalFormat = storage.renderBuffer;
    }
    else
        surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceDummy); // no depth
    surface->packedDepthStencil = surface->kind != kSurfaceDummy && storage.packed;
    surface->format = depthFormat;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = SurfaceSamples(samples);
    surface->flags = flags;
    return surface.release();
}

std::unique_ptr<RenderSurfaceGLES> GfxDeviceGLES::MakeRenderBuffer(GLenum format, int width, int height,
                                                                   int samples)
{
    auto surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceRenderBuffer);
    surface->internalFormat = format;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    m_GL.GenRenderbuffers(1, &surface->renderBuffer);
    m_GL.BindRenderbuffer(GL_RENDERBUFFER, surface->renderBuffer);
    // OpenGL ES 2.0 multisamples through the extension that looked up the entry point.
    if (samples < 2 || (!IsGLES30() && !m_Caps.hasMultiSample))
        m_GL.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    else
        m_GL.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return surface;
}

void GfxDeviceGLES::BindFramebufferRecord(FramebufferRecordGLES& record)
{
    GLenum drawBuffers[4];
    GLenum invalidate[6];
    int drawCount = 0, invalidateCount = 0;
    const FramebufferKeyGLES& key = record.key;
    for (int i = 0; i < key.count && i < 4; ++i)
    {
        RenderSurfaceGLES* color = key.colors[i];
        if (!color)
            continue;
        drawBuffers[drawCount++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        if (color->surfaceFlags & 1)
        {
            invalidate[invalidateCount++] =
                record.name == 0 ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
            color->surfaceFlags &= ~1;
        }
    }
    if (key.depth && key.depth->kind != kSurfaceDummy && (key.depth->surfaceFlags & 1))
    {
        invalidate[invalidateCount++] = record.name == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        invalidate[invalidateCount++] = record.name == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
        key.depth->surfaceFlags &= ~1;
    }
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, record.name);
    if (!IsGLES30())
        return;
    // The default framebuffer of a context takes GL_BACK only; the app-owned one and
    // every other take attachment names.
    if (record.name == 0)
    {
        const GLenum back = GL_BACK;
        m_GL.DrawBuffers(1, &back);
    }
    else
        m_GL.DrawBuffers(drawCount, drawBuffers);
    if (invalidateCount > 0)
        m_GL.InvalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
}

void GfxDeviceGLES::MakeBackBufferActive()
{
    BindFramebufferRecord(*m_Targets.backBuffer);
    m_Targets.active = m_Targets.backBuffer;
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                           int samples, int, int dimension, int format,
                                                           int createFlags)
{
    const uint32_t flags = static_cast<uint32_t>(createFlags);
    if (!IsGLES30())
        return CreateRenderColorSurfaceGLES20(texture, width, height, samples, dimension, format, flags);
    if (dimension != kTexDim2D && dimension != kTexDimCUBE)
        return nullptr;
    std::unique_ptr<RenderSurfaceGLES> surface;
    const bool noStorage = (flags & kSurfaceCreateNeverUsed) || format == 1 || format == 3;
    const GLenum internal = RenderTextureInternalFormatGLES30(format, (flags & kSurfaceCreateSRGB) != 0);
    if (noStorage)
        surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceDummy);
    else if (texture != 0 && samples < 2)
        surface = MakeTextureSurface(texture, dimension, internal, width, height);
    else
    {
        // A multisampled surface is always a render buffer, resolved into a texture later.
        surface =
            MakeRenderBuffer(internal, width, height, std::min(samples, std::max(1, m_Caps.maxSamples)));
    }
    surface->internalFormat = noStorage ? 0 : internal;
    surface->format = format;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = SurfaceSamples(samples);
    surface->flags = flags;
    surface->colorSurface = 1;
    return surface.release();
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                           int samples, int dimension, int depthFormat,
                                                           int createFlags)
{
    const uint32_t flags = static_cast<uint32_t>(createFlags);
    if (!IsGLES30())
        return CreateRenderDepthSurfaceGLES20(texture, width, height, samples, depthFormat, flags);
    std::unique_ptr<RenderSurfaceGLES> surface;
    const bool shadow = (flags & kSurfaceCreateShadowMap) != 0;
    GLenum internal = GL_DEPTH24_STENCIL8;
    if (shadow)
        internal = depthFormat == 1 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    if (depthFormat == 0 || (IsGLES30() && (flags & kSurfaceCreateNeverUsed)))
        surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceDummy);
    else if (texture != 0 && samples < 2 && (dimension == kTexDim2D || dimension == kTexDimCUBE))
    {
        surface = MakeTextureSurface(texture, dimension, internal, width, height);
        const GLenum target = dimension == kTexDim2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
        if (shadow)
        {
            m_GL.TexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_GL.TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    else
        surface =
            MakeRenderBuffer(internal, width, height, std::min(samples, std::max(1, m_Caps.maxSamples)));
    if (surface->kind == kSurfaceDummy)
        internal = 0;
    surface->internalFormat = internal;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = SurfaceSamples(samples);
    surface->flags = flags;
    return surface.release();
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceBase*& handle)
{
    if (!handle)
        return;
    if (IsGLES30())
    {
        if (ReleaseRenderSurface(static_cast<RenderSurfaceGLES*>(handle)))
            handle = nullptr;
        return;
    }
    // OpenGL ES 2.0 keeps back-buffer surfaces (the shell releases its own), and forgets its
    // state after every request: binding the back buffer again may have changed it.
    if (!handle->backBuffer && ReleaseRenderSurface(static_cast<RenderSurfaceGLES*>(handle)))
        handle = nullptr;
    InvalidateState();
}

bool GfxDeviceGLES::ReleaseRenderSurface(RenderSurfaceGLES* surface)
{
    RenderTargetCacheGLES& rt = m_Targets;
    if (surface == rt.dummyColor.get() || surface == rt.dummyDepth.get())
        return false; // the back buffer's stand-ins live as long as the device
    if (rt.backBuffer && rt.defaultBackBuffer && rt.backBuffer->key.Holds(surface))
    {
        if (rt.pending == rt.backBuffer->key)
            rt.pending = rt.defaultBackBuffer->key;
        rt.backBuffer = rt.defaultBackBuffer;
    }
    // OpenGL ES 2.0 leaves a target it loses for the back buffer, bound with the stored
    // viewport and scissor once the framebuffers of the surface are gone.
    bool rebind = false;
    if (IsGLES30())
    {
        if (rt.active && rt.active->key.Holds(surface))
            MakeBackBufferActive();
    }
    else if (rt.pending.Holds(surface))
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        rt.pending = rt.backBuffer->key;
        rebind = true;
    }
    else if (rt.active && rt.active->key.Holds(surface))
        rebind = true;
    if (rebind)
    {
        rt.active = rt.backBuffer;
        rt.applied = false;
    }
    for (auto it = rt.framebuffers.begin(); it != rt.framebuffers.end();)
    {
        if (it->first.Holds(surface))
        {
            if (it->second->name != 0 && !it->first.HoldsBackBufferSurface())
                DeleteFramebufferRecordGLES(*it->second);
            it = rt.framebuffers.erase(it);
        }
        else
            ++it;
    }
    if (rebind)
        ApplyPendingRenderTarget();
    delete surface;
    return true;
}

void GfxDeviceGLES::DeleteFramebufferRecordGLES(FramebufferRecordGLES& record)
{
    // OpenGL ES 2.0 drivers may keep a deleted framebuffer's attachments referenced: they are
    // taken off first, with the framebuffer bound for a moment.
    if (!IsGLES30())
    {
        GLint bound = 0;
        m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, record.name);
        for (int i = 0; i < record.key.count && i < 4; ++i)
            m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    m_GL.DeleteFramebuffers(1, &record.name);
}

int GfxDeviceGLES::SurfaceSamples(int requested) const
{
    // OpenGL ES 2.0 records the samples its render buffers get.
    return IsGLES30() ? std::max(1, requested) : std::clamp(requested, 1, std::max(1, m_Caps.maxSamples));
}

void GfxDeviceGLES::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                     int mipLevel, int face)
{
    RenderTargetCacheGLES& rt = m_Targets;
    FramebufferKeyGLES key;
    const bool backBuffer = count > 0 && colors[0] == rt.dummyColor.get() && depth == rt.dummyDepth.get();
    if (backBuffer)
        key = rt.backBuffer->key;
    else
    {
        key.count = std::clamp(count, 0, 4);
        for (int i = 0; i < key.count; ++i)
            key.colors[i] = static_cast<RenderSurfaceGLES*>(colors[i]);
        key.depth = static_cast<RenderSurfaceGLES*>(depth);
        key.face = face;
        key.mip = IsGLES30() ? 0 : mipLevel;
    }
    if (!IsGLES30())
    {
        // Bound on the next draw, clear or read.
        if (key == rt.pending)
            return;
        ++m_Stats.m_Frame.renderTargetChanges;
        CarryOutPendingGLES20(true);
        rt.pending = key;
        rt.applied = false;
        m_State.currentBlend = nullptr;
        return;
    }
    FramebufferRecordGLES* record = backBuffer ? rt.backBuffer : GetFramebufferRecord(key, -1);
    if (record == rt.active)
        return;
    BindFramebufferRecord(*record);
    rt.active = record;
    // The colour mask follows the target (none without a colour buffer): the next blend state
    // is applied in full, even the one already current.
    m_State.currentBlend = nullptr;
    ++m_Stats.m_Frame.renderTargetChanges;
}

void GfxDeviceGLES::ApplyPendingRenderTarget()
{
    RenderTargetCacheGLES& rt = m_Targets;
    if (rt.applied)
        return;
    rt.applied = true;
    RenderSurfaceGLES* previousColor = rt.active ? rt.active->key.colors[0] : nullptr;
    FramebufferRecordGLES* record =
        rt.pending == rt.backBuffer->key ? rt.backBuffer : GetFramebufferRecord(rt.pending, -1);
    BindFramebufferRecord(*record);
    rt.active = record;
    m_GL.Viewport(m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]);
    if (m_State.scissorEnabled == 1)
        m_GL.Scissor(m_State.scissorRect[0], m_State.scissorRect[1], m_State.scissorRect[2],
                     m_State.scissorRect[3]);
    CarryOutPendingGLES20(false);
    // Leaving a target made with automatic mip levels builds them.
    if (previousColor && previousColor != record->key.colors[0] && previousColor->kind != kSurfaceDummy &&
        (previousColor->flags & kSurfaceCreateMipmap) && (previousColor->flags & kSurfaceCreateAutoGenMips))
    {
        const int dimension = previousColor->kind == kSurfaceTextureCube ? kTexDimCUBE : kTexDim2D;
        SetTexture(kShaderFragment, 0, 0, previousColor->textureID, dimension, kKeepBias);
        m_GL.GenerateMipmap(dimension == kTexDim2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP);
    }
}

void GfxDeviceGLES::CarryOutPendingGLES20(bool leaving)
{
    const RenderTargetCacheGLES& rt = m_Targets;
    if (!rt.active)
        return;
    RenderSurfaceGLES* color = rt.active->key.colors[0];
    RenderSurfaceGLES* depth = rt.active->key.depth;
    auto take = [leaving](RenderSurfaceGLES* surface)
    {
        if (!surface)
            return false;
        bool& flag = leaving ? surface->discardPending : surface->clearPending;
        const bool set = flag;
        flag = false;
        return set;
    };
    const bool colorFlag = take(color);
    const bool depthFlag = take(depth);
    if (!colorFlag && !depthFlag)
        return;
    if (leaving)
    {
        DiscardFramebufferGLES20(GL_FRAMEBUFFER, rt.active->name, colorFlag, depthFlag);
        return;
    }
    if (!m_Caps.clearHint)
        return;
    // Cleared in place of loading what the surface held. The draw or clear that bound the
    // target has set its state already: what the clear changes is put back.
    const BlendStateObject* blend = m_State.currentBlend;
    const float alphaRef = m_State.alphaRef;
    const DepthStateObject* depthState = m_State.currentDepth;
    const StencilStateObject* stencil = m_State.currentStencil;
    const int stencilRef = m_State.stencilRef;
    static const float kClearColor[4] = {0, 0, 0, 1};
    Clear((colorFlag ? kGfxClearColor : 0) | (depthFlag ? kGfxClearDepth | kGfxClearStencil : 0), kClearColor,
          1.0f, 0);
    if (depthState)
        SetDepthState(reinterpret_cast<const DeviceDepthState*>(depthState));
    if (stencil)
        SetStencilState(reinterpret_cast<const DeviceStencilState*>(stencil), stencilRef);
    if (blend)
        SetBlendState(reinterpret_cast<const DeviceBlendState*>(blend), alphaRef);
}

void GfxDeviceGLES::PendBackBufferGLES20()
{
    RenderTargetCacheGLES& rt = m_Targets;
    for (RenderSurfaceGLES* surface : {rt.backBuffer->key.colors[0], rt.backBuffer->key.depth})
        if (surface)
            surface->clearPending = true;
    rt.pending = rt.backBuffer->key;
    rt.applied = false;
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* sourceHandle, RenderSurfaceBase* destinationHandle)
{
    auto* source = static_cast<RenderSurfaceGLES*>(sourceHandle);
    auto* destination = static_cast<RenderSurfaceGLES*>(destinationHandle);
    if (!source || !destination || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    if (!IsGLES30())
    {
        if (source->renderBuffer == 0 || TextureNameOf(destination->textureID) == 0)
        {
            WarningString("RenderTexture: Resolving NULL buffers.");
            return;
        }
        // The source is the bound framebuffer: a target named since is not bound yet.
        GLint bound = 0;
        m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        ResolveIntoSurface(destination);
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        return;
    }
    ApplyPendingRenderTarget();
    FramebufferRecordGLES* active = m_Targets.active;
    int index = -1;
    for (int i = 0; active && i < active->key.count; ++i)
        if (active->key.colors[i] == source)
            index = i;
    // The source is expected among the active target's colours; otherwise it is bound
    // for the copy on its own.
    FramebufferRecordGLES* read = active;
    if (index < 0)
    {
        FramebufferKeyGLES own;
        own.count = 1;
        own.colors[0] = source;
        read = GetFramebufferRecord(own, -1);
        index = 0;
    }
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = destination;
    FramebufferRecordGLES* record = GetFramebufferRecord(key, -1);
    GLint savedRead = GL_BACK;
    m_GL.GetIntegerv(GL_READ_BUFFER, &savedRead);
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, read->name);
    m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, record->name);
    m_GL.ReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index));
    const int w = destination->width, h = destination->height;
    m_GL.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, active ? active->name : 0);
    m_GL.ReadBuffer(static_cast<GLenum>(savedRead));
}

void GfxDeviceGLES::DiscardFramebufferGLES20(GLenum target, GLuint framebuffer, bool color, bool depth)
{
    if (!m_Caps.hasDiscardFramebuffer || (!color && !depth))
        return;
    // A window's own framebuffer names its buffers, not attachments.
    const GLenum attachments[3] = {framebuffer == 0 ? GLenum(GL_COLOR_EXT) : GLenum(GL_COLOR_ATTACHMENT0),
                                   framebuffer == 0 ? GLenum(GL_DEPTH_EXT) : GLenum(GL_DEPTH_ATTACHMENT),
                                   framebuffer == 0 ? GLenum(GL_STENCIL_EXT) : GLenum(GL_STENCIL_ATTACHMENT)};
    const int first = color ? 0 : 1;
    const int count = (color ? 1 : 0) + (depth ? 2 : 0);
    m_GL.DiscardFramebufferEXT(target, count, attachments + first);
}

void GfxDeviceGLES::ResolveIntoSurface(RenderSurfaceBase* destinationHandle)
{
    if (!m_Caps.hasAppleMSAA || !destinationHandle)
        return;
    RenderTargetCacheGLES& rt = m_Targets;
    GLint bound = 0;
    m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const auto read = static_cast<GLuint>(bound);
    RenderSurfaceGLES* currentDepth = rt.active ? rt.active->key.depth : nullptr;
    if (currentDepth && currentDepth->discardPending)
    {
        DiscardFramebufferGLES20(GL_FRAMEBUFFER, read, false, true);
        currentDepth->discardPending = false;
    }
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES*>(destinationHandle);
    FramebufferRecordGLES* destination = GetFramebufferRecord(key, -1);
    m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, destination->name);
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, read);
    m_GL.ResolveMultisampleFramebufferAPPLE();
    // The multisampled colour has been resolved and is not needed again; what was just
    // resolved into (the draw framebuffer) is kept.
    DiscardFramebufferGLES20(GL_READ_FRAMEBUFFER_APPLE, read, true, false);
    if (RenderSurfaceGLES* currentColor = rt.active ? rt.active->key.colors[0] : nullptr)
        currentColor->discardPending = false;
}

RenderSurfaceBase* GfxDeviceGLES::ResolveToTemporarySurface()
{
    const RenderSurfaceGLES* color = m_Targets.pending.colors[0];
    if (!color || color->samples < 2 || !m_Caps.hasAppleMSAA)
        return nullptr;
    RenderSurfaceBase* surface = CreateRenderColorSurface(CreateTextureID(), color->width, color->height, 1,
                                                          1, kTexDim2D, color->format, 0);
    if (!surface)
        return nullptr;
    ResolveIntoSurface(surface);
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES*>(surface);
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, GetFramebufferRecord(key, -1)->name);
    return surface;
}

void GfxDeviceGLES::ReleaseTemporarySurface(GLuint framebuffer, RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    (void)ReleaseRenderSurface(static_cast<RenderSurfaceGLES*>(surface));
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceBase*& handle)
{
    if (!handle)
        return;
    auto* surface = static_cast<RenderSurfaceGLES*>(handle);
    FramebufferRecordGLES* active = m_Targets.active;
    if (!IsGLES30())
    {
        // The back buffer's stand-ins name the surfaces of the framebuffer they stand for.
        const FramebufferKeyGLES& pending = m_Targets.pending;
        if (surface == m_Targets.dummyColor.get())
            surface = m_Targets.backBuffer->key.colors[0];
        else if (surface == m_Targets.dummyDepth.get())
            surface = m_Targets.backBuffer->key.depth;
        if (!surface)
            return;
        // Dropped when the target is left, and cleared when it is bound again.
        const bool pendingSurface =
            surface->colorSurface ? surface == pending.colors[0] : surface == pending.depth;
        surface->discardPending = pendingSurface && m_Caps.hasDiscardFramebuffer;
        surface->clearPending = m_Caps.clearHint;
        return;
    }
    if (active)
    {
        GLenum attachments[5];
        int count = 0;
        for (int i = 0; i < active->key.count && i < 4; ++i)
            if (active->key.colors[i] == surface)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        if (active->key.depth == surface)
            attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
        if (count > 0)
        {
            m_GL.InvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    surface->surfaceFlags |= 1;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int index)
{
    const RenderTargetCacheGLES& rt = m_Targets;
    if (!IsGLES30())
        return rt.pending.colors[0]; // one colour surface on OpenGL ES 2.0, whatever the index
    if (!rt.active || index < 0 || index >= rt.active->key.count || index >= 4)
        return nullptr;
    RenderSurfaceGLES* surface = rt.active->key.colors[index];
    if (rt.active == rt.backBuffer && index == 0)
        return rt.dummyColor.get();
    return surface;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    const RenderTargetCacheGLES& rt = m_Targets;
    if (!IsGLES30())
        return rt.pending.depth;
    return rt.active ? rt.active->key.depth : nullptr;
}

int GfxDeviceGLES::GetActiveRenderTargetWidth() const
{
    const FramebufferKeyGLES& key =
        IsGLES30() && m_Targets.active ? m_Targets.active->key : m_Targets.pending;
    const RenderSurfaceGLES* surface = key.colors[0] ? key.colors[0] : key.depth;
    return surface ? surface->width : 0;
}

int GfxDeviceGLES::GetActiveRenderTargetHeight() const
{
    const FramebufferKeyGLES& key =
        IsGLES30() && m_Targets.active ? m_Targets.active->key : m_Targets.pending;
    const RenderSurfaceGLES* surface = key.colors[0] ? key.colors[0] : key.depth;
    return surface ? surface->height : 0;
}

int GfxDeviceGLES::FirstColorAttachmentIndex(const FramebufferRecordGLES& record) const
{
    for (int i = 0; i < record.key.count && i < 4; ++i)
        if (record.key.colors[i] && record.key.colors[i]->kind != kSurfaceDummy)
            return i;
    return -1;
}

GLenum GfxDeviceGLES::BackBufferInternalFormat()
{
    GLint r = 0, g = 0, b = 0, a = 0;
    m_GL.GetIntegerv(GL_RED_BITS, &r);
    m_GL.GetIntegerv(GL_GREEN_BITS, &g);
    m_GL.GetIntegerv(GL_BLUE_BITS, &b);
    m_GL.GetIntegerv(GL_ALPHA_BITS, &a);
    const auto bits = std::make_tuple(r, g, b, a);
    if (bits == std::make_tuple(4, 4, 4, 4))
        return GL_RGBA4;
    if (bits == std::make_tuple(5, 5, 5, 1))
        return GL_RGB5_A1;
    if (bits == std::make_tuple(5, 6, 5, 0))
        return GL_RGB565;
    if (bits == std::make_tuple(8, 8, 8, 0))
        return GL_RGB8;
    if (bits == std::make_tuple(8, 8, 8, 8))
        return GL_RGBA8;
    return 0;
}

bool GfxDeviceGLES::IsBackBufferMultisampled()
{
    GLint sampleBuffers = 0, samples = 0;
    m_GL.GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    m_GL.GetIntegerv(GL_SAMPLES, &samples);
    return sampleBuffers > 0 || samples > 1;
}

void GfxDeviceGLES::RestoreActiveFramebuffer()
{
    FramebufferRecordGLES* active = m_Targets.active ? m_Targets.active : m_Targets.backBuffer;
    BindFramebufferRecord(*active);
    m_GL.ReadBuffer(active->name == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase* colorHandle, RenderSurfaceBase*, int x, int y,
                                          int width, int height)
{
    auto* surface = static_cast<RenderSurfaceGLES*>(colorHandle);
    if (!surface || surface->backBuffer || width <= 0 || height <= 0)
        return;
    ApplyPendingRenderTarget();
    FramebufferRecordGLES* active = m_Targets.active;
    const bool backBuffer = !active || active == m_Targets.backBuffer;
    const int index = backBuffer ? 0 : FirstColorAttachmentIndex(*active);
    const RenderSurfaceGLES* source = !backBuffer && index >= 0 ? active->key.colors[index] : nullptr;
    const bool sourceMultisampled = source ? source->samples > 1 : IsBackBufferMultisampled();
    auto copyIntoTexture = [&]
    {
        BindTextureForEdit(surface->textureID, kTexDim2D);
        m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_GL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    };
    if (!IsGLES30())
    {
        GLint bound = 0;
        m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const RenderSurfaceGLES* pending = m_Targets.pending.colors[0];
        RenderSurfaceBase* temporary = nullptr;
        if (pending && pending->samples >= 2 && m_Caps.hasAppleMSAA)
        {
            // The whole target resolves straight into the surface.
            if (x == 0 && y == 0 && width == pending->width && height == pending->height)
            {
                ResolveIntoSurface(surface);
                m_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
                return;
            }
            temporary = ResolveToTemporarySurface();
        }
        // Without framebuffer blits only a texture can receive the pixels, and only from a
        // single-sample framebuffer.
        if (surface->kind == kSurfaceTexture2D && (temporary || !sourceMultisampled))
            copyIntoTexture();
        ReleaseTemporarySurface(static_cast<GLuint>(bound), temporary);
        return;
    }
    if (surface->samples >= 2)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    if (surface->kind == kSurfaceTexture2D && backBuffer && !sourceMultisampled)
    {
        copyIntoTexture();
        return;
    }
    if (!backBuffer && !source)
        return; // a target without colour has nothing to grab
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = surface;
    FramebufferRecordGLES* destination = GetFramebufferRecord(key, -1);
    const GLenum readBuffer = backBuffer ? (m_Targets.backBuffer->name == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0)
                                         : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
    const GLenum sourceFormat = source ? source->internalFormat : BackBufferInternalFormat();
    const int w = source ? source->width : x + width, h = source ? source->height : y + height;
    const GLenum attachment0 = GL_COLOR_ATTACHMENT0;
    if (sourceFormat == surface->internalFormat && x == 0 && y == 0)
    {
        m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination->name);
        m_GL.DrawBuffers(1, &attachment0);
        m_GL.ReadBuffer(readBuffer);
    }
    else
    {
        // Blits between different formats or out of a multisampled source go through a
        // single-sample copy of the source's own format.
        FramebufferRecordGLES* intermediate = GetIntermediateFramebuffer(sourceFormat, 0, w, h);
        m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, intermediate->name);
        m_GL.ReadBuffer(readBuffer);
        m_GL.DrawBuffers(1, &attachment0);
        m_GL.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, intermediate->name);
        m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination->name);
        m_GL.ReadBuffer(GL_COLOR_ATTACHMENT0);
        m_GL.DrawBuffers(1, &attachment0);
    }
    m_GL.BlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    RestoreActiveFramebuffer();
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceBase* colorHandle, RenderSurfaceBase* depthHandle)
{
    auto* depth = static_cast<RenderSurfaceGLES*>(depthHandle);
    if (!IsGLES30() || !depth)
        return;
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES*>(colorHandle);
    key.depth = depth;
    FramebufferRecordGLES* record = GetFramebufferRecord(key, -1);
    FramebufferRecordGLES* active = m_Targets.active ? m_Targets.active : m_Targets.backBuffer;
    const int w = depth->width, h = depth->height;
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, record->name);
    m_GL.ReadBuffer(GL_NONE);
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, active->name);
    m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, record->name);
    m_GL.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, active->name);
}

RenderSurfaceBase* GfxDeviceGLES::CreateShellSurface(RenderSurfaceBase* existing, GLuint textureName,
                                                     GLuint renderBufferName, int width, int height,
                                                     bool highPrecision, int samples, bool backBuffer,
                                                     bool depth)
{
    const TextureID texture = existing ? existing->textureID : CreateTextureID();
    TextureIdMap::Register(texture, static_cast<intptr_t>(textureName));
    const GLenum internal = depth ? GL_DEPTH24_STENCIL8 : highPrecision ? GL_RGBA8 : GL_RGB565;
    std::unique_ptr<RenderSurfaceGLES> surface;
    if (textureName != 0)
    {
        surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceTexture2D);
        surface->ownsTexture = IsGLES30();
    }
    else if (renderBufferName != 0 || !IsGLES30())
    {
        // OpenGL ES 2.0 wraps the shell's names and never deletes them.
        surface = std::make_unique<RenderSurfaceGLES>(m_GL, kSurfaceRenderBuffer);
        surface->renderBuffer = IsGLES30() ? renderBufferName : 0;
    }
    else
        surface = MakeRenderBuffer(internal, width, height, std::max(1, samples));
    surface->internalFormat = internal;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = std::max(1, samples);
    surface->colorSurface = depth ? 0 : 1;
    surface->backBuffer = backBuffer ? 1 : 0;
    return surface.release();
}

void GfxDeviceGLES::RegisterBackBufferFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                                  GLuint framebuffer)
{
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES*>(color);
    key.depth = static_cast<RenderSurfaceGLES*>(depth);
    GetFramebufferRecord(key, static_cast<GLint>(framebuffer));
}

void GfxDeviceGLES::SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!color || !depth)
        return;
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES*>(color);
    key.depth = static_cast<RenderSurfaceGLES*>(depth);
    RenderTargetCacheGLES& rt = m_Targets;
    rt.backBuffer = GetFramebufferRecord(key, -1);
    rt.dummyColor->width = color->width;
    rt.dummyColor->height = color->height;
    rt.dummyDepth->width = depth->width;
    rt.dummyDepth->height = depth->height;
}

void GfxDeviceGLES::MakeBackBufferCurrent(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetBackBufferSurfaces(color, depth);
    RenderTargetCacheGLES& rt = m_Targets;
    if (!IsGLES30())
    {
        // Bound, with the stored viewport, by the next draw, clear or read, which clears it.
        PendBackBufferGLES20();
        return;
    }
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, rt.backBuffer->name);
    const GLenum buffer = rt.backBuffer->name == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    m_GL.DrawBuffers(1, &buffer);
}

namespace
{
GfxDeviceGLES* ShellDevice()
{
    GfxDeviceGLES* device = GetCurrentGLESDevice();
    if (!device)
        ErrorString("No OpenGL ES device for the back buffer");
    return device;
}

RenderSurfaceBase* CreateShellSurfaceGLES(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                          int width, int height, bool highPrecision, int samples,
                                          bool backBuffer, bool depth)
{
    GfxDeviceGLES* device = ShellDevice();
    return device ? device->CreateShellSurface(existing, texture, renderBuffer, width, height, highPrecision,
                                               samples, backBuffer, depth)
                  : nullptr;
}

void DestroyShellSurfaceGLES(RenderSurfaceBase* surface)
{
    GfxDeviceGLES* device = surface ? ShellDevice() : nullptr;
    if (!device)
        return;
    // OpenGL ES 2.0 only forgets the record: the shell keeps its GL objects.
    if (device->IsGLES30())
        device->DestroyRenderSurface(surface);
    else
        (void)device->ReleaseRenderSurface(static_cast<RenderSurfaceGLES*>(surface));
}
} // namespace

RenderSurfaceBase* CreateColorSurfaceGLES30(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits32, int samples, bool backBuffer)
{
    return CreateShellSurfaceGLES(existing, texture, renderBuffer, width, height, bits32, samples, backBuffer,
                                  false);
}
RenderSurfaceBase* CreateDepthSurfaceGLES30(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits24, int samples, bool backBuffer)
{
    return CreateShellSurfaceGLES(existing, texture, renderBuffer, width, height, bits24, samples, backBuffer,
                                  true);
}
void DestroyColorSurfaceGLES30(RenderSurfaceBase* surface)
{
    DestroyShellSurfaceGLES(surface);
}
void DestroyDepthSurfaceGLES30(RenderSurfaceBase* surface)
{
    DestroyShellSurfaceGLES(surface);
}
void RegisterBackBufferFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer)
{
    if (GfxDeviceGLES* device = ShellDevice())
        device->RegisterBackBufferFramebuffer(color, depth, framebuffer);
}
void SetBackBufferSurfacesGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceGLES* device = ShellDevice())
        device->SetBackBufferSurfaces(color, depth);
}
void MakeBackBufferCurrentGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceGLES* device = ShellDevice())
        device->MakeBackBufferCurrent(color, depth);
}

RenderSurfaceBase* CreateColorSurfaceGLES20(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits32, int samples, bool backBuffer)
{
    return CreateColorSurfaceGLES30(existing, texture, renderBuffer, width, height, bits32, samples,
                                    backBuffer);
}
RenderSurfaceBase* CreateDepthSurfaceGLES20(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits24, int samples, bool backBuffer)
{
    return CreateDepthSurfaceGLES30(existing, texture, renderBuffer, width, height, bits24, samples,
                                    backBuffer);
}
void DestroyColorSurfaceGLES20(RenderSurfaceBase* surface)
{
    DestroyShellSurfaceGLES(surface);
}
void DestroyDepthSurfaceGLES20(RenderSurfaceBase* surface)
{
    DestroyShellSurfaceGLES(surface);
}
void RegisterBackBufferFBOGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer)
{
    RegisterBackBufferFBOGLES30(color, depth, framebuffer);
}
void SetBackBufferSurfacesGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetBackBufferSurfacesGLES30(color, depth);
}
void MakeBackBufferCurrentGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    MakeBackBufferCurrentGLES30(color, depth);
}
