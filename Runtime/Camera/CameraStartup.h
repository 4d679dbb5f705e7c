#pragma once
// Start-up of the rendering area: the camera, light, render texture, occlusion, renderer and
// scene-settings classes, with the game code's and the texture area's start-up below them.
// The device is the caller's choice, registered before (Runtime/GfxDevice/GfxDeviceStartup.h).

namespace Zemra
{
void RegisterCameraStartup();
} // namespace Zemra
