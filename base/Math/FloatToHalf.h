#pragma once
// Tables for table-driven float32 to float16 conversion, indexed by the 8-bit biased
// exponent e of the float. A caller converts as
//   half = (sign << 15) | (base[e] + (mantissa >> shift[e]))
// where mantissa is the float's 23 stored mantissa bits (the hidden bit is not added: the
// base already holds the implicit one of normal halves and the leading bit of subnormal
// ones). Overflow gives infinity, NaN keeps its upper mantissa bits; the tables truncate.

#include <cstdint>

struct FloatToHalfTables
{
    uint16_t m_Base[256];
    uint8_t m_Shift[256];
    uint8_t m_Ready;
};

// Both tables with the ready flag set to 1; deterministic, so a caller may keep them as a
// compile-time constant.
constexpr FloatToHalfTables MakeFloatToHalfTables()
{
    FloatToHalfTables tables{};
    for (int e = 0; e < 256; ++e)
    {
        const int exponent = e - 127;
        uint16_t base;
        uint8_t shift;
        if (exponent < -24)
        {
            // Too small even for a subnormal half: flushes to signed zero.
            base = 0;
            shift = 24;
        }
        else if (exponent < -14)
        {
            // Subnormal half: the leading one sits in the base, the mantissa shifts in below it.
            base = uint16_t(0x0400 >> (-exponent - 14));
            shift = uint8_t(-exponent - 1);
        }
        else if (exponent <= 15)
        {
            base = uint16_t((exponent + 15) << 10);
            shift = 13;
        }
        else
        {
            // Overflow to infinity; the all-ones exponent keeps NaN payload bits.
            base = 0x7C00;
            shift = e < 255 ? 24 : 13;
        }
        tables.m_Base[e] = base;
        tables.m_Shift[e] = shift;
    }
    tables.m_Ready = 1;
    return tables;
}

// Fills both tables, then sets the ready flag to 1.
void InitFloatToHalfTables(FloatToHalfTables& tables);
