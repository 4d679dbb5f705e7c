// Scenes: the Bullet world, filtering by collision groups, materials, actors, the step and
// the reports gathered from the step's contact manifolds.

#include "platform/physics-kit/KitInternal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{
// Pairs of shapes inside compounds: the group table of their scene decides.
bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b)
{
    const Shape* sa = ShapeOfCollisionShape(a);
    const Shape* sb = ShapeOfCollisionShape(b);
    if (!sa || !sb)
        return true;
    return sa->getActor().getScene().getGroupCollisionFlag(sa->getGroup(), sb->getGroup());
}

class OverlapFilter : public btOverlapFilterCallback
{
public:
    explicit OverlapFilter(SceneImpl& impl) : m_Impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        return m_Impl.objectsMayCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    SceneImpl& m_Impl;
};

const Shape* ShapeFromWrapper(const btCollisionObjectWrapper* wrap)
{
    for (const btCollisionObjectWrapper* w = wrap; w; w = w->m_parent)
        if (const Shape* shape = ShapeOfCollisionShape(w->getCollisionShape()))
            return shape;
    const ObjectOwner owner = GetOwner(wrap->getCollisionObject());
    if (owner.trigger)
        return owner.trigger;
    if (owner.actor && owner.actor->getNbShapes() == 1)
        return owner.actor->getShapes()[0];
    return nullptr;
}

float Combine(int mode, float a, float b)
{
    switch (mode)
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    default:
        return (a + b) * 0.5f;
    }
}

// Marks a contact point whose friction differs along its two friction directions; the
// friction across the anisotropy direction then sits in the point's contact CFM, which Bullet
// reads only under BT_CONTACT_FLAG_HAS_CONTACT_CFM (the kit never sets it).
constexpr int kAnisotropicContactFlag = 1 << 24;

// Friction and restitution of a new contact point from the two shapes' materials. Bullet
// has one friction coefficient: the static one while the surfaces hardly slide, else the
// dynamic one. A shape whose material is anisotropic gives the point two friction
// directions: along its anisotropy direction (turned with the shape, laid into the contact
// plane) with the material's second frictions, across it with the first ones.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int)
{
    const Shape* s0 = ShapeFromWrapper(w0);
    const Shape* s1 = ShapeFromWrapper(w1);
    if (!s0 || !s1)
        return false;
    const Scene& scene = s0->getActor().getScene();
    const Material* m0 = scene.getMaterialFromIndex(s0->getMaterial());
    const Material* m1 = scene.getMaterialFromIndex(s1->getMaterial());
    MaterialDesc d0, d1;
    m0->saveToDesc(d0);
    m1->saveToDesc(d1);
    const btVector3 p = (cp.m_positionWorldOnA + cp.m_positionWorldOnB) * 0.5f;
    const Vector3f v0 = s0->getActor().getPointVelocity(FromBt(p));
    const Vector3f v1 = s1->getActor().getPointVelocity(FromBt(p));
    Vector3f relative = v0 - v1;
    const Vector3f n = FromBt(cp.m_normalWorldOnB);
    relative -= n * Dot(relative, n);
    const bool sliding = SqrMagnitude(relative) > 0.01f;
    const int frictionMode = std::max(d0.frictionCombineMode, d1.frictionCombineMode);
    const int restitutionMode = std::max(d0.restitutionCombineMode, d1.restitutionCombineMode);
    const auto combined = [&](float MaterialDesc::*dynamicValue, float MaterialDesc::*staticValue,
                              const MaterialDesc& a, const MaterialDesc& b)
    {
        return sliding ? Combine(frictionMode, a.*dynamicValue, b.*dynamicValue)
                       : Combine(frictionMode, a.*staticValue, b.*staticValue);
    };
    float friction = combined(&MaterialDesc::dynamicFriction, &MaterialDesc::staticFriction, d0, d1);
    cp.m_combinedRestitution = Combine(restitutionMode, d0.restitution, d1.restitution);
    cp.m_contactPointFlags &= ~(kAnisotropicContactFlag | BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED);
    if ((d0.flags | d1.flags) & kMaterialDisableFriction)
    {
        cp.m_combinedFriction = 0.0f;
        return true;
    }
    // The first anisotropic side decides the direction; a side that is not anisotropic has
    // the same friction along it as across it.
    const Shape* anisotropic = (d0.flags & kMaterialAnisotropic)   ? s0
                               : (d1.flags & kMaterialAnisotropic) ? s1
                                                                   : nullptr;
    if (anisotropic)
    {
        const MaterialDesc& own = anisotropic == s0 ? d0 : d1;
        Vector3f direction = anisotropic->getGlobalPose().rotate(own.dirOfAnisotropy);
        direction -= n * Dot(direction, n);
        const float length = Magnitude(direction);
        if (length > 1e-3f)
        {
            direction /= length;
            MaterialDesc along0 = d0, along1 = d1;
            for (MaterialDesc* d : {&along0, &along1})
                if (d->flags & kMaterialAnisotropic)
                {
                    d->dynamicFriction = d->dynamicFrictionV;
                    d->staticFriction = d->staticFrictionV;
                }
            cp.m_lateralFrictionDir1 = ToBt(direction);
            cp.m_lateralFrictionDir2 = ToBt(Cross(n, direction));
            cp.m_combinedFriction =
                combined(&MaterialDesc::dynamicFriction, &MaterialDesc::staticFriction, along0, along1);
            cp.m_contactCFM = friction;
            cp.m_contactPointFlags |= kAnisotropicContactFlag | BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
            return true;
        }
    }
    cp.m_combinedFriction = friction;
    return true;
}

