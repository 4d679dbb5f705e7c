#pragma once
// Rotations. `==` holds when the dot product of the two exceeds 0.999999. Inverse, Slerp,
// Euler, eulerAngles and LookRotation run natively.

#include "scripting-api/ZemraEngine/Vectors.h"

namespace ZemraEngine
{
struct Quaternion
{
    ZRT_STRUCT(Quaternion)
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Quaternion() = default;
    Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static Quaternion identity() { return Quaternion(0, 0, 0, 1); }

    // Degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    void eulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    static float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The conjugate (-x, -y, -z, w), not normalised.
    static Quaternion Inverse(const Quaternion& rotation);
    // t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t);
    // Rotation about z, then x, then y (degrees).
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    static Quaternion Euler(const Vector3& degrees);
    // The rotation whose forward axis points along `forward`; a zero forward logs
    // "Look rotation viewing vector is zero" and answers the identity.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
    static Quaternion LookRotation(const Vector3& forward) { return LookRotation(forward, Vector3::up()); }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // The angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // lhs applied after rhs.
    friend Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs)
    {
        return Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
    }
    friend Vector3 operator*(const Quaternion& rotation, const Vector3& point);
    friend bool operator==(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 0.999999f; }
    friend bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
};
} // namespace ZemraEngine
