#pragma once
// Four-lane float arithmetic for the vector kernels: SSE on x86-64, plain floats
// elsewhere. Every operation is lane-wise IEEE single precision without fused
// multiply-add, so a lane computes exactly what the same scalar expression does.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>

struct Float4
{
    __m128 v;
};

inline Float4 Load4(const float* p)
{
    return {_mm_loadu_ps(p)};
}
// x, y, z with lane 3 = 0; reads exactly 12 bytes.
inline Float4 Load3(const float* p)
{
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
    return {_mm_movelh_ps(xy, _mm_load_ss(p + 2))};
}
inline void Store4(float* p, Float4 a)
{
    _mm_storeu_ps(p, a.v);
}
// Writes exactly 12 bytes.
inline void Store3(float* p, Float4 a)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v);
    _mm_store_ss(p + 2, _mm_movehl_ps(a.v, a.v));
}
inline Float4 Splat(float s)
{
    return {_mm_set1_ps(s)};
}
template <int Lane> inline Float4 SplatLane(Float4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(Lane, Lane, Lane, Lane))};
}
inline Float4 operator+(Float4 a, Float4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline Float4 operator*(Float4 a, Float4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
// Lane-wise a < b ? a : b and a > b ? a : b (b when the two are equal or either is NaN).
inline Float4 Min(Float4 a, Float4 b)
{
    return {_mm_min_ps(a.v, b.v)};
}
inline Float4 Max(Float4 a, Float4 b)
{
    return {_mm_max_ps(a.v, b.v)};
}
// The lanes' bits or-ed together.
inline Float4 BitOr(Float4 a, Float4 b)
{
    return {_mm_or_ps(a.v, b.v)};
}
// Lanes x, y, z of a with lane w taken from b.
inline Float4 WithW(Float4 a, Float4 b)
{
    const __m128 bzw = _mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 3, 2, 2)); // a.z a.z b.w b.w
    return {_mm_shuffle_ps(a.v, bzw, _MM_SHUFFLE(2, 0, 1, 0))};
}
inline void Transpose4(Float4& c0, Float4& c1, Float4& c2, Float4& c3)
{
    _MM_TRANSPOSE4_PS(c0.v, c1.v, c2.v, c3.v);
}
#else
struct Float4
{
    float v[4];
};

inline Float4 Load4(const float* p)
{
    return {{p[0], p[1], p[2], p[3]}};
}
inline Float4 Load3(const float* p)
{
    return {{p[0], p[1], p[2], 0.0f}};
}
inline void Store4(float* p, Float4 a)
{
    std::memcpy(p, a.v, 16);
}
inline void Store3(float* p, Float4 a)
{
    std::memcpy(p, a.v, 12);
}
inline Float4 Splat(float s)
{
    return {{s, s, s, s}};
}
template <int Lane> inline Float4 SplatLane(Float4 a)
{
    return Splat(a.v[Lane]);
}
inline Float4 operator+(Float4 a, Float4 b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline Float4 operator*(Float4 a, Float4 b)
{
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
inline Float4 Min(Float4 a, Float4 b)
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline Float4 Max(Float4 a, Float4 b)
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] > b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline Float4 BitOr(Float4 a, Float4 b)
{
    uint32_t x[4], y[4];
    std::memcpy(x, a.v, 16);
    std::memcpy(y, b.v, 16);
    for (int i = 0; i < 4; ++i)
        x[i] |= y[i];
    Float4 r;
    std::memcpy(r.v, x, 16);
    return r;
}
inline Float4 WithW(Float4 a, Float4 b)
{
    return {{a.v[0], a.v[1], a.v[2], b.v[3]}};
}
inline void Transpose4(Float4& c0, Float4& c1, Float4& c2, Float4& c3)
{
    Float4 t[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
    {
        c0.v[i] = t[i].v[0];
        c1.v[i] = t[i].v[1];
        c2.v[i] = t[i].v[2];
        c3.v[i] = t[i].v[3];
    }
}
#endif

// A 4x4 matrix as four column registers.
struct Float4x4
{
    Float4 c0, c1, c2, c3;
};

inline Float4x4 LoadFloat4x4(const float* m)
{
    return {Load4(m), Load4(m + 4), Load4(m + 8), Load4(m + 12)};
}
inline void StoreFloat4x4(float* m, const Float4x4& a)
{
    Store4(m, a.c0);
    Store4(m + 4, a.c1);
    Store4(m + 8, a.c2);
    Store4(m + 12, a.c3);
}
// Columns 0, 1, 2 weighted by the x, y, z lanes of p, then column 3; lane order of the sum
// is fixed so that the scalar expression m0*x + m4*y + m8*z + m12 gives the same bits.
inline Float4 TransformPoint(const Float4x4& m, Float4 p)
{
    return m.c0 * SplatLane<0>(p) + m.c1 * SplatLane<1>(p) + m.c2 * SplatLane<2>(p) + m.c3;
}
inline Float4 TransformDirection(const Float4x4& m, Float4 d)
{
    return m.c0 * SplatLane<0>(d) + m.c1 * SplatLane<1>(d) + m.c2 * SplatLane<2>(d);
}
inline Float4x4 ScaleFloat4x4(const Float4x4& m, Float4 s)
{
    return {m.c0 * s, m.c1 * s, m.c2 * s, m.c3 * s};
}
inline Float4x4 AddFloat4x4(const Float4x4& a, const Float4x4& b)
{
    return {a.c0 + b.c0, a.c1 + b.c1, a.c2 + b.c2, a.c3 + b.c3};
}
