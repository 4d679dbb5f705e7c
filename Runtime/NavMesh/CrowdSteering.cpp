#include "Runtime/NavMesh/CrowdSteering.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

using namespace NavGeometry;

namespace
{
// Neighbours further than this in time are not listed (seconds).
constexpr float kSteerMaxContactTime = 2.0f;
// Cylinders closer than this gap touch.
constexpr float kSteerTouchGap = 1e-5f;
constexpr float kSteerTwoPi = 6.28318530718f;

float SteerLength2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

float SteerCross2D(float ax, float az, float bx, float bz)
{
    return ax * bz - az * bx;
}
} // namespace

float SeparationWeight(int32_t own, int32_t other)
{
    return other == own ? 1.0f : other > own ? 2.0f : 0.0f;
}

float AvoidanceWeight(int32_t own, int32_t other)
{
    return other == own ? 0.5f : other > own ? 1.0f : 0.0f;
}

bool NeighbourContactTime(const float* position, const float* velocity, float radius, float height,
                          const float* otherPosition, const float* otherVelocity, float otherRadius,
                          float otherHeight, float* outTime)
{
    if (position[1] + height < otherPosition[1] || otherPosition[1] + otherHeight < position[1])
        return false;
    const float dx = otherPosition[0] - position[0], dz = otherPosition[2] - position[2];
    const float distance = SteerLength2D(dx, dz);
    const float gap = distance - otherRadius - radius;
    if (gap <= kSteerTouchGap)
    {
        *outTime = 0.0f;
        return true;
    }
    const float closing = (velocity[0] - otherVelocity[0]) * dx + (velocity[2] - otherVelocity[2]) * dz;
    const float time = distance * gap / closing;
    if (!(time >= 0.0f && time <= kSteerMaxContactTime))
        return false;
    *outTime = time;
    return true;
}

void WallBoundary::ResetBoundary()
{
    m_Centre[0] = m_Centre[1] = m_Centre[2] = kNavFloatMax;
    m_Count = 0;
}

void WallBoundary::InsertSegment(const float* segment, float distanceSqr)
{
    int at = m_Count;
    if (m_Count > 0 && distanceSqr < m_Segments[m_Count - 1].distanceSqr)
    {
        at = 0;
        while (m_Segments[at].distanceSqr < distanceSqr)
            ++at;
        for (int k = std::min<int>(m_Count, kMaxSegments - 1); k > at; --k)
            m_Segments[k] = m_Segments[k - 1];
    }
    else if (m_Count >= kMaxSegments)
    {
        return;
    }
    Segment& out = m_Segments[at];
    Copy(out.start, segment);
    Copy(out.end, segment + 3);
    out.distanceSqr = distanceSqr;
    m_Count = std::min<int>(m_Count + 1, kMaxSegments);
}

void WallBoundary::UpdateBoundary(dtPolyHandle polygon, const float* position, float range,
                                  dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (polygon == 0)
    {
        ResetBoundary();
        return;
    }
    Copy(m_Centre, position);
    dtPolyHandle polys[kMaxPolys];
    int polyCount = 0;
    query.collectLocalNeighbourhood(polygon, position, range, filter, polys, nullptr, &polyCount, kMaxPolys);
    m_Count = 0;
    const float rangeSqr = range * range;
    for (int i = 0; i < polyCount; ++i)
    {
        float segments[kMaxPolySegments * 6];
        dtPolyHandle beyond[kMaxPolySegments];
        int segmentCount = 0;
        query.polyWallSegments(polys[i], filter, segments, beyond, &segmentCount, kMaxPolySegments);
        for (int k = 0; k < segmentCount; ++k)
        {
            if (beyond[k] != 0 && query.passesFilter(beyond[k], filter))
                continue;
            const float* segment = &segments[k * 6];
            const float distanceSqr = distanceToSegment2D(position, segment, segment + 3, nullptr);
            if (distanceSqr <= rangeSqr)
                InsertSegment(segment, distanceSqr);
        }
    }
}

