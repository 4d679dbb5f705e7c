// Route corridors: the three merges, surface moves of either end, corners, remaining length,
// entering off-mesh connections and the crowd's corner and validity stages.

#include "NavMeshTestSupport.h"
#include "Runtime/NavMesh/RouteCorridor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace NavTest;

namespace
{
using Handles = std::vector<dtPolyHandle>;

// Tiles (0,0) and (1,0): 2x2 quads of 5 units each, so the ground runs x 0..20, z 0..10.
class Corridor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(InsertCopy(mesh, GridTile(x, 0, 2)), kNavSuccess);
        query = MakeQuery(mesh);
        ASSERT_TRUE(corridor.InitCorridor(&mesh, 256));
    }

    dtPolyHandle At(float x, float z) { return PolyAt(*query, x, z); }
    Handles PathOf() const { return Handles(corridor.Path(), corridor.Path() + corridor.PathCount()); }

    // The corridor along z = 2 from (x0, 2) to (x1, 2), quad by quad.
    void Straight(float x0, float x1)
    {
        const float start[3] = {x0, 0, 2}, end[3] = {x1, 0, 2};
        corridor.ResetCorridor(At(x0, 2), start);
        Handles path;
        for (float x = x0; x <= x1 + 0.01f; x += 5.0f)
            path.push_back(At(x, 2));
        if (path.back() != At(x1, 2))
            path.push_back(At(x1, 2));
        corridor.SetCorridor(end, *query, path.data(), static_cast<int>(path.size()), false);
    }

    dtNavMesh mesh;
    QueryPtr query;
    dtQueryFilter filter;
    RouteCorridor corridor;
};
} // namespace

