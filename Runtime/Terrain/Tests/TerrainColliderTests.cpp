// The terrain collider: its height-field shape from the heightmap, where it stands, how it follows
// height rebuilds and the terrain data's destruction, and its stored form.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "platform/physics-kit/PhysicsKit.h"
#include "testing/object-model/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using Zemra::TerrainCollider;

class TerrainColliderTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_Time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Manager = static_cast<Zemra::PhysicsManager*>(CreateGameManagerFromCode(ClassID(PhysicsManager)));
        SetGameManager(ManagerContext_PhysicsManager, m_Manager);
        m_Data = &NewTerrainData();
        SetFlatHeight(16383); // half of scale.y: 50
    }
    void TearDown() override
    {
        // The colliders go before the terrain data, the managers after everything.
        for (Zemra::GameObject* user : m_Users)
            Zemra::DestroyObjectHighLevel(user, true);
        m_Users.clear();
        for (Object* object : m_Created)
            DeleteObject(object);
        m_Created.clear();
        DeleteObject(m_Manager);
        DeleteObject(m_Time);
        TerrainTest::TearDown();
    }

    void SetFlatHeight(int16_t sample)
    {
        m_Data->GetHeightmap().SetGrid(std::vector<int16_t>(33 * 33, sample), 33, 33, 1, Vector3f(1, 100, 1));
    }
    // A terrain game object at the position with a collider on the terrain data.
    TerrainCollider* NewCollider(const Vector3f& position)
    {
        Zemra::GameObject* terrain = NewUser("terrain");
        terrain->QueryTransform()->SetPosition(position);
        Zemra::AddComponentsByNames(*terrain, {"TerrainCollider"});
        auto* collider =
            static_cast<TerrainCollider*>(terrain->QueryComponentDerivedFrom(ClassID(TerrainCollider)));
        m_Data->AddUser(terrain);
        collider->SetTerrainData(m_Data);
        return collider;
    }
    // The height where a ray down at (x, z) meets something, or NaN.
    float GroundAt(float x, float z)
    {
        Zemra::RaycastHit hit;
        if (!m_Manager->Raycast(PhysicsKit::Ray{Vector3f(x, 500, z), Vector3f(0, -1, 0)}, hit, 0xFFFFFFFFu,
                                1000))
            return std::numeric_limits<float>::quiet_NaN();
        return hit.point.y;
    }

    Zemra::TerrainData* m_Data = nullptr;
    Zemra::TimeManager* m_Time = nullptr;
    Zemra::PhysicsManager* m_Manager = nullptr;
};

TEST_F(TerrainColliderTest, HeightFieldStandsAtTheTransformPositionWithoutItsRotationOrScale)
{
    TerrainCollider* collider = NewCollider(Vector3f(10, 5, 20));
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_TRUE(collider->IsListedByHeightmap());
    EXPECT_NEAR(GroundAt(26, 36), 55.0f, 0.01f);
    EXPECT_TRUE(std::isnan(GroundAt(5, 36)));
    EXPECT_EQ(collider->GetInverseTerrainSize(), Vector3f(1 / 32.0f, 1 / 100.0f, 1 / 32.0f));

    Zemra::Transform& transform = *collider->GetGameObject().QueryTransform();
    transform.SetPosition(Vector3f(-40, 0, 20));
    transform.SetRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_NEAR(GroundAt(-10, 50), 50.0f, 0.01f);
    EXPECT_TRUE(std::isnan(GroundAt(26, 36)));
}

TEST_F(TerrainColliderTest, RebuiltAndReloadedHeightsReachEveryListedCollider)
{
    TerrainCollider* collider = NewCollider(Vector3f(0, 0, 0));
    SetFlatHeight(32766);
    m_Data->GetHeightmap().RebuildHeightFieldAndNotify();
    EXPECT_NEAR(GroundAt(16, 16), 100.0f, 0.01f);
    EXPECT_TRUE(collider->IsListedByHeightmap());
    // A load does the same.
    SetFlatHeight(0);
    m_Data->AwakeAfterLoad(0);
    EXPECT_NEAR(GroundAt(16, 16), 0.0f, 0.01f);
    // The same terrain data again changes nothing.
    PhysicsKit::Shape* shape = collider->GetShape();
    collider->SetTerrainData(m_Data);
    EXPECT_EQ(collider->GetShape(), shape);
}

TEST_F(TerrainColliderTest, OnlyTheTerrainDataGoingAwayReleasesTheShape)
{
    TerrainCollider* collider = NewCollider(Vector3f(0, 0, 0));
    m_Data->SendTerrainChanged(Zemra::kTerrainChangedFlushEverythingImmediately);
    m_Data->SendTerrainChanged(Zemra::kTerrainChangedTreeInstances);
    EXPECT_NE(collider->GetShape(), nullptr);
    Delete(m_Data);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->IsListedByHeightmap());
    EXPECT_TRUE(std::isnan(GroundAt(16, 16)));
}

