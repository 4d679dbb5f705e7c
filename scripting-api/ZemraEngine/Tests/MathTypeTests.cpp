// The value types: exact semantics of rounding, clamping, thresholds and conversions, and
// the math calls that run natively (quaternions and matrices).

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZemraEngine;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The engine API's calls run natively, over the script runtime only.
using NativeMathTest = ScriptingRuntimeTest;
} // namespace

TEST(Mathf, RoundingHalvesAwayFromZeroAndOutOfRangeGivesIntMin)
{
    const struct
    {
        float value;
        int32_t round, floor, ceil;
    } cases[] = {
        {0.5f, 1, 0, 1},     {-0.5f, -1, -1, 0},    {1.5f, 2, 1, 2},     {2.5f, 3, 2, 3},
        {-2.5f, -3, -3, -2}, {2.4999998f, 2, 2, 3}, {-7.0f, -7, -7, -7},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), float(c.round)) << c.value;
    }
    const int32_t intMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(Mathf::RoundToInt(kNaN), intMin);
    EXPECT_EQ(Mathf::RoundToInt(3e9f), intMin);
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), intMin);
    EXPECT_EQ(Mathf::RoundToInt(-2147483648.0f), intMin);
    EXPECT_EQ(Mathf::RoundToInt(2147483520.0f), 2147483520);
}

TEST(Mathf, SignClampLerpAndApproximately)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);

    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    // A reversed range gives the minimum for values below it.
    EXPECT_EQ(Mathf::Clamp(-1.0f, 2.0f, 1.0f), 2.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 10.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 4.0f, 5.0f), 1.0f);
    EXPECT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::Max({1.0f, 7.0f, -2.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min({1.0f, 7.0f, -2.0f}), -2.0f);

    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // Near zero the floor 2^-123 decides.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 9e-38f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
}

TEST(Mathf, SmoothDampApproachesAndStopsAtTheTarget)
{
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        const float next = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        EXPECT_GE(next, value);
        EXPECT_LE(next, 10.0f);
        value = next;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // A step that would overshoot lands on the target with no velocity left.
    velocity = 100.0f;
    EXPECT_EQ(Mathf::SmoothDamp(9.99f, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // The speed limit bounds the change.
    velocity = 0.0f;
    EXPECT_GT(Mathf::SmoothDamp(0.0f, 1000.0f, velocity, 1.0f, 1.0f, 0.1f), 0.0f);
    EXPECT_LT(velocity, 1.5f);
    // Whatever the smoothing time: chasing a far target for a second at 10 units a second.
    velocity = 0.0f;
    value = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        value = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.5f, 10.0f, 0.01f);
        EXPECT_LE(velocity, 10.0f + 1e-3f) << "step " << i;
    }
    EXPECT_LE(value, 10.0f);
    EXPECT_GT(value, 5.0f);
}

TEST(Vectors, NormalizedAndEqualityThresholds)
{
    EXPECT_TRUE(Vector3(1e-5f, 0, 0).normalized().Equals(Vector3::zero()));
    ExpectNear(Vector3(2e-5f, 0, 0).normalized(), Vector3(1, 0, 0));
    EXPECT_TRUE(Vector2(0, 1e-5f).normalized().Equals(Vector2::zero()));
    EXPECT_TRUE(Vector4(3, 0, 0, 4).normalized().Equals(Vector4(0.6f, 0, 0, 0.8f)));

    // == holds below a squared distance of 1e-10.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 0.9e-5f, 2, 3));
    EXPECT_TRUE(Vector3(0, 0, 0) != Vector3(1.1e-5f, 0, 0));
    EXPECT_TRUE(Vector2(0, 0) == Vector2(0.9e-5f, 0));
    EXPECT_TRUE(Vector4(0, 0, 0, 0) != Vector4(0, 0, 0, 1.1e-5f));
    EXPECT_FALSE(Vector4(0, 0, 0, 0) != Vector4(0, 0, 0, 0.9e-5f));

    // Equals is exact, and a NaN equals a NaN.
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(Vector3(1 + 1e-6f, 2, 3)));
    EXPECT_TRUE(Vector3(kNaN, 2, 3).Equals(Vector3(kNaN, 2, 3)));
    EXPECT_FALSE(Vector3(kNaN, 2, 3) == Vector3(kNaN, 2, 3));
    EXPECT_TRUE(Color(kNaN, 0, 0, 1).Equals(Color(kNaN, 0, 0, 1)));
}

