#include "Runtime/Image/HalfFloat.h"

#include <bit>
#include <cstring>

namespace
{
constexpr uint32_t ConvertHalfToFloatBits(uint32_t half)
{
    const uint32_t sign = (half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1f;
    const uint32_t mantissa = half & 0x3ff;
    if (exponent == 0)
    {
        if (mantissa == 0)
            return sign;
        // Denormal: normalise, moving the top set bit up to the implicit one.
        const int shift = std::countl_zero(mantissa) - 21;
        return sign | static_cast<uint32_t>(113 - shift) << 23 | ((mantissa << shift) & 0x3ff) << 13;
    }
    if (exponent == 31)
        return sign | 0x7f800000 | mantissa << 13; // infinity, or a NaN keeping its mantissa
    return sign | (exponent + 112) << 23 | mantissa << 13;
}

constexpr std::array<uint32_t, 65536> MakeHalfToFloatTable()
{
    // Filled through a plain pointer: the checked element access of some standard libraries
    // costs the compile-time evaluation so many steps that its 65536 entries would exceed the
    // compiler's limit (this way it takes about half of clang's).
    std::array<uint32_t, 65536> table{};
    uint32_t* entry = table.data();
    for (uint32_t h = 0; h < 65536; ++h)
        *entry++ = ConvertHalfToFloatBits(h);
    return table;
}

constexpr std::array<uint16_t, 512> MakeFloatToHalfBase()
{
    std::array<uint16_t, 512> table{};
    for (uint32_t i = 0; i < table.size(); ++i)
    {
        const uint32_t exponent = i & 0xff;
        if (exponent >= 113 && exponent <= 141)
            table[i] = static_cast<uint16_t>((exponent - 112) << 10 | ((i & 0x100) ? 0x8000 : 0));
    }
    return table;
}
} // namespace

constexpr std::array<uint32_t, 65536> HalfToFloatTable = MakeHalfToFloatTable();
constexpr std::array<uint16_t, 512> FloatToHalfBase = MakeFloatToHalfBase();

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t e = (bits >> 23) & 0xff;
    uint32_t m = bits & 0x7fffff;
    const uint32_t s = (bits >> 16) & 0x8000;
    if ((bits & 0x7fffffff) == 0)
        return 0;
    if (e >= 113 && e <= 141)
        return uint16_t(FloatToHalfBase[bits >> 23] + ((m + 0x1000) >> 13));
    if (e < 102)
        return 0;
    if (e <= 112)
    {
        uint32_t denormal = (m | 0x800000) >> (113 - e);
        if (denormal & 0x1000)
            denormal += 0x2000;
        return uint16_t(s | (denormal >> 13));
    }
    if (e == 255)
        return uint16_t(s | 0x7c00 | (m >> 13));
    uint32_t exponent = e;
    if (m & 0x1000)
    {
        m += 0x2000;
        if (m & 0x800000)
        {
            m = 0;
            ++exponent;
        }
    }
    if (exponent - 112 >= 31)
        return uint16_t(s | 0x7c00);
    return uint16_t(s | (exponent - 112) << 10 | (m >> 13));
}
