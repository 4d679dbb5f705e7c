// Query object set-up, the filter, point queries (nearest polygon, closest point, height, portals)
// and the geometry helpers they rest on.

#include "NavMeshTestSupport.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshGround.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

using namespace NavTest;

namespace
{
// Tile (0,0): 2x2 quads of 5 units; quad 0 carries a detail "tent" rising to 1.0 at its centre.
// Tile (1,0): one quad x 10..20 whose west edge spans only z 3..7; one off-mesh connection in
// tile (0,0) from (7.5, 0, 2.5) at height 0 to (7.5, 0, 7.5).
class PointQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NavTiles::TileWriter west = NavTiles::MakeGridTile(Grid(0, 0, 2));
        west.SetDetailCentre(0, 2.5f, 1.0f, 2.5f);
        NavTiles::OffMeshConnection con;
        con.start[0] = 7.5f;
        con.start[2] = 2.5f;
        con.end[0] = 7.5f;
        con.end[2] = 7.5f;
        west.AddOffMeshConnection(con);
        ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, west.Build(), 0, &westBase), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, NarrowEastTile(), 0, &eastBase), kNavSuccess);
        query = MakeQuery(mesh);
        ASSERT_NE(query, nullptr);
    }

    dtNavMesh mesh;
    dtPolyHandle westBase = 0, eastBase = 0;
    QueryPtr query;
    dtQueryFilter filter;
};

// Random points over x and z in -2..12 from `seed`, then points far away and not finite: for tests
// that compare two ways of answering bit for bit.
void AddProbePoints(std::vector<std::array<float, 3>>& points, uint32_t seed, int count)
{
    for (int i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = (seed >> 8) * (1.0f / 16777216.0f) * 14.0f - 2.0f;
        seed = seed * 1664525u + 1013904223u;
        const float z = (seed >> 8) * (1.0f / 16777216.0f) * 14.0f - 2.0f;
        points.push_back({x, 0, z});
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float far : {1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()})
    {
        points.push_back({far, 0, 3});
        points.push_back({3, 0, far});
        points.push_back({far, 0, far});
    }
}

void ExpectPoint(const float* actual, float x, float y, float z, const char* name)
{
    EXPECT_NEAR(actual[0], x, 1e-4f) << name;
    EXPECT_NEAR(actual[1], y, 1e-4f) << name;
    EXPECT_NEAR(actual[2], z, 1e-4f) << name;
}
} // namespace

TEST_F(PointQueries, NearestPolygon)
{
    struct Case
    {
        const char* name;
        float center[3], extents[3];
        uint32_t mask;
        int poly; // -1: none
        float point[3];
    };
    const Case cases[] = {
        {"inside quad 3", {7, 3, 7}, {1, 5, 1}, 0xFFFFFFFF, 3, {7, 0, 7}},
        {"off the tile's west edge", {-0.5f, 0, 8}, {1, 1, 1}, 0xFFFFFFFF, 2, {0, 0, 8}},
        {"box touches no tile", {50, 0, 50}, {1, 1, 1}, 0xFFFFFFFF, -1, {0, 0, 0}},
        {"excluded by the mask", {7, 0, 7}, {1, 1, 1}, 0, -1, {0, 0, 0}},
        {"box below the surface", {7, -3, 7}, {1, 1, 1}, 0xFFFFFFFF, -1, {0, 0, 0}},
        {"box touching the surface from below", {7, -1, 7}, {1, 1, 1}, 0xFFFFFFFF, 3, {7, 0, 7}},
    };
    for (const Case& c : cases)
    {
        dtQueryFilter f;
        f.includeMask = c.mask;
        dtPolyHandle handle = 123;
        float point[3] = {-1, -1, -1};
        EXPECT_EQ(query->findNearestPoly(c.center, c.extents, f, &handle, point), kNavSuccess) << c.name;
        if (c.poly < 0)
        {
            EXPECT_EQ(handle, 0u) << c.name;
            continue;
        }
        EXPECT_EQ(handle, westBase | uint32_t(c.poly)) << c.name;
        ExpectPoint(point, c.point[0], c.point[1], c.point[2], c.name);
    }
}

