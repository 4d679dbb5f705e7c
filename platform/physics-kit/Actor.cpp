// Actors and their shapes. Every actor is one Bullet rigid body (mass 0 for static
// actors) whose compound shape holds the solid shapes; each child's user pointer leads back
// to its Shape. Trigger shapes get a collision object of their own without contact
// response that follows the actor. Bullet keeps a body's origin at its centre of mass, so
// compound children sit at (mass pose)^-1 * (shape local pose).

#include "platform/physics-kit/KitInternal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PhysicsKit
{

namespace
{
constexpr int kTriggerObjectTag = 1;

bool IsTriggerFlags(uint32_t flags)
{
    return (flags & kShapeTriggerEnable) != 0;
}

// Mass properties of one solid shape in the actor's frame.
struct MassPart
{
    float mass = 0.0f;
    btVector3 centre{0, 0, 0};
    btMatrix3x3 inertia{0, 0, 0, 0, 0, 0, 0, 0, 0}; // about the centre, actor axes
};

bool ShapeMassPart(const Shape& shape, float density, MassPart& part)
{
    if (shape.getFlags() & kShapeTriggerEnable)
        return false;
    const btTransform local = ToBt(shape.getLocalPose());
    float volume = 0.0f;
    btVector3 principal(0, 0, 0);
    btTransform principalFrame = btTransform::getIdentity();
    switch (shape.getType())
    {
    case kShapeBox:
    {
        const Vector3f e = shape.getDimensions();
        volume = 8.0f * e.x * e.y * e.z;
        principal = btVector3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) / 3.0f;
        break;
    }
    case kShapeSphere:
    {
        const float r = shape.getRadius();
        volume = 4.0f / 3.0f * SIMD_PI * r * r * r;
        principal = btVector3(1, 1, 1) * (0.4f * r * r);
        break;
    }
    case kShapeCapsule:
    {
        const float r = shape.getRadius(), h = shape.getHeight();
        const float cylinder = SIMD_PI * r * r * h, caps = 4.0f / 3.0f * SIMD_PI * r * r * r;
        volume = cylinder + caps;
        if (volume <= 0.0f)
            return false;
        const float mc = cylinder / volume, ms = caps / volume; // per unit mass
        const float iy = mc * r * r * 0.5f + ms * 0.4f * r * r;
        const float ix =
            mc * (h * h / 12.0f + r * r / 4.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
        principal = btVector3(ix, iy, ix);
        break;
    }
    case kShapeConvex:
    {
        const ConvexMesh* mesh = shape.getConvexMesh();
        btTriangleMesh triangles;
        const auto& v = mesh->getVertices();
        const auto& idx = mesh->getIndices();
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
            triangles.addTriangle(ToBt(v[idx[t]]), ToBt(v[idx[t + 1]]), ToBt(v[idx[t + 2]]));
        if (idx.empty())
            return false;
        btConvexTriangleMeshShape hull(&triangles, true);
        btScalar hullVolume = 0;
        hull.calculatePrincipalAxisTransform(principalFrame, principal, hullVolume);
        volume = static_cast<float>(std::fabs(hullVolume));
        break;
    }
    default:
        return false; // meshes, planes, height fields and wheels carry no mass
    }
    const float m = density * volume;
    if (!(m > 0.0f))
        return false;
    const btTransform frame = local * principalFrame;
    const btMatrix3x3& r = frame.getBasis();
    btMatrix3x3 diag(principal.x() * m, 0, 0, 0, principal.y() * m, 0, 0, 0, principal.z() * m);
    part.mass = m;
    part.centre = frame.getOrigin();
    part.inertia = r * diag * r.transpose();
    return true;
}
} // namespace

ObjectOwner GetOwner(const btCollisionObject* object)
{
    ObjectOwner owner;
    if (!object)
        return owner;
    if (object->getUserIndex() == kTriggerObjectTag)
    {
        owner.trigger = static_cast<Shape*>(object->getUserPointer());
        owner.actor = owner.trigger ? &owner.trigger->getActor() : nullptr;
    }
    else
        owner.actor = static_cast<Actor*>(object->getUserPointer());
    return owner;
}

Shape* ShapeOfCollisionShape(const btCollisionShape* shape)
{
    return shape ? static_cast<Shape*>(shape->getUserPointer()) : nullptr;
}

Scene* ShapeAccess::scene(const Shape& s)
{
    return &s.getActor().getScene();
}

namespace
{
void StoreTransform(const btTransform& t, float out[12])
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[row * 3 + column] = t.getBasis()[row][column];
    for (int i = 0; i < 3; ++i)
        out[9 + i] = t.getOrigin()[i];
}

btTransform LoadTransform(const float in[12])
{
    return btTransform(btMatrix3x3(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8]),
                       btVector3(in[9], in[10], in[11]));
}

template <class T> bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

