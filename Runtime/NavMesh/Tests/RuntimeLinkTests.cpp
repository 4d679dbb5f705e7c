// Runtime off-mesh connections: placement, links on both ends, pools, removal, clearing on detach
// and the salt check that keeps a stale handle from naming another connection.

#include "NavMeshTestSupport.h"

#include <gtest/gtest.h>

using namespace NavTest;

namespace
{
// Tiles (0,0), (1,0), (0,1), (1,1): 2x2 quads of 5 units each, agent radius 0.5, climb 0.9.
class RuntimeLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mesh.configure(MakeSetup(), 8), kNavSuccess);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 2; ++x)
                ASSERT_EQ(InsertCopy(mesh, GridTile(x, y, 2), 0, &bases[y][x]), kNavSuccess);
        }
        query = MakeQuery(mesh);
    }

    dtPolyHandle At(float x, float z) { return PolyAt(*query, x, z); }

    static bool HasLinkTo(const std::vector<dtPolyLink>& links, dtPolyHandle target, uint8_t* side = nullptr)
    {
        for (const dtPolyLink& link : links)
        {
            if (link.target == target)
            {
                if (side != nullptr)
                    *side = link.side;
                return true;
            }
        }
        return false;
    }

    dtNavMesh mesh;
    dtPolyHandle bases[2][2] = {};
    QueryPtr query;
};

const float kStart[3] = {2, 0, 2};
} // namespace

TEST_F(RuntimeLinks, AddInsideTileAndRemove)
{
    const float end[3] = {7, 0.2f, 7};
    const uint32_t revision = mesh.revision();
    const dtPolyHandle con = mesh.addRuntimeOffMeshLink(kStart, end, 42, true, 3);
    ASSERT_EQ(con, bases[0][0] | 4); // polygon count + record 0
    EXPECT_EQ(mesh.revision(), revision + 1);
    const dtRuntimeOffMeshLink* record = mesh.runtimeOffMeshLink(con);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->side, kNavNoSide);
    EXPECT_EQ(record->flags, 8u);
    EXPECT_EQ(record->radius, 0.5f);
    EXPECT_EQ(record->costOverride, -1.0f);
    EXPECT_EQ(record->snappedEnd[1], 0.0f);
    EXPECT_EQ(record->pos[4], 0.2f);

    const dtPolyHandle startPoly = At(2, 2), endPoly = At(7, 7);
    const std::vector<dtPolyLink> own = RuntimeLinksOf(mesh, con);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].target, endPoly);
    EXPECT_EQ(own[0].edge, 1);
    EXPECT_EQ(own[1].target, startPoly);
    EXPECT_EQ(own[1].edge, 0);
    uint8_t side = 0;
    ASSERT_TRUE(HasLinkTo(RuntimeLinksOf(mesh, startPoly), con));
    ASSERT_TRUE(HasLinkTo(RuntimeLinksOf(mesh, endPoly), con, &side));
    EXPECT_EQ(side, kNavNoSide);
    EXPECT_TRUE(mesh.isRuntimeLinkAttached(endPoly, con));

    float a[3], b[3];
    ASSERT_EQ(mesh.offMeshEndPoints(endPoly, con, a, b), kNavSuccess);
    EXPECT_EQ(a[0], 7.0f);
    EXPECT_EQ(b[0], 2.0f);
    EXPECT_EQ(mesh.offMeshEndPoints(At(7, 2), con, a, b), kNavFailure);
    uint32_t id = 0;
    EXPECT_EQ(mesh.offMeshLinkUserId(con, &id), kNavSuccess);
    EXPECT_EQ(id, 42u);
    EXPECT_EQ(mesh.setOffMeshLinkCost(con, 5.0f), kNavSuccess);
    EXPECT_EQ(record->costOverride, 5.0f);
    EXPECT_EQ(mesh.setOffMeshLinkUserId(con, 1), kNavFailure); // tile connections only

    mesh.removeRuntimeOffMeshLink(con);
    EXPECT_FALSE(HasLinkTo(RuntimeLinksOf(mesh, startPoly), con));
    EXPECT_FALSE(HasLinkTo(RuntimeLinksOf(mesh, endPoly), con));
    EXPECT_EQ(mesh.runtimeOffMeshLink(con), nullptr);
    EXPECT_EQ(mesh.offMeshLinkUserId(con, &id), kNavFailure);
    const uint32_t afterRemove = mesh.revision();
    mesh.removeRuntimeOffMeshLink(con); // already removed: only the revision moves
    EXPECT_EQ(mesh.revision(), afterRemove + 1);
    EXPECT_EQ(mesh.addRuntimeOffMeshLink(kStart, end, 43, true, 0), con); // the record is reused
}

