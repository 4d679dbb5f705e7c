#include "Runtime/Fonts/NativeTextGenerator.h"
#include "Runtime/Fonts/Tests/FontFixture.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "base/Utilities/FrameHooks.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class TextGeneratorTest : public FontTest
{
protected:
    TextMeshGenerator* Get(Font* font, const std::u16string& text, int32_t anchor = 0,
                           ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int32_t alignment = 0)
    {
        return GetTextMeshGenerator(text, font, anchor, alignment, false, false, color, 0, 0.0f, 4.0f, 1.0f,
                                    0);
    }
};

TEST_F(TextGeneratorTest, IdenticalRequestsShareAGenerator)
{
    Font* font = NewStaticFont();
    TextMeshGenerator* first = Get(font, u"abc");
    EXPECT_EQ(Get(font, u"abc"), first);
    EXPECT_NE(Get(font, u"abc", 0, ColorRGBA32(255, 0, 0, 255)), first);
    EXPECT_NE(Get(font, u"abd"), first);
    EXPECT_NE(Get(font, u"abc", 1), first);
    // Anchor 9 takes any anchor and alignment.
    EXPECT_EQ(Get(font, u"abc", 9, ColorRGBA32(255, 255, 255, 255), 2), first);
    EXPECT_EQ(TextMeshGeneratorCache::Count(), 4u);

    ASSERT_NE(first->GetMesh(), nullptr);
    EXPECT_EQ(first->GetMesh()->GetVertexCount(), 16u);
    EXPECT_EQ(first->GetTextWidth(), 30.0f);
    EXPECT_EQ(first->GetTextHeight(), 10.0f);
    EXPECT_EQ(first->GetCursorPosition(TextRect{}, 5).x, 30.0f); // past the end: after the last character
    EXPECT_EQ(first->GetCursorPosition(TextRect{}, -2).x, 0.0f);

    LogCapture log;
    GetTextMeshGenerator(u"abc", font, 0, 0, false, false, ColorRGBA32(1, 1, 1, 1), 20, 0.0f, 4.0f, 1.0f, 0);
    EXPECT_TRUE(
        log.Contains(LogModeWarning, "Font size and style overrides are only supported for dynamic fonts."));
}

TEST_F(TextGeneratorTest, UnusedGeneratorsAreCollectedAfterSixFrames)
{
    Font* font = NewStaticFont();
    FontTesting::g_Frame = 10;
    TextMeshGenerator* used = Get(font, u"used");
    Get(font, u"used");     // requested again: stamped with frame 10
    Get(font, u"measured"); // made only: stamped 0
    FontTesting::g_Frame = 15;
    TextMeshGeneratorCache::GarbageCollect();
    EXPECT_EQ(TextMeshGeneratorCache::Count(), 1u);
    EXPECT_EQ(used->GetLastUsedFrame(), 10);
    // The player loop runs the collection early in the frame, beside the temporary render
    // textures' release, before anything of the frame asks for text.
    FontTesting::g_Frame = 16;
    FrameHooks::RunStage(FrameStage::CacheCleanup);
    EXPECT_EQ(TextMeshGeneratorCache::Count(), 0u);
}

TEST_F(TextGeneratorTest, RenderDrawsTheMeshAndRefreshesTheGenerator)
{
    Font* font = NewStaticFont();
    FontTesting::g_Frame = 7;
    TextMeshGenerator* generator = Get(font, u"ab");
    EXPECT_EQ(generator->GetLastUsedFrame(), 0);
    generator->Render(VertexChannelMap());
    EXPECT_EQ(generator->GetLastUsedFrame(), 7);
    RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
    ASSERT_EQ(vbo->m_Indices.size(), 12u);
    EXPECT_EQ(vbo->m_Indices[0], 1);
    EXPECT_EQ(vbo->m_Indices[6], 5);
    ASSERT_EQ(vbo->m_Vertices.size(), 12u * 24u);
    float secondGlyphX = 0.0f;
    std::memcpy(&secondGlyphX, vbo->m_Vertices.data() + 4 * 24, 4);
    EXPECT_EQ(secondGlyphX, 10.0f);
}

