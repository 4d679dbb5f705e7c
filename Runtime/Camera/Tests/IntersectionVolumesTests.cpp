#include "Runtime/Camera/Culling/Intersection.h"
#include "base/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

const Vector3f kCubeCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

TEST(IntersectionVolumes, BoxesByPositionAndRotationAndBack)
{
    // A quarter turn about z: x goes to y.
    const float h = std::sqrt(0.5f);
    const Quaternionf quarterZ(0, 0, h, h);
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    const AABB moved = TransformAABBByPositionRotation(box, Vector3f(10, 0, 0), quarterZ);
    ExpectNear(moved.m_Center, Vector3f(10, 1, 0));
    ExpectNear(moved.m_Extent, Vector3f(2, 1, 3));
    const AABB back = InverseTransformAABBByPositionRotation(moved, Vector3f(10, 0, 0), quarterZ);
    ExpectNear(back.m_Center, box.m_Center);
    ExpectNear(back.m_Extent, box.m_Extent);
}

TEST(IntersectionVolumes, FrustumCornersOfTheIdentityAreTheCubeInNearFarOrder)
{
    Vector3f corners[8];
    CalculateFrustumCorners(Matrix4x4f(), corners);
    for (int i = 0; i < 8; ++i)
        ExpectNear(corners[i], kCubeCorners[i]);

    // An inverse perspective projection: near corners at distance 1, far ones at 10.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Matrix4x4f inverse;
    ASSERT_TRUE(projection.Invert(inverse));
    CalculateFrustumCorners(inverse, corners);
    ExpectNear(corners[0], Vector3f(-1, -1, -1));
    ExpectNear(corners[6], Vector3f(10, 10, -10), 1e-3f);

    Vector3f slice[8];
    CalculateFrustumSliceCorners(corners, 0.0f, 0.5f, slice);
    ExpectNear(slice[0], corners[0]);
    ExpectNear(slice[4], (corners[0] + corners[4]) * 0.5f);

    // A point at infinity (w = 0) lands on the origin.
    Matrix4x4f flat;
    flat.Get(3, 3) = 0.0f;
    CalculateFrustumCorners(flat, corners);
    ExpectNear(corners[7], Vector3f(0, 0, 0));
}

TEST(IntersectionVolumes, PyramidCornersFromApexAndRatio)
{
    Matrix4x4f m;
    m.SetPosition(Vector3f(0, 0, 5));
    Vector3f corners[5];
    CalculatePyramidCorners(m, 4.0f, 2.0f, corners);
    ExpectNear(corners[0], Vector3f(0, 0, 5));
    ExpectNear(corners[1], Vector3f(-2, -2, 9));
    ExpectNear(corners[3], Vector3f(2, 2, 9));
}

TEST(IntersectionVolumes, BoundingSpheresOfFrustums)
{
    // A box-shaped frustum passes neither diameter test: the circumsphere of the box.
    Vector3f center;
    float radius = 0.0f;
    CalculateBoundingSphereOfFrustumPoints(kCubeCorners, center, radius);
    ExpectNear(center, Vector3f(0, 0, 0));
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-4f);

    // A wide perspective frustum: the far diagonal's sphere holds the small near plane.
    Vector3f wide[8] = {{-0.1f, -0.1f, 1}, {0.1f, -0.1f, 1}, {0.1f, 0.1f, 1}, {-0.1f, 0.1f, 1},
                        {-10, -10, 10},    {10, -10, 10},    {10, 10, 10},    {-10, 10, 10}};
    CalculateBoundingSphereOfFrustumPoints(wide, center, radius);
    ExpectNear(center, Vector3f(0, 0, 10));
    EXPECT_NEAR(radius, std::sqrt(200.0f), 1e-3f);

    const Vector3f onSphere[4] = {{3, 2, 3}, {1, 4, 3}, {1, 2, 5}, {-1, 2, 3}};
    CalculateSphereFrom4Points(onSphere, center, radius);
    ExpectNear(center, Vector3f(1, 2, 3));
    EXPECT_NEAR(radius, 2.0f, 1e-4f);
}

TEST(IntersectionVolumes, PolygonClippingKeepsThePositiveSide)
{
    const Vector3f square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Plane rightHalf{Vector3f(1, 0, 0), 0.0f};
    Vector3f out[kMaxClipPolygonPoints];
    Vector3f cut[kMaxClipPolygonPoints];
    int cutCount = 0;
    const int n = ClipPolygonAgainstPlane(square, 4, rightHalf, out, cut, cutCount);
    ASSERT_EQ(n, 4);
    ExpectNear(out[0], Vector3f(0, -1, 0));
    ExpectNear(out[1], Vector3f(1, -1, 0));
    ExpectNear(out[2], Vector3f(1, 1, 0));
    ExpectNear(out[3], Vector3f(0, 1, 0));
    ASSERT_EQ(cutCount, 2) << "the count goes on across calls";
    ExpectNear(cut[0], Vector3f(0, -1, 0));
    ExpectNear(cut[1], Vector3f(0, 1, 0));

    EXPECT_EQ(ClipPolygonAgainstPlane(square, 2, rightHalf, out, cut, cutCount), 0) << "two points";
    const Plane farAway{Vector3f(1, 0, 0), -5.0f};
    EXPECT_EQ(ClipPolygonAgainstPlane(square, 4, farAway, out, cut, cutCount), 0);
    EXPECT_EQ(cutCount, 2);

    // Two polygons, the second half cut away; bounds clamped to [-1, 1] in x and y only.
    const Vector3f packed[7] = {{-0.5f, -0.5f, 3}, {0.5f, -0.5f, 3}, {0.5f, 0.5f, 3}, // triangle
                                {-4, -4, -2},      {4, -4, -2},      {4, 4, -2},      {-4, 4, -2}};
    const uint8_t counts[2] = {3, 4};
    MinMaxAABB bounds;
    ClipPolygonsAndProjectBounds(packed, counts, 2, Plane{Vector3f(0, 1, 0), 0.0f}, Matrix4x4f(), bounds);
    ExpectNear(bounds.m_Min, Vector3f(-1, 0, -2));
    ExpectNear(bounds.m_Max, Vector3f(1, 1, 3));
}

TEST(IntersectionVolumes, FrustumClippedToABoxIsExtrudedAgainstTheLight)
{
    const MinMaxAABB box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    std::vector<Vector3f> points;
    ClipFrustumToBoxAndExtrude(kCubeCorners, Vector3f(0, 0, 1), box, points);
    // All six faces survive whole; every point is followed by its extrusion to z = -10.
    ASSERT_EQ(points.size(), 48u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_NEAR(points[i + 1].x, points[i].x, 1e-4f);
        EXPECT_NEAR(points[i + 1].z, -10.0f, 1e-3f);
    }

    // A box cutting the frustum at z = 0 closes the cut with a cap polygon of its points.
    points.clear();
    ClipFrustumToBoxAndExtrude(kCubeCorners, Vector3f(0, 0, 1),
                               MinMaxAABB(Vector3f(-10, -10, 0), Vector3f(10, 10, 10)), points);
    float minZ = 1e9f;
    for (size_t i = 0; i < points.size(); i += 2)
        minZ = std::min(minZ, points[i].z);
    EXPECT_NEAR(minZ, 0.0f, 1e-5f);
    EXPECT_FALSE(points.empty());

    points.clear();
    ClipFrustumToBoxAndExtrude(kCubeCorners, Vector3f(0, 0, 1),
                               MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), points);
    EXPECT_TRUE(points.empty()) << "a box the frustum misses leaves nothing";
}
} // namespace
