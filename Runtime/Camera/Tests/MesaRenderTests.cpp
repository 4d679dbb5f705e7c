// A camera drawing a mesh with a material through the OpenGL ES 2.0 device on Mesa's
// software driver into the app's framebuffer; the frame is read back.

#include "Runtime/Camera/Tests/RenderFixture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Utilities/Log.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/gles/GLApi.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <vector>

// Mesa's software driver keeps a few small allocations of its shader compiler until
// the process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

using namespace Zemra;

namespace
{
constexpr int kSize = 64;

// Swallows the console lines of device creation (driver, version, extension list).
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

class MesaRenderTest : public RenderTest
{
protected:
    void SetUp() override
    {
        if (!m_Context.Create(2, kSize, kSize))
            GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << m_Context.Error();
        m_Started = true;
        RenderTest::SetUp();
        GetRenderManager().SetWindowRect(Rectf{0, 0, kSize, kSize});
    }
    void TearDown() override
    {
        if (m_Started)
            RenderTest::TearDown();
    }
    void StartDevice() override
    {
        SetGLApi(&GetRealGLApi());
        RegisterGLESGfxDevices();
        {
            LogCapture quiet; // the device reports its capabilities
            SetLogOutputHook(QuietConsole);
            m_Device.reset(CreateDeviceForRenderer(ShaderTesting::kRendererGLES20, false));
            SetLogOutputHook(nullptr);
        }
        PinLoadedGLDriver();
        ASSERT_TRUE(m_Device);
        SetGfxDevice(m_Device.get());
        ShaderLab::InitializeShaderLab();
        ShaderLab::GetShaderCaps() = ShaderLab::ShaderCaps();
        ShaderLab::GetPassRenderContext() = ShaderLab::PassRenderContext();
    }
    void StopDevice() override
    {
        ShaderLab::GetShadersDrawnWithErrorShader().clear();
        RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ShaderLab::ResetShaderLabForTests();
        SetGLApi(nullptr);
        m_Context.Destroy();
    }

    // A built-in shader read from its resource file.
    Shader* NewBuiltinShader(const char* name)
    {
        std::string text;
        const char* file = ShaderLab::FindBuiltinShaderFileName(name);
        EXPECT_TRUE(file && ShaderLab::ReadBuiltinResourceText(file, text)) << name;
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        shader->SetScript(text);
        return shader;
    }

    std::vector<uint8_t> DrawFrame()
    {
        UpdatePendingRenderers();
        m_Device->BeginFrame();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        std::vector<uint8_t> rgba(kSize * kSize * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, rgba.data()));
        return rgba;
    }

    EGLSurfacelessContext m_Context;
    std::unique_ptr<GfxDevice> m_Device;
    bool m_Started = false;
};

struct Probe
{
    int x, y; // from the bottom left
    uint8_t rgba[4];
};

// Probes that differ from the frame by more than rounding, as messages.
std::vector<std::string> Mismatches(const std::vector<uint8_t>& frame, const std::vector<Probe>& probes)
{
    std::vector<std::string> out;
    for (const Probe& probe : probes)
    {
        const uint8_t* got = frame.data() + (probe.y * kSize + probe.x) * 4;
        for (int k = 0; k < 4; ++k)
            if (std::abs(int(got[k]) - int(probe.rgba[k])) > 2)
                out.push_back("pixel (" + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                              ") channel " + std::to_string(k) + ": " + std::to_string(got[k]) +
                              " instead of " + std::to_string(probe.rgba[k]));
    }
    return out;
}
} // namespace

// An orthographic camera of size 1 at the origin sees x and y in -1..1; the quad covers
// 0..1 in both, so it fills the top right quarter of the frame. The mesh's vertices are
// orange (255, 128, 0), the material's colour keeps green and blue only, so the quad
// comes out half green; the rest is the camera's solid blue.
TEST_F(MesaRenderTest, CameraDrawsAMeshWithAMaterialIntoTheAppFramebuffer)
{
    Camera* camera = NewCamera("main", 0);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(kClearSolidColor);
    const float blue[4] = {0, 0, 1, 1};
    camera->SetBackgroundColor(blue);

    Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "tint");
    const float cyan[4] = {0, 1, 1, 1};
    material->SetColor(FastPropertyName::Init("_Color"), cyan);
    NewQuad("quad", material, Vector3f(0, 0, 5));

    const std::vector<uint8_t> frame = DrawFrame();
    const std::vector<Probe> probes = {{48, 48, {0, 128, 0, 255}}, {34, 62, {0, 128, 0, 255}},
                                       {62, 34, {0, 128, 0, 255}}, {16, 48, {0, 0, 255, 255}},
                                       {48, 16, {0, 0, 255, 255}}, {29, 29, {0, 0, 255, 255}}};
    for (const std::string& mismatch : Mismatches(frame, probes))
        ADD_FAILURE() << mismatch;

    // The next frame draws with the material's new colour: white keeps the vertex colour.
    const float white[4] = {1, 1, 1, 1};
    material->SetColor(FastPropertyName::Init("_Color"), white);
    for (const std::string& mismatch :
         Mismatches(DrawFrame(), {{48, 48, {255, 128, 0, 255}}, {16, 16, {0, 0, 255, 255}}}))
        ADD_FAILURE() << "second frame " << mismatch;
}
