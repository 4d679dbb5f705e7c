#include "Runtime/Image/ETC2Decompressor.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// Builds a 64-bit block word field by field (bit numbers as in the block layout, bit 63 first
// byte's top bit).
struct BlockWord
{
    uint64_t word = 0;
    BlockWord& Set(int32_t low, int32_t count, uint64_t value)
    {
        const uint64_t mask = ((uint64_t(1) << count) - 1) << low;
        word = (word & ~mask) | ((value << low) & mask);
        return *this;
    }
    // 2-bit index of texel (x, y); texels are numbered column-major.
    BlockWord& Index(int32_t x, int32_t y, uint32_t index)
    {
        const int32_t i = x * 4 + y;
        return Set(16 + i, 1, index >> 1).Set(i, 1, index & 1);
    }
    BlockWord& AllIndices(uint32_t (*indexOf)(int32_t x, int32_t y))
    {
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t y = 0; y < 4; ++y)
                Index(x, y, indexOf(x, y));
        return *this;
    }
};

using Rgb = std::array<int, 3>;

Rgb TexelOf(const uint8_t rgb[16][3], int32_t x, int32_t y)
{
    return {rgb[y * 4 + x][0], rgb[y * 4 + x][1], rgb[y * 4 + x][2]};
}

std::vector<uint8_t> BigEndian(uint64_t word)
{
    std::vector<uint8_t> out(8);
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = uint8_t(word >> (56 - 8 * i));
    return out;
}

TEST(ETC2, IndividualMode)
{
    // Base colours 4 bits x 17: sub-block 1 (8, 4, 2) = (136, 68, 34), sub-block 2 (15, 0, 1) =
    // (255, 0, 17). Table codewords 1 (5, 17) and 7 (47, 183); flip clear: x < 2 is sub-block 1.
    BlockWord b;
    b.Set(60, 4, 8).Set(56, 4, 15).Set(52, 4, 4).Set(48, 4, 0).Set(44, 4, 2).Set(40, 4, 1);
    b.Set(37, 3, 1).Set(34, 3, 7).Set(33, 1, 0).Set(32, 1, 0);
    b.Index(0, 0, 3).Index(1, 1, 1).Index(3, 0, 1).Index(3, 3, 3).Index(2, 1, 2);
    uint8_t rgb[16][3];
    DecodeETC2ColorBlock(b.word, rgb, nullptr, false);
    EXPECT_EQ(TexelOf(rgb, 0, 0), (Rgb{119, 51, 17}));   // -17
    EXPECT_EQ(TexelOf(rgb, 1, 1), (Rgb{153, 85, 51}));   // +17
    EXPECT_EQ(TexelOf(rgb, 0, 3), (Rgb{141, 73, 39}));   // index 0: +5
    EXPECT_EQ(TexelOf(rgb, 3, 0), (Rgb{255, 183, 200})); // +183, clamped
    EXPECT_EQ(TexelOf(rgb, 3, 3), (Rgb{72, 0, 0}));      // -183, clamped
    EXPECT_EQ(TexelOf(rgb, 2, 1), (Rgb{208, 0, 0}));     // -47
    EXPECT_EQ(TexelOf(rgb, 2, 2), (Rgb{255, 47, 64}));   // +47
}

TEST(ETC2, DifferentialMode)
{
    // Base (20, 10, 0) in 5 bits, deltas (-3, +3, 0): (165, 82, 0) and (140, 107, 0). Flip set:
    // rows 0-1 are sub-block 1. Table 0 (2, 8).
    BlockWord b;
    b.Set(59, 5, 20).Set(56, 3, 0b101).Set(51, 5, 10).Set(48, 3, 3).Set(43, 5, 0).Set(40, 3, 0);
    b.Set(37, 3, 0).Set(34, 3, 0).Set(33, 1, 1).Set(32, 1, 1);
    b.Index(1, 3, 3);
    uint8_t rgb[16][3];
    uint8_t alpha[16];
    DecodeETC2ColorBlock(b.word, rgb, alpha, false);
    EXPECT_EQ(TexelOf(rgb, 3, 0), (Rgb{167, 84, 2}));
    EXPECT_EQ(TexelOf(rgb, 0, 1), (Rgb{167, 84, 2}));
    EXPECT_EQ(TexelOf(rgb, 2, 2), (Rgb{142, 109, 2}));
    EXPECT_EQ(TexelOf(rgb, 1, 3), (Rgb{132, 99, 0})); // -8
    EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 16), std::vector<uint8_t>(16, 255));
}

