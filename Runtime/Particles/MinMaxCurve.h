#pragma once
// A particle setting that is a constant, a curve over a normalized time (0 to 1), or a random
// value between two curves or two constants; the random factor (0 to 1) is the caller's,
// usually one of the particle's random values. Curves of at most three keys spanning [0, 1]
// are also kept as two cubic pieces scaled by the constant, which is what evaluation uses
// after a read.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/AnimationCurveTransfer.h"

#include <cstdint>
#include <utility>

namespace Zemra
{
// Two cubics value(u) = ((a u + b) u + c) u + d: the first for x up to the split time, the
// second at x - split beyond it.
struct OptimizedPolynomialCurve
{
    // False (and the polynomial untouched) for a curve of more than three keys, or of two or
    // three keys not starting at 0 and ending at 1 (within 1e-4).
    bool BuildFromCurve(const AnimationCurve& curve, float scale);
    float Evaluate(float x) const
    {
        const float* c = x <= splitTime ? segments[0] : segments[1];
        const float u = x <= splitTime ? x : x - splitTime;
        return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
    }

    float segments[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    float splitTime = 1.0f;
};

enum MinMaxCurveState : int16_t
{
    kMinMaxScalar = 0,
    kMinMaxCurve = 1,
    kMinMaxTwoCurves = 2,
    kMinMaxTwoScalars = 3,
};

class MinMaxCurve
{
public:
    // The constant 1 with a max curve of 1 and a min curve of 0 over [0, 1].
    MinMaxCurve();

    // At normalized time x with random factor r: states 2 and 3 blend from the min (r = 0)
    // to the max (r = 1).
    float Evaluate(float x, float r) const;
    // The polynomials from the curves (the min one from the max curve unless the state uses
    // two); true when both curves qualify.
    bool BuildOptimizedPolynomials();
    // (low, high) over every time and random factor.
    std::pair<float, float> FindMinMax() const;

    bool IsOptimized() const { return m_Optimized; }
    int16_t GetState() const { return minMaxState; }
    void SetState(int16_t state) { minMaxState = state; }

    static const char* GetTypeString() { return "MinMaxCurve"; }
    // "scalar", "maxCurve", "minCurve", "minMaxState", then alignment to 4; a read rebuilds
    // the polynomials and keeps whether they could be.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            m_Optimized = BuildOptimizedPolynomials();
    }

    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxScalar;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

private:
    OptimizedPolynomialCurve m_MaxPolynomial;
    OptimizedPolynomialCurve m_MinPolynomial;
    bool m_Optimized = false;
};

// The curve at t for one particle: in the random states blended by the particle's own factor,
// the first float of a generator seeded with its seed plus the using module's constant.
float EvaluateForParticle(const MinMaxCurve& curve, float t, uint32_t seed, uint32_t moduleConstant);

enum MinMaxGradientState : int16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
};

// A particle colour: one colour, a gradient over a normalized time, or a random one between
// two colours or two gradients.
struct MinMaxGradient
{
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMinMaxGradientColor;
};

// Each channel a + floor((b - a) x f / 256), f from 0 (a) to 256 (b).
ColorRGBA32 LerpColorByte(ColorRGBA32 a, ColorRGBA32 b, int f);
// A normalized time on the gradients' 16-bit scale: 0 below 0, 65535 above 1.
uint16_t GradientTime16(float t);
// Between the min and the max gradient at normalized time t, by the random byte h.
ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, int h, float t);
} // namespace Zemra
