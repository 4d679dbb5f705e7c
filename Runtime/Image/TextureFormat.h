#pragma once
// Texture format numbers shared by serialized textures, the scripting enum, the graphics
// devices and every CPU image operation, and the size rules of each format.

#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6, // four 32-bit floats A, R, G, B
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlphaLum16 = 9, // 16 bits per pixel without a pixel layout
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRGBAHalf = 17, // four 16-bit half floats R, G, B, A
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatATF_RGB_DXT1 = 38,
    kTexFormatATF_RGBA_JPG = 39,
    kTexFormatATF_RGB_JPG = 40,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatTotalCount = 60 // size of the per-format tables; valid numbers are below it
};

// Bytes per pixel of a plain format; 0 for compressed, invalid or out-of-table numbers.
int32_t GetBytesFromTextureFormat(int32_t format);
int32_t GetRowBytesFromWidthAndFormat(int32_t width, int32_t format);

[[nodiscard]] bool IsValidTextureFormat(int32_t format);
[[nodiscard]] bool IsCompressedTextureFormat(int32_t format);
// Formats with a pixel layout; only these back an image with pixels.
[[nodiscard]] bool IsPlainTextureFormat(int32_t format);

// The multiple to which a texture's device size is rounded (4 for 4x4-block formats).
int32_t GetTextureFormatBlockSize(int32_t format);
// The smallest edge a mip level of the format is given.
int32_t GetMinimumMipSizeForFormat(int32_t format);

// Bytes of one image of the format (64 bits: no size a texture accepts overflows).
uint64_t CalculateImageSize(int32_t width, int32_t height, int32_t format);
// As CalculateImageSize, with 24-bit formats counted as 32-bit (the device expands them).
uint64_t CalculateImageSizeForUpload(int32_t width, int32_t height, int32_t format);
// Bytes of the first mipCount levels of a mip chain; also the byte offset of level mipCount.
uint64_t CalculateImageSizeForMips(int32_t width, int32_t height, int32_t format, int32_t mipCount);
// Bytes of the full mip chain.
uint64_t CalculateImageMipMapSize(int32_t width, int32_t height, int32_t format);
// 1 + index of the highest set bit of the largest edge (256 x 64 has 9 levels).
int32_t CalculateMipMapCount3D(int32_t width, int32_t height, int32_t depth);

// Render-texture format helpers (render-texture formats are numbered on their own).
[[nodiscard]] bool IsDepthRenderTextureFormat(int32_t renderTextureFormat);
[[nodiscard]] bool IsFilterRestrictedRenderTextureFormat(int32_t renderTextureFormat);
