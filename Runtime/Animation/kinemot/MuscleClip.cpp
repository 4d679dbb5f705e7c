#include "Runtime/Animation/kinemot/MuscleClip.h"

#include "Runtime/Animation/kinemot/BlobTransfer.h"

namespace kinemot
{
template <class TransferFunction> void HandPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GrabX, "m_GrabX");
    TransferStaticVector(m_DoFArray, "m_DoFArray", transfer);
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

template <class TransferFunction> void HumanPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    TransferStaticVector(m_GoalArray, "m_GoalArray", transfer);
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    TransferStaticVector(m_DoFArray, "m_DoFArray", transfer);
}

ClipMuscleConstant::ClipMuscleConstant()
{
    for (int32_t& index : m_IndexArray)
        index = -1;
}

namespace
{
// A node of the type tree around what `body` transfers, a record in place for the blob pass;
// the other passes only run it.
template <class TransferFunction, class Field, class Body>
void MuscleClipNode(TransferFunction& transfer, const char* name, const char* type, Field* field, Body body)
{
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
    {
        transfer.Record(*field, name, body);
        return;
    }
    if constexpr (TransferFunction::IsTypeTree())
        transfer.BeginNode(name, type, field, 0);
    body();
    if constexpr (TransferFunction::IsTypeTree())
        transfer.EndNode();
}

// An offset pointer's target in place (an "OffsetPtr" node with one "data" child); a null
// pointer gets a default target first, so nothing is stored for the pointer itself.
template <class T, class TransferFunction, class Body>
void TransferMuscleTarget(OffsetPtr<T>& pointer, const char* name, const char* typeName,
                          TransferFunction& transfer, memory::Allocator& alloc, Body body)
{
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
        transfer.OffsetPointer(pointer, 1, name, body);
    else if constexpr (TransferFunction::IsTypeTree())
    {
        T description{};
        MuscleClipNode(
            transfer, name, "OffsetPtr", &pointer,
            [&] { MuscleClipNode(transfer, "data", typeName, &description, [&] { body(description); }); });
    }
    else
    {
        if (pointer.IsNull())
        {
            T* target = alloc.Construct<T>();
            if (target == nullptr)
                return;
            pointer = target;
        }
        body(*pointer);
    }
}

// The binding lives inside the clip record here (the evaluation reads it in place); its
// stored form and type tree are those of an offset pointer's target.
template <class TransferFunction>
void TransferBinding(ValueArrayConstant& binding, TransferFunction& transfer, memory::Allocator& alloc)
{
    auto body = [&]
    { TransferBlobArray(binding.m_Count, binding.m_ValueArray, "m_ValueArray", transfer, alloc); };
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
        transfer.Record(binding, "m_Binding", body);
    else if constexpr (TransferFunction::IsTypeTree())
        MuscleClipNode(transfer, "m_Binding", "OffsetPtr", &binding,
                       [&] { MuscleClipNode(transfer, "data", "ValueArrayConstant", &binding, body); });
    else
        body();
}

template <class TransferFunction>
void TransferClip(Clip& clip, TransferFunction& transfer, memory::Allocator& alloc)
{
    StreamedClip& streamed = clip.m_StreamedClip;
    MuscleClipNode(transfer, "m_StreamedClip", "StreamedClip", &streamed,
                   [&]
                   {
                       TransferBlobArray(streamed.m_DataSize, streamed.data, "data", transfer, alloc);
                       transfer.Transfer(streamed.curveCount, "curveCount");
                   });
    DenseClip& dense = clip.m_DenseClip;
    MuscleClipNode(transfer, "m_DenseClip", "DenseClip", &dense,
                   [&]
                   {
                       transfer.Transfer(dense.m_FrameCount, "m_FrameCount");
                       transfer.Transfer(dense.m_CurveCount, "m_CurveCount");
                       transfer.Transfer(dense.m_SampleRate, "m_SampleRate");
                       transfer.Transfer(dense.m_BeginTime, "m_BeginTime");
                       TransferBlobArray(dense.m_SampleArraySize, dense.m_SampleArray, "m_SampleArray",
                                         transfer, alloc);
                   });
    ConstantClip& constant = clip.m_ConstantClip;
    MuscleClipNode(transfer, "m_ConstantClip", "ConstantClip", &constant,
                   [&] { TransferBlobArray(constant.m_DataSize, constant.data, "data", transfer, alloc); });
    TransferBinding(clip.m_Binding, transfer, alloc);
}

template <class TransferFunction>
void TransferMuscleConstant(ClipMuscleConstant& constant, TransferFunction& transfer,
                            memory::Allocator& alloc)
{
    transfer.SetVersion(2);
    transfer.Transfer(constant.m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(constant.m_StartX, "m_StartX");
    transfer.Transfer(constant.m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(constant.m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(constant.m_MotionStartX, "m_MotionStartX");
    transfer.Transfer(constant.m_MotionStopX, "m_MotionStopX");
    transfer.Transfer(constant.m_AverageSpeed, "m_AverageSpeed");
    TransferMuscleTarget(constant.m_Clip, "m_Clip", "Clip", transfer, alloc,
                         [&](Clip& clip) { TransferClip(clip, transfer, alloc); });
    transfer.Transfer(constant.m_StartTime, "m_StartTime");
    transfer.Transfer(constant.m_StopTime, "m_StopTime");
    transfer.Transfer(constant.m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(constant.m_Level, "m_Level");
    transfer.Transfer(constant.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(constant.m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticVector(constant.m_IndexArray, "m_IndexArray", transfer);
    TransferBlobArray(constant.m_ValueArrayDeltaCount, constant.m_ValueArrayDelta, "m_ValueArrayDelta",
                      transfer, alloc);
    transfer.Transfer(constant.m_Mirror, "m_Mirror");
    transfer.Transfer(constant.m_LoopTime, "m_LoopTime");
    transfer.Transfer(constant.m_LoopBlend, "m_LoopBlend");
    transfer.Transfer(constant.m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(constant.m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(constant.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(constant.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(constant.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(constant.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(constant.m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}
} // namespace

void TransferClipMuscleConstant(ClipMuscleConstant& constant, WriteTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferMuscleConstant(constant, transfer, alloc);
}

void TransferClipMuscleConstant(ClipMuscleConstant& constant, ReadTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferMuscleConstant(constant, transfer, alloc);
}

void TransferClipMuscleConstant(ClipMuscleConstant& constant, TypeTreeTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferMuscleConstant(constant, transfer, alloc);
}

void TransferClipMuscleConstant(ClipMuscleConstant& constant, BlobLayoutTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferMuscleConstant(constant, transfer, alloc);
}
} // namespace kinemot
