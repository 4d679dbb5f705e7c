#include "Runtime/Animation/kinemot/Controller.h"

#include "Runtime/Animation/kinemot/BlobTransfer.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

namespace kinemot
{
namespace
{
// Vector2f elements carry the local-transform-value flag in the type tree; the stream holds
// x and y.
template <class TransferFunction>
void TransferVector2Array(uint32_t& count, OffsetPtr<Vector2f>& pointer, const char* name,
                          TransferFunction& transfer, memory::Allocator& alloc)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        int32_t size = static_cast<int32_t>(count);
        Vector2f description;
        transfer.BeginNode(name, "vector", &count, 0);
        transfer.BeginArrayNode("Array", "Array", &size, 0);
        transfer.BeginNode("data", "Vector2f", &description, kLocalTransformValueMask);
        description.Transfer(transfer);
        transfer.EndNode();
        transfer.EndArrayNode();
        transfer.EndNode();
    }
    else
        TransferBlobArray(count, pointer, name, transfer, alloc);
}
} // namespace

template <class TransferFunction> void ConditionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(m_EventID, "m_EventID");
    transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
}

template <class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobPointerArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray",
                             transfer, alloc);
    transfer.Transfer(m_DestinationState, "m_DestinationState");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_UserID, "m_UserID");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_Atomic, "m_Atomic");
    transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

template <class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_Count, m_IDArray, "m_IDArray", transfer, alloc);
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}

template <class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobPointerArray(m_TransitionConstantCount, m_TransitionConstantArray,
                             "m_TransitionConstantArray", transfer, alloc);
    TransferBlobArray(m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray,
                      "m_BlendTreeConstantIndexArray", transfer, alloc);
    // Stored as a full array of its own; the state check holds it to the index array.
    TransferBlobArray(m_LeafInfoCount, m_LeafInfoArray, "m_LeafInfoArray", transfer, alloc);
    TransferBlobPointerArray(m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer,
                             alloc);
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
}

template <class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobPointerArray(m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray", transfer,
                             alloc);
    TransferBlobPointerArray(m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                             "m_AnyStateTransitionConstantArray", transfer, alloc);
    transfer.Transfer(m_DefaultState, "m_DefaultState");
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
}

template <class TransferFunction>
void Blend1dDataConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer, alloc);
}

template <class TransferFunction>
void MotionNeighborList::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_Count, m_NeighborArray, "m_NeighborArray", transfer, alloc);
}

template <class TransferFunction>
void Blend2dDataConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferVector2Array(m_ChildCount, m_ChildPositionArray, "m_ChildPositionArray", transfer, alloc);
    TransferBlobArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer, alloc);
    TransferVector2Array(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer,
                         alloc);
    TransferBlobArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray",
                      transfer, alloc);
    TransferBlobArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray",
                      transfer, alloc);
}

template <class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferBlobArray(m_ChildCount, m_ChildIndices, "m_ChildIndices", transfer, alloc);
    TransferOffsetPtr(m_Blend1dData, "m_Blend1dData", transfer, alloc);
    TransferOffsetPtr(m_Blend2dData, "m_Blend2dData", transfer, alloc);
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_ClipIndex, "m_ClipIndex");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
}

template <class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobPointerArray(m_NodeCount, m_NodeArray, "m_NodeArray", transfer, alloc);
}

template <class TransferFunction>
void ValueArrayConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_Count, m_ValueArray, "m_ValueArray", transfer, alloc);
}

template <class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_BoolCount, m_BoolValues, "m_BoolValues", transfer, alloc);
    transfer.Align();
    TransferBlobArray(m_IntCount, m_IntValues, "m_IntValues", transfer, alloc);
    TransferBlobArray(m_FloatCount, m_FloatValues, "m_FloatValues", transfer, alloc);
    TransferBlobArray(m_PositionCount, m_PositionValues, "m_PositionValues", transfer, alloc);
    TransferBlobArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", transfer, alloc);
    TransferBlobArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues", transfer, alloc);
}

template <class TransferFunction>
void SkeletonMask::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_Count, m_Data, "m_Data", transfer, alloc);
}

template <class TransferFunction>
void LayerConstant::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    TransferOffsetPtr(m_SkeletonMask, "m_SkeletonMask", transfer, alloc);
    transfer.Transfer(m_Binding, "m_Binding");
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    transfer.Align();
}

namespace
{
template <class TransferFunction>
void TransferControllerFields(ControllerConstant& c, TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobPointerArray(c.m_LayerCount, c.m_LayerArray, "m_LayerArray", transfer, alloc);
    TransferBlobPointerArray(c.m_StateMachineCount, c.m_StateMachineArray, "m_StateMachineArray", transfer,
                             alloc);
    TransferOffsetPtr(c.m_Values, "m_Values", transfer, alloc);
    TransferOffsetPtr(c.m_DefaultValues, "m_DefaultValues", transfer, alloc);
}
} // namespace

void TransferControllerConstant(ControllerConstant& constant, WriteTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferControllerFields(constant, transfer, alloc);
}

void TransferControllerConstant(ControllerConstant& constant, ReadTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferControllerFields(constant, transfer, alloc);
}

void TransferControllerConstant(ControllerConstant& constant, TypeTreeTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferControllerFields(constant, transfer, alloc);
}

void TransferControllerConstant(ControllerConstant& constant, BlobLayoutTransfer& transfer,
                                memory::Allocator& alloc)
{
    TransferControllerFields(constant, transfer, alloc);
}

void RegisterControllerConstantRenames()
{
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterStateConstantRename();
}

bool ValidateControllerConstant(const ControllerConstant& c)
{
    if ((c.m_LayerCount && c.m_LayerArray.IsNull()) ||
        (c.m_StateMachineCount && c.m_StateMachineArray.IsNull()))
    {
        ErrorString("Controller has a count without its array");
        return false;
    }
    if (!c.m_Values.IsNull() && !ValidateValueArrayConstant(*c.m_Values))
        return false;
    for (uint32_t i = 0; i < c.m_StateMachineCount; ++i)
    {
        const StateMachineConstant* machine = c.m_StateMachineArray[i].Get();
        if (!machine || !ValidateStateMachineConstant(*machine))
        {
            ErrorString(FormatString("Controller state machine %u is missing or invalid", i));
            return false;
        }
        // Each motion set is one layer's view of the machine; the machine's memory holds a weight
        // for every one, so a stored count past the layers would only size a huge allocation.
        if (machine->m_MotionSetCount > std::max(c.m_LayerCount, 1u))
        {
            ErrorString(
                FormatString("Controller state machine %u has %u motion sets, more than the %u layers", i,
                             machine->m_MotionSetCount, c.m_LayerCount));
            return false;
        }
    }
    for (uint32_t i = 0; i < c.m_LayerCount; ++i)
    {
        const LayerConstant* layer = c.m_LayerArray[i].Get();
        if (!layer)
        {
            ErrorString(FormatString("Controller layer %u is missing", i));
            return false;
        }
        if (layer->m_StateMachineIndex == kNoStateMachine)
            continue;
        if (layer->m_StateMachineIndex >= c.m_StateMachineCount ||
            layer->m_StateMachineMotionSetIndex >=
                c.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount)
        {
            ErrorString(
                FormatString("Controller layer %u names state machine %u motion set %u, which do not exist",
                             i, layer->m_StateMachineIndex, layer->m_StateMachineMotionSetIndex));
            return false;
        }
    }
    return true;
}
} // namespace kinemot
