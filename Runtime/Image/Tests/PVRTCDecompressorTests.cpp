#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/Tests/PVRTCReferenceDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// Colour words: colour A in the low 16 bits (bit 0 = modulation mode), colour B in the high 16.
constexpr uint16_t kOpaqueWhiteA = 0xfffe; // r 31, g 31, blue bits 4-1 = 15 -> 31
constexpr uint16_t kOpaqueWhiteB = 0xffff;
constexpr uint16_t kOpaqueBlackA = 0x8000;

struct Block
{
    uint32_t modulation;
    uint32_t colours;
};

uint32_t Colours(uint16_t a, uint16_t b, uint32_t mode)
{
    return uint32_t(a & 0xfffe) | mode | uint32_t(b) << 16;
}

// Blocks in memory order (the caller supplies them already twiddled, or uniform).
std::vector<uint8_t> Pack(const std::vector<Block>& blocks)
{
    std::vector<uint8_t> out;
    for (const Block& b : blocks)
        for (uint32_t word : {b.modulation, b.colours})
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(word >> (8 * i)));
    return out;
}

std::vector<uint8_t> Uniform(int32_t format, int32_t width, int32_t height, Block block)
{
    const size_t count = PVRTCBlockGridBytes(format, width, height) / 8;
    std::vector<uint8_t> data = Pack(std::vector<Block>(count, block));
    data.shrink_to_fit();
    return data;
}

std::vector<uint8_t> Decode(int32_t format, int32_t width, int32_t height, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0xcd);
    EXPECT_TRUE(DecompressPVRTC(format, width, height, data.data(), data.size(), width, height, out.data()));
    return out;
}

const uint8_t* Pixel(const std::vector<uint8_t>& image, int32_t width, int32_t x, int32_t y)
{
    return &image[(size_t(y) * size_t(width) + size_t(x)) * 4];
}

TEST(PVRTC, OpaqueWhiteDecodesToWhiteWhateverTheModulation)
{
    const int32_t sizes[][2] = {{8, 8}, {16, 8}, {32, 32}, {4, 4}, {64, 16}};
    for (int32_t format :
         {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4})
        for (const auto& size : sizes)
            for (uint32_t mode : {0u, 1u})
            {
                // Punch-through (value 2 in 4-bit mode 1) would clear alpha: keep values 0, 1, 3.
                const uint32_t modulation =
                    mode && format >= kTexFormatPVRTC_RGB4 ? 0xf3c1d34fu : 0x9e3779b9u;
                const std::vector<uint8_t> data = Uniform(
                    format, size[0], size[1], {modulation, Colours(kOpaqueWhiteA, kOpaqueWhiteB, mode)});
                const std::vector<uint8_t> out = Decode(format, size[0], size[1], data);
                EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 255))
                    << "format " << format << " " << size[0] << "x" << size[1] << " mode " << mode;
            }
}

TEST(PVRTC, TranslucentColoursExpandTheirAlpha)
{
    // Translucent: alpha bits 14-12 = 7 -> 14 of 15 -> 14 x 16 + 14 = 238; colour nibbles F -> 255.
    const uint16_t translucent = 0x7fff;
    for (int32_t format : {kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGBA4})
    {
        const std::vector<uint8_t> out =
            Decode(format, 16, 8, Uniform(format, 16, 8, {0, Colours(translucent, translucent, 0)}));
        for (size_t i = 0; i < out.size(); i += 4)
        {
            ASSERT_EQ(out[i], 255);
            ASSERT_EQ(out[i + 2], 255); // colour A's 3-bit blue 7 -> 31 as well
            ASSERT_EQ(out[i + 3], 238) << format;
        }
    }
}

