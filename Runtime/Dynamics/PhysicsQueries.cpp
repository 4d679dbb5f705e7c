// Ray casts against the colliders of the main scene: the manager's closest-hit and all-hits
// casts (the script API's Physics.Raycast and RaycastAll, the toolkit's touch tests) and the
// engine's ray-cast interface with its batch of segments.

#include "Runtime/Dynamics/PhysicsQueries.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "base/Threads/LightweightLock.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <cmath>
#include <limits>

namespace Zemra
{
namespace
{
// The kit's queries take a finite maximum distance.
float KitRayDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? PhysicsKit::kMaxReal : distance;
}

RaycastHit HitFromKit(const PhysicsKit::RaycastHit& hit)
{
    RaycastHit result;
    result.point = hit.worldImpact;
    result.normal = hit.worldNormal;
    result.faceID = hit.faceID;
    result.distance = hit.distance;
    result.uv = Vector2f(hit.u, hit.v);
    result.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    return result;
}

class RaycastCollector final : public PhysicsKit::UserRaycastReport
{
public:
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool onHit(const PhysicsKit::RaycastHit& hit) override
    {
        m_Hits.push_back(HitFromKit(hit));
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};

void FillHitInfo(const Collider& collider, const Vector3f& point, const Vector3f& normal,
                 RaycastHitInfo& info)
{
    info.point = point;
    info.normal = normal;
    info.colliderInstanceID = collider.GetInstanceID();
    const Rigidbody* body = collider.GetRigidbody();
    info.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}

struct QueryBox
{
    Vector3f center;
    Vector3f extents;
};

bool BoxesOverlap(const QueryBox& a, const QueryBox& b)
{
    return std::fabs(a.center.x - b.center.x) <= a.extents.x + b.extents.x &&
           std::fabs(a.center.y - b.center.y) <= a.extents.y + b.extents.y &&
           std::fabs(a.center.z - b.center.z) <= a.extents.z + b.extents.z;
}

// Boxes are widened by this much on every side, so that touching counts as overlapping.
constexpr float kQueryBoxSlack = 1e-5f;
constexpr uint32_t kMaxBatchShapes = 256;

class PhysicsRaycast final : public IRaycast
{
public:
    int32_t RaycastBatch(const BatchedRaycast* segments, int32_t count, BatchedRaycastResult* answers,
                         uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const RaycastRay& ray, uint32_t layerMask, RaycastHitInfo& hit, float distance) override;

private:
    LightweightLock m_Lock;
};

bool PhysicsRaycast::Raycast(const RaycastRay& ray, uint32_t layerMask, RaycastHitInfo& hit, float distance)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    RaycastHit found;
    if (manager == nullptr || !manager->Raycast({ray.origin, ray.direction}, found, layerMask, distance) ||
        found.collider == nullptr)
        return false;
    FillHitInfo(*found.collider, found.point, found.normal, hit);
    return true;
}

int32_t PhysicsRaycast::RaycastBatch(const BatchedRaycast* segments, int32_t count,
                                     BatchedRaycastResult* answers, uint32_t layerMask, bool staticOnly)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || segments == nullptr || count <= 0)
        return 0;
    PhysicsKit::Bounds3 bounds;
    for (int32_t i = 0; i < count; ++i)
    {
        bounds.include(segments[i].start);
        bounds.include(segments[i].end);
    }
    const Vector3f slack(kQueryBoxSlack, kQueryBoxSlack, kQueryBoxSlack);
    bounds.min = bounds.min - slack;
    bounds.max = bounds.max + slack;

    auto* shapes = static_cast<PhysicsKit::Shape**>(
        ZEMRA_MALLOC(kMemTempAlloc, sizeof(PhysicsKit::Shape*) * kMaxBatchShapes));
    auto* boxes = static_cast<QueryBox*>(ZEMRA_MALLOC(kMemTempAlloc, sizeof(QueryBox) * kMaxBatchShapes));
    const uint32_t found =
        scene->overlapAABBShapes(bounds, staticOnly ? PhysicsKit::kStaticShapes : PhysicsKit::kAllShapes,
                                 kMaxBatchShapes, shapes, layerMask);
    for (uint32_t i = 0; i < found; ++i)
    {
        PhysicsKit::Bounds3 b;
        shapes[i]->getWorldBounds(b);
        boxes[i] = {(b.min + b.max) * 0.5f, (b.max - b.min) * 0.5f + slack};
    }

    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3f& start = segments[i].start;
        const Vector3f& end = segments[i].end;
        const Vector3f span = end - start;
        const QueryBox segmentBox{(start + end) * 0.5f,
                                  Vector3f(std::fabs(span.x), std::fabs(span.y), std::fabs(span.z)) * 0.5f +
                                      slack};
        const float length = Magnitude(span);
        if (length <= 1e-6f)
            continue;
        const PhysicsKit::Ray ray{start, span / length};
        const Collider* best = nullptr;
        Vector3f bestPoint, bestNormal;
        float bestDistanceSquared = 0.0f;
        for (uint32_t s = 0; s < found; ++s)
        {
            if (!BoxesOverlap(segmentBox, boxes[s]))
                continue;
            PhysicsKit::RaycastHit hit;
            m_Lock.Lock();
            const bool hitShape = shapes[s]->raycast(ray, length, hit, false);
            m_Lock.Unlock();
            if (!hitShape)
                continue;
            const auto* collider = static_cast<const Collider*>(shapes[s]->userData);
            if (collider == nullptr || collider->GetIsTrigger())
                continue;
            const float distanceSquared = SqrMagnitude(hit.worldImpact - start);
            if (best == nullptr || distanceSquared < bestDistanceSquared)
            {
                best = collider;
                bestPoint = hit.worldImpact;
                bestNormal = hit.worldNormal;
                bestDistanceSquared = distanceSquared;
            }
        }
        if (best == nullptr)
            continue;
        BatchedRaycastResult& answer = answers[written++];
        answer.index = i;
        FillHitInfo(*best, bestPoint, bestNormal, answer.hit);
    }
    ZEMRA_FREE(kMemTempAlloc, boxes);
    ZEMRA_FREE(kMemTempAlloc, shapes);
    return written;
}
} // namespace

IRaycast* CreatePhysicsRaycast()
{
    return new PhysicsRaycast();
}

void DestroyPhysicsRaycast(IRaycast* raycast)
{
    delete raycast;
}

bool PhysicsManager::Raycast(const PhysicsKit::Ray& ray, RaycastHit& hit, uint32_t layerMask, float distance)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    if (scene->raycastClosestShape(ray, PhysicsKit::kAllShapes, kitHit, layerMask,
                                   KitRayDistance(distance)) == nullptr)
        return false;
    hit = HitFromKit(kitHit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const PhysicsKit::Ray& ray, uint32_t layerMask,
                                                          float distance)
{
    // One list for the run, reused by every call.
    static const std::vector<RaycastHit> kNone;
    DynamicsState* area = GetDynamicsState();
    if (area == nullptr)
        return kNone;
    std::vector<RaycastHit>& hits = area->raycastAllHits;
    hits.clear();
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
    {
        RaycastCollector collector(hits);
        scene->raycastAllShapes(ray, collector, PhysicsKit::kAllShapes, layerMask, KitRayDistance(distance));
    }
    return hits;
}
} // namespace Zemra
