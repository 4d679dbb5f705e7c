#pragma once
// The two modules that spin particles: each adds to the step's rotational speed (cleared at
// the start of every step) a value from a curve over the particle's age, or over its speed
// mapped from a range. Without the rotational-speed array they do nothing.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}

    // Particles [from, to): the curve at each one's age, radians per second.
    void Update(ParticleSystemParticles& particles, size_t from, size_t to) const;

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

    MinMaxCurve m_Curve;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false) {}

    // Particles [from, to): the curve at each one's speed mapped from the range onto [0, 1].
    void Update(ParticleSystemParticles& particles, size_t from, size_t to) const;
    // The range's high end stays at least 0.001 above its low end.
    void CheckConsistency();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Range, "range", kLocalTransformValueMask);
    }

    MinMaxCurve m_Curve;
    Vector2f m_Range{0.0f, 1.0f}; // speeds mapped to 0 and to 1
};

// Added to a particle's seed for its random factor in each module (modulo 2^32).
constexpr uint32_t kRotationModuleRandomOffset = 1793934638u;
constexpr uint32_t kRotationBySpeedModuleRandomOffset = uint32_t(-557535583);
} // namespace Zemra
