#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/LogCapture.h"
#include "testing/image-decoding-fuzz/ImageDecodingFuzz.h"
#include "testing/image-decoding-fuzz/TestJPEG.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> SamplePNG()
{
    Image image(13, 7, kTexFormatRGBA32);
    for (int i = 0; i < 13 * 7 * 4; ++i)
        image.GetImageData()[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> bytes;
    if (!EncodePNG(image, bytes))
        ADD_FAILURE() << "the sample image did not encode";
    return bytes;
}

std::vector<uint8_t> SampleJPEG()
{
    return EncodeTestJPEG(19, 11, {},
                          [](size_t i, uint32_t row) { return static_cast<uint8_t>(i * 11 + row * 29); });
}

// Every prefix, and each byte of the file flipped in turn: the sanitizers catch any read or
// write outside the buffers. The whole file must still decode to its size afterwards.
void Sweep(int (*entry)(const uint8_t*, size_t), Status (*decoder)(Texture2D&, const uint8_t*, size_t),
           const std::vector<uint8_t>& file, int width, int height)
{
    ASSERT_FALSE(file.empty());
    {
        // A damaged file may be refused with an error: only the whole one must decode cleanly.
        LogCapture refusals;
        for (size_t length = 0; length <= file.size(); ++length)
            entry(file.data(), length);
        std::vector<uint8_t> flipped = file;
        for (size_t i = 0; i < flipped.size(); ++i)
        {
            flipped[i] ^= 0x5A;
            entry(flipped.data(), flipped.size());
            flipped[i] ^= 0x5A;
        }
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
