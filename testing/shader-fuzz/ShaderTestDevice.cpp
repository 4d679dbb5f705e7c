#include "testing/shader-fuzz/ShaderTestDevice.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"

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
} // namespace

RecordingGfxDevice* StartShaderTestDevice()
{
    RecordingGfxDevice::Caps caps;
    caps.renderer = kRendererGLES20;
    auto* device = new RecordingGfxDevice(caps);
    SetGfxDevice(device);
    RegisterGpuProgramFactory(kGpuProgramGLES, &MakeFakeProgram);
    ShaderLab::InitializeShaderLab();
    ShaderLab::GetShaderCaps() = ShaderLab::ShaderCaps();
    ShaderLab::GetPassRenderContext() = ShaderLab::PassRenderContext();
    return device;
}

void StopShaderTestDevice(RecordingGfxDevice* device)
{
    ShaderLab::GetShadersDrawnWithErrorShader().clear();
    RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
    SetGfxDevice(nullptr);
    delete device;
    ShaderLab::CleanupShaderLab();
}
} // namespace ShaderTesting