BlockWord TModeBlock()
{
    // Red overflows (R = 1, dR = -4 + 2): T mode. Colour 1 (6, 0xC, 3) = (102, 204, 51), colour 2
    // (15, 8, 0) = (255, 136, 0), distance index 7 -> 64. Texel index = its row.
    BlockWord b;
    b.Set(59, 2, 1).Set(58, 1, 1).Set(56, 2, 2).Set(52, 4, 0xc).Set(48, 4, 3);
    b.Set(44, 4, 15).Set(40, 4, 8).Set(36, 4, 0).Set(34, 2, 3).Set(33, 1, 1).Set(32, 1, 1);
    b.AllIndices([](int32_t, int32_t y) { return uint32_t(y); });
    return b;
}

TEST(ETC2, TMode)
{
    uint8_t rgb[16][3];
    DecodeETC2ColorBlock(TModeBlock().word, rgb, nullptr, false);
    for (int32_t x = 0; x < 4; ++x)
    {
        EXPECT_EQ(TexelOf(rgb, x, 0), (Rgb{102, 204, 51}));
        EXPECT_EQ(TexelOf(rgb, x, 1), (Rgb{255, 200, 64})); // colour 2 + 64, red clamped
        EXPECT_EQ(TexelOf(rgb, x, 2), (Rgb{255, 136, 0}));
        EXPECT_EQ(TexelOf(rgb, x, 3), (Rgb{191, 72, 0})); // colour 2 - 64, blue clamped
    }
}

TEST(ETC2, HMode)
{
    // Red fits (R1 = 10, dR = -3), green overflows (-1): H mode. Colour 1 (10, 10, 6) =
    // (170, 170, 102), colour 2 (3, 4, 5) = (51, 68, 85). Colour 1 >= colour 2, so the distance
    // index is (1 << 2 | 0 << 1 | 1) = 5 -> 32. Texel index = its column.
    auto block = [](bool swap)
    {
        BlockWord b;
        const uint64_t c1[3] = {10, 10, 6}, c2[3] = {3, 4, 5};
        const uint64_t* first = swap ? c2 : c1;
        const uint64_t* second = swap ? c1 : c2;
        b.Set(63, 1, 0).Set(59, 4, first[0]).Set(56, 3, first[1] >> 1).Set(52, 1, first[1] & 1);
        b.Set(51, 1, first[2] >> 3).Set(47, 3, first[2] & 7).Set(53, 2, 0).Set(55, 1, 0).Set(50, 1, 1);
        b.Set(43, 4, second[0]).Set(39, 4, second[1]).Set(35, 4, second[2]);
        b.Set(34, 1, 1).Set(33, 1, 1).Set(32, 1, 0);
        b.AllIndices([](int32_t x, int32_t) { return uint32_t(x); });
        return b;
    };
    // The blocks must decode as H mode: red in range, green out of range.
    auto isHMode = [](uint64_t word)
    {
        const int32_t r = int32_t((word >> 59) & 31) + (int32_t(((word >> 56) & 7) << 29) >> 29);
        const int32_t g = int32_t((word >> 51) & 31) + (int32_t(((word >> 48) & 7) << 29) >> 29);
        return r >= 0 && r <= 31 && (g < 0 || g > 31);
    };
    const BlockWord normal = block(false);
    ASSERT_TRUE(isHMode(normal.word));

    uint8_t rgb[16][3];
    DecodeETC2ColorBlock(normal.word, rgb, nullptr, false);
    EXPECT_EQ(TexelOf(rgb, 0, 2), (Rgb{202, 202, 134}));
    EXPECT_EQ(TexelOf(rgb, 1, 2), (Rgb{138, 138, 70}));
    EXPECT_EQ(TexelOf(rgb, 2, 2), (Rgb{83, 100, 117}));
    EXPECT_EQ(TexelOf(rgb, 3, 2), (Rgb{19, 36, 53}));

    // Colours swapped: colour 1 < colour 2 drops the low distance bit: index 4 -> 23.
    const BlockWord swapped = block(true);
    ASSERT_TRUE(isHMode(swapped.word));
    DecodeETC2ColorBlock(swapped.word, rgb, nullptr, false);
    EXPECT_EQ(TexelOf(rgb, 0, 0), (Rgb{74, 91, 108}));
    EXPECT_EQ(TexelOf(rgb, 3, 0), (Rgb{147, 147, 79}));
}

