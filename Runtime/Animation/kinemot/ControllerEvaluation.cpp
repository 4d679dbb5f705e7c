#include "Runtime/Animation/kinemot/ControllerEvaluation.h"

#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "Runtime/Animation/kinemot/ClipEvaluation.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/HumanClipEvaluation.h"
#include "Runtime/Animation/kinemot/HumanPoses.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"

#include <algorithm>
#include <cmath>

namespace kinemot::animation
{
using namespace kinemot::math;

namespace
{
constexpr float kFullWeightTolerance = 1e-6f;

// Runs f over each selected xform field of a pair of motion records; gravity goes with m_DX.
template <class Function>
void ForSelectedMotion(RootMotionOutput& d, const RootMotionOutput& s, bool root, bool human,
                       const HumanPoseMask& mask, Function f)
{
    if (root || HumanMaskBit(mask, kHumanMaskRootBit))
        f(d.m_DX, s.m_DX);
    if (root)
    {
        f(d.m_MotionX, s.m_MotionX);
        f(d.m_MotionStartX, s.m_MotionStartX);
        f(d.m_MotionStopX, s.m_MotionStopX);
    }
    if (human && HumanMaskCoversLegs(mask))
    {
        f(d.m_PrevRootX, s.m_PrevRootX);
        f(d.m_PrevLeftFootX, s.m_PrevLeftFootX);
        f(d.m_PrevRightFootX, s.m_PrevRightFootX);
    }
    if (human && HumanMaskBit(mask, kHumanMaskRootBit))
        f(d.m_TargetX, s.m_TargetX);
}

bool GravitySelected(bool root, const HumanPoseMask& mask)
{
    return root || HumanMaskBit(mask, kHumanMaskRootBit);
}

// An additive layer's clip pose as a difference to the clip's reference pose (its values at the
// start, mirrored with the clip), expressed in the motion frame; the goals and the clip's own root
// motion play no part.
void SubtractAdditiveReference(const ClipMuscleConstant& c, RootMotionOutput& motion, HumanPose& pose)
{
    HumanPose reference;
    ReadHumanPoseFromDeltaStart(c, reference);
    if (c.m_Mirror)
        MirrorHumanPose(reference);
    pose.m_RootX = XformMul(motion.m_MotionX, pose.m_RootX);
    DifferenceOfHumanPoses(pose, pose, reference);
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        pose.m_GoalArray[g].m_X = xform();
    InitRootMotionOutput(motion);
}

float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// How far and how much a foot goal turned since the previous frame, in that frame's space.
void FootMove(const xform& move, const xform& goal, const xform& previous, float& distance, float& angle)
{
    const float4 position = move.t + QuatRotate(move.q, move.s * goal.t);
    const float4 inverse = QuatConj(previous.q);
    distance = Length3(QuatRotate(inverse, (position - previous.t) * Rcp4(previous.s)));
    angle = Length3(QuatToAngleVector(Normalize4(QuatMul(inverse, QuatMul(move.q, goal.q)))));
}

// The workspace's feet speed maxima take one clip's feet speeds.
void AccumulateFeetSpeeds(const RootMotionOutput& motion, const HumanPose& pose, float deltaTime,
                          AvatarWorkspace& workspace)
{
    float distance = 0.f, angle = 0.f;
    FootMove(motion.m_DX, pose.m_GoalArray[0].m_X, motion.m_PrevLeftFootX, distance, angle);
    workspace.m_LeftFootSpeedT = std::max(workspace.m_LeftFootSpeedT, distance / deltaTime);
    workspace.m_LeftFootSpeedQ = std::max(workspace.m_LeftFootSpeedQ, angle / deltaTime);
    FootMove(motion.m_DX, pose.m_GoalArray[1].m_X, motion.m_PrevRightFootX, distance, angle);
    workspace.m_RightFootSpeedT = std::max(workspace.m_RightFootSpeedT, distance / deltaTime);
    workspace.m_RightFootSpeedQ = std::max(workspace.m_RightFootSpeedQ, angle / deltaTime);
}

const MotionSetLeafList* StateLeaves(const StateMachineOutput& output, bool nextState, uint32_t motionSet)
{
    if (motionSet >= output.m_MotionSetCount)
        return nullptr;
    const StateOutput& state = nextState ? output.m_NextState : output.m_CurrentState;
    if (state.m_LeafLists == nullptr || state.m_LeafLists[motionSet].m_Count == 0)
        return nullptr;
    return &state.m_LeafLists[motionSet];
}
} // namespace

// ---- Motion records -----------------------------------------------------------------------------

void CopyMotionOutput(RootMotionOutput& d, const RootMotionOutput& s, bool root, bool human,
                      const HumanPoseMask& mask)
{
    if (!root && !human)
        return;
    ForSelectedMotion(d, s, root, human, mask, [](xform& a, const xform& b) { a = b; });
    if (GravitySelected(root, mask))
        d.m_GravityWeight = s.m_GravityWeight;
}

void AccumulateMotionOutputs(RootMotionOutput& d, const RootMotionOutput* sources, const float* weights,
                             uint32_t count, bool root, bool human, const HumanPoseMask& mask)
{
    if (!root && !human)
        return;
    const xform zero{float4{0.f, 0.f, 0.f, 0.f}, float4{0.f, 0.f, 0.f, 0.f}, float4{1.f, 1.f, 1.f, 1.f}};
    ForSelectedMotion(d, d, root, human, mask, [&](xform& a, const xform&) { a = zero; });
    const bool gravity = GravitySelected(root, mask);
    if (gravity)
        d.m_GravityWeight = 0.f;
    float total = 0.f;
    for (uint32_t j = 0; j < count; ++j)
    {
        const float w = weights[j];
        total += w;
        ForSelectedMotion(d, sources[j], root, human, mask,
                          [w](xform& a, const xform& b)
                          {
                              a.t = a.t + b.t * w;
                              a.q = a.q + (Dot4(a.q, b.q) < 0.f ? b.q * -1.f : b.q) * w;
                          });
        if (gravity)
            d.m_GravityWeight += w * sources[j].m_GravityWeight;
    }
    const float rest = std::fmin(std::fmax(1.f - total, 0.f), 1.f);
    ForSelectedMotion(d, d, root, human, mask,
                      [rest](xform& a, const xform&)
                      {
                          a.q.w += rest;
                          a.q = Normalize4(a.q);
                      });
    if (gravity && total > 0.f)
        d.m_GravityWeight /= total;
}

void LerpMotionOutput(RootMotionOutput& d, const RootMotionOutput& s, bool root, bool human,
                      const HumanPoseMask& mask, float w)
{
    if (w >= 1.f)
    {
        CopyMotionOutput(d, s, root, human, mask);
        return;
    }
    if (!root && !human)
        return;
    ForSelectedMotion(d, s, root, human, mask,
                      [w](xform& a, const xform& b)
                      {
                          a.t = a.t + (b.t - a.t) * w;
                          a.s = a.s + (b.s - a.s) * w;
                          a.q = QuatLerp(a.q, b.q, w);
                      });
    if (GravitySelected(root, mask))
        d.m_GravityWeight += (s.m_GravityWeight - d.m_GravityWeight) * w;
}

void BlendLayerMotionOutput(const RootMotionOutput& s, uint32_t layerIndex, bool additive,
                            RootMotionOutput& d, bool root, bool human, const HumanPoseMask& mask, float w)
{
    if (layerIndex == 0)
    {
        d = s;
        return;
    }
    if (w <= 0.f)
        return;
    if (!additive)
    {
        LerpMotionOutput(d, s, root, human, mask, w);
        return;
    }
    if (!root && !human)
        return;
    ForSelectedMotion(d, s, root, human, mask,
                      [w](xform& a, const xform& b) { a = XformMul(a, XformWeight(b, w)); });
    if (GravitySelected(root, mask))
        d.m_GravityWeight += w * s.m_GravityWeight;
}

void BlendLayerHumanPose(const Human& body, const HumanPose& layerPose, HumanPoseMask mask,
                         uint32_t layerIndex, bool additive, HumanPose& poseA, HumanPose& poseB, float w)
{
    if (layerIndex == 0)
    {
        CopyHumanPoseMasked(poseA, layerPose, mask);
        CopyHumanPoseMasked(poseB, layerPose, mask);
        return;
    }
    if (!(w > 0.f))
        return;
    if (!body.m_HasLeftHand)
        ClearHumanMaskBit(mask, kHumanMaskLeftFingersBit);
    if (!body.m_HasRightHand)
        ClearHumanMaskBit(mask, kHumanMaskRightFingersBit);
    const auto blend = additive ? &AddHumanPoseMasked : &LerpHumanPoseMasked;
    blend(poseB, layerPose, mask, w);
    if (HumanMaskBit(mask, kHumanMaskRootBit))
        blend(poseA, layerPose, mask, w);
}

// ---- State machines -----------------------------------------------------------------------------

void EvaluateStateMachines(const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                           const ControllerConstant& controller, const AnimationSet& set)
{
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ControllerMemory& cm = *memory.m_ControllerMemory;
    workspace.m_IKOnFeet = false;
    for (uint32_t i = 0; i < cw.m_TriggerCount; ++i)
        cw.m_TriggerResetFlags[i] = 0;
    const ClipTable clips{set.m_ClipTimes, set.m_ClipCount};
    for (uint32_t s = 0; s < controller.m_StateMachineCount; ++s)
    {
        StateMachineMemory* machineMemory = cm.m_StateMachineMemory[s];
        StateMachineOutput* output = cw.m_StateMachineOutput[s];
        StateMachineWorkspace* machineWorkspace = cw.m_StateMachineWorkspace[s];
        if (machineMemory == nullptr || output == nullptr || machineWorkspace == nullptr)
            continue;
        StateMachineInput machineInput;
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = cm.m_Values;
        machineInput.m_MotionSetWeights = cw.m_MotionSetWeights;
        for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
        {
            const LayerConstant& layer = *controller.m_LayerArray[l];
            const uint32_t k = layer.m_StateMachineMotionSetIndex;
            if (layer.m_StateMachineIndex != s || k >= cw.m_MotionSetWeightCount)
                continue;
            if (k == 0)
            {
                cw.m_MotionSetWeights[0] = 1.f;
                if (input.m_GotoStateInfos != nullptr)
                    machineInput.m_GotoStateRequest = &input.m_GotoStateInfos[l];
            }
            else
                cw.m_MotionSetWeights[k] = layer.m_SyncedLayerAffectsTiming ? cm.m_LayerWeights[l] : 0.f;
        }
        machineWorkspace->m_ValuesConstant = controller.m_Values.Get();
        machineWorkspace->m_ConsumedTriggers = cw.m_TriggerResetFlags;
        machineWorkspace->m_ConsumedTriggerCount = cw.m_TriggerCount;
        EvaluateStateMachine(*controller.m_StateMachineArray[s], machineInput, *output, *machineMemory,
                             *machineWorkspace, clips);
        workspace.m_IKOnFeet =
            workspace.m_IKOnFeet || output->m_CurrentState.m_IKOnFeet || output->m_NextState.m_IKOnFeet;
    }
    for (uint32_t i = 0; i < cw.m_TriggerCount && cm.m_Values != nullptr; ++i)
        if (cw.m_TriggerResetFlags[i] && i < cm.m_Values->m_BoolCount)
            cm.m_Values->m_BoolValues[i] = false;
}

// ---- Clips of a state ---------------------------------------------------------------------------

namespace
{
// What the events and the state queries learn of one clip evaluated for a layer.
ClipInfo ClipInfoOf(const ClipMuscleConstant& c, int32_t clipIndex, uint32_t layerIndex, float weight,
                    const ClipEvalInput& clipInput, float time)
{
    float previousNormalized = 0.f, cycles = 0.f;
    ClipInfo info;
    info.m_ClipIndex = clipIndex;
    info.m_LayerIndex = static_cast<int32_t>(layerIndex);
    info.m_Weight = weight;
    // Both ends of the event window carry the leaf's cycle offset too, so a leaf with one
    // fires its events once per loop.
    info.m_PreviousTime =
        MapClipTime(c.m_LoopTime, clipInput.m_Reverse, previousNormalized, cycles, clipInput.m_PreviousTime,
                    c.m_StartTime, c.m_StopTime, c.m_CycleOffset + clipInput.m_CycleOffset);
    info.m_Time = time;
    info.m_Reverse = clipInput.m_Reverse;
    return info;
}
} // namespace

void EvaluateStateClips(const EvaluationBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                        bool additive, bool nextState, uint32_t& n, AvatarWorkspace& workspace,
                        float stateWeight, ValueArray* outputValues, ClipMemorySet& clipMemory)
{
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    const ControllerConstant& controller = *bindings.m_Controller;
    const AnimationSet& set = *bindings.m_AnimationSet;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex];
    const StateMachineOutput* machineOutput = cw.m_StateMachineOutput[layer.m_StateMachineIndex];
    const MotionSetLeafList* leaves =
        machineOutput != nullptr ? StateLeaves(*machineOutput, nextState, layer.m_StateMachineMotionSetIndex)
                                 : nullptr;
    if (leaves == nullptr)
        return;
    const StateOutput& state = nextState ? machineOutput->m_NextState : machineOutput->m_CurrentState;
    const bool human = IsHumanAvatar(*bindings.m_Avatar);
    const bool rootNode = !human && HasRootMotionNode(*bindings.m_Avatar);
    ClipBlendingArrays& arrays = *cw.m_BlendingArrays;
    const bool motion = (human || rootNode) && arrays.m_Motion != nullptr;
    const bool pose = human && arrays.m_HumanPoses != nullptr;
    ClipOutput& samples = *clipMemory.m_ClipOutput;

