#include "base/Math/AABB.h"

#include <algorithm>

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f d = a.m_Center - b.m_Center;
    return std::fabs(d.x) <= a.m_Extent.x + b.m_Extent.x && std::fabs(d.y) <= a.m_Extent.y + b.m_Extent.y &&
           std::fabs(d.z) <= a.m_Extent.z + b.m_Extent.z;
}

bool ClipRayToBox(const float origin[3], const float direction[3], const float lo[3], const float hi[3],
                  float& enter, float& leave)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float o = origin[axis], d = direction[axis];
        if (std::fabs(d) < 1e-12f)
        {
            if (o < lo[axis] || o > hi[axis])
                return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

MinMaxAABB CalculatePointsAABB(const PointPairRecord* records, size_t count)
{
    MinMaxAABB box;
    for (size_t i = 0; i < count; ++i)
    {
        box.Encapsulate(records[i].a);
        box.Encapsulate(records[i].b);
    }
    return box;
}

bool TestAABBAgainstAABBs(const BoxRecord& record, const AABB* boxes, size_t count)
{
    const AABB box((record.min + record.max) * 0.5f, Abs((record.max - record.min) * 0.5f));
    for (size_t i = 0; i < count; ++i)
    {
        if (IntersectAABBAABB(box, boxes[i]))
            return true;
    }
    return false;
}
