#include "Runtime/Particles/RotationModules.h"

#include "Runtime/Particles/ParticleModuleMath.h"

#include <algorithm>

namespace Zemra
{
void RotationModule::Update(ParticleSystemParticles& particles, size_t from, size_t to) const
{
    if (!particles.UsesRotationalSpeed())
        return;
    for (size_t i = from; i < to; ++i)
    {
        particles.rotationalSpeed[i] +=
            EvaluateForParticle(m_Curve, ParticleNormalizedAge(particles, i), particles.randomSeed[i],
                                kRotationModuleRandomOffset);
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, size_t from, size_t to) const
{
    if (!particles.UsesRotationalSpeed())
        return;
    float scale, offset;
    SpeedRangeToScaleOffset(m_Range, scale, offset);
    for (size_t i = from; i < to; ++i)
        particles.rotationalSpeed[i] +=
            EvaluateForParticle(m_Curve, SpeedFraction(particles, i, scale, offset), particles.randomSeed[i],
                                kRotationBySpeedModuleRandomOffset);
}

void RotationBySpeedModule::CheckConsistency()
{
    m_Range.y = std::max(m_Range.y, m_Range.x + 0.001f);
}
} // namespace Zemra
