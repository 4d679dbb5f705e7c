#pragma once
// The two modules that accelerate particles in every step: a force over the particle's life
// per axis (with a closed form for fast-forwarding and a predicted reach), and the wind of the
// scene's wind zones.
// Both add to the particles' own velocity.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/XorshiftRandom.h"

#include <cstddef>

namespace Zemra
{
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), m_Random(0) {}

    // One step: the force at each particle's age, turned into the particles' space, times dt.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt);
    // Whether the closed form applies: every curve's segmented form fits and no new random
    // factors are drawn per step.
    [[nodiscard]] bool IsValidForProcedural() const;
    // The closed form over every particle's age: start lifetime x the integral of the force
    // over normalized age added to the velocity, its square x the double integral to the
    // position.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // The displacement the force can give a particle living `lifetime` seconds, per axis, in
    // the emitter's space; a world-space force's box is turned by the inverse of `localToWorld`.
    void GetBoundsDisplacement(MinMaxAABB& box, const Matrix4x4f& localToWorld, float lifetime) const;

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Transfer(m_RandomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    // Accelerations, units per second squared, over normalized age.
    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace = false;
    bool m_RandomizePerFrame = false; // new random factors in every step

private:
    XorshiftRandom m_Random; // only for randomizePerFrame; never reseeded
};

// Added to a particle's seed for its three random factors, modulo 2^32.
constexpr uint32_t kForceModuleRandomOffset = 306581307u;

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}

    // On the main thread before the update: the scene's wind zones with their pulse now.
    void PrepareUpdate(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    // One step of wind: directional zones push, spherical zones pull towards their centre
    // (full at the centre, none at the radius), only when the bounds reach them.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt) const;
    static void FinishUpdate(ParticleSystemState& state) { state.windZones.ClearAndFree(); }

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Multiplier, "multiplier");
    }

    float m_Multiplier = 1.0f;
};
} // namespace Zemra