void VelocitySampler::ResetSampler()
{
    m_CircleCount = 0;
    m_SegmentCount = 0;
}

void VelocitySampler::AddCircle(const float* position, float radius, const float* velocity,
                                const float* desiredVelocity, float weight)
{
    if (m_CircleCount >= kMaxCircles)
        return;
    Circle& circle = m_Circles[m_CircleCount++];
    Copy(circle.position, position);
    Copy(circle.velocity, velocity);
    Copy(circle.desiredVelocity, desiredVelocity);
    circle.radius = radius;
    circle.weight = weight;
}

void VelocitySampler::AddSegment(const float* start, const float* end)
{
    if (m_SegmentCount >= kMaxSegments)
        return;
    Segment& segment = m_Segments[m_SegmentCount++];
    Copy(segment.start, start);
    Copy(segment.end, end);
    segment.touching = 0;
}

void VelocitySampler::Prepare(const float* position, float maxSpeed, const float* desiredVelocity,
                              const AvoidancePreset& preset)
{
    for (int i = 0; i < m_CircleCount; ++i)
    {
        Circle& circle = m_Circles[i];
        float* dp = circle.dp;
        dp[0] = circle.position[0] - position[0];
        dp[1] = circle.position[1] - position[1];
        dp[2] = circle.position[2] - position[2];
        if (dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2] < 1e-5f)
            dp[0] = 1.0f;
        const float length = std::sqrt(dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2]);
        if (length > 0.0f)
        {
            dp[0] /= length;
            dp[1] /= length;
            dp[2] /= length;
        }
        const float dvx = circle.desiredVelocity[0] - desiredVelocity[0];
        const float dvz = circle.desiredVelocity[2] - desiredVelocity[2];
        const bool left = dp[2] * dvx - dp[0] * dvz < 0.01f;
        circle.np[0] = left ? -dp[2] : dp[2];
        circle.np[1] = 0.0f;
        circle.np[2] = left ? dp[0] : -dp[0];
    }
    // A wall within 0.01 of the position is touched.
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        Segment& segment = m_Segments[i];
        segment.touching = distanceToSegment2D(position, segment.start, segment.end, nullptr) < 1e-4f ? 1 : 0;
    }
    m_Preset = preset;
    m_InvHorizonTime = 1.0f / preset.horizonTime;
    m_InvMaxSpeed = 1.0f / maxSpeed;
}

float VelocitySampler::Penalty(const float* candidate, const float* position, float radius,
                               const float* velocity, const float* desiredVelocity) const
{
    const float cx = candidate[0], cz = candidate[2];
    float circleTime = m_Preset.horizonTime;
    float side = 0.0f;
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const Circle& circle = m_Circles[i];
        const float ax = cx - (velocity[0] + circle.weight * (circle.velocity[0] - velocity[0]));
        const float az = cz - (velocity[2] + circle.weight * (circle.velocity[2] - velocity[2]));
        const float front = (circle.dp[0] * ax + circle.dp[2] * az) * 0.5f + 0.5f;
        const float aside = (circle.np[0] * ax + circle.np[2] * az) * 2.0f;
        side += std::clamp(std::min(front, aside), 0.0f, 1.0f);

        const float a = ax * ax + az * az;
        if (a < 1e-4f)
            continue;
        const float dx = circle.position[0] - position[0], dz = circle.position[2] - position[2];
        const float rr = circle.radius + radius;
        const float b = dx * ax + dz * az;
        const float disc = b * b - a * (dx * dx + dz * dz - rr * rr);
        if (disc < 0.0f)
            continue;
        const float root = std::sqrt(disc);
        float t = (b - root) / a;
        // Already overlapping: leaving counts as half the time to get out.
        if (t < 0.0f && (b + root) / a > 0.0f)
            t = -0.5f * t;
        if (t >= 0.0f && t < circleTime)
            circleTime = t;
    }
    if (m_CircleCount > 0)
        side /= static_cast<float>(m_CircleCount);

    float wallTime = m_Preset.horizonTime;
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        const Segment& segment = m_Segments[i];
        const float ux = segment.end[0] - segment.start[0], uz = segment.end[2] - segment.start[2];
        if (segment.touching != 0)
        {
            if (uz * cx - ux * cz > 0.0f)
                continue;
            wallTime = 0.0f;
            break;
        }
        const float den = ux * cz - uz * cx;
        if (std::fabs(den) < 1e-6f)
            continue;
        const float wx = position[0] - segment.start[0], wz = position[2] - segment.start[2];
        const float t = SteerCross2D(wx, wz, ux, uz) / den;
        const float s = SteerCross2D(wx, wz, cx, cz) / den;
        if (t >= 0.0f && s >= 0.0f && s <= 1.0f)
            wallTime = std::min(wallTime, t);
    }

    const float impactTime = std::min(2.0f * wallTime, circleTime);
    return m_Preset.desiredVelocityWeight * SteerLength2D(cx - desiredVelocity[0], cz - desiredVelocity[2]) *
               m_InvMaxSpeed +
           m_Preset.currentVelocityWeight * SteerLength2D(cx - velocity[0], cz - velocity[2]) *
               m_InvMaxSpeed +
           m_Preset.sideWeight * side + m_Preset.impactWeight / (impactTime * m_InvHorizonTime + 0.1f);
}

