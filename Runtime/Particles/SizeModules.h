#pragma once
// The two modules that scale the drawn size of each particle (never its stored size): by a
// curve over the particle's normalized age, and by a curve over its speed mapped into a
// range. They multiply the render sizes the system fills for a draw.

#include "Runtime/Particles/CurveModules.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class SizeModule : public CurveOverLifetimeModule
{
public:
    // Render sizes of particles [first, end) times the curve at each one's age; negative
    // factors count as 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeModule"; }
};

class SizeBySpeedModule : public CurveBySpeedModule
{
public:
    // Render sizes of particles [first, end) times the curve at each one's speed mapped from
    // the range onto [0, 1]; negative factors count as 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;
    // The range's low end stays at least 0.001 below its high end.
    void CheckConsistency();

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
};

// Added to a particle's seed for its random factor in each module.
constexpr uint32_t kSizeModuleRandomOffset = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeedModuleRandomOffset = 0xF3857F6Fu;

} // namespace Zemra
