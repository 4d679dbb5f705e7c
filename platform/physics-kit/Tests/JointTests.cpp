// Joints: revolute limits, motor and spring; distance limits and spring; six-degree
// motions, limits and drives; descriptor rules.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <cmath>
#include <utility>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
RevoluteJointDesc HingeToWorld(Actor* body, const Vector3f& anchor, const Vector3f& axis)
{
    RevoluteJointDesc desc;
    desc.actor[0] = body;
    desc.setGlobalAnchor(anchor);
    desc.setGlobalAxis(axis);
    return desc;
}
} // namespace

TEST_F(KitFixture, JointDescriptorRules)
{
    Actor* a = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Actor* ground = CreateStaticBox(Vector3f(0, -5, 0), Vector3f(1, 1, 1));
    RevoluteJointDesc worldOnly;
    EXPECT_FALSE(worldOnly.isValid()) << "not both sides the world";
    RevoluteJointDesc staticSide = HingeToWorld(a, Vector3f(), Vector3f(0, 0, 1));
    staticSide.actor[1] = ground;
    EXPECT_FALSE(staticSide.isValid()) << "present actors are dynamic";
    RevoluteJointDesc badAxis = HingeToWorld(a, Vector3f(), Vector3f(0, 0, 1));
    badAxis.localAxis[0] = Vector3f(0, 0, 2);
    EXPECT_FALSE(badAxis.isValid());
    RevoluteJointDesc badLimit = HingeToWorld(a, Vector3f(), Vector3f(0, 0, 1));
    badLimit.limit.low.restitution = 1.5f;
    EXPECT_FALSE(badLimit.isValid());
    RevoluteJointDesc zeroForce = HingeToWorld(a, Vector3f(), Vector3f(0, 0, 1));
    zeroForce.maxForce = 0.0f;
    EXPECT_FALSE(zeroForce.isValid());
    DistanceJointDesc distance;
    distance.actor[0] = a;
    distance.flags = kDistanceMinEnabled | kDistanceMaxEnabled;
    distance.minDistance = 3.0f;
    distance.maxDistance = 1.0f;
    EXPECT_FALSE(distance.isValid());
    D6JointDesc slerpLocked;
    slerpLocked.actor[0] = a;
    slerpLocked.flags = kD6SlerpDrive;
    slerpLocked.twistMotion = kD6Locked;
    EXPECT_FALSE(slerpLocked.isValid());
    D6JointDesc wideSwing;
    wideSwing.actor[0] = a;
    wideSwing.swing1Motion = kD6Limited;
    wideSwing.swing1Limit.value = 2.0f; // above pi/2 while swing 2 is free
    EXPECT_FALSE(wideSwing.isValid());
    EXPECT_EQ(m_Scene->createJoint(slerpLocked), nullptr);
    EXPECT_TRUE(m_Output.contains("invalid joint descriptor"));
    EXPECT_EQ(m_Scene->getNbJoints(), 0u);
}

TEST_F(KitFixture, JointsRefuseActorsOfAnotherSceneAndBreakLimitsOfNoSize)
{
    SceneDesc otherDesc;
    otherDesc.flags = 0x40;
    Scene* other = m_SDK->createScene(otherDesc);
    ASSERT_NE(other, nullptr);
    Actor* here = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    BoxShapeDesc box;
    box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    BodyDesc body;
    ActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&box);
    Actor* there = other->createActor(desc);
    ASSERT_NE(there, nullptr);

    // A hinge of the other scene's actor to the world.
    const RevoluteJointDesc across = HingeToWorld(there, Vector3f(), Vector3f(0, 0, 1));
    ASSERT_TRUE(across.isValid());
    EXPECT_EQ(m_Scene->createJoint(across), nullptr);
    EXPECT_TRUE(m_Output.contains("Scene::createJoint: an actor belongs to another scene"));
    Joint* joint = m_Scene->createJoint(HingeToWorld(here, Vector3f(), Vector3f(0, 0, 1)));
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->loadFromDesc(across));
    EXPECT_TRUE(m_Output.contains("Joint::loadFromDesc: an actor belongs to another scene"));
    EXPECT_EQ(m_Scene->getNbJoints(), 1u);

    float maxForce = 0, maxTorque = 0;
    joint->getBreakable(maxForce, maxTorque);
    for (const auto& [force, torque] :
         {std::pair{100.0f, 0.0f}, std::pair{0.0f, 100.0f}, std::pair{-1.0f, 5.0f}})
    {
        joint->setBreakable(force, torque);
        float keptForce = 0, keptTorque = 0;
        joint->getBreakable(keptForce, keptTorque);
        EXPECT_EQ(keptForce, maxForce) << force << " " << torque;
        EXPECT_EQ(keptTorque, maxTorque) << force << " " << torque;
    }
    EXPECT_TRUE(m_Output.contains("limits must be above 0"));
    m_SDK->releaseScene(*other);
}

