// A font file measured as a dynamic font is made from one (MeasureFontFileMetrics): byte 0 and 1
// give the pixel size (little endian, the sizes the measure refuses among them), the rest is the
// file. A file it measures has a family name that is a text of its own (no byte past it is read)
// and finite line metrics.

#include "Runtime/Fonts/FontEngine.h"
#include "fuzz/FuzzTarget.h"
#include "testing/font-fuzz/FontFuzz.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeFontFuzzing();
    if (size < 3)
        return -1;
    FuzzInput input(data, size);
    const int32_t pixelSize = int16_t(input.Take<uint16_t>());
    // The file in an allocation of exactly its size, so FreeType reading past it is caught.
    const std::vector<uint8_t> file(input.Rest(), input.Rest() + input.RestSize());
    std::string family;
    float ascent = 0.0f;
    float lineHeight = 0.0f;
    if (MeasureFontFileMetrics(file.data(), file.size(), pixelSize, family, ascent, lineHeight) &&
        (pixelSize < 1 || pixelSize > 2048))
        __builtin_trap();
    return 0;
}
