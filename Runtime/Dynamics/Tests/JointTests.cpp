// Joints: the frame and the common descriptor, each joint's settings as the kit receives them,
// the rebuilds of a live kit joint, refused descriptors and breaking.

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "testing/LogCapture.h"

#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kTwoPi = 6.2831855f;

float Radians(float degrees)
{
    return degrees * kTwoPi / 360.0f;
}

// The live kit joint's descriptor.
template <class Desc> Desc KitDescOf(const Joint& joint)
{
    Desc desc;
    EXPECT_NE(joint.GetKitJoint(), nullptr);
    if (joint.GetKitJoint() != nullptr)
        EXPECT_TRUE(joint.GetKitJoint()->saveToDesc(desc));
    return desc;
}

PhysicsKit::Actor* ActorOf(GameObject* gameObject)
{
    return gameObject->QueryComponent<Rigidbody>()->GetActor();
}
} // namespace

class JointTest : public PhysicsTest
{
protected:
    // A body with the joint at `position`, and a second body at `otherPosition` connected
    // to it when asked.
    template <class T> T* MakeJoint(const char* className, const Vector3f& position = Vector3f())
    {
        m_Own = Make("own", {"Rigidbody", className}, position);
        m_Other = Make("other", {"Rigidbody"}, Vector3f(0, 0, 2));
        return Get<T>(m_Own);
    }
    void Connect(Joint& joint)
    {
        joint.SetConnectedBody(Get<Rigidbody>(m_Other));
        joint.Create();
    }

    GameObject* m_Own = nullptr;
    GameObject* m_Other = nullptr;
};

TEST_F(JointTest, AnAddedJointHoldsItsBodyToTheWorldAndConnectingRebuildsItOnBothBodies)
{
    auto* hinge = MakeJoint<HingeJoint>("HingeJoint", Vector3f(0, 0, 0));
    auto world = KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge);
    EXPECT_EQ(world.actor[0], ActorOf(m_Own));
    EXPECT_EQ(world.actor[1], nullptr);
    EXPECT_EQ(world.maxForce, 3.4028235e38f);
    EXPECT_EQ(world.maxTorque, 3.4028235e38f);
    EXPECT_EQ(world.userData, static_cast<Object*>(hinge));

    hinge->SetBreakForce(500.0f);
    hinge->SetEnableCollision(true);
    Connect(*hinge);
    auto connected = KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge);
    EXPECT_EQ(connected.actor[0], ActorOf(m_Own));
    EXPECT_EQ(connected.actor[1], ActorOf(m_Other));
    EXPECT_EQ(connected.maxForce, 500.0f);
    EXPECT_NE(connected.jointFlags & PhysicsKit::kJointCollisionEnabled, 0u);
    // The anchor (the own origin) seen from the other body two units away along z.
    ExpectVectorNear(hinge->GetConnectedAnchor(), Vector3f(0, 0, -2));
    ExpectVectorNear(connected.localAnchor[1], Vector3f(0, 0, -2));
    EXPECT_EQ(GetDynamicsScene()->getNbJoints(), 1u);
}

TEST_F(JointTest, TheFrameFallsBackToUsableAxesAndAutoConfigureTracksTheWorldAnchor)
{
    auto* hinge = MakeJoint<HingeJoint>("HingeJoint", Vector3f(1, 2, 3));
    struct Case
    {
        Vector3f axis;
        Vector3f anchor;
        Vector3f expectedAxis;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)}, // zero axis
        {Vector3f(0, 0, 2), Vector3f(0, 0, 5), Vector3f(0, 0, 1)}, // anchor along the axis
        {Vector3f(0, 3, 0), Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, // zero anchor
        {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, // a plain frame
    };
    for (const Case& c : cases)
    {
        hinge->SetAxis(c.axis);
        hinge->SetAnchor(c.anchor);
        Vector3f anchor, axis, normal;
        hinge->CalculateWorldFrame(anchor, axis, normal);
        ExpectVectorNear(axis, c.expectedAxis);
        EXPECT_NEAR(Magnitude(normal), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(axis, normal), 0.0f, 1e-5f);
        // Without a connected body the connected anchor is the anchor's world point.
        auto desc = KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge);
        ExpectVectorNear(hinge->GetConnectedAnchor(), Vector3f(1, 2, 3) + c.anchor);
        ExpectVectorNear(desc.localAnchor[0], c.anchor);
        ExpectVectorNear(desc.localAnchor[1], Vector3f(1, 2, 3) + c.anchor);
        ExpectVectorNear(desc.localAxis[0], c.expectedAxis);
    }
}

