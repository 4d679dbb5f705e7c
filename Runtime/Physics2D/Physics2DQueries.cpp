// The 2D queries of the scripting API: rays (nearest or all hits), a 3D ray against 2D
// colliders at different depths, and point overlaps. Their result order decides which object
// a touch reaches: overlaps by the colliders' Transform z (smallest first), rays by fraction.

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace Zemra
{
namespace
{
// Squared segment lengths at or below this are no ray for the library (it asserts on zero).
constexpr float kMinSegmentLengthSquared = 1.4210855e-14f;
// The length of a ray with infinite distance.
constexpr float kInfiniteRayLength = 100000.0f;

struct DepthRange
{
    float minimum;
    float maximum;
};

// Infinities become the largest finite floats; a reversed range is swapped.
DepthRange MakeDepthRange(float minimum, float maximum)
{
    if (minimum == -INFINITY)
        minimum = -FLT_MAX;
    if (maximum == INFINITY)
        maximum = FLT_MAX;
    if (!(minimum < maximum))
        std::swap(minimum, maximum);
    return DepthRange{minimum, maximum};
}

float ColliderDepth(const Collider2D& collider)
{
    return collider.GetGameObject().QueryTransform()->GetPosition().z;
}

Collider2D* FilterFixture(b2Fixture& fixture, int32_t layerMask, const DepthRange& range)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (fixture.IsSensor() && settings != nullptr && !settings->m_RaycastsHitTriggers)
        return nullptr;
    auto* collider = reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return nullptr;
    const uint32_t layer = collider->GetGameObject().GetLayer();
    if (layer >= 32 || (uint32_t(layerMask) & (1u << layer)) == 0)
        return nullptr;
    const float z = ColliderDepth(*collider);
    return z >= range.minimum && z <= range.maximum ? collider : nullptr;
}

bool IsFinitePoint(const Vector2f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, int32_t layerMask, const DepthRange& range,
                        std::vector<Collider2D*>& results)
        : m_Point(point), m_LayerMask(layerMask), m_Range(range), m_Results(results)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = FilterFixture(*fixture, m_LayerMask, m_Range);
        if (collider != nullptr &&
            std::find(m_Results.begin(), m_Results.end(), collider) == m_Results.end() &&
            fixture->TestPoint(b2Vec2(m_Point.x, m_Point.y)))
            m_Results.push_back(collider);
        return true;
    }

    int32_t Run()
    {
        m_Results.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr || !IsFinitePoint(m_Point))
            return 0;
        b2AABB box;
        box.lowerBound.Set(m_Point.x, m_Point.y);
        box.upperBound = box.lowerBound;
        world->QueryAABB(this, box);
        std::vector<std::pair<float, Collider2D*>> byDepth;
        byDepth.reserve(m_Results.size());
        for (Collider2D* collider : m_Results)
            byDepth.emplace_back(ColliderDepth(*collider), collider);
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < byDepth.size(); ++i)
            m_Results[i] = byDepth[i].second;
        return int32_t(m_Results.size());
    }

private:
    Vector2f m_Point;
    int32_t m_LayerMask;
    DepthRange m_Range;
    std::vector<Collider2D*>& m_Results;
};

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& start, const Vector2f& end, int32_t layerMask, const DepthRange& range,
                   std::vector<RaycastHit2D>& results)
        : m_Start(start), m_End(end), m_LayerMask(layerMask), m_Range(range), m_Results(results)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override
    {
        Collider2D* collider = FilterFixture(*fixture, m_LayerMask, m_Range);
        if (collider == nullptr)
            return -1.0f;
        RaycastHit2D hit;
        hit.m_Centroid = hit.m_Point = Vector2f(point.x, point.y);
        hit.m_Normal = Vector2f(normal.x, normal.y);
        hit.m_Distance = fraction > 0.0f ? std::hypot(point.x - m_Start.x, point.y - m_Start.y) : 0.0f;
        hit.m_Fraction = fraction;
        hit.m_Collider = collider;
        // Each collider once, with its nearest crossing.
        auto known = std::find_if(m_Results.begin(), m_Results.end(),
                                  [&](const RaycastHit2D& other) { return other.m_Collider == collider; });
        if (known == m_Results.end())
            m_Results.push_back(hit);
        else if (fraction < known->m_Fraction)
            *known = hit;
        // Go on without shortening the ray: every crossing along the segment is reported.
        return 1.0f;
    }

    int32_t Run()
    {
        m_Results.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr || !IsFinitePoint(m_Start))
            return 0;
        const Vector2f segment = m_End - m_Start;
        const float lengthSquared = segment.x * segment.x + segment.y * segment.y;
        const bool isRay =
            IsFinitePoint(m_End) && std::isfinite(lengthSquared) && lengthSquared > kMinSegmentLengthSquared;
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (settings == nullptr || settings->m_RaycastsStartInColliders)
        {
            std::vector<Collider2D*> inside;
            OverlapPointQuery2D(m_Start, m_LayerMask, m_Range, inside).Run();
            Vector2f back(0.0f, 0.0f);
            if (isRay)
            {
                const float length = std::sqrt(lengthSquared);
                back = Vector2f(-segment.x / length, -segment.y / length);
            }
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.m_Centroid = hit.m_Point = m_Start;
                hit.m_Normal = back;
                hit.m_Collider = collider;
                m_Results.push_back(hit);
            }
        }
        if (isRay)
        {
            world->RayCast(this, b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y));
            std::stable_sort(m_Results.begin(), m_Results.end(),
                             [](const RaycastHit2D& a, const RaycastHit2D& b)
                             { return a.m_Fraction < b.m_Fraction; });
        }
        return int32_t(m_Results.size());
    }

