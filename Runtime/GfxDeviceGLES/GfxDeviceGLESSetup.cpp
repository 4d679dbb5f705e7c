#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"

#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "base/Utilities/Log.h"
#include "platform/gles/EGLSurfacelessContext.h"

#include <memory>

namespace
{
EGLSurfacelessContext* s_MainContext = nullptr;
std::unique_ptr<EGLSurfacelessContext> s_OwnContext;

GLApi& CurrentTable()
{
    if (!GetGLApi())
        SetGLApi(&GetRealGLApi());
    return *GetGLApi();
}

// Makes the main context current; only the real table needs one.
bool MakeMainContextCurrent(int majorVersion)
{
    if (GetGLApi() && GetGLApi() != &GetRealGLApi())
        return true;
    if (s_MainContext)
        return s_MainContext->MakeCurrent();
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        return true;
    s_OwnContext = std::make_unique<EGLSurfacelessContext>();
    if (s_OwnContext->Create(majorVersion, 640, 480))
        return true;
    ErrorString("OpenGL ES context could not be created: " + s_OwnContext->Error());
    s_OwnContext.reset();
    return false;
}

GfxDevice* CreateGLESDevice(int renderer, bool)
{
    const bool gles30 = renderer == kGfxRendererOpenGLES30;
    if (!MakeMainContextCurrent(gles30 ? 3 : 2))
        return nullptr;
    return gles30 ? CreateGfxDeviceGLES30() : CreateGfxDeviceGLES20();
}

GpuProgram* CreateGlslProgram(const std::string& text, GpuProgramCreationOutput& output)
{
    if (!GetCurrentGLESDevice())
        return nullptr;
    return new GlslGpuProgramGLES(text, output);
}
} // namespace

GfxDevice* CreateGfxDeviceGLES20()
{
    return new GfxDeviceGLES20(CurrentTable());
}

GfxDevice* CreateGfxDeviceGLES30()
{
    return new GfxDeviceGLES30(CurrentTable());
}

void RegisterGLESGfxDevices()
{
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, CreateGLESDevice);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, CreateGLESDevice);
    RegisterGpuProgramFactory(kGpuProgramGLES, CreateGlslProgram);
}

void SetGLESMainContext(EGLSurfacelessContext* context)
{
    s_MainContext = context;
}

bool HasGLESMainContext()
{
    return s_MainContext != nullptr;
}

void ReleaseGLESOwnContext()
{
    s_OwnContext.reset();
}

bool MakeMainContextCurrentGLES()
{
    if (GetGLApi() && GetGLApi() != &GetRealGLApi())
        return true;
    EGLSurfacelessContext* context = s_MainContext ? s_MainContext : s_OwnContext.get();
    return context && context->MakeCurrent();
}

void ClearCurrentContextGLES()
{
    if (GetGLApi() && GetGLApi() != &GetRealGLApi())
        return;
    if (EGLSurfacelessContext* context = s_MainContext ? s_MainContext : s_OwnContext.get())
        context->ReleaseCurrent();
}
