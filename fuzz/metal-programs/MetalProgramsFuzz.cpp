// Metal program texts as shader assets carry them: byte 0 bits 0-1 pick the text's prefix
// (0 "metal_vs\n", 1 "metal_fs\n", 2 none: the rest is the whole text) and bits 2-4 the fog
// variants asked for (modes 1 to 3); with prefix choice 3 the rest is compiled as a library
// and every function it lists is made. Programs compile on the stand-in device.

#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"
#include "fuzz/FuzzTarget.h"
#include "testing/StartupOrAbort.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MetalDevice* s_Device = []
    {
        // Once per process: the device areas' states, to the end of the process.
        Zemra::RegisterGfxDeviceStateStartup();
        RegisterMetalStateStartup();
        RunStartupOrAbort(StartupLevel::Core);
        auto* device = new MetalDevice();
        GetMetalModuleState().device = device;
        return device;
    }();
    FuzzInput input(data, size);
    const uint8_t choice = input.Take<uint8_t>();
    const std::string rest(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    if ((choice & 3) == 3)
    {
        std::string description;
        std::string reason;
        MetalLibrary* library = s_Device->NewLibraryWithSource(rest, &description, &reason);
        if (library != nullptr)
        {
            for (const MetalLibrary::Entry& entry : library->functions)
                MetalRelease(library->NewFunctionWithName(entry.name));
        }
        MetalRelease(library);
        return 0;
    }
    static const char* const kPrefixes[3] = {"metal_vs\n", "metal_fs\n", ""};
    std::unique_ptr<GpuProgramMetal> program(CreateGpuProgramMetal(kPrefixes[choice & 3] + rest));
    for (int mode = 1; mode <= 3; ++mode)
    {
        if ((choice >> (1 + mode)) & 1)
            (void)program->GetFunctionForFog(mode);
    }
    return 0;
}