btTransform ShapeAccess::worldTransform(const Shape& s)
{
    // Queries test the same shapes frame after frame while nothing moves: the conversions
    // between poses and transforms are worked out again only when an input changed.
    const Actor& actor = s.getActor();
    Shape::KeptWorldTransform& kept = s.m_KeptWorld;
    float body[12];
    if (actor.m_HasBody)
        StoreTransform(actor.m_Body->getWorldTransform(), body);
    const bool same = kept.valid && kept.fromBody == actor.m_HasBody && SameBits(kept.local, s.m_LocalPose) &&
                      SameBits(kept.offset, s.m_ShapeOffset) &&
                      (actor.m_HasBody ? SameBits(kept.body, body) && SameBits(kept.mass, actor.m_MassPose)
                                       : SameBits(kept.actor, actor.m_StaticPose));
    if (same)
        return LoadTransform(kept.world);
    const btTransform world = ToBt(actor.getGlobalPose()) * ToBt(s.m_LocalPose) * ToBt(s.m_ShapeOffset);
    kept.valid = true;
    kept.fromBody = actor.m_HasBody;
    if (actor.m_HasBody)
    {
        std::memcpy(kept.body, body, sizeof(body));
        kept.mass = actor.m_MassPose;
    }
    else
        kept.actor = actor.m_StaticPose;
    kept.local = s.m_LocalPose;
    kept.offset = s.m_ShapeOffset;
    StoreTransform(world, kept.world);
    return world;
}

bool ShapeAccess::isStatic(const Shape& s)
{
    return !s.getActor().isDynamic();
}

// ---------------------------------------------------------------------------------------
// Shape

Shape::~Shape()
{
    delete m_Collision;
    delete m_TriggerObject;
}

void Shape::rebuildCollisionShape()
{
    btCollisionShape* shape = nullptr;
    m_ShapeOffset = Pose();
    switch (m_Type)
    {
    case kShapeBox:
    {
        btBoxShape* box = new btBoxShape(ToBt(m_Size));
        // The default margin sits inside the box; thin or empty boxes get a smaller one.
        const float smallest = std::min(m_Size.x, std::min(m_Size.y, m_Size.z));
        box->setMargin(std::min(0.04f, smallest));
        shape = box;
        break;
    }
    case kShapeSphere:
        shape = new btSphereShape(m_Radius);
        break;
    case kShapeCapsule:
        shape = new btCapsuleShape(m_Radius, m_Height);
        break;
    case kShapePlane:
        shape = new btStaticPlaneShape(ToBt(m_PlaneNormal), m_PlaneD);
        break;
    case kShapeConvex:
    {
        btConvexHullShape* hull = new btConvexHullShape();
        for (const Vector3f& v : m_Convex->m_Vertices)
            hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        shape = hull;
        break;
    }
    case kShapeMesh:
        shape = new btScaledBvhTriangleMeshShape(m_Mesh->m_Bvh, btVector3(1, 1, 1));
        break;
    case kShapeHeightField:
    {
        HeightField& field = *m_HeightField;
        btHeightfieldTerrainShape* terrain = new btHeightfieldTerrainShape(
            static_cast<int>(field.m_Rows), static_cast<int>(field.m_Columns), field.m_Samples.data(), 1.0f,
            static_cast<btScalar>(field.m_Min), static_cast<btScalar>(field.m_Max), 1, PHY_SHORT,
            field.m_SplitAlongMainDiagonal);
        terrain->setLocalScaling(ToBt(m_HeightFieldScale));
        shape = terrain;
        // Bullet centres the field on its bounds; our origin is the first sample's corner.
        m_ShapeOffset.position = Vector3f((field.m_Rows - 1) * m_HeightFieldScale.x * 0.5f,
                                          (field.m_Min + field.m_Max) * 0.5f * m_HeightFieldScale.y,
                                          (field.m_Columns - 1) * m_HeightFieldScale.z * 0.5f);
        break;
    }
    case kShapeWheel:
        return;
    }
    shape->setUserPointer(this);
    btCollisionShape* old = m_Collision;
    m_Collision = shape;
    if (!old)
        return;
    m_Actor->noteShapeChanged(*this);
    // Replace in place: the shape keeps its actor and its place among the children.
    SceneImpl* impl = m_Actor->m_Scene->m_Impl;
    if (m_TriggerObject)
    {
        m_TriggerObject->setCollisionShape(shape);
        if (m_TriggerObject->getBroadphaseHandle())
            impl->m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
                m_TriggerObject->getBroadphaseHandle(), impl->m_Dispatcher);
    }
    else
    {
        KitCompoundShape* compound = m_Actor->m_Compound;
        if (const int i = m_Actor->compoundIndex(old); i >= 0)
        {
            compound->getChildList()[i].m_childShape = shape;
            compound->getChildList()[i].m_childShapeType = shape->getShapeType();
            shape->setUserIndex(i);
            compound->childShapeReplaced(i);
        }
        if (m_Actor->m_Body->getBroadphaseHandle())
            impl->m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
                m_Actor->m_Body->getBroadphaseHandle(), impl->m_Dispatcher);
    }
    m_Actor->refreshShape(*this);
    delete old;
    // A body whose shape changed looks at its contacts again.
    if (m_Actor->isDynamic() && !m_Actor->isKinematic())
        m_Actor->m_Body->activate(true);
}

