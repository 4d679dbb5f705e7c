#pragma once
// The shader test device through the start-up driver: a recording OpenGL ES 2.0 device with a
// fake program factory, and the shader system started on it, for the tests of the shader,
// material and rendering areas.
//
// Program texts: "!!GLES" plus any of "unsupported" (the program cannot run) and
// "needs-vertex" (a fragment program of the type that needs a vertex program).

#include "Runtime/Shaders/ShaderStartup.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

namespace ShaderTesting
{
constexpr int kRendererGLES20 = 8;

// Registers the recording device (RegisterRecordingGfxDeviceStartup), "shader test programs"
// at the graphics level (the fake program factory; removed at clean-up) and the shader system
// with `shaders` (RegisterShaderStartup). A fixture runs the driver up to the graphics level.
void RegisterShaderTestDeviceStartup(const ShaderStartupOptions& shaders);
// For a fixture without a driver run of its own: registers the device and the shader system
// without built-in shaders, runs the driver up to the graphics level and answers the device.
RecordingGfxDevice* StartShaderTestDevice();
// Every started step stops (the device, the shader system, the object model).
void StopShaderTestDevice();
} // namespace ShaderTesting
