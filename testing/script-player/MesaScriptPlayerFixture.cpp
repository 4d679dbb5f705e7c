#include "testing/script-player/MesaScriptPlayerFixture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/gles/EGLSurfacelessContext.h"

// Mesa's software driver keeps a few small allocations of its shader compiler until the
// process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

namespace
{
void SetTestWindowRect()
{
    Zemra::GetRenderManager().SetWindowRect(
        Rectf{0.0f, 0.0f, float(MesaScriptPlayerTest::kFrameSize), float(MesaScriptPlayerTest::kFrameSize)});
}

// Compiler diagnostics come as error messages too; they are results the code reads, not GL errors.
void FailOnGLError(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR_KHR && source != GL_DEBUG_SOURCE_SHADER_COMPILER_KHR)
        ADD_FAILURE() << "GL error (source 0x" << std::hex << source << "): " << message;
}

// Every GL error the test's draws raise fails the test.
void WatchGLErrors()
{
    EXPECT_TRUE(InstallGLDebugCallback(FailOnGLError, nullptr)) << "no GL_KHR_debug on this context";
}
} // namespace

MesaScriptPlayerTest::MesaScriptPlayerTest() = default;
MesaScriptPlayerTest::~MesaScriptPlayerTest() = default;

void MesaScriptPlayerTest::SetUp()
{
    {
        EGLSurfacelessContext probe;
        if (Status made = probe.Create(2, kFrameSize, kFrameSize); !made)
            GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << made.Error();
    }
    m_Available = true;
    ScriptPlayerTest::SetUp();
    // The areas handed their internal calls in at the game-code level; the script runtime
    // started before them (once per process) takes them now.
    RegisterEngineInternalCalls();
}

void MesaScriptPlayerTest::TearDown()
{
    if (m_Available)
        ScriptPlayerTest::TearDown();
}

// The OpenGL ES 2.0 device over a 64 x 64 framebuffer and the graphics areas, through their
// start-up (the player makes the device at the graphics level).
void MesaScriptPlayerTest::SetUpGfxDevice()
{
    m_RegisterAreas = []
    {
        GLESDeviceStartupOptions gles;
        gles.majorVersion = 2;
        gles.width = kFrameSize;
        gles.height = kFrameSize;
        RegisterGLESDeviceStartup(gles);
        ShaderStartupOptions shaders;
        shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        Zemra::RegisterShaderStartup(shaders);
        Zemra::RegisterFontStartup();
        StartupDriver::Register(StartupLevel::Shell, "test screen", &SetTestWindowRect, nullptr);
        StartupDriver::Register(StartupLevel::Shell, "test GL errors", &WatchGLErrors, nullptr);
    };
}

std::vector<uint8_t> MesaScriptPlayerTest::DrawnFrame()
{
    std::vector<uint8_t> rgba(size_t(kFrameSize) * kFrameSize * 4);
    EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kFrameSize, kFrameSize, rgba.data()));
    return rgba;
}
