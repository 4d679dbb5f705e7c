#pragma once
// Small helpers the Metal device's source files share (not a public header of the area).

#include "platform/metal/MetalApi.h"

#include <algorithm>
#include <cstring>

inline constexpr float kMetalIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A stored Metal object: the new one retained, the replaced one released.
template <typename T> void MetalReplace(T*& slot, T* value)
{
    if (slot == value)
        return;
    MetalRetain(value);
    MetalRelease(slot);
    slot = value;
}

// Levels of a full mip chain for a width x height texture.
inline int MetalMipCount(int width, int height)
{
    int count = 1;
    int size = std::max(width, height);
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// out = a x b for column-major 4 x 4 matrices (out may be a or b).
inline void MetalMultiply(const float* a, const float* b, float* out)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    }
    std::memcpy(out, r, sizeof(r));
}