TEST_F(PointQueries, ClosestPointHeightAndBoundary)
{
    struct Case
    {
        const char* name;
        int poly;
        float position[3];
        float closest[3];  // closestPointOnPoly
        float boundary[3]; // closestBoundaryPoint
    };
    const Case cases[] = {
        // The detail index equal to the quad's vertex count names the tent's top vertex.
        {"tent top", 0, {2.5f, 9, 2.5f}, {2.5f, 1, 2.5f}, {2.5f, 9, 2.5f}},
        {"tent half way", 0, {1.25f, 0, 2.5f}, {1.25f, 0.5f, 2.5f}, {1.25f, 0, 2.5f}},
        {"on the shared edge", 0, {5, 3, 2}, {5, 0.0f, 2}, {5, 0, 2}},
        {"outside to the east", 0, {7, 4, 1}, {5, 0, 1}, {5, 0, 1}},
        {"outside past a corner", 3, {12, 0, 12}, {10, 0, 10}, {10, 0, 10}},
        {"connection nearer its end", 4, {7.5f, 0, 7}, {7.5f, 0, 7.5f}, {7.5f, 0, 7}},
    };
    for (const Case& c : cases)
    {
        float out[3];
        ASSERT_EQ(query->closestPointOnPoly(westBase | uint32_t(c.poly), c.position, out), kNavSuccess)
            << c.name;
        ExpectPoint(out, c.closest[0], c.closest[1], c.closest[2], c.name);
        if (c.poly < 4)
        {
            ASSERT_EQ(query->closestBoundaryPoint(westBase | uint32_t(c.poly), c.position, out), kNavSuccess);
            ExpectPoint(out, c.boundary[0], c.boundary[1], c.boundary[2], c.name);
        }
    }
    float out[3], height;
    EXPECT_EQ(query->closestPointOnPoly(westBase | 9, out, out), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(query->closestBoundaryPoint(0, out, out), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(query->polyHeight(eastBase | 1, out, &height), kNavFailure | kNavInvalidParam);
    // Outside every detail triangle.
    const float away[3] = {30, 0, 30};
    EXPECT_EQ(query->polyHeight(westBase | 0, away, &height), kNavFailure | kNavInvalidParam);
}

TEST_F(PointQueries, ConnectionHeightIsInterpolatedByDistance)
{
    // Lift the connection's end and read the height half way.
    const dtMeshTile* tile;
    const dtPolygon* poly;
    ASSERT_EQ(mesh.lookupPoly(westBase | 4, &tile, &poly), kNavSuccess);
    const_cast<float*>(tile->verts)[poly->verts[1] * 3 + 1] = 2.0f;
    const float mid[3] = {7.5f, 1.0f, 5.0f};
    float height = -1;
    EXPECT_EQ(query->polyHeight(westBase | 4, mid, &height), kNavSuccess);
    EXPECT_FLOAT_EQ(height, 1.0f);
}

TEST_F(PointQueries, PortalPoints)
{
    float left[3], right[3];
    uint8_t fromType = 9, toType = 9;
    // Inside the tile the whole shared edge (x = 5, z 0..5) is the portal.
    ASSERT_EQ(query->portalPoints(westBase | 0, westBase | 1, left, right, &fromType, &toType), kNavSuccess);
    EXPECT_EQ(left[0], 5.0f);
    EXPECT_EQ(right[0], 5.0f);
    EXPECT_EQ(std::min(left[2], right[2]), 0.0f);
    EXPECT_EQ(std::max(left[2], right[2]), 5.0f);
    EXPECT_EQ(fromType, 0);
    EXPECT_EQ(toType, 0);

    // Across tiles the portal is cut to the link's range along the shared edge.
    const dtPolyLink* link = nullptr;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    ASSERT_EQ(mesh.lookupPoly(westBase | 1, &tile, &poly), kNavSuccess);
    for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
    {
        if (tile->links[l].target == eastBase)
            link = &tile->links[l];
    }
    ASSERT_NE(link, nullptr);
    // The edge runs z 5 -> 0 and the east polygon starts at z 3: 0 .. 0.4 of the edge.
    EXPECT_EQ(link->portalMin, 0);
    EXPECT_EQ(link->portalMax, 102);
    ASSERT_EQ(query->portalPoints(westBase | 1, eastBase, left, right, nullptr, nullptr), kNavSuccess);
    ExpectPoint(left, 10, 0, 5, "portal start");
    ExpectPoint(right, 10, 0, 3, "portal end at 102/255");

    // A connection portal is one point, its vertex at the link's end.
    ASSERT_EQ(query->portalPoints(westBase | 1, westBase | 4, left, right, &fromType, &toType), kNavSuccess);
    EXPECT_EQ(toType, kNavPolyTypeOffMesh);
    ExpectPoint(left, 7.5f, 0, 2.5f, "connection start");
    ExpectPoint(right, 7.5f, 0, 2.5f, "connection start");
    ASSERT_EQ(query->portalPoints(westBase | 4, westBase | 3, left, right, nullptr, nullptr), kNavSuccess);
    ExpectPoint(left, 7.5f, 0, 7.5f, "connection end");

    EXPECT_EQ(query->portalPoints(westBase | 0, westBase | 3, left, right, nullptr, nullptr),
              kNavFailure | kNavInvalidParam); // not neighbours
    EXPECT_EQ(query->portalPoints(mesh.encodeHandle(1, 9, 0), westBase, left, right, nullptr, nullptr),
              kNavFailure | kNavInvalidParam);
}

TEST_F(PointQueries, FilterAndCostFactors)
{
    filter.areaCost[0] = 2.0f;
    EXPECT_TRUE(query->passesFilter(westBase | 0, filter));
    EXPECT_FLOAT_EQ(dtNavMeshQuery::costFactor(mesh, filter, westBase | 0), 2.0f);
    EXPECT_FLOAT_EQ(dtNavMeshQuery::costFactor(mesh, filter, westBase | 4), 2.0f);
    ASSERT_EQ(mesh.setOffMeshLinkCost(westBase | 4, 7.0f), kNavSuccess);
    EXPECT_FLOAT_EQ(dtNavMeshQuery::costFactor(mesh, filter, westBase | 4), 7.0f);
    EXPECT_EQ(dtNavMeshQuery::costFactor(mesh, filter, westBase | 30), kNavFloatMax);
    EXPECT_FALSE(query->passesFilter(westBase | 30, filter));
    filter.includeMask = 2;
    EXPECT_FALSE(query->passesFilter(westBase | 0, filter));
}

namespace
{
class FixedHeight : public dtHeightQuery
{
public:
    dtResult GetHeight(const dtMeshTile*, const dtPolygon*, const float*, float* outHeight) const override
    {
        *outHeight = 4.0f;
        return kNavSuccess;
    }
};
} // namespace

TEST(NavMeshPointQueries, HeightMeshTilesAndHeightProvider)
{
    NavTiles::TileWriter writer = NavTiles::MakeGridTile(Grid(0, 0, 1));
    writer.SetHeightMesh(true);
    writer.SetDetailCentre(0, 5, 3, 5); // a height mesh the core must not read
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
    auto query = MakeQuery(mesh);
    const float p[3] = {5, 2, 5};
    float height = -1, out[3];
    EXPECT_EQ(query->polyHeight(base, p, &height), kNavFailure);
    ASSERT_EQ(query->closestPointOnPoly(base, p, out), kNavSuccess);
    EXPECT_EQ(out[1], 0.0f); // the polygon's own fan
    dtPolyHandle nearest = 0;
    const float extents[3] = {1, 3, 1};
    ASSERT_EQ(query->findNearestPoly(p, extents, dtQueryFilter(), &nearest, out), kNavSuccess);
    EXPECT_EQ(nearest, base);
    EXPECT_EQ(out[1], 0.0f);

    FixedHeight provider;
    query->setHeightProvider(&provider);
    EXPECT_EQ(query->polyHeight(base, p, &height), kNavSuccess);
    EXPECT_EQ(height, 4.0f);
    ASSERT_EQ(query->closestPointOnPoly(base, p, out), kNavSuccess);
    EXPECT_EQ(out[1], 4.0f);
}

TEST(NavMeshPointQueries, SetupPoolsAndBuckets)
{
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    auto three = MakeQuery(mesh, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->mainPool().bucketCount(), 16);
    auto many = MakeQuery(mesh, 2048);
    EXPECT_EQ(many->mainPool().bucketCount(), 8192);
    EXPECT_EQ(many->smallPool().capacity(), 64);
    EXPECT_EQ(many->smallPool().bucketCount(), 32);
    EXPECT_EQ(MakeQuery(mesh, 65536), nullptr);
    auto none = MakeQuery(mesh, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->mainPool().capacity(), 0);
}

TEST(NavMeshPointQueries, NodePoolAndOpenList)
{
    dtNodePool pool;
    ASSERT_TRUE(pool.init(3, 1));
    dtNode* a = pool.nodeFor(10);
    EXPECT_EQ(pool.nodeFor(10), a);
    dtNode* b = pool.nodeFor(20);
    dtNode* c = pool.nodeFor(30);
    EXPECT_EQ(pool.nodeFor(40), nullptr);
    EXPECT_EQ(pool.findNodeFor(20), b);
    pool.clear();
    EXPECT_EQ(pool.findNodeFor(20), nullptr);

    // Buckets keyed by the low 4 bits, then hashed (more key bits than buckets): handles that share
    // their low bits stay apart, and each clearing empties the buckets the last way filled them.
    dtNodePool keyed;
    ASSERT_TRUE(keyed.init(4, 16));
    for (int bits : {4, 20, 4})
    {
        keyed.clearKeyed(bits);
        EXPECT_EQ(keyed.findNodeFor(0x15), nullptr) << bits;
        dtNode* first = keyed.nodeFor(0x15);
        dtNode* second = keyed.nodeFor(0x25);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(keyed.findNodeFor(0x15), first) << bits;
        EXPECT_EQ(keyed.findNodeFor(0x25), second) << bits;
        EXPECT_EQ(keyed.findNodeFor(0x35), nullptr) << bits;
    }

    dtNodeQueue open;
    ASSERT_TRUE(open.init(pool));
    a->total = 3;
    b->total = 1;
    c->total = 2;
    open.push(a);
    open.push(b);
    open.push(c);
    a->total = 0.5f;
    open.modify(a);
    EXPECT_EQ(open.pop(), a);
    EXPECT_EQ(open.pop(), b);
    EXPECT_EQ(open.pop(), c);
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(open.pop(), nullptr);
    // A node that left the queue is not moved back in by a lower total.
    b->total = 0.1f;
    open.modify(b);
    EXPECT_TRUE(open.empty());
    open.push(c);
    open.modify(b);
    EXPECT_EQ(open.pop(), c);
    EXPECT_TRUE(open.empty());

    // Totals the list orders as the float comparisons do: -0 equal to +0 (neither passes the other)
    // and negatives below both; and once a NaN is in, the comparisons with it fail as a float's do:
    // pushed after 2, 1 rises past 2 but the NaN never moves, so it comes out between them.
    struct OrderCase
    {
        float totals[3];
        int order[3]; // indices of a, b, c in the order they come out
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const OrderCase orders[] = {
        {{0.0f, -0.0f, -1.0f}, {2, 1, 0}},
        {{-0.0f, 0.0f, 5.0f}, {0, 1, 2}},
        {{-3.0f, -2.0f, -2.5f}, {0, 2, 1}},
        {{2.0f, nan, 1.0f}, {2, 1, 0}},
    };
    dtNode* const nodes[3] = {a, b, c};
    for (const OrderCase& o : orders)
    {
        open.clear();
        for (int k = 0; k < 3; ++k)
        {
            nodes[k]->total = o.totals[k];
            open.push(nodes[k]);
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(open.pop(), nodes[o.order[k]]) << o.totals[0] << " " << o.totals[1] << " " << k;
        EXPECT_TRUE(open.empty());
    }
}

// The closest-point test of polygons of up to four vertices works on all edges at once; it must
// answer what the edge-by-edge pass answers, bit for bit, for points on vertices, on edges, on a
// vertex's x or z line, far away, and not finite, over thin, empty-edged and four-sided polygons.
// The open list takes its nodes out in the order of the plain binary heap, equal totals included:
// long runs of pushes, pops and lowered totals with few distinct totals (so that equal ones meet at
// the top often), against the heap's steps written out here (a pop moves the last entry to the
// root, sinks it to a leaf, taking the right child only when the left's total is greater, and lifts
// it back while its parent's total is greater). One run uses a NaN total part way.
TEST(NavMeshPointQueries, OpenListKeepsThePlainHeapsOrder)
{
    constexpr int kNodes = 300;
    struct Plain
    {
        std::vector<dtNode*> heap;
        void up(size_t i, dtNode* n)
        {
            while (i > 0 && heap[(i - 1) / 2]->total > n->total)
            {
                heap[i] = heap[(i - 1) / 2];
                i = (i - 1) / 2;
            }
            heap[i] = n;
        }
        void push(dtNode* n)
        {
            heap.push_back(n);
            up(heap.size() - 1, n);
        }
        dtNode* pop()
        {
            dtNode* top = heap[0];
            dtNode* last = heap.back();
            heap.pop_back();
            if (heap.empty())
                return top;
            size_t i = 0;
            for (size_t child = 1; child < heap.size(); child = i * 2 + 1)
            {
                if (child + 1 < heap.size() && heap[child]->total > heap[child + 1]->total)
                    ++child;
                heap[i] = heap[child];
                i = child;
            }
            up(i, last);
            return top;
        }
        void lower(dtNode* n)
        {
            for (size_t i = 0; i < heap.size(); ++i)
            {
                if (heap[i] == n)
                {
                    up(i, n);
                    return;
                }
            }
        }
    };
    for (int run = 0; run < 6; ++run)
    {
        dtNodePool pool;
        ASSERT_TRUE(pool.init(kNodes, 1024));
        pool.clearKeyed(10);
        dtNodeQueue open;
        ASSERT_TRUE(open.init(pool));
        open.clear();
        Plain plain;
        std::vector<dtNode*> in;
        uint32_t seed = 101u + uint32_t(run);
        auto next = [&seed](uint32_t n)
        {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        int created = 0, steps = 0;
        while (steps < 4000 && (created < kNodes || !in.empty()))
        {
            ++steps;
            const uint32_t what = next(10);
            if (what < 4 && created < kNodes)
            {
                dtNode* n = pool.nodeFor(dtPolyHandle(created++ + 1));
                ASSERT_NE(n, nullptr);
                n->total = float(next(run < 3 ? 4 : 40)) * 0.5f - 2.0f;
                if (run == 5 && created == 150)
                    n->total = std::numeric_limits<float>::quiet_NaN();
                open.push(n);
                plain.push(n);
                in.push_back(n);
            }
            else if (what < 8 && !in.empty())
            {
                dtNode* expected = plain.pop();
                ASSERT_EQ(open.pop(), expected) << run << " step " << steps;
                in.erase(std::find(in.begin(), in.end(), expected));
            }
            else if (!in.empty())
            {
                dtNode* n = in[next(uint32_t(in.size()))];
                n->total -= 0.5f;
                open.modify(n);
                plain.lower(n);
            }
        }
        EXPECT_GT(steps, 500) << run;
    }
}

// A triangle, a four-sided polygon with a nearly flat first edge, one with two equal vertices (an
// empty edge) and a triangle whose first edge, (1, 2^-12, 2^-12), has a squared length that depends on
// the order of its sum ((1 + 2^-24) + 2^-24 is 1, 1 + (2^-24 + 2^-24) is not), and points on and beside
// their vertices' lines, on their edges, random, far away and not finite: for the lane-by-lane answers
// that must match one edge at a time.
struct EdgeCaseTile
{
    static constexpr float kVertices[][3] = {{1, 0, 1},
                                             {4, 0.5f, 1.5f},
                                             {2.5f, 1, 4},
                                             {5, 0, 5},
                                             {9, 0, 5.0001f},
                                             {9.5f, 0, 9},
                                             {6, 0, 8},
                                             {0.5f, 0, 6},
                                             {2, 0, 6},
                                             {2, 0, 9.5f},
                                             {0.5f, 0, 6},
                                             {1, 0, 10},
                                             {2, 0x1p-12f, 10 + 0x1p-12f},
                                             {1.5f, 0, 11.5f}};
    dtNavMesh mesh;
    const dtMeshTile* tile = nullptr;
    const dtPolygon* first = nullptr;
    std::vector<std::array<float, 3>> points;

    // height: the points' y (0 for the probes that compare x and z only).
    void build(float height)
    {
        NavTiles::TileWriter writer(0, 0);
        for (const auto& p : kVertices)
            writer.AddVertex(p[0], p[1], p[2]);
        writer.AddPolygon({0, 1, 2});
        writer.AddPolygon({3, 4, 5, 6});
        writer.AddPolygon({7, 8, 9, 10});
        writer.AddPolygon({11, 12, 13});
        ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
        dtPolyHandle base = 0;
        ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
        ASSERT_EQ(mesh.lookupPoly(base, &tile, &first), kNavSuccess);
        ASSERT_EQ(tile->header->polyCount, 4);
        for (const auto& p : kVertices)
        {
            for (const auto& q : kVertices)
            {
                points.push_back({p[0], height, q[2]});                                 // on vertex lines
                points.push_back({(p[0] + q[0]) * 0.5f, height, (p[2] + q[2]) * 0.5f}); // on edges
                points.push_back({std::nextafter(p[0], 100.0f), height, std::nextafter(q[2], -100.0f)});
            }
            if (height != 0)
                points.push_back({p[0], p[1], p[2]}); // the vertices themselves
        }
        AddProbePoints(points, 5, 4000);
    }
};

TEST(NavMeshGeometry, EdgeLanesAnswerAsTheEdgeByEdgePass)
{
    EdgeCaseTile edgeCases;
    ASSERT_NO_FATAL_FAILURE(edgeCases.build(0));
    const dtMeshTile* tile = edgeCases.tile;
    const dtPolygon* first = edgeCases.first;
    const std::vector<std::array<float, 3>>& points = edgeCases.points;

    for (int k = 0; k < tile->header->polyCount; ++k)
    {
        const dtPolygon* p = &tile->polys[k];
        for (const auto& point : points)
        {
            const NavEdgeHit expected = NavNearestEdgeOneByOne(tile, p, point.data());
            const NavEdgeHit lanes = NavNearestEdgeByLanes(tile, p, point.data());
            EXPECT_EQ(lanes.inside, expected.inside) << k << " " << point[0] << " " << point[2];
            EXPECT_EQ(lanes.edge, expected.edge) << k << " " << point[0] << " " << point[2];
            EXPECT_EQ(std::bit_cast<uint32_t>(lanes.t), std::bit_cast<uint32_t>(expected.t))
                << k << " " << point[0] << " " << point[2];
        }
    }

    // The triangle's answers themselves: inside, and outside beyond each of its three sides.
    const float inside[3] = {2.5f, 0, 2.2f};
    EXPECT_TRUE(NavNearestEdgeByLanes(tile, first, inside).inside);
    for (int e = 0; e < 3; ++e)
    {
        const float* a = NavPolyVertex(tile, first, e);
        const float* b = NavPolyVertex(tile, first, (e + 1) % 3);
        const float mx = (a[0] + b[0]) * 0.5f, mz = (a[2] + b[2]) * 0.5f;
        const float nx = -(b[2] - a[2]), nz = b[0] - a[0];
        const float length = std::sqrt(nx * nx + nz * nz);
        // Half a unit out from the side's middle, on whichever side of it is outside.
        int outsideAt = -1;
        for (float side : {-0.5f, 0.5f})
        {
            const float point[3] = {mx + side * nx / length, 0, mz + side * nz / length};
            const NavEdgeHit hit = NavNearestEdgeByLanes(tile, first, point);
            if (!hit.inside)
                outsideAt = hit.edge;
        }
        EXPECT_EQ(outsideAt, e);
    }
}

// A search expanding a polygon works out its new neighbours' points on all its edges at once: each
// lane must hold what the edge's own portal gives (the point NavPortalPoint places on it and the
// distance to it), bit for bit, at different heights, on the empty edge too.
TEST(NavMeshGeometry, EdgePortalPointsAnswerAsOneEdgeAtATime)
{
    for (const float height : {0.0f, 0.7f, -3.0f})
    {
        EdgeCaseTile edgeCases;
        ASSERT_NO_FATAL_FAILURE(edgeCases.build(height));
        const dtMeshTile* tile = edgeCases.tile;
        for (int k = 0; k < tile->header->polyCount; ++k)
        {
            const dtPolygon* p = &tile->polys[k];
            for (const auto& point : edgeCases.points)
            {
                NavPortalPoints4 lanes;
                NavEdgePortalPoints4(tile, uint32_t(k), p->vertCount, point.data(), &lanes);
                for (int e = 0; e < p->vertCount; ++e)
                {
                    dtPolyLink link{};
                    link.edge = uint8_t(e);
                    link.side = kNavNoSide;
                    float left[3], right[3], expected[3];
                    ASSERT_EQ(NavLinkPortal(tile, p, 0, link, tile, p, left, right), kNavSuccess);
                    NavPortalPoint(left, right, point.data(), expected);
                    const float distance = NavGeometry::Distance(expected, point.data());
                    const float actual[4] = {lanes.x[e], lanes.y[e], lanes.z[e], lanes.distance[e]};
                    const float wanted[4] = {expected[0], expected[1], expected[2], distance};
                    for (int c = 0; c < 4; ++c)
                    {
                        EXPECT_EQ(std::bit_cast<uint32_t>(actual[c]), std::bit_cast<uint32_t>(wanted[c]))
                            << k << " edge " << e << " part " << c << " at " << point[0] << " " << point[1]
                            << " " << point[2];
                    }
                }
            }
        }
    }
}

// A path search works out the closest points of four neighbouring polygons at once: every lane it
// answers for must hold what NavClosestGroundPoint gives that polygon alone, bit for bit, and it must
// leave out the lanes the lanes cannot take. The tile mixes triangles, four-sided polygons (one raised
// over a detail centre: four triangles to try), a five- and a six-sided polygon and a connection, and
// its last group holds one polygon.
TEST(NavMeshGeometry, FourPolygonsAtOnceAnswerAsOneAtATime)
{
    NavTiles::TileWriter writer(0, 0);
    const float v[][3] = {{0, 0, 0},       {3, 0.5f, 0}, {1.5f, 1, 2},    {3, 0, 0},    {6, 0.2f, 0},
                          {6, 0.4f, 3},    {3, 0.1f, 3}, {6, 0, 3.0001f}, {9, 0, 3},    {7, 0, 3.2f},
                          {0, 0, 4},       {2, 0, 4},    {3, 0.3f, 5},    {2, 0, 6.5f}, {0, 0.2f, 6},
                          {4, 0, 4},       {6, 0, 4},    {6, 0, 6},       {4, 0, 6},    {7, 0, 4},
                          {8.5f, 0.5f, 4}, {9.5f, 0, 5}, {8.5f, 0, 6.5f}, {7, 0, 6.5f}, {6.5f, 0.3f, 5},
                          {1, 0, 8},       {3, 0, 8},    {2, 1, 9.5f},    {5, 0, 8},    {7, 0, 8},
                          {6, 0, 9.5f}};
    for (const auto& p : v)
        writer.AddVertex(p[0], p[1], p[2]);
    writer.AddPolygon({0, 1, 2});                // 0 triangle
    writer.AddPolygon({3, 4, 5, 6});             // 1 four-sided, raised over a centre
    writer.AddPolygon({7, 8, 9});                // 2 thin triangle
    writer.AddPolygon({10, 11, 12, 13, 14});     // 3 five-sided
    writer.AddPolygon({15, 16, 17, 18});         // 4 square
    writer.AddPolygon({19, 20, 21, 22, 23, 24}); // 5 six-sided
    writer.AddPolygon({25, 26, 27});             // 6 triangle
    writer.AddPolygon({28, 29, 30});             // 7 triangle
    writer.AddPolygon({0, 3, 6});                // 8 triangle, alone in the last group
    writer.SetDetailCentre(1, 4.5f, 1.0f, 1.5f);
    NavTiles::OffMeshConnection con;
    con.start[0] = 5;
    con.start[2] = 5;
    con.end[0] = 8;
    con.end[2] = 5;
    writer.AddOffMeshConnection(con);
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    dtPolyHandle base = 0;
    ASSERT_EQ(InsertCopy(mesh, writer.Build(), 0, &base), kNavSuccess);
    const dtMeshTile* tile = mesh.tileAt(0);
    ASSERT_EQ(tile->header->polyCount, 10);

    std::vector<std::array<float, 3>> points;
    for (int p = 0; p < tile->header->polyCount; ++p)
    {
        const dtPolygon* poly = &tile->polys[p];
        for (int e = 0; e < poly->vertCount; ++e)
        {
            const float* a = NavPolyVertex(tile, poly, e);
            const float* b = NavPolyVertex(tile, poly, (e + 1) % poly->vertCount);
            points.push_back({a[0], 0, a[2]});
            points.push_back({(a[0] + b[0]) * 0.5f, 0, (a[2] + b[2]) * 0.5f});
            points.push_back({a[0], 0, b[2]});
            points.push_back({std::nextafter(a[0], 100.0f), 0, std::nextafter(a[2], -100.0f)});
        }
    }
    AddProbePoints(points, 9, 3000);

    unsigned answered = 0; // polygons whose lane was worked out at least once
    for (uint32_t g = 0; g * 4 < uint32_t(tile->header->polyCount); ++g)
    {
        for (const auto& point : points)
        {
            NavGroundPoints4 four;
            const unsigned mask = NavClosestGroundPoints4(tile, g, point.data(), &four);
            alignas(16) float x[4], y[4], z[4];
            _mm_store_ps(x, four.x);
            _mm_store_ps(y, four.y);
            _mm_store_ps(z, four.z);
            for (uint32_t k = 0; k < 4; ++k)
            {
                const uint32_t p = g * 4 + k;
                if ((mask & (1u << k)) == 0)
                    continue;
                ASSERT_LT(p, uint32_t(tile->header->polyCount));
                answered |= 1u << p;
                float expected[3];
                NavClosestGroundPoint(nullptr, tile, &tile->polys[p], point.data(), expected);
                EXPECT_EQ(std::bit_cast<uint32_t>(x[k]), std::bit_cast<uint32_t>(expected[0]))
                    << p << " " << point[0] << " " << point[2];
                EXPECT_EQ(std::bit_cast<uint32_t>(y[k]), std::bit_cast<uint32_t>(expected[1]))
                    << p << " " << point[0] << " " << point[2];
                EXPECT_EQ(std::bit_cast<uint32_t>(z[k]), std::bit_cast<uint32_t>(expected[2]))
                    << p << " " << point[0] << " " << point[2];
            }
        }
    }
    // The triangles and four-sided polygons were answered for; the five- and six-sided polygons and
    // the connection never.
    EXPECT_EQ(answered, 0b0111010111u);
}

TEST(NavMeshGeometry, HelpersAtTheirLimits)
{
    using namespace NavGeometry;
    const float a[3] = {0, 0, 0}, b[3] = {0, 2, 1}, c[3] = {1, 4, 0};
    struct HeightCase
    {
        float x, z;
        bool inside;
        float height;
    };
    const HeightCase heights[] = {
        {0.25f, 0.25f, true, 1.5f},    // 4 * 0.25 + 2 * 0.25
        {-0.00005f, 0.5f, true, 1.0f}, // just outside, within the tolerance
        {-0.0002f, 0.5f, false, 0.0f}, // beyond it
        {0.6f, 0.6f, false, 0.0f},     // past the long edge
    };
    for (const HeightCase& h : heights)
    {
        const float p[3] = {h.x, 0, h.z};
        float height = -1;
        EXPECT_EQ(heightOnTriangle(p, a, b, c, &height), h.inside) << h.x;
        if (h.inside)
        {
            EXPECT_NEAR(height, h.height, 1e-3f) << h.x;
        }
    }
    // A triangle flat in x-z holds no point, not even one on its line.
    const float line[3] = {2, 0, 2}, onLine[3] = {1, 0, 1};
    float flatHeight = -1;
    EXPECT_FALSE(heightOnTriangle(onLine, a, onLine, line, &flatHeight));
    EXPECT_EQ(flatHeight, -1.0f);

    float t = -1;
    const float p[3] = {3, 0, 4};
    EXPECT_FLOAT_EQ(distanceToSegment2D(p, a, a, &t), 25.0f);
    EXPECT_EQ(t, 0.0f);

    // Square (0,0) (0,1) (1,1) (1,0) in the mesh's winding.
    const float square[12] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    const float onEdge[3] = {1, 0, 0.5f}, outside[3] = {1.01f, 0, 0.5f};
    EXPECT_TRUE(pointInConvexPoly(onEdge, square, 4));
    EXPECT_FALSE(pointInConvexPoly(outside, square, 4));
    EXPECT_TRUE(pointInConvexPoly(outside, square, 0));

    float tmin, tmax;
    int entry, exit;
    const float from[3] = {0.5f, 0, 0.5f}, to[3] = {2.5f, 0, 0.5f};
    ASSERT_TRUE(clipSegmentByPoly2D(from, to, square, 4, &tmin, &tmax, &entry, &exit));
    EXPECT_FLOAT_EQ(tmax, 0.25f);
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(exit, 2); // vertex 2 (1,1) to vertex 3 (1,0)

    const float right[12] = {1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 0};
    const float overlapping[12] = {0.9f, 0, 0, 0.9f, 0, 1, 2, 0, 1, 2, 0, 0};
    EXPECT_FALSE(polysOverlap2D(square, 4, right, 4)); // sharing an edge is not overlapping
    EXPECT_TRUE(polysOverlap2D(square, 4, overlapping, 4));
    // Apart along an axis of the second polygon only (a triangle off the square's corner).
    const float offCorner[9] = {1.5f, 0, 0.9f, 0.9f, 0, 1.5f, 1.5f, 0, 1.5f};
    EXPECT_FALSE(polysOverlap2D(square, 4, offCorner, 3));
    EXPECT_FALSE(polysOverlap2D(offCorner, 3, square, 4));

    // Entering through the edge from vertex 0 (0,0) to vertex 1 (0,1).
    const float before[3] = {-1, 0, 0.5f};
    ASSERT_TRUE(clipSegmentByPoly2D(before, from, square, 4, &tmin, &tmax, &entry, &exit));
    EXPECT_FLOAT_EQ(tmin, 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(tmax, 1.0f);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(exit, -1);
    // Running beside the square, parallel to two of its edges.
    const float besideFrom[3] = {-1, 0, 2}, besideTo[3] = {2, 0, 2};
    EXPECT_FALSE(clipSegmentByPoly2D(besideFrom, besideTo, square, 4, &tmin, &tmax, &entry, &exit));

    // The closest point of a triangle from each of its regions: corners, edges, inside.
    const float ta[3] = {0, 0, 0}, tb[3] = {4, 0, 0}, tc[3] = {0, 0, 4};
    const struct
    {
        std::array<float, 3> point, closest;
    } regions[] = {
        {{-1, 0, -1}, {0, 0, 0}}, {{5, 0, -1}, {4, 0, 0}}, {{-1, 3, 5}, {0, 0, 4}}, {{1, 0, -2}, {1, 0, 0}},
        {{-2, 0, 1}, {0, 0, 1}},  {{4, 0, 2}, {3, 0, 1}},  {{1, 5, 2}, {1, 0, 2}},
    };
    for (const auto& r : regions)
    {
        float closest[3];
        closestPointOnTriangle(closest, r.point.data(), ta, tb, tc);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(closest[i], r.closest[size_t(i)], 1e-5f)
                << r.point[0] << ", " << r.point[1] << ", " << r.point[2] << " axis " << i;
    }
}

// A reached polygon's point along its portal: the minimum-and-maximum form gives what the two
// comparisons give, bit for bit, at the bounds, beside them, at the infinities and for a NaN.
TEST(NavMeshGeometry, PortalParameterAsTheComparisons)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {-inf,
                           -1.0f,
                           -0.0f,
                           0.0f,
                           1e-40f,
                           0.0499999f,
                           0.05f,
                           0.0500001f,
                           0.5f,
                           0.95f,
                           0.950001f,
                           1.0f,
                           3e38f,
                           inf,
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN()};
    for (const float t : cases)
    {
        const float expected = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
        EXPECT_EQ(std::bit_cast<uint32_t>(NavPortalParameter(t)), std::bit_cast<uint32_t>(expected)) << t;
    }
}
