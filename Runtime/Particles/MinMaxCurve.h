#pragma once
// A particle setting that is a constant, a curve over a normalized time (0 to 1), or a random
// value between two curves or two constants; the random factor (0 to 1) is the caller's,
// usually one of the particle's random values. Curves of at most three keys spanning [0, 1]
// are also kept as two cubic pieces scaled by the constant, which is what evaluation uses
// after a read.

#include "Runtime/Serialize/AnimationCurveTransfer.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/Color.h"
#include "base/Math/Gradient.h"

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
    [[nodiscard]] bool BuildFromCurve(const AnimationCurve& curve, float scale);
    // Both segments the constant `value`.
    void SetConstant(float value);
    float Evaluate(float x) const
    {
        const float* c = x <= splitTime ? segments[0] : segments[1];
        const float u = x <= splitTime ? x : x - splitTime;
        return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
    }
    // In place: each segment becomes its integral from the segment's start (a/4, b/3, c/2, d,
    // the powers one higher), or its double integral (a/20, b/12, c/6, d/2, two higher; the
    // integral of segment 0 up to the split is kept first). Evaluated by
    // MinMaxCurve::EvaluateIntegral and MinMaxCurve::EvaluateIntegralDouble.
    void Integrate();
    void DoubleIntegrate();
    // (low, high) of the integral over [0, 1], on an integrated polynomial: the integral at
    // the roots of the curve and at each segment's end (and 0 at 0).
    std::pair<float, float> FindMinMaxIntegrated() const;
    // (low, high) of the double integral, on a double-integrated polynomial: sampled at 0.05,
    // 0.10, ... 1.0 (and 0 at 0).
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;

    float segments[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    float splitTime = 1.0f;
    float integralToSplit = 0.0f; // of segment 0 over [0, split]; set by DoubleIntegrate
};

// A keyframe curve as up to eight cubics, each relative to its own start; segment i covers
// [end of i - 1, end of i) and the last ends at 1.01. A first key after 0 adds a constant
// segment before it, a last key before 1 one after it.
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    // The curve's segments times `scale`. False, with the polynomial left 0 everywhere, for a
    // curve of more than eight segments (IsValidCurve), which the arrays cannot hold.
    [[nodiscard]] bool BuildFromCurve(const AnimationCurve& curve, float scale);
    // Whether the curve's segments fit: keys - (1 when the first is at exactly 0) + (1 when
    // the last is not at exactly 1) below 9. No keys: valid.
    [[nodiscard]] static bool IsValidCurve(const AnimationCurve& curve);
    void SetConstant(float value);
    // In place, as OptimizedPolynomialCurve's; the caches hold the integral (and the double
    // integral) from 0 to each segment's start. Evaluated by MinMaxCurve::EvaluateOptimizedIntegral
    // and MinMaxCurve::EvaluateOptimizedIntegralDouble.
    void Integrate();
    void DoubleIntegrate();
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;
    float GetSegmentStart(int i) const { return i == 0 ? 0.0f : times[i - 1]; }

    float segments[kMaxSegments][4] = {};
    float times[kMaxSegments] = {};
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    int segmentCount = 0;

private:
    void FillIntegrationCache();
};

// The real roots of a x^3 + b x^2 + c x + d (a below 1e-4 in size: of the quadratic), in
// double precision; answers their count (0 to 3).
int SolveCubic(double a, double b, double c, double d, double roots[3]);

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
    [[nodiscard]] bool BuildOptimizedPolynomials();
    // (low, high) over every time and random factor: the constant, the two constants, or the
    // range of the curve (or of both curves) times the scalar.
    std::pair<float, float> FindMinMax() const;
    // (low, high) of the integral and of the double integral from 0 over [0, 1], for every
    // random factor (both start at 0).
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;
    // The segmented forms of the max curve and of the min curve (the max curve again unless
    // the state uses two), both times `scalar`.
    void BuildPolynomialCurves(PolynomialCurve& max, PolynomialCurve& min) const;
    // Whether the segmented forms fit (the min curve too in the random states), which the
    // closed-form simulation needs.
    [[nodiscard]] bool IsValidForProcedural() const;
    const OptimizedPolynomialCurve& GetMaxPolynomial() const { return m_MaxPolynomial; }
    const OptimizedPolynomialCurve& GetMinPolynomial() const { return m_MinPolynomial; }

    // The integral and the double integral from 0 to x: of an integrated (or double-integrated)
    // two-cubic polynomial, and of an integrated (or double-integrated) segmented one, which
    // answers 1 for an x past its last segment.
    static float EvaluateIntegral(const OptimizedPolynomialCurve& integrated, float x);
    static float EvaluateIntegralDouble(const OptimizedPolynomialCurve& integrated, float x);
    static float EvaluateOptimizedIntegral(const PolynomialCurve& integrated, float x);
    static float EvaluateOptimizedIntegralDouble(const PolynomialCurve& integrated, float x);

    [[nodiscard]] bool IsOptimized() const { return m_Optimized; }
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

// The integral (order 1) or double integral (order 2) from 0 of both ends of a MinMaxCurve,
// prepared once for the closed-form steps and the predicted bounds: the two-cubic form when
// the curve has been optimized, the segmented form otherwise. A constant state integrates its
// constants (the scalar; the first keys in state 3), as the curve's evaluation takes them, so
// the closed form agrees with stepping whatever curves are stored beside a constant.
class MinMaxCurveIntegral
{
public:
    MinMaxCurveIntegral(const MinMaxCurve& curve, int order);
    // r blends from the min end (0) to the max end (1).
    float Evaluate(float x, float r) const;
    // (low, high) over [0, 1] and both ends.
    std::pair<float, float> FindMinMax() const;

private:
    float EvaluateEnd(const OptimizedPolynomialCurve& twoCubic, const PolynomialCurve& segmented,
                      float x) const;
    std::pair<float, float> FindEndMinMax(const OptimizedPolynomialCurve& twoCubic,
                                          const PolynomialCurve& segmented) const;

    int m_Order;
    bool m_TwoCubic;
    OptimizedPolynomialCurve m_Max, m_Min;
    PolynomialCurve m_SegmentedMax, m_SegmentedMin;
};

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
