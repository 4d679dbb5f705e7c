#include "Runtime/GfxDeviceMetal/GfxDeviceMetalStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/metal/MetalApi.h"

namespace
{
GfxDevice* MakeMetalDevice(int, bool)
{
    return CreateGfxDeviceMetal();
}

GpuProgram* MakeMetalProgram(const std::string& text, GpuProgramCreationOutput&)
{
    return CreateGpuProgramMetal(text);
}

void StartMetalInterface()
{
    RegisterGfxDeviceFactory(kGfxRendererMetal, &MakeMetalDevice);
    RegisterGpuProgramFactory(kGpuProgramMetal, &MakeMetalProgram);
    SetSelectedRenderingAPI(4);
}

void StopMetalInterface()
{
    RegisterGpuProgramFactory(kGpuProgramMetal, nullptr);
    SetSelectedRenderingAPI(0);
}
} // namespace

void RegisterMetalDeviceStartup()
{
    RegisterMetalStateStartup();
    DeclareMetalShellSeams();
    ZEMRA_DECLARE_SEAM(SetMetalClearQuadFunction, SeamKind::Optional, StartupLevel::Objects,
                       &HasMetalClearQuadFunction,
                       "the rendering area's Camera class start-up (the clear shader's quad); empty: a clear "
                       "inside an open render pass draws nothing");
    (void)StartupDriver::Register(StartupLevel::Graphics, "Metal interface", &StartMetalInterface,
                                  &StopMetalInterface);
    RegisterGfxDeviceStartup();
}
