// The mesh: handle layout, tile slots and salts, links inside tiles, across borders and to baked
// off-mesh connections, box queries and the tile connection operations.

#include "NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

using namespace NavTest;

TEST(NavMesh, HandleBitLayoutAndLookupSize)
{
    struct Case
    {
        int maxTiles, maxPolys, capacity;
        dtResult result;
        int tileBits, polyBits, saltBits, lookupSize;
    };
    const Case cases[] = {
        {1024, 1024, 1024, kNavSuccess, 10, 10, 12, 256},
        {65536, 65536, 16, kNavFailure | kNavInvalidParam, 0, 0, 0, 0},
        {4096, 4096, 16, kNavFailure | kNavInvalidParam, 0, 0, 0, 0}, // 8 salt bits
        {1, 1, 1, kNavSuccess, 0, 0, 31, 1},
        {16, 1000, 3, kNavSuccess, 4, 10, 18, 1},
        {16, 1000, 16, kNavSuccess, 4, 10, 18, 4},
        {16, 1000, 17, kNavFailure | kNavInvalidParam, 0, 0, 0, 0}, // slots beyond the tile field
    };
    for (const Case& c : cases)
    {
        dtNavMesh mesh;
        EXPECT_EQ(mesh.configure(MakeSetup(10.0f, c.maxTiles, c.maxPolys), c.capacity), c.result)
            << c.maxTiles;
        if (NavFailed(c.result))
            continue;
        EXPECT_EQ(mesh.tileBits(), c.tileBits);
        EXPECT_EQ(mesh.polyBits(), c.polyBits);
        EXPECT_EQ(mesh.saltBits(), c.saltBits);
        EXPECT_EQ(mesh.lookupSize(), c.lookupSize);
    }
}

TEST(NavMesh, SlotsSaltsAndInsertionFailures)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 2), kNavSuccess);
    std::vector<uint8_t> a = GridTile(0, 0, 2);
    dtPolyHandle baseA = 0;
    ASSERT_EQ(mesh.insertTile(a.data(), int(a.size()), 0, 0, &baseA), kNavSuccess);
    EXPECT_EQ(baseA, mesh.encodeHandle(1, 0, 0));
    // The same block again: its cell is taken.
    EXPECT_EQ(mesh.insertTile(a.data(), int(a.size()), 0, 0, nullptr), kNavFailure);
    // Wanted slot 0 is not free; slot 5 is beyond the capacity.
    std::vector<uint8_t> b = GridTile(1, 0, 2);
    EXPECT_EQ(mesh.insertTile(b.data(), int(b.size()), 0, mesh.encodeHandle(3, 0, 0), nullptr),
              kNavFailure | kNavOutOfMemory);
    EXPECT_EQ(mesh.insertTile(b.data(), int(b.size()), 0, mesh.encodeHandle(3, 5, 0), nullptr),
              kNavFailure | kNavOutOfMemory);
    // A wanted salt of 0 would make polygon 0 of slot 0 the null handle.
    EXPECT_EQ(mesh.insertTile(b.data(), int(b.size()), 0, mesh.encodeHandle(0, 1, 0), nullptr),
              kNavFailure | kNavInvalidParam);
    std::vector<uint8_t> c = GridTile(2, 0, 2);
    ASSERT_EQ(mesh.insertTile(b.data(), int(b.size()), 0, 0, nullptr), kNavSuccess);
    EXPECT_EQ(mesh.insertTile(c.data(), int(c.size()), 0, 0, nullptr), kNavFailure | kNavOutOfMemory);

    // Lookups by handle.
    const dtMeshTile* tile;
    const dtPolygon* poly;
    EXPECT_EQ(mesh.lookupPoly(0, &tile, &poly), kNavFailure);
    EXPECT_EQ(mesh.lookupPoly(baseA | 3, &tile, &poly), kNavSuccess);
    EXPECT_EQ(mesh.lookupPoly(baseA | 4, &tile, &poly), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh.lookupPoly(mesh.encodeHandle(2, 0, 0), &tile, &poly), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh.lookupPoly(mesh.encodeHandle(1, 7, 0), &tile, &poly), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh.detachTile(mesh.encodeHandle(2, 0, 0), nullptr, nullptr), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh.detachTile(0, nullptr, nullptr), kNavFailure | kNavInvalidParam);

    // Detach hands the caller's block back; the freed slot is reused with the next salt.
    uint8_t* data = nullptr;
    int size = 0;
    ASSERT_EQ(mesh.detachTile(baseA, &data, &size), kNavSuccess);
    EXPECT_EQ(data, a.data());
    EXPECT_EQ(size, int(a.size()));
    EXPECT_FALSE(mesh.isValidHandle(baseA));
    dtPolyHandle baseC = 0;
    ASSERT_EQ(mesh.insertTile(c.data(), int(c.size()), 0, 0, &baseC), kNavSuccess);
    EXPECT_EQ(baseC, mesh.encodeHandle(2, 0, 0));
    int minX, minY, maxX, maxY;
    mesh.cellBounds(&minX, &minY, &maxX, &maxY);
    EXPECT_EQ(minX, 0); // detaching does not shrink the bounds
    EXPECT_EQ(maxX, 2);
}

