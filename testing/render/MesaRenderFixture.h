#pragma once
// The render fixture on a real OpenGL ES device (Mesa's software driver through EGL's
// surfaceless platform) drawing into a 64 x 64 app framebuffer, with the built-in shaders of
// the source tree and the quality manager of QualityRenderTest; frames are read back and
// compared at probe pixels. A test executable that uses it declares Mesa's leak
// suppressions itself (`__lsan_default_suppressions`, once per executable).

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Shader.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace RenderTesting
{
constexpr int kMesaSize = 64;

struct Probe
{
    int x, y; // from the bottom left
    uint8_t rgba[4];
};

// Probes that differ from the frame by more than `tolerance` in a channel, as messages. A
// frame that is not 64 x 64 RGBA, or a probe outside it, is a mismatch of its own.
inline std::vector<std::string> Mismatches(const std::vector<uint8_t>& frame,
                                           const std::vector<Probe>& probes, int tolerance = 2)
{
    constexpr size_t kFrameBytes = size_t(kMesaSize) * kMesaSize * 4;
    if (frame.size() != kFrameBytes)
        return {"frame of " + std::to_string(frame.size()) + " bytes instead of " +
                std::to_string(kFrameBytes) + " (64 x 64 RGBA)"};
    std::vector<std::string> out;
    for (const Probe& probe : probes)
    {
        if (probe.x < 0 || probe.x >= kMesaSize || probe.y < 0 || probe.y >= kMesaSize)
        {
            out.push_back("pixel (" + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                          ") lies outside the frame");
            continue;
        }
        const uint8_t* got = frame.data() + (probe.y * kMesaSize + probe.x) * 4;
        for (int k = 0; k < 4; ++k)
            if (std::abs(int(got[k]) - int(probe.rgba[k])) > tolerance)
                out.push_back("pixel (" + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                              ") channel " + std::to_string(k) + ": " + std::to_string(got[k]) +
                              " instead of " + std::to_string(probe.rgba[k]));
    }
    return out;
}

// A vertex and fragment program pair of a test shader, for both devices (GLSL ES 1.00 and
// 3.00): the vertex program passes the first texture coordinate on as `uv`; the fragment's
// value is `colour`, computed after `prelude` (statements) with `uniforms` declared, written in
// GLSL ES 1.00 (texture2D; the 3.00 form takes texture). `keywords` select the variant,
// `slots` name its textures ("SetTexture 0 [_MainTex] 2D").
inline std::string ProgramPair(const std::string& keywords, const std::string& slots,
                               const std::string& uniforms, const std::string& prelude,
                               const std::string& colour)
{
    auto program = [&](bool es3)
    {
        const std::string in = es3 ? "in" : "attribute", out = es3 ? "out" : "varying",
                          vin = es3 ? "in" : "varying";
        std::string fragment =
            prelude + " " + (es3 ? "_glesFragColor" : "gl_FragData[0]") + " = " + colour + ";";
        if (es3)
            for (size_t at = fragment.find("texture2D"); at != std::string::npos;
                 at = fragment.find("texture2D"))
                fragment.replace(at, 9, "texture");
        return std::string("SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" { " + keywords +
               " Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord " + slots + " \"" +
               (es3 ? "!!GLES3\n#version 300 es\n" : "!!GLES\n") + "#ifdef VERTEX\n" + in +
               " vec4 _glesVertex;\n" + in + " vec4 _glesMultiTexCoord0;\n" + out +
               " mediump vec2 uv;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; "
               "}\n"
               "#endif\n#ifdef FRAGMENT\nprecision mediump float;\n" +
               vin + " mediump vec2 uv;\n" + (es3 ? "out mediump vec4 _glesFragColor;\n" : "") + uniforms +
               "\nvoid main() { " + fragment + " }\n#endif\n\" }";
    };
    return program(false) + " " + program(true);
}

// The empty fragment programs that go with a ProgramPair (the vertex program text holds both).
inline std::string EmptyFragmentPrograms()
{
    return "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }";
}

// Swallows the console lines of device creation (driver, version, extension list).
inline int QuietConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace RenderTesting

class MesaRenderTest : public QualityRenderTest
{
protected:
    void SetUp() override
    {
        {
            EGLSurfacelessContext probe;
            if (Status made =
                    probe.Create(MajorVersion(), RenderTesting::kMesaSize, RenderTesting::kMesaSize);
                !made)
                GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << made.Error();
        }
        m_Started = true;
        {
            LogCapture quiet; // the device reports its capabilities
            SetLogOutputHook(RenderTesting::QuietConsole);
            QualityRenderTest::SetUp();
            SetLogOutputHook(nullptr);
        }
        Zemra::GetRenderManager().SetWindowRect(
            Rectf{0, 0, float(RenderTesting::kMesaSize), float(RenderTesting::kMesaSize)});
        // As the player's graphics start-up does: the built-in meshes and shaders by name, and
        // the built-in textures (the lights' attenuation ramp, the default textures). Made here,
        // after the start-up, because the object-model fixture sets the run-time ID counter
        // back once the start-up has run: objects the start-up made would share their IDs
        // with later ones.
        Zemra::GetBuiltinResourceManager().InitBuiltinResources();
        BuiltinTextures::Create();
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        // The pool's textures own device surfaces: they go while the device runs, as in the
        // player, whose objects are all destroyed before the areas stop.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        Zemra::GetBuiltinResourceManager().Clear();
        BuiltinTextures::Destroy();
        QualityRenderTest::TearDown();
    }
    // The OpenGL ES version of the device: 2 unless a test asks for 3.
    virtual int MajorVersion() const { return 2; }
    void RegisterDevice() override
    {
        GLESDeviceStartupOptions gles;
        gles.majorVersion = MajorVersion();
        gles.width = RenderTesting::kMesaSize;
        gles.height = RenderTesting::kMesaSize;
        RegisterGLESDeviceStartup(gles);
        Zemra::RegisterShaderStartup(BuiltinShaders());
        RegisterGraphicsClasses();
    }

    // A built-in shader read from its resource file.
    Shader* NewBuiltinShader(const char* name)
    {
        const char* file = ShaderLab::FindBuiltinShaderFileName(name);
        EXPECT_NE(file, nullptr) << name;
        Expected<std::string> text = ShaderLab::ReadBuiltinResourceText(file != nullptr ? file : "");
        EXPECT_TRUE(text) << name << ": " << text.Error();
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        (void)shader->SetScript(text ? *text : std::string());
        return shader;
    }

    // An orthographic camera of size 1 at the origin (it sees x and y in -1..1, looking down
    // +z) clearing to `background`.
    Zemra::Camera* NewOrthographicCamera(const char* name, float depth, const float background[4])
    {
        Zemra::Camera* camera = NewCamera(name, depth);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1);
        camera->SetClearFlags(Zemra::kClearSolidColor);
        camera->SetBackgroundColor(background);
        return camera;
    }
    // A quad over 0..1 in x and y at z = 5 drawn with "GUI/Text Shader": its orange vertices
    // (255, 128, 0) times `tint`, which the material answers.
    Material* NewTintedQuad(const float tint[4])
    {
        Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "tint");
        material->SetColor(FastPropertyName::Init("_Color"), tint);
        NewQuad("quad", material, Vector3f(0, 0, 5));
        return material;
    }

    // One frame of every screen camera, read back.
    std::vector<uint8_t> DrawFrame()
    {
        Zemra::UpdatePendingRenderers();
        GetGfxDevice().BeginFrame();
        Zemra::GetRenderManager().RenderCameras();
        GetGfxDevice().EndFrame();
        return ReadFrame();
    }
    std::vector<uint8_t> ReadFrame()
    {
        std::vector<uint8_t> rgba(RenderTesting::kMesaSize * RenderTesting::kMesaSize * 4);
        EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, RenderTesting::kMesaSize, RenderTesting::kMesaSize,
                                                     rgba.data()));
        return rgba;
    }

    bool m_Started = false;
};

// The same on the device of the test's parameter (2 or 3).
class MesaVersionTest : public MesaRenderTest, public ::testing::WithParamInterface<int>
{
protected:
    int MajorVersion() const override { return GetParam(); }
};
