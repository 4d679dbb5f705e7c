#include "Runtime/Particles/ClampVelocityModule.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Zemra
{
// A speed past the limit loses the share `dampen` of its excess.
static float DampenTowardsLimit(float speed, float limit, float dampen)
{
    return speed > limit ? limit * dampen + (1.0f - dampen) * speed : speed;
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& readOnly,
                                 const ParticleSystemState& state, ParticleSystemParticles& particles,
                                 size_t from, size_t to) const
{
    Matrix4x4f moduleToSimulation, simulationToModule;
    const bool turn = m_SeparateAxis && ComputeModuleSimulationMatrices(
                                            !readOnly.moveWithTransform, m_InWorldSpace, state.localToWorld,
                                            moduleToSimulation, simulationToModule);
    for (size_t i = from; i < to; ++i)
    {
        const float age = ParticleNormalizedAge(particles, i);
        float r[3];
        ParticleRandom3(particles.randomSeed[i], kClampVelocityModuleRandomOffset, r);
        const Vector3f animated = particles.animatedVelocity[i];
        Vector3f total = particles.velocity[i] + animated;
        if (!m_SeparateAxis)
        {
            const float speed = Magnitude(total);
            const float limited = DampenTowardsLimit(speed, m_Magnitude.Evaluate(age, r[0]), m_Dampen);
            // Too slow to have a direction: no velocity of its own is left.
            particles.velocity[i] = speed > 1e-5f ? total * (limited / speed) - animated : -animated;
            continue;
        }
        if (turn)
            total = simulationToModule.MultiplyVector3(total);
        const float limits[3] = {m_X.Evaluate(age, r[0]), m_Y.Evaluate(age, r[1]), m_Z.Evaluate(age, r[2])};
        float* components[3] = {&total.x, &total.y, &total.z};
        for (int c = 0; c < 3; ++c)
        {
            const float value = *components[c];
            *components[c] = std::copysign(DampenTowardsLimit(std::fabs(value), limits[c], m_Dampen),
                                           value < 0.0f ? -1.0f : 1.0f);
        }
        if (turn)
            total = moduleToSimulation.MultiplyVector3(total);
        particles.velocity[i] = total - animated;
    }
}

void ClampVelocityModule::CheckConsistency()
{
    m_Dampen = m_Dampen > 0.0f ? std::min(m_Dampen, 1.0f) : 0.0f;
    for (MinMaxCurve* curve : {&m_X, &m_Y, &m_Z, &m_Magnitude})
    {
        curve->scalar = curve->scalar > 0.0f ? curve->scalar : 0.0f;
        (void)curve->BuildOptimizedPolynomials();
    }
}
} // namespace Zemra