void Shape::setDimensions(const Vector3f& halfExtents)
{
    if (m_Type != kShapeBox || !IsFinite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 ||
        halfExtents.z < 0)
    {
        KitReport(kErrorInvalidParameter, "Shape::setDimensions: not a box or invalid extents");
        return;
    }
    m_Size = halfExtents;
    rebuildCollisionShape();
}

void Shape::setRadius(float radius)
{
    if (!(radius > 0.0f) || !std::isfinite(radius) ||
        (m_Type != kShapeSphere && m_Type != kShapeCapsule && m_Type != kShapeWheel))
    {
        KitReport(kErrorInvalidParameter, "Shape::setRadius: not a round shape or invalid radius");
        return;
    }
    m_Radius = radius;
    m_Wheel.radius = radius;
    rebuildCollisionShape();
}

void Shape::setHeight(float height)
{
    if (m_Type != kShapeCapsule || !(height >= 0.0f) || !std::isfinite(height))
    {
        KitReport(kErrorInvalidParameter, "Shape::setHeight: not a capsule or invalid height");
        return;
    }
    m_Height = height;
    rebuildCollisionShape();
}

void Shape::setLocalPose(const Pose& pose)
{
    if (!pose.isFinite())
    {
        KitReport(kErrorInvalidParameter, "Shape::setLocalPose: the pose is not finite");
        return;
    }
    m_LocalPose = pose;
    m_LocalPose.rotation = NormalizeSafe(pose.rotation);
    m_Actor->moveShape(*this);
}

void Shape::setGlobalPose(const Pose& pose)
{
    setLocalPose(m_Actor->getGlobalPose().inverse() * pose);
}

Pose Shape::getGlobalPose() const
{
    return m_Actor->getGlobalPose() * m_LocalPose;
}

void Shape::setGroup(uint16_t group)
{
    if (group >= 32)
    {
        KitReport(kErrorInvalidParameter, "Shape::setGroup: group %u is not below 32", group);
        return;
    }
    if (m_Group == group)
        return;
    m_Group = group;
    // The pairs made under the old group go, to be filtered again at the next step; a body
    // asleep on the shape may no longer collide with it.
    SceneImpl* impl = m_Actor->m_Scene->m_Impl;
    btCollisionObject* object = m_TriggerObject ? m_TriggerObject : m_Actor->m_Body;
    if (object != nullptr && object->getBroadphaseHandle())
        impl->m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                           impl->m_Dispatcher);
    impl->wakeTouching(*m_Actor);
}

void Shape::setFlag(uint32_t flag, bool value)
{
    const bool wasTrigger = IsTriggerFlags(m_Flags);
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
    m_Actor->noteShapeChanged(*this);
    const bool isTrigger = IsTriggerFlags(m_Flags);
    if (wasTrigger == isTrigger || m_Type == kShapeWheel)
        return;
    // A shape that becomes a trigger leaves the compound for an object of its own, and back.
    SceneImpl* impl = m_Actor->m_Scene->m_Impl;
    if (isTrigger)
    {
        m_Actor->removeFromCompound(m_Collision);
        btCollisionObject* object = new btCollisionObject();
        object->setCollisionShape(m_Collision);
        object->setUserPointer(this);
        object->setUserIndex(kTriggerObjectTag);
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  (m_Actor->isDynamic() ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                        : btCollisionObject::CF_STATIC_OBJECT));
        if (m_Actor->isDynamic())
            object->setActivationState(DISABLE_DEACTIVATION);
        object->setWorldTransform(ShapeAccess::worldTransform(*this));
        impl->m_World->addCollisionObject(object, btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
        m_TriggerObject = object;
    }
    else
    {
        impl->m_World->removeCollisionObject(m_TriggerObject);
        delete m_TriggerObject;
        m_TriggerObject = nullptr;
        impl->forgetShape(*this);
        m_Actor->addToCompound(*this);
    }
    if (m_Actor->m_Body->getBroadphaseHandle())
        impl->m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
            m_Actor->m_Body->getBroadphaseHandle(), impl->m_Dispatcher);
    m_Actor->refreshShape(*this);
}

void Shape::setCCDSkeleton(CCDSkeleton* skeleton)
{
    m_Skeleton = skeleton;
}

void Shape::getWorldBounds(Bounds3& bounds) const
{
    if (!m_Collision)
    {
        const Vector3f centre = getGlobalPose().position;
        bounds.min = centre - Vector3f(m_Radius, m_Radius, m_Radius);
        bounds.max = centre + Vector3f(m_Radius, m_Radius, m_Radius);
        return;
    }
    btVector3 lo, hi;
    m_Collision->getAabb(ShapeAccess::worldTransform(*this), lo, hi);
    bounds.min = FromBt(lo);
    bounds.max = FromBt(hi);
}

