// The device's font file (Liberation Sans, as the font-read target takes it) at the sizes the
// game's fonts use, the smallest and largest the measure takes, and one it refuses.

#include "Runtime/Fonts/FontRegistration.h"
#include "fuzz/FuzzTarget.h"
#include "testing/font-fuzz/FontFuzz.h"

#include <fstream>
#include <iterator>
#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    InitializeFontFuzzing();
    std::ifstream in(GetBuiltinFontFile(), std::ios::binary);
    const std::vector<uint8_t> fontFile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (fontFile.empty())
        return;
    for (const uint16_t pixelSize : {uint16_t(1), uint16_t(16), uint16_t(24), uint16_t(500), uint16_t(0)})
    {
        std::vector<uint8_t> bytes;
        AppendFuzzBytes(bytes, pixelSize);
        bytes.insert(bytes.end(), fontFile.begin(), fontFile.end());
        seeds.Add("liberation-sans-" + std::to_string(pixelSize), std::move(bytes));
    }
}