TEST(NavMesh, SaltWrapsToOneAndWantedHandleRestoresOldHandles)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(10.0f, 1 << 10, 1 << 12), 1), kNavSuccess); // 10 salt bits
    std::vector<uint8_t> a = GridTile(0, 0, 2);
    const dtPolyHandle last = mesh.encodeHandle(1023, 0, 0);
    dtPolyHandle base = 0;
    ASSERT_EQ(mesh.insertTile(a.data(), int(a.size()), 0, last, &base), kNavSuccess);
    EXPECT_EQ(base, last);
    ASSERT_EQ(mesh.detachTile(base, nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(mesh.tileAt(0)->salt, 1u);
    ASSERT_EQ(mesh.insertTile(a.data(), int(a.size()), 0, 0, &base), kNavSuccess);
    EXPECT_EQ(base, mesh.encodeHandle(1, 0, 0));
}

TEST(NavMesh, ReloadFromSetInvalidatesOldHandlesAndWantedBaseRestoresThem)
{
    NavTiles::TileSetSetup setup;
    const dtPolyHandle h0 = 1u << 14, h1 = (1u << 14) | (1u << 10);
    std::vector<uint8_t> set =
        NavTiles::WriteTileSet(setup, {{h0, GridTile(0, 0, 2)}, {h1, GridTile(1, 0, 2)}});
    dtNavMesh mesh;
    ASSERT_EQ(mesh.loadTileSet(set.data(), set.size()), kNavSuccess);
    ASSERT_TRUE(mesh.isValidHandle(h1 | 2));
    const size_t bordersBefore = LinksOf(mesh, h0 | 1).size();

    ASSERT_EQ(mesh.reloadTileFromSet(set.data(), set.size(), 1), kNavSuccess);
    const dtMeshTile* tile;
    const dtPolygon* poly;
    EXPECT_EQ(mesh.lookupPoly(h1 | 2, &tile, &poly), kNavFailure | kNavInvalidParam);
    const dtPolyHandle fresh = mesh.handleBase(mesh.tileAt(1));
    EXPECT_EQ(fresh, mesh.encodeHandle(2, 1, 0));
    EXPECT_TRUE(mesh.isValidHandle(fresh | 2));
    EXPECT_EQ(LinksOf(mesh, h0 | 1).size(), bordersBefore); // relinked to the fresh tile

    // Carving's way back: detach and insert with the old handle base.
    uint8_t* data = nullptr;
    ASSERT_EQ(mesh.detachTile(fresh, &data, nullptr), kNavSuccess);
    EXPECT_EQ(data, nullptr); // owned block freed
    std::vector<uint8_t> again = GridTile(1, 0, 2);
    ASSERT_EQ(InsertCopy(mesh, again, h1), kNavSuccess);
    EXPECT_TRUE(mesh.isValidHandle(h1 | 2));

    // Out-of-range slots fail; a slot never filled takes the first free slot.
    EXPECT_EQ(mesh.reloadTileFromSet(set.data(), set.size(), 2), kNavFailure);
    std::vector<uint8_t> gap = NavTiles::WriteTileSet(setup, {{h0, GridTile(0, 0, 2)}, {0, {}}});
    dtNavMesh sparse;
    ASSERT_EQ(sparse.loadTileSet(gap.data(), gap.size()), kNavSuccess);
    EXPECT_EQ(sparse.reloadTileFromSet(gap.data(), gap.size(), 1), kNavFailure);
    EXPECT_EQ(sparse.liveTileCount(), 1);
}

TEST(NavMesh, InteriorLinksInAscendingEdgeOrder)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 3), 0, &base), kNavSuccess);
    // The centre quad of 3x3 has four inside neighbours.
    const std::vector<dtPolyLink> links = LinksOf(mesh, base | 4);
    ASSERT_EQ(links.size(), 4u);
    std::set<dtPolyHandle> targets;
    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(links[i].edge, i);
        EXPECT_EQ(links[i].side, kNavNoSide);
        targets.insert(links[i].target);
    }
    EXPECT_EQ(targets, (std::set<dtPolyHandle>{base | 1, base | 3, base | 5, base | 7}));
}