Shape* Shape::getContact(WheelContactData& data) const
{
    data = m_WheelContact;
    return m_WheelContact.otherShape;
}

// ---------------------------------------------------------------------------------------
// Actor

Actor::~Actor()
{
    for (Shape* shape : m_Shapes)
        delete shape;
    delete m_Body;
    delete m_Compound;
}

Pose Actor::bodyPose() const
{
    return FromBt(m_Body->getWorldTransform());
}

Pose Actor::getGlobalPose() const
{
    if (!m_HasBody)
        return m_StaticPose;
    return bodyPose() * m_MassPose.inverse();
}

void Actor::refreshBroadphase()
{
    updateBodyBounds();
    syncTriggers();
}

void Actor::syncTriggers()
{
    SceneImpl* impl = m_Scene->m_Impl;
    for (Shape* shape : m_Shapes)
        if (shape->m_TriggerObject)
        {
            shape->m_TriggerObject->setWorldTransform(ShapeAccess::worldTransform(*shape));
            if (shape->m_TriggerObject->getBroadphaseHandle())
                impl->m_World->updateSingleAabb(shape->m_TriggerObject);
        }
}

void Actor::rebuildCompoundTransforms()
{
    // Every child of the compound is a solid shape's collision shape.
    const Pose inverseMass = m_MassPose.inverse();
    for (int i = 0; i < m_Compound->getNumChildShapes(); ++i)
        if (const Shape* shape = ShapeOfCollisionShape(m_Compound->getChildShape(i)))
            m_Compound->updateChildTransform(i, ToBt(inverseMass * shape->m_LocalPose * shape->m_ShapeOffset),
                                             false);
    m_Compound->refreshLocalAabb();
    refreshBroadphase();
}

void Actor::updateBodyBounds()
{
    if (m_Body->getBroadphaseHandle())
        m_Scene->m_Impl->m_World->updateSingleAabb(m_Body);
}

void Actor::moveShape(Shape& shape)
{
    // A shape told of a move that leaves it where it was (a list made live tells each row of
    // every transform above it) keeps its place in the compound's tree.
    if (!shape.m_TriggerObject && shape.m_Collision)
        if (const int i = compoundIndex(shape.m_Collision); i >= 0)
        {
            const btTransform child = ToBt(m_MassPose.inverse() * shape.m_LocalPose * shape.m_ShapeOffset);
            if (!(m_Compound->getChildTransform(i) == child))
                m_Compound->updateChildTransform(i, child, false);
        }
    refreshShape(shape);
}

void Actor::refreshShape(Shape& shape)
{
    if (shape.m_TriggerObject)
    {
        shape.m_TriggerObject->setWorldTransform(ShapeAccess::worldTransform(shape));
        if (shape.m_TriggerObject->getBroadphaseHandle())
            m_Scene->m_Impl->m_World->updateSingleAabb(shape.m_TriggerObject);
    }
    m_Compound->refreshLocalAabb();
    updateBodyBounds();
    // Moved, resized, made a trigger or solid: what rested on the actor looks again.
    m_Scene->m_Impl->wakeTouching(*this);
}

void Actor::addToCompound(Shape& shape)
{
    shape.m_Collision->setUserIndex(m_Compound->getNumChildShapes());
    m_Compound->addChild(ToBt(m_MassPose.inverse() * shape.m_LocalPose * shape.m_ShapeOffset),
                         shape.m_Collision);
}

int Actor::compoundIndex(const btCollisionShape* collision) const
{
    const int count = m_Compound->getNumChildShapes();
    const int kept = collision->getUserIndex();
    if (kept >= 0 && kept < count && m_Compound->getChildShape(kept) == collision)
        return kept;
    for (int i = 0; i < count; ++i)
        if (m_Compound->getChildShape(i) == collision)
            return i;
    return -1;
}

void Actor::removeFromCompound(btCollisionShape* collision)
{
    const int i = compoundIndex(collision);
    if (i < 0)
        return;
    m_Compound->removeChildShapeByIndex(i);
    if (i < m_Compound->getNumChildShapes())
        m_Compound->getChildShape(i)->setUserIndex(i);
    collision->setUserIndex(-1);
}

bool Actor::requireDynamic(const char* operation, bool allowKinematic) const
{
    if (!m_HasBody)
    {
        KitReport(kErrorInvalidOperation, "Actor::%s: the actor must be dynamic", operation);
        return false;
    }
    if (!allowKinematic && isKinematic())
    {
        KitReport(kErrorInvalidOperation, "Actor::%s: the actor must be (non-kinematic) dynamic", operation);
        return false;
    }
    return true;
}

