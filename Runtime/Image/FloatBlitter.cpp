// The floating-point side of the blitter: conversions between 8-bit integer layouts and the
// float and half layouts, between float and half, and bilinear scaling of RGBA float images.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char* const kDifferentFormats =
    "Bilinear floating-point blitter is not supported for different pixel formats";

// Channel order of the offset arrays below.
enum
{
    kR = 0,
    kG = 1,
    kB = 2,
    kA = 3
};

uint8_t* RowAt(void* data, int32_t rowBytes, int32_t row)
{
    return static_cast<uint8_t*>(data) + ptrdiff_t(rowBytes) * row;
}

// Byte offsets of each channel inside a pixel, -1 for a channel the layout lacks.
struct ChannelOffsets
{
    int32_t offset[4];
};

// Float and half layouts: a channel's mask bit is its element index.
ChannelOffsets FloatOffsets(const PixelFormatDescriptor& format)
{
    const int32_t element = format.IsHalf() ? 2 : 4;
    const uint32_t masks[4] = {format.redMask, format.greenMask, format.blueMask, format.alphaMask};
    ChannelOffsets offsets;
    for (int c = 0; c < 4; ++c)
        offsets.offset[c] = masks[c] ? __builtin_ctz(masks[c]) * element : -1;
    return offsets;
}

// Direct 8-bit layouts: one byte per channel at offset (top bit / 8).
ChannelOffsets ByteOffsets(const PixelFormatDescriptor& format)
{
    const uint8_t tops[4] = {format.topBits[kChannelRed], format.topBits[kChannelGreen],
                             format.topBits[kChannelBlue], format.topBits[kChannelAlpha]};
    const uint32_t masks[4] = {format.redMask, format.greenMask, format.blueMask, format.alphaMask};
    ChannelOffsets offsets;
    for (int c = 0; c < 4; ++c)
        offsets.offset[c] = masks[c] ? tops[c] / 8 : -1;
    return offsets;
}

bool IsDirectByteLayout(const PixelFormatDescriptor& format)
{
    static const int32_t kDirect[4] = {kTexFormatBGRA32, kTexFormatARGB32, kTexFormatBGR24, kTexFormatRGB24};
    for (int32_t textureFormat : kDirect)
        if (PixelFormatDescriptor::Equals(format, GetPixelFormatDescriptor(textureFormat)))
            return true;
    return false;
}

float ReadFloatChannel(const uint8_t* pixel, int32_t offset, bool half)
{
    if (half)
    {
        uint16_t h;
        std::memcpy(&h, pixel + offset, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, pixel + offset, 4);
    return f;
}

void WriteFloatChannel(uint8_t* pixel, int32_t offset, bool half, float value)
{
    if (half)
    {
        const uint16_t h = FloatToHalf(value);
        std::memcpy(pixel + offset, &h, 2);
    }
    else
        std::memcpy(pixel + offset, &value, 4);
}

uint8_t FloatToByte(float v)
{
    if (std::isnan(v) || v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

// A surface that owns its pixels, for staging. Contents are not initialised; one pixel of slack
// follows the last row.
class BlitImageBuffer
{
public:
    BlitImageBuffer(int32_t width, int32_t height, const PixelFormatDescriptor& format)
    {
        const int32_t bytes = format.GetBytesPerPixel();
        const size_t size = size_t(bytes) + size_t(width) * size_t(bytes) * size_t(height);
        m_Pixels = ZEMRA_MALLOC(kMemNewDelete, size);
        PixelBlitter::InitSurface(m_Surface, width, height, width * bytes, format, m_Pixels);
    }
    ~BlitImageBuffer() { ZEMRA_FREE(kMemNewDelete, m_Pixels); }
    BlitImageBuffer(const BlitImageBuffer&) = delete;
    BlitImageBuffer& operator=(const BlitImageBuffer&) = delete;

    const BlitSurface& GetSurface() const { return m_Surface; }

private:
    BlitSurface m_Surface;
    void* m_Pixels;
};

// Walks the overlap of the two surfaces pixel by pixel and calls
// `convert(sourcePixel, destinationPixel, inOffset, outOffset)` for every channel the destination
// has; `inOffset` is negative where the source lacks that channel.
template <class ConvertChannel>
void ConvertChannels(const BlitSurface& destination, const BlitSurface& source, const ChannelOffsets& in,
                     const ChannelOffsets& out, ConvertChannel convert)
{
    const int32_t inBytes = source.format.GetBytesPerPixel();
    const int32_t outBytes = destination.format.GetBytesPerPixel();
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* s = RowAt(source.data, source.rowBytes, y);
        uint8_t* d = RowAt(destination.data, destination.rowBytes, y);
        for (int32_t x = 0; x < width; ++x, s += inBytes, d += outBytes)
            for (int c = 0; c < 4; ++c)
            {
                if (out.offset[c] < 0)
                    continue;
                convert(s, d, in.offset[c], out.offset[c]);
            }
    }
}

void BytesToFloats(const BlitSurface& destination, const BlitSurface& source)
{
    const bool half = destination.format.IsHalf();
    const float kInv255 = 1.0f / 255.0f;
    ConvertChannels(destination, source, ByteOffsets(source.format), FloatOffsets(destination.format),
                    [&](const uint8_t* s, uint8_t* d, int from, int to)
                    {
                        const uint8_t byte = from >= 0 ? s[from] : 255;
                        WriteFloatChannel(d, to, half, float(byte) * kInv255);
                    });
}

void FloatsToBytes(const BlitSurface& destination, const BlitSurface& source)
{
    const bool half = source.format.IsHalf();
    ConvertChannels(destination, source, FloatOffsets(source.format), ByteOffsets(destination.format),
                    [&](const uint8_t* s, uint8_t* d, int from, int to)
                    { d[to] = from >= 0 ? FloatToByte(ReadFloatChannel(s, from, half)) : 255; });
}
} // namespace

void PixelBlitter::ConvertToFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    if (IsDirectByteLayout(source.format))
    {
        BytesToFloats(destination, source);
        return;
    }
    BlitImageBuffer staging(source.width, source.height, GetPixelFormatDescriptor(kTexFormatBGRA32));
    Blit(staging.GetSurface(), source, kBlitModeNoScale);
    BytesToFloats(destination, staging.GetSurface());
}

