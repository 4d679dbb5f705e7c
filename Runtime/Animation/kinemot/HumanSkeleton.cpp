#include "Runtime/Animation/kinemot/HumanSkeleton.h"

#include "Runtime/Animation/kinemot/HandPoses.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/HumanPoses.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/MuscleAxes.h"

namespace kinemot
{
namespace
{
using namespace math;

// The stored factors of the mass-point table, bit for bit (0x3eaaaaab, 0x3dcccccd, 0x3ee66666).
constexpr float kThird = 0.33333334f;
constexpr float kTenth = 0.1f;
constexpr float kArmShareOfSpine = 0.45f;

bool BoneMapped(const Human& human, uint32_t bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

float4 BonePosition(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    return global.m_X[human.m_HumanBoneIndex[bone]].t;
}

float4 WithoutW(const float4& v)
{
    return {v.x, v.y, v.z, 0.f};
}

// Translation scaled by the human scale, rotation and scale kept, then carried by the avatar root.
xform ToAvatarSpace(const xform& avatarRoot, const xform& x, float scale)
{
    xform scaled = x;
    scaled.t = x.t * scale;
    return XformMul(avatarRoot, scaled);
}

void FoldAndApplyMuscles(const Human& human, HumanPose& pose, SkeletonPose& local)
{
    FoldMissingHumanBones(human, pose);
    ApplyHumanMuscles(human, pose, local);
}
} // namespace

void ApplyHumanBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, uint32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    float muscles[3];
    for (uint32_t component = 0; component < 3; ++component)
    {
        const int32_t muscle = HumanBoneMuscle(bone, component);
        muscles[component] = muscle < 0 ? 0.f : pose.m_DoFArray[uint32_t(muscle)];
    }
    MusclesToRotation(*human.m_Skeleton, local, float4{muscles[0], muscles[1], muscles[2], 0.f}, node);
}

void ApplyHumanMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    // The hips carry no muscles: the body frame places them.
    for (uint32_t bone = 1; bone < kHumanBoneCount; ++bone)
        ApplyHumanBoneMuscles(human, pose, local, bone);
    if (human.m_HasLeftHand)
        ApplyFingerMuscles(*human.m_LeftHand, *human.m_Skeleton, local, pose.m_LeftHandPose);
    if (human.m_HasRightHand)
        ApplyFingerMuscles(*human.m_RightHand, *human.m_Skeleton, local, pose.m_RightHandPose);
}

float4 HumanSegmentMassPoint(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    const auto P = [&](uint32_t b) { return BonePosition(human, global, b); };
    switch (bone)
    {
    case bones::Hips:
        return (P(bones::LeftUpperLeg) + P(bones::RightUpperLeg) + P(bones::Spine)) * kThird;
    case bones::LeftUpperLeg:
        return (P(bones::LeftUpperLeg) + P(bones::LeftLowerLeg)) * 0.5f;
    case bones::RightUpperLeg:
        return (P(bones::RightUpperLeg) + P(bones::RightLowerLeg)) * 0.5f;
    case bones::LeftLowerLeg:
        return (P(bones::LeftLowerLeg) + P(bones::LeftFoot)) * 0.5f;
    case bones::RightLowerLeg:
        return (P(bones::RightLowerLeg) + P(bones::RightFoot)) * 0.5f;
    case bones::Spine:
        if (BoneMapped(human, bones::Chest))
            return (P(bones::Spine) + P(bones::Chest)) * 0.5f;
        return P(bones::Spine) * kTenth +
               (P(bones::LeftUpperArm) + P(bones::RightUpperArm)) * kArmShareOfSpine;
    case bones::Chest:
        if (BoneMapped(human, bones::Neck) && BoneMapped(human, bones::LeftShoulder) &&
            BoneMapped(human, bones::RightShoulder))
            return (P(bones::Chest) + P(bones::Neck) + P(bones::LeftShoulder) + P(bones::RightShoulder)) *
                   0.25f;
        return (P(bones::Chest) + P(bones::LeftUpperArm) + P(bones::RightUpperArm)) * kThird;
    case bones::Neck:
        return (P(bones::Neck) + P(bones::Head)) * 0.5f;
    case bones::LeftShoulder:
        return (P(bones::LeftShoulder) + P(bones::LeftUpperArm)) * 0.5f;
    case bones::RightShoulder:
        return (P(bones::RightShoulder) + P(bones::RightUpperArm)) * 0.5f;
    case bones::LeftUpperArm:
        return (P(bones::LeftUpperArm) + P(bones::LeftLowerArm)) * 0.5f;
    case bones::RightUpperArm:
        return (P(bones::RightUpperArm) + P(bones::RightLowerArm)) * 0.5f;
    // The left lower arm's point lies between the upper arm and the hand, unlike the right one's;
    // stored centres of mass and root motion were computed this way.
    case bones::LeftLowerArm:
        return (P(bones::LeftUpperArm) + P(bones::LeftHand)) * 0.5f;
    case bones::RightLowerArm:
        return (P(bones::RightLowerArm) + P(bones::RightHand)) * 0.5f;
    default:
        return P(bone);
    }
}