TEST_F(KitFixture, RevoluteLimitKeepsThePendulumInside)
{
    // Two pendulums swinging opposite ways against asymmetric limits.
    for (float side : {1.0f, -1.0f})
    {
        Actor* bob = CreateDynamicBox(Vector3f(side, 0, 0), Vector3f(0.2f, 0.2f, 0.2f));
        RevoluteJointDesc desc = HingeToWorld(bob, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
        desc.flags = kRevoluteLimitEnabled;
        desc.limit.low.value = -0.1f;
        desc.limit.high.value = 0.6f;
        Joint* joint = m_Scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->getState(), kJointSimulating);
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 100; ++i)
        {
            Step();
            lowest = std::min(lowest, joint->getAngle());
            highest = std::max(highest, joint->getAngle());
        }
        EXPECT_GT(lowest, -0.2f);
        EXPECT_LT(highest, 0.7f);
        const float rest = joint->getAngle();
        EXPECT_TRUE(std::fabs(rest - 0.6f) < 0.08f || std::fabs(rest + 0.1f) < 0.08f) << rest;
        EXPECT_NEAR(Magnitude(bob->getGlobalPosition()), 1.0f, 0.02f) << "the anchor holds";
        m_Scene->releaseJoint(*joint);
        m_Scene->releaseActor(*bob);
    }
}

TEST_F(KitFixture, RevoluteMotorAndSpring)
{
    m_Scene->setGravity(Vector3f());
    Actor* wheel = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.1f));
    wheel->setAngularDamping(0.0f);
    RevoluteJointDesc motor = HingeToWorld(wheel, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    motor.flags = kRevoluteMotorEnabled;
    motor.motor.velTarget = 2.0f;
    motor.motor.maxForce = 100.0f;
    Joint* joint = m_Scene->createJoint(motor);
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_NEAR(std::fabs(joint->getVelocity()), 2.0f, 0.05f);

    Actor* door = CreateDynamicBox(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.1f));
    door->setAngularDamping(0.0f);
    RevoluteJointDesc spring = HingeToWorld(door, Vector3f(5, 0, 0), Vector3f(0, 0, 1));
    spring.flags = kRevoluteSpringEnabled;
    spring.spring.spring = 5.0f;
    spring.spring.damper = 1.0f;
    spring.spring.targetValue = 0.5f;
    Joint* springJoint = m_Scene->createJoint(spring);
    for (int i = 0; i < 400; ++i)
        Step();
    EXPECT_NEAR(std::fabs(springJoint->getAngle()), 0.5f, 0.05f) << "the spring settles at its target";

    // Read back, change and apply the whole descriptor.
    RevoluteJointDesc read;
    ASSERT_TRUE(springJoint->saveToDesc(read));
    EXPECT_FLOAT_EQ(read.spring.targetValue, 0.5f);
    read.spring.targetValue = 0.0f;
    EXPECT_TRUE(springJoint->loadFromDesc(read));
    for (int i = 0; i < 400; ++i)
        Step();
    EXPECT_NEAR(springJoint->getAngle(), 0.0f, 0.05f);
    DistanceJointDesc other;
    EXPECT_FALSE(springJoint->saveToDesc(other)) << "another kind is not filled";
}

TEST_F(KitFixture, DistanceJointKeepsItsRange)
{
    Actor* hanging = CreateDynamicSphere(Vector3f(0, -1, 0), 0.2f);
    DistanceJointDesc rope;
    rope.actor[0] = hanging;
    rope.localAnchor[1] = Vector3f(0, 0, 0); // world point
    rope.maxDistance = 2.0f;
    rope.flags = kDistanceMaxEnabled;
    Joint* joint = m_Scene->createJoint(rope);
    ASSERT_NE(joint, nullptr);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_NEAR(Magnitude(hanging->getGlobalPosition()), 2.0f, 0.05f) << "falls until the maximum holds it";

    // Minimum distance pushes apart.
    m_Scene->setGravity(Vector3f());
    Actor* close = CreateDynamicSphere(Vector3f(10.5f, 0, 0), 0.2f);
    DistanceJointDesc strut;
    strut.actor[0] = close;
    strut.localAnchor[1] = Vector3f(10, 0, 0);
    strut.minDistance = 1.5f;
    strut.flags = kDistanceMinEnabled;
    ASSERT_NE(m_Scene->createJoint(strut), nullptr);
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_GE(close->getGlobalPosition().x - 10.0f, 1.45f);
    EXPECT_GT(joint->getLastForce().y, 0.0f) << "the rope held the body up";
}

