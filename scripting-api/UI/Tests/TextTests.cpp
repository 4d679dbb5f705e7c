// Texts on the script player with the built-in dynamic font: where the generated block sits for
// each alignment, the overflow modes and best fit, the conversion from generator pixels and the
// pixel snapping of the whole block, bitmap fonts, the properties' dirty marking, the layout
// sizes, and the font update tracker following rebuilds of the font's glyph texture.

#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Tests/ImageTextFixture.h"
#include "testing/LogCapture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UIText = ZemraEngine::UI::Text;
using ScriptTexture2D = ZemraEngine::Texture2D;

namespace
{
zrt::String* S(const char* text)
{
    return zrt::String::New(text);
}

// The block the vertices cover.
struct Block
{
    float xMin = std::numeric_limits<float>::max(), yMin = std::numeric_limits<float>::max();
    float xMax = std::numeric_limits<float>::lowest(), yMax = std::numeric_limits<float>::lowest();
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
};

Block BlockOf(const std::vector<UIVertex>& vertices)
{
    Block block;
    for (const UIVertex& vertex : vertices)
    {
        block.xMin = std::min(block.xMin, vertex.position.x);
        block.xMax = std::max(block.xMax, vertex.position.x);
        block.yMin = std::min(block.yMin, vertex.position.y);
        block.yMax = std::max(block.yMax, vertex.position.y);
    }
    return block;
}

int32_t g_VerticesDirtied = 0;
int32_t g_LayoutDirtied = 0;
int32_t g_OwnRebuildCallbacks = 0;
void CountVerticesDirty(zrt::Object*)
{
    ++g_VerticesDirtied;
}
void CountLayoutDirty(zrt::Object*)
{
    ++g_LayoutDirtied;
}
void CountOwnRebuildCallback(zrt::Object*)
{
    ++g_OwnRebuildCallbacks;
}

class TextTest : public ImageTextTesting::ImageTextTest
{
protected:
    void SetUp() override
    {
        ImageTextTest::SetUp();
        // The player's data list the text shader, which a font made in code draws with.
        ASSERT_NE(AddBuiltinShader("GUI/Text Shader"), nullptr);
        ::Font* font = CreateBuiltinFont();
        ASSERT_NE(font, nullptr);
        m_Font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(font));
    }

    // A text of the built-in font on the canvas.
    UIText* NewText(const char* name, const char* content, const Vector2& size,
                    const Vector2& pivot = Vector2(0.5f, 0.5f))
    {
        UIText* text = NewGraphic<UIText>(name, m_Canvas->transform(), size, pivot);
        text->set_font(m_Font);
        text->set_text(S(content));
        return text;
    }
    static int32_t FillsOf(UIText* text) { return text->GetComponent<VertexCapture>()->fills; }
    // Makes the font rebuild its glyph texture: more large glyphs than it has room for.
    void RebuildFontTexture()
    {
        m_Font->RequestCharactersInTexture(S("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), 120);
    }

    ZemraEngine::Font* m_Font = nullptr;
};

TEST_F(TextTest, TheBlockSitsAtItsAlignmentInsideTheRect)
{
    // A 200 x 100 rect about its centre: x -100 to 100, y -50 to 50; size 20.
    struct Case
    {
        TextAnchor anchor;
        float horizontal; // 0 left, 0.5 centre, 1 right
        float vertical;   // 0 bottom, 0.5 middle, 1 top
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 1}, Case{TextAnchor::UpperCenter, 0.5f, 1},
                          Case{TextAnchor::MiddleRight, 1, 0.5f}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          Case{TextAnchor::LowerLeft, 0, 0}, Case{TextAnchor::LowerRight, 1, 0}})
    {
        const std::string what = "anchor " + std::to_string(int(c.anchor));
        UIText* text = NewText("Label", "Hello", Vector2(200, 100));
        text->set_fontSize(20);
        text->set_alignment(c.anchor);
        const Block block = BlockOf(Rebuilt(text));
        EXPECT_EQ(ImageTextTesting::Captured(text->gameObject()).size(), 24u)
            << what << ": a quad per glyph and the generator's closing one";
        EXPECT_GT(block.width(), 30.0f) << what;
        EXPECT_LT(block.width(), 80.0f) << what;
        // Within a glyph's side bearing of its edge, or centred.
        if (c.horizontal == 0)
            EXPECT_NEAR(block.xMin, -100.0f, 4.0f) << what;
        else if (c.horizontal == 1)
            EXPECT_NEAR(block.xMax, 100.0f, 4.0f) << what;
        else
            EXPECT_NEAR((block.xMin + block.xMax) / 2, 0.0f, 2.0f) << what;
        // The glyphs stay inside the line, which touches the rect's top or bottom edge.
        if (c.vertical == 1)
        {
            EXPECT_LE(block.yMax, 50.0f) << what;
            EXPECT_GT(block.yMax, 50.0f - 20.0f) << what;
        }
        else if (c.vertical == 0)
        {
            EXPECT_GE(block.yMin, -50.0f) << what;
            EXPECT_LT(block.yMin, -50.0f + 20.0f) << what;
        }
        else
            EXPECT_NEAR((block.yMin + block.yMax) / 2, 0.0f, 5.0f) << what;
        EXPECT_EQ(UIText::GetTextAnchorPivot(c.anchor), Vector2(c.horizontal, c.vertical)) << what;
        text->gameObject()->SetActive(false);
    }
    EXPECT_EQ(UIText::GetTextAnchorPivot(TextAnchor(9)), Vector2(0, 0));
}

