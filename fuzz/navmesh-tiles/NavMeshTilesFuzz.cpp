// Navigation tiles: an input starting with the tile-set magic is loaded as a tile set, anything
// else is inserted as one tile into a 10-unit mesh. Then, in every loaded tile, the polygons
// nearest its centre and a corner are looked up, a path is searched between them, turned into
// waypoints, and a ray is cast along it.

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "fuzz/FuzzTarget.h"

#include <cstring>

namespace
{
constexpr int kMaxPath = 64;

void QueryTile(dtNavMeshQuery& query, const dtTileHeader& header)
{
    const dtQueryFilter filter;
    float centre[3], corner[3], extents[3];
    for (int i = 0; i < 3; ++i)
    {
        centre[i] = 0.5f * (header.bmin[i] + header.bmax[i]);
        corner[i] = header.bmin[i];
        extents[i] = 0.5f * (header.bmax[i] - header.bmin[i]) + 1.0f;
    }
    dtPolyHandle start = 0, end = 0;
    float startPoint[3], endPoint[3];
    query.findNearestPoly(centre, extents, filter, &start, startPoint);
    query.findNearestPoly(corner, extents, filter, &end, endPoint);
    if (start == 0 || end == 0)
        return;
    dtPolyHandle path[kMaxPath];
    int count = 0;
    if (NavSucceeded(query.beginPathSearch(start, end, startPoint, endPoint, filter)))
    {
        int iterations = 0;
        query.stepPathSearch(4096, &iterations);
        query.endPathSearch(path, &count, kMaxPath);
    }
    if (count > 0)
    {
        float points[kMaxPath * 3];
        uint8_t flags[kMaxPath];
        dtPolyHandle handles[kMaxPath];
        int pointCount = 0;
        query.buildWaypoints(startPoint, endPoint, path, count, points, flags, handles, &pointCount,
                             kMaxPath);
    }
    float t = 0, hit[3], normal[3];
    int rayCount = 0;
    query.castRay(start, startPoint, endPoint, filter, &t, hit, normal, path, &rayCount, kMaxPath);
    float wall[kMaxPath * 6];
    dtPolyHandle wallHandles[kMaxPath];
    int wallCount = 0;
    query.polyWallSegments(start, filter, wall, wallHandles, &wallCount, kMaxPath);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dtNavMesh mesh;
    uint32_t magic = 0;
    if (size >= 4)
        std::memcpy(&magic, data, 4);
    if (magic == kNavTileSetMagic)
    {
        if (NavFailed(mesh.loadTileSet(data, size)))
            return 0;
    }
    else
    {
        dtNavMeshSetup setup{};
        setup.tileWidth = 10.0f;
        setup.tileDepth = 10.0f;
        setup.maxTiles = 16;
        setup.maxPolys = 1024;
        if (NavFailed(mesh.configure(setup, 16)) || size == 0)
            return 0;
        // The mesh uses the block in place: an aligned copy of exactly the input's size.
        uint8_t* block = static_cast<uint8_t*>(NavAllocate(size));
        std::memcpy(block, data, size);
        if (NavFailed(mesh.insertTile(block, int(size), kNavTileFreeData, 0, nullptr)))
        {
            NavFree(block);
            return 0;
        }
    }
    dtNavMeshQuery* query = dtNavMeshQuery::Create(&mesh, 256);
    if (query == nullptr)
        return 0;
    for (int slot = 0; slot < mesh.tileCapacity(); ++slot)
    {
        const dtMeshTile* tile = mesh.tileAt(slot);
        if (tile != nullptr && tile->header != nullptr)
            QueryTile(*query, *tile->header);
    }
    dtNavMeshQuery::Destroy(query);
    return 0;
}
