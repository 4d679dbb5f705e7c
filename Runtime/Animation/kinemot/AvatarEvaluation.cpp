#include "Runtime/Animation/kinemot/AvatarEvaluation.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"

#include <algorithm>

namespace kinemot::animation
{
using namespace kinemot::math;

namespace
{
// The node's local frame from its bound values, each missing component from the fallback.
xform BoundFrame(const SkeletonNodeBinding& b, const ValueArray& values, const xform& fallback)
{
    xform x = fallback;
    if (b.m_Position >= 0 && uint32_t(b.m_Position) < values.m_PositionCount)
        x.t = values.m_PositionValues[b.m_Position];
    if (b.m_Quaternion >= 0 && uint32_t(b.m_Quaternion) < values.m_QuaternionCount)
        x.q = values.m_QuaternionValues[b.m_Quaternion];
    if (b.m_Scale >= 0 && uint32_t(b.m_Scale) < values.m_ScaleCount)
        x.s = values.m_ScaleValues[b.m_Scale];
    return x;
}

void StoreFrame(const SkeletonNodeBinding& b, const xform& x, ValueArray& values)
{
    if (b.m_Position >= 0 && uint32_t(b.m_Position) < values.m_PositionCount)
        values.m_PositionValues[b.m_Position] = x.t;
    if (b.m_Quaternion >= 0 && uint32_t(b.m_Quaternion) < values.m_QuaternionCount)
        values.m_QuaternionValues[b.m_Quaternion] = x.q;
    if (b.m_Scale >= 0 && uint32_t(b.m_Scale) < values.m_ScaleCount)
        values.m_ScaleValues[b.m_Scale] = x.s;
}

// The avatar node of root-motion node i, or -1.
int32_t AvatarNodeOf(const AvatarConstant& avatar, int32_t i)
{
    if (i < 0 || uint32_t(i) >= avatar.m_RootMotionSkeletonIndexCount)
        return -1;
    const int32_t node = avatar.m_RootMotionSkeletonIndexArray[i];
    return node >= 0 && !avatar.m_AvatarSkeleton.IsNull() && uint32_t(node) < avatar.m_AvatarSkeleton->m_Count
               ? node
               : -1;
}

// The avatar frame after the move delta, whose translation is first scaled by scale.
xform MovedFrame(const xform& frame, const xform& delta, float scale)
{
    xform moved;
    moved.t = frame.t + QuatRotate(frame.q, delta.t * scale * frame.s);
    moved.q = Normalize4(QuatMul(frame.q, delta.q));
    moved.s = delta.s * frame.s;
    return moved;
}
} // namespace

void CommitAvatarFrame(const AvatarConstant& avatar, const AvatarOutput& output, AvatarMemory& memory)
{
    const bool human = IsHumanAvatar(avatar);
    if ((!human && !HasRootMotionNode(avatar)) || output.m_MotionOutput == nullptr)
        return;
    memory.m_AvatarX =
        MovedFrame(memory.m_AvatarX, output.m_MotionOutput->m_DX, human ? avatar.m_Human->m_Scale : 1.f);
}

void UpdatePivotAndAvatarFrame(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                               AvatarMemory& memory, AvatarWorkspace& workspace)
{
    if (!IsHumanAvatar(avatar) || output.m_MotionOutput == nullptr || output.m_HumanPoseOutput == nullptr)
        return;
    RootMotionOutput& motion = *output.m_MotionOutput;
    const HumanPose& pose = *output.m_HumanPoseOutput;
    const auto lerp = [](const float4& a, const float4& b, float w) { return a + (b - a) * w; };
    if (!memory.m_FirstEval)
    {
        const float4 previous =
            lerp(motion.m_PrevLeftFootX.t, motion.m_PrevRightFootX.t, memory.m_PivotWeight);
        float4 shift = memory.m_Pivot - previous;
        shift.y = 0.f;
        motion.m_DX.t =
            motion.m_DX.t + QuatRotate(motion.m_DX.q, shift * input.m_FeetPivotActive * motion.m_DX.s);
    }
    const float left = workspace.m_LeftFootSpeedT, right = workspace.m_RightFootSpeedT;
    memory.m_PivotWeight = std::clamp((2.f * left + 0.5f) * 0.5f / (left + 0.5f + right), 0.f, 1.f);
    memory.m_Pivot = lerp(pose.m_GoalArray[0].m_X.t, pose.m_GoalArray[1].m_X.t, memory.m_PivotWeight);
    workspace.m_AvatarX = MovedFrame(memory.m_AvatarX, motion.m_DX, avatar.m_Human->m_Scale);
}

void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const SkeletonNodeBinding* bindings, SkeletonPose& pose,
                          const int32_t* humanReverseIndex, uint32_t firstNode)
{
    const uint32_t count = std::min(skeleton.m_Count, std::min(defaultPose.m_Count, pose.m_Count));
    for (uint32_t i = firstNode; i < count; ++i)
    {
        if (humanReverseIndex != nullptr && humanReverseIndex[i] != -1)
            continue;
        pose.m_X[i] =
            bindings != nullptr ? BoundFrame(bindings[i], values, defaultPose.m_X[i]) : defaultPose.m_X[i];
    }
}

