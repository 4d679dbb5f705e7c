#include "base/Math/Matrix3x3.h"

#include "base/Math/Matrix4x4.h"

#include <cmath>
#include <utility>

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int col = 0; col < 3; ++col)
    {
        Get(0, col) = a[col];
        Get(1, col) = b[col];
        Get(2, col) = c[col];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& o)
{
    Matrix3x3f result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) = Get(r, 0) * o.Get(0, c) + Get(r, 1) * o.Get(1, c) + Get(r, 2) * o.Get(2, c);
    *this = result;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f widened(*this);
    const bool result = widened.Invert(widened);
    FromMatrix4x4(widened);
    return result;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool result = Invert();
    Transpose();
    return result;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float mtx[3][3];
    FromToRotationMatrix(from, to, mtx);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = mtx[r][c];
    return *this;
}

void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, float mtx[3][3])
{
    const float e = Dot(from, to);
    if (double(e) > 0.999999)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = r == c ? 1.0f : 0.0f;
        return;
    }

    if (double(e) < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to `from`, built from
        // the x axis unless `from` lies (almost) along it.
        Vector3f up = Cross(from, Vector3f(1.0f, 0.0f, 0.0f));
        if (from.y * from.y + from.z * from.z < 1e-6f)
            up = Cross(from, Vector3f(0.0f, 1.0f, 0.0f));
        up = Normalize(up);
        const Vector3f left = Cross(up, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = left[r] * left[c] - from[r] * from[c] - up[r] * up[c];
        return;
    }

    const Vector3f v = Cross(from, to);
    const float h = (1.0f - e) / Dot(v, v);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            mtx[r][c] = h * v[r] * v[c] + (r == c ? e : 0.0f);
    mtx[0][1] -= v.z;
    mtx[1][0] += v.z;
    mtx[0][2] += v.y;
    mtx[2][0] -= v.y;
    mtx[1][2] -= v.x;
    mtx[2][1] += v.x;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f f = forward / forwardLength;
    Vector3f right = Cross(up, f);
    const float rightLength = Magnitude(right);
    if (rightLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    right /= rightLength;

    const Vector3f newUp = Cross(f, right);
    if (std::fabs(SqrMagnitude(newUp) - 1.0f) < 1e-6f)
    {
        for (int r = 0; r < 3; ++r)
        {
            out.Get(r, 0) = right[r];
            out.Get(r, 1) = newUp[r];
            out.Get(r, 2) = f[r];
        }
        return true;
    }
    return false;
}

namespace
{
constexpr float kTwoPi = 6.2831855f;

// One pass only: an angle more than a turn outside stays outside.
float WrapEulerAngle(float angle)
{
    if (angle < -0.0001f)
        return angle + kTwoPi;
    if (angle > 6.2830853f)
        return angle - kTwoPi;
    return angle;
}
} // namespace

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    const float m12 = m.Get(1, 2);
    if (m12 < 0.999f && m12 > -0.999f)
    {
        out.x = WrapEulerAngle(std::asin(-m12));
        out.y = WrapEulerAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        out.z = WrapEulerAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (m12 <= -0.999f)
    {
        out.x = 1.5707964f;
        out.y = WrapEulerAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        out.z = 0.0f;
        return false;
    }
    out.x = 4.712389f;
    out.y = WrapEulerAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    out.z = 0.0f;
    return false;
}
