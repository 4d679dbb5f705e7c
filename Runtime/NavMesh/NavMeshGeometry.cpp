#include "Runtime/NavMesh/NavMeshGeometry.h"

#include <cmath>

namespace NavGeometry
{
static float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static void Sub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    Sub(ab, b, a);
    Sub(ac, c, a);
    Sub(ap, p, a);
    const float d1 = Dot3(ab, ap), d2 = Dot3(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        Copy(out, a);
        return;
    }
    float bp[3];
    Sub(bp, p, b);
    const float d3 = Dot3(ab, bp), d4 = Dot3(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        Copy(out, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        const float v = d1 / (d1 - d3);
        Lerp(out, a, b, v);
        return;
    }
    float cp[3];
    Sub(cp, p, c);
    const float d5 = Dot3(ab, cp), d6 = Dot3(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        Copy(out, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        Lerp(out, a, c, w);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        Lerp(out, b, c, w);
        return;
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + ab[i] * v + ac[i] * w;
}

bool pointInConvexPoly(const float* p, const float* vertices, int count)
{
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* q = &vertices[j * 3];
        const float* r = &vertices[i * 3];
        if ((r[2] - q[2]) * (p[0] - q[0]) < (r[0] - q[0]) * (p[2] - q[2]))
            return false;
    }
    return true;
}

bool clipSegmentByPoly2D(const float* p0, const float* p1, const float* vertices, int count, float* outTMin,
                         float* outTMax, int* outEntryEdge, int* outExitEdge)
{
    const float eps = 1e-8f;
    float tmin = 0.0f, tmax = 1.0f;
    int entry = -1, exit = -1;
    bool hit = true;
    const float dx = p1[0] - p0[0], dz = p1[2] - p0[2];
    for (int i = 0, j = count - 1; i < count && hit; j = i++)
    {
        const float* vi = &vertices[i * 3];
        const float* vj = &vertices[j * 3];
        const float ex = vi[0] - vj[0], ez = vi[2] - vj[2];
        const float diffX = p0[0] - vj[0], diffZ = p0[2] - vj[2];
        const float num = ez * diffX - ex * diffZ;
        const float den = dz * ex - dx * ez;
        if (std::fabs(den) < eps)
        {
            if (num < 0.0f)
                hit = false;
            continue;
        }
        const float t = num / den;
        if (den < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                entry = j;
                if (tmin > tmax)
                    hit = false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                exit = j;
                if (tmax < tmin)
                    hit = false;
            }
        }
    }
    *outTMin = tmin;
    *outTMax = tmax;
    *outEntryEdge = entry;
    *outExitEdge = exit;
    return hit;
}

static void ProjectPoly(const float* axis, const float* poly, int count, float* outMin, float* outMax)
{
    float lo = Dot2D(axis, &poly[0]), hi = lo;
    for (int i = 1; i < count; ++i)
    {
        const float d = Dot2D(axis, &poly[i * 3]);
        lo = d < lo ? d : lo;
        hi = d > hi ? d : hi;
    }
    *outMin = lo;
    *outMax = hi;
}

static bool Separated(const float* a, int countA, const float* b, int countB, const float* axis)
{
    float aMin, aMax, bMin, bMax;
    ProjectPoly(axis, a, countA, &aMin, &aMax);
    ProjectPoly(axis, b, countB, &bMin, &bMax);
    const float eps = 1e-4f;
    return bMax < aMin + eps || aMax - eps < bMin;
}

bool polysOverlap2D(const float* a, int countA, const float* b, int countB)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const float* poly = pass == 0 ? a : b;
        const int count = pass == 0 ? countA : countB;
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            const float* vi = &poly[i * 3];
            const float* vj = &poly[j * 3];
            const float axis[3] = {vi[2] - vj[2], 0.0f, -(vi[0] - vj[0])};
            if (Separated(a, countA, b, countB, axis))
                return false;
        }
    }
    return true;
}
} // namespace NavGeometry
