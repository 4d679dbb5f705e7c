#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "testing/gl-faults/ForwardingGLApi.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

using ::testing::HasSubstr;

TEST_F(MesaGLESTest, BothDevicesAreCreatedOnMesaAndPrintTheirRendererLines)
{
    for (int version : {2, 3})
    {
        SCOPED_TRACE(version);
        START_MESA_CONTEXT_OR_SKIP(version);
        ConsoleCapture console;
        std::unique_ptr<GfxDevice> device(version == 3 ? CreateGfxDeviceGLES30() : CreateGfxDeviceGLES20());
        const GraphicsCapsGLES& caps = static_cast<GfxDeviceGLES&>(*device).Caps();
        EXPECT_THAT(console.Get(), HasSubstr("Renderer: " + caps.rendererString + "\n"));
        EXPECT_THAT(console.Get(), HasSubstr("Version:  OpenGL ES"));
        EXPECT_THAT(console.Get(), HasSubstr("GL_KHR_debug\n"));
        EXPECT_THAT(console.Get(), HasSubstr(version == 3 ? "Creating OpenGL ES 3.0 graphics device\n"
                                                          : "Creating OpenGLES2.0 graphics device\n"));
        EXPECT_EQ(device->GetRenderer(), version == 3 ? 11 : 8);
        EXPECT_TRUE(caps.isPvrGpu);
        EXPECT_GE(caps.maxTexImageUnits, 1);
        EXPECT_LE(caps.maxTexImageUnits, 32);
        EXPECT_GT(caps.maxTextureSize, 0);
        if (version == 3)
        {
            EXPECT_LE(caps.maxVertexAttributes, 11);
            EXPECT_TRUE(caps.hasUniformBuffers);
            EXPECT_LE(caps.maxMRTs, 4);
        }
        else
        {
            EXPECT_FALSE(caps.hasUniformBuffers);
            // What the context lists is used: the extension entry points come through EGL.
            const char* extensions = reinterpret_cast<const char*>(GetRealGLApi().GetString(GL_EXTENSIONS));
            EXPECT_EQ(caps.hasMapBuffer, HasExtensionWord(extensions, "GL_OES_mapbuffer"));
            EXPECT_EQ(caps.hasMapBufferRange, HasExtensionWord(extensions, "GL_EXT_map_buffer_range"));
            EXPECT_EQ(caps.hasDiscardFramebuffer, HasExtensionWord(extensions, "GL_EXT_discard_framebuffer"));
            EXPECT_EQ(caps.entryPoints.discardFramebuffer != nullptr, caps.hasDiscardFramebuffer);
            EXPECT_EQ(caps.entryPoints.mapBuffer != nullptr, caps.hasMapBuffer);
        }
        device.reset();
        TearDown();
    }
}

TEST(GLESCapsText, DriverVersionComesFromTheWordsAfterTheVersionNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"OpenGL ES 2.0 build 1.8@905891", "build 1.8@905891"},
        {"OpenGL ES 3.0 V@104.0 AU@ (GIT@I0)", "V@104.0 AU@ (GIT@I0)"},
        {"OpenGL 2.0 driver", "n/a"},
        {"OpenGL ES x2.0 driver", "n/a"},
        {"OpenGL ES 2.0", "n/a"},
        {"", "n/a"},
    };
    for (const auto& [version, driver] : cases)
        EXPECT_EQ(DriverVersionFromVersionText(version), driver) << version;
    EXPECT_EQ(VideoMemoryMBForPhysical(1000), 256.0f);
    EXPECT_EQ(VideoMemoryMBForPhysical(1024), 256.0f);
}

