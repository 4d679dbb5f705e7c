#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/JpegMemorySource.h"
#include "testing/FileSizeLimit.h"
#include "testing/graphics-fixture/GraphicsFixture.h"
#include "testing/image-decoding-fuzz/TestJPEG.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>

namespace
{
// PNG files for the tests, written with libpng: rows top first, packed as the colour type
// and bit depth say.
struct PngSpec
{
    int width, height, colorType, bitDepth;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
    bool srgb = false;       // an sRGB chunk
    double gamma = 0.0;      // a gAMA chunk of this gamma when not 0
    bool interlaced = false; // Adam7, the rows written once per pass
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

std::vector<uint8_t> MakePNG(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                     nullptr);
    if (spec.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (spec.gamma != 0.0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    const int passes = spec.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (const auto& row : spec.rows)
            png_write_row(png, const_cast<png_bytep>(row.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A baseline JPEG of one grey value (components 1) or one colour (components 3).
std::vector<uint8_t> MakeJPEG(int width, int height, int components, const uint8_t* value)
{
    TestJPEGOptions options;
    options.components = components;
    options.quality = 100;
    return EncodeTestJPEG(width, height, options,
                          [&](size_t i, uint32_t) { return value[i % static_cast<size_t>(components)]; });
}

// The file with the width and height of its IHDR chunk replaced (and the chunk's CRC made
// again), so a tiny file claims a large image.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    for (int i = 0; i < 4; ++i)
    {
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, png.data() + 12, 17); // chunk type and data
    for (int i = 0; i < 4; ++i)
        png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

bool HasChunk(const std::vector<uint8_t>& png, const char* type)
{
    return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

std::vector<uint8_t> Row(const Texture2D& texture, int row)
{
    const int bytes = GetBytesFromTextureFormat(texture.GetTextureFormat()) * texture.GetDataWidth();
    const uint8_t* data = texture.GetRawImageData() + size_t(row) * bytes;
    return std::vector<uint8_t>(data, data + bytes);
}
} // namespace

TEST_F(GraphicsTest, PNGDecodesToARGB32WithTheFirstFileRowAtTheTop)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    const auto twoByOne = MakePNG({2, 1, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 0, 0, 255, 0}}, {}, {}});
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, twoByOne.data(), twoByOne.size()));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture->GetDataWidth(), 2);
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}));

    const auto oneByTwo = MakePNG({1, 2, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 0}, {0, 0, 255}}, {}, {}});
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, oneByTwo.data(), oneByTwo.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF})); // blue: the bottom row
    EXPECT_EQ(Row(*texture, 1), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0}));
}

TEST_F(GraphicsTest, PNGPaletteWithTransparencyAndFourBitGreyExpand)
{
    Texture2D* texture = NewTexture2D(1, 1, kTexFormatARGB32);
    PngSpec palette{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}}, {{10, 20, 30}, {40, 50, 60}}, {0}};
    const auto paletted = MakePNG(palette);
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, paletted.data(), paletted.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{0, 10, 20, 30, 255, 40, 50, 60}));

    // Two 4-bit grey pixels 0x3 and 0xF in one byte: 0x33 and 0xFF, opaque.
    const auto grey = MakePNG({2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0x3F}}, {}, {}});
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, grey.data(), grey.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{255, 0x33, 0x33, 0x33, 255, 0xFF, 0xFF, 0xFF}));
}

