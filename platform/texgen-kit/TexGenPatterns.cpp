#include "platform/texgen-kit/TexGenPatterns.h"

#include "platform/texgen-kit/TexGenKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TexGen
{
namespace
{
float Clamp01(float x)
{
    return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
}

Color Mix(const Color& a, const Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint32_t Hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

float Lattice(int32_t x, int32_t y, int32_t period, uint32_t seed)
{
    const auto wrap = [period](int32_t c) { return ((c % period) + period) % period; };
    return float(Hash(wrap(x), wrap(y), seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// Value noise that tiles over the unit square: `cells` cells a side, smooth between them.
float ValueNoise(float u, float v, int32_t cells, uint32_t seed)
{
    const float x = u * float(cells), y = v * float(cells);
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = Lattice(ix, iy + 1, cells, seed) +
                      (Lattice(ix + 1, iy + 1, cells, seed) - Lattice(ix, iy + 1, cells, seed)) * sx;
    const float bottom =
        Lattice(ix, iy, cells, seed) + (Lattice(ix + 1, iy, cells, seed) - Lattice(ix, iy, cells, seed)) * sx;
    return bottom + (top - bottom) * sy;
}

int32_t Cells(float scale)
{
    return std::clamp(int32_t(std::lround(std::isfinite(scale) ? scale : 1.0f)), 1, 1024);
}

float Fract(float x)
{
    return x - std::floor(x);
}

float Noise(const PatternInputs& inputs, float u, float v)
{
    const int32_t cells = Cells(inputs.scale);
    // Time drifts the noise along u; the second octave has twice the cells at half the weight.
    const float drift = std::isfinite(inputs.time) ? Fract(inputs.time * 0.125f) : 0.0f;
    const float uu = Fract(u + drift);
    return (2.0f * ValueNoise(uu, v, cells, inputs.seed) + ValueNoise(uu, v, cells * 2, inputs.seed + 1)) /
           3.0f;
}
} // namespace

bool IsKnownPattern(uint32_t pattern)
{
    return pattern <= kSubstancePatternImage;
}

Color DrawPattern(uint32_t pattern, const PatternInputs& inputs, float u, float v, float texel)
{
    switch (pattern)
    {
    case kSubstancePatternSolid:
        return inputs.colorA;
    case kSubstancePatternChecker:
    {
        const int32_t cells = Cells(inputs.scale);
        const int32_t cx = int32_t(std::floor(u * float(cells))), cy = int32_t(std::floor(v * float(cells)));
        return ((cx + cy) & 1) != 0 ? inputs.colorB : inputs.colorA;
    }
    case kSubstancePatternGradient:
        return Mix(inputs.colorA, inputs.colorB,
                   Fract(v + (std::isfinite(inputs.time) ? inputs.time : 0.0f)));
    case kSubstancePatternNoise:
        return Mix(inputs.colorA, inputs.colorB, Noise(inputs, u, v));
    case kSubstancePatternBricks:
    {
        const int32_t rows = Cells(inputs.scale);
        const int32_t columns = std::max(1, rows / 2);
        const float y = v * float(rows);
        const int32_t row = int32_t(std::floor(y));
        const float x = u * float(columns) + ((row & 1) != 0 ? 0.5f : 0.0f);
        const int32_t column = int32_t(std::floor(x)) % columns;
        const float mortar = Clamp01(inputs.balance) * 0.2f;
        const float fx = Fract(x), fy = Fract(y);
        // The mortar is as wide across a brick's width as up its height.
        if (fy < mortar || fx < mortar / 2.0f)
            return inputs.colorA;
        const float shade = 0.75f + 0.25f * float(Hash(column, row, inputs.seed) & 0xFFFF) / float(0xFFFF);
        return {inputs.colorB.r * shade, inputs.colorB.g * shade, inputs.colorB.b * shade, inputs.colorB.a};
    }
    case kSubstancePatternNormals:
    {
        const float step = std::max(texel, 1.0f / 4096.0f);
        const float height = Noise(inputs, u, v);
        const float dx =
            (Noise(inputs, Fract(u + step), v) - Noise(inputs, Fract(u - step + 1.0f), v)) / (2 * step);
        const float dy =
            (Noise(inputs, u, Fract(v + step)) - Noise(inputs, u, Fract(v - step + 1.0f))) / (2 * step);
        // Slopes in the unit square are steep: a tenth of them tilts the normal.
        const float nx = -dx * 0.1f, ny = -dy * 0.1f;
        const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
        return {nx / length * 0.5f + 0.5f, ny / length * 0.5f + 0.5f, 1.0f / length * 0.5f + 0.5f, height};
    }
    case kSubstancePatternImage:
    {
        if (inputs.image.empty())
            return inputs.colorA;
        const uint32_t x = std::min(uint32_t(Clamp01(u) * float(inputs.imageWidth)), inputs.imageWidth - 1);
        // Image inputs arrive top row first; v runs up from the bottom.
        const uint32_t row =
            std::min(uint32_t(Clamp01(v) * float(inputs.imageHeight)), inputs.imageHeight - 1);
        const Color& p = inputs.image[size_t(inputs.imageHeight - 1 - row) * inputs.imageWidth + x];
        return {p.r * inputs.colorB.r, p.g * inputs.colorB.g, p.b * inputs.colorB.b, p.a * inputs.colorB.a};
    }
    default:
        return inputs.colorA;
    }
}

Level Downsample(const Level& level)
{
    Level next;
    next.width = std::max(level.width / 2, 1u);
    next.height = std::max(level.height / 2, 1u);
    next.channels.assign(size_t(next.width) * next.height * 4, 0.0f);
    const uint32_t sx = level.width / next.width, sy = level.height / next.height;
    for (uint32_t y = 0; y < next.height; ++y)
        for (uint32_t x = 0; x < next.width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                float sum = 0.0f;
                for (uint32_t j = 0; j < sy; ++j)
                    for (uint32_t i = 0; i < sx; ++i)
                        sum +=
                            level.channels[((size_t(y) * sy + j) * level.width + x * sx + i) * 4 + size_t(c)];
                next.channels[(size_t(y) * next.width + x) * 4 + size_t(c)] = sum / float(sx * sy);
            }
    return next;
}

bool CanEncode(uint8_t format)
{
    return format == kSubstancePixelRGBA || format == kSubstancePixelRGB || format == kSubstancePixelL ||
           format == kSubstancePixelRGBA16 || format == kSubstancePixelRGB16 ||
           format == kSubstancePixelPVRTC4;
}

uint32_t EncodedLevelSize(uint8_t format, uint32_t width, uint32_t height)
{
    return CanEncode(format) ? substanceImageSize(format, width, height, 1) : 0;
}

namespace
{
uint8_t ToByte(float x)
{
    return uint8_t(Clamp01(x) * 255.0f + 0.5f);
}

// The PVRTC block order: the smaller block count's coordinate bits interleaved (y at the even
// places, x at the odd ones), the larger coordinate's remaining bits above them.
uint32_t TwiddledBlock(uint32_t bx, uint32_t by, uint32_t xBlocks, uint32_t yBlocks)
{
    uint32_t pairs = 0;
    while ((2u << pairs) <= std::min(xBlocks, yBlocks))
        ++pairs;
    uint32_t index = 0;
    for (uint32_t i = 0; i < pairs; ++i)
        index |= ((by >> i) & 1u) << (2 * i) | ((bx >> i) & 1u) << (2 * i + 1);
    if (xBlocks > yBlocks)
        index |= (bx >> pairs) << (2 * pairs);
    else if (yBlocks > xBlocks)
        index |= (by >> pairs) << (2 * pairs);
    return index;
}

int32_t Expand4(uint32_t x)
{
    return int32_t((x << 1) | (x >> 3));
}

// A block colour in the decoder's units: red, green, blue in 5 bits, alpha in 4.
void UnpackColor(uint32_t c, bool isColorA, int32_t out[4])
{
    if ((c & 0x8000) != 0)
    {
        out[0] = int32_t((c >> 10) & 0x1f);
        out[1] = int32_t((c >> 5) & 0x1f);
        out[2] = isColorA ? Expand4((c >> 1) & 0xf) : int32_t(c & 0x1f);
        out[3] = 15;
        return;
    }
    out[3] = int32_t(((c >> 12) & 7) << 1);
    out[0] = Expand4((c >> 8) & 0xf);
    out[1] = Expand4((c >> 4) & 0xf);
    out[2] = isColorA ? int32_t((((c >> 1) & 7) << 2) | (((c >> 1) & 7) >> 1)) : Expand4(c & 0xf);
}

uint32_t PackColor(const float rgba[4], bool opaque, bool isColorA)
{
    const auto q = [](float x, int bits)
    { return uint32_t(std::lround(Clamp01(x) * float((1 << bits) - 1))); };
    if (opaque)
        return 0x8000u | q(rgba[0], 5) << 10 | q(rgba[1], 5) << 5 |
               (isColorA ? q(rgba[2], 4) << 1 : q(rgba[2], 5));
    return q(rgba[3], 3) << 12 | q(rgba[0], 4) << 8 | q(rgba[1], 4) << 4 |
           (isColorA ? q(rgba[2], 3) << 1 : q(rgba[2], 4));
}

void EncodePVRTC(const Level& level, std::vector<uint8_t>& out)
{
    // The stored image is at least 8 x 8; smaller levels repeat.
    const uint32_t width = std::max(level.width, 8u), height = std::max(level.height, 8u);
    const uint32_t xBlocks = width / 4, yBlocks = height / 4;
    const auto pixel = [&level](uint32_t x, uint32_t y, int c)
    { return level.channels[(size_t(y % level.height) * level.width + x % level.width) * 4 + size_t(c)]; };

    // Colours A and B of each block: the darkest and brightest of the 8 x 8 pixels around its
    // centre, which the decoder spreads over.
    std::vector<uint32_t> colors(size_t(xBlocks) * yBlocks);
    for (uint32_t by = 0; by < yBlocks; ++by)
        for (uint32_t bx = 0; bx < xBlocks; ++bx)
        {
            float lo[4] = {1, 1, 1, 1}, hi[4] = {0, 0, 0, 0};
            for (uint32_t j = 0; j < 8; ++j)
                for (uint32_t i = 0; i < 8; ++i)
                {
                    const uint32_t x = (bx * 4 + width - 2 + i) % width,
                                   y = (by * 4 + height - 2 + j) % height;
                    for (int c = 0; c < 4; ++c)
                    {
                        lo[c] = std::min(lo[c], Clamp01(pixel(x, y, c)));
                        hi[c] = std::max(hi[c], Clamp01(pixel(x, y, c)));
                    }
                }
            const bool opaque = lo[3] >= 0.97f;
            colors[size_t(by) * xBlocks + bx] = PackColor(lo, opaque, true) | PackColor(hi, opaque, false)
                                                                                  << 16;
        }

    const size_t start = out.size();
    out.resize(start + size_t(xBlocks) * yBlocks * 8, 0);
    static constexpr int32_t kWeights[4] = {0, 3, 5, 8};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            // The decoder's bilinear colours A and B at this pixel.
            const uint32_t bx = ((x + width - 2) % width) / 4, by = ((y + height - 2) % height) / 4;
            const uint32_t bx1 = (bx + 1) % xBlocks, by1 = (by + 1) % yBlocks;
            const int32_t a = int32_t((x + 2) % 4), b = int32_t((y + 2) % 4);
            const uint32_t corners[4] = {
                colors[size_t(by) * xBlocks + bx], colors[size_t(by) * xBlocks + bx1],
                colors[size_t(by1) * xBlocks + bx], colors[size_t(by1) * xBlocks + bx1]};
            int32_t ends[2][4];
            for (int e = 0; e < 2; ++e)
            {
                int32_t unpacked[4][4];
                for (int k = 0; k < 4; ++k)
                    UnpackColor(e == 0 ? corners[k] & 0xffff : corners[k] >> 16, e == 0, unpacked[k]);
                for (int c = 0; c < 4; ++c)
                {
                    const int32_t top = 4 * unpacked[0][c] + a * (unpacked[1][c] - unpacked[0][c]);
                    const int32_t bottom = 4 * unpacked[2][c] + a * (unpacked[3][c] - unpacked[2][c]);
                    int32_t t = 4 * top + b * (bottom - top);
                    if (c == 3)
                        ends[e][c] = t + (t >> 4);
                    else
                    {
                        t >>= 1;
                        ends[e][c] = t + (t >> 5);
                    }
                }
            }
            int32_t best = 0;
            int64_t bestError = INT64_MAX;
            for (int32_t m = 0; m < 4; ++m)
            {
                int64_t error = 0;
                for (int c = 0; c < 4; ++c)
                {
                    const int32_t decoded = (ends[0][c] * 8 + (ends[1][c] - ends[0][c]) * kWeights[m]) >> 3;
                    const int32_t d = decoded - int32_t(ToByte(pixel(x, y, c)));
                    error += int64_t(d) * d;
                }
                if (error < bestError)
                {
                    bestError = error;
                    best = m;
                }
            }
            uint8_t* block = &out[start + size_t(TwiddledBlock(x / 4, y / 4, xBlocks, yBlocks)) * 8];
            uint32_t modulation = 0;
            std::memcpy(&modulation, block, 4);
            modulation |= uint32_t(best) << (2 * (4 * (y % 4) + x % 4));
            std::memcpy(block, &modulation, 4);
            const uint32_t color = colors[size_t(y / 4) * xBlocks + x / 4];
            std::memcpy(block + 4, &color, 4);
        }
}
} // namespace

bool EncodeLevel(uint8_t format, const Level& level, std::vector<uint8_t>& out)
{
    const size_t pixels = size_t(level.width) * level.height;
    switch (format)
    {
    case kSubstancePixelRGBA:
    case kSubstancePixelRGB:
    case kSubstancePixelL:
    {
        const int channels = format == kSubstancePixelRGBA ? 4 : format == kSubstancePixelRGB ? 3 : 1;
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < channels; ++c)
                out.push_back(ToByte(level.channels[p * 4 + size_t(c)]));
        return true;
    }
    case kSubstancePixelRGBA16:
    case kSubstancePixelRGB16:
    {
        const int channels = format == kSubstancePixelRGBA16 ? 4 : 3;
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < channels; ++c)
            {
                const uint16_t value = uint16_t(Clamp01(level.channels[p * 4 + size_t(c)]) * 65535.0f + 0.5f);
                out.push_back(uint8_t(value & 0xff));
                out.push_back(uint8_t(value >> 8));
            }
        return true;
    }
    case kSubstancePixelPVRTC4:
        EncodePVRTC(level, out);
        return true;
    default:
        return false;
    }
}

uint32_t ImagePixelBytes(uint8_t format)
{
    switch (format)
    {
    case kSubstancePixelRGBA:
        return 4;
    case kSubstancePixelRGB:
        return 3;
    case kSubstancePixelL:
        return 1;
    case kSubstancePixelRGBA16:
        return 8;
    case kSubstancePixelRGB16:
        return 6;
    default:
        return 0;
    }
}

Color ReadImagePixel(uint8_t format, const uint8_t* pixels, size_t index)
{
    const uint8_t* p = pixels + index * ImagePixelBytes(format);
    const auto wide = [p](int c)
    { return float(uint32_t(p[2 * c]) | uint32_t(p[2 * c + 1]) << 8) / 65535.0f; };
    switch (format)
    {
    case kSubstancePixelRGBA:
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    case kSubstancePixelRGB:
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    case kSubstancePixelL:
        return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1.0f};
    case kSubstancePixelRGBA16:
        return {wide(0), wide(1), wide(2), wide(3)};
    case kSubstancePixelRGB16:
        return {wide(0), wide(1), wide(2), 1.0f};
    default:
        return {};
    }
}
} // namespace TexGen
