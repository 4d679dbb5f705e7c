#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Zemra
{
EmissionModule::EmissionModule() : ParticleSystemModule(true) {}

// The rate at normalized time x, never below 0 (NaN counts as 0).
static float EmissionRateAt(const MinMaxCurve& rate, float x)
{
    const float value = rate.Evaluate(x, 1.0f);
    return value > 0.0f ? value : 0.0f;
}

void EmissionModule::ComputeEmissionCount(ParticleSystemEmissionState& state, const Vector3f& emitterVelocity,
                                          float t0, float t1, float dt, float duration, size_t& rateCount,
                                          size_t& totalCount) const
{
    const float a = std::max(t0, 0.0f);
    const float b = std::max(t1, 0.0f);
    float n;
    if (m_Type == kEmissionTypeDistance)
        n = Magnitude(emitterVelocity) * EmissionRateAt(m_Rate, t1 / duration) * dt;
    else if (b < a)
        n = b * EmissionRateAt(m_Rate, b / duration) + (duration - a) * EmissionRateAt(m_Rate, 1.0f);
    else
        n = (b - a) * EmissionRateAt(m_Rate, b / duration);
    // An endless or undefined count (an infinite speed or rate) emits nothing rather than
    // carrying a broken fraction into every later step.
    if (!(n >= 0.0f) || !std::isfinite(n))
        n = 0.0f;

    state.interval = n >= 1e-4f ? 1.0f / n : 1.0f;
    const float carried = n + state.fraction;
    const float whole = std::trunc(carried);
    state.fraction = carried - whole;
    // Past 2^32 particles a step the count saturates; no system holds that many.
    rateCount = totalCount = whole < 4294967296.0f ? size_t(whole) : size_t(UINT32_MAX);

    if (m_Type != kEmissionTypeTime)
        return;
    const int bursts = std::min<int>(m_BurstCount, kMaxBursts);
    float upper = b;
    if (b < a)
    {
        for (int i = 0; i < bursts; ++i)
            if (m_BurstTime[i] >= 0.0f && m_BurstTime[i] < b)
                totalCount += m_BurstParticleCount[i];
        upper = duration + 1e-4f;
    }
    for (int i = 0; i < bursts; ++i)
        if (m_BurstTime[i] >= a && m_BurstTime[i] < upper)
            totalCount += m_BurstParticleCount[i];
}

void EmissionModule::CheckConsistency()
{
    m_Rate.scalar = m_Rate.scalar > 0.0f ? m_Rate.scalar : 0.0f;
    (void)m_Rate.BuildOptimizedPolynomials();
    m_BurstCount = std::min<uint8_t>(m_BurstCount, kMaxBursts);
    for (int i = 0; i < m_BurstCount; ++i)
        m_BurstTime[i] = m_BurstTime[i] > 0.0f ? m_BurstTime[i] : 0.0f;
}
} // namespace Zemra
