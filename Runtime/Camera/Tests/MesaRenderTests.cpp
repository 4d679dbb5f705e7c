// A camera drawing a mesh with a material through the OpenGL ES 2.0 device on Mesa's
// software driver into the app's framebuffer; the frame is read back.

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"
#include "Runtime/Graphics/VideoTexture.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/shell/CameraCapture.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/render/MesaRenderFixture.h"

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
using RenderTesting::kMesaSize;
using RenderTesting::Mismatches;
using RenderTesting::Probe;
constexpr int kSize = kMesaSize;
} // namespace

// The probe comparison refuses a frame of the wrong size and probes outside the frame
// instead of reading past the pixels it was given.
TEST(MesaProbes, AFrameOfTheWrongSizeOrAProbeOutsideItIsAMismatch)
{
    const std::vector<Probe> probe = {{1, 1, {0, 0, 0, 0}}};
    const std::vector<std::string> tooSmall = Mismatches(std::vector<uint8_t>(16), probe);
    ASSERT_EQ(tooSmall.size(), 1u);
    EXPECT_EQ(tooSmall[0], "frame of 16 bytes instead of 16384 (64 x 64 RGBA)");
    EXPECT_EQ(Mismatches({}, {}).size(), 1u);

    const std::vector<uint8_t> frame(size_t(kMesaSize) * kMesaSize * 4, 0);
    EXPECT_TRUE(Mismatches(frame, probe).empty());
    const std::vector<std::string> outside =
        Mismatches(frame, {{64, 0, {0, 0, 0, 0}}, {0, -1, {0, 0, 0, 0}}});
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[0], "pixel (64,0) lies outside the frame");
}

// An orthographic camera of size 1 at the origin sees x and y in -1..1; the quad covers
// 0..1 in both, so it fills the top right quarter of the frame. The mesh's vertices are
// orange (255, 128, 0), the material's colour keeps green and blue only, so the quad
// comes out half green; the rest is the camera's solid blue.
TEST_F(MesaRenderTest, CameraDrawsAMeshWithAMaterialIntoTheAppFramebuffer)
{
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("main", 0, blue);
    const float cyan[4] = {0, 1, 1, 1};
    Material* material = NewTintedQuad(cyan);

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

// A camera with a 32 x 32 target texture draws the same quad into it while a screen camera
// that sees nothing clears the app framebuffer: the texture holds the quad, the frame only
// the screen camera's colour, and the texture keeps its pixels when bound again.
TEST_F(MesaRenderTest, CameraDrawsIntoItsTargetTextureAndLeavesTheFramebuffer)
{
    auto* target = static_cast<RenderTexture*>(Create(ClassID(RenderTexture)));
    target->SetWidth(32);
    target->SetHeight(32);
    target->SetDepthFormat(1);
    const float red[4] = {1, 0, 0, 1};
    Camera* offscreen = NewOrthographicCamera("offscreen", 0, red);
    offscreen->SetTargetTexture(target->GetInstanceID());

    Camera* screen = NewCamera("screen", 1);
    screen->SetClearFlags(kClearSolidColor);
    screen->SetCullingMask(0);
    const float blue[4] = {0, 0, 1, 1};
    screen->SetBackgroundColor(blue);

    const float cyan[4] = {0, 1, 1, 1};
    NewTintedQuad(cyan);

    UpdatePendingRenderers();
    GetGfxDevice().BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    ASSERT_TRUE(target->IsCreated());
    ASSERT_EQ(RenderTexture::GetActive(), target);
    std::vector<uint8_t> texture(32 * 32 * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 32, 32, texture.data()));
    GetRenderManager().RenderCameras();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    std::vector<uint8_t> frame(kSize * kSize * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kSize, kSize, frame.data()));
    GetGfxDevice().EndFrame();

    auto at = [](const std::vector<uint8_t>& image, int width, int x, int y)
    {
        const uint8_t* p = image.data() + (y * width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<int> green = {0, 128, 0, 255};
    for (auto [x, y] : {std::pair{24, 24}, std::pair{17, 30}, std::pair{30, 17}})
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(at(texture, 32, x, y)[k], green[k], 2) << x << "," << y;
    EXPECT_EQ(at(texture, 32, 8, 8), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(texture, 32, 8, 24), (std::vector<int>{255, 0, 0, 255}));
    for (auto [x, y] : {std::pair{48, 48}, std::pair{8, 8}, std::pair{63, 0}})
        EXPECT_EQ(at(frame, kSize, x, y), (std::vector<int>{0, 0, 255, 255})) << x << "," << y;

    ASSERT_TRUE(RenderTexture::SetActive(target));
    std::vector<uint8_t> again(32 * 32 * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 32, 32, again.data()));
    EXPECT_EQ(again, texture);
    (void)RenderTexture::SetActive(nullptr);
}