// Contacts of anisotropic materials keep the friction directions the contact callback gave
// them (the solver's friction-direction caching) and get a second friction row, across the
// anisotropy direction, with its own coefficient; other contacts keep Bullet's one row.
class ContactSolver : public btSequentialImpulseConstraintSolver
{
protected:
    void convertContacts(btPersistentManifold** manifolds, int count,
                         const btContactSolverInfo& info) override
    {
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
        std::map<const btManifoldPoint*, const btPersistentManifold*> owners;
        for (int m = 0; m < count; ++m)
            for (int p = 0; p < manifolds[m]->getNumContacts(); ++p)
                if (manifolds[m]->getContactPoint(p).m_contactPointFlags & kAnisotropicContactFlag)
                    owners[&manifolds[m]->getContactPoint(p)] = manifolds[m];
        if (owners.empty())
            return;
        const int contacts = m_tmpSolverContactConstraintPool.size();
        for (int c = 0; c < contacts; ++c)
        {
            const btSolverConstraint contact = m_tmpSolverContactConstraintPool[c];
            auto* point = static_cast<btManifoldPoint*>(contact.m_originalContactPoint);
            const auto owner = owners.find(point);
            if (owner == owners.end())
                continue;
            auto* body0 = const_cast<btCollisionObject*>(owner->second->getBody0());
            auto* body1 = const_cast<btCollisionObject*>(owner->second->getBody1());
            const btVector3 at0 = point->getPositionWorldOnA() - body0->getWorldTransform().getOrigin();
            const btVector3 at1 = point->getPositionWorldOnB() - body1->getWorldTransform().getOrigin();
            btSolverConstraint& row =
                addFrictionConstraint(point->m_lateralFrictionDir2, contact.m_solverBodyIdA,
                                      contact.m_solverBodyIdB, c, *point, at0, at1, body0, body1, 1.0f, info);
            row.m_friction = point->m_contactCFM;
        }
    }
};

} // namespace

SceneImpl::SceneImpl(Scene& scene) : m_Scene(scene)
{
    m_Configuration = new btDefaultCollisionConfiguration();
    m_Dispatcher = new btCollisionDispatcher(m_Configuration);
    m_Broadphase = new btDbvtBroadphase();
    m_Solver = new ContactSolver();
    m_World = new btDiscreteDynamicsWorld(m_Dispatcher, m_Broadphase, m_Solver, m_Configuration);
    m_World->setForceUpdateAllAabbs(false);
    // Anisotropic contacts keep the friction directions they were given.
    m_World->getSolverInfo().m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    m_Filter = new OverlapFilter(*this);
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter);
    gCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
    gContactAddedCallback = ContactAdded;
    m_WorldBody = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr));
}

SceneImpl::~SceneImpl()
{
    delete m_World;
    delete m_WorldBody;
    delete m_Filter;
    delete m_Solver;
    delete m_Broadphase;
    delete m_Dispatcher;
    delete m_Configuration;
}

bool SceneImpl::objectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const
{
    const ObjectOwner oa = GetOwner(a), ob = GetOwner(b);
    if (!oa.actor || !ob.actor || oa.actor == ob.actor)
        return false;
    if (oa.trigger && ob.trigger)
        return false; // triggers do not report each other
    const auto moving = [](const Actor* actor)
    { return actor->isDynamic() && !actor->readBodyFlag(kBodyKinematic); };
    if (oa.trigger || ob.trigger)
    {
        // A trigger needs a body on one side, kinematic ones included.
        if (!oa.actor->isDynamic() && !ob.actor->isDynamic())
            return false;
    }
    else if (!moving(oa.actor) && !moving(ob.actor))
        return false;
    if (oa.trigger || ob.trigger)
    {
        const Shape* trigger = oa.trigger ? oa.trigger : ob.trigger;
        const Actor* other = oa.trigger ? ob.actor : oa.actor;
        // Passes when any solid shape of the other actor may touch the trigger.
        for (uint32_t i = 0; i < other->getNbShapes(); ++i)
        {
            const Shape* s = other->getShapes()[i];
            if (!(s->getFlags() & kShapeTriggerEnable) && s->getType() != kShapeWheel &&
                m_Scene.getGroupCollisionFlag(trigger->getGroup(), s->getGroup()))
                return true;
        }
        return false;
    }
    return true;
}

bool SceneImpl::shapesCollide(const Shape& a, const Shape& b) const
{
    return m_Scene.getGroupCollisionFlag(a.getGroup(), b.getGroup());
}

void SceneImpl::wakeTouching(const Actor& actor)
{
    for (const auto& entry : m_TouchingPairs)
    {
        Actor* other = entry.second.first == &actor    ? entry.second.second
                       : entry.second.second == &actor ? entry.second.first
                                                       : nullptr;
        if (other != nullptr && other != &actor && other->isDynamic() && !other->isKinematic() &&
            other->isSleeping())
            other->wakeUp(kDefaultWakeCounter);
    }
}

void SceneImpl::forgetActor(Actor& actor)
{
    wakeTouching(actor);
    for (auto it = m_TouchingPairs.begin(); it != m_TouchingPairs.end();)
        it = (it->second.first == &actor || it->second.second == &actor) ? m_TouchingPairs.erase(it)
                                                                         : std::next(it);
    m_PendingContacts.erase(std::remove_if(m_PendingContacts.begin(), m_PendingContacts.end(),
                                           [&](const PendingContact& c) {
                                               return c.pair.actors[0] == &actor ||
                                                      c.pair.actors[1] == &actor;
                                           }),
                            m_PendingContacts.end());
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
        forgetShape(*actor.getShapes()[i]);
}

