#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Serialize/Transfers.h"

#include <cmath>

namespace Zemra
{
namespace
{

// Adds `speed` along `direction` / `length` through the rotation, unless the length is too
// short to point anywhere.
void AddTangent(Vector3f& velocity, const Matrix3x3f& rotation, const Vector3f& direction, float length,
                float speed)
{
    if (length > 0.00001f)
        velocity += rotation.MultiplyVector3(direction / length * speed);
}
} // namespace

template <class TransferFunction> void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kSimpleEditorMask | kLocalTransformValueMask);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

ZEMRA_IMPLEMENT_SERIALIZE(EllipsoidParticleEmitter)

XorshiftRandom& EllipsoidParticleEmitter::GetRandom()
{
    return GetParticlesState().ellipsoidRandom;
}

void EllipsoidParticleEmitter::ResetRandom()
{
    GetParticlesState().ellipsoidRandom.Seed(3);
}

void EllipsoidParticleEmitter::InitializeClass()
{
    ResetRandom();
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Register(&ResetRandom);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Unregister(&ResetRandom);
}

void EllipsoidParticleEmitter::InitializeNewParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                                      const Matrix3x3f& rotation, size_t firstIndex)
{
    const float deltaTime = GetParticleDeltaTime();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        InitializeParticle(particles[i], baseVelocity, rotation, deltaTime);
        ExtendBounds(particles[i].position);
    }
}

void EllipsoidParticleEmitter::InitializeParticle(EmitterParticle& particle, const Vector3f& baseVelocity,
                                                  const Matrix3x3f& rotation, float deltaTime)
{
    XorshiftRandom& random = GetRandom();
    AssignEnergy(random, particle, deltaTime);
    particle.position = PointOnPath(random, baseVelocity, deltaTime);

    // A point of the shell: direction uniform on the sphere, the cube of the relative radius
    // uniform between m_MinEmitterRange and 1.
    const float u = 1.0f - 2.0f * random.NextFloat01();
    const float theta = (1.0f - random.NextFloat01()) * kParticleTwoPi;
    const float r5 = random.NextFloat01();
    const float t = std::pow(m_MinEmitterRange * r5 + (1.0f - r5), kParticleOneThird);
    const float ring = std::sqrt(1.0f - u * u);
    const Vector3f offset(ring * std::cos(theta) * m_Ellipsoid.x * t,
                          ring * std::sin(theta) * m_Ellipsoid.y * t, u * m_Ellipsoid.z * t);
    particle.position += rotation.MultiplyVector3(offset);

    particle.velocity = baseVelocity;
    AssignRandomStart(random, particle, rotation);

    // Velocity relative to the shape: about the y axis, the second term along (x, 0, -y) as
    // it always was, and outwards from the centre.
    const float x = offset.x, y = offset.y, z = offset.z;
    AddTangent(particle.velocity, rotation, Vector3f(z, 0, -x), std::sqrt(x * x + z * z),
               m_TangentVelocity.x);
    AddTangent(particle.velocity, rotation, Vector3f(x, 0, -y), std::sqrt(x * x + y * y),
               m_TangentVelocity.y);
    AddTangent(particle.velocity, rotation, offset, Magnitude(offset), m_TangentVelocity.z);
}
} // namespace Zemra