TEST_F(GraphicsTest, JPEGDecodesToRGB24RedFirstAndGreyIntoAllChannels)
{
    Texture2D* texture = NewTexture2D(1, 1, kTexFormatRGB24);
    const uint8_t grey = 0x40;
    const auto greyJpeg = MakeJPEG(8, 8, 1, &grey);
    ASSERT_TRUE(LoadJPEGIntoTexture(*texture, greyJpeg.data(), greyJpeg.size()));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(Row(*texture, 3)[0], 0x40);
    EXPECT_EQ(Row(*texture, 3)[1], 0x40);
    EXPECT_EQ(Row(*texture, 3)[2], 0x40);

    const uint8_t red[3] = {250, 0, 0};
    const auto redJpeg = MakeJPEG(16, 8, 3, red);
    ASSERT_TRUE(LoadJPEGIntoTexture(*texture, redJpeg.data(), redJpeg.size()));
    const auto row = Row(*texture, 0);
    EXPECT_GT(row[0], 240);
    EXPECT_LT(row[2], 10);

    // Data cut inside the scan still decodes (the source feeds end-of-image markers).
    Texture2D* truncated = NewTexture2D(1, 1, kTexFormatRGB24);
    EXPECT_TRUE(LoadJPEGIntoTexture(*truncated, redJpeg.data(), redJpeg.size() - 3));
    EXPECT_EQ(truncated->GetDataWidth(), 16);
}

TEST_F(GraphicsTest, UndecodableBytesGiveTheErrorPictureAndTheCallSucceeds)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    const uint8_t text[5] = {'h', 'e', 'l', 'l', 'o'};
    device->ClearLog();
    LoadMemoryBufferIntoTexture(*texture, text, sizeof(text), false);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    const uint8_t white[3] = {255, 255, 255}, red[3] = {255, 0, 0};
    const auto pixel = [&](int row, int column)
    { return texture->GetRawImageData() + (row * 8 + column) * 3; };
    EXPECT_EQ(std::memcmp(pixel(0, 3), red, 3), 0);
    EXPECT_EQ(std::memcmp(pixel(0, 2), white, 3), 0);
    EXPECT_EQ(std::memcmp(pixel(2, 3), white, 3), 0);
    EXPECT_EQ(std::memcmp(pixel(7, 5), red, 3), 0);
    EXPECT_EQ(std::memcmp(pixel(5, 6), red, 3), 0);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);

    // Non-readable: the upload drops the pixels.
    const auto png = MakePNG({2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}, {}});
    LoadMemoryBufferIntoTexture(*texture, png.data(), png.size(), true);
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
    EXPECT_TRUE(texture->IsUnreloadable());
}

// The decoders never write an image into a buffer of another size: when the texture refuses
// the new size, the old pixels stay as they were.
TEST_F(GraphicsTest, DecodersHonourTheTexturesRefusalOfAnotherSize)
{
    auto* cube = static_cast<Cubemap*>(Create(ClassID(Cubemap)));
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatARGB32));
    std::memset(cube->GetRawImageData(), 7, 16);
    const auto png = MakePNG({4, 1, PNG_COLOR_TYPE_RGB, 8, {std::vector<uint8_t>(12, 200)}, {}, {}});
    LogCapture log;
    EXPECT_FALSE(LoadPNGIntoTexture(*cube, png.data(), png.size()));
    EXPECT_TRUE(log.Contains(LogModeError, "Cubemap faces must be square"));
    EXPECT_EQ(cube->GetDataWidth(), 2);
    EXPECT_EQ(cube->GetRawImageData()[15], 7);
    const uint8_t grey = 1;
    const auto jpeg = MakeJPEG(8, 16, 1, &grey);
    EXPECT_FALSE(LoadJPEGIntoTexture(*cube, jpeg.data(), jpeg.size()));
    EXPECT_EQ(cube->GetRawImageData()[15], 7);
}

namespace
{
// Decodes `file` as PNG or JPEG and expects a refusal whose reason holds `reason`.
void ExpectRefused(Texture2D& texture, const std::vector<uint8_t>& file, bool png, const char* reason,
                   const char* what)
{
    const Status decoded = png ? LoadPNGIntoTexture(texture, file.data(), file.size())
                               : LoadJPEGIntoTexture(texture, file.data(), file.size());
    EXPECT_FALSE(decoded) << what;
    EXPECT_NE(decoded.Error().find(reason), std::string::npos) << what << ": " << decoded.Error();
}
} // namespace

