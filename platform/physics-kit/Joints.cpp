// Joints. Revolute joints are Bullet hinges, six-degree joints Bullet's six-degree spring
// constraint (a fully locked one without drives a fixed constraint), and distance joints a
// one-row constraint of our own. Springs that Bullet's hinge and our distance row lack are
// applied as explicit forces before each step. Breaking is checked after each step from
// the force and torque the constraint applied.

#include "platform/physics-kit/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{
btTransform FrameInBody(const Actor* actor, const Vector3f& anchor, const Vector3f& x, const Vector3f& y)
{
    const Vector3f z = Cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(anchor));
    if (actor && actor->isDynamic())
        frame = ToBt(actor->getCMassLocalPose()).inverse() * frame;
    return frame;
}
} // namespace

// Keeps two anchors between a minimum and a maximum distance with one constraint row that
// exists only while a limit is passed.
class DistanceConstraint : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
                       const DistanceJointDesc& desc)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_PivotA(pivotA), m_PivotB(pivotB), m_Desc(desc)
    {
    }

    // Current distance and the unit direction from A's anchor to B's.
    float measure(btVector3& direction, btVector3& worldA, btVector3& worldB) const
    {
        worldA = m_rbA.getCenterOfMassTransform() * m_PivotA;
        worldB = m_rbB.getCenterOfMassTransform() * m_PivotB;
        const btVector3 d = worldB - worldA;
        const float length = d.length();
        direction = length > 1e-6f ? d / length : btVector3(0, 1, 0);
        return length;
    }

    int violation(float distance) const
    {
        const bool hard = !(m_Desc.flags & kDistanceSpringEnabled);
        if (hard && (m_Desc.flags & kDistanceMaxEnabled) && distance > m_Desc.maxDistance)
            return 1;
        if (hard && (m_Desc.flags & kDistanceMinEnabled) && distance < m_Desc.minDistance)
            return -1;
        return 0;
    }

    void getInfo1(btConstraintInfo1* info) override
    {
        btVector3 n, a, b;
        info->m_numConstraintRows = violation(measure(n, a, b)) != 0 ? 1 : 0;
        info->nub = 6 - info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        btVector3 n, a, b;
        const float distance = measure(n, a, b);
        const int side = violation(distance);
        if (side == 0)
            return;
        const btVector3 rA = a - m_rbA.getCenterOfMassPosition();
        const btVector3 rB = b - m_rbB.getCenterOfMassPosition();
        // The row measures how fast the distance grows.
        info->m_J1linearAxis[0] = -n.x();
        info->m_J1linearAxis[1] = -n.y();
        info->m_J1linearAxis[2] = -n.z();
        const btVector3 angularA = -rA.cross(n), angularB = rB.cross(n);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1angularAxis[i] = angularA[i];
            info->m_J2linearAxis[i] = n[i];
            info->m_J2angularAxis[i] = angularB[i];
        }
        const float limit = side > 0 ? m_Desc.maxDistance : m_Desc.minDistance;
        info->m_constraintError[0] = info->fps * info->erp * (limit - distance);
        info->m_lowerLimit[0] = side > 0 ? -SIMD_INFINITY : 0.0f;
        info->m_upperLimit[0] = side > 0 ? 0.0f : SIMD_INFINITY;
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    btVector3 m_PivotA, m_PivotB;
    DistanceJointDesc m_Desc;
};

JointDesc& Joint::desc()
{
    switch (m_Type)
    {
    case kJointDistance:
        return m_Distance;
    case kJointD6:
        return m_D6;
    default:
        return m_Revolute;
    }
}

const JointDesc& Joint::desc() const
{
    return const_cast<Joint*>(this)->desc();
}

Joint::~Joint()
{
    destroyConstraint();
}

void Joint::destroyConstraint()
{
    if (m_Constraint)
    {
        m_Scene->m_Impl->m_World->removeConstraint(m_Constraint);
        delete m_Constraint;
        m_Constraint = nullptr;
    }
    delete m_Feedback;
    m_Feedback = nullptr;
}

