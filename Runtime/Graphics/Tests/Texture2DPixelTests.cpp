#include "testing/graphics-fixture/GraphicsFixture.h"

#include <cstring>
#include <limits>

namespace
{
const ColorRGBAf kWhite(1, 1, 1, 1);

void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}
} // namespace

TEST_F(GraphicsTest, SetPixelConvertsChannelsPerFormatAndWrapsOrClamps)
{
    struct Case
    {
        int format;
        int wrap;
        int x;
        ColorRGBAf color;
        std::vector<uint8_t> expected; // bytes of the written pixel
        int expectedColumn;
    };
    const Case cases[] = {
        {kTexFormatRGBA32, 0, 1, {1.2f, 0.5f, -3.0f, 0.25f}, {255, 128, 0, 64}, 1},
        {kTexFormatARGB32, 0, 1, {1.0f, 0.0f, 0.5f, 0.25f}, {64, 255, 0, 128}, 1},
        {kTexFormatRGB24, 0, 2, {0.0f, 1.0f, 0.2f, 0.0f}, {0, 255, 51}, 2},
        {kTexFormatAlpha8, 0, 0, {0.0f, 0.0f, 0.0f, 0.5f}, {128}, 0},
        {kTexFormatRGB565, 0, 0, {1.0f, 0.5f, 0.0f, 1.0f}, {0x00, 0xFC}, 0},
        {kTexFormatRGBA32, 0, -1, {1, 1, 1, 1}, {255, 255, 255, 255}, 3}, // repeat: -1 is column 3
        {kTexFormatRGBA32, 1, -1, {1, 1, 1, 1}, {255, 255, 255, 255}, 0}, // clamp: column 0
        {kTexFormatRGBA32, 0, 4, {1, 1, 1, 1}, {255, 255, 255, 255}, 0},  // 4 wraps to 0
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = NewTexture2D(4, 2, c.format);
        std::memset(texture->GetRawImageData(), 0, texture->GetCompleteImageSize());
        texture->GetSettings().m_WrapMode = c.wrap;
        texture->SetPixel(0, c.x, 1, c.color);
        const int bytes = GetBytesFromTextureFormat(c.format);
        const uint8_t* pixel = texture->GetRawImageData() + (4 + c.expectedColumn) * bytes;
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + bytes), c.expected) << c.format << " x " << c.x;
    }
}

TEST_F(GraphicsTest, SetPixelRefusesUndefinedImagesAndUnsupportedFormats)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    std::memset(texture->GetRawImageData(), 0, 64);
    LogCapture log;
    texture->SetPixel(1, 0, 0, kWhite);
    texture->SetPixel(-1, 0, 0, kWhite);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "SetPixel called on an undefined image (valid values are 0 - 0"));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(texture->GetRawImageData()[i], 0);

    log.Clear();
    Texture2D* bgra = NewTexture2D(4, 4, kTexFormatBGRA32);
    bgra->SetPixel(0, 0, 0, kWhite);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
    log.Clear();
    Texture2D* dxt = NewTexture2D(4, 4, kTexFormatDXT5);
    dxt->SetPixel(0, 0, 0, kWhite);
    EXPECT_TRUE(log.Contains(LogModeError, "Unsupported texture format"));
}