// An edge beyond 10000 pixels is refused by the texture, with its message; an image within the
// edges but of more than kMaxDecodedImagePixels pixels by the decoder. Either way before any pixel
// is decoded, and the texture keeps its pixels.
TEST_F(GraphicsTest, ImagesBeyondTheTextureEdgeOrThePixelBoundAreRefusedWithAnError)
{
    Texture2D* texture = NewTexture2D(2, 2, kTexFormatARGB32);
    std::memset(texture->GetRawImageData(), 9, 16);
    const std::vector<uint8_t> pixel = MakePNG({1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}, {}});
    const uint8_t grey = 1;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool png;
        const char* error;
        const char* reason;
    };
    const Case cases[] = {
        {"PNG 10001 wide", WithClaimedSize(pixel, 10001, 1), true, "Texture has out of range width / height",
         "does not take an image of 10001 x 1 pixels"},
        {"PNG 1 x 10001", WithClaimedSize(pixel, 1, 10001), true, "Texture has out of range width / height",
         "does not take an image of 1 x 10001 pixels"},
        {"JPEG 10001 wide", MakeJPEG(10001, 8, 1, &grey), false, "Texture has out of range width / height",
         "does not take an image of 10001 x 8 pixels"},
        {"PNG 8000 x 5000", WithClaimedSize(pixel, 8000, 5000), true,
         "An image of 8000 x 5000 pixels is larger than the 33554432 pixels a decoded texture may have",
         "An image of 8000 x 5000 pixels is larger"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ExpectRefused(*texture, c.file, c.png, c.reason, c.what);
        EXPECT_EQ(log.Count(), 1u) << c.what;
        EXPECT_TRUE(log.Contains(LogModeError, c.error)) << c.what;
        EXPECT_EQ(texture->GetDataWidth(), 2) << c.what;
        EXPECT_EQ(texture->GetRawImageData()[0], 9) << c.what;
    }
    // At the edge limit, within the pixel bound: decoded.
    const std::vector<uint8_t> edge = MakeJPEG(10000, 8, 1, &grey);
    ASSERT_TRUE(LoadJPEGIntoTexture(*texture, edge.data(), edge.size()));
    EXPECT_EQ(texture->GetDataWidth(), 10000);
}

// A refused file says what was wrong with it, and nothing is logged: the caller decides.
TEST_F(GraphicsTest, RefusedFilesSayWhy)
{
    Texture2D* texture = NewTexture2D(2, 2, kTexFormatARGB32);
    const std::vector<uint8_t> png =
        MakePNG({4,
                 4,
                 PNG_COLOR_TYPE_RGB,
                 8,
                 std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 9)),
                 {},
                 {}});
    std::vector<uint8_t> badChunk = png;
    badChunk[16] ^= 0xFF; // the IHDR width, so its checksum no longer matches
    const uint8_t grey = 1;
    const std::vector<uint8_t> jpeg = MakeJPEG(8, 8, 1, &grey);
    const uint8_t text[5] = {'h', 'e', 'l', 'l', 'o'};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool png;
        const char* reason;
    };
    const Case cases[] = {
        {"text as PNG", {text, text + 5}, true, "not a PNG: the data does not start with the PNG signature"},
        {"PNG cut in its header",
         {png.begin(), png.begin() + 20},
         true,
         "PNG decoding failed: PNG data ends early"},
        {"PNG with a damaged chunk", badChunk, true, "PNG decoding failed: IHDR: CRC error"},
        {"no bytes as JPEG", {}, false, "not a JPEG: no data"},
        {"text as JPEG", {text, text + 5}, false, "JPEG decoding failed: Not a JPEG file"},
        {"JPEG of its start marker alone", {jpeg.begin(), jpeg.begin() + 2}, false, "JPEG decoding failed: "},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ExpectRefused(*texture, c.file, c.png, c.reason, c.what);
        EXPECT_EQ(log.Count(), 0u) << c.what;
        EXPECT_EQ(texture->GetDataWidth(), 2) << c.what;
    }
}