TEST_F(TextTest, OverflowModesWrapTruncateOrLetTheTextRunOut)
{
    const char* words = "one two three four five six seven";
    // 60 x 30: three lines of size 14 do not fit.
    const auto block =
        [&](HorizontalWrapMode horizontal, VerticalWrapMode vertical, size_t* vertices = nullptr)
    {
        UIText* text = NewText("Words", words, Vector2(60, 30), Vector2(0, 0));
        text->set_fontSize(14);
        text->set_horizontalOverflow(horizontal);
        text->set_verticalOverflow(vertical);
        const std::vector<UIVertex> drawn = Rebuilt(text);
        text->gameObject()->SetActive(false);
        if (vertices != nullptr)
            *vertices = drawn.size();
        return BlockOf(drawn);
    };
    size_t oneLine = 0, wrapped = 0, truncated = 0;
    const Block line = block(HorizontalWrapMode::Overflow, VerticalWrapMode::Overflow, &oneLine);
    EXPECT_GT(line.width(), 60.0f) << "runs out to the right";
    EXPECT_LT(line.height(), 20.0f) << "one line";
    const Block all = block(HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, &wrapped);
    EXPECT_LE(all.width(), 60.0f);
    EXPECT_LT(all.yMin, 0.0f) << "the lines run out below the rect";
    EXPECT_EQ(wrapped, oneLine) << "every glyph is drawn";
    const Block cut = block(HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, &truncated);
    EXPECT_GE(cut.yMin, 0.0f) << "only the lines inside the rect";
    EXPECT_LT(truncated, wrapped);
    EXPECT_GT(truncated, 0u);
}

