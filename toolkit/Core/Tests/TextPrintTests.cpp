// The text layout's output half on an in-code bitmap font: quads, texture coordinates and
// colours of plain and styled text, the colour stack, symbols, the alignment rules, and the
// character positions, boxes, caret and selection a text input hits.

#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

bool SameColor(const Color32& a, const Color32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class TextPrintTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        m_Verts = BetterList<Vector3>::New();
        m_Uvs = BetterList<Vector2>::New();
        m_Cols = BetterList<Color32>::New();
        m_Kept[0].Reset(m_Verts);
        m_Kept[1].Reset(m_Uvs);
        m_Kept[2].Reset(m_Cols);
    }
    void Print(const std::string& text)
    {
        m_Verts->Clear();
        m_Uvs->Clear();
        m_Cols->Clear();
        TolkText::Update();
        TolkText::Print(S(text), m_Verts, m_Uvs, m_Cols);
        ASSERT_EQ(m_Uvs->size, m_Verts->size);
        ASSERT_EQ(m_Cols->size, m_Verts->size);
    }
    // Left x of quad q.
    float Left(int32_t q) { return (*m_Verts)[q * 4].x; }
    Color32 QuadColor(int32_t q) { return (*m_Cols)[q * 4]; }

    BetterList<Vector3>* m_Verts = nullptr;
    BetterList<Vector2>* m_Uvs = nullptr;
    BetterList<Color32>* m_Cols = nullptr;
    // The fixture lives in native memory, which the collector does not scan: the lists above stay
    // alive through these.
    zrt::Handle<zrt::Object> m_Kept[3];
};

