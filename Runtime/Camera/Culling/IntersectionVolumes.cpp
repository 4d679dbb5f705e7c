// Box transforms by position and rotation, frustum corners, bounding spheres and convex
// polygon clipping (shadow and light volumes).

#include "Runtime/Camera/Culling/Intersection.h"
#include "base/Math/Matrix3x3.h"
#include "base/Math/Quaternion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
AABB RotateAABB(const Vector3f& center, const Vector3f& extent, const Matrix3x3f& r)
{
    const Vector3f c = r.MultiplyVector3(center);
    Vector3f e;
    float* out[3] = {&e.x, &e.y, &e.z};
    for (int i = 0; i < 3; ++i)
        *out[i] = std::fabs(r.Get(i, 0) * extent.x) + std::fabs(r.Get(i, 1) * extent.y) +
                  std::fabs(r.Get(i, 2) * extent.z);
    return AABB(c, e);
}

float AxisValue(const Vector3f& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

bool InsideSphere(const Vector3f& center, float sqrRadius, const Vector3f& p)
{
    return SqrMagnitude(p - center) <= sqrRadius;
}

// The sphere whose diameter is (a, b) when it holds both others.
bool TryDiameterSphere(const Vector3f& a, const Vector3f& b, const Vector3f& other0, const Vector3f& other1,
                       Vector3f& outCenter, float& outRadius)
{
    const Vector3f center = (a + b) * 0.5f;
    const float sqrRadius = SqrMagnitude(a - center);
    if (!InsideSphere(center, sqrRadius, other0) || !InsideSphere(center, sqrRadius, other1))
        return false;
    outCenter = center;
    outRadius = std::sqrt(sqrRadius);
    return true;
}

struct ClipPolygon
{
    std::array<Vector3f, kMaxClipPolygonPoints> points;
    int count = 0;
};
} // namespace

Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    const float inv = 1.0f / w;
    return m.MultiplyPoint3(p) * inv;
}

AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    AABB result = RotateAABB(box.m_Center, box.m_Extent, r);
    result.m_Center = result.m_Center + position;
    return result;
}

AABB InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                            const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), r);
    return RotateAABB(box.m_Center - position, box.m_Extent, r);
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

void CalculateFrustumCorners(const Matrix4x4f& matrix, Vector3f outCorners[kFrustumCornerCount])
{
    static const float kCube[kFrustumCornerCount][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < kFrustumCornerCount; ++i)
        outCorners[i] = ProjectPoint(matrix, Vector3f(kCube[i][0], kCube[i][1], kCube[i][2]));
}

void CalculateFrustumSliceCorners(const Vector3f corners[kFrustumCornerCount], float nearFraction,
                                  float farFraction, Vector3f outCorners[kFrustumCornerCount])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        outCorners[i] = nearCorner * (1.0f - nearFraction) + farCorner * nearFraction;
        outCorners[i + 4] = nearCorner * (1.0f - farFraction) + farCorner * farFraction;
    }
}

void CalculatePyramidCorners(const Matrix4x4f& matrix, float distance, float ratio, Vector3f outCorners[5])
{
    const float s = distance / ratio;
    outCorners[0] = matrix.GetPosition();
    outCorners[1] = matrix.MultiplyPoint3(Vector3f(-s, -s, distance));
    outCorners[2] = matrix.MultiplyPoint3(Vector3f(s, -s, distance));
    outCorners[3] = matrix.MultiplyPoint3(Vector3f(s, s, distance));
    outCorners[4] = matrix.MultiplyPoint3(Vector3f(-s, s, distance));
}

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    Matrix4x4f a, dx, dy, dz, k;
    for (int row = 0; row < 4; ++row)
    {
        const Vector3f& p = points[row];
        const float r2 = p.x * p.x + p.y * p.y + p.z * p.z;
        const float base[4] = {p.x, p.y, p.z, 1.0f};
        const float withR2[4] = {r2, p.x, p.y, p.z};
        for (int column = 0; column < 4; ++column)
        {
            a.Get(row, column) = base[column];
            dx.Get(row, column) = column == 0 ? r2 : base[column];
            dy.Get(row, column) = column == 1 ? r2 : base[column];
            dz.Get(row, column) = column == 2 ? r2 : base[column];
            k.Get(row, column) = withR2[column];
        }
    }
    const double detA = a.GetDeterminant();
    const double scale = 0.5 / detA;
    outCenter = Vector3f(static_cast<float>(dx.GetDeterminant() * scale),
                         static_cast<float>(dy.GetDeterminant() * scale),
                         static_cast<float>(dz.GetDeterminant() * scale));
    outRadius = std::sqrt(SqrMagnitude(outCenter) - static_cast<float>(k.GetDeterminant() / detA));
}

void CalculateBoundingSphereOfFrustumPoints(const Vector3f corners[kFrustumCornerCount], Vector3f& outCenter,
                                            float& outRadius)
{
    const Vector3f q[4] = {corners[0], corners[3], corners[5], corners[7]};
    if (TryDiameterSphere(q[2], q[3], q[0], q[1], outCenter, outRadius))
        return;
    if (TryDiameterSphere(q[0], q[1], q[2], q[3], outCenter, outRadius))
        return;
    CalculateSphereFrom4Points(q, outCenter, outRadius);
}

