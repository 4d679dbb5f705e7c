// Character controllers of our own: an upright capsule on a kinematic actor, moved by
// collide-and-slide. A move runs three passes: up by the step offset (and any upward part
// of the displacement), sideways with sliding along what it meets, and down again by the
// step taken plus any downward part. Shapes steeper than the slope limit are walls: the
// capsule slides along them without climbing. The capsule keeps the skin width away from
// every surface.

#include "platform/physics-kit/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{
// Metres kept free in front of a hit: Bullet's convex casts see no surface normal closer
// than 1 cm, so the capsule stays a little further away than that.
constexpr float kBackOff = 0.015f;
constexpr int kSlideIterations = 4;

struct SweepResult : btCollisionWorld::ConvexResultCallback
{
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    btVector3 direction{0, 0, 0};
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        // Surfaces the capsule moves away from do not stop it.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) >= 0.0f)
            return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction)
        {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;
        }
        return m_closestHitFraction;
    }
};

struct Hit
{
    float fraction = 1.0f;
    Vector3f normal;
    Vector3f point;
    Shape* shape = nullptr;
};

// The first shape of the groups in `activeGroups` that the capsule `cast` meets moving by
// `delta` from `from`, leaving out `self` and triggers.
Hit SweepCapsule(SceneImpl& impl, btCapsuleShape& cast, const Actor* self, uint32_t activeGroups,
                 const Vector3f& from, const Vector3f& delta)
{
    Hit best;
    const float length = Magnitude(delta);
    if (length <= 0.0f)
        return best;
    btTransform start = btTransform::getIdentity(), end = btTransform::getIdentity();
    start.setOrigin(ToBt(from));
    end.setOrigin(ToBt(from + delta));
    btVector3 lo0, hi0, lo1, hi1;
    cast.getAabb(start, lo0, hi0);
    cast.getAabb(end, lo1, hi1);
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    AabbObjects near;
    impl.m_Broadphase->aabbTest(lo0, hi0, near);
    for (const btCollisionObject* object : near.objects)
    {
        const ObjectOwner owner = GetOwner(object);
        if (!owner.actor || owner.actor == self || owner.trigger)
            continue;
        for (uint32_t i = 0; i < owner.actor->getNbShapes(); ++i)
        {
            Shape* shape = owner.actor->getShapes()[i];
            if (!ShapeAccess::collision(*shape) || ShapeAccess::trigger(*shape) ||
                !((activeGroups >> shape->getGroup()) & 1u))
                continue;
            SweepResult result;
            result.direction = ToBt(delta / length);
            btCollisionWorld::objectQuerySingle(&cast, start, end, const_cast<btCollisionObject*>(object),
                                                ShapeAccess::collision(*shape),
                                                ShapeAccess::worldTransform(*shape), result, 0.0f);
            if (result.hasHit() && result.m_closestHitFraction < best.fraction)
            {
                best.fraction = result.m_closestHitFraction;
                best.normal =
                    FromBt(result.normal.length2() > 0 ? result.normal.normalized() : result.normal);
                best.point = FromBt(result.point);
                best.shape = shape;
            }
        }
    }
    return best;
}

// Along a wall too steep to walk up, the normal flattened to the horizontal; false when the
// wall has no horizontal part to slide along.
bool WallNormal(Vector3f& n, float slopeLimit)
{
    if (slopeLimit > 0.0f && n.y < slopeLimit)
    {
        n.y = 0.0f;
        const float length = Magnitude(n);
        if (length < 1e-5f)
            return false;
        n /= length;
    }
    return true;
}

void ReportHits(Controller* controller, UserControllerHitReport& callback,
                const std::vector<std::pair<Hit, Vector3f>>& hits)
{
    for (const auto& [hit, delta] : hits)
    {
        ControllerShapeHit h;
        h.controller = controller;
        h.shape = hit.shape;
        h.worldPos[0] = hit.point.x;
        h.worldPos[1] = hit.point.y;
        h.worldPos[2] = hit.point.z;
        h.worldNormal = hit.normal;
        h.length = Magnitude(delta);
        h.dir = h.length > 0.0f ? delta / h.length : Vector3f();
        callback.onShapeHit(h);
    }
}

} // namespace

void Controller::updateCapsule()
{
    Shape* shape = m_Actor->getShapes()[0];
    shape->setRadius(m_Desc.radius);
    shape->setHeight(m_Desc.height);
}

void Controller::setRadius(float radius)
{
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;
    m_Desc.radius = radius;
    updateCapsule();
}

void Controller::setHeight(float height)
{
    if (!(height > 0.0f) || !std::isfinite(height))
        return;
    m_Desc.height = height;
    updateCapsule();
}

