#include "Runtime/Animation/kinemot/AnimatorRecords.h"

#include "Runtime/Animation/kinemot/BlendTree.h"

#include <algorithm>

namespace kinemot::animation
{
namespace
{
// count elements set to value; null for count 0.
template <class T> T* NewRecordArray(memory::Allocator& alloc, uint32_t count, const T& value = T())
{
    T* elements = alloc.ConstructArray<T>(count);
    if (elements != nullptr)
        std::fill(elements, elements + count, value);
    return elements;
}

uint32_t LeafCapacity(const ControllerConstant& controller)
{
    uint32_t most = 0;
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const uint32_t index = controller.m_LayerArray[l]->m_StateMachineIndex;
        if (index >= controller.m_StateMachineCount)
            continue;
        const StateMachineConstant& machine = *controller.m_StateMachineArray[index];
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
                most = std::max(most, GetBlendTreeMaxActiveLeaves(*state.m_BlendTreeConstantArray[t]));
        }
    }
    return most == 0 ? 2 : 2 * most;
}

RootMotionOutput* NewRootMotionOutputs(memory::Allocator& alloc, uint32_t count)
{
    return alloc.ConstructArray<RootMotionOutput>(count);
}

uint32_t CountTriggerKinds(const ValueArrayConstant* values)
{
    uint32_t count = 0;
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
        if (values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType)
            ++count;
    return count;
}
} // namespace

void InitRootMotionOutput(RootMotionOutput& output)
{
    output = RootMotionOutput();
}

bool IsHumanAvatar(const AvatarConstant& avatar)
{
    return !avatar.m_Human.IsNull() && !avatar.m_Human->m_Skeleton.IsNull() &&
           avatar.m_Human->m_Skeleton->m_Count > 0;
}

bool HasRootMotionNode(const AvatarConstant& avatar)
{
    return avatar.m_RootMotionBoneIndex != -1;
}

uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_DataSize;
}

// ---- Avatar constant ----------------------------------------------------------------------------

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& alloc)
{
    AvatarConstant* avatar = alloc.Construct<AvatarConstant>();
    if (avatar == nullptr)
        return nullptr;
    avatar->m_AvatarSkeleton = skeleton;
    avatar->m_AvatarSkeletonPose = pose;
    avatar->m_DefaultPose = defaultPose;
    avatar->m_Human = human;
    avatar->m_RootMotionSkeleton = rootMotionSkeleton;
    avatar->m_RootMotionBoneIndex = rootMotionBoneIndex;
    avatar->m_RootMotionBoneX = rootMotionBoneX;
    if (human != nullptr && !human->m_Skeleton.IsNull() && skeleton != nullptr)
    {
        const Skeleton& humanSkeleton = *human->m_Skeleton;
        avatar->m_HumanSkeletonIndexCount = humanSkeleton.m_Count;
        int32_t* index = NewRecordArray<int32_t>(alloc, humanSkeleton.m_Count, -1);
        avatar->m_HumanSkeletonIndexArray = index;
        if (index != nullptr)
            MapSkeletonNodes(index, humanSkeleton, *skeleton);
        avatar->m_HumanSkeletonReverseIndexCount = skeleton->m_Count;
        int32_t* reverse = NewRecordArray<int32_t>(alloc, skeleton->m_Count, -1);
        avatar->m_HumanSkeletonReverseIndexArray = reverse;
        if (reverse != nullptr)
            MapSkeletonNodesReverse(reverse, index, humanSkeleton, *skeleton);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        avatar->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
        int32_t* index = NewRecordArray<int32_t>(alloc, rootMotionSkeleton->m_Count, -1);
        avatar->m_RootMotionSkeletonIndexArray = index;
        if (index != nullptr)
            MapSkeletonNodes(index, *rootMotionSkeleton, *skeleton);
    }
    return avatar;
}