void SceneImpl::forgetShape(Shape& shape)
{
    for (auto it = m_TriggerPairs.begin(); it != m_TriggerPairs.end();)
        it = (it->first.first == &shape || it->first.second == &shape) ? m_TriggerPairs.erase(it)
                                                                       : std::next(it);
    m_PendingTriggers.erase(std::remove_if(m_PendingTriggers.begin(), m_PendingTriggers.end(),
                                           [&](const PendingTrigger& t)
                                           { return t.trigger == &shape || t.other == &shape; }),
                            m_PendingTriggers.end());
    for (PendingContact& contact : m_PendingContacts)
        for (ContactShapePair& pair : contact.pair.shapePairs)
            for (Shape*& s : pair.shapes)
                if (s == &shape)
                    s = nullptr;
    // Cloth of any scene may hang from the shape.
    PhysicsSDK& sdk = m_Scene.getPhysicsSDK();
    for (Scene* scene : sdk.m_Scenes)
        for (Cloth* cloth : scene->m_Cloths)
            cloth->forgetShape(shape);
}

void SceneImpl::preStep(float dt)
{
    const PhysicsSDK& sdk = m_Scene.getPhysicsSDK();
    m_World->getSolverInfo().m_restitutionVelocityThreshold = -sdk.getParameter(kParamBounceThreshold);
    const bool ccd = sdk.getParameter(kParamContinuousCD) != 0.0f;
    for (Actor* actor : m_Scene.m_Actors)
    {
        if (!actor->isDynamic())
            continue;
        btRigidBody* body = actor->m_Body;
        actor->applySleepThresholds();
        if (actor->readBodyFlag(kBodyKinematic))
        {
            if (actor->m_HasKinematicTarget && dt > 0.0f)
                body->setWorldTransform(ToBt(actor->m_KinematicTarget * actor->m_MassPose));
            continue;
        }
        if (dt > 0.0f &&
            (SqrMagnitude(actor->m_SmoothForce) > 0.0f || SqrMagnitude(actor->m_SmoothTorque) > 0.0f))
        {
            body->applyCentralForce(ToBt(actor->m_SmoothForce) / dt);
            body->applyTorque(ToBt(actor->m_SmoothTorque) / dt);
        }
        actor->m_SmoothForce = Vector3f();
        actor->m_SmoothTorque = Vector3f();
        // Continuous collision: a swept sphere the size of the smallest skeleton, once the
        // body moves further than its threshold in a step.
        float radius = 0.0f;
        if (ccd)
            for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
                if (const CCDSkeleton* skeleton = actor->getShapes()[i]->getCCDSkeleton())
                    radius = radius > 0.0f ? std::min(radius, skeleton->getSweptRadius())
                                           : skeleton->getSweptRadius();
        const float threshold = actor->m_CCDMotionThreshold > 0.0f ? actor->m_CCDMotionThreshold : radius;
        actor->m_CCDRadius = radius;
        actor->m_CCDThreshold = radius > 0.0f ? threshold : 0.0f;
        actor->m_CCDStartPosition = FromBt(body->getWorldTransform().getOrigin());
    }
    for (Joint* joint : m_Scene.m_Joints)
        joint->preStep(dt);
    if (dt > 0.0f)
        updateWheels(dt);
}

void SceneImpl::postStep(float dt)
{
    const float sdkMaxAngular = m_Scene.getPhysicsSDK().getParameter(kParamMaxAngularVelocity);
    for (Actor* actor : m_Scene.m_Actors)
    {
        if (!actor->isDynamic())
            continue;
        if (actor->readBodyFlag(kBodyKinematic))
        {
            actor->m_HasKinematicTarget = false;
            actor->m_Body->setInterpolationWorldTransform(actor->m_Body->getWorldTransform());
        }
        else
        {
            if (actor->m_CCDThreshold > 0.0f)
                sweepContinuous(*actor);
            const float limit =
                actor->m_MaxAngularVelocity >= 0.0f ? actor->m_MaxAngularVelocity : sdkMaxAngular;
            const btVector3 w = actor->m_Body->getAngularVelocity();
            if (w.length() > limit && limit > 0.0f)
                actor->m_Body->setAngularVelocity(w * (limit / w.length()));
        }
        actor->syncTriggers();
    }
    // Joints whose constraint force or torque went past its limit break now.
    for (Joint* joint : m_Scene.m_Joints)
    {
        if (joint->m_State != kJointSimulating || !joint->m_Feedback || dt <= 0.0f)
            continue;
        joint->m_LastForce = FromBt(joint->m_Feedback->m_appliedForceBodyA);
        joint->m_LastTorque = FromBt(joint->m_Feedback->m_appliedTorqueBodyA);
        const float force = Magnitude(joint->m_LastForce);
        const float torque = Magnitude(joint->m_LastTorque);
        const JointDesc& d = joint->desc();
        if (force > d.maxForce || torque > d.maxTorque)
        {
            joint->m_State = kJointBroken;
            joint->m_BreakForce = force;
            joint->m_Constraint->setEnabled(false);
            m_PendingBreaks.push_back(joint);
        }
    }
    collectReports(dt);
}

