#include "base/Math/AABB.h"
#include "base/Math/Color.h"
#include "base/Math/ColorSpace.h"
#include "base/Math/FloatToHalf.h"
#include "base/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(Vector3, NormalizeRobust)
{
    struct Case
    {
        Vector3f input;
        Vector3f expected;
        float inverseLength;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3, 0, -4), Vector3f(0.6f, 0, -0.8f), 0.2f},
        {Vector3f(0.000009f, 0, 0), Vector3f(0, 1, 0), 0.0f},  // below 1e-5: zero vector
        {Vector3f(-0.000009f, 2, 0), Vector3f(0, 1, 0), 0.5f}, // the tiny component is dropped
        {Vector3f(1e30f, 1e30f, 0), Vector3f(0.70710677f, 0.70710677f, 0), 7.0710677e-31f}, // no overflow
        {Vector3f(-2, 2, 1), Vector3f(-2.0f / 3, 2.0f / 3, 1.0f / 3), 1.0f / 3},            // tie goes to x
        {Vector3f(0, -5, 0), Vector3f(0, -1, 0), 0.2f},
    };
    for (const Case& c : cases)
    {
        float inverse = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, inverse);
        EXPECT_NEAR(result.x, c.expected.x, 1e-6f) << c.input.x << " " << c.input.y << " " << c.input.z;
        EXPECT_NEAR(result.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(result.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(inverse, c.inverseLength, std::fabs(c.inverseLength) * 1e-6f);
    }
}

TEST(Vector3, OrthoNormalize)
{
    Vector3f a(0, 0, 3), b(1, 0, 1);
    OrthoNormalize(a, b);
    EXPECT_EQ(a, Vector3f(0, 0, 1));
    EXPECT_EQ(b, Vector3f(1, 0, 0));

    // A zero a becomes the x axis; b parallel to a becomes OrthoNormalVector(a).
    a = Vector3f(0, 0, 0);
    b = Vector3f(5, 0, 0);
    OrthoNormalize(a, b);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    EXPECT_EQ(b, OrthoNormalVector(a));
    EXPECT_NEAR(Dot(a, b), 0.0f, 1e-6f);

    // Both branches of OrthoNormalVector give a perpendicular unit vector.
    for (const Vector3f& n : {Vector3f(0, 0.6f, 0.8f), Vector3f(0.8f, 0.6f, 0), Normalize(Vector3f(1, 1, 1))})
    {
        const Vector3f p = OrthoNormalVector(n);
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
    }
    EXPECT_EQ(OrthoNormalVector(Vector3f(0, 0.6f, 0.8f)).x, 0.0f);
    EXPECT_EQ(OrthoNormalVector(Vector3f(0.8f, 0.6f, 0)).z, 0.0f);
}

TEST(Boxes, IntersectionTouchingCounts)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        AABB b;
        bool overlaps;
    };
    const Case cases[] = {
        {AABB(Vector3f(1.5f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), true}, // touching
        {AABB(Vector3f(1.6f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), false},
        {AABB(Vector3f(0, -2, 0), Vector3f(1, 1, 1)), true},
        {AABB(Vector3f(0, 0, 2.1f), Vector3f(1, 1, 1)), false},
        {AABB(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.1f, 0.1f, 0.1f)), true}, // inside
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(a, c.b), c.overlaps) << c.b.m_Center.x << " " << c.b.m_Center.z;
        EXPECT_EQ(IntersectAABBAABB(c.b, a), c.overlaps);
    }
}

TEST(Boxes, PointRecordsAndBoxRecords)
{
    const MinMaxAABB empty = CalculatePointsAABB(nullptr, 0);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(empty.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(empty.m_Max, Vector3f(-inf, -inf, -inf));

    const PointPairRecord records[2] = {
        {0xFFFFFFFFu, Vector3f(1, 2, 3), Vector3f(-1, 5, 0)},
        {7u, Vector3f(0, -4, 2), Vector3f(3, 0, 9)},
    };
    const MinMaxAABB box = CalculatePointsAABB(records, 2);
    EXPECT_EQ(box.m_Min, Vector3f(-1, -4, 0));
    EXPECT_EQ(box.m_Max, Vector3f(3, 5, 9));

    const AABB boxes[2] = {AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)),
                           AABB(Vector3f(-10, 0, 0), Vector3f(1, 1, 1))};
    // Corners given in reverse order still make a proper box (extents taken as absolute values).
    const BoxRecord reversed = {0u, Vector3f(-9, 1, 1), Vector3f(-12, -1, -1)};
    EXPECT_TRUE(TestAABBAgainstAABBs(reversed, boxes, 2));
    const BoxRecord between = {0u, Vector3f(-5, -1, -1), Vector3f(5, 1, 1)};
    EXPECT_FALSE(TestAABBAgainstAABBs(between, boxes, 2));
    const BoxRecord touching = {0u, Vector3f(5, -1, -1), Vector3f(9, 1, 1)};
    EXPECT_TRUE(TestAABBAgainstAABBs(touching, boxes, 2));
    EXPECT_FALSE(TestAABBAgainstAABBs(touching, boxes, 0));
}

namespace
{
uint16_t ToHalf(const FloatToHalfTables& t, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint32_t e = (bits >> 23) & 0xFF;
    return uint16_t(((bits >> 16) & 0x8000) | (t.m_Base[e] + ((bits & 0x7FFFFF) >> t.m_Shift[e])));
}
} // namespace

TEST(FloatToHalf, Tables)
{
    FloatToHalfTables tables;
    std::memset(&tables, 0, sizeof(tables));
    InitFloatToHalfTables(tables);
    EXPECT_EQ(tables.m_Ready, 1);

    struct Entry
    {
        int e;
        uint16_t base;
        int shift;
    };
    const Entry entries[] = {
        {0, 0x0000, 24},   {102, 0x0000, 24}, {103, 0x0001, 23}, {112, 0x0200, 14}, {113, 0x0400, 13},
        {127, 0x3C00, 13}, {142, 0x7800, 13}, {143, 0x7C00, 24}, {254, 0x7C00, 24}, {255, 0x7C00, 13},
    };
    for (const Entry& entry : entries)
    {
        EXPECT_EQ(tables.m_Base[entry.e], entry.base) << entry.e;
        EXPECT_EQ(tables.m_Shift[entry.e], entry.shift) << entry.e;
    }

    // Converting through the tables gives the usual half bit patterns.
    struct Conversion
    {
        float value;
        uint16_t half;
    };
    const Conversion conversions[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {65504.0f, 0x7BFF},
        {70000.0f, 0x7C00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.5f, -15), 0x0300},
        {std::ldexp(1.0f, -14), 0x0400},
        {1e-10f, 0x0000},
        {-0.0f, 0x8000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const Conversion& c : conversions)
        EXPECT_EQ(ToHalf(tables, c.value), c.half) << c.value;
    EXPECT_GT(ToHalf(tables, std::numeric_limits<float>::quiet_NaN()) & 0x3FF, 0);
}

TEST(Color, PackedLayoutAndColorSpaceHook)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.GetUInt32(), 0x44332211u);
    uint32_t memory;
    std::memcpy(&memory, &c, 4);
    EXPECT_EQ(memory, 0x44332211u); // r is the first byte
    EXPECT_EQ(ColorRGBA32(0x44332211u), c);

    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpaceProvider([] { return 1; });
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpaceProvider(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}