void DestroyAvatarConstant(AvatarConstant* avatar, memory::Allocator& alloc)
{
    if (avatar == nullptr)
        return;
    alloc.Deallocate(avatar->m_HumanSkeletonIndexArray.Get());
    alloc.Deallocate(avatar->m_HumanSkeletonReverseIndexArray.Get());
    alloc.Deallocate(avatar->m_RootMotionSkeletonIndexArray.Get());
    alloc.Deallocate(avatar);
}

// ---- Animation set and clip memory ----------------------------------------------------------------

AnimationSet* CreateAnimationSet(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& alloc)
{
    AnimationSet* set = alloc.Construct<AnimationSet>();
    if (set == nullptr)
        return nullptr;
    set->m_ClipCapacity = LeafCapacity(controller);
    set->m_LayerCount = controller.m_LayerCount;
    set->m_ClipCount = clipCount;
    set->m_ClipArray = alloc.ConstructArray<AnimationSetClip>(clipCount);
    set->m_ClipTimes = alloc.ConstructArray<ClipTimeRange>(clipCount);
    set->m_ValueCount = controller.m_Values.IsNull() ? 0 : controller.m_Values->m_Count;
    set->m_ValueIndex = NewRecordArray<int32_t>(alloc, set->m_ValueCount, -1);
    set->m_LayerMasks = alloc.ConstructArray<ValueArrayMask*>(set->m_LayerCount);
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t l = 0; set->m_LayerMasks != nullptr && l < set->m_LayerCount; ++l)
        DestroyValueArrayMask(set->m_LayerMasks[l], alloc);
    for (uint32_t c = 0; set->m_ClipArray != nullptr && c < set->m_ClipCount; ++c)
    {
        for (int16_t* map : set->m_ClipArray[c].m_Bindings)
            alloc.Deallocate(map);
        alloc.Deallocate(set->m_ClipArray[c].m_IntegerTable);
    }
    alloc.Deallocate(set->m_LayerMasks);
    alloc.Deallocate(set->m_ClipArray);
    alloc.Deallocate(set->m_ClipTimes);
    alloc.Deallocate(set->m_ValueIndex);
    DestroyArrayCopy16(set->m_ArrayCopy16, alloc);
    alloc.Deallocate(set);
}

ClipMemorySet* CreateClipMemorySet(const AnimationSet& set, bool boundCurveCount, memory::Allocator& alloc)
{
    ClipMemorySet* memories = alloc.Construct<ClipMemorySet>();
    if (memories == nullptr)
        return nullptr;
    memories->m_Count = set.m_ClipCount;
    memories->m_ClipMemory = alloc.ConstructArray<ClipMemory*>(set.m_ClipCount);
    uint32_t largest = 0;
    for (uint32_t c = 0; c < set.m_ClipCount && memories->m_ClipMemory != nullptr; ++c)
    {
        const AnimationSetClip& entry = set.m_ClipArray[c];
        if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull())
            continue;
        const Clip& clip = *entry.m_Clip->m_Clip;
        const uint32_t curves = boundCurveCount ? static_cast<uint32_t>(std::max(entry.m_BoundCurveCount, 0))
                                                : GetClipCurveCount(clip);
        memories->m_ClipMemory[c] = CreateClipMemory(clip, curves, alloc);
        largest = std::max(largest, curves);
    }
    memories->m_ClipOutput = CreateClipOutput(largest, alloc);
    return memories;
}

void DestroyClipMemorySet(ClipMemorySet* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t c = 0; set->m_ClipMemory != nullptr && c < set->m_Count; ++c)
        DestroyClipMemory(set->m_ClipMemory[c], alloc);
    alloc.Deallocate(set->m_ClipMemory);
    DestroyClipOutput(set->m_ClipOutput, alloc);
    alloc.Deallocate(set);
}

