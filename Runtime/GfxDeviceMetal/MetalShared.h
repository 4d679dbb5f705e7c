#pragma once
// Small helpers the Metal device's source files share (not a public header of the area).

#include "platform/metal/MetalApi.h"

#include <algorithm>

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
