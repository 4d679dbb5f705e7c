#include "base/Math/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
void SetColorKeys(Gradient& g, std::initializer_list<std::pair<uint16_t, ColorRGBA32>> keys)
{
    int i = 0;
    for (const auto& [time, color] : keys)
    {
        g.GetColorTime(i) = time;
        g.GetKey(i).r = color.r;
        g.GetKey(i).g = color.g;
        g.GetKey(i).b = color.b;
        ++i;
    }
    g.SetNumColorKeys(uint8_t(i));
}

void SetAlphaKeys(Gradient& g, std::initializer_list<std::pair<uint16_t, uint8_t>> keys)
{
    int i = 0;
    for (const auto& [time, alpha] : keys)
    {
        g.GetAlphaTime(i) = time;
        g.GetKey(i).a = alpha;
        ++i;
    }
    g.SetNumAlphaKeys(uint8_t(i));
}
} // namespace

TEST(Gradient, DefaultBuildsTwoWhiteKeys)
{
    Gradient g;
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(1).GetUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(g.GetKey(2).GetUInt32(), 0u);

    OptimizedGradient out;
    g.BuildOptimized(out);
    ASSERT_EQ(out.m_KeyCount, 2);
    EXPECT_EQ(out.m_Times[0], 0u);
    EXPECT_EQ(out.m_Times[1], 65535u);
    EXPECT_EQ(out.m_Colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(out.m_Colors[1], 0xFFFFFFFFu);
    EXPECT_EQ(out.m_Reciprocals[1], 257u);

    // ResetToDefault restores it after changes.
    SetColorKeys(
        g, {{0, ColorRGBA32(1, 2, 3, 0)}, {100, ColorRGBA32(4, 5, 6, 0)}, {200, ColorRGBA32(0, 0, 0, 0)}});
    g.ResetToDefault();
    OptimizedGradient again;
    g.BuildOptimized(again);
    EXPECT_EQ(again.m_KeyCount, 2);
    EXPECT_EQ(again.m_Colors[0], 0xFFFFFFFFu);
}

TEST(Gradient, AlphaKeysAddTimesAndBlendRoundsDown)
{
    Gradient g;
    // Red to blue; alpha 255, 0, 255.
    SetColorKeys(g, {{0, ColorRGBA32(255, 0, 0, 0)}, {65535, ColorRGBA32(0, 0, 255, 0)}});
    SetAlphaKeys(g, {{0, 255}, {32768, 0}, {65535, 255}});

    OptimizedGradient out;
    g.BuildOptimized(out);
    ASSERT_EQ(out.m_KeyCount, 3);
    EXPECT_EQ(out.m_Times[0], 0u);
    EXPECT_EQ(out.m_Times[1], 32768u);
    EXPECT_EQ(out.m_Times[2], 65535u);
    // f = 128 at 32768: 255 -> 0 gives 127 and 0 -> 255 gives 127 (rounding towards minus infinity).
    EXPECT_EQ(ColorRGBA32(out.m_Colors[1]), ColorRGBA32(127, 0, 127, 0));
    EXPECT_EQ(ColorRGBA32(out.m_Colors[0]), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(ColorRGBA32(out.m_Colors[2]), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(out.m_Reciprocals[1], (1u << 24) / 32768 + 1);
    EXPECT_EQ(out.m_Reciprocals[2], (1u << 24) / 32767 + 1);
}

TEST(Gradient, SharedTimesAreNotDuplicated)
{
    Gradient g;
    SetColorKeys(g, {{0, ColorRGBA32(0, 0, 0, 0)},
                     {30000, ColorRGBA32(10, 20, 30, 0)},
                     {65535, ColorRGBA32(255, 255, 255, 0)}});
    SetAlphaKeys(g, {{0, 0}, {65535, 0}}); // the same times as two colour keys
    OptimizedGradient out;
    g.BuildOptimized(out);
    ASSERT_EQ(out.m_KeyCount, 3);
    EXPECT_TRUE(std::is_sorted(out.m_Times, out.m_Times + 3));
    EXPECT_EQ(out.m_Times[1], 30000u);
    EXPECT_EQ(ColorRGBA32(out.m_Colors[1]).g, 20);

    // Two colour and two alpha keys all at 0 and 65535 give two keys.
    Gradient two;
    SetColorKeys(two, {{0, ColorRGBA32(0, 0, 0, 0)}, {65535, ColorRGBA32(9, 9, 9, 0)}});
    SetAlphaKeys(two, {{0, 255}, {65535, 255}});
    two.BuildOptimized(out);
    EXPECT_EQ(out.m_KeyCount, 2);
}

TEST(Gradient, FewerThanTwoColourKeysGiveWhite)
{
    Gradient g;
    SetColorKeys(g, {{100, ColorRGBA32(10, 20, 30, 0)}});
    SetAlphaKeys(g, {{0, 0}, {65535, 200}});
    OptimizedGradient out;
    g.BuildOptimized(out);
    ASSERT_EQ(out.m_KeyCount, 3);
    EXPECT_EQ(ColorRGBA32(out.m_Colors[0]), ColorRGBA32(255, 255, 255, 0));
    EXPECT_EQ(ColorRGBA32(out.m_Colors[2]), ColorRGBA32(255, 255, 255, 200));
}

TEST(Gradient, FixupAfterReadRepairsLowCounts)
{
    Gradient g;
    g.GetKey(0) = ColorRGBA32(10, 20, 30, 40);
    g.GetKey(1) = ColorRGBA32(1, 2, 3, 4);
    g.GetColorTime(0) = 500;
    g.GetAlphaTime(0) = 700;
    g.SetNumColorKeys(1);
    g.SetNumAlphaKeys(0);
    g.FixupKeyCountsAfterRead();

    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(1),
              ColorRGBA32(10, 20, 30, 40)); // rgb from the colour repair, a from the alpha repair
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetAlphaTime(0), 0);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);

    // Only the colour count is low: key1 keeps its alpha.
    Gradient h;
    h.GetKey(0) = ColorRGBA32(10, 20, 30, 40);
    h.GetKey(1) = ColorRGBA32(1, 2, 3, 4);
    h.SetNumColorKeys(0);
    h.FixupKeyCountsAfterRead();
    EXPECT_EQ(h.GetKey(1), ColorRGBA32(10, 20, 30, 4));
}

