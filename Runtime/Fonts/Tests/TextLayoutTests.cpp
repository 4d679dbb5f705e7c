#include "Runtime/Fonts/Tests/FontFixture.h"
#include "Runtime/Fonts/TextLayout.h"

#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace
{
// One run over the fixture's static font (glyphs 10 wide, space 5, lines 10 high).
struct LayoutRun
{
    std::u16string text;
    std::vector<TextVertex> vertices;
    std::unique_ptr<TextLayout> layout;
    bool begun = false;
    bool ran = false;

    LayoutRun(Font* font, std::u16string t, float widthLimit, int32_t alignment = 0,
              bool pixelCorrect = false, bool richText = false, int32_t tabSize = 4)
        : text(std::move(t)), vertices((text.size() + 1) * 4)
    {
        TextLayoutSettings settings;
        settings.text = text;
        settings.font = font;
        settings.widthLimit = widthLimit;
        settings.heightLimit = std::numeric_limits<float>::max();
        settings.alignment = alignment;
        settings.pixelCorrect = pixelCorrect;
        settings.richText = richText;
        settings.tabSize = tabSize;
        settings.vertices = vertices.data();
        settings.vertexCapacity = int32_t(vertices.size());
        layout = std::make_unique<TextLayout>(settings);
        begun = layout->Begin();
        ran = layout->Run();
    }
    Vector3f Corner(int32_t character, int corner) const
    {
        return vertices[size_t(4 * character + corner)].position;
    }
};

class TextLayoutTest : public FontTest
{
};

TEST_F(TextLayoutTest, EmptyTextIsOneEmptyLine)
{
    LayoutRun run(NewStaticFont(), u"", 0.0f);
    EXPECT_TRUE(run.begun);
    EXPECT_TRUE(run.ran);
    EXPECT_THAT(run.layout->GetLineStarts(), testing::ElementsAre(0));
    EXPECT_THAT(run.layout->GetLineHeights(), testing::ElementsAre(10.0f));
    const TextRect rect = run.layout->GetTextRect();
    EXPECT_EQ(rect.width, 0.0f);
    EXPECT_EQ(rect.height, 10.0f);
    EXPECT_EQ(run.layout->GetVertexCount(), 4);
}

TEST_F(TextLayoutTest, WrapsAtTheLastSpaceAndAlignsWithoutIt)
{
    // "a b" is 25 wide; a limit of 20 moves b to the second line. Right alignment shows
    // each line's width: 10 for both (the space before the break counts for neither).
    LayoutRun run(NewStaticFont(), u"a b", 20.0f, 2);
    EXPECT_THAT(run.layout->GetLineStarts(), testing::ElementsAre(0, 2));
    EXPECT_EQ(run.Corner(0, 0).x, -10.0f);
    EXPECT_EQ(run.Corner(2, 0).x, -10.0f);
    EXPECT_EQ(run.Corner(2, 0).y, 10.0f);
    EXPECT_EQ(run.layout->GetTextRect().height, 20.0f);
}

// A line exactly as wide as the limit fits; the rect stands left of, around or right of the
// origin as the alignment asks.
TEST_F(TextLayoutTest, ALineAsWideAsTheLimitStaysWholeAndTheRectFollowsTheAlignment)
{
    const struct
    {
        int32_t alignment;
        float rectX, firstX;
    } cases[] = {{0, 0.0f, 0.0f}, {1, -10.0f, -10.0f}, {2, -20.0f, -20.0f}};
    for (const auto& c : cases)
    {
        LayoutRun run(NewStaticFont(), u"ab", 20.0f, c.alignment);
        EXPECT_THAT(run.layout->GetLineStarts(), testing::ElementsAre(0)) << c.alignment;
        const TextRect rect = run.layout->GetTextRect();
        EXPECT_EQ(rect.x, c.rectX) << c.alignment;
        EXPECT_EQ(rect.width, 20.0f) << c.alignment;
        EXPECT_EQ(rect.height, 10.0f) << c.alignment;
        EXPECT_EQ(run.Corner(0, 0).x, c.firstX) << c.alignment;
        EXPECT_EQ(run.Corner(1, 0).x, c.firstX + 10.0f) << c.alignment;
    }
}

TEST_F(TextLayoutTest, LongWordBreaksBeforeTheCharacterThatPassesTheLimit)
{
    LayoutRun run(NewStaticFont(), u"abcdef", 35.0f);
    EXPECT_THAT(run.layout->GetLineStarts(), testing::ElementsAre(0, 3));
    EXPECT_EQ(run.Corner(3, 0).x, 0.0f);
    EXPECT_EQ(run.Corner(3, 0).y, 10.0f);
    EXPECT_EQ(run.Corner(5, 0).x, 20.0f);
}

TEST_F(TextLayoutTest, FirstCharacterWiderThanTheLimitLeavesAnEmptyFirstLine)
{
    LayoutRun run(NewStaticFont(), u"ab", 5.0f);
    ASSERT_GE(run.layout->GetLineStarts().size(), 2u);
    EXPECT_EQ(run.layout->GetLineStarts()[0], 0);
    EXPECT_EQ(run.layout->GetLineStarts()[1], 0);
    EXPECT_EQ(run.Corner(0, 0).y, 10.0f);
}

TEST_F(TextLayoutTest, TabsStopAtMultiplesOfTheTabWidth)
{
    // No space glyph: the space advance counts as 4, so stops are 16 apart.
    LayoutRun run(NewStaticFont(10.0f, 0.0f), u"a\tb\tc", 0.0f);
    EXPECT_EQ(run.Corner(2, 0).x, 16.0f);
    EXPECT_EQ(run.Corner(4, 0).x, 32.0f);
    // With a 5 wide space and tab size 2 the stops are 10 apart.
    LayoutRun spaced(NewStaticFont(), u"ab\tc", 0.0f, 0, false, false, 2);
    EXPECT_EQ(spaced.Corner(3, 0).x, 30.0f);
}

TEST_F(TextLayoutTest, PixelCorrectCentreShiftRoundsTheHalfWidth)
{
    // A line 7 wide moves by floor(-3.5 + 0.5) = -3.
    LayoutRun run(NewStaticFont(7.0f), u"a", 0.0f, 1, true);
    EXPECT_EQ(run.Corner(0, 0).x, -3.0f);
    EXPECT_EQ(run.layout->GetTextRect().x, -4.0f);
    LayoutRun smooth(NewStaticFont(7.0f), u"a", 0.0f, 1, false);
    EXPECT_EQ(smooth.Corner(0, 0).x, -3.5f);
}

TEST_F(TextLayoutTest, SpacesNeverWrap)
{
    // The spaces run past the limit; the next word wraps and leaves them on the first line.
    LayoutRun run(NewStaticFont(), u"a      b", 20.0f);
    EXPECT_THAT(run.layout->GetLineStarts(), testing::ElementsAre(0, 7));
    EXPECT_EQ(run.Corner(6, 0).y, 0.0f);
    EXPECT_EQ(run.Corner(7, 0).x, 0.0f);
    EXPECT_EQ(run.Corner(7, 0).y, 10.0f);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndTheRectCoversTheWidest)
{
    LayoutRun run(NewStaticFont(), u"ab\nabc", 0.0f);
    EXPECT_THAT(run.layout->GetLineStarts(), testing::ElementsAre(0, 3));
    EXPECT_EQ(run.layout->GetTextRect().width, 30.0f);
    EXPECT_EQ(run.layout->GetTextRect().height, 20.0f);
    EXPECT_EQ(run.layout->GetCursorPositions()[6].x, 30.0f);
}

TEST_F(TextLayoutTest, KerningPairsCompareWholeCharacterCodes)
{
    Font* font = NewStaticFont();
    CharacterInfo wide;
    wide.index = 0x141; // shares its low byte with 'A'
    wide.vert = Rectf{0, 0, 10, -10};
    wide.width = 10.0f;
    font->GetCharacterRects().push_back(wide);
    font->RebuildCharacterLookup();
    font->GetKerningValues() = {{{'A', 'b'}, 3.0f}, {{'a', 'b'}, -2.0f}};

    LayoutRun kerned(font, u"Ab", 0.0f);
    EXPECT_EQ(kerned.Corner(1, 0).x, 13.0f);
    LayoutRun lower(font, u"ab", 0.0f);
    EXPECT_EQ(lower.Corner(1, 0).x, 8.0f);
    LayoutRun other(font, u"\u0141b", 0.0f);
    EXPECT_EQ(other.Corner(1, 0).x, 10.0f);

    // A stored table out of that order is searched all the same: a pair gets its own amount
    // or none.
    font->GetKerningValues() = {
        {{'b', 'a'}, 1.0f}, {{'a', 'b'}, -2.0f}, {{'A', 'b'}, 3.0f}, {{'a', 'a'}, 5.0f}};
    for (const char16_t* text : {u"Ab", u"ab", u"ba", u"aa", u"bb"})
    {
        LayoutRun run(font, text, 0.0f);
        const float x = run.Corner(1, 0).x;
        const float amount = text[0] == 'A'   ? 3.0f
                             : text[0] == 'b' ? (text[1] == 'a' ? 1.0f : 0.0f)
                                              : (text[1] == 'b' ? -2.0f : 5.0f);
        EXPECT_TRUE(x == 10.0f || x == 10.0f + amount) << char(text[0]) << char(text[1]) << " " << x;
    }
}

TEST_F(TextLayoutTest, MarkupCharactersTakeNoRoomAndColourTheText)
{
    LayoutRun run(NewStaticFont(), u"a<color=red>b</color>c", 0.0f, 0, false, true);
    EXPECT_EQ(run.Corner(12, 0).x, 10.0f); // b
    EXPECT_EQ(run.Corner(21, 0).x, 20.0f); // c
    EXPECT_EQ(run.vertices[4 * 12].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(run.vertices[4 * 21].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(run.Corner(3, 0).x, 10.0f); // a tag character: an empty quad at the pen
    EXPECT_EQ(run.Corner(3, 1).x, 10.0f);
    // Markup that does not nest is laid out as text.
    LayoutRun broken(NewStaticFont(), u"<b>x", 0.0f, 0, false, true);
    EXPECT_EQ(broken.Corner(3, 0).x, 10.0f);
}

TEST_F(TextLayoutTest, QuadCutOffByTheEndOfTheTextDrawsNoImage)
{
    // With an ascent of 10 a quad is a 10 x 10 image after the two glyphs.
    Font* font = NewStaticFont();
    font->SetAscent(10.0f);
    const struct
    {
        const char16_t* text;
        size_t indices;
        float width;
    } cases[] = {
        {u"ab<quad>", 18, 30.0f},
        {u"ab<quad width=1", 12, 20.0f},
        {u"ab<quad ", 12, 20.0f},
        // A size beyond a float, or no number at all, keeps the default: an infinite image
        // would make the whole text's rectangle infinite.
        {u"ab<quad width=1e999>", 18, 30.0f},
        {u"ab<quad width=-inf>", 18, 30.0f},
        {u"ab<quad width=nan>", 18, 30.0f},
    };
    for (const auto& c : cases)
    {
        LayoutRun run(font, c.text, 0.0f, 0, false, true);
        EXPECT_EQ(run.layout->GetIndices(0).size(), c.indices) << (&c - cases);
        EXPECT_EQ(run.layout->GetTextRect().width, c.width) << (&c - cases);
    }
}

TEST_F(TextLayoutTest, SizeTagsAbove500SetTheLineHeightUpToTheCap)
{
    // The static font's lines are as high as the size asked for.
    const std::pair<const char16_t*, float> cases[] = {
        {u"<size=800>a</size>", 800.0f},
        {u"<size=1000>a</size>", 1000.0f},
        {u"<size=1200>a</size>", 1000.0f},
    };
    for (const auto& [text, height] : cases)
    {
        LogCapture log; // a static font draws its glyphs at their one size
        LayoutRun run(NewStaticFont(), text, 0.0f, 0, false, true);
        EXPECT_THAT(run.layout->GetLineHeights(), testing::ElementsAre(height));
        EXPECT_TRUE(log.Contains(LogModeError, "only supported for dynamic fonts"));
    }
}

TEST_F(TextLayoutTest, WrappedLinesKeepTheirOwnBaselines)
{
    // b wraps at the limit of 20. A taller next line leaves the line above it in place; a
    // taller closed line moves its shorter characters down to its own baseline.
    const struct
    {
        const char16_t* text;
        int32_t a, b; // character indices
        float aY, bY;
        std::vector<float> lineHeights;
    } cases[] = {
        {u"a <size=30>b</size>", 0, 11, 0.0f, 30.0f, {10.0f, 30.0f}},
        {u"<size=30>a</size> b", 9, 18, 20.0f, 30.0f, {30.0f, 10.0f}},
    };
    for (const auto& c : cases)
    {
        LogCapture log; // a static font draws its glyphs at their one size
        LayoutRun run(NewStaticFont(), c.text, 20.0f, 0, false, true);
        EXPECT_TRUE(log.Contains(LogModeError, "only supported for dynamic fonts"));
        EXPECT_EQ(run.layout->GetLineHeights(), c.lineHeights) << (&c - cases);
        EXPECT_EQ(run.Corner(c.a, 0).y, c.aY) << (&c - cases);
        EXPECT_EQ(run.Corner(c.b, 0).y, c.bY) << (&c - cases);
        EXPECT_EQ(run.Corner(c.b, 0).x, 0.0f) << (&c - cases);
    }
}

TEST_F(TextLayoutTest, TooManyMaterialsAreLoggedAndUseTheFirst)
{
    LogCapture log;
    LayoutRun run(NewStaticFont(), u"<material=9>a</material>", 0.0f, 0, false, true);
    EXPECT_TRUE(log.Contains(LogModeWarning, "Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(run.layout->GetMaterialCount(), 1);
    EXPECT_EQ(run.layout->GetIndices(0).size(), 6u);
}

TEST_F(TextLayoutTest, HeightLimitStopsAtTheFirstLineThatDoesNotFit)
{
    Font* font = NewStaticFont();
    std::u16string text = u"ab ab ab";
    std::vector<TextVertex> vertices((text.size() + 1) * 4);
    TextLayoutSettings settings;
    settings.text = text;
    settings.font = font;
    settings.widthLimit = 25.0f;
    settings.heightLimit = 15.0f;
    settings.vertices = vertices.data();
    settings.vertexCapacity = int32_t(vertices.size());
    TextLayout layout(settings);
    EXPECT_TRUE(layout.Begin());
    EXPECT_FALSE(layout.Run());
    EXPECT_THAT(layout.GetLineStarts(), testing::ElementsAre(0));
    EXPECT_EQ(layout.GetVertexCount(), 12); // the wrapping character's quad is taken back

    settings.heightLimit = 5.0f;
    TextLayout tooLow(settings);
    EXPECT_FALSE(tooLow.Begin());
}

// Labels hold UTF-8; the layout reads UTF-16. Malformed bytes each become one U+FFFD and
// the reading goes on at the next byte; a sequence is never read past the text's end.
TEST(TextLayoutText, UTF8ToUTF16DecodesEachSequenceAndReplacesMalformedBytes)
{
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\xC3\xA9", u"a\u00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"\xE4\xB8", u"\uFFFD\uFFFD"},
        {"\xE4\xB8x", u"\uFFFD\uFFFDx"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xFF\x80z", u"\uFFFD\uFFFDz"},
    };
    for (const auto& [bytes, units] : cases)
        EXPECT_EQ(UTF8ToUTF16(bytes), units) << testing::PrintToString(bytes);

    // The first two bytes of "中": the third, which lies beyond the view, is not read.
    const std::string whole = "\xE4\xB8\xAD";
    EXPECT_EQ(UTF8ToUTF16(std::string_view(whole).substr(0, 2)), u"\uFFFD\uFFFD");
}

TEST(TextLayoutText, UTF16ToUTF8JoinsPairsAndReplacesLoneSurrogates)
{
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a\u00E9\u4E2D", "a\xC3\xA9\xE4\xB8\xAD"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xD83Dx", "\xEF\xBF\xBDx"},
        {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"x\xD83D", "x\xEF\xBF\xBD"},
    };
    for (const auto& [units, bytes] : cases)
        EXPECT_EQ(UTF16ToUTF8(units), bytes) << testing::PrintToString(bytes);
    // Valid text goes there and back unchanged.
    const std::string text = "\xE7\x82\xB9\xE6\x95\xB0 9 \xF0\x9F\x98\x80";
    EXPECT_EQ(UTF16ToUTF8(UTF8ToUTF16(text)), text);
}
} // namespace
