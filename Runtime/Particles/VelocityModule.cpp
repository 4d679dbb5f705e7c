#include "Runtime/Particles/VelocityModule.h"

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace Zemra
{
void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    Matrix4x4f transform;
    const bool turn = ComputeModuleToSimulationMatrix(!readOnly.moveWithTransform, m_InWorldSpace,
                                                      state.localToWorld, transform);
    for (size_t i = first; i < end; ++i)
    {
        const float age = ParticleNormalizedAge(particles, i);
        float r[3];
        ParticleRandom3(particles.randomSeed[i], kVelocityModuleRandomOffset, r);
        const Vector3f velocity(m_X.Evaluate(age, r[0]), m_Y.Evaluate(age, r[1]), m_Z.Evaluate(age, r[2]));
        particles.animatedVelocity[i] += turn ? transform.MultiplyVector3(velocity) : velocity;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnly,
                                      const ParticleSystemState& state,
                                      ParticleSystemParticles& particles) const
{
    Matrix4x4f transform;
    const bool turn = ComputeModuleToSimulationMatrix(!readOnly.moveWithTransform, m_InWorldSpace,
                                                      state.localToWorld, transform);
    const MinMaxCurveIntegral x(m_X, 1), y(m_Y, 1), z(m_Z, 1);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float age = ParticleNormalizedAge(particles, i);
        const float lifetime = particles.startLifetime[i];
        float r[3];
        ParticleRandom3(particles.randomSeed[i], kVelocityModuleRandomOffset, r);
        const Vector3f offset =
            Vector3f(x.Evaluate(age, r[0]), y.Evaluate(age, r[1]), z.Evaluate(age, r[2])) * lifetime;
        const Vector3f velocity(m_X.Evaluate(age, r[0]), m_Y.Evaluate(age, r[1]), m_Z.Evaluate(age, r[2]));
        particles.position[i] += turn ? transform.MultiplyVector3(offset) : offset;
        particles.animatedVelocity[i] += turn ? transform.MultiplyVector3(velocity) : velocity;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& localToWorld,
                                               float lifetime) const
{
    const std::pair<float, float> x = m_X.FindMinMaxIntegrated(), y = m_Y.FindMinMaxIntegrated(),
                                  z = m_Z.FindMinMaxIntegrated();
    box = MinMaxAABB(Vector3f(x.first, y.first, z.first) * lifetime,
                     Vector3f(x.second, y.second, z.second) * lifetime);
    if (m_InWorldSpace)
        box = TurnIntoEmitterSpace(box, localToWorld);
}
} // namespace Zemra
