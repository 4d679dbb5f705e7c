// The navigation components: the manager's lists and loads, the NavMesh asset and its height
// provider, the layers, agents (parameters, destinations, heading, arrival), obstacles and their
// carving, and off-mesh links.

#include "NavMeshTestSupport.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/NavMeshStartup.h"
#include "Runtime/NavMesh/NavMeshTerrainHeights.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Serialize/TypeTree.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectBytes.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zemra;

namespace
{
// Two tiles of 4 x 4 quads: the ground runs x 0..20, z 0..10 at height 0.
std::vector<uint8_t> TwoTileSet()
{
    const dtPolyHandle h0 = 1u << 14, h1 = (1u << 14) | (1u << 10);
    return NavTiles::WriteTileSet(NavTiles::TileSetSetup{},
                                  {{h0, NavTest::GridTile(0, 0, 4)}, {h1, NavTest::GridTile(1, 0, 4)}});
}

class NavComponents : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterNavMeshStartup(); }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        layers = static_cast<NavMeshLayers*>(CreateGameManagerFromCode(ClassID(NavMeshLayers)));
        SetGameManager(ManagerContext_NavMeshLayers, layers);
        settings = static_cast<NavMeshSettings*>(CreateGameManagerFromCode(ClassID(NavMeshSettings)));
        SetGameManager(ManagerContext_NavMeshSettings, settings);
        manager = GetNavMeshManagerPtr();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        for (GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        objects.clear();
        DeleteObject(settings);
        DeleteObject(layers);
        ObjectModelTest::TearDown();
    }

    NavMesh* NewAsset(std::vector<uint8_t> bytes)
    {
        auto* asset = static_cast<NavMesh*>(Create(ClassID(NavMesh)));
        asset->SetMeshData(std::move(bytes));
        return asset;
    }
    // Makes the asset the scene's mesh, as loading the scene's settings does.
    void LoadScene(NavMesh* asset)
    {
        settings->m_NavMesh = asset;
        settings->AwakeAfterLoad(kDidLoadFromDisk);
    }
    NavMesh* LoadTwoTiles()
    {
        NavMesh* asset = NewAsset(TwoTileSet());
        LoadScene(asset);
        return asset;
    }
    GameObject* NewObject(const char* component, const Vector3f& position)
    {
        GameObject* object = CreateGameObjectWithHideFlags("nav", true, 0, {"Transform"});
        object->QueryTransform()->SetPosition(position);
        if (component != nullptr)
            AddComponentsByNames(*object, {component});
        objects.push_back(object);
        return object;
    }
    NavMeshAgent* NewAgent(float x, float z)
    {
        return NewObject("NavMeshAgent", Vector3f(x, 0, z))->QueryComponent<NavMeshAgent>();
    }
    NavMeshObstacle* NewObstacle(const Vector3f& position, bool carve)
    {
        GameObject* object = NewObject(nullptr, position);
        AddComponentsByNames(*object, {"NavMeshObstacle"});
        auto* obstacle = object->QueryComponent<NavMeshObstacle>();
        obstacle->m_Carve = carve;
        obstacle->UpdateCarveRegistration();
        return obstacle;
    }
    bool OnMesh(float x, float z) { return NavTest::PolyAt(*manager->GetNavMeshQuery(), x, z) != 0; }
    CrowdMember& MemberOf(NavMeshAgent& agent)
    {
        return manager->GetCrowd()->GetMember(agent.GetCrowdHandle());
    }

    NavMeshLayers* layers = nullptr;
    NavMeshSettings* settings = nullptr;
    NavMeshManager* manager = nullptr;
    std::vector<GameObject*> objects;
};
} // namespace

namespace
{
// With the mesh classes, for components that fit themselves to what their object shows.
class NavComponentsWithMeshes : public NavComponents
{
protected:
    void ProvideAreas() override
    {
        RegisterFiltersStartup();
        NavComponents::ProvideAreas();
    }
};
} // namespace

