#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/image-decoding-fuzz/ImageDecodingFuzz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace
{
std::vector<uint8_t> SamplePNG()
{
    Image image(13, 7, kTexFormatRGBA32);
    for (int i = 0; i < 13 * 7 * 4; ++i)
        image.GetImageData()[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> bytes;
    EncodePNG(image, bytes);
    return bytes;
}

std::vector<uint8_t> SampleJPEG()
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 19;
    info.image_height = 11;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(19 * 3);
    while (info.next_scanline < info.image_height)
    {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(i * 11 + info.next_scanline * 29);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Every prefix, and each byte of the file flipped in turn: the sanitizers catch any read or
// write outside the buffers. The whole file must still decode to its size afterwards.
void Sweep(int (*entry)(const uint8_t*, size_t), bool (*decoder)(Texture2D&, const uint8_t*, size_t),
           const std::vector<uint8_t>& file, int width, int height)
{
    ASSERT_FALSE(file.empty());
    for (size_t length = 0; length <= file.size(); ++length)
        entry(file.data(), length);
    std::vector<uint8_t> flipped = file;
    for (size_t i = 0; i < flipped.size(); ++i)
    {
        flipped[i] ^= 0x5A;
        entry(flipped.data(), flipped.size());
        flipped[i] ^= 0x5A;
    }
    auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    EXPECT_TRUE(decoder(*texture, file.data(), file.size()));
    EXPECT_EQ(texture->GetDataWidth(), width);
    EXPECT_EQ(texture->GetDataHeight(), height);
    DeleteObject(texture);
}
} // namespace

TEST(ImageDecodingFuzz, PNGSurvivesTruncationsAndFlippedBytes)
{
    Sweep(&FuzzPNGDecoder, &LoadPNGIntoTexture, SamplePNG(), 13, 7);
}

TEST(ImageDecodingFuzz, JPEGSurvivesTruncationsAndFlippedBytes)
{
    Sweep(&FuzzJPEGDecoder, &LoadJPEGIntoTexture, SampleJPEG(), 19, 11);
}
