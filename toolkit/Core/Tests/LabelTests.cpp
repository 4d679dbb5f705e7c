// Labels over the in-code bitmap font (advance 10, size 16): the shrink loop against the
// layout's own wrap, resizing to the printed size, shadow and outline copies, and the caret,
// word and link queries; a dynamic-font label re-requesting its glyphs after the engine
// rebuilt the font texture, and a crisp one fitted again for each size of a resized window.

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "toolkit/Core/Tests/TextFixture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color32;
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

class LabelTest : public ToolkitTest
{
protected:
    UILabel* NewLabel(const std::string& text, int32_t width, int32_t height,
                      UILabel::Overflow overflow = UILabel::Overflow::ShrinkContent)
    {
        if (m_Font == nullptr)
            m_Font = NewBitmapFont();
        UILabel* label = GameObject::New("Label")->AddComponent<UILabel>();
        label->mFont = m_Font;
        label->mOverflow = overflow;
        label->mPivot = UIWidget::Pivot::TopLeft;
        label->mWidth = width;
        label->mHeight = height;
        label->set_text(S(text));
        return label;
    }
    // Fills the label's geometry as its panel would.
    static void Fill(UILabel* label, BetterList<Vector3>*& verts, BetterList<Color32>*& cols)
    {
        verts = BetterList<Vector3>::New();
        cols = BetterList<Color32>::New();
        label->OnFill(verts, BetterList<Vector2>::New(), cols);
    }

    UIFont* m_Font = nullptr;
};

// The layout's own wrap of the label's text at font size ps of the font's default size: true
// when it fits.
bool FitsAt(UILabel* label, int32_t ps, zrt::String*& wrapped)
{
    label->UpdateTolkText();
    const float defaultSize = float(label->bitmapFont()->defaultSize());
    TolkText::fontScale() = float(ps) / defaultSize * (float(label->fontSize()) / defaultSize);
    TolkText::Update(false);
    const bool fits = TolkText::WrapText(label->text(), wrapped, true);
    TolkText::bitmapFont() = nullptr;
    return fits;
}

