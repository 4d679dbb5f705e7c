#pragma once
// The device-independent part of a render surface. Devices derive their own surface
// records from it; the engine passes surfaces around as pointers to this part.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct RenderSurfaceBase
{
    RenderSurfaceBase() = default;
    RenderSurfaceBase(const RenderSurfaceBase&) = delete;
    RenderSurfaceBase& operator=(const RenderSurfaceBase&) = delete;
    virtual ~RenderSurfaceBase() = default;

    TextureID textureID = 0;
    int width = 0;
    int height = 0;
    int samples = 1;
    uint32_t flags = 0; // creation flags
    uint8_t colorSurface = 0;
    uint8_t backBuffer = 0;
};
