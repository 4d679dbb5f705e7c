#include "Runtime/Image/BlitRowRoutines.h"
#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/Tests/ImageTestUtilities.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct ConversionCase
{
    const char* name;
    int32_t sourceFormat;
    std::vector<uint8_t> source; // one pixel
    int32_t destinationFormat;
    std::vector<uint8_t> expected; // one pixel
};

std::vector<uint8_t> ConvertOnePixel(int32_t destinationFormat, int32_t sourceFormat,
                                     std::vector<uint8_t> source, int32_t mode = 0)
{
    std::vector<uint8_t> destination(size_t(GetBytesFromTextureFormat(destinationFormat)), 0xcd);
    PixelBlitter::Blit(MakeTestSurface(destination, 1, 1, destinationFormat),
                       MakeTestSurface(source, 1, 1, sourceFormat), mode);
    return destination;
}

TEST(PixelBlitter, ConvertsBetweenIntegerLayouts)
{
    const ConversionCase cases[] = {
        // Narrow channels land top-aligned with zero low bits; a missing alpha becomes full.
        {"RGB565 white to RGBA32",
         kTexFormatRGB565,
         Bytes16({0xffff}),
         kTexFormatRGBA32,
         {248, 252, 248, 255}},
        {"RGB565 white to BGRA32 (dedicated)",
         kTexFormatRGB565,
         Bytes16({0xffff}),
         kTexFormatBGRA32,
         {248, 252, 248, 255}},
        {"RGB565 red to BGR24 (dedicated)",
         kTexFormatRGB565,
         Bytes16({0xf800}),
         kTexFormatBGR24,
         {0, 0, 248}},
        // Generic rule: alpha nibble 15 becomes 240; the dedicated route to BGRA32 makes it 255.
        {"ARGB4444 opaque black to RGBA32",
         kTexFormatARGB4444,
         Bytes16({0xf000}),
         kTexFormatRGBA32,
         {0, 0, 0, 240}},
        {"ARGB4444 opaque black to BGRA32",
         kTexFormatARGB4444,
         Bytes16({0xf000}),
         kTexFormatBGRA32,
         {0, 0, 0, 255}},
        {"ARGB4444 colour nibbles to BGRA32",
         kTexFormatARGB4444,
         Bytes16({0x8abc}),
         kTexFormatBGRA32,
         {0xc0, 0xb0, 0xa0, 0x88}},
        {"BGRA32 to ARGB4444 keeps top nibbles",
         kTexFormatBGRA32,
         {0x12, 0x34, 0x56, 0x78},
         kTexFormatARGB4444,
         Bytes16({0x7531})},
        {"RGB565 to ARGB4444 writes alpha F", kTexFormatRGB565, Bytes16({0x0000}), kTexFormatARGB4444,
         Bytes16({0xf000})},
        {"ARGB4444 to RGB565", kTexFormatARGB4444, Bytes16({0x0fff}), kTexFormatRGB565, Bytes16({0xf79e})},
        {"BGR24 to BGRA32", kTexFormatBGR24, {1, 2, 3}, kTexFormatBGRA32, {1, 2, 3, 255}},
        {"RGB24 to Alpha8", kTexFormatRGB24, {9, 8, 7}, kTexFormatAlpha8, {255}},
        {"RGBA32 to Alpha8 keeps alpha", kTexFormatRGBA32, {9, 8, 7, 66}, kTexFormatAlpha8, {66}},
        {"Alpha8 to RGBA32", kTexFormatAlpha8, {77}, kTexFormatRGBA32, {0, 0, 0, 77}},
        {"RGBA32 to ARGB32", kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatARGB32, {4, 1, 2, 3}},
        {"RGBA32 to RGBA4444",
         kTexFormatRGBA32,
         {0x12, 0x34, 0x56, 0x78},
         kTexFormatRGBA4444,
         Bytes16({0x1357})},
        {"RGBA4444 to RGB24", kTexFormatRGBA4444, Bytes16({0xabcd}), kTexFormatRGB24, {0xa0, 0xb0, 0xc0}},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(ConvertOnePixel(c.destinationFormat, c.sourceFormat, c.source), c.expected) << c.name;
}

TEST(PixelBlitter, DedicatedConversionsMatchTheGenericRule)
{
    // Every ordered pair of fast-path layouts, over every 16-bit value (and a byte pattern set
    // for the wider layouts): the dedicated routines must give the generic pipeline's result,
    // except ARGB4444 alpha into BGRA32 (x 17 instead of x 16).
    const int32_t layouts[4] = {kTexFormatRGB565, kTexFormatBGR24, kTexFormatARGB4444, kTexFormatBGRA32};
    for (int32_t from : layouts)
        for (int32_t to : layouts)
        {
            if (from == to)
                continue;
            const PixelFormatDescriptor src = GetPixelFormatDescriptor(from);
            const PixelFormatDescriptor dst = GetPixelFormatDescriptor(to);
            BlitPipeline dedicated;
            PixelBlitter::BuildPipeline(dedicated, dst, src, kBlitKindConvert);
            // The generic routine for the same pair, with the generic mappings.
            BlitPipeline generic = {};
            generic.red = BlitRows::AlignChannel(src.redMask, dst.redMask);
            generic.green = BlitRows::AlignChannel(src.greenMask, dst.greenMask);
            generic.blue = BlitRows::AlignChannel(src.blueMask, dst.blueMask);
            generic.alpha = BlitRows::AlignChannel(src.alphaMask, dst.alphaMask);
            generic.fill = src.alphaMask == 0 ? dst.alphaMask : 0;
            generic.rowFunc =
                BlitRows::GetGenericConvertRow(src.GetBytesPerPixel(), dst.GetBytesPerPixel(), false, false);
            ASSERT_NE(dedicated.rowFunc, generic.rowFunc);

            const int32_t count = 4096;
            std::vector<uint8_t> input(size_t(count) * src.GetBytesPerPixel() + 2);
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = uint8_t(i * 37 + (i >> 8) * 11);
            std::vector<uint8_t> a(size_t(count) * dst.GetBytesPerPixel() + 2);
            std::vector<uint8_t> b(a.size());
            // Both rows aligned, only the source shifted, and both shifted by one 16-bit pixel:
            // the paired 16-bit path, the one-at-a-time path and a leading odd pixel.
            const int32_t offsets[3][2] = {{0, 0}, {0, 2}, {2, 2}};
            for (const auto& offset : offsets)
            {
                const uint8_t* in = input.data() + offset[0];
                BlitRowArgs args = {a.data() + offset[1], in, in, count - 1, 0, 0x10000, 0, count};
                dedicated.rowFunc(dedicated, args);
                args.dst = b.data() + offset[1];
                generic.rowFunc(generic, args);
                if (from == kTexFormatARGB4444 && to == kTexFormatBGRA32)
                {
                    for (int32_t i = 0; i < count - 1; ++i)
                    {
                        const uint8_t nibble = in[size_t(i) * 2 + 1] >> 4;
                        uint8_t& dedicatedAlpha = a[size_t(offset[1] + i * 4 + 3)];
                        const uint8_t genericAlpha = b[size_t(offset[1] + i * 4 + 3)];
                        EXPECT_EQ(dedicatedAlpha, nibble * 17);
                        EXPECT_EQ(genericAlpha, nibble * 16);
                        dedicatedAlpha = genericAlpha;
                    }
                }
                EXPECT_EQ(a, b) << "format " << from << " to " << to << " offsets " << offset[0] << ","
                                << offset[1];
            }
        }
}

TEST(PixelBlitter, LuminanceTable)
{
    const uint8_t(*table)[4] = PixelBlitter::GetLuminanceTable();
    EXPECT_EQ(PixelBlitter::Luminance(table, 255, 255, 255), 254u);
    EXPECT_EQ(table[255][2], 76);
    EXPECT_EQ(table[255][1], 149);
    EXPECT_EQ(table[255][0], 29);
    EXPECT_EQ(table[100][3], 0);
}

TEST(PixelBlitter, DescriptorsOfTheTextureFormats)
{
    const PixelFormatDescriptor alpha8 = GetPixelFormatDescriptor(kTexFormatAlpha8);
    EXPECT_EQ(alpha8.flags, 0x88000008u);
    EXPECT_EQ(alpha8.alphaMask, 0xffu);
    EXPECT_EQ(alpha8.GetBytesPerPixel(), 1);
    const uint8_t alpha8Tops[4] = {255, 0, 0, 7};
    EXPECT_EQ(0, std::memcmp(alpha8.topBits, alpha8Tops, 4));

    const PixelFormatDescriptor rgb565 = GetPixelFormatDescriptor(kTexFormatRGB565);
    EXPECT_EQ(rgb565.flags, 0x90000010u);
    const uint8_t widths565[4] = {5, 6, 5, 0};
    const uint8_t tops565[4] = {4, 10, 15, 255};
    EXPECT_EQ(0, std::memcmp(rgb565.widths, widths565, 4));
    EXPECT_EQ(0, std::memcmp(rgb565.topBits, tops565, 4));

    EXPECT_EQ(GetPixelFormatDescriptor(kTexFormatARGBFloat).flags, 0x30000080u);
    EXPECT_EQ(GetPixelFormatDescriptor(kTexFormatRGBAHalf).flags, 0x50000040u);
    EXPECT_EQ(GetPixelFormatDescriptor(kTexFormatRGBAHalf).GetBytesPerPixel(), 8);
    const PixelFormatDescriptor none = GetPixelFormatDescriptor(kTexFormatDXT1);
    EXPECT_EQ(none.flags, 0u);
    EXPECT_EQ(none.redMask | none.greenMask | none.blueMask | none.alphaMask, 0u);

    // Equality ignores widths and top bits.
    PixelFormatDescriptor altered = rgb565;
    altered.widths[0] = 9;
    EXPECT_TRUE(PixelFormatDescriptor::Equals(rgb565, altered));
    altered.alphaMask = 1;
    EXPECT_FALSE(PixelFormatDescriptor::Equals(rgb565, altered));

    // Pipelines refuse layouts wider than 32 bits per pixel.
    BlitPipeline pipeline;
    PixelBlitter::BuildPipeline(pipeline, GetPixelFormatDescriptor(kTexFormatRGBA32),
                                GetPixelFormatDescriptor(kTexFormatARGBFloat), kBlitKindConvert);
    EXPECT_EQ(pipeline.rowFunc, nullptr);
}

TEST(PixelBlitter, EmptySurfacesAndUnscaledModesWriteOnlyTheSharedArea)
{
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> destination(4 * 4, 0xee);
    const BlitSurface src = MakeTestSurface(source, 3, 3, kTexFormatAlpha8);
    BlitSurface dst = MakeTestSurface(destination, 4, 4, kTexFormatAlpha8);

    BlitSurface noData = dst;
    noData.data = nullptr;
    BlitSurface noWidth = src;
    noWidth.width = 0;
    PixelBlitter::Blit(dst, noWidth, 0);
    PixelBlitter::Blit(noData, src, 0);
    EXPECT_EQ(destination, std::vector<uint8_t>(16, 0xee));

    // Mode 0 with different sizes copies the top-left 3x3 and keeps the rest.
    PixelBlitter::Blit(dst, src, 0);
    const std::vector<uint8_t> expected = {1, 2, 3, 0xee, 4,    5,    6,    0xee,
                                           7, 8, 9, 0xee, 0xee, 0xee, 0xee, 0xee};
    EXPECT_EQ(destination, expected);

    // Modes 1 and 2 with equal sizes behave like mode 0 (a converting blit here).
    std::vector<uint8_t> rgba(3 * 3 * 4);
    for (int32_t mode : {1, 2})
    {
        std::fill(rgba.begin(), rgba.end(), 0);
        PixelBlitter::Blit(MakeTestSurface(rgba, 3, 3, kTexFormatRGBA32), src, mode);
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_EQ(rgba[size_t(i) * 4 + 3], source[size_t(i)]) << "mode " << mode;
    }
}

TEST(PixelBlitter, PointScaling)
{
    // 4 -> 2 takes source columns 1 and 3 (start 0x10000, step 0x20000).
    std::vector<uint8_t> source = {10, 20, 30, 40};
    std::vector<uint8_t> destination(2);
    PixelBlitter::Blit(MakeTestSurface(destination, 2, 1, kTexFormatAlpha8),
                       MakeTestSurface(source, 4, 1, kTexFormatAlpha8), kBlitModePoint);
    EXPECT_EQ(destination, (std::vector<uint8_t>{20, 40}));

    // Point scaling with conversion: BGRA32 to ARGB4444 keeps the alpha nibble as without scaling.
    std::vector<uint8_t> bgra = {0x10, 0x20, 0x30, 0x40, 0x11, 0x22, 0x33, 0x44,
                                 0x50, 0x60, 0x70, 0x80, 0x55, 0x66, 0x77, 0x88};
    std::vector<uint8_t> argb(4);
    PixelBlitter::Blit(MakeTestSurface(argb, 2, 1, kTexFormatARGB4444),
                       MakeTestSurface(bgra, 4, 1, kTexFormatBGRA32), kBlitModePoint);
    EXPECT_EQ(argb, Bytes16({0x4321, 0x8765}));

    // Enlarging 2x2 -> 4x4 repeats each pixel into a 2x2 square (generic converting point path).
    std::vector<uint8_t> rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    std::vector<uint8_t> alpha(16);
    PixelBlitter::Blit(MakeTestSurface(alpha, 4, 4, kTexFormatAlpha8),
                       MakeTestSurface(rgba, 2, 2, kTexFormatRGBA32), kBlitModePoint);
    EXPECT_EQ(alpha, (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
}

TEST(PixelBlitter, BilinearScaling)
{
    // Upscaling a 0, 255 row to four pixels: 0, 84, 169, 254 in generic and dedicated routines.
    std::vector<uint8_t> rgba = {0, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint8_t> wide(16);
    PixelBlitter::Blit(MakeTestSurface(wide, 4, 1, kTexFormatRGBA32),
                       MakeTestSurface(rgba, 2, 1, kTexFormatRGBA32), kBlitModeBilinear);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ((std::vector<int>{wide[size_t(c)], wide[4u + c], wide[8u + c], wide[12u + c]}),
                  (std::vector<int>{0, 84, 169, 254}));
    std::vector<uint8_t> bgra(16);
    PixelBlitter::Blit(MakeTestSurface(bgra, 4, 1, kTexFormatBGRA32),
                       MakeTestSurface(rgba, 2, 1, kTexFormatBGRA32), kBlitModeBilinear);
    EXPECT_EQ(bgra, wide);

    // Halving averages each 2x2 block with equal weights (sample position 0x8000).
    std::vector<uint8_t> quad = {0, 100, 10, 30, 200, 60, 20, 40};
    for (int32_t format : {kTexFormatAlpha8, kTexFormatRGB24})
    {
        std::vector<uint8_t> source;
        const int32_t bytes = GetBytesFromTextureFormat(format);
        for (uint8_t v : quad)
            source.insert(source.end(), size_t(bytes), v);
        std::vector<uint8_t> destination(size_t(2 * bytes));
        PixelBlitter::Blit(MakeTestSurface(destination, 2, 1, format), MakeTestSurface(source, 4, 2, format),
                           kBlitModeBilinear);
        // Alpha8 keeps the alpha channel only; RGB24 averages each byte channel.
        EXPECT_EQ(destination[0], (0 + 100 + 200 + 60) / 4) << format;
        EXPECT_EQ(destination[size_t(bytes)], (10 + 30 + 20 + 40) / 4) << format;
    }

    // Dedicated 8-bit bilinear: a fraction below 256/65536 weighs 0. 65536 -> 65535 pixels
    // would be too big, so take 256 source pixels to 255 destination pixels: the first sample
    // sits at 0x8080 - 0x8000 = 0x80 and must take pixel 0 unchanged.
    std::vector<uint8_t> ramp(256 * 4);
    for (int i = 0; i < 256; ++i)
        std::memset(&ramp[size_t(i) * 4], i, 4);
    std::vector<uint8_t> shrunk(255 * 4);
    PixelBlitter::Blit(MakeTestSurface(shrunk, 255, 1, kTexFormatBGRA32),
                       MakeTestSurface(ramp, 256, 1, kTexFormatBGRA32), kBlitModeBilinear);
    EXPECT_EQ(shrunk[0], 0);
    EXPECT_EQ(shrunk[254 * 4], 254);
}

TEST(PixelBlitter, BilinearLastRowAndColumnStayInsideTheSource)
{
    // A 3x3 -> 5x5 enlargement puts the last samples exactly on the last source row and column
    // (fraction 0); buffers are exact so the sanitizer catches any read past them.
    for (int32_t format :
         {kTexFormatRGB565, kTexFormatARGB4444, kTexFormatBGR24, kTexFormatRGBA32, kTexFormatAlpha8})
    {
        const int32_t bytes = GetBytesFromTextureFormat(format);
        std::vector<uint8_t> source(size_t(9 * bytes), 0xff);
        source.shrink_to_fit();
        for (int32_t size : {2, 5})
        {
            std::vector<uint8_t> destination(size_t(size * size * bytes));
            PixelBlitter::Blit(MakeTestSurface(destination, size, size, format),
                               MakeTestSurface(source, 3, 3, format), kBlitModeBilinear);
            EXPECT_EQ(destination, std::vector<uint8_t>(destination.size(), 0xff))
                << format << " to " << size;
        }
    }
}

TEST(PixelBlitter, DedicatedPackedBilinearUsesReducedWeights)
{
    // RGB565 with 5-bit weights: red 0 and 31, horizontal fraction 0x8000 -> weight 16 of 32.
    std::vector<uint8_t> source = Bytes16({0x0000, 0xf800});
    std::vector<uint8_t> destination(2 * 3);
    PixelBlitter::Blit(MakeTestSurface(destination, 3, 1, kTexFormatRGB565),
                       MakeTestSurface(source, 2, 1, kTexFormatRGB565), kBlitModeBilinear);
    // Positions 0, 0x8000, 0x10000: red 0, (31 * 16) >> 5 = 15, 31.
    EXPECT_EQ(destination, Bytes16({0x0000, 15 << 11, 0xf800}));

    // ARGB4444 with 4-bit weights on each nibble.
    source = Bytes16({0x0000, 0xffff});
    PixelBlitter::Blit(MakeTestSurface(destination, 3, 1, kTexFormatARGB4444),
                       MakeTestSurface(source, 2, 1, kTexFormatARGB4444), kBlitModeBilinear);
    EXPECT_EQ(destination, Bytes16({0x0000, 0x7777, 0xffff}));
}

TEST(PixelBlitter, GenericBilinearKeepsChannelsApart)
{
    // RGBA4444 is not a fast-path layout. Red steps from 0 to 1 under a full green nibble: red
    // must interpolate on its own (0 and 1 average to 0 in 4 bits); widening red together with
    // the green bits below it would average 0x0f and 0x1f and give 1.
    std::vector<uint8_t> source = Bytes16({0x0f00, 0x1f00});
    std::vector<uint8_t> destination(2);
    PixelBlitter::Blit(MakeTestSurface(destination, 1, 1, kTexFormatRGBA4444),
                       MakeTestSurface(source, 2, 1, kTexFormatRGBA4444), kBlitModeBilinear);
    const uint16_t out = uint16_t(destination[0] | destination[1] << 8);
    EXPECT_EQ(out >> 12, 0);
    EXPECT_EQ((out >> 8) & 0xf, 0xf);
}
} // namespace
