// Texture2D on the device: sizes the device accepts, stretched and padded copies for
// sizes it does not, and extraction of scaled copies of the pixels.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
// Usage value of textures whose main copy is the padded picture.
constexpr int kLightmapFormatPaddedOnly = 6;

int32_t RoundUp(int32_t value, int32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

void Texture2D::UploadTexture(bool dontUseSubImage)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;

    const TextureUploadData own{m_TexData, m_Width, m_Height, m_TextureFormat, m_CompleteImageSize};
    TextureUploadData main = own;
    TextureUploadData padded = own;
    if (!PrepareUploadData(main, padded))
    {
        FreeUploadBuffers(main, padded);
        return;
    }

    if (m_LightmapFormat == kLightmapFormatPaddedOnly)
    {
        m_GLWidth = main.width;
        m_GLHeight = main.height;
        SetTexelSize(1.0f / static_cast<float>(m_GLWidth), 1.0f / static_cast<float>(m_GLHeight));
    }
    const int colorSpace = GetActiveTextureColorSpace();
    const auto baseLevel = [](int mipCount)
    { return std::max(0, std::min(GetMasterTextureLimit(), mipCount - 1)); };

    bool create = dontUseSubImage || !m_Uploaded;
    const int mainMips = UploadMipCount(main);
    UploadRecord(m_TexID, main, mainMips, create ? 1 : 0, baseLevel(mainMips), colorSpace);
    m_Uploaded = true;

    if ((m_Width != m_GLWidth || m_Height != m_GLHeight) && m_LightmapFormat != kLightmapFormatPaddedOnly)
    {
        create = dontUseSubImage || !m_PaddedUploaded;
        m_PaddedUploaded = true;
        const int paddedMips = UploadMipCount(padded);
        UploadRecord(GetTextureID(), padded, paddedMips, create ? 1 : 0, baseLevel(paddedMips), colorSpace);
    }

    FreeUploadBuffers(main, padded);
    DropPixelsIfNotReadable();
}

void Texture2D::FreeUploadBuffers(const TextureUploadData& main, const TextureUploadData& padded) const
{
    for (const TextureUploadData* record : {&main, &padded})
    {
        if (record->data != m_TexData)
            FreeTextureData(record->data);
    }
}

void Texture2D::UploadRecord(TextureID texture, const TextureUploadData& record, int mipCount, int createFlag,
                             int baseLevel, int colorSpace)
{
    const int uploadFlags = createFlag | ((m_InitFlags & kTextureInitDeviceFlag) != 0 ? 2 : 0);
    GetGfxDevice().UploadTexture2D(texture, GetDimension(), record.data, record.imageSize, record.width,
                                   record.height, record.format, mipCount, uploadFlags, baseLevel,
                                   m_LightmapFormat, colorSpace);
    m_TextureSettings.Apply(texture, GetDimension(), m_MipMap, colorSpace);
}

bool Texture2D::PrepareUploadData(TextureUploadData& main, TextureUploadData& padded)
{
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    const int32_t block = std::max(1, GetTextureFormatBlockSize(m_TextureFormat));
    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsNPOTUploadAllowed()))
    {
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
        return true;
    }
    const bool paddedOnly = m_LightmapFormat == kLightmapFormatPaddedOnly;
    if ((!paddedOnly &&
         !AllocateUploadBuffer(main, IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32
                                                                                : m_TextureFormat)) ||
        !AllocateUploadBuffer(padded, m_TextureFormat))
        return false;
    const int mainLevels = UploadMipCount(main);
    const int paddedLevels = UploadMipCount(padded);
    for (int image = 0; image < m_ImageCount; ++image)
    {
        for (int level = 0; level < std::max(mainLevels, paddedLevels); ++level)
        {
            if (!paddedOnly && level < mainLevels)
                FillUploadMip(main, image, level, false);
            if (level < paddedLevels)
                FillUploadMip(padded, image, level, true);
        }
    }
    if (paddedOnly)
    {
        main = padded;
        padded = TextureUploadData{m_TexData, m_Width, m_Height, m_TextureFormat, m_CompleteImageSize};
    }
    return true;
}

int Texture2D::UploadMipCount(const TextureUploadData& record) const
{
    // A 6 x 6 DXT1 texture is 8 x 8 on the device (four levels), its RGBA32 copy 6 x 6 (three).
    const int device = GetGLMipmapCount();
    return m_MipMap ? std::min(device, CalculateMipMapCount3D(record.width, record.height, 1)) : device;
}

