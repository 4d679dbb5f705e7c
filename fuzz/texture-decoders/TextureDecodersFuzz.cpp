// PVRTC and ETC2 decoding with image and destination sizes from the input.

#include "Runtime/Image/PVRTCDecompressor.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/texture-decoders/TextureDecoders.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.Take<uint8_t>();
    const int32_t width = input.Take<int16_t>() % kTextureDecoderMaxSide;
    const int32_t height = input.Take<int16_t>() % kTextureDecoderMaxSide;
    const int32_t dstWidth = input.Take<int16_t>() % kTextureDecoderMaxSide;
    const int32_t dstHeight = input.Take<int16_t>() % kTextureDecoderMaxSide;
    const int32_t format = kTextureDecoderFormats[choice % kTextureDecoderFormatCount];
    // Exactly the destination the sizes describe, so a write past it is caught.
    std::vector<uint8_t> destination(size_t(dstWidth > 0 ? dstWidth : 0) *
                                     size_t(dstHeight > 0 ? dstHeight : 0) * 4);
    // The block data in its own allocation, so reading past it is caught too.
    const std::vector<uint8_t> blocks(input.Rest(), input.Rest() + input.RestSize());
    // Any outcome is fine here; what is looked for is a read or a write out of bounds.
    (void)DecompressPVRTCImage(format, width, height, 0, blocks.data(), blocks.size(), dstWidth, dstHeight,
                               destination.data())
        .HasValue();
    return 0;
}