TEST(PVRTC, FourBitModulationWeightsAndPunchThrough)
{
    // Black colour A, white colour B in every block. Pixel (m, l) of a block reads bits 2(4l + m);
    // value (m + l) & 3 per pixel.
    uint32_t modulation = 0;
    for (int l = 0; l < 4; ++l)
        for (int m = 0; m < 4; ++m)
            modulation |= uint32_t((m + l) & 3) << (2 * (4 * l + m));
    const int32_t normal[4] = {0, 95, 159, 255};        // 255 x {0, 3, 5, 8} >> 3
    const int32_t punchThrough[4] = {0, 127, 127, 255}; // 255 x {0, 4, 4, 8} >> 3
    for (uint32_t mode : {0u, 1u})
    {
        const std::vector<uint8_t> out = Decode(
            kTexFormatPVRTC_RGB4, 8, 8,
            Uniform(kTexFormatPVRTC_RGB4, 8, 8, {modulation, Colours(kOpaqueBlackA, kOpaqueWhiteB, mode)}));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const int value = (x % 4 + y % 4) & 3;
                const uint8_t* p = Pixel(out, 8, x, y);
                const int expected = mode ? punchThrough[value] : normal[value];
                EXPECT_EQ(p[0], expected) << x << "," << y << " mode " << mode;
                EXPECT_EQ(p[1], expected);
                EXPECT_EQ(p[2], expected);
                // Value 2 in mode 1 is punch-through: alpha 0, colour halfway.
                EXPECT_EQ(p[3], mode && value == 2 ? 0 : 255) << x << "," << y;
            }
    }
}

