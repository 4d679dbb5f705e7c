// Actors and shapes: body flags, mass properties, velocities, forces, sleep, shapes.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
// A dynamic actor of the shapes at the origin, its mass from their densities.
Actor* CreateBodyOf(Scene& scene, std::vector<const ShapeDesc*> shapes)
{
    BodyDesc body;
    ActorDesc desc;
    desc.body = &body;
    desc.shapes = std::move(shapes);
    return scene.createActor(desc);
}
} // namespace

TEST_F(KitFixture, InvalidDescriptorsCreateNothing)
{
    BoxShapeDesc negative;
    negative.dimensions = Vector3f(-1, 1, 1);
    BoxShapeDesc group32;
    group32.group = 32;
    SphereShapeDesc nanSphere;
    nanSphere.radius = NAN;
    BoxShapeDesc nanPose;
    nanPose.localPose.position = Vector3f(NAN, 0, 0);
    const ShapeDesc* bad[] = {&negative, &group32, &nanSphere, &nanPose};
    for (const ShapeDesc* shape : bad)
    {
        ActorDesc desc;
        desc.shapes.push_back(shape);
        EXPECT_FALSE(desc.isValid());
        EXPECT_EQ(m_Scene->createActor(desc), nullptr);
    }
    // A dynamic actor with neither a mass nor a solid shape has nothing to weigh.
    BoxShapeDesc trigger;
    trigger.shapeFlags = kShapeTriggerEnable;
    BodyDesc body;
    ActorDesc weightless;
    weightless.body = &body;
    weightless.shapes.push_back(&trigger);
    EXPECT_EQ(m_Scene->createActor(weightless), nullptr);
    EXPECT_TRUE(m_Output.contains("invalid actor descriptor"));
    EXPECT_EQ(m_Scene->getNbActors(), 0u);

    BoxShapeDesc empty; // zero extents are allowed
    ActorDesc ok;
    ok.shapes.push_back(&empty);
    EXPECT_NE(m_Scene->createActor(ok), nullptr);
}

TEST_F(KitFixture, MassCentreAndInertiaFromShapes)
{
    BoxShapeDesc box;
    box.dimensions = Vector3f(0.5f, 1.0f, 1.5f);
    box.density = 2.0f;
    box.localPose.position = Vector3f(1, 0, 0);
    Actor* actor = CreateBodyOf(*m_Scene, {&box});
    ASSERT_NE(actor, nullptr);
    const float mass = 2.0f * 8 * 0.5f * 1.0f * 1.5f;
    EXPECT_NEAR(actor->getMass(), mass, 1e-4f);
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 1.0f, 1e-5f);
    const Vector3f inertia = actor->getMassSpaceInertiaTensor();
    const float expected[3] = {mass * (1.0f + 2.25f) / 3, mass * (0.25f + 2.25f) / 3,
                               mass * (0.25f + 1.0f) / 3};
    float sorted[3] = {inertia.x, inertia.y, inertia.z};
    std::sort(sorted, sorted + 3);
    float want[3] = {expected[0], expected[1], expected[2]};
    std::sort(want, want + 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sorted[i], want[i], 1e-3f);
    // The actor's pose stays where it was put while the centre of mass moved.
    EXPECT_NEAR(actor->getGlobalPosition().x, 0.0f, 1e-5f);

    // Scaled to a total mass: the centre and the shape of the inertia stay.
    EXPECT_TRUE(actor->updateMassFromShapes(0.0f, 10.0f));
    EXPECT_NEAR(actor->getMass(), 10.0f, 1e-4f);
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 1.0f, 1e-5f);

    // Trigger shapes carry no mass: nothing to compute from.
    actor->getShapes()[0]->setFlag(kShapeTriggerEnable, true);
    EXPECT_FALSE(actor->updateMassFromShapes(0.0f, 3.0f));
    EXPECT_NEAR(actor->getMass(), 10.0f, 1e-4f);
}

