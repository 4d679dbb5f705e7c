#pragma once
// Drawing the kit's patterns and encoding the drawn levels into the output formats.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TexGen
{
struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
    float operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
};

// The values the patterns read, gathered from the inputs by role.
struct PatternInputs
{
    Color colorA{0, 0, 0, 1};
    Color colorB{1, 1, 1, 1};
    float scale = 4.0f;
    float time = 0.0f;
    float balance = 0.5f;
    uint32_t seed = 0;
    // The image input as floats, top row first (empty without image).
    std::vector<Color> image;
    uint32_t imageWidth = 0, imageHeight = 0;
};

// The colour of `pattern` at (u, v) in 0..1, v = 0 at the bottom; `texel` is one pixel's
// width in u (the normal map's step).
Color DrawPattern(uint32_t pattern, const PatternInputs& inputs, float u, float v, float texel);
[[nodiscard]] bool IsKnownPattern(uint32_t pattern);

// One level: width x height pixels of four channels, bottom row first.
struct Level
{
    uint32_t width = 0, height = 0;
    std::vector<float> channels;
};
// The next level down: each pixel the mean of the 2 x 2 above it.
Level Downsample(const Level& level);

// Bytes of one level in a kit pixel format (0 for a format this kit cannot write).
uint32_t EncodedLevelSize(uint8_t format, uint32_t width, uint32_t height);
// Appends the level encoded in `format`; false for a format this kit cannot write.
[[nodiscard]] bool EncodeLevel(uint8_t format, const Level& level, std::vector<uint8_t>& out);
// Whether the kit can draw outputs in the format.
[[nodiscard]] bool CanEncode(uint8_t format);
// Reads one image input pixel of `format` (an uncompressed kit format) at `index`.
Color ReadImagePixel(uint8_t format, const uint8_t* pixels, size_t index);
// Bytes per pixel of an uncompressed image-input format; 0 otherwise.
uint32_t ImagePixelBytes(uint8_t format);
} // namespace TexGen
