#include "Runtime/Image/TextureFormat.h"

#include <algorithm>

namespace
{
// Bytes per pixel, indexed by format number; compressed and unused numbers hold 0.
const int32_t kBytesPerPixel[kTexFormatTotalCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
    0, 0, 0, 2, 4, 0, 0,  8, 0, 0, // 10-19
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 20-29
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 30-39
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 40-49
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 50-59
};

// Block edge of an ASTC format, 0 for every other format.
int32_t AstcBlockEdge(int32_t format)
{
    static const int32_t kEdges[6] = {4, 5, 6, 8, 10, 12};
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGB_12x12)
        return kEdges[format - kTexFormatASTC_RGB_4x4];
    if (format >= kTexFormatASTC_RGBA_4x4 && format <= kTexFormatASTC_RGBA_12x12)
        return kEdges[format - kTexFormatASTC_RGBA_4x4];
    return 0;
}

bool IsFourByFourBlockFormat(int32_t format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatETC_RGB4 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatEAC_R && format <= kTexFormatETC2_RGBA8);
}
} // namespace

int32_t GetBytesFromTextureFormat(int32_t format)
{
    if (format < 0 || format >= kTexFormatTotalCount)
        return 0;
    return kBytesPerPixel[format];
}

int32_t GetRowBytesFromWidthAndFormat(int32_t width, int32_t format)
{
    return width * GetBytesFromTextureFormat(format);
}

bool IsValidTextureFormat(int32_t format)
{
    return (format >= 1 && format <= 14) || format == 17 || (format >= 30 && format <= 36) ||
           (format >= 38 && format <= 59);
}

bool IsCompressedTextureFormat(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

bool IsPlainTextureFormat(int32_t format)
{
    return (format >= 1 && format <= 8) || format == 13 || format == 14 || format == 17;
}

int32_t GetTextureFormatBlockSize(int32_t format)
{
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

int32_t GetMinimumMipSizeForFormat(int32_t format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

uint64_t CalculateImageSize(int32_t width, int32_t height, int32_t format)
{
    if (width < 0 || height < 0)
        return 0;
    const uint64_t w = uint64_t(width);
    const uint64_t h = uint64_t(height);
    const uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return blocks * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max<uint64_t>(h, 8) * 2 * std::max<uint64_t>(w, 16) + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max<uint64_t>(h, 8) * 4 * std::max<uint64_t>(w, 8) + 7) / 8;
    // 4 bits per pixel, not rounded up to whole blocks.
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return (std::max<uint64_t>(h, 4) * 4 * std::max<uint64_t>(w, 4) + 7) / 8;
    // 8 bits per pixel.
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        return (std::max<uint64_t>(h, 4) * 8 * std::max<uint64_t>(w, 4) + 7) / 8;
    case kTexFormatATF_RGB_DXT1:
    case kTexFormatATF_RGBA_JPG:
    case kTexFormatATF_RGB_JPG:
        return 0;
    default:
        break;
    }
    if (const uint64_t k = uint64_t(AstcBlockEdge(format)))
        return ((w + k - 1) / k) * ((h + k - 1) / k) * 16;
    return h * w * uint64_t(GetBytesFromTextureFormat(format));
}

uint64_t CalculateImageSizeForUpload(int32_t width, int32_t height, int32_t format)
{
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return CalculateImageSize(width, height, format);
}

uint64_t CalculateImageSizeForMips(int32_t width, int32_t height, int32_t format, int32_t mipCount)
{
    if (width == 0 || height == 0 || mipCount <= 0)
        return 0;
    uint64_t size = 0;
    for (int32_t i = 0; i < mipCount; ++i)
    {
        // Past bit 31 every edge is 1; avoid shifting by the type's width.
        const int32_t w = i < 31 ? std::max(1, width >> i) : 1;
        const int32_t h = i < 31 ? std::max(1, height >> i) : 1;
        size += CalculateImageSize(w, h, format);
    }
    return size;
}

uint64_t CalculateImageMipMapSize(int32_t width, int32_t height, int32_t format)
{
    return CalculateImageSizeForMips(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int32_t CalculateMipMapCount3D(int32_t width, int32_t height, int32_t depth)
{
    uint32_t largest = uint32_t(std::max(std::max(width, height), std::max(depth, 1)));
    int32_t count = 0;
    while (largest)
    {
        ++count;
        largest >>= 1;
    }
    return std::max(count, 1);
}

bool IsDepthRenderTextureFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool IsFilterRestrictedRenderTextureFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 2 || renderTextureFormat == 3 ||
           renderTextureFormat == 13 || renderTextureFormat == 15;
}
