#pragma once
// What the OpenGL ES device area keeps while it runs: the device made last, the context the
// devices draw into (the shell's or the start-up step's), the context device creation made for
// itself when none was current, the start-up step's own context, what the skinned meshes
// share and the OpenGL ES 3.0 buffer pool. One object that the area's
// first step ("OpenGL ES state", at the core level) makes and its clean-up ends, with the
// contexts it still holds, so a second start finds nothing of the first. Main thread only.

#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/TransformFeedbackSkinningGLES.h"

#include <memory>

class EGLSurfacelessContext;
class GfxDeviceGLES;

struct GLESState
{
    GLESState();
    ~GLESState();
    GLESState(const GLESState&) = delete;
    GLESState& operator=(const GLESState&) = delete;

    // Null once it is gone.
    GfxDeviceGLES* currentDevice = nullptr;
    EGLSurfacelessContext* mainContext = nullptr;
    std::unique_ptr<EGLSurfacelessContext> ownContext;
    std::unique_ptr<EGLSurfacelessContext> startupContext;
    // The GL objects in it go with the device (ReleaseSkinningPrograms).
    SkinningSharedStateGLES skinning;
    // The buffers every OpenGL ES 3.0 device of the run draws from (DataBufferPoolGLES30::Get).
    // A device empties it as it goes, while its context still lives; what is left when the area
    // ends without a device's GL table belongs to a context already gone and goes without GL
    // calls. Last, so it goes before the contexts above.
    DataBufferPoolGLES30 bufferPool;
};

// Null while the area is not started.
GLESState* GetGLESState();
// Registers the step that makes and ends the state (the OpenGL ES start-up does; so does a test
// that drives a device it made itself, through GfxDeviceAreaScope).
void RegisterGLESStateStartup();
