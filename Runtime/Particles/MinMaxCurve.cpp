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

void OptimizedPolynomialCurve::SetConstant(float value)
{
    *this = OptimizedPolynomialCurve();
    segments[0][3] = segments[1][3] = value;
}

namespace
{
// The integral of a cubic from 0 to u, from its integrated coefficients (A, B, C, D).
float IntegralAt(const float* c, float u)
{
    return u * (c[3] + u * (c[2] + u * (c[1] + u * c[0])));
}

// The double integral from 0 to u, from its double-integrated coefficients.
float DoubleIntegralAt(const float* c, float u)
{
    return u * u * (c[3] + u * (c[2] + u * (c[1] + u * c[0])));
}

void ScaleCoefficients(float* c, float a, float b, float cc, float d)
{
    c[0] *= a;
    c[1] *= b;
    c[2] *= cc;
    c[3] *= d;
}

void UpdateMinMax(float& low, float& high, float x)
{
    low = std::min(low, x);
    high = std::max(high, x);
}

// Widens (low, high) by the integral at the turning points of one integrated segment that
// covers [start, end) and at its end; `integral` evaluates the whole curve's integral.
template <class Integral>
void ScanIntegratedSegment(const float* c, float start, float end, Integral&& integral, float& low,
                           float& high)
{
    // The curve itself, 4A u^3 + 3B u^2 + 2C u + D, is 0 where the integral turns.
    double roots[3];
    const int count = SolveCubic(4.0 * c[0], 3.0 * c[1], 2.0 * c[2], double(c[3]), roots);
    for (int i = 0; i < count; ++i)
    {
        const float x = start + float(roots[i]);
        if (start <= x && x < end)
            UpdateMinMax(low, high, integral(x));
    }
    UpdateMinMax(low, high, integral(end));
}

// The double integral sampled at 0.05, 0.10, ... 1.0.
template <class DoubleIntegral> std::pair<float, float> SampleDoubleIntegral(DoubleIntegral&& doubleIntegral)
{
    float low = 0.0f, high = 0.0f;
    for (int k = 1; k <= 20; ++k)
        UpdateMinMax(low, high, doubleIntegral(0.05f * float(k)));
    return {low, high};
}
} // namespace

void OptimizedPolynomialCurve::Integrate()
{
    for (auto& segment : segments)
        ScaleCoefficients(segment, 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    const float* c = segments[0];
    const float s = splitTime;
    integralToSplit = s * (c[3] + s * (c[2] / 2.0f + s * (c[1] / 3.0f + s * c[0] / 4.0f)));
    for (auto& segment : segments)
        ScaleCoefficients(segment, 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
}

std::pair<float, float> OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    float low = 0.0f, high = 0.0f;
    const auto integral = [this](float x) { return MinMaxCurve::EvaluateIntegral(*this, x); };
    ScanIntegratedSegment(segments[0], 0.0f, splitTime, integral, low, high);
    ScanIntegratedSegment(segments[1], splitTime, 1.0f, integral, low, high);
    return {low, high};
}

std::pair<float, float> OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegral([this](float x) { return MinMaxCurve::EvaluateIntegralDouble(*this, x); });
}

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    const int segmentCount =
        keys - (curve.GetKey(0).time == 0.0f ? 1 : 0) + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0);
    return segmentCount < kMaxSegments + 1;
}

void PolynomialCurve::SetConstant(float value)
{
    *this = PolynomialCurve();
    segmentCount = 1;
    times[0] = 1.01f;
    segments[0][3] = value;
}

bool PolynomialCurve::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    SetConstant(0.0f);
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    if (!IsValidCurve(curve))
        return false;
    int n = 0;
    const auto constantSegment = [&](float value, float end)
    {
        segments[n][0] = segments[n][1] = segments[n][2] = 0.0f;
        segments[n][3] = value;
        times[n++] = end;
    };
    if (curve.GetKey(0).time != 0.0f)
        constantSegment(curve.GetKey(0).value, curve.GetKey(0).time);
    AnimationCurve::Cache cache;
    for (int i = 0; i + 1 < keys; ++i)
    {
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        for (int c = 0; c < 4; ++c)
            segments[n][c] = cache.coeff[c];
        times[n++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f)
        constantSegment(curve.GetKey(keys - 1).value, 1.01f);
    segmentCount = n;
    times[n - 1] = 1.01f;
    for (int i = 0; i < n; ++i)
        for (float& coefficient : segments[i])
            coefficient *= scale;
    return true;
}

void PolynomialCurve::FillIntegrationCache()
{
    integrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float length = std::max(0.0f, times[i - 1] - GetSegmentStart(i - 1));
        const float* c = segments[i - 1];
        integrationCache[i] =
            integrationCache[i - 1] +
            length * (c[3] + length * (c[2] / 2.0f + length * (c[1] / 3.0f + length * c[0] / 4.0f)));
    }
}

