#include "base/Math/Matrix3x3.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

Matrix3x3f RotationMatrix(const Vector3f& euler)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(EulerToQuaternion(euler), m);
    return m;
}

Matrix3x3f AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3x3f m;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m.Get(i, i) = c;
    m.Get(i, j) = -s;
    m.Get(j, i) = s;
    m.Get(j, j) = c;
    return m;
}

void ExpectMatrixNear(const Matrix3x3f& a, const Matrix3x3f& b, float eps = 1e-5f)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m_Data[i], b.m_Data[i], eps) << "element " << i;
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float eps = 1e-5f)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, eps) << a.x << " " << a.y << " " << a.z << " " << a.w;
}
} // namespace

TEST(Rotation, EulerOrderIsYThenXThenZ)
{
    const Vector3f angles(0.3f, -1.1f, 2.0f);
    Matrix3x3f expected = AxisRotation(1, angles.y);
    expected.MultiplyInPlace(AxisRotation(0, angles.x));
    expected.MultiplyInPlace(AxisRotation(2, angles.z));
    const Matrix3x3f m = RotationMatrix(angles);
    ExpectMatrixNear(m, expected);
    EXPECT_NEAR(m.Get(1, 2), -std::sin(angles.x), 1e-6f);

    // Not renormalised: the product of three unit quaternions, so unit up to rounding.
    EXPECT_NEAR(Magnitude(EulerToQuaternion(angles)), 1.0f, 1e-6f);
}

TEST(Rotation, MatrixToEulerWrapsAndPoles)
{
    struct Case
    {
        const char* name;
        Vector3f input;
        Vector3f expected;
        bool result;
    };
    const Case cases[] = {
        {"identity", Vector3f(0, 0, 0), Vector3f(0, 0, 0), true},
        {"inside the tolerance", Vector3f(0, -0.00005f, 0), Vector3f(0, -0.00005f, 0), true},
        {"wrapped", Vector3f(0, -0.2f, 0), Vector3f(0, 2 * kPi - 0.2f, 0), true},
        {"all three", Vector3f(0.4f, 1.0f, 2.5f), Vector3f(0.4f, 1.0f, 2.5f), true},
        {"negative x and z", Vector3f(-0.4f, 0.5f, -1.0f), Vector3f(2 * kPi - 0.4f, 0.5f, 2 * kPi - 1.0f),
         true},
        {"pole +x", Vector3f(kPi / 2, 0.3f, 0), Vector3f(1.5707964f, 0.3f, 0), false},
        {"pole -x", Vector3f(-kPi / 2, 0.3f, 0), Vector3f(4.712389f, 0.3f, 0), false},
    };
    for (const Case& c : cases)
    {
        Vector3f out;
        EXPECT_EQ(MatrixToEuler(RotationMatrix(c.input), out), c.result) << c.name;
        EXPECT_NEAR(out.x, c.expected.x, 2e-4f) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 2e-4f) << c.name;
        EXPECT_NEAR(out.z, c.expected.z, 2e-4f) << c.name;
    }

    // The small angle passes unchanged, not as 2pi - 0.00005.
    Vector3f out;
    (void)MatrixToEuler(AxisRotation(1, -0.00005f), out);
    EXPECT_NEAR(out.y, -0.00005f, 1e-7f);

    const Vector3f back = QuaternionToEuler(EulerToQuaternion(Vector3f(0, kPi / 2, 0)));
    EXPECT_NEAR(back.x, 0.0f, 1e-5f);
    EXPECT_NEAR(back.y, kPi / 2, 1e-5f);
    EXPECT_NEAR(back.z, 0.0f, 1e-5f);
}

TEST(Rotation, QuaternionMatrixRoundTrips)
{
    // Each branch of MatrixToQuaternion: positive trace, then the largest diagonal x, y, z.
    const Quaternionf cases[] = {
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
        Quaternionf(1, 0, 0, 0),
        Quaternionf(0, 1, 0, 0),
        Quaternionf(0, 0, 1, 0),
        Normalize(Quaternionf(0.7f, 0.7f, 0, 0)),
        Normalize(Quaternionf(0.2f, -0.9f, 0.3f, 0.1f)),
    };
    for (const Quaternionf& q : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        ExpectSameRotation(q, back);
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);

        Matrix4x4f m4;
        m4.SetTranslate(Vector3f(9, 9, 9));
        QuaternionToMatrix4x4(q, m4);
        EXPECT_EQ(Matrix3x3f(m4).Get(1, 2), m.Get(1, 2));
        EXPECT_EQ(m4.GetPosition(), Vector3f());
        EXPECT_EQ(m4.Get(3, 3), 1.0f);
    }
}

