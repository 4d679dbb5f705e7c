#include "Runtime/Image/PVRTCDecompressor.h"

#include "Runtime/Image/ETC2Decompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const int32_t kNormalWeights[4] = {0, 3, 5, 8};
const int32_t kPunchThroughWeights[4] = {0, 4, 4, 8};

// Channel order of unpacked colours.
enum
{
    kChannelR = 0,
    kChannelG = 1,
    kChannelB = 2,
    kChannelA = 3
};

bool IsPowerOfTwo(int32_t x)
{
    return x > 0 && (x & (x - 1)) == 0;
}

int32_t Log2(int32_t powerOfTwo)
{
    return 31 - __builtin_clz(uint32_t(powerOfTwo));
}

uint32_t ReadLittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Block order (twiddled): the index of block (bx, by) holds by's low bits at the even
// positions and bx's at the odd positions, for as many bit pairs as the smaller block count
// needs; the larger coordinate's remaining high bits follow above them. The two coordinates'
// bits never overlap, so the index is the OR of one part per coordinate.
struct TwiddleOrder
{
    int32_t pairs;
    bool xIsLarger;
    bool yIsLarger;

    TwiddleOrder(int32_t xBlocks, int32_t yBlocks)
        : pairs(Log2(std::min(xBlocks, yBlocks))), xIsLarger(xBlocks > yBlocks), yIsLarger(yBlocks > xBlocks)
    {
    }

    uint32_t Part(uint32_t coordinate, uint32_t firstBit, bool larger) const
    {
        uint32_t part = 0;
        for (int32_t i = 0; i < pairs; ++i)
            part |= ((coordinate >> i) & 1) << (2 * i + firstBit);
        if (larger)
            part |= (coordinate >> pairs) << (2 * pairs);
        return part;
    }
    uint32_t XPart(uint32_t bx) const { return Part(bx, 1, xIsLarger); }
    uint32_t YPart(uint32_t by) const { return Part(by, 0, yIsLarger); }
};

// A 4-bit channel to 5 bits.
inline int32_t Expand4(uint32_t x)
{
    return int32_t((x << 1) | (x >> 3));
}

// Unpacks a 16-bit colour into 5-bit red, green, blue and 4-bit alpha. Colour A (isColourA)
// gives up its lowest blue bit to the mode bit.
inline void UnpackColour(uint32_t c, bool isColourA, int32_t out[4])
{
    if (c & 0x8000)
    {
        out[kChannelR] = int32_t((c >> 10) & 0x1f);
        out[kChannelG] = int32_t((c >> 5) & 0x1f);
        out[kChannelB] = isColourA ? Expand4((c >> 1) & 0xf) : int32_t(c & 0x1f);
        out[kChannelA] = 15;
    }
    else
    {
        out[kChannelA] = int32_t(((c >> 12) & 7) << 1);
        out[kChannelR] = Expand4((c >> 8) & 0xf);
        out[kChannelG] = Expand4((c >> 4) & 0xf);
        if (isColourA)
        {
            const uint32_t b = (c >> 1) & 7;
            out[kChannelB] = int32_t((b << 2) | (b >> 1));
        }
        else
            out[kChannelB] = Expand4(c & 0xf);
    }
}

// The 2 x 2 blocks around the current pixels: colours and per-pixel modulation values.
struct BlockWindow
{
    const uint8_t* addresses[4] = {nullptr, nullptr, nullptr, nullptr}; // P, Q, R, S
    int32_t colourA[4][4]; // per block, per channel; Q and S hold differences after unpacking
    int32_t colourB[4][4];
    uint8_t value[8][16];   // modulation value per window pixel (row, column)
    uint8_t mode[4];        // modulation mode per block
    uint32_t modulation[4]; // modulation word per block
};