TEST_F(GraphicsTest, GetPixelBilinearSamplesTexelCornersWithWrapOrClamp)
{
    Texture2D* texture = NewTexture2D(2, 2, kTexFormatRGBA32);
    const uint8_t texels[16] = {0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    std::memcpy(texture->GetRawImageData(), texels, 16);
    struct Case
    {
        int wrap;
        float u, v;
        ColorRGBAf expected;
    };
    const Case cases[] = {
        {0, 0.5f, 0.5f, {0, 0, 1, 1}},               // texel (1, 1) exactly
        {0, 0.25f, 0.25f, {0.25f, 0.25f, 0.25f, 1}}, // average of all four
        {0, 1.0f, 0.0f, {0, 0, 0, 1}},               // x = width wraps to column 0
        {1, 1.0f, 0.0f, {1, 0, 0, 1}},               // clamped to the last texel of row 0
        {0, -0.25f, 0.0f, {0.5f, 0, 0, 1}},          // negative positions floor downwards
        // Far positions: whole repeats away, or beyond an edge clamped; a NaN reads the first texel.
        {0, 33554432.5f, 0.0f, {0, 0, 0, 1}},
        {1, 1e30f, 0.0f, {1, 0, 0, 1}},
        {1, std::numeric_limits<float>::infinity(), 0.0f, {1, 0, 0, 1}},
        {1, -std::numeric_limits<float>::infinity(), 0.5f, {0, 1, 0, 1}},
        {0, -1e30f, 0.0f, {0, 0, 0, 1}},
        {0, std::numeric_limits<float>::quiet_NaN(), 0.0f, {0, 0, 0, 1}},
        {1, 0.0f, std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        texture->GetSettings().m_WrapMode = c.wrap;
        ExpectColor(texture->GetPixelBilinear(0, c.u, c.v), c.expected,
                    std::to_string(c.wrap) + " " + std::to_string(c.u) + "," + std::to_string(c.v));
    }
    texture->GetSettings().m_WrapMode = 0;
    ExpectColor(texture->GetPixel(0, 1, 0), {1, 0, 0, 1}, "GetPixel");
    ExpectColor(texture->GetPixel(0, -1, 3), {0, 0, 1, 1}, "GetPixel wrapped");

    Texture2D* rgb565 = NewTexture2D(2, 2, kTexFormatRGB565);
    LogCapture log;
    ExpectColor(rgb565->GetPixelBilinear(0, 0.5f, 0.5f), kWhite, "RGB565");
    EXPECT_TRUE(log.Contains(LogModeError, "needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT"));
    log.Clear();
    Texture2D* dxt = NewTexture2D(4, 4, kTexFormatDXT1);
    ExpectColor(dxt->GetPixelBilinear(0, 0.5f, 0.5f), kWhite, "DXT1");
    EXPECT_EQ(log.Count(), 0u);
    ExpectColor(texture->GetPixelBilinear(3, 0.5f, 0.5f), kWhite, "undefined image");
    EXPECT_TRUE(
        log.Contains(LogModeError, "GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
}

TEST_F(GraphicsTest, GetPixels32ConvertsPlainLevelsAndAnswersFalseForUndecodableFormats)
{
    Texture2D* texture = NewTexture2D(2, 2, kTexFormatARGB32, kTextureInitMipMaps);
    const uint8_t argb[16] = {10, 1, 2, 3, 20, 4, 5, 6, 30, 7, 8, 9, 40, 10, 11, 12};
    std::memcpy(texture->GetRawImageData(), argb, 16);
    ColorRGBA32 out[4];
    ASSERT_TRUE(texture->GetPixels32(0, out));
    EXPECT_EQ(out[0], ColorRGBA32(1, 2, 3, 10));
    EXPECT_EQ(out[3], ColorRGBA32(10, 11, 12, 40));
    texture->RebuildMipMap();
    ColorRGBA32 level1[1];
    ASSERT_TRUE(texture->GetPixels32(1, level1));
    EXPECT_EQ(level1[0].a, 25);

    // PVRTC decodes on the CPU: an all-zero 8 x 8 block grid gives 8 x 8 pixels.
    Texture2D* pvrtc = NewTexture2D(8, 8, kTexFormatPVRTC_RGB4);
    std::memset(pvrtc->GetRawImageData(), 0, pvrtc->GetCompleteImageSize());
    std::vector<ColorRGBA32> decoded(64, ColorRGBA32(9, 9, 9, 9));
    EXPECT_TRUE(pvrtc->GetPixels32(0, decoded.data()));
    EXPECT_NE(decoded[0], ColorRGBA32(9, 9, 9, 9));

    // No CPU decoder for DXT: false, instead of true with the buffer left as it was.
    Texture2D* dxt = NewTexture2D(8, 8, kTexFormatDXT5);
    std::vector<ColorRGBA32> untouched(64, ColorRGBA32(9, 9, 9, 9));
    EXPECT_FALSE(dxt->GetPixels32(0, untouched.data()));
    EXPECT_FALSE(static_cast<Texture2D*>(Create(ClassID(Texture2D)))->GetPixels32(0, untouched.data()));
}

TEST_F(GraphicsTest, ApplyMakingUnreadableDropsPixelsAndLaterAccessLogs)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32, kTextureInitMipMaps);
    texture->SetName("atlas");
    std::memset(texture->GetRawImageData(), 100, 64);
    device->ClearLog();
    texture->Apply(true, true);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    const std::vector<uint8_t>& uploaded = device->m_TextureData[texture->GetTextureID()];
    EXPECT_EQ(uploaded[64], 100); // level 1 rebuilt before the upload
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
    EXPECT_TRUE(texture->IsUnreloadable());
    LogCapture log;
    texture->SetPixel(0, 0, 0, kWhite);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Texture 'atlas' is not readable, the texture memory can not be accessed "
                             "from scripts. You can make the texture readable in the Texture Import "
                             "Settings."));
    log.Clear();
    auto* empty = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    empty->SetName("e");
    ExpectColor(empty->GetPixelBilinear(0, 0, 0), kWhite, "no data");
    EXPECT_TRUE(log.Contains(LogModeError, "Texture 'e' has no data"));
}

TEST_F(GraphicsTest, ResizeRefusesCompressedFormatsAndUnreadableTextures)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    LogCapture log;
    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT5, false));
    EXPECT_TRUE(log.Contains(LogModeError, "Can't resize to a compressed texture format"));
    EXPECT_TRUE(texture->Resize(8, 2, kTexFormatRGB24, true));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_EQ(texture->GetRawImageData()[0], 0xCD);
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->Resize(4, 4, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.Contains(LogModeError, "Texture is not readable."));
}
