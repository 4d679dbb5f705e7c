// Ray casts and bounds queries.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
struct Collect : UserRaycastReport
{
    std::vector<RaycastHit> hits;
    size_t stopAfter = 1000;
    bool onHit(const RaycastHit& hit) override
    {
        hits.push_back(hit);
        return hits.size() < stopAfter;
    }
};

Ray AlongX(float y = 0.0f)
{
    Ray ray;
    ray.origin = Vector3f(-10, y, 0);
    ray.direction = Vector3f(1, 0, 0);
    return ray;
}
} // namespace

TEST_F(KitFixture, ClosestHitCarriesShapePointNormalAndDistance)
{
    int near = 1, far = 2;
    CreateStaticBox(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 0, 0, &far);
    CreateStaticBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 0, 0, &near);
    RaycastHit hit;
    Shape* shape = m_Scene->raycastClosestShape(AlongX(0.25f), kAllShapes, hit);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->userData, &near);
    EXPECT_EQ(hit.shape, shape);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.worldImpact.x, -0.5f, 1e-3f);
    EXPECT_NEAR(hit.worldImpact.y, 0.25f, 1e-3f);
    EXPECT_NEAR(hit.worldNormal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.faceID, 0u);

    EXPECT_EQ(m_Scene->raycastClosestShape(AlongX(0.25f), kAllShapes, hit, 0xFFFFFFFF, 9.0f), nullptr);
    EXPECT_EQ(m_Scene->raycastClosestShape(AlongX(3.0f), kAllShapes, hit), nullptr);
    // A ray of no length finds nothing, and is no error.
    EXPECT_EQ(m_Scene->raycastClosestShape(AlongX(0.25f), kAllShapes, hit, 0xFFFFFFFF, 0.0f), nullptr);
    Collect none;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(0.25f), none, kAllShapes, 0xFFFFFFFF, 0.0f), 0u);
    EXPECT_TRUE(m_Output.errors.empty());
}

TEST_F(KitFixture, RaysFilterByGroupKindAndExclusionFlag)
{
    CreateStaticBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 4);
    CreateStaticBox(Vector3f(3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 5, kShapeDisableRaycasting);
    Actor* dynamicBox =
        CreateDynamicBox(Vector3f(6, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, kBodyDisableGravity);
    RaycastHit hit;
    struct Case
    {
        int kind;
        uint32_t groups;
        float expectedX; // impact, or 0 for none
    } cases[] = {{kAllShapes, 0xFFFFFFFF, -0.5f},
                 {kAllShapes, ~(1u << 4), 5.5f},
                 {kDynamicShapes, 0xFFFFFFFF, 5.5f},
                 {kStaticShapes, ~(1u << 4), 0.0f},
                 {kAllShapes, 0, 0.0f}};
    for (const Case& c : cases)
    {
        Shape* shape = m_Scene->raycastClosestShape(AlongX(), c.kind, hit, c.groups);
        if (c.expectedX == 0.0f)
            EXPECT_EQ(shape, nullptr);
        else
        {
            ASSERT_NE(shape, nullptr);
            EXPECT_NEAR(hit.worldImpact.x, c.expectedX, 1e-3f);
        }
    }
    (void)dynamicBox;
}

TEST_F(KitFixture, AllHitsInTheKitsOrderWithGroupsAndDistance)
{
    std::vector<Actor*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(CreateStaticBox(Vector3f(i * 3.0f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), uint16_t(i)));
    Collect all;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(), all, kAllShapes), 3u);
    std::set<Shape*> shapes;
    for (const RaycastHit& h : all.hits)
        shapes.insert(h.shape);
    EXPECT_EQ(shapes.size(), 3u);

    Collect masked;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(), masked, kAllShapes, 0x5), 2u);
    Collect shortRay;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(), shortRay, kAllShapes, 0xFFFFFFFF, 12.6f), 2u);
    Collect stopping;
    stopping.stopAfter = 1;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(), stopping, kAllShapes), 1u) << "false from the report stops";
}

TEST_F(KitFixture, TriggersAreHitUnlessExcluded)
{
    CreateStaticBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 0, kShapeTriggerEnable);
    CreateStaticBox(Vector3f(3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 0,
                    kShapeTriggerEnable | kShapeDisableRaycasting);
    Collect all;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(), all, kAllShapes), 1u);
    ASSERT_EQ(all.hits.size(), 1u);
    EXPECT_NEAR(all.hits[0].worldImpact.x, -0.5f, 1e-3f);
    // Turning the exclusion off makes the second trigger visible.
    Shape* second = m_Scene->getActors()[1]->getShapes()[0];
    second->setFlag(kShapeDisableRaycasting, false);
    Collect again;
    EXPECT_EQ(m_Scene->raycastAllShapes(AlongX(), again, kAllShapes), 2u);
}

TEST_F(KitFixture, InfiniteRayReachesAFarCollider)
{
    CreateStaticBox(Vector3f(1e30f, 0, 0), Vector3f(1e25f, 1e25f, 1e25f));
    RaycastHit hit;
    Ray ray;
    ray.direction = Vector3f(1, 0, 0);
    EXPECT_NE(m_Scene->raycastClosestShape(ray, kAllShapes, hit, 0xFFFFFFFF, kMaxReal), nullptr);
    EXPECT_EQ(m_Scene->raycastClosestShape(ray, kAllShapes, hit, 0xFFFFFFFF, 1000.0f), nullptr);
    ray.direction = Vector3f(0, 0, 0);
    EXPECT_EQ(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr);
    EXPECT_TRUE(m_Output.contains("invalid ray"));
}

