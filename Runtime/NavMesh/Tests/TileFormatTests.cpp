// Tile blocks and tile sets: the documented byte layout, the checks on load, and the structural
// validation that refuses a tile whose counts or indices do not fit before anything reads it.

#include "NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace NavTest;

namespace
{
// One triangle (0,0,0) (0,0,10) (10,0,0) in cell (0,0), typed by hand from the documented layout.
const std::vector<uint8_t> kGoldenTriangleTile = {
    // header: magic, version, cell x, cell y, layer, user tag
    0x56, 0x41, 0x4E, 0x44, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // polygons 1, vertices 3, links 3, sub-meshes 1, detail vertices 0, detail triangles 1
    0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    // nodes 0, connections 0, first off-mesh polygon 1, tile flags 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // agent height 2, radius 0.5, climb 0.9
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x66, 0x66, 0x66, 0x3F,
    // bounds min (0,0,0), bounds max (10,0,10), quantisation 4
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x80, 0x40,
    // vertices
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00,
    // polygon: first link none, vertices 0 1 2, neighbours 0x8004 0 0x8006, flags 1, 3 vertices, area 0
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
    0x80, 0x00, 0x00, 0x06, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00,
    0x00, 0x00,
    // three link records (scratch)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00,
    // sub-mesh: first vertex 0, first triangle 0, 0 vertices, 1 triangle
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    // detail triangle 0 1 2, edge flags 0x15 (all three edges on the boundary)
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x15, 0x00};

NavTiles::TileWriter GoldenWriter()
{
    NavTiles::TileWriter writer(0, 0);
    const float bmin[3] = {0, 0, 0}, bmax[3] = {10, 0, 10};
    writer.SetBounds(bmin, bmax);
    writer.SetAgent(2.0f, 0.5f, 0.9f);
    writer.SetLinkCapacity(3);
    writer.AddVertex(0, 0, 0);
    writer.AddVertex(0, 0, 10);
    writer.AddVertex(10, 0, 0);
    writer.AddPolygon({0, 1, 2});
    return writer;
}

template <class T> void Put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(&bytes[offset], &value, sizeof(T));
}

template <class T> T Get(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, &bytes[offset], sizeof(T));
    return value;
}

// A 2x2 grid tile with a bounding-volume tree, a centre detail vertex on polygon 0 and one
// off-mesh connection: every section of the format is present.
std::vector<uint8_t> FullTile()
{
    NavTiles::GridTileSpec spec = Grid(0, 0, 2);
    spec.boundsTree = true;
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(spec);
    writer.SetDetailCentre(0, 2.5f, 0.5f, 2.5f);
    NavTiles::OffMeshConnection con;
    con.start[0] = 2.5f;
    con.start[2] = 2.5f;
    con.end[0] = 7.5f;
    con.end[2] = 7.5f;
    writer.AddOffMeshConnection(con);
    return writer.Build();
}
} // namespace

TEST(NavMeshTileFormat, WriterMatchesHandTypedBytesAndTheMeshReadsThem)
{
    EXPECT_EQ(GoldenWriter().Build(), kGoldenTriangleTile);

    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
    std::vector<uint8_t> tile = kGoldenTriangleTile;
    dtPolyHandle base = 0;
    ASSERT_EQ(mesh.insertTile(tile.data(), int(tile.size()), 0, 0, &base), kNavSuccess);
    const dtMeshTile* meshTile = mesh.tileForHandle(base);
    ASSERT_NE(meshTile, nullptr);
    EXPECT_EQ(meshTile->header->walkableClimb, 0.9f);
    EXPECT_EQ(meshTile->header->bmax[2], 10.0f);
    EXPECT_EQ(meshTile->verts[5], 10.0f);
    EXPECT_EQ(meshTile->polys[0].neis[0], 0x8004);
    EXPECT_EQ(meshTile->detailTris[0].edgeFlags, 0x15);
    EXPECT_EQ(meshTile->boundsNodes, nullptr);
    // A tile without nodes and connections ends after its detail triangles.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(meshTile->offMeshCons), tile.data() + tile.size());

    auto query = MakeQuery(mesh);
    float height = -1.0f;
    const float p[3] = {2.0f, 5.0f, 2.0f};
    EXPECT_EQ(query->polyHeight(base, p, &height), kNavSuccess);
    EXPECT_EQ(height, 0.0f);
    uint8_t* data = nullptr;
    int size = 0;
    EXPECT_EQ(mesh.detachTile(base, &data, &size), kNavSuccess);
    EXPECT_EQ(data, tile.data());
    EXPECT_EQ(size, int(tile.size()));
}

