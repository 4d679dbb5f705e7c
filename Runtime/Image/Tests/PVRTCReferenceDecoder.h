#pragma once
// A second PVRTC decoder, written from the format's description alone and sharing nothing with
// Runtime/Image's: the oracle the real decoder is compared with byte for byte, and the baseline
// of its benchmark. It is written to be read, not to be fast: every pixel finds its four
// neighbouring blocks, unpacks them, interpolates colour A and colour B channel by channel and
// reads its modulation from the block that holds it, each step a formula of the description.

#include <algorithm>
#include <array>
#include <cstdint>

namespace pvrtc_reference
{
// An unpacked colour: red, green and blue on 5 bits, alpha on 4 bits, in that order.
struct Rgba
{
    int32_t channel[4];
};

// 4-bit channel to 5 bits.
inline int32_t FourToFive(int32_t x)
{
    return (x << 1) | (x >> 3);
}

// Colour A (the low half of the colour word; its bit 0 is the block's modulation mode).
inline Rgba UnpackColourA(uint32_t half)
{
    if (half & 0x8000)
        return {int32_t(half >> 10 & 31), int32_t(half >> 5 & 31), FourToFive(int32_t(half >> 1 & 15)), 15};
    const int32_t blue3 = int32_t(half >> 1 & 7);
    return {FourToFive(int32_t(half >> 8 & 15)), FourToFive(int32_t(half >> 4 & 15)),
            (blue3 << 2) | (blue3 >> 1), int32_t(half >> 12 & 7) << 1};
}

// Colour B (the high half of the colour word).
inline Rgba UnpackColourB(uint32_t half)
{
    if (half & 0x8000)
        return {int32_t(half >> 10 & 31), int32_t(half >> 5 & 31), int32_t(half & 31), 15};
    return {FourToFive(int32_t(half >> 8 & 15)), FourToFive(int32_t(half >> 4 & 15)),
            FourToFive(int32_t(half & 15)), int32_t(half >> 12 & 7) << 1};
}

// One image's block grid as the description lays it out.
class Grid
{
public:
    Grid(bool twoBit, const uint8_t* data, int32_t width, int32_t height)
        : m_Data(data), m_BlockWidth(twoBit ? 8 : 4), m_XBlocks(std::max(width / m_BlockWidth, 2)),
          m_YBlocks(std::max(height / 4, 2))
    {
        while ((1 << m_Pairs) < std::min(m_XBlocks, m_YBlocks))
            ++m_Pairs;
    }

    int32_t BlockWidth() const { return m_BlockWidth; }
    int32_t XBlocks() const { return m_XBlocks; }
    int32_t YBlocks() const { return m_YBlocks; }

    // Bit i of by goes to bit 2i and bit i of bx to bit 2i + 1 while 2^i is below the smaller
    // block count; the larger coordinate's remaining bits follow from bit 2k on.
    uint32_t Index(int32_t bx, int32_t by) const
    {
        const int32_t pairs = m_Pairs;
        uint32_t index = 0;
        for (int32_t i = 0; i < pairs; ++i)
        {
            index |= uint32_t(by >> i & 1) << (2 * i);
            index |= uint32_t(bx >> i & 1) << (2 * i + 1);
        }
        if (m_XBlocks > m_YBlocks)
            index |= uint32_t(bx >> pairs) << (2 * pairs);
        else if (m_YBlocks > m_XBlocks)
            index |= uint32_t(by >> pairs) << (2 * pairs);
        return index;
    }