namespace
{
// One pass of a shader whose fragments are the current light's colour ("_LightColor0").
std::string LightColourPass(const char* lightMode, const char* blend)
{
    return std::string("Pass { Tags { \"LightMode\"=\"") + lightMode + "\" } " + blend +
           " Program \"vp\" { SubProgram \"gles gles3 \" { Bind \"vertex\" Vertex \"!!GLES\n"
           "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "uniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision mediump float;\n"
           "uniform lowp vec4 _LightColor0;\n"
           "void main() { gl_FragData[0] = vec4(_LightColor0.rgb, 1.0); }\n"
           "#endif\n"
           "\" } } Program \"fp\" { SubProgram \"gles gles3 \" { \"!!GLES\" } } }";
}
} // namespace

// The quad of the first test, lit: a dim red directional light is the base pass's main
// light, an important blue point light adds its own pass on top (additive blending).
TEST_F(MesaRenderTest, LitQuadAddsEachPixelLightsColour)
{
    Camera* camera = NewCamera("main", 0);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(kClearSolidColor);
    const float black[4] = {0, 0, 0, 1};
    camera->SetBackgroundColor(black);

    auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
    EXPECT_TRUE(shader->SetScript("Shader \"Test/LightColour\" { SubShader { " +
                                  LightColourPass("ForwardBase", "") +
                                  LightColourPass("ForwardAdd", "Blend One One") + " } }"));
    NewQuad("quad", NewMaterial(*shader, "lit"), Vector3f(0, 0, 5));

    auto newLight = [&](const char* name, int type, const Vector3f& position, const float color[4])
    {
        GameObject* go = NewGameObject(name, position);
        auto* light = Add<Light>(go, ClassID(Light));
        light->Reset();
        light->SetType(type);
        light->SetColor(color);
        light->SetEnabled(true);
        return light;
    };
    const float dimRed[4] = {0.5f, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    newLight("sun", Zemra::kLightDirectional, Vector3f(0, 0, 0), dimRed);
    newLight("lamp", kLightPoint, Vector3f(0.5f, 0.5f, 4.0f), blue)->SetRenderMode(kLightRenderImportant);

    const std::vector<uint8_t> frame = DrawFrame();
    for (const std::string& mismatch : Mismatches(
             frame, {{48, 48, {128, 0, 255, 255}}, {40, 56, {128, 0, 255, 255}}, {16, 16, {0, 0, 0, 255}}}))
        ADD_FAILURE() << mismatch;
}

// A webcam texture on the quad of the top right quarter, fed by the capture's test pattern at
// 64 x 64 (twice the quad's pixels): each new frame reaches the screen, the pattern's bars as
// the capture drew them, moved from one frame to the next.
TEST_F(MesaRenderTest, AWebCamTextureShowsEachNewFrameOfItsCapture)
{
    SettingsTesting::Set("camera.source", "pattern");
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("main", 0, blue);
    Material* material = NewMaterial(*NewBuiltinShader("Unlit/Transparent Colored"), "webcam");
    MeshRenderer* quad = NewQuad("quad", material, Vector3f(0, 0, 5));
    Mesh* mesh = quad->GetGameObject().QueryComponent<MeshFilter>()->GetSharedMeshPPtr();
    const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                  ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    mesh->SetColors(white, 4);
    auto* webcam = static_cast<WebCamTexture*>(Create(ClassID(WebCamTexture)));
    webcam->m_RequestedWidth = 64;
    webcam->m_RequestedHeight = 64;
    webcam->Play();
    ASSERT_TRUE(webcam->IsCreated());
    material->SetTexture(FastPropertyName::Init("_MainTex"), webcam, webcam->GetInstanceID());

    std::vector<std::vector<uint8_t>> shown;
    for (uint32_t frame = 0; frame < 2; ++frame)
    {
        PumpCameraCaptures();
        BaseVideoTexture::UpdateAllTextures();
        shown.push_back(DrawFrame());
        // Away from the frame-number strip, screen pixel x of the quad shows texels 2x and
        // 2x + 1, which always lie in one bar.
        std::vector<uint32_t> pattern;
        DrawCameraTestPattern(frame, 64, 64, pattern);
        std::vector<Probe> probes;
        for (int x = 0; x < 32; ++x)
        {
            const uint32_t bgra = pattern[size_t(32) * 64 + size_t(2 * x)];
            probes.push_back({32 + x, 48, {uint8_t(bgra >> 16), uint8_t(bgra >> 8), uint8_t(bgra), 255}});
        }
        for (const std::string& mismatch : Mismatches(shown.back(), probes))
            ADD_FAILURE() << "frame " << frame << ": " << mismatch;
    }
    EXPECT_NE(shown[0], shown[1]);
    webcam->Stop();
    SettingsTesting::Clear();
}