int ClipPolygonAgainstPlane(const Vector3f* polygon, int count, const Plane& plane, Vector3f* out,
                            Vector3f* cutPoints, int& cutCount)
{
    if (count <= 2)
        return 0;
    int written = 0;
    const auto emit = [&](const Vector3f& p)
    {
        if (written < kMaxClipPolygonPoints)
            out[written++] = p;
    };
    const auto emitCrossing = [&](const Vector3f& a, const Vector3f& b)
    {
        Vector3f crossing;
        if (!IntersectSegmentPlane(a, b, plane, &crossing))
            return;
        emit(crossing);
        if (cutCount < kMaxClipPolygonPoints)
            cutPoints[cutCount++] = crossing;
    };
    const auto outside = [&](const Vector3f& p) { return Dot(plane.normal, p) + plane.distance < 0.0f; };
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& from = polygon[i];
        const Vector3f& to = polygon[(i + 1) % count];
        const bool fromOutside = outside(from);
        const bool toOutside = outside(to);
        if (!fromOutside && !toOutside)
            emit(to);
        else if (!fromOutside)
            emitCrossing(from, to);
        else if (!toOutside)
        {
            emitCrossing(from, to);
            emit(to);
        }
    }
    return written;
}

void ClipPolygonsAndProjectBounds(const Vector3f* points, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    Vector3f clipped[kMaxClipPolygonPoints];
    Vector3f cut[kMaxClipPolygonPoints];
    int cutCount = 0;
    const Vector3f* polygon = points;
    for (int i = 0; i < polygonCount; ++i)
    {
        const int written = ClipPolygonAgainstPlane(polygon, counts[i], plane, clipped, cut, cutCount);
        for (int p = 0; p < written; ++p)
            bounds.Encapsulate(ProjectPoint(matrix, clipped[p]));
        polygon += counts[i];
    }
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void ClipFrustumToBoxAndExtrude(const Vector3f corners[kFrustumCornerCount], const Vector3f& direction,
                                const MinMaxAABB& box, std::vector<Vector3f>& outPoints)
{
    // Six faces, plus at most one cap polygon for each of the first five planes.
    constexpr int kMaxPolygons = 11;
    const Plane planes[6] = {{Vector3f(0, 1, 0), -box.m_Min.y}, {Vector3f(0, -1, 0), box.m_Max.y},
                             {Vector3f(1, 0, 0), -box.m_Min.x}, {Vector3f(-1, 0, 0), box.m_Max.x},
                             {Vector3f(0, 0, 1), -box.m_Min.z}, {Vector3f(0, 0, -1), box.m_Max.z}};
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    std::array<ClipPolygon, kMaxPolygons> buffers[2];
    int polygonCounts[2] = {6, 0};
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 4; ++k)
            buffers[0][f].points[k] = corners[kFaces[f][k]];
        buffers[0][f].count = 4;
    }
    int current = 0;
    for (int p = 0; p < 6; ++p)
    {
        const int next = 1 - current;
        std::array<ClipPolygon, kMaxPolygons>& source = buffers[current];
        std::array<ClipPolygon, kMaxPolygons>& target = buffers[next];
        ClipPolygon cut;
        int kept = 0;
        for (int i = 0; i < polygonCounts[current]; ++i)
        {
            ClipPolygon& out = target[kept];
            out.count = ClipPolygonAgainstPlane(source[i].points.data(), source[i].count, planes[p],
                                                out.points.data(), cut.points.data(), cut.count);
            if (out.count > 0)
                ++kept;
        }
        if (p < 5 && cut.count > 0 && kept < kMaxPolygons)
            target[kept++] = cut;
        polygonCounts[next] = kept;
        current = next;
    }

    size_t total = 0;
    for (int i = 0; i < polygonCounts[current]; ++i)
        total += static_cast<size_t>(buffers[current][i].count);
    if (total == 0)
        return;
    outPoints.reserve(outPoints.size() + 2 * total);
    for (int i = 0; i < polygonCounts[current]; ++i)
    {
        const ClipPolygon& polygon = buffers[current][i];
        for (int n = 0; n < polygon.count; ++n)
        {
            const Vector3f& point = polygon.points[n];
            outPoints.push_back(point);
            // The ray point - direction * t, t in [0, 1e30], cut by the box's slabs.
            float enter = 0.0f;
            float exit = 1e30f;
            bool hit = true;
            for (int k = 0; k < 3 && hit; ++k)
            {
                const float d = -AxisValue(direction, k);
                const float p = AxisValue(point, k);
                const float lo = AxisValue(box.m_Min, k);
                const float hi = AxisValue(box.m_Max, k);
                if (std::fabs(d) <= 1e-10f)
                {
                    hit = p >= lo && p <= hi;
                    continue;
                }
                const float t1 = (lo - p) / d;
                const float t2 = (hi - p) / d;
                enter = std::max(enter, std::min(t1, t2));
                exit = std::min(exit, std::max(t1, t2));
                hit = enter <= exit;
            }
            if (hit)
                outPoints.push_back(point - direction * exit);
        }
    }
}