    for (uint32_t i = 0; i < leaves->m_Count && n < arrays.m_Capacity; ++i)
    {
        const int32_t clipIndex = leaves->m_ClipIndex[i];
        if (clipIndex < 0 || uint32_t(clipIndex) >= set.m_ClipCount ||
            uint32_t(clipIndex) >= clipMemory.m_Count)
            continue;
        const AnimationSetClip& entry = set.m_ClipArray[clipIndex];
        ClipMemory* memory = clipMemory.m_ClipMemory[clipIndex];
        if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull() || memory == nullptr)
            continue;
        const ClipMuscleConstant& c = *entry.m_Clip;
        const bool reverse = leaves->m_Reverse[i];
        const float cycleOffset = leaves->m_CycleOffset[i];
        ClipEvalInput clipInput;
        clipInput.m_Time = state.m_NormalizedTime;
        clipInput.m_PreviousTime = state.m_PreviousNormalizedTime;
        clipInput.m_Reverse = reverse;
        clipInput.m_Mirror = leaves->m_Mirror[i];
        clipInput.m_CycleOffset = cycleOffset;
        if (motion && human)
            EvaluatePrevRootAndFeet(c, clipInput, arrays.m_Motion[n], *memory);
        else if (motion)
            EvaluateClipMotionDelta(c, clipInput, arrays.m_Motion[n], *memory);
        ValueArray& destination =
            layerIndex == 0 && n == 0 && outputValues != nullptr ? *outputValues : *arrays.m_Values[n];
        float normalized = 0.f, cycles = 0.f;
        const float time = MapClipTime(c.m_LoopTime, reverse, normalized, cycles, state.m_NormalizedTime,
                                       c.m_StartTime, c.m_StopTime, c.m_CycleOffset + cycleOffset);
        EvaluateClip(*c.m_Clip, time, *memory, samples);
        const uint32_t sampleCount = std::min(samples.m_Count, GetClipCurveCount(*c.m_Clip));
        SampleToValues(*bindings.m_DefaultValues, samples.m_Values, sampleCount, entry, set.m_IntegerStride,
                       destination, *cw.m_ClipMask);
        OrValueArrayMask(*cw.m_LayerMask, *cw.m_ClipMask);
        if (additive || (c.m_LoopTime && c.m_LoopBlend))
            FillLoopDeltaValues(c, entry, *cw.m_ClipMask, *cw.m_LoopStartValues, *cw.m_LoopStopValues);
        if (motion)
        {
            RootMotionOutput& clipMotion = arrays.m_Motion[n];
            if (pose)
            {
                clipInput.m_TargetIndex = std::clamp(input.m_TargetIndex, 0, 5);
                clipInput.m_TargetTime = input.m_TargetTime;
                HumanPose& clipPose = arrays.m_HumanPoses[n];
                EvaluateHumanClip(c, clipInput, samples.m_Values, sampleCount, clipMotion, clipPose, *memory);
                if (additive)
                    SubtractAdditiveReference(c, clipMotion, clipPose);
            }
            else if (human || additive)
                InitRootMotionOutput(clipMotion);
            else
                EvaluateGenericRootMotion(bindings, clipMotion, destination, workspace);
            const int32_t gravity = set.m_GravityWeightIndex;
            clipMotion.m_GravityWeight = gravity >= 0 && uint32_t(gravity) < destination.m_FloatCount &&
                                                 cw.m_ClipMask->m_FloatValues[gravity]
                                             ? destination.m_FloatValues[gravity]
                                             : (c.m_LoopBlendPositionY ? 1.f : 0.f);
        }
        if (additive)
            ValueArraySubtractReference(*cw.m_LoopStartValues, destination, *cw.m_ClipMask);
        if (c.m_LoopTime && c.m_LoopBlend)
            ValueArrayLoopBlend(*cw.m_LoopStartValues, *cw.m_LoopStopValues, destination, *cw.m_ClipMask,
                                normalized);
        const float weight = leaves->m_Weight[i] * stateWeight;
        arrays.m_Weights[n] = weight;
        if (cw.m_ClipInfoCount < set.m_ClipCapacity * controller.m_LayerCount)
            cw.m_ClipInfo[cw.m_ClipInfoCount++] =
                ClipInfoOf(c, entry.m_ClipIndex, layerIndex, weight, clipInput, time);
        ++n;
    }
}

