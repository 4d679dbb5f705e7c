#include "Runtime/Animation/kinemot/HumanGoals.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/MuscleAxes.h"

#include <algorithm>

namespace kinemot
{
namespace
{
using namespace math;

constexpr float kDegreesToRadians = 0.017453292f;

// Entries of a goal's bone list (HumanGoalBone).
constexpr uint32_t kGoalUpper = 1;
constexpr uint32_t kGoalLower = 2;
constexpr uint32_t kGoalEnd = 3;

constexpr float4 kIdentityRotation{0.f, 0.f, 0.f, 1.f};

// normalize(u x v, u . v + |u| |v|): the shortest rotation carrying u onto v; zero when u and v
// are opposite or either is zero.
float4 AimArc(const float4& u, const float4& v)
{
    const float4 c = Cross3(u, v);
    return Normalize4(float4{c.x, c.y, c.z, Dot3(u, v) + Length3(u) * Length3(v)});
}

float4 Splat(float w)
{
    return {w, w, w, w};
}

float4 PostRotation(const Human& human, int32_t node)
{
    const int32_t axesId = human.m_Skeleton->m_Node[node].m_AxesId;
    return axesId < 0 ? kIdentityRotation : human.m_Skeleton->m_AxesArray[axesId].m_PostQ;
}

int32_t BoneNode(const Human& human, uint32_t bone)
{
    return human.m_HumanBoneIndex[bone];
}

// Turns the node's global rotation by the weighted aim and derives its local rotation, touching
// no other node.
void AimBone(const Human& human, SkeletonPose& local, SkeletonPose& global, int32_t node,
             const float4& eyePosition, const float4& eyeRotation, const float4& eyeAxis,
             const float4& target, float weight)
{
    const float4 delta = AimDelta(global.m_X[node], eyePosition, eyeRotation, eyeAxis, target, Splat(weight));
    global.m_X[node].q = Normalize4(QuatMul(delta, global.m_X[node].q));
    GlobalToLocalBranchRotations(*human.m_Skeleton, global, local, node, node);
}

// Between the two eyes of the reference pose, carried by the head's global transform; the head's
// position when an eye is missing.
float4 EyePoint(const Human& human, const SkeletonPose& global)
{
    const xform& head = global.m_X[BoneNode(human, bones::Head)];
    const int32_t left = BoneNode(human, bones::LeftEye);
    const int32_t right = BoneNode(human, bones::RightEye);
    if (left < 0 || right < 0)
        return head.t;
    const SkeletonPose& reference = *human.m_SkeletonPose;
    const float4 middle = (reference.m_X[left].t + reference.m_X[right].t) * 0.5f;
    return head.t + QuatRotate(head.q, head.s * middle);
}

float4 HeadEyeRotation(const Human& human, const SkeletonPose& global)
{
    const int32_t head = BoneNode(human, bones::Head);
    return ToAxesFrame(human, head, global.m_X[head].q);
}

// Pulls the target into the cone of half angle (1 - clampW) x 90 degrees around the head's look
// direction. The clamped rotation is left unnormalised, so a pulled target's distance changes.
float4 ClampLookAtTarget(const Human& human, const SkeletonPose& global, const float4& target, float clampW)
{
    const float4 eye = EyePoint(human, global);
    const float4 e = target - eye;
    const float4 l = QuatRotate(HeadEyeRotation(human, global), float4{0.f, -Length3(e), 0.f, 0.f});
    float4 u = AimArc(l, e);
    if (u.w < 0.f)
        u = u * -1.f;
    const float c = std::cos((1.f - clampW) * 180.f * kDegreesToRadians * 0.5f);
    if (c > u.w)
    {
        const float a = (c - u.w) / c;
        u = {(1.f - a) * u.x, (1.f - a) * u.y, (1.f - a) * u.z, c + (1.f - c) * a};
    }
    return eye + QuatRotate(u, l);
}
} // namespace

float4 ToAxesFrame(const Human& human, int32_t node, const float4& q)
{
    return Normalize4(QuatMul(q, PostRotation(human, node)));
}

float4 FromAxesFrame(const Human& human, int32_t node, const float4& q)
{
    return Normalize4(QuatMul(q, QuatConj(PostRotation(human, node))));
}

float4 AimDelta(const xform& boneX, const float4& eyePosition, const float4& eyeRotation,
                const float4& eyeAxis, const float4& target, const float4& weight)
{
    // The eye looks along -eyeAxis of its frame; its current look point is at the target's distance.
    const float distance = Length3(target - eyePosition);
    const float4 lookPoint = eyePosition - QuatRotate(eyeRotation, eyeAxis * distance);
    const float4 q = AimArc(lookPoint - boneX.t, target - boneX.t);
    // A target on the bone or straight behind it gives no defined turn: the bone stays.
    if (Dot4(q, q) == 0.f)
        return kIdentityRotation;
    const float w = weight.z;
    return Normalize4(float4{q.x * w, q.y * w, q.z * w, q.w});
}

void ShiftTwistToLowerBone(const Human& human, SkeletonPose& local, SkeletonPose& scratch, uint32_t lower,
                           uint32_t end)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = BoneNode(human, lower);
    const int32_t b = BoneNode(human, end);
    const Axes& axesA = skeleton.m_AxesArray[skeleton.m_Node[a].m_AxesId];
    const Axes& axesB = skeleton.m_AxesArray[skeleton.m_Node[b].m_AxesId];