void Controller::setCollision(bool enabled)
{
    m_Collision = enabled;
    btRigidBody* body = m_Actor->m_Body;
    const int flags = body->getCollisionFlags();
    body->setCollisionFlags(enabled ? flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE
                                    : flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

bool Controller::setPosition(const double position[3])
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(position[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        m_Position[i] = m_Filtered[i] = position[i];
    m_Actor->setGlobalPosition(Vector3f(float(position[0]), float(position[1]), float(position[2])));
    return true;
}

void Controller::getPosition(double position[3]) const
{
    for (int i = 0; i < 3; ++i)
        position[i] = m_Position[i];
}

void Controller::getFilteredPosition(double position[3]) const
{
    for (int i = 0; i < 3; ++i)
        position[i] = m_Filtered[i];
}

uint32_t Controller::move(const Vector3f& displacement, uint32_t activeGroups, float minDistance,
                          float sharpness)
{
    if (!IsFinite(displacement))
    {
        KitReport(kErrorInvalidParameter, "Controller::move: the displacement is not finite");
        return 0;
    }
    SceneImpl& impl = *m_Scene->m_Impl;
    Vector3f position(static_cast<float>(m_Position[0]), static_cast<float>(m_Position[1]),
                      static_cast<float>(m_Position[2]));
    uint32_t flags = 0;
    btCapsuleShape cast(m_Desc.radius + m_Desc.skinWidth, m_Desc.height);

    const auto sweep = [&](const Vector3f& from, const Vector3f& delta)
    { return SweepCapsule(impl, cast, m_Actor, activeGroups, from, delta); };
    // Hits are kept and reported once the move is settled.
    std::vector<std::pair<Hit, Vector3f>> hits;
    const auto advance = [&](const Vector3f& delta)
    {
        if (!m_Collision)
        {
            position += delta;
            return Hit();
        }
        const Hit hit = sweep(position, delta);
        const float length = Magnitude(delta);
        const float travelled =
            std::max(0.0f, hit.fraction * length - (hit.fraction < 1.0f ? kBackOff : 0.0f));
        if (length > 0.0f)
            position += delta * (travelled / length);
        if (hit.fraction < 1.0f)
            hits.emplace_back(hit, delta);
        return hit;
    };

    const Vector3f horizontal(displacement.x, 0.0f, displacement.z);
    const bool walking = SqrMagnitude(horizontal) > 0.0f;
    const float intendedUp = std::max(displacement.y, 0.0f);
    const Vector3f start = position;
    const auto run = [&](float stepUp)
    {
        position = start;
        hits.clear();
        flags = 0;
        // Up: the step offset, then the upward part of the displacement.
        const Hit up = advance(Vector3f(0.0f, stepUp + intendedUp, 0.0f));
        if (up.fraction < 1.0f && intendedUp > 0.0f)
            flags |= kCollisionUp;
        const float climbed = std::max(0.0f, position.y - start.y - intendedUp);

        // Sideways, sliding along what is met.
        Vector3f remaining = horizontal;
        for (int i = 0; i < kSlideIterations && Magnitude(remaining) > std::max(minDistance, 1e-6f); ++i)
        {
            const Hit hit = advance(remaining);
            if (hit.fraction >= 1.0f)
                break;
            flags |= kCollisionSides;
            remaining *= (1.0f - hit.fraction);
            // Too steep to walk up: slide along it as along a wall.
            Vector3f n = hit.normal;
            if (!WallNormal(n, m_Desc.slopeLimit))
                break;
            remaining -= n * Dot(remaining, n);
            remaining.y = std::min(remaining.y, 0.0f);
        }

        // Down: the step taken and the downward part of the displacement. A step that
        // ends on something too steep to stand on was no step: the caller tries again
        // without it.
        const float drop = climbed + std::max(-displacement.y, 0.0f);
        if (drop > 0.0f)
        {
            const Hit down = advance(Vector3f(0.0f, -drop, 0.0f));
            if (down.fraction < 1.0f)
            {
                flags |= kCollisionDown;
                if (stepUp > 0.0f && m_Desc.slopeLimit > 0.0f && down.normal.y < m_Desc.slopeLimit &&
                    position.y > start.y + 1e-3f)
                    return false;
            }
        }
        return true;
    };
    if (!run(walking ? m_Desc.stepOffset : 0.0f))
        run(0.0f);
    if (m_Desc.callback)
        ReportHits(this, *m_Desc.callback, hits);

    m_Position[0] = position.x;
    m_Position[1] = position.y;
    m_Position[2] = position.z;
    const double s = std::clamp(static_cast<double>(sharpness), 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        m_Filtered[i] += (m_Position[i] - m_Filtered[i]) * s;
    m_Actor->setGlobalPosition(position);
    m_Flags = flags;
    return flags;
}

Controller* ControllerManager::createController(Scene* scene, const CapsuleControllerDesc& desc)
{
    if (!scene || !desc.isValid())
    {
        KitReport(kErrorInvalidParameter,
                  "ControllerManager::createController: invalid controller descriptor");
        return nullptr;
    }
    CapsuleShapeDesc capsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    BodyDesc body;
    body.flags |= kBodyKinematic;
    body.mass = 1.0f;
    body.massSpaceInertia = Vector3f(1, 1, 1);
    ActorDesc actorDesc;
    actorDesc.body = &body;
    actorDesc.globalPose.position =
        Vector3f(float(desc.position[0]), float(desc.position[1]), float(desc.position[2]));
    actorDesc.shapes.push_back(&capsule);
    Actor* actor = scene->createActor(actorDesc);
    if (!actor)
        return nullptr;
    Controller* controller = new Controller();
    controller->m_Desc = desc;
    controller->m_Scene = scene;
    controller->m_Actor = actor;
    for (int i = 0; i < 3; ++i)
        controller->m_Position[i] = controller->m_Filtered[i] = desc.position[i];
    m_Controllers.push_back(controller);
    return controller;
}

void ControllerManager::releaseController(Controller& controller)
{
    auto it = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (it == m_Controllers.end())
        return;
    controller.m_Scene->releaseActor(*controller.m_Actor);
    m_Controllers.erase(it);
    delete &controller;
}

void ControllerManager::purgeControllers()
{
    while (!m_Controllers.empty())
        releaseController(*m_Controllers.back());
}

ControllerManager::~ControllerManager()
{
    purgeControllers();
}

ControllerManager* CreateControllerManager(UserAllocator*)
{
    return new ControllerManager();
}

void ReleaseControllerManager(ControllerManager& manager)
{
    delete &manager;
}

} // namespace PhysicsKit