// A skinned renderer keeps its bounds in its root's frame; an agent and an obstacle added to its
// object fit those bounds, brought into the object's frame, as they fit a mesh's.
TEST_F(NavComponentsWithMeshes, AgentsAndObstaclesFitASkinnedRenderersBounds)
{
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    mesh->SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.4f, 1, 0.3f)));
    for (const char* component : {"NavMeshAgent", "NavMeshObstacle"})
    {
        SCOPED_TRACE(component);
        GameObject* figure = NewObject("SkinnedMeshRenderer", Vector3f(3, 0, 2));
        figure->QueryComponent<SkinnedMeshRenderer>()->SetMesh(PPtr<Mesh>(mesh));
        AddComponentsByNames(*figure, {component});
        if (auto* agent = figure->QueryComponent<NavMeshAgent>())
        {
            EXPECT_FLOAT_EQ(agent->m_Radius, 0.4f);
            EXPECT_FLOAT_EQ(agent->m_Height, 4.0f);
            EXPECT_FLOAT_EQ(agent->m_BaseOffset, 2.0f);
        }
        else
        {
            auto* obstacle = figure->QueryComponent<NavMeshObstacle>();
            ASSERT_NE(obstacle, nullptr);
            EXPECT_FLOAT_EQ(obstacle->m_Radius, 0.4f);
            EXPECT_FLOAT_EQ(obstacle->m_Height, 4.0f);
        }
    }
}

TEST_F(NavComponents, LayersResetCostsAndStoredForm)
{
    layers->Reset();
    const struct
    {
        int index;
        const char* name;
        float cost;
        int32_t editType;
    } expected[] = {
        {0, "Default", 1.0f, 2}, {1, "Not Walkable", 1.0f, 0}, {2, "Jump", 2.0f, 2}, {5, "", 1.0f, 3}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(layers->Layer(e.index).name, e.name);
        EXPECT_EQ(layers->Layer(e.index).cost, e.cost);
        EXPECT_EQ(layers->Layer(e.index).editType, e.editType);
    }
    layers->Layer(31).cost = 4.5f;
    LogCapture log;
    EXPECT_EQ(layers->GetLayerCost(31), 4.5f);
    EXPECT_EQ(layers->GetLayerCost(32), 0.0f);
    EXPECT_TRUE(log.ContainsText("Index out of bounds"));

    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, nullptr, 0);
    transfer.BeginNode("Base", "NavMeshLayers", layers, 0);
    layers->TransferTypeTree(transfer);
    transfer.EndNode();
    ASSERT_EQ(tree.m_Children.size(), 32u);
    EXPECT_EQ(tree.m_Children[2]->m_Name, "Built-in Layer 2");
    EXPECT_EQ(tree.m_Children[3]->m_Name, "User Layer 0");
    EXPECT_EQ(tree.m_Children[31]->m_Name, "User Layer 28");
    EXPECT_EQ(tree.m_Children[0]->m_Type, "NavMeshLayerData");
    // Layer 0's name is fixed, its cost is not; editType is never editable.
    EXPECT_EQ(tree.m_Children[0]->FindChild("name")->m_MetaFlag & 0x10, 0x10);
    EXPECT_EQ(tree.m_Children[0]->FindChild("cost")->m_MetaFlag & 0x10, 0);
    EXPECT_EQ(tree.m_Children[0]->FindChild("editType")->m_MetaFlag & 0x11, 0x11);

    auto* copy = static_cast<NavMeshLayers*>(Create(ClassID(NavMeshLayers)));
    ReadObjectBytes(*copy, WriteObjectBytes(*layers));
    EXPECT_EQ(copy->Layer(1).name, "Not Walkable");
    EXPECT_EQ(copy->GetLayerCost(2), 2.0f);
    EXPECT_EQ(copy->GetLayerCost(31), 4.5f);
}

TEST_F(NavComponents, AssetBuildsTheRuntimeMeshAndOnlyTheHeightProviderItNeeds)
{
    LogCapture log;
    NavMesh* empty = NewAsset({});
    empty->Create();
    EXPECT_EQ(empty->GetRuntimeMesh(), nullptr);
    EXPECT_EQ(log.Count(), 0u);

    NavMesh* broken = NewAsset(std::vector<uint8_t>(64, 0x5A));
    broken->Create();
    EXPECT_EQ(broken->GetRuntimeMesh(), nullptr);
    EXPECT_TRUE(log.ContainsText("Creating NavMesh failed"));

    NavMesh* flat = NewAsset(TwoTileSet());
    flat->Create();
    flat->Create(); // the first build is released first
    ASSERT_NE(flat->GetRuntimeMesh(), nullptr);
    EXPECT_NE(flat->GetQuery(), nullptr);
    EXPECT_EQ(flat->GetHeightQuery(), nullptr);

    NavTiles::TileWriter heightTile = NavTiles::MakeGridTile(NavTest::Grid(0, 0, 2));
    heightTile.SetHeightMesh(true);
    heightTile.SetAgent(2.0f, 0.5f, 0.4f);
    NavMesh* withHeights =
        NewAsset(NavTiles::WriteTileSet(NavTiles::TileSetSetup{}, {{1u << 14, heightTile.Build()}}));
    withHeights->Create();
    ASSERT_NE(withHeights->GetHeightQuery(), nullptr);
    EXPECT_FLOAT_EQ(withHeights->GetHeightQuery()->GetVerticalOffset(), 1.05f * 0.4f);
}