TEST_F(JointTest, SettersWithoutAKitJointOnlyStoreAndConsistencyDropsTheOwnBody)
{
    auto* spring = MakeJoint<SpringJoint>("SpringJoint");
    m_Own->SetActive(false);
    EXPECT_EQ(spring->GetKitJoint(), nullptr);
    spring->SetAnchor(Vector3f(1, 2, 3));
    spring->SetConnectedAnchor(Vector3f(4, 5, 6));
    spring->SetAxis(Vector3f(0, 0, 1));
    ExpectVectorNear(spring->GetAnchor(), Vector3f(1, 2, 3));
    ExpectVectorNear(spring->GetConnectedAnchor(), Vector3f(4, 5, 6));
    ExpectVectorNear(spring->GetAxis(), Vector3f(0, 0, 1));
    EXPECT_EQ(spring->GetKitJoint(), nullptr);

    spring->SetConnectedBody(Get<Rigidbody>(m_Own));
    spring->CheckConsistency();
    EXPECT_EQ(spring->GetConnectedBody(), nullptr);
    spring->SetConnectedBody(Get<Rigidbody>(m_Other));
    spring->CheckConsistency();
    EXPECT_EQ(spring->GetConnectedBody(), Get<Rigidbody>(m_Other));
}

TEST_F(JointTest, AConnectedBodyOnAnInactiveObjectJoinsTheJointToTheWorld)
{
    auto* fixed = MakeJoint<FixedJoint>("FixedJoint");
    m_Other->SetActive(false);
    Connect(*fixed);
    EXPECT_EQ(KitDescOf<PhysicsKit::D6JointDesc>(*fixed).actor[1], nullptr);
}

TEST_F(JointTest, HingeLimitsMotorAndSpringReachTheKitInRadiansWithTheLowLimitFirst)
{
    auto* hinge = MakeJoint<HingeJoint>("HingeJoint");
    hinge->m_Limits.min = 100.0f;
    hinge->m_Limits.minBounce = 0.25f;
    hinge->m_Limits.max = -30.0f;
    hinge->m_Limits.maxBounce = 0.5f;
    hinge->m_Motor = {90.0f, 5.0f, 1};
    hinge->m_Spring = {10.0f, 1.0f, 45.0f};
    hinge->m_UseLimits = true;
    hinge->m_UseSpring = true;
    Connect(*hinge);
    auto desc = KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge);
    EXPECT_NEAR(desc.limit.low.value, Radians(-30), 1e-6f);
    EXPECT_EQ(desc.limit.low.restitution, 0.5f);
    EXPECT_NEAR(desc.limit.high.value, Radians(100), 1e-6f);
    EXPECT_EQ(desc.limit.high.restitution, 0.25f);
    EXPECT_EQ(desc.limit.low.hardness, 0.0f);
    EXPECT_NEAR(desc.motor.velTarget, Radians(90), 1e-6f);
    EXPECT_EQ(desc.motor.maxForce, 5.0f);
    EXPECT_TRUE(desc.motor.freeSpin);
    EXPECT_NEAR(desc.spring.targetValue, Radians(45), 1e-6f);
    EXPECT_EQ(desc.spring.spring, 10.0f);
    EXPECT_EQ(desc.flags, PhysicsKit::kRevoluteLimitEnabled | PhysicsKit::kRevoluteSpringEnabled);

    hinge->m_UseLimits = hinge->m_UseSpring = false;
    hinge->Create();
    EXPECT_EQ(KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge).flags, 0u);
}

TEST_F(JointTest, HingeLimitsBeyondAWholeTurnAreClampedForTheKitWithAnError)
{
    auto* hinge = MakeJoint<HingeJoint>("HingeJoint");
    hinge->m_Limits.min = -400.0f;
    hinge->m_Limits.max = 20.0f;
    LogCapture log;
    hinge->Create();
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.ContainsText(
        "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees."));
    EXPECT_NEAR(KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge).limit.low.value, -kTwoPi, 1e-5f);
    EXPECT_EQ(hinge->m_Limits.min, -400.0f);
}

TEST_F(JointTest, SpringDistancesAreOrderedAndAFreshSpringHasItsDefaults)
{
    auto* spring = MakeJoint<SpringJoint>("SpringJoint");
    EXPECT_EQ(spring->m_MinDistance, 0.0f);
    EXPECT_EQ(spring->m_MaxDistance, 0.5f);
    EXPECT_EQ(spring->m_Spring, 2.0f);
    EXPECT_EQ(spring->m_Damper, 0.2f);
    spring->m_MinDistance = 3.0f;
    spring->m_MaxDistance = 1.0f;
    Connect(*spring);
    auto desc = KitDescOf<PhysicsKit::DistanceJointDesc>(*spring);
    EXPECT_EQ(desc.minDistance, 1.0f);
    EXPECT_EQ(desc.maxDistance, 3.0f);
    EXPECT_EQ(desc.spring.spring, 2.0f);
    EXPECT_EQ(desc.flags, PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled |
                              PhysicsKit::kDistanceSpringEnabled);
}

