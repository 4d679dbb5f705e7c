// Bodies: the fixed step and its pose write-back, interpolation between steps, the settings
// that wake a body, mass without solid shapes, kinematic moves, deactivation, ordering and
// the constant force.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "testing/LogCapture.h"

#include <cmath>
#include <string>

namespace Zemra
{

namespace
{
// Brings the time manager's clocks to a fixed step at `fixedTime` and a frame `elapsed`
// seconds after it (fixed step 0.02 s).
void PlaceClocks(TimeManager& time, double fixedTime, double elapsed)
{
    time.SetFixedDeltaTime(float(fixedTime - time.GetFixedTime()));
    time.SetTime(fixedTime);
    while (time.StepFixedTime())
    {
    }
    time.SetFixedDeltaTime(0.02f);
    time.SetTime(fixedTime + elapsed);
}
} // namespace

TEST_F(PhysicsTest, ADynamicBodyFallsAndItsTransformFollowsTheActor)
{
    GameObject* ball = Make("ball", {"Rigidbody", "BoxCollider"}, Vector3f(1, 10, 0));
    auto* body = Get<Rigidbody>(ball);
    ASSERT_NE(body->GetActor(), nullptr);
    Step(25);
    const Vector3f position = TransformOf(ball).GetPosition();
    EXPECT_LT(position.y, 9.0f);
    ExpectVectorNear(position, body->GetActor()->getGlobalPosition());
    EXPECT_LT(body->GetVelocity().y, -4.0f);
}

TEST_F(PhysicsTest, PosesAreWrittenBackParentFirstSoANestedBodyKeepsItsSimulatedPose)
{
    GameObject* parent = Make("parent", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    GameObject* child = Make("child", {"Rigidbody", "BoxCollider"}, Vector3f(3, 10, 0));
    // The parent is made first and listed first, the child second: only depth orders them.
    (void)TransformOf(child).SetParent(&TransformOf(parent));
    Get<Rigidbody>(child)->SetVelocity(Vector3f(2, 5, 0));
    Step(10);
    ExpectVectorNear(TransformOf(child).GetPosition(),
                     Get<Rigidbody>(child)->GetActor()->getGlobalPosition());
    ExpectVectorNear(TransformOf(parent).GetPosition(),
                     Get<Rigidbody>(parent)->GetActor()->getGlobalPosition());
}

TEST_F(PhysicsTest, ASleepingBodysTransformIsNotWritten)
{
    GameObject* ball = Make("ball", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    auto* body = Get<Rigidbody>(ball);
    body->Sleep();
    // Moved behind the body's back: a write-back would put it back at y = 10.
    TransformOf(ball).SetPositionWithoutNotification(Vector3f(0, 4, 0));
    Step(3);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(TransformOf(ball).GetPosition(), Vector3f(0, 4, 0));
}

TEST_F(PhysicsTest, ABodyPutSomewhereNewWhileAsleepFallsFromThere)
{
    // A box asleep on the ground, lifted 3.5 or turned 30 degrees about z (a corner in the
    // ground) by a script, falls or tips back flat.
    StaticBox(Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    const Quaternionf turned(0, 0, std::sin(0.2617994f), std::cos(0.2617994f));
    const struct
    {
        const char* name;
        void (*put)(GameObject& box, Rigidbody& body, const Quaternionf& turned);
    } cases[] = {
        {"transform moved", [](GameObject& box, Rigidbody&, const Quaternionf&)
         { TransformOf(&box).SetPosition(TransformOf(&box).GetPosition() + Vector3f(0, 3.5f, 0)); }},
        {"SetPosition", [](GameObject&, Rigidbody& body, const Quaternionf&)
         { body.SetPosition(body.GetPosition() + Vector3f(0, 3.5f, 0)); }},
        {"transform turned",
         [](GameObject& box, Rigidbody&, const Quaternionf& q) { TransformOf(&box).SetRotation(q); }},
        {"SetRotation", [](GameObject&, Rigidbody& body, const Quaternionf& q) { body.SetRotation(q); }},
        {"MoveRotation", [](GameObject&, Rigidbody& body, const Quaternionf& q) { body.MoveRotation(q); }},
    };
    float x = 0;
    for (const auto& c : cases)
    {
        GameObject* box = Make("box", {"Rigidbody", "BoxCollider"}, Vector3f(x, 0.5f, 0));
        x += 3;
        auto* body = Get<Rigidbody>(box);
        Step(200);
        ASSERT_TRUE(body->IsSleeping()) << c.name;
        c.put(*box, *body, turned);
        Step(100);
        EXPECT_NEAR(body->GetPosition().y, 0.5f, 0.05f) << c.name;
        EXPECT_NEAR(TransformOf(box).GetPosition().y, 0.5f, 0.05f) << c.name;
        // Flat again, body and transform: the box's up axis along a world axis.
        for (const Vector3f& up : {body->GetActor()->getGlobalPose().rotate(Vector3f(0, 1, 0)),
                                   TransformOf(box).TransformDirection(Vector3f(0, 1, 0))})
            EXPECT_GT(std::max(std::fabs(up.x), std::fabs(up.y)), 0.99f) << c.name;
    }
}

TEST_F(PhysicsTest, WhatRestsOnAColliderFallsWhenTheColliderGoes)
{
    // A box sleeps on a static box 20 wide, 3 off its middle (or, last, on a body on it); then
    // what holds it up goes.
    std::vector<uint32_t> rows(32, 0xFFFFFFFFu);
    rows[0] &= ~(1u << 3);
    m_Manager->SetLayerCollisionMatrix(rows);
    m_Manager->AwakeAfterLoad(0);
    const struct
    {
        const char* name;
        void (*goes)(BoxCollider& under);
    } cases[] = {
        {"disabled", [](BoxCollider& under) { under.SetEnabled(false); }},
        {"destroyed", [](BoxCollider& under) { DestroyObjectHighLevel(&under.GetGameObject(), true); }},
        {"deactivated", [](BoxCollider& under) { under.GetGameObject().SetActive(false); }},
        {"moved down",
         [](BoxCollider& under) { TransformOf(&under.GetGameObject()).SetPosition(Vector3f(0, -3, 0)); }},
        {"made a trigger", [](BoxCollider& under) { under.SetIsTrigger(true); }},
        {"shrunk", [](BoxCollider& under) { under.SetSize(Vector3f(1, 1, 1)); }},
        {"scaled down", [](BoxCollider& under)
         { TransformOf(&under.GetGameObject()).SetLocalScale(Vector3f(0.05f, 1, 0.05f)); }},
        {"put on a layer it does not meet", [](BoxCollider& under) { under.GetGameObject().SetLayer(3); }},
        {"pulled out from under",
         [](BoxCollider& under) { TransformOf(&under.GetGameObject()).SetPosition(Vector3f(8, 0.5f, 0)); }},
    };
    for (const auto& c : cases)
    {
        const bool body = std::string(c.name) == "pulled out from under";
        BoxCollider* under = StaticBox(Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
        GameObject* box = Make("box", {"Rigidbody", "BoxCollider"}, Vector3f(3, 0.5f, 0));
        if (body)
        {
            under = Get<BoxCollider>(box);
            box = Make("top", {"Rigidbody", "BoxCollider"}, Vector3f(3, 1.5f, 0));
        }
        Step(300);
        ASSERT_TRUE(Get<Rigidbody>(box)->IsSleeping()) << c.name;
        const float before = TransformOf(box).GetPosition().y;
        c.goes(*under);
        Step(30);
        EXPECT_LT(TransformOf(box).GetPosition().y, before - 0.5f) << c.name;
        std::vector<int32_t> gameObjects;
        FindObjectIdsOfClassId(ClassID(GameObject), &gameObjects, false);
        for (int32_t id : gameObjects)
            if (auto* gameObject = static_cast<GameObject*>(PPtrToObject(id)))
                DestroyObjectHighLevel(gameObject, true);
    }
}

TEST_F(PhysicsTest, InterpolationShowsTheHalfwayPoseEvenLateInAGame)
{
    // At 100,000 s a single-precision difference of the two times is off by most of a step.
    for (const double fixedTime : {1.0, 100000.0})
    {
        GameObject* ball = Make("ball", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
        auto* body = Get<Rigidbody>(ball);
        body->SetInterpolation(Rigidbody::kInterpolate);
        body->SetVelocity(Vector3f(5, 0, 0));
        Step(1);
        const Vector3f before = body->GetActor()->getGlobalPosition();
        Step(1);
        const Vector3f after = body->GetActor()->getGlobalPosition();
        PlaceClocks(*m_Time, fixedTime, 0.01);
        m_Manager->InterpolateBodies();
        ExpectVectorNear(TransformOf(ball).GetPosition(), (before + after) * 0.5f);
        // The next frame's first fixed step starts from the simulated pose again.
        m_Manager->RestoreBodyPoses();
        ExpectVectorNear(TransformOf(ball).GetPosition(), after);
        DestroyObjectHighLevel(ball, true);
    }
}

TEST_F(PhysicsTest, ExtrapolationCarriesTheBodyOnAndATeleportIsLeftInPlace)
{
    GameObject* ball = Make("ball", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    auto* body = Get<Rigidbody>(ball);
    body->SetInterpolation(Rigidbody::kExtrapolate);
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(4, 0, 0));
    Step(1);
    PlaceClocks(*m_Time, 2.0, 0.005);
    const Vector3f simulated = body->GetActor()->getGlobalPosition();
    m_Manager->InterpolateBodies();
    ExpectVectorNear(TransformOf(ball).GetPosition(), simulated + Vector3f(0.02f, 0, 0));

    body->SetPosition(Vector3f(7, 7, 7));
    TransformOf(ball).SetPositionWithoutNotification(Vector3f(7, 7, 7));
    m_Manager->InterpolateBodies();
    EXPECT_EQ(TransformOf(ball).GetPosition(), Vector3f(7, 7, 7));
}

TEST_F(PhysicsTest, ReleasingAFrozenAxisOrSwitchingGravityOnWakesTheBody)
{
    struct Case
    {
        int32_t from;
        int32_t to;
        bool wakes;
    };
    GameObject* ball = Make("ball", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    auto* body = Get<Rigidbody>(ball);
    for (const Case& c : {Case{0x0E, 0x06, true}, Case{0x06, 0x0E, false}})
    {
        body->SetConstraints(c.from);
        body->Sleep();
        body->SetConstraints(c.to);
        EXPECT_EQ(!body->IsSleeping(), c.wakes) << c.from << " to " << c.to;
        EXPECT_EQ(body->GetActor()->readBodyFlag(uint32_t(c.to)), true);
    }
    body->SetConstraints(0x81);
    EXPECT_EQ(body->GetConstraints(), 0);

    for (const bool gravity : {false, true})
    {
        body->Sleep();
        body->SetUseGravity(gravity);
        EXPECT_EQ(!body->IsSleeping(), gravity);
        EXPECT_EQ(body->GetActor()->readBodyFlag(PhysicsKit::kBodyDisableGravity), !gravity);
    }
}

TEST_F(PhysicsTest, ABodyWithOnlyTriggersKeepsItsMassAtItsOriginWithUnitInertia)
{
    GameObject* holder = Make("holder", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    auto* body = Get<Rigidbody>(holder);
    auto* trigger = Get<BoxCollider>(holder);
    trigger->SetCenter(Vector3f(2, 0, 0));
    trigger->SetIsTrigger(true);
    body->SetMass(3.0f);
    PhysicsKit::Actor* actor = body->GetActor();
    EXPECT_FLOAT_EQ(actor->getMass(), 3.0f);
    EXPECT_EQ(actor->getCMassLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(actor->getMassSpaceInertiaTensor(), Vector3f(1, 1, 1));

    // A solid box gives the centre and the inertia; the mass stays the body's.
    trigger->SetIsTrigger(false);
    EXPECT_FLOAT_EQ(actor->getMass(), 3.0f);
    ExpectVectorNear(actor->getCMassLocalPosition(), Vector3f(2, 0, 0));
    EXPECT_NEAR(actor->getMassSpaceInertiaTensor().x, 3.0f * (1.0f + 1.0f) / 12.0f, 1e-4f);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndTheStepLeavesTheTransformAlone)
{
    GameObject* platform = Make("platform", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    auto* body = Get<Rigidbody>(platform);
    body->SetIsKinematic(true);
    TransformOf(platform).SetPosition(Vector3f(1, 5, 0));
    EXPECT_EQ(body->GetActor()->getGlobalPosition(), Vector3f(1, 5, 0));
    EXPECT_TRUE(body->GetKinematicMoved());
    Step(5);
    EXPECT_EQ(TransformOf(platform).GetPosition(), Vector3f(1, 5, 0));
    ExpectVectorNear(body->GetActor()->getGlobalPosition(), Vector3f(1, 5, 0));
}

TEST_F(PhysicsTest, DeactivationKeepsTheBodysStateInTheInactiveScene)
{
    GameObject* ball = Make("ball", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    auto* body = Get<Rigidbody>(ball);
    auto* box = Get<BoxCollider>(ball);
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(0, 0, 3));
    ball->SetActive(false);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_EQ(&body->GetActor()->getScene(), GetInactiveScene());
    EXPECT_EQ(box->GetShape(), nullptr);
    ball->SetActive(true);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(&body->GetActor()->getScene(), GetDynamicsScene());
    EXPECT_EQ(box->GetRigidbody(), body);
    ExpectVectorNear(body->GetVelocity(), Vector3f(0, 0, 3));
    EXPECT_TRUE(body->GetActor()->readBodyFlag(PhysicsKit::kBodyDisableGravity));
}

TEST_F(PhysicsTest, ABodyTooDeepForTheOrderingListsIsOrderedLastWithAWarning)
{
    GameObject* parent = Make("root", {});
    for (int depth = 1; depth < 70; ++depth)
    {
        GameObject* next = Make("link", {});
        (void)TransformOf(next).SetParent(&TransformOf(parent));
        parent = next;
    }
    LogCapture log;
    GameObject* deep = Make("deep", {});
    (void)TransformOf(deep).SetParent(&TransformOf(parent));
    AddComponentsByNames(*deep, {"Rigidbody"});
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies "
                             "might look strange"));
    // Still stepped and written back.
    Step(3);
    EXPECT_LT(TransformOf(deep).GetPosition().y, 0.0f);
}

TEST_F(PhysicsTest, AConstantForcePushesItsBodyAndComplainsWithoutOne)
{
    GameObject* rocket = Make("rocket", {"ConstantForce"}, Vector3f(0, 0, 0));
    auto* force = Get<ConstantForce>(rocket);
    auto* body = Get<Rigidbody>(rocket);
    ASSERT_NE(body, nullptr) << "ConstantForce requires a Rigidbody";
    body->SetUseGravity(false);
    force->m_Force = Vector3f(2, 0, 0);
    force->FixedUpdate();
    Step(1);
    EXPECT_NEAR(body->GetVelocity().x, 2.0f * 0.02f, 1e-4f);

    body->SetIsKinematic(true);
    LogCapture quiet;
    force->FixedUpdate();
    EXPECT_EQ(quiet.Count(), 0u);

    // A constant force whose body went away logs on every fixed update.
    GameObject* bare = Make("bare", {});
    auto* orphan = static_cast<ConstantForce*>(
        CreateObjectByClassId(ClassID(ConstantForce), 0, kMemBaseObject, CreateDefault));
    bare->AddComponentInternal(orphan);
    LogCapture log;
    orphan->FixedUpdate();
    orphan->FixedUpdate();
    size_t errors = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        errors += entry.text.find("ConstantForce requires a Rigidbody component, but non is present.") !=
                  std::string::npos;
    EXPECT_EQ(errors, 2u);
}

TEST_F(PhysicsTest, RootMotionSetsTheHorizontalVelocityAndWeighsGravity)
{
    GameObject* walker = Make("walker", {"Rigidbody", "BoxCollider"}, Vector3f(0, 10, 0));
    auto* body = Get<Rigidbody>(walker);
    m_Time->SetTime(0.5);
    m_Time->SetTime(0.52); // an inverse frame step of 50
    for (const float weight : {1.0f, 0.0f})
    {
        body->SetVelocity(Vector3f(0, -3, 0));
        AnimatorMoveBuiltinData motion;
        motion.deltaPosition = Vector3f(0.1f, 0.2f, 0);
        motion.gravityWeight = weight;
        MessageData data;
        data.type = kMessageParameterRootMotion;
        data.data.pointerValue = &motion;
        walker->SendMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(motion.didApply);
        const Vector3f velocity = body->GetVelocity();
        EXPECT_NEAR(velocity.x, 5.0f, 1e-3f);
        EXPECT_NEAR(velocity.y, weight == 1.0f ? -3.0f : 10.0f, 1e-3f) << weight;
    }
}
} // namespace Zemra
