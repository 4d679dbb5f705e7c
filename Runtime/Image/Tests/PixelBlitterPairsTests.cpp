// Every pair of integer layouts converted over odd widths and padded rows, checked pixel by
// pixel against the channel rule worked out here from the two descriptors.
#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/Tests/ImageTestUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const int32_t kIntegerFormats[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,
                                   kTexFormatRGBA32, kTexFormatARGB32,   kTexFormatRGB565,
                                   kTexFormatBGR24,  kTexFormatRGBA4444, kTexFormatBGRA32};

int Top(uint32_t mask)
{
    int top = -1;
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            top = i;
    return top;
}

uint32_t Move(uint32_t value, uint32_t sourceMask, uint32_t destinationMask)
{
    if (sourceMask == 0 || destinationMask == 0)
        return 0;
    const int s = Top(destinationMask) - Top(sourceMask);
    const uint32_t channel = value & sourceMask;
    return (s >= 0 ? channel << s : channel >> -s) & destinationMask;
}

uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// The generic rule for a multi-channel destination, and for Alpha8 (alpha, or full alpha when the
// source has none).
uint32_t Expected(uint32_t source, int32_t fromFormat, int32_t toFormat)
{
    const PixelFormatDescriptor from = GetPixelFormatDescriptor(fromFormat);
    const PixelFormatDescriptor to = GetPixelFormatDescriptor(toFormat);
    const bool toSingleChannel = toFormat == kTexFormatAlpha8;
    const bool fromSingleChannel = fromFormat == kTexFormatAlpha8;
    // The one dedicated route that widens alpha by replication: nibble n becomes n x 17.
    if (fromFormat == kTexFormatARGB4444 && toFormat == kTexFormatBGRA32)
        return Move(source, from.redMask, to.redMask) | Move(source, from.greenMask, to.greenMask) |
               Move(source, from.blueMask, to.blueMask) | ((source >> 12) & 0xf) * 17u << 24;
    uint32_t out = 0;
    if (!toSingleChannel)
    {
        const uint32_t luminance = from.blueMask;
        out |= Move(source, fromSingleChannel ? luminance : from.redMask, to.redMask);
        out |= Move(source, fromSingleChannel ? luminance : from.greenMask, to.greenMask);
        out |= Move(source, fromSingleChannel ? luminance : from.blueMask, to.blueMask);
    }
    out |= Move(source, from.alphaMask, to.alphaMask);
    if (from.alphaMask == 0)
        out |= to.alphaMask;
    return out;
}

// Mode 0 at equal sizes, and mode 1 to a smaller destination (conversion with point sampling:
// column and row (start + i x step) >> 16, step = (S << 16) / D, start = step / 2).
void CheckEveryPair(int32_t destinationWidth, int32_t destinationHeight, int32_t mode)
{
    constexpr int32_t kWidth = 5, kHeight = 3;
    const int32_t xStep = (kWidth << 16) / destinationWidth, yStep = (kHeight << 16) / destinationHeight;
    for (int32_t from : kIntegerFormats)
    {
        for (int32_t to : kIntegerFormats)
        {
            if (from == to)
                continue;
            const int32_t fromBytes = GetBytesFromTextureFormat(from);
            const int32_t toBytes = GetBytesFromTextureFormat(to);
            const int32_t sourceRow = kWidth * fromBytes + 3, destinationRow = destinationWidth * toBytes + 5;
            std::vector<uint8_t> source(size_t(sourceRow) * kHeight);
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = uint8_t(i * 37 + 11);
            std::vector<uint8_t> destination(size_t(destinationRow) * destinationHeight, 0xcd);
            PixelBlitter::Blit(
                MakeTestSurface(destination, destinationWidth, destinationHeight, to, destinationRow),
                MakeTestSurface(source, kWidth, kHeight, from, sourceRow), mode);
            const std::string pair = std::to_string(from) + " to " + std::to_string(to);
            for (int32_t y = 0; y < destinationHeight; ++y)
            {
                const int32_t sy = mode == kBlitModeNoScale ? y : ((yStep >> 1) + y * yStep) >> 16;
                for (int32_t x = 0; x < destinationWidth; ++x)
                {
                    const int32_t sx = mode == kBlitModeNoScale ? x : ((xStep >> 1) + x * xStep) >> 16;
                    const uint32_t in = ReadPixel(source.data() + sy * sourceRow + sx * fromBytes, fromBytes);
                    const uint32_t out =
                        ReadPixel(destination.data() + y * destinationRow + x * toBytes, toBytes);
                    ASSERT_EQ(out, Expected(in, from, to)) << pair << " at " << x << ", " << y;
                }
                for (int32_t i = destinationWidth * toBytes; i < destinationRow; ++i)
                    ASSERT_EQ(destination[size_t(y) * destinationRow + i], 0xcd)
                        << pair << " padding of row " << y;
            }
        }
    }
}

TEST(PixelBlitterPairs, EveryIntegerPairConvertsOverOddWidthsAndPaddedRows)
{
    CheckEveryPair(5, 3, kBlitModeNoScale);
}

TEST(PixelBlitterPairs, EveryIntegerPairConvertsWithPointSampling)
{
    CheckEveryPair(3, 2, kBlitModePoint);
}
} // namespace