void PolynomialCurve::Integrate()
{
    FillIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        ScaleCoefficients(segments[i], 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void PolynomialCurve::DoubleIntegrate()
{
    FillIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        ScaleCoefficients(segments[i], 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float length = std::max(0.0f, times[i - 1] - GetSegmentStart(i - 1));
        doubleIntegrationCache[i] = doubleIntegrationCache[i - 1] + length * integrationCache[i - 1] +
                                    DoubleIntegralAt(segments[i - 1], length);
    }
}

std::pair<float, float> PolynomialCurve::FindMinMaxIntegrated() const
{
    float low = 0.0f, high = 0.0f;
    const auto integral = [this](float x) { return MinMaxCurve::EvaluateOptimizedIntegral(*this, x); };
    // The range over [0, 1]: the last segment's end (1.01) is not part of it.
    for (int i = 0; i < segmentCount; ++i)
        ScanIntegratedSegment(segments[i], GetSegmentStart(i), std::min(times[i], 1.0f), integral, low, high);
    return {low, high};
}

std::pair<float, float> PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegral([this](float x)
                                { return MinMaxCurve::EvaluateOptimizedIntegralDouble(*this, x); });
}

int SolveCubic(double a, double b, double c, double d, double roots[3])
{
    if (std::fabs(a) < 1e-4)
    {
        if (std::fabs(b) < 1e-5)
        {
            if (std::fabs(c) > 1e-5)
            {
                roots[0] = -d / c;
                return 1;
            }
            return 0;
        }
        const double discriminant = c * c - 4.0 * b * d;
        if (discriminant < 0.0)
            return 0;
        const double root = std::sqrt(discriminant);
        roots[0] = (root - c) / (2.0 * b);
        roots[1] = (-root - c) / (2.0 * b);
        return 2;
    }
    const double f = b / (3.0 * a);
    const double g = c / (3.0 * a) - f * f;
    const double q = d / (2.0 * a) + f * f * f - (c / a) * f / 2.0;
    const double D = g * g * g + q * q;
    double first;
    if (D >= 0.0)
    {
        const double w = std::cbrt(std::sqrt(D) - q);
        // w is 0 only with g 0 (a triple root at -f), where g / w would divide 0 by 0.
        first = w != 0.0 ? w - f - g / w : -f;
    }
    else
    {
        const double h = std::sqrt(-g * g * g);
        const double theta = std::acos(std::clamp(-q / h, -1.0, 1.0));
        const double root = std::cbrt(h);
        first = (root - g / root) * std::cos(theta / 3.0) - f;
    }
    roots[0] = first;
    // The quadratic left after dividing by (x - first), in single precision.
    const float fa = float(a), fb = float(b), fc = float(c), x = float(first);
    const float r = fa * x + fb;
    const float t = x * fb + fc + fa * x * x;
    const float discriminant = r * r - 4.0f * fa * t;
    if (discriminant < 0.0f)
        return 1;
    const float root = std::sqrt(discriminant);
    roots[1] = double((root - r) / (2.0f * fa));
    roots[2] = double((-root - r) / (2.0f * fa));
    return 3;
}

MinMaxCurve::MinMaxCurve()
{
    maxCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
    maxCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 1.0f));
    minCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 0.0f));
    minCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    // Built but not yet trusted: only a read sets the optimized flag.
    (void)BuildOptimizedPolynomials();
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
    // The constant states take what their evaluation takes: the curves stored beside a
    // constant play no part (a leftover curve of large values would otherwise stretch the
    // bounds and the fast-forward window of a system whose values never reach them).
    if (minMaxState == kMinMaxScalar)
        return {scalar, scalar};
    if (minMaxState == kMinMaxTwoScalars)
    {
        const float a = FirstKeyValue(minCurve) * scalar, b = FirstKeyValue(maxCurve) * scalar;
        return {std::min(a, b), std::max(a, b)};
    }
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    ScanCurveRange(maxCurve, low, high);
    if (UsesTwoCurves(minMaxState))
        ScanCurveRange(minCurve, low, high);
    return {scalar * low, scalar * high};
}

std::pair<float, float> MinMaxCurve::FindMinMaxIntegrated() const
{
    return MinMaxCurveIntegral(*this, 1).FindMinMax();
}

std::pair<float, float> MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    return MinMaxCurveIntegral(*this, 2).FindMinMax();
}

void MinMaxCurve::BuildPolynomialCurves(PolynomialCurve& max, PolynomialCurve& min) const
{
    (void)max.BuildFromCurve(maxCurve, scalar);
    (void)min.BuildFromCurve(UsesTwoCurves(minMaxState) ? minCurve : maxCurve, scalar);
}

