#pragma once
// The particles' random numbers: the xorshift128 generator (base/Math) and the
// per-particle random values, which keep no state: each is computed again wherever it is
// needed from the particle's 32-bit seed plus a constant of the using module.

#include "base/Math/XorshiftRandom.h"

#include <cstdint>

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
// each time it awakes or restarts. Each run of the particles area starts again at 1.
uint32_t NextAutoRandomSeed();
