// Contacts of cloth particles with the scene's shapes: a particle is a sphere of the cloth's
// thickness, tested against convex shapes by GJK (with EPA inside them), against planes
// directly and against triangle meshes and height fields triangle by triangle.

#include "platform/physics-kit/KitInternal.h"

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{
// The point of triangle abc closest to p (by the triangle's Voronoi regions).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// The deepest touch of a sphere with the triangles near it, in the shape's frame.
struct DeepestTriangle : btTriangleCallback
{
    btVector3 centre;
    btScalar radius = 0;
    btScalar depth = 0;
    btVector3 normal{0, 0, 0};
    void processTriangle(btVector3* triangle, int, int) override
    {
        const btVector3 closest = ClosestOnTriangle(centre, triangle[0], triangle[1], triangle[2]);
        const btVector3 away = centre - closest;
        const btScalar distance = away.length();
        if (distance >= radius || radius - distance <= depth)
            return;
        btVector3 n =
            distance > 1e-6f ? away / distance : (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
        if (n.length2() < 1e-12f)
            return;
        depth = radius - distance;
        normal = n.normalized();
    }
};
} // namespace

bool SphereShapeContact(const Shape& shape, const Vector3f& point, float radius, ClothContact& contact)
{
    const btCollisionShape* collision = ShapeAccess::collision(shape);
    if (!collision || !IsFinite(point))
        return false;
    const btTransform world = ShapeAccess::worldTransform(shape);
    if (collision->isConvex())
    {
        btSphereShape sphere(std::max(radius, 1e-4f));
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btGjkPairDetector detector(&sphere, static_cast<const btConvexShape*>(collision), &simplex,
                                   &penetration);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(point));
        input.m_transformB = world;
        btPointCollector result;
        detector.getClosestPoints(input, result, nullptr);
        if (!result.m_hasResult || !(result.m_distance < 0) || result.m_normalOnBInWorld.length2() < 1e-12f)
            return false;
        contact.normal = FromBt(result.m_normalOnBInWorld.normalized());
        contact.depth = -result.m_distance;
        return true;
    }
    const btVector3 local = world.invXform(ToBt(point));
    if (collision->getShapeType() == STATIC_PLANE_PROXYTYPE)
    {
        const auto* plane = static_cast<const btStaticPlaneShape*>(collision);
        const btScalar distance = plane->getPlaneNormal().dot(local) - plane->getPlaneConstant();
        if (distance >= radius)
            return false;
        contact.normal = FromBt(world.getBasis() * plane->getPlaneNormal());
        contact.depth = radius - distance;
        return true;
    }
    if (collision->isConcave())
    {
        DeepestTriangle deepest;
        deepest.centre = local;
        deepest.radius = radius;
        const btVector3 reach(radius, radius, radius);
        static_cast<const btConcaveShape*>(collision)->processAllTriangles(&deepest, local - reach,
                                                                           local + reach);
        if (deepest.depth <= 0)
            return false;
        contact.normal = FromBt(world.getBasis() * deepest.normal);
        contact.depth = deepest.depth;
        return true;
    }
    return false;
}

void GatherClothShapes(SceneImpl& scene, const Bounds3& bounds, uint16_t group,
                       std::vector<const Shape*>& shapes)
{
    AabbObjects near;
    scene.m_Broadphase->aabbTest(ToBt(bounds.min), ToBt(bounds.max), near);
    for (const btCollisionObject* object : near.objects)
    {
        const ObjectOwner owner = GetOwner(object);
        if (!owner.actor || owner.trigger)
            continue;
        for (uint32_t i = 0; i < owner.actor->getNbShapes(); ++i)
        {
            const Shape* shape = owner.actor->getShapes()[i];
            if (!ShapeAccess::collision(*shape) || (shape->getFlags() & kShapeTriggerEnable) ||
                !scene.m_Scene.getGroupCollisionFlag(group, shape->getGroup()))
                continue;
            Bounds3 box;
            shape->getWorldBounds(box);
            if (box.min.x > bounds.max.x || box.min.y > bounds.max.y || box.min.z > bounds.max.z ||
                box.max.x < bounds.min.x || box.max.y < bounds.min.y || box.max.z < bounds.min.z)
                continue;
            shapes.push_back(shape);
        }
    }
}

} // namespace PhysicsKit
