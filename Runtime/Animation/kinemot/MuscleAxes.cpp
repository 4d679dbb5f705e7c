#include "Runtime/Animation/kinemot/MuscleAxes.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"

#include <cmath>

namespace kinemot
{
using math::operator+;
using math::operator-;
using math::operator*;

namespace
{
constexpr float kAxesHalfPi = 1.5707964f;
// Below this the cross product of two limb segments is taken as no bend axis at all.
constexpr float kLimbParallelEpsilon = 1e-12f;

const Axes* AxesOfNode(const Skeleton& skeleton, int32_t node)
{
    const int32_t id = skeleton.m_Node[node].m_AxesId;
    return id < 0 ? nullptr : &skeleton.m_AxesArray[id];
}

// Only the sign of an m_Sgn component counts; 0 counts as positive.
float AxesSign(float value)
{
    return value < 0.f ? -1.f : 1.f;
}

float MuscleToAngle(float muscle, float min, float max)
{
    if (muscle < 0.f)
        return min < 0.f ? -muscle * min : (min > 0.f ? muscle : 0.f);
    return max > 0.f ? muscle * max : (max < 0.f ? muscle : 0.f);
}

float AngleToMuscle(float angle, float min, float max)
{
    if (angle < 0.f)
        return min < 0.f ? -angle * math::Rcp(min) : (min > 0.f ? angle : 0.f);
    return max > 0.f ? angle * math::Rcp(max) : (max < 0.f ? angle : 0.f);
}

float4 AnglesToMuscles(const float4& angles, const Limit& limit)
{
    return {AngleToMuscle(angles.x, limit.m_Min.x, limit.m_Max.x),
            AngleToMuscle(angles.y, limit.m_Min.y, limit.m_Max.y),
            AngleToMuscle(angles.z, limit.m_Min.z, limit.m_Max.z), 0.f};
}

// Any unit vector perpendicular to the non-zero v: v crossed with the world axis it is least
// aligned with.
float4 LimbPerpendicular(const float4& v)
{
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    const float4 axis = ax <= ay && ax <= az ? float4{1.f, 0.f, 0.f, 0.f}
                        : ay <= az           ? float4{0.f, 1.f, 0.f, 0.f}
                                             : float4{0.f, 0.f, 1.f, 0.f};
    return math::Normalize4(math::Cross3(v, axis));
}

// The shortest rotation carrying direction from onto direction to. Opposite directions have no
// single shortest rotation; they get the half turn about an axis perpendicular to from, so the
// result is always a unit rotation (a zero direction gives the identity).
float4 ShortestArc(const float4& from, const float4& to)
{
    const float scale = math::Length3(from) * math::Length3(to);
    if (scale == 0.f)
        return {0.f, 0.f, 0.f, 1.f};
    const float4 axis = math::Cross3(from, to);
    const float4 arc{axis.x, axis.y, axis.z, math::Dot3(from, to) + scale};
    if (math::Dot4(arc, arc) <= kLimbParallelEpsilon * scale * scale)
        return LimbPerpendicular(from);
    return math::Normalize4(arc);
}

float4 RotationAboutX(float angle)
{
    return {std::sin(angle * 0.5f), 0.f, 0.f, std::cos(angle * 0.5f)};
}

float4 RotationAboutY(float angle)
{
    return {0.f, std::sin(angle * 0.5f), 0.f, std::cos(angle * 0.5f)};
}

float4 RotationAboutZ(float angle)
{
    return {0.f, 0.f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
}

// r of the axes frame from the three muscles, per the axes type.
float4 AxesRotation(const Axes& axes, const float4& muscles)
{
    const Limit& limit = axes.m_Limit;
    if (axes.m_Type == 3)
        return math::QuatMul(RotationAboutZ(muscles.z),
                             math::QuatMul(RotationAboutY(muscles.y), RotationAboutX(muscles.x)));

    const float ax = MuscleToAngle(muscles.x, limit.m_Min.x, limit.m_Max.x) * AxesSign(axes.m_Sgn.x);
    const float ay = MuscleToAngle(muscles.y, limit.m_Min.y, limit.m_Max.y) * AxesSign(axes.m_Sgn.y);
    const float az = MuscleToAngle(muscles.z, limit.m_Min.z, limit.m_Max.z) * AxesSign(axes.m_Sgn.z);
    const float tx = math::HalfAngleTangent(ax * 0.5f);
    const float ty = math::HalfAngleTangent(ay * 0.5f);
    const float tz = math::HalfAngleTangent(az * 0.5f);
    if (axes.m_Type == 1 || axes.m_Type == 2)
    {
        const float4 twist = math::Normalize4(float4{tx, 0.f, 0.f, 1.f});
        const float4 swing = math::Normalize4(float4{0.f, ty, tz, 1.f});
        return axes.m_Type == 1 ? math::QuatMul(swing, twist) : math::QuatMul(twist, swing);
    }
    return math::Normalize4(float4{tx, ty, tz, 1.f});
}

// Euler angles of r = Rz(az) Ry(ay) Rx(ax); at the poles az is 0 and ax takes the whole turn
// about the vertical.
float4 EulerAngles(const float4& r)
{
    const float x = r.x, y = r.y, z = r.z, w = r.w;
    const float d = x * z - y * w;
    if (d >= 0.499999f || d <= -0.499999f)
    {
        // r = Ry(-+pi/2) Rx(ax): these two terms are sin ax and cos ax, unchanged by the sign of r.
        const float ax = std::atan2(2.f * (w * x - y * z), w * w - x * x + y * y - z * z);
        return {ax, d > 0.f ? -kAxesHalfPi : kAxesHalfPi, 0.f, 0.f};
    }
    return {std::atan2(2.f * (w * x + y * z), 1.f - 2.f * (x * x + y * y)), -std::asin(2.f * d),
            std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (y * y + z * z)), 0.f};
}

float4 AxesMuscles(const Axes& axes, const float4& r)
{
    if (axes.m_Type == 3)
        return AnglesToMuscles(EulerAngles(r), axes.m_Limit);

    const float inverseW = math::SafeRcp(r.w);
    const float4 T{r.x * inverseW, r.y * inverseW, r.z * inverseW, 0.f};
    float4 t = T;
    if (axes.m_Type == 1 || axes.m_Type == 2)
    {
        // Undo the product of the twist and the swing, written in half-tangents.
        const float side = axes.m_Type == 1 ? 1.f : -1.f;
        const float inverse = math::Rcp(1.f + T.x * T.x);
        t.y = (T.y - side * T.x * T.z) * inverse;
        t.z = (T.z + side * T.x * T.y) * inverse;
    }
    const float4 angles{2.f * std::atan(t.x * AxesSign(axes.m_Sgn.x)),
                        2.f * std::atan(t.y * AxesSign(axes.m_Sgn.y)),
                        2.f * std::atan(t.z * AxesSign(axes.m_Sgn.z)), 0.f};
    return AnglesToMuscles(angles, axes.m_Limit);
}

// The bone's axis in the space of rotation: the axes frame's X axis turned by rotation * m_PostQ.
float4 BoneAxis(const Axes& axes, const float4& rotation)
{
    return math::QuatRotate(math::QuatMul(rotation, axes.m_PostQ), float4{1.f, 0.f, 0.f, 0.f});
}

// The axis the middle joint bends about when its segments are in line: the z axis of its axes
// frame (the axis its bending muscle turns about), in root space and made perpendicular to the
// limb; without axes, or with that axis along the limb, any axis perpendicular to the limb.
float4 FallbackBendAxis(const Skeleton& skeleton, const SkeletonPose& global, int32_t middle,
                        const float4& limb)
{
    if (const Axes* axes = AxesOfNode(skeleton, middle))
    {
        const int32_t parent = skeleton.m_Node[middle].m_ParentId;
        const float4 frame = parent < 0 ? axes->m_PreQ : math::QuatMul(global.m_X[parent].q, axes->m_PreQ);
        const float4 axis = math::QuatRotate(frame, float4{0.f, 0.f, 1.f, 0.f});
        const float along = math::Dot3(axis, limb) * math::SafeRcp(math::Dot3(limb, limb));
        const float4 across = axis - limb * along;
        if (math::Dot3(across, across) > 1e-8f)
            return math::Normalize4(float4{across.x, across.y, across.z, 0.f});
    }
    return LimbPerpendicular(limb);
}
} // namespace

void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node)
{
    const Axes* axes = AxesOfNode(skeleton, node);
    float4& q = pose.m_X[node].q;
    if (!axes)
    {
        q = math::Normalize4(float4{muscles.x, muscles.y, muscles.z, 1.f});
        return;
    }
    const float4 r = AxesRotation(*axes, muscles);
    q = math::Normalize4(math::QuatMul(math::QuatMul(axes->m_PreQ, r), math::QuatConj(axes->m_PostQ)));
}