// ---- Avatar records -----------------------------------------------------------------------------

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& alloc)
{
    return alloc.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc)
{
    if (input == nullptr)
        return;
    alloc.Deallocate(input->m_GotoStateInfos);
    alloc.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& alloc)
{
    return alloc.Construct<AvatarMemory>();
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc)
{
    alloc.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& alloc)
{
    AvatarWorkspace* workspace = alloc.Construct<AvatarWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    if (IsHumanAvatar(avatar) && !avatar.m_AvatarSkeleton.IsNull())
    {
        const Skeleton& human = *avatar.m_Human->m_Skeleton;
        workspace->m_BodySkeletonPoseWs = CreateSkeletonPose(human, alloc);
        workspace->m_BodySkeletonPoseWsA = CreateSkeletonPose(human, alloc);
        workspace->m_BodySkeletonPoseWsB = CreateSkeletonPose(human, alloc);
        workspace->m_HumanPoseWs = alloc.Construct<HumanPose>();
    }
    else if (!IsHumanAvatar(avatar) && HasRootMotionNode(avatar) && !avatar.m_RootMotionSkeleton.IsNull())
    {
        workspace->m_RootMotionSkeletonPoseWsA = CreateSkeletonPose(*avatar.m_RootMotionSkeleton, alloc);
        workspace->m_RootMotionSkeletonPoseWsB = CreateSkeletonPose(*avatar.m_RootMotionSkeleton, alloc);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWs, alloc);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWsA, alloc);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWsB, alloc);
    DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseWsA, alloc);
    DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseWsB, alloc);
    alloc.Deallocate(workspace->m_HumanPoseWs);
    alloc.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& alloc)
{
    AvatarOutput* output = alloc.Construct<AvatarOutput>();
    if (output == nullptr)
        return nullptr;
    // Only the presence of a human counts here, not the size of its skeleton.
    const bool human = !avatar.m_Human.IsNull();
    if ((!hasTransformHierarchy || human) && !avatar.m_AvatarSkeleton.IsNull() &&
        avatar.m_AvatarSkeleton->m_Count > 0)
        output->m_SkeletonPoseOutput = CreateSkeletonPose(*avatar.m_AvatarSkeleton, alloc);
    if (human || HasRootMotionNode(avatar))
        output->m_MotionOutput = alloc.Construct<RootMotionOutput>();
    if (human)
    {
        output->m_HumanPoseBaseOutput = alloc.Construct<HumanPose>();
        output->m_HumanPoseOutput = alloc.Construct<HumanPose>();
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_DynamicValuesOutput, alloc);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, alloc);
    alloc.Deallocate(output->m_MotionOutput);
    alloc.Deallocate(output->m_HumanPoseBaseOutput);
    alloc.Deallocate(output->m_HumanPoseOutput);
    alloc.Deallocate(output);
}