// Unpacks the colours and modulation of window block k (0 = P, 1 = Q, 2 = R, 3 = S).
template <bool TwoBit> void UnpackBlock(BlockWindow& window, int32_t k)
{
    constexpr int32_t blockWidth = TwoBit ? 8 : 4;
    const uint8_t* block = window.addresses[k];
    const uint32_t modulation = ReadLittleEndian32(block);
    const uint32_t colours = ReadLittleEndian32(block + 4);
    UnpackColour(colours & 0xffff, true, window.colourA[k]);
    UnpackColour(colours >> 16, false, window.colourB[k]);
    const uint8_t mode = uint8_t(colours & 1);
    window.mode[k] = mode;
    window.modulation[k] = modulation;
    if constexpr (!TwoBit)
        return; // 4-bit pixels read their own 2 bits straight from the modulation word
    const int32_t originX = (k & 1) * blockWidth;
    const int32_t originY = (k >> 1) * 4;
    for (int32_t l = 0; l < 4; ++l)
    {
        uint8_t* values = &window.value[originY + l][originX];
        for (int32_t m = 0; m < blockWidth; ++m)
        {
            uint32_t value;
            if (mode == 0)
                value = ((modulation >> (8 * l + m)) & 1) ? 3 : 0; // one bit: weight 8 or 0
            else if (((m + l) & 1) == 0)
                value = (modulation >> (2 * (l * 4 + m / 2))) & 3; // only even pixels store a value
            else
                value = 0; // interpolated from the neighbours
            values[m] = uint8_t(value);
        }
    }
}

// Fills the window for new block addresses. Moving one block to the right reuses the old Q
// and S as the new P and R.
template <bool TwoBit> void UnpackWindow(BlockWindow& window, const uint8_t* const addresses[4])
{
    constexpr int32_t blockWidth = TwoBit ? 8 : 4;
    const bool shifted = addresses[0] == window.addresses[1] && addresses[2] == window.addresses[3] &&
                         window.addresses[0] != nullptr;
    std::copy(addresses, addresses + 4, window.addresses);
    if (shifted)
    {
        // Q and S hold differences: restore them to plain colours before they become P and R.
        for (int32_t c = 0; c < 4; ++c)
        {
            window.colourA[0][c] += window.colourA[1][c];
            window.colourB[0][c] += window.colourB[1][c];
            window.colourA[2][c] += window.colourA[3][c];
            window.colourB[2][c] += window.colourB[3][c];
        }
        if constexpr (TwoBit)
            for (int32_t row = 0; row < 8; ++row)
                std::memcpy(&window.value[row][0], &window.value[row][blockWidth], size_t(blockWidth));
        window.mode[0] = window.mode[1];
        window.mode[2] = window.mode[3];
        window.modulation[0] = window.modulation[1];
        window.modulation[2] = window.modulation[3];
        UnpackBlock<TwoBit>(window, 1);
        UnpackBlock<TwoBit>(window, 3);
    }
    else
        for (int32_t k = 0; k < 4; ++k)
            UnpackBlock<TwoBit>(window, k);
    for (int32_t c = 0; c < 4; ++c)
    {
        window.colourA[1][c] -= window.colourA[0][c];
        window.colourB[1][c] -= window.colourB[0][c];
        window.colourA[3][c] -= window.colourA[2][c];
        window.colourB[3][c] -= window.colourB[2][c];
    }
}

// The bilinear interpolation of colours A and B (8 lanes: A red, green, blue, alpha, then B's)
// along one window row. With top = kP + a(Q - P) and bottom = kR + a(S - R) (k = 8 in the
// 2-bit formats, 4 in the 4-bit ones), t = 4 top + b (bottom - top) = base + a x step, so a
// row needs one multiply-add per lane and pixel.
struct RowInterpolation
{
    int32_t base[8];
    int32_t step[8];
};

template <bool TwoBit> void PrepareRow(const BlockWindow& window, int32_t b, RowInterpolation& row)
{
    constexpr int32_t k = TwoBit ? 8 : 4;
    for (int32_t lane = 0; lane < 8; ++lane)
    {
        const int32_t(*colour)[4] = lane < 4 ? window.colourA : window.colourB;
        const int32_t c = lane & 3;
        const int32_t p = colour[0][c], qd = colour[1][c], r = colour[2][c], sd = colour[3][c];
        row.base[lane] = 4 * k * p + b * (k * r - k * p);
        row.step[lane] = 4 * qd + b * (sd - qd);
    }
}

// Interpolated 8-bit channel of a lane at horizontal weight a.
template <bool TwoBit> inline int32_t InterpolateLane(const RowInterpolation& row, int32_t lane, int32_t a)
{
    int32_t t = row.base[lane] + a * row.step[lane];
    if ((lane & 3) == kChannelA)
    {
        if constexpr (TwoBit)
            t >>= 1;
        return t + (t >> 4);
    }
    if constexpr (TwoBit)
        t >>= 2;
    else
        t >>= 1;
    return t + (t >> 5);
}