TEST_F(RecordingGLESTest, CapabilityLimitsAreClampedAsTheDevicesRead)
{
    // OpenGL ES 2.0: anisotropy only with its extension; 192 units clamp to 32, 0 to 1.
    m_GL.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 192;
    m_GL.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
    EXPECT_EQ(MakeDevice(false)->Caps().maxAnisoLevel, 1);
    EXPECT_EQ(MakeDevice(false)->Caps().maxTexUnits, 32);
    m_GL.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 0;
    EXPECT_EQ(MakeDevice(false)->Caps().maxTexImageUnits, 1);
    m_GL.strings[GL_EXTENSIONS] = "GL_EXT_texture_filter_anisotropic";
    auto withAniso = MakeDevice(false);
    EXPECT_TRUE(withAniso->Caps().hasAnisoFilter);
    EXPECT_EQ(withAniso->Caps().maxAnisoLevel, 16);

    // OpenGL ES 3.0: 8 colour attachments give 4 render targets, 16 attributes give 11.
    m_GL.integers[GL_MAX_COLOR_ATTACHMENTS] = 8;
    auto gles30 = MakeDevice(true);
    EXPECT_EQ(gles30->Caps().maxMRTs, 4);
    EXPECT_EQ(gles30->Caps().maxVertexAttributes, 11);
    EXPECT_EQ(MakeDevice(false)->Caps().maxVertexAttributes, 16);

    // Shader level: 20 on the 2.0 device, 30 on the 3.0 device.
    EXPECT_EQ(MakeDevice(false)->Caps().shaderLevel, 20);
    EXPECT_EQ(GetGraphicsCaps().shaderLevel, 20);
    EXPECT_EQ(MakeDevice(true)->Caps().shaderLevel, 30);
    EXPECT_EQ(GetGraphicsCaps().shaderLevel, 30);
}

TEST_F(RecordingGLESTest, VendorWordsOfTheRendererSetTheVendorFlags)
{
    const std::pair<const char*, bool GraphicsCapsGLES::*> cases[] = {
        {"Adreno (TM) 320", &GraphicsCapsGLES::isAdrenoGpu},
        {"Mali-400 MP", &GraphicsCapsGLES::isMaliGpu},
        {"NVIDIA Tegra 3", &GraphicsCapsGLES::isTegraGpu},
        {"Intel HD", &GraphicsCapsGLES::isIntelGpu},
    };
    for (const auto& [renderer, flag] : cases)
    {
        m_GL.strings[GL_RENDERER] = renderer;
        auto device = MakeDevice(false);
        EXPECT_TRUE(device->Caps().*flag) << renderer;
        EXPECT_TRUE(device->Caps().isPvrGpu) << renderer;
    }
    m_GL.strings[GL_RENDERER] = "Adreno (TM) 320";
    EXPECT_TRUE(MakeDevice(false)->Caps().fragmentHighPrecision);
    m_GL.strings[GL_RENDERER] = "Vivante GC1000";
    EXPECT_FALSE(MakeDevice(false)->Caps().fragmentHighPrecision);
    m_GL.strings.erase(GL_RENDERER);
    EXPECT_EQ(MakeDevice(false)->Caps().rendererString, "<unknown>");
}

TEST_F(RecordingGLESTest, TheDeviceNamesItselfInTheSharedCapabilities)
{
    m_GL.strings[GL_RENDERER] = "PowerVR SGX 543";
    m_GL.strings[GL_VENDOR] = "Imagination Technologies";
    m_GL.strings[GL_VERSION] = "OpenGL ES 2.0 IMGSGX543-73.1";
    for (bool gles30 : {false, true})
    {
        GetGraphicsCaps() = GraphicsCaps();
        auto device = MakeDevice(gles30);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.rendererString, "PowerVR SGX 543") << gles30;
        EXPECT_EQ(caps.vendorString, "Imagination Technologies") << gles30;
        EXPECT_EQ(caps.rendererVersion, "OpenGL ES 2.0 IMGSGX543-73.1") << gles30;
        EXPECT_EQ(caps.driverVersionString, "IMGSGX543-73.1") << gles30;
        EXPECT_EQ(caps.videoMemoryMB, device->Caps().videoMemoryMB) << gles30;
        EXPECT_GT(caps.videoMemoryMB, 0.0f) << gles30;
    }
}

// Both devices render into textures and into cube maps' faces (which point-light shadows need).
TEST_F(RecordingGLESTest, BothDevicesRenderIntoTexturesAndCubeMaps)
{
    for (bool gles30 : {false, true})
    {
        GetGraphicsCaps() = GraphicsCaps();
        auto device = MakeDevice(gles30);
        EXPECT_TRUE(GetGraphicsCaps().hasRenderToTexture) << gles30;
        EXPECT_TRUE(GetGraphicsCaps().hasRenderToCubemap) << gles30;
    }
}

// Texture code sizes textures by the shared record: a 2.0 device without the NPOT extension
// allows non-power-of-two textures only without mip maps and repeating wrap.
TEST_F(RecordingGLESTest, TheNPOTLevelReachesTheSharedCapabilities)
{
    struct Case
    {
        bool gles30;
        const char* extensions;
        int npot;
    };
    for (const Case& c : {Case{false, "", 1}, Case{false, "GL_OES_texture_npot", 2},
                          Case{false, "GL_ARB_texture_non_power_of_two", 2}, Case{true, "", 2}})
    {
        m_GL.strings[GL_EXTENSIONS] = c.extensions;
        GetGraphicsCaps() = GraphicsCaps();
        auto device = MakeDevice(c.gles30);
        EXPECT_EQ(device->Caps().npot, c.npot) << c.gles30 << " " << c.extensions;
        EXPECT_EQ(GetGraphicsCaps().npot, c.npot) << c.gles30 << " " << c.extensions;
    }
}

