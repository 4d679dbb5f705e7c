// The text layout's input half on an in-code bitmap font: the markup grammar, colour codes,
// glyph widths, measuring, the tail that fits a line, and wrapping of Latin and Chinese text
// with line limits.

#include "testing/scripting-api/ScriptingApiFixture.h"
#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color;
using ZemraEngine::Vector2;

struct StyleState
{
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
};

class TextMarkupTest : public TextLayoutTest
{
};

TEST_F(TextMarkupTest, TheGrammarConsumesEachFormAndAppliesIt)
{
    StyleState off;
    StyleState on;
    on.bold = on.italic = on.underline = on.strike = on.ignoreColor = true;
    on.sub = 2;
    auto with = [](StyleState state, bool StyleState::*flag, bool value)
    {
        state.*flag = value;
        return state;
    };
    auto withSub = [](StyleState state, int32_t sub)
    {
        state.sub = sub;
        return state;
    };
    struct Case
    {
        const char* text;
        // Units consumed; 0: not a tag.
        int32_t consumed;
        StyleState before;
        StyleState after;
    };
    const Case cases[] = {
        {"[b]x", 3, off, with(off, &StyleState::bold, true)},
        {"[i]x", 3, off, with(off, &StyleState::italic, true)},
        {"[u]x", 3, off, with(off, &StyleState::underline, true)},
        {"[s]x", 3, off, with(off, &StyleState::strike, true)},
        {"[c]x", 3, off, with(off, &StyleState::ignoreColor, true)},
        {"[/b]", 4, on, with(on, &StyleState::bold, false)},
        {"[/i]", 4, on, with(on, &StyleState::italic, false)},
        {"[/u]", 4, on, with(on, &StyleState::underline, false)},
        {"[/s]", 4, on, with(on, &StyleState::strike, false)},
        {"[/c]", 4, on, with(on, &StyleState::ignoreColor, false)},
        {"[sub]", 5, off, withSub(off, 1)},
        {"[sup]", 5, off, withSub(off, 2)},
        {"[/sub]", 6, on, withSub(on, 0)},
        {"[/sup]", 6, on, withSub(on, 0)},
        {"[/url]", 6, on, on},
        {"[url=abc]link", 9, off, off},
        {"[url=abc", 8, off, off}, // no ']': the rest of the text
        {"[-]", 3, on, on},
        {"[80]", 4, on, on},
        {"[ff0000]", 8, off, off},
        {"[FF0000]", 8, off, off},
        {"[ff000080]", 10, off, off},
        {"[B]", 0, off, off},
        {"[/B]", 0, on, on},
        {"[x]", 0, off, off},
        {"[ff00zz]", 0, off, off},
        {"[ff0000", 0, off, off},
        {"b]", 0, off, off},
        {"[", 0, off, off},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StyleState state = c.before;
        int32_t index = 0;
        const bool parsed =
            TolkText::ParseSymbol(S(c.text), index, nullptr, false, state.sub, state.bold, state.italic,
                                  state.underline, state.strike, state.ignoreColor);
        EXPECT_EQ(parsed, c.consumed != 0);
        EXPECT_EQ(index, c.consumed);
        EXPECT_EQ(state.sub, c.after.sub);
        EXPECT_EQ(state.bold, c.after.bold);
        EXPECT_EQ(state.italic, c.after.italic);
        EXPECT_EQ(state.underline, c.after.underline);
        EXPECT_EQ(state.strike, c.after.strike);
        EXPECT_EQ(state.ignoreColor, c.after.ignoreColor);
    }
    // A tag in the middle of a text is read where it starts.
    int32_t index = 2;
    EXPECT_TRUE(TolkText::ParseSymbol(S("ab[u]c"), index));
    EXPECT_EQ(index, 5);
}

