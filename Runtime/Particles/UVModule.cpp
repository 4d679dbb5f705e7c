#include "Runtime/Particles/UVModule.h"

#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
void UVModule::CheckConsistency()
{
    m_AnimationType = std::clamp(m_AnimationType, 0, 1);
    m_TilesX = std::max(m_TilesX, 1);
    m_TilesY = std::max(m_TilesY, 1);
    const float whole = std::trunc(m_Cycles);
    m_Cycles = whole >= 2.0f ? whole : 1.0f;
    m_RowIndex = std::clamp(m_RowIndex, 0, m_TilesY - 1);
    m_Curve.scalar = m_Curve.scalar > 0.0f ? std::min(m_Curve.scalar, 1.0f) : 0.0f;
    (void)m_Curve.BuildOptimizedPolynomials();
}

void UVModule::Update(const ParticleSystemParticles& particles, float* frames, size_t first, size_t end) const
{
    const float tilesX = float(m_TilesX), tilesY = float(m_TilesY);
    const float h = (1.0f / (tilesX * tilesY)) * tilesX;
    const float fixedRow = h * std::floor(tilesY * (h * float(m_RowIndex)));
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        const float r = ParticleRandom01(particles.randomSeed[i], kUVModuleCurveRandomOffset);
        const float value = m_Cycles * m_Curve.Evaluate(t, r);
        const float f = value - std::floor(value);
        if (m_AnimationType == 0)
        {
            frames[i] = f;
            continue;
        }
        float start = fixedRow;
        if (m_RandomRow)
        {
            const float q = ParticleRandom01(particles.randomSeed[i], kUVModuleRowRandomOffset);
            const float row = std::min(std::floor(tilesY * q), tilesY - 1.0f);
            start = h * row;
        }
        frames[i] = (1.0f - f) * start + f * (start + h);
    }
}
} // namespace Zemra
