// The sliced path search queue: slots and handles, the iteration budget, results kept for a few
// updates, stale marks and captured search trees.

#include "NavMeshTestSupport.h"
#include "Runtime/NavMesh/PathSearchQueue.h"

#include <gtest/gtest.h>

using namespace NavTest;

namespace
{
// One tile of 4x4 quads, 2.5 units each.
class SearchQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 4)), kNavSuccess);
        query = MakeQuery(mesh);
        ASSERT_TRUE(queue.InitQueue(256, 512, &mesh));
    }

    // From the south-west quad to the north-east one.
    uint32_t Request(bool capture = false)
    {
        return queue.RequestPath(PolyAt(*query, 1, 1), PolyAt(*query, 9, 9), kFrom, kTo, filter, capture);
    }

    static constexpr float kFrom[3] = {1, 0, 1};
    static constexpr float kTo[3] = {9, 0, 9};
    dtNavMesh mesh;
    QueryPtr query;
    dtQueryFilter filter;
    PathSearchQueue queue;
};
} // namespace

TEST_F(SearchQueue, SlotsHandlesAndResults)
{
    uint32_t handles[PathSearchQueue::kSlots];
    for (uint32_t& handle : handles)
        handle = Request();
    EXPECT_EQ(handles[0], 1u);
    EXPECT_EQ(handles[7], 8u);
    EXPECT_EQ(Request(), 0u);
    EXPECT_EQ(queue.GetRequestStatus(handles[3]), 0u);
    EXPECT_EQ(queue.GetRequestStatus(99), kNavFailure);

    queue.UpdateQueue(1000);
    dtPolyHandle path[16];
    int count = 0;
    uint32_t revision = 0;
    for (uint32_t handle : handles)
        EXPECT_EQ(queue.GetRequestStatus(handle), kNavSuccess);
    EXPECT_EQ(queue.GetPathResult(handles[0], path, &count, &revision, nullptr, 16), kNavSuccess);
    EXPECT_EQ(revision, mesh.revision());
    ASSERT_EQ(count, 7); // three steps east and three north
    EXPECT_EQ(path[0], PolyAt(*query, 1, 1));
    EXPECT_EQ(path[6], PolyAt(*query, 9, 9));
    // The result is cut to the caller's room; a fetched result is gone.
    EXPECT_EQ(queue.GetPathResult(handles[1], path, &count, &revision, nullptr, 2), kNavSuccess);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(queue.GetPathResult(handles[1], path, &count, &revision, nullptr, 16), kNavFailure);
    EXPECT_EQ(queue.GetRequestStatus(handles[1]), kNavFailure);
    // Freed slots take new requests under new handles.
    EXPECT_EQ(Request(), 9u);

    // Unclaimed results are dropped on the third update after their search finished.
    queue.UpdateQueue(1000);
    queue.UpdateQueue(1000);
    EXPECT_EQ(queue.GetRequestStatus(handles[7]), kNavSuccess);
    queue.UpdateQueue(1000);
    EXPECT_EQ(queue.GetRequestStatus(handles[7]), kNavFailure);
}

TEST_F(SearchQueue, BudgetResumesTheSameSearch)
{
    const uint32_t first = Request();
    const uint32_t second = Request();
    // Each update allows two iterations: the first search needs several updates, and the second
    // does not start while the first is in progress.
    int updates = 0;
    while (!NavSucceeded(queue.GetRequestStatus(first)) && updates < 50)
    {
        queue.UpdateQueue(2);
        ++updates;
        if (!NavSucceeded(queue.GetRequestStatus(first)))
        {
            EXPECT_TRUE(NavIsInProgress(queue.GetRequestStatus(first)));
            EXPECT_EQ(queue.GetRequestStatus(second), 0u);
        }
    }
    EXPECT_GT(updates, 2);
    EXPECT_TRUE(NavSucceeded(queue.GetRequestStatus(first)));

    // A request marked stale while in progress reports revision 0 with its result.
    const uint32_t third = Request();
    while (queue.GetRequestStatus(third) == 0u)
        queue.UpdateQueue(2);
    queue.MarkResultStale(third);
    queue.MarkResultStale(second);
    while (!NavSucceeded(queue.GetRequestStatus(third)))
        queue.UpdateQueue(2);
    dtPolyHandle path[16];
    int count = 0;
    uint32_t revision = 7;
    EXPECT_EQ(queue.GetPathResult(third, path, &count, &revision, nullptr, 16), kNavSuccess);
    EXPECT_EQ(revision, 0u);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(queue.GetPathResult(second, path, &count, &revision, nullptr, 16), kNavSuccess);
    EXPECT_EQ(revision, mesh.revision());
}

TEST_F(SearchQueue, CapturedTraceTravelsWithTheResult)
{
    const uint32_t plain = Request();
    const uint32_t traced = Request(true);
    queue.UpdateQueue(1000);
    SearchTrace* trace = nullptr;
    dtPolyHandle path[16];
    int count = 0;
    uint32_t revision = 0;
    queue.GetPathResult(plain, path, &count, &revision, &trace, 16);
    EXPECT_EQ(trace, nullptr);
    queue.GetPathResult(traced, path, &count, &revision, &trace, 16);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->startPoly, path[0]);
    EXPECT_EQ(trace->endPoly, path[count - 1]);
    EXPECT_EQ(trace->endPosition[2], 9.0f);
    ASSERT_GE(trace->nodeCount, count);
    // One root; every other node's parent is a node of the trace.
    int roots = 0;
    for (int i = 0; i < trace->nodeCount; ++i)
    {
        EXPECT_LT(trace->parents[i], trace->nodeCount);
        roots += trace->parents[i] == -1 ? 1 : 0;
    }
    EXPECT_EQ(roots, 1);

    SetTraceMember(trace, 5);
    SearchTrace* copy = nullptr;
    CopyTrace(copy, trace);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->parents, trace->parents);
    EXPECT_EQ(copy->memberIndex, 5);
    EXPECT_EQ(std::vector<int32_t>(copy->parents, copy->parents + copy->nodeCount),
              std::vector<int32_t>(trace->parents, trace->parents + trace->nodeCount));
    // A new capture keeps the member index.
    CaptureTrace(copy, 1, 2, kFrom, kTo, *queue.Query());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->memberIndex, 5);
    EXPECT_EQ(copy->startPoly, 1u);
    ClearTrace(copy);
    ClearTrace(trace);
    EXPECT_EQ(trace, nullptr);
}
