// Surface moves, ray casts (plain and costed), local neighbourhood and wall segments.

#include "NavMeshTestSupport.h"

#include <gtest/gtest.h>

using namespace NavTest;

namespace
{
// Tile (0,0): one quad 0..10 x 0..10. Tile (1,0): one quad x 10..20 whose west edge spans z 3..7,
// so the shared border is a portal over the middle of the west quad's east edge.
class SurfaceQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 2), 0, &westBase), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, NarrowEastTile(), 0, &eastBase), kNavSuccess);
        query = MakeQuery(mesh);
    }

    dtNavMesh mesh;
    dtPolyHandle westBase = 0, eastBase = 0;
    QueryPtr query;
    dtQueryFilter filter;
};
} // namespace

TEST_F(SurfaceQueries, SlideAlongSurface)
{
    struct Case
    {
        const char* name;
        float start[3], end[3];
        float expected[3];
        std::vector<dtPolyHandle> visited;
    };
    const Case cases[] = {
        {"end inside the start polygon", {2, 0, 2}, {3, 0, 4}, {3, 0, 4}, {westBase}},
        {"into the neighbour", {2, 0, 2}, {7, 0, 2}, {7, 0, 2}, {westBase, westBase | 1}},
        {"straight into a wall", {2, 0, 2}, {2, 0, -3}, {2, 0, 0}, {westBase}},
        {"through the border portal", {7, 0, 4}, {12, 0, 4}, {12, 0, 4}, {westBase | 1, eastBase}},
    };
    for (const Case& c : cases)
    {
        float out[3];
        dtPolyHandle visited[8];
        int count = 0;
        const dtPolyHandle start = c.visited.front();
        EXPECT_EQ(query->slideAlongSurface(start, c.start, c.end, filter, out, visited, &count, 8),
                  kNavSuccess)
            << c.name;
        EXPECT_NEAR(out[0], c.expected[0], 1e-4f) << c.name;
        EXPECT_NEAR(out[2], c.expected[2], 1e-4f) << c.name;
        EXPECT_EQ(std::vector<dtPolyHandle>(visited, visited + count), c.visited) << c.name;
    }
    float out[3];
    dtPolyHandle visited[2];
    int count = 0;
    const float s[3] = {2, 0, 2}, e[3] = {7, 0, 2};
    EXPECT_EQ(query->slideAlongSurface(westBase, s, e, filter, out, visited, &count, 1),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(query->slideAlongSurface(westBase, s, e, filter, out, visited, &count, 0),
              kNavFailure | kNavInvalidParam);
    EXPECT_EQ(query->slideAlongSurface(0, s, e, filter, out, visited, &count, 2),
              kNavFailure | kNavInvalidParam);
    dtQueryFilter none;
    none.includeMask = 0;
    EXPECT_EQ(query->slideAlongSurface(westBase, s, e, none, out, visited, &count, 2), kNavFailure);
}

TEST_F(SurfaceQueries, CastRayThroughPortalsAndIntoWalls)
{
    float t = -1, hit[3] = {-1, -1, -1}, normal[3] = {9, 9, 9};
    dtPolyHandle path[8];
    int count = 0;
    // Ends inside the start polygon.
    const float a[3] = {1, 0, 1}, b[3] = {4, 0, 4};
    EXPECT_EQ(query->castRay(westBase, a, b, filter, &t, hit, normal, path, &count, 8), kNavSuccess);
    EXPECT_EQ(t, kNavFloatMax);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[2], 0.0f);

    // Crossing x = 10 at z = 4 lies inside the portal (z 3..5 on quad 1): on into the east tile.
    const float c[3] = {2, 0, 4}, d[3] = {15, 0, 4};
    EXPECT_EQ(query->castRay(westBase, c, d, filter, &t, hit, normal, path, &count, 8), kNavSuccess);
    EXPECT_EQ(t, kNavFloatMax);
    EXPECT_EQ(std::vector<dtPolyHandle>(path, path + count),
              (std::vector<dtPolyHandle>{westBase, westBase | 1, eastBase}));

    // At z = 1 the crossing misses the portal: a wall at x = 10.
    const float e[3] = {2, 0, 1}, f[3] = {15, 0, 1};
    EXPECT_EQ(query->castRay(westBase, e, f, filter, &t, hit, normal, path, &count, 8), kNavSuccess);
    EXPECT_NEAR(t, 8.0f / 13.0f, 1e-5f);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(normal[0], -1.0f, 1e-6f);
    EXPECT_NEAR(hit[0], 10.0f, 1e-4f);
    EXPECT_NEAR(hit[2], 1.0f, 1e-4f);
    EXPECT_EQ(hit[1], 0.0f);

    // The path is cut to the caller's capacity.
    EXPECT_EQ(query->castRay(westBase, c, d, filter, &t, hit, normal, path, &count, 1),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(query->castRay(0, c, d, filter, &t, hit, normal, path, &count, 1),
              kNavFailure | kNavInvalidParam);
}

TEST(NavMeshSurfaceQueries, CastRayWithCostAcrossAreas)
{
    // Two quads side by side: x 0..5 in area 0, x 5..10 in area 1.
    NavTiles::TileWriter writer(0, 0);
    const int v0 = writer.AddVertex(0, 0, 0), v1 = writer.AddVertex(0, 0, 10),
              v2 = writer.AddVertex(5, 0, 10);
    const int v3 = writer.AddVertex(5, 0, 0), v4 = writer.AddVertex(10, 0, 10),
              v5 = writer.AddVertex(10, 0, 0);
    writer.AddPolygon({v0, v1, v2, v3}, 0, 1);
    writer.AddPolygon({v3, v2, v4, v5}, 1, 2);
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
    auto query = MakeQuery(mesh);
    dtQueryFilter filter;
    filter.areaCost[1] = 2.0f;

    float t = -1, normal[3], cost = -1, height = -1;
    uint32_t flags = 0;
    const float a[3] = {1, 0, 5}, b[3] = {9, 0, 5};
    EXPECT_EQ(query->castRayWithCost(base, a, b, filter, &t, normal, &flags, &cost, &height), kNavSuccess);
    EXPECT_EQ(t, 1.0f);
    EXPECT_FLOAT_EQ(cost, 1.5f * 8.0f);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(height, 0.0f);

    // Out through the east edge: a wall at x = 10.
    const float c[3] = {12, 0, 5};
    EXPECT_EQ(query->castRayWithCost(base, a, c, filter, &t, normal, &flags, &cost, nullptr), kNavSuccess);
    EXPECT_NEAR(t, 9.0f / 11.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cost, 4.0f + 2.0f * 5.0f);
    EXPECT_EQ(flags, 0u);
    EXPECT_NEAR(normal[0], -1.0f, 1e-6f);

    // Into a polygon the filter excludes: infinite cost where it starts.
    filter.includeMask = 1;
    EXPECT_EQ(query->castRayWithCost(base, a, b, filter, &t, nullptr, &flags, &cost, nullptr), kNavSuccess);
    EXPECT_NEAR(t, 0.5f, 1e-5f);
    EXPECT_EQ(cost, kNavFloatMax);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(query->castRayWithCost(0, a, b, filter, &t, nullptr, nullptr, nullptr, nullptr),
              kNavFailure | kNavInvalidParam);
}

TEST(NavMeshSurfaceQueries, LocalNeighbourhoodSkipsOverlappingPolygons)
{
    // A rising spiral: P0 floor, P1 east of it, P2 north of P1, P3 west of P2, then P4 above P0.
    NavTiles::TileWriter writer(0, 0);
    const int a = writer.AddVertex(0, 0, 0), b = writer.AddVertex(0, 0, 2), c = writer.AddVertex(2, 0, 2);
    const int d = writer.AddVertex(2, 0, 0), e = writer.AddVertex(4, 0, 2), f = writer.AddVertex(4, 0, 0);
    const int g = writer.AddVertex(2, 0, 4), h = writer.AddVertex(4, 0, 4), i = writer.AddVertex(0, 1, 4);
    const int j = writer.AddVertex(0, 1, 2), k = writer.AddVertex(0, 2, 0), l = writer.AddVertex(2, 2, 0);
    writer.AddPolygon({a, b, c, d}); // P0
    writer.AddPolygon({d, c, e, f}); // P1
    writer.AddPolygon({c, g, h, e}); // P2
    writer.AddPolygon({j, i, g, c}); // P3
    writer.AddPolygon({k, j, c, l}); // P4 over P0, reached from P3
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
    auto query = MakeQuery(mesh);
    dtQueryFilter filter;

    dtPolyHandle handles[8], parents[8];
    int count = 0;
    const float center[3] = {1, 0, 1};
    EXPECT_EQ(query->collectLocalNeighbourhood(base, center, 10.0f, filter, handles, parents, &count, 8),
              kNavSuccess);
    EXPECT_EQ(std::vector<dtPolyHandle>(handles, handles + count),
              (std::vector<dtPolyHandle>{base, base | 1, base | 2, base | 3}));
    EXPECT_EQ(parents[0], 0u);
    EXPECT_EQ(parents[1], base);

    // A small radius keeps only polygons whose portal is near.
    EXPECT_EQ(query->collectLocalNeighbourhood(base, center, 0.5f, filter, handles, nullptr, &count, 8),
              kNavSuccess);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(query->collectLocalNeighbourhood(base, center, 10.0f, filter, handles, nullptr, &count, 0),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(query->collectLocalNeighbourhood(base, center, 10.0f, filter, handles, nullptr, &count, 2),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 2);
}

TEST(NavMeshSurfaceQueries, WallSegmentsAroundAPartialPortal)
{
    // West quad 0..10 x 0..10; east quad's west edge spans z 3..7: portal 76..178 of the east edge.
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
    dtPolyHandle west = 0, eastBase = 0;
    ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 1), 0, &west), kNavSuccess);
    ASSERT_EQ(InsertCopy(mesh, NarrowEastTile(), 0, &eastBase), kNavSuccess);
    auto query = MakeQuery(mesh);
    dtQueryFilter filter;

    float segments[8 * 6];
    dtPolyHandle handles[8];
    int count = 0;
    ASSERT_EQ(query->polyWallSegments(west, filter, segments, nullptr, &count, 8), kNavSuccess);
    EXPECT_EQ(count, 5); // three solid sides and two pieces of the east side
    ASSERT_EQ(query->polyWallSegments(west, filter, segments, handles, &count, 8), kNavSuccess);
    ASSERT_EQ(count, 6);
    int portal = -1;
    for (int i = 0; i < count; ++i)
    {
        if (handles[i] != 0)
            portal = i;
    }
    ASSERT_GE(portal, 0);
    EXPECT_EQ(handles[portal], eastBase);
    // Along the edge (10,10) -> (10,0): 76/255 and 178/255 of the way.
    EXPECT_NEAR(segments[portal * 6 + 2], 10.0f - 10.0f * 76.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(segments[portal * 6 + 5], 10.0f - 10.0f * 178.0f / 255.0f, 1e-4f);
    int eastPieces = 0;
    for (int i = 0; i < count; ++i)
    {
        if (handles[i] == 0 && segments[i * 6] == 10.0f && segments[i * 6 + 3] == 10.0f)
            ++eastPieces;
    }
    EXPECT_EQ(eastPieces, 2);

    EXPECT_EQ(query->polyWallSegments(west, filter, segments, handles, &count, 2),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 2);
    // With the east polygon filtered out the whole side is a wall again.
    dtQueryFilter westOnly;
    westOnly.includeMask = 1;
    const_cast<dtPolygon*>(&mesh.tileForHandle(eastBase)->polys[0])->flags = 2;
    ASSERT_EQ(query->polyWallSegments(west, westOnly, segments, nullptr, &count, 8), kNavSuccess);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(query->polyWallSegments(0, filter, segments, nullptr, &count, 8),
              kNavFailure | kNavInvalidParam);
}