namespace
{
struct ContinuousSweep : btCollisionWorld::ClosestConvexResultCallback
{
    ContinuousSweep(const btVector3& from, const btVector3& to, const Actor& self)
        : ClosestConvexResultCallback(from, to), m_Self(self)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectOwner owner = GetOwner(object);
        return owner.actor && owner.actor != &m_Self && !owner.trigger &&
               !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    const Actor& m_Self;
};
} // namespace

// Continuous collision: Bullet's own clamping needs convex bodies, ours are compounds. A
// body that moved further than its threshold sweeps its skeleton's sphere along the way
// and is put back where the sphere first touched, without the velocity into the surface.
void SceneImpl::sweepContinuous(Actor& actor)
{
    btRigidBody* body = actor.m_Body;
    const btVector3 from = ToBt(actor.m_CCDStartPosition);
    const btVector3 to = body->getWorldTransform().getOrigin();
    const btVector3 motion = to - from;
    if (motion.length() <= actor.m_CCDThreshold)
        return;
    btSphereShape sphere(actor.m_CCDRadius);
    btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    ContinuousSweep sweep(from, to, actor);
    m_World->convexSweepTest(&sphere, start, end, sweep);
    if (!sweep.hasHit())
        return;
    const btVector3 direction = motion.normalized();
    const float back = std::min(0.01f, sweep.m_closestHitFraction * motion.length());
    btTransform placed = body->getWorldTransform();
    placed.setOrigin(from + motion * sweep.m_closestHitFraction - direction * back);
    body->setWorldTransform(placed);
    body->setInterpolationWorldTransform(placed);
    const btVector3 n = sweep.m_hitNormalWorld;
    btVector3 v = body->getLinearVelocity();
    const float into = v.dot(n);
    if (into < 0.0f)
        body->setLinearVelocity(v - n * into);
    m_World->updateSingleAabb(body);
}

void SceneImpl::step(float dt)
{
    preStep(dt);
    if (dt > 0.0f)
    {
        if (m_Scene.m_Method == kTimeStepVariable)
            m_World->stepSimulation(dt, 0);
        else
            m_World->stepSimulation(dt, static_cast<int>(m_Scene.m_MaxIter), m_Scene.m_MaxTimestep);
    }
    else
        m_World->performDiscreteCollisionDetection();
    m_StepDt = dt;
    postStep(dt);
    // Cloth after the bodies, so that it meets the shapes where this step left them.
    for (Cloth* cloth : m_Scene.m_Cloths)
        cloth->step(*this, dt);
}