TEST_F(KitFixture, BoundsOverlapIsCappedByTheCaller)
{
    for (int i = 0; i < 10; ++i)
        CreateStaticBox(Vector3f(i * 2.0f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), uint16_t(i % 2));
    CreateStaticBox(Vector3f(0, 50, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Bounds3 bounds;
    bounds.include(Vector3f(-1, -1, -1));
    bounds.include(Vector3f(19, 1, 1));
    Shape* shapes[256];
    EXPECT_EQ(m_Scene->overlapAABBShapes(bounds, kAllShapes, 256, shapes), 10u);
    EXPECT_EQ(m_Scene->overlapAABBShapes(bounds, kAllShapes, 4, shapes), 4u);
    EXPECT_EQ(m_Scene->overlapAABBShapes(bounds, kAllShapes, 256, shapes, 0x1), 5u);
    EXPECT_EQ(m_Scene->overlapAABBShapes(bounds, kDynamicShapes, 256, shapes), 0u);
    Bounds3 empty;
    EXPECT_EQ(m_Scene->overlapAABBShapes(empty, kAllShapes, 256, shapes), 0u);
}

TEST_F(KitFixture, BoundsOverlapTestsEachShapeOfABodyAndItsTriggersOnce)
{
    // One body of four unit boxes, at x = -5 and 5 and at z = -5 and 5, and a trigger at its
    // centre; each query box reaches one shape.
    BoxShapeDesc boxes[4], trigger;
    const Vector3f places[4] = {Vector3f(-5, 0, 0), Vector3f(5, 0, 0), Vector3f(0, 0, -5), Vector3f(0, 0, 5)};
    BodyDesc body;
    ActorDesc desc;
    desc.body = &body;
    for (int i = 0; i < 4; ++i)
    {
        boxes[i].dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        boxes[i].localPose.position = places[i];
        desc.shapes.push_back(&boxes[i]);
    }
    trigger.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    trigger.shapeFlags = kShapeTriggerEnable;
    desc.shapes.push_back(&trigger);
    Actor* actor = m_Scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->getNbShapes(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        const Vector3f centre = i < 4 ? places[i] : Vector3f(0, 0, 0);
        Bounds3 bounds;
        bounds.include(centre - Vector3f(1, 1, 1));
        bounds.include(centre + Vector3f(1, 1, 1));
        Shape* shapes[8] = {};
        EXPECT_EQ(m_Scene->overlapAABBShapes(bounds, kAllShapes, 8, shapes), 1u) << i;
        EXPECT_EQ(shapes[0], actor->getShapes()[i]) << i;
    }
}

TEST_F(KitFixture, ShapeRaycastTestsOneShape)
{
    Actor* a = CreateStaticBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    CreateStaticBox(Vector3f(-3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    RaycastHit hit;
    ASSERT_TRUE(a->getShapes()[0]->raycast(AlongX(), 100.0f, hit, false));
    EXPECT_NEAR(hit.worldImpact.x, -0.5f, 1e-3f) << "the other box in front does not count";
    EXPECT_FALSE(a->getShapes()[0]->raycast(AlongX(), 5.0f, hit, false));
}

// Rays keep finding a shape where it is now, however it was moved since the last ray.
TEST_F(KitFixture, RaysFollowAShapeMovedSinceTheLastRay)
{
    struct Case
    {
        const char* name;
        bool dynamic;
        // Moves the box to y = 2 (or, falling, anywhere below 0).
        std::function<void(Actor& box)> move;
        bool falls;
    };
    const Case cases[] = {
        {"static actor's pose", false, [](Actor& box) { box.setGlobalPosition(Vector3f(0, 2, 0)); }, false},
        {"dynamic actor's pose", true, [](Actor& box) { box.setGlobalPosition(Vector3f(0, 2, 0)); }, false},
        {"shape's local pose", false,
         [](Actor& box)
         {
             Pose local;
             local.position = Vector3f(0, 2, 0);
             box.getShapes()[0]->setLocalPose(local);
         },
         false},
        {"rotated shape", true,
         [](Actor& box)
         {
             Pose pose;
             pose.position = Vector3f(0, 2, 0);
             pose.rotation = Quaternionf(0, 0, 0.3826834f, 0.9238795f); // 45 degrees about z
             box.setGlobalPose(pose);
         },
         false},
        {"simulation", true,
         [this](Actor&)
         {
             for (int i = 0; i < 25; ++i)
                 Step();
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* box = c.dynamic ? CreateDynamicBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))
                               : CreateStaticBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        RaycastHit hit;
        ASSERT_NE(m_Scene->raycastClosestShape(AlongX(0.25f), kAllShapes, hit), nullptr);
        EXPECT_NEAR(hit.worldImpact.x, -0.5f, 1e-3f);
        c.move(*box);
        EXPECT_EQ(m_Scene->raycastClosestShape(AlongX(0.25f), kAllShapes, hit), nullptr)
            << "the old place is empty";
        if (c.falls)
        {
            Bounds3 bounds;
            box->getShapes()[0]->getWorldBounds(bounds);
            const float y = (bounds.min.y + bounds.max.y) * 0.5f;
            ASSERT_LT(y, -0.5f);
            ASSERT_NE(m_Scene->raycastClosestShape(AlongX(y), kAllShapes, hit), nullptr);
            EXPECT_NEAR(hit.worldImpact.x, -0.5f, 1e-2f);
        }
        else
        {
            ASSERT_NE(m_Scene->raycastClosestShape(AlongX(2.0f), kAllShapes, hit), nullptr);
            // A face at -0.5, or the rotated box's corner at -0.707.
            EXPECT_LT(hit.worldImpact.x, -0.49f);
            EXPECT_GT(hit.worldImpact.x, -0.72f);
            EXPECT_TRUE(box->getShapes()[0]->raycast(AlongX(2.0f), 100.0f, hit, false));
        }
        m_Scene->releaseActor(*box);
    }
}

// Boxes and spheres are solved exactly (they carry the touches): a ray ahead of the shape
// finds its near side with the normal there, a ray that passes beside it or points away
// finds nothing, and a ray that starts inside finds it at once, facing back along the ray.
TEST_F(KitFixture, BoxSphereAndCapsuleRaysFindTheNearSideOnlyAheadOfTheRay)
{
    const float s = std::sqrt(0.5f);
    SphereShapeDesc sphere;
    sphere.radius = 1.0f;
    ActorDesc ball;
    ball.globalPose.position = Vector3f(0, 0, 0);
    ball.shapes.push_back(&sphere);
    Actor* sphereActor = m_Scene->createActor(ball);
    ASSERT_NE(sphereActor, nullptr);
    // A unit cube turned 45 degrees about z: a diamond |x| + |y| <= sqrt(0.5) around (0, 20).
    BoxShapeDesc box;
    box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    ActorDesc turned;
    turned.globalPose.position = Vector3f(0, 20, 0);
    turned.globalPose.rotation = Quaternionf(0, 0, std::sin(0.3926991f), std::cos(0.3926991f));
    turned.shapes.push_back(&box);
    Actor* boxActor = m_Scene->createActor(turned);
    ASSERT_NE(boxActor, nullptr);
    // A capsule standing along y at (0, -20): radius 0.5, its axis from y -21 to -19.
    CapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    ActorDesc standing;
    standing.globalPose.position = Vector3f(0, -20, 0);
    standing.shapes.push_back(&capsule);
    Actor* capsuleActor = m_Scene->createActor(standing);
    ASSERT_NE(capsuleActor, nullptr);

    const struct
    {
        const char* name;
        Actor* actor;
        Vector3f origin, direction;
        bool hits;
        float distance;
        Vector3f normal;
    } cases[] = {
        {"sphere ahead", sphereActor, {-10, 0, 0}, {1, 0, 0}, true, 9.0f, {-1, 0, 0}},
        {"sphere off centre", sphereActor, {-10, 0.6f, 0}, {1, 0, 0}, true, 9.2f, {-0.8f, 0.6f, 0}},
        {"sphere behind", sphereActor, {10, 0, 0}, {1, 0, 0}, false, 0, {}},
        {"sphere beside", sphereActor, {-10, 1.5f, 0}, {1, 0, 0}, false, 0, {}},
        {"inside the sphere", sphereActor, {0.5f, 0, 0}, {0, 1, 0}, true, 0.0f, {0, -1, 0}},
        {"turned box ahead", boxActor, {-10, 20.2f, 0}, {1, 0, 0}, true, 10.0f - (s - 0.2f), {-s, s, 0}},
        {"turned box from above", boxActor, {0.2f, 30, 0}, {0, -1, 0}, true, 10.0f - (s - 0.2f), {s, s, 0}},
        {"turned box behind", boxActor, {10, 20, 0}, {1, 0, 0}, false, 0, {}},
        // Level with the box's top corner but past it on the diagonal: the slabs never overlap.
        {"turned box beside", boxActor, {-10, 20.8f, 0}, {1, 0, 0}, false, 0, {}},
        {"inside the turned box", boxActor, {0, 20, 0}, {1, 0, 0}, true, 0.0f, {-1, 0, 0}},
        // Along z, as a tap's ray: parallel to four faces, it hits only inside their slabs, also
        // where it crosses the turned box's bounds.
        {"turned box along z", boxActor, {0, 20, -10}, {0, 0, 1}, true, 9.5f, {0, 0, -1}},
        {"turned box along z, in its bounds only", boxActor, {0.6f, 20.6f, -10}, {0, 0, 1}, false, 0, {}},
        {"capsule ahead", capsuleActor, {-10, -20, 0}, {1, 0, 0}, true, 9.5f, {-1, 0, 0}},
        {"inside the capsule's middle", capsuleActor, {0.2f, -20, 0}, {0, 1, 0}, true, 0.0f, {0, -1, 0}},
        {"inside the capsule's cap", capsuleActor, {0, -21.3f, 0}, {1, 0, 0}, true, 0.0f, {-1, 0, 0}},
        {"beside the capsule's cap", capsuleActor, {0.45f, -21.45f, 0}, {0, 0, 1}, false, 0, {}},
    };
    for (const auto& c : cases)
    {
        Ray ray;
        ray.origin = c.origin;
        ray.direction = c.direction;
        RaycastHit hit;
        Shape* shape = c.actor->getShapes()[0];
        ASSERT_EQ(shape->raycast(ray, 100.0f, hit, false), c.hits) << c.name;
        RaycastHit closest;
        Shape* found = m_Scene->raycastClosestShape(ray, kAllShapes, closest, 0xFFFFFFFF, 100.0f);
        if (!c.hits)
            continue;
        EXPECT_EQ(found, shape) << c.name;
        EXPECT_EQ(hit.shape, shape) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.worldImpact.x, c.origin.x + c.direction.x * c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.worldImpact.y, c.origin.y + c.direction.y * c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.worldNormal.x, c.normal.x, 1e-3f) << c.name;
        EXPECT_NEAR(hit.worldNormal.y, c.normal.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit.worldNormal.z, c.normal.z, 1e-3f) << c.name;
    }
}

// A kinematic body of thousands of shapes (a long list's touch targets on the toolkit's top
// panel): some made triggers, some released (the compound's last child takes a released one's
// place), every other one moved, every one sized again (a few larger). A ray finds each shape at
// its new place and size and nothing at the old place or where a released shape was.
TEST_F(KitFixture, ABodyOfThousandsOfShapesKeepsEachShapeWhereItWasMoved)
{
    constexpr int kShapes = 3000;
    constexpr int kColumns = 50;
    const auto cell = [](int i) { return Vector3f(float(i % kColumns), float(i / kColumns), 0.0f); };
    BodyDesc body;
    body.flags |= kBodyKinematic;
    body.mass = 1.0f;
    body.massSpaceInertia = Vector3f(1, 1, 1);
    BoxShapeDesc box;
    box.dimensions = Vector3f(0.4f, 0.4f, 0.1f);
    ActorDesc desc;
    desc.body = &body;
    desc.shapes = {&box};
    Actor* actor = m_Scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    actor->getShapes()[0]->userData = reinterpret_cast<void*>(intptr_t(1));
    for (int i = 1; i < kShapes; ++i)
    {
        box.localPose.position = cell(i);
        box.userData = reinterpret_cast<void*>(intptr_t(i + 1));
        ASSERT_NE(actor->createShape(box), nullptr);
    }
    const auto index = [](const Shape* shape)
    { return int(reinterpret_cast<intptr_t>(shape->userData)) - 1; };
    std::vector<Shape*> shapes(actor->getShapes(), actor->getShapes() + actor->getNbShapes());
    for (Shape* shape : shapes)
    {
        const int i = index(shape);
        if (i % 5 == 3)
            actor->releaseShape(*shape);
        else if (i % 7 == 2)
            shape->setFlag(kShapeTriggerEnable, true);
    }
    constexpr float kMoved = 100.0f;
    std::vector<int> moved(kShapes, 0), kept(kShapes, 0);
    for (uint32_t s = 0; s < actor->getNbShapes(); ++s)
    {
        Shape* shape = actor->getShapes()[s];
        const int i = index(shape);
        kept[size_t(i)] = 1;
        if (i % 2 == 0)
        {
            Pose pose = shape->getLocalPose();
            pose.position.x += kMoved;
            shape->setLocalPose(pose);
            moved[size_t(i)] = 1;
        }
    }
    // Sizes set again: most to the size they have, some larger (rebuilt in place).
    for (uint32_t s = 0; s < actor->getNbShapes(); ++s)
    {
        Shape* shape = actor->getShapes()[s];
        shape->setDimensions(index(shape) % 9 == 0 ? Vector3f(0.46f, 0.46f, 0.1f) : box.dimensions);
    }
    // Every shape, trigger or solid, where it stands now (a larger one reached beyond the
    // others' edge); released ones and old places empty.
    int checked = 0;
    for (int i = 0; i < kShapes; ++i)
    {
        const Vector3f at = cell(i) + Vector3f(moved[size_t(i)] != 0 ? kMoved : 0.0f, 0.0f, 0.0f);
        const float inside = i % 9 == 0 ? 0.43f : 0.1f;
        Ray ray;
        ray.origin = at + Vector3f(inside, inside, -5.0f);
        ray.direction = Vector3f(0, 0, 1);
        RaycastHit hit;
        Shape* found = m_Scene->raycastClosestShape(ray, kAllShapes, hit);
        if (kept[size_t(i)] == 0)
        {
            EXPECT_EQ(found, nullptr) << "released shape " << i;
            continue;
        }
        ASSERT_NE(found, nullptr) << "shape " << i;
        EXPECT_EQ(index(found), i);
        if (moved[size_t(i)] != 0)
        {
            ray.origin = cell(i) + Vector3f(0.1f, 0.1f, -5.0f);
            EXPECT_EQ(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr) << "old place of " << i;
        }
        ++checked;
    }
    EXPECT_EQ(checked, int(actor->getNbShapes()));
}
