// A label with Latin and Chinese text in a dynamic font, and a sliced atlas sprite, drawn by a
// panel on Mesa's 64 x 64 frame: the read-back shows glyph coverage inside each part of the
// text and the sprite's frame and centre, and nothing elsewhere. Labels in soft-clipping panels
// draw through the clipped text shaders: glyphs inside the clip rectangles, none outside.

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Tests/UIRenderFixture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <vector>

namespace
{
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;

constexpr const char* kLabelCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class LabelRenderTest : public UIRenderTest
{
protected:
    void SetUp() override
    {
        UIRenderTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(SetUpFrame(
            {"Unlit/Transparent Colored", "GUI/Text Shader", "Hidden/Unlit/Text 1", "Hidden/Unlit/Text 2"}));
        m_Panel = GameObject::New("Panel")->AddComponent<UIPanel>();
    }
    // Pixels brighter than the background within x0..x1 (exclusive), y0..y1 of the frame
    // (y up from the bottom row).
    static int Lit(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Pixel(frame, x, y)[0] > 60 ? 1 : 0;
        return count;
    }

    // A material of the text shader over the glyph texture of a font read from a file, which
    // brings none.
    static ZemraEngine::Material* TextMaterial(::Font* native)
    {
        auto* material = ZemraEngine::Material::New(ZemraEngine::Shader::Find("GUI/Text Shader"));
        material->set_mainTexture(
            zrt::Cast<ZemraEngine::Texture>(ScriptingObjectFromNative(native->GetFontTexture())));
        return material;
    }
    // A hard-edged soft-clipping panel with its rectangle (centre, size) in pixels.
    static UIPanel* NewClippingPanel(const char* name, GameObject* parent, ZemraEngine::Vector4 region)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent->transform());
        UIPanel* panel = go->AddComponent<UIPanel>();
        panel->set_clipping(UIDrawCall::Clipping::SoftClip);
        panel->set_baseClipRegion(region);
        panel->set_clipSoftness(ZemraEngine::Vector2(0.0f, 0.0f));
        return panel;
    }

    UIPanel* m_Panel = nullptr;
};

TEST_F(LabelRenderTest, LatinAndChineseGlyphsAndASlicedSpriteShowWhereTheyAreLaidOut)
{
    ::Font* native = CreateDynamicFontFromFile(kLabelCjkFont, "label font", 16);
    if (native == nullptr)
        GTEST_SKIP() << "no CJK font at " << kLabelCjkFont;
    auto* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(native));

    // The label's top-left corner at pixel (4, 60): "AB" over pixels 4..~26, two Chinese
    // glyphs after them, one line 16 high.
    GameObject* labelObject = GameObject::New("Label");
    labelObject->transform()->SetParent(m_Panel->transform());
    labelObject->transform()->set_localPosition(Vector3(-28.0f, 28.0f, 0.0f));
    UILabel* label = labelObject->AddComponent<UILabel>();
    label->mPivot = UIWidget::Pivot::TopLeft;
    label->set_trueTypeFont(font);
    label->set_fontSize(16);
    label->mOverflow = UILabel::Overflow::ResizeFreely;
    label->set_text(zrt::String::New("AB\xe4\xb8\xad\xe6\x96\x87"));
    // A font read from a file brings no material: the label gets one over the glyph texture
    // its text was just rendered into.
    ASSERT_NE(native->GetFontTexture(), nullptr);
    auto* textMaterial = ZemraEngine::Material::New(ZemraEngine::Shader::Find("GUI/Text Shader"));
    textMaterial->set_mainTexture(
        zrt::Cast<ZemraEngine::Texture>(ScriptingObjectFromNative(native->GetFontTexture())));
    label->set_material(textMaterial);

    // A 20 x 20 sliced sprite centred at pixel (32, 16): a white 4-pixel frame around a grey
    // centre.
    UIAtlas* atlas = GameObject::New("Atlas")->AddComponent<UIAtlas>();
    auto* texture = ZemraEngine::Texture2D::New(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool centre = x >= 2 && x < 6 && y >= 2 && y < 6;
            texture->SetPixel(x, y, centre ? Color(0.5f, 0.5f, 0.5f, 1.0f) : Color::white());
        }
    texture->Apply();
    auto* material = ZemraEngine::Material::New(ZemraEngine::Shader::Find("Unlit/Transparent Colored"));
    material->set_mainTexture(texture);
    atlas->set_spriteMaterial(material);
    UISpriteData* frameSprite = UISpriteData::New();
    frameSprite->name = zrt::String::New("frame");
    frameSprite->SetRect(0, 0, 8, 8);
    frameSprite->SetBorder(2, 2, 2, 2);
    atlas->mSprites->Add(frameSprite);
    GameObject* spriteObject = GameObject::New("Sprite");
    spriteObject->transform()->SetParent(m_Panel->transform());
    spriteObject->transform()->set_localPosition(Vector3(0.0f, -16.0f, 0.0f));
    UISprite* sprite = spriteObject->AddComponent<UISprite>();
    sprite->set_atlas(atlas);
    sprite->set_spriteName(zrt::String::New("frame"));
    sprite->set_type(UIBasicSprite::Type::Sliced);
    sprite->SetDimensions(20, 20);

    Frames(3);
    const std::vector<uint8_t> frame = DrawnFrame();
    const int width = label->width();
    // Latin glyphs in the first 20 pixels, Chinese ones after them, all in the top 16 rows.
    EXPECT_GT(Lit(frame, 4, 44, 24, 64), 20);
    EXPECT_GT(Lit(frame, 26, 44, 4 + width, 64), 40);
    EXPECT_EQ(Lit(frame, 0, 28, 64, 42), 0) << "between the text and the sprite";
    // The sprite: white frame, grey centre.
    EXPECT_GT(Pixel(frame, 23, 16)[0], 200);
    EXPECT_GT(Pixel(frame, 32, 24)[0], 200);
    EXPECT_NEAR(Pixel(frame, 32, 16)[0], 128, 20);
    EXPECT_EQ(Lit(frame, 0, 0, 64, 4), 0) << "below the sprite";
}
} // namespace

