#include "testing/shader-fuzz/ShaderTestDevice.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "base/Utilities/StartupDriver.h"

#include <string>

namespace ShaderTesting
{
namespace
{
class FakeProgram : public GpuProgram
{
public:
    FakeProgram(bool supported, int type)
    {
        m_NotSupported = !supported;
        m_ProgramType = type;
    }
    void Apply(const GpuProgramParameters&, const uint8_t*) override {}
};

GpuProgram* MakeFakeProgram(const std::string& text, GpuProgramCreationOutput& output)
{
    output.CreateParams();
    const bool needsVertex = text.find("needs-vertex") != std::string::npos;
    return new FakeProgram(text.find("unsupported") == std::string::npos, needsVertex ? 6 : 0);
}

void InstallFakePrograms()
{
    RegisterGpuProgramFactory(kGpuProgramGLES, &MakeFakeProgram);
}

void RemoveFakePrograms()
{
    RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
}
} // namespace

void RegisterShaderTestDeviceStartup(const ShaderStartupOptions& shaders)
{
    RegisterRecordingGfxDeviceStartup(kRendererGLES20);
    StartupDriver::Register(StartupLevel::Graphics, "shader test programs", &InstallFakePrograms,
                            &RemoveFakePrograms);
    Zemra::RegisterShaderStartup(shaders);
}

RecordingGfxDevice* StartShaderTestDevice()
{
    ShaderStartupOptions shaders;
    shaders.builtinShaders = false;
    RegisterShaderTestDeviceStartup(shaders);
    if (!StartupDriver::Run(StartupLevel::Graphics))
        return nullptr;
    return GetStartedRecordingGfxDevice();
}

void StopShaderTestDevice()
{
    StartupDriver::Shutdown();
}
} // namespace ShaderTesting
