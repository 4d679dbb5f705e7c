#pragma once
// Small bit helpers shared by the allocators.

#include <cstddef>

// Rounds up to an alignment, a power of two.
inline size_t AlignUp(size_t value, size_t alignment)
{
    return (value + (alignment - 1)) & ~(alignment - 1);
}

// The index of the highest set bit; value above 0.
inline int HighestBit(size_t value)
{
    return 63 - __builtin_clzll(static_cast<unsigned long long>(value));
}