TEST_F(JointTest, AFixedJointStaysLockedThroughFrameUpdatesAndTheCollisionSwitch)
{
    auto* fixed = MakeJoint<FixedJoint>("FixedJoint");
    Connect(*fixed);
    fixed->SetAnchor(Vector3f(0, 1, 0));
    fixed->SetEnableCollision(true);
    auto desc = KitDescOf<PhysicsKit::D6JointDesc>(*fixed);
    for (int motion :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion, desc.twistMotion})
        EXPECT_EQ(motion, PhysicsKit::kD6Locked);
    ExpectVectorNear(desc.localAnchor[0], Vector3f(0, 1, 0));
    EXPECT_NE(desc.jointFlags & PhysicsKit::kJointCollisionEnabled, 0u);
    EXPECT_TRUE(fixed->GetEnableCollision());
}

TEST_F(JointTest, CharacterLimitsAreClampedSwappedAndLimitedForTheKit)
{
    auto* character = MakeJoint<CharacterJoint>("CharacterJoint");
    EXPECT_EQ(character->m_LowTwistLimit.limit, -20.0f);
    EXPECT_EQ(character->m_HighTwistLimit.limit, 70.0f);
    EXPECT_EQ(character->m_Swing1Limit.limit, 40.0f);
    EXPECT_EQ(character->m_Swing2Limit.limit, 0.0f);
    EXPECT_EQ(character->GetRotationDriveType(), 0);
    EXPECT_EQ(character->GetDriveSpring(), 50.0f);
    EXPECT_EQ(character->GetDriveDamping(), 5.0f);
    EXPECT_EQ(character->GetDriveForceLimit(), 20.0f);

    character->m_LowTwistLimit = {-250.0f, 0, 0, 0};
    character->m_Swing1Limit = {-10.0f, 0, 0, 0};
    character->CheckConsistency();
    EXPECT_EQ(character->m_LowTwistLimit.limit, -180.0f);
    EXPECT_EQ(character->m_Swing1Limit.limit, 0.0f);

    character->m_LowTwistLimit = {60.0f, 0.1f, 1.0f, 2.0f};
    character->m_HighTwistLimit = {-30.0f, 0.2f, 3.0f, 4.0f};
    Connect(*character);
    auto desc = KitDescOf<PhysicsKit::D6JointDesc>(*character);
    EXPECT_NEAR(desc.twistLimit.low.value, Radians(-30), 1e-6f);
    EXPECT_EQ(desc.twistLimit.low.restitution, 0.2f);
    EXPECT_EQ(desc.twistLimit.low.damping, 4.0f);
    EXPECT_NEAR(desc.twistLimit.high.value, Radians(60), 1e-6f);
    EXPECT_EQ(desc.twistLimit.high.spring, 1.0f);
    EXPECT_EQ(desc.xMotion, PhysicsKit::kD6Locked);
    EXPECT_EQ(desc.twistMotion, PhysicsKit::kD6Limited);
    EXPECT_EQ(desc.swing2Motion, PhysicsKit::kD6Limited);
    EXPECT_EQ(desc.flags, PhysicsKit::kD6SlerpDrive);
    EXPECT_EQ(desc.slerpDrive.driveType, 0u);
    EXPECT_EQ(desc.slerpDrive.forceLimit, 20.0f);

    // A swing axis along the axis still gives a normal perpendicular to it.
    character->SetSwingAxis(Vector3f(2, 0, 0));
    auto parallel = KitDescOf<PhysicsKit::D6JointDesc>(*character);
    EXPECT_NEAR(Dot(parallel.localAxis[0], parallel.localNormal[0]), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(parallel.localNormal[0]), 1.0f, 1e-5f);
    EXPECT_EQ(parallel.twistMotion, PhysicsKit::kD6Limited);
}

TEST_F(JointTest, AFreshConfigurableJointSendsFreeMotionsAndIdleDrives)
{
    auto* configurable = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    auto desc = KitDescOf<PhysicsKit::D6JointDesc>(*configurable);
    for (int motion :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion, desc.twistMotion})
        EXPECT_EQ(motion, PhysicsKit::kD6Free);
    for (const auto& drive :
         {desc.xDrive, desc.yDrive, desc.zDrive, desc.swingDrive, desc.twistDrive, desc.slerpDrive})
    {
        EXPECT_EQ(drive.driveType, 0u);
        EXPECT_EQ(drive.forceLimit, 3.4028235e38f);
    }
    EXPECT_EQ(desc.twistLimit.high.value, 0.0f);
    EXPECT_NEAR(desc.projectionAngle, 0.0872665f, 1e-7f);
    EXPECT_EQ(desc.flags, 0u);
}

