#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include <cmath>

namespace
{
using Zemra::Rigidbody2D;

Quaternionf RotationAboutZ(float radians)
{
    return Quaternionf(0, 0, std::sin(radians / 2), std::cos(radians / 2));
}

TEST_F(Physics2DTest, ABodyFallsAndItsTransformFollows)
{
    Zemra::GameObject* crate = NewObject("Crate", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(1, 10, 4));
    Rigidbody2D* body = Body(crate);
    ASSERT_NE(body->GetBody(), nullptr);
    EXPECT_EQ(Box(crate)->GetRigidbody(), body);

    Step(25);
    const Vector3f position = T(crate)->GetPosition();
    // Half a second of free fall: about 9.81 / 2 × 0.25 down (the solver integrates per step).
    EXPECT_NEAR(position.y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_FLOAT_EQ(position.x, 1);
    EXPECT_FLOAT_EQ(position.z, 4) << "z is the Transform's own";
    EXPECT_LT(body->GetVelocity().y, -4.5f);

    // A kinematic body stops at once and stays.
    body->SetIsKinematic(true);
    EXPECT_EQ(body->GetVelocity(), Vector2f(0, 0));
    Step(5);
    EXPECT_FLOAT_EQ(T(crate)->GetPosition().y, position.y);
}

TEST_F(Physics2DTest, PosesAreWrittenBackParentsBeforeChildren)
{
    // The parent falls; the child floats (no gravity). Were the child written first, the
    // parent's write would carry its Transform away from the child's body.
    Zemra::GameObject* parent = NewObject("Parent", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 5, 0));
    Zemra::GameObject* child = NewObject("Child", {}, Vector3f(3, 5, 0));
    (void)T(child)->SetParent(T(parent));
    std::string error;
    ASSERT_NE(Zemra::AddComponentByName(*child, "Rigidbody2D", error), nullptr) << error;
    ASSERT_NE(Zemra::AddComponentByName(*child, "BoxCollider2D", error), nullptr) << error;
    Body(child)->SetGravityScale(0);
    EXPECT_EQ(Box(child)->GetRigidbody(), Body(child)) << "the nearest body";

    Step(10);
    EXPECT_LT(T(parent)->GetPosition().y, 4.9f);
    EXPECT_NEAR(T(child)->GetPosition().y, 5.0f, 1e-4f);
    EXPECT_NEAR(T(child)->GetPosition().x, 3.0f, 1e-4f);

    // Depth is capped: a body under 70 ancestors sits in the last list, and is written back too.
    Zemra::GameObject* top = NewObject("Chain", {});
    Zemra::Transform* link = T(top);
    for (int i = 0; i < 69; ++i)
    {
        Zemra::GameObject* next = NewObject("Link", {});
        (void)T(next)->SetParent(link);
        link = T(next);
    }
    Zemra::GameObject* deep = NewObject("Deep", {});
    (void)T(deep)->SetParent(link);
    ASSERT_NE(Zemra::AddComponentByName(*deep, "Rigidbody2D", error), nullptr) << error;
    const float deepStart = T(deep)->GetPosition().y;
    Step(5);
    EXPECT_LT(T(deep)->GetPosition().y, deepStart - 0.01f);
}

TEST_F(Physics2DTest, TheWriteBackReplacesOnlyTheTurnAboutZ)
{
    Zemra::GameObject* card = NewObject("Card", {"Rigidbody2D", "BoxCollider2D"});
    const Quaternionf tilt(std::sin(0.3f), 0, 0, std::cos(0.3f)); // 0.6 rad about x
    T(card)->SetRotation(RotationAboutZ(0.5f) * tilt);
    Body(card)->GetBody()->SetAngularVelocity(1.0f);
    Step();
    const Quaternionf rotation = T(card)->GetRotation();
    const float angle = Body(card)->GetBody()->GetAngle();
    EXPECT_NEAR(Zemra::ZAngleOfRotation(rotation), angle, 1e-4f);
    // Taking the body's turn out again leaves the tilt.
    const Quaternionf rest = RotationAboutZ(-angle) * rotation;
    EXPECT_NEAR(std::fabs(rest.x), std::sin(0.3f), 1e-4f);
    EXPECT_NEAR(std::fabs(rest.w), std::cos(0.3f), 1e-4f);
}

TEST_F(Physics2DTest, APoseThatIsNoNumberResetsToTheOrigin)
{
    // Inside the library (a body without fixtures, so nothing else sees the value).
    Zemra::GameObject* lost = NewObject("Lost", {"Rigidbody2D"}, Vector3f(2, 3, 7));
    b2Body* body = Body(lost)->GetBody();
    body->SetLinearVelocity(b2Vec2(1, 1));
    body->SetTransform(b2Vec2(NAN, 1), 0);
    Step();
    EXPECT_EQ(T(lost)->GetPosition(), Vector3f(0, 0, 7));
    EXPECT_EQ(Body(lost)->GetVelocity(), Vector2f(0, 0));
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);

