#pragma once
// Start-up of the OpenGL ES devices: the context whose app-owned framebuffer the device
// takes as its back buffer, the GL function table, the device and program factories, the
// selected rendering interface, then the device itself (Runtime/GfxDevice/GfxDeviceStartup.h).
// Call it before the areas that draw (shaders, textures, rendering) register theirs.

#include <cstdint>

struct GLESDeviceStartupOptions
{
    // 2: OpenGL ES 2.0; 3: OpenGL ES 3.0. A version above the highest the platform offers
    // (setting "gles.max_version", default 3) fails the start-up.
    int32_t majorVersion = 2;
    // The app framebuffer, pixels.
    int32_t width = 640;
    int32_t height = 480;
};

// Registers "OpenGL ES context" and "graphics device" at StartupLevel::Graphics. A context
// that cannot be made prints "PlayerInitEngineGraphics: OpenGL ES N.0 is unavailable: ..." and
// fails the start-up.
void RegisterGLESDeviceStartup(const GLESDeviceStartupOptions& options);
// Gives the started context's framebuffer (and the device's back buffer) a new size. True
// without a started context (nothing to resize); false, nothing changed, for a size the
// framebuffer cannot take.
[[nodiscard]] bool ResizeGLESStartupSurface(int32_t width, int32_t height);