TEST_F(TextGeneratorTest, OffsetsFollowTheAnchor)
{
    Font* font = NewStaticFont();
    const TextRect rect{10.0f, 20.0f, 100.0f, 50.0f};
    struct AnchorCase
    {
        int32_t anchor;
        float x, y;
    } cases[] = {{0, 10, 20}, {1, 60, 20}, {2, 110, 20}, {4, 60, 35}, {6, 10, 50}, {7, 60, 50}, {8, 110, 50}};
    for (const AnchorCase& c : cases)
    {
        const Vector2f offset = Get(font, u"ab\ncd", c.anchor)->GetTextOffset(rect);
        EXPECT_EQ(offset.x, c.x) << c.anchor;
        EXPECT_EQ(offset.y, c.y) << c.anchor;
    }
}

TEST_F(TextGeneratorTest, ARebuiltFontTextureFlushesTheCache)
{
    Font* font = NewDynamicFont(FontTesting::kMicroHei, 16);
    GetTextMeshGenerator(u"文字", font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 24, 0.0f, 4.0f,
                         1.0f, 0);
    EXPECT_EQ(TextMeshGeneratorCache::Count(), 1u);
    std::u16string run;
    for (char16_t ch = 0x4E00; ch < 0x4E00 + 200; ++ch)
        run.push_back(ch);
    ASSERT_TRUE(Request(*font, run, 24));
    EXPECT_EQ(TextMeshGeneratorCache::Count(), 0u);
}

TEST_F(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits)
{
    Font* font = NewDynamicFont(FontTesting::kLiberationSans, 16);
    font->SetLineSpacing(16.0f); // a line is as high as its size
    NativeTextGenerator generator;
    TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 14;
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 10;
    settings.resizeTextMaxSize = 40;
    settings.extents = Vector2f(500.0f, 23.0f);
    settings.pivot = Vector2f(0.0f, 1.0f);
    ASSERT_TRUE(generator.Populate("A", settings));
    EXPECT_EQ(generator.GetFontSizeUsedForBestFit(), 23);

    // Nothing above the minimum fits: the search never tries the minimum and keeps 14.
    settings.extents = Vector2f(500.0f, 10.0f);
    ASSERT_TRUE(generator.Populate("A", settings));
    EXPECT_EQ(generator.GetFontSizeUsedForBestFit(), 14);

    settings.resizeTextForBestFit = false;
    settings.fontSize = 1200;
    settings.verticalOverflow = 1;
    ASSERT_TRUE(generator.Populate("A", settings));
    EXPECT_EQ(generator.GetFontSizeUsedForBestFit(), 1000);

    // Without a font nothing changes.
    settings.font = nullptr;
    EXPECT_FALSE(generator.Populate("A", settings));
    EXPECT_EQ(generator.GetFontSizeUsedForBestFit(), 1000);
}

TEST_F(TextGeneratorTest, PlacementByAnchorAndPivotInYUpCoordinates)
{
    Font* font = NewStaticFont();
    NativeTextGenerator generator;
    TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 10;
    settings.extents = Vector2f(100.0f, 50.0f);
    settings.pivot = Vector2f(0.5f, 0.5f);
    settings.anchor = 0;
    ASSERT_TRUE(generator.Populate("ab", settings));
    ASSERT_EQ(generator.GetVertexCount(), 12);
    // ox = floor(-50.00005 + 0.5) = -50; oy = floor(-25.00005 + 0.5) = -25.
    const UICharInfo& first = generator.GetCharacters()[0];
    EXPECT_EQ(first.cursorPos.x, -50.0f);
    EXPECT_EQ(first.cursorPos.y, 25.0f);
    EXPECT_EQ(generator.GetCharacters()[1].charWidth, 10.0f);
    EXPECT_THAT(generator.GetLines().size(), 1u);
    EXPECT_EQ(generator.GetLines()[0].height, 10);
    EXPECT_EQ(generator.GetVertices()[0].normal.z, -1.0f);

    // A middle anchor whose line is taller than the extents is placed as the upper one.
    settings.anchor = 4;
    settings.extents = Vector2f(100.0f, 5.0f);
    settings.pivot = Vector2f(0.0f, 1.0f);
    ASSERT_TRUE(generator.Populate("ab", settings));
    EXPECT_EQ(generator.GetCharacters()[0].cursorPos.y, 0.0f);
}