bool MinMaxCurve::IsValidForProcedural() const
{
    return PolynomialCurve::IsValidCurve(maxCurve) &&
           (!UsesTwoCurves(minMaxState) || PolynomialCurve::IsValidCurve(minCurve));
}

float MinMaxCurve::EvaluateIntegral(const OptimizedPolynomialCurve& integrated, float x)
{
    const float c = std::min(x, integrated.splitTime);
    const float u = std::max(x - integrated.splitTime, 0.0f);
    return IntegralAt(integrated.segments[0], c) + IntegralAt(integrated.segments[1], u);
}

float MinMaxCurve::EvaluateIntegralDouble(const OptimizedPolynomialCurve& integrated, float x)
{
    const float c = std::min(x, integrated.splitTime);
    const float u = std::max(x - integrated.splitTime, 0.0f);
    return DoubleIntegralAt(integrated.segments[0], c) + u * integrated.integralToSplit +
           DoubleIntegralAt(integrated.segments[1], u);
}

float MinMaxCurve::EvaluateOptimizedIntegral(const PolynomialCurve& integrated, float x)
{
    for (int i = 0; i < integrated.segmentCount; ++i)
        if (integrated.times[i] >= x)
            return integrated.integrationCache[i] +
                   IntegralAt(integrated.segments[i], x - integrated.GetSegmentStart(i));
    return 1.0f;
}

float MinMaxCurve::EvaluateOptimizedIntegralDouble(const PolynomialCurve& integrated, float x)
{
    for (int i = 0; i < integrated.segmentCount; ++i)
        if (integrated.times[i] >= x)
        {
            const float u = x - integrated.GetSegmentStart(i);
            return integrated.doubleIntegrationCache[i] + u * integrated.integrationCache[i] +
                   DoubleIntegralAt(integrated.segments[i], u);
        }
    return 1.0f;
}

MinMaxCurveIntegral::MinMaxCurveIntegral(const MinMaxCurve& curve, int order)
    : m_Order(order), m_TwoCubic(true)
{
    switch (curve.GetState())
    {
    case kMinMaxScalar:
        m_Max.SetConstant(curve.scalar);
        m_Min = m_Max;
        break;
    case kMinMaxTwoScalars:
        m_Max.SetConstant(FirstKeyValue(curve.maxCurve) * curve.scalar);
        m_Min.SetConstant(FirstKeyValue(curve.minCurve) * curve.scalar);
        break;
    default:
        if (curve.IsOptimized())
        {
            m_Max = curve.GetMaxPolynomial();
            m_Min = curve.GetMinPolynomial();
        }
        else
        {
            m_TwoCubic = false;
            curve.BuildPolynomialCurves(m_SegmentedMax, m_SegmentedMin);
        }
        break;
    }
    for (OptimizedPolynomialCurve* p : {&m_Max, &m_Min})
        order == 1 ? p->Integrate() : p->DoubleIntegrate();
    for (PolynomialCurve* p : {&m_SegmentedMax, &m_SegmentedMin})
        order == 1 ? p->Integrate() : p->DoubleIntegrate();
}

float MinMaxCurveIntegral::EvaluateEnd(const OptimizedPolynomialCurve& twoCubic,
                                       const PolynomialCurve& segmented, float x) const
{
    if (m_TwoCubic)
        return m_Order == 1 ? MinMaxCurve::EvaluateIntegral(twoCubic, x)
                            : MinMaxCurve::EvaluateIntegralDouble(twoCubic, x);
    return m_Order == 1 ? MinMaxCurve::EvaluateOptimizedIntegral(segmented, x)
                        : MinMaxCurve::EvaluateOptimizedIntegralDouble(segmented, x);
}

std::pair<float, float> MinMaxCurveIntegral::FindEndMinMax(const OptimizedPolynomialCurve& twoCubic,
                                                           const PolynomialCurve& segmented) const
{
    if (m_TwoCubic)
        return m_Order == 1 ? twoCubic.FindMinMaxIntegrated() : twoCubic.FindMinMaxDoubleIntegrated();
    return m_Order == 1 ? segmented.FindMinMaxIntegrated() : segmented.FindMinMaxDoubleIntegrated();
}

float MinMaxCurveIntegral::Evaluate(float x, float r) const
{
    return r * EvaluateEnd(m_Max, m_SegmentedMax, x) + (1.0f - r) * EvaluateEnd(m_Min, m_SegmentedMin, x);
}

std::pair<float, float> MinMaxCurveIntegral::FindMinMax() const
{
    const std::pair<float, float> high = FindEndMinMax(m_Max, m_SegmentedMax);
    const std::pair<float, float> low = FindEndMinMax(m_Min, m_SegmentedMin);
    return {std::min(high.first, low.first), std::max(high.second, low.second)};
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
