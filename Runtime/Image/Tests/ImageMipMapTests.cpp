#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(CreateMipMap, HalvesEachLevelWithBoxAverages)
{
    // 4x4 RGBA32 whose 2x2 quadrants are uniform colours.
    const uint8_t quadrant[4][4] = {{200, 0, 0, 255}, {0, 100, 0, 255}, {0, 0, 60, 255}, {40, 40, 40, 0}};
    std::vector<uint8_t> chain(CalculateImageMipMapSize(4, 4, kTexFormatRGBA32), 0xcd);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::copy(quadrant[(y / 2) * 2 + x / 2], quadrant[(y / 2) * 2 + x / 2] + 4,
                      &chain[size_t(y * 4 + x) * 4]);
    ASSERT_TRUE(CreateMipMap(chain.data(), 4, 4, 1, kTexFormatRGBA32));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::equal(quadrant[i], quadrant[i] + 4, &chain[64 + size_t(i) * 4])) << "quadrant " << i;
    const std::vector<uint8_t> average(chain.begin() + 80, chain.end());
    EXPECT_EQ(average, (std::vector<uint8_t>{60, 35, 25, 191}));
}

TEST(CreateMipMap, ThinImageHalvesOnlyItsLongEdge)
{
    std::vector<uint8_t> chain(CalculateImageMipMapSize(1, 8, kTexFormatAlpha8));
    ASSERT_EQ(chain.size(), 8u + 4 + 2 + 1);
    const uint8_t column[8] = {0, 8, 16, 24, 32, 40, 48, 56};
    std::copy(column, column + 8, chain.begin());
    ASSERT_TRUE(CreateMipMap(chain.data(), 1, 8, 1, kTexFormatAlpha8));
    EXPECT_EQ(std::vector<uint8_t>(chain.begin() + 8, chain.end()),
              (std::vector<uint8_t>{4, 20, 36, 52, 12, 44, 28}));
}

TEST(CreateMipMap, VolumeAveragesSlicePairs)
{
    // 2x2x2 volume: slice 0 all 0, slice 1 all 200 -> one texel of 100.
    std::vector<uint8_t> chain(8 + 1, 0xcd);
    std::fill(chain.begin() + 4, chain.begin() + 8, 200);
    std::fill(chain.begin(), chain.begin() + 4, 0);
    ASSERT_TRUE(CreateMipMap(chain.data(), 2, 2, 2, kTexFormatAlpha8));
    EXPECT_EQ(chain[8], 100);

    // 16-bit pixels average per byte: 0x00ff and 0xff01 give 0x7f80.
    std::vector<uint8_t> wide(2 * 2 * 2 * 2 + 2);
    for (int i = 0; i < 4; ++i)
    {
        wide[size_t(i) * 2] = 0xff;
        wide[size_t(i) * 2 + 1] = 0x00;
        wide[8 + size_t(i) * 2] = 0x01;
        wide[8 + size_t(i) * 2 + 1] = 0xff;
    }
    ASSERT_TRUE(CreateMipMap(wide.data(), 2, 2, 2, kTexFormatRGBA4444));
    EXPECT_EQ(wide[16], 0x80);
    EXPECT_EQ(wide[17], 0x7f);

    // Odd depth: the last slice of the level does not contribute.
    ASSERT_EQ(CalculateMipMapCount3D(1, 1, 3), 2);
    std::vector<uint8_t> odd(3 + 1);
    odd[0] = 10;
    odd[1] = 30;
    odd[2] = 250;
    ASSERT_TRUE(CreateMipMap(odd.data(), 1, 1, 3, kTexFormatAlpha8));
    EXPECT_EQ(odd[3], 20);

    uint8_t compressed[64] = {};
    const Status refused = CreateMipMap(compressed, 4, 4, 1, kTexFormatDXT1);
    EXPECT_NE(refused.Error().find("plain formats only, not format 10"), std::string::npos)
        << refused.Error();
}

TEST(PadImageEdges, RepeatsLastColumnAndRow)
{
    std::vector<uint8_t> pixels(16, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels[size_t(y * 4 + x)] = uint8_t(10 * (y + 1) + x);
    PadImageEdges(ImageReference(4, 4, 4, kTexFormatAlpha8, pixels.data()), 3, 2);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{10, 11, 12, 12, 20, 21, 22, 22, 20, 21, 22, 22, 20, 21, 22, 22}));
}

TEST(CalculateMipLevelForSize, PowerOfTwoLevels)
{
    EXPECT_EQ(CalculateMipLevelForSize(256, 256, 64, 64), 2);
    EXPECT_EQ(CalculateMipLevelForSize(100, 100, 64, 64), 1);
    EXPECT_EQ(CalculateMipLevelForSize(64, 64, 128, 128), 0);
    EXPECT_EQ(CalculateMipLevelForSize(256, 16, 64, 16), 2);
    EXPECT_EQ(CalculateMipLevelForSize(16, 256, 16, 32), 3);
}

TEST(CompressedBlocks, CopyPaddedWithAndWithoutZeroFill)
{
    // 4x4 DXT1 (one 8-byte block) into 8x8: 8 bytes copied, 24 zeroed.
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> destination(32, 0xee);
    ASSERT_TRUE(
        CopyCompressedBlocksPadded(kTexFormatDXT1, source.data(), 4, 4, destination.data(), 8, 8, true));
    std::vector<uint8_t> expected(32, 0);
    std::copy(source.begin(), source.end(), expected.begin());
    EXPECT_EQ(destination, expected);

    // 16-byte blocks, 8x4 ETC2_RGBA8 into 12x8 without zero fill: rows keep their tails.
    std::vector<uint8_t> wide(32);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = uint8_t(i + 1);
    std::vector<uint8_t> padded(3 * 16 * 2, 0xee);
    ASSERT_TRUE(
        CopyCompressedBlocksPadded(kTexFormatETC2_RGBA8, wide.data(), 8, 4, padded.data(), 12, 8, false));
    EXPECT_TRUE(std::equal(wide.begin(), wide.end(), padded.begin()));
    EXPECT_EQ(std::vector<uint8_t>(padded.begin() + 32, padded.end()), std::vector<uint8_t>(64, 0xee));

    // A destination smaller than the source or a format without 4x4 blocks is refused.
    LogCapture log;
    EXPECT_FALSE(
        CopyCompressedBlocksPadded(kTexFormatDXT1, source.data(), 8, 4, destination.data(), 4, 4, true));
    EXPECT_FALSE(CopyCompressedBlocksPadded(kTexFormatPVRTC_RGB4, source.data(), 4, 4, destination.data(), 4,
                                            4, true));
    EXPECT_TRUE(log.Contains(LogModeError, "destination is smaller than the source"));
    EXPECT_TRUE(log.Contains(LogModeError, "not a 4x4 block format"));
    EXPECT_EQ(destination, expected);
}

TEST(CompressedBlocks, ExpandDXT1ToDXT5)
{
    // 8x4: two blocks into a destination 12 wide (three 16-byte blocks per row).
    std::vector<uint8_t> source(16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    std::vector<uint8_t> destination(48, 0xee);
    const uint8_t* end = ExpandDXT1ToDXT5(source.data(), 8, 4, destination.data(), 12);
    EXPECT_EQ(end, source.data() + 16);
    std::vector<uint8_t> expected(8, 0xff);
    expected.insert(expected.end(), source.begin(), source.begin() + 8);
    expected.insert(expected.end(), 8, 0xff);
    expected.insert(expected.end(), source.begin() + 8, source.end());
    expected.insert(expected.end(), 16, 0xee);
    EXPECT_EQ(destination, expected);
}
} // namespace