void Actor::applyMassToBody()
{
    if (!m_HasBody)
        return;
    if (isKinematic())
    {
        m_Body->setMassProps(0, btVector3(0, 0, 0));
        m_Body->setCollisionFlags((m_Body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    else
    {
        m_Body->setMassProps(m_Mass > 0.0f ? m_Mass : 1.0f, ToBt(m_Inertia));
        m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                                  btCollisionObject::CF_KINEMATIC_OBJECT));
    }
    m_Body->updateInertiaTensor();
}

void Actor::applyBodyFlags()
{
    if (!m_HasBody)
        return;
    m_Body->setLinearFactor(btVector3((m_BodyFlags & kBodyFrozenPosX) ? 0 : 1,
                                      (m_BodyFlags & kBodyFrozenPosY) ? 0 : 1,
                                      (m_BodyFlags & kBodyFrozenPosZ) ? 0 : 1));
    m_Body->setAngularFactor(btVector3((m_BodyFlags & kBodyFrozenRotX) ? 0 : 1,
                                       (m_BodyFlags & kBodyFrozenRotY) ? 0 : 1,
                                       (m_BodyFlags & kBodyFrozenRotZ) ? 0 : 1));
    if ((m_BodyFlags & kBodyDisableGravity) || isKinematic())
    {
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBt(m_Scene->m_Gravity));
    }
}

void Actor::applySleepThresholds()
{
    if (!m_HasBody)
        return;
    const PhysicsSDK& sdk = m_Scene->getPhysicsSDK();
    const float linear =
        m_SleepLinear >= 0.0f ? m_SleepLinear : std::sqrt(sdk.getParameter(kParamSleepLinearVelocitySquared));
    const float angular = m_SleepAngular >= 0.0f
                              ? m_SleepAngular
                              : std::sqrt(sdk.getParameter(kParamSleepAngularVelocitySquared));
    m_Body->setSleepingThresholds(linear, angular);
}