// A body of flat boxes (the toolkit's touch targets) has no mass to compute from, moved or not,
// until a shape gains volume, turns solid again or a solid one is added.
// Two cubes apart: the body's inertia about its centre holds each cube's distance from it
// (a cube of mass 1 and side 1 has 1/6 about its own centre, and 1 more for each metre off the
// axis), a density given to the pass replaces the shapes' own, and a shape's mass of 0 is none
// given (its density's mass stands).
TEST_F(KitFixture, InertiaOfShapesApartHoldsTheirDistanceFromTheCentre)
{
    BoxShapeDesc left, right;
    left.dimensions = right.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    left.localPose.position = Vector3f(-1, 0, 0);
    right.localPose.position = Vector3f(1, 0, 0);
    right.mass = 0.0f;
    Actor* actor = CreateBodyOf(*m_Scene, {&left, &right});
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR(actor->getMass(), 2.0f, 1e-4f);
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 0.0f, 1e-5f);
    Vector3f inertia = actor->getMassSpaceInertiaTensor();
    float sorted[3] = {inertia.x, inertia.y, inertia.z};
    std::sort(sorted, sorted + 3);
    EXPECT_NEAR(sorted[0], 2.0f / 6.0f, 1e-3f);
    EXPECT_NEAR(sorted[1], 2.0f / 6.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(sorted[2], 2.0f / 6.0f + 2.0f, 1e-3f);

    ASSERT_TRUE(actor->updateMassFromShapes(3.0f, 0.0f));
    EXPECT_NEAR(actor->getMass(), 6.0f, 1e-4f);
}

// A capsule weighs its cylinder and its two caps, and turns most easily about its own axis.
TEST_F(KitFixture, ACapsulesMassHoldsItsCapsAndItsAxisTurnsEasiest)
{
    CapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 1.0f;
    Actor* actor = CreateBodyOf(*m_Scene, {&capsule});
    ASSERT_NE(actor, nullptr);
    const float pi = 3.14159265f;
    EXPECT_NEAR(actor->getMass(), pi * 0.25f * 1.0f + 4.0f / 3.0f * pi * 0.125f, 1e-3f);
    const Vector3f inertia = actor->getMassSpaceInertiaTensor();
    float sorted[3] = {inertia.x, inertia.y, inertia.z};
    std::sort(sorted, sorted + 3);
    EXPECT_LT(sorted[0], sorted[1] * 0.9f) << "the axis";
    EXPECT_NEAR(sorted[1], sorted[2], 1e-4f) << "the two across it";
}

TEST_F(KitFixture, MassFromShapesFollowsShapesGainingAndLosingVolume)
{
    BoxShapeDesc flat;
    flat.dimensions = Vector3f(1.0f, 1.0f, 0.0f);
    flat.density = 1.0f;
    BodyDesc body;
    body.mass = 1.0f;
    body.massSpaceInertia = Vector3f(1, 1, 1);
    ActorDesc desc;
    desc.body = &body;
    desc.shapes = {&flat, &flat};
    Actor* actor = m_Scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    Shape* second = actor->getShapes()[1];
    EXPECT_FALSE(actor->updateMassFromShapes(0.0f, 1.0f));
    second->setLocalPose(Pose{Quaternionf(), Vector3f(4, 0, 0)});
    EXPECT_FALSE(actor->updateMassFromShapes(0.0f, 1.0f));

    second->setDimensions(Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(actor->updateMassFromShapes(0.0f, 1.0f));
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 4.0f, 1e-5f);
    second->setFlag(kShapeTriggerEnable, true);
    EXPECT_FALSE(actor->updateMassFromShapes(0.0f, 1.0f));
    second->setFlag(kShapeTriggerEnable, false);
    ASSERT_TRUE(actor->updateMassFromShapes(0.0f, 1.0f));
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 4.0f, 1e-5f);

    actor->releaseShape(*second);
    EXPECT_FALSE(actor->updateMassFromShapes(0.0f, 1.0f));
    BoxShapeDesc solid;
    solid.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    solid.density = 1.0f;
    solid.localPose.position = Vector3f(-2, 0, 0);
    ASSERT_NE(actor->createShape(solid), nullptr);
    ASSERT_TRUE(actor->updateMassFromShapes(0.0f, 1.0f));
    EXPECT_NEAR(actor->getCMassLocalPosition().x, -2.0f, 1e-5f);
}

TEST_F(KitFixture, GivenMassWithoutInertiaTakesInertiaFromShapes)
{
    SphereShapeDesc sphere;
    sphere.radius = 1.0f;
    BodyDesc body;
    body.mass = 5.0f;
    ActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&sphere);
    Actor* actor = m_Scene->createActor(desc);
    EXPECT_FLOAT_EQ(actor->getMass(), 5.0f);
    EXPECT_NEAR(actor->getMassSpaceInertiaTensor().x, 0.4f * 5.0f, 1e-4f);
}