namespace
{
// Tile (0,0) is one 10x10 quad; tile (1,0) a quad x 10..20 whose west edge spans z lo..hi at heights
// yLo (z = lo) and yHi (z = hi).
std::vector<uint8_t> EastTile(float lo, float hi, float yLo = 0.0f, float yHi = 0.0f)
{
    NavTiles::TileWriter writer(1, 0);
    const float bmin[3] = {10, -5, 0}, bmax[3] = {20, 5, 10};
    writer.SetBounds(bmin, bmax);
    const int a = writer.AddVertex(10, yLo, lo), b = writer.AddVertex(10, yHi, hi);
    const int c = writer.AddVertex(20, yHi, hi), d = writer.AddVertex(20, yLo, lo);
    writer.AddPolygon({a, b, c, d});
    return writer.Build();
}

std::optional<dtPolyLink> BorderLink(const std::vector<dtPolyLink>& links)
{
    for (const dtPolyLink& link : links)
    {
        if (link.side != kNavNoSide)
            return link;
    }
    return std::nullopt;
}
} // namespace

TEST(NavMesh, BorderLinksBothWaysWithPortalRanges)
{
    struct Case
    {
        const char* name;
        float lo, hi, yLo, yHi;
        bool linked;
        int westMin, westMax; // portal on tile (0,0)'s edge
    };
    const Case cases[] = {
        {"edges coincide", 0, 10, 0, 0, true, 0, 255},
        {"middle part", 3, 7, 0, 0, true, 76, 178},
        {"within twice the climb", 0, 10, 1.5f, 1.5f, true, 0, 255},
        {"crossing heights", 0, 10, -4.0f, 4.0f, true, 0, 255},
        {"above twice the climb at both ends", 0, 10, 2.0f, 2.5f, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        dtNavMesh mesh;
        ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
        dtPolyHandle west = 0, east = 0;
        NavTiles::TileWriter westWriter = NavTiles::MakeGridTile(Grid(0, 0, 1));
        westWriter.SetAgent(2.0f, 0.5f, 0.9f);
        ASSERT_EQ(InsertCopy(mesh, westWriter.Build(), 0, &west), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, EastTile(c.lo, c.hi, c.yLo, c.yHi), 0, &east), kNavSuccess);
        const std::optional<dtPolyLink> westLink = BorderLink(LinksOf(mesh, west));
        const std::optional<dtPolyLink> eastLink = BorderLink(LinksOf(mesh, east));
        if (!c.linked)
        {
            EXPECT_FALSE(westLink.has_value()) << c.name;
            EXPECT_FALSE(eastLink.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(westLink.has_value()) << c.name;
        ASSERT_TRUE(eastLink.has_value()) << c.name;
        EXPECT_EQ(westLink->target, east) << c.name;
        EXPECT_EQ(westLink->side, 0) << c.name;
        EXPECT_EQ(westLink->portalMin, c.westMin) << c.name;
        EXPECT_EQ(westLink->portalMax, c.westMax) << c.name;
        EXPECT_EQ(eastLink->target, west) << c.name;
        EXPECT_EQ(eastLink->side, 4) << c.name;
        EXPECT_EQ(eastLink->portalMin, 0) << c.name;
        EXPECT_EQ(eastLink->portalMax, 255) << c.name;

        // Detaching either side removes the other's border link.
        ASSERT_EQ(mesh.detachTile(east, nullptr, nullptr), kNavSuccess);
        EXPECT_FALSE(BorderLink(LinksOf(mesh, west)).has_value()) << c.name;
    }
}

TEST(NavMesh, TooSmallLinkCapacityLosesLinksWithoutFailing)
{
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(Grid(0, 0, 2));
    writer.SetLinkCapacity(3);
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
    size_t total = 0;
    for (int p = 0; p < 4; ++p)
        total += LinksOf(mesh, base | p).size();
    EXPECT_EQ(total, 3u);
}

TEST(NavMesh, BakedConnectionsAnchorInsideAndLandAcrossTiles)
{
    // Tile (0,0) 2x2 with a one-way connection inside it and a bidirectional one ending in tile (1,0).
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(Grid(0, 0, 2));
    NavTiles::OffMeshConnection inside;
    const float s1[3] = {2.0f, 0.3f, 2.0f}, e1[3] = {8.0f, 0.0f, 8.0f};
    std::copy(s1, s1 + 3, inside.start);
    std::copy(e1, e1 + 3, inside.end);
    inside.bidirectional = false;
    inside.userId = 77;
    writer.AddOffMeshConnection(inside);
    NavTiles::OffMeshConnection across;
    const float s2[3] = {8.0f, 0.0f, 2.0f}, e2[3] = {13.0f, 0.0f, 2.0f};
    std::copy(s2, s2 + 3, across.start);
    std::copy(e2, e2 + 3, across.end);
    across.endSide = 0;
    writer.AddOffMeshConnection(across);

    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
    dtPolyHandle west = 0, east = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &west), kNavSuccess);
    auto query = MakeQuery(mesh);
    const dtPolyHandle con1 = mesh.offMeshLinkHandle(0, 0), con2 = mesh.offMeshLinkHandle(0, 1);
    EXPECT_EQ(con1, west | 4);
    EXPECT_EQ(mesh.offMeshLinkIndex(con2), 1);
    EXPECT_EQ(mesh.offMeshLinkIndex(west | 0), -1);
    EXPECT_EQ(mesh.offMeshLinkHandle(1, 0), 0u); // a free slot has no handle base
    EXPECT_EQ(mesh.offMeshLinkHandle(9, 0), 0u);
    const dtPolyHandle startPoly = PolyAt(*query, 2, 2), endPoly = PolyAt(*query, 8, 8);

    // One-way: start and end links on the connection, a back link only at the start.
    std::vector<dtPolyLink> links = LinksOf(mesh, con1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].target, endPoly);
    EXPECT_EQ(links[0].edge, 1);
    EXPECT_EQ(links[1].target, startPoly);
    EXPECT_EQ(links[1].edge, 0);
    auto hasLinkTo = [&](dtPolyHandle from, dtPolyHandle to)
    {
        for (const dtPolyLink& link : LinksOf(mesh, from))
        {
            if (link.target == to)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasLinkTo(startPoly, con1));
    EXPECT_FALSE(hasLinkTo(endPoly, con1));
    // The start vertex was snapped onto the surface.
    float start[3], end[3];
    ASSERT_EQ(mesh.offMeshEndPoints(startPoly, con1, start, end), kNavSuccess);
    EXPECT_FLOAT_EQ(start[1], 0.0f);
    EXPECT_FLOAT_EQ(end[0], 8.0f);
    ASSERT_EQ(mesh.offMeshEndPoints(endPoly, con1, start, end), kNavSuccess);
    EXPECT_FLOAT_EQ(start[0], 8.0f); // travelled from the end
    EXPECT_FALSE(mesh.offMeshEndPoints(0, west | 0, start, end) == kNavSuccess);

    // The connection into tile (1,0) lands once that tile arrives, and loses its landing with it.
    EXPECT_EQ(LinksOf(mesh, con2).size(), 1u);
    ASSERT_EQ(InsertCopy(mesh, GridTile(1, 0, 2), 0, &east), kNavSuccess);
    const dtPolyHandle landing = PolyAt(*query, 13, 2);
    links = LinksOf(mesh, con2);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].target, landing);
    EXPECT_EQ(links[0].edge, 1);
    EXPECT_EQ(links[0].side, 0);
    EXPECT_TRUE(hasLinkTo(landing, con2));
    ASSERT_EQ(mesh.detachTile(east, nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(LinksOf(mesh, con2).size(), 1u);

    // Tile connection operations.
    uint32_t id = 0;
    EXPECT_EQ(mesh.offMeshLinkUserId(con1, &id), kNavSuccess);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(mesh.setOffMeshLinkUserId(con1, 78), kNavSuccess);
    EXPECT_EQ(mesh.offMeshLinkUserId(con1, &id), kNavSuccess);
    EXPECT_EQ(id, 78u);
    EXPECT_EQ(mesh.setOffMeshLinkUserId(west | 0, 1), kNavFailure);
    const uint32_t revision = mesh.revision();
    EXPECT_EQ(mesh.setOffMeshLinkCost(con1, 2.5f), kNavSuccess);
    EXPECT_EQ(mesh.setOffMeshLinkActive(con1, false), kNavSuccess);
    EXPECT_EQ(mesh.revision(), revision + 2);
    const dtTileOffMeshLink* record;
    const dtPolygon* poly;
    ASSERT_TRUE(mesh.tileOffMeshLinkFor(con1, &record, &poly));
    EXPECT_EQ(record->costOverride, 2.5f);
    EXPECT_EQ(poly->flags, 0u);
    EXPECT_EQ(mesh.setOffMeshLinkCost(con1, -3.0f), kNavSuccess);
    EXPECT_EQ(record->costOverride, -1.0f);
    EXPECT_EQ(mesh.setOffMeshLinkActive(con1, true), kNavSuccess);
    EXPECT_EQ(poly->flags, 1u);
    EXPECT_EQ(mesh.setOffMeshLinkActive(west | 1, true), kNavFailure);
    EXPECT_EQ(mesh.setOffMeshLinkCost(west | 1, 1.0f), kNavFailure);
}

namespace
{
class Collector : public dtQueryCallback
{
public:
    void process(const dtMeshTile*, const dtPolyHandle* handles, const dtPolygon* const*, int count) override
    {
        batches.push_back(count);
        found.insert(found.end(), handles, handles + count);
    }
    std::vector<int> batches;
    std::vector<dtPolyHandle> found;
};
} // namespace

TEST(NavMesh, BoxQueriesTouchingBoxesTreesAndBatches)
{
    // The whole 6x6 tile: one full batch of 32, then the rest.
    dtNavMesh big;
    ASSERT_EQ(big.configure(MakeSetup(), 1), kNavSuccess);
    ASSERT_EQ(InsertCopy(big, GridTile(0, 0, 6)), kNavSuccess);
    const float center[3] = {5, 0, 5}, all[3] = {6, 1, 6};
    Collector everything;
    EXPECT_EQ(big.collectPolys(center, all, everything), kNavSuccess);
    EXPECT_EQ(everything.batches, (std::vector<int>{32, 4}));

    // 5x5 quads of 2 units: the box [4,6] x [4,6] holds quad (2,2) and touches its 8 neighbours.
    dtNavMesh plain, tree;
    ASSERT_EQ(plain.configure(MakeSetup(), 1), kNavSuccess);
    ASSERT_EQ(tree.configure(MakeSetup(), 1), kNavSuccess);
    NavTiles::GridTileSpec spec = Grid(0, 0, 5);
    ASSERT_EQ(InsertCopy(plain, NavTiles::MakeGridTile(spec).Build()), kNavSuccess);
    spec.boundsTree = true;
    ASSERT_EQ(InsertCopy(tree, NavTiles::MakeGridTile(spec).Build()), kNavSuccess);
    const float half[3] = {1.0f, 0.5f, 1.0f};
    Collector touching;
    plain.collectPolys(center, half, touching);
    EXPECT_EQ(touching.found.size(), 9u);
    // A tree may report more candidates (quantised boxes) but never fewer.
    const float corner[3] = {0.5f, 0, 9.5f}, small[3] = {0.2f, 0.2f, 0.2f};
    for (const float* box : {center, corner})
    {
        for (const float* extents : {half, small})
        {
            Collector a, b;
            plain.collectPolys(box, extents, a);
            tree.collectPolys(box, extents, b);
            EXPECT_FALSE(a.found.empty());
            for (dtPolyHandle h : a.found)
                EXPECT_NE(std::find(b.found.begin(), b.found.end(), h), b.found.end());
        }
    }
    // Nothing outside the tiles.
    const float far[3] = {500, 0, 500};
    Collector nothing;
    plain.collectPolys(far, half, nothing);
    EXPECT_TRUE(nothing.batches.empty());
}

TEST(NavMesh, CellOfClampsFarPoints)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(1.0f), 1), kNavSuccess);
    int x, y;
    const float p[3] = {-2.5f, 0, 3.5f};
    mesh.cellOf(p, &x, &y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 3);
    const float far[3] = {1e30f, 0, -1e30f};
    mesh.cellOf(far, &x, &y);
    EXPECT_EQ(x, 16777216);
    EXPECT_EQ(y, -16777216);
}
