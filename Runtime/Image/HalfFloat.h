#pragma once
// IEEE 754 half-precision conversion through tables worked out when the program is compiled.

#include <array>
#include <cstdint>

// Single-precision bits of every half bit pattern (exact).
extern const std::array<uint32_t, 65536> HalfToFloatTable;
// Indexed by the top 9 bits of a float (sign and exponent): for exponents 113..141 the half's
// sign and exponent bits, 0 elsewhere.
extern const std::array<uint16_t, 512> FloatToHalfBase;

// Rounds to nearest with halfway cases away from zero; 65520 and above give infinity,
// magnitudes below 2^-25 give +0.
uint16_t FloatToHalf(float value);

inline float HalfToFloat(uint16_t half)
{
    union
    {
        uint32_t bits;
        float value;
    } u;
    u.bits = HalfToFloatTable[half];
    return u.value;
}