TEST_F(TextTest, BestFitShrinksTheFontUntilTheTextFits)
{
    UIText* text = NewText("Title", "Hello world", Vector2(60, 20), Vector2(0, 0));
    text->set_fontSize(40);
    text->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    text->set_verticalOverflow(VerticalWrapMode::Overflow);
    const Block large = BlockOf(Rebuilt(text));
    EXPECT_GT(large.width(), 60.0f);
    EXPECT_GT(large.height(), 20.0f);

    text->set_horizontalOverflow(HorizontalWrapMode::Wrap);
    text->set_verticalOverflow(VerticalWrapMode::Truncate);
    text->set_resizeTextForBestFit(true);
    text->set_resizeTextMinSize(8);
    text->set_resizeTextMaxSize(40);
    const Block fitted = BlockOf(Rebuilt(text));
    const int32_t used = text->cachedTextGenerator()->fontSizeUsedForBestFit();
    EXPECT_LT(used, 40);
    EXPECT_GE(used, 8);
    EXPECT_LE(fitted.width(), 60.0f);
    EXPECT_GE(fitted.yMin, 0.0f);
    EXPECT_EQ(ImageTextTesting::Captured(text->gameObject()).size(), 48u) << "every character";

    const TextGenerationSettings settings = text->GetGenerationSettings(Vector2(60, 20));
    EXPECT_EQ(settings.fontSize, 40);
    EXPECT_EQ(settings.resizeTextMinSize, 8);
    EXPECT_EQ(settings.resizeTextMaxSize, 40);
    EXPECT_TRUE(settings.resizeTextForBestFit);
    EXPECT_EQ(settings.generationExtents, Vector2(60, 20));
    EXPECT_EQ(settings.pivot, Vector2(0, 0));
    EXPECT_FALSE(settings.updateBounds);
    EXPECT_FALSE(settings.generateOutOfBounds);
    EXPECT_TRUE(settings.richText);
    EXPECT_EQ(settings.lineSpacing, 1.0f);
    EXPECT_EQ(settings.font, m_Font);
}

TEST_F(TextTest, GeneratorPixelsBecomeRectUnitsAndPixelSnappingMovesTheWholeBlock)
{
    // 100.5 x 50.5 about the screen's centre: its edges lie a quarter pixel off the grid.
    UIText* text = NewText("Score", "12:34", Vector2(100.5f, 50.5f));
    Frame();
    m_Canvas->set_scaleFactor(2.0f);
    EXPECT_EQ(text->pixelsPerUnit(), 2.0f);
    text->SetVerticesDirty();
    const std::vector<UIVertex> plain = Rebuilt(text);
    zrt::List<UIVertex>* generated = text->cachedTextGenerator()->verts();
    ASSERT_EQ(plain.size(), size_t(generated->Count()));
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_EQ(plain[i].position.x * 2.0f, (*generated)[int32_t(i)].position.x) << i;
        EXPECT_EQ(plain[i].position.y * 2.0f, (*generated)[int32_t(i)].position.y) << i;
    }
    m_Canvas->set_scaleFactor(1.0f);
    Frame();

    // Each alignment snaps its own corner: x from the left edge unless right-aligned, y from the
    // top edge unless at the bottom.
    struct Case
    {
        TextAnchor anchor;
        Vector2 offset;
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, Vector2(0.25f, -0.25f)},
                          Case{TextAnchor::MiddleCenter, Vector2(0.25f, -0.25f)},
                          Case{TextAnchor::LowerRight, Vector2(-0.25f, 0.25f)}})
    {
        const std::string what = "anchor " + std::to_string(int(c.anchor));
        UITesting::NativeOf<Zemra::UI::Canvas>(m_Canvas)->SetPixelPerfectFlag(false);
        text->set_alignment(c.anchor);
        text->SetVerticesDirty();
        const std::vector<UIVertex> free = Rebuilt(text);
        UITesting::NativeOf<Zemra::UI::Canvas>(m_Canvas)->SetPixelPerfectFlag(true);
        text->SetVerticesDirty();
        const std::vector<UIVertex> snapped = Rebuilt(text);
        ASSERT_EQ(free.size(), snapped.size()) << what;
        ASSERT_FALSE(free.empty()) << what;
        for (size_t i = 0; i < free.size(); ++i)
        {
            EXPECT_NEAR(snapped[i].position.x - free[i].position.x, c.offset.x, 1e-4f) << what << " " << i;
            EXPECT_NEAR(snapped[i].position.y - free[i].position.y, c.offset.y, 1e-4f) << what << " " << i;
        }
    }
}

