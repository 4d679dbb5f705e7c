#pragma once
// Start-up of the Metal device: the factory for renderer 16 and the selected rendering
// interface (4), then the graphics device itself (Runtime/GfxDevice/GfxDeviceStartup.h).
// The shell fills GetMetalShell() (platform/metal) with its device and queue first.

void RegisterMetalDeviceStartup();