TEST(PVRTC, TwoBitModeZeroUsesOneBitPerPixel)
{
    // Bit 8l + m set on the diagonal-ish pattern (m + 2l) % 3 == 0: weight 8, else 0.
    uint32_t modulation = 0;
    for (int l = 0; l < 4; ++l)
        for (int m = 0; m < 8; ++m)
            if ((m + 2 * l) % 3 == 0)
                modulation |= 1u << (8 * l + m);
    const std::vector<uint8_t> out =
        Decode(kTexFormatPVRTC_RGB2, 16, 8,
               Uniform(kTexFormatPVRTC_RGB2, 16, 8, {modulation, Colours(kOpaqueBlackA, kOpaqueWhiteB, 0)}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(out, 16, x, y)[0], (x % 8 + 2 * (y % 4)) % 3 == 0 ? 255 : 0) << x << "," << y;
}

TEST(PVRTC, TwoBitModeOneInterpolatesOddPixelsFromNeighbours)
{
    // Uniform mode-1 blocks: even pixels of even rows store value 3 (weight 8), of odd rows
    // value 0. Each odd pixel averages two neighbours of weight 8 and two of weight 0:
    // (8 + 8 + 0 + 0 + 2) / 4 = 4 -> 127.
    uint32_t modulation = 0;
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 4; ++k)
            modulation |= uint32_t(l % 2 == 0 ? 3 : 0) << (2 * (4 * l + k));
    std::vector<uint8_t> out =
        Decode(kTexFormatPVRTC_RGB2, 16, 8,
               Uniform(kTexFormatPVRTC_RGB2, 16, 8, {modulation, Colours(kOpaqueBlackA, kOpaqueWhiteB, 1)}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int expected = (x + y) % 2 ? 127 : (y % 2 == 0 ? 255 : 0);
            EXPECT_EQ(Pixel(out, 16, x, y)[0], expected) << x << "," << y;
        }

    // Mixed modes: block (0, 0) in mode 1 with every stored value 1 (weight 3), the other three
    // in mode 0 with every bit set (a mode-0 neighbour counts as value 3: weight 8).
    // Twiddled order of a 2x2 grid: (0,0), (0,1), (1,0), (1,1).
    uint32_t ones = 0;
    for (int k = 0; k < 16; ++k)
        ones |= 1u << (2 * k);
    const Block modeOne = {ones, Colours(kOpaqueBlackA, kOpaqueWhiteB, 1)};
    const Block modeZero = {0xffffffffu, Colours(kOpaqueBlackA, kOpaqueWhiteB, 0)};
    out = Decode(kTexFormatPVRTC_RGB2, 16, 8, Pack({modeOne, modeZero, modeZero, modeZero}));
    // Pixel (7, 0) is odd: up wraps to row 7 (mode 0: 8), down (7, 1) stores 1 (3), left (6, 0)
    // stores 1 (3), right (8, 0) is in a mode-0 block (8): (8 + 3 + 3 + 8 + 2) / 4 = 6 -> 191.
    EXPECT_EQ(Pixel(out, 16, 7, 0)[0], 191);
    // Pixel (1, 2) is odd with all four neighbours inside block (0, 0): weight 3 -> 95.
    EXPECT_EQ(Pixel(out, 16, 1, 2)[0], 95);
    // Even pixels of block (0, 0) use their own value: weight 3.
    EXPECT_EQ(Pixel(out, 16, 2, 2)[0], 95);
    EXPECT_EQ(Pixel(out, 16, 12, 6)[0], 255);
}

TEST(PVRTC, BlocksAreReadInTwiddledOrderAndWrapAround)
{
    // Each block's colour A red is its (bx, by) number; at pixel (4bx + 2, 4by + 2) the
    // interpolation weights are 0 and the pixel shows that block's colour A alone:
    // red t = 16 r >> 1 = 8r, plus 8r >> 5.
    struct Case
    {
        int32_t width, height;
        uint32_t (*twiddle)(uint32_t bx, uint32_t by);
    };
    const Case cases[] = {
        // 32x8: 8 x 2 blocks, one bit pair, then bx's high bits.
        {32, 8, [](uint32_t bx, uint32_t by) { return (by & 1) | (bx & 1) << 1 | (bx >> 1) << 2; }},
        // 8x32: 2 x 8 blocks, one bit pair, then by's high bits.
        {8, 32, [](uint32_t bx, uint32_t by) { return (by & 1) | (bx & 1) << 1 | (by >> 1) << 2; }},
        // 16x16: 4 x 4 blocks, two bit pairs.
        {16, 16,
         [](uint32_t bx, uint32_t by) { return (by & 1) | (bx & 1) << 1 | (by & 2) << 1 | (bx & 2) << 2; }},
    };
    for (const Case& c : cases)
    {
        const uint32_t xBlocks = uint32_t(c.width / 4), yBlocks = uint32_t(c.height / 4);
        std::vector<Block> blocks(xBlocks * yBlocks);
        for (uint32_t by = 0; by < yBlocks; ++by)
            for (uint32_t bx = 0; bx < xBlocks; ++bx)
            {
                const uint32_t red = (by * xBlocks + bx) & 0x1f;
                blocks[c.twiddle(bx, by)] = {0, Colours(uint16_t(0x8000 | red << 10), kOpaqueWhiteB, 0)};
            }
        const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB4, c.width, c.height, Pack(blocks));
        for (uint32_t by = 0; by < yBlocks; ++by)
            for (uint32_t bx = 0; bx < xBlocks; ++bx)
            {
                const int32_t red = int32_t((by * xBlocks + bx) & 0x1f);
                EXPECT_EQ(Pixel(out, c.width, int32_t(bx * 4 + 2), int32_t(by * 4 + 2))[0],
                          8 * red + (8 * red >> 5))
                    << c.width << "x" << c.height << " block " << bx << "," << by;
            }
    }

    // Wrap-around: in an 8x8 image only block (1, 1) is red 31. Pixel (0, 0) sits between the
    // four blocks of the opposite edges with weights a = b = 2: red = 2 x 31 + (62 >> 5) = 63.
    std::vector<Block> blocks(4, Block{0, Colours(kOpaqueBlackA, kOpaqueWhiteB, 0)});
    blocks[3].colours = Colours(0x8000 | 31 << 10, kOpaqueWhiteB, 0);
    const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB4, 8, 8, Pack(blocks));
    EXPECT_EQ(Pixel(out, 8, 0, 0)[0], 63);
    EXPECT_EQ(Pixel(out, 8, 6, 6)[0], 255);
}