void SkeletonPoseToValues(uint32_t nodeCount, const SkeletonPose& pose, const SkeletonNodeBinding* bindings,
                          ValueArray& values)
{
    for (uint32_t i = 0; bindings != nullptr && i < nodeCount && i < pose.m_Count; ++i)
        StoreFrame(bindings[i], pose.m_X[i], values);
}

void ExtractRootMotionNode(const EvaluationBindings& bindings, const xform& x, ValueArray& values,
                           AvatarWorkspace& workspace)
{
    const AvatarConstant& avatar = *bindings.m_Avatar;
    SkeletonPose* local = workspace.m_RootMotionSkeletonPoseWsA;
    SkeletonPose* global = workspace.m_RootMotionSkeletonPoseWsB;
    if (avatar.m_RootMotionSkeleton.IsNull() || local == nullptr || global == nullptr ||
        bindings.m_SkeletonBindings == nullptr)
        return;
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton;
    const uint32_t n = std::min(skeleton.m_Count, std::min(local->m_Count, global->m_Count));
    if (n < 2)
        return;
    const int32_t b = static_cast<int32_t>(n) - 1;
    const SkeletonPose* bindPose = avatar.m_AvatarSkeletonPose.Get();

    // The chain from the root-motion node up to (not including) node 0, from the values.
    for (int32_t i = b; i > 0; i = skeleton.m_Node[i].m_ParentId)
    {
        const int32_t node = AvatarNodeOf(avatar, i);
        const xform fallback = node >= 0 && bindPose != nullptr && uint32_t(node) < bindPose->m_Count
                                   ? bindPose->m_X[node]
                                   : xform();
        local->m_X[i] =
            node >= 0 ? BoundFrame(bindings.m_SkeletonBindings[node], values, fallback) : fallback;
    }
    LocalToGlobalPose(skeleton, *local, *global);
    const xform nodeGlobal = global->m_X[b];
    local->m_X[0] = x;
    const int32_t parent = skeleton.m_Node[b].m_ParentId;
    if (avatar.m_RootMotionBoneIndex > 0 && parent >= 0)
        LocalToGlobalBranch(skeleton, *local, *global, parent, -1);
    const xform parentGlobal = parent >= 0 ? global->m_X[parent] : x;
    local->m_X[b] = XformInvMul(parentGlobal, nodeGlobal);
    local->m_X[0] = xform();
    for (int32_t i = b; i > 0; i = skeleton.m_Node[i].m_ParentId)
    {
        const int32_t node = AvatarNodeOf(avatar, i);
        if (node >= 0)
            StoreFrame(bindings.m_SkeletonBindings[node], local->m_X[i], values);
    }
}

void EvaluateGenericRootMotion(const EvaluationBindings& bindings, const RootMotionOutput& motion,
                               ValueArray& values, AvatarWorkspace& workspace)
{
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ExtractRootMotionNode(bindings, motion.m_MotionStartX, *cw.m_LoopStartValues, workspace);
    ExtractRootMotionNode(bindings, motion.m_MotionStopX, *cw.m_LoopStopValues, workspace);
    ExtractRootMotionNode(bindings, motion.m_MotionX, values, workspace);
}
} // namespace kinemot::animation
