#pragma once
// Render surfaces and framebuffer objects of the OpenGL ES devices. A surface is a 2D
// texture, a cube texture, a render buffer or a dummy without storage (the back buffer's
// stand-ins and surfaces made without storage). A framebuffer object is made once per
// distinct set of surfaces and kept until one of them is destroyed.

#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "platform/gles/GLApi.h"

#include <map>
#include <memory>
#include <tuple>

enum RenderSurfaceKindGLES
{
    kSurfaceTexture2D = 0,
    kSurfaceTextureCube = 1,
    kSurfaceRenderBuffer = 2,
    kSurfaceDummy = 4,
};

// Creation flags read by the devices.
enum RenderSurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x02,
    kSurfaceCreateSRGB = 0x04,
    kSurfaceCreateShadowMap = 0x08,
    kSurfaceCreateNeverUsed = 0x40,
    kSurfaceCreateAutoGenMips = 0x80,
};

struct RenderSurfaceGLES : RenderSurfaceBase
{
    RenderSurfaceGLES(GLApi& gl, int kind) : m_GL(gl), kind(kind) {}
    ~RenderSurfaceGLES() override;

    // Attaches the storage to the bound framebuffer; cube faces are clamped to 0..5.
    void AttachColor(int index, int face);
    void AttachDepth(int face);

    GLApi& m_GL;
    int kind;
    GLenum internalFormat = 0;
    int format = 0;       // render-texture format code of a colour surface
    int surfaceFlags = 0; // bit 0: invalidate the contents when next bound (OpenGL ES 3.0)
    GLuint renderBuffer = 0;
    bool ownsTexture = false; // destruction deletes the texture ID's GL texture
    // OpenGL ES 2.0: the contents are dropped when the target is left, and cleared when the
    // surface is next bound (DiscardContents).
    bool discardPending = false;
    bool clearPending = false;
    // OpenGL ES 2.0 depth: the storage holds depth and stencil.
    bool packedDepthStencil = false;
};

struct FramebufferKeyGLES
{
    int count = 0;
    RenderSurfaceGLES* colors[4] = {nullptr, nullptr, nullptr, nullptr};
    RenderSurfaceGLES* depth = nullptr;
    int face = -1;
    int mip = 0; // OpenGL ES 2.0: the level the colours are attached at (0 on 3.0)

    auto Tie() const { return std::tie(count, colors[0], colors[1], colors[2], colors[3], depth, face, mip); }
    bool operator<(const FramebufferKeyGLES& o) const { return Tie() < o.Tie(); }
    bool operator==(const FramebufferKeyGLES& o) const { return Tie() == o.Tie(); }
    [[nodiscard]] bool Holds(const RenderSurfaceGLES* surface) const;
    // A key over a back-buffer surface names a framebuffer the shell owns.
    [[nodiscard]] bool HoldsBackBufferSurface() const;
};

struct FramebufferRecordGLES
{
    GLuint name = 0;
    FramebufferKeyGLES key;
};

struct RenderTargetCacheGLES
{
    std::map<FramebufferKeyGLES, std::unique_ptr<FramebufferRecordGLES>> framebuffers;
    // Intermediate single-sample buffers by (internal format, width, height).
    std::map<std::tuple<GLenum, int, int>, std::unique_ptr<RenderSurfaceGLES>> renderBuffers;
    FramebufferRecordGLES* active = nullptr;
    FramebufferRecordGLES* backBuffer = nullptr;
    // The record of the framebuffer bound at device creation, keyed by the two dummies; the
    // back buffer falls back to it when the shell destroys the surfaces it had set.
    FramebufferRecordGLES* defaultBackBuffer = nullptr;
    std::unique_ptr<RenderSurfaceGLES> dummyColor;
    std::unique_ptr<RenderSurfaceGLES> dummyDepth;
    // OpenGL ES 2.0: the target named last, bound on the next draw, clear or read.
    FramebufferKeyGLES pending;
    bool applied = true;
};

// Sized internal format of a render-texture format code (0 for depth formats).
GLenum RenderTextureInternalFormatGLES30(int format, bool srgb);
// OpenGL ES 2.0 colour storage of a render-texture format code: the {format, type} of a
// texture (its internal format is the format; {0, 0} for codes the device cannot hold) and
// the render-buffer format (0 for codes no render buffer holds).
std::pair<GLenum, GLenum> RenderTextureFormatGLES20(int format, bool srgb, GLenum halfFloatType);
GLenum RenderBufferFormatGLES20(int format);
// OpenGL ES 2.0 depth storage of depth format 1 (16-bit) or 2 (24-bit) on a device: the
// render-buffer format, the {format, type} of a depth texture, and whether it holds stencil.
struct DepthStorageGLES20
{
    GLenum renderBuffer;
    GLenum textureFormat, textureType;
    bool packed;
};
DepthStorageGLES20 ChooseDepthStorageGLES20(int depthFormat, bool packedDepthStencil, bool depth24,
                                            bool nonLinearDepth);
// The {pixel format, type} pair glTexImage2D and glReadPixels take for a sized format;
// {0, 0} outside the table.
std::pair<GLenum, GLenum> PixelFormatOfInternalFormat(GLenum internalFormat);
// "Framebuffer is not complete: %s" text of a status.
const char* FramebufferStatusText(GLenum status);
