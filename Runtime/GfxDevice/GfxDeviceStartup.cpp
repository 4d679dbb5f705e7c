#include "Runtime/GfxDevice/GfxDeviceStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace
{
bool s_MadeGfxDevice = false;

void StartGfxDevice()
{
    if (IsGfxDevicePresent())
        return;
    const int32_t api = GetSelectedRenderingAPI();
    if (GetRendererForRenderingAPI(api) == kGfxRendererNone)
    {
        SetGfxDevice(new NullGfxDevice());
        GetGraphicsCaps().UpdateHighEndFlag();
    }
    else if (!InitializeGfxDevice())
    {
        PrintConsole(
            "PlayerInitEngineGraphics: no graphics device could be made for rendering interface %d\n", api);
        StartupDriver::Fail();
        return;
    }
    s_MadeGfxDevice = true;
}

void StopGfxDevice()
{
    if (!s_MadeGfxDevice)
        return;
    s_MadeGfxDevice = false;
    if (IsGfxDevicePresent())
        GetGfxDevice().FinishRendering();
    ShutdownGfxDevice();
}
} // namespace

void RegisterGfxDeviceStartup()
{
    StartupDriver::Register(StartupLevel::Graphics, "graphics device", &StartGfxDevice, &StopGfxDevice);
}
