#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <initializer_list>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace
{
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};

// The index of the first log line equal to `line`, or -1.
int IndexOf(const std::vector<std::string>& log, const std::string& line)
{
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == line)
            return static_cast<int>(i);
    return -1;
}

int CountStartingWith(const std::vector<std::string>& log, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : log)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

uint32_t PixelAt(const Image& image, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, image.GetRowPtr(y) + x * 4, 4);
    return value;
}

// Leaves the surfaces for the back buffer, then destroys them: OpenGL ES 2.0 reports
// destroying the target it is drawing to.
void DestroyAfterLeaving(GfxDeviceGLES& device, std::initializer_list<RenderSurfaceBase*> surfaces)
{
    RenderSurfaceBase* back = device.GetBackBufferColorSurface();
    device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, 0);
    for (RenderSurfaceBase* surface : surfaces)
        device.DestroyRenderSurface(surface);
}

constexpr uint32_t kOpaqueRed = 0xFF0000FFu;   // bytes R, G, B, A
constexpr uint32_t kOpaqueGreen = 0xFF00FF00u; // bytes R, G, B, A
} // namespace

TEST_F(RecordingGLESTest, TheBackBufferFormatComesFromItsChannelSizes)
{
    const struct
    {
        GLint r, g, b, a;
        int format;
    } cases[] = {{8, 8, 8, 8, 0}, {5, 6, 5, 0, 4}, {4, 4, 4, 4, 5}, {5, 5, 5, 1, 6}, {10, 10, 10, 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        m_GL.integers[GL_RED_BITS] = c.r;
        m_GL.integers[GL_GREEN_BITS] = c.g;
        m_GL.integers[GL_BLUE_BITS] = c.b;
        m_GL.integers[GL_ALPHA_BITS] = c.a;
        EXPECT_EQ(MakeDevice(false)->GetBackBufferColorFormat(), c.format);
    }
}

TEST_F(RecordingGLESTest, TheBackBufferDepthFormatComesFromItsDepthBits)
{
    for (const auto& [bits, format] : {std::pair{0, 0}, std::pair{16, 1}, std::pair{24, 2}, std::pair{32, 2}})
    {
        SCOPED_TRACE(bits);
        m_GL.integers[GL_DEPTH_BITS] = bits;
        for (bool gles30 : {false, true})
            EXPECT_EQ(MakeDevice(gles30)->GetBackBufferDepthFormat(), format);
    }
}

TEST_F(RecordingGLESTest, SameTargetTwiceBindsOnceAndDestroyingItFallsBackToTheBackBuffer)
{
    auto device = MakeDevice(true);
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 1, 2, 2, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_EQ(m_GL.Count("glGenFramebuffers"), 1);
    std::string framebuffer;
    for (const std::string& line : m_GL.Log())
        if (line.rfind("glGenFramebuffers(1,", 0) == 0)
            framebuffer = line.substr(std::string("glGenFramebuffers(1,").size());
    ASSERT_FALSE(framebuffer.empty());
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDrawBuffers", 1, GL_COLOR_ATTACHMENT0)));
    EXPECT_EQ(device->GetFrameStats().m_Frame.renderTargetChanges, 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device->GetActiveRenderDepthSurface(), depth);

    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_TRUE(m_GL.Log().empty());
    EXPECT_EQ(device->GetFrameStats().m_Frame.renderTargetChanges, 1);

    // The colour surface goes: the back buffer is bound first, then the framebuffer deleted.
    device->DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr);
    const int bind = IndexOf(m_GL.Log(), GLCall("glBindFramebuffer", GL_FRAMEBUFFER, 0));
    const int remove = IndexOf(m_GL.Log(), "glDeleteFramebuffers(1," + framebuffer);
    ASSERT_GE(bind, 0);
    ASSERT_GE(remove, 0);
    EXPECT_LT(bind, remove);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    device->DestroyRenderSurface(depth);
}

TEST_F(RecordingGLESTest, DiscardInvalidatesAtOnceOnTheActiveTargetElseAfterItsNextBind)
{
    auto device = MakeDevice(true);
    RenderSurfaceBase* a = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    RenderSurfaceBase* b = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
    device->SetRenderTargets(1, &a, depth, 0, 0);
    m_GL.ClearLog();
    device->DiscardContents(a);
    EXPECT_THAT(m_GL.Log(),
                ElementsAre(GLCall("glInvalidateFramebuffer", GL_FRAMEBUFFER, 1, GL_COLOR_ATTACHMENT0)));

    m_GL.ClearLog();
    device->DiscardContents(b);
    EXPECT_TRUE(m_GL.Log().empty());
    device->SetRenderTargets(1, &b, depth, 0, 0);
    const int bind = IndexOf(m_GL.Log(), GLCall("glDrawBuffers", 1, GL_COLOR_ATTACHMENT0));
    const int invalidate =
        IndexOf(m_GL.Log(), GLCall("glInvalidateFramebuffer", GL_FRAMEBUFFER, 1, GL_COLOR_ATTACHMENT0));
    ASSERT_GE(invalidate, 0);
    EXPECT_LT(bind, invalidate);
    // Only once: the flag is cleared by the bind.
    device->SetRenderTargets(1, &a, depth, 0, 0);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &b, depth, 0, 0);
    EXPECT_EQ(m_GL.Count("glInvalidateFramebuffer"), 0);

    // A depth surface without storage attaches nothing.
    EXPECT_EQ(m_GL.Count("glFramebufferRenderbuffer"), 0);
    for (RenderSurfaceBase* surface : {a, b, depth})
        device->DestroyRenderSurface(surface);
}