TEST_F(TextTest, ABitmapFontDrawsAtItsOwnSizeScaledToTheText)
{
    ZemraEngine::Font* bitmap = NewFont();
    UITesting::NativeOf<::Font>(bitmap)->SetFontSize(32);
    ASSERT_FALSE(bitmap->dynamic());
    UIText* text = NewText("Digits", "42", Vector2(100, 40));
    text->set_font(bitmap);
    text->set_fontSize(16);
    EXPECT_EQ(text->pixelsPerUnit(), 2.0f);
    const TextGenerationSettings settings = text->GetGenerationSettings(Vector2(100, 40));
    EXPECT_EQ(settings.fontSize, 0) << "the bitmap font's own size";
    EXPECT_EQ(settings.resizeTextMinSize, 0);
    EXPECT_EQ(settings.resizeTextMaxSize, 0);
    EXPECT_EQ(settings.scaleFactor, 2.0f);
    text->set_fontSize(0);
    EXPECT_EQ(text->pixelsPerUnit(), 1.0f);

    // Without a canvas: 1 whatever the font.
    GameObject* loose = GameObject::New("Loose");
    loose->AddComponent<RectTransform>();
    UIText* outside = loose->AddComponent<UIText>();
    outside->set_font(bitmap);
    EXPECT_EQ(outside->pixelsPerUnit(), 1.0f);
    // It has no canvas renderer to be rebuilt into.
    ZemraEngine::Object::DestroyImmediate(loose);
}

TEST_F(TextTest, PropertiesDirtyOnlyOnChangeAndNullTextIsStoredAsEmpty)
{
    UIText* text = NewText("Name", "", Vector2(100, 20));
    Rebuilt(text);
    g_VerticesDirtied = 0;
    g_LayoutDirtied = 0;
    text->RegisterDirtyVerticesCallback(Events::ZemraAction::New(&CountVerticesDirty));
    text->RegisterDirtyLayoutCallback(Events::ZemraAction::New(&CountLayoutDirty));
    const auto dirtied = [] { return std::make_pair(g_VerticesDirtied, g_LayoutDirtied); };

    text->set_text(nullptr);
    text->set_text(S(""));
    EXPECT_EQ(dirtied(), std::make_pair(0, 0)) << "already empty";
    text->set_text(S("Ann"));
    text->set_text(S("Ann"));
    EXPECT_EQ(dirtied(), std::make_pair(1, 1));
    text->set_text(nullptr);
    EXPECT_EQ(dirtied(), std::make_pair(2, 1)) << "emptying leaves the layout";
    ASSERT_NE(text->text(), nullptr);
    EXPECT_EQ(text->text()->Length(), 0);

    text->set_fontSize(14);
    text->set_alignment(TextAnchor::UpperLeft);
    text->set_lineSpacing(1.0f);
    text->set_font(m_Font);
    EXPECT_EQ(dirtied(), std::make_pair(2, 1)) << "the same values";
    text->set_fontStyle(ZemraEngine::FontStyle::Bold);
    text->set_verticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(dirtied(), std::make_pair(4, 3));
    EXPECT_EQ(text->m_FontData.fontStyle(), ZemraEngine::FontStyle::Bold);

    EXPECT_EQ(text->defaultMaterial(), Canvas::GetDefaultCanvasTextMaterial());
}

TEST_F(TextTest, TheTextureIsTheFontMaterialsElseAnOwnMaterialsElseWhite)
{
    UIText* text = NewText("Name", "Ann", Vector2(100, 20));
    auto* renderer = UITesting::NativeOf<Zemra::UI::CanvasRenderer>(text->canvasRenderer());
    // The built-in font made in code draws with a material of its own over its glyph texture.
    ASSERT_NE(m_Font->material(), nullptr);
    const ::Texture2D* glyphTexture = UITesting::NativeOf<::Font>(m_Font)->GetFontTexture();
    ASSERT_NE(glyphTexture, nullptr);
    ASSERT_NE(text->mainTexture(), nullptr);
    EXPECT_EQ(text->mainTexture()->GetInstanceID(), glyphTexture->GetInstanceID());
    Rebuilt(text);
    EXPECT_EQ(renderer->GetTextureID(), glyphTexture->GetInstanceID());

    // A font without a material: the text's own material's texture, else white.
    text->set_font(NewFont());
    EXPECT_EQ(text->mainTexture(), ScriptTexture2D::whiteTexture());
    ZemraEngine::Material* own = UITesting::NewUIMaterial("own");
    ScriptTexture2D* ownTexture = NewTexture(2, 2);
    own->set_mainTexture(ownTexture);
    text->set_material(own);
    EXPECT_EQ(text->mainTexture(), ownTexture);

    // A font stored with its material draws with that material's texture (its glyphs).
    text->set_font(m_Font);
    ZemraEngine::Material* fontMaterial = UITesting::NewUIMaterial("font");
    ScriptTexture2D* glyphs = NewTexture(4, 4);
    fontMaterial->set_mainTexture(glyphs);
    UITesting::NativeOf<::Font>(m_Font)->SetDefaultMaterialID(fontMaterial->GetInstanceID());
    EXPECT_EQ(text->mainTexture(), glyphs);
    Rebuilt(text);
    EXPECT_EQ(renderer->GetTextureID(), glyphs->GetInstanceID());
}