namespace
{
// The shape of an object's contact: its trigger, else its compound's child at `index` (the
// first child when the index is out of range).
Shape* ShapeAtIndex(Shape* trigger, const btCompoundShape* compound, int index)
{
    if (trigger)
        return trigger;
    if (index >= 0 && index < compound->getNumChildShapes())
        return ShapeOfCollisionShape(compound->getChildShape(index));
    return compound->getNumChildShapes() > 0 ? ShapeOfCollisionShape(compound->getChildShape(0)) : nullptr;
}

// The pair of two touching actors; made on their first point, in the order of first touch.
ContactPair& TouchingPair(std::map<std::pair<uint64_t, uint64_t>, ContactPair>& touching,
                          std::vector<std::pair<uint64_t, uint64_t>>& order,
                          const std::pair<uint64_t, uint64_t>& key, Actor* first, Actor* second)
{
    auto found = touching.find(key);
    if (found == touching.end())
    {
        found = touching.emplace(key, ContactPair()).first;
        found->second.actors[0] = first;
        found->second.actors[1] = second;
        order.push_back(key);
    }
    return found->second;
}

// Adds a manifold point to its actors' pair: its forces over the step, and the point to the
// shapes' patch of its normal. With `swap` the manifold's bodies are the pair's the other way
// round.
void AddContactPoint(ContactPair& pair, const btManifoldPoint& point, Shape* s0, Shape* s1, bool swap,
                     float dt)
{
    // The normal is shape 1's surface normal, pointing towards shape 0.
    Vector3f normal = FromBt(point.m_normalWorldOnB);
    btVector3 friction = point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                         point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
    if (swap)
    {
        std::swap(s0, s1);
        normal = -normal;
        friction = -friction;
    }
    if (dt > 0.0f)
    {
        pair.sumNormalForce += normal * (point.getAppliedImpulse() / dt);
        pair.sumFrictionForce += FromBt(friction) / dt;
    }
    ContactShapePair* shapePair = nullptr;
    for (ContactShapePair& sp : pair.shapePairs)
        if (sp.shapes[0] == s0 && sp.shapes[1] == s1)
            shapePair = &sp;
    if (!shapePair)
    {
        pair.shapePairs.emplace_back();
        shapePair = &pair.shapePairs.back();
        shapePair->shapes[0] = s0;
        shapePair->shapes[1] = s1;
    }
    if (shapePair->patches.empty() || SqrMagnitude(shapePair->patches.back().normal - normal) > 1e-8f)
    {
        shapePair->patches.emplace_back();
        shapePair->patches.back().normal = normal;
    }
    ContactPoint cp;
    cp.point = FromBt((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
    cp.separation = point.getDistance();
    shapePair->patches.back().points.push_back(cp);
}
} // namespace

void SceneImpl::collectReports(float dt)
{
    const float touchDistance = m_Scene.getPhysicsSDK().getParameter(kParamSkinWidth);
    std::map<std::pair<uint64_t, uint64_t>, ContactPair> touching;
    std::map<std::pair<Shape*, Shape*>, bool> triggers;
    std::vector<std::pair<Shape*, Shape*>> triggerOrder;
    std::vector<std::pair<uint64_t, uint64_t>> contactOrder;
    const auto shapeAt = [](const ObjectOwner& owner, int index)
    { return ShapeAtIndex(owner.trigger, owner.actor->m_Compound, index); };

    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m);
        ObjectOwner o0 = GetOwner(manifold->getBody0());
        ObjectOwner o1 = GetOwner(manifold->getBody1());
        if (!o0.actor || !o1.actor)
            continue;
        if (o0.trigger || o1.trigger)
        {
            const bool triggerFirst = o0.trigger != nullptr;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() > 0.0f)
                    continue;
                Shape* trigger = triggerFirst ? o0.trigger : o1.trigger;
                Shape* other = triggerFirst ? shapeAt(o1, point.m_index1) : shapeAt(o0, point.m_index0);
                if (!other || (other->getFlags() & kShapeTriggerEnable) || !shapesCollide(*trigger, *other))
                    continue;
                const auto key = std::make_pair(trigger, other);
                if (triggers.emplace(key, true).second)
                    triggerOrder.push_back(key);
            }
            continue;
        }
        const bool swap = o0.actor->m_Id > o1.actor->m_Id;
        const auto key = swap ? std::make_pair(o1.actor->m_Id, o0.actor->m_Id)
                              : std::make_pair(o0.actor->m_Id, o1.actor->m_Id);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > touchDistance)
                continue;
            ContactPair& pair = TouchingPair(touching, contactOrder, key, swap ? o1.actor : o0.actor,
                                             swap ? o0.actor : o1.actor);
            AddContactPoint(pair, point, shapeAt(o0, point.m_index0), shapeAt(o1, point.m_index1), swap, dt);
        }
    }

    // Triggers: entered, still inside, left.
    for (const auto& key : triggerOrder)
    {
        const bool wasInside = m_TriggerPairs.count(key) != 0;
        const uint32_t status = wasInside ? kTriggerOnStay : kTriggerOnEnter;
        if (key.first->getFlags() & status)
            m_PendingTriggers.push_back({key.first, key.second, status});
    }
    for (const auto& entry : m_TriggerPairs)
        if (!triggers.count(entry.first) && (entry.first.first->getFlags() & kShapeTriggerOnLeave))
            m_PendingTriggers.push_back({entry.first.first, entry.first.second, kTriggerOnLeave});
    m_TriggerPairs = std::move(triggers);

    // Contacts: the difference between this step's touching pairs and the last step's.
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Actor*, Actor*>> now;
    for (const auto& key : contactOrder)
    {
        ContactPair& pair = touching[key];
        now[key] = {pair.actors[0], pair.actors[1]};
        const uint32_t flags =
            m_Scene.getActorGroupPairFlags(pair.actors[0]->getGroup(), pair.actors[1]->getGroup());
        uint32_t events =
            m_TouchingPairs.count(key) ? kNotifyOnTouch : (kNotifyOnStartTouch | kNotifyOnTouch);
        events &= flags;
        if (events)
            m_PendingContacts.push_back({std::move(pair), events});
    }
    for (const auto& entry : m_TouchingPairs)
    {
        if (now.count(entry.first))
            continue;
        Actor* a0 = entry.second.first;
        Actor* a1 = entry.second.second;
        if (m_Scene.getActorGroupPairFlags(a0->getGroup(), a1->getGroup()) & kNotifyOnEndTouch)
        {
            PendingContact contact;
            contact.pair.actors[0] = a0;
            contact.pair.actors[1] = a1;
            contact.events = kNotifyOnEndTouch;
            m_PendingContacts.push_back(std::move(contact));
        }
    }
    m_TouchingPairs = std::move(now);
}

void SceneImpl::deliverReports()
{
    std::vector<PendingTrigger> triggers = std::move(m_PendingTriggers);
    std::vector<PendingContact> contacts = std::move(m_PendingContacts);
    std::vector<Joint*> breaks = std::move(m_PendingBreaks);
    m_PendingTriggers.clear();
    m_PendingContacts.clear();
    m_PendingBreaks.clear();
    if (UserTriggerReport* report = m_Scene.m_TriggerReport)
        for (const PendingTrigger& t : triggers)
            report->onTrigger(*t.trigger, *t.other, t.status);
    if (UserContactReport* report = m_Scene.m_ContactReport)
        for (PendingContact& c : contacts)
            report->onContactNotify(c.pair, c.events);
    for (Joint* joint : breaks)
    {
        if (std::find(m_Scene.m_Joints.begin(), m_Scene.m_Joints.end(), joint) == m_Scene.m_Joints.end())
            continue;
        const bool release = m_Scene.m_Notify && m_Scene.m_Notify->onJointBreak(joint->m_BreakForce, *joint);
        if (release)
            m_Scene.releaseJoint(*joint);
    }
}

// ---------------------------------------------------------------------------------------
// Wheels: a ray along the wheel's -Y finds the ground; a spring-damper holds the body up and
// the tyre curves turn slip into forces at the contact.

