// Reading and writing the pixels a readable Texture2D keeps in memory.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
const char* const kUnsupportedSetFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kUnsupportedGetFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Clamp into 0 .. size - 1, or wrap with a non-negative result; 0 on an empty axis.
int WrapCoordinate(int value, int size, bool clamp)
{
    if (size <= 0)
        return 0;
    if (clamp)
        return std::clamp(value, 0, size - 1);
    const int wrapped = value % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

// A channel that is not a number stores 0, as a colour's conversion to bytes gives it.
uint32_t ToChannel(float value, uint32_t maximum)
{
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return maximum;
    return static_cast<uint32_t>(value * static_cast<float>(maximum) + 0.5f);
}

// Floor as the sampler computes it: negative values round down through a bias just under 1.
// `value` comes back as the fraction past the floor. A position far from the texture (where a
// float holds whole numbers only, and the cast would leave int's range) is first brought near it:
// by whole repeats of `size`, or, clamped, to just outside the edge it lies beyond; a NaN, or an
// infinity repeated, samples the first texel.
int FloorCoordinate(float& value, int size, bool clamp)
{
    constexpr float kFar = 16777216.0f;
    if (std::isnan(value) || (std::isinf(value) && !clamp))
        value = 0.0f;
    else if (!(std::fabs(value) < kFar))
        value = clamp || size <= 0 ? (value > 0.0f ? float(std::max(size, 0)) : -1.0f)
                                   : std::fmod(value, float(size));
    const int floor = value >= 0.0f ? static_cast<int>(value) : static_cast<int>(value - 0.99999994f);
    value -= static_cast<float>(floor);
    return floor;
}

bool IsDXTFormat(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

bool ReadsAsColor(int format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGRA32;
}

ColorRGBAf ReadTexel(const uint8_t* data, int width, int format, int x, int y)
{
    const int bytes = GetBytesFromTextureFormat(format);
    const uint8_t* p = data + (size_t(y) * width + x) * bytes;
    const auto c = [](uint8_t v) { return static_cast<float>(v) / 255.0f; };
    switch (format)
    {
    case kTexFormatAlpha8:
        return {1.0f, 1.0f, 1.0f, c(p[0])};
    case kTexFormatRGB24:
        return {c(p[0]), c(p[1]), c(p[2]), 1.0f};
    case kTexFormatRGBA32:
        return {c(p[0]), c(p[1]), c(p[2]), c(p[3])};
    case kTexFormatARGB32:
        return {c(p[1]), c(p[2]), c(p[3]), c(p[0])};
    default: // kTexFormatBGRA32
        return {c(p[2]), c(p[1]), c(p[0]), c(p[3])};
    }
}

ColorRGBAf Lerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    return {a.r * (1.0f - t) + b.r * t, a.g * (1.0f - t) + b.g * t, a.b * (1.0f - t) + b.b * t,
            a.a * (1.0f - t) + b.a * t};
}

bool CheckImageIndex(int imageIndex, int imageCount, const char* operation, int instanceId)
{
    if (imageIndex >= 0 && imageIndex < imageCount)
        return true;
    ErrorStringObject(std::string(operation) + " called on an undefined image (valid values are 0 - " +
                          std::to_string(imageCount - 1),
                      instanceId);
    return false;
}
} // namespace

void SetImagePixel(const ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    x = WrapCoordinate(x, image.GetWidth(), clamp);
    y = WrapCoordinate(y, image.GetHeight(), clamp);
    const int format = image.GetFormat();
    uint8_t* p = image.GetRowPtr(y) + size_t(x) * GetBytesFromTextureFormat(format);
    const uint8_t r = static_cast<uint8_t>(ToChannel(color.r, 255));
    const uint8_t g = static_cast<uint8_t>(ToChannel(color.g, 255));
    const uint8_t b = static_cast<uint8_t>(ToChannel(color.b, 255));
    const uint8_t a = static_cast<uint8_t>(ToChannel(color.a, 255));
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = a;
        break;
    case kTexFormatRGB24:
        p[0] = r, p[1] = g, p[2] = b;
        break;
    case kTexFormatRGBA32:
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        break;
    case kTexFormatARGB32:
        p[0] = a, p[1] = r, p[2] = g, p[3] = b;
        break;
    case kTexFormatRGB565:
    {
        const uint16_t word = static_cast<uint16_t>(ToChannel(color.r, 31) << 11 |
                                                    ToChannel(color.g, 63) << 5 | ToChannel(color.b, 31));
        std::memcpy(p, &word, 2);
        break;
    }
    default:
        ErrorString(kUnsupportedSetFormat);
        break;
    }
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u,
                                 float v)
{
    if (IsDXTFormat(format))
        return kWhite; // no CPU decoder for these: every texel reads as white
    if (!ReadsAsColor(format))
    {
        ErrorString(kUnsupportedGetFormat);
        return kWhite;
    }
    float fx = static_cast<float>(width) * u;
    float fy = static_cast<float>(height) * v;
    const int ix = FloorCoordinate(fx, width, clamp);
    const int iy = FloorCoordinate(fy, height, clamp);
    const int x0 = WrapCoordinate(ix, width, clamp), x1 = WrapCoordinate(ix + 1, width, clamp);
    const int y0 = WrapCoordinate(iy, height, clamp), y1 = WrapCoordinate(iy + 1, height, clamp);
    const ColorRGBAf bottom =
        Lerp(ReadTexel(data, width, format, x0, y0), ReadTexel(data, width, format, x1, y0), fx);
    const ColorRGBAf top =
        Lerp(ReadTexel(data, width, format, x0, y1), ReadTexel(data, width, format, x1, y1), fx);
    return Lerp(bottom, top, fy);
}