TEST_F(TextMarkupTest, ColourTagsPushOntoTheStackAndPopBackToTheFirst)
{
    BetterList<Color>* colors = BetterList<Color>::New();
    colors->Add(Color(1.0f, 1.0f, 1.0f, 0.5f));
    StyleState state;
    auto parse = [&](const char* text, bool premultiply)
    {
        int32_t index = 0;
        return TolkText::ParseSymbol(S(text), index, colors, premultiply, state.sub, state.bold, state.italic,
                                     state.underline, state.strike, state.ignoreColor);
    };

    // Six digits take the top's alpha; eight keep their own.
    ASSERT_TRUE(parse("[ff0000]", false));
    EXPECT_EQ((*colors)[1], Color(1.0f, 0.0f, 0.0f, 0.5f));
    ASSERT_TRUE(parse("[00ff0080]", false));
    EXPECT_EQ((*colors)[2], Color(0.0f, 1.0f, 0.0f, 128.0f / 255.0f));
    // Premultiplied: every channel times the alpha.
    colors->RemoveAt(2);
    colors->RemoveAt(1);
    ASSERT_TRUE(parse("[ffffff]", true));
    EXPECT_EQ((*colors)[1], Color(0.5f, 0.5f, 0.5f, 0.25f));

    ASSERT_TRUE(parse("[-]", false));
    EXPECT_EQ(colors->size, 1);
    ASSERT_TRUE(parse("[-]", false)) << "consumed even when nothing pops";
    EXPECT_EQ(colors->size, 1);
}

