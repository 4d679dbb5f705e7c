// The particle system's settings outside the modules, the min-max curves the modules keep
// their values in, and the emission module's counting and stored form.

#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

using namespace Zemra;

namespace
{
template <class T> std::vector<uint8_t> WriteSettings(T& value)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    value.Transfer(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

template <class T> void ReadSettings(T& value, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    value.Transfer(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
}

// A curve's stored keys: count, then time, value, in and out slope; clamp on both sides.
ByteStreamBuilder& StoredCurve(ByteStreamBuilder& b, std::initializer_list<Keyframe<float>> keys)
{
    b.I32(int32_t(keys.size()));
    for (const Keyframe<float>& key : keys)
        b.F32(key.time).F32(key.value).F32(key.inSlope).F32(key.outSlope);
    return b.I32(2).I32(2);
}

AnimationCurve KeyedCurve(std::initializer_list<Keyframe<float>> keys)
{
    AnimationCurve curve;
    for (const Keyframe<float>& key : keys)
        curve.AddKey(key);
    return curve;
}

// A rate of `perSecond` particles per second of system time, no bursts.
EmissionModule RateEmission(float perSecond)
{
    EmissionModule emission;
    emission.m_Rate.scalar = perSecond;
    return emission;
}

struct EmitCounts
{
    size_t rate = 0;
    size_t total = 0;
};

EmitCounts EmitStep(const EmissionModule& emission, ParticleSystemEmissionState& state, float t0, float t1,
                    float dt, float duration = 5.0f, const Vector3f& velocity = Vector3f(0, 0, 0))
{
    EmitCounts counts;
    emission.ComputeEmissionCount(state, velocity, t0, t1, dt, duration, counts.rate, counts.total);
    return counts;
}
} // namespace

TEST(ParticleSystemStateTest, ReadOnlyStateIsClampedAfterReadingAndStoredInSixteenBytes)
{
    ParticleSystemReadOnlyState fresh;
    EXPECT_EQ(fresh.lengthInSec, 5.0f);
    EXPECT_TRUE(fresh.looping && fresh.playOnAwake && fresh.moveWithTransform && !fresh.prewarm);
    EXPECT_EQ(fresh.randomSeed, 0u);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float length, delay, speed;
        float expectedLength, expectedDelay, expectedSpeed;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 2.0f, 0.1f, 1.0f, 2.0f},
        {200000.0f, -1.0f, -3.0f, 100000.0f, 0.0f, 0.0f},
        {nan, nan, nan, 0.1f, 0.0f, 0.0f},
        {7.5f, 0.0f, 0.5f, 7.5f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        ByteStreamBuilder b;
        b.F32(c.length).F32(c.delay).F32(c.speed).U32(1234).Bool(false).Bool(true).Bool(false).Bool(true);
        ParticleSystemReadOnlyState state;
        ReadSettings(state, b.Data());
        state.CheckConsistency();
        EXPECT_EQ(state.lengthInSec, c.expectedLength) << c.length;
        EXPECT_EQ(state.startDelay, c.expectedDelay) << c.delay;
        EXPECT_EQ(state.speed, c.expectedSpeed) << c.speed;
        EXPECT_EQ(state.randomSeed, 1234u);
        EXPECT_TRUE(!state.looping && state.prewarm && !state.playOnAwake && state.moveWithTransform);
    }

    ByteStreamBuilder expected;
    expected.F32(5.0f).F32(0.0f).F32(1.0f).U32(0).Bool(true).Bool(false).Bool(true).Bool(true);
    EXPECT_EQ(WriteSettings(fresh), expected.Data());

    ParticleSystemState run;
    EXPECT_TRUE(run.needRestart && !run.playing && !run.stopped && run.supportsProcedural);
    EXPECT_TRUE(run.localToWorld.IsIdentity());
    EXPECT_EQ(run.emitterScale.x, 1.0f);
    EXPECT_TRUE(run.pendingEmissions.empty());
}

TEST(MinMaxCurveTest, EvaluatesEachStateWithAndWithoutPolynomials)
{
    MinMaxCurve curve;
    EXPECT_EQ(curve.Evaluate(0.3f, 0.5f), 1.0f);
    EXPECT_FALSE(curve.IsOptimized());

    curve.scalar = 2.0f;
    curve.maxCurve = KeyedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}); // a straight ramp
    curve.minCurve = KeyedCurve({{0.0f, 0.5f}, {1.0f, 0.5f}});
    struct Case
    {
        int16_t state;
        float x, r, expected;
    };
    const Case cases[] = {
        {kMinMaxScalar, 0.5f, 0.0f, 2.0f},
        {kMinMaxCurve, 0.25f, 0.0f, 0.5f},    // r plays no part
        {kMinMaxTwoCurves, 0.5f, 0.0f, 1.0f}, // the min curve
        {kMinMaxTwoCurves, 0.75f, 0.5f, 1.25f},
        {kMinMaxTwoScalars, 0.9f, 0.25f, 0.75f}, // between the first keys: 1 and 0
    };
    for (const Case& c : cases)
    {
        curve.SetState(c.state);
        EXPECT_NEAR(curve.Evaluate(c.x, c.r), c.expected, 1e-5f) << c.state << " at " << c.x;
        // After a read the two cubic pieces answer the same.
        MinMaxCurve read;
        ReadSettings(read, WriteSettings(curve));
        EXPECT_TRUE(read.IsOptimized());
        EXPECT_NEAR(read.Evaluate(c.x, c.r), c.expected, 1e-5f) << c.state << " at " << c.x;
    }

    // Four keys, or keys not spanning [0, 1], are evaluated from the curve itself.
    curve.SetState(kMinMaxCurve);
    curve.maxCurve = KeyedCurve({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}});
    MinMaxCurve read;
    ReadSettings(read, WriteSettings(curve));
    EXPECT_FALSE(read.IsOptimized());
    EXPECT_NEAR(read.Evaluate(0.25f, 1.0f), 2.0f, 1e-5f);
}

TEST(MinMaxCurveTest, StoredFormAndValueRange)
{
    ByteStreamBuilder b;
    b.F32(3.0f);
    StoredCurve(b, {{0.0f, 0.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 3.0f, 0.0f}});
    StoredCurve(b, {{0.0f, 2.0f}});
    b.U16(2).Align4();
    MinMaxCurve curve;
    ReadSettings(curve, b.Data());
    EXPECT_EQ(curve.GetState(), kMinMaxTwoCurves);
    EXPECT_EQ(WriteSettings(curve), b.Data());

    // The max curve dips and rises between its keys (by a sixth of the square root of 3),
    // the min curve is 2: scaled by 3.
    const auto [low, high] = curve.FindMinMax();
    EXPECT_NEAR(low, -3.0f * std::sqrt(3.0f) / 6.0f, 1e-4f);
    EXPECT_NEAR(high, 6.0f, 1e-5f);

    curve.SetState(kMinMaxCurve);
    const auto [curveLow, curveHigh] = curve.FindMinMax();
    EXPECT_NEAR(curveHigh, 3.0f * std::sqrt(3.0f) / 6.0f, 1e-4f);
    EXPECT_NEAR(curveLow, -curveHigh, 1e-4f);

    // The constant states range over what they evaluate to, whatever curves are stored: the
    // scalar, or the first keys (0 and 2) times it.
    curve.SetState(kMinMaxScalar);
    EXPECT_EQ(curve.FindMinMax(), std::make_pair(3.0f, 3.0f));
    curve.SetState(kMinMaxTwoScalars);
    EXPECT_EQ(curve.FindMinMax(), std::make_pair(0.0f, 6.0f));
}

namespace
{
// The integral and the double integral from 0 of scalar x the curve, by Simpson's rule on a
// fine grid: the numeric reference of the polynomial forms.
struct NumericIntegrals
{
    static constexpr int kSteps = 2000; // over [0, 1]
    std::vector<double> once, twice;

    NumericIntegrals(const AnimationCurve& curve, float scalar)
    {
        const double h = 1.0 / kSteps;
        auto f = [&](double x) { return double(scalar) * double(curve.Evaluate(float(x))); };
        once.assign(kSteps + 1, 0.0);
        twice.assign(kSteps + 1, 0.0);
        for (int i = 0; i < kSteps; ++i)
        {
            const double a = i * h;
            once[i + 1] = once[i] + h / 6.0 * (f(a) + 4.0 * f(a + h / 2) + f(a + h));
        }
        for (int i = 0; i < kSteps; ++i)
            twice[i + 1] = twice[i] + h / 2.0 * (once[i] + once[i + 1]);
    }
    double Once(float x) const { return once[size_t(std::lround(x * kSteps))]; }
    double Twice(float x) const { return twice[size_t(std::lround(x * kSteps))]; }
    std::pair<double, double> RangeOnce() const
    {
        return {*std::min_element(once.begin(), once.end()), *std::max_element(once.begin(), once.end())};
    }
};
} // namespace

TEST(MinMaxCurveTest, IntegralsOfBothPolynomialFormsMatchNumericIntegration)
{
    struct Case
    {
        const char* what;
        std::vector<Keyframe<float>> keys;
        bool twoCubic; // the curve also has the two-cubic form
    };
    const Case cases[] = {
        {"ramp", {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}, true},
        {"hump split at 0.5", {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, true},
        {"four keys crossing 0", {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, -1.5f}, {1.0f, 0.5f}}, false},
        {"keys inside (0, 1): constant ends", {{0.1f, 2.0f, 0.0f, -3.0f}, {0.8f, -1.0f, 1.0f, 0.0f}}, false},
        {"eight segments",
         {{0.0f, 0.0f},
          {0.125f, 1.0f},
          {0.25f, 0.0f},
          {0.375f, -1.0f},
          {0.5f, 0.0f},
          {0.625f, 2.0f},
          {0.75f, 0.0f},
          {0.875f, -2.0f},
          {1.0f, 0.0f}},
         false},
    };
    const float scalar = 1.5f;
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        for (const Keyframe<float>& key : c.keys)
            curve.AddKey(key);
        const NumericIntegrals numeric(curve, scalar);
        PolynomialCurve once, twice;
        ASSERT_TRUE(once.BuildFromCurve(curve, scalar)) << c.what;
        twice = once;
        once.Integrate();
        twice.DoubleIntegrate();
        OptimizedPolynomialCurve cubicOnce, cubicTwice;
        ASSERT_EQ(cubicOnce.BuildFromCurve(curve, scalar), c.twoCubic) << c.what;
        cubicTwice = cubicOnce;
        cubicOnce.Integrate();
        cubicTwice.DoubleIntegrate();
        for (float x : {0.05f, 0.3f, 0.5f, 0.77f, 1.0f})
        {
            EXPECT_NEAR(MinMaxCurve::EvaluateOptimizedIntegral(once, x), numeric.Once(x), 1e-4)
                << c.what << x;
            EXPECT_NEAR(MinMaxCurve::EvaluateOptimizedIntegralDouble(twice, x), numeric.Twice(x), 1e-4)
                << c.what << x;
            if (!c.twoCubic)
                continue;
            EXPECT_NEAR(MinMaxCurve::EvaluateIntegral(cubicOnce, x), numeric.Once(x), 1e-4) << c.what << x;
            EXPECT_NEAR(MinMaxCurve::EvaluateIntegralDouble(cubicTwice, x), numeric.Twice(x), 1e-4)
                << c.what << x;
        }
        // The range of the integral: its turning points are the curve's roots.
        const auto [low, high] = numeric.RangeOnce();
        const auto [foundLow, foundHigh] = once.FindMinMaxIntegrated();
        EXPECT_NEAR(foundLow, low, 1e-4) << c.what;
        EXPECT_NEAR(foundHigh, high, 1e-4) << c.what;
        if (c.twoCubic)
        {
            const auto [cubicLow, cubicHigh] = cubicOnce.FindMinMaxIntegrated();
            EXPECT_NEAR(cubicLow, low, 1e-4) << c.what;
            EXPECT_NEAR(cubicHigh, high, 1e-4) << c.what;
        }
        // The double integral's range, from twenty samples, holds what it passes through there
        // and at 1.
        const auto [twiceLow, twiceHigh] = twice.FindMinMaxDoubleIntegrated();
        for (float x : {0.25f, 0.5f, 1.0f})
        {
            EXPECT_LE(twiceLow, numeric.Twice(x) + 1e-4) << c.what;
            EXPECT_GE(twiceHigh, numeric.Twice(x) - 1e-4) << c.what;
        }
    }
}

TEST(MinMaxCurveTest, SegmentedFormsHoldAtMostEightSegments)
{
    auto keys = [](int count, float last)
    {
        AnimationCurve curve;
        for (int i = 0; i < count; ++i)
            curve.AddKey(Keyframe<float>(last * float(i) / float(count - 1), float(i % 2)));
        return curve;
    };
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(keys(9, 1.0f)));  // 8 segments
    EXPECT_FALSE(PolynomialCurve::IsValidCurve(keys(9, 0.9f))); // 8 + a constant one after 0.9
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(AnimationCurve()));
    // A curve that does not fit is refused, not written past the segments.
    PolynomialCurve polynomial;
    EXPECT_FALSE(polynomial.BuildFromCurve(keys(12, 1.0f), 1.0f));
    EXPECT_EQ(polynomial.segmentCount, 1);
    polynomial.Integrate();
    EXPECT_EQ(MinMaxCurve::EvaluateOptimizedIntegral(polynomial, 0.5f), 0.0f);

    // The random states need the min curve to fit too.
    MinMaxCurve curve;
    curve.minCurve = keys(12, 1.0f);
    curve.SetState(kMinMaxCurve);
    EXPECT_TRUE(curve.IsValidForProcedural());
    curve.SetState(kMinMaxTwoCurves);
    EXPECT_FALSE(curve.IsValidForProcedural());
}

TEST(MinMaxCurveTest, SolveCubicFindsTheRealRoots)
{
    struct Case
    {
        double a, b, c, d;
        std::vector<double> roots;
    };
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}}, {0, 1, -3, 2, {1, 2}}, // a quadratic
        {0, 0, 2, -1, {0.5}},                              // a line
        {0, 0, 0, 1, {}},           {1, 0, 1, 0, {0}},     // one real root
        {1, -3, 3, -1, {1, 1, 1}},                         // a triple root
        {2, 0, -8, 0, {-2, 0, 2}},                         // three real roots through the trigonometric form
    };
    for (const Case& c : cases)
    {
        double roots[3];
        const int count = SolveCubic(c.a, c.b, c.c, c.d, roots);
        std::vector<double> found(roots, roots + count);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.roots[i], 1e-3) << c.a << " " << c.b << " " << c.c << " " << c.d;
    }
}

