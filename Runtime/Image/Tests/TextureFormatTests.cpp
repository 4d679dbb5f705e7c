#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct SizeCase
{
    int32_t width, height, format;
    uint32_t bytes;
};

TEST(TextureFormat, CalculateImageSizeFollowsEachFormatsRule)
{
    const SizeCase cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {5, 5, kTexFormatDXT5, 64},
        {5, 5, kTexFormatETC_RGB4, 13}, // bits per pixel, not whole blocks
        {1, 1, kTexFormatPVRTC_RGB2, 32},
        {1, 1, kTexFormatPVRTC_RGB4, 32},
        {32, 16, kTexFormatPVRTC_RGBA2, 128},
        {1, 1, kTexFormatETC2_RGBA8, 16},
        {5, 5, kTexFormatEAC_RG, 25},
        {13, 13, kTexFormatASTC_RGB_6x6, 144},
        {13, 13, kTexFormatASTC_RGBA_12x12, 64},
        {4, 4, kTexFormatATF_RGB_JPG, 0},
        {3, 2, kTexFormatRGB24, 18},
        {2, 2, kTexFormatARGBFloat, 64},
        {2, 2, kTexFormatRGBAHalf, 32},
        {4, 4, 15, 0},  // not a format
        {4, 4, 200, 0}, // outside the table
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;

    EXPECT_EQ(CalculateImageSizeForUpload(2, 2, kTexFormatRGB24), 16u);
    EXPECT_EQ(CalculateImageSizeForUpload(2, 2, kTexFormatBGR24), 16u);
    EXPECT_EQ(CalculateImageSizeForUpload(2, 2, kTexFormatRGB565), 8u);
}

TEST(TextureFormat, MipChainSizesAndCounts)
{
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, kTexFormatRGBA32), 84u);
    EXPECT_EQ(CalculateImageSizeForMips(4, 4, kTexFormatRGBA32, 2), 80u); // offset of level 2
    EXPECT_EQ(CalculateImageSizeForMips(4, 4, kTexFormatRGBA32, 0), 0u);
    EXPECT_EQ(CalculateImageSizeForMips(0, 4, kTexFormatRGBA32, 3), 0u);
    // DXT1 levels never drop below one block: 8x8 (32) + 4x4 (8) + 2x2 (8) + 1x1 (8).
    EXPECT_EQ(CalculateImageMipMapSize(8, 8, kTexFormatDXT1), 56u);
    EXPECT_EQ(CalculateImageMipMapSize(2, 8, kTexFormatAlpha8), 16u + 4 + 2 + 1);

    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(3, 3, 1), 2);
    EXPECT_EQ(CalculateMipMapCount3D(4, 4, 32), 6);
}

TEST(TextureFormat, FormatSets)
{
    std::vector<int32_t> valid, compressed, plain;
    for (int32_t f = -1; f <= 64; ++f)
    {
        if (IsValidTextureFormat(f))
            valid.push_back(f);
        if (IsCompressedTextureFormat(f))
            compressed.push_back(f);
        if (IsPlainTextureFormat(f))
            plain.push_back(f);
    }
    std::vector<int32_t> expectedValid;
    for (int32_t f = 1; f <= 59; ++f)
        if (f != 15 && f != 16 && !(f >= 18 && f <= 29) && f != 37)
            expectedValid.push_back(f);
    EXPECT_EQ(valid, expectedValid);
    std::vector<int32_t> expectedCompressed = {10, 11, 12, 30, 31, 32, 33, 34, 35, 36};
    for (int32_t f = 38; f <= 59; ++f)
        expectedCompressed.push_back(f);
    EXPECT_EQ(compressed, expectedCompressed);
    EXPECT_EQ(plain, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 17}));

    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatDXT1), 4);
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatETC2_RGBA8), 4);
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatPVRTC_RGB4), 1);
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatASTC_RGB_6x6), 1);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatPVRTC_RGBA2), 16);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatPVRTC_RGB4), 8);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatEAC_R), 4);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatRGBA32), 1);
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatAlphaLum16), 2);
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatRGBAHalf), 8);
    EXPECT_EQ(GetBytesFromTextureFormat(-3), 0);
    EXPECT_EQ(GetBytesFromTextureFormat(60), 0);
    EXPECT_TRUE(IsDepthRenderTextureFormat(3));
    EXPECT_FALSE(IsDepthRenderTextureFormat(2));
    EXPECT_TRUE(IsFilterRestrictedRenderTextureFormat(15));
    EXPECT_FALSE(IsFilterRestrictedRenderTextureFormat(0));
}