TEST_F(TextMarkupTest, ColoursEncodeAndDecodeAsUppercaseHex)
{
    EXPECT_EQ(Utf8(TolkText::EncodeColor(Color(1.0f, 0.5f, 0.0f))), "FF8000");
    EXPECT_EQ(Utf8(TolkText::EncodeColor32(Color(1.0f, 0.5f, 0.0f, 0.0f))), "FF800000");
    EXPECT_EQ(Utf8(TolkText::EncodeAlpha(1.2f)), "FF");
    EXPECT_EQ(Utf8(TolkText::EncodeAlpha(-1.0f)), "00");
    EXPECT_EQ(TolkText::ParseColor(S("x80FF00"), 1), Color(128.0f / 255.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(TolkText::ParseColor32(S("0000ff40"), 0), Color(0.0f, 0.0f, 1.0f, 64.0f / 255.0f));
    EXPECT_FLOAT_EQ(TolkText::ParseAlpha(S("[80]"), 0), 128.0f / 255.0f);
    // Digits past the end of the text are an error, not a read beyond it.
    EXPECT_NE(RaisedBy([] { TolkText::ParseAlpha(S("[8"), 0); }).find("IndexOutOfRangeException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([] { TolkText::ParseColor(S("ff00"), 0); }).find("IndexOutOfRangeException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([] { TolkText::ParseColor32(S("ff0000f"), 0); }).find("IndexOutOfRangeException"),
              std::string::npos);
}

TEST_F(TextMarkupTest, StripSymbolsRemovesTagsAndKeepsOtherBrackets)
{
    EXPECT_EQ(Utf8(TolkText::StripSymbols(S("[b][ff0000]A[-][/b]"))), "A");
    EXPECT_EQ(Utf8(TolkText::StripSymbols(S("a[x]b"))), "a[x]b");
    EXPECT_EQ(Utf8(TolkText::StripSymbols(S("[url=a]link[/url] [[u]"))), "link [");
    EXPECT_EQ(TolkText::StripSymbols(nullptr), nullptr);
}

TEST_F(TextMarkupTest, LineEndsTurnATrailingSpaceIntoTheBreak)
{
    std::u16string s = u"ab ";
    TolkText::EndLine(s);
    EXPECT_EQ(s, u"ab\n");
    TolkText::EndLine(s);
    EXPECT_EQ(s, u"ab\n\n");
    std::u16string t = u"ab";
    TolkText::ReplaceSpaceWithNewline(t);
    EXPECT_EQ(t, u"ab");
    std::u16string single = u" ";
    TolkText::EndLine(single);
    EXPECT_EQ(single, u" \n") << "a lone space is kept";
}

TEST_F(TextLayoutTest, GlyphWidthsCountKerningThinSpacesAndScale)
{
    EXPECT_EQ(TolkText::GetGlyphWidth('V', 0), 10.0f);
    EXPECT_EQ(TolkText::GetGlyphWidth('V', 'A'), 8.0f);
    EXPECT_EQ(TolkText::GetGlyphWidth(0x2009, 0), 5.0f);
    EXPECT_EQ(TolkText::GetGlyphWidth(0x2009, 'A'), 5.0f);
    EXPECT_EQ(TolkText::GetGlyphWidth(0x2603, 0), 0.0f) << "no glyph";
    TolkText::fontScale() = 0.5f;
    EXPECT_EQ(TolkText::GetGlyphWidth(u'你', 0), 8.0f);

    TolkText::GlyphInfo* glyph = TolkText::GetGlyph('V', 'A');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->v0, Vector2(-0.5f, -7.0f));
    EXPECT_EQ(glyph->v1, Vector2(3.5f, -1.0f));
    EXPECT_EQ(glyph->u0, Vector2(96.0f, 92.0f)) << "sheet pixels until printed";
    EXPECT_EQ(glyph->advance, 4.0f);
}

TEST_F(TextLayoutTest, CalculatePrintedSizeMeasuresLinesBreaksAndWraps)
{
    TolkText::spacingX() = 2.0f;
    TolkText::Update();
    struct Case
    {
        const char* text;
        int32_t regionWidth;
        Vector2 size;
    };
    const Case cases[] = {
        {"", 1000, Vector2(0.0f, 0.0f)},
        {"abc", 1000, Vector2(34.0f, 16.0f)},    // the last spacing left out
        {"abc\nd", 1000, Vector2(36.0f, 32.0f)}, // a line ended by a line feed keeps it
        {"abc", 25, Vector2(22.0f, 32.0f)},      // c wraps
        {"a\tb", 1000, Vector2(22.0f, 16.0f)},   // control characters take no room
        {"[ff0000]ab[-]", 1000, Vector2(22.0f, 16.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TolkText::encoding() = true;
        Region(c.regionWidth);
        EXPECT_EQ(TolkText::CalculatePrintedSize(S(c.text)), c.size);
    }
    TolkText::encoding() = false;
    TolkText::Update();
    EXPECT_EQ(TolkText::CalculatePrintedSize(S("[b]")), Vector2(34.0f, 16.0f))
        << "markup off: printed as text";
}

TEST_F(TextLayoutTest, TheTailThatFitsALineStartsWhereTheRoomRunsOut)
{
    Region(35);
    EXPECT_EQ(TolkText::CalculateOffsetToFit(S("abc")), 0) << "fits whole";
    EXPECT_EQ(TolkText::CalculateOffsetToFit(S("abcdef")), 3);
    EXPECT_EQ(Utf8(TolkText::GetEndOfLineThatFits(S("abcdef"))), "def");
    // Characters without a glyph take no room but keep the answer an index into the text.
    EXPECT_EQ(Utf8(TolkText::GetEndOfLineThatFits(S("ab\tcdef"))), "def");
    EXPECT_EQ(Utf8(TolkText::GetEndOfLineThatFits(S("ab你好"))), "你好");
    Region(0);
    EXPECT_EQ(TolkText::CalculateOffsetToFit(S("abc")), 0);
}

struct WrapCase
{
    const char* name;
    const char* text;
    int32_t regionWidth;
    int32_t maxLines;
    bool keepCharCount;
    const char* wrapped;
    bool fits;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrapTextTest : public TextLayoutTest, public testing::WithParamInterface<WrapCase>
{
};

TEST_P(WrapTextTest, WrapsIntoTheRegion)
{
    const WrapCase& c = GetParam();
    TolkText::maxLines() = c.maxLines;
    TolkText::encoding() = true;
    Region(c.regionWidth, 1000);
    zrt::String* wrapped = nullptr;
    EXPECT_EQ(TolkText::WrapText(S(c.text), wrapped, c.keepCharCount), c.fits);
    EXPECT_EQ(Utf8(wrapped), c.wrapped);
}

const WrapCase kWrapCases[] = {
    // Latin text breaks at spaces; the space becomes the break.
    {"BeforeTheSecondWord", "hello world", 65, 0, false, "hello\nworld", true},
    {"KeepCharCountTurnsTheSpaceIntoTheBreak", "hello world", 65, 0, true, "hello\nworld", true},
    {"ThreeWords", "aaa bbb ccc", 45, 0, false, "aaa\nbbb\nccc", true},
    {"LineFeedsKept", "ab\ncd", 1000, 0, false, "ab\ncd", true},
    // A run of spaces between words stays behind: the next line starts with the word.
    {"TheSecondSpaceOverflows", "aaa  bbb", 45, 0, false, "aaa\nbbb", true},
    {"TheWordAfterTwoSpacesOverflows", "aaa  bb", 65, 0, false, "aaa\nbb", true},
    {"TwoSpacesKeepCharCount", "aaa  bbb", 45, 0, true, "aaa\nbbb", true},
    {"ALongWordIsCutAtTheEdge", "abcdefghij", 45, 0, false, "abcd\nefgh\nij", false},
    {"ALongWordKeepsItsCharacters", "abcdefghij", 45, 0, true, "abcdefghij", false},
    {"TheLineLimitCutsTheText", "aaa bbb ccc", 45, 2, false, "aaa\nbbb ", false},
    // Cut at a line feed, the text did not fit either; a last empty line is no loss.
    {"TheLineLimitAtALineFeed", "ab\ncd\nef", 1000, 2, false, "ab\ncd", false},
    {"TheLineLimitAtAFinalLineFeed", "ab\ncd\n", 1000, 2, false, "ab\ncd", true},
    {"EmptyTextIsASpace", "", 100, 0, false, " ", true},
    {"MarkupStaysInTheText", "[b]hello[/b] world", 65, 0, false, "[b]hello[/b]\nworld", true},
    // Chinese breaks before the first character that overflows, wherever it stands.
    {"ChineseBreaksAnywhere", "你好世界你好世界", 40, 0, false, "你好\n世界\n你好\n世界", true},
    {"ChineseKeepsItsCharacterCount", "你好世界你好", 40, 0, true, "你好世界你好", true},
    {"ChineseSpacesAreOrdinary", "你好 世界", 40, 0, false, "你好\n世界", true},
    {"ChineseBreakSkipsARunOfSpaces", "你好  世界", 40, 0, false, "你好\n世界", true},
    {"ChineseCutByTheLineLimit", "你好世界你好世界", 40, 2, false, "你好\n世界", false},
    // Latin before the first Chinese character still breaks at spaces.
    {"LatinBeforeChinese", "ab cd 你好世界", 60, 0, false, "ab cd\n你好世\n界", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WrapTextTest, testing::ValuesIn(kWrapCases),
                         [](const testing::TestParamInfo<WrapCase>& info)
                         { return std::string(info.param.name); });

TEST_F(TextLayoutTest, WrappingWithoutRoomGivesNothing)
{
    zrt::String* wrapped = nullptr;
    Region(0, 100);
    EXPECT_FALSE(TolkText::WrapText(S("abc"), wrapped));
    EXPECT_EQ(Utf8(wrapped), "");
    Region(100, 10); // less than one 16-unit line
    EXPECT_FALSE(TolkText::WrapText(S("abc"), wrapped));
    EXPECT_EQ(Utf8(wrapped), "");
}

// The tail a one-line field shows: seeded random texts of letters with kerning, spaces,
// Chinese and glyphless characters. The tail fits the region, and one character more would not.
TEST_F(TextLayoutTest, TheTailThatFitsIsTheLongestOneThatFits)
{
    const char16_t letters[] = u"aVA 你好\t";
    SeededRandom next(321);
    // Room taken by the text from index from on, each character measured after the one before
    // it in the whole text.
    auto widthFrom = [](const std::u16string& s, size_t from)
    {
        float w = 0.0f;
        for (size_t i = from; i < s.size(); ++i)
        {
            const float g = TolkText::GetGlyphWidth(s[i], i > 0 ? s[i - 1] : 0);
            if (g != 0.0f)
                w += g + TolkText::finalSpacingX();
        }
        return w;
    };
    for (int round = 0; round < 2000; ++round)
    {
        std::u16string text;
        const uint32_t length = 1 + next(14);
        for (uint32_t i = 0; i < length; ++i)
            text += letters[next(std::size(letters) - 1)];
        const int32_t width = 1 + int32_t(next(80));
        TolkText::spacingX() = float(next(3));
        Region(width);
        zrt::String* s =
            zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
        const int32_t offset = TolkText::CalculateOffsetToFit(s);
        ASSERT_GE(offset, 0);
        ASSERT_LE(offset, int32_t(text.size()));
        EXPECT_LE(widthFrom(text, size_t(offset)), float(width)) << round;
        // The nearest character before the tail that takes room would not fit with it.
        size_t before = size_t(offset);
        while (before > 0 && widthFrom(text, before - 1) == widthFrom(text, before))
            --before;
        if (before > 0)
            EXPECT_GT(widthFrom(text, before - 1), float(width)) << round;
        if (HasFailure())
            break;
    }
}
} // namespace