    // From the Transform: the value never reaches the library; the body starts from the origin.
    Zemra::GameObject* pushed = NewObject("Pushed", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(2, 3, 0));
    T(pushed)->SetPosition(Vector3f(INFINITY, 3, 0));
    EXPECT_EQ(Body(pushed)->GetBody()->GetPosition(), b2Vec2(0, 0));
    Step();
    EXPECT_NEAR(T(pushed)->GetPosition().x, 0.0f, 1e-6f);
    EXPECT_LT(T(pushed)->GetPosition().y, 0.0f) << "and falls from there";
}

TEST_F(Physics2DTest, AVelocityThatOverflowsEndsEachStepAtTheOrigin)
{
    // Gravity as large as a float holds, scaled up: the velocity overflows within a step.
    m_Settings->m_Gravity = Vector2f(0, -3e38f);
    m_Settings->AwakeAfterLoad(0);
    NewBox("Floor", Vector3f(0, -3, 0), Vector2f(10, 1));
    Zemra::GameObject* crate = NewObject("Crate", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 2, 0));
    Body(crate)->SetGravityScale(1e6f);
    for (int step = 0; step < 20; ++step)
    {
        Step();
        const Vector3f position = T(crate)->GetPosition();
        ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << step;
    }
    EXPECT_EQ(T(crate)->GetPosition(), Vector3f(0, 0, 0));
}

TEST_F(Physics2DTest, InterpolatingBodiesJoinAtTheNextStepAndBlendBetweenPoses)
{
    Zemra::GameObject* ball = NewObject("Ball", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 10, 0));
    Rigidbody2D* body = Body(ball);
    Step();
    body->SetInterpolation(Zemra::RigidbodyInterpolation2D::Interpolate);
    Step();
    EXPECT_FALSE(body->m_PosesValid) << "the first step after joining is not interpolated";
    Step();
    ASSERT_TRUE(body->m_PosesValid);
    const float previous = body->m_PreviousPose.position.y;
    const float current = body->m_CurrentPose.position.y;
    ASSERT_LT(current, previous);

    // Half a fixed step after the last one: halfway between the two poses.
    m_Time->SetTime(m_Time->GetFixedTime() + 0.01);
    Manager().InterpolateBodies();
    EXPECT_NEAR(T(ball)->GetPosition().y, (previous + current) / 2, 1e-4f);
    EXPECT_EQ(body->GetBody()->GetPosition().y, current) << "the body itself is not moved";

    // The same two days into the game: the half step is still half a step (each time taken as a
    // float first would be a multiple of 1/64 s by then, and their difference 0 or 0.0156).
    m_Time->SetTime(2 * 24 * 3600.0);
    while (m_Time->StepFixedTime())
    {
    }
    m_Time->SetTime(m_Time->GetFixedTime() + 0.01);
    Manager().InterpolateBodies();
    EXPECT_NEAR(T(ball)->GetPosition().y, (previous + current) / 2, 1e-4f);
}