void Actor::raiseBodyFlag(uint32_t flag)
{
    if (!requireDynamic("raiseBodyFlag", true))
        return;
    const bool wasKinematic = isKinematic();
    m_BodyFlags |= flag;
    if (!wasKinematic && isKinematic())
    {
        SceneImpl* impl = m_Scene->m_Impl;
        impl->m_World->removeRigidBody(m_Body);
        applyMassToBody();
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        impl->m_World->addRigidBody(m_Body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
    }
    applyBodyFlags();
}

void Actor::clearBodyFlag(uint32_t flag)
{
    if (!requireDynamic("clearBodyFlag", true))
        return;
    const bool wasKinematic = isKinematic();
    m_BodyFlags &= ~flag;
    if (wasKinematic && !isKinematic())
    {
        SceneImpl* impl = m_Scene->m_Impl;
        impl->m_World->removeRigidBody(m_Body);
        applyMassToBody();
        m_HasKinematicTarget = false;
        impl->m_World->addRigidBody(m_Body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        m_Body->forceActivationState(ACTIVE_TAG);
        wakeUp();
    }
    applyBodyFlags();
}

void Actor::setMass(float mass)
{
    if (!requireDynamic("setMass", true))
        return;
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        KitReport(kErrorInvalidParameter, "Actor::setMass: mass must be above 0");
        return;
    }
    m_Mass = mass;
    applyMassToBody();
}

void Actor::setMassSpaceInertiaTensor(const Vector3f& inertia)
{
    if (!requireDynamic("setMassSpaceInertiaTensor", true))
        return;
    if (!IsFinite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
    {
        KitReport(kErrorInvalidParameter, "Actor::setMassSpaceInertiaTensor: invalid inertia");
        return;
    }
    m_Inertia = inertia;
    applyMassToBody();
}

void Actor::setCMassOffsetLocalPosition(const Vector3f& position)
{
    if (!requireDynamic("setCMassOffsetLocalPosition", true) || !IsFinite(position))
        return;
    const Pose actorPose = getGlobalPose();
    const bool moved = !(m_MassPose.position == position);
    const btTransform before = m_Body->getWorldTransform();
    m_MassPose.position = position;
    m_Body->setWorldTransform(ToBt(actorPose * m_MassPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    // The same centre again (every shape change of a body without solid volume sets it to the
    // origin) leaves the shapes where they are.
    if (moved)
        rebuildCompoundTransforms();
    else if (!(before == m_Body->getWorldTransform()))
        refreshBroadphase();
}

Vector3f Actor::getCMassGlobalPosition() const
{
    return getGlobalPose().transformPoint(m_MassPose.position);
}

void Actor::noteShapeChanged(const Shape& shape)
{
    // Only a shape with mass of its own ends a massless body; one taken away never does.
    MassPart part;
    if (m_MasslessKnown &&
        ShapeMassPart(shape, m_MasslessDensity > 0.0f ? m_MasslessDensity : shape.m_Density, part))
        m_MasslessKnown = false;
}

bool Actor::updateMassFromShapes(float density, float totalMass)
{
    if (!requireDynamic("updateMassFromShapes", true))
        return false;
    // Moves do not give a shape mass: a body whose shapes had none at this density has none
    // until a shape with mass is added or one gains mass (resized, made solid).
    if (m_MasslessKnown && m_MasslessDensity == density)
        return false;
    std::vector<MassPart> parts;
    for (Shape* shape : m_Shapes)
    {
        MassPart part;
        const float d = density > 0.0f ? density : shape->m_Density;
        if (ShapeMassPart(*shape, d, part))
        {
            if (shape->m_Mass > 0.0f)
            {
                const float scale = shape->m_Mass / part.mass;
                part.mass = shape->m_Mass;
                part.inertia = part.inertia.scaled(btVector3(scale, scale, scale));
            }
            parts.push_back(part);
        }
    }
    float sum = 0.0f;
    for (const MassPart& part : parts)
        sum += part.mass;
    if (parts.empty())
    {
        m_MasslessKnown = true;
        m_MasslessDensity = density;
        return false;
    }
    if (!(sum > 0.0f))
        return false;
    const float scale = totalMass > 0.0f ? totalMass / sum : 1.0f;
    btVector3 centre(0, 0, 0);
    for (const MassPart& part : parts)
        centre += part.centre * part.mass;
    centre /= sum;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const MassPart& part : parts)
    {
        const btVector3 d = part.centre - centre;
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                                d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                                d.dot(d) - d.z() * d.z());
        for (int r = 0; r < 3; ++r)
            tensor[r] += part.inertia[r] + shift[r] * part.mass;
    }
    for (int r = 0; r < 3; ++r)
        tensor[r] *= scale;
    btMatrix3x3 rotation;
    rotation.setIdentity();
    tensor.diagonalize(rotation, 1e-7f, 32);
    const Pose actorPose = getGlobalPose();
    m_Mass = sum * scale;
    m_Inertia = Vector3f(tensor[0][0], tensor[1][1], tensor[2][2]);
    btQuaternion q;
    rotation.getRotation(q);
    m_MassPose.rotation = FromBt(q);
    m_MassPose.position = FromBt(centre);
    applyMassToBody();
    m_Body->setWorldTransform(ToBt(actorPose * m_MassPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    rebuildCompoundTransforms();
    return true;
}

void Actor::setLinearDamping(float damping)
{
    if (!requireDynamic("setLinearDamping", true) || !(damping >= 0.0f))
        return;
    m_LinearDamping = damping;
    // Bullet scales by (1 - d)^dt each step: d = 1 - e^-c gives the decay e^(-c dt).
    m_Body->setDamping(1.0f - std::exp(-m_LinearDamping), 1.0f - std::exp(-m_AngularDamping));
}

void Actor::setAngularDamping(float damping)
{
    if (!requireDynamic("setAngularDamping", true) || !(damping >= 0.0f))
        return;
    m_AngularDamping = damping;
    m_Body->setDamping(1.0f - std::exp(-m_LinearDamping), 1.0f - std::exp(-m_AngularDamping));
}

void Actor::setSleepLinearVelocity(float velocity)
{
    m_SleepLinear = velocity;
    applySleepThresholds();
}

void Actor::setSleepAngularVelocity(float velocity)
{
    m_SleepAngular = velocity;
    applySleepThresholds();
}

void Actor::setCCDMotionThreshold(float threshold)
{
    if (threshold >= 0.0f)
        m_CCDMotionThreshold = threshold;
}

void Actor::setLinearVelocity(const Vector3f& velocity)
{
    if (!requireDynamic("setLinearVelocity", false) || !IsFinite(velocity))
        return;
    m_Body->setLinearVelocity(ToBt(velocity) * m_Body->getLinearFactor());
    if (SqrMagnitude(velocity) > 0.0f)
        m_Body->activate(true);
}

Vector3f Actor::getLinearVelocity() const
{
    return m_HasBody ? FromBt(m_Body->getLinearVelocity()) : Vector3f();
}

void Actor::setAngularVelocity(const Vector3f& velocity)
{
    if (!requireDynamic("setAngularVelocity", false) || !IsFinite(velocity))
        return;
    m_Body->setAngularVelocity(ToBt(velocity) * m_Body->getAngularFactor());
    if (SqrMagnitude(velocity) > 0.0f)
        m_Body->activate(true);
}

Vector3f Actor::getAngularVelocity() const
{
    return m_HasBody ? FromBt(m_Body->getAngularVelocity()) : Vector3f();
}

Vector3f Actor::getPointVelocity(const Vector3f& worldPoint) const
{
    if (!m_HasBody)
        return Vector3f();
    return FromBt(
        m_Body->getVelocityInLocalPoint(ToBt(worldPoint) - m_Body->getWorldTransform().getOrigin()));
}

void Actor::setGlobalPose(const Pose& pose)
{
    if (!pose.isFinite())
    {
        KitReport(kErrorInvalidParameter, "Actor::setGlobalPose: the pose is not finite");
        return;
    }
    Pose p = pose;
    p.rotation = NormalizeSafe(pose.rotation);
    if (!m_HasBody)
    {
        m_StaticPose = p;
        m_Body->setWorldTransform(ToBt(p));
    }
    else
    {
        m_Body->setWorldTransform(ToBt(p * m_MassPose));
        m_HasKinematicTarget = false;
    }
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    refreshBroadphase();
    m_Scene->m_Impl->wakeTouching(*this);
}

void Actor::setGlobalPosition(const Vector3f& position)
{
    Pose p = getGlobalPose();
    p.position = position;
    setGlobalPose(p);
}

void Actor::setGlobalOrientationQuat(const Quaternionf& rotation)
{
    Pose p = getGlobalPose();
    p.rotation = rotation;
    setGlobalPose(p);
}

void Actor::moveGlobalPose(const Pose& pose)
{
    if (!m_HasBody || !isKinematic())
    {
        KitReport(kErrorInvalidOperation, "Actor::moveGlobalPose: the actor must be kinematic");
        return;
    }
    if (!pose.isFinite())
    {
        KitReport(kErrorInvalidParameter, "Actor::moveGlobalPose: the pose is not finite");
        return;
    }
    m_KinematicTarget = pose;
    m_KinematicTarget.rotation = NormalizeSafe(pose.rotation);
    m_HasKinematicTarget = true;
}

void Actor::moveGlobalPosition(const Vector3f& position)
{
    Pose p = m_HasKinematicTarget ? m_KinematicTarget : getGlobalPose();
    p.position = position;
    moveGlobalPose(p);
}

void Actor::moveGlobalOrientationQuat(const Quaternionf& rotation)
{
    Pose p = m_HasKinematicTarget ? m_KinematicTarget : getGlobalPose();
    p.rotation = rotation;
    moveGlobalPose(p);
}

void Actor::addForce(const Vector3f& force, int mode, bool wakeup)
{
    addForceAtPos(force, getCMassGlobalPosition(), mode, wakeup);
}

void Actor::addLocalForce(const Vector3f& force, int mode, bool wakeup)
{
    addForce(getGlobalPose().rotate(force), mode, wakeup);
}

void Actor::addForceAtPos(const Vector3f& force, const Vector3f& worldPosition, int mode, bool wakeup)
{
    if (!requireDynamic("addForce", false) || !IsFinite(force) || !IsFinite(worldPosition))
        return;
    const btVector3 f = ToBt(force);
    const btVector3 r = ToBt(worldPosition) - m_Body->getWorldTransform().getOrigin();
    switch (mode)
    {
    case kForce:
        m_Body->applyForce(f, r);
        break;
    case kAcceleration:
        m_Body->applyForce(f * m_Mass, r);
        break;
    case kImpulse:
        m_Body->applyImpulse(f, r);
        break;
    case kVelocityChange:
        m_Body->applyImpulse(f * m_Mass, r);
        break;
    case kSmoothImpulse:
        m_SmoothForce += force;
        m_SmoothTorque += FromBt(r.cross(f));
        break;
    case kSmoothVelocityChange:
        m_SmoothForce += force * m_Mass;
        m_SmoothTorque += FromBt(r.cross(f * m_Mass));
        break;
    default:
        KitReport(kErrorInvalidParameter, "Actor::addForce: unknown force mode %d", mode);
        return;
    }
    if (wakeup)
        wakeUp();
}

void Actor::addTorque(const Vector3f& torque, int mode, bool wakeup)
{
    if (!requireDynamic("addTorque", false) || !IsFinite(torque))
        return;
    const btVector3 t = ToBt(torque);
    // Inertia in world axes, for the modes that ignore it.
    btMatrix3x3 inertia = m_Body->getInvInertiaTensorWorld();
    const bool invertible = std::fabs(inertia.determinant()) > 1e-20f;
    const btVector3 scaled = invertible ? inertia.inverse() * t : t;
    switch (mode)
    {
    case kForce:
        m_Body->applyTorque(t);
        break;
    case kAcceleration:
        m_Body->applyTorque(scaled);
        break;
    case kImpulse:
        m_Body->applyTorqueImpulse(t);
        break;
    case kVelocityChange:
        m_Body->applyTorqueImpulse(scaled);
        break;
    case kSmoothImpulse:
        m_SmoothTorque += torque;
        break;
    case kSmoothVelocityChange:
        m_SmoothTorque += FromBt(scaled);
        break;
    default:
        KitReport(kErrorInvalidParameter, "Actor::addTorque: unknown force mode %d", mode);
        return;
    }
    if (wakeup)
        wakeUp();
}

void Actor::addLocalTorque(const Vector3f& torque, int mode, bool wakeup)
{
    addTorque(getGlobalPose().rotate(torque), mode, wakeup);
}

void Actor::wakeUp(float wakeCounterValue)
{
    if (!requireDynamic("wakeUp", true))
        return;
    if (isKinematic())
        return; // kinematic bodies never sleep here
    m_Body->activate(true);
    m_Body->setDeactivationTime(gDeactivationTime - std::max(0.0f, wakeCounterValue));
}

void Actor::putToSleep()
{
    if (!requireDynamic("putToSleep", true) || isKinematic())
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

bool Actor::isSleeping() const
{
    if (!requireDynamic("isSleeping", true))
        return false;
    return !m_Body->isActive();
}

float Actor::getWakeCounter() const
{
    if (!m_HasBody || !m_Body->isActive())
        return 0.0f;
    return std::max(0.0f, gDeactivationTime - m_Body->getDeactivationTime());
}

bool Actor::saveBodyToDesc(BodyDesc& desc) const
{
    if (!m_HasBody)
        return false;
    desc.massLocalPose = m_MassPose;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.wakeUpCounter = getWakeCounter();
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.CCDMotionThreshold = m_CCDMotionThreshold;
    desc.flags = m_BodyFlags;
    desc.sleepLinearVelocity = m_SleepLinear;
    desc.sleepAngularVelocity = m_SleepAngular;
    desc.solverIterationCount = m_SolverIterations;
    return true;
}

Shape* Actor::createShape(const ShapeDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "Actor::createShape: invalid shape descriptor");
        return nullptr;
    }
    if (m_HasBody && (desc.type == kShapePlane || desc.type == kShapeHeightField))
    {
        KitReport(kErrorInvalidParameter, "Actor::createShape: planes and height fields need a static actor");
        return nullptr;
    }
    Shape* shape = new Shape();
    shape->m_Actor = this;
    shape->m_Type = desc.type;
    shape->m_LocalPose = desc.localPose;
    shape->m_LocalPose.rotation = NormalizeSafe(desc.localPose.rotation);
    shape->m_Group = desc.group;
    shape->m_Material = desc.materialIndex;
    shape->m_Density = desc.density;
    shape->m_Mass = desc.mass;
    shape->m_Skeleton = desc.ccdSkeleton;
    shape->userData = desc.userData;
    switch (desc.type)
    {
    case kShapeBox:
        shape->m_Size = static_cast<const BoxShapeDesc&>(desc).dimensions;
        break;
    case kShapeSphere:
        shape->m_Radius = static_cast<const SphereShapeDesc&>(desc).radius;
        break;
    case kShapeCapsule:
    {
        const auto& c = static_cast<const CapsuleShapeDesc&>(desc);
        shape->m_Radius = c.radius;
        shape->m_Height = c.height;
        shape->m_CapsuleFlags = c.flags;
        break;
    }
    case kShapePlane:
    {
        const auto& p = static_cast<const PlaneShapeDesc&>(desc);
        shape->m_PlaneNormal = p.normal;
        shape->m_PlaneD = p.d;
        break;
    }
    case kShapeConvex:
    {
        const auto& c = static_cast<const ConvexShapeDesc&>(desc);
        shape->m_Convex = c.meshData;
        shape->m_MeshFlags = c.meshFlags;
        ++c.meshData->m_References;
        break;
    }
    case kShapeMesh:
    {
        const auto& m = static_cast<const TriangleMeshShapeDesc&>(desc);
        shape->m_Mesh = m.meshData;
        shape->m_MeshFlags = m.meshFlags;
        ++m.meshData->m_References;
        break;
    }
    case kShapeHeightField:
    {
        const auto& h = static_cast<const HeightFieldShapeDesc&>(desc);
        shape->m_HeightField = h.heightField;
        shape->m_HeightFieldScale = Vector3f(h.rowScale, h.heightScale, h.columnScale);
        ++h.heightField->m_References;
        break;
    }
    case kShapeWheel:
        shape->m_Wheel = static_cast<const WheelShapeDesc&>(desc);
        shape->m_Radius = shape->m_Wheel.radius;
        break;
    }
    shape->rebuildCollisionShape();
    m_Shapes.push_back(shape);
    if (shape->m_Collision)
        addToCompound(*shape);
    // Trigger flags move the shape out of the compound into an object of its own.
    shape->m_Flags = 0;
    shape->setFlag(desc.shapeFlags, true);
    noteShapeChanged(*shape);
    refreshShape(*shape);
    return shape;
}

void Actor::releaseShape(Shape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
    {
        KitReport(kErrorInvalidParameter, "Actor::releaseShape: the shape is not on this actor");
        return;
    }
    SceneImpl* impl = m_Scene->m_Impl;
    impl->forgetShape(shape);
    if (!shape.m_TriggerObject)
        impl->wakeTouching(*this);
    if (shape.m_TriggerObject)
        impl->m_World->removeCollisionObject(shape.m_TriggerObject);
    else if (shape.m_Collision)
    {
        removeFromCompound(shape.m_Collision);
        if (m_Body->getBroadphaseHandle())
            impl->m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(m_Body->getBroadphaseHandle(),
                                                                               impl->m_Dispatcher);
    }
    if (shape.m_Convex)
        --shape.m_Convex->m_References;
    if (shape.m_Mesh)
        --shape.m_Mesh->m_References;
    if (shape.m_HeightField)
        --shape.m_HeightField->m_References;
    m_Shapes.erase(it);
    delete &shape;
    // The other shapes stay where they are: only the body's bounds change.
    m_Compound->refreshLocalAabb();
    updateBodyBounds();
}

} // namespace PhysicsKit
