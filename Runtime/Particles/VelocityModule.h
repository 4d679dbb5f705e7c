#pragma once
// Extra velocity over each particle's life, one curve per axis, in the emitter's space or in
// world space. It goes into the step's animated velocity, never into the particle's own
// velocity.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false) {}

    // Particles [first, end): the three curves at each one's age, turned into the particles'
    // space, added to the animated velocity.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    // The closed form over every particle's age: the integral of the curves (the way moved
    // since birth, start lifetime x integral over normalized age) added to the position, the
    // curves' value at the age to the animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // The displacement a particle living `lifetime` seconds can take, per axis, in the
    // emitter's space; world-space curves are turned by the inverse of `localToWorld` (no scale).
    void CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& localToWorld, float lifetime) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace = false; // world-space velocities, else the emitter's local space
};

// Added to a particle's seed for its three random factors (x, y, z), modulo 2^32.
constexpr uint32_t kVelocityModuleRandomOffset = 0xE0FBD834u;
} // namespace Zemra
