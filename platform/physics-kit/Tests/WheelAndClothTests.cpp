// Wheels (ray suspension with tyre curves) and cloth descriptors.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <cmath>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
Actor* CreateCar(Scene& scene, const Vector3f& position, WheelShapeDesc wheel)
{
    BoxShapeDesc chassis;
    chassis.dimensions = Vector3f(1, 0.25f, 2);
    chassis.density = 100.0f; // 400 kg
    std::vector<WheelShapeDesc> wheels(4, wheel);
    ActorDesc desc;
    desc.shapes.push_back(&chassis);
    for (int i = 0; i < 4; ++i)
    {
        wheels[i].localPose.position = Vector3f((i & 1) ? 1.0f : -1.0f, 0.0f, (i & 2) ? 1.5f : -1.5f);
        desc.shapes.push_back(&wheels[i]);
    }
    BodyDesc body;
    desc.body = &body;
    desc.globalPose.position = position;
    return scene.createActor(desc);
}

WheelShapeDesc DefaultWheel()
{
    WheelShapeDesc wheel;
    wheel.radius = 0.4f;
    wheel.suspensionTravel = 0.3f;
    wheel.suspension.spring = 20000.0f;
    wheel.suspension.damper = 2000.0f;
    wheel.inverseWheelMass = 1.0f / 20.0f;
    wheel.longitudalTireForceFunction = TireFunctionDesc{1, 20000, 2, 10000, 1};
    wheel.lateralTireForceFunction = TireFunctionDesc{1, 20000, 2, 10000, 1};
    wheel.materialIndex = 2;
    return wheel;
}
} // namespace

TEST_F(KitFixture, WheelDescriptorRules)
{
    WheelShapeDesc wheel = DefaultWheel();
    EXPECT_TRUE(wheel.isValid());
    struct Case
    {
        const char* what;
        void (*spoil)(WheelShapeDesc&);
    } cases[] = {
        {"radius", [](WheelShapeDesc& w) { w.radius = 0; }},
        {"inverse mass", [](WheelShapeDesc& w) { w.inverseWheelMass = 0; }},
        {"extremum past asymptote",
         [](WheelShapeDesc& w) { w.lateralTireForceFunction.asymptoteSlip = 0.5f; }},
        {"extremum value", [](WheelShapeDesc& w) { w.longitudalTireForceFunction.extremumValue = 0; }},
        {"stiffness", [](WheelShapeDesc& w) { w.longitudalTireForceFunction.stiffnessFactor = -1; }},
        {"nan", [](WheelShapeDesc& w) { w.suspension.spring = NAN; }}};
    for (const Case& c : cases)
    {
        WheelShapeDesc spoiled = DefaultWheel();
        c.spoil(spoiled);
        EXPECT_FALSE(spoiled.isValid()) << c.what;
    }
    TireFunctionDesc curve{1, 20000, 2, 10000, 1};
    EXPECT_FLOAT_EQ(curve.hermiteEval(1.0f), 20000.0f);
    EXPECT_FLOAT_EQ(curve.hermiteEval(5.0f), 10000.0f);
    EXPECT_FLOAT_EQ(curve.hermiteEval(-5.0f), -10000.0f);
    EXPECT_FLOAT_EQ(curve.hermiteEval(0.0f), 0.0f);
}

TEST_F(KitFixture, WheelsHoldTheCarOnItsSuspension)
{
    CreateGround();
    Actor* car = CreateCar(*m_Scene, Vector3f(0, 1.0f, 0), DefaultWheel());
    ASSERT_NE(car, nullptr);
    EXPECT_NEAR(car->getMass(), 400.0f, 1.0f) << "wheels add no mass";
    for (int i = 0; i < 200; ++i)
        Step();
    // Each spring carries a quarter of the weight: compression m g / (4 k).
    const float compression = 400.0f * 9.81f / (4 * 20000.0f);
    const float expectedY = 0.4f + 0.3f - compression;
    EXPECT_NEAR(car->getGlobalPosition().y, expectedY, 0.02f);
    Shape* wheel = car->getShapes()[1];
    ASSERT_EQ(wheel->getType(), kShapeWheel);
    WheelContactData contact;
    ASSERT_NE(wheel->getContact(contact), nullptr);
    EXPECT_EQ(contact.otherShape, m_Scene->getActors()[0]->getShapes()[0]);
    EXPECT_NEAR(contact.contactForce, 400.0f * 9.81f / 4, 100.0f);
    EXPECT_NEAR(contact.contactNormal.y, 1.0f, 1e-3f);

    // Motor torque drives the car forward (local +z); brakes stop it.
    for (uint32_t i = 1; i < car->getNbShapes(); ++i)
        car->getShapes()[i]->setMotorTorque(200.0f);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_GT(car->getLinearVelocity().z, 1.0f);
    EXPECT_GT(wheel->getAxleSpeed(), 1.0f);
    for (uint32_t i = 1; i < car->getNbShapes(); ++i)
    {
        car->getShapes()[i]->setMotorTorque(0.0f);
        car->getShapes()[i]->setBrakeTorque(5000.0f);
    }
    for (int i = 0; i < 150; ++i)
        Step();
    EXPECT_LT(std::fabs(car->getLinearVelocity().z), 0.2f);
}