TEST(NavMeshTileFormat, FullTileSectionsAndPolygonSlots)
{
    NavTiles::TileWriter writer(0, 0);
    const float bmin[3] = {0, 0, 0}, bmax[3] = {10, 0, 10};
    writer.SetBounds(bmin, bmax);
    // A hexagon next to a triangle: six used slots against three.
    const int a = writer.AddVertex(2, 0, 0), b = writer.AddVertex(0, 0, 3), c = writer.AddVertex(2, 0, 6);
    const int d = writer.AddVertex(5, 0, 6), e = writer.AddVertex(7, 0, 3), f = writer.AddVertex(5, 0, 0);
    const int g = writer.AddVertex(9, 0, 3);
    writer.AddPolygon({a, b, c, d, e, f});
    writer.AddPolygon({f, e, g});
    std::vector<uint8_t> bytes = writer.Build();
    const NavTiles::TileSections s = NavTiles::SectionsOf(bytes);
    EXPECT_EQ(s.total, bytes.size());

    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(mesh.insertTile(bytes.data(), int(bytes.size()), 0, 0, &base), kNavSuccess);
    const dtMeshTile* tile = mesh.tileForHandle(base);
    EXPECT_EQ(tile->polys[0].vertCount, 6);
    EXPECT_EQ(tile->polys[1].vertCount, 3);
    EXPECT_EQ(tile->polys[1].verts[3], 0);
    EXPECT_EQ(tile->polys[1].neis[5], 0);
    // The hexagon's fan has 4 triangles with the documented edge flags.
    const dtDetailSubMesh& sub = tile->detailMeshes[0];
    ASSERT_EQ(sub.triCount, 4);
    const uint16_t expected[4] = {4 + 1, 4, 4, 4 + 16};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(tile->detailTris[sub.triBase + k].edgeFlags, expected[k]) << k;
    // Exactly one shared edge, linked from both sides.
    EXPECT_EQ(LinksOf(mesh, base | 0).size(), 1u);
    EXPECT_EQ(LinksOf(mesh, base | 1).size(), 1u);
    EXPECT_EQ(LinksOf(mesh, base | 0)[0].target, base | 1);
}

TEST(NavMeshTileFormat, WrongMagicOrVersionRefusedWithTheirDetail)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
    std::vector<uint8_t> bigEndian = kGoldenTriangleTile;
    const uint8_t dnav[4] = {'D', 'N', 'A', 'V'};
    std::memcpy(bigEndian.data(), dnav, 4);
    EXPECT_EQ(mesh.insertTile(bigEndian.data(), int(bigEndian.size()), 0, 0, nullptr), 0x80000001u);
    std::vector<uint8_t> version12 = kGoldenTriangleTile;
    Put<int32_t>(version12, 4, 12);
    EXPECT_EQ(mesh.insertTile(version12.data(), int(version12.size()), 0, 0, nullptr), 0x80000002u);
    EXPECT_EQ(mesh.liveTileCount(), 0);

    std::vector<uint8_t> set = NavTiles::WriteTileSet({}, {{1u << 14, kGoldenTriangleTile}});
    std::vector<uint8_t> badSet = set;
    badSet[0] = 'M';
    EXPECT_EQ(mesh.loadTileSet(badSet.data(), badSet.size()), 0x80000001u);
    badSet = set;
    Put<int32_t>(badSet, 4, 2);
    EXPECT_EQ(mesh.loadTileSet(badSet.data(), badSet.size()), 0x80000002u);
    EXPECT_EQ(mesh.reloadTileFromSet(badSet.data(), badSet.size(), 0), 0x80000002u);
}