// ---- Layers -------------------------------------------------------------------------------------

namespace
{
// The layer's values from its n clips: the defaults without one, the one clip's at full weight,
// else their blend. `inPlace` is the output values when the first clip was evaluated straight
// into them; true when they already hold the layer's values.
bool BlendLayerValues(const EvaluationBindings& bindings, ClipBlendingArrays& arrays, uint32_t n,
                      bool additive, ValueArray* inPlace, const ValueArrayMask& layerMask, ValueArray& values)
{
    if (n == 0)
        ValueArrayCopy(*bindings.m_DefaultValues, values);
    else if (n == 1 && std::fabs(arrays.m_Weights[0] - 1.f) < kFullWeightTolerance)
    {
        if (inPlace != nullptr)
            return true;
        ValueArrayCopy(*arrays.m_Values[0], values);
    }
    else
    {
        ValueArray* first = arrays.m_Values[0];
        if (inPlace != nullptr)
            arrays.m_Values[0] = inPlace;
        ValueArrayBlend(additive ? nullptr : bindings.m_DefaultValues, values, arrays.m_Values,
                        arrays.m_Weights, n, layerMask);
        arrays.m_Values[0] = first;
    }
    return false;
}

// The layer's pose from its n clips. No clip gives the rest pose; a blend of none would give
// frames of scale 0, which a layer above would pull the body's root towards.
void BlendLayerPose(const ClipBlendingArrays& arrays, uint32_t n, HumanPose& pose)
{
    if (n == 0)
        pose = HumanPose();
    else if (n == 1 && std::fabs(arrays.m_Weights[0] - 1.f) < kFullWeightTolerance)
        pose = arrays.m_HumanPoses[0];
    else
        BlendHumanPoses(pose, arrays.m_HumanPosePointers, arrays.m_Weights, n);
}
} // namespace

