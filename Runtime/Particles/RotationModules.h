#pragma once
// The two modules that spin particles: each adds to the step's rotational speed (cleared at
// the start of every step) a value from a curve over the particle's age, or over its speed
// mapped from a range. Without the rotational-speed array they do nothing. The curve over
// age also has a closed form for fast-forwarding.

#include "Runtime/Particles/CurveModules.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class RotationModule : public CurveOverLifetimeModule
{
public:
    // Particles [from, to): the curve at each one's age, radians per second.
    void Update(ParticleSystemParticles& particles, size_t from, size_t to) const;
    // The closed form over every particle's age: start lifetime x the integral of the curve
    // over normalized age, added to the rotation.
    void UpdateProcedural(ParticleSystemParticles& particles) const;

    static const char* GetTypeString() { return "RotationModule"; }
};

class RotationBySpeedModule : public CurveBySpeedModule
{
public:
    // Particles [from, to): the curve at each one's speed mapped from the range onto [0, 1].
    void Update(ParticleSystemParticles& particles, size_t from, size_t to) const;
    // The range's high end stays at least 0.001 above its low end.
    void CheckConsistency();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
};

// Added to a particle's seed for its random factor in each module (modulo 2^32).
constexpr uint32_t kRotationModuleRandomOffset = 1793934638u;
constexpr uint32_t kRotationBySpeedModuleRandomOffset = uint32_t(-557535583);
} // namespace Zemra