// A 2.0 device without depth textures says what it turns off: its extension list names no
// feature of the engine.
TEST_F(RecordingGLESTest, ADeviceWithoutDepthTexturesSaysThatShadowsAreOff)
{
    const char* kLine = "WARNING: the device renders into no depth textures (no GL_OES_depth_texture): "
                        "shadows and depth render textures are off\n";
    struct Case
    {
        bool gles30;
        const char* extensions;
        bool warned;
    };
    for (const Case& c : {Case{false, "", true}, Case{false, "GL_OES_depth_texture", false},
                          Case{false, "GL_GOOGLE_depth_texture", false}, Case{true, "", false}})
    {
        m_GL.strings[GL_EXTENSIONS] = c.extensions;
        GetGraphicsCaps() = GraphicsCaps();
        ConsoleCapture console;
        auto device = MakeDevice(c.gles30);
        EXPECT_EQ(GetGraphicsCaps().SupportsRenderTextureFormat(1), !c.warned)
            << c.gles30 << " " << c.extensions;
        EXPECT_EQ(console.Get().find(kLine) != std::string::npos, c.warned)
            << c.gles30 << " " << c.extensions;
    }
}

TEST_F(RecordingGLESTest, TextureFormatsTheDeviceCannotHoldAreReportedUnsupported)
{
    // ARGB4444 (2) is converted on both devices, 16-bit alpha-luminance (9) on the 2.0 device
    // only; RGBA32 (4) is held as it is.
    struct Case
    {
        bool gles30;
        bool argb4444, alphaLum16, rgba32;
    };
    for (const Case& c : {Case{false, false, false, true}, Case{true, false, true, true}})
    {
        GetGraphicsCaps() = GraphicsCaps();
        auto device = MakeDevice(c.gles30);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.SupportsTextureFormat(2), c.argb4444) << c.gles30;
        EXPECT_EQ(caps.SupportsTextureFormat(9), c.alphaLum16) << c.gles30;
        EXPECT_EQ(caps.SupportsTextureFormat(4), c.rgba32) << c.gles30;
    }
}

TEST_F(RecordingGLESTest, EntryPointsAreTrustedOnlyWithTheirExtension)
{
    m_GL.entryPoints = {"glAlphaFuncQCOM", "glDebugMessageControlKHR", "glDebugMessageCallbackKHR",
                        "glGenQueriesEXT", "glMapBufferRange"};
    auto without = MakeDevice(false);
    EXPECT_FALSE(without->Caps().hasAlphaTestQCOM);
    EXPECT_FALSE(without->Caps().hasDebugOutput);
    EXPECT_EQ(without->Caps().entryPoints.genQueries, nullptr);
    EXPECT_EQ(without->Caps().entryPoints.mapBufferRange, nullptr);

    m_GL.strings[GL_EXTENSIONS] = "GL_QCOM_alpha_test GL_KHR_debug GL_EXT_occlusion_query_boolean";
    auto with = MakeDevice(false);
    EXPECT_TRUE(with->Caps().hasAlphaTestQCOM);
    EXPECT_TRUE(with->Caps().hasDebugOutput);
    // Found under its suffixed name.
    EXPECT_NE(with->Caps().entryPoints.genQueries, nullptr);
    EXPECT_EQ(with->Caps().entryPoints.mapBufferRange, nullptr);
}

TEST_F(RecordingGLESTest, MultisamplePathsNeedBothEntryPoints)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_IMG_multisampled_render_to_texture";
    m_GL.integers[0x9135] = 4;
    m_GL.entryPoints = {"glRenderbufferStorageMultisampleIMG"};
    EXPECT_FALSE(MakeDevice(false)->Caps().hasMultiSample);
    m_GL.entryPoints.insert("glFramebufferTexture2DMultisampleIMG");
    auto device = MakeDevice(false);
    EXPECT_TRUE(device->Caps().hasMultiSampleRenderToTexture);
    EXPECT_EQ(device->Caps().maxSamplesEnum, 0x9135u);
    EXPECT_EQ(device->Caps().maxSamples, 4);
}

