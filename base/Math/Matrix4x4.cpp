#include "base/Math/Matrix4x4.h"

#include "base/Math/Matrix3x3.h"
#include "base/Math/MatrixKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m_Data[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Assign(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = x[c];
        Get(1, c) = y[c];
        Get(2, c) = z[c];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                            const Vector3f& z)
{
    const Vector3f* columns[4] = {&x, &y, &z, &position};
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = (*columns[c])[r];
        Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            Get(r, c) *= s[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& o)
{
    MultiplyMatrices4x4(this, &o, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::TransposeInPlace()
{
    Transpose(*this, *this);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, *this);
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix4x4(q, *this);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) *= s[c];
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix4x4(Conjugate(q), *this);
    Translate(-t);
    return *this;
}

bool Matrix4x4f::IsIdentity(float eps) const
{
    for (int i = 0; i < 16; ++i)
    {
        const float identity = (i % 5 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(m_Data[i] - identity) < eps))
            return false;
    }
    return true;
}

bool CompareApproximately4x4(const Matrix4x4f& a, const Matrix4x4f& b, float eps)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < eps))
            return false;
    }
    return true;
}

double Matrix4x4f::GetDeterminant() const
{
    // The 24 permutations of the columns, each with its sign; the products are exact in
    // double up to the final rounding of each, so the order of the sum barely matters.
    double sum = 0.0;
    int p[4] = {0, 1, 2, 3};
    for (int permutation = 0; permutation < 24; ++permutation)
    {
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += p[i] > p[j];
        double product = 1.0;
        for (int r = 0; r < 4; ++r)
            product *= double(Get(r, p[r]));
        sum += (inversions & 1) ? -product : product;
        std::next_permutation(p, p + 4);
    }
    return sum;
}

