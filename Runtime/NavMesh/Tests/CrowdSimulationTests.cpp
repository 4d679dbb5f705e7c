// The crowd: member slots and their growth, move requests through the search queue, walking to a
// target, acceleration limits and crossing an off-mesh connection one member at a time.

#include "NavMeshTestSupport.h"
#include "Runtime/NavMesh/CrowdSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace NavTest;

namespace
{
float CrowdLengthForTest(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Tiles (0,0) and (1,0) of 2x2 quads: the ground runs x 0..20, z 0..10. With `gap`, the second
// tile sits at (1,1) instead (x, z 10..20), touching the first at a corner only.
class Crowd : public ::testing::Test
{
protected:
    void Build(bool gap)
    {
        ASSERT_EQ(mesh.configure(MakeSetup(), 4), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 2)), kNavSuccess);
        ASSERT_EQ(InsertCopy(mesh, GridTile(1, gap ? 1 : 0, 2)), kNavSuccess);
        query = MakeQuery(mesh);
        ASSERT_TRUE(crowd.InitCrowd(4, 100));
        ASSERT_TRUE(crowd.AttachNavMesh(&mesh, 1.0f));
    }

    int Add(float x, float z, uint8_t flags = kCrowdAvoid | kCrowdBrake | kCrowdTraverseLinks)
    {
        CrowdMemberParams params;
        params.updateFlags = flags;
        const float position[3] = {x, 0, z};
        return crowd.AddMember(position, params);
    }

    bool Request(int member, float x, float z)
    {
        const float target[3] = {x, 0, z};
        return crowd.RequestMoveTarget(member, PolyAt(*query, x, z), target);
    }

    float DistanceTo(int member, float x, float z) const
    {
        const float* p = crowd.GetMember(member).position;
        return std::hypot(p[0] - x, p[2] - z);
    }

    dtNavMesh mesh;
    QueryPtr query;
    CrowdSimulation crowd;
};
} // namespace