bool Joint::build()
{
    destroyConstraint();
    JointDesc& d = desc();
    Actor* actors[2] = {d.actor[0], d.actor[1]};
    btRigidBody& a = actors[0] ? *actors[0]->m_Body : *m_Scene->m_Impl->m_WorldBody;
    btRigidBody& b = actors[1] ? *actors[1]->m_Body : *m_Scene->m_Impl->m_WorldBody;
    btTypedConstraint* constraint = nullptr;
    if (m_Type == kJointRevolute)
    {
        // Bullet's hinge turns about its frames' Z axis.
        const btTransform fa = FrameInBody(actors[0], d.localAnchor[0], d.localNormal[0],
                                           Cross(d.localAxis[0], d.localNormal[0]));
        const btTransform fb = FrameInBody(actors[1], d.localAnchor[1], d.localNormal[1],
                                           Cross(d.localAxis[1], d.localNormal[1]));
        btHingeConstraint* hinge = new btHingeConstraint(a, b, fa, fb, false);
        const RevoluteJointDesc& r = m_Revolute;
        // Bullet measures the hinge angle the other way round.
        if (r.flags & kRevoluteLimitEnabled)
            hinge->setLimit(-r.limit.high.value, -r.limit.low.value, 0.9f, 0.3f,
                            std::max(r.limit.low.restitution, r.limit.high.restitution));
        else
            hinge->setLimit(1.0f, -1.0f);
        constraint = hinge;
    }
    else if (m_Type == kJointD6)
    {
        const D6JointDesc& s = m_D6;
        const btTransform fa = FrameInBody(actors[0], d.localAnchor[0], d.localAxis[0], d.localNormal[0]);
        const btTransform fb = FrameInBody(actors[1], d.localAnchor[1], d.localAxis[1], d.localNormal[1]);
        const int motions[6] = {s.xMotion,     s.yMotion,      s.zMotion,
                                s.twistMotion, s.swing1Motion, s.swing2Motion};
        const JointDriveDesc* drives[6] = {&s.xDrive,     &s.yDrive,     &s.zDrive,
                                           &s.twistDrive, &s.swingDrive, &s.swingDrive};
        const bool allLocked = std::all_of(motions, motions + 6, [](int m) { return m == kD6Locked; });
        const bool anyDrive =
            std::any_of(drives, drives + 6, [](const JointDriveDesc* x) { return x->driveType != 0; }) ||
            ((s.flags & kD6SlerpDrive) && s.slerpDrive.driveType != 0);
        if (allLocked && !anyDrive)
            constraint = new btFixedConstraint(a, b, fa, fb);
        else
        {
            btGeneric6DofSpring2Constraint* six = new btGeneric6DofSpring2Constraint(a, b, fa, fb, RO_XYZ);
            for (int i = 0; i < 3; ++i)
            {
                const float v = s.linearLimit.value;
                if (motions[i] == kD6Locked)
                    six->setLimit(i, 0, 0);
                else if (motions[i] == kD6Free)
                    six->setLimit(i, 1, -1);
                else
                    six->setLimit(i, -v, v);
                if (motions[i] == kD6Limited)
                    six->setBounce(i, s.linearLimit.restitution);
            }
            const JointLimitSoftDesc* angularLimits[3] = {nullptr, &s.swing1Limit, &s.swing2Limit};
            for (int i = 3; i < 6; ++i)
            {
                if (motions[i] == kD6Locked)
                    six->setLimit(i, 0, 0);
                else if (motions[i] == kD6Free)
                    six->setLimit(i, 1, -1);
                else if (i == 3)
                {
                    six->setLimit(i, s.twistLimit.low.value, s.twistLimit.high.value);
                    six->setBounce(i, std::max(s.twistLimit.low.restitution, s.twistLimit.high.restitution));
                }
                else
                {
                    six->setLimit(i, -angularLimits[i - 3]->value, angularLimits[i - 3]->value);
                    six->setBounce(i, angularLimits[i - 3]->restitution);
                }
            }
            // Drive targets in the first side's frame.
            const Vector3f targetAngles = QuaternionToEuler(s.driveOrientation);
            const float positions[6] = {s.drivePosition.x, s.drivePosition.y, s.drivePosition.z,
                                        targetAngles.x,    targetAngles.y,    targetAngles.z};
            const float velocities[6] = {s.driveLinearVelocity.x,  s.driveLinearVelocity.y,
                                         s.driveLinearVelocity.z,  s.driveAngularVelocity.x,
                                         s.driveAngularVelocity.y, s.driveAngularVelocity.z};
            for (int i = 0; i < 6; ++i)
            {
                const JointDriveDesc& drive =
                    (i >= 3 && (s.flags & kD6SlerpDrive)) ? s.slerpDrive : *drives[i];
                if (drive.driveType & kD6DrivePosition)
                {
                    six->enableSpring(i, true);
                    six->setStiffness(i, drive.spring);
                    six->setDamping(i, drive.damping);
                    six->setEquilibriumPoint(i, positions[i]);
                }
                if (drive.driveType & kD6DriveVelocity)
                {
                    six->enableMotor(i, true);
                    six->setTargetVelocity(i, velocities[i]);
                    six->setMaxMotorForce(i, std::min(drive.forceLimit, 1e30f));
                }
            }
            constraint = six;
        }
    }
    else
    {
        const btVector3 pa =
            actors[0] ? ToBt(actors[0]->getCMassLocalPose().inverse().transformPoint(d.localAnchor[0]))
                      : ToBt(d.localAnchor[0]);
        const btVector3 pb =
            actors[1] ? ToBt(actors[1]->getCMassLocalPose().inverse().transformPoint(d.localAnchor[1]))
                      : ToBt(d.localAnchor[1]);
        constraint = new DistanceConstraint(a, b, pa, pb, m_Distance);
    }
    m_Feedback = new btJointFeedback();
    constraint->setJointFeedback(m_Feedback);
    constraint->enableFeedback(true);
    m_Constraint = constraint;
    m_Scene->m_Impl->m_World->addConstraint(constraint, (d.jointFlags & kJointCollisionEnabled) == 0);
    for (Actor* actor : actors)
        if (actor && !actor->readBodyFlag(kBodyKinematic))
            actor->m_Body->activate(true);
    m_State = kJointSimulating;
    m_LastForce = Vector3f();
    m_LastTorque = Vector3f();
    return true;
}

