#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/Tests/ImageTestUtilities.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

std::vector<float> AsFloats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

std::vector<uint16_t> AsHalves(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

TEST(HalfFloat, FloatToHalfRoundsAndSaturates)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {0.5f, 0x3800},
        {65504.0f, 0x7bff},
        {65519.0f, 0x7bff},
        {65520.0f, 0x7c00}, // rounds up past the largest finite half
        {-65520.0f, 0xfc00},
        {1e10f, 0x7c00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001}, // halfway to the smallest denormal rounds away from zero
        {std::ldexp(1.5f, -25), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400}, // smallest normal
        {std::ldexp(1023.0f, -24), 0x03ff},
        {-1e-30f, 0x0000}, // below 2^-25: +0, sign dropped
        {-0.0f, 0x0000},
        {1.0f + std::ldexp(1.0f, -11), 0x3c01}, // halfway between 1 and the next half: away from zero
        {std::numeric_limits<float>::infinity(), 0x7c00},
        {-std::numeric_limits<float>::infinity(), 0xfc00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;

    // A NaN keeps its top 10 mantissa bits; one without them becomes infinity.
    uint32_t nanBits = 0x7fc00000;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    EXPECT_EQ(FloatToHalf(nan), 0x7e00);
    nanBits = 0x7f800001;
    std::memcpy(&nan, &nanBits, 4);
    EXPECT_EQ(FloatToHalf(nan), 0x7c00);
}

TEST(HalfFloat, TablesAreExact)
{
    EXPECT_EQ(HalfToFloat(0x3c00), 1.0f);
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x03ff), std::ldexp(1023.0f, -24));
    EXPECT_EQ(HalfToFloatTable[0x8000], 0x80000000u);
    EXPECT_EQ(HalfToFloatTable[0x7c00], 0x7f800000u);
    EXPECT_EQ(HalfToFloatTable[0x7e01], 0x7fc02000u);
    EXPECT_EQ(FloatToHalfBase[113], 0x0400);
    EXPECT_EQ(FloatToHalfBase[141], 29 << 10);
    EXPECT_EQ(FloatToHalfBase[256 + 127], 0x8000 | 15 << 10);
    EXPECT_EQ(FloatToHalfBase[142], 0);
    // Every finite half survives the round trip.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        if ((h & 0x7c00) == 0x7c00 || h == 0x8000)
            continue;
        ASSERT_EQ(FloatToHalf(HalfToFloat(uint16_t(h))), h) << std::hex << h;
    }
}

TEST(FloatBlitter, FloatToBytesClampsAndRounds)
{
    // Format 6 stores A, R, G, B.
    std::vector<uint8_t> source = FloatBytes({1.5f, -0.2f, 0.5f, 1.0f});
    std::vector<uint8_t> rgba(4);
    PixelBlitter::Blit(MakeTestSurface(rgba, 1, 1, kTexFormatRGBA32),
                       MakeTestSurface(source, 1, 1, kTexFormatARGBFloat), 0);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0, 128, 255, 255}));

    // NaN gives 0; through a non-direct layout (RGB565 via BGRA32 staging).
    source = FloatBytes({1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f});
    std::vector<uint8_t> rgb565(2);
    PixelBlitter::Blit(MakeTestSurface(rgb565, 1, 1, kTexFormatRGB565),
                       MakeTestSurface(source, 1, 1, kTexFormatARGBFloat), 0);
    EXPECT_EQ(rgb565, Bytes16({0x07e0}));
}

TEST(FloatBlitter, BytesToFloatAndHalf)
{
    // RGB24 has no alpha: 1.0 everywhere.
    std::vector<uint8_t> rgb = {255, 0, 51, 0, 255, 102};
    std::vector<uint8_t> floats;
    PixelBlitter::Blit(MakeTestSurface(floats, 2, 1, kTexFormatARGBFloat),
                       MakeTestSurface(rgb, 2, 1, kTexFormatRGB24), 0);
    const float k = 1.0f / 255.0f;
    EXPECT_EQ(AsFloats(floats),
              (std::vector<float>{1.0f, 255 * k, 0.0f, 51 * k, 1.0f, 0.0f, 255 * k, 102 * k}));

    // RGBA32 is not a direct layout: it goes through BGRA32 staging and must equal the direct
    // conversion of the same pixels from BGRA32.
    std::vector<uint8_t> rgba = {10, 20, 30, 40, 250, 128, 1, 0};
    std::vector<uint8_t> bgra = {30, 20, 10, 40, 1, 128, 250, 0};
    std::vector<uint8_t> viaStaging, direct;
    PixelBlitter::Blit(MakeTestSurface(viaStaging, 2, 1, kTexFormatRGBAHalf),
                       MakeTestSurface(rgba, 2, 1, kTexFormatRGBA32), 0);
    PixelBlitter::Blit(MakeTestSurface(direct, 2, 1, kTexFormatRGBAHalf),
                       MakeTestSurface(bgra, 2, 1, kTexFormatBGRA32), 0);
    EXPECT_EQ(viaStaging, direct);
    EXPECT_EQ(AsHalves(direct)[0], FloatToHalf(10 * k));
    EXPECT_EQ(AsHalves(direct)[3], FloatToHalf(40 * k));

    // And back: halves to bytes round to the original bytes.
    std::vector<uint8_t> back(8);
    PixelBlitter::Blit(MakeTestSurface(back, 2, 1, kTexFormatRGBA32),
                       MakeTestSurface(direct, 2, 1, kTexFormatRGBAHalf), 0);
    EXPECT_EQ(back, rgba);
}