template <bool TwoBit>
void DecodePVRTC(const uint8_t* source, int32_t width, int32_t height, int32_t dstWidth, uint8_t* destination,
                 int32_t firstRow, int32_t endRow)
{
    constexpr int32_t blockWidth = TwoBit ? 8 : 4;
    constexpr int32_t half = blockWidth / 2;
    const int32_t xBlocks = std::max(width / blockWidth, 2);
    const int32_t yBlocks = std::max(height / 4, 2);
    const TwiddleOrder order(xBlocks, yBlocks);
    BlockWindow window;
    RowInterpolation row;
    for (int32_t y = firstRow; y < endRow; ++y)
    {
        const int32_t by = ((y - 2) & (height - 1)) / 4;
        const int32_t by1 = (by + 1) & (yBlocks - 1);
        const uint32_t rowPart = order.YPart(uint32_t(by));
        const uint32_t nextRowPart = order.YPart(uint32_t(by1));
        const int32_t b = (y + 2) % 4;
        uint8_t* out = destination + size_t(y) * size_t(dstWidth) * 4;
        int32_t currentBx = -1;
        for (int32_t x = 0; x < width; ++x, out += 4)
        {
            // The four neighbouring blocks change once per block along a row.
            const int32_t bx = ((x - half) & (width - 1)) / blockWidth;
            if (bx != currentBx)
            {
                currentBx = bx;
                const int32_t bx1 = (bx + 1) & (xBlocks - 1);
                const uint32_t xPart = order.XPart(uint32_t(bx));
                const uint32_t nextXPart = order.XPart(uint32_t(bx1));
                const uint8_t* addresses[4] = {
                    source + 8 * size_t(xPart | rowPart),
                    source + 8 * size_t(nextXPart | rowPart),
                    source + 8 * size_t(xPart | nextRowPart),
                    source + 8 * size_t(nextXPart | nextRowPart),
                };
                if (!std::equal(addresses, addresses + 4, window.addresses))
                    UnpackWindow<TwoBit>(window, addresses);
                PrepareRow<TwoBit>(window, b, row);
            }
            const int32_t a = (x + half) % blockWidth;

            // The pixel's place in the window; its neighbours always lie inside the window.
            const int32_t wx = a + half;
            const int32_t wy = b + 2;
            const int32_t k = wx / blockWidth + 2 * (wy / 4);
            const uint8_t mode = window.mode[k];
            int32_t weight;
            bool transparent = false;
            if constexpr (!TwoBit)
            {
                // Pixel (m, l) of its block uses bits 2(4l + m) of the modulation word.
                const uint32_t value = (window.modulation[k] >> (2 * (4 * (wy % 4) + wx % 4))) & 3;
                weight = mode ? kPunchThroughWeights[value] : kNormalWeights[value];
                transparent = mode && value == 2;
            }
            else if (mode && ((x + y) & 1))
                weight =
                    (kNormalWeights[window.value[wy - 1][wx]] + kNormalWeights[window.value[wy + 1][wx]] +
                     kNormalWeights[window.value[wy][wx - 1]] + kNormalWeights[window.value[wy][wx + 1]] +
                     2) /
                    4;
            else
                weight = kNormalWeights[window.value[wy][wx]];

            for (int32_t c = 0; c < 4; ++c)
            {
                const int32_t colourA = InterpolateLane<TwoBit>(row, c, a);
                const int32_t colourB = InterpolateLane<TwoBit>(row, c + 4, a);
                out[c] = uint8_t((colourA * 8 + (colourB - colourA) * weight) >> 3);
            }
            if (transparent)
                out[kChannelA] = 0;
        }
    }
}
// The 4-bit formats a block window at a time, on images of at least 2 x 2 blocks each way.
// The pixels (4 bx + 2 + i, 4 by + 2 + j), i and j in 0..3 (wrapping at the edges), lie between
// the centres of blocks P = (bx, by), Q = (bx + 1, by), R = (bx, by + 1) and S = (bx + 1, by + 1)
// and share their colours, so each window is unpacked once and its 16 pixels leave as four
// row pieces. Colours A and B travel as eight 16-bit lanes (A red, green, blue, alpha, then
// B's); every intermediate value fits: interpolated channels are at most 16 x 31 before
// scaling, blends at most 255 x 8.
typedef int16_t PVRTCLanes8 __attribute__((vector_size(16)));
typedef int16_t PVRTCLanes4 __attribute__((vector_size(8)));
typedef uint8_t PVRTCBytes4 __attribute__((vector_size(4)));

