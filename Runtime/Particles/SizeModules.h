#pragma once
// The two modules that scale the drawn size of each particle (never its stored size): by a
// curve over the particle's normalized age, and by a curve over its speed mapped into a
// range. They multiply the render sizes the system fills for a draw.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}

    // Render sizes of particles [first, end) times the curve at each one's age; negative
    // factors count as 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

    MinMaxCurve m_Curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}

    // Render sizes of particles [first, end) times the curve at each one's speed mapped from
    // the range onto [0, 1]; negative factors count as 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;
    // The range's low end stays at least 0.001 below its high end.
    void CheckConsistency();

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Range, "range", kLocalTransformValueMask);
    }

    MinMaxCurve m_Curve;
    Vector2f m_Range{0.0f, 1.0f}; // speeds mapped to 0 and to 1
};

// Added to a particle's seed for its random factor in each module.
constexpr uint32_t kSizeModuleRandomOffset = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeedModuleRandomOffset = 0xF3857F6Fu;

} // namespace Zemra
