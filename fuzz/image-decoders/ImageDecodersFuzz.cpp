// The PNG and JPEG decoders into a fresh Texture2D: byte 0 picks the decoder (even: PNG, odd:
// JPEG); the rest is the file.

#include "fuzz/FuzzTarget.h"
#include "testing/image-decoding-fuzz/ImageDecodingFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    return (data[0] & 1) == 0 ? FuzzPNGDecoder(data + 1, size - 1) : FuzzJPEGDecoder(data + 1, size - 1);
}
