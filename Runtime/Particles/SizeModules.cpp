#include "Runtime/Particles/SizeModules.h"

#include "Runtime/Particles/ParticleModuleMath.h"

#include <algorithm>

namespace Zemra
{
// Negative factors (and NaN) count as 0.
static float SizeFactorAt(const MinMaxCurve& curve, float t, uint32_t seed, uint32_t moduleConstant)
{
    const float factor = EvaluateForParticle(curve, t, seed, moduleConstant);
    return factor > 0.0f ? factor : 0.0f;
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first,
                        size_t end) const
{
    if (m_Curve.GetState() == kMinMaxScalar)
    {
        const float factor = std::max(0.0f, m_Curve.scalar);
        for (size_t i = first; i < end; ++i)
            sizes[i] *= factor;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        sizes[i] *= SizeFactorAt(m_Curve, ParticleNormalizedAge(particles, i), particles.randomSeed[i],
                                 kSizeModuleRandomOffset);
    }
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first,
                               size_t end) const
{
    float scale, offset;
    SpeedRangeToScaleOffset(m_Range, scale, offset);
    for (size_t i = first; i < end; ++i)
    {
        const float t = SpeedFraction(particles, i, scale, offset);
        const float factor =
            m_Curve.GetState() == kMinMaxScalar
                ? std::max(0.0f, m_Curve.scalar)
                : SizeFactorAt(m_Curve, t, particles.randomSeed[i], kSizeBySpeedModuleRandomOffset);
        sizes[i] *= factor;
    }
}

void SizeBySpeedModule::CheckConsistency()
{
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}
} // namespace Zemra
