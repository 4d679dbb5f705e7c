// PNG files from the engine's own encoder (RGBA and RGB, a few sizes) and JPEG files from
// libjpeg's compressor through EncodeTestJPEG (colour and grey, baseline and progressive).

#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "fuzz/FuzzTarget.h"
#include "testing/image-decoding-fuzz/TestJPEG.h"

#include <algorithm>
#include <string>

namespace
{
std::vector<uint8_t> WithChoice(uint8_t choice, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> bytes(file.size() + 1);
    bytes[0] = choice;
    std::copy(file.begin(), file.end(), bytes.begin() + 1);
    return bytes;
}

std::vector<uint8_t> PNG(int width, int height, TextureFormat format)
{
    Image image(width, height, format);
    const int size = width * height * GetBytesFromTextureFormat(format);
    for (int i = 0; i < size; ++i)
        image.GetImageData()[i] = static_cast<uint8_t>(i * 37 + i / 5);
    std::vector<uint8_t> bytes;
    if (!EncodePNG(image, bytes))
        __builtin_trap(); // a seed must be a whole file
    return bytes;
}

std::vector<uint8_t> JPEG(int width, int height, int components, bool progressive)
{
    TestJPEGOptions options;
    options.components = components;
    options.progressive = progressive;
    return EncodeTestJPEG(width, height, options,
                          [](size_t i, uint32_t row) { return static_cast<uint8_t>(i * 11 + row * 29); });
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.Add("png-rgba-13x7", WithChoice(0, PNG(13, 7, kTexFormatRGBA32)));
    seeds.Add("png-rgb-5x9", WithChoice(0, PNG(5, 9, kTexFormatRGB24)));
    seeds.Add("png-rgba-1x1", WithChoice(0, PNG(1, 1, kTexFormatRGBA32)));
    seeds.Add("jpeg-rgb-19x11", WithChoice(1, JPEG(19, 11, 3, false)));
    seeds.Add("jpeg-grey-8x8", WithChoice(1, JPEG(8, 8, 1, false)));
    seeds.Add("jpeg-rgb-progressive-17x9", WithChoice(1, JPEG(17, 9, 3, true)));
}