bool Matrix4x4f::Invert(Matrix4x4f& out) const
{
    // Rows of the augmented matrix (matrix | identity).
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = Get(r, c);
            rows[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [&out]()
    {
        out.SetZero();
        return false;
    };

    // Column 0: pivot by bubbling the largest magnitude up, then eliminate.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    if (r0[0] == 0.0f)
        return fail();

    {
        const float m1 = r1[0] / r0[0], m2 = r2[0] / r0[0], m3 = r3[0] / r0[0];
        for (int c = 1; c < 8; ++c)
        {
            const float s = r0[c];
            if (c >= 4 && s == 0.0f)
                continue;
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();

    {
        const float m2 = r2[1] / r1[1], m3 = r3[1] / r1[1];
        for (int c = 2; c < 8; ++c)
        {
            const float s = r1[c];
            if (c >= 4 && s == 0.0f)
                continue;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();

    {
        const float m3 = r3[2] / r2[2];
        for (int c = 3; c < 8; ++c)
            r3[c] -= m3 * r2[c];
    }

    if (r3[3] == 0.0f)
        return fail();

    // Back substitution.
    {
        const float s = 1.0f / r3[3];
        for (int c = 4; c < 8; ++c)
            r3[c] *= s;
    }
    {
        const float m2 = r2[3];
        const float s = 1.0f / r2[2];
        const float m1 = r1[3];
        const float m0 = r0[3];
        for (int c = 4; c < 8; ++c)
        {
            r2[c] = s * (r2[c] - r3[c] * m2);
            r1[c] -= r3[c] * m1;
            r0[c] -= r3[c] * m0;
        }
    }
    {
        const float m1 = r1[2];
        const float s = 1.0f / r1[1];
        const float m0 = r0[2];
        for (int c = 4; c < 8; ++c)
        {
            r1[c] = s * (r1[c] - r2[c] * m1);
            r0[c] -= r2[c] * m0;
        }
    }
    {
        const float m0 = r0[1];
        const float s = 1.0f / r0[0];
        for (int c = 4; c < 8; ++c)
            r0[c] = s * (r0[c] - r1[c] * m0);
    }

    const float* result[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = result[r][c + 4];
    return true;
}

bool Matrix4x4f::Invert3D(Matrix4x4f& out) const
{
    const float m00 = Get(0, 0), m01 = Get(0, 1), m02 = Get(0, 2);
    const float m10 = Get(1, 0), m11 = Get(1, 1), m12 = Get(1, 2);
    const float m20 = Get(2, 0), m21 = Get(2, 1), m22 = Get(2, 2);

    // Positive and negative products summed apart, then combined once.
    float positive = 0.0f, negative = 0.0f;
    auto accumulate = [&](float t)
    {
        if (t >= 0.0f)
            positive += t;
        else
            negative += t;
    };
    accumulate(m00 * m11 * m22);
    accumulate(m10 * m21 * m02);
    accumulate(m20 * m01 * m12);
    accumulate(-m20 * m11 * m02);
    accumulate(-m10 * m01 * m22);
    accumulate(-m00 * m21 * m12);
    const float det = positive + negative;

    if (double(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    const Vector3f t = GetPosition();
    Matrix4x4f result;
    result.Get(0, 0) = (m11 * m22 - m21 * m12) * invDet;
    result.Get(0, 1) = -(m01 * m22 - m21 * m02) * invDet;
    result.Get(0, 2) = (m01 * m12 - m11 * m02) * invDet;
    result.Get(1, 0) = -(m10 * m22 - m20 * m12) * invDet;
    result.Get(1, 1) = (m00 * m22 - m20 * m02) * invDet;
    result.Get(1, 2) = -(m00 * m12 - m10 * m02) * invDet;
    result.Get(2, 0) = (m10 * m21 - m20 * m11) * invDet;
    result.Get(2, 1) = -(m00 * m21 - m20 * m01) * invDet;
    result.Get(2, 2) = (m00 * m11 - m10 * m01) * invDet;
    for (int r = 0; r < 3; ++r)
        result.Get(r, 3) = -(result.Get(r, 0) * t.x + result.Get(r, 1) * t.y + result.Get(r, 2) * t.z);
    result.Get(3, 0) = result.Get(3, 1) = result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    out = result;
    return true;
}

int Matrix4x4f::GetAxisScales(float& scale, float eps) const
{
    scale = 1.0f;
    const float sx = Magnitude(GetAxisX());
    const float sy = Magnitude(GetAxisY());
    const float sz = Magnitude(GetAxisZ());
    const float lo = std::min(sx, std::min(sy, sz));
    const float hi = std::max(sx, std::max(sy, sz));

    if (double(lo) >= 1.0 - double(eps) && double(hi) <= 1.0 + double(eps))
        return kNoScaleTransform;
    if (lo == 0.0f)
        return kNonUniformScaleTransform;
    if (hi / lo < 1.0f + eps)
    {
        scale = lo;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearPlane,
                                   float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f * nearPlane / (right - left);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * nearPlane / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    Get(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float nearPlane, float farPlane)
{
    // Half the field of view in radians.
    const float angle = fovy * 0.5f / 360.0f * 2.0f * 3.14159265358979323846f;
    const float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, nearPlane, farPlane);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearPlane,
                                 float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (farPlane - nearPlane);
    Get(2, 3) = -(nearPlane + farPlane) / (farPlane - nearPlane);
    Get(3, 3) = 1.0f;
    return *this;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) =
                a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
        result.Get(r, 3) =
            a.Get(r, 0) * b.Get(0, 3) + a.Get(r, 1) * b.Get(1, 3) + a.Get(r, 2) * b.Get(2, 3) + a.Get(r, 3);
    }
    result.Get(3, 0) = result.Get(3, 1) = result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    out = result;
}

void TransformPointsArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                            size_t n)
{
    const char* source = static_cast<const char*>(in);
    char* destination = static_cast<char*>(out);
    for (size_t i = 0; i < n; ++i, source += inStride, destination += outStride)
    {
        Vector3f p;
        std::memcpy(&p, source, sizeof(p));
        p = m.MultiplyPoint3(p);
        std::memcpy(destination, &p, sizeof(p));
    }
}

void TransformDirectionsArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out,
                                size_t outStride, size_t n)
{
    const char* source = static_cast<const char*>(in);
    char* destination = static_cast<char*>(out);
    for (size_t i = 0; i < n; ++i, source += inStride, destination += outStride)
    {
        Vector3f d;
        std::memcpy(&d, source, sizeof(d));
        d = m.MultiplyVector3(d);
        std::memcpy(destination, &d, sizeof(d));
    }
}