TEST_F(LabelTest, ShrinkContentStepsTheSizeDownByTwoUntilTheTextFits)
{
    struct Case
    {
        int32_t defaultSize;
        int32_t fontSize;
        const char* text;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {16, 16, "Hello world again", 50, 20},
        {16, 20, "Hello world again", 50, 20},
        {15, 15, "Hello world again and again", 60, 20},
        {16, 16, "Short", 100, 40},
        // Never fits: the wrap at the smallest size tried (2) is kept.
        {16, 16, "x", 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_Font = NewBitmapFont();
        m_Font->mFont->set_charSize(c.defaultSize);
        UILabel* label = NewLabel(c.text, c.width, c.height);
        label->mCalculatedSize = Vector2(7.0f, 7.0f);
        label->set_fontSize(c.fontSize);
        zrt::String* processed = label->processedText();
        int32_t expected = c.defaultSize;
        zrt::String* wrapped = nullptr;
        bool fits = FitsAt(label, expected, wrapped);
        while (!fits && expected - 2 >= 1)
        {
            expected -= 2;
            fits = FitsAt(label, expected, wrapped);
        }
        EXPECT_FLOAT_EQ(label->mScale, float(expected) / float(c.defaultSize));
        EXPECT_EQ(Utf8(processed), Utf8(wrapped));
        if (fits)
        {
            EXPECT_LE(label->printedSize().y, float(c.height));
            EXPECT_LE(label->printedSize().x, float(c.width));
        }
        else
            EXPECT_EQ(label->printedSize(), Vector2(7.0f, 7.0f));
    }
}

TEST_F(LabelTest, ResizeFreelyTakesThePrintedSizeRaisedToEvenNumbers)
{
    // Two glyphs (10 each) and a gap of 81; one line (16) and a gap of 21.
    UILabel* label = NewLabel("AB", 10, 10, UILabel::Overflow::ResizeFreely);
    label->set_spacingX(81);
    label->set_spacingY(21);
    label->processedText();
    ASSERT_EQ(label->printedSize(), Vector2(101.0f, 37.0f));
    EXPECT_EQ(label->width(), 102);
    EXPECT_EQ(label->height(), 38);

    // A glyph printed at a sixteenth of its size (0.625 x 1) gives the minimum, 2 x 2.
    UILabel* tiny = NewLabel("x", 10, 10, UILabel::Overflow::ResizeFreely);
    tiny->set_fontSize(1);
    tiny->processedText();
    ASSERT_LT(tiny->printedSize().x, 1.0f);
    EXPECT_EQ(tiny->width(), 2);
    EXPECT_EQ(tiny->height(), 2);

    // ResizeHeight leaves the width.
    UILabel* tall = NewLabel("one two three four", 50, 10, UILabel::Overflow::ResizeHeight);
    tall->processedText();
    EXPECT_EQ(tall->width(), 50);
    EXPECT_GT(tall->height(), 10);
    EXPECT_EQ(tall->height() % 2, 0);
}

TEST_F(LabelTest, ShadowDoublesAndOutlineMultipliesTheVerticesByFive)
{
    UILabel* label = NewLabel("ABCDEFGHIJ", 400, 40);
    BetterList<Vector3>* plain = nullptr;
    BetterList<Color32>* plainCols = nullptr;
    Fill(label, plain, plainCols);
    ASSERT_EQ(plain->size, 40);

    struct Case
    {
        UILabel::Effect effect;
        int32_t count;
    };
    for (const Case& c : {Case{UILabel::Effect::Shadow, 80}, Case{UILabel::Effect::Outline, 200}})
    {
        label->set_effectStyle(c.effect);
        label->set_effectDistance(Vector2(2.0f, 3.0f));
        BetterList<Vector3>* verts = nullptr;
        BetterList<Color32>* cols = nullptr;
        Fill(label, verts, cols);
        ASSERT_EQ(verts->size, c.count);
        // The text is the last copy, unmoved and in its own colour; the first is the effect,
        // moved right and down, in the effect colour (black).
        for (int32_t i = 0; i < 40; ++i)
        {
            EXPECT_EQ((*verts)[c.count - 40 + i], (*plain)[i]);
            EXPECT_EQ((*cols)[c.count - 40 + i].r, (*plainCols)[i].r);
            EXPECT_EQ((*verts)[i], (*plain)[i] + Vector3(2.0f, -3.0f, 0.0f));
            EXPECT_EQ((*cols)[i].r, 0);
        }
    }

    // A colour change without an effect does not re-process.
    label->set_effectStyle(UILabel::Effect::None);
    label->processedText();
    label->set_effectColor(ZemraEngine::Color::red());
    EXPECT_FALSE(label->shouldBeProcessed());
}

TEST_F(LabelTest, WordsAndLinksUnderACharacter)
{
    UILabel* label = NewLabel("one two,three", 400, 40);
    EXPECT_EQ(Utf8(label->GetWordAtCharacterIndex(5)), "two");
    EXPECT_EQ(Utf8(label->GetWordAtCharacterIndex(0)), "one");
    EXPECT_EQ(label->GetWordAtCharacterIndex(-1), nullptr);
    EXPECT_EQ(label->GetWordAtCharacterIndex(13), nullptr);

    const std::string text = "see [url=abc]here[/url] and more text";
    label->set_text(S(text));
    EXPECT_EQ(Utf8(label->GetUrlAtCharacterIndex(int32_t(text.find("here")))), "abc");
    EXPECT_EQ(label->GetUrlAtCharacterIndex(int32_t(text.find("and"))), nullptr);
    EXPECT_EQ(label->GetUrlAtCharacterIndex(int32_t(text.find("url"))), nullptr);
    EXPECT_EQ(Utf8(label->GetUrlAtCharacterIndex(int32_t(text.find("[url")))), "abc");
    EXPECT_EQ(label->GetUrlAtCharacterIndex(int32_t(text.size()) - 6), nullptr);

    // From a point: local, or in the world through the label's transform (top-left pivot,
    // characters 10 apart on the line from y 0 to -16; the tags are not printed, so "here"
    // is the fifth character shown and "and" the tenth).
    label->transform()->set_position(Vector3(100.0f, 50.0f, 0.0f));
    const float hereX = 45.0f;
    EXPECT_EQ(Utf8(label->GetUrlAtPosition(Vector2(hereX, -8.0f))), "abc");
    EXPECT_EQ(Utf8(label->GetUrlAtPosition(Vector3(100.0f + hereX, 42.0f, 0.0f))), "abc");
    EXPECT_EQ(label->GetUrlAtPosition(Vector3(195.0f, 42.0f, 0.0f)), nullptr);
    EXPECT_EQ(Utf8(label->GetWordAtPosition(Vector3(100.0f + hereX, 42.0f, 0.0f))), "here");
    EXPECT_EQ(Utf8(label->GetWordAtPosition(Vector3(105.0f, 42.0f, 0.0f))), "see");
    EXPECT_EQ(Utf8(label->GetWordAtPosition(Vector2(5.0f, -8.0f))), "see");
}

TEST_F(LabelTest, CaretAndCharacterQueriesFollowThePrintedText)
{
    UILabel* label = NewLabel("abcd\nefgh", 400, 40);
    // Top-left pivot: the first line spans y 0..-16, characters 10 apart.
    EXPECT_EQ(label->GetCharacterIndexAtPosition(Vector2(25.0f, -8.0f), true), 2);
    EXPECT_EQ(label->GetCharacterIndexAtPosition(Vector2(15.0f, -24.0f), true), 6);
    EXPECT_EQ(label->GetCharacterIndexAtPosition(Vector2(19.0f, -8.0f), false), 2);
    label->transform()->set_position(Vector3(100.0f, 50.0f, 0.0f));
    EXPECT_EQ(label->GetCharacterIndexAtPosition(Vector3(125.0f, 42.0f, 0.0f), true), 2);
    // The whole width holds all twelve; 100 pixels hold ten characters: the last ten of twelve.
    EXPECT_EQ(label->CalculateOffsetToFit(S("abcdefghijkl")), 0);
    label->set_width(100);
    EXPECT_EQ(label->CalculateOffsetToFit(S("abcdefghijkl")), 2);

    struct Case
    {
        int32_t from;
        KeyCode key;
        int32_t expected;
    };
    const Case cases[] = {
        {1, KeyCode::DownArrow, 6}, {6, KeyCode::UpArrow, 1}, {2, KeyCode::End, 4},
        {7, KeyCode::Home, 5},      {1, KeyCode::UpArrow, 0}, {7, KeyCode::DownArrow, 9},
        {3, KeyCode::A, 3},         {42, KeyCode::End, 9},    {42, KeyCode::Home, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(label->GetCharacterIndex(c.from, c.key), c.expected);
    }
    EXPECT_EQ(TolkText::bitmapFont(), nullptr);

    // Without a font every query answers its neutral value.
    UILabel* bare = GameObject::New("Bare")->AddComponent<UILabel>();
    bare->mText = S("abc");
    EXPECT_EQ(bare->GetCharacterIndex(2, KeyCode::End), 2);
    EXPECT_EQ(bare->GetCharacterIndexAtPosition(Vector2(), true), 0);
}

TEST_F(LabelTest, TheToolkitStartedAgainListsOnlyTheLabelsOfItsOwnRun)
{
    UILabel* first = NewLabel("one", 100, 20);
    Frame();
    ASSERT_GE(UILabel::list()->IndexOf(first), 0);

    // The player with the toolkit stopped and started again in the same process.
    TearDown();
    SetUp();
    m_Font = nullptr;
    EXPECT_EQ(UILabel::list()->size, 0);
    UILabel* second = NewLabel("two", 100, 20);
    Frame();
    ASSERT_EQ(UILabel::list()->size, 1);
    EXPECT_EQ((*UILabel::list())[0], second);
}

TEST_F(LabelTest, ADynamicFontRebuildReRequestsTheGlyphsOfItsLabels)
{
    ZemraEngine::Font* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    ASSERT_NE(font, nullptr);
    GameObject* go = GameObject::New("Dynamic");
    UILabel* label = go->AddComponent<UILabel>();
    label->set_trueTypeFont(font);
    label->set_fontSize(20);
    label->set_text(S("Qz"));
    Frame();
    ASSERT_EQ(UILabel::list()->IndexOf(label) >= 0, true);
    ASSERT_NE(font->textureRebuildCallback(), nullptr);

    // A second label shares the one callback; disabling both unhooks it.
    UILabel* other = GameObject::New("Other")->AddComponent<UILabel>();
    other->set_trueTypeFont(font);
    Frame();
    ZemraEngine::FontTextureRebuildCallback* hook = font->textureRebuildCallback();

    label->mPrintedSize = 31;
    ZemraEngine::CharacterInfo info;
    ASSERT_FALSE(font->GetCharacterInfo(u'Q', info, 31));
    hook->Invoke();
    EXPECT_TRUE(font->GetCharacterInfo(u'Q', info, 31));
    EXPECT_TRUE(font->GetCharacterInfo(u'z', info, 31));
    EXPECT_NE(label->panel, nullptr);

    other->set_enabled(false);
    EXPECT_EQ(font->textureRebuildCallback(), hook);
    label->set_enabled(false);
    EXPECT_EQ(font->textureRebuildCallback(), nullptr);
}

// A crisp dynamic label outside any UI root (the shared panels stand beside the root, scaled as
// it is) is filled after a label under the root left the root's density in the layout: its text
// is fitted at that density once, and an idle frame neither fits it again nor builds it again.
TEST_F(LabelTest, ACrispLabelWithoutARootIsNotBuiltAgainEveryFrame)
{
    ZemraEngine::Font* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    ASSERT_NE(font, nullptr);
    GameObject* panel = GameObject::New("Panel");
    (void)panel->AddComponent<UIPanel>();
    GameObject* go = GameObject::New("Rootless");
    go->transform()->set_parent(panel->transform());
    UILabel* label = go->AddComponent<UILabel>();
    label->set_trueTypeFont(font);
    label->keepCrispWhenShrunk = UILabel::Crispness::Always;
    label->mWidth = 300;
    label->mHeight = 30;
    label->set_text(S("Quit"));
    Frame();
    ASSERT_EQ(label->root(), nullptr);

    BetterList<Vector3>* verts = nullptr;
    BetterList<Color32>* cols = nullptr;
    TolkText::pixelDensity() = 0.75f; // what a label under a scaled root printed with
    Fill(label, verts, cols);         // the first build fits the text
    for (int frame = 0; frame < 3; ++frame)
    {
        TolkText::pixelDensity() = 0.75f;
        label->mChanged = false; // its panel's pass took the change
        Fill(label, verts, cols);
        EXPECT_GT(verts->size, 0) << "frame " << frame;
        EXPECT_FALSE(label->mChanged) << "frame " << frame << ": the label asks to be built again";
    }
}

// A crisp label under a root fitted to a 4:3 design, as the game's screens are, while another
// program resizes the window: the text is fitted again for each screen's pixel density. A
// window so narrow or so low that no glyph size prints leaves the label empty, and nothing
// blank once it is wide again.
TEST_F(LabelTest, ACrispLabelIsFittedAgainForEachSizeTheWindowTakes)
{
    ZemraEngine::Font* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    ASSERT_NE(font, nullptr);
    SetScreenSizeIOS(960, 640);
    GameObject* top = GameObject::New("UI Root");
    UIRoot* root = top->AddComponent<UIRoot>();
    root->scalingStyle = UIRoot::Scaling::Constrained;
    root->manualWidth = 800;
    root->manualHeight = 600;
    root->fitWidth = true;
    root->fitHeight = true;
    (void)top->AddComponent<UIPanel>();
    GameObject* go = GameObject::New("Play");
    go->transform()->set_parent(top->transform());
    UILabel* label = go->AddComponent<UILabel>();
    label->set_trueTypeFont(font);
    label->set_material(NewMaterial("Unlit/Text"));
    label->keepCrispWhenShrunk = UILabel::Crispness::Always;
    label->set_fontSize(22);
    label->mWidth = 140;
    label->mHeight = 32;
    label->set_text(S("Play"));
    Frame();
    Frame();
    ASSERT_GT(label->geometry->verts->size, 0);

    // In the game the labels' glyph requests at the narrow window's sizes rebuilt the glyph
    // texture, which fills every label again there: none printed anything after it.
    struct Step
    {
        const char* what;
        int32_t width, height;
        bool textureRebuilt;
        bool printed;
    };
    const Step steps[] = {
        {"maximised", 1280, 800, false, true},
        {"one pixel wide, the glyph texture rebuilt meanwhile", 1, 640, true, false},
        {"back to its size", 960, 640, false, true},
        {"one pixel high", 640, 1, false, false},
        {"two by two", 2, 2, false, false},
        {"back again", 960, 640, false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        SetScreenSizeIOS(step.width, step.height);
        Frame();
        if (step.textureRebuilt)
            font->textureRebuildCallback()->Invoke();
        // A second of it, as a person would leave it.
        for (int32_t frame = 0; frame < 60; ++frame)
            Frame();
        EXPECT_FLOAT_EQ(label->mDensity, root->pixelSizeAdjustment());
        EXPECT_EQ(label->geometry->verts->size > 0, step.printed);
        if (step.printed)
            EXPECT_EQ(label->mPrintedSize, 22);
    }
}

// A label filled by its panel asks for glyphs the texture has no room for: the texture is
// rebuilt in the middle of the panels' update, after the labels before it were filled. The
// frame must not go out with those labels pointing at the old glyph places.
TEST_F(LabelTest, AGlyphTextureRebuiltWhileThePanelsFillLeavesNoLabelWithOldGlyphs)
{
    ZemraEngine::Font* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    ASSERT_NE(font, nullptr);
    ZemraEngine::Material* material = NewMaterial("Unlit/Text");
    UILabel* first = GameObject::New("First")->AddComponent<UILabel>();
    first->set_trueTypeFont(font);
    first->set_material(material);
    first->set_text(S("Qz"));
    UILabel* second = GameObject::New("Second")->AddComponent<UILabel>();
    second->set_trueTypeFont(font);
    second->set_material(material);
    second->set_depth(1);
    second->set_text(S("ab"));
    Frame();
    Frame();
    ASSERT_NE(first->drawCall, nullptr);

    // The new text is only laid out when the panel fills the second label, and its glyphs at
    // this size do not fit the texture.
    second->mText = S("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    second->mFontSize = 120;
    second->MarkAsChanged();
    const int32_t rebuildsBefore = GetToolkitCoreState().labelRebuildCount;
    Frame();
    ASSERT_GT(GetToolkitCoreState().labelRebuildCount, rebuildsBefore);

    // What the panel drew for the first label, from its geometry filled since, is what it
    // would fill now.
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<Vector2>* uvs = BetterList<Vector2>::New();
    first->OnFill(verts, uvs, BetterList<Color32>::New());
    ASSERT_GT(uvs->size, 0);
    UIDrawCall* dc = first->drawCall;
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(dc->isDirty);
    ASSERT_EQ(first->geometry->uvs->size, uvs->size);
    for (int32_t i = 0; i < uvs->size; ++i)
        EXPECT_EQ((*first->geometry->uvs)[i], (*uvs)[i]) << i;
}

// The font's rebuild notification as the engine sends it, wrapped to see into the labels'
// handler: a notification arriving while the handler runs (a glyph request rebuilt the
// texture again) is nested. Taking a label out of its panel marks its draw call dirty, so a
// clean draw call after the nested handler shows that it rebuilt nothing.
int32_t g_LabelRebuildDepth = 0;
int32_t g_LabelNestedRebuilds = 0;
int32_t g_LabelNestedRebuildsThatTouchedGeometry = 0;
UILabel* g_LabelWatched = nullptr;

void LabelCountingRebuildHandler(zrt::Object* target)
{
    ++g_LabelRebuildDepth;
    UIDrawCall* dc = g_LabelWatched->drawCall;
    const bool nested = g_LabelRebuildDepth > 1;
    if (nested)
    {
        ++g_LabelNestedRebuilds;
        dc->isDirty = false;
    }
    UILabel::OnFontTextureChanged(target);
    if (nested && dc->isDirty)
        ++g_LabelNestedRebuildsThatTouchedGeometry;
    --g_LabelRebuildDepth;
}

TEST_F(LabelTest, ARebuildWhileTheLabelsAreRebuiltDoesNotStartAnotherPass)
{
    ZemraEngine::Font* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    ASSERT_NE(font, nullptr);
    UILabel* first = GameObject::New("First")->AddComponent<UILabel>();
    first->set_trueTypeFont(font);
    first->set_material(NewMaterial("Unlit/Text"));
    first->set_text(S("Qz"));
    // The second label's glyphs at a size not yet in the texture do not fit it: asking for
    // them inside the handler rebuilds the texture, and the engine notifies again.
    UILabel* second = GameObject::New("Second")->AddComponent<UILabel>();
    second->set_trueTypeFont(font);
    second->set_text(S("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
    Frame();
    Frame();
    UIDrawCall* dc = first->drawCall;
    ASSERT_NE(dc, nullptr);
    second->mPrintedSize = 120;

    g_LabelWatched = first;
    g_LabelNestedRebuilds = 0;
    g_LabelNestedRebuildsThatTouchedGeometry = 0;
    font->set_textureRebuildCallback(
        ZemraEngine::FontTextureRebuildCallback::New(&LabelCountingRebuildHandler));
    font->textureRebuildCallback()->Invoke();

    ASSERT_GT(g_LabelNestedRebuilds, 0);
    EXPECT_EQ(g_LabelNestedRebuildsThatTouchedGeometry, 0);
    // The outer run rebuilt the labels, with the glyphs at the new size in place.
    EXPECT_TRUE(dc->isDirty);
    EXPECT_NE(first->panel, nullptr);
    ZemraEngine::CharacterInfo info;
    EXPECT_TRUE(font->GetCharacterInfo(u'Q', info, 120));
    g_LabelWatched = nullptr;
}
} // namespace

namespace
{
TEST_F(LabelTest, OlderLabelDataBecomesTheOverflowRuleAndSizeThatFitIt)
{
    // Older data: a 100 x 100 label scaled to its font size (16, the font's), limited by its
    // own line fields.
    // "Hello world" is 110 x 16 on one line, 50 x 32 wrapped at 60.
    struct Case
    {
        const char* name;
        bool shrinkToFit;
        int32_t maxLineWidth;
        int32_t maxLineHeight;
        int32_t maxLineCount;
        UILabel::Overflow overflow;
        int32_t width;
        int32_t height;
        int32_t lineCount;
    };
    const Case cases[] = {
        {"no width limit", false, 0, 0, 0, UILabel::Overflow::ResizeFreely, 110, 16, 0},
        {"a width limit", false, 60, 0, 0, UILabel::Overflow::ShrinkContent, 60, 32, 0},
        {"a width and line limit", false, 60, 0, 2, UILabel::Overflow::ResizeHeight, 60, 32, 2},
        {"shrinking", true, 60, 0, 3, UILabel::Overflow::ShrinkContent, 60, 32, 0},
        {"a height limit", false, 60, 40, 0, UILabel::Overflow::ShrinkContent, 60, 40, 0},
        {"a height below the font size", false, 60, 10, 0, UILabel::Overflow::ShrinkContent, 60, 16, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::New("Old Label");
        go->SetActive(false);
        go->transform()->set_localScale(Vector3(16.0f, 16.0f, 1.0f));
        UILabel* label = go->AddComponent<UILabel>();
        label->mFont = m_Font != nullptr ? m_Font : (m_Font = NewBitmapFont());
        label->mText = S("Hello world");
        label->mPivot = UIWidget::Pivot::TopLeft;
        label->mShrinkToFit = c.shrinkToFit;
        label->mMaxLineWidth = c.maxLineWidth;
        label->mMaxLineHeight = c.maxLineHeight;
        label->mMaxLineCount = c.maxLineCount;
        go->SetActive(true);
        Frame();

        EXPECT_EQ(label->overflowMethod(), c.overflow);
        EXPECT_EQ(label->width(), c.width);
        EXPECT_EQ(label->height(), c.height);
        EXPECT_EQ(label->maxLineCount(), c.lineCount);
        EXPECT_EQ(go->transform()->localScale(), Vector3(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(label->mMaxLineWidth, 0);
        EXPECT_EQ(label->mMaxLineHeight, 0);
        EXPECT_FALSE(label->mShrinkToFit);
        EXPECT_EQ(TolkText::bitmapFont(), nullptr);
    }

    // Still older data: a float line width and a single-line flag, converted when it starts.
    UILabel* label = NewLabel("abc", 100, 40);
    label->mLineWidth = 55.6f;
    label->mMultiline = false;
    label->OnStart();
    EXPECT_EQ(label->mMaxLineWidth, 56);
    EXPECT_EQ(label->mLineWidth, 0.0f);
    EXPECT_EQ(label->maxLineCount(), 1);
    EXPECT_TRUE(label->mMultiline);

    // The line sizes are the widget's.
    label->set_lineWidth(120);
    label->set_lineHeight(30);
    EXPECT_EQ(label->width(), 120);
    EXPECT_EQ(label->lineHeight(), 30);
}

TEST_F(LabelTest, AFontOrAtlasChangeMakesItsLabelsProcessAgain)
{
    UILabel* label = NewLabel("abc", 100, 40);
    UIAtlas* atlas = NewAtlas();
    m_Font->set_atlas(atlas);
    UILabel* other = NewLabel("abc", 100, 40);
    other->set_bitmapFont(NewBitmapFont("Other Font"));
    label->processedText();
    other->processedText();
    ASSERT_FALSE(label->shouldBeProcessed());

    m_Font->MarkAsChanged();
    EXPECT_TRUE(label->shouldBeProcessed());
    EXPECT_FALSE(other->shouldBeProcessed());
    EXPECT_EQ(label->bitmapFont(), m_Font);

    label->processedText();
    atlas->MarkAsChanged();
    EXPECT_TRUE(label->shouldBeProcessed());
    EXPECT_FALSE(other->shouldBeProcessed());

    // A disabled label is left alone.
    label->processedText();
    label->set_enabled(false);
    m_Font->MarkAsChanged();
    EXPECT_FALSE(label->shouldBeProcessed());
}
} // namespace

namespace
{
TEST_F(LabelTest, SettersStoreAndReProcessAsTheirRulesSay)
{
    UILabel* label = NewLabel("abc", 100, 40);
    struct Case
    {
        const char* name;
        void (*change)(UILabel*);
        bool processes;
    };
    const Case cases[] = {
        {"effect colour without an effect", [](UILabel* l) { l->set_effectColor(ZemraEngine::Color::red()); },
         false},
        {"gradient top without a gradient", [](UILabel* l) { l->set_gradientTop(ZemraEngine::Color::red()); },
         false},
        {"shrinkToFit false", [](UILabel* l) { l->set_shrinkToFit(false); }, false},
        {"the same text", [](UILabel* l) { l->set_text(S("abc")); }, false},
        {"encoding", [](UILabel* l) { l->set_supportEncoding(false); }, true},
        {"symbols", [](UILabel* l) { l->set_symbolStyle(TolkText::SymbolStyle::None); }, true},
        {"single line", [](UILabel* l) { l->set_multiLine(false); }, true},
        {"gradient", [](UILabel* l) { l->set_applyGradient(true); }, true},
        {"gradient top with a gradient", [](UILabel* l) { l->set_gradientTop(ZemraEngine::Color::blue()); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        label->processedText();
        c.change(label);
        EXPECT_EQ(label->shouldBeProcessed(), c.processes);
    }
    EXPECT_EQ(label->maxLineCount(), 1);
    label->set_multiLine(true);
    EXPECT_EQ(label->maxLineCount(), 0);
    label->set_overflowMethod(UILabel::Overflow::ClampContent);
    label->set_shrinkToFit(true);
    EXPECT_EQ(label->overflowMethod(), UILabel::Overflow::ShrinkContent);

    label->set_fontSize(300);
    EXPECT_EQ(label->fontSize(), 256);
    label->set_fontSize(-5);
    EXPECT_EQ(label->fontSize(), 0);

    // Setting either kind of font clears the other.
    label->set_trueTypeFont(NewFont());
    EXPECT_EQ(label->bitmapFont(), nullptr);
    label->set_ambigiousFont(m_Font);
    EXPECT_EQ(label->mTrueTypeFont, nullptr);
    EXPECT_EQ(label->ambigiousFont(), m_Font);
}

TEST_F(LabelTest, TheOverlayPlacesTheCaretAndSelectionAsTheTextIsPlaced)
{
    UILabel* label = NewLabel("abcd", 100, 40);
    UIGeometry* caret = UIGeometry::New();
    UIGeometry* highlight = UIGeometry::New();
    label->PrintOverlay(1, 3, caret, highlight, ZemraEngine::Color::white(),
                        ZemraEngine::Color(0, 0, 1, 0.5f));
    ASSERT_EQ(caret->verts->size, 4);
    ASSERT_EQ(highlight->verts->size, 4);
    // Top-left pivot: the layout's own coordinates, the caret at the end of the selection.
    float minX = 1e9f, maxX = -1e9f;
    for (int32_t i = 0; i < 4; ++i)
    {
        minX = std::min(minX, (*highlight->verts)[i].x);
        maxX = std::max(maxX, (*highlight->verts)[i].x);
        EXPECT_EQ((*highlight->cols)[i].a, 127);
        EXPECT_EQ((*caret->uvs)[i], Vector2(0.5f, 0.5f));
    }
    EXPECT_FLOAT_EQ(minX, 10.0f);
    EXPECT_FLOAT_EQ(maxX, 30.0f);
    EXPECT_NEAR((*caret->verts)[0].x, 30.0f, 1.0f);

    // A centre pivot moves both by the same offset as the text.
    label->set_rawPivot(UIWidget::Pivot::Center);
    label->PrintOverlay(1, 3, caret, highlight, ZemraEngine::Color::white(), ZemraEngine::Color::white());
    ASSERT_EQ(highlight->verts->size, 4);
    EXPECT_LT((*highlight->verts)[0].x, 10.0f);
    EXPECT_EQ(TolkText::bitmapFont(), nullptr);
}

// Seeded random labels over the built-in dynamic font: words of random length, runs of spaces
// and line feeds, every overflow rule, pivot and alignment, sizes and line limits. What a label
// prints stays within its rectangle (a shrunk or clamped text is cut to it, a resized label grows
// round it), and a text that fits is printed whole.
TEST_F(LabelTest, RandomDynamicLabelsPrintWithinTheirRectangle)
{
    ZemraEngine::Font* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
    ASSERT_NE(font, nullptr);
    SeededRandom next(15);
    const char* pieces[] = {"Qz", "hello", "W", "iiii", "Mmm", " ", "  ", "\n", "jg,", "ABCDEFGHIJKLMN"};
    UILabel* label = GameObject::New("Random")->AddComponent<UILabel>();
    label->set_trueTypeFont(font);
    int32_t printedRounds = 0;
    for (int round = 0; round < 400 && !HasFailure(); ++round)
    {
        const std::string text = next.Pieces(pieces, 8);
        int32_t glyphs = 0;
        for (char c : text)
            glyphs += c != ' ' && c != '\n' ? 1 : 0;
        const auto overflow = UILabel::Overflow(next(4));
        label->set_overflowMethod(overflow);
        label->set_pivot(UIWidget::Pivot(next(9)));
        // Justified lines are left out: they stretch a glyph's overhang past its advance with the
        // line.
        label->set_alignment(TolkText::Alignment(next(4)));
        label->set_fontSize(12 + int32_t(next(20)));
        label->set_maxLineCount(int32_t(next(3)));
        label->set_spacingY(int32_t(next(4)));
        label->SetDimensions(20 + 2 * int32_t(next(80)), 20 + 2 * int32_t(next(40)));
        label->set_text(S(text));
        BetterList<Vector3>* verts = nullptr;
        BetterList<Color32>* cols = nullptr;
        Fill(label, verts, cols);

        const Vector2 po = TolkMath::GetPivotOffset(label->pivot());
        const float x0 = -po.x * float(label->width()), y0 = -po.y * float(label->height());
        const float x1 = x0 + float(label->width()), y1 = y0 + float(label->height());
        const std::string what = "'" + text + "' " + std::to_string(int(overflow)) + " pivot " +
                                 std::to_string(int(label->pivot())) + " in " +
                                 std::to_string(label->width()) + " x " + std::to_string(label->height()) +
                                 " at size " + std::to_string(label->fontSize()) + " as '" +
                                 zrt::String::ToUTF8(label->mProcessedText) + "'";
        zrt::String* wrapped = nullptr;
        label->UpdateTolkText();
        const bool fits = TolkText::WrapText(label->text(), wrapped, true);
        TolkText::dynamicFont() = nullptr;
        // A text that fits at no size is left at the smallest, placed by the size measured
        // before (the shrink rule keeps it): nothing to read there.
        if (overflow == UILabel::Overflow::ShrinkContent && !fits)
            continue;
        // A glyph's image may reach a pixel or two past its advance and its line.
        const float slack = 1.0f;
        int32_t quads = 0;
        for (int32_t q = 0; q * 4 < verts->size; ++q)
        {
            const Vector3& lowLeft = (*verts)[q * 4];
            const Vector3& upRight = (*verts)[q * 4 + 2];
            ++quads;
            EXPECT_GE(lowLeft.x, x0 - slack) << what;
            EXPECT_LE(upRight.x, x1 + slack) << what;
            EXPECT_GE(lowLeft.y, y0 - slack) << what;
            EXPECT_LE(upRight.y, y1 + slack) << what;
        }
        printedRounds += quads > 0 ? 1 : 0;

        if (fits)
            EXPECT_EQ(quads, glyphs) << what;
    }
    EXPECT_GT(printedRounds, 200) << "most labels print something";
}
} // namespace
