#include "base/Math/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace
{
// The improved noise's permutation of 0..255, stored twice so that corner hashes index
// without wrapping.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int NoisePermute(int index)
{
    return kPermutation[index & 255];
}

float NoiseFade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The gradient of the hash's low four bits, at z = 0.
float NoiseGradient(int hash, float x, float y)
{
    const int h = hash & 15;
    const float a = h < 8 ? x : y;
    const float b = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) ? -a : a) + ((h & 2) ? -b : b);
}
} // namespace

float PerlinNoise2D(float x, float y)
{
    // Infinite and NaN inputs have no cell; they get the lattice value.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    x = std::fabs(x);
    y = std::fabs(y);
    // Past 2^31 the integer part no longer fits; the cell still repeats every 256 units.
    const float wholeX = std::trunc(x);
    const float wholeY = std::trunc(y);
    const int cellX = int(std::fmod(wholeX, 256.0f));
    const int cellY = int(std::fmod(wholeY, 256.0f));
    const float fx = std::fmin(x - wholeX, 1.0f);
    const float fy = std::fmin(y - wholeY, 1.0f);
    const float u = NoiseFade(fx);
    const float v = NoiseFade(fy);
    const int a = NoisePermute(cellX) + cellY;
    const int b = NoisePermute(cellX + 1) + cellY;
    return NoiseLerp(v,
                     NoiseLerp(u, NoiseGradient(NoisePermute(NoisePermute(a)), fx, fy),
                               NoiseGradient(NoisePermute(NoisePermute(b)), fx - 1.0f, fy)),
                     NoiseLerp(u, NoiseGradient(NoisePermute(NoisePermute(a + 1)), fx, fy - 1.0f),
                               NoiseGradient(NoisePermute(NoisePermute(b + 1)), fx - 1.0f, fy - 1.0f)));
}