TEST(PVRTC, SmallImagesReadTheMinimumGrid)
{
    EXPECT_EQ(PVRTCBlockGridBytes(kTexFormatPVRTC_RGB4, 8, 8), 32u);
    EXPECT_EQ(PVRTCBlockGridBytes(kTexFormatPVRTC_RGB2, 16, 8), 32u);
    EXPECT_EQ(PVRTCBlockGridBytes(kTexFormatPVRTC_RGB2, 8, 8), 32u);
    EXPECT_EQ(PVRTCBlockGridBytes(kTexFormatPVRTC_RGBA4, 2, 1), 32u);
    EXPECT_EQ(PVRTCBlockGridBytes(kTexFormatPVRTC_RGBA2, 64, 32), 512u);
    // The grid size agrees with the format's image size wherever the sizes are powers of two.
    for (int32_t format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4; ++format)
        for (int32_t w = 1; w <= 256; w *= 2)
            for (int32_t h = 1; h <= 256; h *= 2)
                ASSERT_EQ(PVRTCBlockGridBytes(format, w, h), CalculateImageSize(w, h, format))
                    << w << "x" << h;
    // Exact-size buffers: the sanitizer catches any read past the 2x2 grid.
    const std::vector<uint8_t> white =
        Uniform(kTexFormatPVRTC_RGB2, 2, 2, {0x12345678, Colours(kOpaqueWhiteA, kOpaqueWhiteB, 1)});
    EXPECT_EQ(Decode(kTexFormatPVRTC_RGB2, 2, 2, white), std::vector<uint8_t>(16, 255));
}

TEST(PVRTC, RefusesWhatItCannotDecode)
{
    std::vector<uint8_t> data(4096, 0);
    std::vector<uint8_t> out(64 * 64 * 4, 0xcd);
    const std::vector<uint8_t> untouched = out;
    {
        // Compressed formats other than PVRTC and ETC2 are not this decoder's: a failure that
        // names the format, and a caller logging failures says nothing of it.
        LogCapture log;
        for (int32_t format : {kTexFormatDXT1, kTexFormatDXT5, kTexFormatEAC_R})
        {
            const Status decoded = DecompressPVRTC(format, 8, 8, data.data(), data.size(), 8, 8, out.data());
            EXPECT_NE(decoded.Error().find("neither a PVRTC nor an ETC2 format"), std::string::npos)
                << format;
            EXPECT_FALSE(DecodedOrLogged(decoded, format));
        }
        EXPECT_EQ(log.Count(), 0u);
    }
    struct Case
    {
        const char* name;
        int32_t width, height;
        size_t sourceSize;
        int32_t dstWidth, dstHeight;
        const char* message;
    };
    const Case cases[] = {
        {"width not a power of two", 12, 8, 4096, 64, 64, "power-of-two sizes, got 12x8"},
        {"height not a power of two", 16, 24, 4096, 64, 64, "power-of-two sizes, got 16x24"},
        {"source shorter than the grid", 32, 32, 511, 64, 64, "32x32 needs 512 bytes of data, got 511"},
        {"minimum grid not present", 4, 4, 24, 64, 64, "4x4 needs 32 bytes of data, got 24"},
        {"destination too narrow", 16, 16, 4096, 8, 64, "destination 8x64 is smaller than the image 16x16"},
        {"destination too short", 16, 16, 4096, 16, 8, "destination 16x8 is smaller than the image 16x16"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const Status decoded = DecompressPVRTC(kTexFormatPVRTC_RGBA4, c.width, c.height, data.data(),
                                               c.sourceSize, c.dstWidth, c.dstHeight, out.data());
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_NE(decoded.Error().find(c.message), std::string::npos) << c.name << ": " << decoded.Error();
        EXPECT_EQ(log.Count(), 0u) << c.name << ": the caller decides whether to log";
        EXPECT_EQ(out, untouched) << c.name;
        // A caller that logs the failure logs that reason, once.
        EXPECT_FALSE(DecodedOrLogged(decoded, kTexFormatPVRTC_RGBA4));
        EXPECT_TRUE(log.Contains(LogModeError, c.message)) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
    }

    // Zero sizes succeed without writing.
    EXPECT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGB4, 8, 0, nullptr, 0, 8, 8, out.data()));
    EXPECT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGB4, 0, 8, nullptr, 0, 8, 8, out.data()));
    EXPECT_TRUE(DecompressPVRTCImage(kTexFormatPVRTC_RGB4, 8, -1, 123, nullptr, 0, 8, 8, out.data()));
    EXPECT_EQ(out, untouched);
}

