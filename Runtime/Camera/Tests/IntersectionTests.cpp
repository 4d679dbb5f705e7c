#include "Runtime/Camera/Culling/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace
{
const AABB kUnit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(Intersection, BoxesTouchingAtAFaceAndPointsOnIt)
{
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(1, 0, 0), kUnit), 0.0f);
    EXPECT_TRUE(AABBContains(kUnit, Vector3f(1, 0, 0)));
    EXPECT_FLOAT_EQ(SqrDistancePointAABB(Vector3f(3, -3, 0), kUnit), 8.0f);
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBAABB(kUnit, touching));
    EXPECT_FALSE(IntersectAABBAABBExclusive(kUnit, touching));
    EXPECT_FALSE(IntersectAABBSphere(kUnit, Vector3f(2, 0, 0), 1.0f)) << "strict";
    AABB box = kUnit;
    AABBEncapsulate(box, Vector3f(3, 0, 0));
    EXPECT_FLOAT_EQ(box.m_Center.x, 1.0f);
    EXPECT_FLOAT_EQ(box.m_Extent.x, 2.0f);
}

TEST(Intersection, TransformedBoxesUseTheAbsoluteMatrix)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, -3, 1));
    m.SetPosition(Vector3f(1, 0, 0));
    const AABB t = TransformAABB(kUnit, m);
    EXPECT_FLOAT_EQ(t.m_Center.x, 1.0f);
    EXPECT_FLOAT_EQ(t.m_Extent.x, 2.0f);
    EXPECT_FLOAT_EQ(t.m_Extent.y, 3.0f);
    const AABB c = TransformAABBByCorners(kUnit, m);
    EXPECT_FLOAT_EQ(c.m_Extent.y, 3.0f);
}

TEST(Intersection, EmptyMinMaxBoxesCombineToTheOther)
{
    const MinMaxAABB empty;
    EXPECT_TRUE(IsEmpty(CombineMinMaxAABB(empty, empty)));
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    const MinMaxAABB combined = CombineMinMaxAABB(empty, box);
    EXPECT_EQ(combined.m_Max.z, 3.0f);
    EXPECT_EQ(combined.m_Min.x, 0.0f);
}

TEST(Intersection, PlanesRaysAndTriangles)
{
    const Plane floor{Vector3f(0, 1, 0), 0.0f};
    float t = 0.0f;
    EXPECT_FALSE(IntersectRayPlane({Vector3f(0, 1, 0), Vector3f(1, 0, 0)}, floor, &t)) << "parallel";
    EXPECT_FALSE(IntersectRayPlane({Vector3f(0, 1, 0), Vector3f(0, 1, 0)}, floor, &t)) << "behind";
    EXPECT_TRUE(IntersectRayPlane({Vector3f(0, 2, 0), Vector3f(0, -2, 0)}, floor, &t));
    EXPECT_FLOAT_EQ(t, 1.0f);

    float enter = 0.0f;
    EXPECT_TRUE(IntersectRayAABB({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, kUnit, &enter));
    EXPECT_LT(enter, 0.0f) << "starting inside";

    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    EXPECT_TRUE(IntersectRayTriangle({Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)}, a, b, c))
        << "on the edge";
    EXPECT_FALSE(IntersectRayTriangle({Vector3f(-1, 0.2f, 0), Vector3f(1, 0, 0)}, a, b, c)) << "in its plane";
    EXPECT_FLOAT_EQ(CalculateTriangleArea(a, b, c), 0.5f);

    const Plane planes[2] = {floor, {Vector3f(1, 0, 0), -5.0f}};
    EXPECT_FALSE(IntersectAABBPlanes(kUnit, planes, 2));
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnit, planes, 1));
    EXPECT_FLOAT_EQ(DistanceOutsidePlanes(Vector3f(0, -1, 0), planes, 2), 1.0f);
    Vector3f hit;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, -1, 0), Vector3f(0, 3, 0), floor, &hit));
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
}

// The many-box test keeps exactly the boxes the one-box test keeps, in order: boxes whose
// sum lands on zero (touching a plane), on either side of it by one step, with signed zeros,
// infinities and NaN, in lists whose lengths leave every remainder of four.
TEST(Intersection, ManyBoxesKeepWhatTheOneBoxTestKeeps)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float coordinates[] = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.5f,
                                 2.0f,
                                 -2.0f,
                                 3.0f,
                                 inf,
                                 -inf,
                                 nan,
                                 1e-45f,
                                 std::nextafter(1.0f, 2.0f),
                                 std::nextafter(1.0f, 0.0f)};
    const float extents[] = {0.0f, 1.0f, 0.5f, 2.0f, inf, nan, std::nextafter(1.0f, 2.0f)};
    const Plane frustum[6] = {{Vector3f(1, 0, 0), 1.0f},       {Vector3f(-1, 0, 0), 1.0f},
                              {Vector3f(0, 1, 0), 2.0f},       {Vector3f(0, -0.0f, -1), 3.0f},
                              {Vector3f(0.6f, 0.8f, 0), 0.0f}, {Vector3f(0, 0, 1), -0.0f}};
    std::mt19937 random(3);
    auto pick = [&](const auto& values)
    { return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)]; };
    for (const int32_t count : {0, 1, 3, 4, 5, 6, 7, 8, 1001})
    {
        std::vector<AABB> boxes;
        for (int32_t k = 0; k < count; ++k)
            boxes.emplace_back(Vector3f(pick(coordinates), pick(coordinates), pick(coordinates)),
                               Vector3f(pick(extents), pick(extents), pick(extents)));
        for (int planeCount = 0; planeCount <= 6; ++planeCount)
        {
            std::vector<int32_t> expected;
            for (int32_t k = 0; k < count; ++k)
                if (IntersectAABBPlanes(boxes[static_cast<size_t>(k)], frustum, planeCount))
                    expected.push_back(k);
            std::vector<int32_t> kept(boxes.size());
            kept.resize(static_cast<size_t>(
                IntersectAABBsPlanes(boxes.data(), count, frustum, planeCount, kept.data())));
            EXPECT_EQ(kept, expected) << count << " boxes, " << planeCount << " planes";
        }
    }
}
} // namespace
