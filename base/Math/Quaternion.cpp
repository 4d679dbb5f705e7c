#include "base/Math/Quaternion.h"

#include "base/Math/Matrix3x3.h"
#include "base/Math/Matrix4x4.h"

#include <algorithm>

namespace
{
template <class M> void WriteRotation(const Quaternionf& q, M& out)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    out.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    out.Get(1, 0) = 2.0f * (x * y + w * z);
    out.Get(2, 0) = 2.0f * (x * z - w * y);
    out.Get(0, 1) = 2.0f * (x * y - w * z);
    out.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    out.Get(2, 1) = 2.0f * (y * z + w * x);
    out.Get(0, 2) = 2.0f * (x * z + w * y);
    out.Get(1, 2) = 2.0f * (y * z - w * x);
    out.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}
} // namespace

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out);
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        const float r = std::sqrt(trace + 1.0f);
        out.w = r * 0.5f;
        const float k = 0.5f / r;
        out.x = k * (m.Get(2, 1) - m.Get(1, 2));
        out.y = k * (m.Get(0, 2) - m.Get(2, 0));
        out.z = k * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        // Start from the largest diagonal element; strict comparisons keep the lower index on ties.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];

        const float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* xyz = &out.x;
        xyz[i] = r * 0.5f;
        const float s = 0.5f / r;
        out.w = s * (m.Get(k, j) - m.Get(j, k));
        xyz[j] = s * (m.Get(j, i) + m.Get(i, j));
        xyz[k] = s * (m.Get(k, i) + m.Get(i, k));
    }
    out = Normalize(out);
}

Quaternionf EulerToQuaternion(const Vector3f& angles)
{
    const float sx = std::sin(angles.x * 0.5f), cx = std::cos(angles.x * 0.5f);
    const float sy = std::sin(angles.y * 0.5f), cy = std::cos(angles.y * 0.5f);
    const float sz = std::sin(angles.z * 0.5f), cz = std::cos(angles.z * 0.5f);
    const Quaternionf qX(sx, 0.0f, 0.0f, cx);
    const Quaternionf qY(0.0f, sy, 0.0f, cy);
    const Quaternionf qZ(0.0f, 0.0f, sz, cz);
    return (qY * qX) * qZ;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f angles;
    (void)MatrixToEuler(m, angles);
    return angles;
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    Quaternionf q2 = q2In;
    float d = Dot(q1, q2);
    if (d < 0.0f)
    {
        d = -d;
        q2 = -q2;
    }

    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        return (q2 * std::sin(t * angle) + q1 * std::sin((1.0f - t) * angle)) / std::sin(angle);
    }
    // Nearly parallel: sin(angle) is too small to divide by, the chord is a good path.
    return Normalize(q1 + (q2 - q1) * t);
}

float AngleBetweenQuaternions(const Quaternionf& q1, const Quaternionf& q2)
{
    return 2.0f * std::acos(std::min(std::fabs(Dot(q1, q2)), 1.0f));
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    MatrixToQuaternion(m, out);
    return true;
}
