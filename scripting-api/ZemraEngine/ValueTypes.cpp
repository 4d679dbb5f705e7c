#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cmath>

namespace ZemraEngine
{
// ---- Mathf -----------------------------------------------------------------------------------

float Mathf::Min(std::initializer_list<float> values)
{
    if (values.size() == 0)
        return 0.0f;
    float result = *values.begin();
    for (float value : values)
        result = value < result ? value : result;
    return result;
}

float Mathf::Max(std::initializer_list<float> values)
{
    if (values.size() == 0)
        return 0.0f;
    float result = *values.begin();
    for (float value : values)
        result = value > result ? value : result;
    return result;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float result = (current - change) + (change + temp) * e;
    currentVelocity = (currentVelocity - omega * temp) * e;
    // Past the target: stop there.
    if ((target - current > 0.0f) == (result > target))
    {
        result = target;
        currentVelocity = 0.0f;
    }
    return result;
}

// ---- Vectors and colours ---------------------------------------------------------------------

namespace
{
// The zero vector when the length is 1e-5 or less.
template <class V> V Normalized(const V& v)
{
    const float length = v.magnitude();
    return length > detail::kVectorNormalizeEpsilon ? v / length : V::zero();
}

template <class V> V MoveTowardsPoint(const V& current, const V& target, float maxDistanceDelta)
{
    const V toTarget = target - current;
    const float distance = toTarget.magnitude();
    if (distance <= maxDistanceDelta || distance == 0.0f)
        return target;
    return current + toTarget / distance * maxDistanceDelta;
}
} // namespace

void detail::RaiseVectorIndex(const char* message)
{
    zrt::RaiseException(zrt::IndexOutOfRangeException::StaticClass(), "%s", message);
}

float& Vector2::operator[](int index)
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        detail::RaiseVectorIndex("Invalid Vector2 index!");
    }
}

Vector2 Vector2::normalized() const
{
    return Normalized(*this);
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta)
{
    return MoveTowardsPoint(current, target, maxDistanceDelta);
}

float& Vector3::operator[](int index)
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        detail::RaiseVectorIndex("Invalid Vector3 index!");
    }
}

Vector3 Vector3::Normalize(const Vector3& v)
{
    return Normalized(v);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    return MoveTowardsPoint(current, target, maxDistanceDelta);
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal)
{
    const float sqrLength = Dot(onNormal, onNormal);
    if (sqrLength < Mathf::Epsilon)
        return zero();
    return onNormal * Dot(vector, onNormal) / sqrLength;
}

float& Vector4::operator[](int index)
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        detail::RaiseVectorIndex("Invalid Vector4 index!");
    }
}

Vector4 Vector4::normalized() const
{
    return Normalized(*this);
}

float& Color::operator[](int index)
{
    switch (index)
    {
    case 0:
        return r;
    case 1:
        return g;
    case 2:
        return b;
    case 3:
        return a;
    default:
        detail::RaiseVectorIndex("Invalid Color index!");
    }
}

// ---- Quaternion ------------------------------------------------------------------------------

namespace
{
// Each angle moved into [0, 360).
float PositiveDegrees(float degrees)
{
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees >= 360.0f ? degrees - 360.0f : degrees;
}
} // namespace

Vector3 Quaternion::eulerAngles() const
{
    const Vector3 radians =
        EngineCall<"Quaternion::INTERNAL_CALL_Internal_ToEulerRad", Vector3(const Quaternion*)>(this);
    return Vector3(PositiveDegrees(radians.x * Mathf::Rad2Deg), PositiveDegrees(radians.y * Mathf::Rad2Deg),
                   PositiveDegrees(radians.z * Mathf::Rad2Deg));
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    return EngineCall<"Quaternion::INTERNAL_CALL_Inverse", Quaternion(const Quaternion*)>(&rotation);
}

Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    return EngineCall<"Quaternion::INTERNAL_CALL_Slerp",
                      Quaternion(const Quaternion*, const Quaternion*, float)>(&from, &to, t);
}