TEST_F(RecordingGLESTest, MultisampledColourIsARenderBufferAndCubeFacesAreClamped)
{
    auto device = MakeDevice(true);
    device->MutableCaps().maxSamples = 4;
    RenderSurfaceBase* msaa =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 4, 1, 2, 0, 0);
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glRenderbufferStorageMultisample", GL_RENDERBUFFER, 4, GL_RGBA8, 8, 8)));
    EXPECT_EQ(m_GL.Count("glTexImage2D"), 0);

    RenderSurfaceBase* cube =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 4, 0, 0);
    EXPECT_EQ(m_GL.Count("glTexImage2D"), 6);
    RenderSurfaceBase* none = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
    for (int face : {-3, 9})
    {
        m_GL.ClearLog();
        device->SetRenderTargets(1, &cube, none, 0, face);
        const GLenum target = face < 0 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
        std::string prefix = GLCall("glFramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target);
        prefix.back() = ',';
        EXPECT_EQ(CountStartingWith(m_GL.Log(), prefix), 1) << face;
    }
    for (RenderSurfaceBase* surface : {msaa, cube, none})
        device->DestroyRenderSurface(surface);
}

TEST_F(RecordingGLESTest, IncompleteFramebufferIsLoggedOnceAndStillUsed)
{
    auto device = MakeDevice(true);
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
    m_GL.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT;
    LogCapture log;
    device->SetRenderTargets(1, &color, depth, 0, 0);
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "Framebuffer is not complete: INCOMPLETE_MISSING_ATTACHMENT"));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(RecordingGLESTest, Gles20BindsThePendingTargetOnTheNextClearWithTheStoredViewport)
{
    auto device = MakeDevice(false);
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 1, 2, 2, 0);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->SetViewport(1, 2, 3, 4);
    device->SetScissorRect(0, 0, 5, 5);
    EXPECT_EQ(m_GL.Count("glBindFramebuffer"), 0);
    EXPECT_EQ(m_GL.Count("glViewport"), 0);
    EXPECT_EQ(m_GL.Count("glScissor"), 0);
    EXPECT_EQ(device->GetFrameStats().m_Frame.renderTargetChanges, 1);
    // Naming the same target again does nothing.
    device->SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_EQ(device->GetFrameStats().m_Frame.renderTargetChanges, 1);

    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    const int viewport = IndexOf(m_GL.Log(), GLCall("glViewport", 1, 2, 3, 4));
    const int scissor = IndexOf(m_GL.Log(), GLCall("glScissor", 0, 0, 5, 5));
    const int clear = IndexOf(m_GL.Log(), GLCall("glClear", GL_COLOR_BUFFER_BIT));
    ASSERT_GE(viewport, 0);
    ASSERT_GE(scissor, 0);
    EXPECT_LT(viewport, clear);
    EXPECT_EQ(m_GL.Count("glGenFramebuffers"), 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(1), color);

    // Once bound, viewport changes reach GL at once.
    m_GL.ClearLog();
    device->SetViewport(0, 0, 16, 16);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glViewport", 0, 0, 16, 16)));

    // Destroying the pending target, bound or not, is an error: the back buffer is bound at
    // once, with the stored viewport.
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    for (bool applied : {false, true})
    {
        RenderSurfaceBase* other =
            device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
        device->SetRenderTargets(1, &other, depth, 0, 0);
        if (applied)
            device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        m_GL.ClearLog();
        {
            LogCapture log;
            device->DestroyRenderSurface(other);
            EXPECT_TRUE(log.Contains(LogModeError, "RenderTexture warning: Destroying active render texture. "
                                                   "Switching to main context."));
        }
        EXPECT_EQ(device->GetActiveRenderColorSurface(0), back);
        const int bind = IndexOf(m_GL.Log(), GLCall("glBindFramebuffer", GL_FRAMEBUFFER, 0));
        ASSERT_GE(bind, 0) << applied;
        EXPECT_GT(IndexOf(m_GL.Log(), GLCall("glViewport", 0, 0, 16, 16)), bind);
        EXPECT_EQ(m_GL.Count("glDeleteFramebuffers"), applied ? 1 : 0); // made only when bound
    }
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(RecordingGLESTest, ColourMaskIsZeroOnATargetWithoutColour)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_packed_depth_stencil GL_OES_depth_texture";
    for (bool gles30 : {false, true})
    {
        auto device = MakeDevice(gles30);
        RenderSurfaceBase* noColor = device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, 1, 0);
        ASSERT_NE(noColor, nullptr);
        RenderSurfaceBase* depth =
            device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 8, 1, 2, 2, 0);
        device->SetRenderTargets(1, &noColor, depth, 0, 0);
        BlendDescriptor opaque{};
        opaque.srcBlend = opaque.srcBlendAlpha = 1;
        opaque.renderTargetWriteMask = 15;
        m_GL.ClearLog();
        device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glColorMask", 0, 0, 0, 0))) << gles30;
        m_GL.ClearLog();
        device->Clear(kGfxClearColor | kGfxClearDepth, kGreen, 1.0f, 0);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glClear", GL_DEPTH_BUFFER_BIT))) << gles30;
        DestroyAfterLeaving(*device, {noColor, depth});
    }
}

TEST_F(MesaGLESTest, MultisampledSurfaceResolvesByBlit)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    if (device->Caps().maxSamples < 4) // llvmpipe offers 4 samples; softpipe none
        GTEST_SKIP() << "the driver offers " << device->Caps().maxSamples << " samples";
    RenderSurfaceBase* msaa =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 4, 1, 2, 0, 0);
    RenderSurfaceBase* msaaDepth = device->CreateRenderDepthSurface(0, 16, 16, 4, 2, 2, 0);
    RenderSurfaceBase* resolved =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* noDepth = device->CreateRenderDepthSurface(0, 16, 16, 1, 2, 0, 0);
    device->SetRenderTargets(1, &msaa, msaaDepth, 0, 0);
    device->SetViewport(0, 0, 16, 16);
    device->Clear(kGfxClearColor | kGfxClearDepth, kRed, 1.0f, 0);
    device->ResolveColorSurface(msaa, resolved);

    device->SetRenderTargets(1, &resolved, noDepth, 0, 0);
    Image pixels(16, 16, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 16, 16, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 0, 0), kOpaqueRed);
    EXPECT_EQ(PixelAt(pixels, 15, 15), kOpaqueRed);

    // The back buffer kept its own contents.
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    device->SetViewport(0, 0, 64, 64);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 16, 16, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 3, 3), kOpaqueGreen);
    for (RenderSurfaceBase* surface : {msaa, msaaDepth, resolved, noDepth})
        device->DestroyRenderSurface(surface);
}