    // The end bone's orientation relative to the lower bone's parent.
    scratch.m_X[skeleton.m_Node[a].m_ParentId].q = kIdentityRotation;
    LocalToGlobalBranchRotations(skeleton, local, scratch, b, a);
    const float4 oldLower = local.m_X[a].q;
    const float4 endOrientation = scratch.m_X[b].q;

    // Both bones at the rotation of the all-zero muscles.
    local.m_X[a].q = Normalize4(QuatMul(axesA.m_PreQ, QuatConj(axesA.m_PostQ)));
    local.m_X[b].q = Normalize4(QuatMul(axesB.m_PreQ, QuatConj(axesB.m_PostQ)));

    // The lower bone takes the whole turn, so the end bone at its zero rotation keeps its old
    // orientation; between is the product of the rotations of the nodes strictly between the two.
    float4 between = kIdentityRotation;
    for (int32_t n = skeleton.m_Node[b].m_ParentId; n != a; n = skeleton.m_Node[n].m_ParentId)
        between = QuatMul(local.m_X[n].q, between);
    local.m_X[a].q =
        Normalize4(QuatMul(QuatMul(endOrientation, QuatConj(local.m_X[b].q)), QuatConj(between)));

    // The lower bone points where it pointed before and keeps only the twist.
    AlignBoneAxis(skeleton, oldLower, local.m_X[a].q, a);

    // The end bone keeps its orientation under the new lower bone.
    LocalToGlobalBranchRotations(skeleton, local, scratch, b, a);
    scratch.m_X[b].q = endOrientation;
    GlobalToLocalBranchRotations(skeleton, scratch, local, b, b);
}

void SetEndBoneRotation(const Human& human, const float4& rotation, uint32_t goal, SkeletonPose& local,
                        SkeletonPose& global, SkeletonPose& scratch)
{
    const uint32_t endBone = HumanGoalBone(goal, kGoalEnd);
    const int32_t end = BoneNode(human, endBone);
    const int32_t parent = human.m_Skeleton->m_Node[end].m_ParentId;
    local.m_X[end].q = Normalize4(QuatMul(QuatConj(global.m_X[parent].q), rotation));
    ShiftTwistToLowerBone(human, local, scratch, HumanGoalBone(goal, kGoalLower), endBone);
}