float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const Axes* axes = AxesOfNode(skeleton, node);
    const float4& q = pose.m_X[node].q;
    if (!axes)
    {
        const float inverseW = math::SafeRcp(q.w);
        return {q.x * inverseW, q.y * inverseW, q.z * inverseW, 0.f};
    }
    const float4 r =
        math::Normalize4(math::QuatMul(math::QuatMul(math::QuatConj(axes->m_PreQ), q), axes->m_PostQ));
    return AxesMuscles(*axes, r);
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = AxesOfNode(skeleton, node);
    if (!axes)
        return;
    const float4 turn = ShortestArc(BoneAxis(*axes, rotation), BoneAxis(*axes, reference));
    rotation = math::Normalize4(math::QuatMul(turn, rotation));
}

void StretchLimb(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4& goal,
                 const float4& fraction, SkeletonPose& local, const SkeletonPose& global)
{
    const float4 a = global.m_X[top].t;
    const float4 b = global.m_X[middle].t;
    const float4 c = global.m_X[end].t;
    const float length = math::Length3(b - a) + math::Length3(c - b);
    const float reach = math::Length3(goal - a) * math::Rcp(length);
    const float h = fraction.x;
    if (!(reach > 1.f - h))
        return;
    float t = (reach - (1.f - h)) * math::Rcp(2.f * h);
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    const float k = 1.f + h * t * t;
    for (const int32_t node : {middle, end})
    {
        float4& translation = local.m_X[node].t;
        translation = {translation.x * k, translation.y * k, translation.z * k, translation.w};
    }
}