TEST_F(MesaGLESTest, Gles20TextureTargetReceivesTheClearOnlyOnceApplied)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface();
    device->SetViewport(0, 0, 64, 64);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);

    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 2, 0);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->SetViewport(0, 0, 8, 8);
    device->Clear(kGfxClearColor | kGfxClearDepth, kRed, 1.0f, 0);
    Image pixels(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 7, 7), kOpaqueRed);

    device->SetRenderTargets(1, &back, backDepth, 0, 0);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 7, 7), kOpaqueGreen);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(MesaGLESTest, ReadbackChecksTheDestinationBounds)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    device->SetViewport(0, 0, 64, 64);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    Image small(4, 4, kTexFormatRGB24);
    LogCapture log;
    EXPECT_FALSE(device->ReadbackImage(small, 0, 0, 8, 8, 0, 0));
    EXPECT_FALSE(device->ReadbackImage(small, 0, 0, 4, 4, 1, 0));
    EXPECT_FALSE(device->ReadbackImage(small, 0, 0, 2, 2, -1, 0));
    EXPECT_EQ(log.Count(), 3u);
    Image unreadable(4, 4, kTexFormatRGBA4444);
    EXPECT_FALSE(device->ReadbackImage(unreadable, 0, 0, 4, 4, 0, 0));
    ASSERT_TRUE(device->ReadbackImage(small, 10, 10, 2, 2, 2, 2));
    EXPECT_EQ(small.GetRowPtr(3)[3 * 3], 255);
    EXPECT_EQ(small.GetRowPtr(3)[3 * 3 + 1], 0);
}

namespace
{
// The back buffer (64 x 64) green with its two left columns red.
void ClearTwoColumnsRed(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth, int size)
{
    device.SetRenderTargets(1, &color, depth, 0, 0);
    device.SetViewport(0, 0, size, size);
    device.Clear(kGfxClearColor, kGreen, 1.0f, 0);
    device.SetScissorRect(0, 0, 2, size);
    device.Clear(kGfxClearColor, kRed, 1.0f, 0);
    device.DisableScissor();
}

// Reads an 8 x 8 colour surface back through a target of its own.
void ReadSurface(GfxDeviceGLES& device, RenderSurfaceBase* color, Image& pixels)
{
    RenderSurfaceBase* noDepth = device.CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
    device.SetRenderTargets(1, &color, noDepth, 0, 0);
    EXPECT_TRUE(device.ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    RenderSurfaceBase* back = device.GetBackBufferColorSurface();
    device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, 0);
    device.DestroyRenderSurface(noDepth);
}
} // namespace

// A grab copies the rectangle starting at (x, y) to the surface's origin: from the back buffer
// on both devices, and on OpenGL ES 3.0 also from a render texture, through a blit.
TEST_F(MesaGLESTest, GrabCopiesTheRectangleIntoTheSurfacesOrigin)
{
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        {
            auto device = MakeDevice(version);
            ClearTwoColumnsRed(*device, device->GetBackBufferColorSurface(),
                               device->GetBackBufferDepthSurface(), 64);
            RenderSurfaceBase* grabbed =
                device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
            device->GrabIntoRenderTexture(grabbed, nullptr, 1, 0, 4, 4);
            Image pixels(8, 8, kTexFormatRGBA32);
            ReadSurface(*device, grabbed, pixels);
            EXPECT_EQ(PixelAt(pixels, 0, 0), kOpaqueRed) << "OpenGL ES " << version;
            EXPECT_EQ(PixelAt(pixels, 1, 0), kOpaqueGreen) << "OpenGL ES " << version;
            EXPECT_EQ(PixelAt(pixels, 3, 3), kOpaqueGreen) << "OpenGL ES " << version;

            if (version == 3)
            {
                RenderSurfaceBase* source =
                    device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
                RenderSurfaceBase* noDepth = device->CreateRenderDepthSurface(0, 16, 16, 1, 2, 0, 0);
                ClearTwoColumnsRed(*device, source, noDepth, 16);
                RenderSurfaceBase* second =
                    device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
                device->GrabIntoRenderTexture(second, nullptr, 1, 0, 4, 4);
                RenderSurfaceBase* multisampled =
                    device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 4, 1, 2, 0, 0);
                LogCapture log;
                device->GrabIntoRenderTexture(multisampled, nullptr, 0, 0, 4, 4);
                EXPECT_TRUE(log.Contains(LogModeError, "Grabbing to MSAA RenderSurfaces is not supported"));
                ReadSurface(*device, second, pixels);
                EXPECT_EQ(PixelAt(pixels, 0, 0), kOpaqueRed);
                EXPECT_EQ(PixelAt(pixels, 1, 2), kOpaqueGreen);
                for (RenderSurfaceBase* surface : {source, noDepth, second, multisampled})
                    device->DestroyRenderSurface(surface);
            }
            device->DestroyRenderSurface(grabbed);
        }
        TearDown();
    }
}

// Multisampled pixels cannot be read directly; the screenshot resolves them first.
TEST_F(MesaGLESTest, ScreenshotOfAMultisampledTargetResolvesFirst)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    RenderSurfaceBase* msaa =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 4, 1, 2, 0, 0);
    RenderSurfaceBase* msaaDepth = device->CreateRenderDepthSurface(0, 16, 16, 4, 2, 2, 0);
    device->SetRenderTargets(1, &msaa, msaaDepth, 0, 0);
    device->SetViewport(0, 0, 16, 16);
    device->Clear(kGfxClearColor | kGfxClearDepth, kRed, 1.0f, 0);
    Image pixels(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(pixels, 4, 4, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 0, 0), kOpaqueRed);
    EXPECT_EQ(PixelAt(pixels, 7, 7), kOpaqueRed);
    // The target is bound again afterwards: a clear still reaches it.
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 2, 2), kOpaqueGreen);
    for (RenderSurfaceBase* surface : {msaa, msaaDepth})
        device->DestroyRenderSurface(surface);
}