TEST_F(KitFixture, DistanceJointSpringIsSoft)
{
    Actor* hanging = CreateDynamicSphere(Vector3f(0, -1, 0), 0.2f, 10.0f);
    DistanceJointDesc rope;
    rope.actor[0] = hanging;
    rope.maxDistance = 1.0f;
    rope.spring.spring = 200.0f;
    rope.spring.damper = 20.0f;
    rope.flags = kDistanceMaxEnabled | kDistanceSpringEnabled;
    ASSERT_NE(m_Scene->createJoint(rope), nullptr);
    for (int i = 0; i < 300; ++i)
        Step();
    const float stretch = Magnitude(hanging->getGlobalPosition()) - 1.0f;
    EXPECT_NEAR(stretch, hanging->getMass() * 9.81f / 200.0f, 0.02f) << "the spring stretches by m g / k";
}

TEST_F(KitFixture, SixDegreeMotionsLimitsAndDrives)
{
    m_Scene->setGravity(Vector3f(0, -9.81f, 0));
    // Fixed: all six locked.
    Actor* glued = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    D6JointDesc fixed;
    fixed.actor[0] = glued;
    fixed.xMotion = fixed.yMotion = fixed.zMotion = kD6Locked;
    fixed.swing1Motion = fixed.swing2Motion = fixed.twistMotion = kD6Locked;
    fixed.setGlobalAnchor(Vector3f(0, 0.5f, 0));
    ASSERT_NE(m_Scene->createJoint(fixed), nullptr);

    // A slider along world X: y and z locked, x free, rotations locked; it slides under a
    // tilted gravity only along x.
    Actor* slider = CreateDynamicBox(Vector3f(5, 0, 0), Vector3f(0.2f, 0.2f, 0.2f));
    D6JointDesc rail = fixed;
    rail.actor[0] = slider;
    rail.setGlobalAnchor(Vector3f(5, 0, 0));
    rail.setGlobalAxis(Vector3f(1, 0, 0));
    rail.xMotion = kD6Free;
    Joint* railJoint = m_Scene->createJoint(rail);
    ASSERT_NE(railJoint, nullptr);
    slider->setLinearVelocity(Vector3f(1, 0, 1));

    // A position drive along x towards 1 metre.
    Actor* driven = CreateDynamicBox(Vector3f(10, 0, 0), Vector3f(0.2f, 0.2f, 0.2f));
    D6JointDesc drive = rail;
    drive.actor[0] = driven;
    drive.setGlobalAnchor(Vector3f(10, 0, 0));
    drive.xDrive.driveType = kD6DrivePosition;
    drive.xDrive.spring = 50.0f;
    drive.xDrive.damping = 5.0f;
    drive.drivePosition = Vector3f(1, 0, 0);
    Joint* driveJoint = m_Scene->createJoint(drive);
    ASSERT_NE(driveJoint, nullptr);

    for (int i = 0; i < 200; ++i)
        Step();
    EXPECT_NEAR(glued->getGlobalPosition().y, 0.0f, 0.01f);
    EXPECT_NEAR(slider->getGlobalPosition().y, 0.0f, 0.01f);
    EXPECT_NEAR(slider->getGlobalPosition().z, 0.0f, 0.01f);
    EXPECT_GT(slider->getGlobalPosition().x, 6.0f);
    EXPECT_NEAR(std::fabs(driven->getGlobalPosition().x - 10.0f), 1.0f, 0.05f);

    D6JointDesc read;
    ASSERT_TRUE(driveJoint->saveToDesc(read));
    EXPECT_EQ(read.xMotion, kD6Free);
    EXPECT_EQ(read.yMotion, kD6Locked);
    driveJoint->setDrivePosition(Vector3f(0, 0, 0));
    for (int i = 0; i < 200; ++i)
        Step();
    EXPECT_NEAR(driven->getGlobalPosition().x, 10.0f, 0.05f);
}

TEST_F(KitFixture, ReleasingAnActorUnbindsItsJoints)
{
    Actor* a = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Actor* b = CreateDynamicBox(Vector3f(2, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    RevoluteJointDesc desc;
    desc.actor[0] = a;
    desc.actor[1] = b;
    desc.setGlobalAnchor(Vector3f(1, 0, 0));
    desc.setGlobalAxis(Vector3f(0, 0, 1));
    desc.jointFlags |= kJointCollisionEnabled;
    Joint* joint = m_Scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    Actor* first = nullptr;
    Actor* second = nullptr;
    joint->getActors(&first, &second);
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
    m_Scene->releaseActor(*b);
    EXPECT_EQ(joint->getState(), kJointUnbound);
    EXPECT_EQ(m_Scene->getNbJoints(), 1u) << "the handle stays valid until released";
    Step();
    m_Scene->releaseJoint(*joint);
    EXPECT_EQ(m_Scene->getNbJoints(), 0u);
}
