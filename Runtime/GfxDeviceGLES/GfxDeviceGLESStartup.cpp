#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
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
struct GLESStartupState
{
    GLESDeviceStartupOptions options;
    std::unique_ptr<EGLSurfacelessContext> context;
};

GLESStartupState& StartupState()
{
    static GLESStartupState state;
    return state;
}

void StartGLESContext()
{
    GLESStartupState& state = StartupState();
    const int32_t major = state.options.majorVersion == 3 ? 3 : 2;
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
    state.context = std::make_unique<EGLSurfacelessContext>();
    if (!state.context->Create(major, state.options.width, state.options.height))
    {
        PrintConsole("PlayerInitEngineGraphics: OpenGL ES %d.0 is unavailable: %s\n", major,
                     state.context->Error().c_str());
        state.context.reset();
        StartupDriver::Fail();
        return;
    }
    SetGLApi(&GetRealGLApi());
    RegisterGLESGfxDevices();
    SetGLESMainContext(state.context.get());
    SetSelectedRenderingAPI(major);
}

void StopGLESContext()
{
    GLESStartupState& state = StartupState();
    if (!state.context)
        return;
    SetGLESMainContext(nullptr);
    SetSelectedRenderingAPI(0);
    state.context->Destroy();
    state.context.reset();
    SetGLApi(nullptr);
}
} // namespace

void RegisterGLESDeviceStartup(const GLESDeviceStartupOptions& options)
{
    DeclareGLApiSeams();
    ZEMRA_DECLARE_SEAM(SetGLESMainContext, SeamKind::Required, StartupLevel::Graphics, &HasGLESMainContext,
                       "the OpenGL ES context step (the app framebuffer's context)");
    StartupState().options = options;
    StartupDriver::Register(StartupLevel::Graphics, "OpenGL ES context", &StartGLESContext, &StopGLESContext);
    RegisterGfxDeviceStartup();
}

bool ResizeGLESStartupSurface(int32_t width, int32_t height)
{
    GLESStartupState& state = StartupState();
    if (!state.context)
        return true;
    if (!state.context->Resize(width, height))
        return false;
    if (GfxDeviceGLES* device = GetCurrentGLESDevice())
        device->SetBackBufferFramebuffer(state.context->Framebuffer(), width, height);
    return true;
}
