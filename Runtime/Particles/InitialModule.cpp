#include "Runtime/Particles/InitialModule.h"

#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>

namespace Zemra
{
InitialModule::InitialModule() : ParticleSystemModule(true), m_Random(0) {}

// Below `low` (NaN included) becomes `low`.
static float ClampStartValue(float value, float low, float high)
{
    return value >= low ? std::min(value, high) : low;
}

void InitialModule::CheckConsistency()
{
    m_Lifetime.scalar = ClampStartValue(m_Lifetime.scalar, 0.05f, 100000.0f);
    (void)m_Lifetime.BuildOptimizedPolynomials();
    m_Size.scalar = m_Size.scalar > 0.0f ? m_Size.scalar : 0.0f;
    (void)m_Size.BuildOptimizedPolynomials();
    m_MaxNumParticles = std::max(m_MaxNumParticles, 0);
}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    m_Random.Seed(readOnly.randomSeed != 0 ? readOnly.randomSeed : NextAutoRandomSeed());
}

InitialModule::StartValues InitialModule::DrawStartValues(float normalizedTime)
{
    const uint32_t output = m_Random.Next();
    const float r = float(output & 0x7FFFFFu) * 1.1920930e-7f;
    const int h = int((output >> 15) & 0xFFu);

    StartValues values;
    switch (m_Color.minMaxState)
    {
    case kMinMaxGradientGradient:
        values.color = m_Color.maxGradient.Evaluate(GradientTime16(normalizedTime));
        break;
    case kMinMaxGradientTwoColors:
        values.color = LerpColorByte(m_Color.minColor, m_Color.maxColor, h);
        break;
    case kMinMaxGradientTwoGradients:
        values.color = EvaluateRandomGradient(m_Color, h, normalizedTime);
        break;
    default:
        values.color = m_Color.maxColor;
        break;
    }
    values.size = m_Size.Evaluate(normalizedTime, r);
    values.lifetime = m_Lifetime.Evaluate(normalizedTime, r);
    values.rotation = m_Rotation.Evaluate(normalizedTime, r);
    // Negative (or undefined) sizes and lifetimes become 0: such a particle dies in its first step.
    values.size = values.size > 0.0f ? values.size : 0.0f;
    values.lifetime = values.lifetime > 0.0f ? values.lifetime : 0.0f;
    return values;
}

void InitialModule::InitializeParticle(ParticleSystemParticles& particles, size_t i,
                                       const Matrix4x4f& emitterMatrix, const StartValues& values)
{
    particles.position[i] = emitterMatrix.GetPosition();
    particles.velocity[i] = emitterMatrix.GetAxisZ();
    particles.animatedVelocity[i] = Vector3f(0, 0, 0);
    particles.startLifetime[i] = values.lifetime;
    particles.size[i] = values.size;
    particles.rotation[i] = values.rotation;
    if (particles.UsesRotationalSpeed())
        particles.rotationalSpeed[i] = 0.0f;
    particles.color[i] = values.color;
    particles.randomSeed[i] = m_Random.Next();
    if (particles.UsesAxisOfRotation())
        particles.axisOfRotation[i] = Vector3f(0, 0, 1);
    for (int k = 0; k < particles.GetEmitAccumulatorCount(); ++k)
        particles.emitAccumulator[k][i] = 0.0f;
}

void InitialModule::Start(const ParticleSystemReadOnlyState& readOnly, ParticleSystemParticles& particles,
                          const Matrix4x4f& emitterMatrix, size_t first, float time)
{
    const float normalizedTime = time / readOnly.lengthInSec;
    for (size_t i = first; i < particles.GetParticleCount(); ++i)
    {
        const StartValues values = DrawStartValues(normalizedTime);
        InitializeParticle(particles, i, emitterMatrix, values);
        particles.lifetime[i] = values.lifetime;
    }
}

void InitialModule::StartProcedural(const ParticleSystemReadOnlyState& readOnly,
                                    const ParticleSystemState& state, ParticleSystemParticles& particles,
                                    const ParticleSystemPendingEmission& emission)
{
    const Matrix4x4f emitterMatrix = readOnly.moveWithTransform ? Matrix4x4f() : state.localToWorld;
    const float normalizedTime = emission.time / readOnly.lengthInSec;
    for (int32_t j = 0; j < emission.count; ++j)
    {
        const StartValues values = DrawStartValues(normalizedTime);
        const float spread =
            j < emission.rateCount ? (float(j) + emission.fraction) * emission.spacing : 0.0f;
        const float remaining = values.lifetime - emission.age - spread;
        if (remaining < 0.0f)
            continue; // died before now: no seed is drawn for it
        const size_t index = particles.GetParticleCount();
        // Storage doubles as the buffer grows by one: no copy of the whole buffer per particle,
        // and no room taken for the particles of the emission that have died.
        if (!particles.SetCapacity(index + 1, true))
        {
            (void)particles.SetCapacity(index);
            return;
        }
        InitializeParticle(particles, index, emitterMatrix, values);
        particles.lifetime[index] = remaining;
    }
}

void InitialModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                           ParticleSystemParticles& particles, size_t from, size_t to, float dt) const
{
    const Vector3f step = GetGravity(readOnly, state) * dt;
    if (SqrMagnitude(step) >= 9.99999905e-9f)
        for (size_t i = from; i < to; ++i)
            particles.velocity[i] += step;
    std::fill(particles.animatedVelocity.begin() + from, particles.animatedVelocity.begin() + to,
              Vector3f(0, 0, 0));
    if (particles.UsesRotationalSpeed())
        std::fill(particles.rotationalSpeed.begin() + from, particles.rotationalSpeed.begin() + to, 0.0f);
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& readOnly,
                                   const ParticleSystemState& state) const
{
    IPhysics* physics = GetPhysicsModuleInterface();
    if (physics == nullptr)
        return Vector3f(0, 0, 0);
    const Vector3f gravity = physics->GetGravity() * m_GravityModifier;
    if (!readOnly.moveWithTransform)
        return gravity;
    Matrix4x4f worldToLocal;
    (void)state.localToWorld.Invert3D(worldToLocal);
    return worldToLocal.MultiplyVector3(gravity);
}
} // namespace Zemra