TEST(NavMeshTileFormat, TileSetEntriesHandlesAndEmptySets)
{
    NavTiles::TileSetSetup setup;
    setup.maxTiles = 4;
    setup.maxPolys = 64; // 2 tile bits, 6 polygon bits
    dtNavMesh empty;
    std::vector<uint8_t> none = NavTiles::WriteTileSet(setup, {});
    EXPECT_EQ(empty.loadTileSet(none.data(), none.size()), kNavSuccess);
    EXPECT_EQ(empty.liveTileCount(), 0);

    // Entry 0 holds no tile (handle 0) but carries 37 bytes of data; entry 1 is found after them.
    const uint32_t handle = (5u << 8) | (1u << 6); // salt 5, slot 1
    std::vector<uint8_t> set =
        NavTiles::WriteTileSet(setup, {{0, std::vector<uint8_t>(37, 0xAB)}, {handle, GridTile(1, 0, 2)}});
    dtNavMesh mesh;
    ASSERT_EQ(mesh.loadTileSet(set.data(), set.size()), kNavSuccess);
    EXPECT_EQ(mesh.liveTileCount(), 1);
    EXPECT_EQ(mesh.tileCapacity(), 2);
    EXPECT_TRUE(mesh.isValidHandle(handle | 3));
    EXPECT_EQ(mesh.tileInCell(1, 0, 0), mesh.tileAt(1));
    EXPECT_EQ(mesh.tileAt(1)->salt, 5u);
}

TEST(NavMeshTileFormat, TileSetEntriesMustFitTheBytes)
{
    std::vector<uint8_t> set = NavTiles::WriteTileSet({}, {{1u << 10, GridTile(0, 0, 2)}});
    dtNavMesh mesh;
    EXPECT_EQ(mesh.loadTileSet(set.data(), set.size() - 1), kNavFailure | kNavInvalidParam);
    std::vector<uint8_t> negative = set;
    Put<int32_t>(negative, 44, -8);
    EXPECT_EQ(mesh.loadTileSet(negative.data(), negative.size()), kNavFailure | kNavInvalidParam);
    std::vector<uint8_t> twoClaimed = set;
    Put<int32_t>(twoClaimed, 8, 2);
    EXPECT_EQ(mesh.loadTileSet(twoClaimed.data(), twoClaimed.size()), kNavFailure | kNavInvalidParam);
    // More tiles than the setup's maximum would alias handles of different slots.
    std::vector<uint8_t> tooMany = NavTiles::WriteTileSet(NavTiles::TileSetSetup{{0, 0, 0}, 10, 10, 1, 1024},
                                                          {{1u << 10, GridTile(0, 0, 2)}, {0, {}}, {0, {}}});
    EXPECT_EQ(mesh.loadTileSet(tooMany.data(), tooMany.size()), kNavFailure | kNavInvalidParam);
}

struct Corruption
{
    std::string name;
    std::function<void(std::vector<uint8_t>&, const NavTiles::TileSections&)> apply;
    int sizeDelta = 0;
};