TEST(CorridorMerges, StartEndAndShortcut)
{
    using Merge = int (*)(dtPolyHandle*, int, int, const dtPolyHandle*, int);
    struct Case
    {
        const char* name;
        Merge merge;
        Handles path;
        int capacity;
        Handles visited;
        Handles expected;
    };
    const Case cases[] = {
        // Start moved: the visited list goes from the old start to the new one.
        {"start moved forward", CorridorMergeStartMoved, {1, 2, 3, 4}, 8, {1, 2}, {2, 3, 4}},
        {"start moved back off the path", CorridorMergeStartMoved, {1, 2, 3}, 8, {1, 9}, {9, 1, 2, 3}},
        {"start moved keeps the end over shared polygons",
         CorridorMergeStartMoved,
         {1, 2, 3, 4},
         8,
         {1, 2, 3, 2},
         {2, 3, 4}},
        {"start moved cut to capacity", CorridorMergeStartMoved, {1, 2, 3, 4}, 4, {1, 7, 8}, {8, 7, 1, 2}},
        {"start moved without a common polygon", CorridorMergeStartMoved, {1, 2, 3}, 8, {7, 8}, {1, 2, 3}},
        // End moved: the visited list goes from the old end to the new one.
        {"end moved on", CorridorMergeEndMoved, {1, 2, 3}, 8, {3, 4, 5}, {1, 2, 3, 4, 5}},
        {"end moved back", CorridorMergeEndMoved, {1, 2, 3}, 8, {3, 2}, {1, 2}},
        {"end moved cut to capacity", CorridorMergeEndMoved, {1, 2, 3}, 4, {3, 4, 5}, {1, 2, 3, 4}},
        {"end moved without a common polygon", CorridorMergeEndMoved, {1, 2}, 8, {7}, {1, 2}},
        // Shortcut: a shorter way from the start to a later polygon.
        {"shortcut", CorridorMergeStartShortcut, {1, 2, 3, 4, 5}, 8, {1, 9, 4}, {1, 9, 4, 5}},
        {"shortcut meeting the path at its start",
         CorridorMergeStartShortcut,
         {1, 2, 3},
         8,
         {1, 5},
         {1, 2, 3}},
        {"shortcut cut to capacity", CorridorMergeStartShortcut, {1, 2, 3, 4}, 3, {1, 8, 3}, {1, 8, 3}},
        {"shortcut without a common polygon", CorridorMergeStartShortcut, {1, 2}, 8, {7, 8}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        Handles path = c.path;
        path.resize(static_cast<size_t>(std::max<int>(c.capacity, static_cast<int>(path.size()))), 0);
        const int count = c.merge(path.data(), static_cast<int>(c.path.size()), c.capacity, c.visited.data(),
                                  static_cast<int>(c.visited.size()));
        EXPECT_EQ(Handles(path.begin(), path.begin() + count), c.expected) << c.name;
    }
}

TEST_F(Corridor, FlagsStampAndReset)
{
    EXPECT_EQ(corridor.Flags(), RouteCorridor::kValid);
    EXPECT_FALSE(corridor.IsStale());
    corridor.MarkStale(true);
    EXPECT_TRUE(corridor.IsStale());
    corridor.MarkStale(false);
    EXPECT_FALSE(corridor.IsStale());
    // A mesh change makes the path stale.
    const float a[3] = {2, 0, 2}, b[3] = {12, 0, 2};
    mesh.removeRuntimeOffMeshLink(mesh.addRuntimeOffMeshLink(a, b, 1, false, 0));
    EXPECT_TRUE(corridor.IsStale());

    const float position[3] = {2, 0, 2};
    corridor.ResetCorridor(At(2, 2), position);
    EXPECT_FALSE(corridor.IsStale());
    EXPECT_EQ(PathOf(), Handles{At(2, 2)});
    EXPECT_EQ(corridor.Target()[0], 2.0f);

    // The target height comes from the last polygon; an empty path is not valid.
    const float target[3] = {7, 3, 2};
    const dtPolyHandle path[2] = {At(2, 2), At(7, 2)};
    corridor.SetCorridor(target, *query, path, 2, true);
    EXPECT_EQ(corridor.Flags(), RouteCorridor::kValid | RouteCorridor::kPartial);
    EXPECT_EQ(corridor.Target()[1], 0.0f);
    corridor.CollapseToTarget();
    EXPECT_EQ(PathOf(), Handles{At(7, 2)});
    EXPECT_EQ(corridor.Position()[0], 7.0f);
    corridor.SetCorridor(target, *query, path, 0, false);
    EXPECT_FALSE(corridor.IsValid());
}

TEST_F(Corridor, MovePositionAndTarget)
{
    Straight(2, 17);
    ASSERT_EQ(corridor.PathCount(), 4);
    const float step[3] = {8, 0, 2};
    corridor.MovePosition(step, *query, filter);
    EXPECT_EQ(PathOf(), (Handles{At(7, 2), At(12, 2), At(17, 2)}));
    EXPECT_EQ(corridor.Position()[0], 8.0f);

    // Stepping sideways off the path puts the new polygon in front.
    const float aside[3] = {8, 0, 7};
    corridor.MovePosition(aside, *query, filter);
    EXPECT_EQ(PathOf(), (Handles{At(7, 7), At(7, 2), At(12, 2), At(17, 2)}));

    // Into a wall: the slide stops at the edge of the mesh.
    const float wall[3] = {8, 0, 14};
    corridor.MovePosition(wall, *query, filter);
    EXPECT_NEAR(corridor.Position()[2], 10.0f, 1e-4f);
    EXPECT_TRUE(corridor.IsValid());

    const float target[3] = {17, 0, 8};
    corridor.MoveTarget(target, *query, filter);
    EXPECT_EQ(PathOf(), (Handles{At(7, 7), At(7, 2), At(12, 2), At(17, 2), At(17, 7)}));
    EXPECT_EQ(corridor.Target()[2], 8.0f);

    // A failed move clears the valid flag and leaves the rest.
    dtQueryFilter none;
    none.includeMask = 0;
    const float back[3] = {3, 0, 7};
    corridor.MovePosition(back, *query, none);
    EXPECT_FALSE(corridor.IsValid());
    EXPECT_EQ(corridor.PathCount(), 5);
    EXPECT_EQ(corridor.Position()[0], 8.0f);
}

TEST_F(Corridor, NoSurfaceMoveWhenThePositionStaysPut)
{
    // A path that no longer names a polygon: any surface query would fail and clear the flag.
    const float position[3] = {2, 0, 2};
    corridor.ResetCorridor(0, position);
    const float above[3] = {2, 5, 2};
    corridor.MovePosition(above, *query, filter);
    EXPECT_TRUE(corridor.IsValid());
    const float aside[3] = {3, 0, 2};
    corridor.MovePosition(aside, *query, filter);
    EXPECT_FALSE(corridor.IsValid());
}

TEST_F(Corridor, CornersAndRemainingLength)
{
    Straight(2, 17);
    CorridorCorners corners;
    EXPECT_EQ(corridor.FindCorners(corners.verts, corners.flags, corners.polys, &corners.count, 4, *query),
              kNavSuccess);
    // The start corner lies on the position and is dropped: only the end remains.
    ASSERT_EQ(corners.count, 1);
    EXPECT_EQ(corners.flags[0], kNavWaypointEnd);
    EXPECT_EQ(corners.verts[0], 17.0f);
    const float position[3] = {2, 0, 2};
    EXPECT_FLOAT_EQ(corridor.PathLength(position, corners), 15.0f);

    // Corners that stop before the end of the path: the way on is unknown.
    corners.flags[0] = 0;
    EXPECT_TRUE(std::isinf(corridor.PathLength(position, corners)));
    // Without corners only a one-polygon path has a length.
    corners.count = 0;
    EXPECT_TRUE(std::isinf(corridor.PathLength(position, corners)));
    corridor.CollapseToTarget();
    EXPECT_FLOAT_EQ(corridor.PathLength(position, corners), 15.0f);

    // Around a corner: start (2,2), target (17,7), path over the upper row after the first tile.
    const float start[3] = {2, 0, 2}, target[3] = {17, 0, 7};
    corridor.ResetCorridor(At(2, 2), start);
    const dtPolyHandle path[5] = {At(2, 2), At(7, 2), At(7, 7), At(12, 7), At(17, 7)};
    corridor.SetCorridor(target, *query, path, 5, false);
    EXPECT_EQ(corridor.FindCorners(corners.verts, corners.flags, corners.polys, &corners.count, 4, *query),
              kNavSuccess);
    ASSERT_EQ(corners.count, 2);
    EXPECT_EQ(corners.flags[1], kNavWaypointEnd);
    const float expected = std::hypot(corners.verts[0] - 2.0f, corners.verts[2] - 2.0f) +
                           std::hypot(17.0f - corners.verts[0], 7.0f - corners.verts[2]);
    EXPECT_FLOAT_EQ(corridor.PathLength(start, corners), expected);
}

TEST_F(Corridor, CornersStopAtAConnectionEvenWhenReached)
{
    const float from[3] = {2, 0, 2}, to[3] = {17, 0, 7};
    const dtPolyHandle link = mesh.addRuntimeOffMeshLink(from, to, 1, false, 0);
    ASSERT_NE(link, 0u);
    // Within the reach distance of the connection's start.
    const float position[3] = {2.005f, 0, 2};
    corridor.ResetCorridor(At(2, 2), position);
    const dtPolyHandle path[3] = {At(2, 2), link, At(17, 7)};
    corridor.SetCorridor(to, *query, path, 3, false);
    CorridorCorners corners;
    corridor.FindCorners(corners.verts, corners.flags, corners.polys, &corners.count, 4, *query);
    ASSERT_EQ(corners.count, 1);
    EXPECT_EQ(corners.flags[0], kNavWaypointOffMesh);
    EXPECT_EQ(corners.polys[0], link);

    // Entering a connection not on the path changes nothing.
    float entry[3], exit[3];
    EXPECT_FALSE(corridor.EnterOffMeshLink(At(12, 2), entry, exit, mesh));
    EXPECT_EQ(PathOf(), (Handles{At(2, 2), link, At(17, 7)}));
    EXPECT_TRUE(corridor.EnterOffMeshLink(link, entry, exit, mesh));
    EXPECT_EQ(PathOf(), Handles{At(17, 7)});
    EXPECT_EQ(corridor.Position()[0], exit[0]);
    EXPECT_NEAR(exit[0], 17.0f, 1e-4f);
    EXPECT_NEAR(entry[0], 2.0f, 1e-4f);
}

TEST_F(Corridor, VisibilityShortcutAndTopology)
{
    // A detour over the upper row towards (17, 2): the straight line is free, so the corridor is cut.
    const float start[3] = {2, 0, 2}, target[3] = {17, 0, 2};
    corridor.ResetCorridor(At(2, 2), start);
    const dtPolyHandle detour[6] = {At(2, 2), At(2, 7), At(7, 7), At(12, 7), At(12, 2), At(17, 2)};
    corridor.SetCorridor(target, *query, detour, 6, false);
    corridor.OptimizeVisibility(target, *query, filter);
    EXPECT_EQ(PathOf(), (Handles{At(2, 2), At(7, 2), At(12, 2), At(17, 2)}));

    // A local search finds the shorter start as well.
    corridor.SetCorridor(target, *query, detour, 6, false);
    EXPECT_TRUE(corridor.OptimizeTopology(*query, filter));
    EXPECT_EQ(corridor.Path()[0], At(2, 2));
    EXPECT_LT(corridor.PathCount(), 6);
    EXPECT_EQ(corridor.Path()[corridor.PathCount() - 1], At(17, 2));
    corridor.SetCorridor(target, *query, detour, 2, false);
    EXPECT_FALSE(corridor.OptimizeTopology(*query, filter));
}

TEST_F(Corridor, ValidityCheck)
{
    Straight(2, 17);
    CorridorCorners corners;
    CorridorCheckValidity(corridor, corners, filter, *query);
    EXPECT_TRUE(corridor.IsValid());

    // A polygon before the look-ahead polygon that the filter now excludes breaks the corridor.
    dtQueryFilter none;
    none.includeMask = 0;
    CorridorCheckValidity(corridor, corners, none, *query);
    EXPECT_FALSE(corridor.IsValid());

    // A runtime connection no longer attached to the polygon before it.
    const float from[3] = {2, 0, 2}, to[3] = {17, 0, 7};
    const dtPolyHandle link = mesh.addRuntimeOffMeshLink(from, to, 1, false, 0);
    const float position[3] = {7, 0, 2};
    corridor.ResetCorridor(At(7, 2), position);
    const dtPolyHandle path[3] = {At(7, 2), link, At(17, 7)};
    corridor.SetCorridor(to, *query, path, 3, false);
    CorridorCheckValidity(corridor, corners, filter, *query);
    EXPECT_FALSE(corridor.IsValid());
    const dtPolyHandle attached[3] = {At(2, 2), link, At(17, 7)};
    corridor.SetCorridor(to, *query, attached, 3, false);
    CorridorCheckValidity(corridor, corners, filter, *query);
    EXPECT_TRUE(corridor.IsValid());
}

TEST(CorridorStages, ShortcutOnlyWhenTheStraightWayIsNoDearer)
{
    // Quads of 5 units: P00 (x 0..5, z 0..5), P10 (x 5..10, z 0..5), P01 (x 0..5, z 5..10) and
    // P11 (x 5..10, z 5..10) in area 1. The corridor from (1, 9) in P01 to (9, 2) in P10 goes round
    // over P00, turning at (5, 5); the straight line crosses a corner of P11.
    NavTiles::TileWriter writer(0, 0);
    int v[3][3];
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            v[x][z] = writer.AddVertex(5.0f * static_cast<float>(x), 0, 5.0f * static_cast<float>(z));
    const int p00 = writer.AddPolygon({v[0][0], v[0][1], v[1][1], v[1][0]});
    const int p10 = writer.AddPolygon({v[1][0], v[1][1], v[2][1], v[2][0]});
    const int p01 = writer.AddPolygon({v[0][1], v[0][2], v[1][2], v[1][1]});
    const int p11 = writer.AddPolygon({v[1][1], v[1][2], v[2][2], v[2][1]}, 1, 2);
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
    auto query = MakeQuery(mesh);
    const dtPolyHandle round[3] = {base | p01, base | p00, base | p10};

    struct Case
    {
        const char* name;
        float areaCost;
        dtPolyHandle second; // of the corridor afterwards
    };
    const Case cases[] = {{"plain ground", 1.0f, base | static_cast<dtPolyHandle>(p11)},
                          {"dear corner quad", 10.0f, base | static_cast<dtPolyHandle>(p00)}};
    for (const Case& c : cases)
    {
        RouteCorridor corridor;
        ASSERT_TRUE(corridor.InitCorridor(&mesh, 16));
        dtQueryFilter filter;
        filter.areaCost[1] = c.areaCost;
        const float start[3] = {1, 0, 9}, target[3] = {9, 0, 2};
        corridor.ResetCorridor(round[0], start);
        corridor.SetCorridor(target, *query, round, 3, false);
        CorridorCorners corners;
        CorridorFindCornersAndShortcut(corridor, corners, filter, *query);
        ASSERT_EQ(corners.count, 2) << c.name;
        EXPECT_EQ(corners.verts[0], 5.0f) << c.name;
        EXPECT_EQ(corners.verts[2], 5.0f) << c.name;
        ASSERT_EQ(corridor.PathCount(), 3) << c.name;
        EXPECT_EQ(corridor.Path()[1], c.second) << c.name;
        EXPECT_EQ(corridor.Path()[2], round[2]) << c.name;
        EXPECT_TRUE(corridor.IsValid()) << c.name;
    }
}