bool Texture2D::AllocateUploadBuffer(TextureUploadData& record, int32_t format) const
{
    const int32_t width = GetGLTextureSize(m_Width, m_MipMap, format);
    const int32_t height = GetGLTextureSize(m_Height, m_MipMap, format);
    const uint64_t imageSize = m_MipMap ? CalculateImageMipMapSize(width, height, format)
                                        : CalculateImageSize(width, height, format);
    // The device takes a buffer's size as an int: a device-sized copy past that is not made.
    if (imageSize * uint64_t(std::max(0, m_ImageCount)) > uint64_t(INT32_MAX))
    {
        ErrorStringObject("Texture is too large to be uploaded at its device size", GetInstanceID());
        return false;
    }
    record.format = format;
    record.width = width;
    record.height = height;
    record.imageSize = static_cast<int32_t>(imageSize);
    record.data = AllocateTextureData(size_t(imageSize) * size_t(m_ImageCount), format, false);
    return record.data != nullptr;
}

void Texture2D::FillUploadMip(const TextureUploadData& record, int imageIndex, int level, bool padded) const
{
    if (record.width == 0 || record.height == 0 || record.data == nullptr)
        return;
    uint8_t* destination = record.data + size_t(imageIndex) * record.imageSize +
                           CalculateImageSizeForMips(record.width, record.height, record.format, level);
    const int32_t width = std::max(1, record.width >> level);
    const int32_t height = std::max(1, record.height >> level);
    if (padded && IsCompressedTextureFormat(record.format))
    {
        CopyCompressedMipPadded(destination, width, height, imageIndex);
        return;
    }
    const ImageReference target(width, height, width * GetBytesFromTextureFormat(record.format),
                                record.format, destination);
    if (!ExtractImageInternal(target, !padded, imageIndex))
        ErrorStringObject("A level of the texture could not be copied for its upload", GetInstanceID());
}

bool Texture2D::ExtractImage(ImageReference* image, int imageIndex) const
{
    return image != nullptr && ExtractImageInternal(*image, true, imageIndex);
}

bool Texture2D::ExtractImageInternal(const ImageReference& destination, bool scaled, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const int32_t level =
        std::min(CalculateMipLevelForSize(m_Width, m_Height, destination.GetWidth(), destination.GetHeight()),
                 CountMipmaps() - 1);
    const int32_t width = std::max(1, m_Width >> level);
    const int32_t height = std::max(1, m_Height >> level);
    const size_t offset = CalculateImageSizeForMips(m_Width, m_Height, m_TextureFormat, level);
    const uint8_t* source = GetRawImageData(imageIndex) + offset;

    ImageReference target = destination;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        const int32_t minimum = std::max(1, GetMinimumMipSizeForFormat(m_TextureFormat));
        const int32_t decodeWidth = RoundUp(std::max(width, minimum), 4);
        const int32_t decodeHeight = RoundUp(std::max(height, minimum), 4);
        Image decoded(decodeWidth, decodeHeight, kTexFormatRGBA32);
        const size_t available =
            offset < size_t(m_CompleteImageSize) ? size_t(m_CompleteImageSize) - offset : 0;
        if (!DecodedOrLogged(DecompressPVRTCImage(m_TextureFormat, std::max(width, minimum),
                                                  std::max(height, minimum), 0, source, available,
                                                  decodeWidth, decodeHeight, decoded.GetImageData()),
                             m_TextureFormat))
            return false;
        const ImageReference clipped = decoded.ClipImage(0, 0, width, height);
        target.BlitImage(clipped, scaled ? 2 : 0);
    }
    else
    {
        const ImageReference plain(width, height, width * GetBytesFromTextureFormat(m_TextureFormat),
                                   m_TextureFormat, const_cast<uint8_t*>(source));
        target.BlitImage(plain, scaled ? 2 : 0);
    }
    if (!scaled)
        PadImageEdges(target, width, height);
    return true;
}

void Texture2D::CopyCompressedMipPadded(uint8_t* destination, int32_t width, int32_t height,
                                        int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture data can not be accessed", GetInstanceID());
        return;
    }
    const int32_t level =
        std::min(CalculateMipLevelForSize(m_Width, m_Height, width, height), CountMipmaps() - 1);
    const uint8_t* source =
        GetRawImageData(imageIndex) + CalculateImageSizeForMips(m_Width, m_Height, m_TextureFormat, level);
    (void)CopyCompressedBlocksPadded(m_TextureFormat, source, std::max(1, m_Width >> level),
                                     std::max(1, m_Height >> level), destination, width, height, true);
}
