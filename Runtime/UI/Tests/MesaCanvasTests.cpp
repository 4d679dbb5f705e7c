// The canvas's default materials at work on the OpenGL ES 2.0 and 3.0 devices on Mesa: an
// overlay canvas's elements drawn with "UI/Default" (texture times vertex colour) and "UI/Default
// Font" (vertex colour, the texture's alpha as coverage), blended over the frame.

#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/Tests/CanvasTestNodes.h"
#include "Runtime/UI/UIStartup.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Mesa's software driver keeps a few small allocations of its shader compiler until
// the process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

using namespace Zemra;
using Zemra::UI::Canvas;
using Zemra::UI::CanvasRenderer;
using Zemra::UI::RectTransform;
using Zemra::UI::UIVertex;

namespace
{
using RenderTesting::Mismatches;

class MesaCanvasTest : public MesaVersionTest
{
protected:
    void ProvideAreas() override
    {
        MesaVersionTest::ProvideAreas();
        RegisterUIStartup();
    }
    void SetUp() override
    {
        MesaVersionTest::SetUp();
        if (IsSkipped())
            return;
        // The data's shader map: empty, so the materials come from the engine's own shaders.
        SetGameManager(ManagerContext_ScriptMapper, Create(ClassID(ScriptMapper)));
    }
    void TearDown() override
    {
        if (m_Started)
            SetGameManager(ManagerContext_ScriptMapper, nullptr);
        MesaVersionTest::TearDown();
    }
    GameObject* NewNode(const char* name, GameObject* parent = nullptr)
    {
        return CanvasTesting::NewRectNode([this](int32_t classId) { return Create(classId); }, name, parent);
    }
    // The root of an overlay canvas.
    GameObject* NewOverlayCanvas()
    {
        GameObject* root = NewNode("canvas");
        auto* canvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
        canvas->SetStoredRenderMode(UI::kRenderModeScreenSpaceOverlay);
        root->AddComponentInternal(canvas);
        return root;
    }
    // A 2 x 2 texture of one colour.
    Texture2D* NewTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
        for (int i = 0; i < 4; ++i)
        {
            uint8_t* texel = texture->GetRawImageData() + i * 4;
            texel[0] = r, texel[1] = g, texel[2] = b, texel[3] = a;
        }
        texture->UploadTexture(false);
        return texture;
    }
    // An orange quad over the canvas's (x0, y0) - (x1, y1), in pixels from the screen's centre.
    CanvasRenderer* AddElement(GameObject* canvas, Material* material, Texture2D* texture, float x0, float y0,
                               float x1, float y1)
    {
        auto* renderer = static_cast<CanvasRenderer*>(Create(ClassID(CanvasRenderer)));
        NewNode("element", canvas)->AddComponentInternal(renderer);
        std::vector<UIVertex> quad(4);
        const Vector3f corners[4] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y1, 0),
                                     Vector3f(x1, y0, 0)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        for (size_t i = 0; i < 4; ++i)
        {
            quad[i].position = corners[i];
            quad[i].uv0 = uvs[i];
            quad[i].color = ColorRGBA32(255, 128, 0, 255);
        }
        renderer->SetVertices(quad.data(), 4);
        renderer->SetMaterial(material, texture);
        return renderer;
    }
    // The frame cleared to blue with the overlay canvases drawn over it, as the player draws
    // them after its cameras.
    std::vector<uint8_t> DrawOverlays()
    {
        GetGfxDevice().BeginFrame();
        const float blue[4] = {0, 0, 1, 1};
        GetGfxDevice().Clear(7, blue, 1.0f, 0);
        FrameHooks::RunStage(FrameStage::CanvasScreenFitHook);
        FrameHooks::RunStage(FrameStage::CanvasRenderOverlaysHook);
        GetGfxDevice().EndFrame();
        return ReadFrame();
    }
};

// Left: "UI/Default" over a cyan-grey texture (128, 255, 255): orange vertices times the
// texture give (128, 128, 0). Right: "UI/Default Font" with a texture of alpha 128: the
// vertex colour at half coverage over the blue frame, (128, 64, 128), its alpha blended to 3/4.
TEST_P(MesaCanvasTest, TheDefaultMaterialsDrawElementsWithTheirVertexColourAndTexture)
{
    GameObject* root = NewOverlayCanvas();
    Material* image = Canvas::GetDefaultCanvasMaterial();
    Material* text = Canvas::GetDefaultCanvasTextMaterial();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(image->GetName(), "Default UI Material");
    EXPECT_STREQ(text->GetName(), "Default Text Material");
    AddElement(root, image, NewTexture(128, 255, 255, 255), -24, -8, -8, 8);
    AddElement(root, text, NewTexture(255, 255, 255, 128), 8, -8, 24, 8);

    const std::vector<uint8_t> frame = DrawOverlays();
    for (const std::string& mismatch : Mismatches(frame, {{16, 32, {128, 128, 0, 255}},
                                                          {48, 32, {128, 64, 128, 191}},
                                                          {32, 32, {0, 0, 255, 255}},
                                                          {16, 50, {0, 0, 255, 255}}}))
        ADD_FAILURE() << mismatch;
}

// A mask cuts its children to its own shape: its picture's clear texels write no stencil. The
// mask's texture (clamped, point-sampled) is clear on its left half and opaque on its right;
// the child under it, drawn with the stencil copy of the default material, shows only over
// the right half, and the left half keeps the blue frame.
TEST_P(MesaCanvasTest, AMaskCutsItsChildrenToItsPicturesShape)
{
    GameObject* root = NewOverlayCanvas();
    Material* image = Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(image, nullptr);
    auto* half = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ASSERT_TRUE(half->InitTexture(2, 1, kTexFormatRGBA32, 0, 1));
    half->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 0));
    half->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    half->SetFilterMode(0);
    half->SetWrapMode(1);
    half->Apply(false, false);
    CanvasRenderer* mask = AddElement(root, image, half, -16, -8, 16, 8);
    mask->SetIsMask(true);

    Material* masked = Material::CreateMaterialCopy(*image, 0);
    masked->SetFloat(FastPropertyName::Init("_Stencil"), 1.0f);
    masked->SetFloat(FastPropertyName::Init("_StencilComp"), 3.0f); // equal
    AddElement(&mask->GetGameObject(), masked, NewTexture(0, 255, 255, 255), -16, -8, 16, 8);

    const std::vector<uint8_t> frame = DrawOverlays();
    for (const std::string& mismatch : Mismatches(
             frame, {{20, 32, {0, 0, 255, 255}}, {44, 32, {0, 128, 0, 255}}, {32, 50, {0, 0, 255, 255}}}))
        ADD_FAILURE() << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Devices, MesaCanvasTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace
