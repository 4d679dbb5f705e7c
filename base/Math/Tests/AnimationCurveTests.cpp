#include "base/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keys (0, 0) and (1, 1) with zero slopes: a smoothstep.
AnimationCurve ZeroToOne(int preMode = 8, int postMode = 8)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.0f, 0.0f));
    curve.AddKey(Keyframe<float>(1.0f, 1.0f));
    curve.SetPreWrapMode(preMode);
    curve.SetPostWrapMode(postMode);
    return curve;
}

float Smoothstep(float s)
{
    return s * s * (3.0f - 2.0f * s);
}
} // namespace

TEST(AnimationCurve, FewerThanTwoKeys)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamped(3.0f), 0.0f);
    EXPECT_EQ(curve.GetRange(), std::make_pair(kInf, -kInf));

    curve.AddKey(Keyframe<float>(2.0f, 7.0f));
    for (float t : {-100.0f, 2.0f, 2.5f, 1e6f})
    {
        EXPECT_EQ(curve.Evaluate(t), 7.0f);
        EXPECT_EQ(curve.EvaluateWithoutCache(t), 7.0f);
        EXPECT_EQ(curve.EvaluateClamped(t), 7.0f);
    }
    // The wrapping evaluation leaves its cache alone with fewer than two keys.
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
    EXPECT_EQ(curve.GetRange(), std::make_pair(2.0f, 2.0f));
}

TEST(AnimationCurve, ClampEvaluationAndItsCache)
{
    AnimationCurve curve = ZeroToOne();
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), Smoothstep(0.25f));
    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, kInf);

    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, -1005.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 0.0f);
    // Answered from the cache: -900 lies in [-1005, 0).
    EXPECT_EQ(curve.Evaluate(-900.0f), 0.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, -1005.0f);
    // -2000 is outside it and moves it.
    EXPECT_EQ(curve.Evaluate(-2000.0f), 0.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, -3000.0f);
}

TEST(AnimationCurve, RepeatMapsIntoTheRange)
{
    AnimationCurve curve = ZeroToOne(2, 2);
    EXPECT_EQ(curve.GetPreWrapMode(), 2);
    EXPECT_NEAR(curve.Evaluate(1.25f), Smoothstep(0.25f), 1e-6f);
    // The cache covers the segment in t's repetition: [1, 2).
    EXPECT_EQ(curve.GetEvaluationCache().time, 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 2.0f);
    EXPECT_NEAR(curve.Evaluate(-0.75f), Smoothstep(0.25f), 1e-6f);
    EXPECT_NEAR(curve.Evaluate(7.5f), 0.5f, 1e-6f);
    // Exactly at the last key the repeat path maps the time to the first key.
    curve.InvalidateCache();
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    // Inside the range a repeat curve evaluates normally.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurve, PingPongMirrorsWithoutCache)
{
    AnimationCurve curve = ZeroToOne(4, 4);
    EXPECT_EQ(curve.GetPostWrapMode(), 4);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), Smoothstep(0.75f));
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf); // no cache filled
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.25f), Smoothstep(0.25f));
    EXPECT_FLOAT_EQ(curve.Evaluate(2.25f), Smoothstep(0.25f));
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
}

TEST(AnimationCurve, WrapModeCodes)
{
    struct Case
    {
        int mode;
        int readBack;
    };
    const Case cases[] = {{8, 8}, {1, 8}, {0, 8}, {2, 2}, {4, 4}, {-3, 8}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = ZeroToOne();
        curve.Evaluate(0.5f);
        curve.EvaluateClamped(0.5f);
        curve.SetPreWrapMode(c.mode);
        EXPECT_EQ(curve.GetPreWrapMode(), c.readBack) << c.mode;
        // Setting a wrap mode invalidates both caches.
        EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
        EXPECT_EQ(curve.GetClampCache().time, kInf);
        EXPECT_EQ(curve.GetEvaluationCache().index, 0);
        curve.SetPostWrapMode(c.mode);
        EXPECT_EQ(curve.GetPostWrapMode(), c.readBack) << c.mode;
    }
}

TEST(AnimationCurve, WrapTime)
{
    struct Case
    {
        int mode;
        float t;
        float expected;
    };
    // Keys at 1 and 3.
    const Case cases[] = {
        {8, 0.0f, 1.0f}, {8, 5.0f, 3.0f}, {8, 2.5f, 2.5f}, {2, 3.5f, 1.5f},
        {2, 0.5f, 2.5f}, {4, 3.5f, 2.5f}, {4, 5.5f, 1.5f}, {4, 0.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe<float>(1.0f, 0.0f));
        curve.AddKey(Keyframe<float>(3.0f, 1.0f));
        curve.SetPreWrapMode(c.mode);
        curve.SetPostWrapMode(c.mode);
        EXPECT_FLOAT_EQ(curve.WrapTime(c.t), c.expected) << c.mode << " " << c.t;
    }
}

TEST(AnimationCurve, SteppedSegments)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.0f, 2.0f, 0.0f, kInf));
    curve.AddKey(Keyframe<float>(1.0f, 5.0f));
    curve.AddKey(Keyframe<float>(2.0f, 8.0f, kInf, 0.0f));  // stepped through the in-slope
    curve.AddKey(Keyframe<float>(3.0f, 0.0f, -kInf, 0.0f)); // -infinity does not step

    for (float t : {0.0f, 0.3f, 0.999f})
    {
        EXPECT_EQ(curve.Evaluate(t), 2.0f) << t;
        EXPECT_EQ(curve.EvaluateClamped(t), 2.0f) << t;
        EXPECT_EQ(curve.EvaluateWithoutCache(t), 2.0f) << t;
    }
    EXPECT_EQ(curve.Evaluate(1.5f), 5.0f);
    EXPECT_EQ(curve.EvaluateWithoutCache(1.5f), 5.0f);
    EXPECT_NE(curve.EvaluateWithoutCache(2.5f), 8.0f);

    float value, slope;
    curve.EvaluateValueAndSlope(0.5f, value, slope);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(slope, kInf);

    float v = 1.0f, s = 1.0f;
    HandleSteppedCurve(curve.GetKey(2), curve.GetKey(3), v);
    HandleSteppedTangent(curve.GetKey(2), curve.GetKey(3), s);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(s, 1.0f);
}

TEST(AnimationCurve, AddKeyKeepsOrderAndRefusesDuplicates)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe<float>(1.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe<float>(3.0f, 3.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe<float>(2.0f, 2.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe<float>(0.0f, 0.0f)), 0);
    curve.Evaluate(1.5f);
    EXPECT_EQ(curve.AddKey(Keyframe<float>(1.0f, 9.0f)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf); // even a refused key invalidates
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).time, float(i));
}

TEST(AnimationCurve, SegmentSearch)
{
    AnimationCurve curve;
    for (int i = 0; i < 8; ++i)
        curve.AddKey(Keyframe<float>(float(i), float(i * i)));

    struct Case
    {
        int hint;
        float t;
        int lhs;
        int rhs;
    };
    const Case segments[] = {
        {0, 0.5f, 0, 1},   {0, 3.5f, 3, 4}, {6, 2.5f, 2, 3}, {-1, 6.5f, 6, 7}, {2, 7.0f, 7, 7},
        {-1, -2.0f, 0, 1}, {5, 5.0f, 5, 6}, {7, 7.5f, 7, 7}, {3, 0.0f, 0, 1},  {40, 4.5f, 4, 5},
    };
    for (const Case& c : segments)
    {
        AnimationCurve::Cache cache = curve.GetEvaluationCache();
        cache.index = c.hint;
        int lhs = -2, rhs = -2;
        curve.FindSegment(cache, c.t, lhs, rhs);
        EXPECT_EQ(lhs, c.lhs) << c.hint << " " << c.t;
        EXPECT_EQ(rhs, c.rhs) << c.hint << " " << c.t;
    }

    const Case indices[] = {
        {0, 0.5f, 0, 0},  {0, 2.5f, 2, 0},   {5, 3.5f, 3, 0}, {-1, 6.5f, 6, 0},
        {-1, 7.5f, 6, 0}, {-1, -1.0f, 0, 0}, {4, 4.0f, 3, 0}, {-1, 5.0f, 4, 0},
    };
    for (const Case& c : indices)
        EXPECT_EQ(curve.FindIndex(c.hint, c.t), c.lhs) << c.hint << " " << c.t;

    EXPECT_EQ(curve.FindIndexInRange(0.0f), -1);
    EXPECT_EQ(curve.FindIndexInRange(7.0f), -1);
    EXPECT_EQ(curve.FindIndexInRange(-3.0f), -1);
    EXPECT_EQ(curve.FindIndexInRange(2.5f), 2);
    EXPECT_EQ(curve.FindIndexInRange(3.0f), 2);
    EXPECT_EQ(AnimationCurve().FindIndexInRange(0.0f), -1);

    // Evaluating the keys' own curve hits every value exactly at the keys.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(curve.Evaluate(float(i)), float(i * i));
}

TEST(AnimationCurve, CacheCoefficientsAndMinimumSegment)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.0f, 1.0f, 0.0f, 2.0f));
    curve.AddKey(Keyframe<float>(0.00005f, 3.0f, -1.0f, 0.0f));
    AnimationCurve::Cache cache = curve.GetEvaluationCache();
    curve.CalculateCacheData(cache, 0, 1, 10.0f);

    const float dx = 0.0001f, dy = 2.0f, m1 = 2.0f, m2 = -1.0f;
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 10.0f);
    EXPECT_EQ(cache.timeEnd, 10.00005f);
    EXPECT_EQ(cache.coeff[0], (dx * m1 + dx * m2 - 2.0f * dy) / (dx * dx * dx));
    EXPECT_EQ(cache.coeff[1], (3.0f * dy - 2.0f * dx * m1 - dx * m2) / (dx * dx));
    EXPECT_EQ(cache.coeff[2], m1);
    EXPECT_EQ(cache.coeff[3], 1.0f);
}

TEST(AnimationCurve, ClampedEvaluationIgnoresWrapCodes)
{
    AnimationCurve curve = ZeroToOne(2, 4);
    EXPECT_EQ(curve.EvaluateClamped(3.0f), 1.0f);
    EXPECT_EQ(curve.GetClampCache().time, 1.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, kInf);
    EXPECT_EQ(curve.EvaluateClamped(-3.0f), 0.0f);
    EXPECT_EQ(curve.GetClampCache().time, -1003.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 0.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateClamped(0.25f), Smoothstep(0.25f));
    EXPECT_EQ(curve.EvaluateClamped(1.0f), 1.0f);
    // The wrapping evaluation uses its own cache.
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
}

TEST(AnimationCurve, ScaleTime)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(1.0f, 0.0f, 4.0f, 2.0f));
    curve.AddKey(Keyframe<float>(2.0f, 1.0f, 6.0f, 8.0f));
    const float before = curve.Evaluate(1.5f);
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
    EXPECT_EQ(curve.GetKey(1).time, 4.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 4.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), before);
}

TEST(AnimationCurve, ValueAndSlope)
{
    // A straight line of slope 2 from (0, 1) to (1, 3).
    AnimationCurve line;
    line.AddKey(Keyframe<float>(0.0f, 1.0f, 2.0f, 2.0f));
    line.AddKey(Keyframe<float>(1.0f, 3.0f, 2.0f, 2.0f));
    struct Case
    {
        int mode;
        float t;
        float value;
        float slope;
    };
    const Case cases[] = {
        {8, 0.25f, 1.5f, 2.0f}, {8, 1.0f, 3.0f, 2.0f},    {8, 0.0f, 1.0f, 2.0f},  {8, 4.0f, 3.0f, 0.0f},
        {8, -4.0f, 1.0f, 0.0f}, {2, 1.25f, 1.5f, 2.0f},   {2, -0.5f, 2.0f, 2.0f}, {4, 1.25f, 2.5f, -2.0f},
        {4, 2.25f, 1.5f, 2.0f}, {4, -0.25f, 1.5f, -2.0f},
    };
    for (const Case& c : cases)
    {
        line.SetPreWrapMode(c.mode);
        line.SetPostWrapMode(c.mode);
        float value = 0.0f, slope = 0.0f;
        line.EvaluateValueAndSlope(c.t, value, slope);
        EXPECT_NEAR(value, c.value, 1e-5f) << c.mode << " " << c.t;
        EXPECT_NEAR(slope, c.slope, 1e-4f) << c.mode << " " << c.t;
        EXPECT_EQ(line.GetEvaluationCache().time, kInf); // reads only
    }

    // On a curved segment the slope is the derivative of the evaluated value.
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.0f, 0.0f, 0.0f, 3.0f));
    curve.AddKey(Keyframe<float>(2.0f, 1.0f, -1.0f, 0.0f));
    for (float t : {0.1f, 0.7f, 1.3f, 1.9f})
    {
        float value, slope;
        curve.EvaluateValueAndSlope(t, value, slope);
        const float h = 1e-3f;
        const float numeric =
            (curve.EvaluateWithoutCache(t + h) - curve.EvaluateWithoutCache(t - h)) / (2 * h);
        EXPECT_FLOAT_EQ(value, curve.EvaluateWithoutCache(t));
        EXPECT_NEAR(slope, numeric, 1e-3f) << t;
    }
    float value, slope;
    curve.EvaluateValueAndSlope(0.0f, value, slope);
    EXPECT_NEAR(slope, 3.0f, 1e-5f);
    curve.EvaluateValueAndSlope(2.0f, value, slope);
    EXPECT_NEAR(slope, -1.0f, 1e-5f);

    AnimationCurve empty;
    empty.EvaluateValueAndSlope(1.0f, value, slope);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(slope, 0.0f);
}

TEST(AnimationCurveVector3, PerComponentSteppingAndClampedEvaluate)
{
    AnimationCurveVector3 curve;
    curve.AddKey(Keyframe<Vector3f>(0.0f, Vector3f(0, 0, 0), Vector3f(), Vector3f(kInf, 0, 0)));
    curve.AddKey(Keyframe<Vector3f>(1.0f, Vector3f(1, 1, 1), Vector3f(0, 0, kInf), Vector3f()));
    curve.SetPostWrapMode(2); // plays no part in Evaluate
    EXPECT_EQ(curve.GetPostWrapMode(), 2);

    const Vector3f mid = curve.Evaluate(0.5f);
    EXPECT_EQ(mid.x, 0.0f); // stepped by the left out-slope
    EXPECT_FLOAT_EQ(mid.y, 0.5f);
    EXPECT_EQ(mid.z, 0.0f); // stepped by the right in-slope
    EXPECT_EQ(curve.Evaluate(1.25f), Vector3f(1, 1, 1));
    EXPECT_EQ(curve.Evaluate(-1.0f), Vector3f(0, 0, 0));

    Vector3f value, slope;
    curve.EvaluateValueAndSlope(0.5f, value, slope);
    EXPECT_EQ(value.x, 0.0f);
    EXPECT_FLOAT_EQ(value.y, 0.5f);
    EXPECT_EQ(slope.x, kInf);
    EXPECT_FLOAT_EQ(slope.y, 1.5f);
    EXPECT_EQ(slope.z, kInf);

    AnimationCurveVector3::Cache cache = curve.GetClampCache();
    curve.CalculateCacheData(cache, 0, 1, 0.0f);
    EXPECT_EQ(cache.coeff[2].x, 0.0f);
    EXPECT_EQ(cache.coeff[3].z, 0.0f);
    EXPECT_NE(cache.coeff[1].y, 0.0f);
}

TEST(AnimationCurveQuaternion, OneSteppedComponentStepsTheWholeValue)
{
    const Quaternionf a(0, 0, 0, 1), b(0, 1, 0, 0);
    Keyframe<Quaternionf> left(0.0f, a);
    Keyframe<Quaternionf> right(1.0f, b);
    left.outSlope = Quaternionf(0, 0, kInf, 0);
    EXPECT_EQ(left.inSlope, Quaternionf(0, 0, 0, 0));

    AnimationCurveQuaternion curve;
    curve.AddKey(left);
    curve.AddKey(right);
    EXPECT_EQ(curve.Evaluate(0.5f), a);
    EXPECT_EQ(curve.Evaluate(2.0f), b);

    Quaternionf value(9, 9, 9, 9);
    HandleSteppedCurveQuaternion(left, right, value);
    EXPECT_EQ(value, a);
    Quaternionf slope(1, 2, 3, 4);
    HandleSteppedTangentQuaternion(left, right, slope);
    EXPECT_EQ(slope, Quaternionf(1, 2, kInf, 4)); // only the stepped component

    AnimationCurveQuaternion::Cache cache = curve.GetClampCache();
    curve.CalculateCacheData(cache, 0, 1, 0.0f);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(cache.coeff[0][c], 0.0f);
        EXPECT_EQ(cache.coeff[2][c], 0.0f);
        EXPECT_EQ(cache.coeff[3][c], a[c]);
    }

    // Without the stepped key the value is blended per component, not renormalised.
    curve.GetKey(0).outSlope = Quaternionf(0, 0, 0, 0);
    curve.InvalidateCache();
    const Quaternionf mid = curve.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.5f);
    EXPECT_FLOAT_EQ(mid.w, 0.5f);
}