// A stored gamma (gAMA) is corrected for a screen gamma of 2.0; an sRGB chunk alone asks for no
// correction, though the library answers a gamma for it too.
TEST_F(GraphicsTest, OnlyAStoredGammaIsCorrected)
{
    Texture2D* texture = NewTexture2D(1, 1, kTexFormatARGB32);
    const std::vector<uint8_t> row{100, 100, 100};
    const int corrected = int(std::lround(255.0 * std::pow(100.0 / 255.0, 1.0 / (0.45455 * 2.0))));
    ASSERT_NE(corrected, 100);
    struct Case
    {
        const char* what;
        bool srgb;
        double gamma;
        int expected;
    };
    const Case cases[] = {
        {"plain", false, 0.0, 100},
        {"sRGB only", true, 0.0, 100},
        {"gAMA only", false, 0.45455, corrected},
        {"sRGB and gAMA", true, 0.45455, corrected},
    };
    for (const Case& c : cases)
    {
        PngSpec spec{1, 1, PNG_COLOR_TYPE_RGB, 8, {row}, {}, {}};
        spec.srgb = c.srgb;
        spec.gamma = c.gamma;
        const std::vector<uint8_t> png = MakePNG(spec);
        ASSERT_EQ(HasChunk(png, "sRGB"), c.srgb) << c.what;
        ASSERT_EQ(HasChunk(png, "gAMA"), c.gamma != 0.0) << c.what;
        ASSERT_TRUE(LoadPNGIntoTexture(*texture, png.data(), png.size())) << c.what;
        const std::vector<uint8_t> pixel = Row(*texture, 0);
        EXPECT_NEAR(pixel[1], c.expected, 1) << c.what;
        EXPECT_EQ(pixel[1], pixel[3]) << c.what;
    }
}

TEST_F(GraphicsTest, EncodePNGWritesTheLastRowFirstAndDecodesBack)
{
    const uint8_t rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const ImageReference image(2, 2, 6, kTexFormatRGB24, const_cast<uint8_t*>(rgb));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodePNG(image, bytes));
    EXPECT_EQ(bytes[25], 2); // IHDR colour type RGB
    EXPECT_EQ(bytes[24], 8); // bit depth
    Texture2D* texture = NewTexture2D(1, 1, kTexFormatARGB32);
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, bytes.data(), bytes.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{255, 1, 2, 3, 255, 4, 5, 6}));

    const uint8_t argb[4] = {0x80, 10, 20, 30};
    const ImageReference withAlpha(1, 1, 4, kTexFormatARGB32, const_cast<uint8_t*>(argb));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(EncodePNG(withAlpha, rgba));
    EXPECT_EQ(rgba[25], 6); // RGBA
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, rgba.data(), rgba.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{0x80, 10, 20, 30}));

    std::vector<uint8_t> none;
    const Status empty = EncodePNG(ImageReference(), none);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.Error(), "an empty image cannot be encoded as PNG");
}

// A picture saved over an older one replaces it whole; one the disk cannot take (a full disk, here
// the file size limit), like a player ended in the middle of the write, leaves the older picture
// as it was and nothing half-written beside it.
TEST_F(GraphicsTest, APNGSavedOverAnotherReplacesItWholeOrLeavesItAsItWas)
{
    char pattern[] = "/tmp/zemra-png-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string path = (folder / "shot.png").string();
    const auto read = [](const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto encoded = [](const ImageReference& image)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(EncodePNG(image, bytes));
        return bytes;
    };

    uint8_t small[3 * 4 * 4];
    std::fill(std::begin(small), std::end(small), uint8_t(200));
    const ImageReference first(4, 4, 12, kTexFormatRGB24, small);
    ASSERT_TRUE(SaveImageAsPNG(first, path));
    EXPECT_EQ(read(path), encoded(first));

    // Noise does not compress: far more bytes than the limit lets through.
    std::vector<uint8_t> noise(3 * 64 * 64);
    uint32_t seed = 12345;
    for (uint8_t& byte : noise)
        byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    const ImageReference second(64, 64, 3 * 64, kTexFormatRGB24, noise.data());
    {
        LogCapture log;
        const Status saved = [&]
        {
            FileSizeLimit full(2048);
            EXPECT_TRUE(full.IsSet());
            return SaveImageAsPNG(second, path);
        }();
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.Error(), "writing " + std::to_string(encoded(second).size()) + " bytes to " + path +
                                     ": File too large");
        EXPECT_TRUE(log.Contains(LogModeError, "Writing to file"));
    }
    EXPECT_EQ(read(path), encoded(first));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"shot.png"});

    ASSERT_TRUE(SaveImageAsPNG(second, path));
    EXPECT_EQ(read(path), encoded(second));
    std::filesystem::remove_all(folder);
}

