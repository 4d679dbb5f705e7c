#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/gles/GLApi.h"

#include <memory>

namespace
{
constexpr const char* kGLESContextStep = "OpenGL ES context";

// The registration's options, kept with the run until its step runs.
GLESDeviceStartupOptions& StartupOptions()
{
    return StartupDriver::RunValue<GLESDeviceStartupOptions>(kGLESContextStep);
}

void StartGLESContext()
{
    const GLESDeviceStartupOptions& options = StartupOptions();
    GLESState* state = GetGLESState();
    const int32_t major = options.majorVersion == 3 ? 3 : 2;
    // The highest version the platform offers (a phone with OpenGL ES 2.0 only: 2).
    const int64_t offered = Settings::GetInt("gles.max_version", 3);
    if (major > offered)
    {
        PrintConsole("PlayerInitEngineGraphics: OpenGL ES %d.0 is unavailable: the platform offers OpenGL ES "
                     "%lld.0 at most (setting gles.max_version)\n",
                     major, static_cast<long long>(offered));
        StartupDriver::Fail();
        return;
    }
    state->startupContext = std::make_unique<EGLSurfacelessContext>();
    if (Status made = state->startupContext->Create(major, options.width, options.height); !made)
    {
        PrintConsole("PlayerInitEngineGraphics: OpenGL ES %d.0 is unavailable: %s\n", major,
                     made.Error().c_str());
        state->startupContext.reset();
        StartupDriver::Fail();
        return;
    }
    SetGLApi(&GetRealGLApi());
    RegisterGLESGfxDevices();
    SetGLESMainContext(state->startupContext.get());
    SetSelectedRenderingAPI(major);
}

void StopGLESContext()
{
    GLESState* state = GetGLESState();
    if (state == nullptr || !state->startupContext)
        return;
    SetGLESMainContext(nullptr);
    SetSelectedRenderingAPI(0);
    state->startupContext->Destroy();
    state->startupContext.reset();
    SetGLApi(nullptr);
}
} // namespace

void RegisterGLESDeviceStartup(const GLESDeviceStartupOptions& options)
{
    DeclareGLApiSeams();
    ZEMRA_DECLARE_SEAM(SetGLESMainContext, SeamKind::Required, StartupLevel::Graphics, &HasGLESMainContext,
                       "the OpenGL ES context step (the app framebuffer's context)");
    RegisterGLESStateStartup();
    StartupOptions() = options;
    StartupDriver::Register(StartupLevel::Graphics, kGLESContextStep, &StartGLESContext, &StopGLESContext);
    RegisterGfxDeviceStartup();
}

bool ResizeGLESStartupSurface(int32_t width, int32_t height)
{
    GLESState* state = GetGLESState();
    if (state == nullptr || !state->startupContext)
        return true;
    if (!state->startupContext->Resize(width, height))
        return false;
    if (GfxDeviceGLES* device = GetCurrentGLESDevice())
        device->SetBackBufferFramebuffer(state->startupContext->Framebuffer(), width, height);
    return true;
}
