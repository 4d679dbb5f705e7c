#pragma once
// IEEE 754 half-precision conversion through tables built once at start-up.

#include <cstdint>

// Single-precision bits of every half bit pattern (exact).
extern uint32_t HalfToFloatTable[65536];
// Indexed by the top 9 bits of a float (sign and exponent): for exponents 113..141 the half's
// sign and exponent bits, 0 elsewhere.
extern uint16_t FloatToHalfBase[512];

// Fills both tables; runs from static initialisation and may be called again harmlessly.
void InitHalfTables();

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
