#include "Runtime/Animation/kinemot/LimbTwist.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/MuscleAxes.h"

namespace kinemot
{
void KeepTwistShare(const Human& human, SkeletonPose& local, SkeletonPose& scratch, uint32_t boneA,
                    uint32_t boneB, const float4& share)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = human.m_HumanBoneIndex[boneA];
    const int32_t b = human.m_HumanBoneIndex[boneB];
    // An avatar without one of the two bones has no twist to pass between them.
    if (a < 0 || b < 0)
        return;

    // The rotations from a down to b relative to a's parent.
    const int32_t parent = skeleton.m_Node[a].m_ParentId;
    if (parent >= 0)
        scratch.m_X[parent].q = {0.f, 0.f, 0.f, 1.f};
    LocalToGlobalBranchRotations(skeleton, local, scratch, b, a);
    const float4 keptA = local.m_X[a].q;
    const float4 keptB = scratch.m_X[b].q;

    float4 muscles = RotationToMuscles(skeleton, local, a);
    muscles.x *= share.x;
    MusclesToRotation(skeleton, local, muscles, a);
    AlignBoneAxis(skeleton, keptA, local.m_X[a].q, a);

    // b keeps its orientation under a's parent, so it takes over the twist a gave up.
    LocalToGlobalBranchRotations(skeleton, local, scratch, b, a);
    scratch.m_X[b].q = keptB;
    GlobalToLocalBranchRotations(skeleton, scratch, local, b, b);
}

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    struct TwistPair
    {
        uint32_t upper;
        uint32_t lower;
        float share;
    };
    // Each limb's lower pair first, so the upper pair reads the twist the lower one left.
    const TwistPair pairs[] = {
        {bones::LeftLowerArm, bones::LeftHand, human.m_ForeArmTwist},
        {bones::LeftUpperArm, bones::LeftLowerArm, human.m_ArmTwist},
        {bones::RightLowerArm, bones::RightHand, human.m_ForeArmTwist},
        {bones::RightUpperArm, bones::RightLowerArm, human.m_ArmTwist},
        {bones::LeftLowerLeg, bones::LeftFoot, human.m_LegTwist},
        {bones::LeftUpperLeg, bones::LeftLowerLeg, human.m_UpperLegTwist},
        {bones::RightLowerLeg, bones::RightFoot, human.m_LegTwist},
        {bones::RightUpperLeg, bones::RightLowerLeg, human.m_UpperLegTwist},
    };
    for (const TwistPair& pair : pairs)
        KeepTwistShare(human, local, scratch, pair.upper, pair.lower,
                       float4{pair.share, pair.share, pair.share, pair.share});
}
} // namespace kinemot