TEST(MinMaxCurveTest, ConstantStatesIntegrateTheirConstantsWhateverCurvesAreStored)
{
    MinMaxCurve curve;
    curve.scalar = 2.0f;
    curve.maxCurve = KeyedCurve({{0.0f, 3.0f, 0.0f, -2.0f}, {1.0f, 1.0f}});
    curve.minCurve = KeyedCurve({{0.0f, 1.0f}, {1.0f, 5.0f}});
    struct Case
    {
        int16_t state;
        float r;
        double once, twice; // at x = 0.5
    };
    // State 0: the scalar 2. State 3: the first keys, 3 and 1, times 2, blended by r. The curve
    // states: the stored curves times 2.
    const NumericIntegrals max(curve.maxCurve, 2.0f), min(curve.minCurve, 2.0f);
    const Case cases[] = {
        {kMinMaxScalar, 0.7f, 1.0, 0.25},
        {kMinMaxTwoScalars, 0.25f, 0.5 * (0.75 * 2 + 0.25 * 6), 0.125 * (0.75 * 2 + 0.25 * 6)},
        {kMinMaxCurve, 0.3f, max.Once(0.5f), max.Twice(0.5f)},
        {kMinMaxTwoCurves, 0.3f, 0.3 * max.Once(0.5f) + 0.7 * min.Once(0.5f),
         0.3 * max.Twice(0.5f) + 0.7 * min.Twice(0.5f)},
    };
    for (const Case& c : cases)
    {
        curve.SetState(c.state);
        EXPECT_NEAR(MinMaxCurveIntegral(curve, 1).Evaluate(0.5f, c.r), c.once, 1e-4) << c.state;
        EXPECT_NEAR(MinMaxCurveIntegral(curve, 2).Evaluate(0.5f, c.r), c.twice, 1e-4) << c.state;
        // The same after a read, in the two-cubic form.
        MinMaxCurve read;
        ReadSettings(read, WriteSettings(curve));
        ASSERT_TRUE(read.IsOptimized());
        EXPECT_NEAR(MinMaxCurveIntegral(read, 1).Evaluate(0.5f, c.r), c.once, 1e-4) << c.state;
        EXPECT_NEAR(MinMaxCurveIntegral(read, 2).Evaluate(0.5f, c.r), c.twice, 1e-4) << c.state;
    }
    curve.SetState(kMinMaxScalar);
    const auto [low, high] = curve.FindMinMaxIntegrated();
    EXPECT_FLOAT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 2.0f);
    curve.scalar = -2.0f;
    const auto [lowDouble, highDouble] = curve.FindMinMaxDoubleIntegrated();
    EXPECT_FLOAT_EQ(lowDouble, -1.0f);
    EXPECT_FLOAT_EQ(highDouble, 0.0f);
}

