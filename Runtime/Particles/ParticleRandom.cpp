#include "Runtime/Particles/ParticleRandom.h"

namespace
{
uint32_t s_LastAutoRandomSeed = 0;
}

uint32_t NextAutoRandomSeed()
{
    return ++s_LastAutoRandomSeed;
}

void ResetAutoRandomSeed()
{
    s_LastAutoRandomSeed = 0;
}
