#pragma once
// Axis-aligned boxes: AABB as centre and extents (half sizes), MinMaxAABB as corners.

#include "base/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <limits>

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
};

struct MinMaxAABB
{
    // Empty box: min = +inf, max = -inf, so encapsulating the first point sets both.
    Vector3f m_Min = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::infinity());
    Vector3f m_Max =
        Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity());

    MinMaxAABB() = default;
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    [[nodiscard]] bool IsValid() const
    {
        return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z;
    }
};

// True when on every axis the centres are at most the sum of the extents apart (touching
// boxes overlap).
[[nodiscard]] bool IntersectAABBAABB(const AABB& a, const AABB& b);

// Narrows [enter, leave] to the stretch of the ray origin + t direction inside the box with
// corners lo and hi (slab by slab; an axis the ray runs along needs the origin inside its
// slab); false when nothing is left.
[[nodiscard]] bool ClipRayToBox(const float origin[3], const float direction[3], const float lo[3],
                                const float hi[3], float& enter, float& leave);

// A record of the physics batch queries: a leading field of the caller's, then two points.
struct PointPairRecord
{
    uint32_t leading;
    Vector3f a;
    Vector3f b;
};
static_assert(sizeof(PointPairRecord) == 28, "4-byte field and two points");

// A record of the physics batch queries: a leading field of the caller's, then a box.
struct BoxRecord
{
    uint32_t leading;
    Vector3f min;
    Vector3f max;
};
static_assert(sizeof(BoxRecord) == 28, "4-byte field and two corners");

// The box around every a and b point; the empty box for no records.
MinMaxAABB CalculatePointsAABB(const PointPairRecord* records, size_t count);

// True as soon as the record's box (corners in any order) overlaps one of the boxes.
[[nodiscard]] bool TestAABBAgainstAABBs(const BoxRecord& box, const AABB* boxes, size_t count);