TEST_F(LabelRenderTest, ALabelInClippingPanelsShowsOnlyInsideTheirRectangles)
{
    ::Font* native = CreateBuiltinFont();
    ASSERT_NE(native, nullptr);
    auto* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(native));
    // Two lines of capitals centred on the frame, wider and taller than the clip rectangles.
    const auto newLabel = [&](UIPanel* panel)
    {
        GameObject* go = GameObject::New("Label");
        go->transform()->SetParent(panel->transform());
        UILabel* label = go->AddComponent<UILabel>();
        label->set_trueTypeFont(font);
        label->set_fontSize(16);
        label->mOverflow = UILabel::Overflow::ResizeFreely;
        label->set_text(zrt::String::New("HHHHH\nHHHHH"));
        label->set_material(TextMaterial(native));
        return label;
    };
    m_Panel->gameObject()->SetActive(false);

    // One level: pixels 24..40 across, the whole height.
    UIPanel* outer = NewClippingPanel("Outer", nullptr, ZemraEngine::Vector4(0, 0, 16, 64));
    UILabel* label = newLabel(outer);
    Frames(3);
    ASSERT_EQ(outer->drawCalls->size, 1);
    EXPECT_EQ((*outer->drawCalls)[0]->shader(), ZemraEngine::Shader::Find("Hidden/Unlit/Text 1"));
    ASSERT_GT(label->width(), 32);
    ASSERT_GT(label->height(), 24);
    const std::vector<uint8_t> one = DrawnFrame();
    EXPECT_GT(Lit(one, 24, 0, 40, 64), 40) << "the glyphs inside the rectangle";
    EXPECT_EQ(Lit(one, 0, 0, 23, 64), 0) << "left of the rectangle";
    EXPECT_EQ(Lit(one, 41, 0, 64, 64), 0) << "right of the rectangle";

    // Two levels: an inner panel cutting the rows to 26..38 as well.
    label->gameObject()->SetActive(false);
    UIPanel* inner = NewClippingPanel("Inner", outer->gameObject(), ZemraEngine::Vector4(0, 0, 64, 12));
    newLabel(inner);
    Frames(3);
    ASSERT_EQ(inner->drawCalls->size, 1);
    EXPECT_EQ((*inner->drawCalls)[0]->shader(), ZemraEngine::Shader::Find("Hidden/Unlit/Text 2"));
    const std::vector<uint8_t> two = DrawnFrame();
    EXPECT_GT(Lit(two, 24, 26, 40, 38), 20) << "the glyphs inside both rectangles";
    EXPECT_EQ(Lit(two, 0, 0, 23, 64) + Lit(two, 41, 0, 64, 64), 0) << "beside the outer rectangle";
    EXPECT_EQ(Lit(two, 0, 0, 64, 25) + Lit(two, 0, 39, 64, 64), 0) << "above and below the inner one";
}