TEST(Vectors, ArithmeticConversionsAndLerp)
{
    const Vector3 fromTwo = Vector2(1, 2);
    EXPECT_TRUE(fromTwo.Equals(Vector3(1, 2, 0)));
    const Vector2 fromThree = Vector3(4, 5, 6);
    EXPECT_TRUE(fromThree.Equals(Vector2(4, 5)));
    const Vector4 fromVector2 = Vector2(7, 8);
    EXPECT_TRUE(fromVector2.Equals(Vector4(7, 8, 0, 0)));
    EXPECT_TRUE(Vector3(3, 4).Equals(Vector3(3, 4, 0)));

    EXPECT_TRUE((Vector3(1, 2, 3) + Vector3(1, 1, 1) * 2.0f - Vector3::one()).Equals(Vector3(2, 3, 4)));
    EXPECT_TRUE(Vector3::Lerp(Vector3::zero(), Vector3(2, 4, 6), 2.0f).Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(Vector2::Lerp(Vector2::zero(), Vector2(2, 4), -1.0f).Equals(Vector2::zero()));
    EXPECT_EQ(Vector3::Dot(Vector3::right(), Vector3::forward()), 0.0f);
    EXPECT_TRUE(Vector3::Cross(Vector3::right(), Vector3::up()).Equals(Vector3::forward()));
    EXPECT_EQ(Vector3(1, 2, 2).magnitude(), 3.0f);
    EXPECT_EQ(Vector3::SqrMagnitude(Vector3(1, 2, 2)), 9.0f);
    EXPECT_TRUE(Vector3::back().Equals(Vector3(0, 0, -1)));
    EXPECT_TRUE(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 2, 2)).Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero(), Vector3(10, 0, 0), 3.0f).Equals(Vector3(3, 0, 0)));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero(), Vector3(1, 0, 0), 3.0f).Equals(Vector3(1, 0, 0)));
    // Already there, with no step to take: there, not a division by the zero distance.
    EXPECT_TRUE(Vector3::MoveTowards(Vector3(1, 2, 3), Vector3(1, 2, 3), 0.0f).Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(Vector2::MoveTowards(Vector2(1, 2), Vector2(1, 2), 0.0f).Equals(Vector2(1, 2)));
    // Onto a vanishing normal a projection is zero.
    EXPECT_TRUE(Vector3::Project(Vector3(1, 2, 3), Vector3::zero()).Equals(Vector3::zero()));
    EXPECT_TRUE(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 2, 0)).Equals(Vector3(0, 2, 0)));
}

TEST_F(NativeMathTest, IndexersRaiseOutsideTheirComponents)
{
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    v[1] = 7.0f;
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_EQ(RaisedBy([&] { v[3]; }), "System.IndexOutOfRangeException: Invalid Vector3 index!");
    Vector2 w(1, 2);
    EXPECT_EQ(RaisedBy([&] { w[-1]; }), "System.IndexOutOfRangeException: Invalid Vector2 index!");
    Matrix4x4 m = Matrix4x4::identity();
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(RaisedBy([&] { m[16]; }), "System.IndexOutOfRangeException: Invalid matrix index!");
    EXPECT_EQ(RaisedBy([&] { m[-1]; }), "System.IndexOutOfRangeException: Invalid matrix index!");
}

TEST(Colors, ConstructorsOperatorsAndColor32Conversions)
{
    EXPECT_TRUE(Color(1, 0.5f, 0).Equals(Color(1, 0.5f, 0, 1)));
    EXPECT_TRUE(Color::grey().Equals(Color(0.5f, 0.5f, 0.5f, 1)));
    // Times a float scales alpha too; times a colour works per channel.
    EXPECT_TRUE((Color(1, 0.5f, 0.25f, 1) * 0.5f).Equals(Color(0.5f, 0.25f, 0.125f, 0.5f)));
    EXPECT_TRUE((Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 2, 0)).Equals(Color(0.5f, 0.25f, 0.5f, 0)));
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 3.0f).Equals(Color::white()));
    EXPECT_TRUE(Color(0, 0, 0, 1) == Color(0.9e-5f, 0, 0, 1));
    EXPECT_TRUE(Color(0, 0, 0, 1) != Color(0, 0, 0, 1 - 1.1e-5f));

    // Clamped to 0..1, times 255, truncated toward zero.
    const Color32 bytes = Color(1.5f, -0.2f, 0.5f, 0.999f);
    EXPECT_TRUE(bytes.Equals(Color32(255, 0, 127, 254)));
    const Color32 fromNaN = Color(kNaN, 1, 1, 1);
    EXPECT_EQ(fromNaN.r, 0);
    const Color back = Color32(255, 0, 51, 127);
    EXPECT_TRUE(back.Equals(Color(1, 0, 0.2f, 127 / 255.0f)));
}