TEST(FloatBlitter, FloatHalfConversionsAndSharedArea)
{
    // Format 6 (A, R, G, B) to format 17 (R, G, B, A) and back, mode 0 with different sizes:
    // only the shared top-left area is converted.
    std::vector<uint8_t> argb = FloatBytes({0.25f, 1.0f, 2.0f, -3.0f, 0.5f, 4.0f, 5.0f, 6.0f});
    std::vector<uint8_t> halves(3 * 8, 0xab);
    PixelBlitter::Blit(MakeTestSurface(halves, 3, 1, kTexFormatRGBAHalf),
                       MakeTestSurface(argb, 2, 1, kTexFormatARGBFloat), 0);
    const std::vector<uint16_t> h = AsHalves(halves);
    EXPECT_EQ(std::vector<uint16_t>(h.begin(), h.begin() + 8),
              (std::vector<uint16_t>{0x3c00, 0x4000, 0xc200, 0x3400, 0x4400, 0x4500, 0x4600, 0x3800}));
    EXPECT_EQ(h[8], 0xabab);

    std::vector<uint8_t> floats;
    PixelBlitter::Blit(MakeTestSurface(floats, 2, 1, kTexFormatARGBFloat),
                       MakeTestSurface(halves, 2, 1, kTexFormatRGBAHalf), 0);
    EXPECT_EQ(floats, argb);

    // Sub-rectangles with rowBytes wider than the row convert row by row.
    std::vector<uint8_t> wide = FloatBytes({1, 0, 0, 0, 9, 9, 9, 9, /* row 1 */ 0, 1, 0, 0, 9, 9, 9, 9});
    std::vector<uint8_t> bytes(8);
    PixelBlitter::Blit(MakeTestSurface(bytes, 1, 2, kTexFormatRGBA32),
                       MakeTestSurface(wide, 1, 2, kTexFormatARGBFloat, 32), 0);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 255, 255, 0, 0, 0}));
}

TEST(FloatBlitter, BilinearFloatScaling)
{
    // Enlarging 2 -> 3 maps the first and last destination pixels onto the source ends.
    std::vector<uint8_t> source = FloatBytes({0, 0, 0, 0, 1, 2, 4, 8});
    std::vector<uint8_t> destination;
    PixelBlitter::Blit(MakeTestSurface(destination, 3, 1, kTexFormatARGBFloat),
                       MakeTestSurface(source, 2, 1, kTexFormatARGBFloat), kBlitModeBilinear);
    EXPECT_EQ(AsFloats(destination), (std::vector<float>{0, 0, 0, 0, 0.5f, 1, 2, 4, 1, 2, 4, 8}));

    // Point mode scales float bilinearly too; integer source -> float destination with scaling.
    std::vector<uint8_t> rgba = {0, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint8_t> scaled;
    PixelBlitter::Blit(MakeTestSurface(scaled, 1, 1, kTexFormatARGBFloat),
                       MakeTestSurface(rgba, 2, 1, kTexFormatRGBA32), kBlitModePoint);
    EXPECT_EQ(AsFloats(scaled), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));

    // Float source -> integer destination with scaling.
    std::vector<uint8_t> shrunk(4);
    PixelBlitter::Blit(MakeTestSurface(shrunk, 1, 1, kTexFormatRGBA32),
                       MakeTestSurface(source, 2, 1, kTexFormatARGBFloat), kBlitModeBilinear);
    EXPECT_EQ(shrunk, (std::vector<uint8_t>{255, 255, 255, 128}));
}

TEST(FloatBlitter, HalfScalingIsRefusedAndLeavesTheDestination)
{
    const char* only = "Bilinear floating-point blitter is only supported for RGBA float formats";
    const char* different = "Bilinear floating-point blitter is not supported for different pixel formats";
    std::vector<uint8_t> halves(2 * 2 * 8, 0x11);
    std::vector<uint8_t> floats(2 * 2 * 16, 0x22);
    std::vector<uint8_t> rgba(2 * 2 * 4, 0x33);
    struct Case
    {
        const char* name;
        BlitSurface destination;
        BlitSurface source;
        const char* message;
    };
    const Case cases[] = {
        {"half to half", MakeTestSurface(halves, 1, 1, kTexFormatRGBAHalf),
         MakeTestSurface(halves, 2, 2, kTexFormatRGBAHalf), only},
        {"integer to half", MakeTestSurface(halves, 1, 1, kTexFormatRGBAHalf),
         MakeTestSurface(rgba, 2, 2, kTexFormatRGBA32), only},
        {"half to integer", MakeTestSurface(rgba, 1, 1, kTexFormatRGBA32),
         MakeTestSurface(halves, 2, 2, kTexFormatRGBAHalf), only},
        {"float to half", MakeTestSurface(halves, 1, 1, kTexFormatRGBAHalf),
         MakeTestSurface(floats, 2, 2, kTexFormatARGBFloat), different},
        {"half to float", MakeTestSurface(floats, 1, 1, kTexFormatARGBFloat),
         MakeTestSurface(halves, 2, 2, kTexFormatRGBAHalf), different},
    };
    for (const Case& c : cases)
    {
        for (int32_t mode : {kBlitModePoint, kBlitModeBilinear})
        {
            const std::vector<uint8_t> before = {halves.begin(), halves.end()};
            const std::vector<uint8_t> beforeFloats = floats, beforeBytes = rgba;
            LogCapture log;
            PixelBlitter::Blit(c.destination, c.source, mode);
            EXPECT_TRUE(log.Contains(LogModeError, c.message)) << c.name;
            EXPECT_EQ(log.Count(), 1u) << c.name;
            EXPECT_EQ(halves, before) << c.name;
            EXPECT_EQ(floats, beforeFloats) << c.name;
            EXPECT_EQ(rgba, beforeBytes) << c.name;
        }
    }
}
} // namespace
