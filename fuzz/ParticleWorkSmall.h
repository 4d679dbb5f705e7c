#pragma once
// Stored particle caps can be large, and a system that joins a game object may prewarm at
// once: a fuzz target keeps each input's work small before it does.

#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>

inline void KeepParticleWorkSmall(Zemra::ParticleSystem& system)
{
    system.m_InitialModule.m_MaxNumParticles = std::min(system.m_InitialModule.m_MaxNumParticles, 200);
    system.GetReadOnlyState().lengthInSec = std::min(system.GetReadOnlyState().lengthInSec, 10.0f);
    system.m_InitialModule.m_Lifetime.scalar = std::min(system.m_InitialModule.m_Lifetime.scalar, 10.0f);
    if (!(system.m_InitialModule.m_Lifetime.FindMinMax().second <= 10.0f))
        system.m_InitialModule.m_Lifetime.SetState(Zemra::kMinMaxScalar);
    system.GetReadOnlyState().speed = std::min(system.GetReadOnlyState().speed, 4.0f);
}