struct UnpackedBlock
{
    PVRTCLanes8 colours;
    uint32_t modulation;
    uint32_t weightRow; // row of kBlendWeights: 0 for the normal weights, 4 for punch-through
};

// Per modulation mode and value: colour A's share (8 - weight) in the first four lanes, B's
// (weight) in the last four.
alignas(16) const int16_t kBlendWeights[8][8] = {
    {8, 8, 8, 8, 0, 0, 0, 0}, {5, 5, 5, 5, 3, 3, 3, 3}, {3, 3, 3, 3, 5, 5, 5, 5}, {0, 0, 0, 0, 8, 8, 8, 8},
    {8, 8, 8, 8, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 8, 8, 8, 8},
};
// Per mode and value: the alpha kept (punch-through value 2 is transparent).
alignas(8) const int16_t kAlphaMasks[8][4] = {
    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, 0},  {-1, -1, -1, -1},
};

inline UnpackedBlock UnpackBlockLanes(const uint8_t* block)
{
    const uint32_t colours = ReadLittleEndian32(block + 4);
    int32_t a[4];
    int32_t b[4];
    UnpackColour(colours & 0xffff, true, a);
    UnpackColour(colours >> 16, false, b);
    UnpackedBlock unpacked;
    unpacked.colours = PVRTCLanes8{int16_t(a[0]), int16_t(a[1]), int16_t(a[2]), int16_t(a[3]),
                                   int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3])};
    unpacked.modulation = ReadLittleEndian32(block);
    unpacked.weightRow = (colours & 1) * 4;
    return unpacked;
}

// Each window row by writes image rows 4 by + 2 .. 4 by + 5 (wrapping), so window rows
// firstWindowRow .. endWindowRow - 1 write their own rows and nothing else.
void DecodePVRTC4Windows(const uint8_t* source, int32_t width, int32_t height, int32_t dstWidth,
                         uint8_t* destination, int32_t firstWindowRow, int32_t endWindowRow)
{
    const int32_t xBlocks = width / 4;
    const int32_t yBlocks = height / 4;
    const TwiddleOrder order(xBlocks, yBlocks);
    const size_t rowBytes = size_t(dstWidth) * 4;
    // Colour lanes are t / 2 + t / 64, alpha lanes t + t / 16: alpha doubled, then shifted as colour.
    const PVRTCLanes8 alphaDoubled = {1, 1, 1, 2, 1, 1, 1, 2};
    for (int32_t by = firstWindowRow; by < endWindowRow; ++by)
    {
        const uint32_t topPart = order.YPart(uint32_t(by));
        const uint32_t bottomPart = order.YPart(uint32_t((by + 1) & (yBlocks - 1)));
        uint8_t* rows[4];
        for (int32_t j = 0; j < 4; ++j)
            rows[j] = destination + size_t((4 * by + 2 + j) & (height - 1)) * rowBytes;
        const uint32_t firstXPart = order.XPart(0);
        UnpackedBlock p = UnpackBlockLanes(source + 8 * size_t(firstXPart | topPart));
        UnpackedBlock r = UnpackBlockLanes(source + 8 * size_t(firstXPart | bottomPart));
        for (int32_t bx = 0; bx < xBlocks; ++bx)
        {
            const uint32_t nextXPart = order.XPart(uint32_t((bx + 1) & (xBlocks - 1)));
            const UnpackedBlock q = UnpackBlockLanes(source + 8 * size_t(nextXPart | topPart));
            const UnpackedBlock s = UnpackBlockLanes(source + 8 * size_t(nextXPart | bottomPart));
            // 4 x the bilinear sum: t(i, j) = 16 P + 4 j (R - P) + i (4 (Q - P) + j ((S - R) - (Q - P))).
            const PVRTCLanes8 qd = q.colours - p.colours;
            PVRTCLanes8 base = p.colours * 16;
            const PVRTCLanes8 baseStep = (r.colours - p.colours) * 4;
            PVRTCLanes8 step = qd * 4;
            const PVRTCLanes8 stepStep = (s.colours - r.colours) - qd;
            const size_t left = size_t(4 * bx + 2) * 4;                  // pixels 0 and 1
            const size_t right = size_t((4 * bx + 4) & (width - 1)) * 4; // pixels 2 and 3
            for (int32_t j = 0; j < 4; ++j, base += baseStep, step += stepStep)
            {
                // Window rows 0 and 1 are modulation rows 2 and 3 of P and Q; rows 2 and 3 are rows
                // 0 and 1 of R and S. Pixels 0 and 1 are columns 2 and 3 of the left block,
                // pixels 2 and 3 columns 0 and 1 of the right one (2 bits per pixel, row-major).
                const UnpackedBlock& leftBlock = j < 2 ? p : r;
                const UnpackedBlock& rightBlock = j < 2 ? q : s;
                const uint32_t rowShift = 8 * uint32_t((j + 2) & 3);
                const uint32_t leftBits = leftBlock.modulation >> (rowShift + 4);
                const uint32_t rightBits = rightBlock.modulation >> rowShift;
                alignas(16) uint8_t pixels[16];
                PVRTCLanes8 t = base;
                for (int32_t i = 0; i < 4; ++i, t += step)
                {
                    const uint32_t bits = i < 2 ? leftBits : rightBits;
                    const uint32_t row =
                        (i < 2 ? leftBlock : rightBlock).weightRow + ((bits >> (2 * (i & 1))) & 3);
                    PVRTCLanes8 weights;
                    std::memcpy(&weights, kBlendWeights[row], sizeof(weights));
                    PVRTCLanes4 alphaMask;
                    std::memcpy(&alphaMask, kAlphaMasks[row], sizeof(alphaMask));
                    PVRTCLanes8 channels = (t * alphaDoubled) >> 1;
                    channels += (channels * alphaDoubled) >> 5;
                    const PVRTCLanes8 shares = channels * weights;
                    const PVRTCLanes4 blended = ((__builtin_shufflevector(shares, shares, 0, 1, 2, 3) +
                                                  __builtin_shufflevector(shares, shares, 4, 5, 6, 7)) >>
                                                 3) &
                                                alphaMask;
                    const PVRTCBytes4 bytes = __builtin_convertvector(blended, PVRTCBytes4);
                    std::memcpy(pixels + 4 * i, &bytes, 4);
                }
                std::memcpy(rows[j] + left, pixels, 8);
                std::memcpy(rows[j] + right, pixels + 8, 8);
            }
            p = q;
            r = s;
        }
    }
}