namespace
{
// One triangle polygon with two detail triangles over it: its own corners at height 0 and three
// detail vertices at height 10.
struct TwoLevelPolygon
{
    dtTileHeader header{};
    float verts[9] = {0, 0, 0, 0, 0, 10, 10, 0, 0};
    float detailVerts[9] = {0, 10, 0, 0, 10, 10, 10, 10, 0};
    dtPolygon poly{};
    dtDetailSubMesh detail{0, 0, 3, 2};
    dtDetailTriangle tris[2] = {{{0, 1, 2}, 0}, {{3, 4, 5}, 0}};
    dtMeshTile tile{};

    TwoLevelPolygon()
    {
        header.detailMeshCount = 1;
        poly.vertCount = 3;
        poly.verts[0] = 0;
        poly.verts[1] = 1;
        poly.verts[2] = 2;
        tile.header = &header;
        tile.polys = &poly;
        tile.verts = verts;
        tile.detailMeshes = &detail;
        tile.detailVerts = detailVerts;
        tile.detailTris = tris;
    }
    TwoLevelPolygon(const TwoLevelPolygon&) = delete;
    TwoLevelPolygon& operator=(const TwoLevelPolygon&) = delete;
};
} // namespace

TEST(HeightMeshQueries, NearestDetailTriangleUnderTheProbe)
{
    TwoLevelPolygon polygon;
    dtMeshTile& tile = polygon.tile;
    dtPolygon& poly = polygon.poly;

    HeightMeshQuery query;
    query.Init(nullptr, 1.0f);
    const struct
    {
        float x, y, z;
        dtResult result;
        float height;
    } cases[] = {{2, 3, 2, kNavSuccess, 0.0f},
                 {2, 5, 2, kNavSuccess, 10.0f},
                 {2, 4, 2, kNavSuccess, 0.0f},    // a tie keeps the first triangle
                 {20, 7, 20, kNavFailure, 7.0f}}; // nothing under it: the asked height
    for (const auto& c : cases)
    {
        const float position[3] = {c.x, c.y, c.z};
        float height = -1.0f;
        EXPECT_EQ(query.GetHeight(&tile, &poly, position, &height), c.result) << c.y;
        EXPECT_EQ(height, c.height) << c.y;
    }
}

TEST_F(NavComponents, ListedTerrainsAnswerThroughTheTerrainSlotWhenNearer)
{
    TwoLevelPolygon polygon;
    HeightMeshQuery query;
    // A listed terrain answers through the terrain slot; the probe at 4 (3 plus the offset) is 4
    // above the triangle at 0. A terrain nearer wins, one as near too (ties go to the terrain),
    // one further does not; off every triangle the terrain alone answers; off the terrain too,
    // nothing does.
    struct FakeTerrain
    {
        static bool Sample(Object* data, const Vector3f& terrain, const Vector3f& world, float& out)
        {
            if (data == nullptr || world.x > 30.0f)
                return false;
            out = terrain.y;
            return true;
        }
    };
    SetTerrainHeightSampler(&FakeTerrain::Sample);
    std::vector<HeightmapData> heightmaps(1);
    heightmaps[0].terrainData = NewAsset({});
    query.Init(&heightmaps, 1.0f);
    const struct
    {
        float terrain, x, height;
        dtResult result;
    } terrains[] = {{5, 2, 5, kNavSuccess},
                    {8, 2, 8, kNavSuccess},
                    {9, 2, 0, kNavSuccess},
                    {7, 20, 7, kNavSuccess},
                    {7, 40, 3, kNavFailure}};
    for (const auto& c : terrains)
    {
        heightmaps[0].position = Vector3f(0, c.terrain, 0);
        const float position[3] = {c.x, 3, c.x};
        float height = -1.0f;
        EXPECT_EQ(query.GetHeight(&polygon.tile, &polygon.poly, position, &height), c.result)
            << c.terrain << " " << c.x;
        EXPECT_EQ(height, c.height) << c.terrain << " " << c.x;
    }
    SetTerrainHeightSampler(nullptr);
}