void SolveHumanGoals(const Human& human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const auto clamp01 = [](float v) { return std::min(std::max(v, 0.f), 1.f); };
    const float clampW = clamp01(pose.m_LookAtWeight.x);
    const float bodyW = clamp01(pose.m_LookAtWeight.y);
    const float headW = clamp01(pose.m_LookAtWeight.z);
    const float eyesW = clamp01(pose.m_LookAtWeight.w);
    const int32_t spine = BoneNode(human, bones::Spine);
    const int32_t chest = BoneNode(human, bones::Chest);
    const int32_t neck = BoneNode(human, bones::Neck);
    const int32_t head = BoneNode(human, bones::Head);
    const float4 upAxis{0.f, 1.f, 0.f, 0.f};

    float4 target = pose.m_LookAtPosition;
    if (clampW > 0.f)
        target = ClampLookAtTarget(human, global, target, clampW);

    if (bodyW > 0.f)
    {
        // The body turns by the head's position, not the eye point.
        AimBone(human, local, global, spine, global.m_X[head].t, HeadEyeRotation(human, global), upAxis,
                target, chest >= 0 ? bodyW * 0.5f : bodyW);
        if (chest >= 0)
        {
            LocalToGlobalBranch(skeleton, local, global, head, spine);
            AimBone(human, local, global, chest, global.m_X[head].t, HeadEyeRotation(human, global), upAxis,
                    target, bodyW);
        }
    }

    if (headW > 0.f)
    {
        LocalToGlobalBranch(skeleton, local, global, head, spine);
        // The head's global transform is not refreshed after the neck turns.
        if (neck >= 0)
            AimBone(human, local, global, neck, EyePoint(human, global), HeadEyeRotation(human, global),
                    upAxis, target, headW * 0.5f);
        for (int i = 0; i < 3; ++i)
        {
            AimBone(human, local, global, head, EyePoint(human, global), HeadEyeRotation(human, global),
                    upAxis, target, headW * headW);
            LocalToGlobalBranch(skeleton, local, global, head, head);
        }
    }

    if (eyesW > 0.f)
    {
        for (uint32_t bone : {uint32_t(bones::LeftEye), uint32_t(bones::RightEye)})
        {
            const int32_t eye = BoneNode(human, bone);
            if (eye < 0)
                continue;
            LocalToGlobalBranch(skeleton, local, global, eye, spine);
            AimBone(human, local, global, eye, global.m_X[eye].t, ToAxesFrame(human, eye, global.m_X[eye].q),
                    float4{-1.f, 0.f, 0.f, 0.f}, target, eyesW);
        }
    }

    const int32_t hips = BoneNode(human, bones::Hips);
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
    {
        const HumanGoal& goal = pose.m_GoalArray[j];
        if (!(goal.m_WeightT > 0.f))
            continue;
        const float wT = std::min(goal.m_WeightT, 1.f);
        const int32_t upper = BoneNode(human, HumanGoalBone(j, kGoalUpper));
        const int32_t lower = BoneNode(human, HumanGoalBone(j, kGoalLower));
        const int32_t end = BoneNode(human, HumanGoalBone(j, kGoalEnd));
        LocalToGlobalBranch(skeleton, local, global, end, hips);
        const float4 endPosition = global.m_X[end].t;
        const float4 partWay = endPosition + (goal.m_X.t - endPosition) * wT;
        const float stretch = wT * (j < 2 ? human.m_LegStretch : human.m_ArmStretch);
        StretchLimb(skeleton, upper, lower, end, partWay, Splat(stretch), local, global);
        LocalToGlobalBranch(skeleton, local, global, end, upper);
        SolveTwoBoneLimb(skeleton, upper, lower, end, goal.m_X.t, local, global, Splat(wT));
    }

    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
    {
        const HumanGoal& goal = pose.m_GoalArray[j];
        if (!(goal.m_WeightR > 0.f))
            continue;
        const float wR = std::min(goal.m_WeightR, 1.f);
        const int32_t end = BoneNode(human, HumanGoalBone(j, kGoalEnd));
        LocalToGlobalBranch(skeleton, local, global, end, hips);
        float4 f = ToAxesFrame(human, end, global.m_X[end].q);
        const float4 g = Dot4(goal.m_X.q, f) < 0.f ? goal.m_X.q * -1.f : goal.m_X.q;
        f = Normalize4(f + (g - f) * wR);
        SetEndBoneRotation(human, FromAxesFrame(human, end, f), j, local, global, scratch);
    }
}
} // namespace kinemot
