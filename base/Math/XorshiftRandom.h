#pragma once
// Marsaglia's xorshift128 generator on four 32-bit words, with its seeding rule and its float
// in [0, 1]: the scripts' Random service, the particles' generators and the built-in random
// rotation texture draw from it.

#include <cstdint>

class XorshiftRandom
{
public:
    constexpr explicit XorshiftRandom(uint32_t seed = 0) { Seed(seed); }

    // x = s; y, z and w each the previous word x 1812433253 + 1 (modulo 2^32).
    constexpr void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    constexpr uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // In [0, 1], both ends included: the low 23 bits of the next output times the float
    // nearest 1/8388607 (bits 0x34000001), so that 0x7FFFFF maps to 1.
    constexpr float NextFloat01() { return float(Next() & 0x7FFFFFu) * 1.1920930e-7f; }

    uint32_t x = 0, y = 0, z = 0, w = 0;
};