private:
    Vector2f m_Start;
    Vector2f m_End;
    int32_t m_LayerMask;
    DepthRange m_Range;
    std::vector<RaycastHit2D>& m_Results;
};
} // namespace

int32_t Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                                  int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D* results,
                                  int32_t maxCount)
{
    if (maxCount <= 0 || results == nullptr)
        return 0;
    std::vector<RaycastHit2D> hits;
    const int32_t count =
        std::min(RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, hits), maxCount);
    std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

int32_t Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance,
                                     int32_t layerMask, float minDepth, float maxDepth,
                                     std::vector<RaycastHit2D>& results)
{
    results.clear();
    if (!IsFinitePoint(origin) || !IsFinitePoint(direction))
        return 0;
    Vector2f unit = direction;
    const float magnitude = std::hypot(direction.x, direction.y);
    if (magnitude > 0.0f)
        unit = Vector2f(direction.x / magnitude, direction.y / magnitude);
    const bool infinite = distance == INFINITY;
    const float length = infinite ? kInfiniteRayLength : distance;
    Vector2f end = origin + unit * length;
    if (!std::isfinite(std::hypot(end.x - origin.x, end.y - origin.y)))
        end = origin + unit * kInfiniteRayLength;
    Raycast2DQuery query(origin, end, layerMask, MakeDepthRange(minDepth, maxDepth), results);
    const int32_t count = query.Run();
    if (infinite)
        for (RaycastHit2D& hit : results)
            hit.m_Fraction *= kInfiniteRayLength;
    return count;
}

int32_t Physics2DManager::GetRayIntersection(const Ray2DQueryRay& ray, float distance, int32_t layerMask,
                                             RaycastHit2D* results, int32_t maxCount)
{
    if (maxCount <= 0 || results == nullptr)
        return 0;
    const Vector3f& o = ray.origin;
    Vector3f d = ray.direction;
    for (float value : {o.x, o.y, o.z, d.x, d.y, d.z})
        if (!std::isfinite(value))
            return 0;
    const float magnitude = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (magnitude > 0.0f)
        d = Vector3f(d.x / magnitude, d.y / magnitude, d.z / magnitude);
    const bool infinite = distance == INFINITY;
    const float length = infinite ? kInfiniteRayLength : distance;
    const float endZ = o.z + length * d.z;
    // A ray that does not move in z meets no collider plane.
    if (!(std::fabs(o.z - endZ) >= 1e-6f))
        return 0;

    std::vector<RaycastHit2D> hits;
    Raycast2DQuery query(Vector2f(o.x, o.y), Vector2f(o.x + length * d.x, o.y + length * d.y), layerMask,
                         MakeDepthRange(o.z, endZ), hits);
    query.Run();
    std::vector<std::pair<float, RaycastHit2D>> byDepth;
    for (const RaycastHit2D& hit : hits)
        byDepth.emplace_back(ColliderDepth(*hit.m_Collider), hit);
    const bool towardPositiveZ = endZ > o.z;
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [towardPositiveZ](const auto& a, const auto& b)
                     { return towardPositiveZ ? a.first < b.first : a.first > b.first; });

    int32_t kept = 0;
    for (auto& [z, hit] : byDepth)
    {
        if (kept == maxCount)
            break;
        // Where the ray meets the collider's plane z = const (a parallel ray never does).
        if (std::fabs(d.z) < 1e-6f)
            continue;
        const float t = (z - o.z) / d.z;
        const Vector2f p(o.x + t * d.x, o.y + t * d.y);
        if (!hit.m_Collider->OverlapPoint(p))
            continue;
        hit.m_Point = p;
        // The distance field holds the distance along the ray; the fraction is of the asked
        // distance (the distance itself for an infinite one, as the other queries report it).
        hit.m_Distance = t;
        hit.m_Fraction = infinite ? t : t / distance;
        results[kept++] = hit;
    }
    return kept;
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth,
                                           float maxDepth)
{
    std::vector<Collider2D*> colliders;
    return OverlapPointAll(point, layerMask, minDepth, maxDepth, colliders) > 0 ? colliders.front() : nullptr;
}

int32_t Physics2DManager::OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth,
                                          float maxDepth, std::vector<Collider2D*>& results)
{
    return OverlapPointQuery2D(point, layerMask, MakeDepthRange(minDepth, maxDepth), results).Run();
}
} // namespace Zemra
