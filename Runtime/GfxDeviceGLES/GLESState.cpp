#include "Runtime/GfxDeviceGLES/GLESState.h"

#include "base/Utilities/AreaState.h"
#include "platform/gles/EGLSurfacelessContext.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
GLESState* gGLESState = nullptr;
using GLESStateSteps = AreaStateSteps<GLESState, gGLESState>;
} // namespace

GLESState::GLESState() = default;
GLESState::~GLESState()
{
    if (!bufferPool.HasGL())
        bufferPool.ReleaseAll();
}

GLESState* GetGLESState()
{
    return gGLESState;
}

void RegisterGLESStateStartup()
{
    GLESStateSteps::Register(StartupLevel::Core, "OpenGL ES state");
}
