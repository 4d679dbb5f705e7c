#pragma once

// Small geometry helpers shared by the mesh, the queries and the crowd. Positions are float[3],
// y up; the "2D" helpers work in the x-z plane. Polygons are wound so that pointInConvexPoly
// holds for interior points: (r.z - q.z)(p.x - q.x) >= (r.x - q.x)(p.z - q.z) on every edge q->r.

#include <cmath>

namespace NavGeometry
{
inline float Dot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}
inline float DistanceSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float Distance(const float* a, const float* b)
{
    return std::sqrt(DistanceSqr(a, b));
}
inline float DistanceSqr2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
inline void Copy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}
inline void Lerp(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}
// Equal when the 3-D squared distance is below 2^-28.
[[nodiscard]] inline bool PointsEqual(const float* a, const float* b)
{
    return DistanceSqr(a, b) < 3.7252903e-9f;
}
// (c.x - a.x)(b.z - a.z) - (b.x - a.x)(c.z - a.z)
inline float Area2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c);

// A triangle's height terms that do not depend on the point asked about, worked out once: a.x, a.y,
// a.z; (c - a).x, .z; (b - a).x, .z; the x-z dot products cc, cb, bb; 1 / (cc bb - cb cb), NaN
// when that is 0 (then no point lies on it); (c - a).y; (b - a).y.
constexpr int kPreparedTriangleFloats = 13;
inline void prepareTriangleHeight(const float* a, const float* b, const float* c, float* out)
{
    const float ac[3] = {c[0] - a[0], 0.0f, c[2] - a[2]};
    const float ab[3] = {b[0] - a[0], 0.0f, b[2] - a[2]};
    const float cc = Dot2D(ac, ac), cb = Dot2D(ac, ab), bb = Dot2D(ab, ab);
    const float denom = cc * bb - cb * cb;
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
    out[3] = ac[0];
    out[4] = ac[2];
    out[5] = ab[0];
    out[6] = ab[2];
    out[7] = cc;
    out[8] = cb;
    out[9] = bb;
    out[10] = denom == 0.0f ? NAN : 1.0f / denom;
    out[11] = c[1] - a[1];
    out[12] = b[1] - a[1];
}
// Height of the prepared triangle under p (x-z), its terms `stride` floats apart; false when p lies
// outside (tolerance 0.0001 barycentric). Inline, as is the edge distance below: a path search asks
// both for every polygon it reaches.
[[nodiscard]] inline bool heightOnPreparedTriangle(const float* p, const float* terms, float* outHeight,
                                                   int stride = 1)
{
    const auto t = [terms, stride](int i) { return terms[i * stride]; };
    const float ap[3] = {p[0] - t(0), 0.0f, p[2] - t(2)};
    const float cp = t(3) * ap[0] + t(4) * ap[2];
    const float bp = t(5) * ap[0] + t(6) * ap[2];
    const float u = (t(9) * cp - t(8) * bp) * t(10);
    const float v = (t(7) * bp - t(8) * cp) * t(10);
    const float eps = 1e-4f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        *outHeight = t(1) + t(11) * u + t(12) * v;
        return true;
    }
    return false;
}
[[nodiscard]] inline bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c,
                                           float* outHeight)
{
    float prepared[kPreparedTriangleFloats];
    prepareTriangleHeight(a, b, c, prepared);
    return heightOnPreparedTriangle(p, prepared, outHeight);
}

// Squared x-z distance from p to segment ab; outT receives the clamped parameter.
inline float distanceToSegment2D(const float* p, const float* a, const float* b, float* outT)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    float px = p[0] - a[0], pz = p[2] - a[2];
    const float d = dx * dx + dz * dz;
    float t = dx * px + dz * pz;
    if (d > 0.0f)
        t /= d;
    else
        t = 0.0f;
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    if (outT != nullptr)
        *outT = t;
    px = a[0] + t * dx - p[0];
    pz = a[2] + t * dz - p[2];
    return px * px + pz * pz;
}

[[nodiscard]] bool pointInConvexPoly(const float* p, const float* vertices, int count);
[[nodiscard]] bool clipSegmentByPoly2D(const float* p0, const float* p1, const float* vertices, int count,
                                       float* outTMin, float* outTMax, int* outEntryEdge, int* outExitEdge);
[[nodiscard]] bool polysOverlap2D(const float* a, int countA, const float* b, int countB);
} // namespace NavGeometry