TEST_F(RuntimeLinks, OneWayConnectionHasNoBackLink)
{
    const float end[3] = {7, 0, 7};
    const dtPolyHandle con = mesh.addRuntimeOffMeshLink(kStart, end, 1, false, 0);
    ASSERT_NE(con, 0u);
    EXPECT_TRUE(mesh.isRuntimeLinkAttached(At(2, 2), con));
    EXPECT_FALSE(mesh.isRuntimeLinkAttached(At(7, 7), con));
    EXPECT_TRUE(mesh.isRuntimeLinkAttached(At(7, 7), At(2, 2))); // not a connection: no claim
}

TEST_F(RuntimeLinks, EndsInNeighbouringAndDiagonalTiles)
{
    const float east[3] = {12, 0, 2};
    const dtPolyHandle con = mesh.addRuntimeOffMeshLink(kStart, east, 1, true, 0);
    ASSERT_NE(con, 0u);
    EXPECT_EQ(mesh.runtimeOffMeshLink(con)->side, 0);
    uint8_t side = 0;
    ASSERT_TRUE(HasLinkTo(RuntimeLinksOf(mesh, At(12, 2)), con, &side));
    EXPECT_EQ(side, 4);

    const float corner[3] = {12, 0, 12};
    const dtPolyHandle diagonal = mesh.addRuntimeOffMeshLink(kStart, corner, 2, true, 0);
    ASSERT_NE(diagonal, 0u);
    EXPECT_EQ(mesh.runtimeOffMeshLink(diagonal)->side, 1);
    ASSERT_TRUE(HasLinkTo(RuntimeLinksOf(mesh, At(12, 12)), diagonal, &side));
    EXPECT_EQ(side, 5);

    // Removing the connection removes the back link in the neighbouring tile.
    mesh.removeRuntimeOffMeshLink(con);
    EXPECT_FALSE(HasLinkTo(RuntimeLinksOf(mesh, At(12, 2)), con));
    // Detaching the start tile clears the back links that neighbours hold towards it.
    ASSERT_EQ(mesh.detachTile(bases[0][0], nullptr, nullptr), kNavSuccess);
    EXPECT_FALSE(HasLinkTo(RuntimeLinksOf(mesh, At(12, 12)), diagonal));
    EXPECT_EQ(mesh.runtimeOffMeshLink(diagonal), nullptr);
}

TEST_F(RuntimeLinks, BackLinkInsideTheTileSurvivesAnUnrelatedDetach)
{
    const float end[3] = {7, 0, 7};
    const dtPolyHandle con = mesh.addRuntimeOffMeshLink(kStart, end, 1, true, 0);
    ASSERT_NE(con, 0u);
    ASSERT_EQ(mesh.detachTile(bases[1][1], nullptr, nullptr), kNavSuccess);
    EXPECT_TRUE(HasLinkTo(RuntimeLinksOf(mesh, At(7, 7)), con));
    EXPECT_NE(mesh.runtimeOffMeshLink(con), nullptr);
}

TEST_F(RuntimeLinks, PlacementFailuresChangeNothing)
{
    const uint32_t revision = mesh.revision();
    const float nowhere[3] = {-5, 0, 2}, inside[3] = {7, 0, 7}, missing[3] = {-3, 0, 2};
    const float high[3] = {2, 1.0f, 2};
    EXPECT_EQ(mesh.addRuntimeOffMeshLink(nowhere, inside, 1, true, 0), 0u); // no start tile
    EXPECT_EQ(mesh.addRuntimeOffMeshLink(kStart, missing, 1, true, 0), 0u); // no tile on side 4
    EXPECT_EQ(mesh.addRuntimeOffMeshLink(high, inside, 1, true, 0), 0u);    // 1.0 above, climb 0.9
    EXPECT_EQ(mesh.addRuntimeOffMeshLink(kStart, inside, 1, true, 32), 0u); // areas are 0..31
    EXPECT_EQ(mesh.revision(), revision);
    dtNavMesh empty;
    ASSERT_EQ(empty.configure(MakeSetup(), 1), kNavSuccess);
    EXPECT_EQ(empty.addRuntimeOffMeshLink(kStart, inside, 1, true, 0), 0u);

    // A tile built for a climb of 0.4 refuses a start 0.5 above its surface.
    NavTiles::TileWriter low = NavTiles::MakeGridTile(Grid(0, 0, 2));
    low.SetAgent(2.0f, 0.5f, 0.4f);
    dtNavMesh lowMesh;
    ASSERT_EQ(lowMesh.configure(MakeSetup(), 1), kNavSuccess);
    ASSERT_EQ(InsertCopy(lowMesh, low.Build()), kNavSuccess);
    const float above[3] = {2, 0.5f, 2};
    EXPECT_EQ(lowMesh.addRuntimeOffMeshLink(above, inside, 1, true, 0), 0u);
    const float close[3] = {2, 0.3f, 2};
    EXPECT_NE(lowMesh.addRuntimeOffMeshLink(close, inside, 1, true, 0), 0u);
}