void SceneImpl::updateWheels(float dt)
{
    for (Actor* actor : m_Scene.m_Actors)
    {
        if (!actor->isDynamic() || actor->readBodyFlag(kBodyKinematic))
            continue;
        for (Shape* shape : actor->m_Shapes)
        {
            if (shape->m_Type != kShapeWheel)
                continue;
            WheelShapeDesc& w = shape->m_Wheel;
            WheelContactData& contact = shape->m_WheelContact;
            const Pose frame = actor->getGlobalPose() * shape->m_LocalPose;
            const Vector3f up = frame.rotate(Vector3f(0, 1, 0));
            Ray ray;
            ray.origin = frame.position;
            ray.direction = -up;
            RaycastHit hit;
            const float reach = w.suspensionTravel + w.radius;
            Shape* ground = nullptr;
            {
                // The closest solid shape of another actor that the wheel's group meets.
                struct Collect : UserRaycastReport
                {
                    const Shape* wheel;
                    const Scene* scene;
                    RaycastHit best;
                    bool found = false;
                    bool onHit(const RaycastHit& h) override
                    {
                        if (&h.shape->getActor() == &wheel->getActor() ||
                            (h.shape->getFlags() & kShapeTriggerEnable) ||
                            !scene->getGroupCollisionFlag(wheel->getGroup(), h.shape->getGroup()))
                            return true;
                        if (!found || h.distance < best.distance)
                        {
                            best = h;
                            found = true;
                        }
                        return true;
                    }
                } collect;
                collect.wheel = shape;
                collect.scene = &m_Scene;
                m_Scene.raycastAllShapes(ray, collect, kAllShapes, 0xFFFFFFFF, reach);
                if (collect.found)
                {
                    hit = collect.best;
                    ground = hit.shape;
                }
            }
            const float inertia = 0.5f * w.radius * w.radius / w.inverseWheelMass;
            if (!ground)
            {
                contact = WheelContactData();
                contact.contactPosition = w.suspensionTravel;
                shape->m_AxleSpeed += w.motorTorque / inertia * dt;
                continue;
            }
            btRigidBody* body = actor->m_Body;
            const Vector3f n = hit.worldNormal;
            const Vector3f point = hit.worldImpact;
            const float centre = std::max(0.0f, hit.distance - w.radius);
            const float compression = w.suspensionTravel - centre;
            const Vector3f velocity = actor->getPointVelocity(point);
            const float compressionSpeed = -Dot(velocity, up);
            float suspension =
                w.suspension.spring * (compression - w.suspension.targetValue * w.suspensionTravel) +
                w.suspension.damper * compressionSpeed;
            suspension = std::max(0.0f, suspension);
            const btVector3 r = ToBt(point) - body->getWorldTransform().getOrigin();
            body->applyImpulse(ToBt(up) * (suspension * dt), r);

            // Tyre directions in the ground plane.
            const float c = std::cos(w.steerAngle), s = std::sin(w.steerAngle);
            Vector3f forward = frame.rotate(Vector3f(s, 0, c));
            forward -= n * Dot(forward, n);
            const float forwardLength = Magnitude(forward);
            if (forwardLength < 1e-5f)
                continue;
            forward /= forwardLength;
            const Vector3f lateral = Cross(n, forward);
            const Vector3f v = actor->getPointVelocity(point);
            const float vLong = Dot(v, forward), vLat = Dot(v, lateral);
            const bool driven = w.motorTorque != 0.0f || w.brakeTorque != 0.0f;
            if (!driven)
                shape->m_AxleSpeed = vLong / w.radius; // free rolling
            float axle = shape->m_AxleSpeed + w.motorTorque / inertia * dt;
            if (w.brakeTorque > 0.0f)
            {
                const float drop = w.brakeTorque / inertia * dt;
                axle = std::fabs(axle) <= drop ? 0.0f : axle - std::copysign(drop, axle);
            }
            const float reference = std::max(std::fabs(vLong), 1.0f);
            const float longSlip = (axle * w.radius - vLong) / reference;
            const float latSlip = std::atan2(vLat, std::max(std::fabs(vLong), 0.1f));
            float longImpulse = w.longitudalTireForceFunction.hermiteEval(longSlip) * dt;
            float latImpulse = -w.lateralTireForceFunction.hermiteEval(latSlip) * dt;
            // Never more than what stops the sliding at the contact in this step.
            // The wheel's own inertia takes part in undoing the longitudinal slip.
            const float longLimit = std::fabs(axle * w.radius - vLong) /
                                    (body->computeImpulseDenominator(ToBt(point), ToBt(forward)) +
                                     (driven ? w.radius * w.radius / inertia : 0.0f));
            const float latLimit =
                std::fabs(vLat) / body->computeImpulseDenominator(ToBt(point), ToBt(lateral));
            longImpulse = std::clamp(longImpulse, -longLimit, longLimit);
            latImpulse = std::clamp(latImpulse, -latLimit, latLimit);
            body->applyImpulse(ToBt(forward * longImpulse + lateral * latImpulse), r);
            if (driven)
                shape->m_AxleSpeed = axle - longImpulse * w.radius / inertia;
            contact.contactPoint = point;
            contact.contactNormal = n;
            contact.longitudalDirection = forward;
            contact.lateralDirection = lateral;
            contact.contactForce = suspension;
            contact.longitudalSlip = longSlip;
            contact.lateralSlip = latSlip;
            contact.longitudalImpulse = longImpulse;
            contact.lateralImpulse = latImpulse;
            contact.contactPosition = centre;
            contact.otherShape = ground;
            body->activate(true);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Scene

Scene::~Scene()
{
    while (!m_Joints.empty())
        releaseJoint(*m_Joints.back());
    while (!m_Cloths.empty())
        releaseCloth(*m_Cloths.back());
    while (!m_Actors.empty())
        releaseActor(*m_Actors.back());
    for (Material* material : m_Materials)
        delete material;
    delete m_Impl;
}

void Scene::setGravity(const Vector3f& gravity)
{
    if (!IsFinite(gravity))
    {
        KitReport(kErrorInvalidParameter, "Scene::setGravity: gravity must be finite");
        return;
    }
    m_Gravity = gravity;
    m_Impl->m_World->setGravity(ToBt(gravity));
    for (Actor* actor : m_Actors)
        actor->applyBodyFlags();
}

void Scene::setTiming(float maxTimestep, uint32_t maxIter, int method)
{
    if (!(maxTimestep > 0.0f) || maxIter == 0 || (method != kTimeStepFixed && method != kTimeStepVariable))
    {
        KitReport(kErrorInvalidParameter, "Scene::setTiming: invalid timing");
        return;
    }
    m_MaxTimestep = maxTimestep;
    m_MaxIter = maxIter;
    m_Method = method;
}

void Scene::getTiming(float& maxTimestep, uint32_t& maxIter, int& method) const
{
    maxTimestep = m_MaxTimestep;
    maxIter = m_MaxIter;
    method = m_Method;
}

static uint32_t PairKey(uint16_t a, uint16_t b)
{
    return a < b ? (static_cast<uint32_t>(a) << 16) | b : (static_cast<uint32_t>(b) << 16) | a;
}

void Scene::setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags)
{
    m_PairFlags[PairKey(group1, group2)] = flags;
}

uint32_t Scene::getActorGroupPairFlags(uint16_t group1, uint16_t group2) const
{
    const auto it = m_PairFlags.find(PairKey(group1, group2));
    return it == m_PairFlags.end() ? 0u : it->second;
}

void Scene::setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable)
{
    if (group1 >= 32 || group2 >= 32)
    {
        KitReport(kErrorInvalidParameter, "Scene::setGroupCollisionFlag: groups must be below 32");
        return;
    }
    const uint32_t bit1 = 1u << group1, bit2 = 1u << group2;
    m_GroupCollision[group1] =
        enable ? (m_GroupCollision[group1] | bit2) : (m_GroupCollision[group1] & ~bit2);
    m_GroupCollision[group2] =
        enable ? (m_GroupCollision[group2] | bit1) : (m_GroupCollision[group2] & ~bit1);
    // Pairs already found keep their cached state until the broadphase meets them again.
    for (Actor* actor : m_Actors)
        if (actor->m_Body->getBroadphaseHandle())
            m_Impl->m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
                actor->m_Body->getBroadphaseHandle(), m_Impl->m_Dispatcher);
}

