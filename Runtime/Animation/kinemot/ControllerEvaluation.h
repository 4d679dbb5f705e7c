#pragma once
// One evaluation step of an animator's controller: advance every state machine, then evaluate
// every layer's current and next state (their clips sampled and blended into a layer result)
// and blend the layers into the avatar output, values and root motion. Works on the records of
// AnimatorRecords.h and allocates nothing.

#include "Runtime/Animation/kinemot/AnimatorRecords.h"

#include <cstdint>

namespace kinemot::animation
{
// The animated values of one avatar skeleton node: indexes into the position, quaternion and
// scale values, -1 for a component that nothing animates.
struct SkeletonNodeBinding
{
    int32_t m_Position = -1;
    int32_t m_Quaternion = -1;
    int32_t m_Scale = -1;
};

// What one evaluation reads besides its records.
struct EvaluationBindings
{
    const ValueArrayConstant* m_ValuesConstant = nullptr; // the animated value set
    const ValueArray* m_DefaultValues = nullptr;          // its values when nothing drives them
    const uint8_t* m_LayerRootMotion = nullptr;           // per layer: it carries root motion
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
    const SkeletonNodeBinding* m_SkeletonBindings = nullptr; // per avatar skeleton node, or null
};

void EvaluateStateMachines(const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                           const ControllerConstant& controller, const AnimationSet& set);
void EvaluateLayers(const EvaluationBindings& bindings, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, ClipMemorySet& clipMemory);

// Samples the clips of a layer's current or next state into the clip slots from n on (n
// advanced past them), with their weights times stateWeight. outputValues: layer 0's output,
// which its first clip is sampled into.
void EvaluateStateClips(const EvaluationBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                        bool additive, bool nextState, uint32_t& n, AvatarWorkspace& workspace,
                        float stateWeight, ValueArray* outputValues, ClipMemorySet& clipMemory);

struct LayerResult
{
    ValueArray* m_Values = nullptr;
    RootMotionOutput* m_Motion = nullptr;
    HumanPose* m_Pose = nullptr; // human avatars
};
// Returns the number of clips blended; writtenInPlace reports that layer 0's single clip of
// full weight is already in outputValues.
uint32_t EvaluateLayer(const EvaluationBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                       LayerResult& result, AvatarMemory& memory, AvatarWorkspace& workspace,
                       ValueArray* outputValues, ClipMemorySet& clipMemory, bool& writtenInPlace);

// Root-motion records: which fields move depends on the layer carrying root motion, the
// avatar being human and the body mask.
void CopyMotionOutput(RootMotionOutput& destination, const RootMotionOutput& source, bool root, bool human,
                      const HumanPoseMask& mask);
void AccumulateMotionOutputs(RootMotionOutput& destination, const RootMotionOutput* sources,
                             const float* weights, uint32_t count, bool root, bool human,
                             const HumanPoseMask& mask);
void LerpMotionOutput(RootMotionOutput& destination, const RootMotionOutput& source, bool root, bool human,
                      const HumanPoseMask& mask, float weight);
// The layer's pose into the output poses A and B: layer 0 copies it through the body mask; a
// layer above blends B (and A when the mask holds the root) by its weight, a hand's fingers only
// when the human has that hand.
void BlendLayerHumanPose(const Human& body, const HumanPose& layerPose, HumanPoseMask mask,
                         uint32_t layerIndex, bool additive, HumanPose& poseA, HumanPose& poseB,
                         float weight);
void BlendLayerMotionOutput(const RootMotionOutput& source, uint32_t layerIndex, bool additive,
                            RootMotionOutput& destination, bool root, bool human, const HumanPoseMask& mask,
                            float weight);
} // namespace kinemot::animation
