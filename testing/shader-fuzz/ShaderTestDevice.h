#pragma once
// A recording OpenGL ES 2.0 device with a fake program factory and the shader system
// started, for the tests of the shader, material and rendering areas.
//
// Program texts: "!!GLES" plus any of "unsupported" (the program cannot run) and
// "needs-vertex" (a fragment program of the type that needs a vertex program).

#include "testing/gfx-recording-device/RecordingGfxDevice.h"

namespace ShaderTesting
{
constexpr int kRendererGLES20 = 8;

RecordingGfxDevice* StartShaderTestDevice();
// Undoes the start and deletes the device.
void StopShaderTestDevice(RecordingGfxDevice* device);
} // namespace ShaderTesting