TEST(Rotation, Slerp)
{
    const Quaternionf identity;
    const Quaternionf quarterZ(0, 0, std::sin(kPi / 4), std::cos(kPi / 4));

    // Along the arc: half of a quarter turn.
    const Quaternionf half = Slerp(identity, quarterZ, 0.5f);
    ExpectSameRotation(half, Quaternionf(0, 0, std::sin(kPi / 8), std::cos(kPi / 8)), 1e-6f);

    // q and -q: the second is flipped first, so the result stays at q.
    const Quaternionf q = Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f));
    const Quaternionf same = Slerp(q, -q, 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(same[i], q[i], 1e-6f);

    // The arc path does not renormalise.
    const Quaternionf shortInput(0, 0, 0.6f, 0.6f);
    const float angle = std::acos(0.6f);
    const Quaternionf arc = Slerp(identity, shortInput, 0.25f);
    const Quaternionf expectedArc =
        (shortInput * std::sin(0.25f * angle) + identity * std::sin(0.75f * angle)) / std::sin(angle);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(arc[i], expectedArc[i]);
    EXPECT_GT(std::fabs(Magnitude(arc) - 1.0f), 1e-3f);

    // A dot product of exactly 0.95 takes the normalised linear path.
    const Quaternionf near(0, 0, 0.3f, 0.95f);
    ASSERT_EQ(Dot(identity, near), 0.95f);
    const Quaternionf linear = Slerp(identity, near, 0.5f);
    const Quaternionf expectedLinear = Normalize(identity + (near - identity) * 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(linear[i], expectedLinear[i]);
}

TEST(Rotation, AngleBetweenQuaternions)
{
    const Quaternionf identity;
    const Quaternionf quarterZ(0, 0, std::sin(kPi / 4), std::cos(kPi / 4));
    EXPECT_NEAR(AngleBetweenQuaternions(identity, quarterZ), kPi / 2, 1e-6f);
    EXPECT_NEAR(AngleBetweenQuaternions(quarterZ, -quarterZ), 0.0f, 1e-3f);
    // A dot product just above 1 is clamped instead of giving NaN.
    EXPECT_EQ(AngleBetweenQuaternions(Quaternionf(0, 0, 0, 1.0000001f), identity), 0.0f);
}

TEST(Rotation, FromToRotation)
{
    struct Case
    {
        const char* name;
        Vector3f from;
        Vector3f to;
    };
    const Case cases[] = {
        {"x to y", Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {"general", Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5f, 1))},
        {"same", Vector3f(0, 0, 1), Vector3f(0, 0, 1)},
        {"opposite general", Normalize(Vector3f(1, 2, 3)), -Normalize(Vector3f(1, 2, 3))},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        const Vector3f turned = m.MultiplyVector3(c.from);
        EXPECT_NEAR(turned.x, c.to.x, 1e-5f) << c.name;
        EXPECT_NEAR(turned.y, c.to.y, 1e-5f) << c.name;
        EXPECT_NEAR(turned.z, c.to.z, 1e-5f) << c.name;
        Matrix3x3f mt = m;
        mt.Transpose();
        mt.MultiplyInPlace(m);
        ExpectMatrixNear(mt, Matrix3x3f()); // orthonormal
    }

    // Opposite along x: from.y^2 + from.z^2 < 1e-6, so the axis comes from the y axis
    // cross product: a half turn about y.
    float mtx[3][3];
    FromToRotationMatrix(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), mtx);
    const float halfTurnY[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mtx[r][c], halfTurnY[r][c]) << r << c;
    // Opposite along z uses the x axis: a half turn about x.
    FromToRotationMatrix(Vector3f(0, 0, 1), Vector3f(0, 0, -1), mtx);
    const float halfTurnX[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mtx[r][c], halfTurnX[r][c]) << r << c;
}

TEST(Rotation, LookRotation)
{
    Matrix3x3f m;
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(2, 0, 0), Vector3f(0, 1, 0), m));
    // Columns right, up, forward.
    EXPECT_EQ(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)), Vector3f(0, 0, -1));
    EXPECT_EQ(Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)), Vector3f(0, 1, 0));
    EXPECT_EQ(Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)), Vector3f(1, 0, 0));

    struct Case
    {
        const char* name;
        Vector3f forward;
        Vector3f up;
    };
    const Case failures[] = {
        {"zero forward", Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
        {"tiny forward", Vector3f(0, 0, 5e-6f), Vector3f(0, 1, 0)},
        {"up parallel", Vector3f(0, 3, 0), Vector3f(0, 1, 0)},
        {"zero up", Vector3f(0, 0, 1), Vector3f(0, 0, 0)},
    };
    for (const Case& c : failures)
    {
        Matrix3x3f out;
        out.SetScale(Vector3f(5, 5, 5));
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, out)) << c.name;
        ExpectMatrixNear(out, Matrix3x3f(), 0.0f);
        Quaternionf q(1, 2, 3, 4);
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, q)) << c.name;
    }

    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, 1), Normalize(Vector3f(1, 1, 0)), q));
    ExpectSameRotation(q, Quaternionf(0, 0, std::sin(-kPi / 8), std::cos(-kPi / 8)));
}