TEST_F(NavComponents, AgentResetClampsAndCrowdParameters)
{
    LogCapture log;
    NavMeshAgent* agent = NewAgent(2, 2);
    // No mesh yet: the agent stays out of the crowd with a warning.
    EXPECT_FALSE(agent->InCrowd());
    EXPECT_TRUE(log.ContainsText("Failed to create agent because there is no valid NavMesh"));
    EXPECT_EQ(agent->m_Speed, 3.5f);
    EXPECT_EQ(agent->m_Acceleration, 8.0f);
    EXPECT_EQ(agent->avoidancePriority, 50);
    EXPECT_EQ(agent->m_AngularSpeed, 120.0f);
    EXPECT_EQ(agent->m_WalkableMask, 0xFFFFFFFFu);
    EXPECT_EQ(agent->m_ObstacleAvoidanceType, 4);
    EXPECT_EQ(agent->GetStateBits() & 3, 3);

    const struct
    {
        int32_t priority;
        float speed, radius;
        int32_t priorityAfter;
        float speedAfter, radiusAfter;
    } clamps[] = {{150, 2e15f, 0.0f, 99, 1e15f, 1e-5f}, {-3, 1.0f, 0.3f, 0, 1.0f, 0.3f}};
    for (const auto& c : clamps)
    {
        agent->avoidancePriority = c.priority;
        agent->m_Speed = c.speed;
        agent->m_Radius = c.radius;
        agent->CheckConsistency();
        EXPECT_EQ(agent->avoidancePriority, c.priorityAfter);
        EXPECT_EQ(agent->m_Speed, c.speedAfter);
        EXPECT_EQ(agent->m_Radius, c.radiusAfter);
    }

    agent->Reset();
    agent->m_AutoBraking = false;
    agent->GetGameObject().QueryTransform()->SetLocalScale(Vector3f(2, 3, 1));
    const CrowdMemberParams params = agent->GetCrowdAgentParams();
    EXPECT_FLOAT_EQ(params.radius, 1.0f);
    EXPECT_FLOAT_EQ(params.height, 6.0f);
    EXPECT_EQ(params.priority, 49);
    EXPECT_EQ(params.updateFlags, kCrowdAvoid | kCrowdTraverseLinks);
    EXPECT_EQ(params.preset, 4);

    // The stored form, on components outside any game object.
    auto* stored = static_cast<NavMeshAgent*>(Create(ClassID(NavMeshAgent)));
    stored->m_AutoBraking = false;
    stored->m_Height = 3.0f;
    stored->m_ObstacleAvoidanceType = 2;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*stored);
    auto* copy = static_cast<NavMeshAgent*>(Create(ClassID(NavMeshAgent)));
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->m_AutoBraking, false);
    EXPECT_EQ(copy->m_Height, 3.0f);
    EXPECT_EQ(copy->m_ObstacleAvoidanceType, 2);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}

TEST_F(NavComponents, ManagerListsSurviveUnloadsAndRemovalSwapsTheLast)
{
    NavMeshAgent* first = NewAgent(2, 2);
    NavMeshAgent* second = NewAgent(4, 2);
    EXPECT_EQ(first->ManagerIndex(), 0);
    EXPECT_EQ(second->ManagerIndex(), 1);
    first->SetEnabled(false);
    EXPECT_EQ(first->ManagerIndex(), -1);
    EXPECT_EQ(second->ManagerIndex(), 0);
    ASSERT_EQ(manager->GetAgents().size(), 1u);
    EXPECT_EQ(manager->GetAgents()[0], second);

    NavMesh* asset = LoadTwoTiles();
    ASSERT_NE(manager->GetNavMeshQuery(), nullptr);
    EXPECT_EQ(manager->GetNavMesh(), asset->GetRuntimeMesh());
    EXPECT_TRUE(second->InCrowd());
    settings->m_NavMesh = nullptr;
    settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(manager->GetNavMeshQuery(), nullptr);
    EXPECT_FALSE(second->InCrowd());
    EXPECT_EQ(manager->GetAgents().size(), 1u);
    LoadScene(asset);
    EXPECT_TRUE(second->InCrowd());

    // A scene whose asset carries no mesh: nothing can join.
    LogCapture log;
    LoadScene(NewAsset({}));
    EXPECT_FALSE(second->InCrowd());
    EXPECT_EQ(NewAgent(6, 2)->InCrowd(), false);
    EXPECT_TRUE(log.ContainsText("Failed to create agent because there is no valid NavMesh"));
}

