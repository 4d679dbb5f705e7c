// What a camera renders into besides its target: the high-dynamic-range decision and the
// grab format it picks, and the depth texture of the deferred path, on the recording device.

#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

using Zemra::Camera;
using Zemra::GetRenderManager;

namespace
{
class CameraTextureModeTest : public QualityRenderTest
{
protected:
    void SetUp() override
    {
        QualityRenderTest::SetUp();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().maxRenderTextureSize = 2048;
    }
    // The colour format of the texture the last grab pass of a render bound to "_GrabTexture".
    int GrabFormatOfOneRender()
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        EXPECT_TRUE(shader->SetScript("Shader \"Test/Grab\" { SubShader { GrabPass { } " +
                                      RenderTesting::ProgramPass() + " } }"));
        NewQuad("q", NewMaterial(*shader, "grab"), Vector3f(0, 0, 5));
        Zemra::UpdatePendingRenderers();
        GetRenderManager().RenderCameras();
        const ShaderLab::TexEnv* slot =
            ShaderLab::GetGlobalShaderProperties()->FindTexEnvValue(FastPropertyName::Init("_GrabTexture"));
        auto* texture = slot ? dynamic_cast<RenderTexture*>(slot->m_UserTexture) : nullptr;
        return texture ? texture->GetColorFormat() : -1;
    }
};
} // namespace

TEST_F(CameraTextureModeTest, HdrNeedsTheDeviceFormatAndNoForwardMultisampling)
{
    const int hdrFormat = device->GetDefaultHDRRenderTextureFormat();
    struct Case
    {
        bool hdr;
        int antiAliasing;
        int path;
        bool formatSupported;
        bool expected;
    };
    for (const Case& c :
         {Case{false, 0, 1, true, false}, Case{true, 0, 1, true, true}, Case{true, 4, 1, true, false},
          Case{true, 4, 2, true, true}, Case{true, 0, 1, false, false}})
    {
        Camera* camera = NewCamera("c", 0);
        camera->SetHDR(c.hdr);
        camera->SetRenderingPath(c.path);
        GetGraphicsCaps().hasHighEndGfx = c.path == 2;
        Level().antiAliasing = c.antiAliasing;
        GetGraphicsCaps().unsupportedRenderTextureFormats = c.formatSupported ? 0u : (1u << hdrFormat);
        EXPECT_EQ(camera->CalculateUsingHDR(), c.expected)
            << c.hdr << " aa " << c.antiAliasing << " path " << c.path << " supported " << c.formatSupported;
        camera->SetEnabled(false);
    }
}

TEST_F(CameraTextureModeTest, HdrCameraGrabsIntoTheHdrFormat)
{
    Camera* camera = NewCamera("c", 0);
    camera->SetHDR(true);
    EXPECT_EQ(GrabFormatOfOneRender(), device->GetDefaultHDRRenderTextureFormat());
    EXPECT_TRUE(camera->GetUsingHDR());

    camera->SetHDR(false);
    GetRenderManager().RenderCameras();
    const ShaderLab::TexEnv* slot =
        ShaderLab::GetGlobalShaderProperties()->FindTexEnvValue(FastPropertyName::Init("_GrabTexture"));
    auto* texture = dynamic_cast<RenderTexture*>(slot->m_UserTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->GetColorFormat(), device->GetDefaultHDRRenderTextureFormat());
    EXPECT_FALSE(camera->GetUsingHDR());
}

TEST_F(CameraTextureModeTest, LoadWarnsWhenHdrCannotBeMet)
{
    Level().antiAliasing = 4;
    GetGraphicsCaps().unsupportedRenderTextureFormats = 1u << device->GetDefaultHDRRenderTextureFormat();
    Camera* camera = NewCamera("c", 0);
    camera->SetHDR(true);
    LogCapture log;
    camera->AwakeAfterLoad(0);
    EXPECT_TRUE(
        log.ContainsText("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported."));
    EXPECT_TRUE(log.ContainsText("HDR RenderTexture format is not supported on this platform."));
    EXPECT_EQ(log.Count(), 2u);
}

// The engine's own "Hidden/Camera-DepthTexture" draws the depth.
TEST_F(CameraTextureModeTest, DeferredCameraDrawsItsDepthTextureWithTheReplacementShader)
{
    auto* mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
    SetGameManager(ManagerContext_ScriptMapper, mapper);
    Shader* opaque = NewShader("Test/Opaque", "\"RenderType\"=\"Opaque\"");
    Shader* other = NewShader("Test/Other", "\"RenderType\"=\"Glow\"");
    NewQuad("solid", NewMaterial(*opaque, "solid"), Vector3f(0, 0, 5));
    NewQuad("glow", NewMaterial(*other, "glow"), Vector3f(0, 0, 6));
    Camera* camera = NewCamera("c", 0);
    camera->SetRenderingPath(2);
    GetGraphicsCaps().hasHighEndGfx = true;
    GetGraphicsCaps().hasStencilInDepthTexture = false;
    Level().softParticles = true;
    Zemra::UpdatePendingRenderers();

    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    const int created = pool->GetCreatedCount();
    device->ClearLog();
    GetRenderManager().RenderCameras();
    // The depth texture, the pre-pass's normals buffer, separate depth texture (OpenGL ES 2.0)
    // and (no light) 16 x 16 light buffer, and the two textures of the image filters, through
    // which a deferred camera always draws.
    EXPECT_EQ(pool->GetCreatedCount(), created + 6) << "six textures for the render";
    EXPECT_EQ(pool->GetTakenCount(), 0) << "given back when the camera has rendered";
    const ShaderLab::TexEnv* slot = ShaderLab::GetGlobalShaderProperties()->FindTexEnvValue(
        FastPropertyName::Init("_CameraDepthTexture"));
    ASSERT_NE(slot, nullptr);
    auto* texture = dynamic_cast<RenderTexture*>(slot->m_UserTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetColorFormat(), kRTFormatDepth);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    const int soft = ShaderKeyword::Create("SOFTPARTICLES_ON");
    EXPECT_NE(ShaderLab::GetPassRenderContext().keywords & (ShaderKeywordSet(1) << soft), 0u);

    // Draws before the camera's own clear belong to the depth pass: only the opaque-tagged
    // object has a replacement subshader.
    const std::vector<std::string>& log = device->Log();
    int draws = 0;
    for (const std::string& line : log)
    {
        if (line.rfind("Clear(", 0) == 0 && draws > 0)
            break;
        draws += line.find("Draw") != std::string::npos;
    }
    EXPECT_EQ(draws, 1);

    // A device that samples depth with stencil needs no depth texture.
    GetGraphicsCaps().hasStencilInDepthTexture = true;
    GetRenderManager().RenderCameras();
    EXPECT_EQ(pool->GetCreatedCount(), created + 6) << "the pre-pass textures are reused";
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
}
