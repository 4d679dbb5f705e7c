#pragma once
// Four-lane arithmetic of the animation runtime on float4 records.
// Reciprocals and reciprocal square roots start from the hardware estimate and
// take two Newton-Raphson steps, each clamped to +-FLT_MAX, so a reciprocal of 0
// is the largest finite float instead of infinity and nothing turns into NaN.

#include "Runtime/Animation/kinemot/Blob.h"

#include <cfloat>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kinemot::math
{

inline float ClampFinite(float v)
{
    return v > FLT_MAX ? FLT_MAX : (v < -FLT_MAX ? -FLT_MAX : v);
}

inline float RcpEstimate(float x)
{
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
#else
    return 1.f / x;
#endif
}

inline float RsqrtEstimate(float x)
{
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
#else
    return 1.f / std::sqrt(x);
#endif
}

// 1/x; 0 gives FLT_MAX (sign kept).
inline float Rcp(float x)
{
    float r = ClampFinite(RcpEstimate(x));
    r = ClampFinite(r * (2.f - x * r));
    r = ClampFinite(r * (2.f - x * r));
    return r;
}

// 1/sqrt(x) for x >= 0; 0 gives FLT_MAX.
inline float Rsqrt(float x)
{
    float r = ClampFinite(RsqrtEstimate(x));
    r = ClampFinite(r * (3.f - (x * r) * r) * 0.5f);
    r = ClampFinite(r * (3.f - (x * r) * r) * 0.5f);
    return r;
}

inline float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 operator*(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
inline float4 operator*(const float4& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float4 Rcp4(const float4& a)
{
    return {Rcp(a.x), Rcp(a.y), Rcp(a.z), Rcp(a.w)};
}

// Multiplies by the reciprocal square root of the squared length; a zero
// vector stays zero.
inline float4 Normalize4(const float4& a)
{
    return a * Rsqrt(Dot4(a, a));
}

// 0 for a zero vector, else its length over all four lanes.
inline float Length4(const float4& a)
{
    const float squared = Dot4(a, a);
    return squared == 0.f ? 0.f : squared * Rsqrt(squared);
}

// The xyz parts of positions and directions; their w lanes are ignored and the cross product's
// w is 0.
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.f};
}
inline float Length3(const float4& a)
{
    return Length4(float4{a.x, a.y, a.z, 0.f});
}

// 1/x with 0 read as 1e-6, so the result stays finite (and clamped to +-FLT_MAX).
inline float SafeRcp(float x)
{
    return Rcp(x == 0.f ? 1e-6f : x);
}

inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// Hamilton product a*b on (x, y, z, w).
inline float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v.xyz by the unit quaternion u: (2 u.w^2 - 1) v + 2 u.w (u x v) + 2 (u . v) u.
// The w lane of the result is v.w.
inline float4 QuatRotate(const float4& u, const float4& v)
{
    const float a = 2.f * u.w * u.w - 1.f;
    const float d = 2.f * (u.x * v.x + u.y * v.y + u.z * v.z);
    const float cx = u.y * v.z - u.z * v.y;
    const float cy = u.z * v.x - u.x * v.z;
    const float cz = u.x * v.y - u.y * v.x;
    const float b = 2.f * u.w;
    return {a * v.x + b * cx + d * u.x, a * v.y + b * cy + d * u.y, a * v.z + b * cz + d * u.z, v.w};
}

// Global transform of a child with local transform l under the parent's global p.
inline xform XformMul(const xform& p, const xform& l)
{
    xform r;
    r.t = p.t + QuatRotate(p.q, p.s * l.t);
    r.q = Normalize4(QuatMul(p.q, l.q));
    r.s = p.s * l.s;
    return r;
}

// Local transform of the global g under the parent's global p.
inline xform XformInvMul(const xform& p, const xform& g)
{
    const float4 invS = Rcp4(p.s);
    xform r;
    r.t = invS * QuatRotate(QuatConj(p.q), g.t - p.t);
    r.q = Normalize4(QuatMul(QuatConj(p.q), g.q));
    r.s = invS * g.s;
    return r;
}

// The rotation as three angles: 2 atan(v / w) per lane of x, y, z (w lane 0). Its length is the
// rotation measure of angular speeds and limits; w = 0 stays finite.
inline float4 QuatToAngleVector(const float4& q)
{
    const float inverseW = SafeRcp(q.w);
    return {2.f * std::atan(q.x * inverseW), 2.f * std::atan(q.y * inverseW), 2.f * std::atan(q.z * inverseW),
            0.f};
}

// tan(h) of a half angle h (radians), held just inside +-pi/2 so that the result stays finite,
// through a rational approximation.
inline float HalfAngleTangent(float h)
{
    constexpr float kLowest = -1.5707954f;
    constexpr float kHighest = 1.5707973f;
    h = h < kLowest ? kLowest : (h > kHighest ? kHighest : h);
    const float h2 = h * h;
    return h * (1.f - 0.0957823f * h2) / (1.f + h2 * (0.009709937f * h2 - 0.4291162f));
}

// The rotation of an angle vector: per lane the half angle, held just inside +-pi/2, through a
// rational tangent approximation, then normalised with w = 1.
inline float4 AngleVectorToQuat(const float4& r)
{
    // Adding and removing pi/2 rounds the half angle as the reference computation does.
    constexpr float kQuarterTurn = 1.5707964f;
    const auto tangent = [](float angle)
    {
        const float sign = angle > 0.f ? 1.f : (angle < 0.f ? -1.f : 0.f);
        return HalfAngleTangent(sign * ((std::fabs(angle) * 0.5f + kQuarterTurn) - kQuarterTurn));
    };
    return Normalize4(float4{tangent(r.x), tangent(r.y), tangent(r.z), 1.f});
}

// Linear blend of two rotations along the shorter way, normalised.
inline float4 QuatLerp(const float4& a, const float4& b, float weight)
{
    const float4 near = Dot4(a, b) < 0.f ? b * -1.f : b;
    return Normalize4(a + (near - a) * weight);
}

} // namespace kinemot::math