TEST(NavMeshTileFormat, InconsistentTilesAreRefusedBeforeUse)
{
    const std::vector<uint8_t> good = FullTile();
    const NavTiles::TileSections s = NavTiles::SectionsOf(good);
    const int32_t polyCount = Get<int32_t>(good, 24);
    const int32_t vertCount = Get<int32_t>(good, 28);
    const int32_t nodeCount = Get<int32_t>(good, 48);
    const size_t offMeshPoly = s.polys + 36 * size_t(polyCount - 1);
    ASSERT_GT(nodeCount, 1);
    using S = NavTiles::TileSections;
    const std::vector<Corruption> cases = {
        {"block one byte short", [](auto&, const S&) {}, -1},
        {"vertex count past the block", [](auto& b, const S&) { Put<int32_t>(b, 28, 100000); }},
        {"negative link capacity", [](auto& b, const S&) { Put<int32_t>(b, 32, -1); }},
        {"polygon vertex index",
         [&](auto& b, const S& s) { Put<uint16_t>(b, s.polys + 6, uint16_t(vertCount)); }},
        {"seven vertices", [](auto& b, const S& s) { b[s.polys + 32] = 7; }},
        {"two vertices on a ground polygon", [](auto& b, const S& s) { b[s.polys + 32] = 2; }},
        {"interior neighbour",
         [&](auto& b, const S& s) { Put<uint16_t>(b, s.polys + 16, uint16_t(polyCount + 1)); }},
        {"border side 9", [](auto& b, const S& s) { Put<uint16_t>(b, s.polys + 16, 0x8009); }},
        {"area 40", [](auto& b, const S& s) { b[s.polys + 33] = 40; }},
        {"sub-mesh vertices", [](auto& b, const S& s) { Put<uint32_t>(b, s.detailMeshes, 1000); }},
        {"sub-mesh triangles", [](auto& b, const S& s) { Put<uint16_t>(b, s.detailMeshes + 10, 500); }},
        {"detail triangle index", [](auto& b, const S& s) { Put<uint16_t>(b, s.detailTris + 4, 9); }},
        {"sub-mesh count below ground polygons", [](auto& b, const S&) { Put<int32_t>(b, 36, 0); }},
        {"bounds leaf index", [&](auto& b, const S& s) { Put<int32_t>(b, s.nodes + 16 + 12, polyCount); }},
        {"bounds escape past the end",
         [&](auto& b, const S& s) { Put<int32_t>(b, s.nodes + 12, -(nodeCount + 1)); }},
        {"bounds escape of INT_MIN", [](auto& b, const S& s) { Put<int32_t>(b, s.nodes + 12, INT32_MIN); }},
        {"connection polygon index",
         [&](auto& b, const S& s) { Put<uint16_t>(b, s.offMesh + 32, uint16_t(polyCount)); }},
        {"connection on a ground polygon", [](auto& b, const S& s) { Put<uint16_t>(b, s.offMesh + 32, 0); }},
        {"connection end side 9", [](auto& b, const S& s) { b[s.offMesh + 35] = 9; }},
        {"first connection polygon past the polygons",
         [&](auto& b, const S&) { Put<int32_t>(b, 56, polyCount); }},
        {"connection polygon with three vertices", [&](auto& b, const S&) { b[offMeshPoly + 32] = 3; }},
        // Positions that are not finite made searches that walk polygons by position loop for ever.
        {"NaN vertex", [](auto& b, const S& s) { Put<float>(b, s.verts + 4, NAN); }},
        {"infinite detail vertex", [](auto& b, const S& s) { Put<float>(b, s.detailVerts, INFINITY); }},
        {"NaN connection end", [](auto& b, const S& s) { Put<float>(b, s.offMesh + 16, NAN); }},
        {"NaN connection radius", [](auto& b, const S& s) { Put<float>(b, s.offMesh + 24, NAN); }},
        {"NaN bounds", [](auto& b, const S&) { Put<float>(b, 88, NAN); }},
        // Neighbour cells are x +- 1, y +- 1.
        {"cell x of INT_MIN", [](auto& b, const S&) { Put<int32_t>(b, 8, INT32_MIN); }},
        {"cell y of INT_MAX", [](auto& b, const S&) { Put<int32_t>(b, 12, INT32_MAX); }},
        {"cell x past the cell range", [](auto& b, const S&) { Put<int32_t>(b, 8, kNavMaxCell + 1); }},
    };
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
    for (const Corruption& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.apply(bytes, s);
        const int size = int(bytes.size()) + c.sizeDelta;
        // A copy of exactly the claimed size, so reading past it is caught by the sanitizer.
        uint8_t* block = static_cast<uint8_t*>(NavAllocate(size));
        std::memcpy(block, bytes.data(), size);
        EXPECT_EQ(mesh.insertTile(block, size, 0, 0, nullptr), kNavFailure | kNavInvalidParam) << c.name;
        EXPECT_EQ(mesh.liveTileCount(), 0) << c.name;
        NavFree(block);
    }
    // Misaligned blocks cannot be used in place.
    std::vector<uint8_t> shifted(good.size() + 4);
    std::memcpy(shifted.data() + 1, good.data(), good.size());
    EXPECT_EQ(mesh.insertTile(shifted.data() + 1, int(good.size()), 0, 0, nullptr),
              kNavFailure | kNavInvalidParam);
    // The last cells of the range are usable.
    for (const int32_t x : {kNavMaxCell, -kNavMaxCell})
    {
        std::vector<uint8_t> edge = good;
        Put<int32_t>(edge, 8, x);
        EXPECT_EQ(mesh.insertTile(edge.data(), int(edge.size()), 0, 0, nullptr), kNavSuccess) << x;
        dtPolyHandle base = mesh.handleBase(mesh.tileInCell(x, 0, 0));
        ASSERT_NE(base, 0u) << x;
        ASSERT_EQ(mesh.detachTile(base, nullptr, nullptr), kNavSuccess) << x;
    }
    // The untouched tile goes in.
    std::vector<uint8_t> copy = good;
    EXPECT_EQ(mesh.insertTile(copy.data(), int(copy.size()), 0, 0, nullptr), kNavSuccess);
}