TEST(EmissionModuleTest, RateCarriesTheFractionFromStepToStep)
{
    ParticleSystemEmissionState state;
    const EmissionModule fast = RateEmission(1000.0f);
    const float step = 1.0f / 64.0f;
    EmitCounts first = EmitStep(fast, state, 0.0f, step, step);
    EXPECT_EQ(first.rate, 15u);
    EXPECT_EQ(first.total, 15u);
    EXPECT_FLOAT_EQ(state.fraction, 0.625f);
    EXPECT_FLOAT_EQ(state.interval, 1.0f / 15.625f);
    EXPECT_EQ(EmitStep(fast, state, step, 2 * step, step).rate, 16u);
    EXPECT_FLOAT_EQ(state.fraction, 0.25f);

    // Ten a second in steps of 0.025 s: one step in four emits one particle. Over ten seconds
    // the float sums may leave the hundredth particle just short.
    ParticleSystemEmissionState slow;
    const EmissionModule ten = RateEmission(10.0f);
    size_t emitted = 0;
    for (int i = 0; i < 400; ++i)
    {
        const size_t count = EmitStep(ten, slow, 0.025f * float(i), 0.025f * float(i + 1), 0.025f).rate;
        EXPECT_LE(count, 1u) << i;
        emitted += count;
    }
    EXPECT_NEAR(double(emitted), 100.0, 1.0);

    // A wrapped step counts the piece before the wrap at the rate at the loop's end.
    ParticleSystemEmissionState wrapped;
    EXPECT_EQ(EmitStep(ten, wrapped, 4.75f, 0.25f, 0.5f).rate, 5u);

    // Per unit of distance: nothing while the emitter stands still.
    EmissionModule distance = RateEmission(2.0f);
    distance.m_Type = EmissionModule::kEmissionTypeDistance;
    distance.m_BurstCount = 1;
    ParticleSystemEmissionState moving;
    EmitCounts still = EmitStep(distance, moving, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ(still.total, 0u);
    EXPECT_EQ(moving.interval, 1.0f);
    EXPECT_EQ(EmitStep(distance, moving, 0.5f, 1.0f, 0.5f, 5.0f, Vector3f(3, 4, 0)).total, 5u);

    // An endless speed emits nothing and leaves the fraction usable.
    EmitCounts endless = EmitStep(distance, moving, 1.0f, 1.5f, 0.5f, 5.0f, Vector3f(INFINITY, 0, 0));
    EXPECT_EQ(endless.total, 0u);
    EXPECT_TRUE(moving.fraction >= 0.0f && moving.fraction < 1.0f);
}

TEST(EmissionModuleTest, BurstsFireInTheStepThatHoldsTheirTime)
{
    EmissionModule emission = RateEmission(0.0f);
    emission.m_BurstCount = 2;
    emission.m_BurstParticleCount[0] = 30;
    emission.m_BurstTime[0] = 0.0f;
    emission.m_BurstParticleCount[1] = 7;
    emission.m_BurstTime[1] = 5.0f;
    emission.m_BurstParticleCount[2] = 100; // not in use
    emission.m_BurstTime[2] = 1.0f;

    struct Case
    {
        float t0, t1;
        size_t expected;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 30},   // the first step of the loop
        {0.9f, 1.1f, 0},    // burst 2 is not in use
        {4.95f, 0.05f, 37}, // a wrap: the burst at 0 again and the one at the loop's length
        {4.95f, 5.0f, 0},   // a loop that stops at its length never reaches time 5
    };
    for (const Case& c : cases)
    {
        ParticleSystemEmissionState state;
        EmitCounts counts = EmitStep(emission, state, c.t0, c.t1, 0.1f);
        EXPECT_EQ(counts.total, c.expected) << c.t0 << " to " << c.t1;
        EXPECT_EQ(counts.rate, 0u);
    }

    // A burst at the very end of a wrapping step belongs to the next step, which starts there:
    // it fires once.
    EmissionModule edge = RateEmission(0.0f);
    edge.m_BurstCount = 1;
    edge.m_BurstParticleCount[0] = 4;
    edge.m_BurstTime[0] = 0.5f;
    ParticleSystemEmissionState state;
    EXPECT_EQ(EmitStep(edge, state, 4.9f, 0.5f, 0.1f).total, 0u);
    EXPECT_EQ(EmitStep(edge, state, 0.5f, 0.6f, 0.1f).total, 4u);
}

TEST(EmissionModuleTest, StoredFormIsReadBackAndClamped)
{
    EmissionModule emission;
    EXPECT_TRUE(emission.GetEnabled());
    ByteStreamBuilder b;
    b.Bool(false).Align4().I32(1);
    b.F32(-4.0f);
    StoredCurve(b, {{0.0f, 1.0f}, {1.0f, 1.0f}});
    StoredCurve(b, {{0.0f, 0.0f}, {1.0f, 0.0f}});
    b.U16(0).Align4();
    b.U16(1).U16(2).U16(3).U16(4);
    b.F32(-1.0f).F32(std::numeric_limits<float>::quiet_NaN()).F32(2.0f).F32(-3.0f);
    b.U8(9).Align4();

    ReadSettings(emission, b.Data());
    EXPECT_EQ(WriteSettings(emission), b.Data());
    emission.CheckConsistency();
    EXPECT_FALSE(emission.GetEnabled());
    EXPECT_EQ(emission.m_Type, 1);
    EXPECT_EQ(emission.m_Rate.scalar, 0.0f);
    EXPECT_EQ(emission.m_BurstParticleCount[3], 4u);
    EXPECT_EQ(emission.m_BurstCount, 4u);
    const float expectedTimes[] = {0.0f, 0.0f, 2.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(emission.m_BurstTime[i], expectedTimes[i]) << i;
}
