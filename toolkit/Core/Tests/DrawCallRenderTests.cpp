// Panels drawing through real shaders on Mesa's 64 x 64 frame: coloured widgets land at their
// places, a soft-clipping panel cuts them at its rectangle, nested clipping panels hand
// their rectangles to the clipped shader, which cuts their widgets at both, and nested panels'
// alpha multiplies into their widgets.

#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Tests/QuadWidget.h"
#include "toolkit/Core/Tests/UIRenderFixture.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Material;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

class DrawCallRenderTest : public UIRenderTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<QuadWidget>(); }
    void SetUp() override
    {
        UIRenderTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(SetUpFrame({"Unlit/Transparent Colored", "Hidden/Unlit/Transparent Colored 1",
                                "Hidden/Unlit/Transparent Colored 2"}));
        m_White = Material::New(ZemraEngine::Shader::Find("Unlit/Transparent Colored"));
        m_White->set_mainTexture(ZemraEngine::Texture2D::whiteTexture());
    }

    static UIPanel* NewPanel(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent->transform());
        return go->AddComponent<UIPanel>();
    }
    // A soft-clipping panel around its centre: region (x, y, width, height), softness in pixels.
    static UIPanel* NewClippingPanel(const char* name, Vector4 region, Vector2 softness,
                                     GameObject* parent = nullptr)
    {
        UIPanel* panel = NewPanel(name, parent);
        panel->set_clipping(UIDrawCall::Clipping::SoftClip);
        panel->set_baseClipRegion(region);
        panel->set_clipSoftness(softness);
        return panel;
    }
    QuadWidget* NewQuad(UIPanel* panel, const Color& colour, int32_t depth, Vector3 position, int32_t size)
    {
        GameObject* go = GameObject::New("Quad");
        go->transform()->SetParent(panel->transform());
        go->transform()->set_localPosition(position);
        QuadWidget* quad = go->AddComponent<QuadWidget>();
        quad->mMat = m_White;
        quad->set_color(colour);
        quad->set_depth(depth);
        quad->SetDimensions(size, size);
        return quad;
    }
    // "rgb" with 1 for a full channel, 0 for an empty one, ? between.
    static std::string Colour(const std::vector<uint8_t>& frame, int x, int y)
    {
        const uint8_t* p = Pixel(frame, x, y);
        const auto channel = [](uint8_t value) { return value > 200 ? '1' : value < 55 ? '0' : '?'; };
        return {channel(p[0]), channel(p[1]), channel(p[2])};
    }

    Material* m_White = nullptr;
};

TEST_F(DrawCallRenderTest, APanelDrawsItsWidgetsInPlaceAndASoftClipPanelCutsThem)
{
    UIPanel* panel = NewPanel("Panel");
    // Pixel x = world x + 32: red over pixels 6..26, green 38..58.
    NewQuad(panel, Color(1, 0, 0, 1), 0, Vector3(-16, -16, 0), 20);
    NewQuad(panel, Color(0, 1, 0, 1), 1, Vector3(16, 16, 0), 20);
    // Blue at a higher depth over the lower right, half over red's corner.
    NewQuad(panel, Color(0, 0, 1, 1), 2, Vector3(16, -16, 0), 20);
    NewQuad(panel, Color(0, 0, 1, 1), 3, Vector3(-6, -6, 0), 10);
    Frames(2);
    const std::vector<uint8_t> frame = DrawnFrame();
    struct Probe
    {
        int x, y;
        const char* rgb;
    };
    const Probe probes[] = {{16, 16, "100"}, {48, 48, "010"}, {48, 16, "001"},
                            {16, 48, "000"}, {25, 25, "001"}, {2, 2, "000"}};
    for (const Probe& p : probes)
        EXPECT_EQ(Colour(frame, p.x, p.y), p.rgb) << p.x << ", " << p.y;
    EXPECT_EQ(panel->drawCalls->size, 1) << "one material, one texture: one batch";

    // A soft-clipping panel 24 pixels wide around the centre, hard-edged: pixels 20..44.
    UIPanel* clipped = NewClippingPanel("Clipped", Vector4(0, 0, 24, 64), Vector2(0, 0));
    clipped->transform()->set_position(Vector3(0, 0, -1));
    clipped->set_depth(1);
    QuadWidget* wide = NewQuad(clipped, Color(1, 1, 1, 1), 0, Vector3(0, 0, 0), 40);
    // Outside the rectangle: culled, not drawn at all.
    QuadWidget* outside = NewQuad(clipped, Color(1, 1, 1, 1), 1, Vector3(-28, 0, 0), 6);
    Frames(2);
    EXPECT_TRUE(wide->isVisible());
    EXPECT_FALSE(outside->isVisible());
    const std::vector<uint8_t> cut = DrawnFrame();
    EXPECT_EQ(Colour(cut, 32, 32), "111");
    EXPECT_EQ(Colour(cut, 22, 40), "111");
    EXPECT_EQ(Colour(cut, 42, 40), "111");
    EXPECT_EQ(Colour(cut, 16, 40), "000") << "left of the rectangle: background";
    EXPECT_EQ(Colour(cut, 48, 48), "010") << "right of the rectangle: the green quad behind";
    EXPECT_EQ(Colour(cut, 16, 16), "100");

    // Scrolling the rectangle 8 pixels right.
    clipped->set_clipOffset(Vector2(8, 0));
    Frames(2);
    const std::vector<uint8_t> scrolled = DrawnFrame();
    EXPECT_EQ(Colour(scrolled, 22, 40), "000");
    EXPECT_EQ(Colour(scrolled, 48, 40), "111");
}

