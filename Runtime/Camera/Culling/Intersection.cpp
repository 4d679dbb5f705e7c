#include "Runtime/Camera/Culling/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
float Axis(const Vector3f& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}
} // namespace

float SqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float total = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float d = Axis(point, k) - Axis(box.m_Center, k);
        const float e = Axis(box.m_Extent, k);
        if (d < -e)
            total += (d + e) * (d + e);
        else if (d > e)
            total += (d - e) * (d - e);
    }
    return total;
}

bool AABBContains(const AABB& box, const Vector3f& p)
{
    for (int k = 0; k < 3; ++k)
    {
        const float c = Axis(box.m_Center, k), e = Axis(box.m_Extent, k), v = Axis(p, k);
        if (v < c - e || v > c + e)
            return false;
    }
    return true;
}

void AABBEncapsulate(AABB& box, const Vector3f& p)
{
    const Vector3f low = Min(box.GetMin(), p);
    const Vector3f high = Max(box.GetMax(), p);
    box.m_Center = (low + high) * 0.5f;
    box.m_Extent = (high - low) * 0.5f;
}

bool IntersectAABBAABBExclusive(const AABB& a, const AABB& b)
{
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(Axis(a.m_Center, k) - Axis(b.m_Center, k)) <
              Axis(a.m_Extent, k) + Axis(b.m_Extent, k)))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius)
{
    return SqrDistancePointAABB(center, box) < radius * radius;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    Vector3f extent;
    float* out[3] = {&extent.x, &extent.y, &extent.z};
    for (int i = 0; i < 3; ++i)
        *out[i] = std::fabs(m.Get(i, 0) * box.m_Extent.x) + std::fabs(m.Get(i, 1) * box.m_Extent.y) +
                  std::fabs(m.Get(i, 2) * box.m_Extent.z);
    return AABB(center, extent);
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& m)
{
    MinMaxAABB bounds;
    for (int k = 0; k < 8; ++k)
    {
        const Vector3f corner(box.m_Center.x + ((k & 1) ? box.m_Extent.x : -box.m_Extent.x),
                              box.m_Center.y + ((k & 2) ? box.m_Extent.y : -box.m_Extent.y),
                              box.m_Center.z + ((k & 4) ? box.m_Extent.z : -box.m_Extent.z));
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    }
    return AABB((bounds.m_Max + bounds.m_Min) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
}

bool IsEmpty(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
           (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

MinMaxAABB CombineMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    if (!IsEmpty(a))
        result = a;
    if (!IsEmpty(b))
    {
        result.m_Min = Min(result.m_Min, Min(b.m_Min, b.m_Max));
        result.m_Max = Max(result.m_Max, Max(b.m_Min, b.m_Max));
    }
    return result;
}

namespace
{
bool BoxOutsidePlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    const float distance = Dot(n, box.m_Center) + plane.distance;
    const float radius =
        std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
    return distance + radius < 0.0f;
}
} // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

int32_t IntersectAABBsPlanes(const AABB* boxes, int32_t count, const Plane* planes, int planeCount,
                             int32_t* indices)
{
    int32_t kept = 0;
    int32_t k = 0;
#if defined(__SSE2__)
    // Four boxes at a time, each lane the scalar test's operations in its order.
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (; k + 4 <= count; k += 4)
    {
        const AABB* b = boxes + k;
        const __m128 cx = _mm_setr_ps(b[0].m_Center.x, b[1].m_Center.x, b[2].m_Center.x, b[3].m_Center.x);
        const __m128 cy = _mm_setr_ps(b[0].m_Center.y, b[1].m_Center.y, b[2].m_Center.y, b[3].m_Center.y);
        const __m128 cz = _mm_setr_ps(b[0].m_Center.z, b[1].m_Center.z, b[2].m_Center.z, b[3].m_Center.z);
        const __m128 ex = _mm_setr_ps(b[0].m_Extent.x, b[1].m_Extent.x, b[2].m_Extent.x, b[3].m_Extent.x);
        const __m128 ey = _mm_setr_ps(b[0].m_Extent.y, b[1].m_Extent.y, b[2].m_Extent.y, b[3].m_Extent.y);
        const __m128 ez = _mm_setr_ps(b[0].m_Extent.z, b[1].m_Extent.z, b[2].m_Extent.z, b[3].m_Extent.z);
        __m128 outside = _mm_setzero_ps();
        for (int i = 0; i < planeCount; ++i)
        {
            const Plane& plane = planes[i];
            const __m128 nx = _mm_set1_ps(plane.normal.x);
            const __m128 ny = _mm_set1_ps(plane.normal.y);
            const __m128 nz = _mm_set1_ps(plane.normal.z);
            const __m128 distance =
                _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz)),
                           _mm_set1_ps(plane.distance));
            const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_and_ps(nx, signMask), ex),
                                                        _mm_mul_ps(_mm_and_ps(ny, signMask), ey)),
                                             _mm_mul_ps(_mm_and_ps(nz, signMask), ez));
            outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(distance, radius), _mm_setzero_ps()));
        }
        const int lanes = _mm_movemask_ps(outside);
        for (int lane = 0; lane < 4; ++lane)
            if ((lanes & (1 << lane)) == 0)
                indices[kept++] = k + lane;
    }
#endif
    for (; k < count; ++k)
        if (IntersectAABBPlanes(boxes[k], planes, planeCount))
            indices[kept++] = k;
    return kept;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int k = 0; k < 32 && (uint64_t(1) << k) <= mask; ++k)
        if ((mask & (1u << k)) != 0 && BoxOutsidePlane(box, planes[k]))
            return false;
    return true;
}

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool found = false;
    float largest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float d = Dot(planes[i].normal, point) + planes[i].distance;
        if (d < 0.0f && (!found || d > largest))
        {
            largest = d;
            found = true;
        }
    }
    return found ? -largest : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT)
{
    const float den = Dot(plane.normal, ray.direction);
    if (std::fabs(den) < 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, ray.origin) - plane.distance) / den;
    *outT = t;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint)
{
    const Vector3f ab = b - a;
    const float m = Dot(plane.normal, ab);
    if (std::fabs(m) < 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / m;
    if (t < 0.0f || t > 1.0f)
        return false;
    *outPoint = a + ab * t;
    return true;
}

bool IntersectRayAABBEntryExit(const Ray& ray, const AABB& box, float* outEnter, float* outExit)
{
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 3; ++k)
    {
        const float inverse = 1.0f / Axis(ray.direction, k);
        const float offset = Axis(box.m_Center, k) - Axis(ray.origin, k);
        const float t1 = inverse * (offset + Axis(box.m_Extent, k));
        const float t2 = inverse * (offset - Axis(box.m_Extent, k));
        exit = std::min(exit, std::max(t1, t2));
        enter = std::max(enter, std::min(t1, t2));
        if (exit < enter || exit < 0.0f)
            return false;
    }
    *outEnter = enter;
    *outExit = exit;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter)
{
    float exit;
    return IntersectRayAABBEntryExit(ray, box, outEnter, &exit);
}

bool IntersectRayTriangleWithDistance(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                                      float* outT)
{
    const Vector3f e1 = b - a, e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f t = ray.origin - a;
    const float u = Dot(t, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(t, e1);
    const float w = Dot(ray.direction, q) / det;
    if (w < 0.0f || u + w > 1.0f)
        return false;
    const float distance = Dot(e2, q) / det;
    if (distance < 0.0f)
        return false;
    *outT = distance;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangleWithDistance(ray, a, b, c, &t);
}

float CalculateTriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f n = Cross(b - a, c - a);
    return std::sqrt(Dot(n, n)) * 0.5f;
}
