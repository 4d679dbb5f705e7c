#include "Runtime/Particles/ColorModules.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "base/Math/XorshiftRandom.h"

#include <algorithm>

namespace Zemra
{
ColorRGBA32 MultiplyColor(ColorRGBA32 color, ColorRGBA32 factor)
{
    auto channel = [](uint8_t c, uint8_t f) { return uint8_t((uint32_t(c) * (uint32_t(f) + 1)) >> 8); };
    return ColorRGBA32(channel(color.r, factor.r), channel(color.g, factor.g), channel(color.b, factor.b),
                       channel(color.a, factor.a));
}

ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, uint32_t time)
{
    const int32_t keys = std::min(gradient.m_KeyCount, int32_t(OptimizedGradient::kMaxKeys));
    if (keys < 2)
        return ColorRGBA32(255, 255, 255, 255);
    time = std::clamp(time, gradient.m_Times[0], gradient.m_Times[keys - 1]);
    int32_t k = 1;
    while (k < keys - 1 && gradient.m_Times[k] < time)
        ++k;
    const uint32_t f =
        uint32_t((uint64_t(gradient.m_Reciprocals[k]) * (time - gradient.m_Times[k - 1])) >> 16);
    return LerpColorByte(ColorRGBA32(gradient.m_Colors[k - 1]), ColorRGBA32(gradient.m_Colors[k]), int(f));
}

namespace
{
// A gradient setting made ready for one call: the optimized forms built once.
class PreparedGradient
{
public:
    PreparedGradient(const MinMaxGradient& gradient, uint32_t randomOffset)
        : m_Gradient(gradient), m_RandomOffset(randomOffset)
    {
        if (gradient.minMaxState == kMinMaxGradientGradient ||
            gradient.minMaxState == kMinMaxGradientTwoGradients)
            gradient.maxGradient.BuildOptimized(m_Max);
        if (gradient.minMaxState == kMinMaxGradientTwoGradients)
            gradient.minGradient.BuildOptimized(m_Min);
    }

    // The factor at normalized time t for a particle of the given seed.
    ColorRGBA32 At(float t, uint32_t seed) const
    {
        switch (m_Gradient.minMaxState)
        {
        case kMinMaxGradientGradient:
            return EvaluateOptimizedGradient(m_Max, GradientTime16(t));
        case kMinMaxGradientTwoGradients:
        {
            const uint16_t time = GradientTime16(t);
            return LerpColorByte(EvaluateOptimizedGradient(m_Min, time),
                                 EvaluateOptimizedGradient(m_Max, time), RandomByte(seed));
        }
        case kMinMaxGradientTwoColors:
            return LerpColorByte(m_Gradient.minColor, m_Gradient.maxColor, RandomByte(seed));
        default:
            return m_Gradient.maxColor;
        }
    }

private:
    // Bits 15 to 22 of the first output of a generator seeded with the seed plus the offset.
    int RandomByte(uint32_t seed) const
    {
        XorshiftRandom random(seed + m_RandomOffset);
        return int((random.Next() >> 15) & 0xFFu);
    }

    const MinMaxGradient& m_Gradient;
    uint32_t m_RandomOffset;
    OptimizedGradient m_Max;
    OptimizedGradient m_Min;
};
} // namespace

void ColorModule::Apply(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from,
                        size_t to) const
{
    const PreparedGradient gradient(m_Gradient, kColorModuleRandomOffset);
    for (size_t i = from; i < to; ++i)
        colors[i] = MultiplyColor(colors[i],
                                  gradient.At(ParticleNormalizedAge(particles, i), particles.randomSeed[i]));
}

void ColorBySpeedModule::Apply(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from,
                               size_t to) const
{
    const PreparedGradient gradient(m_Gradient, kColorBySpeedModuleRandomOffset);
    float scale, offset;
    SpeedRangeToScaleOffset(m_Range, scale, offset);
    for (size_t i = from; i < to; ++i)
        colors[i] = MultiplyColor(
            colors[i], gradient.At(SpeedFraction(particles, i, scale, offset), particles.randomSeed[i]));
}

void ColorBySpeedModule::CheckConsistency()
{
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}
} // namespace Zemra