int VelocitySampler::SampleAdaptive(const float* position, float radius, float maxSpeed,
                                    const float* velocity, const float* desiredVelocity,
                                    const AvoidancePreset& preset, float* outVelocity)
{
    if (m_CircleCount == 0 && m_SegmentCount == 0)
    {
        Copy(outVelocity, desiredVelocity);
        return 0;
    }
    outVelocity[0] = outVelocity[1] = outVelocity[2] = 0.0f;
    if (maxSpeed < 1e-5f)
        return 0;
    Prepare(position, maxSpeed, desiredVelocity, preset);

    const int divisions = std::clamp<int>(preset.divisions, 1, kMaxDivisions);
    const int rings = std::clamp<int>(preset.rings, 1, kMaxRings);
    const int depth = preset.depth;
    float pattern[kMaxPatternPoints * 2] = {0.0f, 0.0f};
    int points = 1;
    const float step = kSteerTwoPi / static_cast<float>(divisions);
    const float heading = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    for (int j = 0; j < rings; ++j)
    {
        const float ringRadius = static_cast<float>(rings - j) / static_cast<float>(rings);
        const float start = heading + ((j & 1) != 0 ? 0.5f : 0.0f) * step;
        for (int i = 0; i < divisions; ++i)
        {
            const float angle = start + static_cast<float>(i) * step;
            pattern[points * 2] = ringRadius * std::cos(angle);
            pattern[points * 2 + 1] = ringRadius * std::sin(angle);
            ++points;
        }
    }

    float centre[3] = {desiredVelocity[0] * preset.velocityBias, 0.0f,
                       desiredVelocity[2] * preset.velocityBias};
    float spread = maxSpeed * (1.0f - preset.velocityBias);
    const float limitSqr = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int samples = 0;
    for (int pass = 0; pass < depth; ++pass)
    {
        float best[3] = {0.0f, 0.0f, 0.0f};
        float bestPenalty = kNavFloatMax;
        for (int i = 0; i < points; ++i)
        {
            const float candidate[3] = {centre[0] + spread * pattern[i * 2], 0.0f,
                                        centre[2] + spread * pattern[i * 2 + 1]};
            if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limitSqr)
                continue;
            const float penalty = Penalty(candidate, position, radius, velocity, desiredVelocity);
            ++samples;
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                Copy(best, candidate);
            }
        }
        Copy(centre, best);
        spread *= 0.5f;
    }
    outVelocity[0] = centre[0];
    outVelocity[2] = centre[2];
    return samples;
}