void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                      SkeletonPose& local, SkeletonPose& global, const float4& weight)
{
    const float w = weight.x;
    const float4 keptTop = local.m_X[top].q;
    const float4 keptMiddle = local.m_X[middle].q;

    // The bend starts from the middle joint's twist and nine tenths of its bend, its side swing
    // dropped.
    const float4 muscles = RotationToMuscles(skeleton, local, middle);
    MusclesToRotation(skeleton, local, float4{muscles.x, 0.f, 0.9f * muscles.z, 0.f}, middle);
    LocalToGlobalBranch(skeleton, local, global, end, middle);

    const float4 pA = global.m_X[top].t;
    const float4 pB = global.m_X[middle].t;
    const float4 pC = global.m_X[end].t;
    const float o = math::Length3(pB - pA);
    const float u = math::Length3(pC - pB);
    const float c = math::Length3(pC - pA);
    const float e = math::Length3(goal - pA);
    const auto jointAngle = [o, u](float across)
    {
        float cosine = (o * o + u * u - across * across) * math::Rcp(2.f * o * u);
        cosine = cosine < -1.f ? -1.f : (cosine > 1.f ? 1.f : cosine);
        return std::acos(cosine);
    };
    // A segment of length 0 has no joint angle to change.
    const float bend = o == 0.f || u == 0.f ? 0.f : jointAngle(c) - jointAngle(e);

    float4 axis = math::Cross3(pB - pA, pC - pB);
    if (math::Dot3(axis, axis) <=
        kLimbParallelEpsilon * math::Dot3(pB - pA, pB - pA) * math::Dot3(pC - pB, pC - pB))
        axis = FallbackBendAxis(skeleton, global, middle, pC - pA);
    else
        axis = math::Normalize4(axis);
    const float s = std::sin(bend * 0.5f);
    const float4 turn{axis.x * s, axis.y * s, axis.z * s, std::cos(bend * 0.5f)};
    global.m_X[middle].q = math::Normalize4(math::QuatMul(turn, global.m_X[middle].q));

    GlobalToLocalBranch(skeleton, global, local, middle, middle);
    local.m_X[middle].q = math::QuatLerp(keptMiddle, local.m_X[middle].q, w);
    LocalToGlobalBranch(skeleton, local, global, end, middle);

    const float4 aim = ShortestArc(global.m_X[end].t - pA, goal - pA);
    global.m_X[top].q = math::Normalize4(math::QuatMul(aim, global.m_X[top].q));
    GlobalToLocalBranch(skeleton, global, local, top, top);
    const float keep = (1.f - w) * (1.f - w) * (1.f - w) * (1.f - w);
    local.m_X[top].q = math::QuatLerp(local.m_X[top].q, keptTop, keep);
}
} // namespace kinemot
