// Stored animator constants: the first byte picks the record (0 avatar, 1 controller, 2 a clip's
// muscle data), the rest is its stored form. A read record that its check accepts is walked as
// the runtime walks it: poses through the skeleton, state machines given their memory, the
// clip sampled once.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include "fuzz/FuzzTarget.h"

using namespace kinemot;

namespace
{
constexpr uint64_t kMaxFuzzCurves = 4096;

void WalkAvatar(const AvatarConstant& avatar, memory::Allocator& alloc)
{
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
        if (!transfer.HasFailed() && ValidateAvatarConstant(avatar))
            WalkAvatar(avatar, heap);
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