float4 HumanCenterOfMass(const Human& human, const SkeletonPose& global)
{
    float4 sum{0.f, 0.f, 0.f, 0.f};
    float massSum = 0.f;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!BoneMapped(human, bone))
            continue;
        sum = sum + HumanSegmentMassPoint(human, global, bone) * human.m_HumanBoneMass[bone];
        massSum += human.m_HumanBoneMass[bone];
    }
    // With every mass 0 the clamped reciprocal keeps the result at the origin.
    return sum * Rcp(massSum);
}

float4 HumanBodyRotation(const Human& human, const SkeletonPose& global)
{
    const float4 leftLeg = WithoutW(BonePosition(human, global, bones::LeftUpperLeg));
    const float4 rightLeg = WithoutW(BonePosition(human, global, bones::RightUpperLeg));
    const float4 leftArm = WithoutW(BonePosition(human, global, bones::LeftUpperArm));
    const float4 rightArm = WithoutW(BonePosition(human, global, bones::RightUpperArm));
    const float4 up = Normalize4((leftArm + rightArm) * 0.5f - (leftLeg + rightLeg) * 0.5f);
    const float4 right = Normalize4((rightLeg - leftLeg) + (rightArm - leftArm));
    // Not renormalised: both have the length of the sine between right and up.
    const float4 z = Cross3(right, up);
    const float4 x = Cross3(up, z);

    // Columns (x, up, z); mRC is row R, column C.
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    float4 q;
    if (m00 >= 0.f)
    {
        if (m11 + m22 >= 0.f)
            q = {m21 - m12, m02 - m20, m10 - m01, 1.f + m00 + m11 + m22};
        else
            q = {1.f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12};
    }
    else
    {
        if (m11 - m22 >= 0.f)
            q = {m01 + m10, 1.f - m00 + m11 - m22, m12 + m21, m02 - m20};
        else
            q = {m02 + m20, m12 + m21, 1.f - m00 - m11 + m22, m10 - m01};
    }
    return Normalize4(QuatMul(Normalize4(q), QuatConj(human.m_RootX.q)));
}

void HumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* goalPose,
                         const xform& avatarRoot, HumanPose& output, SkeletonPose& local,
                         SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const float scale = human.m_Scale;
    // Read before output is written: the caller may convert a pose in place.
    const xform root = pose.m_RootX;
    const HumanPose& goalSource = goalPose ? *goalPose : pose;
    xform goals[kHumanGoalCount];
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
        goals[j] = goalSource.m_GoalArray[j].m_X;

    CopyHumanPose(output, pose, false);
    output.m_RootX = ToAvatarSpace(avatarRoot, root, scale);
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
    {
        xform goal = ToAvatarSpace(avatarRoot, goals[j], scale);
        if (j < 2)
        {
            // A foot goal moves back along its own x axis by the length of the foot.
            const int32_t axesId =
                skeleton.m_Node[human.m_HumanBoneIndex[j == 0 ? bones::LeftFoot : bones::RightFoot]].m_AxesId;
            const float length = axesId < 0 ? 0.f : skeleton.m_AxesArray[axesId].m_Length;
            goal.t = goal.t + QuatRotate(goal.q, float4{-length * goal.s.x, 0.f, 0.f, 0.f});
        }
        output.m_GoalArray[j].m_X = goal;
    }

    CopySkeletonPose(*human.m_SkeletonPose, local);
    FoldAndApplyMuscles(human, output, local);
    LocalToGlobalPose(skeleton, local, global);

    // The hips expressed in the body frame: centre of mass and body rotation of the posed skeleton.
    const float4 center = HumanCenterOfMass(human, global);
    const float4 inverseBody = QuatConj(HumanBodyRotation(human, global));
    const int32_t hips = human.m_HumanBoneIndex[bones::Hips];
    const xform& hipsGlobal = global.m_X[hips];
    xform& hipsLocal = local.m_X[hips];
    hipsLocal.t = QuatRotate(inverseBody, hipsGlobal.t - center);
    hipsLocal.q = Normalize4(QuatMul(inverseBody, hipsGlobal.q));
    hipsLocal.s = hipsGlobal.s;

    if (goalPose)
    {
        // The goal pose's muscles are the ones shown; the hips stay placed by the input pose's.
        CopyHumanPose(output, *goalPose, true);
        FoldAndApplyMuscles(human, output, local);
    }
    local.m_X[0] = output.m_RootX;
}
} // namespace kinemot