void PixelBlitter::ConvertFromFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    if (IsDirectByteLayout(destination.format))
    {
        FloatsToBytes(destination, source);
        return;
    }
    BlitImageBuffer staging(destination.width, destination.height,
                            GetPixelFormatDescriptor(kTexFormatBGRA32));
    FloatsToBytes(staging.GetSurface(), source);
    Blit(destination, staging.GetSurface(), kBlitModeNoScale);
}

void PixelBlitter::ConvertFloatImage(const BlitSurface& destination, const BlitSurface& source)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    const bool inHalf = source.format.IsHalf();
    const bool outHalf = destination.format.IsHalf();
    ConvertChannels(destination, source, FloatOffsets(source.format), FloatOffsets(destination.format),
                    [&](const uint8_t* s, uint8_t* d, int from, int to)
                    {
                        if (from >= 0 && inHalf == outHalf)
                            std::memcpy(d + to, s + from, outHalf ? 2 : 4);
                        else
                            WriteFloatChannel(d, to, outHalf,
                                              from >= 0 ? ReadFloatChannel(s, from, inHalf) : 1.0f);
                    });
}

void PixelBlitter::BilinearFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (!PixelFormatDescriptor::Equals(destination.format, source.format))
    {
        ErrorString(kDifferentFormats);
        return;
    }
    if (source.format.GetBitsPerPixel() != 128)
    {
        ErrorString(kOnlyRGBAFloat);
        return;
    }
    if (destination.IsEmpty() || source.IsEmpty())
        return;

    // Starts and steps as the integer bilinear scaling: sample centres when shrinking, corners
    // aligned when enlarging.
    auto axis = [](int32_t s, int32_t d, int32_t& start, int32_t& step)
    {
        if (d < s)
        {
            step = (s << 16) / d;
            start = (step >> 1) - 0x8000;
        }
        else
        {
            step = ((s << 16) - 0x10000) / (d == 1 ? 1 : d - 1);
            start = 0;
        }
    };
    int32_t xStart, xStep, yStart, yStep;
    axis(source.width, destination.width, xStart, xStep);
    axis(source.height, destination.height, yStart, yStep);
    const float kInv65536 = 1.0f / 65536.0f;
    const int32_t last = source.width - 1;
    for (int32_t row = 0; row < destination.height; ++row)
    {
        const int32_t y = yStart + row * yStep;
        const int32_t sy = y >> 16;
        const float* src = reinterpret_cast<const float*>(RowAt(source.data, source.rowBytes, sy));
        const float* next = sy + 1 < source.height
                                ? reinterpret_cast<const float*>(RowAt(source.data, source.rowBytes, sy + 1))
                                : src;
        const float fy = float(y & 0xffff) * kInv65536;
        float* dst = reinterpret_cast<float*>(RowAt(destination.data, destination.rowBytes, row));
        uint32_t x = uint32_t(xStart);
        for (int32_t column = 0; column < destination.width; ++column, x += uint32_t(xStep))
        {
            const int32_t i = int32_t(x >> 16);
            const int32_t i1 = i < last ? i + 1 : i;
            const float fx = float(x & 0xffff) * kInv65536;
            for (int c = 0; c < 4; ++c)
            {
                const float top = src[i * 4 + c] * (1.0f - fx) + src[i1 * 4 + c] * fx;
                const float bottom = next[i * 4 + c] * (1.0f - fx) + next[i1 * 4 + c] * fx;
                dst[column * 4 + c] = (1.0f - fy) * top + fy * bottom;
            }
        }
    }
}

void PixelBlitter::BlitFloat(const BlitSurface& destination, const BlitSurface& source, int32_t mode)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    const bool scaling = (destination.width != source.width || destination.height != source.height) &&
                         (mode == kBlitModePoint || mode == kBlitModeBilinear);
    const bool sourceInteger = source.format.IsInteger();
    const bool destinationInteger = destination.format.IsInteger();

    if (sourceInteger && !destinationInteger)
    {
        if (!scaling)
            ConvertToFloat(destination, source);
        else if (destination.format.IsHalf())
            ErrorString(kOnlyRGBAFloat);
        else
        {
            BlitImageBuffer staging(source.width, source.height, destination.format);
            ConvertToFloat(staging.GetSurface(), source);
            BilinearFloat(destination, staging.GetSurface());
        }
        return;
    }
    if (!sourceInteger && destinationInteger)
    {
        if (!scaling)
            ConvertFromFloat(destination, source);
        else if (source.format.IsHalf())
            ErrorString(kOnlyRGBAFloat);
        else
        {
            BlitImageBuffer staging(destination.width, destination.height, source.format);
            BilinearFloat(staging.GetSurface(), source);
            ConvertFromFloat(destination, staging.GetSurface());
        }
        return;
    }
    if (!scaling)
        ConvertFloatImage(destination, source);
    else
        BilinearFloat(destination, source);
}