TEST_F(NativeMathTest, QuaternionCallsClampNormaliseAndConjugate)
{
    // The conjugate, not normalised.
    const Quaternion inverse = Quaternion::Inverse(Quaternion(0, 0, 0, 2));
    EXPECT_EQ(inverse.w, 2.0f);
    EXPECT_EQ(Quaternion::Inverse(Quaternion(1, 2, 3, 4)).x, -1.0f);

    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    const Quaternion beyond = Quaternion::Slerp(a, b, 2.0f);
    const Quaternion end = Quaternion::Slerp(a, b, 1.0f);
    EXPECT_TRUE(beyond.x == end.x && beyond.y == end.y && beyond.z == end.z && beyond.w == end.w);
    const Quaternion before = Quaternion::Slerp(a, b, -1.0f);
    EXPECT_EQ(before.w, Quaternion::Slerp(a, b, 0.0f).w);

    ExpectNear(b * Vector3::forward(), Vector3::right());
    ExpectNear((b * b) * Vector3::forward(), Vector3::back());
    ExpectNear(Quaternion::Inverse(b) * Vector3::right(), Vector3::forward());

    // Degrees in [0, 360).
    ExpectNear(Quaternion::Euler(10, -20, 30).eulerAngles(), Vector3(10, 340, 30), 1e-3f);
    ExpectNear(Quaternion(0, 0, 0, 0).eulerAngles(), Vector3::zero());
    ExpectNear(Quaternion(0, 0, 0, 3).eulerAngles(), Vector3::zero());

    // == holds above a dot product of 0.999999.
    EXPECT_TRUE(a == Quaternion::Euler(0, 0.01f, 0));
    EXPECT_TRUE(a != Quaternion::Euler(0, 1, 0));

    // The angle between two rotations: a quaternion and its negation are one rotation.
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(b, Quaternion(-b.x, -b.y, -b.z, -b.w)), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion(-a.x, -a.y, -a.z, -a.w), b), 90.0f, 1e-3f);
    // A turn about an axis by its degrees, whatever the axis's length.
    ExpectNear(Quaternion::AngleAxis(90, Vector3(0, 3, 0)) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::AngleAxis(-90, Vector3::up()) * Vector3::forward(), Vector3::left());
}

TEST_F(NativeMathTest, LookRotationFallsBackAndLogsAZeroForward)
{
    ExpectNear(Quaternion::LookRotation(Vector3(1, 0, 0)) * Vector3::forward(), Vector3::right());
    // Forward parallel to up: the rotation taking +z onto forward, up ignored.
    ExpectNear(Quaternion::LookRotation(Vector3(0, 2, 0), Vector3::up()) * Vector3::forward(), Vector3::up());

    LogCapture log;
    const Quaternion zero = Quaternion::LookRotation(Vector3::zero());
    EXPECT_TRUE(zero.x == 0 && zero.y == 0 && zero.z == 0 && zero.w == 1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeLog, "Look rotation viewing vector is zero"));
}

