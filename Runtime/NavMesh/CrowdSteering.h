#pragma once

// Local steering of crowd members: the walls near a member, the time until it meets a neighbour, the
// priority weights, and the sampling of candidate velocities against nearby circles and walls.

#include "Runtime/NavMesh/NavMeshQuery.h"

#include <cstdint>

// How a member samples velocities; five of these are shared by the crowd.
struct AvoidancePreset
{
    float velocityBias = 0.7f;
    float desiredVelocityWeight = 0.2f;
    float currentVelocityWeight = 0.1f;
    float sideWeight = 0.8f;
    float impactWeight = 1.0f;
    float reserved = 0.0f;
    float horizonTime = 2.0f; // seconds
    uint8_t reservedByte = 0;
    uint8_t divisions = 7;
    uint8_t rings = 3;
    uint8_t depth = 3;
};

// Weights against a neighbour of priority `other`, for a member of priority `own`: more from a more
// important neighbour, none from a less important one.
float SeparationWeight(int32_t own, int32_t other);
float AvoidanceWeight(int32_t own, int32_t other);

// Seconds until two cylinders at their velocities touch: 0 when they already touch; false when their
// vertical spans do not overlap, or contact is not within 0 to 2 seconds (moving apart).
[[nodiscard]] bool NeighbourContactTime(const float* position, const float* velocity, float radius,
                                        float height, const float* otherPosition, const float* otherVelocity,
                                        float otherRadius, float otherHeight, float* outTime);

// The walls near a member, nearest first.
class WallBoundary
{
public:
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxPolys = 16;
    static constexpr int kMaxPolySegments = 18;

    struct Segment
    {
        float start[3];
        float end[3];
        float distanceSqr; // horizontal, from the centre
    };

    WallBoundary() { ResetBoundary(); }
    void ResetBoundary();
    // Collects the walls within `range` of `position` around `polygon`; resets for polygon 0.
    void UpdateBoundary(dtPolyHandle polygon, const float* position, float range, dtNavMeshQuery& query,
                        const dtQueryFilter& filter);
    // segment: start then end point.
    void InsertSegment(const float* segment, float distanceSqr);

    const float* Centre() const { return m_Centre; }
    int SegmentCount() const { return m_Count; }
    const Segment& SegmentAt(int index) const { return m_Segments[index]; }

private:
    float m_Centre[3];
    Segment m_Segments[kMaxSegments];
    int32_t m_Count = 0;
};

// Scores candidate velocities against circles (neighbours) and wall segments and keeps the best.
class VelocitySampler
{
public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxDivisions = 32;
    static constexpr int kMaxRings = 4;
    static constexpr int kMaxPatternPoints = 1 + kMaxRings * kMaxDivisions;

    void ResetSampler();
    // Beyond eight circles or segments, more are ignored.
    void AddCircle(const float* position, float radius, const float* velocity, const float* desiredVelocity,
                   float weight);
    void AddSegment(const float* start, const float* end);
    // The planned velocity in outVelocity; answers the number of candidates scored.
    int SampleAdaptive(const float* position, float radius, float maxSpeed, const float* velocity,
                       const float* desiredVelocity, const AvoidancePreset& preset, float* outVelocity);

    int CircleCount() const { return m_CircleCount; }
    int SegmentCount() const { return m_SegmentCount; }

private:
    struct Circle
    {
        float position[3];
        float velocity[3];
        float radius;
        float weight;
        float desiredVelocity[3];
        float dp[3]; // direction towards the circle
        float np[3]; // the side to pass it on
    };
    struct Segment
    {
        float start[3];
        float end[3];
        uint8_t touching;
    };

    void Prepare(const float* position, float maxSpeed, const float* desiredVelocity,
                 const AvoidancePreset& preset);
    float Penalty(const float* candidate, const float* position, float radius, const float* velocity,
                  const float* desiredVelocity) const;

    AvoidancePreset m_Preset;
    float m_InvHorizonTime = 0.0f;
    float m_InvMaxSpeed = 0.0f;
    Circle m_Circles[kMaxCircles];
    Segment m_Segments[kMaxSegments];
    int32_t m_CircleCount = 0;
    int32_t m_SegmentCount = 0;
};
