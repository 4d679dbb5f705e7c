#pragma once
// The particles' random numbers: Marsaglia's xorshift128 generator on four 32-bit words, and
// the per-particle random values, which keep no state: each is computed again wherever it is
// needed from the particle's 32-bit seed plus a constant of the using module.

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
    // In [0, 1], both ends included: the low 23 bits of the next output over 2^23 - 1.
    constexpr float NextFloat01() { return float(Next() & 0x7FFFFFu) * 1.1920930e-7f; }

    uint32_t x = 0, y = 0, z = 0, w = 0;
};

// The first float of a generator seeded with seed + constant (modulo 2^32).
inline float ParticleRandom01(uint32_t seed, uint32_t constant)
{
    XorshiftRandom random(seed + constant);
    return random.NextFloat01();
}

// The first three floats of a generator seeded with seed + constant, for x, y and z.
inline void ParticleRandom3(uint32_t seed, uint32_t constant, float out[3])
{
    XorshiftRandom random(seed + constant);
    out[0] = random.NextFloat01();
    out[1] = random.NextFloat01();
    out[2] = random.NextFloat01();
}

// 1, 2, 3, ... across the process: the seed of a particle system whose own seed is 0, taken
// each time it awakes or restarts. The particles area's start-up puts it back to 1.
uint32_t NextAutoRandomSeed();
void ResetAutoRandomSeed();