TEST_F(NavComponents, AgentWalksToItsDestinationAndWritesItsTransform)
{
    LoadTwoTiles();
    NavMeshAgent* agent = NewAgent(2, 5);
    ASSERT_TRUE(agent->InCrowd());
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination(Vector3f(100, 0, 100)));
    EXPECT_NE(agent->GetStateBits() & NavMeshAgent::kHasDestination, 0);
    EXPECT_EQ(agent->GetRequestedDestination(), Vector3f(100, 0, 100));
    ASSERT_TRUE(agent->SetDestination(Vector3f(18, 0, 5)));
    EXPECT_EQ(agent->GetDestination(), Vector3f(18, 0, 5));

    manager->UpdateWithDeltaTime(0.0f); // nothing moves
    EXPECT_EQ(agent->GetGameObject().QueryTransform()->GetPosition(), Vector3f(2, 0, 5));
    for (int frame = 0; frame < 100; ++frame)
        manager->UpdateWithDeltaTime(0.1f);
    const Vector3f position = agent->GetGameObject().QueryTransform()->GetPosition();
    EXPECT_NEAR(position.x, 18.0f, 0.5f);
    EXPECT_NEAR(position.z, 5.0f, 0.5f);
    EXPECT_LT(agent->GetRemainingDistance(), 0.5f);
    // It faced its way east (yaw pi/2).
    EXPECT_NEAR(agent->GetYaw(), 1.5707963f, 0.05f);
    EXPECT_EQ(log.Count(), 0u);

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->SetDestination(Vector3f(5, 0, 5)));
    EXPECT_TRUE(std::isinf(agent->GetRemainingDistance()));
    EXPECT_TRUE(log.ContainsText(
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_TRUE(log.ContainsText(
        "\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh."));
}

TEST_F(NavComponents, HeadingTurnsTheShortWayAtTheLimitedRate)
{
    LoadTwoTiles();
    NavMeshAgent* agent = NewAgent(5, 5);
    ASSERT_TRUE(agent->InCrowd());
    agent->SetStateBits(NavMeshAgent::kUpdateRotation);
    const float tenDegrees = 0.17453292f;
    const struct
    {
        float yaw, vx, vz, after;
    } cases[] = {
        {0.0f, 0.0f, 0.01f, 0.0f},                                       // too slow to turn
        {0.0f, 3.5f, 0.0f, 0.20943951f},                                 // 90 degrees at 120 degrees a second
        {tenDegrees, 0.0f, 3.5f, tenDegrees - tenDegrees * 4.5f * 0.1f}, // the short way back
    };
    for (const auto& c : cases)
    {
        agent->SetYaw(c.yaw);
        CrowdMember& member = MemberOf(*agent);
        member.velocity[0] = c.vx;
        member.velocity[1] = 0.0f;
        member.velocity[2] = c.vz;
        agent->SyncTransform(0.1f);
        EXPECT_NEAR(agent->GetYaw(), c.after, 1e-5f) << c.vx << ", " << c.vz;
        const Quaternionf rotation = agent->GetGameObject().QueryTransform()->GetRotation();
        EXPECT_NEAR(rotation.y, std::sin(c.after * 0.5f), 1e-5f);
        EXPECT_NEAR(rotation.w, std::cos(c.after * 0.5f), 1e-5f);
    }
}

TEST_F(NavComponents, OwnTransformWritesDoNotComeBackButOutsideMovesDo)
{
    LoadTwoTiles();
    NavMeshAgent* agent = NewAgent(5, 5);
    ASSERT_TRUE(agent->InCrowd());
    CrowdMember& member = MemberOf(*agent);
    member.position[0] = 6.0f;
    member.remainingDistance = 3.0f;
    agent->SyncTransform(0.1f);
    EXPECT_EQ(agent->GetGameObject().QueryTransform()->GetPosition(), Vector3f(6, 0, 5));
    EXPECT_EQ(member.remainingDistance, 3.0f);

    agent->GetGameObject().QueryTransform()->SetPosition(Vector3f(8, 0, 4));
    EXPECT_EQ(member.remainingDistance, -1.0f);
    EXPECT_EQ(member.position[0], 8.0f);
    EXPECT_EQ(member.position[2], 4.0f);
}

TEST_F(NavComponents, ArrivalNeedsARemainingDistanceBelowTheStoppingDistance)
{
    LoadTwoTiles();
    NavMeshAgent* agent = NewAgent(5, 5);
    ASSERT_TRUE(agent->SetDestination(Vector3f(7, 0, 5)));
    const struct
    {
        float stopping;
        bool arrived;
    } cases[] = {{2.0f, false}, {2.5f, true}, {1.0f, false}};
    for (const auto& c : cases)
    {
        CrowdMember& member = MemberOf(*agent);
        member.state = kCrowdWalking;
        member.corners.count = 1;
        member.remainingDistance = 2.0f;
        agent->m_StoppingDistance = c.stopping;
        agent->UpdateAfterCrowd();
        EXPECT_EQ((agent->GetStateBits() & NavMeshAgent::kWithinStoppingDistance) != 0, c.arrived)
            << c.stopping;
        EXPECT_EQ(member.stopped != 0, c.arrived) << c.stopping;
    }
}

TEST_F(NavComponents, ObstacleCarvesAgainOnlyPastItsThreshold)
{
    NavMeshObstacle* obstacle = NewObstacle(Vector3f(0, 0, 0), false);
    Transform& transform = *obstacle->GetGameObject().QueryTransform();
    EXPECT_TRUE(obstacle->NeedsCarveUpdate()); // forced at first

    const float cos = std::cos(0.05f), sin = std::sin(0.05f);
    const struct
    {
        float threshold;
        Vector3f position;
        Quaternionf rotation;
        bool needed;
    } cases[] = {
        {0.0f, Vector3f(0.001f, 0, 0), Quaternionf(), true},
        {1.0f, Vector3f(1.0f, 0, 0), Quaternionf(), false}, // exactly the threshold
        {1.0f, Vector3f(0, 1.01f, 0), Quaternionf(), true},
        // 0.1 rad with extents squared 3 and scale squared 3: 0.09 against the squared threshold.
        {0.29f, Vector3f(0, 0, 0), Quaternionf(0, sin, 0, cos), true},
        {0.31f, Vector3f(0, 0, 0), Quaternionf(0, sin, 0, cos), false},
    };
    for (const auto& c : cases)
    {
        transform.SetPositionAndRotation(Vector3f(0, 0, 0), Quaternionf());
        obstacle->SetCarvePose(Vector3f(0, 0, 0), Quaternionf(), Vector3f(1, 1, 1), 3.0f);
        obstacle->m_MoveThreshold = c.threshold;
        transform.SetPositionAndRotation(c.position, c.rotation);
        EXPECT_EQ(obstacle->NeedsCarveUpdate(), c.needed) << c.threshold;
    }

    transform.SetLocalScale(Vector3f(2, 1, 3));
    float radius = 0.0f, height = 0.0f;
    obstacle->CrowdShape(radius, height);
    EXPECT_FLOAT_EQ(radius, 1.5f);
    EXPECT_FLOAT_EQ(height, 2.0f);
}

TEST_F(NavComponents, CarvingSwitchTakesTheObstacleOutOfTheCrowdAndBack)
{
    LoadTwoTiles();
    NavMeshObstacle* obstacle = NewObstacle(Vector3f(5, 0, 5), false);
    EXPECT_TRUE(obstacle->InCrowd());
    EXPECT_EQ(obstacle->CarveIndex(), -1);
    obstacle->m_Carve = true;
    obstacle->UpdateCarveRegistration();
    EXPECT_FALSE(obstacle->InCrowd());
    EXPECT_EQ(obstacle->CarveIndex(), 0);
    obstacle->m_Carve = false;
    obstacle->UpdateCarveRegistration();
    EXPECT_TRUE(obstacle->InCrowd());
    EXPECT_EQ(obstacle->CarveIndex(), -1);
    EXPECT_EQ(manager->GetCarving()->Records().size(), 0u);
}

TEST_F(NavComponents, CarvingFollowsTheObstacleFromTileToTileAndRestoresWhatItLeaves)
{
    LoadTwoTiles();
    NavMeshAgent* agent = NewAgent(2, 2);
    NavMeshObstacle* obstacle = NewObstacle(Vector3f(5, 0.5f, 5), true);
    ASSERT_EQ(obstacle->CarveIndex(), 0);
    manager->UpdateWithDeltaTime(0.0f);
    EXPECT_FALSE(OnMesh(5, 5));
    EXPECT_TRUE(OnMesh(15, 5));
    EXPECT_TRUE(agent->InCrowd()); // placed again on the carved tile
    EXPECT_EQ(obstacle->GetDirtyBits(), 0u);

    manager->UpdateWithDeltaTime(0.0f); // nothing moved: nothing rebuilt
    EXPECT_FALSE(OnMesh(5, 5));

    obstacle->GetGameObject().QueryTransform()->SetPosition(Vector3f(15, 0.5f, 5));
    manager->UpdateWithDeltaTime(0.0f);
    EXPECT_TRUE(OnMesh(5, 5));
    EXPECT_FALSE(OnMesh(15, 5));

    obstacle->SetEnabled(false);
    EXPECT_EQ(manager->GetCarving()->DirtyBoundsCount(), 1u);
    manager->UpdateWithDeltaTime(0.0f);
    EXPECT_TRUE(OnMesh(15, 5));
    EXPECT_EQ(manager->GetCarving()->DirtyBoundsCount(), 0u);
}

TEST_F(NavComponents, OffMeshLinkConnectionsFollowLayerActivationAndMovedEnds)
{
    LoadTwoTiles();
    GameObject* from = NewObject(nullptr, Vector3f(2, 0, 5));
    GameObject* to = NewObject(nullptr, Vector3f(18, 0, 5));
    GameObject* holder = NewObject(nullptr, Vector3f(0, 0, 0));
    AddComponentsByNames(*holder, {"OffMeshLink"});
    auto* link = holder->QueryComponent<OffMeshLink>();
    EXPECT_EQ(link->GetConnection(), 0u); // no ends yet
    link->m_Start = from->QueryTransform();
    link->m_End = to->QueryTransform();

    const struct
    {
        uint32_t layer;
        bool activated;
        bool connected;
    } cases[] = {{1, true, false}, {2, true, true}, {2, false, false}, {0, true, true}};
    for (const auto& c : cases)
    {
        link->m_NavMeshLayer = c.layer;
        link->m_Activated = c.activated;
        link->ClearConnection(false);
        link->InvalidateConnection();
        manager->UpdateWithDeltaTime(0.0f); // links rebuild even when time stands still
        EXPECT_EQ(link->GetConnection() != 0, c.connected) << c.layer << " " << c.activated;
        if (c.connected)
            EXPECT_EQ(settings->GetNavMesh()->runtimeOffMeshLink(link->GetConnection())->area, c.layer);
    }

    // The end points are followed once they moved by the connection's radius (0.5).
    link->m_AutoUpdatePositions = true;
    to->QueryTransform()->SetPosition(Vector3f(18.25f, 0, 5));
    EXPECT_FALSE(link->EndPointsMoved());
    to->QueryTransform()->SetPosition(Vector3f(18.5f, 0, 5));
    EXPECT_TRUE(link->EndPointsMoved());
    manager->UpdateWithDeltaTime(0.0f);
    ASSERT_NE(link->GetConnection(), 0u);
    EXPECT_EQ(settings->GetNavMesh()->runtimeOffMeshLink(link->GetConnection())->pos[3], 18.5f);
    EXPECT_FALSE(link->EndPointsMoved());

    link->SetEnabled(false);
    EXPECT_EQ(link->GetConnection(), 0u);
    EXPECT_FALSE(link->IsListed());
}

TEST_F(NavComponents, AgentOnABakedConnectionFollowsItsHandleThroughARebuiltTile)
{
    NavTiles::TileWriter first = NavTiles::MakeGridTile(NavTest::Grid(0, 0, 4));
    NavTiles::OffMeshConnection connection;
    connection.start[0] = connection.start[2] = 1.0f;
    connection.end[0] = 9.0f;
    connection.end[2] = 1.0f;
    connection.radius = 0.5f;
    first.AddOffMeshConnection(connection);
    const dtPolyHandle h0 = 1u << 14, h1 = (1u << 14) | (1u << 10);
    LoadScene(NewAsset(NavTiles::WriteTileSet(NavTiles::TileSetSetup{},
                                              {{h0, first.Build()}, {h1, NavTest::GridTile(1, 0, 4)}})));
    const dtNavMesh& mesh = *manager->GetNavMesh();
    NavMeshAgent* agent = NewAgent(2, 2);
    ASSERT_TRUE(agent->InCrowd());
    const dtPolyHandle before = mesh.offMeshLinkHandle(0, 0);
    ASSERT_EQ(mesh.offMeshLinkIndex(before), 0);
    agent->SetLinkTraversalHandle(before);

    // A carving obstacle rebuilds tile 0 from the tile set: its handles change.
    NewObstacle(Vector3f(5, 0.5f, 8), true);
    manager->UpdateWithDeltaTime(0.0f);
    const dtPolyHandle after = mesh.offMeshLinkHandle(0, 0);
    EXPECT_NE(after, before);
    EXPECT_FALSE(mesh.isValidHandle(before));
    EXPECT_TRUE(mesh.isValidHandle(after));
    EXPECT_EQ(agent->GetLinkTraversal()->handle, after);
}

namespace
{
bool SampleNothing(Object*, const Vector3f&, const Vector3f&, float&)
{
    return false;
}
} // namespace

TEST(NavMeshTerrainHeights, TheSlotIsTheRunningManagersAndASecondStartFindsItEmpty)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        RegisterNavMeshStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
        ASSERT_NE(GetNavMeshManagerPtr(), nullptr);
        EXPECT_EQ(GetTerrainHeightSampler(), nullptr);
        SetTerrainHeightSampler(&SampleNothing);
        EXPECT_EQ(GetNavMeshManagerPtr()->GetTerrainHeightSampler(), &SampleNothing);
        StartupDriver::Shutdown();
        // Without a manager there is nowhere to keep it.
        SetTerrainHeightSampler(&SampleNothing);
        EXPECT_EQ(GetTerrainHeightSampler(), nullptr);
    }
}