TEST(ImageReference, InitKeepsDataOnlyForPlainFormatsAndRealSizes)
{
    uint8_t pixels[64] = {};
    EXPECT_TRUE(ImageReference(2, 2, 8, kTexFormatAlphaLum16, pixels).IsEmpty());
    EXPECT_TRUE(ImageReference(2, 2, 8, kTexFormatDXT1, pixels).IsEmpty());
    EXPECT_FALSE(ImageReference(2, 2, 32, kTexFormatARGBFloat, pixels).IsEmpty());
    EXPECT_TRUE(ImageReference(0, 2, 8, kTexFormatRGBA32, pixels).IsEmpty());
    ImageReference kept(2, 2, 8, kTexFormatRGBA32, pixels);
    EXPECT_EQ(kept.GetImageData(), pixels);
    EXPECT_EQ(kept.GetRowPtr(1), pixels + 8);
}

struct ClipCase
{
    int32_t x, y, width, height;
    int32_t originX, originY, clippedWidth, clippedHeight;
};

TEST(ImageReference, ClipImageClampsOriginBeforeClippingSize)
{
    uint8_t pixels[8 * 8 * 4] = {};
    const ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels);
    const ClipCase cases[] = {
        {-5, 2, 10, 100, 0, 2, 8, 6}, // negative x does not shorten the width
        {2, 3, 4, 2, 2, 3, 4, 2},     {6, 6, 10, 10, 6, 6, 2, 2},
        {9, 0, 4, 4, 8, 0, 0, 4}, // clamped to the edge: empty
        {0, 0, -3, 4, 0, 0, 0, 4},
    };
    for (const ClipCase& c : cases)
    {
        const ImageReference clip = image.ClipImage(c.x, c.y, c.width, c.height);
        EXPECT_EQ(clip.GetWidth(), c.clippedWidth) << c.x << "," << c.y;
        EXPECT_EQ(clip.GetHeight(), c.clippedHeight) << c.x << "," << c.y;
        EXPECT_EQ(clip.GetRowBytes(), 32);
        EXPECT_EQ(clip.GetFormat(), kTexFormatRGBA32);
        if (c.clippedWidth > 0 && c.clippedHeight > 0)
            EXPECT_EQ(clip.GetImageData(), pixels + c.originY * 32 + c.originX * 4);
        else
            EXPECT_TRUE(clip.IsEmpty());
    }

    const ImageReference empty(0, 0, 0, kTexFormatRGB565, nullptr);
    const ImageReference emptyClip = empty.ClipImage(0, 0, 4, 4);
    EXPECT_TRUE(emptyClip.IsEmpty());
    EXPECT_EQ(emptyClip.GetWidth(), 0);
    EXPECT_EQ(emptyClip.GetRowBytes(), 0);
    EXPECT_EQ(emptyClip.GetFormat(), kTexFormatRGB565);
}

TEST(Image, AllocatesAlignedBufferOnlyForPlainFormats)
{
    Image image(5, 3, kTexFormatRGB24);
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.GetRowBytes(), 15);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetImageData()) % 16, 0u);
    // The buffer has 16 bytes of slack past rowBytes x height.
    image.GetImageData()[15 * 3 + 15] = 1;

    Image compressed(8, 8, kTexFormatDXT5);
    EXPECT_TRUE(compressed.IsEmpty());
    Image zero(0, 8, kTexFormatRGBA32);
    EXPECT_TRUE(zero.IsEmpty());
}