void Joint::preStep(float dt)
{
    if (m_State != kJointSimulating || !m_Constraint)
        return;
    Actor* a = desc().actor[0];
    Actor* b = desc().actor[1];
    const auto applyPair =
        [&](const btVector3& forceOnB, const btVector3& pointB, const btVector3& pointA, bool torque)
    {
        for (int side = 0; side < 2; ++side)
        {
            Actor* actor = side ? b : a;
            if (!actor || actor->readBodyFlag(kBodyKinematic))
                continue;
            const btVector3 f = side ? forceOnB : -forceOnB;
            if (torque)
                actor->m_Body->applyTorque(f);
            else
                actor->m_Body->applyForce(f, (side ? pointB : pointA) -
                                                 actor->m_Body->getCenterOfMassPosition());
            actor->m_Body->activate(true);
        }
    };
    if (m_Type == kJointRevolute)
    {
        btHingeConstraint* hinge = static_cast<btHingeConstraint*>(m_Constraint);
        const RevoluteJointDesc& r = m_Revolute;
        const btVector3 axis = hinge->getRigidBodyA().getCenterOfMassTransform().getBasis() *
                               hinge->getAFrame().getBasis().getColumn(2);
        const float velocity = getVelocity();
        if (r.flags & kRevoluteMotorEnabled)
        {
            // Free spin: a joint already turning faster than the target is not braked.
            const bool coasting =
                r.motor.freeSpin && ((r.motor.velTarget >= 0.0f && velocity > r.motor.velTarget) ||
                                     (r.motor.velTarget < 0.0f && velocity < r.motor.velTarget));
            hinge->enableAngularMotor(!coasting, r.motor.velTarget, r.motor.maxForce * dt);
        }
        else
            hinge->enableMotor(false);
        if ((r.flags & kRevoluteSpringEnabled) && dt > 0.0f)
        {
            const float torque =
                -(r.spring.spring * (getAngle() - r.spring.targetValue) + r.spring.damper * velocity);
            applyPair(axis * torque, btVector3(0, 0, 0), btVector3(0, 0, 0), true);
        }
    }
    else if (m_Type == kJointDistance && (m_Distance.flags & kDistanceSpringEnabled) && dt > 0.0f)
    {
        DistanceConstraint* row = static_cast<DistanceConstraint*>(m_Constraint);
        btVector3 n, pa, pb;
        const float distance = row->measure(n, pa, pb);
        float excess = 0.0f;
        if ((m_Distance.flags & kDistanceMaxEnabled) && distance > m_Distance.maxDistance)
            excess = distance - m_Distance.maxDistance;
        else if ((m_Distance.flags & kDistanceMinEnabled) && distance < m_Distance.minDistance)
            excess = distance - m_Distance.minDistance;
        if (excess != 0.0f)
        {
            const btVector3 va =
                a ? a->m_Body->getVelocityInLocalPoint(pa - a->m_Body->getCenterOfMassPosition())
                  : btVector3(0, 0, 0);
            const btVector3 vb =
                b ? b->m_Body->getVelocityInLocalPoint(pb - b->m_Body->getCenterOfMassPosition())
                  : btVector3(0, 0, 0);
            const float rate = (vb - va).dot(n);
            const float force = -(m_Distance.spring.spring * excess + m_Distance.spring.damper * rate);
            applyPair(n * force, pb, pa, false);
        }
    }
}