TEST_F(TerrainColliderTest, PhysicsSamplesCarryHeightMaterialAndTessellationBits)
{
    m_Data->GetHeightmap().SetGrid({0, -1, 32766, 5}, 2, 2, 0, Vector3f(1, 1, 1));
    const std::vector<uint32_t> expected = {0x800000u, 0x80FFFFu, 0x807FFEu, 0x800005u};
    EXPECT_EQ(m_Data->GetHeightmap().BuildPhysicsSamples(), expected);
    PhysicsKit::HeightField* field = m_Data->GetHeightmap().GetHeightField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getHeight(1, 0), 32766.0f);
    EXPECT_EQ(field->getMaterialIndex0(1, 1), 0);
    // A grid with fewer samples than its edges claim makes no height field.
    Zemra::TerrainData& broken = NewTerrainData();
    broken.GetHeightmap().SetGrid({1, 2, 3}, 2, 2, 0, Vector3f(1, 1, 1));
    EXPECT_TRUE(broken.GetHeightmap().BuildPhysicsSamples().empty());
}

TEST_F(TerrainColliderTest, StoredFormEndsWithTheTerrainDataAndTheTreeSwitch)
{
    TerrainCollider* collider = NewCollider(Vector3f(0, 0, 0));
    collider->SetCreateTreeColliders(false);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*collider);
    // Game object reference (8), trigger, enabled, 2 bytes of alignment, the terrain data (8), the
    // switch (1 byte, no alignment after it).
    ASSERT_EQ(bytes.size(), 8u + 4u + 8u + 1u);
    int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + 12, 4);
    EXPECT_EQ(stored, m_Data->GetInstanceID());
    EXPECT_EQ(bytes.back(), 0);
}

TEST_F(TerrainColliderTest, TreesWithACapsuleOnTheirPrefabGetUprightCapsules)
{
    Zemra::GameObject* withCapsule = NewUser("pine");
    Zemra::AddComponentsByNames(*withCapsule, {"CapsuleCollider"});
    auto* capsule = static_cast<Zemra::CapsuleCollider*>(
        withCapsule->QueryComponentDerivedFrom(ClassID(CapsuleCollider)));
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    capsule->SetCenter(Vector3f(1, 1.5f, 0));
    Zemra::GameObject* bare = NewUser("bush");
    Zemra::TreeDatabase& trees = m_Data->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    trees.GetTreePrototypes()[0].prefab = withCapsule;
    trees.GetTreePrototypes()[1].prefab = bare;
    Zemra::TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.5f, 0.25f);
    tree.widthScale = -2.0f; // the same capsule as 2
    tree.heightScale = 1.0f;
    trees.GetInstances() = {tree, tree};
    trees.GetInstances()[1].index = 1;

    TerrainCollider* collider = NewCollider(Vector3f(10, 0, 20));
    ASSERT_EQ(collider->GetTreeShapes().size(), 1u);
    const PhysicsKit::Shape& shape = *collider->GetTreeShapes()[0];
    EXPECT_FLOAT_EQ(shape.getRadius(), 1.0f);
    // 3 tall less the two hemispheres of radius 1; never below 1e-5.
    EXPECT_FLOAT_EQ(shape.getHeight(), 1.0f);
    const Vector3f position = shape.getGlobalPose().position;
    EXPECT_NEAR(position.x, 10 + 16 - 2, 1e-4f);
    EXPECT_NEAR(position.y, 50 + 1.5f, 1e-4f);
    EXPECT_NEAR(position.z, 20 + 8, 1e-4f);

    collider->Cleanup();
    EXPECT_TRUE(collider->GetTreeShapes().empty());
}

// A body resting on the terrain stands on the ground that is drawn: a ray down meets the collider
// where the heightmap's interpolation (the surface of the drawn patches) puts the ground, also off
// the cells' diagonals on uneven ground.
TEST_F(TerrainColliderTest, RaysMeetTheGroundWhereTheDrawnSurfaceIs)
{
    std::vector<int16_t> grid(33 * 33);
    for (int x = 0; x < 33; ++x)
        for (int y = 0; y < 33; ++y)
            grid[size_t(x) * 33 + size_t(y)] = int16_t(x * 100 + y * 700 + ((x * 7 + y * 3) % 5) * 300);
    m_Data->GetHeightmap().SetGrid(grid, 33, 33, 1, Vector3f(1, 100, 1));
    NewCollider(Vector3f(10, 5, 20));
    const float points[][2] = {{0, 0},        {0.25f, 0.75f}, {0.75f, 0.25f}, {16.3f, 7.8f},
                               {7.8f, 16.3f}, {31.9f, 31.2f}, {5.5f, 0},      {0, 5.5f}};
    for (const auto& p : points)
        EXPECT_NEAR(GroundAt(10 + p[0], 20 + p[1]),
                    5 + m_Data->GetHeightmap().InterpolateHeight(p[0] / 32, p[1] / 32), 0.01f)
            << p[0] << ", " << p[1];
}