// The checks of DecompressPVRTC for the PVRTC formats: a failure, false for nothing to decode,
// true to decode.
Expected<bool> CheckPVRTC(int32_t format, int32_t width, int32_t height, size_t sourceSize, int32_t dstWidth,
                          int32_t dstHeight)
{
    if (height <= 0)
        return false;
    if (width <= 0)
        return false;
    // The wrap-around masks and the twiddled block order only work for power-of-two sizes.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return Failure(
            FormatString("PVRTC decompression needs power-of-two sizes, got %dx%d", width, height));
    if (dstWidth < width || dstHeight < height)
        return Failure(FormatString("PVRTC decompression: destination %dx%d is smaller than the image %dx%d",
                                    dstWidth, dstHeight, width, height));
    const size_t needed = PVRTCBlockGridBytes(format, width, height);
    if (sourceSize < needed)
        return Failure(FormatString("PVRTC decompression: %dx%d needs %zu bytes of data, got %zu", width,
                                    height, needed, sourceSize));
    return true;
}

bool UsesWindows(int32_t format, int32_t width, int32_t height)
{
    return format > kTexFormatPVRTC_RGBA2 && width >= 8 && height >= 8;
}

// The units a checked image's decode splits into: window rows for the 4-bit window path,
// image rows otherwise.
int32_t DecodeUnits(int32_t format, int32_t width, int32_t height)
{
    return UsesWindows(format, width, height) ? height / 4 : height;
}

// Decodes units first .. end - 1 of a checked image.
void DecodeUnitRange(int32_t format, int32_t width, int32_t height, const uint8_t* source, int32_t dstWidth,
                     uint8_t* destination, int32_t first, int32_t end)
{
    if (format <= kTexFormatPVRTC_RGBA2)
        DecodePVRTC<true>(source, width, height, dstWidth, destination, first, end);
    else if (UsesWindows(format, width, height))
        DecodePVRTC4Windows(source, width, height, dstWidth, destination, first, end);
    else
        DecodePVRTC<false>(source, width, height, dstWidth, destination, first, end);
}

struct DecodeBand
{
    int32_t format, width, height, dstWidth;
    const uint8_t* source;
    uint8_t* destination;
    int32_t first, end;
};