bool Scene::getGroupCollisionFlag(uint16_t group1, uint16_t group2) const
{
    if (group1 >= 32 || group2 >= 32)
        return false;
    return (m_GroupCollision[group1] >> group2) & 1u;
}

void Material::loadFromDesc(const MaterialDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "Material::loadFromDesc: invalid material descriptor");
        return;
    }
    m_Desc = desc;
}

Material* Scene::createMaterial(const MaterialDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "Scene::createMaterial: invalid material descriptor");
        return nullptr;
    }
    uint16_t index = 0;
    while (index < m_Materials.size() && m_Materials[index])
        ++index;
    if (index == 0xFFFF)
    {
        KitReport(kErrorOutOfMemory, "Scene::createMaterial: no free material index");
        return nullptr;
    }
    Material* material = new Material();
    material->m_Desc = desc;
    material->m_Index = index;
    material->m_Scene = this;
    if (index == m_Materials.size())
        m_Materials.push_back(material);
    else
        m_Materials[index] = material;
    return material;
}

void Scene::releaseMaterial(Material& material)
{
    if (material.m_Index == 0)
    {
        KitReport(kErrorInvalidOperation, "Scene::releaseMaterial: the default material cannot be released");
        return;
    }
    m_Materials[material.m_Index] = nullptr;
    delete &material;
}

Material* Scene::getMaterialFromIndex(uint16_t index) const
{
    if (index < m_Materials.size() && m_Materials[index])
        return m_Materials[index];
    return m_Materials[0];
}

uint32_t Scene::getNbMaterials() const
{
    return static_cast<uint32_t>(
        std::count_if(m_Materials.begin(), m_Materials.end(), [](Material* m) { return m; }));
}