TEST_F(RecordingGLESTest, DepthResolveBlitsTheActiveTargetsDepthAndRebindsIt)
{
    for (bool gles30 : {false, true})
    {
        auto device = MakeDevice(gles30);
        RenderSurfaceBase* color =
            device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
        RenderSurfaceBase* depth =
            device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 8, 1, 2, 2, 0);
        m_GL.ClearLog();
        device->ResolveDepthIntoTexture(color, depth);
        if (!gles30)
            EXPECT_TRUE(m_GL.Log().empty());
        else
        {
            EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBlitFramebuffer", 0, 0, 8, 8, 0, 0, 8, 8,
                                                    GL_DEPTH_BUFFER_BIT, GL_NEAREST)));
            EXPECT_EQ(m_GL.Log().back(), GLCall("glBindFramebuffer", GL_FRAMEBUFFER, 0));
        }
        for (RenderSurfaceBase* surface : {color, depth})
            device->DestroyRenderSurface(surface);
    }
}

// The shell's framebuffer becomes the back buffer through its surfaces; the device never
// deletes it, and destroying the pair falls back to the framebuffer bound at creation.
TEST_F(RecordingGLESTest, ShellSurfacesNameTheBackBufferFramebuffer)
{
    for (bool gles30 : {false, true})
    {
        auto device = MakeDevice(gles30);
        RenderSurfaceBase* color = gles30 ? CreateColorSurfaceGLES30(nullptr, 0, 77, 320, 200, true, 1, true)
                                          : CreateColorSurfaceGLES20(nullptr, 0, 77, 320, 200, true, 1, true);
        RenderSurfaceBase* depth = gles30 ? CreateDepthSurfaceGLES30(nullptr, 0, 78, 320, 200, true, 1, true)
                                          : CreateDepthSurfaceGLES20(nullptr, 0, 78, 320, 200, true, 1, true);
        (gles30 ? RegisterBackBufferFBOGLES30 : RegisterBackBufferFBOGLES20)(color, depth, 55);
        m_GL.ClearLog();
        (gles30 ? MakeBackBufferCurrentGLES30 : MakeBackBufferCurrentGLES20)(color, depth);
        EXPECT_EQ(device->GetBackBufferColorSurface()->width, 320);
        EXPECT_EQ(device->GetBackBufferDepthSurface()->height, 200);
        EXPECT_EQ(m_GL.Count("glGenFramebuffers"), 0);
        // OpenGL ES 2.0 binds on the next clear.
        device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBindFramebuffer", GL_FRAMEBUFFER, 55))) << gles30;

        // Drawing to the back buffer by its stand-ins reaches the shell's framebuffer.
        RenderSurfaceBase* target =
            device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
        RenderSurfaceBase* noDepth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
        device->SetRenderTargets(1, &target, noDepth, 0, 0);
        device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        m_GL.ClearLog();
        RenderSurfaceBase* back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
        device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBindFramebuffer", GL_FRAMEBUFFER, 55))) << gles30;

        m_GL.ClearLog();
        (gles30 ? DestroyColorSurfaceGLES30 : DestroyColorSurfaceGLES20)(color);
        (gles30 ? DestroyDepthSurfaceGLES30 : DestroyDepthSurfaceGLES20)(depth);
        EXPECT_THAT(m_GL.Log(), Not(Contains(GLCall("glDeleteFramebuffers", 1, 55))));
        EXPECT_EQ(m_GL.Count("glDeleteRenderbuffers"), gles30 ? 2 : 0);
        EXPECT_EQ(device->GetBackBufferColorSurface()->width, 320); // the stand-ins stay
        device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        for (RenderSurfaceBase* surface : {target, noDepth})
            device->DestroyRenderSurface(surface);
    }
}

namespace
{
int LastIndexOf(const std::vector<std::string>& log, const std::string& line)
{
    for (size_t i = log.size(); i-- > 0;)
        if (log[i] == line)
            return static_cast<int>(i);
    return -1;
}

// The name the `index`-th glGenFramebuffers of the log gave.
GLuint GeneratedFramebuffer(const std::vector<std::string>& log, int index)
{
    for (const std::string& line : log)
        if (line.rfind("glGenFramebuffers(1,", 0) == 0 && index-- == 0)
            return static_cast<GLuint>(std::stoul(line.substr(std::string("glGenFramebuffers(1,").size())));
    return 0;
}

// An OpenGL ES 2.0 context with explicit multisample resolve and framebuffer discards.
void ScriptAppleMultisampling(RecordingGLApi& gl)
{
    gl.strings[GL_EXTENSIONS] =
        "GL_APPLE_framebuffer_multisample GL_EXT_discard_framebuffer GL_OES_packed_depth_stencil";
    gl.entryPoints = {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE",
                      "glDiscardFramebufferEXT"};
    gl.integers[GL_MAX_SAMPLES_APPLE] = 4;
}
} // namespace

