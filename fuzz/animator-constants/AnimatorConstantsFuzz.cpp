// Stored animator constants: the first byte picks the record (0 avatar, 1 controller, 2 a clip's
// muscle data), the rest is its stored form. A read record that its check accepts is walked as
// the runtime walks it: poses through the skeleton, a human the animator can pose taken through
// two steps of the human road, state machines given their memory, the clip sampled once.

#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include "fuzz/FuzzTarget.h"

using namespace kinemot;
using namespace kinemot::animation;

namespace
{
constexpr uint64_t kMaxFuzzCurves = 4096;

// Cycles through the input's own bytes, each as a value in [-range, range).
class DriveBytes
{
public:
    DriveBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    float Next(float range)
    {
        const uint8_t byte = m_Data[m_Next++ % m_Size];
        return (float(byte) - 128.f) / 128.f * range;
    }
    float4 Vector(float range) { return float4{Next(range), Next(range), Next(range), 0.f}; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Next = 0;
};

// Two steps of the human road as the animator takes them: the human pose placed on the human
// skeleton (muscles and finger muscles from the input's bytes, in radians up to about 1.5), the
// feet held (against the first step's feet on the second), look-at and all four goals solved at
// full weight, the twist spread along the limbs, the avatar skeleton's pose written from the
// human one; then the rest of its nodes from their defaults.
void WalkHuman(const AvatarConstant& avatar, DriveBytes& drive, memory::Allocator& alloc)
{
    if (!CanPoseHuman(avatar))
        return;
    AvatarInput* input = CreateAvatarInput(avatar, alloc);
    AvatarMemory* memory = CreateAvatarMemory(avatar, alloc);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, alloc);
    AvatarOutput* output = CreateAvatarOutput(avatar, false, alloc);
    if (input && memory && workspace && output && output->m_HumanPoseBaseOutput && output->m_HumanPoseOutput)
    {
        HumanPose& pose = *output->m_HumanPoseBaseOutput;
        for (float& muscle : pose.m_DoFArray)
            muscle = drive.Next(1.5f);
        for (HandPose* hand : {&pose.m_LeftHandPose, &pose.m_RightHandPose})
            for (float& muscle : hand->m_DoFArray)
                muscle = drive.Next(1.5f);
        pose.m_RootX.t = drive.Vector(2.f);
        for (HumanGoal& goal : pose.m_GoalArray)
            goal.m_X.t = drive.Vector(2.f);
        // With upper layers the goals come from pose B as the layers left them.
        ControllerConstant controller;
        controller.m_LayerCount = drive.Next(1.f) < 0.f ? 1 : 2;
        workspace->m_IKOnFeet = true;
        input->m_StabilizeFeet = true;
        input->m_DeltaTime = 1.f / 30.f;
        for (uint32_t step = 0; step < 2; ++step)
        {
            PrepareHumanGoals(avatar, *input, *output, *memory, *workspace, controller);
            HumanPose& solved = *output->m_HumanPoseOutput;
            for (HumanGoal& goal : solved.m_GoalArray)
                goal.m_WeightT = goal.m_WeightR = 1.f;
            solved.m_LookAtPosition = drive.Vector(2.f);
            solved.m_LookAtWeight = float4{1.f, 0.5f, 1.f, 0.5f};
            SolveHumanIK(avatar, *output, *memory, *workspace);
            HumanPoseToSkeletonPose(avatar, *output, *memory, *workspace);
            memory->m_FirstEval = false;
        }
        SkeletonPose* skeletonPose = output->m_SkeletonPoseOutput;
        if (skeletonPose && !avatar.m_AvatarSkeletonPose.IsNull())
        {
            const ValueArray noValues;
            ValuesToSkeletonPose(*avatar.m_AvatarSkeleton, *avatar.m_AvatarSkeletonPose, noValues, nullptr,
                                 *skeletonPose, avatar.m_HumanSkeletonReverseIndexArray.Get(), 1);
            LocalToGlobalPose(*avatar.m_AvatarSkeleton, *skeletonPose, *skeletonPose);
        }
    }
    DestroyAvatarOutput(output, alloc);
    DestroyAvatarWorkspace(workspace, alloc);
    DestroyAvatarMemory(memory, alloc);
    DestroyAvatarInput(input, alloc);
}

void WalkAvatar(const AvatarConstant& avatar, DriveBytes& drive, memory::Allocator& alloc)
{
    WalkHuman(avatar, drive, alloc);
    if (avatar.m_AvatarSkeleton.IsNull() || avatar.m_DefaultPose.IsNull() ||
        avatar.m_DefaultPose->m_Count < avatar.m_AvatarSkeleton->m_Count)
        return;
    SkeletonPose* global = CreateSkeletonPose(*avatar.m_AvatarSkeleton, alloc);
    if (global)
        LocalToGlobalPose(*avatar.m_AvatarSkeleton, *avatar.m_DefaultPose, *global);
    DestroySkeletonPose(global, alloc);
}

void WalkController(const ControllerConstant& controller, memory::Allocator& alloc)
{
    for (uint32_t i = 0; i < controller.m_StateMachineCount; ++i)
        DestroyStateMachineMemory(CreateStateMachineMemory(*controller.m_StateMachineArray[i], alloc), alloc);
}

void WalkMuscleClip(const ClipMuscleConstant& constant, memory::Allocator& alloc)
{
    const Clip& clip = *constant.m_Clip;
    const uint64_t total = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount +
                           clip.m_ConstantClip.m_DataSize;
    // The runtime sizes its caches by the curve count; an input cannot hold more curves than
    // bytes, so larger counts only measure the machine's memory.
    if (total > kMaxFuzzCurves)
        return;
    const uint32_t curves = static_cast<uint32_t>(total);
    ClipMemory* memory = CreateClipMemory(clip, curves, alloc);
    ClipOutput* output = memory ? CreateClipOutput(curves, alloc) : nullptr;
    if (output)
        EvaluateClip(clip, (constant.m_StartTime + constant.m_StopTime) * 0.5f, *memory, *output);
    DestroyClipOutput(output, alloc);
    DestroyClipMemory(memory, alloc);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    memory::ChainedAllocator blob(4096);
    memory::KinemotAllocator heap{kMemAnimation};
    switch (data[0] % 3)
    {
    case 0:
    {
        AvatarConstant avatar;
        TransferAvatarConstant(avatar, transfer, blob);
        DriveBytes drive(data, size);
        if (!transfer.HasFailed() && ValidateAvatarConstant(avatar))
            WalkAvatar(avatar, drive, heap);
        break;
    }
    case 1:
    {
        ControllerConstant controller;
        TransferControllerConstant(controller, transfer, blob);
        if (!transfer.HasFailed() && ValidateControllerConstant(controller))
            WalkController(controller, heap);
        break;
    }
    default:
    {
        ClipMuscleConstant constant;
        TransferClipMuscleConstant(constant, transfer, blob);
        if (!transfer.HasFailed() && !constant.m_Clip.IsNull())
            WalkMuscleClip(constant, heap);
        break;
    }
    }
    transfer.EndReading();
    return 0;
}
