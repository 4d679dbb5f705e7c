#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"

#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "base/Utilities/Log.h"
#include "platform/gles/EGLSurfacelessContext.h"

#include <memory>

namespace
{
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
    GLESState* state = GetGLESState();
    if (state != nullptr && state->mainContext)
        return state->mainContext->MakeCurrent();
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        return true;
    if (state == nullptr)
    {
        ErrorString("OpenGL ES context could not be created: the OpenGL ES area is not started");
        return false;
    }
    state->ownContext = std::make_unique<EGLSurfacelessContext>();
    Status made = state->ownContext->Create(majorVersion, 640, 480);
    if (made)
        return true;
    ErrorString("OpenGL ES context could not be created: " + made.Error());
    state->ownContext.reset();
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
    if (GLESState* state = GetGLESState())
        state->mainContext = context;
}

bool HasGLESMainContext()
{
    const GLESState* state = GetGLESState();
    return state != nullptr && state->mainContext != nullptr;
}

namespace
{
EGLSurfacelessContext* MainOrOwnContext()
{
    const GLESState* state = GetGLESState();
    if (state == nullptr)
        return nullptr;
    return state->mainContext ? state->mainContext : state->ownContext.get();
}
} // namespace

bool MakeMainContextCurrentGLES()
{
    if (GetGLApi() && GetGLApi() != &GetRealGLApi())
        return true;
    EGLSurfacelessContext* context = MainOrOwnContext();
    return context && context->MakeCurrent();
}

void ClearCurrentContextGLES()
{
    if (GetGLApi() && GetGLApi() != &GetRealGLApi())
        return;
    if (EGLSurfacelessContext* context = MainOrOwnContext())
        context->ReleaseCurrent();
}
