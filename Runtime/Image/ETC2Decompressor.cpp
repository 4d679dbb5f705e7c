#include "Runtime/Image/ETC2Decompressor.h"

#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Intensity modifiers of individual and differential modes, by table codeword: (a, b, -a, -b).
const int32_t kETC1Modifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// T- and H-mode distances.
const int32_t kETC2Distances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// EAC modifiers, 16 rows of 8.
const int32_t kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline uint32_t Bits(uint64_t word, int32_t low, int32_t count)
{
    return uint32_t((word >> low) & ((uint64_t(1) << count) - 1));
}

inline int32_t Clamp255(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline int32_t Extend4(uint32_t x)
{
    return int32_t(x * 17);
}
inline int32_t Extend5(uint32_t x)
{
    return int32_t((x << 3) | (x >> 2));
}
inline int32_t Extend6(uint32_t x)
{
    return int32_t((x << 2) | (x >> 4));
}
inline int32_t Extend7(uint32_t x)
{
    return int32_t((x << 1) | (x >> 6));
}

// Sign-extends a 3-bit delta.
inline int32_t Delta3(uint32_t x)
{
    return int32_t(x << 29) >> 29;
}

uint64_t ReadBlockWord(const uint8_t* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    // The block's first byte is its most significant.
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// Texels are decoded as RGBA words, R in the lowest byte: in memory (on the little-endian
// targets) the destination's R, G, B, A bytes.
static_assert(std::endian::native == std::endian::little, "texel words are stored as R, G, B, A bytes");
constexpr uint32_t kOpaque = 0xFF000000u;
// A punch-through transparent texel: black, alpha 0.
constexpr uint32_t kTransparent = 0;

inline uint32_t PackOpaque(int32_t r, int32_t g, int32_t b)
{
    return uint32_t(Clamp255(r)) | uint32_t(Clamp255(g)) << 8 | uint32_t(Clamp255(b)) << 16 | kOpaque;
}

// The four colours of a base colour and a distance or modifier row: the paint or sub-block
// colour by 2-bit index.
struct BlockColours
{
    uint32_t colour[2][4];
};

// 2-bit indices of the 16 texels (column-major, texel i: most significant bit from bit 16 + i)
// written through the colour table into row-major words. `sub` picks each texel's table.
template <class Sub>
void WriteIndexedTexels(uint64_t word, const BlockColours& colours, Sub sub, uint32_t out[16])
{
    const uint32_t low = uint32_t(word);
    const uint32_t high = low >> 16;
#pragma GCC unroll 16
    for (int32_t i = 0; i < 16; ++i)
    {
        const uint32_t index = ((high >> i) & 1u) << 1 | ((low >> i) & 1u);
        const int32_t x = i >> 2;
        const int32_t y = i & 3;
        out[y * 4 + x] = colours.colour[sub(x, y)][index];
    }
}

void DecodeSubBlocks(uint64_t word, const int32_t base[2][3], uint32_t out[16], bool punchTransparent)
{
    const bool flip = Bits(word, 32, 1) != 0;
    const uint32_t tables[2] = {Bits(word, 37, 3), Bits(word, 34, 3)};
    // The eight colours as three channels of eight lanes, each lane a base plus a modifier
    // clamped to 0..255 (plain loops the compiler turns into a few vector operations).
    int32_t modifiers[8];
    int32_t bases[3][8];
    for (int32_t k = 0; k < 8; ++k)
    {
        const int32_t sub = k >> 2;
        const uint32_t index = uint32_t(k & 3);
        // Opaque bit clear: an even index adds nothing (and index 2 is transparent, below).
        modifiers[k] = punchTransparent && (index & 1) == 0 ? 0 : kETC1Modifiers[tables[sub]][index];
        for (int32_t c = 0; c < 3; ++c)
            bases[c][k] = base[sub][c];
    }
    BlockColours colours;
    uint32_t* packed = &colours.colour[0][0];
    for (int32_t k = 0; k < 8; ++k)
        packed[k] = kOpaque;
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t k = 0; k < 8; ++k)
        {
            int32_t v = bases[c][k] + modifiers[k];
            v = v < 0 ? 0 : v;
            v = v > 255 ? 255 : v;
            packed[k] |= uint32_t(v) << (8 * c);
        }
    if (punchTransparent)
    {
        colours.colour[0][2] = kTransparent;
        colours.colour[1][2] = kTransparent;
    }
    if (flip)
        WriteIndexedTexels(
            word, colours, [](int32_t, int32_t y) { return y >> 1; }, out);
    else
        WriteIndexedTexels(
            word, colours, [](int32_t x, int32_t) { return x >> 1; }, out);
}

void DecodePaintBlock(uint64_t word, const int32_t paints[4][3], uint32_t out[16], bool punchTransparent)
{
    BlockColours colours;
    for (uint32_t index = 0; index < 4; ++index)
        colours.colour[0][index] = punchTransparent && index == 2
                                       ? kTransparent
                                       : PackOpaque(paints[index][0], paints[index][1], paints[index][2]);
    WriteIndexedTexels(
        word, colours, [](int32_t, int32_t) { return 0; }, out);
}

// One colour block into 16 row-major RGBA words: alpha 255, or the transparent word where a
// punch-through block says so. With punchThrough, bit 33 is the opaque bit.
void DecodeColourWords(uint64_t word, uint32_t out[16], bool punchThrough)
{
    const bool differentialBit = Bits(word, 33, 1) != 0;
    // In punch-through blocks bit 33 says opaque; a clear bit enables transparency.
    const bool punchTransparent = punchThrough && !differentialBit;

    if (!differentialBit && !punchThrough)
    {
        // Individual mode: two 4-bit base colours per channel.
        const int32_t base[2][3] = {
            {Extend4(Bits(word, 60, 4)), Extend4(Bits(word, 52, 4)), Extend4(Bits(word, 44, 4))},
            {Extend4(Bits(word, 56, 4)), Extend4(Bits(word, 48, 4)), Extend4(Bits(word, 40, 4))},
        };
        DecodeSubBlocks(word, base, out, false);
        return;
    }

    const int32_t r = int32_t(Bits(word, 59, 5));
    const int32_t g = int32_t(Bits(word, 51, 5));
    const int32_t b = int32_t(Bits(word, 43, 5));
    const int32_t r2 = r + Delta3(Bits(word, 56, 3));
    const int32_t g2 = g + Delta3(Bits(word, 48, 3));
    const int32_t b2 = b + Delta3(Bits(word, 40, 3));

    if (r2 < 0 || r2 > 31)
    {
        // T mode.
        const int32_t c1[3] = {Extend4(Bits(word, 59, 2) << 2 | Bits(word, 56, 2)),
                               Extend4(Bits(word, 52, 4)), Extend4(Bits(word, 48, 4))};
        const int32_t c2[3] = {Extend4(Bits(word, 44, 4)), Extend4(Bits(word, 40, 4)),
                               Extend4(Bits(word, 36, 4))};
        const int32_t d = kETC2Distances[Bits(word, 34, 2) << 1 | Bits(word, 32, 1)];
        const int32_t paints[4][3] = {
            {c1[0], c1[1], c1[2]},
            {c2[0] + d, c2[1] + d, c2[2] + d},
            {c2[0], c2[1], c2[2]},
            {c2[0] - d, c2[1] - d, c2[2] - d},
        };
        DecodePaintBlock(word, paints, out, punchTransparent);
        return;
    }
    if (g2 < 0 || g2 > 31)
    {
        // H mode.
        const int32_t c1[3] = {Extend4(Bits(word, 59, 4)),
                               Extend4(Bits(word, 56, 3) << 1 | Bits(word, 52, 1)),
                               Extend4(Bits(word, 51, 1) << 3 | Bits(word, 47, 3))};
        const int32_t c2[3] = {Extend4(Bits(word, 43, 4)), Extend4(Bits(word, 39, 4)),
                               Extend4(Bits(word, 35, 4))};
        const int32_t value1 = c1[0] << 16 | c1[1] << 8 | c1[2];
        const int32_t value2 = c2[0] << 16 | c2[1] << 8 | c2[2];
        const uint32_t index = Bits(word, 34, 1) << 2 | Bits(word, 32, 1) << 1 | (value1 >= value2 ? 1 : 0);
        const int32_t d = kETC2Distances[index];
        const int32_t paints[4][3] = {
            {c1[0] + d, c1[1] + d, c1[2] + d},
            {c1[0] - d, c1[1] - d, c1[2] - d},
            {c2[0] + d, c2[1] + d, c2[2] + d},
            {c2[0] - d, c2[1] - d, c2[2] - d},
        };
        DecodePaintBlock(word, paints, out, punchTransparent);
        return;
    }
    if (b2 < 0 || b2 > 31)
    {
        // Planar mode: always opaque.
        const int32_t origin[3] = {
            Extend6(Bits(word, 57, 6)),
            Extend7(Bits(word, 56, 1) << 6 | Bits(word, 49, 6)),
            Extend6(Bits(word, 48, 1) << 5 | Bits(word, 43, 2) << 3 | Bits(word, 39, 3)),
        };
        const int32_t horizontal[3] = {Extend6(Bits(word, 34, 5) << 1 | Bits(word, 32, 1)),
                                       Extend7(Bits(word, 25, 7)), Extend6(Bits(word, 19, 6))};
        const int32_t vertical[3] = {Extend6(Bits(word, 13, 6)), Extend7(Bits(word, 6, 7)),
                                     Extend6(Bits(word, 0, 6))};
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
            {
                int32_t c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = (4 * origin[k] + x * (horizontal[k] - origin[k]) + y * (vertical[k] - origin[k]) +
                            2) >>
                           2;
                out[y * 4 + x] = PackOpaque(c[0], c[1], c[2]);
            }
        return;
    }
    // Differential mode.
    const int32_t base[2][3] = {
        {Extend5(uint32_t(r)), Extend5(uint32_t(g)), Extend5(uint32_t(b))},
        {Extend5(uint32_t(r2)), Extend5(uint32_t(g2)), Extend5(uint32_t(b2))},
    };
    DecodeSubBlocks(word, base, out, punchTransparent);
}

using BlockDecoder = void (*)(const uint8_t* block, uint32_t texels[16]);

void DecodeRGBBlock(const uint8_t* block, uint32_t texels[16])
{
    DecodeColourWords(ReadBlockWord(block), texels, false);
}

void DecodeRGBA1Block(const uint8_t* block, uint32_t texels[16])
{
    DecodeColourWords(ReadBlockWord(block), texels, true);
}

// The eight alpha values of an EAC block by 3-bit index.
void EACAlphaValues(uint64_t word, uint8_t values[8])
{
    const int32_t base = int32_t(Bits(word, 56, 8));
    const int32_t multiplier = int32_t(Bits(word, 52, 4));
    const int32_t* modifiers = kEACModifiers[Bits(word, 48, 4)];
    for (int32_t index = 0; index < 8; ++index)
        values[index] = uint8_t(Clamp255(base + modifiers[index] * multiplier));
}

void DecodeRGBA8Block(const uint8_t* block, uint32_t texels[16])
{
    const uint64_t alphaWord = ReadBlockWord(block);
    uint8_t values[8];
    EACAlphaValues(alphaWord, values);
    uint32_t alpha[16];
#pragma GCC unroll 16
    for (int32_t i = 0; i < 16; ++i)
    {
        // Texel i (column-major) has its index in bits 47 - 3i .. 45 - 3i.
        alpha[(i % 4) * 4 + i / 4] = uint32_t(values[Bits(alphaWord, 45 - 3 * i, 3)]) << 24;
    }
    DecodeColourWords(ReadBlockWord(block + 8), texels, false);
    // In row order, a few vector operations.
    for (int32_t t = 0; t < 16; ++t)
        texels[t] = (texels[t] & ~kOpaque) | alpha[t];
}

Status DecompressBlocks(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                        int32_t height, int32_t dstWidth, int32_t dstHeight, int32_t blockBytes,
                        BlockDecoder decode, const char* name)
{
    if (width < 0 || height < 0 || dstWidth < 0 || dstHeight < 0)
        return Failure(FormatString("%s decompression: invalid size %dx%d", name, width, height));
    const size_t needed = ETC2BlockGridBytes(width, height, blockBytes);
    if (sourceSize < needed)
        return Failure(FormatString("%s decompression: %dx%d needs %zu bytes of data, got %zu", name, width,
                                    height, needed, sourceSize));
    const int32_t blocksX = (width + 3) / 4;
    const int32_t blocksY = (height + 3) / 4;
    uint32_t texels[16];
    for (int32_t by = 0; by < blocksY; ++by)
    {
        const int32_t rows = std::min(4, dstHeight - by * 4);
        for (int32_t bx = 0; bx < blocksX; ++bx, source += blockBytes)
        {
            const int32_t columns = std::min(4, dstWidth - bx * 4);
            if (rows <= 0 || columns <= 0)
                continue;
            decode(source, texels);
            for (int32_t y = 0; y < rows; ++y)
            {
                uint8_t* out = destination + (size_t(by * 4 + y) * size_t(dstWidth) + size_t(bx) * 4) * 4;
                // A whole row as one fixed-size copy (a move), the image's last column of blocks
                // as many texels as it shows.
                if (columns == 4)
                    std::memcpy(out, &texels[y * 4], 16);
                else
                    std::memcpy(out, &texels[y * 4], size_t(columns) * 4);
            }
        }
    }
    return Done{};
}
} // namespace

