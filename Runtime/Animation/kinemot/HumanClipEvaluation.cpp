#include "Runtime/Animation/kinemot/HumanClipEvaluation.h"

#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/HumanPoses.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace kinemot
{
namespace math
{
xform XformInverse(const xform& a)
{
    const float4 inverseS = Rcp4(a.s);
    const float4 inverseQ = QuatConj(a.q);
    xform r;
    r.t = inverseS * QuatRotate(inverseQ, a.t * -1.f);
    r.t.w = 0.f;
    r.q = inverseQ;
    r.s = inverseS;
    return r;
}

xform XformWeight(const xform& a, float w)
{
    return WeightXform(a, float4{w, w, w, w});
}
} // namespace math

namespace animation
{
using namespace kinemot::math;

namespace
{
// Reads slot values through a source: (slot, default) -> value.
template <class Source> void ReadPoseFromSlots(HumanPose& pose, Source value)
{
    const auto frame = [&](int32_t first, xform& x, bool withScale)
    {
        x.t = float4{value(first, 0.f), value(first + 1, 0.f), value(first + 2, 0.f), 0.f};
        x.q = Normalize4(float4{value(first + 3, 0.f), value(first + 4, 0.f), value(first + 5, 0.f),
                                value(first + 6, 1.f)});
        if (withScale)
            x.s = float4{1.f, 1.f, 1.f, 1.f};
    };
    frame(kRootFrameSlot, pose.m_RootX, true);
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        frame(kGoalFrameSlot + 7 * static_cast<int32_t>(g), pose.m_GoalArray[g].m_X, false);
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        pose.m_DoFArray[m] = value(kMuscleSlot + static_cast<int32_t>(m), 0.f);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kLeftFingerSlot + static_cast<int32_t>(i), 0.f);
        pose.m_RightHandPose.m_DoFArray[i] = value(kRightFingerSlot + static_cast<int32_t>(i), 0.f);
    }
}

float4 TurnOf(const float4& q, const float4& turn)
{
    return Normalize4(QuatMul(float4{q.x, -q.y, -q.z, q.w}, turn));
}

// The root's move of this step as the character applies it: only the turn about the up axis,
// and without the parts the clip's loop blend keeps still, unless the clip has motion curves.
xform KeptRootDelta(const ClipMuscleConstant& c, bool motionMode, xform delta)
{
    const float inverseW = SafeRcp(delta.q.w);
    float4 v{delta.q.x * inverseW, delta.q.y * inverseW, delta.q.z * inverseW, 0.f};
    if (!motionMode)
    {
        v.x = v.z = 0.f;
        if (c.m_LoopBlendPositionY)
            delta.t.y = 0.f;
        if (c.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0.f;
        if (c.m_LoopBlendOrientation)
            v.y = 0.f;
    }
    delta.q = Normalize4(float4{v.x, v.y, v.z, 1.f});
    delta.s = float4{1.f, 1.f, 1.f, 1.f};
    return delta;
}

// Mirrors the step's root move, the previous feet (which trade sides), the pose and the target.
void MirrorRootMotion(RootMotionOutput& output, HumanPose& pose, int32_t targetIndex)
{
    const float4 foot{0.f, 1.f, 0.f, 0.f};
    const float4 hand{0.f, 0.f, 1.f, 0.f};
    output.m_DX.t.x = -output.m_DX.t.x;
    output.m_DX.q = float4{output.m_DX.q.x, -output.m_DX.q.y, -output.m_DX.q.z, output.m_DX.q.w};
    std::swap(output.m_PrevLeftFootX, output.m_PrevRightFootX);
    for (xform* foot_ : {&output.m_PrevLeftFootX, &output.m_PrevRightFootX})
    {
        foot_->t.x = -foot_->t.x;
        foot_->q = TurnOf(foot_->q, foot);
    }
    MirrorHumanPose(pose);
    output.m_TargetX.t.x = -output.m_TargetX.t.x;
    const float4 q = output.m_TargetX.q;
    output.m_TargetX.q = float4{q.x, -q.y, -q.z, q.w};
    if (targetIndex >= 2)
        output.m_TargetX.q = TurnOf(q, targetIndex <= 3 ? foot : hand);
}
} // namespace

void ReadHumanPoseFromValues(const ClipMuscleConstant& c, const float* samples, uint32_t sampleCount,
                             HumanPose& pose)
{
    ReadPoseFromSlots(pose,
                      [&](int32_t slot, float fallback)
                      {
                          const int32_t k = c.m_IndexArray[static_cast<uint32_t>(slot)];
                          return k >= 0 && uint32_t(k) < sampleCount ? samples[k] : fallback;
                      });
}

void ReadHumanPoseFromDeltaStart(const ClipMuscleConstant& c, HumanPose& pose)
{
    ReadPoseFromSlots(pose,
                      [&](int32_t slot, float fallback)
                      {
                          const int32_t k = c.m_IndexArray[static_cast<uint32_t>(slot)];
                          return k >= 0 && uint32_t(k) < c.m_ValueArrayDeltaCount
                                     ? c.m_ValueArrayDelta[k].m_Start
                                     : fallback;
                      });
}

void EvaluatePrevRootAndFeet(const ClipMuscleConstant& c, const ClipEvalInput& input,
                             RootMotionOutput& output, ClipMemory& memory)
{
    float u = 0.f, cycles = 0.f;
    const float time = MapClipTime(c.m_LoopTime, input.m_Reverse, u, cycles, input.m_PreviousTime,
                                   c.m_StartTime, c.m_StopTime, c.m_CycleOffset + input.m_CycleOffset);
    output.m_PrevRootX = ReadRootFrame(c, time, memory);
    output.m_PrevLeftFootX = ReadGoalFrame(c, time, memory, 0);
    output.m_PrevRightFootX = ReadGoalFrame(c, time, memory, 1);
}

void EvaluateHumanClip(const ClipMuscleConstant& c, const ClipEvalInput& input, const float* samples,
                       uint32_t sampleCount, RootMotionOutput& output, HumanPose& pose, ClipMemory& memory)
{
    const float cycleOffset = c.m_CycleOffset + input.m_CycleOffset;
    float previousU = 0.f, currentU = 0.f, targetU = 1.f, cycles = 0.f;
    const float previousTime = MapClipTime(c.m_LoopTime, input.m_Reverse, previousU, cycles,
                                           input.m_PreviousTime, c.m_StartTime, c.m_StopTime, cycleOffset);
    const float currentTime = MapClipTime(c.m_LoopTime, input.m_Reverse, currentU, cycles, input.m_Time,
                                          c.m_StartTime, c.m_StopTime, cycleOffset);
    const bool motionMode = HasMotionCurves(c);
    const bool mirrored = c.m_Mirror != input.m_Mirror;
    const xform stopRoot = XformMul(c.m_StartX, XformInverse(c.m_DeltaPose.m_RootX));

    ReadHumanPoseFromValues(c, samples, sampleCount, pose);
    const xform root = pose.m_RootX;

    const bool targetAtEnd = input.m_TargetTime == 1.f;
    float targetTime = c.m_StopTime;
    if (!targetAtEnd)
        targetTime = MapClipTime(c.m_LoopTime, input.m_Reverse, targetU, cycles, input.m_TargetTime,
                                 c.m_StartTime, c.m_StopTime, cycleOffset);

    xform start, stop, previous, current, target;
    if (motionMode)
    {
        start = c.m_MotionStartX;
        stop = c.m_MotionStopX;
        previous = ReadMotionFrame(c, previousTime, memory);
        current = ReadMotionFrame(c, currentTime, memory);
        target = targetAtEnd ? c.m_MotionStopX : ReadMotionFrame(c, targetTime, memory);
    }
    else
    {
        start = c.m_StartX;
        stop = stopRoot;
        previous = output.m_PrevRootX;
        current = root;
        target = targetAtEnd ? stop : ReadRootFrame(c, targetTime, memory);
        for (xform* frame : {&start, &stop, &previous, &current, &target})
            frame->q = Heading(frame->q);
    }
    const xform targetRoot = targetAtEnd ? stopRoot : ReadRootFrame(c, targetTime, memory);

    int32_t goal = -1;
    xform targetGoal;
    if (input.m_TargetIndex >= 2)
    {
        goal = std::min(input.m_TargetIndex, 5) - 2;
        if (mirrored)
            goal ^= 1;
        targetGoal = ReadGoalFrame(c, targetTime, memory, static_cast<uint32_t>(goal));
    }

    if (!motionMode)
    {
        if (c.m_HeightFromFeet)
        {
            const auto lowest = [](xform& frame, const xform& base, const xform& left, const xform& right) {
                frame.t.y =
                    std::min(frame.t.y, std::min(XformMul(base, left).t.y, XformMul(base, right).t.y));
            };
            lowest(start, c.m_StartX, c.m_LeftFootStartX, c.m_RightFootStartX);
            lowest(stop, stopRoot,
                   XformMul(c.m_LeftFootStartX, XformInverse(c.m_DeltaPose.m_GoalArray[0].m_X)),
                   XformMul(c.m_RightFootStartX, XformInverse(c.m_DeltaPose.m_GoalArray[1].m_X)));
            lowest(previous, output.m_PrevRootX, output.m_PrevLeftFootX, output.m_PrevRightFootX);
            lowest(current, root, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
            lowest(target, targetRoot, ReadGoalFrame(c, targetTime, memory, 0),
                   ReadGoalFrame(c, targetTime, memory, 1));
        }
        xform* const others[4] = {&stop, &previous, &current, &target};
        OffsetAndBakeFrames(c, start, others, 4);
    }

    xform newRoot = RelativeXform(current, root);
    xform previousRoot = RelativeXform(previous, output.m_PrevRootX);
    xform targetRootRelative = RelativeXform(target, targetRoot);
    xform previousLeftFoot = output.m_PrevLeftFootX;
    xform previousRightFoot = output.m_PrevRightFootX;

    if (c.m_LoopTime && c.m_LoopBlend)
    {
        const xform rootDelta =
            RelativeXform(RelativeXform(stop, stopRoot), RelativeXform(start, c.m_StartX));
        // The pose's root is replaced by newRoot below, so composing it here changes nothing.
        HumanPose weighted = pose;
        ScaleHumanPose(weighted, c.m_DeltaPose, currentU);
        ComposeHumanPoses(pose, pose, weighted);
        newRoot = XformMul(newRoot, XformWeight(rootDelta, currentU));
        previousRoot = XformMul(previousRoot, XformWeight(rootDelta, previousU));
        previousLeftFoot =
            XformMul(output.m_PrevLeftFootX, XformWeight(c.m_DeltaPose.m_GoalArray[0].m_X, previousU));
        previousRightFoot =
            XformMul(output.m_PrevRightFootX, XformWeight(c.m_DeltaPose.m_GoalArray[1].m_X, previousU));
        targetRootRelative = XformMul(targetRootRelative, XformWeight(rootDelta, targetU));
        if (goal >= 0)
            targetGoal = XformMul(targetGoal, XformWeight(c.m_DeltaPose.m_GoalArray[goal].m_X, targetU));
        // Whole loops between now and the target move the target by the start-to-stop move each.
        const float targetWhole = targetAtEnd ? 0.f : std::trunc(input.m_TargetTime + cycleOffset);
        const int32_t loops = static_cast<int32_t>(targetWhole - std::trunc(input.m_Time + cycleOffset));
        const xform loopMove = RelativeXform(start, stop);
        for (int32_t k = 0; k < loops && k < 64; ++k)
            target = XformMul(target, loopMove);
    }

    newRoot.s = float4{1.f, 1.f, 1.f, 1.f};
    pose.m_RootX = newRoot;
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        pose.m_GoalArray[g].m_X = XformMul(newRoot, pose.m_GoalArray[g].m_X);
    output.m_PrevLeftFootX = XformMul(previousRoot, previousLeftFoot);
    output.m_PrevRightFootX = XformMul(previousRoot, previousRightFoot);

    output.m_DX = KeptRootDelta(
        c, motionMode,
        ComputeLoopDelta(c.m_LoopTime, input, previousU, currentU, previous, current, start, stop));

    output.m_TargetX = RelativeXform(current, target);
    if (input.m_TargetIndex >= 1)
        output.m_TargetX = XformMul(output.m_TargetX, targetRootRelative);
    if (input.m_TargetIndex >= 2)
        output.m_TargetX = XformMul(output.m_TargetX, targetGoal);

    if (mirrored)
        MirrorRootMotion(output, pose, input.m_TargetIndex);
    output.m_MotionX = current;
}
} // namespace animation
} // namespace kinemot