// ---- Controller records -------------------------------------------------------------------------

ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const AnimationSet&, const ValueArrayConstant& values,
                                         memory::Allocator& alloc)
{
    ControllerMemory* memory = alloc.Construct<ControllerMemory>();
    if (memory == nullptr)
        return nullptr;
    const bool human = IsHumanAvatar(avatar);
    const bool motion = human || HasRootMotionNode(avatar);
    memory->m_LayerCount = controller.m_LayerCount;
    memory->m_InteruptedTransitionsBlendingStateArray =
        alloc.ConstructArray<BlendingState>(controller.m_LayerCount);
    memory->m_LayerWeights = NewRecordArray<float>(alloc, controller.m_LayerCount, 0.f);
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        if (memory->m_LayerWeights != nullptr)
            memory->m_LayerWeights[l] = controller.m_LayerArray[l]->m_DefaultWeight;
        if (memory->m_InteruptedTransitionsBlendingStateArray == nullptr)
            continue;
        BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray[l];
        blending.m_DynamicValuesBlending = CreateValueArray(values, alloc);
        blending.m_DynamicValuesBlendingMask = CreateValueArrayMask(values, alloc);
        if (motion)
            blending.m_MotionBlending = alloc.Construct<RootMotionOutput>();
        if (human)
            blending.m_HumanPoseBlending = alloc.Construct<HumanPose>();
    }
    if (!controller.m_Values.IsNull())
    {
        memory->m_Values = CreateValueArray(*controller.m_Values, alloc);
        if (memory->m_Values != nullptr && !controller.m_DefaultValues.IsNull())
            ValueArrayCopy(*controller.m_DefaultValues, *memory->m_Values);
    }
    memory->m_StateMachineCount = controller.m_StateMachineCount;
    memory->m_StateMachineMemory = alloc.ConstructArray<StateMachineMemory*>(controller.m_StateMachineCount);
    for (uint32_t m = 0; memory->m_StateMachineMemory != nullptr && m < controller.m_StateMachineCount; ++m)
        memory->m_StateMachineMemory[m] = CreateStateMachineMemory(*controller.m_StateMachineArray[m], alloc);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    for (uint32_t m = 0; memory->m_StateMachineMemory != nullptr && m < memory->m_StateMachineCount; ++m)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[m], alloc);
    alloc.Deallocate(memory->m_StateMachineMemory);
    for (uint32_t l = 0;
         memory->m_InteruptedTransitionsBlendingStateArray != nullptr && l < memory->m_LayerCount; ++l)
    {
        BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray[l];
        DestroyValueArray(blending.m_DynamicValuesBlending, alloc);
        DestroyValueArrayMask(blending.m_DynamicValuesBlendingMask, alloc);
        alloc.Deallocate(blending.m_MotionBlending);
        alloc.Deallocate(blending.m_HumanPoseBlending);
    }
    alloc.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray);
    alloc.Deallocate(memory->m_LayerWeights);
    DestroyValueArray(memory->m_Values, alloc);
    alloc.Deallocate(memory);
}

ClipBlendingArrays* CreateClipBlendingArrays(const ValueArrayConstant& values, uint32_t capacity,
                                             bool rootMotion, bool human, memory::Allocator& alloc)
{
    ClipBlendingArrays* arrays = alloc.Construct<ClipBlendingArrays>();
    if (arrays == nullptr)
        return nullptr;
    arrays->m_Capacity = capacity;
    arrays->m_Values = alloc.ConstructArray<ValueArray*>(capacity);
    for (uint32_t i = 0; arrays->m_Values != nullptr && i < capacity; ++i)
        arrays->m_Values[i] = CreateValueArray(values, alloc);
    if (rootMotion || human)
        arrays->m_Motion = NewRootMotionOutputs(alloc, capacity);
    if (human)
    {
        arrays->m_HumanPoses = alloc.ConstructArray<HumanPose>(capacity);
        arrays->m_HumanPosePointers = alloc.ConstructArray<const HumanPose*>(capacity);
        // The poses are only used with their pointers: without either, neither.
        if (arrays->m_HumanPoses == nullptr || arrays->m_HumanPosePointers == nullptr)
        {
            alloc.Deallocate(arrays->m_HumanPoses);
            alloc.Deallocate(arrays->m_HumanPosePointers);
            arrays->m_HumanPoses = nullptr;
            arrays->m_HumanPosePointers = nullptr;
        }
        for (uint32_t i = 0; arrays->m_HumanPoses != nullptr && i < capacity; ++i)
            arrays->m_HumanPosePointers[i] = &arrays->m_HumanPoses[i];
    }
    arrays->m_Weights = NewRecordArray<float>(alloc, capacity, 0.f);
    return arrays;
}