size_t ETC2BlockGridBytes(int32_t width, int32_t height, int32_t blockBytes)
{
    if (width <= 0 || height <= 0)
        return 0;
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(blockBytes);
}

void DecodeETC2ColorBlock(uint64_t word, uint8_t rgbOut[16][3], uint8_t* alphaOut, bool punchThrough)
{
    uint32_t texels[16];
    DecodeColourWords(word, texels, punchThrough);
    for (int32_t t = 0; t < 16; ++t)
    {
        rgbOut[t][0] = uint8_t(texels[t]);
        rgbOut[t][1] = uint8_t(texels[t] >> 8);
        rgbOut[t][2] = uint8_t(texels[t] >> 16);
        if (alphaOut)
            alphaOut[t] = uint8_t(texels[t] >> 24);
    }
}

void DecodeEACAlphaBlock(uint64_t word, uint8_t alphaOut[16])
{
    uint8_t values[8];
    EACAlphaValues(word, values);
    for (int32_t i = 0; i < 16; ++i)
    {
        // Texel i (column-major) has its index in bits 47 - 3i .. 45 - 3i.
        alphaOut[(i % 4) * 4 + i / 4] = values[Bits(word, 45 - 3 * i, 3)];
    }
}

Status DecompressETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                         int32_t height, int32_t dstWidth, int32_t dstHeight)
{
    return DecompressBlocks(destination, source, sourceSize, width, height, dstWidth, dstHeight, 8,
                            DecodeRGBBlock, "ETC2_RGB");
}

Status DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                           int32_t height, int32_t dstWidth, int32_t dstHeight)
{
    return DecompressBlocks(destination, source, sourceSize, width, height, dstWidth, dstHeight, 8,
                            DecodeRGBA1Block, "ETC2_RGBA1");
}

Status DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                           int32_t height, int32_t dstWidth, int32_t dstHeight)
{
    return DecompressBlocks(destination, source, sourceSize, width, height, dstWidth, dstHeight, 16,
                            DecodeRGBA8Block, "ETC2_RGBA8");
}