TEST(CrowdJobs, CountFollowsMembersAndWorkers)
{
    struct Case
    {
        int active, workers, jobs;
    };
    const Case cases[] = {{49, 4, 1}, {100, 1, 2}, {5000, 0, 1}, {1000, 1, 8}, {10000, 8, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(CrowdJobCount(c.active, c.workers), c.jobs) << c.active << " members, " << c.workers;
}

TEST_F(Crowd, SlotsGrowAndAreReused)
{
    Build(false);
    EXPECT_EQ(crowd.QueryExtents()[1], 1.5f);
    int members[5];
    for (int i = 0; i < 5; ++i)
        members[i] = Add(2.0f + 2.0f * static_cast<float>(i), 2);
    EXPECT_EQ(members[4], 4);
    EXPECT_EQ(crowd.Capacity(), 8);
    EXPECT_EQ(crowd.GetFilter(7).areaCost[31], 1.0f);
    EXPECT_EQ(crowd.GetFilter(7).includeMask, 0xFFFFFFFFu);
    // Off the mesh: no slot.
    EXPECT_EQ(Add(50, 50), -1);

    const float costs[2] = {3.0f, 4.0f};
    crowd.SetAreaCosts(members[1], costs, 2);
    EXPECT_EQ(crowd.GetFilter(members[1]).areaCost[1], 4.0f);
    int removed = members[2];
    crowd.RemoveMember(removed);
    EXPECT_EQ(removed, -1);
    EXPECT_EQ(Add(3, 3), members[2]);
    EXPECT_EQ(crowd.GetMember(members[2]).state, kCrowdIdle);
    EXPECT_EQ(crowd.GetMember(members[2]).position[0], 3.0f);
}

TEST_F(Crowd, WalksToItsTargetAndStops)
{
    Build(false);
    const int member = Add(2, 2);
    ASSERT_GE(member, 0);
    ASSERT_TRUE(Request(member, 17, 8));
    crowd.UpdateCrowd(0.1f);
    // At rest, planning 3.5 m/s with an acceleration of 8: 0.8 m/s after one step.
    const CrowdMember& walker = crowd.GetMember(member);
    EXPECT_EQ(walker.state, kCrowdWalking);
    EXPECT_NEAR(CrowdLengthForTest(walker.velocity), 0.8f, 1e-4f);
    EXPECT_EQ(crowd.RequestCount(), 0);
    EXPECT_EQ(walker.corridor.LastPoly(), PolyAt(*query, 17, 8));
    const float start = crowd.RemainingDistance(member);
    EXPECT_NEAR(start, std::hypot(15.0f, 6.0f), 0.5f);
    for (int i = 0; i < 100; ++i)
        crowd.UpdateCrowd(0.1f);
    EXPECT_LT(DistanceTo(member, 17, 8), 0.05f);
    EXPECT_LT(crowd.RemainingDistance(member), 0.05f);
}

TEST_F(Crowd, FullSearchQueueRetriesNextUpdate)
{
    Build(false);
    int members[9];
    for (int i = 0; i < 9; ++i)
    {
        members[i] = Add(1.0f + static_cast<float>(i), 1, 0);
        ASSERT_TRUE(Request(members[i], 18, 9));
    }
    crowd.UpdateCrowd(0.1f);
    // Eight searches were queued and done; the ninth waits for a free slot.
    ASSERT_EQ(crowd.RequestCount(), 1);
    EXPECT_EQ(crowd.RequestAt(0).member, members[8]);
    EXPECT_EQ(crowd.RequestAt(0).state, CrowdSimulation::kRequesting);
    crowd.UpdateCrowd(0.1f);
    EXPECT_EQ(crowd.RequestCount(), 0);
    for (int member : members)
        EXPECT_EQ(crowd.GetMember(member).corridor.LastPoly(), PolyAt(*query, 18, 9)) << member;
}

TEST_F(Crowd, OneMemberAtATimeCrossesAConnection)
{
    Build(true);
    const float from[3] = {8, 0, 8}, to[3] = {12, 0, 12};
    ASSERT_NE(mesh.addRuntimeOffMeshLink(from, to, 1, false, 0), 0u);
    const int first = Add(4, 4), second = Add(4, 6);
    ASSERT_TRUE(Request(first, 16, 17));
    ASSERT_TRUE(Request(second, 18, 17));
    bool crossed = false, waited = false;
    for (int i = 0; i < 200; ++i)
    {
        crowd.UpdateCrowd(0.05f);
        const uint8_t a = crowd.GetMember(first).state, b = crowd.GetMember(second).state;
        EXPECT_FALSE(a == kCrowdOnLink && b == kCrowdOnLink) << "update " << i;
        crossed = crossed || a == kCrowdOnLink || b == kCrowdOnLink;
        waited = waited || a == kCrowdWaitingAtLink || b == kCrowdWaitingAtLink;
        if (a == kCrowdOnLink || b == kCrowdOnLink)
        {
            const int on = a == kCrowdOnLink ? first : second;
            EXPECT_TRUE(std::isinf(crowd.RemainingDistance(on)));
            EXPECT_EQ(crowd.Reservations().Count(), 1);
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(waited);
    EXPECT_LT(DistanceTo(first, 16, 17), 0.5f);
    EXPECT_LT(DistanceTo(second, 18, 17), 0.5f);
}

TEST_F(Crowd, MembersOnTopOfEachOtherArePushedApartSideways)
{
    Build(false);
    const int first = Add(5, 5), second = Add(5, 5);
    ASSERT_TRUE(Request(first, 15, 5));
    ASSERT_TRUE(Request(second, 15, 5));
    crowd.UpdateCrowd(0.1f);
    // Both head along +x: the quarter turns of that heading point to either side.
    const float* a = crowd.GetMember(first).position;
    const float* b = crowd.GetMember(second).position;
    EXPECT_LT(a[2], 5.0f);
    EXPECT_GT(b[2], 5.0f);
    EXPECT_NEAR(a[2] - 5.0f, 5.0f - b[2], 1e-3f);
}

namespace
{
// Records the crowd's timer calls as "+label" and "-label".
class TimerTrace : public dtContext
{
public:
    void startTimer(int label) override { calls += "+" + std::to_string(label); }
    void stopTimer(int label) override { calls += "-" + std::to_string(label); }
    std::string calls;
};
} // namespace

TEST_F(Crowd, ProfilerTimesRequestsAndGridOnlyWhileTimersAreOn)
{
    Build(false);
    TimerTrace trace;
    crowd.UpdateCrowd(&trace, 0.1f, 0);
    EXPECT_EQ(trace.calls, ""); // no members: the phases are skipped
    Add(2, 2);
    crowd.UpdateCrowd(&trace, 0.1f, 0);
    EXPECT_EQ(trace.calls, "+6-6+4-4");
    trace.calls.clear();
    trace.timersEnabled = 0;
    crowd.UpdateCrowd(&trace, 0.1f, 0);
    EXPECT_EQ(trace.calls, "");
}

// Members with degenerate settings (no speed, no acceleration, no radius or height, a target
// where they stand, two members on one point) stay at finite positions with finite velocities.
TEST_F(Crowd, DegenerateMembersKeepFinitePositions)
{
    Build(false);
    struct Case
    {
        const char* name;
        float radius, height, acceleration, speed;
        float x, z, targetX, targetZ;
    };
    const Case cases[] = {
        {"speed 0", 0.5f, 2.0f, 8.0f, 0.0f, 2, 2, 8, 8},
        {"acceleration 0", 0.5f, 2.0f, 0.0f, 3.5f, 2, 8, 8, 2},
        {"radius 0", 0.0f, 2.0f, 8.0f, 3.5f, 5, 5, 15, 5},
        {"height 0", 0.5f, 0.0f, 8.0f, 3.5f, 6, 5, 16, 5},
        {"target where it stands", 0.5f, 2.0f, 8.0f, 3.5f, 12, 3, 12, 3},
        {"on the same point as the last", 0.0f, 2.0f, 8.0f, 3.5f, 12, 3, 12, 3},
    };
    std::vector<int> members;
    for (const Case& c : cases)
    {
        CrowdMemberParams params;
        params.radius = c.radius;
        params.height = c.height;
        params.maxAcceleration = c.acceleration;
        params.maxSpeed = c.speed;
        params.updateFlags = kCrowdAvoid | kCrowdBrake | kCrowdTraverseLinks;
        const float position[3] = {c.x, 0, c.z};
        const int member = crowd.AddMember(position, params);
        ASSERT_GE(member, 0) << c.name;
        ASSERT_TRUE(Request(member, c.targetX, c.targetZ)) << c.name;
        members.push_back(member);
    }
    for (int i = 0; i < 50; ++i)
        crowd.UpdateCrowd(0.1f);
    for (size_t i = 0; i < members.size(); ++i)
    {
        const CrowdMember& m = crowd.GetMember(members[i]);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_TRUE(std::isfinite(m.position[axis])) << cases[i].name;
            EXPECT_TRUE(std::isfinite(m.velocity[axis])) << cases[i].name;
        }
        EXPECT_TRUE(std::isfinite(crowd.RemainingDistance(members[i]))) << cases[i].name;
    }
    EXPECT_LT(DistanceTo(members[0], 2, 2), 1e-4f) << "no speed, no move";
}
