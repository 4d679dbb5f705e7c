#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"
#include "base/Utilities/StartupDriver.h"

// Mesa's software driver keeps a few small allocations of its shader compiler until
// the process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

namespace
{
// Compiler diagnostics come as error messages too; they are results the code reads, not GL errors.
void FailOnGLError(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR_KHR && source != GL_DEBUG_SOURCE_SHADER_COMPILER_KHR)
        ADD_FAILURE() << "GL error (source 0x" << std::hex << source << "): " << message;
}
} // namespace

bool MesaGLESTest::StartContext(int majorVersion)
{
    Status made = m_Context.Create(majorVersion, 64, 64);
    m_ContextError = made.Error();
    if (!made)
        return false;
    EXPECT_TRUE(InstallGLDebugCallback(FailOnGLError, nullptr)) << "no GL_KHR_debug on this context";
    SetGLApi(&GetRealGLApi());
    return true;
}

void MesaGLESTest::TearDown()
{
    SetGLApi(nullptr);
    m_Context.Destroy();
}

std::unique_ptr<GfxDeviceGLES> MesaGLESTest::MakeDevice(int majorVersion)
{
    ConsoleCapture quiet;
    return std::unique_ptr<GfxDeviceGLES>(
        static_cast<GfxDeviceGLES*>(majorVersion == 3 ? CreateGfxDeviceGLES30() : CreateGfxDeviceGLES20()));
}

bool GLESStartupTest::StartDevices(int majorVersion)
{
    GLESDeviceStartupOptions options;
    options.majorVersion = majorVersion;
    options.width = options.height = 64;
    RegisterGLESDeviceStartup(options);
    bool started = false;
    {
        ConsoleCapture console;
        started = StartupDriver::Run(StartupLevel::Graphics);
        m_ContextError = console.Get();
    }
    if (!started)
    {
        EXPECT_NE(m_ContextError.find(" is unavailable: "), std::string::npos) << m_ContextError;
        return false;
    }
    EXPECT_TRUE(InstallGLDebugCallback(FailOnGLError, nullptr)) << "no GL_KHR_debug on this context";
    return true;
}

void GLESStartupTest::TearDown()
{
    StartupDriver::Shutdown();
}

GfxDeviceGLES& GLESStartupTest::StartedDevice()
{
    return dynamic_cast<GfxDeviceGLES&>(GetRealGfxDevice());
}

void ScriptContext(RecordingGLApi& gl, const char* renderer, const char* version, const char* extensions)
{
    gl.strings[GL_RENDERER] = renderer;
    gl.strings[GL_VENDOR] = "Vendor";
    gl.strings[GL_VERSION] = version;
    gl.strings[GL_EXTENSIONS] = extensions;
    gl.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 8;
    gl.integers[GL_MAX_TEXTURE_SIZE] = 4096;
    gl.integers[GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS] = 4;
}

void RecordingGLESTest::SetUp()
{
    ScriptContext(m_GL, "PowerVR SGX 543", "OpenGL ES 2.0 IMGSGX543-124.1", "GL_OES_packed_depth_stencil");
    SetGLApi(&m_GL);
}

void RecordingGLESTest::TearDown()
{
    SetGLApi(nullptr);
}

std::unique_ptr<GfxDeviceGLES> RecordingGLESTest::MakeDevice(bool gles30)
{
    ConsoleCapture quiet;
    auto device = std::unique_ptr<GfxDeviceGLES>(
        static_cast<GfxDeviceGLES*>(gles30 ? CreateGfxDeviceGLES30() : CreateGfxDeviceGLES20()));
    m_GL.ClearLog();
    return device;
}