Actor* Scene::createActor(const ActorDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "Scene::createActor: invalid actor descriptor");
        return nullptr;
    }
    Actor* actor = new Actor();
    actor->m_Scene = this;
    actor->m_Name = desc.name;
    actor->m_Id = m_NextActorId++;
    actor->m_Group = desc.group;
    actor->userData = desc.userData;
    actor->m_HasBody = desc.body != nullptr;
    actor->m_Compound = new KitCompoundShape();
    const Pose pose{NormalizeSafe(desc.globalPose.rotation), desc.globalPose.position};
    if (desc.body)
    {
        const BodyDesc& b = *desc.body;
        actor->m_BodyFlags = b.flags;
        actor->m_Mass = b.mass > 0.0f ? b.mass : 1.0f;
        actor->m_MassPose = b.massLocalPose;
        actor->m_Inertia = b.massSpaceInertia;
        actor->m_LinearDamping = b.linearDamping;
        actor->m_AngularDamping = b.angularDamping;
        actor->m_MaxAngularVelocity = b.maxAngularVelocity;
        actor->m_SleepLinear = b.sleepLinearVelocity;
        actor->m_SleepAngular = b.sleepAngularVelocity;
        actor->m_SolverIterations = b.solverIterationCount;
        actor->m_CCDMotionThreshold = b.CCDMotionThreshold;
    }
    else
        actor->m_StaticPose = pose;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, actor->m_Compound, btVector3(0, 0, 0));
    actor->m_Body = new btRigidBody(info);
    actor->m_Body->setUserPointer(actor);
    actor->m_Body->setUserIndex(0);
    actor->m_Body->setWorldTransform(ToBt(desc.body ? pose * actor->m_MassPose : pose));
    actor->m_Body->setInterpolationWorldTransform(actor->m_Body->getWorldTransform());
    actor->m_Body->setCollisionFlags(actor->m_Body->getCollisionFlags() |
                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    m_Impl->m_World->addRigidBody(actor->m_Body, btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
    m_Actors.push_back(actor);
    for (const ShapeDesc* shapeDesc : desc.shapes)
        actor->createShape(*shapeDesc);
    if (desc.body)
    {
        const BodyDesc& b = *desc.body;
        const bool hasInertia = SqrMagnitude(b.massSpaceInertia) > 0.0f;
        if (b.mass <= 0.0f)
            (void)actor->updateMassFromShapes(desc.density, 0.0f);
        else if (!hasInertia && !actor->updateMassFromShapes(0.0f, b.mass))
            actor->m_Inertia = Vector3f(1, 1, 1);
        // Kinematic bodies leave the world's static-or-dynamic lists consistent when re-added.
        m_Impl->m_World->removeRigidBody(actor->m_Body);
        actor->applyMassToBody();
        actor->m_Body->setWorldTransform(ToBt(pose * actor->m_MassPose));
        actor->m_Body->setInterpolationWorldTransform(actor->m_Body->getWorldTransform());
        actor->m_Body->setDamping(1.0f - std::exp(-actor->m_LinearDamping),
                                  1.0f - std::exp(-actor->m_AngularDamping));
        m_Impl->m_World->addRigidBody(actor->m_Body, btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
        actor->applyBodyFlags();
        actor->applySleepThresholds();
        actor->rebuildCompoundTransforms();
        if (actor->isKinematic())
            actor->m_Body->forceActivationState(DISABLE_DEACTIVATION);
        else
        {
            actor->m_Body->setLinearVelocity(ToBt(b.linearVelocity) * actor->m_Body->getLinearFactor());
            actor->m_Body->setAngularVelocity(ToBt(b.angularVelocity) * actor->m_Body->getAngularFactor());
            if (b.wakeUpCounter > 0.0f)
                actor->wakeUp(b.wakeUpCounter);
            else
                actor->m_Body->forceActivationState(ISLAND_SLEEPING);
        }
    }
    return actor;
}

void Scene::releaseActor(Actor& actor)
{
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it == m_Actors.end())
    {
        KitReport(kErrorInvalidParameter, "Scene::releaseActor: the actor is not in this scene");
        return;
    }
    // Joints on the actor lose their constraint and stay as unbound handles.
    for (Joint* joint : m_Joints)
    {
        JointDesc& d = joint->desc();
        if (d.actor[0] == &actor || d.actor[1] == &actor)
        {
            joint->destroyConstraint();
            joint->m_State = kJointUnbound;
            for (Actor*& a : d.actor)
                if (a == &actor)
                    a = nullptr;
        }
    }
    m_Impl->forgetActor(actor);
    m_Impl->m_PendingBreaks.erase(std::remove_if(m_Impl->m_PendingBreaks.begin(),
                                                 m_Impl->m_PendingBreaks.end(),
                                                 [](Joint* j) { return j->m_State == kJointUnbound; }),
                                  m_Impl->m_PendingBreaks.end());
    for (Shape* shape : actor.m_Shapes)
    {
        if (shape->m_TriggerObject)
            m_Impl->m_World->removeCollisionObject(shape->m_TriggerObject);
        if (shape->m_Convex)
            --shape->m_Convex->m_References;
        if (shape->m_Mesh)
            --shape->m_Mesh->m_References;
        if (shape->m_HeightField)
            --shape->m_HeightField->m_References;
    }
    m_Impl->m_World->removeRigidBody(actor.m_Body);
    m_Actors.erase(it);
    delete &actor;
}

uint32_t Scene::getNbStaticShapes() const
{
    uint32_t count = 0;
    for (const Actor* actor : m_Actors)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

uint32_t Scene::getNbDynamicShapes() const
{
    uint32_t count = 0;
    for (const Actor* actor : m_Actors)
        if (actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

void Scene::simulate(float elapsedTime)
{
    if (m_Impl->m_Simulated)
    {
        KitReport(kErrorInvalidOperation, "Scene::simulate: the previous step's results were not fetched");
        return;
    }
    if (!(elapsedTime >= 0.0f) || !std::isfinite(elapsedTime))
    {
        KitReport(kErrorInvalidParameter,
                  "Scene::simulate: the elapsed time must be finite and not negative");
        return;
    }
    m_Impl->step(elapsedTime);
    m_Impl->m_Simulated = true;
    ++m_StepCount;
}

bool Scene::fetchResults(uint32_t, bool)
{
    if (!m_Impl->m_Simulated)
        return false;
    m_Impl->m_Simulated = false;
    m_Impl->deliverReports();
    return true;
}

} // namespace PhysicsKit
