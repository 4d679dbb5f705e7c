// Carving obstacles out of a tile: the hole each box leaves, what it leaves alone, the hull's
// planes, the polygon limit, and the carved tile's links to its neighbours and its connections.

#include "NavMeshTestSupport.h"
#include "Runtime/NavMesh/NavMeshCarve.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace NavTest;

namespace
{
// An obstacle box: axis-aligned unless rotated about y by `yaw` radians.
struct CarveBox
{
    float transform[16];
    float half[3];
    float bounds[6];

    CarveBox(float x, float y, float z, float hx, float hy, float hz, float yaw = 0.0f)
    {
        const float c = std::cos(yaw), s = std::sin(yaw);
        const float m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, z, 1};
        std::copy(m, m + 16, transform);
        half[0] = hx;
        half[1] = hy;
        half[2] = hz;
        const float ex = std::fabs(c) * hx + std::fabs(s) * hz, ez = std::fabs(s) * hx + std::fabs(c) * hz;
        const float b[6] = {x - ex, y - hy, z - ez, x + ex, y + hy, z + ez};
        std::copy(b, b + 6, bounds);
    }
};

void CarveOne(dtNavMesh& mesh, int slot, const CarveBox& box)
{
    carveTile(mesh.tileAt(slot), &mesh, 1, box.transform, box.half, box.bounds);
}

// One 10 x 10 quad per tile, tiles (0,0) and, when asked, (1,0).
class CarveTile : public ::testing::Test
{
protected:
    void Build(bool twoTiles, int maxPolys = 1024)
    {
        ASSERT_EQ(mesh.configure(MakeSetup(10.0f, 16, maxPolys), 4), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 1)), kNavSuccess);
        if (twoTiles)
            ASSERT_EQ(InsertCopy(mesh, GridTile(1, 0, 1)), kNavSuccess);
    }
    bool OnMesh(float x, float z)
    {
        QueryPtr query = MakeQuery(mesh);
        return PolyAt(*query, x, z) != 0;
    }

    dtNavMesh mesh;
};
} // namespace

TEST_F(CarveTile, BoxLeavesAHoleGrownByTheAgentRadiusInARingOfConvexPolygons)
{
    Build(false);
    const dtPolyHandle base = mesh.handleBase(mesh.tileAt(0));
    CarveOne(mesh, 0, CarveBox(5, 0.5f, 5, 1, 1, 1));
    const dtMeshTile* tile = mesh.tileAt(0);
    ASSERT_NE(tile->header, nullptr);
    EXPECT_EQ(mesh.handleBase(tile), base); // same slot, same salt
    EXPECT_GE(tile->header->polyCount, 4);
    EXPECT_EQ(tile->header->boundsNodeCount, 0);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPolygon& poly = tile->polys[i];
        ASSERT_LE(poly.vertCount, kNavMaxVertsPerPoly);
        for (int k = 0; k < poly.vertCount; ++k)
        {
            const float* a = &tile->verts[poly.verts[(k + poly.vertCount - 1) % poly.vertCount] * 3];
            const float* b = &tile->verts[poly.verts[k] * 3];
            const float* c = &tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
            EXPECT_GT(NavGeometry::Area2D(a, b, c), 0.0f) << "polygon " << i << " corner " << k;
        }
    }
    // Box half size 1 plus radius 0.5: the hole spans 3.5 .. 6.5 on both axes.
    const struct
    {
        float x, z;
        bool onMesh;
    } probes[] = {{5, 5, false},   {3.7f, 5, false}, {6.3f, 6.3f, false}, {3.3f, 5, true},
                  {5, 6.7f, true}, {1, 1, true},     {9, 9, true}};
    for (const auto& probe : probes)
        EXPECT_EQ(OnMesh(probe.x, probe.z), probe.onMesh) << probe.x << ", " << probe.z;
}

TEST_F(CarveTile, ObstaclesThatMissThePolygonsLeaveTheTileAlone)
{
    // Beside the tile, and above the surface by more than the agent height (2) under its underside.
    const CarveBox misses[] = {CarveBox(50, 0, 50, 1, 1, 1), CarveBox(5, 2.6f, 5, 1, 0.5f, 1)};
    for (const CarveBox& box : misses)
    {
        dtNavMesh fresh;
        ASSERT_EQ(fresh.configure(MakeSetup(), 4), kNavSuccess);
        ASSERT_EQ(InsertCopy(fresh, GridTile(0, 0, 1)), kNavSuccess);
        const uint8_t* before = fresh.tileAt(0)->data;
        carveTile(fresh.tileAt(0), &fresh, 1, box.transform, box.half, box.bounds);
        EXPECT_EQ(fresh.tileAt(0)->data, before);
        EXPECT_EQ(fresh.tileAt(0)->header->polyCount, 1);
    }
    // Underside 1.9 above the surface: within the agent height, so it cuts.
    Build(false);
    CarveOne(mesh, 0, CarveBox(5, 2.4f, 5, 1, 0.5f, 1));
    EXPECT_GT(mesh.tileAt(0)->header->polyCount, 1);
    EXPECT_FALSE(OnMesh(5, 5));
}