// Mended fault: counts read above 8 are clamped to 8, so building the optimized form
// never reads past the key tables or writes past its 16 entries.
TEST(Gradient, KeyCountsAboveEightAreClamped)
{
    Gradient g;
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        g.GetColorTime(i) = uint16_t(1000 * i);
        g.GetAlphaTime(i) = uint16_t(1000 * i + 500);
        g.GetKey(i) = ColorRGBA32(uint8_t(i * 30), 0, 0, uint8_t(255 - i * 30));
    }
    g.SetNumColorKeys(200);
    g.SetNumAlphaKeys(255);

    // Building straight from the stored counts stays inside the tables.
    OptimizedGradient direct;
    g.BuildOptimized(direct);
    EXPECT_EQ(direct.m_KeyCount, 16);

    g.FixupKeyCountsAfterRead();
    EXPECT_EQ(g.GetNumColorKeys(), 8);
    EXPECT_EQ(g.GetNumAlphaKeys(), 8);
    OptimizedGradient out;
    g.BuildOptimized(out);
    ASSERT_EQ(out.m_KeyCount, 16);
    EXPECT_TRUE(std::is_sorted(out.m_Times, out.m_Times + 16));
    EXPECT_EQ(out.m_Times[15], 7500u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m_Colors[i], direct.m_Colors[i]);
    // At a colour key's time the colour is that key's; at time 7000 the last colour key.
    EXPECT_EQ(ColorRGBA32(out.m_Colors[14]).r, 210);
}

TEST(Gradient, EvaluateBlendsColourAndAlphaKeysSeparatelyAndClampsToTheirSpans)
{
    Gradient gradient;
    gradient.GetKey(0) = ColorRGBA32(255, 0, 0, 0);
    gradient.GetKey(1) = ColorRGBA32(0, 0, 255, 255);
    gradient.GetColorTime(0) = 16384;
    gradient.GetColorTime(1) = 49152;
    const struct
    {
        uint16_t time;
        uint8_t r, b, a;
    } cases[] = {
        {0, 255, 0, 0},         // before the first colour key: its colour; alpha at its first key
        {16384, 255, 0, 63},    // alpha f = 64: 0 + floor(255 * 64 / 256)
        {32768, 127, 127, 127}, // f = 128: 255 + floor(-255 * 128 / 256) rounds toward minus infinity
        {49152, 0, 255, 191},   {65535, 0, 255, 255},
    };
    for (const auto& c : cases)
    {
        const ColorRGBA32 colour = gradient.Evaluate(c.time);
        EXPECT_EQ(colour.r, c.r) << c.time;
        EXPECT_EQ(colour.g, 0) << c.time;
        EXPECT_EQ(colour.b, c.b) << c.time;
        EXPECT_EQ(colour.a, c.a) << c.time;
    }

    // A single alpha key (and a count past the table) never reads beyond the keys.
    gradient.SetNumAlphaKeys(1);
    gradient.SetNumColorKeys(200);
    EXPECT_EQ(gradient.Evaluate(30000).a, 255);
    gradient.SetNumColorKeys(1);
    const ColorRGBA32 white = gradient.Evaluate(30000);
    EXPECT_EQ(white.GetUInt32(), 0xFFFFFFFFu);
}