    uint32_t Word(int32_t bx, int32_t by, int32_t which) const
    {
        const uint8_t* p = m_Data + 8 * size_t(Index(bx, by)) + 4 * size_t(which);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint32_t Modulation(int32_t bx, int32_t by) const { return Word(bx, by, 0); }
    uint32_t ColourWord(int32_t bx, int32_t by) const { return Word(bx, by, 1); }
    bool ModeOne(int32_t bx, int32_t by) const { return (ColourWord(bx, by) & 1) != 0; }

    // The 2-bit value a pixel of the 2-bit formats stores, by its place in the grid: in a mode-1
    // block only pixels with an even coordinate sum store one, in row order of those pixels; a
    // mode-0 pixel's bit counts as 3 or 0.
    int32_t StoredTwoBitValue(int32_t gx, int32_t gy) const
    {
        const int32_t bx = gx / 8, by = gy / 4, m = gx % 8, l = gy % 4;
        const uint32_t modulation = Modulation(bx, by);
        if (!ModeOne(bx, by))
            return (modulation >> (8 * l + m) & 1) ? 3 : 0;
        return int32_t(modulation >> (2 * (4 * l + m / 2)) & 3);
    }

private:
    const uint8_t* m_Data;
    int32_t m_BlockWidth;
    int32_t m_XBlocks;
    int32_t m_YBlocks;
    int32_t m_Pairs = 0;
};

inline constexpr int32_t kNormal[4] = {0, 3, 5, 8};
inline constexpr int32_t kPunchThrough[4] = {0, 4, 4, 8};

// One channel of colour A or B at weights (a, b) between blocks P, Q (right), R (below), S.
inline int32_t Interpolate(bool twoBit, bool alpha, int32_t p, int32_t q, int32_t r, int32_t s, int32_t a,
                           int32_t b)
{
    const int32_t scale = twoBit ? 8 : 4;
    const int32_t top = scale * p + a * (q - p);
    const int32_t bottom = scale * r + a * (s - r);
    int32_t t = 4 * top + b * (bottom - top);
    if (twoBit)
    {
        t = alpha ? t >> 1 : t >> 2;
        return alpha ? t + (t >> 4) : t + (t >> 5);
    }
    if (!alpha)
        t >>= 1;
    return alpha ? t + (t >> 4) : t + (t >> 5);
}

// Decodes a width x height image (powers of two) into RGBA rows of dstWidth pixels.
inline void Decode(bool twoBit, const uint8_t* data, int32_t width, int32_t height, int32_t dstWidth,
                   uint8_t* out)
{
    const Grid grid(twoBit, data, width, height);
    const int32_t w = grid.BlockWidth();
    const int32_t gridWidth = grid.XBlocks() * w;
    const int32_t gridHeight = grid.YBlocks() * 4;
    // The four blocks' colours, unpacked again only when the pixel's blocks change.
    std::array<Rgba, 4> colourA{}, colourB{};
    int32_t unpackedX = -1, unpackedY = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t bx = ((x - w / 2) & (width - 1)) / w;
            const int32_t bx1 = (bx + 1) & (grid.XBlocks() - 1);
            const int32_t by = ((y - 2) & (height - 1)) / 4;
            const int32_t by1 = (by + 1) & (grid.YBlocks() - 1);
            const int32_t a = (x + w / 2) % w;
            const int32_t b = (y + 2) % 4;
            if (bx != unpackedX || by != unpackedY)
            {
                const int32_t blocks[4][2] = {{bx, by}, {bx1, by}, {bx, by1}, {bx1, by1}};
                for (size_t i = 0; i < 4; ++i)
                {
                    const uint32_t word = grid.ColourWord(blocks[i][0], blocks[i][1]);
                    colourA[i] = UnpackColourA(word & 0xffff);
                    colourB[i] = UnpackColourB(word >> 16);
                }
                unpackedX = bx;
                unpackedY = by;
            }
            // The pixel's place among the four blocks: W/2 + a columns and 2 + b rows into them.
            const int32_t gx = (bx * w + w / 2 + a) % gridWidth;
            const int32_t gy = (by * 4 + 2 + b) % gridHeight;
            const int32_t ownX = gx / w, ownY = gy / 4, m = gx % w, l = gy % 4;
            const uint32_t modulation = grid.Modulation(ownX, ownY);
            const bool modeOne = grid.ModeOne(ownX, ownY);
            int32_t weight = 0;
            bool punchThroughAlpha = false;
            if (!twoBit)
            {
                const int32_t value = int32_t(modulation >> (2 * (4 * l + m)) & 3);
                weight = modeOne ? kPunchThrough[value] : kNormal[value];
                punchThroughAlpha = modeOne && value == 2;
            }
            else if (!modeOne)
                weight = (modulation >> (8 * l + m) & 1) ? 8 : 0;
            else if ((gx + gy) % 2 == 0)
                weight = kNormal[grid.StoredTwoBitValue(gx, gy)];
            else
            {
                const auto stored = [&](int32_t px, int32_t py) {
                    return kNormal[grid.StoredTwoBitValue((px + gridWidth) % gridWidth,
                                                          (py + gridHeight) % gridHeight)];
                };
                weight =
                    (stored(gx, gy - 1) + stored(gx, gy + 1) + stored(gx - 1, gy) + stored(gx + 1, gy) + 2) /
                    4;
            }
            uint8_t* pixel = out + (size_t(y) * size_t(dstWidth) + size_t(x)) * 4;
            for (int32_t c = 0; c < 4; ++c)
            {
                const bool alpha = c == 3;
                const int32_t ca = Interpolate(twoBit, alpha, colourA[0].channel[c], colourA[1].channel[c],
                                               colourA[2].channel[c], colourA[3].channel[c], a, b);
                const int32_t cb = Interpolate(twoBit, alpha, colourB[0].channel[c], colourB[1].channel[c],
                                               colourB[2].channel[c], colourB[3].channel[c], a, b);
                pixel[c] = uint8_t((ca * 8 + (cb - ca) * weight) >> 3);
            }
            if (punchThroughAlpha)
                pixel[3] = 0;
        }
}
} // namespace pvrtc_reference
