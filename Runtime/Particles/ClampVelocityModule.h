#pragma once
// Limits the particles' speed over their life: the length of the velocity, or each of its
// components in the emitter's or the world's space. A particle faster than its limit loses
// the share `dampen` of the excess in every step (held at the limit with 1).

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false) {}

    // Particles [from, to): their total velocity (own plus animated) limited, the result
    // written back into the own velocity. Once per step, whatever the step's length.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to) const;
    // dampen into [0, 1]; the limits' constants 0 and up.
    void CheckConsistency();

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_Magnitude, "magnitude");
        transfer.Transfer(m_SeparateAxis, "separateAxis");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(m_Dampen, "dampen");
    }

    // Speed limits (units per second) over normalized age.
    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    MinMaxCurve m_Magnitude;
    bool m_SeparateAxis = false; // per component, else the length
    bool m_InWorldSpace = false; // per component: the world's axes, else the emitter's
    float m_Dampen = 1.0f;       // share of the excess removed in each step
};

// Added to a particle's seed for its three random factors, modulo 2^32.
constexpr uint32_t kClampVelocityModuleRandomOffset = 322376503u;
} // namespace Zemra
