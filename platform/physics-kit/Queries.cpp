// Ray casts and bounds queries. The broadphase finds the objects near the ray; each shape
// of those objects is then tested on its own, so every hit names its shape and, for
// triangle meshes, the triangle with its barycentric coordinates.

#include "platform/physics-kit/KitInternal.h"

#include "base/Math/AABB.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{
struct ObjectCollector : btBroadphaseRayCallback
{
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct AabbCollector : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct SingleShapeRay : btCollisionWorld::RayResultCallback
{
    btTransform shapeTransform;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        if (r.m_hitFraction < m_closestHitFraction)
        {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorldSpace ? r.m_hitNormalLocal : shapeTransform.getBasis() * r.m_hitNormalLocal;
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        }
        return m_closestHitFraction;
    }
};

// The part of a ray worth testing: the requested length, cut at the far side of the
// world's bounds so that an "infinite" ray stays finite in single precision.
float EffectiveLength(const btBroadphaseInterface& broadphase, const Ray& ray, float maxDist)
{
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float far = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                               (i & 4) ? hi.z() : lo.z());
        far = std::max(far, static_cast<float>((corner - ToBt(ray.origin)).length()));
    }
    return std::min(maxDist, far * 1.01f + 1.0f);
}

// Boxes and spheres are tested exactly in their own frame: they carry the touch input and
// must be found at any distance a float can hold.
bool AnalyticTest(const Shape& shape, const Ray& ray, float length, RaycastHit& hit)
{
    const btTransform t = ShapeAccess::worldTransform(shape);
    const btVector3 o = t.invXform(ToBt(ray.origin));
    const btVector3 d = t.getBasis().transpose() * ToBt(ray.direction);
    float distance;
    btVector3 localNormal(0, 0, 0);
    if (shape.getType() == kShapeBox)
    {
        const Vector3f e = shape.getDimensions();
        float enter = -kMaxReal, leave = kMaxReal;
        int enterAxis = -1;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::fabs(d[axis]) < 1e-12f)
            {
                if (o[axis] < -e[axis] || o[axis] > e[axis])
                    return false;
                continue;
            }
            float t0 = (-e[axis] - o[axis]) / d[axis], t1 = (e[axis] - o[axis]) / d[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter)
            {
                enter = t0;
                enterAxis = axis;
            }
            leave = std::min(leave, t1);
        }
        if (enter > leave || leave < 0.0f)
            return false;
        distance = std::max(0.0f, enter);
        if (enter >= 0.0f && enterAxis >= 0)
            localNormal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
        else
            localNormal = -d; // the ray starts inside
    }
    else
    {
        const float r = shape.getRadius();
        const float b = o.dot(d), c = o.dot(o) - r * r;
        if (c > 0.0f && b > 0.0f)
            return false;
        const float discriminant = b * b - c;
        if (discriminant < 0.0f)
            return false;
        distance = std::max(0.0f, -b - std::sqrt(discriminant));
        localNormal = c > 0.0f ? (o + d * distance) : -d;
    }
    if (distance > length)
        return false;
    hit = RaycastHit();
    hit.shape = const_cast<Shape*>(&shape);
    hit.distance = distance;
    hit.worldImpact = ray.origin + ray.direction * distance;
    const btVector3 n = t.getBasis() * localNormal;
    hit.worldNormal = FromBt(n.length2() > 0 ? n.normalized() : n);
    hit.materialIndex = shape.getMaterial();
    return true;
}

// A ray that starts inside a capsule hits it where it starts, facing back along the ray, as one
// inside a box or a sphere does (the convex ray test below would miss it).
bool StartsInsideCapsule(const Shape& shape, const Ray& ray, RaycastHit& hit)
{
    const btTransform t = ShapeAccess::worldTransform(shape);
    const btVector3 o = t.invXform(ToBt(ray.origin));
    const float half = shape.getHeight() * 0.5f, r = shape.getRadius();
    const btVector3 axisPoint(0, std::clamp(float(o.y()), -half, half), 0);
    if ((o - axisPoint).length2() > r * r)
        return false;
    hit = RaycastHit();
    hit.shape = const_cast<Shape*>(&shape);
    hit.distance = 0.0f;
    hit.worldImpact = ray.origin;
    hit.worldNormal = -ray.direction;
    hit.materialIndex = shape.getMaterial();
    return true;
}