// OpenGL ES 2.0 resolves a multisampled target through GL_APPLE_framebuffer_multisample: the
// bound framebuffer is resolved into the destination's framebuffer, the multisampled colour
// dropped and the bound framebuffer bound again. Read-backs and grabs resolve the same way,
// into a temporary surface where they need one.
TEST_F(RecordingGLESTest, Gles20ResolvesMultisampledTargetsThroughTheAppleExtension)
{
    ScriptAppleMultisampling(m_GL);
    auto device = MakeDevice(false);
    ASSERT_TRUE(device->Caps().hasAppleMSAA);
    RenderSurfaceBase* msaa = device->CreateRenderColorSurface(0, 16, 16, 8, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 8, 2, 2, 0);
    EXPECT_EQ(msaa->samples, 4) << "the record holds what the render buffer got";
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glRenderbufferStorageMultisample", GL_RENDERBUFFER, 4, GL_RGBA8, 16, 16)));
    RenderSurfaceBase* resolved =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &msaa, depth, 0, 0);
    device->SetViewport(0, 0, 16, 16);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    const GLuint msaaFramebuffer = GeneratedFramebuffer(m_GL.Log(), 0);
    ASSERT_NE(msaaFramebuffer, 0u);
    // The recording table answers the binding the device made.
    m_GL.integers[GL_FRAMEBUFFER_BINDING] = static_cast<GLint>(msaaFramebuffer);

    m_GL.ClearLog();
    device->ResolveColorSurface(msaa, resolved);
    const GLuint resolvedFramebuffer = GeneratedFramebuffer(m_GL.Log(), 0);
    const std::vector<std::string>& log = m_GL.Log();
    const int draw =
        IndexOf(log, GLCall("glBindFramebuffer", GL_DRAW_FRAMEBUFFER_APPLE, resolvedFramebuffer));
    const int read = IndexOf(log, GLCall("glBindFramebuffer", GL_READ_FRAMEBUFFER_APPLE, msaaFramebuffer));
    const int resolve = IndexOf(log, "glResolveMultisampleFramebufferAPPLE()");
    const int discard =
        IndexOf(log, GLCall("glDiscardFramebufferEXT", GL_READ_FRAMEBUFFER_APPLE, 1, GL_COLOR_ATTACHMENT0));
    const int rebind = LastIndexOf(log, GLCall("glBindFramebuffer", GL_FRAMEBUFFER, msaaFramebuffer));
    ASSERT_GE(draw, 0);
    ASSERT_GE(read, 0);
    EXPECT_LT(draw, resolve);
    EXPECT_LT(read, resolve);
    EXPECT_LT(resolve, discard);
    EXPECT_LT(discard, rebind);

    // A source without a render buffer or a destination without a texture is refused.
    {
        LogCapture warnings;
        m_GL.ClearLog();
        device->ResolveColorSurface(resolved, resolved);
        device->ResolveColorSurface(msaa, msaa);
        EXPECT_EQ(warnings.Count(), 2u);
        EXPECT_TRUE(warnings.Contains(LogModeWarning, "RenderTexture: Resolving NULL buffers."));
        EXPECT_EQ(m_GL.Count("glResolveMultisampleFramebufferAPPLE"), 0);
    }

    // A read-back reads a resolved copy, which goes again with its framebuffer and texture.
    m_GL.ClearLog();
    Image pixels(16, 16, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 16, 16, 0, 0));
    const GLuint temporary = GeneratedFramebuffer(m_GL.Log(), 0);
    const int tempResolve = IndexOf(m_GL.Log(), "glResolveMultisampleFramebufferAPPLE()");
    const int readPixels =
        IndexOf(m_GL.Log(), GLCall("glReadPixels", 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE));
    const int back = LastIndexOf(m_GL.Log(), GLCall("glBindFramebuffer", GL_FRAMEBUFFER, msaaFramebuffer));
    const int gone = IndexOf(m_GL.Log(), GLCall("glDeleteFramebuffers", 1, temporary));
    ASSERT_GE(tempResolve, 0);
    EXPECT_LT(IndexOf(m_GL.Log(), GLCall("glBindFramebuffer", GL_FRAMEBUFFER, temporary)), readPixels);
    EXPECT_LT(tempResolve, readPixels);
    EXPECT_LT(readPixels, back);
    EXPECT_LT(back, gone);
    EXPECT_EQ(m_GL.Count("glDeleteTextures"), 1);

    // Grabbing the whole target resolves into the surface; a part goes through a copy.
    m_GL.ClearLog();
    device->GrabIntoRenderTexture(resolved, nullptr, 0, 0, 16, 16);
    EXPECT_EQ(m_GL.Count("glResolveMultisampleFramebufferAPPLE"), 1);
    EXPECT_EQ(m_GL.Count("glCopyTexSubImage2D"), 0);
    m_GL.ClearLog();
    device->GrabIntoRenderTexture(resolved, nullptr, 4, 4, 8, 8);
    EXPECT_EQ(m_GL.Count("glResolveMultisampleFramebufferAPPLE"), 1);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glCopyTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, 4, 4, 8, 8)));
    EXPECT_EQ(m_GL.Count("glDeleteFramebuffers"), 1);
    DestroyAfterLeaving(*device, {resolved, msaa, depth});

    // Without the extension nothing is multisampled and nothing resolved.
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_packed_depth_stencil";
    m_GL.entryPoints.clear();
    auto plain = MakeDevice(false);
    RenderSurfaceBase* single = plain->CreateRenderColorSurface(0, 16, 16, 4, 1, 2, 0, 0);
    RenderSurfaceBase* texture =
        plain->CreateRenderColorSurface(plain->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    EXPECT_EQ(single->samples, 1);
    EXPECT_EQ(m_GL.Count("glRenderbufferStorageMultisample"), 0);
    m_GL.ClearLog();
    plain->ResolveColorSurface(single, texture);
    EXPECT_EQ(m_GL.Count("glResolveMultisampleFramebufferAPPLE"), 0);
    plain->DestroyRenderSurface(single);
    plain->DestroyRenderSurface(texture);
}

namespace
{
std::string Prefix(const std::string& call)
{
    std::string prefix = call;
    prefix.back() = ',';
    return prefix;
}
} // namespace

