// Local steering: contact times and priority weights, the wall boundary, and velocity sampling
// against circles and walls.

#include "NavMeshTestSupport.h"
#include "Runtime/NavMesh/CrowdSteering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NavTest;

TEST(CrowdSteering, ContactTimesAndWeights)
{
    struct Case
    {
        const char* name;
        float otherPosition[3], otherVelocity[3], velocity[3];
        bool listed;
        float time;
    };
    // Both cylinders have radius 0.5 and height 2; the member stands at the origin.
    const Case cases[] = {
        {"head-on", {4, 0, 0}, {-1, 0, 0}, {1, 0, 0}, true, 1.5f},
        {"touching while still", {0.9f, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, 0.0f},
        {"moving apart", {4, 0, 0}, {1, 0, 0}, {-1, 0, 0}, false, 0.0f},
        {"both still", {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, 0.0f},
        {"too far ahead in time", {20, 0, 0}, {-1, 0, 0}, {1, 0, 0}, false, 0.0f},
        {"above", {0.5f, 2.5f, 0}, {0, 0, 0}, {0, 0, 0}, false, 0.0f},
    };
    const float origin[3] = {0, 0, 0};
    for (const Case& c : cases)
    {
        float time = -1.0f;
        EXPECT_EQ(NeighbourContactTime(origin, c.velocity, 0.5f, 2.0f, c.otherPosition, c.otherVelocity, 0.5f,
                                       2.0f, &time),
                  c.listed)
            << c.name;
        if (c.listed)
            EXPECT_FLOAT_EQ(time, c.time) << c.name;
    }
    EXPECT_EQ(SeparationWeight(50, 50), 1.0f);
    EXPECT_EQ(SeparationWeight(50, 60), 2.0f);
    EXPECT_EQ(SeparationWeight(50, 40), 0.0f);
    EXPECT_EQ(AvoidanceWeight(50, 50), 0.5f);
    EXPECT_EQ(AvoidanceWeight(50, 60), 1.0f);
    EXPECT_EQ(AvoidanceWeight(50, 40), 0.0f);
}

TEST(CrowdSteering, BoundaryKeepsTheNearestEight)
{
    WallBoundary boundary;
    EXPECT_EQ(boundary.Centre()[0], kNavFloatMax);
    const float distances[] = {5, 3, 9, 1, 7, 2, 8, 6, 4, 0.5f, 10};
    for (float d : distances)
    {
        const float segment[6] = {d, 0, 0, d, 0, 1};
        boundary.InsertSegment(segment, d);
    }
    std::vector<float> kept;
    for (int i = 0; i < boundary.SegmentCount(); ++i)
    {
        EXPECT_EQ(boundary.SegmentAt(i).start[0], boundary.SegmentAt(i).distanceSqr);
        kept.push_back(boundary.SegmentAt(i).distanceSqr);
    }
    EXPECT_EQ(kept, (std::vector<float>{0.5f, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(CrowdSteering, BoundaryCollectsWallsInRange)
{
    // One tile of 2x2 quads over x, z 0..10.
    dtNavMesh mesh;
    ASSERT_EQ(mesh.configure(MakeSetup(), 1), kNavSuccess);
    ASSERT_EQ(InsertCopy(mesh, GridTile(0, 0, 2)), kNavSuccess);
    auto query = MakeQuery(mesh);
    dtQueryFilter filter;
    WallBoundary boundary;
    const float position[3] = {1, 0, 5};
    boundary.UpdateBoundary(PolyAt(*query, 1, 4), position, 3.0f, *query, filter);
    EXPECT_EQ(boundary.Centre()[0], 1.0f);
    // Only the west border lies within 3: the two quads' west edges, each 1 away.
    ASSERT_EQ(boundary.SegmentCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const WallBoundary::Segment& segment = boundary.SegmentAt(i);
        EXPECT_EQ(segment.start[0], 0.0f);
        EXPECT_EQ(segment.end[0], 0.0f);
        EXPECT_FLOAT_EQ(segment.distanceSqr, 1.0f);
    }
    boundary.UpdateBoundary(0, position, 3.0f, *query, filter);
    EXPECT_EQ(boundary.SegmentCount(), 0);
    EXPECT_EQ(boundary.Centre()[0], kNavFloatMax);
}

TEST(CrowdSteering, SamplingAgainstCirclesAndWalls)
{
    VelocitySampler sampler;
    AvoidancePreset preset;
    const float origin[3] = {0, 0, 0}, still[3] = {0, 0, 0};
    float planned[3];

    // Nothing near: the desired velocity as it is, even beyond the maximum speed.
    const float fast[3] = {7, 0.5f, 0};
    sampler.ResetSampler();
    EXPECT_EQ(sampler.SampleAdaptive(origin, 0.5f, 2.0f, still, fast, preset, planned), 0);
    EXPECT_EQ(planned[0], 7.0f);
    EXPECT_EQ(planned[1], 0.5f);

    // A still neighbour straight ahead: the plan no longer runs into it as soon.
    const float ahead[3] = {2, 0, 0}, desired[3] = {2, 0, 0};
    sampler.AddCircle(ahead, 0.5f, still, still, 1.0f);
    EXPECT_EQ(sampler.SampleAdaptive(origin, 0.5f, 0.0f, still, desired, preset, planned), 0);
    EXPECT_EQ(planned[0], 0.0f);
    const int samples = sampler.SampleAdaptive(origin, 0.5f, 2.0f, still, desired, preset, planned);
    EXPECT_GT(samples, 0);
    EXPECT_LE(samples, 3 * 22);
    EXPECT_EQ(planned[1], 0.0f);
    // Time until the sweep of radius 1 meets the circle centre, +inf when it never does.
    auto contact = [&](const float* v)
    {
        const float a = v[0] * v[0] + v[2] * v[2];
        const float b = ahead[0] * v[0] + ahead[2] * v[2];
        const float disc = b * b - a * (ahead[0] * ahead[0] + ahead[2] * ahead[2] - 1.0f);
        return disc < 0.0f || a == 0.0f ? INFINITY : (b - std::sqrt(disc)) / a;
    };
    EXPECT_GT(contact(planned), contact(desired));

    // Touching a wall along x: heading +z runs into it, so the plan turns away from it.
    sampler.ResetSampler();
    const float wallStart[3] = {-5, 0, 0}, wallEnd[3] = {5, 0, 0}, intoWall[3] = {0, 0, 1};
    sampler.AddSegment(wallStart, wallEnd);
    // Without bias towards the desired velocity the first pass samples every direction.
    AvoidancePreset unbiased;
    unbiased.velocityBias = 0.0f;
    sampler.SampleAdaptive(origin, 0.5f, 1.0f, still, intoWall, unbiased, planned);
    EXPECT_LT(planned[2], 0.0f);

    // More than eight circles are ignored.
    for (int i = 0; i < 10; ++i)
        sampler.AddCircle(ahead, 0.5f, still, still, 1.0f);
    EXPECT_EQ(sampler.CircleCount(), VelocitySampler::kMaxCircles);
}