TEST(PVRTC, WritesIntoAPaddedDestination)
{
    // 8x8 image into a 16-wide, 12-high destination: rows are 64 bytes apart, nothing outside
    // the 8x8 area is touched.
    const std::vector<uint8_t> data =
        Uniform(kTexFormatPVRTC_RGB4, 8, 8, {0, Colours(kOpaqueWhiteA, kOpaqueWhiteB, 0)});
    std::vector<uint8_t> out(16 * 12 * 4, 0xcd);
    ASSERT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGB4, 8, 8, data.data(), data.size(), 16, 12, out.data()));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(out, 16, x, y)[1], x < 8 && y < 8 ? 255 : 0xcd) << x << "," << y;
}
TEST(PVRTC, DecodesRandomImagesAsTheReferenceDecoder)
{
    // Every bit pattern is a valid block, so random grids reach every mode, weight and colour
    // form; sizes cover the smallest grids, wrap-around on either axis, unequal block counts
    // both ways and a destination wider and taller than the image.
    struct Size
    {
        int32_t width, height;
    };
    const Size sizes[] = {{4, 4}, {8, 8}, {16, 8}, {8, 32}, {64, 64}, {128, 16}, {16, 128}};
    std::mt19937 random(68);
    for (int32_t format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4; ++format)
        for (const Size& size : sizes)
            for (int32_t pass = 0; pass < 4; ++pass)
            {
                std::vector<uint8_t> data(PVRTCBlockGridBytes(format, size.width, size.height));
                for (uint8_t& byte : data)
                    byte = uint8_t(random());
                const int32_t dstWidth = size.width + (pass & 1) * 4;
                const int32_t dstHeight = size.height + (pass & 2);
                std::vector<uint8_t> ours(size_t(dstWidth) * size_t(dstHeight) * 4, 0xcd);
                std::vector<uint8_t> reference = ours;
                ASSERT_TRUE(DecompressPVRTC(format, size.width, size.height, data.data(), data.size(),
                                            dstWidth, dstHeight, ours.data()));
                pvrtc_reference::Decode(format <= kTexFormatPVRTC_RGBA2, data.data(), size.width, size.height,
                                        dstWidth, reference.data());
                ASSERT_EQ(ours, reference)
                    << "format " << format << ", " << size.width << "x" << size.height << ", pass " << pass;
            }
}

TEST(PVRTC, DecodesLargeImagesInBandsOnJobWorkersAsTheReferenceDecoder)
{
    // Two workers and the calling thread: six bands, which split the row counts unevenly; the
    // sizes reach both band units (window rows of the 4-bit formats, image rows otherwise), the
    // wrap-around rows of the first and last bands, and a padded destination.
    struct Size
    {
        int32_t width, height;
    };
    const Size sizes[] = {{512, 512}, {2048, 64}, {64, 2048}, {256, 1024}};
    JobScheduler scheduler(2, kJobSchedulerGroupCount, -1);
    std::mt19937 random(69);
    for (int32_t format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4; ++format)
        for (const Size& size : sizes)
        {
            std::vector<uint8_t> data(PVRTCBlockGridBytes(format, size.width, size.height));
            for (uint8_t& byte : data)
                byte = uint8_t(random());
            const int32_t dstWidth = size.width + 4;
            const int32_t dstHeight = size.height + 2;
            std::vector<uint8_t> ours(size_t(dstWidth) * size_t(dstHeight) * 4, 0xcd);
            std::vector<uint8_t> reference = ours;
            ASSERT_TRUE(DecompressPVRTCImageOnJobs(&scheduler, format, size.width, size.height, data.data(),
                                                   data.size(), dstWidth, dstHeight, ours.data()));
            pvrtc_reference::Decode(format <= kTexFormatPVRTC_RGBA2, data.data(), size.width, size.height,
                                    dstWidth, reference.data());
            ASSERT_EQ(ours, reference) << "format " << format << ", " << size.width << "x" << size.height;
        }
}
} // namespace
