// Images of every format at a few sizes: block grids sized by the decoders' own size functions
// and filled with a fixed pseudo-random pattern (every bit pattern is a valid block).

#include "Runtime/Image/ETC2Decompressor.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/texture-decoders/TextureDecoders.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    struct Size
    {
        int16_t w, h;
    };
    const Size sizes[] = {{8, 8}, {16, 32}, {5, 3}, {1, 1}};
    uint32_t state = 0x12345678u;
    for (uint8_t choice = 0; choice < kTextureDecoderFormatCount; ++choice)
    {
        const int32_t format = kTextureDecoderFormats[choice];
        for (const Size& s : sizes)
        {
            const bool pvrtc = format <= 33;
            if (pvrtc && (s.w & (s.w - 1) || s.h & (s.h - 1)))
                continue;
            const size_t gridBytes = pvrtc ? PVRTCBlockGridBytes(format, s.w, s.h)
                                           : ETC2BlockGridBytes(s.w, s.h, format == 47 ? 16 : 8);
            std::vector<uint8_t> bytes;
            AppendFuzzBytes(bytes, choice);
            for (int16_t v : {s.w, s.h, s.w, s.h})
                AppendFuzzBytes(bytes, v);
            for (size_t i = 0; i < gridBytes; ++i)
            {
                state = state * 1664525u + 1013904223u;
                bytes.push_back(uint8_t(state >> 24));
            }
            seeds.Add("format" + std::to_string(format) + "-" + std::to_string(s.w) + "x" +
                          std::to_string(s.h),
                      std::move(bytes));
        }
    }
}