TEST_F(KitFixture, GravityOffAndFrozenAxes)
{
    Actor* floating =
        CreateDynamicBox(Vector3f(0, 5, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, kBodyDisableGravity);
    Actor* frozen = CreateDynamicBox(Vector3f(3, 5, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, kBodyFrozenPosY);
    Actor* spinning = CreateDynamicBox(Vector3f(6, 5, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f,
                                       kBodyDisableGravity | kBodyFrozenRotX | kBodyFrozenRotZ);
    spinning->setAngularVelocity(Vector3f(1, 1, 1));
    frozen->setLinearVelocity(Vector3f(1, 1, 0));
    for (int i = 0; i < 25; ++i)
        Step();
    EXPECT_NEAR(floating->getGlobalPosition().y, 5.0f, 1e-5f);
    EXPECT_NEAR(frozen->getGlobalPosition().y, 5.0f, 1e-5f);
    EXPECT_GT(frozen->getGlobalPosition().x, 3.4f) << "other axes still move";
    const Vector3f w = spinning->getAngularVelocity();
    EXPECT_FLOAT_EQ(w.x, 0.0f);
    EXPECT_FLOAT_EQ(w.z, 0.0f);
    EXPECT_NEAR(w.y, 1.0f * std::pow(std::exp(-0.05f), 0.5f), 0.02f);

    floating->clearBodyFlag(kBodyDisableGravity);
    EXPECT_FALSE(floating->readBodyFlag(kBodyDisableGravity));
    floating->wakeUp(); // flags do not wake a sleeping body by themselves
    Step();
    EXPECT_LT(floating->getLinearVelocity().y, 0.0f);
}

TEST_F(KitFixture, ForceModes)
{
    struct Case
    {
        int mode;
        float expectedVelocity; // after one 0.5 s step, mass 2, push (2, 0, 0)
    } cases[] = {{kForce, 0.5f},        {kImpulse, 1.0f},       {kVelocityChange, 2.0f},
                 {kAcceleration, 1.0f}, {kSmoothImpulse, 1.0f}, {kSmoothVelocityChange, 2.0f}};
    for (const Case& c : cases)
    {
        Actor* actor = CreateDynamicBox(Vector3f(0, 0, 10.0f * c.mode), Vector3f(0.5f, 0.5f, 0.5f),
                                        2.0f / 1.0f, kBodyDisableGravity);
        ASSERT_NEAR(actor->getMass(), 2.0f, 1e-5f);
        actor->setAngularDamping(0.0f);
        actor->addForce(Vector3f(2, 0, 0), c.mode);
        Step(0.5f);
        EXPECT_NEAR(actor->getLinearVelocity().x, c.expectedVelocity, 1e-4f) << "mode " << c.mode;
        m_Scene->releaseActor(*actor);
    }
    Actor* actor = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 2.0f, kBodyDisableGravity);
    actor->setAngularDamping(0.0f);
    actor->addLocalForce(Vector3f(0, 0, 1), kVelocityChange);
    actor->addTorque(Vector3f(0, 3, 0), kVelocityChange);
    Step(0.1f);
    EXPECT_NEAR(actor->getLinearVelocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(actor->getAngularVelocity().y, 3.0f, 1e-3f);
}

TEST_F(KitFixture, DampingDecaysVelocityExponentially)
{
    Actor* actor = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, kBodyDisableGravity);
    actor->setLinearDamping(1.0f);
    EXPECT_FLOAT_EQ(actor->getLinearDamping(), 1.0f);
    actor->setLinearVelocity(Vector3f(10, 0, 0));
    for (int i = 0; i < 50; ++i)
        Step(0.02f);
    EXPECT_NEAR(actor->getLinearVelocity().x, 10.0f * std::exp(-1.0f), 0.05f);
}

TEST_F(KitFixture, KinematicBodies)
{
    Actor* kinematic = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, kBodyKinematic);
    ASSERT_NE(kinematic, nullptr);
    kinematic->setLinearVelocity(Vector3f(1, 0, 0));
    EXPECT_TRUE(m_Output.contains("non-kinematic"));
    m_Output.errors.clear();
    kinematic->addForce(Vector3f(1, 0, 0));
    EXPECT_TRUE(m_Output.contains("non-kinematic"));

    Step();
    EXPECT_EQ(kinematic->getGlobalPosition(), Vector3f(0, 0, 0)) << "no gravity on kinematic bodies";
    Pose target;
    target.position = Vector3f(0.5f, 0, 0);
    kinematic->moveGlobalPose(target);
    EXPECT_EQ(kinematic->getGlobalPosition(), Vector3f(0, 0, 0)) << "the target is reached by the step";
    Step(0.1f);
    EXPECT_NEAR(kinematic->getGlobalPosition().x, 0.5f, 1e-5f);

    // A dynamic body in the way is pushed.
    Actor* dynamicBox =
        CreateDynamicBox(Vector3f(2.1f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, kBodyDisableGravity);
    for (int i = 1; i <= 20; ++i)
    {
        target.position = Vector3f(0.5f + 0.1f * i, 0, 0);
        kinematic->moveGlobalPose(target);
        Step();
    }
    EXPECT_GT(dynamicBox->getGlobalPosition().x, 2.45f);

    kinematic->clearBodyFlag(kBodyKinematic);
    EXPECT_FALSE(kinematic->readBodyFlag(kBodyKinematic));
    Step();
    EXPECT_LT(kinematic->getLinearVelocity().y, 0.0f) << "a dynamic body again, gravity applies";
}

TEST_F(KitFixture, SleepAndWake)
{
    CreateGround();
    Actor* box = CreateDynamicBox(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(box->isSleeping());
    box->putToSleep();
    EXPECT_TRUE(box->isSleeping());
    box->wakeUp(kDefaultWakeCounter);
    EXPECT_FALSE(box->isSleeping());
    EXPECT_NEAR(box->getWakeCounter(), kDefaultWakeCounter, 1e-6f);
    int steps = 0;
    while (!box->isSleeping() && steps < 200)
    {
        Step();
        ++steps;
    }
    EXPECT_TRUE(box->isSleeping()) << "a resting body falls asleep";
    EXPECT_GE(steps, 20) << "not before its wake counter ran out";

    box->addForce(Vector3f(0, 1, 0));
    EXPECT_FALSE(box->isSleeping()) << "a force wakes";
    Actor* ground = m_Scene->getActors()[0];
    (void)ground->isSleeping();
    EXPECT_TRUE(m_Output.contains("must be dynamic"));
}

TEST_F(KitFixture, BodyStateSavedIntoADescriptor)
{
    Actor* actor = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f,
                                    kBodyDisableGravity | kBodyFrozenRotZ);
    actor->setLinearVelocity(Vector3f(1, 2, 3));
    actor->setLinearDamping(0.5f);
    actor->setAngularDamping(0.25f);
    BodyDesc saved;
    ASSERT_TRUE(actor->saveBodyToDesc(saved));
    EXPECT_EQ(saved.linearVelocity, Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(saved.linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(saved.angularDamping, 0.25f);
    EXPECT_EQ(saved.flags & 0xFF, kBodyDisableGravity | kBodyFrozenRotZ);
    EXPECT_FLOAT_EQ(saved.mass, 1.0f);

    // The same state rebuilt in another actor.
    ActorDesc desc;
    desc.body = &saved;
    Actor* copy = m_Scene->createActor(desc);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLinearVelocity(), Vector3f(1, 2, 3));
    EXPECT_TRUE(copy->readBodyFlag(kBodyFrozenRotZ));
    BodyDesc staticBody;
    EXPECT_FALSE(CreateStaticBox(Vector3f(), Vector3f(1, 1, 1))->saveBodyToDesc(staticBody));
}

TEST_F(KitFixture, ShapesUpdatedInPlaceKeepTheirActor)
{
    CreateGround();
    Actor* actor = CreateDynamicBox(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Shape* shape = actor->getShapes()[0];
    for (int i = 0; i < 30; ++i)
        Step();
    shape->setDimensions(Vector3f(0.5f, 1.0f, 0.5f));
    EXPECT_EQ(actor->getShapes()[0], shape);
    EXPECT_EQ(actor->getNbShapes(), 1u);
    EXPECT_EQ(&shape->getActor(), actor);
    EXPECT_EQ(shape->getDimensions(), Vector3f(0.5f, 1.0f, 0.5f));
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_NEAR(actor->getGlobalPosition().y, 1.0f, 0.05f) << "the taller box rests higher";

    shape->setRadius(1.0f);
    EXPECT_TRUE(m_Output.contains("setRadius"));

    Bounds3 bounds;
    shape->getWorldBounds(bounds);
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 2.0f, 0.1f);
}

TEST_F(KitFixture, CapsuleStandsAlongY)
{
    CreateGround();
    CapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 1.0f;
    BodyDesc body;
    body.flags |= kBodyFrozenRotX | kBodyFrozenRotZ;
    ActorDesc desc;
    desc.body = &body;
    desc.globalPose.position = Vector3f(0, 2, 0);
    desc.shapes.push_back(&capsule);
    Actor* actor = m_Scene->createActor(desc);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_NEAR(actor->getGlobalPosition().y, 1.0f, 0.05f);
    actor->getShapes()[0]->setHeight(3.0f);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_NEAR(actor->getGlobalPosition().y, 2.0f, 0.05f);
}

TEST_F(KitFixture, LocalPosesGroupsAndTriggerFlags)
{
    CreateGround();
    BoxShapeDesc left, right;
    left.dimensions = right.dimensions = Vector3f(0.25f, 0.25f, 0.25f);
    left.localPose.position = Vector3f(-1, 0, 0);
    right.localPose.position = Vector3f(1, 0, 0);
    BodyDesc body;
    ActorDesc desc;
    desc.body = &body;
    desc.globalPose.position = Vector3f(0, 1, 0);
    desc.shapes = {&left, &right};
    Actor* actor = m_Scene->createActor(desc);
    EXPECT_NEAR(actor->getCMassLocalPosition().x, 0.0f, 1e-5f);
    Shape* r = actor->getShapes()[1];
    EXPECT_NEAR(r->getGlobalPose().position.x, 1.0f, 1e-5f);
    r->setGroup(7);
    EXPECT_EQ(r->getGroup(), 7);
    r->setGroup(32);
    EXPECT_EQ(r->getGroup(), 7);

    // Both shapes turned into triggers: the actor no longer rests on anything.
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_NEAR(actor->getGlobalPosition().y, 0.25f, 0.05f);
    actor->getShapes()[0]->setFlag(kShapeTriggerEnable, true);
    r->setFlag(kShapeTriggerEnable, true);
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_LT(actor->getGlobalPosition().y, -1.0f);
}

TEST_F(KitFixture, ReleasingAnActorReleasesItsShapes)
{
    Actor* a = CreateStaticBox(Vector3f(), Vector3f(1, 1, 1));
    BoxShapeDesc second;
    a->createShape(second);
    CreateDynamicBox(Vector3f(0, 5, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(m_Scene->getNbStaticShapes(), 2u);
    EXPECT_EQ(m_Scene->getNbDynamicShapes(), 1u);
    a->releaseShape(*a->getShapes()[1]);
    EXPECT_EQ(m_Scene->getNbStaticShapes(), 1u);
    m_Scene->releaseActor(*a);
    EXPECT_EQ(m_Scene->getNbStaticShapes(), 0u);
    EXPECT_EQ(m_Scene->getNbActors(), 1u);
    Step();
}

namespace PhysicsKitTests
{
TEST_F(KitFixture, AnisotropicFrictionLetsABoxDriftAlongItsSlipperyAxis)
{
    // A box sliding diagonally over ground whose material is slippery along x only keeps its
    // x speed and loses its z speed; on the plain material it loses both.
    // The smaller friction of the two sides counts.
    MaterialDesc plain;
    plain.dynamicFriction = plain.staticFriction = 0.8f;
    plain.frictionCombineMode = kCombineMin;
    MaterialDesc slippery = plain;
    slippery.flags = kMaterialAnisotropic;
    slippery.dirOfAnisotropy = Vector3f(1, 0, 0);
    slippery.dynamicFrictionV = slippery.staticFrictionV = 0.0f;
    for (const MaterialDesc* material : {&slippery, &plain})
    {
        Material* ground = m_Scene->createMaterial(*material);
        Actor* floor = CreateStaticBox(Vector3f(0, -0.5f, 0), Vector3f(20, 0.5f, 20));
        floor->getShapes()[0]->setMaterial(ground->getMaterialIndex());
        Actor* box = CreateDynamicBox(Vector3f(0, 0.25f, 0), Vector3f(0.25f, 0.25f, 0.25f));
        box->setLinearVelocity(Vector3f(3, 0, 3));
        for (int i = 0; i < 50; ++i)
            Step(0.02f);
        const Vector3f v = box->getLinearVelocity();
        EXPECT_LT(std::fabs(v.z), 0.05f);
        if (material == &slippery)
            EXPECT_GT(v.x, 2.5f) << "no friction along the anisotropy direction";
        else
            EXPECT_LT(std::fabs(v.x), 0.05f);
        m_Scene->releaseActor(*box);
        m_Scene->releaseActor(*floor);
        m_Scene->releaseMaterial(*ground);
    }
}

// Values out of range are refused (said, but for a damping) and leave what was there; a plane or a height
// field takes a static actor, and only a kinematic body is moved to a target.
TEST_F(KitFixture, OutOfRangeValuesAreRefusedAndKeepWhatWasThere)
{
    Actor* body = CreateDynamicBox(Vector3f(0, 5, 0), Vector3f(1, 1, 1));
    Shape& box = *body->getShapes()[0];
    body->setMass(2.0f);
    body->setMassSpaceInertiaTensor(Vector3f(1, 2, 3));
    body->setLinearDamping(0.5f);
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool said;
    } refused[] = {
        {"a negative box width", [&] { box.setDimensions(Vector3f(-1, 1, 1)); }, true},
        {"an endless mass", [&] { body->setMass(std::numeric_limits<float>::infinity()); }, true},
        {"a negative inertia", [&] { body->setMassSpaceInertiaTensor(Vector3f(1, -2, 3)); }, true},
        {"a negative damping", [&] { body->setLinearDamping(-1.0f); }, false},
    };
    for (const auto& r : refused)
    {
        m_Output.errors.clear();
        r.change();
        EXPECT_EQ(m_Output.errors.empty(), !r.said) << r.what;
    }
    EXPECT_EQ(box.getDimensions(), Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(body->getMass(), 2.0f);
    EXPECT_EQ(body->getMassSpaceInertiaTensor(), Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.5f);

    m_Output.errors.clear();
    PlaneShapeDesc plane;
    EXPECT_EQ(body->createShape(plane), nullptr);
    EXPECT_TRUE(m_Output.contains("static actor"));
    m_Output.errors.clear();
    body->moveGlobalPose(Pose());
    EXPECT_TRUE(m_Output.contains("must be kinematic"));
}

// A shape placed in the world lands there whatever its actor's pose, its rotation kept a unit
// one; a sphere needs a radius, a capsule may be one of no height.
TEST_F(KitFixture, AShapeTakesItsWorldPoseAndSizesAsGiven)
{
    Actor* body = CreateDynamicSphere(Vector3f(0, 5, 0), 0.5f);
    Shape& sphere = *body->getShapes()[0];
    Pose world;
    world.position = Vector3f(1, 5, 2);
    world.rotation = Quaternionf(0, 0, 0, 2); // not of unit length
    sphere.setGlobalPose(world);
    EXPECT_LT(Magnitude(sphere.getGlobalPose().position - Vector3f(1, 5, 2)), 1e-5f);
    Pose local;
    local.rotation = Quaternionf(0, 0, 0, 2);
    sphere.setLocalPose(local);
    const Quaternionf q = sphere.getLocalPose().rotation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);

    m_Output.errors.clear();
    sphere.setRadius(0.0f);
    EXPECT_FALSE(m_Output.errors.empty());
    EXPECT_FLOAT_EQ(sphere.getRadius(), 0.5f);

    CapsuleShapeDesc capsule;
    capsule.radius = 0.2f;
    capsule.height = 1.0f;
    Shape* rod = body->createShape(capsule);
    ASSERT_NE(rod, nullptr);
    m_Output.errors.clear();
    rod->setHeight(0.0f);
    EXPECT_TRUE(m_Output.errors.empty());
    EXPECT_FLOAT_EQ(rod->getHeight(), 0.0f);
}

} // namespace PhysicsKitTests