// Agents with settings valid to store but degenerate to steer with: a destination where they
// stand, no speed, no acceleration or turning, a stopping distance past the destination or of
// NaN, a transform scaled to nothing. Each keeps a finite position, heading and distance.
TEST_F(NavComponents, DegenerateAgentsKeepFinitePositionsAndHeadings)
{
    LoadTwoTiles();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float speed, acceleration, angularSpeed, stoppingDistance;
        Vector3f scale;
        float x, z, toX, toZ;
    };
    const Case cases[] = {
        {"to where it stands", 3.5f, 8, 120, 0, Vector3f(1, 1, 1), 2, 5, 2, 5},
        {"speed 0", 0, 8, 120, 0, Vector3f(1, 1, 1), 3, 3, 15, 5},
        {"acceleration 0", 3.5f, 0, 120, 0, Vector3f(1, 1, 1), 4, 7, 15, 7},
        {"no turning", 3.5f, 8, 0, 0, Vector3f(1, 1, 1), 5, 2, 5, 8},
        {"stopping past the destination", 3.5f, 8, 120, 100, Vector3f(1, 1, 1), 6, 5, 16, 5},
        {"stopping distance NaN", 3.5f, 8, 120, nan, Vector3f(1, 1, 1), 7, 5, 17, 5},
        {"scaled to nothing", 3.5f, 8, 120, 0, Vector3f(0, 0, 0), 8, 8, 18, 2},
    };
    std::vector<NavMeshAgent*> agents;
    for (const Case& c : cases)
    {
        NavMeshAgent* agent = NewAgent(c.x, c.z);
        agent->m_Speed = c.speed;
        agent->m_Acceleration = c.acceleration;
        agent->m_AngularSpeed = c.angularSpeed;
        agent->SetStoppingDistance(c.stoppingDistance);
        agent->GetGameObject().QueryTransform()->SetLocalScale(c.scale);
        agent->SetEnabled(false);
        agent->SetEnabled(true); // joins the crowd again with these settings
        ASSERT_TRUE(agent->InCrowd()) << c.what;
        EXPECT_TRUE(agent->SetDestination(Vector3f(c.toX, 0, c.toZ))) << c.what;
        agents.push_back(agent);
    }
    for (int frame = 0; frame < 60; ++frame)
        manager->UpdateWithDeltaTime(0.1f);
    for (size_t i = 0; i < agents.size(); ++i)
    {
        const Vector3f p = agents[i]->GetGameObject().QueryTransform()->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << cases[i].what;
        EXPECT_TRUE(std::isfinite(agents[i]->GetYaw())) << cases[i].what;
        EXPECT_FALSE(std::isnan(agents[i]->GetRemainingDistance())) << cases[i].what;
    }
    const Vector3f still = agents[1]->GetGameObject().QueryTransform()->GetPosition();
    EXPECT_NEAR(still.x, 3.0f, 1e-4f) << "no speed, no move";
}
