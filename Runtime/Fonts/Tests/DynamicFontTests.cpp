#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/Tests/FontFixture.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Image/TextureFormat.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
using FontTesting::kLiberationSans;
using FontTesting::kLiberationSansBold;
using FontTesting::kMicroHei;

// Distinct CJK characters from U+4E00 on: a run long enough to fill textures.
std::u16string ChineseRun(int count, char16_t first = 0x4E00)
{
    std::u16string text;
    for (int k = 0; k < count; ++k)
        text.push_back(static_cast<char16_t>(first + k));
    return text;
}

int g_Rebuilds = 0;
void CountRebuild(Font&)
{
    ++g_Rebuilds;
}

class DynamicFontTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        g_Rebuilds = 0;
        SetFontTextureRebuiltCallback(&CountRebuild);
    }
};

TEST_F(DynamicFontTest, RequestedCharactersArePackedIntoTheAlpha8Texture)
{
    Font* font = NewDynamicFont(kMicroHei, 16);
    ASSERT_NE(font, nullptr);
    Texture2D* texture = font->GetFontTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataHeight(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);

    CharacterInfo before;
    EXPECT_FALSE(GetCharacterInfo(*font, u'中', before, 24, kStyleNormal));
    ASSERT_TRUE(FontRequestCharactersInTexture(*font, "中文AB", 24, kStyleNormal));
    CharacterInfo infos[4];
    const char16_t text[] = u"中文AB";
    for (int k = 0; k < 4; ++k)
    {
        ASSERT_TRUE(GetCharacterInfo(*font, text[k], infos[k], 24, kStyleNormal)) << k;
        const CharacterInfo& info = infos[k];
        EXPECT_GT(info.width, 0.0f);
        EXPECT_LT(info.vert.height, 0.0f);
        EXPECT_GE(info.uv.x, 0.0f);
        EXPECT_LE(info.uv.x + info.uv.width, 1.0f);
        EXPECT_LE(info.uv.y, 1.0f);
        EXPECT_GE(info.uv.y + info.uv.height, 0.0f);
        EXPECT_GT(info.uv.width, 0.0f);
    }
    // The first glyph sits at texel (0, 0); with spacing 1 the second starts one column
    // after the first one's image, and that column stays empty.
    const int firstWidth = int(std::lround(infos[0].uv.width * 256.0f));
    const int firstHeight = int(std::lround(-infos[0].uv.height * 256.0f));
    EXPECT_EQ(infos[0].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(infos[0].uv.y, float(firstHeight) / 256.0f);
    EXPECT_FLOAT_EQ(infos[1].uv.x * 256.0f, float(firstWidth + 1));
    EXPECT_FLOAT_EQ(infos[1].uv.y + infos[1].uv.height, 0.0f);
    const auto& pixels = PixelsOf(*font);
    uint8_t firstMax = 0, gapMax = 0;
    for (int y = 0; y < firstHeight; ++y)
    {
        for (int x = 0; x < firstWidth; ++x)
            firstMax = std::max(firstMax, pixels.At(x, y));
        gapMax = std::max(gapMax, pixels.At(firstWidth, y));
    }
    EXPECT_GT(firstMax, 200);
    EXPECT_EQ(gapMax, 0);

    // A space has an advance and no image.
    ASSERT_TRUE(Request(*font, u" ", 24, kStyleNormal));
    CharacterInfo space;
    ASSERT_TRUE(GetCharacterInfo(*font, u' ', space, 24, kStyleNormal));
    EXPECT_GT(space.width, 0.0f);
    EXPECT_EQ(space.uv.width, 0.0f);
    EXPECT_EQ(space.vert.height, 0.0f);
}

TEST_F(DynamicFontTest, SizeEqualToTheFontSizeIsTheDefaultAndOtherSizesAreNewEntries)
{
    Font* font = NewDynamicFont(kLiberationSans, 16);
    ASSERT_TRUE(Request(*font, u"A", 16));
    CharacterInfo info;
    EXPECT_TRUE(GetCharacterInfo(*font, u'A', info, 0, 0));
    EXPECT_EQ(font->GetCharacterRects().size(), 1u);
    EXPECT_FALSE(GetCharacterInfo(*font, u'A', info, 32, 0));
    ASSERT_TRUE(Request(*font, u"A\x01\x1f", 32));
    EXPECT_EQ(font->GetCharacterRects().size(), 2u);
    // A static font accepts every request and adds nothing.
    Font* fixed = NewStaticFont();
    const size_t glyphs = fixed->GetCharacterRects().size();
    EXPECT_TRUE(Request(*fixed, u"xyz"));
    EXPECT_EQ(fixed->GetCharacterRects().size(), glyphs);
}

TEST_F(DynamicFontTest, OverflowRebuildsAtTheSameSizeKeepingThisFramesGlyphs)
{
    Font* font = NewDynamicFont(kMicroHei, 16);
    FontTesting::g_Frame = 1;
    ASSERT_TRUE(Request(*font, u"XY" + ChineseRun(60, 0x5000), 24));
    FontTesting::g_Frame = 2;
    ASSERT_TRUE(Request(*font, u"AB", 24));
    const size_t before = font->GetCharacterRects().size();
    ASSERT_EQ(g_Rebuilds, 0);
    // Enough glyphs for the texture to fill while the glyphs of this frame still fit.
    ASSERT_TRUE(Request(*font, ChineseRun(80), 24));
    EXPECT_EQ(font->GetTexWidth(), 256u);
    EXPECT_EQ(font->GetTexHeight(), 256u);
    EXPECT_EQ(g_Rebuilds, 1);
    CharacterInfo info;
    EXPECT_TRUE(GetCharacterInfo(*font, u'A', info, 24, 0));
    EXPECT_TRUE(GetCharacterInfo(*font, u'B', info, 24, 0));
    EXPECT_TRUE(GetCharacterInfo(*font, 0x4E00 + 79, info, 24, 0));
    EXPECT_FALSE(GetCharacterInfo(*font, u'X', info, 24, 0)); // used in an earlier frame
    EXPECT_EQ(font->GetCharacterRects().size(), 82u);
    EXPECT_EQ(before, 64u);
}

TEST_F(DynamicFontTest, FurtherFailuresGrowTheTextureUntilTheLimit)
{
    Font* font = NewDynamicFont(kMicroHei, 16);
    // Too many for 256 x 256 and for 256 x 512, few enough for 512 x 512.
    ASSERT_TRUE(Request(*font, ChineseRun(300), 24));
    EXPECT_EQ(font->GetTexWidth(), 512u);
    EXPECT_EQ(font->GetTexHeight(), 512u);
    EXPECT_EQ(font->GetFontTexture()->GetDataWidth(), 512);
    EXPECT_EQ(g_Rebuilds, 1);
    CharacterInfo info;
    for (char16_t ch : ChineseRun(300))
        ASSERT_TRUE(GetCharacterInfo(*font, ch, info, 24, 0));

    // No glyph overlaps another.
    const auto& rects = font->GetCharacterRects();
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
        {
            const Rectf& p = rects[a].uv;
            const Rectf& q = rects[b].uv;
            const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y <= q.y + q.height ||
                               q.y <= p.y + p.height;
            ASSERT_TRUE(apart || p.width == 0.0f || q.width == 0.0f) << a << " " << b;
        }
}

TEST_F(DynamicFontTest, PastTheLimitTheRequestFailsAndTheNextOneRebuildsCleanly)
{
    Font* font = NewDynamicFont(kMicroHei, 16);
    GetGraphicsCaps().maxTextureSize = 256;
    ASSERT_TRUE(Request(*font, u"AB", 24));
    LogCapture log;
    EXPECT_FALSE(Request(*font, ChineseRun(300), 24));
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to generate dynamic font texture"));
    EXPECT_EQ(font->GetTexWidth(), 256u);
    EXPECT_EQ(font->GetTexHeight(), 256u);
    // The emptied cache was announced, so labels ask again.
    EXPECT_EQ(g_Rebuilds, 1);
    CharacterInfo info;
    EXPECT_FALSE(GetCharacterInfo(*font, u'A', info, 24, 0));

    // The next request starts from a cleared texture and an empty packer.
    ASSERT_TRUE(Request(*font, u"CD", 24));
    ASSERT_TRUE(GetCharacterInfo(*font, u'C', info, 24, 0));
    EXPECT_EQ(info.uv.x, 0.0f);
    EXPECT_EQ(info.uv.y + info.uv.height, 0.0f);
}

TEST_F(DynamicFontTest, ALostTextureIsMadeAgainOnTheNextRequest)
{
    Font* font = NewDynamicFont(kLiberationSans, 16);
    ASSERT_TRUE(Request(*font, u"A"));
    Texture2D* texture = font->GetFontTexture();
    ASSERT_NE(texture, nullptr);
    DeleteObject(texture);
    EXPECT_EQ(font->GetFontTexture(), nullptr);
    ASSERT_TRUE(Request(*font, u"B"));
    ASSERT_NE(font->GetFontTexture(), nullptr);
    EXPECT_EQ(font->GetFontTexture()->GetDataWidth(), 256);
    CharacterInfo info;
    EXPECT_TRUE(GetCharacterInfo(*font, u'B', info, 0, 0));
}

TEST_F(DynamicFontTest, BoldIsStretchedAndItalicSheared)
{
    // The Chinese family has no bold or italic face: both are made from the regular one.
    Font* font = NewDynamicFont(kMicroHei, 32);
    GlyphBitmap regular, bold, italic, boldFace;
    ASSERT_NE(GetGlyphBitmap(*font, 'H', 32, kStyleNormal, regular), nullptr);
    ASSERT_NE(GetGlyphBitmap(*font, 'H', 32, kStyleBold, bold), nullptr);
    ASSERT_NE(GetGlyphBitmap(*font, 'H', 32, kStyleItalic, italic), nullptr);
    EXPECT_NEAR(float(bold.width), float(regular.width) * 1.25f, 2.0f);
    EXPECT_EQ(bold.rows, regular.rows);
    EXPECT_GT(italic.width, regular.width + 4);
    EXPECT_EQ(italic.rows, regular.rows);

    // A bold face asked for bold is not stretched again.
    Font* boldFont = NewDynamicFont(kLiberationSansBold, 32, "bold");
    GlyphBitmap plainOfBold;
    ASSERT_NE(GetGlyphBitmap(*boldFont, 'H', 32, kStyleBold, boldFace), nullptr);
    ASSERT_NE(GetGlyphBitmap(*boldFont, 'H', 32, kStyleNormal, plainOfBold), nullptr);
    EXPECT_EQ(boldFace.width, plainOfBold.width);
}

TEST_F(DynamicFontTest, MonochromeRenderingGivesOnlyEmptyAndFullCoverage)
{
    Font* font = NewDynamicFont(kLiberationSans, 24);
    font->SetFontRenderingMode(2);
    GlyphBitmap glyph;
    const uint8_t* image = GetGlyphBitmap(*font, 'R', 24, 0, glyph);
    ASSERT_NE(image, nullptr);
    bool sawFull = false;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
        {
            const uint8_t v = image[y * glyph.pitch + x];
            ASSERT_TRUE(v == 0 || v == 255) << int(v);
            sawFull |= v == 255;
        }
    EXPECT_TRUE(sawFull);

    LogCapture log;
    font->SetFontRenderingMode(7);
    EXPECT_NE(GetGlyphBitmap(*font, 'R', 24, 0, glyph), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Unknown font rendering mode."));
    EXPECT_EQ(GetFreeTypeLoadFlags(0), 2);
    EXPECT_EQ(GetFreeTypeLoadFlags(1), 0);
    EXPECT_EQ(GetFreeTypeLoadFlags(2), 0x20000);
    EXPECT_EQ(GetFreeTypeLoadFlags(3), 2);
}

TEST_F(DynamicFontTest, AGlyphWiderThanTallIsStoredTurned)
{
    Font* font = NewDynamicFont(kLiberationSans, 32);
    GlyphBitmap dash;
    const uint8_t* image = GetGlyphBitmap(*font, u'—', 32, 0, dash);
    ASSERT_NE(image, nullptr);
    ASSERT_GT(dash.width, dash.rows);
    ASSERT_TRUE(Request(*font, u"—"));
    CharacterInfo info;
    ASSERT_TRUE(GetCharacterInfo(*font, u'—', info, 0, 0));
    EXPECT_TRUE(info.flipped);
    // The texture rectangle describes the turned image: its width is the glyph's height.
    EXPECT_FLOAT_EQ(info.uv.width * 256.0f, float(dash.rows));
    EXPECT_FLOAT_EQ(-info.uv.height * 256.0f, float(dash.width));
    EXPECT_EQ(info.vert.width, float(dash.width));
}

TEST_F(DynamicFontTest, FaceSearchStripsStyleWordsAndFindsSystemFaces)
{
    Font* font = static_cast<Font*>(Create(ClassID(Font)));
    font->Reset();
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->GetFontNames() = {"Liberation Sans Bold"};
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // "Liberation Sans Bold" at style 0 is found as ("Liberation Sans", bold).
    FontFace face =
        GetFontFaceForCharacter(font->GetFaceCache(), font->GetFontNames(), font->GetFallbackFonts(), 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(GetFaceFamilyName(face), "Liberation Sans");
    EXPECT_EQ(GetFaceStyle(face), kStyleBold);

    // A collection's second face is found by its family with its face index.
    FontFaceCache cache;
    FontFace mono = GetFontFaceForCharacter(cache, {"WenQuanYi Micro Hei Mono"}, {}, 0, 0x4E2D);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(GetFaceFamilyName(mono), "WenQuanYi Micro Hei Mono");
    // A bold request of a family with no bold face falls back to its plain face.
    FontFace plain = GetFontFaceForCharacter(cache, {"WenQuanYi Micro Hei"}, {}, kStyleBold, 0x4E2D);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetFaceFamilyName(plain), "WenQuanYi Micro Hei");
    // No face anywhere: null, and the failed key is not opened again.
    EXPECT_EQ(GetFontFaceForCharacter(cache, {"No Such Family"}, {}, 0, 'A'), nullptr);
    CloseFontFaces(cache);
}

TEST_F(DynamicFontTest, FallbackFontsAndTheBuiltinFontServeMissingCharacters)
{
    Font* chinese = NewDynamicFont(kMicroHei, 16, "chinese");
    Font* latin = NewDynamicFont(kLiberationSans, 16, "latin");
    // Liberation Sans has no 中: its fallback's faces are searched under its own names.
    chinese->GetFontNames().push_back("Liberation Sans");
    latin->GetFontNames().push_back("WenQuanYi Micro Hei");
    latin->GetFallbackFonts().push_back(PPtr<Font>(chinese));
    GlyphBitmap glyph;
    EXPECT_NE(GetGlyphBitmap(*latin, u'中', 16, 0, glyph), nullptr);

    // A font with no faces at all borrows the built-in "Arial.ttf".
    Font* builtin = Track(CreateBuiltinFont());
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(GetBuiltinFont(), builtin);
    Font* empty = static_cast<Font*>(Create(ClassID(Font)));
    empty->Reset();
    empty->SetConvertCase(kDynamicFontConvertCase);
    empty->SetFontSize(16);
    empty->GetFontNames() = {"No Such Family"};
    empty->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_NE(GetGlyphBitmap(*empty, 'A', 16, 0, glyph), nullptr);
    EXPECT_GT(glyph.advance, 0.0f);
    EXPECT_EQ(GetGlyphBitmap(*empty, 0xE000, 16, 0, glyph), nullptr); // a private-use code no face has
    // A missing glyph still gets an entry, empty and with no advance.
    ASSERT_TRUE(Request(*empty, u"\uE000"));
    EXPECT_EQ(empty->GetCharacterRects().size(), 1u);
    EXPECT_EQ(empty->GetCharacterRects()[0].width, 0.0f);
}

TEST_F(DynamicFontTest, TheSystemTableReadsTheDevicesListBeforeOpeningFiles)
{
    // The list names face 0 of Liberation Sans Regular under another family; face 1 is not
    // listed and gives nothing.
    BuiltinSystemFontList list;
    list["LiberationSans-Regular"][0] = SystemFontFaceInfo{"Device Sans", "Regular", 0, 1};
    list["LiberationSans-Regular"][2] = SystemFontFaceInfo{"Device Sans Unscalable", "Regular", 0, 0};
    ASSERT_TRUE(SetBuiltinSystemFontList(list));
    FontFaceCache cache;
    FontFace face = GetFontFaceForCharacter(cache, {"Device Sans"}, {}, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(GetFaceFamilyName(face), "Liberation Sans");
    EXPECT_EQ(GetFontFaceForCharacter(cache, {"Device Sans Unscalable"}, {}, 0, 'A'), nullptr);
    CloseFontFaces(cache);
}

TEST_F(DynamicFontTest, PaddingOrSpacingNoTextureCanHoldFailsTheRequestWithoutOverflow)
{
    struct Case
    {
        int32_t spacing, padding;
    };
    for (const Case& c :
         {Case{1, 1094713344}, Case{1, -1094713344}, Case{2147483647, 0}, Case{-2147483647, 1}})
    {
        Font* font = NewDynamicFont(kLiberationSans, 16);
        ASSERT_NE(font, nullptr);
        font->SetCharacterSpacing(c.spacing);
        font->SetCharacterPadding(c.padding);
        LogCapture log;
        EXPECT_FALSE(Request(*font, u"A")) << c.spacing << " " << c.padding;
        EXPECT_TRUE(log.Contains(LogModeError, "Failed to generate dynamic font texture"));
        // Sane values again: the same font places glyphs.
        font->SetCharacterSpacing(1);
        font->SetCharacterPadding(0);
        EXPECT_TRUE(Request(*font, u"A"));
    }
}

TEST_F(DynamicFontTest, AFontWithoutNamesOrReadableDataLogsAndKeepsWorking)
{
    Font* font = static_cast<Font*>(Create(ClassID(Font)));
    font->Reset();
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->GetFontData() = {1, 2, 3, 4, 5, 6, 7, 8};
    LogCapture log;
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(log.Contains(LogModeError, "Font does not contain font names!"));
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to load font from memory"));
    EXPECT_THAT(font->GetFontNames(), testing::ElementsAre("Arial"));
    EXPECT_TRUE(Request(*font, u"A"));
}
} // namespace

TEST_F(DynamicFontTest, TheBuiltinResourceTableAnswersArialWithTheBuiltinFont)
{
    Zemra::BuiltinResourceManager& builtins = Zemra::GetBuiltinResourceManager();
    RegisterBuiltinFontResource();
    builtins.InitBuiltinResources();
    // Made on the first request, then the same font every time.
    Font* font = static_cast<Font*>(builtins.GetResource(ClassID(Font), "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    Track(font);
    EXPECT_EQ(GetBuiltinFont(), font);
    EXPECT_EQ(builtins.GetResource(ClassID(Font), "Arial.ttf"), font);
    EXPECT_EQ(builtins.GetResource(ClassID(Texture), "Soft.psd"), nullptr);
    builtins.Clear();
}
