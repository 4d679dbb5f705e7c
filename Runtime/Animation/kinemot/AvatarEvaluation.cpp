#include "Runtime/Animation/kinemot/AvatarEvaluation.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/HumanGoals.h"
#include "Runtime/Animation/kinemot/HumanPoses.h"
#include "Runtime/Animation/kinemot/HumanSkeleton.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/LimbTwist.h"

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

// The human's skeleton when it can be posed and the workspace holds its three poses, else null.
const Skeleton* HumanSkeletonPoses(const AvatarConstant& avatar, const AvatarWorkspace& workspace)
{
    if (!CanPoseHuman(avatar) || workspace.m_BodySkeletonPoseWs == nullptr ||
        workspace.m_BodySkeletonPoseWsA == nullptr || workspace.m_BodySkeletonPoseWsB == nullptr)
        return nullptr;
    return avatar.m_Human->m_Skeleton.Get();
}

// The share of a wanted move (of size wanted) that a foot may make when the avatar itself moved
// by own and the foot runs at up to speed (both per second) during dt seconds. An allowance
// under floor per second pins the foot; one above fast per second is doubled. Worked as
// distances, so a step of no time pins the foot instead of dividing by zero.
float FootMoveShare(float wanted, float own, float speed, float dt, float floor, float fast)
{
    float allowed = own + speed * dt; // the allowed speed times dt
    if (!(allowed > floor * dt))
        allowed = 0.f;
    else if (allowed > fast * dt)
        allowed *= 2.f;
    return wanted > allowed ? allowed / wanted : 1.f;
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

bool CanPoseHuman(const AvatarConstant& avatar)
{
    if (!IsHumanAvatar(avatar) || avatar.m_Human->m_SkeletonPose.IsNull())
        return false;
    const Human& human = *avatar.m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    if (human.m_SkeletonPose->m_Count < skeleton.m_Count)
        return false;
    constexpr uint32_t required[] = {bones::Hips,          bones::LeftUpperLeg,  bones::RightUpperLeg,
                                     bones::LeftLowerLeg,  bones::RightLowerLeg, bones::LeftFoot,
                                     bones::RightFoot,     bones::Spine,         bones::Head,
                                     bones::LeftUpperArm,  bones::RightUpperArm, bones::LeftLowerArm,
                                     bones::RightLowerArm, bones::LeftHand,      bones::RightHand};
    for (const uint32_t bone : required)
        if (human.m_HumanBoneIndex[bone] < 0)
            return false;
    for (const int32_t node : human.m_HumanBoneIndex)
    {
        if (node < 0)
            continue;
        if (uint32_t(node) >= skeleton.m_Count)
            return false;
        const int32_t axes = skeleton.m_Node[node].m_AxesId;
        if (axes < 0 || uint32_t(axes) >= skeleton.m_AxesCount)
            return false;
    }
    return true;
}

void PrepareHumanGoals(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, const AvatarWorkspace& workspace,
                       const ControllerConstant& controller)
{
    const Skeleton* skeleton = HumanSkeletonPoses(avatar, workspace);
    if (skeleton == nullptr || output.m_HumanPoseBaseOutput == nullptr || output.m_HumanPoseOutput == nullptr)
        return;
    HumanPose& a = *output.m_HumanPoseBaseOutput;
    HumanPose& b = *output.m_HumanPoseOutput;
    HumanPose work;
    const xform avatarX = memory.m_AvatarX;
    const HumanPose* goals = nullptr;
    if (input.m_CopyPose)
        CopyHumanPose(a, b, false);
    else if (controller.m_LayerCount >= 2)
    {
        // Upper layers may have moved the goals and muscles away from the base pose: they stay
        // what pose B says, while the body is placed from the base pose.
        CopyHumanPose(work, b, false);
        goals = &work;
    }
    HumanPoseToSkeleton(*avatar.m_Human, a, goals, avatarX, b, *workspace.m_BodySkeletonPoseWs,
                        *workspace.m_BodySkeletonPoseWsA);
    if (workspace.m_IKOnFeet)
    {
        StabilizeFoot(0, avatar, input, output, memory, workspace);
        StabilizeFoot(1, avatar, input, output, memory, workspace);
    }
}

void StabilizeFoot(uint32_t foot, const AvatarConstant& avatar, const AvatarInput& input,
                   AvatarOutput& output, AvatarMemory& memory, const AvatarWorkspace& workspace)
{
    if (!IsHumanAvatar(avatar) || output.m_HumanPoseOutput == nullptr || foot > 1)
        return;
    const Human& human = *avatar.m_Human;
    HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[foot];
    goal.m_WeightT = 1.f;
    goal.m_WeightR = 1.f;
    if (input.m_StabilizeFeet && !memory.m_FirstEval)
    {
        // How far the avatar itself moved and turned this step.
        const xform own = XformInvMul(memory.m_AvatarX, workspace.m_AvatarX);
        const float moved = Length3(own.t);
        const float turned = Length3(QuatToAngleVector(Normalize4(own.q)));
        const float dt = input.m_DeltaTime;
        const float speedT = foot == 0 ? workspace.m_LeftFootSpeedT : workspace.m_RightFootSpeedT;
        const float speedQ = foot == 0 ? workspace.m_LeftFootSpeedQ : workspace.m_RightFootSpeedQ;

        xform& f = foot == 0 ? memory.m_LeftFootX : memory.m_RightFootX;
        float4 step = QuatRotate(QuatConj(f.q), goal.m_X.t - f.t);
        float4 turn = QuatToAngleVector(Normalize4(QuatMul(QuatConj(f.q), goal.m_X.q)));
        // 0.1 units a second and 10 degrees a second pin the foot; above 1 unit and 100 degrees a
        // second the allowance doubles.
        if (const float wanted = Length3(step); wanted > 0.f)
            step = step * FootMoveShare(wanted, moved, speedT, dt, 0.1f, 1.f);
        if (const float wanted = Length3(turn); wanted > 0.f)
            turn = turn * FootMoveShare(wanted, turned, speedQ, dt, 0.17453292f, 1.7453293f);
        f.t = f.t + QuatRotate(f.q, step * f.s);
        f.q = Normalize4(QuatMul(f.q, AngleVectorToQuat(turn)));
        goal.m_X = f;
    }
    const float side = (foot == 0 ? -1.f : 1.f) * human.m_Scale * human.m_FeetSpacing;
    float4 apart = QuatRotate(goal.m_X.q, float4{0.f, 0.f, side, 0.f});
    apart.y = 0.f;
    goal.m_X.t = goal.m_X.t + memory.m_AvatarX.s * apart;
}

void SolveHumanIK(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                  const AvatarWorkspace& workspace)
{
    const Skeleton* skeleton = HumanSkeletonPoses(avatar, workspace);
    if (skeleton == nullptr || output.m_HumanPoseOutput == nullptr)
        return;
    HumanPose& pose = *output.m_HumanPoseOutput;
    bool wanted = pose.m_LookAtWeight.x > 0.f || pose.m_LookAtWeight.y > 0.f || pose.m_LookAtWeight.z > 0.f ||
                  pose.m_LookAtWeight.w > 0.f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        wanted = wanted || goal.m_WeightT > 0.f || goal.m_WeightR > 0.f;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseWs;
    local.m_X[0] = pose.m_RootX;
    if (wanted)
    {
        LocalToGlobalPose(*skeleton, local, *workspace.m_BodySkeletonPoseWsA);
        SolveHumanGoals(*avatar.m_Human, pose, local, *workspace.m_BodySkeletonPoseWsA,
                        *workspace.m_BodySkeletonPoseWsB);
    }
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    pose.m_LookAtWeight = float4{0.f, 0.f, 0.f, 0.f};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0.f;
}

void HumanPoseToSkeletonPose(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory,
                             const AvatarWorkspace& workspace)
{
    const Skeleton* skeleton = HumanSkeletonPoses(avatar, workspace);
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* defaults = avatar.m_AvatarSkeletonPose.Get();
    SkeletonPose* out = output.m_SkeletonPoseOutput;
    if (skeleton == nullptr || avatarSkeleton == nullptr || defaults == nullptr || out == nullptr ||
        avatar.m_HumanSkeletonIndexCount == 0)
        return;
    const int32_t h = avatar.m_HumanSkeletonIndexArray[0];
    if (h < 0 || uint32_t(h) >= avatarSkeleton->m_Count || uint32_t(h) >= out->m_Count)
        return;
    SkeletonPose& body = *workspace.m_BodySkeletonPoseWsA;
    CopySkeletonPose(*workspace.m_BodySkeletonPoseWs, body);
    DistributeLimbTwist(*avatar.m_Human, body, *workspace.m_BodySkeletonPoseWsB);

    CopySkeletonPose(*defaults, *out);
    out->m_X[0] = memory.m_AvatarX;
    // The hips are re-expressed under the global frame of the human root's avatar node.
    const bool hips = body.m_Count > 1 && skeleton->m_Count > 1;
    LocalToGlobalBranch(*avatarSkeleton, *out, *out, h, -1);
    if (hips)
        body.m_X[1] = XformMul(body.m_X[0], body.m_X[1]);
    body.m_X[0] = out->m_X[h];
    GlobalToLocalBranch(*avatarSkeleton, *out, *out, h, -1);
    if (hips)
        body.m_X[1] = XformInvMul(body.m_X[0], body.m_X[1]);
    body.m_X[0] = out->m_X[h];
    CopySkeletonPoseByIndexMap(body, *out, std::min(avatar.m_HumanSkeletonIndexCount, body.m_Count),
                               avatar.m_HumanSkeletonIndexArray.Get());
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
