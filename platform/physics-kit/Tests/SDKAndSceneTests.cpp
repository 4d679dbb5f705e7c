// SDK creation, parameters, timing, group tables and materials.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <cmath>
#include <cstring>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

TEST(PhysicsSDK, RefusesWrongVersionMissingAllocatorAndASecondSDK)
{
    CountingAllocator allocator;
    RecordingOutput output;
    EXPECT_EQ(CreatePhysicsSDK(0x02080200, &allocator, &output, SDKDesc()), nullptr);
    EXPECT_TRUE(output.contains("version"));
    EXPECT_EQ(CreatePhysicsSDK(kSDKVersion, nullptr, &output, SDKDesc()), nullptr);
    PhysicsSDK* sdk = CreatePhysicsSDK(kSDKVersion, &allocator, &output, SDKDesc());
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(CreatePhysicsSDK(kSDKVersion, &allocator, &output, SDKDesc()), nullptr);
    EXPECT_EQ(GetPhysicsSDK(), sdk);
    ReleasePhysicsSDK(*sdk);
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(KitFixture, AllocationsGoThroughTheUserAllocator)
{
    const long before = m_Allocator.total;
    CreateGround();
    CreateDynamicBox(Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Step();
    EXPECT_GT(m_Allocator.total, before);
    EXPECT_GT(m_Allocator.live, 0);
}

TEST_F(KitFixture, ParametersByNumberWithTheirRanges)
{
    EXPECT_FLOAT_EQ(m_SDK->getParameter(kParamBounceThreshold), -2.0f);
    EXPECT_FLOAT_EQ(m_SDK->getParameter(kParamSleepLinearVelocitySquared), 0.0225f);
    EXPECT_TRUE(m_SDK->setParameter(kParamBounceThreshold, -2.5f));
    EXPECT_FLOAT_EQ(m_SDK->getParameter(kParamBounceThreshold), -2.5f);
    EXPECT_TRUE(m_SDK->setParameter(kParamSkinWidth, 0.01f));
    EXPECT_TRUE(m_SDK->setParameter(73, 0.01f));
    EXPECT_TRUE(m_SDK->setParameter(98, 0.0f));
    EXPECT_FLOAT_EQ(m_SDK->getParameter(73), 0.01f);

    struct Case
    {
        int parameter;
        float value;
    } refused[] = {{kParamBounceThreshold, 1.0f},
                   {kParamSleepLinearVelocitySquared, -1.0f},
                   {kParamMaxAngularVelocity, 0.0f},
                   {kParameterCount, 1.0f},
                   {-1, 1.0f},
                   {kParamSkinWidth, NAN}};
    for (const Case& c : refused)
    {
        m_Output.errors.clear();
        EXPECT_FALSE(m_SDK->setParameter(c.parameter, c.value)) << c.parameter;
        EXPECT_FALSE(m_Output.errors.empty()) << c.parameter;
    }
    EXPECT_FLOAT_EQ(m_SDK->getParameter(kParamSkinWidth), 0.01f);
}

TEST_F(KitFixture, SceneDescriptorRulesAndGravity)
{
    SceneDesc defaults; // flags 0x44: the thread bit changes nothing here
    Scene* second = m_SDK->createScene(defaults);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_SDK->getNbScenes(), 2u);
    m_SDK->releaseScene(*second);
    SceneDesc bad;
    bad.maxTimestep = 0.0f;
    EXPECT_EQ(m_SDK->createScene(bad), nullptr);
    EXPECT_TRUE(m_Output.contains("invalid scene descriptor"));
    Vector3f g;
    m_Scene->getGravity(g);
    EXPECT_EQ(g, Vector3f(0, -9.81f, 0));
    m_Scene->setGravity(Vector3f(0, 0, 5));
    Actor* box = CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Step(0.1f);
    EXPECT_NEAR(box->getLinearVelocity().z, 0.5f, 1e-4f);
    EXPECT_NEAR(box->getLinearVelocity().y, 0.0f, 1e-6f);
}

TEST_F(KitFixture, VariableTimingTakesExactlyOneStepPerSimulate)
{
    Actor* box = CreateDynamicBox(Vector3f(0, 100, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Step(0.5f);
    // One step of 0.5 s: v = g dt and the position moved by v dt (semi-implicit Euler).
    EXPECT_NEAR(box->getLinearVelocity().y, -4.905f, 1e-3f);
    EXPECT_NEAR(box->getGlobalPosition().y, 100.0f - 4.905f * 0.5f, 1e-3f);
    EXPECT_EQ(m_Scene->getStepCount(), 1u);

    float maxStep;
    uint32_t iterations;
    int method;
    m_Scene->getTiming(maxStep, iterations, method);
    EXPECT_EQ(method, kTimeStepVariable);
}

TEST_F(KitFixture, SimulateAndFetchPairUp)
{
    EXPECT_FALSE(m_Scene->fetchResults(1, true));
    m_Scene->simulate(0.02f);
    m_Scene->simulate(0.02f);
    EXPECT_TRUE(m_Output.contains("not fetched"));
    EXPECT_TRUE(m_Scene->fetchResults(1, true));
    EXPECT_EQ(m_Scene->getStepCount(), 1u);
    m_Scene->simulate(-1.0f);
    EXPECT_TRUE(m_Output.contains("elapsed time"));
    EXPECT_FALSE(m_Scene->fetchResults(1, true));
}

TEST_F(KitFixture, GroupCollisionTableDecidesWhichShapesMeet)
{
    EXPECT_TRUE(m_Scene->getGroupCollisionFlag(3, 5));
    m_Scene->setGroupCollisionFlag(5, 3, false);
    EXPECT_FALSE(m_Scene->getGroupCollisionFlag(3, 5)) << "the table is symmetric";
    EXPECT_TRUE(m_Scene->getGroupCollisionFlag(3, 4));
    // Groups from 32 are refused on either side and change nothing.
    m_Scene->setGroupCollisionFlag(3, 40, false);
    m_Scene->setGroupCollisionFlag(40, 3, false);
    EXPECT_TRUE(m_Output.contains("groups must be below 32"));
    for (uint16_t group = 0; group < 32; ++group)
        EXPECT_EQ(m_Scene->getGroupCollisionFlag(3, group), group != 5) << group;
    EXPECT_FALSE(m_Scene->getGroupCollisionFlag(3, 40));

    CreateStaticBox(Vector3f(0, -0.5f, 0), Vector3f(10, 0.5f, 10), 5);
    BoxShapeDesc box;
    box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    box.group = 3;
    BodyDesc body;
    ActorDesc desc;
    desc.body = &body;
    desc.globalPose.position = Vector3f(0, 1, 0);
    desc.shapes.push_back(&box);
    Actor* passing = m_Scene->createActor(desc);
    box.group = 4;
    desc.globalPose.position = Vector3f(3, 1, 0);
    Actor* resting = m_Scene->createActor(desc);
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_LT(passing->getGlobalPosition().y, -1.0f);
    EXPECT_NEAR(resting->getGlobalPosition().y, 0.5f, 0.05f);
}

TEST_F(KitFixture, ActorGroupPairFlagsAreSymmetric)
{
    EXPECT_EQ(m_Scene->getActorGroupPairFlags(1, 2), 0u);
    m_Scene->setActorGroupPairFlags(2, 1, kNotifyOnStartTouch | kNotifyOnEndTouch);
    EXPECT_EQ(m_Scene->getActorGroupPairFlags(1, 2), 6u);
    m_Scene->setActorGroupPairFlags(2, 2, 14);
    EXPECT_EQ(m_Scene->getActorGroupPairFlags(2, 2), 14u);
}

TEST_F(KitFixture, MaterialsByIndex)
{
    EXPECT_EQ(m_Scene->getNbMaterials(), 1u);
    Material* defaultMaterial = m_Scene->getMaterialFromIndex(0);
    ASSERT_NE(defaultMaterial, nullptr);
    MaterialDesc d;
    d.dynamicFriction = 0.6f;
    d.staticFriction = 0.6f;
    defaultMaterial->loadFromDesc(d);
    EXPECT_FLOAT_EQ(m_Scene->getMaterialFromIndex(0)->getStaticFriction(), 0.6f);

    MaterialDesc one;
    Material* m1 = m_Scene->createMaterial(one);
    MaterialDesc two;
    two.flags = kMaterialDisableFriction;
    Material* m2 = m_Scene->createMaterial(two);
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m1->getMaterialIndex(), 1);
    EXPECT_EQ(m2->getMaterialIndex(), 2);
    EXPECT_EQ(m_Scene->getMaterialFromIndex(77), defaultMaterial) << "unknown indices use the default";

    MaterialDesc bad;
    bad.restitution = 1.5f;
    EXPECT_EQ(m_Scene->createMaterial(bad), nullptr);
    bad.restitution = 0.0f;
    bad.flags = kMaterialAnisotropic;
    bad.dirOfAnisotropy = Vector3f(0, 0, 0);
    EXPECT_EQ(m_Scene->createMaterial(bad), nullptr);

    m_Scene->releaseMaterial(*m1);
    Material* again = m_Scene->createMaterial(one);
    EXPECT_EQ(again->getMaterialIndex(), 1) << "a released index is reused";
    m_Scene->releaseMaterial(*defaultMaterial);
    EXPECT_TRUE(m_Output.contains("default material"));
}

namespace
{
float BounceHeight(KitFixture& f, Scene& scene, float restitution, int combine, float groundRestitution)
{
    (void)f;
    MaterialDesc ballMaterial;
    ballMaterial.restitution = restitution;
    ballMaterial.restitutionCombineMode = combine;
    const uint16_t ballIndex = scene.createMaterial(ballMaterial)->getMaterialIndex();
    MaterialDesc groundMaterial;
    groundMaterial.restitution = groundRestitution;
    const uint16_t groundIndex = scene.createMaterial(groundMaterial)->getMaterialIndex();
    PlaneShapeDesc plane;
    plane.materialIndex = groundIndex;
    ActorDesc ground;
    ground.shapes.push_back(&plane);
    scene.createActor(ground);
    SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    sphere.materialIndex = ballIndex;
    BodyDesc body;
    body.angularDamping = 0.0f;
    ActorDesc ball;
    ball.body = &body;
    ball.globalPose.position = Vector3f(0, 3, 0);
    ball.shapes.push_back(&sphere);
    Actor* actor = scene.createActor(ball);
    float highest = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 200; ++i)
    {
        scene.simulate(0.01f);
        (void)scene.fetchResults(1, true);
        if (actor->getLinearVelocity().y > 0.5f)
            bounced = true;
        if (bounced)
            highest = std::max(highest, actor->getGlobalPosition().y);
    }
    return highest;
}
} // namespace

TEST_F(KitFixture, RestitutionCombinesByTheStrongerMode)
{
    // Average of 1 and 0 bounces to about a quarter of the drop; max bounces nearly fully.
    const float average = BounceHeight(*this, *m_Scene, 1.0f, kCombineAverage, 0.0f);
    EXPECT_GT(average, 0.8f);
    EXPECT_LT(average, 1.6f);
}

TEST_F(KitFixture, RestitutionMaxModeBouncesHigh)
{
    const float max = BounceHeight(*this, *m_Scene, 1.0f, kCombineMax, 0.0f);
    EXPECT_GT(max, 2.4f);
}

TEST_F(KitFixture, FrictionFromMaterials)
{
    MaterialDesc slippery;
    slippery.flags = kMaterialDisableFriction;
    const uint16_t ice = m_Scene->createMaterial(slippery)->getMaterialIndex();
    MaterialDesc rough;
    rough.dynamicFriction = 1.0f;
    rough.staticFriction = 1.0f;
    const uint16_t rubber = m_Scene->createMaterial(rough)->getMaterialIndex();
    CreateGround();
    Actor* boxes[2];
    const uint16_t materials[2] = {ice, rubber};
    for (int i = 0; i < 2; ++i)
    {
        BoxShapeDesc box;
        box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        box.materialIndex = materials[i];
        BodyDesc body;
        ActorDesc desc;
        desc.body = &body;
        desc.globalPose.position = Vector3f(i * 10.0f, 0.5f, 0);
        desc.shapes.push_back(&box);
        boxes[i] = m_Scene->createActor(desc);
        boxes[i]->setLinearVelocity(Vector3f(0, 0, 3));
    }
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_GT(boxes[0]->getLinearVelocity().z, 2.5f);
    EXPECT_LT(boxes[1]->getLinearVelocity().z, 0.1f);
}

TEST_F(KitFixture, FixedTimingStepsInWholeMaximumSteps)
{
    m_Scene->setTiming(0.01f, 8, kTimeStepFixed);
    Actor* box = CreateDynamicBox(Vector3f(0, 100, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Step(0.05f); // five steps of 10 ms
    EXPECT_NEAR(box->getLinearVelocity().y, -9.81f * 0.05f, 1e-3f);
    EXPECT_NEAR(box->getGlobalPosition().y, 100.0f - 9.81f * 0.0001f * 15.0f, 1e-3f);
    m_Scene->setTiming(0.0f, 8, kTimeStepFixed);
    EXPECT_TRUE(m_Output.contains("invalid timing"));
    // Refused timings leave the timing as it was.
    m_Output.errors.clear();
    m_Scene->setTiming(0.02f, 0, kTimeStepFixed);
    EXPECT_TRUE(m_Output.contains("invalid timing"));
    float maxTimestep = 0;
    uint32_t maxIter = 0;
    int method = -1;
    m_Scene->getTiming(maxTimestep, maxIter, method);
    EXPECT_EQ(maxTimestep, 0.01f);
    EXPECT_EQ(maxIter, 8u);
    EXPECT_EQ(method, kTimeStepFixed);
}

// The same scene stepped twice from scratch ends in the same state, bit for bit.
TEST(PhysicsSDK, SimulationIsDeterministic)
{
    const auto run = []()
    {
        CountingAllocator allocator;
        RecordingOutput output;
        PhysicsSDK* sdk = CreatePhysicsSDK(kSDKVersion, &allocator, &output, SDKDesc());
        SceneDesc desc;
        desc.flags = 0x40;
        desc.gravity = Vector3f(0, -9.81f, 0);
        desc.timeStepMethod = kTimeStepVariable;
        desc.maxTimestep = 1.0f;
        Scene* scene = sdk->createScene(desc);
        PlaneShapeDesc plane;
        ActorDesc ground;
        ground.shapes.push_back(&plane);
        scene->createActor(ground);
        BoxShapeDesc box;
        box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        BodyDesc body;
        std::vector<Actor*> boxes;
        for (int i = 0; i < 27; ++i)
        {
            ActorDesc a;
            a.body = &body;
            a.globalPose.position =
                Vector3f((i % 3) * 1.05f, 1 + (i / 9) * 1.2f, ((i / 3) % 3) * 1.05f + 0.1f * i);
            a.shapes.push_back(&box);
            boxes.push_back(scene->createActor(a));
        }
        for (int s = 0; s < 100; ++s)
        {
            scene->simulate(0.02f);
            (void)scene->fetchResults(1, true);
        }
        uint64_t hash = 1469598103934665603ull;
        for (Actor* a : boxes)
        {
            const Pose p = a->getGlobalPose();
            const float values[7] = {p.position.x, p.position.y, p.position.z, p.rotation.x,
                                     p.rotation.y, p.rotation.z, p.rotation.w};
            for (float v : values)
            {
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                hash = (hash ^ bits) * 1099511628211ull;
            }
        }
        ReleasePhysicsSDK(*sdk);
        return hash;
    };
    EXPECT_EQ(run(), run());
}