TEST_F(TextTest, WithoutAFontNothingIsDrawnAndTheLastGeometryStays)
{
    UIText* text = NewText("Label", "Hi", Vector2(100, 20));
    EXPECT_EQ(Rebuilt(text).size(), 12u);
    auto* renderer = UITesting::NativeOf<Zemra::UI::CanvasRenderer>(text->canvasRenderer());
    EXPECT_EQ(renderer->GetVertexCount(), 12);
    text->set_font(nullptr);
    EXPECT_TRUE(Rebuilt(text).empty());
    EXPECT_EQ(renderer->GetVertexCount(), 12);
    EXPECT_EQ(text->mainTexture(), ScriptTexture2D::whiteTexture());
}

TEST_F(TextTest, LayoutSizesComeFromTheirOwnGenerator)
{
    UIText* text = NewText("Caption", "", Vector2(400, 20));
    EXPECT_EQ(text->preferredWidth(), 0.0f);
    EXPECT_EQ(text->flexibleWidth(), -1.0f);
    EXPECT_EQ(text->minWidth(), 0.0f);
    EXPECT_EQ(text->layoutPriority(), 0);

    text->set_text(S("the quick brown fox jumps"));
    const std::vector<UIVertex> drawn = Rebuilt(text);
    zrt::List<UIVertex>* shown = text->cachedTextGenerator()->verts();
    const float width = text->preferredWidth();
    const float oneLine = text->preferredHeight();
    EXPECT_NEAR(width, BlockOf(drawn).width(), 4.0f) << "one line, unwrapped";
    EXPECT_GT(oneLine, 10.0f);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(text->rectTransform()), width);
    text->rectTransform()->set_sizeDelta(Vector2(width / 2, 20));
    EXPECT_GT(text->preferredHeight(), oneLine * 1.5f) << "wrapped at the narrower width";
    EXPECT_EQ(text->cachedTextGenerator()->verts(), shown);
    EXPECT_EQ(shown->Count(), int32_t(drawn.size())) << "the drawn layout is left alone";
}

TEST_F(TextTest, AFontTextureRebuildDirtiesEveryEnabledTextOfTheFont)
{
    g_OwnRebuildCallbacks = 0;
    m_Font->set_textureRebuildCallback(FontTextureRebuildCallback::New(&CountOwnRebuildCallback));
    UIText* first = NewText("First", "a", Vector2(100, 20));
    // Disabled, then given the font: tracked, and destroyed while disabled it stays listed.
    UIText* gone = NewText("Gone", "b", Vector2(100, 20));
    gone->set_font(nullptr);
    gone->set_enabled(false);
    gone->set_font(m_Font);
    UIText* second = NewText("Second", "c", Vector2(100, 20));
    UIText* idle = NewText("Idle", "d", Vector2(100, 20));
    idle->set_enabled(false);
    ZemraEngine::Font* otherFont =
        zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    UIText* elsewhere = NewText("Elsewhere", "e", Vector2(100, 20));
    elsewhere->set_font(otherFont);
    ZemraEngine::Object::DestroyImmediate(gone);
    Canvas::ForceUpdateCanvases();
    const int32_t firstFills = FillsOf(first), secondFills = FillsOf(second), idleFills = FillsOf(idle),
                  elsewhereFills = FillsOf(elsewhere);

    RebuildFontTexture();
    EXPECT_GE(g_OwnRebuildCallbacks, 1) << "a callback installed before stays";
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(FillsOf(first), firstFills + 1);
    EXPECT_EQ(FillsOf(second), secondFills + 1) << "not skipped after the destroyed text left the list";
    EXPECT_EQ(FillsOf(idle), idleFills) << "disabled texts are not tracked";
    EXPECT_EQ(FillsOf(elsewhere), elsewhereFills) << "another font";

    // Tracked twice, untracked once: gone from the list.
    FontUpdateTracker::TrackText(first);
    FontUpdateTracker::UntrackText(first);
    FontUpdateTracker::UntrackText(second);
    const int32_t callbacks = g_OwnRebuildCallbacks;
    m_Font->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(g_OwnRebuildCallbacks, callbacks + 1);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(FillsOf(first), firstFills + 1) << "an empty list: nothing to tell";
    EXPECT_EQ(FillsOf(second), secondFills + 1);

    // A text whose font is none is not tracked at all.
    elsewhere->set_font(nullptr);
    FontUpdateTracker::TrackText(elsewhere);
    EXPECT_EQ(elsewhere->font(), nullptr);
}

