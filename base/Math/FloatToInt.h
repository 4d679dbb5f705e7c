#pragma once
// Float to integer conversion for values from outside (materials, scripts, stored files), where
// a plain conversion of a value beyond the integer's range, or of a NaN, is undefined.

#include <cmath>
#include <cstdint>

// Truncated toward zero into minimum .. maximum: a value beyond them gives the nearer end and a
// value that is not a number 0.
inline int32_t TruncateFloatToInt(float value, int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX)
{
    if (std::isnan(value))
        return 0;
    const double wide = value;
    if (wide >= double(maximum))
        return maximum;
    if (wide <= double(minimum))
        return minimum;
    return static_cast<int32_t>(wide);
}
