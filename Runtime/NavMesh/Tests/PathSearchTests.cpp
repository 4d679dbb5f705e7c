// Sliced A* (full and partial corridors, out-of-nodes, invalidation) and the waypoint builder.

#include "NavMeshTestSupport.h"

#include "Runtime/NavMesh/NavMeshGround.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NavTest;

namespace
{
// One tile of 4x4 quads of 2.5 units; hole(gx, gz) removes quads.
std::vector<uint8_t> HoledTile(int cellX, std::function<bool(int, int)> hole)
{
    NavTiles::GridTileSpec spec = Grid(cellX, 0, 4);
    spec.hole = std::move(hole);
    return NavTiles::MakeGridTile(spec).Build();
}

class PathSearch : public ::testing::Test
{
protected:
    void Build(const std::vector<std::vector<uint8_t>>& tiles, int maxNodes = 2048)
    {
        ASSERT_EQ(mesh.configure(MakeSetup(), 8), kNavSuccess);
        for (const std::vector<uint8_t>& tile : tiles)
            ASSERT_EQ(InsertCopy(mesh, tile), kNavSuccess);
        query = MakeQuery(mesh, maxNodes);
    }

    dtPolyHandle At(float x, float z) { return PolyAt(*query, x, z); }

    dtResult Find(const float* start, const float* end, std::vector<dtPolyHandle>& path, int maxPath = 64)
    {
        path.assign(maxPath, 0);
        int count = 0;
        dtResult begun =
            query->beginPathSearch(At(start[0], start[2]), At(end[0], end[2]), start, end, filter);
        if (NavFailed(begun))
            return begun;
        query->stepPathSearch(100000, nullptr);
        const dtResult result = query->endPathSearch(path.data(), &count, maxPath);
        path.resize(count);
        return result;
    }

    struct Waypoints
    {
        dtResult result;
        std::vector<float> points;
        std::vector<uint8_t> flags;
        std::vector<dtPolyHandle> handles;
        int count() const { return int(flags.size()); }
    };
    Waypoints Pull(const float* start, const float* end, const std::vector<dtPolyHandle>& path,
                   int maxPoints = 16)
    {
        Waypoints w;
        w.points.assign(maxPoints * 3, 0);
        w.flags.assign(maxPoints, 0);
        w.handles.assign(maxPoints, 0);
        int count = 0;
        w.result = query->buildWaypoints(start, end, path.data(), int(path.size()), w.points.data(),
                                         w.flags.data(), w.handles.data(), &count, maxPoints);
        w.points.resize(count * 3);
        w.flags.resize(count);
        w.handles.resize(count);
        return w;
    }

    // Every step of a corridor crosses a portal.
    void ExpectConnected(const std::vector<dtPolyHandle>& path)
    {
        for (size_t i = 0; i + 1 < path.size(); ++i)
        {
            float l[3], r[3];
            EXPECT_EQ(query->portalPoints(path[i], path[i + 1], l, r, nullptr, nullptr), kNavSuccess) << i;
        }
    }

    dtNavMesh mesh;
    QueryPtr query;
    dtQueryFilter filter;
};

// A wall at quad column 1 from z 0 to 7.5: the way from column 0 to column 2 goes round its top.
bool Wall(int gx, int gz)
{
    return gx == 1 && gz < 3;
}
} // namespace