void Joint::getActors(Actor** actor1, Actor** actor2) const
{
    if (actor1)
        *actor1 = desc().actor[0];
    if (actor2)
        *actor2 = desc().actor[1];
}

void Joint::setBreakable(float maxForce, float maxTorque)
{
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f))
    {
        KitReport(kErrorInvalidParameter, "Joint::setBreakable: limits must be above 0");
        return;
    }
    desc().maxForce = maxForce;
    desc().maxTorque = maxTorque;
}

void Joint::getBreakable(float& maxForce, float& maxTorque) const
{
    maxForce = desc().maxForce;
    maxTorque = desc().maxTorque;
}

bool Joint::loadFromDesc(const JointDesc& d)
{
    if (d.type != m_Type || !d.isValid())
    {
        KitReport(kErrorInvalidParameter, "Joint::loadFromDesc: invalid descriptor for this joint");
        return false;
    }
    for (Actor* actor : d.actor)
        if (actor && &actor->getScene() != m_Scene)
        {
            KitReport(kErrorInvalidParameter, "Joint::loadFromDesc: an actor belongs to another scene");
            return false;
        }
    if (m_Type == kJointRevolute)
        m_Revolute = static_cast<const RevoluteJointDesc&>(d);
    else if (m_Type == kJointDistance)
        m_Distance = static_cast<const DistanceJointDesc&>(d);
    else
        m_D6 = static_cast<const D6JointDesc&>(d);
    return build();
}

bool Joint::saveToDesc(JointDesc& d) const
{
    if (d.type != m_Type)
        return false;
    if (m_Type == kJointRevolute)
        static_cast<RevoluteJointDesc&>(d) = m_Revolute;
    else if (m_Type == kJointDistance)
        static_cast<DistanceJointDesc&>(d) = m_Distance;
    else
        static_cast<D6JointDesc&>(d) = m_D6;
    return true;
}

