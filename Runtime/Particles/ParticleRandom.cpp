#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticlesState.h"

uint32_t NextAutoRandomSeed()
{
    return ++Zemra::GetParticlesState().lastAutoRandomSeed;
}
