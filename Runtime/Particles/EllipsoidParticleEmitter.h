#pragma once
// The emitter that spawns particles inside an ellipsoid shell around its game object (or
// evenly inside the whole ellipsoid), spread along the emitter's path over the frame. Every
// random number comes from the class's generator (seed 3).

#include "Runtime/Particles/ParticleEmitter.h"

namespace Zemra
{
class EllipsoidParticleEmitter final : public ParticleEmitter
{
    ZEMRA_DECLARE_OBJECT(EllipsoidParticleEmitter, EllipsoidParticleEmitter, ParticleEmitter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}

    void InitializeNewParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                const Matrix3x3f& rotation, size_t firstIndex) override;

    static XorshiftRandom& GetRandom();
    static void ResetRandom();
    static void InitializeClass();
    static void CleanupClass();

    // Semi-axes along the emitter's local axes.
    Vector3f m_Ellipsoid{1, 1, 1};
    // The inner limit of the shell, on the cube of the relative radius: 0 fills the ellipsoid,
    // 1 keeps to its surface.
    float m_MinEmitterRange = 0.0f;

private:
    void InitializeParticle(EmitterParticle& particle, const Vector3f& baseVelocity,
                            const Matrix3x3f& rotation, float deltaTime);
};
} // namespace Zemra