TEST(ETC2, PlanarMode)
{
    // Red and green fit, blue overflows (B = 0, dB = -4 + 1): planar. Origin (32, 32, 2) ->
    // (130, 64, 8); horizontal (62, 0, 63) -> (251, 0, 255); vertical (0, 127, 8) -> (0, 255, 32).
    BlockWord b;
    b.Set(63, 1, 0).Set(57, 6, 32).Set(56, 1, 0).Set(55, 1, 0).Set(49, 6, 32).Set(48, 1, 0);
    b.Set(45, 3, 0).Set(43, 2, 0).Set(42, 1, 1).Set(39, 3, 2);
    b.Set(34, 5, 62 >> 1).Set(33, 1, 1).Set(32, 1, 62 & 1).Set(25, 7, 0).Set(19, 6, 63);
    b.Set(13, 6, 0).Set(6, 7, 127).Set(0, 6, 8);
    uint8_t rgb[16][3];
    uint8_t alpha[16];
    DecodeETC2ColorBlock(b.word, rgb, alpha, true); // planar blocks are opaque even in punch-through
    EXPECT_EQ(TexelOf(rgb, 0, 0), (Rgb{130, 64, 8}));
    EXPECT_EQ(TexelOf(rgb, 3, 0), (Rgb{221, 16, 193}));
    EXPECT_EQ(TexelOf(rgb, 0, 3), (Rgb{33, 207, 26}));
    EXPECT_EQ(TexelOf(rgb, 3, 3), (Rgb{123, 159, 211}));
    EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 16), std::vector<uint8_t>(16, 255));
}

TEST(ETC2, PunchThroughAlpha)
{
    // Differential block with the opaque bit clear: index 0 adds nothing, index 1 adds b,
    // index 2 is transparent black, index 3 subtracts b. Base (16, 16, 16) -> 132; table 2 (9, 29).
    BlockWord b;
    b.Set(59, 5, 16).Set(56, 3, 0).Set(51, 5, 16).Set(48, 3, 0).Set(43, 5, 16).Set(40, 3, 0);
    b.Set(37, 3, 2).Set(34, 3, 2).Set(33, 1, 0).Set(32, 1, 0);
    b.AllIndices([](int32_t x, int32_t) { return uint32_t(x); });
    uint8_t rgb[16][3];
    uint8_t alpha[16];
    DecodeETC2ColorBlock(b.word, rgb, alpha, true);
    EXPECT_EQ(TexelOf(rgb, 0, 1), (Rgb{132, 132, 132}));
    EXPECT_EQ(TexelOf(rgb, 1, 1), (Rgb{161, 161, 161}));
    EXPECT_EQ(TexelOf(rgb, 2, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(TexelOf(rgb, 3, 1), (Rgb{103, 103, 103}));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(alpha[y * 4 + x], x == 2 ? 0 : 255);

    // The same block with the opaque bit set is an ordinary opaque differential block.
    b.Set(33, 1, 1);
    DecodeETC2ColorBlock(b.word, rgb, alpha, true);
    EXPECT_EQ(TexelOf(rgb, 0, 1), (Rgb{141, 141, 141}));
    EXPECT_EQ(TexelOf(rgb, 2, 1), (Rgb{123, 123, 123}));
    EXPECT_EQ(alpha[2], 255);

    // T mode with the opaque bit clear: index 2 (colour 2) is transparent.
    BlockWord t = TModeBlock();
    t.Set(33, 1, 0);
    DecodeETC2ColorBlock(t.word, rgb, alpha, true);
    EXPECT_EQ(TexelOf(rgb, 1, 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(alpha[2 * 4 + 1], 0);
    EXPECT_EQ(TexelOf(rgb, 1, 1), (Rgb{255, 200, 64}));
    EXPECT_EQ(alpha[1 * 4 + 1], 255);
}

TEST(EAC, AlphaBlock)
{
    struct Case
    {
        uint32_t base, multiplier, table;
        std::array<int, 8> expected; // texels with index 0..7
    };
    const Case cases[] = {
        // Row 13 {-1, -2, -3, -10, 0, 1, 2, 9} x 3 around 100.
        {100, 3, 13, {97, 94, 91, 70, 100, 103, 106, 127}},
        // Row 0 {-3, -6, -9, -15, 2, 5, 8, 14} x 15 around 250: clamped both ways.
        {250, 15, 0, {205, 160, 115, 25, 255, 255, 255, 255}},
        // Multiplier 0: the base everywhere.
        {77, 0, 5, {77, 77, 77, 77, 77, 77, 77, 77}},
    };
    for (const Case& c : cases)
    {
        BlockWord b;
        b.Set(56, 8, c.base).Set(52, 4, c.multiplier).Set(48, 4, c.table);
        // Texel i (column-major) has index i % 8 in bits 47 - 3i .. 45 - 3i.
        for (int32_t i = 0; i < 16; ++i)
            b.Set(45 - 3 * i, 3, uint64_t(i % 8));
        uint8_t alpha[16];
        DecodeEACAlphaBlock(b.word, alpha);
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_EQ(alpha[(i % 4) * 4 + i / 4], c.expected[size_t(i % 8)])
                << "base " << c.base << " texel " << i;
    }
}

TEST(ETC2, SixBySixImageWritesOnlyVisibleTexels)
{
    // 2 x 2 blocks of 16 bytes (EAC alpha 200 everywhere, then a uniform colour).
    BlockWord alphaBlock;
    alphaBlock.Set(56, 8, 200);
    BlockWord colour;
    colour.Set(60, 4, 1).Set(56, 4, 1).Set(52, 4, 2).Set(48, 4, 2).Set(44, 4, 3).Set(40, 4, 3);
    std::vector<uint8_t> data;
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> a = BigEndian(alphaBlock.word), c = BigEndian(colour.word);
        data.insert(data.end(), a.begin(), a.end());
        data.insert(data.end(), c.begin(), c.end());
    }
    // Index 0 of table 0 adds 2: (19, 36, 53).
    std::vector<uint8_t> out(6 * 6 * 4 + 16, 0xcd);
    ASSERT_TRUE(DecompressPVRTC(kTexFormatETC2_RGBA8, 6, 6, data.data(), data.size(), 6, 6, out.data()));
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + i * 4, out.begin() + i * 4 + 4),
                  (std::vector<uint8_t>{19, 36, 53, 200}))
            << i;
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 144, out.end()), std::vector<uint8_t>(16, 0xcd));

    // A wider destination (8 x 8) receives the whole blocks: columns 6 and 7 are written too.
    std::vector<uint8_t> wide(8 * 8 * 4, 0xcd);
    ASSERT_TRUE(DecompressETC2RGBA8(wide.data(), data.data(), data.size(), 6, 6, 8, 8));
    EXPECT_EQ(wide[(7 * 8 + 7) * 4 + 3], 200);

    // RGB and RGBA1 variants of the same colour blocks: alpha 255.
    std::vector<uint8_t> rgbData;
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> c = BigEndian(colour.word);
        rgbData.insert(rgbData.end(), c.begin(), c.end());
    }
    for (int32_t format : {kTexFormatETC2_RGB, kTexFormatETC2_RGBA1})
    {
        std::vector<uint8_t> rgb(6 * 6 * 4, 0xcd);
        ASSERT_TRUE(DecompressPVRTC(format, 6, 6, rgbData.data(), rgbData.size(), 6, 6, rgb.data()));
        // RGBA1 reads bit 33 as the opaque bit: clear here, so the same bits are a differential
        // block with transparency: base (2, 4, 6) -> (16, 33, 49), and index 0 adds nothing.
        const std::vector<uint8_t> expected = format == kTexFormatETC2_RGB
                                                  ? std::vector<uint8_t>{19, 36, 53, 255}
                                                  : std::vector<uint8_t>{16, 33, 49, 255};
        EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 140, rgb.end()), expected) << format;
    }
}

