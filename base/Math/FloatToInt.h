#pragma once
// Float to integer conversion for values from outside (materials, scripts, stored files), where
// a plain conversion of a value beyond the integer's range, or of a NaN, is undefined.

#include <cmath>
#include <cstdint>

// Truncated toward zero into minimum .. maximum: a value beyond them gives the nearer end and a
// value that is not a number 0. A float argument converts to the double exactly.
inline int32_t TruncateFloatToInt(double value, int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(maximum))
        return maximum;
    if (value <= double(minimum))
        return minimum;
    return static_cast<int32_t>(value);
}
