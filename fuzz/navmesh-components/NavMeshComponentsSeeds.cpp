// Each class as its own write transfer stores one: an asset with a two-tile set and one with a
// height-mesh tile, reset layers, settings, and components with settings off their defaults.

#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/navmesh-components/NavMeshComponentsEngine.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"

#include <iterator>

namespace
{
std::vector<uint8_t> StoredWithClass(Object& object, int32_t classId)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes, 0);
    DeleteObject(&object);
    uint8_t pick = 0;
    for (size_t i = 0; i < std::size(kFuzzNavMeshClasses); ++i)
        if (kFuzzNavMeshClasses[i] == classId)
            pick = uint8_t(i);
    bytes.insert(bytes.begin(), pick);
    return bytes;
}

std::vector<uint8_t> TileSet(bool heightMesh)
{
    std::vector<NavTiles::TileSetEntry> entries;
    for (int x = 0; x < (heightMesh ? 1 : 2); ++x)
    {
        NavTiles::GridTileSpec spec;
        spec.cellX = x;
        spec.cells = 3;
        NavTiles::TileWriter writer = NavTiles::MakeGridTile(spec);
        writer.SetHeightMesh(heightMesh);
        if (x == 0)
        {
            writer.SetDetailCentre(0, 1.5f, 0.5f, 1.5f);
            NavTiles::OffMeshConnection connection;
            connection.start[0] = connection.start[2] = 1.0f;
            connection.end[0] = connection.end[2] = 9.0f;
            writer.AddOffMeshConnection(connection);
        }
        entries.push_back({(1u << 14) | (uint32_t(x) << 10), writer.Build()});
    }
    return NavTiles::WriteTileSet(NavTiles::TileSetSetup{}, entries);
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (bool heightMesh : {false, true})
    {
        auto& asset = *static_cast<Zemra::NavMesh*>(CreateFuzzNavMeshObject(ClassID(NavMesh)));
        asset.SetName("ground");
        asset.SetMeshData(TileSet(heightMesh));
        asset.GetHeightmaps().resize(1);
        seeds.Add(heightMesh ? "asset-height-mesh" : "asset-two-tiles",
                  StoredWithClass(asset, ClassID(NavMesh)));
    }
    seeds.Add("layers",
              StoredWithClass(*CreateFuzzNavMeshObject(ClassID(NavMeshLayers)), ClassID(NavMeshLayers)));
    seeds.Add("settings",
              StoredWithClass(*CreateFuzzNavMeshObject(ClassID(NavMeshSettings)), ClassID(NavMeshSettings)));

    auto& agent = *static_cast<Zemra::NavMeshAgent*>(CreateFuzzNavMeshObject(ClassID(NavMeshAgent)));
    agent.m_Radius = 0.8f;
    agent.avoidancePriority = 20;
    agent.m_AutoBraking = false;
    agent.m_WalkableMask = 0x5u;
    seeds.Add("agent", StoredWithClass(agent, ClassID(NavMeshAgent)));

    auto& obstacle = *static_cast<Zemra::NavMeshObstacle*>(CreateFuzzNavMeshObject(ClassID(NavMeshObstacle)));
    obstacle.m_Carve = true;
    obstacle.m_MoveThreshold = 0.25f;
    seeds.Add("obstacle", StoredWithClass(obstacle, ClassID(NavMeshObstacle)));

    auto& link = *static_cast<Zemra::OffMeshLink*>(CreateFuzzNavMeshObject(ClassID(OffMeshLink)));
    link.m_NavMeshLayer = 2;
    link.m_CostOverride = 3.0f;
    link.m_AutoUpdatePositions = true;
    seeds.Add("link", StoredWithClass(link, ClassID(OffMeshLink)));
}
