// Shader text parsed and built into a runtime shader on an OpenGL ES 2.0 recording device whose
// GLES programs all run, so the passes survive into the building and choosing of subshaders.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/shader-fuzz/ShaderFuzz.h"

#include <cstdarg>
#include <cstdlib>

namespace
{
class RunnableProgram : public GpuProgram
{
public:
    void Apply(const GpuProgramParameters&, const uint8_t*) override {}
};

GpuProgram* MakeRunnableProgram(const std::string&, GpuProgramCreationOutput& output)
{
    output.CreateParams();
    return new RunnableProgram;
}

// The console warnings of unsupported passes would flood the run.
int DropConsoleLine(int, const char*, va_list)
{
    return 0;
}

void InstallRunnablePrograms()
{
    RegisterGpuProgramFactory(kGpuProgramGLES, &MakeRunnableProgram);
}

// Once per process, through the start-up: the recording device, the programs that all run,
// the shader system without built-in shaders.
RecordingGfxDevice& StartDeviceOnce()
{
    static RecordingGfxDevice* s_Device = []
    {
        SetLogOutputHook(&DropConsoleLine);
        RegisterRecordingGfxDeviceStartup();
        StartupDriver::Register(StartupLevel::Graphics, "runnable programs", &InstallRunnablePrograms,
                                nullptr);
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        Zemra::RegisterShaderStartup(shaders);
        if (!StartupDriver::Run(StartupLevel::Graphics))
            std::abort();
        return GetStartedRecordingGfxDevice();
    }();
    return *s_Device;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingGfxDevice& device = StartDeviceOnce();
    const size_t states = device.GetStateObjectCount();
    const int result = FuzzShaderText(data, size);
    // The device's records and the states of the input's shader go with it: kept, they would
    // look like a leak to the fuzzer after every input.
    device.ClearLog();
    device.ReleaseStateObjectsFrom(states);
    return result;
}
