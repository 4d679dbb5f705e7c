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

// Fills both tables, then sets the ready flag to 1.
void InitFloatToHalfTables(FloatToHalfTables& tables);
