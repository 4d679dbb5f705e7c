#pragma once
// The runtime records of one animator with a controller: read-only inputs, memory kept between
// frames, scratch workspaces and outputs, all created when the animator binds its controller
// and avatar and reused by every evaluation step, so a step allocates nothing. Every record and
// array comes from the allocator passed to its create operation and goes back to it in the
// matching destroy (which accepts null). Sub-arrays of size 0 stay null.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/BlendTree.h"
#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Clip.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/Animation/kinemot/StateMachine.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <cstdint>

namespace kinemot::animation
{
struct RootMotionOutput
{
    xform m_DX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0.f;
};
void InitRootMotionOutput(RootMotionOutput& output);

// The value kinds of a clip's binding maps.
enum BindingKind : uint32_t
{
    kBindPosition = 0,
    kBindQuaternion = 1,
    kBindScale = 2,
    kBindFloat = 3,
    kBindInteger = 4,
    kBindingKindCount = 5,
};

struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;
    int32_t m_ClipIndex = -1;
    int32_t m_BoundCurveCount = 0;
    // Per value of the animated value set, the curve offset in the clip's samples or -1; filled
    // by the controller's bindings.
    int16_t* m_Bindings[kBindingKindCount] = {};
    int32_t* m_IntegerTable = nullptr;
    uint32_t m_IntegerTableSize = 0; // bytes
};

struct AnimationSet
{
    // Twice the most leaves any blend tree of any state can produce (two states run at once
    // during a transition); 2 when no tree has leaves.
    uint32_t m_ClipCapacity = 0;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipArray = nullptr;
    ClipTimeRange* m_ClipTimes = nullptr; // per clip, for the state machines' durations
    uint32_t m_ValueCount = 0;
    int32_t* m_ValueIndex = nullptr; // per controller value, -1 until bound
    ValueArrayConstant* m_ArrayCopy16 = nullptr;
    ValueArrayMask** m_LayerMasks = nullptr; // per layer, filled by the bindings
    int32_t m_GravityWeightIndex = -1;
    int32_t m_IntegerStride = -1;
};

struct ClipMemorySet
{
    uint32_t m_Count = 0;
    ClipMemory** m_ClipMemory = nullptr; // null for a missing clip
    ClipOutput* m_ClipOutput = nullptr;
};

struct AvatarInput
{
    GotoStateRequest* m_GotoStateInfos = nullptr; // per layer, made after the controller memory
    float m_DeltaTime = 0.f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.f;
    float m_FeetPivotActive = 1.f;
    bool m_StabilizeFeet = false;
    bool m_Reverse = false;
    int32_t m_Counter = 0;
    bool m_CopyPose = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValuesOutput = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    RootMotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBaseOutput = nullptr; // A
    HumanPose* m_HumanPoseOutput = nullptr;     // B
};

struct BlendingState
{
    ValueArray* m_DynamicValuesBlending = nullptr;
    ValueArrayMask* m_DynamicValuesBlendingMask = nullptr;
    RootMotionOutput* m_MotionBlending = nullptr;
    HumanPose* m_HumanPoseBlending = nullptr;
    float m_BlendFactor = 0.f;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    StateMachineMemory** m_StateMachineMemory = nullptr;
    uint32_t m_LayerCount = 0;
    BlendingState* m_InteruptedTransitionsBlendingStateArray = nullptr;
    float* m_LayerWeights = nullptr;
    ValueArray* m_Values = nullptr;
};

struct AvatarMemory
{
    ControllerMemory* m_ControllerMemory = nullptr;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot{0.f, 0.f, 0.f, 0.f};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct ClipBlendingArrays
{
    uint32_t m_Capacity = 0;
    ValueArray** m_Values = nullptr;
    RootMotionOutput* m_Motion = nullptr; // with a human or a root-motion node
    HumanPose* m_HumanPoses = nullptr;    // human only
    // Entry i points at m_HumanPoses[i], the form the pose blend takes.
    const HumanPose** m_HumanPosePointers = nullptr;
    float* m_Weights = nullptr;
};

struct ClipInfo
{
    int32_t m_ClipIndex = -1;
    int32_t m_LayerIndex = 0;
    float m_Weight = 0.f;
    float m_PreviousTime = 0.f; // seconds
    float m_Time = 0.f;         // seconds
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    uint32_t m_MotionSetWeightCount = 0;
    float* m_MotionSetWeights = nullptr;
    ClipBlendingArrays* m_BlendingArrays = nullptr;
    ValueArray* m_LayerValues = nullptr;
    RootMotionOutput* m_LayerMotion = nullptr;
    HumanPose* m_LayerHumanPose = nullptr;
    uint32_t m_ClipInfoCount = 0;
    ClipInfo* m_ClipInfo = nullptr; // clip capacity per layer, all layers together
    ValueArray* m_LoopStartValues = nullptr;
    ValueArray* m_LoopStopValues = nullptr;
    ValueArrayMask* m_ClipMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_RemainingMask = nullptr;
    uint32_t m_TriggerCount = 0;
    uint8_t* m_TriggerResetFlags = nullptr; // per bool or trigger parameter
    bool m_HumanPoseOutputWanted = false;
    bool m_SkeletonPoseOutputWanted = false;
};

struct AvatarWorkspace
{
    SkeletonPose* m_BodySkeletonPoseWs = nullptr;
    SkeletonPose* m_BodySkeletonPoseWsA = nullptr;
    SkeletonPose* m_BodySkeletonPoseWsB = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseWsA = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseWsB = nullptr;
    HumanPose* m_HumanPoseWs = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_AvatarX;
    float m_LeftFootSpeedT = 0.f;
    float m_LeftFootSpeedQ = 0.f;
    float m_RightFootSpeedT = 0.f;
    float m_RightFootSpeedQ = 0.f;
    bool m_IKOnFeet = false;
};

// A human avatar: its human is present and its skeleton has nodes.
[[nodiscard]] bool IsHumanAvatar(const AvatarConstant& avatar);
// A root-motion node is named.
[[nodiscard]] bool HasRootMotionNode(const AvatarConstant& avatar);
// Streamed, dense and constant curves together.
uint32_t GetClipCurveCount(const Clip& clip);

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& alloc);
void DestroyAvatarConstant(AvatarConstant* avatar, memory::Allocator& alloc);

AnimationSet* CreateAnimationSet(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& alloc);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc);
// boundCurveCount: size each clip by the curves its bindings use, else by all its curves.
ClipMemorySet* CreateClipMemorySet(const AnimationSet& set, bool boundCurveCount, memory::Allocator& alloc);
void DestroyClipMemorySet(ClipMemorySet* set, memory::Allocator& alloc);

AvatarInput* CreateAvatarInput(const AvatarConstant& avatar, memory::Allocator& alloc);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& avatar, memory::Allocator& alloc);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& alloc);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& alloc);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc);

// values: the animated value set the controller's bindings built.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const AnimationSet& set, const ValueArrayConstant& values,
                                         memory::Allocator& alloc);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller,
                                               const AvatarConstant& avatar, const AnimationSet& set,
                                               const ValueArrayConstant& values, memory::Allocator& alloc);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc);
ClipBlendingArrays* CreateClipBlendingArrays(const ValueArrayConstant& values, uint32_t capacity,
                                             bool rootMotion, bool human, memory::Allocator& alloc);
void DestroyClipBlendingArrays(ClipBlendingArrays* arrays, memory::Allocator& alloc);
} // namespace kinemot::animation