bool TestShape(const Shape& shape, const btCollisionObject* object, const Ray& ray, float length,
               RaycastHit& hit)
{
    const btCollisionShape* collision = ShapeAccess::collision(shape);
    if (!collision || length <= 0.0f)
        return false;
    if (shape.getType() == kShapeBox || shape.getType() == kShapeSphere)
        return AnalyticTest(shape, ray, length, hit);
    if (shape.getType() == kShapeCapsule && StartsInsideCapsule(shape, ray, hit))
        return true;
    SingleShapeRay result;
    result.shapeTransform = ShapeAccess::worldTransform(shape);
    // Only the stretch of the ray inside the shape's bounds is tested, so that long rays
    // keep their precision near the shape.
    btVector3 lo, hi;
    collision->getAabb(result.shapeTransform, lo, hi);
    float enter = 0.0f, leave = length;
    const float origin[3] = {ray.origin[0], ray.origin[1], ray.origin[2]};
    const float direction[3] = {ray.direction[0], ray.direction[1], ray.direction[2]};
    const float low[3] = {lo[0], lo[1], lo[2]}, high[3] = {hi[0], hi[1], hi[2]};
    if (!ClipRayToBox(origin, direction, low, high, enter, leave))
        return false;
    // Bullet's convex ray test takes a start closer than 1 cm for a hit without a normal.
    const float pad = std::max(0.1f, 0.05f * (leave - enter));
    const float start = std::max(0.0f, enter - pad);
    const float end = std::min(length, leave + pad);
    const btVector3 from = ToBt(ray.origin) + ToBt(ray.direction) * start;
    const btVector3 to = ToBt(ray.origin) + ToBt(ray.direction) * end;
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), collision,
                                    result.shapeTransform, result);
    if (!result.hasHit())
        return false;
    hit = RaycastHit();
    hit.shape = const_cast<Shape*>(&shape);
    hit.distance = start + result.m_closestHitFraction * (end - start);
    hit.worldImpact = ray.origin + ray.direction * hit.distance;
    hit.worldNormal = FromBt(result.normal.length2() > 0 ? result.normal.normalized() : result.normal);
    hit.materialIndex = shape.getMaterial();
    if (shape.getType() == kShapeMesh && result.triangle >= 0)
    {
        const TriangleMesh& mesh = *shape.getTriangleMesh();
        const uint32_t t = static_cast<uint32_t>(result.triangle);
        hit.faceID = hit.internalFaceID = t;
        if (t < mesh.getCount())
        {
            // Barycentric (u, v) of the impact: p = (1 - u - v) a + u b + v c.
            const btVector3 p = result.shapeTransform.invXform(ToBt(hit.worldImpact));
            const btVector3 a = ToBt(mesh.getVertices()[mesh.getIndices()[t * 3]]);
            const btVector3 b = ToBt(mesh.getVertices()[mesh.getIndices()[t * 3 + 1]]);
            const btVector3 c = ToBt(mesh.getVertices()[mesh.getIndices()[t * 3 + 2]]);
            const btVector3 e1 = b - a, e2 = c - a, d = p - a;
            const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
            const float dp1 = d.dot(e1), dp2 = d.dot(e2);
            const float denominator = d11 * d22 - d12 * d12;
            if (std::fabs(denominator) > 1e-20f)
            {
                hit.u = (d22 * dp1 - d12 * dp2) / denominator;
                hit.v = (d11 * dp2 - d12 * dp1) / denominator;
            }
        }
    }
    else if (shape.getType() == kShapeHeightField && result.triangle >= 0)
        hit.faceID = hit.internalFaceID = static_cast<uint32_t>(result.triangle);
    return true;
}

bool RayValid(const Ray& ray, float maxDist)
{
    return IsFinite(ray.origin) && IsUnit(ray.direction, 1e-3f) && maxDist >= 0.0f && !std::isnan(maxDist);
}

template <class Visit>
void ForEachRayCandidate(const SceneImpl& impl, const Ray& ray, float length, int shapeType, uint32_t groups,
                         Visit&& visit)
{
    ObjectCollector collector;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = from + ToBt(ray.direction) * length;
    const btVector3 direction = ToBt(ray.direction);
    collector.m_rayDirectionInverse.setValue(direction.x() == 0 ? BT_LARGE_FLOAT : 1.0f / direction.x(),
                                             direction.y() == 0 ? BT_LARGE_FLOAT : 1.0f / direction.y(),
                                             direction.z() == 0 ? BT_LARGE_FLOAT : 1.0f / direction.z());
    for (int i = 0; i < 3; ++i)
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
    collector.m_lambda_max = length;
    impl.m_Broadphase->rayTest(from, to, collector);
    for (const btCollisionObject* object : collector.objects)
    {
        const ObjectOwner owner = GetOwner(object);
        if (!owner.actor)
            continue;
        if (owner.trigger)
        {
            if (ShapePassesQuery(*owner.trigger, shapeType, groups) &&
                !(owner.trigger->getFlags() & kShapeDisableRaycasting))
                if (!visit(*owner.trigger, object))
                    return;
            continue;
        }
        for (uint32_t i = 0; i < owner.actor->getNbShapes(); ++i)
        {
            const Shape& shape = *owner.actor->getShapes()[i];
            if (!ShapeAccess::collision(shape) || ShapeAccess::trigger(shape) ||
                (shape.getFlags() & kShapeDisableRaycasting) || !ShapePassesQuery(shape, shapeType, groups))
                continue;
            if (!visit(shape, object))
                return;
        }
    }
}
} // namespace