namespace
{
void SilentOutput(j_common_ptr) {}
} // namespace

TEST(JpegMemorySource, SkipsPastTheEndIntoEndOfImageMarkersAndIsReused)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    errors.output_message = SilentOutput;
    jpeg_create_decompress(&info);
    const uint8_t data[3] = {1, 2, 3};
    SetupJpegMemorySource(&info, data, 3);
    jpeg_source_mgr* first = info.src;
    SetupJpegMemorySource(&info, data, 3);
    EXPECT_EQ(info.src, first);
    EXPECT_EQ(info.src->bytes_in_buffer, 3u);

    // 5 bytes: the 3 left, then 2 into the substituted marker, with one premature-end warning.
    info.src->skip_input_data(&info, 5);
    EXPECT_EQ(info.src->bytes_in_buffer, 0u);
    EXPECT_EQ(errors.num_warnings, 1);
    EXPECT_TRUE(info.src->fill_input_buffer(&info));
    ASSERT_EQ(info.src->bytes_in_buffer, 2u);
    EXPECT_EQ(info.src->next_input_byte[0], 0xFF);
    EXPECT_EQ(info.src->next_input_byte[1], 0xD9);
    EXPECT_EQ(errors.num_warnings, 2);
    info.src->skip_input_data(&info, 0);
    EXPECT_EQ(info.src->bytes_in_buffer, 2u);
    jpeg_destroy_decompress(&info);
}

TEST_F(GraphicsTest, PNGSixteenBitGreyAlphaAndInterlacedFilesArriveAsARGB32)
{
    Texture2D* texture = NewTexture2D(1, 1, kTexFormatARGB32);
    // 16-bit RGBA keeps the high byte of each channel.
    const auto wide = MakePNG(
        {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}}, {}, {}});
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, wide.data(), wide.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{0xDE, 0x12, 0x56, 0x9A}));

    const auto greyAlpha = MakePNG({2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0x40, 0x80, 0xC0, 0x10}}, {}, {}});
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, greyAlpha.data(), greyAlpha.size()));
    EXPECT_EQ(Row(*texture, 0), (std::vector<uint8_t>{0x80, 0x40, 0x40, 0x40, 0x10, 0xC0, 0xC0, 0xC0}));

    // 5 x 3 interlaced: every pixel its own colour, at its own place.
    std::vector<std::vector<uint8_t>> rows(3, std::vector<uint8_t>(15));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rows[y][x * 3] = uint8_t(10 * x), rows[y][x * 3 + 1] = uint8_t(100 + y), rows[y][x * 3 + 2] = 7;
    PngSpec adam7{5, 3, PNG_COLOR_TYPE_RGB, 8, rows, {}, {}};
    adam7.interlaced = true;
    const auto interlaced = MakePNG(adam7);
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, interlaced.data(), interlaced.size()));
    ASSERT_EQ(texture->GetDataWidth(), 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const uint8_t* p = texture->GetRawImageData() + (size_t(2 - y) * 5 + x) * 4;
            EXPECT_EQ((std::vector<uint8_t>(p, p + 4)),
                      (std::vector<uint8_t>{255, uint8_t(10 * x), uint8_t(100 + y), 7}))
                << x << ", " << y;
        }
}