void* RunDecodeBand(void* data)
{
    const DecodeBand& band = *static_cast<const DecodeBand*>(data);
    DecodeUnitRange(band.format, band.width, band.height, band.source, band.dstWidth, band.destination,
                    band.first, band.end);
    return nullptr;
}

// The smallest band a worker is handed: 16 x 1024 pixels (four window rows of a 1024-wide
// image of the 4-bit window path).
constexpr int64_t kMinimumBandPixels = 16 * 1024;
// Bands per thread: small bands, so a thread that starts late or is held up by other work
// delays the image by one small band and the others take the rest.
constexpr int32_t kBandsPerThread = 8;
} // namespace

size_t PVRTCBlockGridBytes(int32_t format, int32_t width, int32_t height)
{
    if (format < kTexFormatPVRTC_RGB2 || format > kTexFormatPVRTC_RGBA4)
        return 0;
    const int32_t blockWidth = format <= kTexFormatPVRTC_RGBA2 ? 8 : 4;
    return size_t(std::max(width / blockWidth, 2)) * size_t(std::max(height / 4, 2)) * 8;
}

bool IsSoftwareDecodedFormat(int32_t format)
{
    return (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4) ||
           (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8);
}

bool DecodedOrLogged(const Status& decoded, int32_t format)
{
    if (decoded)
        return true;
    if (IsSoftwareDecodedFormat(format))
        ErrorString(decoded.Error());
    return false;
}

Status DecompressPVRTC(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                       size_t sourceSize, int32_t dstWidth, int32_t dstHeight, uint8_t* destination)
{
    return DecompressPVRTCImageOnJobs(nullptr, format, width, height, source, sourceSize, dstWidth, dstHeight,
                                      destination);
}

Status DecompressPVRTCImage(int32_t format, int32_t width, int32_t height, int32_t, const uint8_t* source,
                            size_t sourceSize, int32_t dstWidth, int32_t dstHeight, uint8_t* destination)
{
    return DecompressPVRTC(format, width, height, source, sourceSize, dstWidth, dstHeight, destination);
}

Status DecompressPVRTCImageOnJobs(JobScheduler* scheduler, int32_t format, int32_t width, int32_t height,
                                  const uint8_t* source, size_t sourceSize, int32_t dstWidth,
                                  int32_t dstHeight, uint8_t* destination)
{
    switch (format)
    {
    case kTexFormatETC2_RGB:
        return DecompressETC2RGB(destination, source, sourceSize, width, height, dstWidth, dstHeight);
    case kTexFormatETC2_RGBA1:
        return DecompressETC2RGBA1(destination, source, sourceSize, width, height, dstWidth, dstHeight);
    case kTexFormatETC2_RGBA8:
        return DecompressETC2RGBA8(destination, source, sourceSize, width, height, dstWidth, dstHeight);
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        break;
    default:
        return Failure(FormatString("format %d is neither a PVRTC nor an ETC2 format", format));
    }
    Expected<bool> check = CheckPVRTC(format, width, height, sourceSize, dstWidth, dstHeight);
    if (!check)
        return Failure(check.Error());
    if (!*check)
        return Done{};
    const int32_t units = DecodeUnits(format, width, height);
    const int32_t threads = scheduler != nullptr ? scheduler->GetThreadCount() + 1 : 1;
    const int64_t unitPixels = int64_t(width) * (units == height ? 1 : 4);
    const int32_t unitsPerBand =
        int32_t(std::max<int64_t>(1, (kMinimumBandPixels + unitPixels - 1) / unitPixels));
    const int32_t bands = std::min(threads * kBandsPerThread, units / unitsPerBand);
    const int32_t group = threads > 1 && bands > 1 ? scheduler->BeginGroup(bands) : -1;
    if (group < 0)
    {
        DecodeUnitRange(format, width, height, source, dstWidth, destination, 0, units);
        return Done{};
    }
    std::vector<DecodeBand> work(static_cast<size_t>(bands));
    for (int32_t i = 0; i < bands; ++i)
    {
        work[size_t(i)] = {format,
                           width,
                           height,
                           dstWidth,
                           source,
                           destination,
                           int32_t(int64_t(units) * i / bands),
                           int32_t(int64_t(units) * (i + 1) / bands)};
        if (!scheduler->SubmitJob(group, &RunDecodeBand, &work[size_t(i)], nullptr))
            RunDecodeBand(&work[size_t(i)]);
    }
    scheduler->WaitForGroup(group);
    return Done{};
}