TEST_F(NativeMathTest, MatrixCallsAndProducts)
{
    const Quaternion rotation = Quaternion::Euler(0, 90, 0);
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, 2, 3), rotation, Vector3(2, 2, 2));
    ExpectNear(trs.MultiplyPoint3x4(Vector3::forward()), Vector3(3, 2, 3));
    ExpectNear(trs.MultiplyVector(Vector3::forward()), Vector3(2, 0, 0));
    ExpectNear(trs.MultiplyPoint(Vector3::forward()), Vector3(3, 2, 3));
    ExpectNear(trs.inverse().MultiplyPoint3x4(Vector3(3, 2, 3)), Vector3::forward());
    EXPECT_TRUE((trs * trs.inverse()) == Matrix4x4::identity());
    EXPECT_EQ(trs.transpose()(3, 0), trs(0, 3));
    EXPECT_EQ(trs.GetColumn(3).x, 1.0f);

    // A singular matrix inverts to what the inversion leaves: zeros.
    EXPECT_TRUE(Matrix4x4::Inverse(Matrix4x4::zero()) == Matrix4x4::zero());

    Matrix4x4 nearly = Matrix4x4::identity();
    EXPECT_TRUE(nearly.isIdentity());
    nearly(1, 2) = 5e-6f;
    EXPECT_TRUE(nearly.isIdentity());
    nearly(1, 2) = 2e-5f;
    EXPECT_FALSE(nearly.isIdentity());

    const Vector4 projected = Matrix4x4::Perspective(90, 1, 1, 10) * Vector4(0, 0, -1, 1);
    EXPECT_NEAR(projected.z / projected.w, -1.0f, 1e-5f);
    const Vector4 ortho = Matrix4x4::Ortho(0, 2, 0, 2, -1, 1) * Vector4(2, 2, 0, 1);
    EXPECT_NEAR(ortho.x, 1.0f, 1e-6f);
    EXPECT_NEAR(ortho.y, 1.0f, 1e-6f);
}

TEST(Geometry, RectEdgesKeepTheOppositeEdge)
{
    Rect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.xMax(), 40.0f);
    EXPECT_EQ(rect.yMax(), 60.0f);
    rect.xMin(0);
    EXPECT_EQ(rect.width(), 40.0f);
    EXPECT_EQ(rect.xMax(), 40.0f);
    rect.yMax(100);
    EXPECT_EQ(rect.height(), 80.0f);
    EXPECT_EQ(rect.yMin(), 20.0f);
    EXPECT_TRUE(rect.Contains(Vector2(0, 20)));
    EXPECT_FALSE(rect.Contains(Vector2(40, 20)));
    EXPECT_TRUE(rect.center().Equals(Vector2(20, 60)));
    // Exact equality.
    EXPECT_TRUE(Rect(1, 2, 3, 4) == Rect(1, 2, 3, 4));
    EXPECT_TRUE(Rect(1, 2, 3, 4) != Rect(1, 2, 3, 4.000001f));
}

TEST(Geometry, BoundsGrowToTheirPoints)
{
    Bounds box(Vector3(1, 1, 1), Vector3(2, 4, 6));
    EXPECT_TRUE(box.extents().Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(box.min().Equals(Vector3(0, -1, -2)));
    box.Encapsulate(Vector3(5, 0, 0));
    EXPECT_TRUE(box.min().Equals(Vector3(0, -1, -2)));
    EXPECT_TRUE(box.max().Equals(Vector3(5, 3, 4)));
    box.max(Vector3(1, 1, 1));
    EXPECT_TRUE(box.center().Equals(Vector3(0.5f, 0, -0.5f)));
    const Bounds empty;
    EXPECT_TRUE(empty.size().Equals(Vector3::zero()));
    EXPECT_TRUE(Bounds(Vector3::zero(), Vector3::one()) != Bounds(Vector3::zero(), Vector3(1, 1, 1.1f)));
}

TEST(Geometry, PlaneRaycastInFrontBehindAndParallel)
{
    const Plane ground(Vector3(0, 5, 0), Vector3(0, 1, 0));
    EXPECT_TRUE(ground.normal().Equals(Vector3::up()));
    EXPECT_EQ(ground.distance(), -1.0f);

    float enter = -1.0f;
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3(0, -2, 0)), enter));
    EXPECT_EQ(enter, 4.0f);
    EXPECT_TRUE(Ray(Vector3(0, 5, 0), Vector3(0, -2, 0)).GetPoint(enter).Equals(Vector3(0, 1, 0)));
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), enter));
    EXPECT_LT(enter, 0.0f);
    enter = -1.0f;
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)), enter));
    EXPECT_EQ(enter, 0.0f);
    // A ray starting on the plane does not enter it.
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(3, 1, 0), Vector3(0, -1, 0)), enter));
    EXPECT_EQ(enter, 0.0f);

    // A vanishing normal stays zero; three points give the plane through them.
    EXPECT_TRUE(Plane(Vector3(1e-6f, 0, 0), Vector3::one()).normal().Equals(Vector3::zero()));
    const Plane throughThree(Vector3::zero(), Vector3::forward(), Vector3::right());
    EXPECT_TRUE(throughThree.normal().Equals(Vector3::up()));
}