bool ShapePassesQuery(const Shape& shape, int shapeType, uint32_t groups)
{
    if (!((groups >> shape.getGroup()) & 1u))
        return false;
    const bool isStatic = ShapeAccess::isStatic(shape);
    return isStatic ? (shapeType & kStaticShapes) != 0 : (shapeType & kDynamicShapes) != 0;
}

Shape* Scene::raycastClosestShape(const Ray& ray, int shapeType, RaycastHit& hit, uint32_t groups,
                                  float maxDist) const
{
    if (!RayValid(ray, maxDist))
    {
        KitReport(kErrorInvalidParameter, "Scene::raycastClosestShape: invalid ray");
        return nullptr;
    }
    const float length = EffectiveLength(*m_Impl->m_Broadphase, ray, maxDist);
    RaycastHit best;
    bool found = false;
    ForEachRayCandidate(*m_Impl, ray, length, shapeType, groups,
                        [&](const Shape& shape, const btCollisionObject* o)
                        {
                            RaycastHit h;
                            if (TestShape(shape, o, ray, length, h) && h.distance <= maxDist &&
                                (!found || h.distance < best.distance))
                            {
                                best = h;
                                found = true;
                            }
                            return true;
                        });
    if (!found)
        return nullptr;
    hit = best;
    return hit.shape;
}

uint32_t Scene::raycastAllShapes(const Ray& ray, UserRaycastReport& report, int shapeType, uint32_t groups,
                                 float maxDist) const
{
    if (!RayValid(ray, maxDist))
    {
        KitReport(kErrorInvalidParameter, "Scene::raycastAllShapes: invalid ray");
        return 0;
    }
    const float length = EffectiveLength(*m_Impl->m_Broadphase, ray, maxDist);
    uint32_t count = 0;
    ForEachRayCandidate(*m_Impl, ray, length, shapeType, groups,
                        [&](const Shape& shape, const btCollisionObject* o)
                        {
                            RaycastHit h;
                            if (!TestShape(shape, o, ray, length, h) || h.distance > maxDist)
                                return true;
                            ++count;
                            return report.onHit(h);
                        });
    return count;
}

uint32_t Scene::overlapAABBShapes(const Bounds3& worldBounds, int shapeType, uint32_t nbShapes,
                                  Shape** shapes, uint32_t activeGroups) const
{
    if (worldBounds.isEmpty() || !IsFinite(worldBounds.min) || !IsFinite(worldBounds.max))
        return 0;
    AabbCollector collector;
    m_Impl->m_Broadphase->aabbTest(ToBt(worldBounds.min), ToBt(worldBounds.max), collector);
    uint32_t count = 0;
    const auto consider = [&](Shape& shape)
    {
        if (count >= nbShapes || !ShapePassesQuery(shape, shapeType, activeGroups))
            return;
        Bounds3 b;
        shape.getWorldBounds(b);
        if (b.min.x > worldBounds.max.x || b.max.x < worldBounds.min.x || b.min.y > worldBounds.max.y ||
            b.max.y < worldBounds.min.y || b.min.z > worldBounds.max.z || b.max.z < worldBounds.min.z)
            return;
        if (shapes)
            shapes[count] = &shape;
        ++count;
    };
    for (const btCollisionObject* object : collector.objects)
    {
        const ObjectOwner owner = GetOwner(object);
        if (owner.trigger)
            consider(*owner.trigger);
        else if (owner.actor)
            for (uint32_t i = 0; i < owner.actor->getNbShapes(); ++i)
            {
                Shape& shape = *owner.actor->getShapes()[i];
                if (ShapeAccess::collision(shape) && !ShapeAccess::trigger(shape))
                    consider(shape);
            }
    }
    return count;
}

bool Shape::raycast(const Ray& ray, float maxDist, RaycastHit& hit, bool) const
{
    if (!RayValid(ray, maxDist))
        return false;
    const btCollisionObject* object = m_TriggerObject ? m_TriggerObject : m_Actor->m_Body;
    const float length =
        std::min(maxDist, EffectiveLength(*m_Actor->getScene().m_Impl->m_Broadphase, ray, maxDist));
    RaycastHit h;
    if (!TestShape(*this, object, ray, length, h) || h.distance > maxDist)
        return false;
    hit = h;
    return true;
}

} // namespace PhysicsKit