TEST(Image, SetImageKeepsOrReplacesTheBuffer)
{
    Image image(8, 8, kTexFormatRGBA32);
    uint8_t* original = image.GetImageData();
    original[0] = 0x5a;
    image.SetImage(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), original);
    EXPECT_EQ(image.GetImageData()[0], 0x5a);
    EXPECT_EQ(image.GetRowBytes(), 16);

    image.SetImage(4, 4, kTexFormatRGBA32, true); // capacity equal now: kept even when exact
    EXPECT_EQ(image.GetImageData(), original);

    // Smaller and exact: replaced by a buffer of the new size (the old one, freed first, may
    // come back at the same address, so the memory in use tells).
    const size_t inUse = GetMemoryManager().GetAllocatedMemorySize();
    image.SetImage(2, 2, kTexFormatRGBA32, true);
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_LT(GetMemoryManager().GetAllocatedMemorySize(), inUse);

    image.SetImage(16, 16, kTexFormatRGBA32, false); // larger: replaced
    ASSERT_FALSE(image.IsEmpty());
    image.GetImageData()[16 * 16 * 4 - 1] = 1;

    image.SetImage(16, 16, kTexFormatDXT1, false); // compressed formats hold no pixels
    EXPECT_TRUE(image.IsEmpty());
    image.SetImage(4, 4, kTexFormatAlpha8, false);
    EXPECT_FALSE(image.IsEmpty());
}

TEST(Image, ReformatConvertsOrLeavesPixelsAlone)
{
    Image image(2, 1, kTexFormatRGBA32);
    const uint8_t rgba[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    std::copy(rgba, rgba + 8, image.GetImageData());
    uint8_t* before = image.GetImageData();
    image.Reformat(2, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(image.GetImageData(), before);
    EXPECT_TRUE(std::equal(rgba, rgba + 8, image.GetImageData()));

    image.Reformat(2, 1, kTexFormatBGRA32, 0);
    EXPECT_EQ(image.GetFormat(), kTexFormatBGRA32);
    const uint8_t bgra[8] = {30, 20, 10, 40, 70, 60, 50, 80};
    EXPECT_TRUE(std::equal(bgra, bgra + 8, image.GetImageData()));

    image.Reformat(1, 1, kTexFormatBGRA32, 2); // bilinear halving averages the two pixels
    const uint8_t half[4] = {50, 40, 30, 60};
    EXPECT_TRUE(std::equal(half, half + 4, image.GetImageData()));
}

TEST(ImageReference, BlitsBetweenClippedViews)
{
    // A 2x2 view inside a 4x4 RGBA32 image converts into the middle of a 4x4 RGB565 image:
    // both sides step by their own row bytes.
    Image source(4, 4, kTexFormatRGBA32);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            uint8_t* p = source.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x * 64);
            p[1] = uint8_t(y * 64);
            p[2] = 0;
            p[3] = 255;
        }
    Image destination(4, 4, kTexFormatRGB565);
    destination.ClearImage(0, 0, 0, 0);
    ImageReference target = destination.ClipImage(1, 1, 2, 2);
    target.BlitImage(source.ClipImage(2, 1, 2, 2));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            uint16_t pixel;
            std::memcpy(&pixel, destination.GetRowPtr(y) + x * 2, 2);
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // Source pixel (x + 1, y): red (x + 1) x 64 -> 5 bits, green y x 64 -> 6 bits.
            const uint16_t expected = inside ? uint16_t(((x + 1) * 64 >> 3) << 11 | (y * 64 >> 2) << 5) : 0;
            EXPECT_EQ(pixel, expected) << x << "," << y;
        }
}
} // namespace
