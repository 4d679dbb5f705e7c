#pragma once
// Start-up of the OpenGL ES devices at the graphics level: call before
// InitializeGfxDevice(). Registers the device factories for renderers 8 (OpenGL ES 2.0)
// and 11 (OpenGL ES 3.0) and the GLSL ES program factory.

class EGLSurfacelessContext;

void RegisterGLESGfxDevices();

// The context the devices draw into (the shell's), kept in the area's state (GLESState.h; set
// outside a run it keeps nothing). When none is set and no context is current, device creation
// makes its own surfaceless context of 640x480, which ends with the area's state.
void SetGLESMainContext(EGLSurfacelessContext* context);
[[nodiscard]] bool HasGLESMainContext();

// Thread ownership of the GL context: the main context (the shell's, else the one device
// creation made) becomes current on the calling thread, or no context is current there.
// Both do nothing while a recording table is in use.
[[nodiscard]] bool MakeMainContextCurrentGLES();
void ClearCurrentContextGLES();
