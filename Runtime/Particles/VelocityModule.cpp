#include "Runtime/Particles/VelocityModule.h"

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
} // namespace Zemra
