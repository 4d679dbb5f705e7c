// Navigation through the engine API in the real player loop: an agent added by game code walks
// to its destination over a navigation mesh, stops and resumes, warps, and its calls answer as
// stated when the destination is off the mesh or the agent is not placed.

#include "scripting-api/ZemraEngine/Navigation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshScriptBindings.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/NavMeshStartup.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZemraEngine;

namespace
{
class NavigationScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        // The calls must be in the table before the runtime starts (once per process).
        Zemra::AddNavMeshInternalCalls();
        ScriptPlayerTest::SetUp();
        // A 10 x 10 unit mesh of one-unit squares at the origin, as the scene's settings load it.
        NavTiles::GridTileSpec grid;
        grid.cells = 10;
        const std::vector<uint8_t> tiles = NavTiles::WriteTileSet(
            NavTiles::TileSetSetup{}, {{1u << 14, NavTiles::MakeGridTile(grid).Build()}});
        m_Asset = static_cast<Zemra::NavMesh*>(
            CreateObjectByClassId(ClassID(NavMesh), 0, kMemBaseObject, CreateDefault));
        m_Asset->SetMeshData(tiles);
        if (GetGameManager(ManagerContext_NavMeshLayers) == nullptr)
            SetGameManager(ManagerContext_NavMeshLayers, CreateGameManagerFromCode(ClassID(NavMeshLayers)));
        m_Settings =
            static_cast<Zemra::NavMeshSettings*>(CreateGameManagerFromCode(ClassID(NavMeshSettings)));
        SetGameManager(ManagerContext_NavMeshSettings, m_Settings);
        m_Settings->m_NavMesh = m_Asset;
        m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    }
    void TearDown() override
    {
        SetGameManager(ManagerContext_NavMeshSettings, nullptr);
        DeleteObject(m_Settings);
        DeleteObject(m_Asset);
        ScriptPlayerTest::TearDown();
    }
    void SetUpGfxDevice() override
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            Zemra::RegisterNavMeshStartup();
        };
    }
    static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    Zemra::NavMesh* m_Asset = nullptr;
    Zemra::NavMeshSettings* m_Settings = nullptr;
};

TEST_F(NavigationScriptTest, GameCodeWalksAnAgentToItsDestinationStopsResumesAndWarps)
{
    GameObject* walker = GameObject::New("Walker");
    walker->transform()->set_position(Vector3(1, 0, 1));
    NavMeshAgent* agent = walker->AddComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr) << PlayerTesting::Console();
    agent->set_stoppingDistance(0.25f);
    EXPECT_EQ(agent->stoppingDistance(), 0.25f);

    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, 8)));
    EXPECT_EQ(agent->destination(), Vector3(8, 0, 8));
    EXPECT_TRUE(agent->pathPending()) << "the search runs in the next crowd update";
    Frame(0.05);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float first = agent->remainingDistance();
    EXPECT_NEAR(first, std::hypot(7.0f, 7.0f), 0.5f);
    for (int frame = 0; frame < 100 && !(agent->remainingDistance() < agent->stoppingDistance()); ++frame)
        Frame(0.05);
    EXPECT_LT(agent->remainingDistance(), 0.25f);
    EXPECT_LT(Flat(walker->transform()->position(), Vector3(8, 0, 8)), 0.5f);

    // Stopped on the way back, it halts where it is; resumed, it arrives.
    agent->set_destination(Vector3(1, 0, 8));
    Frames(10, 0.05);
    agent->Stop();
    Frames(20, 0.05);
    const Vector3 halted = walker->transform()->position();
    EXPECT_GT(Flat(halted, Vector3(1, 0, 8)), 1.0f);
    Frames(20, 0.05);
    EXPECT_LT(Flat(walker->transform()->position(), halted), 0.01f);
    agent->Resume();
    for (int frame = 0; frame < 100 && !(agent->remainingDistance() < 0.25f); ++frame)
        Frame(0.05);
    EXPECT_LT(Flat(walker->transform()->position(), Vector3(1, 0, 8)), 0.5f);

    // A warp places it at once; a point far from the mesh places it nowhere.
    EXPECT_TRUE(agent->Warp(Vector3(5, 0, 5)));
    EXPECT_EQ(walker->transform()->position(), Vector3(5, 0, 5));
    EXPECT_FALSE(agent->SetDestination(Vector3(50, 0, 50))) << "no polygon near the destination";
    LogCapture log;
    EXPECT_FALSE(agent->Warp(Vector3(50, 0, 50)));
    EXPECT_TRUE(
        log.Contains(LogModeWarning, "Failed to create agent because it is not close enough to the NavMesh"));
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    agent->Stop();
    EXPECT_TRUE(log.ContainsText(
        "\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_TRUE(log.ContainsText(
        "\"Stop\" can only be called on an active agent that has been placed on a NavMesh."));
    agent->set_enabled(false);
    EXPECT_FALSE(agent->Warp(Vector3(5, 0, 5)));
    EXPECT_TRUE(log.ContainsText("\"Warp\" can only be called on an active agent."));
}
} // namespace
