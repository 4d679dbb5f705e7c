#include "Runtime/Particles/RotationModules.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleRandom.h"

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

void RotationModule::UpdateProcedural(ParticleSystemParticles& particles) const
{
    const MinMaxCurveIntegral integral(m_Curve, 1);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float r = ParticleRandom01(particles.randomSeed[i], kRotationModuleRandomOffset);
        particles.rotation[i] +=
            particles.startLifetime[i] * integral.Evaluate(ParticleNormalizedAge(particles, i), r);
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