TEST(ETC2, RefusesShortInputAndBadSizes)
{
    std::vector<uint8_t> data(64, 0);
    std::vector<uint8_t> out(8 * 8 * 4, 0xcd);
    const std::vector<uint8_t> untouched = out;
    struct Case
    {
        const char* name;
        int32_t format, width, height;
        size_t size;
        const char* message;
    };
    const Case cases[] = {
        {"RGB 8x8 needs 32", kTexFormatETC2_RGB, 8, 8, 31,
         "ETC2_RGB decompression: 8x8 needs 32 bytes of data, got 31"},
        {"RGBA1 5x5 needs 4 blocks", kTexFormatETC2_RGBA1, 5, 5, 24, "5x5 needs 32 bytes of data, got 24"},
        {"RGBA8 8x8 needs 64", kTexFormatETC2_RGBA8, 8, 8, 63,
         "ETC2_RGBA8 decompression: 8x8 needs 64 bytes"},
        {"negative width", kTexFormatETC2_RGB, -4, 8, 64, "invalid size -4x8"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const Status decoded =
            DecompressPVRTC(c.format, c.width, c.height, data.data(), c.size, 8, 8, out.data());
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_NE(decoded.Error().find(c.message), std::string::npos) << c.name << ": " << decoded.Error();
        EXPECT_EQ(log.Count(), 0u) << c.name << ": the caller decides whether to log";
        EXPECT_EQ(out, untouched) << c.name;
    }
    // A zero-height image writes nothing.
    EXPECT_TRUE(DecompressETC2RGB(out.data(), nullptr, 0, 8, 0, 8, 8));
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(ETC2BlockGridBytes(5, 5, 8), 32u);
    EXPECT_EQ(ETC2BlockGridBytes(4, 9, 16), 48u);
}
} // namespace