uint32_t EvaluateLayer(const EvaluationBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                       LayerResult& result, AvatarMemory& memory, AvatarWorkspace& workspace,
                       ValueArray* outputValues, ClipMemorySet& clipMemory, bool& writtenInPlace)
{
    writtenInPlace = false;
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ControllerMemory& cm = *memory.m_ControllerMemory;
    const ControllerConstant& controller = *bindings.m_Controller;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex];
    const uint32_t s = layer.m_StateMachineIndex;
    const uint32_t k = layer.m_StateMachineMotionSetIndex;
    const StateMachineOutput& machineOutput = *cw.m_StateMachineOutput[s];
    const StateMachineMemory& machineMemory = *cm.m_StateMachineMemory[s];
    BlendingState& blending = cm.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    ClipBlendingArrays& arrays = *cw.m_BlendingArrays;
    const bool additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive;
    const bool human = IsHumanAvatar(*bindings.m_Avatar);
    const bool rootNode = HasRootMotionNode(*bindings.m_Avatar);
    const bool root =
        rootNode && bindings.m_LayerRootMotion != nullptr && bindings.m_LayerRootMotion[layerIndex];
    const float transition = machineOutput.m_BlendFactor;

    SetValueArrayMask(*cw.m_LayerMask, 0);
    uint32_t n = 0;
    if (machineMemory.m_InInterruptedTransition)
    {
        arrays.m_Weights[0] = 1.f - transition;
        ValueArrayCopy(*blending.m_DynamicValuesBlending, *arrays.m_Values[0]);
        CopyValueArrayMask(*cw.m_ClipMask, *blending.m_DynamicValuesBlendingMask);
        OrValueArrayMask(*cw.m_LayerMask, *cw.m_ClipMask);
        if ((human || rootNode) && arrays.m_Motion != nullptr && blending.m_MotionBlending != nullptr)
            CopyMotionOutput(arrays.m_Motion[0], *blending.m_MotionBlending, rootNode, human,
                             layer.m_BodyMask);
        if (human && arrays.m_HumanPoses != nullptr && blending.m_HumanPoseBlending != nullptr)
            arrays.m_HumanPoses[0] = *blending.m_HumanPoseBlending;
        n = 1;
    }
    else
    {
        const float weight = StateLeaves(machineOutput, true, k) != nullptr ? 1.f - transition : 1.f;
        EvaluateStateClips(bindings, input, layerIndex, additive, false, n, workspace, weight, outputValues,
                           clipMemory);
    }
    const bool currentHasLeaves = StateLeaves(machineOutput, false, k) != nullptr;
    EvaluateStateClips(bindings, input, layerIndex, additive, true, n, workspace,
                       currentHasLeaves || machineMemory.m_InInterruptedTransition ? transition : 1.f,
                       outputValues, clipMemory);

    // Values. Layer 0's first clip went straight into the output values.
    const bool layerZero =
        layerIndex == 0 && outputValues != nullptr && !machineMemory.m_InInterruptedTransition;
    writtenInPlace = BlendLayerValues(bindings, arrays, n, additive, layerZero ? outputValues : nullptr,
                                      *cw.m_LayerMask, *result.m_Values);
    if (machineMemory.m_InTransition)
    {
        ValueArrayCopy(writtenInPlace ? *outputValues : *result.m_Values, *blending.m_DynamicValuesBlending);
        CopyValueArrayMask(*blending.m_DynamicValuesBlendingMask, *cw.m_LayerMask);
    }

    // Root motion.
    if ((human || rootNode) && arrays.m_Motion != nullptr && result.m_Motion != nullptr)
    {
        if (n == 1 && std::fabs(arrays.m_Weights[0] - 1.f) < kFullWeightTolerance)
            CopyMotionOutput(*result.m_Motion, arrays.m_Motion[0], root, human, layer.m_BodyMask);
        else if (n > 1)
            AccumulateMotionOutputs(*result.m_Motion, arrays.m_Motion, arrays.m_Weights, n, root, human,
                                    layer.m_BodyMask);
        if (machineMemory.m_InTransition && blending.m_MotionBlending != nullptr)
            CopyMotionOutput(*blending.m_MotionBlending, *result.m_Motion, root, human, layer.m_BodyMask);
    }

    // Human pose, and how fast the clips' feet move.
    if (human && arrays.m_HumanPoses != nullptr && result.m_Pose != nullptr)
    {
        BlendLayerPose(arrays, n, *result.m_Pose);
        if (machineMemory.m_InTransition && blending.m_HumanPoseBlending != nullptr)
            *blending.m_HumanPoseBlending = *result.m_Pose;
        if (input.m_DeltaTime != 0.f && arrays.m_Motion != nullptr)
            for (uint32_t j = 0; j < n; ++j)
                AccumulateFeetSpeeds(arrays.m_Motion[j], arrays.m_HumanPoses[j], input.m_DeltaTime,
                                     workspace);
    }
    return n;
}