TEST_F(DrawCallRenderTest, NestedClippingPanelsHandTheirRectanglesToTheClippedShader)
{
    UIPanel* outer = NewClippingPanel("Outer", Vector4(0, 0, 400, 200), Vector2(0, 20));
    UIPanel* inner = NewClippingPanel("Inner", Vector4(5, 0, 100, 50), Vector2(10, 10), outer->gameObject());
    inner->transform()->set_localPosition(Vector3(10, 20, 0));
    NewQuad(inner, Color(1, 1, 1, 1), 0, Vector3::zero(), 20);
    Frames(2);
    ASSERT_EQ(inner->drawCalls->size, 1);
    UIDrawCall* dc = (*inner->drawCalls)[0];
    EXPECT_EQ(dc->shader(), ZemraEngine::Shader::Find("Hidden/Unlit/Transparent Colored 2"));
    EXPECT_EQ(inner->drawCallClipRange, Vector4(5, 0, 50, 25));

    Material* mat = dc->dynamicMaterial();
    ASSERT_NE(mat, nullptr);
    const auto vector = [&](const char* name)
    {
        const Color c = mat->GetColor(name);
        return Vector4(c.r, c.g, c.b, c.a);
    };
    // Level 0 is the draw call's own panel; level 1 the outer one, moved into the inner's
    // space. Sharpness is the half size over the softness, 1000 without softness.
    EXPECT_EQ(vector("_ClipRange0"), Vector4(-5.0f / 50, 0, 1.0f / 50, 1.0f / 25));
    EXPECT_EQ(vector("_ClipArgs0"), Vector4(5, 2.5f, 0, 1));
    EXPECT_EQ(vector("_ClipRange1"), Vector4(10.0f / 200, 20.0f / 100, 1.0f / 200, 1.0f / 100));
    EXPECT_EQ(vector("_ClipArgs1"), Vector4(1000, 5, 0, 1));
}

TEST_F(DrawCallRenderTest, NestedClippingPanelsCutTheirWidgetsAtBothRectangles)
{
    // The outer panel keeps pixels 20..44 across, the inner one 20..44 down; both hard-edged.
    UIPanel* outer = NewClippingPanel("Outer", Vector4(0, 0, 24, 64), Vector2(0, 0));
    UIPanel* inner = NewClippingPanel("Inner", Vector4(0, 0, 64, 24), Vector2(0, 0), outer->gameObject());
    NewQuad(inner, Color(1, 1, 1, 1), 0, Vector3::zero(), 40);
    Frames(2);
    ASSERT_EQ(inner->drawCalls->size, 1);
    EXPECT_EQ((*inner->drawCalls)[0]->shader(),
              ZemraEngine::Shader::Find("Hidden/Unlit/Transparent Colored 2"));
    const std::vector<uint8_t> frame = DrawnFrame();
    struct Probe
    {
        int x, y;
        const char* rgb;
        const char* where;
    };
    const Probe probes[] = {{32, 32, "111", "inside both"},
                            {16, 32, "000", "left of the outer rectangle"},
                            {48, 32, "000", "right of it"},
                            {32, 16, "000", "below the inner rectangle"},
                            {32, 48, "000", "above it"},
                            {22, 22, "111", "inside both, near the corner"},
                            {42, 42, "111", "inside both, near the other"}};
    for (const Probe& p : probes)
        EXPECT_EQ(Colour(frame, p.x, p.y), p.rgb) << p.where << " (" << p.x << ", " << p.y << ")";
}
// Alpha multiplies down the hierarchy: a widget's vertex alpha is its own times its panel's
// times the panel above's, and the shader blends it over what lies beneath. Over black, a
// white quad at 0.8 in a panel at 0.5 inside one at 0.5 shows 0.2 of white (51); its sibling
// at full alpha in the outer panel alone 0.5 (127: the vertex colour is truncated).
TEST_F(DrawCallRenderTest, NestedPanelsMultiplyTheirAlphaIntoTheirWidgets)
{
    UIPanel* outer = NewPanel("Outer");
    outer->set_alpha(0.5f);
    UIPanel* inner = NewPanel("Inner", outer->gameObject());
    inner->set_alpha(0.5f);
    inner->set_depth(1);
    NewQuad(inner, Color(1, 1, 1, 0.8f), 0, Vector3(16, 0, 0), 20);
    NewQuad(outer, Color(1, 1, 1, 1), 0, Vector3(-16, 0, 0), 20);
    Frames(2);
    const std::vector<uint8_t> frame = DrawnFrame();
    const auto red = [&](int x, int y) { return int(Pixel(frame, x, y)[0]); };
    EXPECT_NEAR(red(48, 32), 51, 2);
    EXPECT_NEAR(red(16, 32), 127, 2);
    EXPECT_EQ(red(32, 56), 0);
}
} // namespace