float Joint::getAngle() const
{
    if (m_Type != kJointRevolute || !m_Constraint)
        return 0.0f;
    // The turn of side 1 against side 0 about the axis, right-handed, so that its rate is
    // getVelocity.
    const btHingeConstraint* hinge = static_cast<const btHingeConstraint*>(m_Constraint);
    const btMatrix3x3 a =
        hinge->getRigidBodyA().getCenterOfMassTransform().getBasis() * hinge->getAFrame().getBasis();
    const btMatrix3x3 b =
        hinge->getRigidBodyB().getCenterOfMassTransform().getBasis() * hinge->getBFrame().getBasis();
    const btVector3 axis = a.getColumn(2), refA = a.getColumn(0), refB = b.getColumn(0);
    const float angle = std::atan2(refA.cross(refB).dot(axis), refA.dot(refB));
    return angle;
}

float Joint::getVelocity() const
{
    if (m_Type != kJointRevolute || !m_Constraint)
        return 0.0f;
    const btHingeConstraint* hinge = static_cast<const btHingeConstraint*>(m_Constraint);
    const btVector3 axis = hinge->getRigidBodyA().getCenterOfMassTransform().getBasis() *
                           hinge->getAFrame().getBasis().getColumn(2);
    return (hinge->getRigidBodyB().getAngularVelocity() - hinge->getRigidBodyA().getAngularVelocity())
        .dot(axis);
}

void Joint::setDrivePosition(const Vector3f& position)
{
    if (m_Type != kJointD6)
        return;
    m_D6.drivePosition = position;
    if (m_State == kJointSimulating)
        (void)build();
}

void Joint::setDriveOrientation(const Quaternionf& orientation)
{
    if (m_Type != kJointD6)
        return;
    m_D6.driveOrientation = orientation;
    if (m_State == kJointSimulating)
        (void)build();
}

void Joint::setDriveLinearVelocity(const Vector3f& velocity)
{
    if (m_Type != kJointD6)
        return;
    m_D6.driveLinearVelocity = velocity;
    if (m_State == kJointSimulating)
        (void)build();
}

void Joint::setDriveAngularVelocity(const Vector3f& velocity)
{
    if (m_Type != kJointD6)
        return;
    m_D6.driveAngularVelocity = velocity;
    if (m_State == kJointSimulating)
        (void)build();
}

Joint* Scene::createJoint(const JointDesc& d)
{
    if ((d.type != kJointRevolute && d.type != kJointDistance && d.type != kJointD6) || !d.isValid())
    {
        KitReport(kErrorInvalidParameter, "Scene::createJoint: invalid joint descriptor");
        return nullptr;
    }
    for (Actor* actor : d.actor)
        if (actor && &actor->getScene() != this)
        {
            KitReport(kErrorInvalidParameter, "Scene::createJoint: an actor belongs to another scene");
            return nullptr;
        }
    Joint* joint = new Joint();
    joint->m_Type = d.type;
    joint->m_Scene = this;
    joint->userData = d.userData;
    if (d.type == kJointRevolute)
        joint->m_Revolute = static_cast<const RevoluteJointDesc&>(d);
    else if (d.type == kJointDistance)
        joint->m_Distance = static_cast<const DistanceJointDesc&>(d);
    else
        joint->m_D6 = static_cast<const D6JointDesc&>(d);
    (void)joint->build();
    m_Joints.push_back(joint);
    return joint;
}

void Scene::releaseJoint(Joint& joint)
{
    auto it = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (it == m_Joints.end())
    {
        KitReport(kErrorInvalidParameter, "Scene::releaseJoint: the joint is not in this scene");
        return;
    }
    auto& breaks = m_Impl->m_PendingBreaks;
    breaks.erase(std::remove(breaks.begin(), breaks.end(), &joint), breaks.end());
    m_Joints.erase(it);
    delete &joint;
}

} // namespace PhysicsKit