TEST_F(JointTest, ASlerpDriveWithALockedAngularMotionIsRefusedAndLeavesNoKitJoint)
{
    auto* configurable = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    configurable->m_RotationDriveMode = 1;
    configurable->m_AngularXMotion = 0;
    m_Own->SetActive(false);
    LogCapture log;
    m_Own->SetActive(true);
    EXPECT_EQ(configurable->GetKitJoint(), nullptr);
    EXPECT_TRUE(log.ContainsText("invalid joint descriptor"));
    // Setters then only store.
    configurable->SetAnchor(Vector3f(0, 3, 0));
    ExpectVectorNear(configurable->GetAnchor(), Vector3f(0, 3, 0));

    configurable->m_AngularXMotion = 2;
    configurable->Create();
    EXPECT_EQ(KitDescOf<PhysicsKit::D6JointDesc>(*configurable).flags, PhysicsKit::kD6SlerpDrive);
}

TEST_F(JointTest, SwappedBodiesPutTheOwnBodyOnTheSecondSideThroughRebuildsAndFrameUpdates)
{
    auto* configurable = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    configurable->m_SwapBodies = true;
    configurable->SetAutoConfigureConnectedAnchor(false);
    configurable->SetAnchor(Vector3f(0, 1, 0));
    configurable->SetConnectedAnchor(Vector3f(0, 0, 1));
    Connect(*configurable);
    const auto expectSides = [&](const Vector3f& ownAnchor)
    {
        auto desc = KitDescOf<PhysicsKit::D6JointDesc>(*configurable);
        EXPECT_EQ(desc.actor[0], ActorOf(m_Other));
        EXPECT_EQ(desc.actor[1], ActorOf(m_Own));
        ExpectVectorNear(desc.localAnchor[1], ownAnchor);
        ExpectVectorNear(desc.localAnchor[0], Vector3f(0, 0, 1));
        ExpectVectorNear(desc.localAxis[1], Vector3f(1, 0, 0));
    };
    expectSides(Vector3f(0, 1, 0));
    configurable->Create();
    expectSides(Vector3f(0, 1, 0));
    configurable->SetAnchor(Vector3f(0, 2, 0));
    expectSides(Vector3f(0, 2, 0));
}

TEST_F(JointTest, AFrameConfiguredInWorldSpaceDoesNotTurnWithTheObject)
{
    auto* configurable = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    // A quarter turn about y takes local x to world -z.
    TransformOf(m_Own).SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    for (bool worldSpace : {false, true})
    {
        configurable->m_ConfiguredInWorldSpace = worldSpace;
        configurable->ReleaseKitJoint();
        configurable->Create();
        auto desc = KitDescOf<PhysicsKit::D6JointDesc>(*configurable);
        // The world side holds the world axis.
        ExpectVectorNear(desc.localAxis[1], worldSpace ? Vector3f(1, 0, 0) : Vector3f(0, 0, -1));
    }
}

TEST_F(JointTest, ABrokenJointIsReleasedByTheKitAndItsComponentDestroyed)
{
    auto* fixed = MakeJoint<FixedJoint>("FixedJoint", Vector3f(0, 5, 0));
    const int32_t id = fixed->GetInstanceID();
    fixed->SetBreakForce(0.001f);
    fixed->Create();
    ASSERT_NE(fixed->GetKitJoint(), nullptr);
    Step(3);
    EXPECT_EQ(PPtrToObject(id), nullptr);
    EXPECT_EQ(GetDynamicsScene()->getNbJoints(), 0u);
}

TEST_F(JointTest, AJointWhoseBodyWasReleasedGetsAFreshKitJointOnItsNextCreate)
{
    auto* hinge = MakeJoint<HingeJoint>("HingeJoint");
    Connect(*hinge);
    // Moving the other body between scenes unbinds the kit joint from it.
    Get<Rigidbody>(m_Other)->ReleaseActor(false);
    Get<Rigidbody>(m_Other)->CreateActor(true);
    ASSERT_NE(hinge->GetKitJoint()->getState(), PhysicsKit::kJointSimulating);
    hinge->Create();
    EXPECT_EQ(hinge->GetKitJoint()->getState(), PhysicsKit::kJointSimulating);
    EXPECT_EQ(KitDescOf<PhysicsKit::RevoluteJointDesc>(*hinge).actor[1], ActorOf(m_Other));
    EXPECT_EQ(GetDynamicsScene()->getNbJoints(), 1u);
}
} // namespace Zemra
