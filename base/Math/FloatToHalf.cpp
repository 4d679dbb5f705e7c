#include "base/Math/FloatToHalf.h"

void InitFloatToHalfTables(FloatToHalfTables& tables)
{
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
}
