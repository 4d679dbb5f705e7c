#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectBytes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

namespace
{
using Zemra::GameObject;
using Zemra::Joint2D;

constexpr float kPi = 3.14159265f;

class Joint2DTest : public Physics2DTest
{
protected:
    // A game object with a body (kinematic when asked, without gravity when asked) at the
    // position.
    GameObject* NewBody(const char* name, const Vector3f& position, bool kinematic = false,
                        bool gravity = true)
    {
        GameObject* go = NewObject(name, {"Rigidbody2D"}, position);
        Body(go)->SetIsKinematic(kinematic);
        if (!gravity)
            Body(go)->SetGravityScale(0);
        return go;
    }
    // The joint class added to `owner`, connected to `other`'s body (the ground without one).
    template <class T> T* AddJoint(GameObject* owner, GameObject* other, void (*configure)(T&) = nullptr)
    {
        std::string error;
        auto* joint = static_cast<T*>(Zemra::AddComponentByName(*owner, T::GetClassStringStatic(), error));
        EXPECT_NE(joint, nullptr) << error;
        if (configure != nullptr)
            configure(*joint);
        joint->SetConnectedRigidbody(other != nullptr ? Body(other)->GetInstanceID() : 0);
        // Made as if loaded so: the joint made when the component was added is forgotten.
        joint->Recreate(true);
        return joint;
    }
    static b2Body* LibraryBody(GameObject* go) { return Body(go)->GetBody(); }
    static float Degrees(float radians) { return radians * 180.0f / kPi; }
};

template <class T> void PutJointBytes(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    ASSERT_LE(offset + sizeof(T), bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <class T> T JointBytesAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// ---- Stored form and loading ---------------------------------------------------------------

TEST_F(Joint2DTest, StoredFormPadsTheFlagsAndLoadingClampsEveryValue)
{
    GameObject* go = NewObject("Hinge", {"HingeJoint2D"});
    auto* hinge = go->QueryComponent<Zemra::HingeJoint2D>();
    hinge->SetCollideConnected(true);
    hinge->SetAnchor(Vector2f(1.5f, -2));
    hinge->SetConnectedRigidbody(Body(go)->GetInstanceID());
    hinge->m_UseLimits = true;
    hinge->m_AngleLimits.m_UpperAngle = 45;
    // Behaviour part (12 bytes), collide flag and padding, the reference, two anchors, then
    // the hinge's flags (each padded) and records.
    std::vector<uint8_t> bytes = WriteObjectBytes(*hinge);
    ASSERT_EQ(bytes.size(), 12u + 4 + 8 + 16 + 4 + 8 + 4 + 8);
    EXPECT_EQ(JointBytesAt<uint8_t>(bytes, 12), 1);
    EXPECT_EQ(JointBytesAt<int32_t>(bytes, 16), Body(go)->GetInstanceID());
    EXPECT_EQ(JointBytesAt<float>(bytes, 24), 1.5f);
    EXPECT_EQ(JointBytesAt<float>(bytes, 28), -2.0f);
    EXPECT_EQ(JointBytesAt<float>(bytes, 48), 10000.0f);
    EXPECT_EQ(JointBytesAt<uint8_t>(bytes, 52), 1);
    EXPECT_EQ(JointBytesAt<float>(bytes, 60), 45.0f);

    // Loaded values out of range: anchors that are no number become (0, 0), the rest clamps.
    PutJointBytes(bytes, 24, NAN);
    PutJointBytes(bytes, 36, INFINITY);
    PutJointBytes(bytes, 44, -2e6f);
    PutJointBytes(bytes, 48, -5.0f);
    PutJointBytes(bytes, 56, 3e6f);
    ReadObjectBytes(*hinge, bytes);
    hinge->CheckConsistency();
    EXPECT_EQ(hinge->GetAnchor(), Vector2f(0, 0));
    EXPECT_EQ(hinge->GetConnectedAnchor(), Vector2f(0, 0));
    EXPECT_EQ(hinge->m_Motor.m_MotorSpeed, -1e6f);
    EXPECT_EQ(hinge->m_Motor.m_MaximumMotorForce, 0.0f);
    EXPECT_EQ(hinge->m_AngleLimits.m_LowerAngle, 1e6f);
    EXPECT_TRUE(hinge->GetCollideConnected());

    auto* distance = NewObject("Distance", {"DistanceJoint2D"})->QueryComponent<Zemra::DistanceJoint2D>();
    distance->m_Distance = 0;
    distance->CheckConsistency();
    EXPECT_EQ(distance->m_Distance, 0.005f);

    auto* spring = NewObject("Spring", {"SpringJoint2D"})->QueryComponent<Zemra::SpringJoint2D>();
    spring->m_DampingRatio = 2;
    spring->m_Frequency = NAN;
    spring->m_Distance = 5e6f;
    spring->CheckConsistency();
    EXPECT_EQ(spring->m_DampingRatio, 1.0f);
    EXPECT_EQ(spring->m_Frequency, 0.0f);
    EXPECT_EQ(spring->m_Distance, 1e6f);

    auto* slider = NewObject("Slider", {"SliderJoint2D"})->QueryComponent<Zemra::SliderJoint2D>();
    slider->m_TranslationLimits = {3, -1};
    slider->m_Angle = -7e6f;
    slider->CheckConsistency();
    EXPECT_EQ(slider->m_TranslationLimits.m_UpperTranslation, 3.0f) << "raised to the lower limit";
    EXPECT_EQ(slider->m_Angle, -1e6f);

    auto* wheel = NewObject("Wheel", {"WheelJoint2D"})->QueryComponent<Zemra::WheelJoint2D>();
    EXPECT_EQ(wheel->m_Suspension.m_Angle, 90.0f) << "a new wheel has its reset values";
    wheel->m_Suspension.m_DampingRatio = -1;
    wheel->m_Motor.m_MaximumMotorForce = 2e6f;
    wheel->CheckConsistency();
    EXPECT_EQ(wheel->m_Suspension.m_DampingRatio, 0.0f);
    EXPECT_EQ(wheel->m_Motor.m_MaximumMotorForce, 1e6f);
}

// ---- Life of the library joint -------------------------------------------------------------

TEST_F(Joint2DTest, AJointFollowsItsComponentAndHoldsItsBodyToTheGround)
{
    GameObject* weight = NewBody("Weight", Vector3f(2, 5, 0));
    auto* hinge = AddJoint<Zemra::HingeJoint2D>(weight, nullptr);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_EQ(hinge->GetJoint()->GetBodyB(), Zemra::GetGroundBody2D());
    EXPECT_EQ(reinterpret_cast<Joint2D*>(hinge->GetJoint()->GetUserData().pointer), hinge);
    // Anchored at the body's origin and at the world's origin: the weight is pulled there and
    // then stays under gravity.
    Step(100);
    EXPECT_NEAR(T(weight)->GetPosition().x, 0, 0.05f);
    EXPECT_NEAR(T(weight)->GetPosition().y, 0, 0.05f);

    hinge->SetEnabled(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    // Stored without a joint to remake; the joint takes it when it comes back.
    hinge->SetConnectedAnchor(Vector2f(0, 3));
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    hinge->SetEnabled(true);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetLocalAnchorB().y, 3);
    hinge->SetConnectedAnchor(Vector2f(0, 4));
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetLocalAnchorB().y, 4);

    weight->SetActive(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_EQ(Zemra::GetPhysics2DWorld()->GetJointCount(), 0);
    weight->SetActive(true);
    EXPECT_NE(hinge->GetJoint(), nullptr);
    Zemra::DestroyObjectHighLevel(hinge, true);
    EXPECT_EQ(Zemra::GetPhysics2DWorld()->GetJointCount(), 0);
}

TEST_F(Joint2DTest, TheOtherBodyGoingAwayTakesTheJointWithItAndAScaledAnchorMovesIt)
{
    GameObject* a = NewBody("A", Vector3f(0, 0, 0));
    GameObject* b = NewBody("B", Vector3f(3, 0, 0));
    T(b)->SetLocalScale(Vector3f(2, -3, 1));
    auto* distance = AddJoint<Zemra::DistanceJoint2D>(a, b);
    distance->SetAnchor(Vector2f(1, 1));
    T(a)->SetLocalScale(Vector3f(3, 1, 1));
    distance->SetConnectedAnchor(Vector2f(1, 1));
    ASSERT_NE(distance->GetJoint(), nullptr);
    auto* library = static_cast<b2DistanceJoint*>(distance->GetJoint());
    // A scale change remade the joint: the anchors carry both bodies' lossy scales.
    EXPECT_EQ(library->GetLocalAnchorA(), b2Vec2(3, 1));
    EXPECT_EQ(library->GetLocalAnchorB(), b2Vec2(2, -3));

    Zemra::DestroyObjectHighLevel(b, true);
    EXPECT_EQ(distance->GetJoint(), nullptr);
    EXPECT_EQ(Zemra::GetPhysics2DWorld()->GetJointCount(), 0);
    // The connected body is gone for good: no joint, and none to the ground instead.
    distance->Recreate(false);
    EXPECT_EQ(distance->GetJoint(), nullptr);
    Step(2);
}

TEST_F(Joint2DTest, AJointToItsOwnBodyWarnsAndMakesNothingAndMakingOneWakesBothBodies)
{
    GameObject* go = NewBody("Loop", Vector3f(0, 0, 0));
    {
        LogCapture log;
        auto* hinge = AddJoint<Zemra::HingeJoint2D>(go, go);
        EXPECT_EQ(hinge->GetJoint(), nullptr);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_TRUE(
            log.Contains(LogModeWarning, "Cannot create 2D joint on 'Loop' as it connects to itself."));
        EXPECT_EQ(log.Entries()[0].instanceId, hinge->GetInstanceID());
        Zemra::DestroyObjectHighLevel(hinge, true);
    }

    GameObject* other = NewBody("Other", Vector3f(2, 0, 0));
    auto* spring = AddJoint<Zemra::SpringJoint2D>(go, other);
    LibraryBody(go)->SetAwake(false);
    LibraryBody(other)->SetAwake(false);
    spring->Recreate(false);
    EXPECT_TRUE(LibraryBody(go)->IsAwake());
    EXPECT_TRUE(LibraryBody(other)->IsAwake());
}

// ---- The family ----------------------------------------------------------------------------

TEST_F(Joint2DTest, HingeLimitsCountFromTheCreationPoseEitherWayRound)
{
    const std::pair<float, float> limits[] = {{-30, 30}, {30, -30}};
    for (const auto& [lower, upper] : limits)
    {
        GameObject* base = NewBody("Base", Vector3f(0, 0, 0), true);
        GameObject* arm = NewBody("Arm", Vector3f(0, 0, 0), false, false);
        T(arm)->SetRotation(Quaternionf(0, 0, std::sin(5 * kPi / 180), std::cos(5 * kPi / 180)));
        static float s_Lower, s_Upper;
        s_Lower = lower;
        s_Upper = upper;
        // The motor drives the arm against the upper limit, then (reversed) the lower one.
        auto* hinge = AddJoint<Zemra::HingeJoint2D>(base, arm,
                                                    [](Zemra::HingeJoint2D& h)
                                                    {
                                                        h.m_UseLimits = true;
                                                        h.m_AngleLimits = {s_Lower, s_Upper};
                                                        h.m_UseMotor = true;
                                                        h.m_Motor = {180, 1000};
                                                    });
        ASSERT_NE(hinge->GetJoint(), nullptr);
        Step(60);
        EXPECT_NEAR(Degrees(LibraryBody(arm)->GetAngle()), 40, 0.5f) << lower << ", " << upper;
        hinge->m_Motor.m_MotorSpeed = -180;
        hinge->Recreate(false);
        Step(60);
        EXPECT_NEAR(Degrees(LibraryBody(arm)->GetAngle()), -20, 0.5f) << "the kept zero angle: 10 degrees";

        // Disabled and enabled again: the same zero. Destroyed and made anew: the current pose.
        hinge->SetEnabled(false);
        hinge->SetEnabled(true);
        EXPECT_NEAR(Degrees(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle()), 10,
                    0.01f);
        Zemra::DestroyObjectHighLevel(hinge, true);
        hinge = AddJoint<Zemra::HingeJoint2D>(base, arm);
        EXPECT_NEAR(Degrees(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle()), -20,
                    0.5f);
        EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetJointAngle(), 0, 1e-5f);
        Zemra::DestroyObjectHighLevel(base, true);
        Zemra::DestroyObjectHighLevel(arm, true);
    }
}

TEST_F(Joint2DTest, ASliderMovesAlongItsAngleInTheFirstBodysFrame)
{
    // The base is turned 90 degrees: an angle of 0 slides along world y, 90 along world -x.
    struct Case
    {
        float angle;
        Vector2f direction;
    };
    const Case cases[] = {{0, {0, 1}}, {90, {-1, 0}}};
    for (const Case& c : cases)
    {
        GameObject* base = NewBody("Base", Vector3f(0, 0, 0), true);
        T(base)->SetRotation(Quaternionf(0, 0, std::sin(kPi / 4), std::cos(kPi / 4)));
        GameObject* carriage = NewBody("Carriage", Vector3f(0, 0, 0), false, false);
        static float s_Angle;
        s_Angle = c.angle;
        AddJoint<Zemra::SliderJoint2D>(base, carriage,
                                       [](Zemra::SliderJoint2D& s)
                                       {
                                           s.m_Angle = s_Angle;
                                           s.m_UseMotor = true;
                                           s.m_Motor = {180, 1000}; // pi units per second
                                       });
        Step(25);
        const Vector3f position = T(carriage)->GetPosition();
        EXPECT_NEAR(position.x, c.direction.x * kPi * 0.5f, 0.05f) << c.angle;
        EXPECT_NEAR(position.y, c.direction.y * kPi * 0.5f, 0.05f) << c.angle;
        Zemra::DestroyObjectHighLevel(base, true);
        Zemra::DestroyObjectHighLevel(carriage, true);
    }
}

TEST_F(Joint2DTest, ARopeLetsTheBodiesCloseInButARodDoesNot)
{
    for (const bool rope : {true, false})
    {
        GameObject* post = NewBody("Post", Vector3f(0, 0, 0), true);
        GameObject* ball = NewBody("Ball", Vector3f(0, -2, 0), false, false);
        static bool s_Rope;
        s_Rope = rope;
        AddJoint<Zemra::DistanceJoint2D>(post, ball,
                                         [](Zemra::DistanceJoint2D& d)
                                         {
                                             d.m_Distance = 2;
                                             d.m_MaxDistanceOnly = s_Rope;
                                         });
        LibraryBody(ball)->SetLinearVelocity(b2Vec2(0, 5));
        Step(10);
        EXPECT_NEAR(T(ball)->GetPosition().y, rope ? -1 : -2, 0.05f) << "toward the post, rope " << rope;
        LibraryBody(ball)->SetLinearVelocity(b2Vec2(0, -20));
        Step(10);
        EXPECT_NEAR(T(ball)->GetPosition().y, -2, 0.05f) << "away from the post, rope " << rope;
        Zemra::DestroyObjectHighLevel(post, true);
        Zemra::DestroyObjectHighLevel(ball, true);
    }
}

TEST_F(Joint2DTest, SpringsAndWheelsTakeTheirSuspensionAndAWheelNeedsAConnectedBody)
{
    GameObject* car = NewBody("Car", Vector3f(0, 0, 0));
    GameObject* tyre = NewBody("Tyre", Vector3f(0, -1, 0), true);
    auto* spring = AddJoint<Zemra::SpringJoint2D>(car, tyre);
    auto* library = static_cast<b2DistanceJoint*>(spring->GetJoint());
    ASSERT_NE(library, nullptr);
    EXPECT_GT(library->GetStiffness(), 0.0f);
    EXPECT_LT(library->GetMinLength(), library->GetMaxLength());
    spring->m_Frequency = 0;
    spring->Recreate(false);
    library = static_cast<b2DistanceJoint*>(spring->GetJoint());
    EXPECT_EQ(library->GetMinLength(), library->GetMaxLength()) << "frequency 0: a rigid rod";
    Zemra::DestroyObjectHighLevel(spring, true);

    LogCapture log;
    auto* wheel = AddJoint<Zemra::WheelJoint2D>(car, nullptr);
    EXPECT_EQ(wheel->GetJoint(), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    wheel->SetConnectedRigidbody(Body(tyre)->GetInstanceID());
    wheel->Recreate(false);
    auto* wheelJoint = static_cast<b2WheelJoint*>(wheel->GetJoint());
    ASSERT_NE(wheelJoint, nullptr);
    EXPECT_NEAR(wheelJoint->GetLocalAxisA().x, 0, 1e-6f);
    EXPECT_NEAR(wheelJoint->GetLocalAxisA().y, 1, 1e-6f);
    EXPECT_GT(wheelJoint->GetStiffness(), 0.0f);
    // The car rides up and down on the tyre (and may turn about it) but cannot leave it
    // sideways.
    LibraryBody(car)->SetLinearVelocity(b2Vec2(3, 0));
    Step(20);
    const b2Vec2 axis = LibraryBody(car)->GetWorldVector(wheelJoint->GetLocalAxisA());
    const b2Vec2 offset = LibraryBody(tyre)->GetPosition() - LibraryBody(car)->GetPosition();
    EXPECT_NEAR(b2Cross(axis, offset), 0, 1e-3f);
    EXPECT_GT(std::fabs(b2Dot(axis, offset) - 1), 0.01f) << "the suspension gave";
}
} // namespace