// OpenGL ES 2.0 depth storage: 24 bits with stencil, 24 bits, or 16 bits (non-linear where the
// driver offers it), by the surface's depth format and the context's extensions.
TEST_F(RecordingGLESTest, Gles20DepthStorageFollowsTheFormatAndTheExtensions)
{
    const struct
    {
        const char* extensions;
        int depthFormat;
        GLenum renderBuffer;
        bool stencil;
    } cases[] = {{"GL_OES_packed_depth_stencil GL_OES_depth24", 2, GL_DEPTH24_STENCIL8_OES, true},
                 {"GL_OES_depth24", 2, GL_DEPTH_COMPONENT24_OES, false},
                 {"GL_NV_depth_nonlinear", 2, GL_DEPTH_COMPONENT16_NONLINEAR_NV, false},
                 {"", 2, GL_DEPTH_COMPONENT16, false},
                 {"GL_OES_packed_depth_stencil GL_OES_depth24", 1, GL_DEPTH_COMPONENT16, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.extensions) + " format " + std::to_string(c.depthFormat));
        m_GL.strings[GL_EXTENSIONS] = c.extensions;
        auto device = MakeDevice(false);
        RenderSurfaceBase* color =
            device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
        RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, c.depthFormat, 0);
        EXPECT_THAT(m_GL.Log(),
                    Contains(GLCall("glRenderbufferStorage", GL_RENDERBUFFER, c.renderBuffer, 8, 8)));
        m_GL.ClearLog();
        device->SetRenderTargets(1, &color, depth, 0, 0);
        device->Clear(kGfxClearDepth, kRed, 1.0f, 0);
        EXPECT_EQ(CountStartingWith(m_GL.Log(), Prefix(GLCall("glFramebufferRenderbuffer", GL_FRAMEBUFFER,
                                                              GL_DEPTH_ATTACHMENT))),
                  1);
        EXPECT_EQ(CountStartingWith(m_GL.Log(), Prefix(GLCall("glFramebufferRenderbuffer", GL_FRAMEBUFFER,
                                                              GL_STENCIL_ATTACHMENT))),
                  c.stencil ? 1 : 0);
        DestroyAfterLeaving(*device, {color, depth});
    }

    // A depth texture takes the unsized pair of its row, linear filters and, for a shadow map,
    // the comparison; unit 0 is left without it.
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_packed_depth_stencil GL_OES_depth_texture";
    auto device = MakeDevice(false);
    RenderSurfaceBase* shadow =
        device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 8, 1, 2, 2, 0x08);
    const std::vector<std::string>& log = m_GL.Log();
    EXPECT_THAT(log, Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL_OES, 8, 8,
                                     GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES)));
    EXPECT_THAT(log, Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)));
    EXPECT_THAT(log, Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE,
                                     GL_COMPARE_REF_TO_TEXTURE)));
    EXPECT_EQ(log.back(), GLCall("glBindTexture", GL_TEXTURE_2D, 0));
    device->DestroyRenderSurface(shadow);
}

// OpenGL ES 2.0 colour storage: unsized formats by code, render buffers only for the two
// formats every driver renders to, the default codes resolved by the device.
TEST_F(RecordingGLESTest, Gles20ColourSurfacesTakeTheUnsizedFormatOfTheirCode)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_packed_depth_stencil GL_OES_texture_half_float "
                                  "GL_EXT_color_buffer_half_float GL_EXT_texture_rg";
    auto device = MakeDevice(false);
    const struct
    {
        int format;
        GLenum pixelFormat, type;
    } cases[] = {{0, GL_RGBA, GL_UNSIGNED_BYTE},       {2, GL_RGBA, GL_HALF_FLOAT_OES},
                 {4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}, {13, GL_RG_EXT, GL_HALF_FLOAT_OES},
                 {16, GL_RED_EXT, GL_UNSIGNED_BYTE},   {7, GL_RGBA, GL_UNSIGNED_BYTE}};
    for (const auto& c : cases)
    {
        m_GL.ClearLog();
        RenderSurfaceBase* surface =
            device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, c.format, 0);
        ASSERT_NE(surface, nullptr) << c.format;
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, c.pixelFormat, 8, 8,
                                                c.pixelFormat, c.type)))
            << c.format;
        device->DestroyRenderSurface(surface);
    }
    // sRGB only changes format 0.
    m_GL.ClearLog();
    RenderSurfaceBase* srgb =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0x04);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_SRGB_ALPHA_EXT, 8, 8,
                                            GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE)));
    device->DestroyRenderSurface(srgb);
    // Formats the device does not render to are refused; a half-float render buffer too.
    EXPECT_EQ(device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 11, 0), nullptr);
    LogCapture log;
    EXPECT_EQ(device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, 2, 0), nullptr);
    EXPECT_TRUE(
        log.Contains(LogModeError, "RenderTexture: format 2 cannot be a render buffer on OpenGL ES 2.0"));
    device->MutableCaps().hasRenderToTexture = false;
    EXPECT_EQ(device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0), nullptr);
    EXPECT_EQ(device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 2, 0), nullptr);
}

// GL_EXT_multisampled_render_to_texture: a multisampled texture target is drawn through the
// extension's attachment and resolves itself; its depth must then be a render buffer.
TEST_F(RecordingGLESTest, Gles20MultisampledTexturesResolveThroughTheRenderToTextureExtension)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_EXT_multisampled_render_to_texture GL_OES_packed_depth_stencil "
                                  "GL_OES_depth_texture";
    m_GL.entryPoints = {"glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT"};
    m_GL.integers[GL_MAX_SAMPLES_EXT] = 4;
    auto device = MakeDevice(false);
    ASSERT_TRUE(device->Caps().hasMultiSampleRenderToTexture);
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 8, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 8, 2, 2, 0);
    RenderSurfaceBase* depthTexture =
        device->CreateRenderDepthSurface(device->CreateTextureID(), 16, 16, 1, 2, 2, 0);
    EXPECT_EQ(color->samples, 4);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, GL_RGBA,
                                            GL_UNSIGNED_BYTE)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glRenderbufferStorageMultisample", GL_RENDERBUFFER, 4,
                                            GL_DEPTH24_STENCIL8_OES, 16, 16)));
    const GLuint texture = static_cast<GLuint>(TextureIdMap::Query(color->textureID));

    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glFramebufferTexture2DMultisampleEXT", GL_FRAMEBUFFER,
                                            GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0, 4)));
    // Nothing to resolve by hand: a read-back reads the target as it is.
    m_GL.ClearLog();
    Image pixels(16, 16, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 16, 16, 0, 0));
    EXPECT_EQ(m_GL.Count("glGenFramebuffers"), 0);
    EXPECT_EQ(m_GL.Count("glReadPixels"), 1);

    // The depth texture beside the multisampled colour is not attached.
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depthTexture, 0, 0);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(CountStartingWith(
                  m_GL.Log(), Prefix(GLCall("glFramebufferTexture2D", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT))),
              0);
    EXPECT_EQ(m_GL.Count("glFramebufferTexture2DMultisampleEXT"), 1);

    // Each mip level is a target of its own, attached at its level.
    RenderSurfaceBase* single =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    const GLuint singleTexture = static_cast<GLuint>(TextureIdMap::Query(single->textureID));
    m_GL.ClearLog();
    device->SetRenderTargets(1, &single, depth, 2, 0);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    device->SetRenderTargets(1, &single, depth, 0, 0);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(m_GL.Count("glGenFramebuffers"), 2);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glFramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                            GL_TEXTURE_2D, singleTexture, 2)));
    DestroyAfterLeaving(*device, {color, depth, depthTexture, single});
}