TEST_F(RecordingGLESTest, ProgramBinaryCacheIsOffForListedRenderersAndWithoutFormats)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_get_program_binary";
    m_GL.entryPoints = {"glGetProgramBinaryOES", "glProgramBinaryOES"};
    m_GL.integers[GL_NUM_PROGRAM_BINARY_FORMATS] = 0;
    EXPECT_FALSE(MakeDevice(false)->Caps().hasBinaryShader);
    m_GL.integers[GL_NUM_PROGRAM_BINARY_FORMATS] = 1;
    m_GL.strings[GL_RENDERER] = "Vivante GC1000";
    EXPECT_FALSE(MakeDevice(false)->Caps().hasBinaryShader);
    m_GL.strings[GL_RENDERER] = "Immersion GPU";
    EXPECT_FALSE(MakeDevice(false)->Caps().hasBinaryShader);
}

TEST_F(RecordingGLESTest, Gles20RenderFormatsComeFromFramebufferProbes)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_texture_float GL_EXT_texture_rg";
    m_GL.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
    auto refused = MakeDevice(false);
    EXPECT_FALSE(refused->Caps().supportsRenderTextureFormat[4]);
    // Float textures without float colour buffers: no float render format is probed.
    EXPECT_FALSE(refused->Caps().supportsRenderTextureFormat[11]);
    m_GL.framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    auto accepted = MakeDevice(false);
    EXPECT_TRUE(accepted->Caps().supportsRenderTextureFormat[4]);
    EXPECT_TRUE(accepted->Caps().supportsRenderTextureFormat[16]);
    EXPECT_FALSE(accepted->Caps().supportsRenderTextureFormat[11]);
}

TEST_F(RecordingGLESTest, ConstantBuffersAreKeyedByNameAndSizeApart)
{
    ConstantBuffersGLES buffers;
    buffers.Create(m_GL, 7, 64);
    buffers.Create(m_GL, 7, 64);
    EXPECT_EQ(buffers.Count(), 1);
    buffers.Create(m_GL, 7, 32);
    EXPECT_EQ(buffers.Count(), 2);
    // Packed into one word these two keys would be equal: (0x10000 | 16 << 16) == (0 | 17 << 16).
    buffers.Create(m_GL, 0x10000, 16);
    buffers.Create(m_GL, 0, 17);
    EXPECT_EQ(buffers.Count(), 4);
    EXPECT_EQ(m_GL.Count("glGenBuffers"), 4);
    EXPECT_EQ(buffers.FindIndex(0, 3, 17), 3);
    EXPECT_EQ(buffers.FindIndex(5, 0, 17), -1);

    buffers.UpdateBuffers(m_GL);
    EXPECT_EQ(m_GL.Count("glBindBufferBase"), 1);
    m_GL.ClearLog();
    const uint8_t zeros[16] = {};
    buffers.SetData(3, 0, zeros, 16);
    buffers.UpdateBuffers(m_GL);
    EXPECT_EQ(m_GL.Count("glBufferData"), 0) << "equal bytes leave the buffer clean";
    EXPECT_EQ(m_GL.Count("glBindBufferBase"), 0) << "bind point already holds the buffer";
    const float one = 1.0f;
    buffers.SetData(3, 4, &one, 4);
    buffers.SetData(3, 16, &one, 4); // past the end: refused
    buffers.UpdateBuffers(m_GL);
    EXPECT_EQ(m_GL.Count("glBufferData"), 1);

    // A copy the driver has no memory for is sent again at the next update, changed or not.
    buffers.SetData(3, 4, &zeros, 4);
    m_GL.refuseBufferData = 1;
    buffers.UpdateBuffers(m_GL);
    m_GL.ClearLog();
    buffers.UpdateBuffers(m_GL);
    EXPECT_EQ(m_GL.Count("glBufferData"), 1);
    m_GL.ClearLog();
    buffers.UpdateBuffers(m_GL);
    EXPECT_EQ(m_GL.Count("glBufferData"), 0);
    buffers.Release(m_GL);
    EXPECT_EQ(buffers.Count(), 0);
    EXPECT_EQ(m_GL.Count("glDeleteBuffers"), 4);
}

