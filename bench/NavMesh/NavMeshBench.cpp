// Nearest-polygon and A* query times on a generated 4x4-tile mesh (12x12 unit quads per tile, each
// split in two triangles, with rows of wall pieces that force detours): 4 thousand-odd polygons.

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kTilesPerSide = 4;
constexpr int kCellsPerTile = 12;
constexpr float kTileSize = 12.0f;

// Walls along every 7th quad column, open every 5th row.
bool Hole(int gx, int gz)
{
    return gx % 7 == 3 && gz % 5 != 0;
}

struct BenchMesh
{
    dtNavMesh mesh;
    dtNavMeshQuery* query = nullptr;
    int polygons = 0;

    explicit BenchMesh(bool boundsTree)
    {
        dtNavMeshSetup setup{};
        setup.tileWidth = kTileSize;
        setup.tileDepth = kTileSize;
        setup.maxTiles = kTilesPerSide * kTilesPerSide;
        setup.maxPolys = 512;
        mesh.configure(setup, kTilesPerSide * kTilesPerSide);
        for (int y = 0; y < kTilesPerSide; ++y)
        {
            for (int x = 0; x < kTilesPerSide; ++x)
            {
                NavTiles::GridTileSpec spec;
                spec.cellX = x;
                spec.cellY = y;
                spec.tileSize = kTileSize;
                spec.cells = kCellsPerTile;
                spec.triangles = true;
                spec.boundsTree = boundsTree;
                spec.hole = Hole;
                spec.heightAt = [](float px, float pz) { return 0.05f * px + 0.02f * pz; };
                const std::vector<uint8_t> tile = NavTiles::MakeGridTile(spec).Build();
                uint8_t* copy = static_cast<uint8_t*>(NavAllocate(tile.size()));
                std::memcpy(copy, tile.data(), tile.size());
                mesh.insertTile(copy, int(tile.size()), kNavTileFreeData, 0, nullptr);
                polygons += mesh.tileInCell(x, y, 0)->header->polyCount;
            }
        }
        query = dtNavMeshQuery::Create(&mesh, 4096);
    }
    ~BenchMesh() { dtNavMeshQuery::Destroy(query); }
};

// Deterministic points over the whole mesh.
std::vector<float> Points(int count, uint32_t seed)
{
    std::vector<float> points;
    const float extent = kTilesPerSide * kTileSize;
    for (int i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = (seed >> 8) * (1.0f / 16777216.0f) * extent;
        seed = seed * 1664525u + 1013904223u;
        const float z = (seed >> 8) * (1.0f / 16777216.0f) * extent;
        points.insert(points.end(), {x, 0.05f * x + 0.02f * z, z});
    }
    return points;
}

void NearestPoly(benchmark::State& state, bool boundsTree)
{
    BenchMesh bench(boundsTree);
    const std::vector<float> points = Points(1024, 7);
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    dtQueryFilter filter;
    size_t i = 0, found = 0;
    for (auto _ : state)
    {
        dtPolyHandle handle = 0;
        float nearest[3];
        bench.query->findNearestPoly(&points[i * 3], extents, filter, &handle, nearest);
        found += handle != 0;
        benchmark::DoNotOptimize(nearest);
        i = (i + 1) % (points.size() / 3);
    }
    state.counters["polygons"] = bench.polygons;
    state.counters["found%"] = 100.0 * double(found) / double(state.iterations());
}

void PathSearch(benchmark::State& state, bool waypoints)
{
    BenchMesh bench(true);
    const std::vector<float> points = Points(512, 11);
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    dtQueryFilter filter;
    struct Pair
    {
        dtPolyHandle start, end;
        const float* a;
        const float* b;
    };
    std::vector<Pair> pairs;
    std::vector<float> snapped(points.size());
    std::vector<dtPolyHandle> handles(points.size() / 3);
    for (size_t k = 0; k < handles.size(); ++k)
        bench.query->findNearestPoly(&points[k * 3], extents, filter, &handles[k], &snapped[k * 3]);
    for (size_t k = 0; k + 1 < handles.size(); k += 2)
    {
        if (handles[k] != 0 && handles[k + 1] != 0)
            pairs.push_back({handles[k], handles[k + 1], &snapped[k * 3], &snapped[(k + 1) * 3]});
    }
    dtPolyHandle path[1024];
    float corners[64 * 3];
    size_t i = 0;
    int64_t corridor = 0;
    for (auto _ : state)
    {
        const Pair& p = pairs[i];
        bench.query->beginPathSearch(p.start, p.end, p.a, p.b, filter);
        bench.query->stepPathSearch(1 << 20, nullptr);
        int count = 0;
        bench.query->endPathSearch(path, &count, 1024);
        corridor += count;
        if (waypoints)
        {
            int cornerCount = 0;
            bench.query->buildWaypoints(p.a, p.b, path, count, corners, nullptr, nullptr, &cornerCount, 64);
            benchmark::DoNotOptimize(corners);
        }
        i = (i + 1) % pairs.size();
    }
    state.counters["polygons"] = bench.polygons;
    state.counters["corridor"] = double(corridor) / double(state.iterations());
}
} // namespace

BENCHMARK_CAPTURE(NearestPoly, bounds_tree, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NearestPoly, no_tree, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSearch, corridor, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSearch, corridor_and_waypoints, true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
