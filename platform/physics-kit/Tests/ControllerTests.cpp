// The character controller: collide and slide, step offset, slope limit, skin width,
// collision flags and per-shape hit reports.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <cmath>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
struct Hits : UserControllerHitReport
{
    std::vector<ControllerShapeHit> shapes;
    int onShapeHit(const ControllerShapeHit& hit) override
    {
        shapes.push_back(hit);
        return 0;
    }
    int onControllerHit(const ControllersHit&) override { return 0; }
};

class ControllerFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_Manager = CreateControllerManager(&m_Allocator);
        CreateStaticBox(Vector3f(0, -0.5f, 0), Vector3f(50, 0.5f, 50));
    }
    void TearDown() override
    {
        ReleaseControllerManager(*m_Manager);
        KitFixture::TearDown();
    }
    Controller* Create(const Vector3f& position)
    {
        CapsuleControllerDesc desc;
        desc.position[0] = position.x;
        desc.position[1] = position.y;
        desc.position[2] = position.z;
        desc.radius = 0.3f;
        desc.height = 1.4f; // 2 m tall
        desc.skinWidth = 0.08f;
        desc.stepOffset = 0.3f;
        desc.slopeLimit = std::cos(45.0f * 3.1415927f / 180.0f);
        desc.climbingMode = 1;
        desc.callback = &m_Hits;
        desc.userData = &m_Hits;
        return m_Manager->createController(m_Scene, desc);
    }
    Vector3f Position(const Controller& c)
    {
        double p[3];
        c.getPosition(p);
        return Vector3f(float(p[0]), float(p[1]), float(p[2]));
    }
    ControllerManager* m_Manager = nullptr;
    Hits m_Hits;
};
} // namespace

TEST_F(ControllerFixture, InvalidDescriptorsAreRefused)
{
    CapsuleControllerDesc desc;
    desc.radius = 0.3f;
    desc.height = 1.0f;
    desc.stepOffset = -0.1f;
    EXPECT_EQ(m_Manager->createController(m_Scene, desc), nullptr);
    desc.stepOffset = 0.3f;
    desc.skinWidth = -1.0f;
    EXPECT_EQ(m_Manager->createController(m_Scene, desc), nullptr);
    desc.skinWidth = 0.1f;
    Controller* controller = m_Manager->createController(m_Scene, desc);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(m_Manager->getNbControllers(), 1u);
    ASSERT_NE(controller->getActor(), nullptr);
    EXPECT_EQ(controller->getActor()->getShapes()[0]->getType(), kShapeCapsule);
    m_Manager->releaseController(*controller);
    EXPECT_EQ(m_Manager->getNbControllers(), 0u);
}

TEST_F(ControllerFixture, LandsOnTheGroundKeepingTheSkinWidth)
{
    Controller* c = Create(Vector3f(0, 3, 0));
    const uint32_t flags = c->move(Vector3f(0, -5, 0), 0xFFFFFFFF, 0.0f);
    EXPECT_EQ(flags, uint32_t(kCollisionDown));
    EXPECT_EQ(c->getCollisionFlags(), flags);
    EXPECT_NEAR(Position(*c).y, 1.0f + 0.08f, 0.02f) << "half height plus the skin above the ground";
    ASSERT_FALSE(m_Hits.shapes.empty());
    EXPECT_EQ(m_Hits.shapes.back().controller, c);
    EXPECT_NEAR(m_Hits.shapes.back().worldNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(m_Hits.shapes.back().dir.y, -1.0f, 1e-3f);
    EXPECT_EQ(c->getActor()->getGlobalPosition(), Position(*c)) << "the capsule actor follows";
}

TEST_F(ControllerFixture, SlidesAlongAWall)
{
    Actor* wall = CreateStaticBox(Vector3f(2, 1, 0), Vector3f(0.5f, 2, 10));
    Controller* c = Create(Vector3f(0, 1.1f, 0));
    m_Hits.shapes.clear();
    const uint32_t flags = c->move(Vector3f(3, 0, 1), 0xFFFFFFFF, 0.0f);
    EXPECT_TRUE(flags & kCollisionSides);
    const Vector3f p = Position(*c);
    EXPECT_NEAR(p.x, 1.5f - 0.3f - 0.08f, 0.03f) << "stopped at the wall";
    EXPECT_NEAR(p.z, 1.0f, 0.02f) << "slid along it";
    bool wallReported = false;
    for (const auto& h : m_Hits.shapes)
        wallReported |= h.shape == wall->getShapes()[0];
    EXPECT_TRUE(wallReported);

    // A wall in a group outside the active groups does not stop the move.
    wall->getShapes()[0]->setGroup(5);
    c->move(Vector3f(3, 0, 0), ~(1u << 5), 0.0f);
    EXPECT_GT(Position(*c).x, 3.0f);
}

TEST_F(ControllerFixture, StepOffsetClimbsLowStepsOnly)
{
    CreateStaticBox(Vector3f(3, 0.1f, 0), Vector3f(1.5f, 0.1f, 2));  // 0.2 m step
    CreateStaticBox(Vector3f(2, 0.3f, 10), Vector3f(0.5f, 0.3f, 2)); // 0.6 m step
    Controller* low = Create(Vector3f(0, 1.08f, 0));
    Controller* high = Create(Vector3f(0, 1.08f, 10));
    for (int i = 0; i < 20; ++i)
    {
        low->move(Vector3f(0.15f, -0.2f, 0), 0xFFFFFFFF, 0.0f);
        high->move(Vector3f(0.15f, -0.2f, 0), 0xFFFFFFFF, 0.0f);
    }
    EXPECT_GT(Position(*low).x, 2.0f);
    EXPECT_NEAR(Position(*low).y, 1.28f, 0.04f) << "on top of the step";
    EXPECT_LT(Position(*high).x, 1.5f);
    EXPECT_TRUE(high->getCollisionFlags() & kCollisionSides);
}

TEST_F(ControllerFixture, SlopeLimitTurnsSteepSlopesIntoWalls)
{
    // Ramps rising along +x: 30 degrees is walkable, 60 is not.
    const float angles[2] = {30.0f, 60.0f};
    Controller* walkers[2];
    for (int i = 0; i < 2; ++i)
    {
        const float a = angles[i] * 3.1415927f / 180.0f;
        BoxShapeDesc ramp;
        ramp.dimensions = Vector3f(5, 0.5f, 2);
        ActorDesc desc;
        desc.globalPose.position =
            Vector3f(5 + 5 * std::cos(a), 5 * std::sin(a) - 0.5f * std::cos(a), i * 10.0f);
        desc.globalPose.rotation = Quaternionf(0, 0, std::sin(a / 2), std::cos(a / 2));
        desc.shapes.push_back(&ramp);
        ASSERT_NE(m_Scene->createActor(desc), nullptr);
        walkers[i] = Create(Vector3f(3, 1.08f, i * 10.0f));
    }
    for (int step = 0; step < 40; ++step)
        for (Controller* c : walkers)
            c->move(Vector3f(0.1f, -0.1f, 0), 0xFFFFFFFF, 0.0f);
    EXPECT_GT(Position(*walkers[0]).y, 1.5f) << "walks up the gentle ramp";
    EXPECT_LT(Position(*walkers[1]).y, 1.4f) << "does not climb the steep one";
}

TEST_F(ControllerFixture, ACeilingWithinTheStepOffsetIsAnUpwardCollisionOnlyWhenMovingUp)
{
    // The ceiling's underside 0.14 m above the controller's skin: inside the step offset.
    CreateStaticBox(Vector3f(0, 2.3f + 0.5f, 0), Vector3f(5, 0.5f, 5));
    Controller* c = Create(Vector3f(0, 1.08f, 0));
    EXPECT_FALSE(c->move(Vector3f(0.1f, 0, 0), 0xFFFFFFFF, 0.0f) & kCollisionUp) << "walking along";
    EXPECT_TRUE(c->move(Vector3f(0, 0.5f, 0), 0xFFFFFFFF, 0.0f) & kCollisionUp) << "jumping";
}

TEST_F(ControllerFixture, SetPositionRadiusHeightAndCollisionSwitch)
{
    Controller* c = Create(Vector3f(0, 5, 0));
    const double position[3] = {1, 2, 3};
    EXPECT_TRUE(c->setPosition(position));
    EXPECT_EQ(Position(*c), Vector3f(1, 2, 3));
    double filtered[3];
    c->getFilteredPosition(filtered);
    EXPECT_EQ(filtered[1], 2.0);
    c->setRadius(0.5f);
    c->setHeight(2.0f);
    EXPECT_FLOAT_EQ(c->getActor()->getShapes()[0]->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(c->getActor()->getShapes()[0]->getHeight(), 2.0f);
    c->setCollision(false);
    EXPECT_EQ(c->move(Vector3f(0, -10, 0), 0xFFFFFFFF, 0.0f), 0u) << "passes through the ground";
    EXPECT_NEAR(Position(*c).y, -8.0f, 1e-4f);
    EXPECT_EQ(c->getUserData(), &m_Hits);
}
