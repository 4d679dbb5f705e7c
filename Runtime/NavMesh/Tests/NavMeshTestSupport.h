#pragma once

// Shared helpers of the navigation-mesh tests: meshes built from the test tile writer.

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"

#include <cstring>
#include <memory>
#include <vector>

namespace NavTest
{
inline dtNavMeshSetup MakeSetup(float tileSize = 10.0f, int maxTiles = 16, int maxPolys = 1024)
{
    dtNavMeshSetup setup{};
    setup.tileWidth = tileSize;
    setup.tileDepth = tileSize;
    setup.maxTiles = maxTiles;
    setup.maxPolys = maxPolys;
    return setup;
}

// Inserts a copy of the tile that the mesh owns (as the tile-set loader does).
inline dtResult InsertCopy(dtNavMesh& mesh, const std::vector<uint8_t>& tile, dtPolyHandle wanted = 0,
                           dtPolyHandle* outBase = nullptr)
{
    uint8_t* copy = static_cast<uint8_t*>(NavAllocate(tile.size()));
    std::memcpy(copy, tile.data(), tile.size());
    const dtResult result =
        mesh.insertTile(copy, static_cast<int>(tile.size()), kNavTileFreeData, wanted, outBase);
    if (NavFailed(result))
        NavFree(copy);
    return result;
}

inline NavTiles::GridTileSpec Grid(int cellX, int cellY, int cells, bool triangles = false)
{
    NavTiles::GridTileSpec spec;
    spec.cellX = cellX;
    spec.cellY = cellY;
    spec.cells = cells;
    spec.triangles = triangles;
    return spec;
}

inline std::vector<uint8_t> GridTile(int cellX, int cellY, int cells, bool triangles = false)
{
    return NavTiles::MakeGridTile(Grid(cellX, cellY, cells, triangles)).Build();
}

// Tile (1,0) of a 10-unit mesh: one quad x 10..20 whose west edge spans only z 3..7, so its border
// with a full tile (0,0) is a portal over the middle of that tile's east edge.
inline std::vector<uint8_t> NarrowEastTile()
{
    NavTiles::TileWriter east(1, 0);
    const float bmin[3] = {10, 0, 0}, bmax[3] = {20, 0, 10};
    east.SetBounds(bmin, bmax);
    const int a = east.AddVertex(10, 0, 3), b = east.AddVertex(10, 0, 7);
    const int c = east.AddVertex(20, 0, 7), d = east.AddVertex(20, 0, 3);
    east.AddPolygon({a, b, c, d});
    return east.Build();
}

struct QueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { dtNavMeshQuery::Destroy(query); }
};
using QueryPtr = std::unique_ptr<dtNavMeshQuery, QueryDeleter>;

inline QueryPtr MakeQuery(const dtNavMesh& mesh, int maxNodes = 2048)
{
    return QueryPtr(dtNavMeshQuery::Create(&mesh, maxNodes));
}

// Handle of the polygon whose surface lies under (x, z), or 0.
inline dtPolyHandle PolyAt(const dtNavMeshQuery& query, float x, float z, float y = 0.0f)
{
    const float center[3] = {x, y, z};
    const float extents[3] = {0.01f, 2.0f, 0.01f};
    dtQueryFilter filter;
    dtPolyHandle handle = 0;
    query.findNearestPoly(center, extents, filter, &handle, nullptr);
    return handle;
}

// Tile links of a polygon, in list order.
inline std::vector<dtPolyLink> LinksOf(const dtNavMesh& mesh, dtPolyHandle handle)
{
    std::vector<dtPolyLink> links;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(mesh.lookupPoly(handle, &tile, &poly)))
        return links;
    for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
        links.push_back(tile->links[l]);
    return links;
}

inline std::vector<dtPolyLink> RuntimeLinksOf(const dtNavMesh& mesh, dtPolyHandle handle)
{
    std::vector<dtPolyLink> links;
    const dtMeshTile* tile = mesh.tileForHandle(handle);
    if (tile == nullptr)
        return links;
    for (const dtPolyLink* link = mesh.firstLinkOf(tile, handle); link != nullptr;
         link = mesh.nextLinkOf(tile, link))
        links.push_back(*link);
    return links;
}
} // namespace NavTest
