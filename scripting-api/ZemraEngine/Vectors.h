#pragma once
// Vector value types of floats. `==` is approximate (squared distance below 1e-10, so `!=`
// holds from 1e-10 on); Equals is exact per component with a NaN equal to a NaN. Vector2 and
// Vector3 convert into each other (z dropped, or z = 0); Vector4 converts from both (the
// missing components 0) and to both (components dropped).

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Mathf.h"

namespace ZemraEngine
{
struct Vector3;
struct Vector4;

namespace detail
{
// Float equality in which a NaN equals a NaN.
[[nodiscard]] inline bool SameFloat(float a, float b)
{
    return a == b || (a != a && b != b);
}
// Squared distances below this count as equal (1e-10 rounded to float).
constexpr float kVectorEqualitySqrDistance = 9.99999944e-11f;
// Lengths at or below this normalise to zero.
constexpr float kVectorNormalizeEpsilon = 1e-5f;
[[noreturn]] void RaiseVectorIndex(const char* message);
} // namespace detail

struct Vector2
{
    ZRT_STRUCT(Vector2)
    float x = 0.0f, y = 0.0f;

    Vector2() = default;
    Vector2(float inX, float inY) : x(inX), y(inY) {}
    Vector2(const Vector3& v);
    Vector2(const Vector4& v);

    static Vector2 zero() { return Vector2(0, 0); }
    static Vector2 one() { return Vector2(1, 1); }
    static Vector2 up() { return Vector2(0, 1); }
    static Vector2 down() { return Vector2(0, -1); }
    static Vector2 left() { return Vector2(-1, 0); }
    static Vector2 right() { return Vector2(1, 0); }

    float& operator[](int index);
    float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector2 normalized() const;
    void Normalize() { *this = normalized(); }
    void Scale(const Vector2& scale) { x *= scale.x, y *= scale.y; }
    [[nodiscard]] bool Equals(const Vector2& o) const
    {
        return detail::SameFloat(x, o.x) && detail::SameFloat(y, o.y);
    }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    static Vector2 Min(const Vector2& a, const Vector2& b)
    {
        return Vector2(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y));
    }
    static Vector2 Max(const Vector2& a, const Vector2& b)
    {
        return Vector2(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y));
    }
    // t is clamped to [0, 1].
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
    {
        t = Mathf::Clamp01(t);
        return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);

    friend Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
    friend Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
    friend Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
    friend Vector2 operator*(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
    friend Vector2 operator*(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
    friend Vector2 operator/(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
    friend bool operator==(const Vector2& a, const Vector2& b)
    {
        return SqrMagnitude(a - b) < detail::kVectorEqualitySqrDistance;
    }
    friend bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
};

struct Vector3
{
    ZRT_STRUCT(Vector3)
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3() = default;
    Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    Vector3(const Vector4& v);

    static Vector3 zero() { return Vector3(0, 0, 0); }
    static Vector3 one() { return Vector3(1, 1, 1); }
    static Vector3 up() { return Vector3(0, 1, 0); }
    static Vector3 down() { return Vector3(0, -1, 0); }
    static Vector3 left() { return Vector3(-1, 0, 0); }
    static Vector3 right() { return Vector3(1, 0, 0); }
    static Vector3 forward() { return Vector3(0, 0, 1); }
    static Vector3 back() { return Vector3(0, 0, -1); }

    float& operator[](int index);
    float operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // The zero vector when the length is 1e-5 or less.
    Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Scale(const Vector3& scale) { x *= scale.x, y *= scale.y, z *= scale.z; }
    [[nodiscard]] bool Equals(const Vector3& o) const
    {
        return detail::SameFloat(x, o.x) && detail::SameFloat(y, o.y) && detail::SameFloat(z, o.z);
    }

    static Vector3 Normalize(const Vector3& v);
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static Vector3 Scale(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
    }
    static Vector3 Min(const Vector3& a, const Vector3& b)
    {
        return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
    }
    static Vector3 Max(const Vector3& a, const Vector3& b)
    {
        return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
    }
    // t is clamped to [0, 1].
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
    {
        t = Mathf::Clamp01(t);
        return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    // The point on the way to target at most maxDistanceDelta from current; target when closer.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);

    friend Vector3 operator+(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
    }
    friend Vector3 operator-(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    friend Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
    friend Vector3 operator*(const Vector3& a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator*(float d, const Vector3& a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator/(const Vector3& a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    friend bool operator==(const Vector3& a, const Vector3& b)
    {
        return SqrMagnitude(a - b) < detail::kVectorEqualitySqrDistance;
    }
    friend bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
};

struct Vector4
{
    ZRT_STRUCT(Vector4)
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Vector4() = default;
    Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    Vector4(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ), w(0.0f) {}
    Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}

    static Vector4 zero() { return Vector4(0, 0, 0, 0); }
    static Vector4 one() { return Vector4(1, 1, 1, 1); }

    float& operator[](int index);
    float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

    float sqrMagnitude() const { return Dot(*this, *this); }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector4 normalized() const;
    [[nodiscard]] bool Equals(const Vector4& o) const
    {
        return detail::SameFloat(x, o.x) && detail::SameFloat(y, o.y) && detail::SameFloat(z, o.z) &&
               detail::SameFloat(w, o.w);
    }

    static float Dot(const Vector4& a, const Vector4& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
    static Vector4 Scale(const Vector4& a, const Vector4& b)
    {
        return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t)
    {
        t = Mathf::Clamp01(t);
        return Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                       a.w + (b.w - a.w) * t);
    }

    friend Vector4 operator+(const Vector4& a, const Vector4& b)
    {
        return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    }
    friend Vector4 operator-(const Vector4& a, const Vector4& b)
    {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    friend Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
    friend Vector4 operator*(const Vector4& a, float d)
    {
        return Vector4(a.x * d, a.y * d, a.z * d, a.w * d);
    }
    friend Vector4 operator*(float d, const Vector4& a)
    {
        return Vector4(a.x * d, a.y * d, a.z * d, a.w * d);
    }
    friend Vector4 operator/(const Vector4& a, float d)
    {
        return Vector4(a.x / d, a.y / d, a.z / d, a.w / d);
    }
    friend bool operator==(const Vector4& a, const Vector4& b)
    {
        return SqrMagnitude(a - b) < detail::kVectorEqualitySqrDistance;
    }
    friend bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
};

inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
inline Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
inline Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

static_assert(sizeof(Vector2) == sizeof(zrt::layout::Vector2));
static_assert(sizeof(Vector3) == sizeof(zrt::layout::Vector3));
static_assert(sizeof(Vector4) == sizeof(zrt::layout::Vector4));
} // namespace ZemraEngine