TEST(NavMeshTileFormat, PolygonCountMustFitTheHandleField)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(10.0f, 16, 4), 4), kNavSuccess); // 2 polygon bits
    std::vector<uint8_t> five = GridTile(0, 0, 2);                      // 4 polygons
    EXPECT_EQ(InsertCopy(mesh, five), kNavSuccess);
    std::vector<uint8_t> nine = GridTile(1, 0, 3);
    EXPECT_EQ(InsertCopy(mesh, nine), kNavFailure | kNavInvalidParam);
}

TEST(NavMeshTileFormat, RandomlyDamagedTilesAreRefusedOrUsableWithinTheirBlock)
{
    const std::vector<uint8_t> good = FullTile();
    const NavTiles::TileSections s = NavTiles::SectionsOf(good);
    uint32_t seed = 12345;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    dtQueryFilter filter;
    int accepted = 0, refused = 0;
    for (int round = 0; round < 250; ++round)
    {
        // Damage 1 to 4 bytes among the counts, polygons, sub-meshes, triangles, nodes and connections
        // (vertex coordinates are left alone: any float is a valid coordinate).
        std::vector<uint8_t> bytes = good;
        const int damage = 1 + int(next() % 4);
        for (int d = 0; d < damage; ++d)
        {
            size_t at;
            do
            {
                at = 20 + next() % (bytes.size() - 20);
            } while ((at >= 60 && at < 104) || (at >= s.verts && at < s.polys) ||
                     (at >= s.detailVerts && at < s.detailTris));
            bytes[at] = uint8_t(next());
        }
        uint8_t* block = static_cast<uint8_t*>(NavAllocate(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        dtNavMesh mesh;
        ASSERT_EQ(mesh.configure(MakeSetup(), 2), kNavSuccess);
        dtPolyHandle base = 0;
        if (NavFailed(mesh.insertTile(block, int(bytes.size()), kNavTileFreeData, 0, &base)))
        {
            NavFree(block);
            ++refused;
            continue;
        }
        ++accepted;
        // Whatever was accepted can be queried without leaving the block.
        auto query = MakeQuery(mesh, 64);
        const float a[3] = {2, 0, 2}, b[3] = {8, 0, 8}, extents[3] = {3, 3, 3};
        dtPolyHandle from = 0, to = 0;
        query->findNearestPoly(a, extents, filter, &from, nullptr);
        query->findNearestPoly(b, extents, filter, &to, nullptr);
        if (from != 0 && to != 0 && NavIsInProgress(query->beginPathSearch(from, to, a, b, filter)))
        {
            query->stepPathSearch(1000, nullptr);
            dtPolyHandle path[64];
            int count = 0;
            query->endPathSearch(path, &count, 64);
            float points[16 * 3];
            query->buildWaypoints(a, b, path, count, points, nullptr, nullptr, &count, 16);
        }
        if (from != 0)
        {
            float t, normal[3], segments[16 * 6];
            int count;
            query->castRay(from, a, b, filter, &t, nullptr, normal, nullptr, nullptr, 0);
            query->polyWallSegments(from, filter, segments, nullptr, &count, 16);
        }
        mesh.addRuntimeOffMeshLink(a, b, 1, true, 0);
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}
