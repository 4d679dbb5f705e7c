#pragma once
// The module every particle system holds, always on: the start values of new particles
// (lifetime, size, rotation, colour, random seed, and the emitter's position and forward
// axis before the shape module changes them) from its settings and its own random generator;
// gravity and the clearing of the per-step velocity and rotational speed in every step; and
// the start speed, inherited velocity and particle cap that the emission step applies.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/XorshiftRandom.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    // Lifetime constant clamped to [0.05, 100000], size constant and particle cap to 0 and up.
    void CheckConsistency();
    // From the system's seed, or the process-wide counter when that is 0: a restarted system
    // with a fixed seed repeats the same new particles.
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    // Start values of particles [first, count) of a buffer the emission step has already
    // enlarged, at system time `time`. Two generator outputs per particle.
    void Start(const ParticleSystemReadOnlyState& readOnly, ParticleSystemParticles& particles,
               const Matrix4x4f& emitterMatrix, size_t first, float time);
    // Appends the particles of one recorded emission that are still alive now.
    void StartProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, const ParticleSystemPendingEmission& emission);
    // The first module of every step: gravity into the velocity of [from, to), the animated
    // velocity and the rotational speeds cleared for the later modules.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt) const;
    // The physics gravity times the modifier, in the particles' space; none without physics.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state) const;

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Never off, whatever the data says.
        m_Enabled = true;
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Lifetime, "startLifetime");
        transfer.Transfer(m_Speed, "startSpeed");
        transfer.Transfer(m_Color, "startColor");
        transfer.Transfer(m_Size, "startSize");
        transfer.Transfer(m_Rotation, "startRotation");
        transfer.Transfer(m_GravityModifier, "gravityModifier");
        transfer.Transfer(m_InheritVelocity, "inheritVelocity");
        transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
    }

    MinMaxCurve m_Lifetime; // seconds
    MinMaxCurve m_Speed;    // along the start direction, applied by the emission step
    MinMaxGradient m_Color;
    MinMaxCurve m_Size;     // world units
    MinMaxCurve m_Rotation; // radians
    float m_GravityModifier = 0.0f;
    float m_InheritVelocity = 0.0f; // share of the emitter's velocity given to new particles
    int32_t m_MaxNumParticles = 1000;

private:
    struct StartValues
    {
        ColorRGBA32 color;
        float size, lifetime, rotation;
    };
    // One generator output: the shared random factor and byte of one new particle.
    StartValues DrawStartValues(float normalizedTime);
    // Every entry of particle i but the remaining lifetime; draws the seed.
    void InitializeParticle(ParticleSystemParticles& particles, size_t i, const Matrix4x4f& emitterMatrix,
                            const StartValues& values);

    XorshiftRandom m_Random;
};
} // namespace Zemra