TEST_F(Physics2DTest, SleepingModesAndGravityScaleWakeAsDocumented)
{
    Zemra::GameObject* asleep = NewObject("Asleep", {}, Vector3f(0, 5, 0));
    std::string error;
    auto* body = static_cast<Rigidbody2D*>(Zemra::AddComponentByName(*asleep, "Rigidbody2D", error));
    ASSERT_NE(body, nullptr) << error;
    // Made awake (the default), then told to start asleep: the next body is made asleep.
    body->Deactivate(0);
    body->m_SleepingMode = uint8_t(Zemra::RigidbodySleepMode2D::StartAsleep);
    body->Create();
    EXPECT_FALSE(body->GetBody()->IsAwake());
    body->SetGravityScale(0);
    EXPECT_FALSE(body->GetBody()->IsAwake()) << "a gravity scale of 0 wakes nothing";
    Step(3);
    EXPECT_FLOAT_EQ(T(asleep)->GetPosition().y, 5);
    body->SetGravityScale(1);
    EXPECT_TRUE(body->GetBody()->IsAwake());
}
TEST_F(Physics2DTest, BodiesFallAsleepByTheSettingsTimeAndTolerances)
{
    // A body drifting without gravity, slower than the tolerances or not.
    struct Case
    {
        float timeToSleep, linearTolerance, angularTolerance; // s, units/s, degrees/s
        float speed, spin;                                    // units/s, degrees/s
        uint8_t mode;
        int steps; // until asleep, 0: awake throughout
    };
    const Case cases[] = {
        {0.5f, 0.01f, 2.0f, 0.005f, 0.0f, 1, 25}, {2.0f, 0.01f, 2.0f, 0.005f, 0.0f, 1, 100},
        {0.5f, 0.001f, 2.0f, 0.005f, 0.0f, 1, 0}, {0.5f, 0.01f, 2.0f, 0.0f, 1.0f, 1, 25},
        {0.5f, 0.01f, 0.5f, 0.0f, 1.0f, 1, 0},    {0.5f, 0.01f, 2.0f, 0.0f, 0.0f, 0, 0},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        m_Settings->m_TimeToSleep = c.timeToSleep;
        m_Settings->m_LinearSleepTolerance = c.linearTolerance;
        m_Settings->m_AngularSleepTolerance = c.angularTolerance;
        Zemra::GameObject* drifter =
            NewObject("Drifter", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(x, 0, 0));
        x += 10.0f;
        Rigidbody2D* body = Body(drifter);
        body->SetGravityScale(0);
        body->SetSleepingMode(c.mode);
        body->GetBody()->SetLinearVelocity(b2Vec2(c.speed, 0));
        body->GetBody()->SetAngularVelocity(c.spin * 0.017453292f);
        int asleepAfter = 0;
        for (int i = 1; i <= 150 && asleepAfter == 0; ++i)
        {
            Step();
            if (!body->GetBody()->IsAwake())
                asleepAfter = i;
        }
        if (c.steps == 0)
            EXPECT_EQ(asleepAfter, 0)
                << c.timeToSleep << " " << c.linearTolerance << " " << c.angularTolerance;
        else
        {
            EXPECT_GE(asleepAfter, c.steps) << c.timeToSleep;
            EXPECT_LE(asleepAfter, c.steps + 1) << c.timeToSleep;
            EXPECT_EQ(body->GetVelocity(), Vector2f(0, 0)) << "asleep, it stops";
        }
        Zemra::DestroyObjectHighLevel(drifter, true);
    }

    // A crate resting on a floor sleeps with it; a body landing on it wakes it.
    m_Settings->m_TimeToSleep = 0.5f;
    m_Settings->m_LinearSleepTolerance = 0.01f;
    m_Settings->m_AngularSleepTolerance = 2.0f;
    NewBox("Floor", Vector3f(0, -0.5f, 0), Vector2f(10, 1));
    Zemra::GameObject* crate = NewObject("Crate", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 0.5f, 0));
    Step(60);
    EXPECT_FALSE(Body(crate)->GetBody()->IsAwake());
    NewObject("Falling", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 3, 0));
    bool woken = false;
    for (int i = 0; i < 60 && !woken; ++i)
    {
        Step();
        woken = Body(crate)->GetBody()->IsAwake();
    }
    EXPECT_TRUE(woken);
}

TEST_F(Physics2DTest, AnInterpolatingBodyTakesOnlyRealMovesFromItsTransform)
{
    Zemra::GameObject* ball = NewObject("Ball", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 10, 0));
    Rigidbody2D* body = Body(ball);
    body->SetInterpolation(Zemra::RigidbodyInterpolation2D::Interpolate);
    Step(3);
    ASSERT_TRUE(body->m_PosesValid);
    const b2Vec2 before = body->GetBody()->GetPosition();
    // Within 1e-4 of the last written pose: taken as the manager's own interpolation write.
    T(ball)->SetPosition(T(ball)->GetPosition() + Vector3f(5e-5f, 0, 0));
    EXPECT_EQ(body->GetBody()->GetPosition(), before);
    EXPECT_TRUE(body->m_PosesValid);
    // A rotation always moves the body; a real move too, and it ends the interpolation.
    T(ball)->SetRotation(RotationAboutZ(1.0f));
    EXPECT_NEAR(body->GetBody()->GetAngle(), 1.0f, 1e-5f);
    T(ball)->SetPosition(Vector3f(3, 10, 0));
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, 3);
    EXPECT_FALSE(body->m_PosesValid);
}

TEST_F(Physics2DTest, ATurnForOneStepIsUndoneAfterIt)
{
    Zemra::GameObject* wheel = NewObject("Wheel", {"Rigidbody2D", "BoxCollider2D"});
    Rigidbody2D* body = Body(wheel);
    body->SetGravityScale(0);
    body->GetBody()->SetAngularVelocity(0.5f);
    body->MoveRotationOneStep(0.1f);
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 0.1f / 0.02f, 1e-4f);
    EXPECT_EQ(body->GetBody()->GetAngularDamping(), 0.0f);
    EXPECT_NEAR(body->GetAngularVelocityDegrees(), 0.5f * 57.29578f, 1e-3f) << "reports the saved velocity";
    Step();
    EXPECT_NEAR(body->GetBody()->GetAngle(), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularVelocity(), 0.5f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularDamping(), 0.05f);
}