// Wrapped times can round to just below the first key; evaluation must still use the
// first segment rather than a key before the array.
TEST(AnimationCurve, RepeatSweepStaysInsideTheKeys)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.1f, 0.0f, 1.0f, 1.0f));
    curve.AddKey(Keyframe<float>(0.4f, 1.0f, 0.0f, 0.0f));
    curve.AddKey(Keyframe<float>(0.7f, 0.5f, -1.0f, -1.0f));
    curve.SetPreWrapMode(2);
    curve.SetPostWrapMode(2);
    // Times whose wrapped value rounds to just below 0.1 with this key range.
    for (float t : {81.6999893f, 154.299988f, 209.499985f})
    {
        curve.InvalidateCache();
        EXPECT_NEAR(curve.Evaluate(t), 0.0f, 1e-4f) << t;
        float value, slope;
        curve.EvaluateValueAndSlope(t, value, slope);
        EXPECT_NEAR(value, 0.0f, 1e-4f) << t;
        EXPECT_NEAR(slope, 1.0f, 1e-3f) << t;
    }
    for (int i = -20000; i <= 20000; ++i)
    {
        const float t = float(i) * 0.0031f;
        const float value = curve.Evaluate(t);
        ASSERT_TRUE(std::isfinite(value)) << t;
        ASSERT_GT(value, -0.5f) << t;
        ASSERT_LT(value, 1.5f) << t;
    }
}

TEST(AnimationCurve, KeysAtOneTimeWrapToThatTime)
{
    // A stored curve may hold its keys at one time (adding keys refuses that); wrapping outside
    // it maps to that time instead of dividing by its zero range.
    for (const int mode : {2, 4})
    {
        AnimationCurve curve;
        curve.GetKeys().push_back(Keyframe<float>(2.0f, 5.0f));
        curve.GetKeys().push_back(Keyframe<float>(2.0f, 5.0f));
        curve.SetPreWrapMode(mode);
        curve.SetPostWrapMode(mode);
        for (const float t : {-1.0f, 3.5f, 40.0f})
        {
            EXPECT_EQ(curve.WrapTime(t), 2.0f) << mode << " " << t;
            EXPECT_FLOAT_EQ(curve.Evaluate(t), 5.0f) << mode << " " << t;
            EXPECT_FLOAT_EQ(curve.EvaluateWithoutCache(t), 5.0f) << mode << " " << t;
            float value = 0.0f, slope = 0.0f;
            curve.EvaluateValueAndSlope(t, value, slope);
            EXPECT_FLOAT_EQ(value, 5.0f) << mode << " " << t;
            EXPECT_TRUE(std::isfinite(slope)) << mode << " " << t;
        }
    }
}

TEST(AnimationCurve, KeysOutOfTimeOrderAreSearchedInsideTheKeys)
{
    // A stored curve may list its keys in any order, NaN times among them; its searches still
    // end on a segment of its keys.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> timeLists = {{3.0f, 1.0f, 2.0f, 0.0f},
                                                       {0.0f, 2.0f, 1.0f, 3.0f},
                                                       {0.0f, kNaN, 2.0f, 3.0f},
                                                       {kNaN, kNaN, 1.0f, 0.5f}};
    for (const std::vector<float>& times : timeLists)
    {
        for (const int mode : {2, 4, 8})
        {
            AnimationCurve curve;
            for (size_t i = 0; i < times.size(); ++i)
                curve.GetKeys().push_back(Keyframe<float>(times[i], float(i), 0.0f, 0.0f));
            curve.SetPreWrapMode(mode);
            curve.SetPostWrapMode(mode);
            const int n = curve.GetKeyCount();
            for (int step = -12; step <= 60; ++step)
            {
                const float t = float(step) * 0.0625f;
                AnimationCurve::Cache cache = curve.GetEvaluationCache();
                cache.index = -1;
                int lhs = -2, rhs = -2;
                curve.FindSegment(cache, t, lhs, rhs);
                EXPECT_TRUE(lhs >= 0 && rhs == std::min(lhs + 1, n - 1))
                    << times[0] << " " << t << ": " << lhs << " " << rhs;
                const int index = curve.FindIndex(-1, t);
                EXPECT_TRUE(index >= 0 && index <= n - 2) << times[0] << " " << t << ": " << index;
                (void)curve.Evaluate(t);
                (void)curve.EvaluateClamped(t);
                (void)curve.EvaluateWithoutCache(t);
                (void)curve.FindIndexInRange(t);
            }
            EXPECT_GE(curve.AddKey(Keyframe<float>(1.5f, 1.0f)), 0);
            EXPECT_EQ(curve.GetKeyCount(), n + 1);
        }
    }
}
