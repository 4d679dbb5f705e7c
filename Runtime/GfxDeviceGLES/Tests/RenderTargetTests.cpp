#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace
{
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};

struct TextureIds
{
    TextureIds() { TextureIdMap::Init(); }
    ~TextureIds() { TextureIdMap::Cleanup(); }
};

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

TEST_F(RecordingGLESTest, SameTargetTwiceBindsOnceAndDestroyingItFallsBackToTheBackBuffer)
{
    TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
    for (bool gles30 : {false, true})
    {
        auto device = MakeDevice(gles30);
        RenderSurfaceBase* noColor = device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, 1, 0);
        RenderSurfaceBase* depth =
            device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 8, 1, 2, 2, 0);
        device->SetRenderTargets(1, &noColor, depth, 0, 0);
        GfxBlendState opaque{};
        opaque.srcBlend = opaque.srcBlendAlpha = 1;
        opaque.renderTargetWriteMask = 15;
        m_GL.ClearLog();
        device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glColorMask", 0, 0, 0, 0))) << gles30;
        m_GL.ClearLog();
        device->Clear(kGfxClearColor | kGfxClearDepth, kGreen, 1.0f, 0);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glClear", GL_DEPTH_BUFFER_BIT))) << gles30;
        device->DestroyRenderSurface(noColor);
        device->DestroyRenderSurface(depth);
    }
}

TEST_F(MesaGLESTest, MultisampledSurfaceResolvesByBlit)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    TextureIds ids;
    auto device = MakeDevice(3);
    ASSERT_GE(device->Caps().maxSamples, 4);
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
    TextureIds ids;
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
        TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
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
    TextureIds ids;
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
    device->DestroyRenderSurface(resolved);
    device->DestroyRenderSurface(msaa);
    device->DestroyRenderSurface(depth);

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