namespace
{
void ScriptDiscards(RecordingGLApi& gl)
{
    gl.strings[GL_EXTENSIONS] = "GL_EXT_discard_framebuffer GL_OES_packed_depth_stencil";
    gl.entryPoints = {"glDiscardFramebufferEXT"};
}
} // namespace

// DiscardContents on OpenGL ES 2.0 flags the pending target: its contents are dropped when the
// target is left and, under the clear hint, cleared when it is bound again, once.
TEST_F(RecordingGLESTest, Gles20DiscardsWhenATargetIsLeftAndClearsWhenItIsBoundAgain)
{
    ScriptDiscards(m_GL);
    auto device = MakeDevice(false);
    ASSERT_TRUE(device->Caps().hasDiscardFramebuffer);
    ASSERT_TRUE(device->Caps().clearHint);
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface();
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 2, 0);
    RenderSurfaceBase* other =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    device->DiscardContents(color);
    device->DiscardContents(depth);
    device->DiscardContents(other); // not the pending target: only cleared when next bound

    m_GL.ClearLog();
    device->SetRenderTargets(1, &back, backDepth, 0, 0);
    EXPECT_THAT(m_GL.Log(),
                ElementsAre(GLCall("glDiscardFramebufferEXT", GL_FRAMEBUFFER, 3, GL_COLOR_ATTACHMENT0,
                                   GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT)));
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);

    // Bound again: cleared black (depth 1, stencil 0) before the caller's own clear.
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    const int hint = IndexOf(
        m_GL.Log(), GLCall("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    ASSERT_GE(hint, 0);
    EXPECT_LT(IndexOf(m_GL.Log(), GLCall("glClearColor", 0, 0, 0, 1)), hint);
    EXPECT_GT(IndexOf(m_GL.Log(), GLCall("glClear", GL_COLOR_BUFFER_BIT)), hint);
    // Once only.
    device->SetRenderTargets(1, &back, backDepth, 0, 0);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    EXPECT_EQ(m_GL.Count("glDiscardFramebufferEXT"), 0);
    EXPECT_EQ(m_GL.Count("glClear"), 1);

    // The surface that was not pending is not discarded, but cleared (colour only) when bound.
    m_GL.ClearLog();
    device->SetRenderTargets(1, &other, depth, 0, 0);
    device->Clear(kGfxClearDepth, kGreen, 1.0f, 0);
    EXPECT_EQ(m_GL.Count("glDiscardFramebufferEXT"), 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glClear", GL_COLOR_BUFFER_BIT)));

    // The clear on binding leaves the depth state the draw had set.
    device->DiscardContents(depth);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    DepthDescriptor test{};
    test.depthWrite = 1;
    test.depthFunc = 4;
    device->SetDepthState(device->CreateDepthState(test));
    m_GL.ClearLog();
    device->BeforeDrawCall(false);
    const int clear = IndexOf(m_GL.Log(), GLCall("glClear", GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    ASSERT_GE(clear, 0);
    EXPECT_GT(LastIndexOf(m_GL.Log(), GLCall("glEnable", GL_DEPTH_TEST)), clear);
    EXPECT_GT(LastIndexOf(m_GL.Log(), GLCall("glDepthFunc", GL_LEQUAL)), clear);

    // The window's own framebuffer discards its buffers by their own names.
    device->SetRenderTargets(1, &back, backDepth, 0, 0);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    device->DiscardContents(back);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDiscardFramebufferEXT", GL_FRAMEBUFFER, 1, GL_COLOR_EXT)));

    // Without the clear hint a discard only drops.
    device->MutableCaps().clearHint = false;
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    device->DiscardContents(color);
    device->SetRenderTargets(1, &back, backDepth, 0, 0);
    m_GL.ClearLog();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->BeforeDrawCall(false);
    EXPECT_EQ(m_GL.Count("glClear"), 0);
    device->SetRenderTargets(1, &back, backDepth, 0, 0);
    for (RenderSurfaceBase* surface : {color, depth, other})
        device->DestroyRenderSurface(surface);
}

// OpenGL ES 2.0: every frame starts by binding the back buffer, which is cleared as it is
// bound; the frame's end drops its depth.
TEST_F(RecordingGLESTest, Gles20FrameStartClearsTheBackBufferWhenItIsBound)
{
    ScriptDiscards(m_GL);
    auto device = MakeDevice(false);
    device->BeginFrame();
    EXPECT_TRUE(m_GL.Log().empty()) << "bound by the first draw, clear or read";
    device->BeforeDrawCall(false);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                                           GL_STENCIL_BUFFER_BIT)));
    m_GL.ClearLog();
    device->EndFrame();
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glDiscardFramebufferEXT", GL_FRAMEBUFFER, 2, GL_DEPTH_EXT,
                                               GL_STENCIL_EXT)));
}