TEST(GLESExtensionWords, OnlyWholeWordsOfTheListCount)
{
    struct Case
    {
        const char* list;
        const char* word;
        bool found;
    };
    const Case cases[] = {
        {"GL_OES_mapbuffer", "GL_OES_mapbuffer", true},
        {"GL_A GL_OES_mapbuffer GL_B", "GL_OES_mapbuffer", true},
        {"GL_A GL_OES_mapbuffer", "GL_OES_mapbuffer", true},
        {"GL_OES_mapbuffer_range GL_A", "GL_OES_mapbuffer", false}, // a longer word
        {"XGL_OES_mapbuffer", "GL_OES_mapbuffer", false},           // a word ending in it
        {"GL_OES_mapbuffer_x GL_OES_mapbuffer", "GL_OES_mapbuffer", true},
        {"", "GL_OES_mapbuffer", false},
        {nullptr, "GL_OES_mapbuffer", false},
        // No name is no word, also where the list ends in a space as drivers' lists do.
        {"GL_A GL_B", "", false},
        {"GL_A GL_B ", "", false},
        {"GL_A GL_B", nullptr, false},
        // Two names are not one.
        {"GL_A GL_B GL_C", "GL_A GL_B", false},
        {"GL_A GL_B GL_C", "GL_B ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, HasExtensionWord(c.list, c.word))
            << (c.list ? c.list : "(null)") << " / " << (c.word ? c.word : "(null)");
}

namespace
{
// The real table, except that renderbuffer storage of one width is refused as a driver out of
// memory refuses it: no storage, GL_OUT_OF_MEMORY pending.
class RefusedStorageGLApi final : public ForwardingGLApi
{
public:
    RefusedStorageGLApi(GLApi& inner, int refusedWidth) : ForwardingGLApi(inner), m_RefusedWidth(refusedWidth)
    {
    }
    void RenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) override
    {
        if (w != m_RefusedWidth)
            m_Inner.RenderbufferStorage(target, format, w, h);
        else
            m_Pending = GL_OUT_OF_MEMORY;
    }
    GLenum GetError() override
    {
        const GLenum pending = std::exchange(m_Pending, GLenum(GL_NO_ERROR));
        return pending != GL_NO_ERROR ? pending : m_Inner.GetError();
    }

private:
    int m_RefusedWidth;
    GLenum m_Pending = GL_NO_ERROR;
};

// The app framebuffer's size and the size of each of its attachments.
std::vector<int> FramebufferSizes(const EGLSurfacelessContext& context)
{
    std::vector<int> sizes = {context.Width(), context.Height()};
    glBindFramebuffer(GL_FRAMEBUFFER, context.Framebuffer());
    for (GLenum attachment : {GLenum(GL_COLOR_ATTACHMENT0), GLenum(GL_DEPTH_ATTACHMENT)})
    {
        GLint name = 0, width = 0, height = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        sizes.push_back(width);
        sizes.push_back(height);
    }
    return sizes;
}
} // namespace

// A window grown past what the driver has memory for keeps the framebuffer it had: the resize is
// refused and the old size's storage is there to draw into, not a framebuffer without any.
TEST_F(MesaGLESTest, ResizeTheDriverHasNoMemoryForKeepsTheOldSize)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    ASSERT_TRUE(m_Context.Resize(96, 40));
    RefusedStorageGLApi refusing(GetRealGLApi(), 200);
    SetGLApi(&refusing);
    const bool resized = m_Context.Resize(200, 100);
    SetGLApi(&GetRealGLApi());
    EXPECT_FALSE(resized);
    EXPECT_EQ(FramebufferSizes(m_Context), (std::vector<int>{96, 40, 96, 40, 96, 40}));
    glBindFramebuffer(GL_FRAMEBUFFER, m_Context.Framebuffer());
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The app framebuffer (colour, depth and stencil) follows the window: new storage of the asked
// size, the renderbuffer the device had bound still bound, and sizes it cannot have refused with nothing
// changed.
TEST_F(MesaGLESTest, ResizingTheFramebufferKeepsTheBoundRenderbuffer)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    GLuint own = 0;
    glGenRenderbuffers(1, &own);
    glBindRenderbuffer(GL_RENDERBUFFER, own);
    ASSERT_TRUE(m_Context.Resize(96, 40));
    EXPECT_EQ(96, m_Context.Width());
    EXPECT_EQ(40, m_Context.Height());
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(own), bound);

    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    EXPECT_FALSE(m_Context.Resize(0, 40));
    EXPECT_FALSE(m_Context.Resize(96, -1));
    EXPECT_FALSE(m_Context.Resize(largest + 1, 40));
    EXPECT_EQ(96, m_Context.Width());
    EXPECT_EQ(40, m_Context.Height());

    glBindFramebuffer(GL_FRAMEBUFFER, m_Context.Framebuffer());
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    for (GLenum attachment :
         {GLenum(GL_COLOR_ATTACHMENT0), GLenum(GL_DEPTH_ATTACHMENT), GLenum(GL_STENCIL_ATTACHMENT)})
    {
        GLint name = 0, width = 0, height = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        ASSERT_NE(0, name) << attachment;
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        EXPECT_EQ(96, width) << attachment;
        EXPECT_EQ(40, height) << attachment;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &own);
}

