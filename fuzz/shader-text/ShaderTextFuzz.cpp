// Shader text parsed and built into a runtime shader on an OpenGL ES 2.0 recording device whose
// GLES programs all run, so the passes survive into the building and choosing of subshaders.
// Each input gets a fresh device and shader system, so what one input made (device states, the
// device's records, interned names) is gone before the next.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Utilities/Log.h"
#include "fuzz/FuzzTarget.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/shader-fuzz/ShaderFuzz.h"

#include <cstdarg>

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Hooked = []
    {
        RegisterGpuProgramFactory(kGpuProgramGLES, &MakeRunnableProgram);
        SetLogOutputHook(&DropConsoleLine);
        return true;
    }();
    (void)s_Hooked;
    RecordingGfxDevice device{RecordingGfxDevice::Caps()};
    SetGfxDevice(&device);
    const int result = FuzzShaderText(data, size);
    ShaderLab::ResetShaderLabForTests();
    SetGfxDevice(nullptr);
    return result;
}