TEST_F(GraphicsTest, ProgressiveJPEGDecodesLikeABaselineOne)
{
    TestJPEGOptions options;
    options.quality = 100;
    options.progressive = true;
    const auto jpeg =
        EncodeTestJPEG(17, 9, options, [](size_t i, uint32_t) { return uint8_t(i % 3 == 0 ? 200 : 30); });
    Texture2D* texture = NewTexture2D(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(LoadJPEGIntoTexture(*texture, jpeg.data(), jpeg.size()));
    ASSERT_EQ(texture->GetDataWidth(), 17);
    ASSERT_EQ(texture->GetDataHeight(), 9);
    const uint8_t* p = texture->GetRawImageData() + (4 * 17 + 8) * 3;
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 30, 3);
    EXPECT_NEAR(p[2], 30, 3);
    // Cut inside its last scan, it still gives an image of its size.
    size_t lastScan = 0;
    for (size_t i = 0; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            lastScan = i;
    const size_t scanData = lastScan + 2 + (size_t(jpeg[lastScan + 2]) << 8 | jpeg[lastScan + 3]);
    ASSERT_LT(scanData + 2, jpeg.size());
    Texture2D* cut = NewTexture2D(1, 1, kTexFormatRGB24);
    Status decoded = LoadJPEGIntoTexture(*cut, jpeg.data(), scanData + (jpeg.size() - 2 - scanData) / 2);
    EXPECT_TRUE(decoded) << (decoded ? "" : decoded.Error());
    EXPECT_EQ(cut->GetDataWidth(), 17);
}

TEST_F(GraphicsTest, EveryEncodableFormatWithPaddedRowsDecodesBackToItsColours)
{
    const int32_t formats[] = {kTexFormatAlpha8,    kTexFormatARGB4444, kTexFormatRGB24,    kTexFormatRGBA32,
                               kTexFormatARGB32,    kTexFormatRGB565,   kTexFormatRGBA4444, kTexFormatBGRA32,
                               kTexFormatARGBFloat, kTexFormatRGBAHalf};
    constexpr int32_t kWidth = 3, kHeight = 5;
    for (int32_t format : formats)
    {
        const int32_t rowBytes = kWidth * GetBytesFromTextureFormat(format) + 6;
        std::vector<uint8_t> pixels(size_t(rowBytes) * kHeight, 0);
        ImageReference source(kWidth, kHeight, rowBytes, format, pixels.data());
        // Each pixel its own colour, written through the blitter from RGBA32.
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = uint8_t(i * 53 + 17);
        source.BlitImage(ImageReference(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, rgba.data()), 0);
        // What the picture holds, as RGBA32.
        std::vector<uint8_t> expected(rgba.size());
        ImageReference(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, expected.data()).BlitImage(source, 0);

        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePNG(source, png)) << format;
        Texture2D* texture = NewTexture2D(1, 1, kTexFormatARGB32);
        ASSERT_TRUE(LoadPNGIntoTexture(*texture, png.data(), png.size())) << format;
        ASSERT_EQ(texture->GetDataWidth(), kWidth);
        ASSERT_EQ(texture->GetDataHeight(), kHeight);
        const bool opaque = format == kTexFormatRGB24 || format == kTexFormatRGB565;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint8_t* want = expected.data() + (size_t(y) * kWidth + x) * 4;
                const uint8_t* got = texture->GetRawImageData() + (size_t(y) * kWidth + x) * 4;
                EXPECT_EQ((std::vector<uint8_t>{got[1], got[2], got[3], got[0]}),
                          (std::vector<uint8_t>{want[0], want[1], want[2], uint8_t(opaque ? 255 : want[3])}))
                    << "format " << format << " at " << x << ", " << y;
            }
    }
}