// Settings that are valid to store but degenerate to lay out with: a size or scale of 0 or NaN,
// a negative size, an empty or a negative box, a line spacing of 0, NaN or 1e38, a best fit whose range is
// empty or reversed, text with no glyphs. The generator answers and every vertex is finite.
TEST_F(TextGeneratorTest, DegenerateSettingsLayOutFiniteVertices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Font* font = NewDynamicFont(FontTesting::kLiberationSans, 16);
    struct Case
    {
        const char* what;
        const char* text;
        int32_t fontSize;
        float scaleFactor, lineSpacing;
        Vector2f extents;
        bool bestFit;
        int32_t minSize, maxSize;
        int32_t horizontalOverflow, verticalOverflow;
    };
    const Case cases[] = {
        {"font size 0", "Ab c", 0, 1.0f, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
        {"negative font size", "Ab c", -12, 1.0f, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
        {"scale factor 0", "Ab c", 14, 0.0f, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
        {"line spacing 0", "Ab\nc", 14, 1.0f, 0.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
        {"line spacing NaN", "Ab\nc", 14, 1.0f, nan, Vector2f(100, 50), false, 0, 0, 0, 1},
        {"line spacing 1e38", "Ab\nc", 14, 1.0f, 1e38f, Vector2f(100, 50), false, 0, 0, 0, 1},
        {"scale factor NaN", "Ab c", 14, nan, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 1},
        {"empty box, wrapped and truncated", "Ab c d", 14, 1.0f, 1.0f, Vector2f(0, 0), false, 0, 0, 0, 0},
        {"negative box", "Ab c d", 14, 1.0f, 1.0f, Vector2f(-50, -20), false, 0, 0, 0, 0},
        {"empty box, overflowing", "Ab c", 14, 1.0f, 1.0f, Vector2f(0, 0), false, 0, 0, 1, 1},
        {"best fit into an empty box", "Ab c", 14, 1.0f, 1.0f, Vector2f(0, 0), true, 10, 40, 0, 0},
        {"best fit with sizes 0 to 0", "Ab c", 14, 1.0f, 1.0f, Vector2f(100, 50), true, 0, 0, 0, 0},
        {"best fit with a reversed range", "Ab c", 14, 1.0f, 1.0f, Vector2f(100, 50), true, 40, 10, 0, 0},
        {"no glyphs", "", 14, 1.0f, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
        {"spaces only", "   ", 14, 1.0f, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
        {"a newline only", "\n", 14, 1.0f, 1.0f, Vector2f(100, 50), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        NativeTextGenerator generator;
        TextGenerationSettings settings;
        settings.font = font;
        settings.fontSize = c.fontSize;
        settings.scaleFactor = c.scaleFactor;
        settings.lineSpacing = c.lineSpacing;
        settings.extents = c.extents;
        settings.pivot = Vector2f(0.5f, 0.5f);
        settings.resizeTextForBestFit = c.bestFit;
        settings.resizeTextMinSize = c.minSize;
        settings.resizeTextMaxSize = c.maxSize;
        settings.horizontalOverflow = c.horizontalOverflow;
        settings.verticalOverflow = c.verticalOverflow;
        ASSERT_TRUE(generator.Populate(c.text, settings)) << c.what;
        for (const TextVertex& v : generator.GetVertices())
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                        std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y))
                << c.what;
        for (const UICharInfo& info : generator.GetCharacters())
            EXPECT_TRUE(std::isfinite(info.cursorPos.x) && std::isfinite(info.cursorPos.y) &&
                        std::isfinite(info.charWidth))
                << c.what;
        EXPECT_TRUE(std::isfinite(generator.GetExtentsWidth()) && std::isfinite(generator.GetExtentsHeight()))
            << c.what;
    }
}
} // namespace
