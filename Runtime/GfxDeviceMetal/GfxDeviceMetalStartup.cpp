#include "Runtime/GfxDeviceMetal/GfxDeviceMetalStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace
{
GfxDevice* MakeMetalDevice(int, bool)
{
    return CreateGfxDeviceMetal();
}

void StartMetalInterface()
{
    RegisterGfxDeviceFactory(kGfxRendererMetal, &MakeMetalDevice);
    SetSelectedRenderingAPI(4);
}

void StopMetalInterface()
{
    SetSelectedRenderingAPI(0);
}
} // namespace

void RegisterMetalDeviceStartup()
{
    (void)StartupDriver::Register(StartupLevel::Graphics, "Metal interface", &StartMetalInterface,
                                  &StopMetalInterface);
    RegisterGfxDeviceStartup();
}
