#pragma once
// The avatar side of an evaluation step: the avatar frame moved by the blended root motion, a
// human avatar's goals, feet and inverse kinematics and its skeleton pose from the human pose,
// the skeleton pose written from the animated values (and back), and the root motion taken out
// of a root-motion node's animated values.

#include "Runtime/Animation/kinemot/ControllerEvaluation.h"

namespace kinemot::animation
{
// m_AvatarX = m_AvatarX composed with the output's m_DX (its move scaled by a human's scale);
// nothing for an avatar with neither a human nor a root-motion node.
void CommitAvatarFrame(const AvatarConstant& avatar, const AvatarOutput& output, AvatarMemory& memory);

// A human avatar's step after its layers: the move corrected by how far the pivot between the feet
// shifted since the previous step (not on the first evaluation), a new pivot weighted towards the
// slower foot, the pivot between the output pose's foot goals, and the avatar frame the move
// leads to (the workspace's m_AvatarX).
void UpdatePivotAndAvatarFrame(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                               AvatarMemory& memory, AvatarWorkspace& workspace);

// A human avatar whose human can be posed: a reference pose for its skeleton, the bones the
// body, limbs and goals hang on (hips, legs, feet, spine, head, arms, hands) mapped, and every
// mapped bone on a node of the skeleton with muscle axes. The human steps below do nothing for
// any other avatar.
[[nodiscard]] bool CanPoseHuman(const AvatarConstant& avatar);

// A human avatar's goal frames: the blended poses carried onto the human skeleton (the first two
// workspace poses) and into avatar space, then, with IK on the feet, both feet held back to the
// speed they may move at. Nothing for a non-human avatar.
void PrepareHumanGoals(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, const AvatarWorkspace& workspace,
                       const ControllerConstant& controller);
// One foot's goal in pose B (foot 0 left, 1 right) given full weight; with stabilised feet and
// after the first evaluation it moves from the foot's stored frame by no more than the foot's
// running speed plus the avatar's own move allow (linear and angular alike); then the feet are
// set apart by the human's feet spacing.
void StabilizeFoot(uint32_t foot, const AvatarConstant& avatar, const AvatarInput& input,
                   AvatarOutput& output, AvatarMemory& memory, const AvatarWorkspace& workspace);
// Look-at and the four goals of pose B solved on the human skeleton pose when any of them
// carries weight; the feet goals are kept as the feet frames and every IK weight is cleared.
void SolveHumanIK(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                  const AvatarWorkspace& workspace);
// The avatar skeleton's local pose from the human skeleton pose: the limbs' twist spread, the
// other nodes from the avatar's pose, node 0 the avatar frame, the hips under the human root's
// avatar node.
void HumanPoseToSkeletonPose(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory,
                             const AvatarWorkspace& workspace);

// Nodes from firstNode on that are not human bones (reverse index -1, or no index at all) take
// each bound component from the values, the others from the default pose.
void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const SkeletonNodeBinding* bindings, SkeletonPose& pose,
                          const int32_t* humanReverseIndex, uint32_t firstNode);
// Every node's frame into the values its bindings name.
void SkeletonPoseToValues(uint32_t nodeCount, const SkeletonPose& pose, const SkeletonNodeBinding* bindings,
                          ValueArray& values);

// Re-expresses the root-motion node's animated values relative to the motion frame x.
void ExtractRootMotionNode(const EvaluationBindings& bindings, const xform& x, ValueArray& values,
                           AvatarWorkspace& workspace);
// The root-motion node taken out of the loop start values (m_MotionStartX), the loop stop
// values (m_MotionStopX) and the clip's values (m_MotionX), in this order.
void EvaluateGenericRootMotion(const EvaluationBindings& bindings, const RootMotionOutput& motion,
                               ValueArray& values, AvatarWorkspace& workspace);
} // namespace kinemot::animation