TEST_F(TextTest, ARebuildItsOwnFillCausesIsIgnoredByItAndRefillsTheOthersAtOnce)
{
    UIText* other = NewText("Other", "x", Vector2(100, 20));
    Canvas::ForceUpdateCanvases();
    const int32_t otherFills = FillsOf(other);
    g_OwnRebuildCallbacks = 0;
    m_Font->set_textureRebuildCallback(FontTextureRebuildCallback::Combine(
        m_Font->textureRebuildCallback(), FontTextureRebuildCallback::New(&CountOwnRebuildCallback)));

    UIText* big = NewText("Big", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", Vector2(2000, 400));
    big->set_fontSize(120);
    Canvas::ForceUpdateCanvases();
    ASSERT_GE(g_OwnRebuildCallbacks, 1) << "the big text's glyphs rebuilt the texture";
    EXPECT_EQ(FillsOf(big), 1);
    EXPECT_EQ(FillsOf(other), otherFills + 1) << "refilled inside the same update";
    EXPECT_FALSE(big->m_DisableFontTextureChangedCallback);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(FillsOf(big), 1) << "its own rebuild did not queue it again";
    EXPECT_EQ(FillsOf(other), otherFills + 1);
}

TEST_F(TextTest, FontDataDefaultsAndLoadingClampsTheSizes)
{
    FontData data = FontData::defaultFontData();
    EXPECT_EQ(data.font(), nullptr);
    EXPECT_EQ(data.fontSize(), 14);
    EXPECT_EQ(data.fontStyle(), ZemraEngine::FontStyle::Normal);
    EXPECT_FALSE(data.bestFit());
    EXPECT_EQ(data.minSize(), 10);
    EXPECT_EQ(data.maxSize(), 40);
    EXPECT_EQ(data.alignment(), TextAnchor::UpperLeft);
    EXPECT_TRUE(data.richText());
    EXPECT_EQ(data.horizontalOverflow(), HorizontalWrapMode::Wrap);
    EXPECT_EQ(data.verticalOverflow(), VerticalWrapMode::Truncate);
    EXPECT_EQ(data.lineSpacing(), 1.0f);

    data.set_fontSize(500);
    data.set_minSize(-3);
    data.set_maxSize(301);
    EXPECT_EQ(data.fontSize(), 500) << "the accessors keep what they are given";
    EXPECT_EQ(data.minSize(), -3);
    data.OnAfterDeserialize();
    EXPECT_EQ(data.fontSize(), 300);
    EXPECT_EQ(data.minSize(), 0);
    EXPECT_EQ(data.maxSize(), 300);

    UIText* text = NewGraphic<UIText>("Fresh", m_Canvas->transform(), Vector2(10, 10));
    EXPECT_EQ(text->fontSize(), 14);
    EXPECT_EQ(text->font(), nullptr);
    EXPECT_TRUE(Rebuilt(text).empty()) << "no font";
}
} // namespace
