#pragma once
// Rotation quaternion (x, y, z, w in memory) and the rotation conversions.
//
// A unit quaternion q rotates v as q v q^-1. Euler angles (x, y, z) are radians and
// mean qY * qX * qZ: z is applied first, then x, then y.

#include "base/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

struct Quaternionf
{
    float x, y, z, w;

    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    // The identity rotation.
    Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    bool operator==(const Quaternionf& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternionf& o) const { return !(*this == o); }

    // Component-wise arithmetic (curves and blending treat quaternions as four floats).
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    Quaternionf operator+(const Quaternionf& o) const
    {
        return Quaternionf(x + o.x, y + o.y, z + o.z, w + o.w);
    }
    Quaternionf operator-(const Quaternionf& o) const
    {
        return Quaternionf(x - o.x, y - o.y, z - o.z, w - o.w);
    }
    Quaternionf operator*(float s) const { return Quaternionf(x * s, y * s, z * s, w * s); }
    Quaternionf operator/(float s) const { return Quaternionf(x / s, y / s, z / s, w / s); }

    // The Hamilton product: (a * b) rotates by b first, then by a.
    Quaternionf operator*(const Quaternionf& b) const
    {
        return Quaternionf(w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                           w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z);
    }
};

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four packed floats");

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
// The inverse rotation of a unit quaternion.
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
// `m` must be a rotation; the result is normalised.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);

// Not renormalised: the product of the three half-angle rotations.
Quaternionf EulerToQuaternion(const Vector3f& angles);
// Angles in [0, 2pi) up to the 0.0001 rad wrapping tolerance of MatrixToEuler.
Vector3f QuaternionToEuler(const Quaternionf& q);

// Interpolates along the shorter arc; above a dot product of 0.95 it blends linearly and
// normalises, below it it follows the arc and does not renormalise.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
// Radians in [0, pi]; q and -q count as the same rotation.
float AngleBetweenQuaternions(const Quaternionf& q1, const Quaternionf& q2);

// False (and `out` left unchanged) when LookRotationToMatrix fails.
[[nodiscard]] bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
