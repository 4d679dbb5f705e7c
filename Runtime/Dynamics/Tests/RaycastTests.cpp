// Ray casts: the manager's closest and all-hits casts over trigger and solid boxes, layers
// and distances, and the engine's ray-cast interface with its batch of segments.

#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/GameCode/RaycastInterface.h"

#include <algorithm>
#include <limits>

namespace Zemra
{

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const PhysicsKit::Ray kDown{Vector3f(0, 10, 0), Vector3f(0, -1, 0)};

std::vector<Collider*> CollidersOf(const std::vector<RaycastHit>& hits)
{
    std::vector<Collider*> colliders;
    for (const RaycastHit& hit : hits)
        colliders.push_back(hit.collider);
    std::sort(colliders.begin(), colliders.end());
    return colliders;
}
} // namespace

TEST_F(PhysicsTest, TriggerBoxesOfStaticAndKinematicObjectsAreHitOnTheirLayers)
{
    BoxCollider* widget = StaticBox(Vector3f(0, 0, 0), Vector3f(2, 1, 2), true);
    GameObject* moving = Make("moving", {"Rigidbody", "BoxCollider"}, Vector3f(0, 4, 0));
    Get<Rigidbody>(moving)->SetIsKinematic(true);
    auto* carried = Get<BoxCollider>(moving);
    carried->SetIsTrigger(true);
    moving->SetLayer(5);

    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(kDown, hit, 0xFFFFFFFFu, kInfinity));
    EXPECT_EQ(hit.collider, carried);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    EXPECT_EQ(hit.point, Vector3f(0, 4.5f, 0));
    EXPECT_EQ(hit.normal, Vector3f(0, 1, 0));
    EXPECT_EQ(CollidersOf(m_Manager->RaycastAll(kDown, 0xFFFFFFFFu, kInfinity)),
              CollidersOf({RaycastHit{{}, {}, 0, 0, {}, widget}, RaycastHit{{}, {}, 0, 0, {}, carried}}));

    // Without layer 5 in the mask only the widget on layer 0 is hit.
    ASSERT_TRUE(m_Manager->Raycast(kDown, hit, ~(1u << 5), kInfinity));
    EXPECT_EQ(hit.collider, widget);
    ASSERT_EQ(m_Manager->RaycastAll(kDown, ~(1u << 5), kInfinity).size(), 1u);
    EXPECT_FALSE(m_Manager->Raycast(kDown, hit, 0, kInfinity));
    // A distance short of the first box finds nothing.
    EXPECT_FALSE(m_Manager->Raycast(kDown, hit, 0xFFFFFFFFu, 5.0f));
    EXPECT_TRUE(m_Manager->RaycastAll(kDown, 0xFFFFFFFFu, 5.0f).empty());
}

TEST_F(PhysicsTest, TriggersMadeWhileRaycastsSkipTriggersAreNotHitUntilTheyStopBeingTriggers)
{
    m_Manager->SetRaycastsHitTriggers(false);
    BoxCollider* trigger = StaticBox(Vector3f(0, 0, 0), Vector3f(2, 1, 2), true);
    BoxCollider* solid = StaticBox(Vector3f(0, -5, 0), Vector3f(2, 1, 2));
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(kDown, hit, 0xFFFFFFFFu, kInfinity));
    EXPECT_EQ(hit.collider, solid);
    EXPECT_EQ(m_Manager->RaycastAll(kDown, 0xFFFFFFFFu, kInfinity).size(), 1u);
    trigger->SetIsTrigger(false);
    ASSERT_TRUE(m_Manager->Raycast(kDown, hit, 0xFFFFFFFFu, kInfinity));
    EXPECT_EQ(hit.collider, trigger);
    // One made while triggers are hit is hit.
    m_Manager->SetRaycastsHitTriggers(true);
    trigger->SetIsTrigger(true);
    ASSERT_TRUE(m_Manager->Raycast(kDown, hit, 0xFFFFFFFFu, kInfinity));
    EXPECT_EQ(hit.collider, trigger);
}

TEST_F(PhysicsTest, AnInfiniteRayReachesAFarColliderAndEachCastReplacesTheHitList)
{
    BoxCollider* far = StaticBox(Vector3f(0, 0, 1e30f), Vector3f(1e28f, 1e28f, 1e28f));
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast({Vector3f(), Vector3f(0, 0, 1)}, hit, 0xFFFFFFFFu, kInfinity));
    EXPECT_EQ(hit.collider, far);

    for (int i = 0; i < 3; ++i)
        StaticBox(Vector3f(0, float(-3 * i), 0), Vector3f(1, 1, 1));
    EXPECT_EQ(m_Manager->RaycastAll(kDown, 0xFFFFFFFFu, kInfinity).size(), 3u);
    const std::vector<RaycastHit>& second = m_Manager->RaycastAll(kDown, 0xFFFFFFFFu, 9.5f);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(PhysicsTest, TheRaycastInterfaceAnswersWithInstanceIDsAndTheNearestSolidHitPerSegment)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    BoxCollider* near = StaticBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    BoxCollider* far = StaticBox(Vector3f(0, -4, 0), Vector3f(1, 1, 1));
    StaticBox(Vector3f(5, 0, 0), Vector3f(1, 1, 1), true);
    GameObject* crate = Make("crate", {"Rigidbody", "BoxCollider"}, Vector3f(-5, 0, 0));
    Get<Rigidbody>(crate)->SetIsKinematic(true);

    RaycastHitInfo info;
    ASSERT_TRUE(raycast->Raycast({Vector3f(-5, 10, 0), Vector3f(0, -1, 0)}, 0xFFFFFFFFu, info, kInfinity));
    EXPECT_EQ(info.colliderInstanceID, Get<BoxCollider>(crate)->GetInstanceID());
    EXPECT_EQ(info.rigidbodyInstanceID, Get<Rigidbody>(crate)->GetInstanceID());

    const BatchedRaycast segments[] = {
        {0, Vector3f(0, 10, 0), Vector3f(0, -10, 0)}, // two boxes: the nearer answers
        {0, Vector3f(0, 10, 0), Vector3f(0, 10, 0)},  // a point: nothing
        {0, Vector3f(5, 10, 0), Vector3f(5, -10, 0)}, // a trigger only: nothing
        {0, Vector3f(0, -10, 0), Vector3f(0, 10, 0)}, // upwards: the lower box
    };
    BatchedRaycastResult answers[4];
    ASSERT_EQ(raycast->RaycastBatch(segments, 4, answers, 0xFFFFFFFFu, false), 2);
    EXPECT_EQ(answers[0].index, 0);
    EXPECT_EQ(answers[0].hit.colliderInstanceID, near->GetInstanceID());
    EXPECT_EQ(answers[0].hit.rigidbodyInstanceID, near->GetInstanceID());
    EXPECT_EQ(answers[0].hit.point, Vector3f(0, 0.5f, 0));
    EXPECT_EQ(answers[1].index, 3);
    EXPECT_EQ(answers[1].hit.colliderInstanceID, far->GetInstanceID());

    // Static shapes only: the kinematic crate is left out.
    const BatchedRaycast throughCrate[] = {{0, Vector3f(-5, 10, 0), Vector3f(-5, -10, 0)}};
    EXPECT_EQ(raycast->RaycastBatch(throughCrate, 1, answers, 0xFFFFFFFFu, true), 0);
    EXPECT_EQ(raycast->RaycastBatch(throughCrate, 1, answers, 0xFFFFFFFFu, false), 1);
}
} // namespace Zemra