// Mesa's softpipe driver speaks EGL 1.4, without the debug-context attribute: both versions'
// contexts are still made there. The driver is chosen when a process first initialises its
// display, so each context is made in a process of its own started with the driver named.
TEST(SoftpipeContextTest, BothVersionsAreMadeOnAnEGL14Display)
{
    if (!HasExtensionWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        GTEST_SKIP() << "EGL has no surfaceless platform";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* before = std::getenv("GALLIUM_DRIVER");
    const std::string kept = before != nullptr ? before : "";
    setenv("GALLIUM_DRIVER", "softpipe", 1);
    for (int version : {2, 3})
    {
        SCOPED_TRACE(version);
        EXPECT_EXIT(
            {
                EGLSurfacelessContext context;
                const Status made = context.Create(version, 16, 16);
                const char* renderer =
                    made ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
                std::fprintf(stderr, "%s\n", made ? (renderer ? renderer : "?") : made.Error().c_str());
                std::_Exit(made ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "softpipe");
    }
    if (before != nullptr)
        setenv("GALLIUM_DRIVER", kept.c_str(), 1);
    else
        unsetenv("GALLIUM_DRIVER");
}

// Pinning the driver as a context goes walks the loaded libraries; another thread loading and
// unloading a library meanwhile (a sound library's device watch does so every second) must not
// leave the two waiting on each other. Each walk runs in a process of its own with a watchdog.
TEST(GLDriverPinTest, PinningWhileAnotherThreadLoadsLibrariesEnds)
{
    if (!HasExtensionWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        GTEST_SKIP() << "EGL has no surfaceless platform";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EGLSurfacelessContext context;
            if (!context.Create(2, 16, 16))
                std::_Exit(2);
            std::atomic<bool> stop{false};
            std::thread loader(
                [&stop]
                {
                    while (!stop.load())
                        if (void* library = dlopen("libutil.so.1", RTLD_NOW | RTLD_LOCAL))
                            dlclose(library);
                });
            std::thread watchdog(
                []
                {
                    std::this_thread::sleep_for(std::chrono::seconds(20));
                    std::fprintf(stderr, "the walk and the loader wait on each other\n");
                    std::_Exit(3);
                });
            watchdog.detach();
            for (int i = 0; i < 200; ++i)
                PinLoadedGLDriverLibraries();
            stop = true;
            loader.join();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A player that ended while it wrote a program binary left "<name>.bin.tmp<its process number>"
// in the cache folder, which nothing would ever take again; the next device removes the files of
// writers that are gone and keeps a running writer's (two players may share the folder).
TEST_F(RecordingGLESTest, ProgramBinaryTemporariesOfEndedPlayersAreRemoved)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gles-abandoned-" + std::to_string(getpid()));
    const std::filesystem::path folder = root / "zemra" / "ZemraShaderCache";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string kept = "1f.bin", ours = "2f.bin.tmp" + std::to_string(getpid()),
                      abandoned = "3f.bin.tmp" + std::to_string(ended);
    for (const std::string& name : {kept, ours, abandoned})
        std::ofstream(folder / name) << "binary";

    const char* previous = getenv("XDG_CACHE_HOME");
    const std::string restore = previous != nullptr ? previous : "";
    setenv("XDG_CACHE_HOME", root.c_str(), 1);
    m_GL.strings[GL_EXTENSIONS] = "GL_OES_get_program_binary";
    m_GL.entryPoints = {"glGetProgramBinaryOES", "glProgramBinaryOES"};
    m_GL.integers[GL_NUM_PROGRAM_BINARY_FORMATS] = 1;
    const bool cacheOn = MakeDevice(false)->Caps().hasBinaryShader;
    if (previous != nullptr)
        setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");

    EXPECT_TRUE(cacheOn);
    EXPECT_TRUE(std::filesystem::exists(folder / kept));
    EXPECT_TRUE(std::filesystem::exists(folder / ours)) << "a running writer's file stays";
    EXPECT_FALSE(std::filesystem::exists(folder / abandoned)) << "an ended writer's file is removed";
    std::filesystem::remove_all(root);
}