TEST_F(KitFixture, WheelInTheAirHasNoContactAndLateralFrictionHolds)
{
    Actor* car = CreateCar(*m_Scene, Vector3f(0, 10, 0), DefaultWheel());
    Step();
    WheelContactData contact;
    EXPECT_EQ(car->getShapes()[1]->getContact(contact), nullptr);
    m_Scene->releaseActor(*car);

    CreateGround();
    Actor* parked = CreateCar(*m_Scene, Vector3f(0, 0.68f, 0), DefaultWheel());
    for (int i = 0; i < 50; ++i)
        Step();
    parked->setLinearVelocity(Vector3f(3, 0, 0)); // sideways
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_LT(std::fabs(parked->getLinearVelocity().x), 0.3f) << "the tyres' lateral force stops the slide";
    Shape* wheel = parked->getShapes()[1];
    wheel->setRadius(0.5f);
    EXPECT_FLOAT_EQ(wheel->getRadius(), 0.5f);
    wheel->setSuspension(SpringDesc{1000, 10, 0});
    EXPECT_FLOAT_EQ(wheel->getSuspension().spring, 1000.0f);
}

TEST_F(KitFixture, ClothKeepsItsDescriptorAndParameters)
{
    ClothMesh* mesh = CookTearableCloth({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3});
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->isTearable());

    Vector3f positions[8];
    uint16_t indices[12];
    uint32_t vertexCount = 99, indexCount = 99;
    ClothDesc desc;
    desc.clothMesh = mesh;
    desc.globalPose.position = Vector3f(0, 5, 0);
    desc.meshData.verticesPosBegin = positions;
    desc.meshData.maxVertices = 8;
    desc.meshData.numVerticesPtr = &vertexCount;
    desc.meshData.indicesBegin = indices;
    desc.meshData.maxIndices = 12;
    desc.meshData.numIndicesPtr = &indexCount;
    desc.flags |= kClothTearable;
    EXPECT_TRUE(desc.isValid());

    ClothDesc bad = desc;
    bad.stretchingStiffness = 0.0f;
    EXPECT_EQ(m_Scene->createCloth(bad), nullptr);
    bad = desc;
    bad.tearFactor = 1.0f;
    EXPECT_EQ(m_Scene->createCloth(bad), nullptr);

    Cloth* cloth = m_Scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(m_Scene->getNbClothes(), 1u);
    EXPECT_EQ(cloth->getNumberOfParticles(), 4u);
    EXPECT_EQ(vertexCount, 4u);
    EXPECT_EQ(indexCount, 6u);
    EXPECT_EQ(positions[2], Vector3f(1, 5, 1)) << "the rest pose in world space";
    EXPECT_EQ(indices[4], 2);

    cloth->setThickness(0.3f);
    cloth->setBendingStiffness(0.5f);
    cloth->setFlags(cloth->getFlags() | kClothBending);
    cloth->setExternalAcceleration(Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(cloth->getThickness(), 0.3f);
    EXPECT_FLOAT_EQ(cloth->getBendingStiffness(), 0.5f);
    EXPECT_TRUE(cloth->getFlags() & kClothBending);
    EXPECT_EQ(cloth->getExternalAcceleration(), Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(cloth->getDensity(), 1.0f);

    const float coefficients[16] = {0.05f, 0, 0.5f, 0, 0.05f, 0, 0.5f, 0,
                                    0.05f, 0, 0.5f, 0, 0.1f,  0, 0.5f, 0};
    cloth->setConstrainCoefficients(coefficients, 16);
    ASSERT_EQ(cloth->getConstrainCoefficients().size(), 16u);
    EXPECT_FLOAT_EQ(cloth->getConstrainCoefficients()[12], 0.1f);
    const Vector3f moved[4] = {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    cloth->setPositions(moved, 12);
    cloth->putToSleep();
    EXPECT_TRUE(cloth->isSleeping());
    cloth->wakeUp(0.4f);
    EXPECT_FALSE(cloth->isSleeping());
    Actor* box = CreateStaticBox(Vector3f(), Vector3f(1, 1, 1));
    cloth->attachToShape(box->getShapes()[0], 3);
    cloth->attachToShape(nullptr, 3);
    EXPECT_EQ(cloth->getNbAttachments(), 1u);
    // Every particle lies in the box: all hang from it, so the step moves none.
    EXPECT_TRUE(cloth->isAttached(2));
    Step();
    EXPECT_EQ(cloth->getPositions()[2], Vector3f(1, 1, 1));

    m_SDK->releaseClothMesh(*mesh);
    EXPECT_TRUE(m_Output.contains("still used"));
    m_Scene->releaseCloth(*cloth);
    EXPECT_EQ(m_Scene->getNbClothes(), 0u);
    m_SDK->releaseClothMesh(*mesh);
}
