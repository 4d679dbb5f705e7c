#pragma once
// The two modules that tint particles when they are drawn (never their stored start colour):
// by a gradient over the particle's normalized age, and by one over its speed mapped from a
// range. They multiply the render colours the system fills for a draw, in integer arithmetic
// on packed colours.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Math/Gradient.h"
#include "base/Math/Vector2.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}

    // Render colours [from, to) times the gradient at each particle's age.
    void Apply(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
    }

    MinMaxGradient m_Gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}

    // Render colours [from, to) times the gradient at each particle's speed mapped from the
    // range onto [0, 1].
    void Apply(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const;
    // The range's low end stays at least 0.001 below its high end.
    void CheckConsistency();

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
        transfer.Transfer(m_Range, "range", kLocalTransformValueMask);
    }

    MinMaxGradient m_Gradient;
    Vector2f m_Range{0.0f, 1.0f}; // speeds mapped to the gradient's start and end
};

// Added to a particle's seed for its random byte in each module (modulo 2^32).
constexpr uint32_t kColorModuleRandomOffset = 1494990940u;
constexpr uint32_t kColorBySpeedModuleRandomOffset = 1089181156u;

// Each channel (colour x (factor + 1)) >> 8: white keeps the colour, black gives 0.
ColorRGBA32 MultiplyColor(ColorRGBA32 color, ColorRGBA32 factor);
// The optimized gradient at a 16-bit time; white with fewer than two keys.
ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, uint32_t time);
} // namespace Zemra
