#include "Runtime/Image/Image.h"
#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/Tests/ImageTestUtilities.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// r 0x12, g 0x34, b 0x56, a 0x78 as the clear colour word (blue in the low byte).
constexpr uint32_t kColour = 0x78123456;

TEST(ClearSurface, WritesTheSelectedChannels)
{
    struct Case
    {
        const char* name;
        int32_t format;
        uint32_t flags;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {"RGBA32 all", kTexFormatRGBA32, 3, {1, 2, 3, 4}, {0x12, 0x34, 0x56, 0x78}},
        {"RGBA32 colour only", kTexFormatRGBA32, 1, {1, 2, 3, 4}, {0x12, 0x34, 0x56, 4}},
        {"RGBA32 alpha only", kTexFormatRGBA32, 2, {1, 2, 3, 4}, {1, 2, 3, 0x78}},
        {"ARGB4444 all", kTexFormatARGB4444, 3, Bytes16({0}), Bytes16({0x7135})},
        {"RGB565 alpha only changes nothing", kTexFormatRGB565, 2, Bytes16({0xabcd}), Bytes16({0xabcd})},
        {"RGB565 colour", kTexFormatRGB565, 1, Bytes16({0}), Bytes16({0x11aa})},
        {"RGB24 colour", kTexFormatRGB24, 3, {0, 0, 0}, {0x12, 0x34, 0x56}},
        {"Alpha8 alpha", kTexFormatAlpha8, 2, {9}, {0x78}},
        {"Alpha8 colour only changes nothing", kTexFormatAlpha8, 1, {9}, {9}},
    };
    for (const Case& c : cases)
    {
        // Two pixels and two rows with padding between them: both rows are cleared, padding is not.
        const int32_t bytes = GetBytesFromTextureFormat(c.format);
        std::vector<uint8_t> pixels;
        for (int row = 0; row < 2; ++row)
        {
            for (int x = 0; x < 2; ++x)
                pixels.insert(pixels.end(), c.before.begin(), c.before.end());
            pixels.push_back(0xee);
        }
        PixelBlitter::ClearSurface(MakeTestSurface(pixels, 2, 2, c.format, 2 * bytes + 1), kColour, c.flags);
        std::vector<uint8_t> expected;
        for (int row = 0; row < 2; ++row)
        {
            for (int x = 0; x < 2; ++x)
                expected.insert(expected.end(), c.after.begin(), c.after.end());
            expected.push_back(0xee);
        }
        EXPECT_EQ(pixels, expected) << c.name;
    }
}

TEST(ClearSurface, FloatImagesAreRefused)
{
    std::vector<uint8_t> pixels(16, 0x5a);
    LogCapture log;
    PixelBlitter::ClearSurface(MakeTestSurface(pixels, 1, 1, kTexFormatARGBFloat), kColour, 3);
    EXPECT_TRUE(log.Contains(LogModeError, "Clearing float images not supported in player"));
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0x5a));
}

TEST(ClearSurface, ClearImageTakesRGBAColour)
{
    Image image(2, 1, kTexFormatBGRA32);
    image.ClearImage(0x12, 0x34, 0x56, 0x78, 3);
    const uint8_t expected[8] = {0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x78};
    EXPECT_TRUE(std::equal(expected, expected + 8, image.GetImageData()));
}

TEST(FlipVertically, SwapsRowsAroundTheMiddle)
{
    for (int32_t format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatRGBA32,
                           kTexFormatRGBAHalf, kTexFormatARGBFloat})
    {
        const int32_t bytes = GetBytesFromTextureFormat(format);
        const int32_t rowBytes = 2 * bytes + 3; // padding past each row is left alone
        std::vector<uint8_t> pixels(size_t(rowBytes) * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i);
        const std::vector<uint8_t> original = pixels;
        PixelBlitter::FlipVertically(MakeTestSurface(pixels, 2, 3, format, rowBytes));
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t i = 0; i < rowBytes; ++i)
            {
                const bool padding = i >= 2 * bytes;
                const int32_t from = padding ? row : 2 - row;
                EXPECT_EQ(pixels[size_t(row * rowBytes + i)], original[size_t(from * rowBytes + i)])
                    << "format " << format << " row " << row << " byte " << i;
            }

        std::vector<uint8_t> single = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const std::vector<uint8_t> singleBefore = single;
        PixelBlitter::FlipVertically(MakeTestSurface(single, 1, 1, format));
        EXPECT_EQ(single, singleBefore);
    }

    // Image entry point, even height.
    Image image(1, 4, kTexFormatAlpha8);
    for (int i = 0; i < 4; ++i)
        image.GetImageData()[i] = uint8_t(i);
    image.FlipVertical();
    const uint8_t flipped[4] = {3, 2, 1, 0};
    EXPECT_TRUE(std::equal(flipped, flipped + 4, image.GetImageData()));
}

TEST(BlitRegion, ClipsAndConverts)
{
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6}; // 3 x 2 Alpha8
    const BlitSurface src = MakeTestSurface(source, 3, 2, kTexFormatAlpha8);

    struct Case
    {
        int32_t x, y;
        std::vector<uint8_t> expected; // 4 x 3 Alpha8 destination, initially 0
    };
    const Case cases[] = {
        {1, 1, {0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6}},
        {-2, 0, {3, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}}, // source from its third column
        {2, -1, {0, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, 0, std::vector<uint8_t>(12, 0)},  // entirely outside
        {0, -2, std::vector<uint8_t>(12, 0)}, // touches only the row above
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> destination(12, 0);
        PixelBlitter::BlitRegion(MakeTestSurface(destination, 4, 3, kTexFormatAlpha8), c.x, c.y, src);
        EXPECT_EQ(destination, c.expected) << c.x << "," << c.y;
    }

    // Converting region blit through the image entry point: RGB24 into RGBA32 at (1, 0).
    std::vector<uint8_t> rgb = {10, 20, 30};
    Image image(2, 1, kTexFormatRGBA32);
    image.ClearImage(0, 0, 0, 0);
    image.BlitImageRegion(1, 0, ImageReference(1, 1, 3, kTexFormatRGB24, rgb.data()));
    const uint8_t expected[8] = {0, 0, 0, 0, 10, 20, 30, 255};
    EXPECT_TRUE(std::equal(expected, expected + 8, image.GetImageData()));
}

TEST(BlitRegion, IntersectBlitRects)
{
    BlitRect result = {};
    EXPECT_TRUE(IntersectBlitRects(result, {0, 0, 4, 4}, {2, 3, 5, 5}));
    EXPECT_EQ(result.x, 2);
    EXPECT_EQ(result.y, 3);
    EXPECT_EQ(result.width, 2);
    EXPECT_EQ(result.height, 1);
    EXPECT_FALSE(IntersectBlitRects(result, {0, 0, 4, 4}, {4, 0, 2, 2}));
    EXPECT_FALSE(IntersectBlitRects(result, {0, 0, 4, 4}, {-2, 0, 2, 2}));
}
} // namespace