bool Texture2D::GetImageReferenceForMip(int imageIndex, int mipLevel, ImageReference* out) const
{
    if (m_TexData == nullptr || IsCompressedTextureFormat(m_TextureFormat))
        return false;
    const int32_t width = std::max(1, m_Width >> mipLevel);
    const int32_t height = std::max(1, m_Height >> mipLevel);
    uint8_t* data = m_TexData + size_t(imageIndex) * m_CompleteImageSize +
                    CalculateImageSizeForMips(m_Width, m_Height, m_TextureFormat, mipLevel);
    out->Init(width, height, width * GetBytesFromTextureFormat(m_TextureFormat), m_TextureFormat, data);
    return !out->IsEmpty();
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckReadable() || !CheckImageIndex(imageIndex, m_ImageCount, "SetPixel", GetInstanceID()))
        return;
    ImageReference image;
    if (!GetImageReferenceForMip(imageIndex, 0, &image))
    {
        ErrorStringObject(kUnsupportedSetFormat, GetInstanceID());
        return;
    }
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode != 0, color);
}

ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (!CheckReadable() || !CheckImageIndex(imageIndex, m_ImageCount, "GetPixel", GetInstanceID()))
        return kWhite;
    // The texel's own position: u, v at the texel's corner sample exactly that texel.
    const bool clamp = m_TextureSettings.m_WrapMode != 0;
    const int tx = WrapCoordinate(x, m_Width, clamp);
    const int ty = WrapCoordinate(y, m_Height, clamp);
    if (IsDXTFormat(m_TextureFormat))
        return kWhite;
    if (!ReadsAsColor(m_TextureFormat))
    {
        ErrorStringObject(kUnsupportedGetFormat, GetInstanceID());
        return kWhite;
    }
    return ReadTexel(GetRawImageData(imageIndex), m_Width, m_TextureFormat, tx, ty);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckReadable() || !CheckImageIndex(imageIndex, m_ImageCount, "GetPixelBilinear", GetInstanceID()))
        return kWhite;
    return GetImagePixelBilinear(GetRawImageData(imageIndex), m_Width, m_Height, m_TextureFormat,
                                 m_TextureSettings.m_WrapMode != 0, u, v);
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* destination) const
{
    if (m_TexData == nullptr)
        return false;
    ImageReference level;
    if (GetImageReferenceForMip(0, mipLevel, &level))
    {
        ImageReference target(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32,
                              destination);
        target.BlitImage(level, 0);
        return true;
    }
    if (!IsCompressedTextureFormat(m_TextureFormat))
        return false;

    const int32_t minimum = std::max(1, GetMinimumMipSizeForFormat(m_TextureFormat));
    const int32_t width = std::max(m_Width >> mipLevel, minimum);
    const int32_t height = std::max(m_Height >> mipLevel, minimum);
    const size_t offset = CalculateImageSizeForMips(m_Width, m_Height, m_TextureFormat, mipLevel);
    if (offset >= size_t(m_CompleteImageSize))
        return false;
    const uint8_t* source = m_TexData + offset;
    const size_t available = size_t(m_CompleteImageSize) - offset;
    auto* bytes = reinterpret_cast<uint8_t*>(destination);
    if (width % minimum == 0 && height % minimum == 0)
        return DecodedOrLogged(
            DecompressPVRTCImage(m_TextureFormat, width, height, 0, source, available, width, height, bytes),
            m_TextureFormat);

    const int32_t roundedWidth = (width + minimum - 1) / minimum * minimum;
    const int32_t roundedHeight = (height + minimum - 1) / minimum * minimum;
    Image decoded(roundedWidth, roundedHeight, kTexFormatRGBA32);
    if (!DecodedOrLogged(DecompressPVRTCImage(m_TextureFormat, roundedWidth, roundedHeight, 0, source,
                                              available, roundedWidth, roundedHeight, decoded.GetImageData()),
                         m_TextureFormat))
        return false;
    ImageReference target(width, height, width * 4, kTexFormatRGBA32, bytes);
    target.BlitImage(decoded.ClipImage(0, 0, width, height), 0);
    return true;
}