TEST(CarveHullPlanes, BevelsOnlyForAxesNoBoxAxisFollows)
{
    const float centre[3] = {0, 0, 0};
    const CarveBox straight(0, 0, 0, 1, 1, 1);
    const CarveBox turned(0, 0, 0, 1, 1, 1, 0.78539816f);
    CarveHull hull;
    ASSERT_TRUE(BuildCarveHull(straight.transform, straight.half, straight.bounds, centre, 0.5f, 2.0f, hull));
    EXPECT_EQ(hull.PlaneCount(), 6);
    ASSERT_TRUE(BuildCarveHull(turned.transform, turned.half, turned.bounds, centre, 0.5f, 2.0f, hull));
    ASSERT_EQ(hull.PlaneCount(), 10);
    const float bevels[4][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(hull.planes[size_t(6 + i) * 4 + size_t(k)], bevels[i][k]) << "bevel " << i;
    // x bevels at min.x - r and max.x + r: the turned box reaches sqrt(2) on x.
    EXPECT_NEAR(hull.planes[6 * 4 + 3], -1.41421356f - 0.5f, 1e-5f);

    CarveBox flat(0, 0, 0, 1, 1, 1);
    flat.transform[4] = flat.transform[5] = flat.transform[6] = 0.0f; // no y axis
    EXPECT_FALSE(BuildCarveHull(flat.transform, flat.half, flat.bounds, centre, 0.5f, 2.0f, hull));
}

TEST(CarveLimit, MoreThanTheMostPolygonsLeavesTheTileUncarved)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(10.0f, 16, 8192), 4), kNavSuccess);
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(Grid(0, 0, 64));
    writer.SetAgent(2.0f, 0.0f, 0.9f);
    ASSERT_EQ(InsertCopy(mesh, writer.Build()), kNavSuccess);
    ASSERT_EQ(mesh.tileAt(0)->header->polyCount, 4096);
    const uint8_t* before = mesh.tileAt(0)->data;
    // A small box inside one quad (quads are 10/64 wide) turns it into a ring of pieces.
    const float q = 10.0f / 64.0f;
    const CarveBox box(q * 10.5f, 0, q * 10.5f, q * 0.1f, 0.5f, q * 0.1f);
    LogCapture log;
    carveTile(mesh.tileAt(0), &mesh, 1, box.transform, box.half, box.bounds);
    EXPECT_TRUE(log.ContainsText("NavMesh carving failed. Too many polygons created ("));
    EXPECT_TRUE(log.ContainsText(" where maximum is 4096)"));
    EXPECT_EQ(mesh.tileAt(0)->data, before);
    EXPECT_EQ(mesh.tileAt(0)->header->polyCount, 4096);
}

TEST_F(CarveTile, CarvedTileLinksAgainToItsNeighbour)
{
    Build(true);
    CarveOne(mesh, 0, CarveBox(5, 0.5f, 5, 1, 1, 1));
    QueryPtr query = MakeQuery(mesh);
    const dtPolyHandle east = PolyAt(*query, 9.9f, 5);
    ASSERT_NE(east, 0u);
    bool toNeighbour = false;
    for (const dtPolyLink& link : LinksOf(mesh, east))
        toNeighbour = toNeighbour || mesh.decodeSlot(link.target) == 1;
    EXPECT_TRUE(toNeighbour);
    bool back = false;
    for (const dtPolyLink& link : LinksOf(mesh, PolyAt(*query, 10.1f, 5)))
        back = back || mesh.decodeSlot(link.target) == 0;
    EXPECT_TRUE(back);
}

TEST(CarveConnections, CarvedTileKeepsItsOffMeshConnections)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(Grid(0, 0, 1));
    NavTiles::OffMeshConnection connection;
    const float start[3] = {1, 0, 1}, end[3] = {9, 0, 9};
    std::copy(start, start + 3, connection.start);
    std::copy(end, end + 3, connection.end);
    connection.radius = 0.5f;
    writer.AddOffMeshConnection(connection);
    ASSERT_EQ(InsertCopy(mesh, writer.Build()), kNavSuccess);
    const CarveBox box(5, 0.5f, 5, 1, 1, 1);
    carveTile(mesh.tileAt(0), &mesh, 1, box.transform, box.half, box.bounds);

    const dtMeshTile* tile = mesh.tileAt(0);
    ASSERT_EQ(tile->header->offMeshConCount, 1);
    const int n = tile->header->offMeshBase;
    EXPECT_GT(n, 1);
    EXPECT_EQ(tile->header->polyCount, n + 1);
    EXPECT_EQ(tile->offMeshCons[0].poly, n);
    const dtPolygon& poly = tile->polys[n];
    ASSERT_TRUE(poly.isOffMesh());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(tile->verts[poly.verts[0] * 3 + k], start[k]);
        EXPECT_EQ(tile->verts[poly.verts[1] * 3 + k], end[k]);
    }
    // Insertion anchored it again to the ground under its ends.
    EXPECT_NE(LinksOf(mesh, mesh.handleBase(tile) | uint32_t(n)).size(), 0u);
}