TEST_F(TextPrintTest, TwoLettersGiveTwoQuadsInTheTint)
{
    TolkText::tint() = Color(1.0f, 0.5f, 0.0f, 1.0f);
    Print("ab");
    ASSERT_EQ(m_Verts->size, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(SameColor((*m_Cols)[i], Color32(255, 127, 0, 255)));
    // 'a' (code 97): image 8 x 12, one unit right of the pen and two below the top.
    EXPECT_EQ((*m_Verts)[0], Vector3(1.0f, -14.0f));
    EXPECT_EQ((*m_Verts)[1], Vector3(1.0f, -2.0f));
    EXPECT_EQ((*m_Verts)[2], Vector3(9.0f, -2.0f));
    EXPECT_EQ((*m_Verts)[3], Vector3(9.0f, -14.0f));
    EXPECT_EQ(Left(1), 11.0f);
    // Sheet pixels (16, 96)-(24, 108) of 256, y up from the bottom.
    EXPECT_EQ((*m_Uvs)[0], Vector2(16.0f / 256.0f, 1.0f - 108.0f / 256.0f));
    EXPECT_EQ((*m_Uvs)[2], Vector2(24.0f / 256.0f, 1.0f - 96.0f / 256.0f));
}

TEST_F(TextPrintTest, StylesMultiplyAndShapeTheQuads)
{
    TolkText::encoding() = true;
    struct Case
    {
        const char* text;
        int32_t quads;
    };
    const Case cases[] = {
        {"a b", 2},                         // a space advances the pen without a quad
        {"[b]ab", 8},                       // four copies per glyph
        {"[u]a b", 6},                      // each character, the space too, gets an underline quad
        {"[s]a[/s]b", 3},   {"[b][u]a", 8}, // bold copies the underline too
        {"[-][ff0000]", 0}, {"a\tb", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Print(c.text);
        EXPECT_EQ(m_Verts->size, c.quads * 4);
    }

    Print("[b]a");
    const float offsets[4][2] = {{-0.25f, 0.0f}, {0.25f, 0.0f}, {0.0f, -0.25f}, {0.0f, 0.25f}};
    for (int32_t q = 0; q < 4; ++q)
        EXPECT_EQ((*m_Verts)[q * 4], Vector3(1.0f + offsets[q][0], -14.0f + offsets[q][1]));

    // The underline spans the whole advance at the '_' glyph's height, sampling one column.
    Print("[u]a");
    EXPECT_EQ((*m_Verts)[4], Vector3(0.0f, -14.0f));
    EXPECT_EQ((*m_Verts)[6], Vector3(10.0f, -2.0f));
    EXPECT_EQ((*m_Uvs)[4].x, (*m_Uvs)[6].x);

    // Italic shears by a tenth of the quad's height (12): 1.2 each way.
    Print("[i]a");
    EXPECT_FLOAT_EQ((*m_Verts)[0].x, 1.0f - 1.2f);
    EXPECT_FLOAT_EQ((*m_Verts)[1].x, 1.0f + 1.2f);

    // Subscript: three quarters the size, 0.4 font sizes lower, three quarters the advance.
    Print("[sub]ab");
    EXPECT_FLOAT_EQ((*m_Verts)[0].y, -14.0f * 0.75f - 6.4f);
    EXPECT_FLOAT_EQ((*m_Verts)[2].x, 9.0f * 0.75f);
    EXPECT_FLOAT_EQ(Left(1), 7.5f + 0.75f);
    Print("[sup]a");
    EXPECT_FLOAT_EQ((*m_Verts)[1].y, -2.0f * 0.75f + 0.8f);
}

TEST_F(TextPrintTest, TheColourStackTintsAndPopsBack)
{
    TolkText::encoding() = true;
    const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), white(255, 255, 255, 255);
    Print("[ff0000]a[00ff00]b[-]c[-]d[-]e");
    ASSERT_EQ(m_Verts->size, 20);
    const Color32 expected[] = {red, green, red, white, white};
    for (int32_t q = 0; q < 5; ++q)
        EXPECT_TRUE(SameColor(QuadColor(q), expected[q])) << q;

    // The alpha tag and the tint's alpha; ignore-colour keeps the tag colour but the tint's alpha.
    TolkText::tint() = Color(0.0f, 0.0f, 1.0f, 0.5f);
    Print("[80]a[ff0000]b[c]c");
    EXPECT_EQ(QuadColor(0).a, 64);
    EXPECT_TRUE(SameColor(QuadColor(1), Color32(0, 0, 0, 64)));
    EXPECT_TRUE(SameColor(QuadColor(2), Color32(255, 0, 0, 64)));

    // Markup switched off prints the tags as text.
    TolkText::encoding() = false;
    TolkText::tint() = Color::white();
    Print("[b]");
    EXPECT_EQ(m_Verts->size, 12);
}

TEST_F(TextPrintTest, GradientsAndPackedSheetsColourByGlyph)
{
    TolkText::gradient() = true;
    TolkText::gradientTop() = Color(1.0f, 1.0f, 1.0f, 1.0f);
    TolkText::gradientBottom() = Color(0.0f, 0.0f, 0.0f, 1.0f);
    Print("a");
    // Bottom at -14 of 16: 2 / 16 of the way up; top at -2: 14 / 16.
    EXPECT_EQ((*m_Cols)[0].r, Color32(Color(0.125f, 0.125f, 0.125f, 1.0f)).r);
    EXPECT_EQ((*m_Cols)[1].r, Color32(Color(0.875f, 0.875f, 0.875f, 1.0f)).r);
    EXPECT_TRUE(SameColor((*m_Cols)[0], (*m_Cols)[3]));

    TolkText::gradient() = false;
    m_Font->bmFont()->GetGlyph('a')->channel = 4;
    Print("a");
    EXPECT_TRUE(SameColor(QuadColor(0), Color32(Color(1.0f, 0.49f, 0.49f, 0.49f))));
}

TEST_F(TextPrintTest, LinesBreakAtLineFeedsAndAtTheRegionEdge)
{
    Region(25);
    Print("abc\nd");
    ASSERT_EQ(m_Verts->size, 16);
    EXPECT_EQ(Left(2), 1.0f) << "c wraps to the second line";
    EXPECT_EQ((*m_Verts)[8].y, -14.0f - 16.0f);
    EXPECT_EQ((*m_Verts)[12].y, -14.0f - 32.0f);

    // A character wider than the region on an empty line stops the print, keeping what came
    // before; the next print starts with a clean colour stack.
    Region(12);
    TolkText::encoding() = true;
    Print("[ff0000]a\n你b");
    EXPECT_EQ(m_Verts->size, 4);
    Region(1000);
    Print("a");
    EXPECT_TRUE(SameColor(QuadColor(0), Color32(255, 255, 255, 255)));
}

TEST_F(TextPrintTest, AlignmentMovesEachLine)
{
    using Alignment = TolkText::Alignment;
    struct Case
    {
        Alignment alignment;
        int32_t rectWidth;
        const char* text; // 10 a character, 5 for the thin space
        float firstLeft;
    };
    const Case cases[] = {
        {Alignment::Left, 100, "abcdef", 1.0f},          {Alignment::Automatic, 100, "abcdef", 1.0f},
        {Alignment::Right, 100, "abcdef", 41.0f},        // 60 printed: 40 to the right
        {Alignment::Right, 50, "abcdef", 1.0f},          // wider than the rectangle: stays
        {Alignment::Center, 100, "abcdef", 21.0f},       // 20: round(40) and 100 both even
        {Alignment::Center, 101, "abcde", 26.5f},        // 25.5: 51 and 101 both odd
        {Alignment::Center, 100, "abcdef\u2009", 19.0f}, // 17.5 plus a half: 35 odd, 100 even
        {Alignment::Justified, 100, "abcdef", 1.0f},     // 60 is below 65 % of 100
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TolkText::alignment() = c.alignment;
        TolkText::rectWidth() = c.rectWidth;
        Print(c.text);
        EXPECT_FLOAT_EQ(Left(0), c.firstLeft);
    }

    // Each line by its own width.
    TolkText::alignment() = Alignment::Right;
    TolkText::rectWidth() = 100;
    Print("ab\ncdef");
    EXPECT_EQ(Left(0), 81.0f);
    EXPECT_EQ(Left(2), 61.0f);
}

TEST_F(TextPrintTest, JustifiedLinesSpreadToTheRectangleEdge)
{
    TolkText::alignment() = TolkText::Alignment::Justified;
    TolkText::rectWidth() = 100;
    Print("abcdefg"); // 70 printed, scale 100 / 70
    ASSERT_EQ(m_Verts->size, 28);
    EXPECT_EQ(Left(0), 1.0f) << "the first quad stays";
    // The last quad (61..69) keeps its width and ends at round(69 x 100 / 70).
    EXPECT_EQ(Left(6), 91.0f);
    EXPECT_EQ((*m_Verts)[6 * 4 + 2].x, 99.0f);
    // Quads in between keep their width.
    for (int32_t q = 1; q < 6; ++q)
        EXPECT_EQ((*m_Verts)[q * 4 + 2].x - Left(q), 8.0f) << q;
}

TEST_F(TextPrintTest, CharacterPositionsFindTheCharacterUnderATouch)
{
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<int32_t>* indices = BetterList<int32_t>::New();
    TolkText::PrintExactCharacterPositions(S("ab\nc"), verts, indices);
    ASSERT_EQ(indices->size, 3);
    EXPECT_EQ((*verts)[0], Vector3(0.0f, -16.0f));
    EXPECT_EQ((*verts)[1], Vector3(10.0f, 0.0f));
    EXPECT_EQ(TolkText::GetExactCharacterIndex(verts, indices, Vector2(15.0f, -8.0f)), 1);
    EXPECT_EQ(TolkText::GetExactCharacterIndex(verts, indices, Vector2(5.0f, -24.0f)), 3);
    EXPECT_EQ(TolkText::GetExactCharacterIndex(verts, indices, Vector2(10.0f, 0.0f)), 0) << "edges included";
    EXPECT_EQ(TolkText::GetExactCharacterIndex(verts, indices, Vector2(50.0f, -8.0f)), 0)
        << "outside every box";

    // Boundaries between characters, at mid-line height; the nearest line first, then the
    // nearest boundary.
    verts->Clear();
    indices->Clear();
    TolkText::PrintApproximateCharacterPositions(S("ab\nc"), verts, indices);
    EXPECT_EQ(TolkText::GetApproximateCharacterIndex(verts, indices, Vector2(12.0f, -6.0f)), 1);
    EXPECT_EQ(TolkText::GetApproximateCharacterIndex(verts, indices, Vector2(18.0f, -6.0f)), 2);
    EXPECT_EQ(TolkText::GetApproximateCharacterIndex(verts, indices, Vector2(40.0f, -30.0f)), 4);

    // Wrapped lines: the character that overflows starts the next line.
    verts->Clear();
    indices->Clear();
    Region(25);
    TolkText::PrintExactCharacterPositions(S("abc"), verts, indices);
    ASSERT_EQ(indices->size, 3);
    EXPECT_EQ((*verts)[4], Vector3(0.0f, -32.0f));
}

TEST_F(TextPrintTest, TheCaretAndSelectionCoverTheRange)
{
    BetterList<Vector3>* caret = BetterList<Vector3>::New();
    BetterList<Vector3>* highlight = BetterList<Vector3>::New();
    TolkText::PrintCaretAndSelection(S("abc"), 1, 1, caret, highlight);
    ASSERT_EQ(caret->size, 4);
    EXPECT_EQ(highlight->size, 0);
    EXPECT_EQ((*caret)[0], Vector3(9.0f, -16.0f));
    EXPECT_EQ((*caret)[2], Vector3(11.0f, 0.0f));

    // A range across a line feed: one quad a line; the caret at the end given last.
    caret->Clear();
    TolkText::PrintCaretAndSelection(S("ab\ncd"), 4, 1, caret, highlight);
    ASSERT_EQ(highlight->size, 8);
    EXPECT_EQ((*highlight)[0], Vector3(10.0f, -16.0f));
    EXPECT_EQ((*highlight)[2], Vector3(20.0f, 0.0f));
    EXPECT_EQ((*highlight)[4], Vector3(0.0f, -32.0f));
    EXPECT_EQ((*highlight)[6], Vector3(10.0f, -16.0f));
    EXPECT_EQ((*caret)[0], Vector3(9.0f, -16.0f));

    // Tags take no room; a centred line carries its caret along.
    caret->Clear();
    highlight->Clear();
    TolkText::encoding() = true;
    TolkText::PrintCaretAndSelection(S("[b]ab[/b]c"), 3, 5, caret, highlight);
    ASSERT_EQ(highlight->size, 4);
    EXPECT_EQ((*highlight)[0].x, 0.0f);
    EXPECT_EQ((*highlight)[2].x, 20.0f);
    TolkText::alignment() = TolkText::Alignment::Center;
    TolkText::rectWidth() = 100;
    caret->Clear();
    TolkText::PrintCaretAndSelection(S("abcd"), 0, 0, caret, nullptr);
    EXPECT_EQ((*caret)[0].x, -1.0f + 30.0f);
    TolkText::alignment() = TolkText::Alignment::Left;

    // The caret after the last character, with no highlight list.
    caret->Clear();
    TolkText::PrintCaretAndSelection(S("ab"), 0, 2, caret, nullptr);
    EXPECT_EQ((*caret)[0], Vector3(19.0f, -16.0f));
}

// A kerning pair moves two glyphs of one line closer: neither a line feed nor a wrap carries it
// to the first glyph of the next line, in the print, the measure and the places a touch finds.
TEST_F(TextPrintTest, AKerningPairStaysWithinItsLine)
{
    // 'V' after 'A' kerns by -2: its image one unit right of the pen less 2.
    Print("AV");
    EXPECT_EQ(Left(1), 9.0f);

    // Wrapped, V starts the next line as any first glyph does.
    Region(15);
    Print("AV");
    ASSERT_EQ(m_Verts->size, 8);
    EXPECT_EQ(Left(1), 1.0f);
    EXPECT_EQ((*m_Verts)[4].y, -14.0f - 16.0f);
    BetterList<Vector3>* places = BetterList<Vector3>::New();
    BetterList<int32_t>* indices = BetterList<int32_t>::New();
    TolkText::PrintApproximateCharacterPositions(S("AV"), places, indices);
    EXPECT_EQ((*places)[places->size - 1].x, 10.0f) << "the place after V";
    BetterList<Vector3>* caret = BetterList<Vector3>::New();
    TolkText::PrintCaretAndSelection(S("AV"), 2, 2, caret, nullptr);
    EXPECT_EQ((*caret)[0], Vector3(9.0f, -32.0f)) << "the caret after V";

    // After a line feed the measure counts V whole, as the print draws it.
    Region(1000);
    Print("A\nVV");
    EXPECT_EQ((*m_Verts)[4 * 2 + 2].x, 19.0f);
    EXPECT_EQ(TolkText::CalculatePrintedSize(S("A\nVV")), Vector2(20.0f, 32.0f));

    // Found by a long run of the probe below: measured one line short of its print, as the
    // measure shortened the third line by the pair across the second line feed.
    TolkText::encoding() = true;
    TolkText::spacingX() = -2.0f;
    Region(80, 1000);
    zrt::String* wrapped = nullptr;
    EXPECT_TRUE(TolkText::WrapText(S("[ff0000][ff0000]你\n[-]VA\nVAbb 好世界"), wrapped, true));
    Print(Utf8(wrapped));
    ASSERT_EQ(m_Verts->size, 40);
    EXPECT_EQ(Left(9), 1.0f) << "界 on the fourth line";
    EXPECT_EQ((*m_Verts)[36].y, -15.0f - 48.0f);
    EXPECT_EQ(TolkText::CalculatePrintedSize(wrapped), Vector2(70.0f, 64.0f));
}

// A positive spacing goes between characters: the last one of a line needs none after it, in
// the wrap, the print, the measure and the boxes a touch finds alike.
TEST_F(TextPrintTest, APositiveSpacingNeedsNoRoomAfterTheLastCharacterOfALine)
{
    TolkText::spacingX() = 2.0f;
    Region(29, 1000);
    // 你 and V fill the first line to 28; A starts the second.
    zrt::String* wrapped = nullptr;
    EXPECT_TRUE(TolkText::WrapText(S("你VA好"), wrapped, true));
    Print(Utf8(wrapped));
    ASSERT_EQ(m_Verts->size, 16);
    EXPECT_EQ(Left(1), 19.0f);
    EXPECT_EQ((*m_Verts)[4].y, -14.0f);
    EXPECT_EQ(Left(2), 1.0f);
    EXPECT_EQ(TolkText::CalculatePrintedSize(wrapped), Vector2(28.0f, 32.0f));
    BetterList<Vector3>* boxes = BetterList<Vector3>::New();
    BetterList<int32_t>* indices = BetterList<int32_t>::New();
    TolkText::PrintExactCharacterPositions(wrapped, boxes, indices);
    EXPECT_EQ(TolkText::GetExactCharacterIndex(boxes, indices, Vector2(23.0f, -8.0f)), 1) << "V";
    EXPECT_EQ(TolkText::GetExactCharacterIndex(boxes, indices, Vector2(5.0f, -24.0f)), 2) << "A";

    // One character in a region as wide as its glyph is one line, measured as one.
    Region(17, 1000);
    Print("你");
    EXPECT_EQ(m_Verts->size, 4);
    EXPECT_EQ(TolkText::CalculatePrintedSize(S("你")), Vector2(16.0f, 16.0f));
}

// Seeded random texts of Latin words, runs of spaces, Chinese, line feeds and colour markup,
// wrapped the way a label wraps (keeping the character count) and printed into the same
// region: the print keeps within the region and the line limit, and a wrap that says the text
// fits shows every glyph of it.
TEST_F(TextPrintTest, RandomTextsWrapAndPrintWithinTheRegionAndLoseNothingThatFits)
{
    const char* pieces[] = {"a", "bb", "VA", "abcdefgh", " ", "  ", "你", "好世界", "\n", "[ff0000]", "[-]"};
    SeededRandom next(4242);
    TolkText::encoding() = true;
    for (int round = 0; round < 3000; ++round)
    {
        const std::string text = next.Pieces(pieces, 12);
        // The glyphs to show: every character but spaces, line feeds and the markup.
        int32_t visible = 0;
        zrt::String* plain = TolkText::StripSymbols(S(text));
        for (int32_t i = 0; i < plain->Length(); ++i)
            visible += plain->Chars()[i] != ' ' && plain->Chars()[i] != '\n' ? 1 : 0;
        const int32_t width = 16 + int32_t(next(90));
        const int32_t maxLines = int32_t(next(4));
        TolkText::maxLines() = maxLines;
        TolkText::spacingX() = float(next(5)) - 2.0f;
        Region(width, 1000);
        zrt::String* wrapped = nullptr;
        const bool fits = TolkText::WrapText(S(text), wrapped, true);
        Print(Utf8(wrapped));
        const Vector2 size = TolkText::CalculatePrintedSize(wrapped);
        std::set<int32_t> lines;
        int32_t quads = 0;
        float right = 0.0f;
        for (int32_t q = 0; q * 4 < m_Verts->size; ++q)
        {
            const Vector3& lowLeft = (*m_Verts)[q * 4];
            const Vector3& upRight = (*m_Verts)[q * 4 + 2];
            if (upRight.x == lowLeft.x)
                continue;
            ++quads;
            lines.insert(int32_t(-upRight.y) / 16);
            right = std::max(right, upRight.x);
            // A line starts at the label's left edge, kerned or not (each glyph's image is one
            // unit right of its pen).
            EXPECT_GE(lowLeft.x, 1.0f) << "'" << Utf8(wrapped) << "' in " << width;
            // A negative spacing lets a glyph's image reach past its advance.
            EXPECT_LE(upRight.x, float(width) - std::min(0.0f, TolkText::spacingX()))
                << "'" << text << "' in " << width << " spacing " << TolkText::spacingX() << " as '"
                << Utf8(wrapped) << "'";
        }
        // What the label takes as the printed size holds what was printed.
        if (quads > 0)
        {
            EXPECT_GE(size.y, float(16 * (*lines.rbegin() + 1))) << "'" << Utf8(wrapped) << "' in " << width;
            EXPECT_LE(right, size.x + 1.0f - std::min(0.0f, TolkText::spacingX()))
                << "'" << Utf8(wrapped) << "' in " << width;
        }
        if (maxLines > 0)
            EXPECT_LE(int32_t(lines.size()), maxLines)
                << "'" << text << "' in " << width << " as '" << Utf8(wrapped) << "'";
        if (fits)
            EXPECT_EQ(quads, visible) << "'" << text << "' in " << width << " lines " << maxLines << " as '"
                                      << Utf8(wrapped) << "'";
        if (HasFailure())
            break;
    }
}

// Seeded random texts wrapped as a label wraps them: a touch on the middle of each printed glyph
// finds that glyph's character, exactly and by the nearest caret place, so a tap or a link under
// a finger is the character drawn there.
TEST_F(TextPrintTest, RandomTextsFindTheCharacterDrawnUnderATouch)
{
    const char* pieces[] = {"a",  "bb", "VA",     "Vb", "abcdefgh", " ",
                            "  ", "你", "好世界", "\n", "[ff0000]", "[-]"};
    SeededRandom next(10);
    TolkText::encoding() = true;
    BetterList<Vector3>* boxes = BetterList<Vector3>::New();
    BetterList<Vector3>* places = BetterList<Vector3>::New();
    BetterList<int32_t>* indices = BetterList<int32_t>::New();
    BetterList<int32_t>* placeIndices = BetterList<int32_t>::New();
    for (int round = 0; round < 2000 && !HasFailure(); ++round)
    {
        const std::string text = next.Pieces(pieces, 10);
        TolkText::maxLines() = 0;
        TolkText::spacingX() = float(next(4)) - 1.0f;
        const int32_t width = 16 + int32_t(next(90));
        // Justified lines move the quads and not the places between characters: left out.
        TolkText::alignment() = TolkText::Alignment(next(4));
        TolkText::rectWidth() = width;
        Region(width, 1000);
        zrt::String* wrapped = nullptr;
        (void)TolkText::WrapText(S(text), wrapped, true);
        Print(Utf8(wrapped));
        boxes->Clear();
        indices->Clear();
        places->Clear();
        placeIndices->Clear();
        TolkText::PrintExactCharacterPositions(wrapped, boxes, indices);
        TolkText::PrintApproximateCharacterPositions(wrapped, places, placeIndices);
        // The printed quads are the boxes of the characters that are not spaces, in order.
        std::vector<int32_t> drawn;
        for (int32_t k = 0; k < indices->size; ++k)
            if (!TolkText::IsSpace(wrapped->Chars()[(*indices)[k]]))
                drawn.push_back(k);
        ASSERT_EQ(int32_t(drawn.size()) * 4, m_Verts->size) << "'" << Utf8(wrapped) << "'";
        for (size_t q = 0; q < drawn.size(); ++q)
        {
            const Vector2 middle(((*m_Verts)[q * 4].x + (*m_Verts)[q * 4 + 2].x) * 0.5f,
                                 ((*m_Verts)[q * 4].y + (*m_Verts)[q * 4 + 2].y) * 0.5f);
            const int32_t index = (*indices)[drawn[q]];
            EXPECT_EQ(TolkText::GetExactCharacterIndex(boxes, indices, middle), index)
                << "'" << Utf8(wrapped) << "' glyph " << q;
            // The caret goes next to the glyph: before it (or before the markup just ahead of
            // it, the same place) or after it.
            const int32_t caret = TolkText::GetApproximateCharacterIndex(places, placeIndices, middle);
            const std::u16string between =
                caret <= index ? std::u16string(reinterpret_cast<const char16_t*>(wrapped->Chars()) + caret,
                                                size_t(index - caret))
                               : std::u16string();
            const bool onlyMarkup =
                caret <= index && TolkText::StripSymbols(
                                      zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(between.data()),
                                                            int32_t(between.size())))
                                          ->Length() == 0;
            EXPECT_TRUE(onlyMarkup || caret == index + 1)
                << "'" << Utf8(wrapped) << "' glyph " << q << " caret " << caret;
        }
    }
}
} // namespace