Quaternion Quaternion::Euler(const Vector3& degrees)
{
    const Vector3 radians = degrees * Mathf::Deg2Rad;
    return EngineCall<"Quaternion::INTERNAL_CALL_Internal_FromEulerRad", Quaternion(const Vector3*)>(
        &radians);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    return EngineCall<"Quaternion::INTERNAL_CALL_LookRotation", Quaternion(const Vector3*, const Vector3*)>(
        &forward, &upwards);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis)
{
    const Vector3 unit = axis.normalized();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return Quaternion(unit.x * s, unit.y * s, unit.z * s, std::cos(half));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return dot > 0.999999f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Vector3 operator*(const Quaternion& rotation, const Vector3& point)
{
    const float x = rotation.x * 2.0f, y = rotation.y * 2.0f, z = rotation.z * 2.0f;
    const float xx = rotation.x * x, yy = rotation.y * y, zz = rotation.z * z;
    const float xy = rotation.x * y, xz = rotation.x * z, yz = rotation.y * z;
    const float wx = rotation.w * x, wy = rotation.w * y, wz = rotation.w * z;
    return Vector3((1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                   (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
                   (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z);
}

// ---- Matrix4x4 -------------------------------------------------------------------------------

Matrix4x4 Matrix4x4::identity()
{
    Matrix4x4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

float& Matrix4x4::operator[](int index)
{
    float* const elements[16] = {&m00, &m10, &m20, &m30, &m01, &m11, &m21, &m31,
                                 &m02, &m12, &m22, &m32, &m03, &m13, &m23, &m33};
    if (index < 0 || index >= 16)
        detail::RaiseVectorIndex("Invalid matrix index!");
    return *elements[index];
}

void Matrix4x4::SetColumn(int i, const Vector4& v)
{
    (*this)(0, i) = v.x, (*this)(1, i) = v.y, (*this)(2, i) = v.z, (*this)(3, i) = v.w;
}

void Matrix4x4::SetRow(int i, const Vector4& v)
{
    (*this)(i, 0) = v.x, (*this)(i, 1) = v.y, (*this)(i, 2) = v.z, (*this)(i, 3) = v.w;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& v) const
{
    const Vector3 affine = MultiplyPoint3x4(v);
    const float w = 1.0f / (m30 * v.x + m31 * v.y + m32 * v.z + m33);
    return affine * w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& v) const
{
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
                   m20 * v.x + m21 * v.y + m22 * v.z + m23);
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                   m20 * v.x + m21 * v.y + m22 * v.z);
}

bool Matrix4x4::isIdentity() const
{
    return EngineCall<"Matrix4x4::get_isIdentity", bool(const Matrix4x4*)>(this);
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m)
{
    return EngineCall<"Matrix4x4::INTERNAL_CALL_Inverse", Matrix4x4(const Matrix4x4*)>(&m);
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m)
{
    return EngineCall<"Matrix4x4::INTERNAL_CALL_Transpose", Matrix4x4(const Matrix4x4*)>(&m);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    return EngineCall<"Matrix4x4::INTERNAL_CALL_TRS",
                      Matrix4x4(const Vector3*, const Quaternion*, const Vector3*)>(&position, &rotation,
                                                                                    &scale);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return EngineCall<"Matrix4x4::Ortho", Matrix4x4(float, float, float, float, float, float)>(
        left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    return EngineCall<"Matrix4x4::Perspective", Matrix4x4(float, float, float, float)>(fov, aspect, zNear,
                                                                                       zFar);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    Matrix4x4 m;
    m.m00 = v.x, m.m11 = v.y, m.m22 = v.z, m.m33 = 1.0f;
    return m;
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    // Written out: the toolkit multiplies a matrix per moved widget every frame, and the
    // checked element access costs several times the arithmetic.
    const Matrix4x4& a = lhs;
    Matrix4x4 r;
    const auto column =
        [&a](float b0, float b1, float b2, float b3, float& c0, float& c1, float& c2, float& c3)
    {
        c0 = a.m00 * b0 + a.m01 * b1 + a.m02 * b2 + a.m03 * b3;
        c1 = a.m10 * b0 + a.m11 * b1 + a.m12 * b2 + a.m13 * b3;
        c2 = a.m20 * b0 + a.m21 * b1 + a.m22 * b2 + a.m23 * b3;
        c3 = a.m30 * b0 + a.m31 * b1 + a.m32 * b2 + a.m33 * b3;
    };
    column(rhs.m00, rhs.m10, rhs.m20, rhs.m30, r.m00, r.m10, r.m20, r.m30);
    column(rhs.m01, rhs.m11, rhs.m21, rhs.m31, r.m01, r.m11, r.m21, r.m31);
    column(rhs.m02, rhs.m12, rhs.m22, rhs.m32, r.m02, r.m12, r.m22, r.m32);
    column(rhs.m03, rhs.m13, rhs.m23, rhs.m33, r.m03, r.m13, r.m23, r.m33);
    return r;
}

Vector4 operator*(const Matrix4x4& lhs, const Vector4& v)
{
    return Vector4(lhs.m00 * v.x + lhs.m01 * v.y + lhs.m02 * v.z + lhs.m03 * v.w,
                   lhs.m10 * v.x + lhs.m11 * v.y + lhs.m12 * v.z + lhs.m13 * v.w,
                   lhs.m20 * v.x + lhs.m21 * v.y + lhs.m22 * v.z + lhs.m23 * v.w,
                   lhs.m30 * v.x + lhs.m31 * v.y + lhs.m32 * v.z + lhs.m33 * v.w);
}

// ---- Rect, Bounds and Plane ------------------------------------------------------------------

void Rect::xMin(float value)
{
    const float oldXMax = xMax();
    m_XMin = value;
    m_Width = oldXMax - m_XMin;
}

void Rect::yMin(float value)
{
    const float oldYMax = yMax();
    m_YMin = value;
    m_Height = oldYMax - m_YMin;
}

bool Bounds::Contains(const Vector3& point) const
{
    return EngineCall<"Bounds::INTERNAL_CALL_Internal_Contains", int32_t(const Bounds*, const Vector3*)>(
               this, &point) != 0;
}

float Bounds::SqrDistance(const Vector3& point) const
{
    return EngineCall<"Bounds::INTERNAL_CALL_Internal_SqrDistance", float(const Bounds*, const Vector3*)>(
        this, &point);
}

bool Bounds::IntersectRay(const Ray& ray) const
{
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    return EngineCall<"Bounds::INTERNAL_CALL_Internal_IntersectRay",
                      int32_t(const Ray*, const Bounds*, float*)>(&ray, this, &distance) != 0;
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float along = Vector3::Dot(ray.m_Direction, m_Normal);
    const float toPlane = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    if (Mathf::Approximately(along, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}
} // namespace ZemraEngine