TEST_F(RuntimeLinks, PoolsGrowByDoubling)
{
    const float end[3] = {7, 0, 7};
    const dtTileRuntime* runtime = mesh.tileRuntime(0);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(mesh.addRuntimeOffMeshLink(kStart, end, uint32_t(i), false, 0), 0u);
    EXPECT_EQ(runtime->conCapacity, 4);
    const dtPolyHandle fifth = mesh.addRuntimeOffMeshLink(kStart, end, 4, false, 0);
    EXPECT_EQ(fifth, bases[0][0] | (4 + 4));
    EXPECT_EQ(runtime->conCapacity, 8);
    EXPECT_EQ(runtime->linkCapacity, 16); // three links each: 4, 8, 16
    // Every connection is still reachable from the start polygon.
    EXPECT_EQ(RuntimeLinksOf(mesh, At(2, 2)).size(), 5u);

    const uint32_t revision = mesh.revision();
    mesh.resetRuntimeLinks();
    EXPECT_EQ(mesh.revision(), revision);
    EXPECT_TRUE(RuntimeLinksOf(mesh, At(2, 2)).empty());
    EXPECT_EQ(mesh.runtimeOffMeshLink(fifth), nullptr);
    EXPECT_EQ(runtime->conCapacity, 8);
}

TEST_F(RuntimeLinks, StaleHandlesNeverResolveToAnotherConnection)
{
    const float end[3] = {7, 0, 7};
    const dtPolyHandle old = mesh.addRuntimeOffMeshLink(kStart, end, 100, true, 0);
    ASSERT_NE(old, 0u);
    // Carving-style replacement of the start tile: the slot gets the next salt.
    ASSERT_EQ(mesh.detachTile(bases[0][0], nullptr, nullptr), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 2), 0, &base), kNavSuccess);
    const dtPolyHandle fresh = mesh.addRuntimeOffMeshLink(kStart, end, 200, true, 0);
    ASSERT_NE(fresh, 0u);
    // Same slot, same record index: the handles differ only in the salt.
    ASSERT_EQ(mesh.decodePoly(old), mesh.decodePoly(fresh));
    ASSERT_NE(old, fresh);

    uint32_t id = 0;
    float a[3], b[3];
    EXPECT_EQ(mesh.runtimeOffMeshLink(old), nullptr);
    EXPECT_EQ(mesh.offMeshLinkUserId(old, &id), kNavFailure);
    EXPECT_EQ(mesh.setOffMeshLinkCost(old, 9.0f), kNavFailure);
    EXPECT_EQ(mesh.offMeshEndPoints(At(2, 2), old, a, b), kNavFailure);
    dtQueryFilter filter;
    EXPECT_FALSE(query->passesFilter(old, filter));
    mesh.removeRuntimeOffMeshLink(old);
    ASSERT_NE(mesh.runtimeOffMeshLink(fresh), nullptr);
    EXPECT_EQ(mesh.runtimeOffMeshLink(fresh)->costOverride, -1.0f);
    EXPECT_EQ(mesh.offMeshLinkUserId(fresh, &id), kNavSuccess);
    EXPECT_EQ(id, 200u);
}

TEST(NavMeshRuntimeLinks, ConnectionsMustFitTheHandlePolygonField)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(10.0f, 16, 6), 1), kNavSuccess); // 3 polygon bits: 8 values
    ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 2)), kNavSuccess);        // 4 polygons
    const float end[3] = {7, 0, 7};
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(mesh.addRuntimeOffMeshLink(kStart, end, 0, true, 0), 0u) << i;
    // A fifth would take polygon value 8, which would spill into the tile field.
    EXPECT_EQ(mesh.addRuntimeOffMeshLink(kStart, end, 0, true, 0), 0u);
}