void DestroyClipBlendingArrays(ClipBlendingArrays* arrays, memory::Allocator& alloc)
{
    if (arrays == nullptr)
        return;
    for (uint32_t i = 0; arrays->m_Values != nullptr && i < arrays->m_Capacity; ++i)
        DestroyValueArray(arrays->m_Values[i], alloc);
    alloc.Deallocate(arrays->m_Values);
    alloc.Deallocate(arrays->m_Motion);
    alloc.Deallocate(arrays->m_HumanPoses);
    alloc.Deallocate(arrays->m_HumanPosePointers);
    alloc.Deallocate(arrays->m_Weights);
    alloc.Deallocate(arrays);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller,
                                               const AvatarConstant& avatar, const AnimationSet& set,
                                               const ValueArrayConstant& values, memory::Allocator& alloc)
{
    ControllerWorkspace* workspace = alloc.Construct<ControllerWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    const bool human = IsHumanAvatar(avatar);
    const bool motion = human || HasRootMotionNode(avatar);
    const uint32_t machines = controller.m_StateMachineCount;
    workspace->m_StateMachineCount = machines;
    workspace->m_StateMachineWorkspace = alloc.ConstructArray<StateMachineWorkspace*>(machines);
    workspace->m_StateMachineOutput = alloc.ConstructArray<StateMachineOutput*>(machines);
    uint32_t motionSets = 0;
    for (uint32_t m = 0; m < machines; ++m)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[m];
        motionSets = std::max(motionSets, machine.m_MotionSetCount);
        if (workspace->m_StateMachineWorkspace != nullptr)
            workspace->m_StateMachineWorkspace[m] =
                CreateStateMachineWorkspace(machine, set.m_ClipCapacity, alloc);
        if (workspace->m_StateMachineOutput != nullptr)
            workspace->m_StateMachineOutput[m] = CreateStateMachineOutput(machine, set.m_ClipCapacity, alloc);
    }
    workspace->m_MotionSetWeightCount = motionSets;
    workspace->m_MotionSetWeights = NewRecordArray<float>(alloc, motionSets, 0.f);
    workspace->m_BlendingArrays = CreateClipBlendingArrays(values, set.m_ClipCapacity, motion, human, alloc);
    workspace->m_LayerValues = CreateValueArray(values, alloc);
    if (motion)
        workspace->m_LayerMotion = alloc.Construct<RootMotionOutput>();
    if (human)
        workspace->m_LayerHumanPose = alloc.Construct<HumanPose>();
    workspace->m_ClipInfoCount = set.m_ClipCapacity * controller.m_LayerCount;
    workspace->m_ClipInfo = alloc.ConstructArray<ClipInfo>(workspace->m_ClipInfoCount);
    workspace->m_LoopStartValues = CreateValueArray(values, alloc);
    workspace->m_LoopStopValues = CreateValueArray(values, alloc);
    workspace->m_ClipMask = CreateValueArrayMask(values, alloc);
    workspace->m_LayerMask = CreateValueArrayMask(values, alloc);
    workspace->m_RemainingMask = CreateValueArrayMask(values, alloc);
    workspace->m_TriggerCount = CountTriggerKinds(controller.m_Values.Get());
    workspace->m_TriggerResetFlags = NewRecordArray<uint8_t>(alloc, workspace->m_TriggerCount, 0);
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    for (uint32_t m = 0; m < workspace->m_StateMachineCount; ++m)
    {
        if (workspace->m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[m], alloc);
        if (workspace->m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[m], alloc);
    }
    alloc.Deallocate(workspace->m_StateMachineWorkspace);
    alloc.Deallocate(workspace->m_StateMachineOutput);
    alloc.Deallocate(workspace->m_MotionSetWeights);
    DestroyClipBlendingArrays(workspace->m_BlendingArrays, alloc);
    DestroyValueArray(workspace->m_LayerValues, alloc);
    alloc.Deallocate(workspace->m_LayerMotion);
    alloc.Deallocate(workspace->m_LayerHumanPose);
    alloc.Deallocate(workspace->m_ClipInfo);
    DestroyValueArray(workspace->m_LoopStartValues, alloc);
    DestroyValueArray(workspace->m_LoopStopValues, alloc);
    DestroyValueArrayMask(workspace->m_ClipMask, alloc);
    DestroyValueArrayMask(workspace->m_LayerMask, alloc);
    DestroyValueArrayMask(workspace->m_RemainingMask, alloc);
    alloc.Deallocate(workspace->m_TriggerResetFlags);
    alloc.Deallocate(workspace);
}
} // namespace kinemot::animation