TEST_F(PathSearch, CorridorAroundAWallAndItsWaypoints)
{
    Build({HoledTile(0, Wall)});
    const float start[3] = {1.25f, 0, 1.25f}, end[3] = {6.25f, 0, 1.25f};
    std::vector<dtPolyHandle> path;
    ASSERT_EQ(Find(start, end, path), kNavSuccess);
    ASSERT_GE(path.size(), 7u);
    EXPECT_EQ(path.front(), At(1.25f, 1.25f));
    EXPECT_EQ(path.back(), At(6.25f, 1.25f));
    ExpectConnected(path);

    Waypoints w = Pull(start, end, path);
    EXPECT_EQ(w.result, kNavSuccess);
    ASSERT_EQ(w.count(), 4);
    EXPECT_EQ(w.flags, (std::vector<uint8_t>{kNavWaypointStart, 0, 0, kNavWaypointEnd}));
    const float expected[12] = {1.25f, 0, 1.25f, 2.5f, 0, 7.5f, 5.0f, 0, 7.5f, 6.25f, 0, 1.25f};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(w.points[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(w.handles[0], path[0]);
    EXPECT_EQ(w.handles[3], 0u);

    // Cut to the caller's capacity.
    Waypoints two = Pull(start, end, path, 2);
    EXPECT_EQ(two.result, kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(two.count(), 2);
    Waypoints one = Pull(start, end, path, 1);
    EXPECT_EQ(one.result, kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(one.count(), 1);
    std::vector<dtPolyHandle> shortPath;
    EXPECT_EQ(Find(start, end, shortPath, 3), kNavSuccess | kNavBufferTooSmall);
    ASSERT_EQ(shortPath.size(), 3u);
    EXPECT_EQ(shortPath[0], path[0]);
    EXPECT_EQ(shortPath[2], path[2]);
}

TEST_F(PathSearch, StraightCorridorsGiveTwoWaypoints)
{
    Build({HoledTile(0, Wall), HoledTile(1, nullptr)});
    struct Case
    {
        const char* name;
        float start[3], end[3];
    };
    const Case cases[] = {
        {"along column 0", {1.25f, 0, 1.25f}, {1.25f, 0, 8.75f}},
        {"across the tile border", {8.75f, 0, 8.75f}, {18.75f, 0, 8.75f}},
        {"start on the first portal", {2.5f, 0, 8.75f}, {6.25f, 0, 8.75f}},
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyHandle> path;
        ASSERT_EQ(Find(c.start, c.end, path), kNavSuccess) << c.name;
        ASSERT_GE(path.size(), 2u) << c.name;
        Waypoints w = Pull(c.start, c.end, path);
        EXPECT_EQ(w.result, kNavSuccess) << c.name;
        EXPECT_EQ(w.flags, (std::vector<uint8_t>{kNavWaypointStart, kNavWaypointEnd})) << c.name;
    }
}

// Routes of no length: to the point the agent stands on, to another point of its polygon,
// and along the shared edge of two polygons. Each gives a one- or two-polygon corridor and
// finite waypoints, the first at the start and the last at the end.
TEST_F(PathSearch, RoutesOfNoLengthGiveTheStartAndTheEnd)
{
    Build({HoledTile(0, Wall), HoledTile(1, nullptr)});
    struct Case
    {
        const char* name;
        float start[3], end[3];
    };
    const Case cases[] = {
        {"to the point it stands on", {1.25f, 0, 1.25f}, {1.25f, 0, 1.25f}},
        {"within its polygon", {1.0f, 0, 1.0f}, {1.5f, 0, 1.5f}},
        {"on a polygon corner", {2.5f, 0, 2.5f}, {2.5f, 0, 2.5f}},
        {"on the tile border", {10.0f, 0, 5.0f}, {10.0f, 0, 5.0f}},
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyHandle> path;
        ASSERT_EQ(Find(c.start, c.end, path), kNavSuccess) << c.name;
        ASSERT_EQ(path.size(), 1u) << c.name;
        const Waypoints w = Pull(c.start, c.end, path);
        EXPECT_EQ(w.result, kNavSuccess) << c.name;
        ASSERT_GE(w.count(), 1) << c.name;
        for (float v : w.points)
            EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_FLOAT_EQ(w.points[w.points.size() - 3], c.end[0]) << c.name;
        EXPECT_FLOAT_EQ(w.points[w.points.size() - 1], c.end[2]) << c.name;
        EXPECT_EQ(w.flags.back() & kNavWaypointEnd, kNavWaypointEnd) << c.name;

        float out[3] = {-1, -1, -1};
        dtPolyHandle visited[8];
        int count = 0;
        EXPECT_EQ(query->slideAlongSurface(path[0], c.start, c.start, filter, out, visited, &count, 8),
                  kNavSuccess)
            << c.name;
        EXPECT_FLOAT_EQ(out[0], c.start[0]) << c.name;
        EXPECT_FLOAT_EQ(out[2], c.start[2]) << c.name;
        float t = -1, hit[3], normal[3] = {9, 9, 9};
        dtPolyHandle rayPath[8];
        EXPECT_EQ(query->castRay(path[0], c.start, c.start, filter, &t, hit, normal, rayPath, &count, 8),
                  kNavSuccess)
            << c.name;
        EXPECT_TRUE(std::isfinite(t) && std::isfinite(normal[0]) && std::isfinite(normal[2])) << c.name;
    }
}

TEST_F(PathSearch, SlicedStepsAndStatuses)
{
    Build({HoledTile(0, Wall)});
    const float start[3] = {1.25f, 0, 1.25f}, end[3] = {6.25f, 0, 1.25f};
    const dtPolyHandle s = At(1.25f, 1.25f), e = At(6.25f, 1.25f);
    ASSERT_EQ(query->beginPathSearch(s, e, start, end, filter), kNavInProgress);
    int iterations = -1, total = 0, steps = 0;
    dtResult status = kNavInProgress;
    while (status == kNavInProgress && steps < 100)
    {
        status = query->stepPathSearch(1, &iterations);
        EXPECT_EQ(iterations, 1);
        total += iterations;
        ++steps;
    }
    EXPECT_EQ(status, kNavSuccess);
    EXPECT_GT(total, 6);
    EXPECT_EQ(query->stepPathSearch(10, &iterations), kNavSuccess); // finished: unchanged
    dtPolyHandle path[32];
    int count = 0;
    EXPECT_EQ(query->endPathSearch(path, &count, 32), kNavSuccess);
    EXPECT_EQ(path[count - 1], e);

    // Start equal to end.
    ASSERT_EQ(query->beginPathSearch(s, s, start, start, filter), kNavSuccess);
    EXPECT_EQ(query->endPathSearch(path, &count, 32), kNavSuccess);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(path[0], s);

    // Invalid and filtered starts.
    EXPECT_EQ(query->beginPathSearch(0, e, start, end, filter), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(query->stepPathSearch(10, nullptr), kNavFailure);
    EXPECT_EQ(query->endPathSearch(path, &count, 32), kNavFailure);
    EXPECT_EQ(count, 0);
    dtQueryFilter none;
    none.includeMask = 0;
    EXPECT_EQ(query->beginPathSearch(s, e, start, end, none), kNavFailure);
}

TEST_F(PathSearch, UnreachableEndGivesPartialCorridor)
{
    // Column 2 is a hole from edge to edge: two islands.
    Build({HoledTile(0, [](int gx, int) { return gx == 2; })});
    const float start[3] = {1.25f, 0, 1.25f}, end[3] = {8.75f, 0, 6.25f};
    std::vector<dtPolyHandle> path;
    EXPECT_EQ(Find(start, end, path), kNavSuccess | kNavPartialResult);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), At(3.75f, 6.25f)); // the reachable quad nearest the end
    ExpectConnected(path);

    // endPathSearchPartial ends at the furthest polygon of an old corridor that the search reached.
    const dtPolyHandle s = At(1.25f, 1.25f);
    ASSERT_EQ(query->beginPathSearch(s, At(8.75f, 6.25f), start, end, filter), kNavInProgress);
    query->stepPathSearch(100000, nullptr);
    const dtPolyHandle existing[3] = {s, At(1.25f, 3.75f), At(8.75f, 3.75f)};
    dtPolyHandle out[16];
    int count = 0;
    EXPECT_EQ(query->endPathSearchPartial(existing, 0, out, &count, 16), kNavFailure);
    EXPECT_EQ(query->endPathSearchPartial(existing, 3, out, &count, 16), kNavSuccess);
    ASSERT_GE(count, 2);
    EXPECT_EQ(out[0], s);
    EXPECT_EQ(out[count - 1], existing[1]);
}

TEST_F(PathSearch, OutOfNodesIsReportedAndPartial)
{
    Build({HoledTile(0, Wall)}, 4);
    const float start[3] = {1.25f, 0, 1.25f}, end[3] = {6.25f, 0, 1.25f};
    std::vector<dtPolyHandle> path;
    const dtResult result = Find(start, end, path);
    EXPECT_EQ(result, kNavSuccess | kNavOutOfNodes | kNavPartialResult);
    EXPECT_FALSE(path.empty());
}

TEST_F(PathSearch, HandlesInvalidatedBetweenSteps)
{
    Build({HoledTile(0, nullptr), HoledTile(1, nullptr)});
    const float start[3] = {1.25f, 0, 1.25f}, end[3] = {18.75f, 0, 1.25f};
    const dtPolyHandle s = At(1.25f, 1.25f), e = At(18.75f, 1.25f);
    ASSERT_EQ(query->beginPathSearch(s, e, start, end, filter), kNavInProgress);
    query->stepPathSearch(2, nullptr);
    ASSERT_EQ(mesh.detachTile(mesh.handleBase(mesh.tileForHandle(e)), nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(query->stepPathSearch(10, nullptr), kNavFailure);
}

TEST_F(PathSearch, CorridorWhoseSecondPolygonWasRemoved)
{
    Build({HoledTile(0, nullptr), HoledTile(1, nullptr)});
    const float start[3] = {8.75f, 0, 1.25f}, end[3] = {18.75f, 0, 1.25f};
    std::vector<dtPolyHandle> path;
    ASSERT_EQ(Find(start, end, path), kNavSuccess);
    ASSERT_GE(path.size(), 2u);
    ASSERT_EQ(mesh.detachTile(mesh.handleBase(mesh.tileForHandle(path[1])), nullptr, nullptr), kNavSuccess);
    Waypoints w = Pull(start, end, path);
    EXPECT_EQ(w.result, kNavSuccess | kNavPartialResult);
    ASSERT_EQ(w.count(), 2);
    EXPECT_EQ(w.flags[1], 0);
    EXPECT_EQ(w.handles[1], path[0]);
    EXPECT_NEAR(w.points[3], 10.0f, 1e-4f); // the boundary point towards the end
    EXPECT_NEAR(w.points[5], 1.25f, 1e-4f);
}

TEST_F(PathSearch, ThroughABakedConnection)
{
    NavTiles::GridTileSpec spec = Grid(0, 0, 4);
    spec.hole = [](int gx, int) { return gx == 2; };
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(spec);
    NavTiles::OffMeshConnection con;
    const float a[3] = {4.0f, 0, 5.0f}, b[3] = {8.5f, 0, 5.0f};
    std::copy(a, a + 3, con.start);
    std::copy(b, b + 3, con.end);
    writer.AddOffMeshConnection(con);
    Build({writer.Build()});
    const float start[3] = {1.25f, 0, 5.0f}, end[3] = {8.75f, 0, 8.75f};
    std::vector<dtPolyHandle> path;
    ASSERT_EQ(Find(start, end, path), kNavSuccess);
    const dtPolyHandle connection = mesh.offMeshLinkHandle(0, 0);
    ASSERT_NE(std::find(path.begin(), path.end(), connection), path.end());
    ExpectConnected(path);

    Waypoints w = Pull(start, end, path);
    EXPECT_EQ(w.result, kNavSuccess);
    ASSERT_GE(w.count(), 3);
    int entry = -1;
    for (int i = 0; i < w.count(); ++i)
    {
        if (w.flags[i] == kNavWaypointOffMesh)
            entry = i;
    }
    ASSERT_GE(entry, 0);
    EXPECT_EQ(w.handles[entry], connection);
    EXPECT_NEAR(w.points[entry * 3 + 0], 4.0f, 1e-4f);
    EXPECT_NEAR(w.points[entry * 3 + 2], 5.0f, 1e-4f);
    ASSERT_LT(entry + 1, w.count());
    EXPECT_NEAR(w.points[(entry + 1) * 3 + 0], 8.5f, 1e-4f); // the connection's end comes next
    EXPECT_EQ(w.flags.back(), kNavWaypointEnd);

    // Bidirectional: the way back uses it too; deactivated, the islands are apart.
    const float back[3] = {1.25f, 0, 1.25f};
    std::vector<dtPolyHandle> reverse;
    EXPECT_EQ(Find(end, back, reverse), kNavSuccess);
    ASSERT_EQ(mesh.setOffMeshLinkActive(connection, false), kNavSuccess);
    EXPECT_EQ(Find(start, end, path), kNavSuccess | kNavPartialResult);
}

TEST_F(PathSearch, ThroughARuntimeConnection)
{
    Build({HoledTile(0, [](int gx, int) { return gx == 2; })});
    const float a[3] = {4.0f, 0, 5.0f}, b[3] = {8.5f, 0, 5.0f};
    const dtPolyHandle connection = mesh.addRuntimeOffMeshLink(a, b, 9, false, 0);
    ASSERT_NE(connection, 0u);
    const float start[3] = {1.25f, 0, 5.0f}, end[3] = {8.75f, 0, 8.75f};
    std::vector<dtPolyHandle> path;
    ASSERT_EQ(Find(start, end, path), kNavSuccess);
    ASSERT_NE(std::find(path.begin(), path.end(), connection), path.end());
    ExpectConnected(path);
    Waypoints w = Pull(start, end, path);
    EXPECT_NE(std::find(w.flags.begin(), w.flags.end(), kNavWaypointOffMesh), w.flags.end());

    // One way only: the way back ends partial; once removed the way there does too.
    std::vector<dtPolyHandle> reverse;
    EXPECT_EQ(Find(end, start, reverse), kNavSuccess | kNavPartialResult);
    mesh.removeRuntimeOffMeshLink(connection);
    EXPECT_EQ(Find(start, end, path), kNavSuccess | kNavPartialResult);
}

namespace
{
// A 4x4 tile set of sloped 6x6-quad tiles (triangles) with wall pieces, loaded from set bytes.
std::vector<uint8_t> GeneratedSet(bool boundsTree)
{
    std::vector<NavTiles::TileSetEntry> entries;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            NavTiles::GridTileSpec spec = Grid(x, y, 6, true);
            spec.boundsTree = boundsTree;
            spec.hole = [](int gx, int gz) { return gx % 5 == 2 && gz % 4 != 0; };
            spec.heightAt = [](float px, float pz) { return 0.05f * px + 0.02f * pz; };
            const uint32_t slot = uint32_t(y * 4 + x);
            entries.push_back({(1u << 14) | (slot << 10), NavTiles::MakeGridTile(spec).Build()});
        }
    }
    return NavTiles::WriteTileSet(NavTiles::TileSetSetup{}, entries);
}
} // namespace

TEST(NavMeshGeneratedSet, TreesAgreeAndEveryCorridorIsConnected)
{
    const std::vector<uint8_t> treeBytes = GeneratedSet(true), plainBytes = GeneratedSet(false);
    dtNavMesh tree, plain;
    ASSERT_EQ(tree.loadTileSet(treeBytes.data(), treeBytes.size()), kNavSuccess);
    ASSERT_EQ(plain.loadTileSet(plainBytes.data(), plainBytes.size()), kNavSuccess);
    ASSERT_EQ(tree.liveTileCount(), 16);
    auto treeQuery = MakeQuery(tree), plainQuery = MakeQuery(plain);
    dtQueryFilter filter;
    const float extents[3] = {1.0f, 3.0f, 1.0f};
    uint32_t seed = 5;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) * (1.0f / 16777216.0f) * 40.0f;
    };
    std::vector<dtPolyHandle> handles;
    std::vector<float> points;
    for (int i = 0; i < 60; ++i)
    {
        const float x = next(), z = next();
        const float p[3] = {x, 0.05f * x + 0.02f * z, z};
        dtPolyHandle a = 0, b = 0;
        float pa[3], pb[3];
        treeQuery->findNearestPoly(p, extents, filter, &a, pa);
        plainQuery->findNearestPoly(p, extents, filter, &b, pb);
        ASSERT_EQ(a, b) << x << "," << z; // same handles: same slots and salts in both meshes
        if (a == 0)
            continue;
        EXPECT_NEAR(pa[1], 0.05f * pa[0] + 0.02f * pa[2], 1e-4f); // on the sloped surface
        handles.push_back(a);
        points.insert(points.end(), pa, pa + 3);
    }
    ASSERT_GT(handles.size(), 40u);
    for (size_t i = 0; i + 1 < handles.size(); i += 2)
    {
        ASSERT_EQ(treeQuery->beginPathSearch(handles[i], handles[i + 1], &points[i * 3], &points[(i + 1) * 3],
                                             filter),
                  handles[i] == handles[i + 1] ? kNavSuccess : kNavInProgress);
        treeQuery->stepPathSearch(100000, nullptr);
        dtPolyHandle path[512];
        int count = 0;
        // The walls leave gaps every fourth row, so every pair is reachable.
        EXPECT_EQ(treeQuery->endPathSearch(path, &count, 512), kNavSuccess) << i;
        EXPECT_EQ(path[0], handles[i]);
        EXPECT_EQ(path[count - 1], handles[i + 1]);
        for (int k = 0; k + 1 < count; ++k)
        {
            float l[3], r[3];
            ASSERT_EQ(treeQuery->portalPoints(path[k], path[k + 1], l, r, nullptr, nullptr), kNavSuccess);
        }
        float corners[32 * 3];
        uint8_t flags[32];
        int cornerCount = 0;
        EXPECT_EQ(treeQuery->buildWaypoints(&points[i * 3], &points[(i + 1) * 3], path, count, corners, flags,
                                            nullptr, &cornerCount, 32),
                  kNavSuccess);
        EXPECT_EQ(flags[cornerCount - 1], kNavWaypointEnd);
    }
}

// Many searches on the generated set (three runtime connections, and an area cost that changes the
// ways taken), whole and cut short, folded into one digest with their waypoints: a change in any
// corridor, in the order of equally good ways, in an iteration count, a status or a waypoint's bits
// changes it. The stored value is that of the search before its speed work, checked then against
// the new search result by result.
TEST(NavMeshGeneratedSet, SearchResultsKeepTheirStoredDigest)
{
    const std::vector<uint8_t> bytes = GeneratedSet(true);
    dtNavMesh mesh;
    ASSERT_EQ(mesh.loadTileSet(bytes.data(), bytes.size()), kNavSuccess);
    auto at = [](float x, float z, float* out)
    {
        out[0] = x;
        out[1] = 0.05f * x + 0.02f * z;
        out[2] = z;
    };
    // Over a wall piece, over a wall into the next tile, and one way within a tile.
    const float ends[3][4] = {
        {2.0f, 5.0f, 5.5f, 5.2f}, {18.0f, 12.0f, 22.0f, 12.5f}, {31.0f, 33.0f, 27.0f, 36.5f}};
    for (int k = 0; k < 3; ++k)
    {
        float a[3], b[3];
        at(ends[k][0], ends[k][1], a);
        at(ends[k][2], ends[k][3], b);
        ASSERT_NE(mesh.addRuntimeOffMeshLink(a, b, uint32_t(k), k != 2, 0), 0u) << k;
    }
    auto query = MakeQuery(mesh);
    uint64_t digest = 14695981039346656037ull; // FNV-1a, 64 bits
    auto fold = [&digest](const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            digest = (digest ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    const float extents[3] = {1.0f, 3.0f, 1.0f};
    uint32_t seed = 17;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) * (1.0f / 16777216.0f) * 40.0f;
    };
    int searches = 0;
    for (int costly = 0; costly < 2; ++costly)
    {
        dtQueryFilter filter;
        filter.areaCost[0] = costly != 0 ? 2.5f : 1.0f;
        for (int i = 0; i < 40; ++i)
        {
            float p[2][3], snapped[2][3];
            dtPolyHandle handles[2] = {0, 0};
            for (int k = 0; k < 2; ++k)
            {
                const float x = next(); // drawn in turn: argument order is unspecified
                const float z = next();
                at(x, z, p[k]);
                query->findNearestPoly(p[k], extents, filter, &handles[k], snapped[k]);
            }
            // Whole, and cut after 7 iterations (a partial corridor to the best polygon so far).
            for (int limit : {100000, 7})
            {
                const dtResult begun =
                    query->beginPathSearch(handles[0], handles[1], snapped[0], snapped[1], filter);
                int iterations = 0;
                const dtResult stepped = query->stepPathSearch(limit, &iterations);
                dtPolyHandle path[256];
                int count = 0;
                const dtResult ended = query->endPathSearch(path, &count, 256);
                const int32_t record[5] = {int32_t(begun), int32_t(stepped), int32_t(ended), iterations,
                                           count};
                fold(record, sizeof(record));
                fold(path, sizeof(dtPolyHandle) * size_t(count));
                float corners[32 * 3];
                uint8_t flags[32];
                dtPolyHandle cornerHandles[32];
                int cornerCount = 0;
                if (count > 0)
                {
                    const dtResult pulled = query->buildWaypoints(
                        snapped[0], snapped[1], path, count, corners, flags, cornerHandles, &cornerCount, 32);
                    fold(&pulled, sizeof(pulled));
                    fold(corners, sizeof(float) * 3 * size_t(cornerCount));
                    fold(flags, size_t(cornerCount));
                    fold(cornerHandles, sizeof(dtPolyHandle) * size_t(cornerCount));
                }
                searches += count > 1;
            }
        }
    }
    EXPECT_EQ(searches, 160); // every search found a corridor of more than one polygon
    EXPECT_EQ(digest, 0x49b983f14ccb1947ull);
}

namespace
{
// The detail heights, as the query's own look-up gives them (raised by `lift` once set): a query given
// this provider works out each estimate alone, one polygon at a time.
class DetailHeights : public dtHeightQuery
{
public:
    dtResult GetHeight(const dtMeshTile* tile, const dtPolygon* polygon, const float* position,
                       float* outHeight) const override
    {
        const dtResult result = NavDetailHeight(tile, polygon, position, outHeight);
        if (result == kNavSuccess)
            *outHeight += lift;
        return result;
    }
    float lift = 0.0f;
};

// Tile (x, y) of a 4x4 set of sloped 6x6-quad tiles (triangles) with wall pieces, 10 units a side;
// `bump` raises its inside as a hill of that height (its border stays, so its links do).
std::vector<uint8_t> SlopedTile(int x, int y, float bump)
{
    NavTiles::GridTileSpec spec = Grid(x, y, 6, true);
    spec.hole = [](int gx, int gz) { return gx % 5 == 2 && gz % 4 != 0; };
    spec.heightAt = [x, y, bump](float px, float pz)
    {
        const float u = px / 10.0f - float(x), v = pz / 10.0f - float(y);
        return 0.05f * px + 0.02f * pz + bump * (u * (1.0f - u)) * (v * (1.0f - v)) * 16.0f;
    };
    return NavTiles::MakeGridTile(spec).Build();
}
} // namespace

// A search keeps the estimates of the polygons it reaches, worked out four neighbouring polygons at a
// time. It must find what a search working each estimate out alone finds, also when a tile is
// replaced under the same handles between two steps (as carving does) and the search goes on over the
// new tile's polygons, whose estimates differ from the old ones', and when a height provider is given
// between two steps.
TEST(NavMeshGeneratedSet, KeptEstimatesAnswerAsEstimatesWorkedOutAlone)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(10.0f, 16, 1024), 16), kNavSuccess);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(InsertCopy(mesh, SlopedTile(x, y, 0.0f)), kNavSuccess);
    auto kept = MakeQuery(mesh), alone = MakeQuery(mesh);
    DetailHeights heights;
    alone->setHeightProvider(&heights);
    dtQueryFilter filter;
    filter.areaCost[0] = 1.5f;
    const float extents[3] = {1.0f, 45.0f, 1.0f}; // tall enough for the hill
    auto snap = [&](float x, float z, float* out)
    {
        const float p[3] = {x, 0.05f * x + 0.02f * z, z};
        dtPolyHandle handle = 0;
        kept->findNearestPoly(p, extents, filter, &handle, out);
        return handle;
    };
    struct Outcome
    {
        dtResult stepped, ended;
        int iterations;
        std::vector<dtPolyHandle> path;
    };
    auto search = [&](dtNavMeshQuery& q, dtPolyHandle a, dtPolyHandle b, const float* pa, const float* pb)
    {
        q.beginPathSearch(a, b, pa, pb, filter);
        return &q;
    };
    auto finish = [&](dtNavMeshQuery& q)
    {
        Outcome o;
        o.stepped = q.stepPathSearch(100000, &o.iterations);
        o.path.assign(512, 0);
        int count = 0;
        o.ended = q.endPathSearch(o.path.data(), &count, 512);
        o.path.resize(count);
        return o;
    };
    int searches = 0, swaps = 0;
    uint32_t seed = 23;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) * (1.0f / 16777216.0f) * 40.0f;
    };
    for (int i = 0; i < 40; ++i)
    {
        float pa[3], pb[3];
        const float ax = next(), az = next(), bx = next(), bz = next();
        // Every fourth search starts in tile (1, 1) and sees it replaced after 40 iterations, by a hill
        // or back by the flat tile, on its way to the far east.
        const bool swap = i % 4 == 0;
        const dtPolyHandle a = swap ? snap(11.0f + i * 0.1f, 14.0f + i * 0.05f, pa) : snap(ax, az, pa);
        const dtPolyHandle b = swap ? snap(38.0f, 16.0f - i * 0.1f, pb) : snap(bx, bz, pb);
        if (a == 0 || b == 0)
            continue;
        search(*kept, a, b, pa, pb);
        search(*alone, a, b, pa, pb);
        if (swap)
        {
            int stepsKept = 0, stepsAlone = 0;
            kept->stepPathSearch(40, &stepsKept);
            alone->stepPathSearch(40, &stepsAlone);
            EXPECT_EQ(stepsKept, stepsAlone);
            const dtMeshTile* tile = mesh.tileInCell(1, 1, 0);
            const dtPolyHandle base = mesh.handleBase(tile);
            ASSERT_EQ(mesh.detachTile(base, nullptr, nullptr), kNavSuccess);
            ASSERT_EQ(InsertCopy(mesh, SlopedTile(1, 1, swaps % 2 == 0 ? 40.0f : 0.0f), base), kNavSuccess);
            ++swaps;
        }
        const Outcome k = finish(*kept), o = finish(*alone);
        EXPECT_EQ(k.stepped, o.stepped) << i;
        EXPECT_EQ(k.ended, o.ended) << i;
        EXPECT_EQ(k.iterations, o.iterations) << i;
        EXPECT_EQ(k.path, o.path) << i;
        searches += k.path.size() > 1;
    }
    EXPECT_GT(searches, 30);
    EXPECT_EQ(swaps, 10);

    // A provider given after 40 steps: the rest of the search takes its heights, as it does for a
    // query that had it from the start and whose heights change then.
    DetailHeights raised;
    alone->setHeightProvider(&raised);
    kept->setHeightProvider(nullptr);
    float pa[3], pb[3];
    const dtPolyHandle a = snap(2.0f, 3.0f, pa), b = snap(37.0f, 35.0f, pb);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    search(*kept, a, b, pa, pb);
    search(*alone, a, b, pa, pb);
    int stepsKept = 0, stepsAlone = 0;
    kept->stepPathSearch(40, &stepsKept);
    alone->stepPathSearch(40, &stepsAlone);
    raised.lift = 3.0f;
    kept->setHeightProvider(&raised);
    const Outcome k = finish(*kept), o = finish(*alone);
    EXPECT_EQ(k.iterations, o.iterations);
    EXPECT_EQ(k.path, o.path);
    EXPECT_GT(k.path.size(), 10u);
}
