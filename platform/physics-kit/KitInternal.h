#pragma once
// Shared inside the kit: Bullet headers, conversions and the scene's Bullet side.

#include "platform/physics-kit/PhysicsKit.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdarg>
#include <map>
#include <vector>

namespace PhysicsKit
{

inline btVector3 ToBt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vector3f FromBt(const btVector3& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternionf& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternionf FromBt(const btQuaternion& q)
{
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}
inline btTransform ToBt(const Pose& p)
{
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t)
{
    Pose p;
    p.rotation = FromBt(t.getRotation());
    p.position = FromBt(t.getOrigin());
    return p;
}

inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float m = Magnitude(q);
    return m > 1e-6f ? q / m : Quaternionf();
}

[[nodiscard]] bool IsFinite(float f);
[[nodiscard]] bool IsFinite(const Vector3f& v);
[[nodiscard]] bool IsUnit(const Vector3f& v, float tolerance);

// Formats and reports through the SDK's output stream (no SDK: nothing).
void KitReport(int code, const char* format, ...);

// What a Bullet collision object stands for: an actor's body (its compound holds the
// solid shapes) or a trigger shape's own object.
struct ObjectOwner
{
    Actor* actor = nullptr;
    Shape* trigger = nullptr;
};
ObjectOwner GetOwner(const btCollisionObject* object);
Shape* ShapeOfCollisionShape(const btCollisionShape* shape);

// An actor's compound of solid shapes. Its tree of child bounds is kept up as each child
// changes, and the tree's root is the union of the children's bounds, so the compound's local
// bounds come from the root instead of a pass over every child: one child moved on a body of
// thousands of shapes (a long list of touch targets) costs a tree update.
class KitCompoundShape : public btCompoundShape
{
public:
    KitCompoundShape() : btCompoundShape(true) {}
    // A child added: one pass of the tree's own balancing, so that children added in order (the
    // rows of a list, each below the last) do not stack the tree into a chain that every later
    // insertion and move walks down.
    void addChild(const btTransform& transform, btCollisionShape* shape)
    {
        addChildShape(transform, shape);
        if (btDbvt* tree = getDynamicAabbTree())
            tree->optimizeIncremental(1);
    }
    // A child's shape replaced (a collider's size set again, as each transform above a list
    // made live tells it of a scale change): the tree takes its new bounds unless they are the
    // old ones.
    void childShapeReplaced(int index)
    {
        btCompoundShapeChild& child = getChildList()[index];
        btVector3 lo, hi;
        child.m_childShape->getAabb(child.m_transform, lo, hi);
        if (child.m_node != nullptr)
        {
            const btVector3& mins = child.m_node->volume.Mins();
            const btVector3& maxs = child.m_node->volume.Maxs();
            if (mins.x() == lo.x() && mins.y() == lo.y() && mins.z() == lo.z() && maxs.x() == hi.x() &&
                maxs.y() == hi.y() && maxs.z() == hi.z())
                return;
        }
        updateChildTransform(index, child.m_transform, false);
    }
    void refreshLocalAabb()
    {
        const btDbvt* tree = getDynamicAabbTree();
        if (tree == nullptr || tree->m_root == nullptr)
        {
            recalculateLocalAabb();
            return;
        }
        m_localAabbMin = tree->m_root->volume.Mins();
        m_localAabbMax = tree->m_root->volume.Maxs();
    }
};

struct ShapeAccess
{
    static btCollisionShape* collision(const Shape& s) { return s.m_Collision; }
    static btCollisionObject* trigger(const Shape& s) { return s.m_TriggerObject; }
    static const Pose& offset(const Shape& s) { return s.m_ShapeOffset; }
    static Scene* scene(const Shape& s);
    // World transform of the collision shape (local pose and internal offset included).
    static btTransform worldTransform(const Shape& s);
    [[nodiscard]] static bool isStatic(const Shape& s);
};

[[nodiscard]] bool ShapePassesQuery(const Shape& shape, int shapeType, uint32_t groups);

// Every collision object whose broadphase box meets the query's.
struct AabbObjects : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*> objects;
    [[nodiscard]] bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// A cloth particle's touch with a shape (ClothCollision.cpp): the world normal pointing out of
// the shape and how deep the particle's sphere is in it.
struct ClothContact
{
    Vector3f normal;
    float depth = 0.0f;
};
// Whether a sphere of the radius at the point overlaps the solid shape.
[[nodiscard]] bool SphereShapeContact(const Shape& shape, const Vector3f& point, float radius,
                                      ClothContact& contact);
class SceneImpl;
// The solid shapes of the scene whose world bounds meet the box and whose group collides with
// `group`.
void GatherClothShapes(SceneImpl& scene, const Bounds3& bounds, uint16_t group,
                       std::vector<const Shape*>& shapes);

class DistanceConstraint;

class SceneImpl
{
public:
    explicit SceneImpl(Scene& scene);
    ~SceneImpl();

    Scene& m_Scene;
    btDefaultCollisionConfiguration* m_Configuration = nullptr;
    btCollisionDispatcher* m_Dispatcher = nullptr;
    btDbvtBroadphase* m_Broadphase = nullptr;
    btSequentialImpulseConstraintSolver* m_Solver = nullptr;
    btDiscreteDynamicsWorld* m_World = nullptr;
    btOverlapFilterCallback* m_Filter = nullptr;
    // The world side of joints: a body of this scene that never moves and is never added.
    btRigidBody* m_WorldBody = nullptr;

    float m_StepDt = 0.0f;
    bool m_Simulated = false;

    // The contact pairs that touched at the end of the previous step, by actor ids.
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Actor*, Actor*>> m_TouchingPairs;
    // Trigger pairs inside each other at the end of the previous step.
    std::map<std::pair<Shape*, Shape*>, bool> m_TriggerPairs;

    struct PendingTrigger
    {
        Shape* trigger;
        Shape* other;
        uint32_t status;
    };
    struct PendingContact
    {
        ContactPair pair;
        uint32_t events;
    };
    std::vector<PendingTrigger> m_PendingTriggers;
    std::vector<PendingContact> m_PendingContacts;
    std::vector<Joint*> m_PendingBreaks;

    void step(float dt);
    void preStep(float dt);
    void postStep(float dt);
    void collectReports(float dt);
    void updateWheels(float dt);
    void sweepContinuous(Actor& actor);
    void forgetActor(Actor& actor);
    // Wakes the sleeping bodies that touched the actor at the last step: it moved or lost a shape
    // (or is going), and what rested on it must not hang where it was.
    void wakeTouching(const Actor& actor);
    void forgetShape(Shape& shape);
    void deliverReports();
    [[nodiscard]] bool shapesCollide(const Shape& a, const Shape& b) const;
    [[nodiscard]] bool objectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
};

} // namespace PhysicsKit