// OpenGL ES 3.0 clears the whole back buffer as a frame starts, under the clear hint only, past
// any viewport and scissor, which it puts back.
TEST_F(RecordingGLESTest, Gles30FrameStartClearsTheWholeBackBuffer)
{
    auto device = MakeDevice(true);
    device->SetViewport(10, 20, 30, 40);
    device->SetScissorRect(1, 2, 3, 4);
    m_GL.ClearLog();
    device->BeginFrame();
    const auto& log = m_GL.Log();
    const int scissorOff = IndexOf(log, GLCall("glDisable", GL_SCISSOR_TEST));
    const int wide = IndexOf(log, GLCall("glViewport", 0, 0, 4096, 4096));
    const int clear =
        IndexOf(log, GLCall("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    const int back = IndexOf(log, GLCall("glViewport", 10, 20, 30, 40));
    const int scissorOn = IndexOf(log, GLCall("glEnable", GL_SCISSOR_TEST));
    ASSERT_GE(scissorOff, 0);
    EXPECT_LT(scissorOff, wide);
    EXPECT_LT(wide, clear);
    EXPECT_LT(clear, back);
    EXPECT_LT(back, scissorOn);
    EXPECT_THAT(log, Contains(GLCall("glClearColor", 0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_THAT(log, Contains(GLCall("glClearDepthf", 1.0f)));
    EXPECT_THAT(log, Contains(GLCall("glClearStencil", 0)));
    device->EndFrame();

    device->MutableCaps().clearHint = false;
    m_GL.ClearLog();
    device->BeginFrame();
    EXPECT_EQ(m_GL.Count("glClear"), 0);
    device->EndFrame();
}

// OpenGL ES 2.0 takes a framebuffer's attachments off before deleting it, and binds back what
// was bound.
TEST_F(RecordingGLESTest, Gles20DetachesAFramebuffersAttachmentsBeforeDeletingIt)
{
    auto device = MakeDevice(false);
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 1, 2, 2, 0);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    m_GL.ClearLog();
    device->DestroyRenderSurface(color);
    const auto& log = m_GL.Log();
    const int colorOff = IndexOf(
        log, GLCall("glFramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0));
    const int depthOff = IndexOf(
        log, GLCall("glFramebufferRenderbuffer", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0));
    const int stencilOff = IndexOf(
        log, GLCall("glFramebufferRenderbuffer", GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0));
    int remove = -1;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("glDeleteFramebuffers(1,", 0) == 0)
            remove = static_cast<int>(i);
    ASSERT_GE(colorOff, 0);
    ASSERT_GE(depthOff, 0);
    ASSERT_GE(stencilOff, 0);
    ASSERT_GE(remove, 0);
    EXPECT_LT(std::max({colorOff, depthOff, stencilOff}), remove);
    EXPECT_LT(IndexOf(log, GLCall("glBindFramebuffer", GL_FRAMEBUFFER, 0)), remove);
    device->DestroyRenderSurface(depth);
}

// OpenGL ES 2.0 never destroys a back-buffer surface through the engine's request (the shell
// releases its own), and forgets its state after every request; 3.0 destroys what it is given.
TEST_F(RecordingGLESTest, Gles20KeepsBackBufferSurfacesAndForgetsItsStateAfterEachDestroy)
{
    auto device = MakeDevice(false);
    RenderSurfaceBase* shell = CreateColorSurfaceGLES20(nullptr, 0, 77, 32, 32, true, 1, true);
    RenderSurfaceBase* standIn = device->GetBackBufferColorSurface();
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    for (RenderSurfaceBase** handle : {&shell, &standIn, &color})
    {
        m_GL.ClearLog();
        device->DestroyRenderSurface(*handle);
        EXPECT_EQ(*handle == nullptr, handle == &color);
        // What InvalidateState issues.
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDepthFunc", GL_NEVER)));
    }
    EXPECT_EQ(device->GetBackBufferColorSurface(), standIn);
    DestroyColorSurfaceGLES20(shell);

    auto gles30 = MakeDevice(true);
    RenderSurfaceBase* shell30 = CreateColorSurfaceGLES30(nullptr, 0, 0, 32, 32, true, 1, true);
    m_GL.ClearLog();
    gles30->DestroyRenderSurface(shell30);
    EXPECT_EQ(shell30, nullptr);
    EXPECT_EQ(m_GL.Count("glDepthFunc"), 0);
}

// On Mesa's OpenGL ES 2.0: the depth table's storage is what the driver makes (16 or 24 bits),
// the frame's first bind clears the back buffer, and a discarded target (dropped by the
// driver's discard, which Mesa offers) comes back cleared.
TEST_F(MesaGLESTest, Gles20DepthBitsAndClearsOnBindReachTheDriver)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    ASSERT_TRUE(device->Caps().hasDiscardFramebuffer);
    RenderSurfaceBase* color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
    for (int depthFormat : {1, 2})
    {
        RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, depthFormat, 0);
        device->SetRenderTargets(1, &color, depth, 0, 0);
        device->SetViewport(0, 0, 8, 8);
        device->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kRed, 1.0f, 0);
        GLint bits = 0, stencil = 0;
        GetRealGLApi().GetIntegerv(GL_DEPTH_BITS, &bits);
        GetRealGLApi().GetIntegerv(GL_STENCIL_BITS, &stencil);
        EXPECT_EQ(bits, depthFormat == 1 ? 16 : 24);
        if (device->Caps().hasPackedDepthStencil)
            EXPECT_EQ(stencil, depthFormat == 1 ? 0 : 8);
        DestroyAfterLeaving(*device, {depth});
    }

    // A red target discarded, left and bound again reads black.
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 2, 0);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->SetViewport(0, 0, 8, 8);
    device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    device->DiscardContents(color);
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    device->SetViewport(0, 0, 64, 64);
    device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    Image pixels(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 3, 3), kOpaqueGreen);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->SetViewport(0, 0, 8, 8);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 3, 3), 0xFF000000u);

    // The green back buffer is black again once a frame starts and binds it.
    device->BeginFrame();
    device->SetViewport(0, 0, 64, 64);
    ASSERT_TRUE(device->ReadbackImage(pixels, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(PixelAt(pixels, 3, 3), 0xFF000000u);
    device->EndFrame();
    DestroyAfterLeaving(*device, {color, depth});
}
