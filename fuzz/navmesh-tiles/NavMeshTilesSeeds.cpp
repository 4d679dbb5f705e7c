// Tiles and tile sets from the test writer: grids of quads and triangles, with a bounding-volume
// tree, detail vertices, off-mesh connections and holes.

#include "fuzz/FuzzTarget.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    NavTiles::GridTileSpec quads;
    quads.cells = 2;
    seeds.Add("grid-quads", NavTiles::MakeGridTile(quads).Build());

    NavTiles::GridTileSpec triangles;
    triangles.cells = 3;
    triangles.triangles = true;
    triangles.boundsTree = true;
    triangles.hole = [](int x, int z) { return x == 1 && z == 1; };
    triangles.heightAt = [](float x, float z) { return 0.1f * x - 0.05f * z; };
    NavTiles::TileWriter full = NavTiles::MakeGridTile(triangles);
    full.SetDetailCentre(0, 1.5f, 0.5f, 1.5f);
    NavTiles::OffMeshConnection connection;
    connection.start[0] = 1.5f;
    connection.start[2] = 1.5f;
    connection.end[0] = 8.5f;
    connection.end[2] = 8.5f;
    full.AddOffMeshConnection(connection);
    seeds.Add("grid-triangles-full", full.Build());

    NavTiles::TileSetSetup setup;
    std::vector<NavTiles::TileSetEntry> entries;
    for (int x = 0; x < 2; ++x)
    {
        NavTiles::GridTileSpec spec;
        spec.cellX = x;
        spec.cells = 2;
        // Salt 1 in the top bits, the slot above the 10 polygon bits (16 tiles, 1024 polygons).
        entries.push_back({(1u << 14) | (uint32_t(x) << 10), NavTiles::MakeGridTile(spec).Build()});
    }
    seeds.Add("tile-set-two-tiles", NavTiles::WriteTileSet(setup, entries));
}