TEST_F(Physics2DTest, RootMotionMovesABodyThroughItsVelocityAndPlacesAKinematicOne)
{
    // Frames of 0.02 s, one fixed step each.
    m_Time->SetTime(0.0);
    m_Time->SetTime(0.02);
    Zemra::GameObject* walker = NewObject("Walker", {"Rigidbody2D", "BoxCollider2D"});
    Rigidbody2D* body = Body(walker);
    const auto move = [&](const Vector3f& delta, float weight, float radians, bool applied = false)
    {
        Zemra::AnimatorMoveBuiltinData motion;
        motion.deltaPosition = delta;
        motion.gravityWeight = weight;
        motion.targetRotation = RotationAboutZ(radians);
        motion.didApply = applied;
        MessageData data;
        data.type = kMessageParameterRootMotion;
        data.data.pointerValue = &motion;
        walker->SendMessage(kOnAnimatorMoveBuiltin, data);
        return motion.didApply;
    };
    // Weight 0: the animation gives the whole velocity and gravity is taken out; the body gets
    // there in the step, the transform following it then.
    EXPECT_TRUE(move(Vector3f(0.1f, 0, 0), 0.0f, 0.0f));
    EXPECT_NEAR(body->GetVelocity().x, 5.0f, 1e-4f);
    EXPECT_EQ(T(walker)->GetPosition(), Vector3f(0, 0, 0));
    Step();
    EXPECT_NEAR(T(walker)->GetPosition().x, 0.1f, 1e-3f);
    EXPECT_NEAR(T(walker)->GetPosition().y, 0.0f, 1e-4f);

    // Weight 1: gravity pulls as ever while the animation keeps the body's sideways speed.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(move(Vector3f(0.1f, 0, 0), 1.0f, 0.0f));
        Step();
    }
    EXPECT_NEAR(T(walker)->GetPosition().x, 1.1f, 1e-3f);
    EXPECT_LT(T(walker)->GetPosition().y, -0.1f);

    // The rotation is reached within the next step.
    EXPECT_TRUE(move(Vector3f(0, 0, 0), 1.0f, 0.5f));
    Step();
    EXPECT_NEAR(body->GetBody()->GetAngle(), 0.5f, 1e-4f);

    // A move another component applied is left alone.
    const Vector2f velocity = body->GetVelocity();
    EXPECT_TRUE(move(Vector3f(5, 5, 0), 0.0f, 0.0f, true));
    EXPECT_EQ(body->GetVelocity(), velocity);

    // Kinematic: the body is placed by the move at once.
    body->SetIsKinematic(true);
    const b2Vec2 at = body->GetBody()->GetPosition();
    EXPECT_TRUE(move(Vector3f(0.5f, 0.25f, 0), 1.0f, 1.0f));
    EXPECT_NEAR(body->GetBody()->GetPosition().x, at.x + 0.5f, 1e-5f);
    EXPECT_NEAR(body->GetBody()->GetPosition().y, at.y + 0.25f, 1e-5f);
    EXPECT_NEAR(body->GetBody()->GetAngle(), 1.0f, 1e-5f);
}
} // namespace

// What one run of the 2D physics module keeps (its world and manager, the library values the
// settings applied) ends with it; the next start begins from the defaults.
TEST(Physics2DRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterPhysics2DStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        ASSERT_NE(Zemra::GetPhysics2DWorld(), nullptr);
        ASSERT_NE(Zemra::GetPhysics2DManager(), nullptr);
        EXPECT_EQ(Zemra::GetPhysics2DLibraryValues().restitutionThreshold, 1.0f);
        EXPECT_EQ(Zemra::GetPhysics2DLibraryValues().polygonRadius, 0.01f);
        auto* settings =
            static_cast<Zemra::Physics2DSettings*>(CreateGameManagerFromCode(ClassID(Physics2DSettings)));
        settings->m_VelocityThreshold = 3.0f;
        settings->m_MinPenetrationForPenalty = 0.05f;
        settings->ApplyToLibrary();
        EXPECT_EQ(Zemra::GetPhysics2DLibraryValues().restitutionThreshold, 3.0f);
        DeleteObject(settings);
        StartupDriver::Shutdown();
        EXPECT_EQ(Zemra::GetPhysics2DWorld(), nullptr);
        EXPECT_EQ(Zemra::GetPhysics2DManager(), nullptr);
        EXPECT_EQ(Zemra::GetPhysics2DLibraryValues().restitutionThreshold, 1.0f);
    }
}