void EvaluateLayers(const EvaluationBindings& bindings, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, ClipMemorySet& clipMemory)
{
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ControllerMemory& cm = *memory.m_ControllerMemory;
    const ControllerConstant& controller = *bindings.m_Controller;
    const AnimationSet& set = *bindings.m_AnimationSet;
    const bool human = IsHumanAvatar(*bindings.m_Avatar);
    const bool rootNode = HasRootMotionNode(*bindings.m_Avatar);
    ValueArray& values = *output.m_DynamicValuesOutput;

    SetValueArrayMask(*cw.m_RemainingMask, 1);
    cw.m_ClipInfoCount = 0;
    if ((human || rootNode) && output.m_MotionOutput != nullptr)
        InitRootMotionOutput(*output.m_MotionOutput);
    if (human)
    {
        workspace.m_LeftFootSpeedT = workspace.m_LeftFootSpeedQ = 0.f;
        workspace.m_RightFootSpeedT = workspace.m_RightFootSpeedQ = 0.f;
    }

    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *controller.m_LayerArray[l];
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        const StateMachineMemory* machineMemory = cm.m_StateMachineMemory[layer.m_StateMachineIndex];
        float weight = 1.f;
        if (l > 0)
            weight = cm.m_LayerWeights[l] *
                     (machineMemory != nullptr &&
                              layer.m_StateMachineMotionSetIndex < machineMemory->m_MotionSetCount
                          ? machineMemory->m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex]
                          : 0.f);
        const bool additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive;
        LayerResult result{cw.m_LayerValues, cw.m_LayerMotion, cw.m_LayerHumanPose};
        bool inPlace = false;
        const uint32_t n = EvaluateLayer(bindings, input, l, result, memory, workspace,
                                         l == 0 ? &values : nullptr, clipMemory, inPlace);
        if (set.m_LayerMasks != nullptr && set.m_LayerMasks[l] != nullptr)
            AndValueArrayMask(*cw.m_LayerMask, *set.m_LayerMasks[l]);
        if (inPlace)
        {
            CopyValueArrayMask(*cw.m_RemainingMask, *cw.m_LayerMask);
            InvertValueArrayMask(*cw.m_RemainingMask);
        }
        else
            ValueArrayAccumulateLayer(*bindings.m_DefaultValues, *cw.m_LayerValues, *cw.m_LayerMask, additive,
                                      values, *cw.m_RemainingMask, weight);
        if ((human || rootNode) && output.m_MotionOutput != nullptr && cw.m_LayerMotion != nullptr)
        {
            const bool root =
                rootNode && bindings.m_LayerRootMotion != nullptr && bindings.m_LayerRootMotion[l];
            if (l == 0 && n == 0)
                InitRootMotionOutput(*output.m_MotionOutput);
            else
                BlendLayerMotionOutput(*cw.m_LayerMotion, l, additive, *output.m_MotionOutput, root, human,
                                       layer.m_BodyMask, weight);
        }
        if (human && output.m_HumanPoseBaseOutput != nullptr && output.m_HumanPoseOutput != nullptr &&
            cw.m_LayerHumanPose != nullptr)
        {
            if (l == 0 && n == 0)
                *output.m_HumanPoseBaseOutput = *output.m_HumanPoseOutput = HumanPose();
            else
                BlendLayerHumanPose(*bindings.m_Avatar->m_Human, *cw.m_LayerHumanPose, layer.m_BodyMask, l,
                                    additive, *output.m_HumanPoseBaseOutput, *output.m_HumanPoseOutput,
                                    weight);
        }
    }
    ValueArrayMaskedCopy(*bindings.m_DefaultValues, values, *cw.m_RemainingMask);

    // Parameters driven by curves take the animated values.
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    for (uint32_t i = 0; parameters != nullptr && cm.m_Values != nullptr && i < set.m_ValueCount; ++i)
    {
        const int32_t animated = set.m_ValueIndex[i];
        if (animated < 0 || uint32_t(animated) >= bindings.m_ValuesConstant->m_Count)
            continue;
        const ValueConstant& p = parameters->m_ValueArray[i];
        const ValueConstant& a = bindings.m_ValuesConstant->m_ValueArray[animated];
        if (p.m_Type != a.m_Type)
            continue;
        if (p.m_Type == kFloatType && a.m_Index < values.m_FloatCount &&
            p.m_Index < cm.m_Values->m_FloatCount)
            cm.m_Values->m_FloatValues[p.m_Index] = values.m_FloatValues[a.m_Index];
        else if (p.m_Type == kIntType && a.m_Index < values.m_IntCount && p.m_Index < cm.m_Values->m_IntCount)
            cm.m_Values->m_IntValues[p.m_Index] = values.m_IntValues[a.m_Index];
    }
    if (human && output.m_MotionOutput != nullptr && output.m_HumanPoseOutput != nullptr)
        UpdatePivotAndAvatarFrame(*bindings.m_Avatar, input, output, memory, workspace);
}
} // namespace kinemot::animation
