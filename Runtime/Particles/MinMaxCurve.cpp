#include "Runtime/Particles/MinMaxCurve.h"

#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra
{
bool OptimizedPolynomialCurve::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    if (keys >= 2 &&
        (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(keys - 1).time - 1.0f) > 1e-4f))
        return false;

    *this = OptimizedPolynomialCurve();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }
    AnimationCurve::Cache cache;
    for (int segment = 0; segment < keys - 1; ++segment)
    {
        curve.CalculateCacheData(cache, segment, segment + 1, 0.0f);
        for (int c = 0; c < 4; ++c)
            segments[segment][c] = cache.coeff[c];
    }
    if (keys == 3)
        splitTime = curve.GetKey(1).time;
    else
        for (int c = 0; c < 4; ++c)
            segments[1][c] = segments[0][c];
    for (auto& segment : segments)
        for (float& coefficient : segment)
            coefficient *= scale;
    return true;
}

MinMaxCurve::MinMaxCurve()
{
    maxCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
    maxCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 1.0f));
    minCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 0.0f));
    minCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    // Built but not yet trusted: only a read sets the optimized flag.
    BuildOptimizedPolynomials();
}

static bool UsesTwoCurves(int16_t state)
{
    return state == kMinMaxTwoCurves || state == kMinMaxTwoScalars;
}

bool MinMaxCurve::BuildOptimizedPolynomials()
{
    if (!m_MaxPolynomial.BuildFromCurve(maxCurve, scalar))
        return false;
    return m_MinPolynomial.BuildFromCurve(UsesTwoCurves(minMaxState) ? minCurve : maxCurve, scalar);
}

static float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

float MinMaxCurve::Evaluate(float x, float r) const
{
    if (minMaxState == kMinMaxTwoScalars)
        return (1.0f - r) * (FirstKeyValue(minCurve) * scalar) + r * (FirstKeyValue(maxCurve) * scalar);
    if (minMaxState == kMinMaxScalar)
        return scalar;
    if (m_Optimized)
        return (1.0f - r) * m_MinPolynomial.Evaluate(x) + r * m_MaxPolynomial.Evaluate(x);
    const float value = maxCurve.Evaluate(x) * scalar;
    if (minMaxState == kMinMaxTwoCurves)
        return r * value + (1.0f - r) * (minCurve.Evaluate(x) * scalar);
    return value;
}

// Widens (low, high) by the values a curve takes: its first key, the turning points of each
// piece and each piece's end.
static void ScanCurveRange(const AnimationCurve& curve, float& low, float& high)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    auto add = [&](float value)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    };
    add(curve.GetKey(0).value);
    AnimationCurve::Cache cache;
    for (int i = 0; i + 1 < keys; ++i)
    {
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        const float a = cache.coeff[0], b = cache.coeff[1], c = cache.coeff[2], d = cache.coeff[3];
        const float start = curve.GetKey(i).time;
        const float span = curve.GetKey(i + 1).time - start;
        auto cubic = [&](float u) { return ((a * u + b) * u + c) * u + d; };
        auto addTurn = [&](float u)
        {
            if (u >= 0.0f && start + u < curve.GetKey(i + 1).time)
                add(cubic(u));
        };
        // Roots of the derivative 3a u^2 + 2b u + c.
        if (std::fabs(3.0f * a) < 1e-5f)
        {
            if (std::fabs(2.0f * b) > 1e-5f)
                addTurn(-c / (2.0f * b));
        }
        else
        {
            const float discriminant = 4.0f * b * b - 12.0f * a * c;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                addTurn((-2.0f * b + root) / (6.0f * a));
                addTurn((-2.0f * b - root) / (6.0f * a));
            }
        }
        add(cubic(span));
    }
}

std::pair<float, float> MinMaxCurve::FindMinMax() const
{
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    ScanCurveRange(maxCurve, low, high);
    if (UsesTwoCurves(minMaxState))
        ScanCurveRange(minCurve, low, high);
    return {scalar * low, scalar * high};
}

float EvaluateForParticle(const MinMaxCurve& curve, float t, uint32_t seed, uint32_t moduleConstant)
{
    const float r = UsesTwoCurves(curve.GetState()) ? ParticleRandom01(seed, moduleConstant) : 1.0f;
    return curve.Evaluate(t, r);
}

ColorRGBA32 LerpColorByte(ColorRGBA32 a, ColorRGBA32 b, int f)
{
    // Floor division by 256 of a possibly negative product: an arithmetic shift.
    auto channel = [f](uint8_t from, uint8_t to) { return uint8_t(from + ((int(to) - int(from)) * f >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

uint16_t GradientTime16(float t)
{
    if (t < 0.0f)
        return 0;
    if (t > 1.0f)
        return 65535;
    if (!(t >= 0.0f))
        return 0; // NaN
    return uint16_t(t * 65535.0f + 0.5f);
}

ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, int h, float t)
{
    const uint16_t time = GradientTime16(t);
    return LerpColorByte(gradient.minGradient.Evaluate(time), gradient.maxGradient.Evaluate(time), h);
}
} // namespace Zemra
