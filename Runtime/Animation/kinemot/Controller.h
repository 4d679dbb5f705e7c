#pragma once
// The controller constant: the immutable description of an animator controller that the
// runtime evaluates (layers, state machines with their states, transitions, conditions and
// blend trees, the controller's parameters and their defaults), and its stored form.
//
// Reads take every record and array from the allocator passed beside the transfer; a null
// record pointer gets a default record first (reads and writes alike).

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/StateMachine.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <cstdint>

class WriteTransfer;
class ReadTransfer;
class TypeTreeTransfer;

namespace kinemot
{
class BlobLayoutTransfer;

// A 64-bit set of human pose parts: bit n is bit n % 32 of word n / 32.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
    }
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

enum LayerBlendingMode : int32_t
{
    kLayerBlendingOverride = 0,
    kLayerBlendingAdditive = 1,
};

// A layer without a state machine; evaluation passes over it.
constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    // 0 drives the machine's own motion set; above 0 a synchronized layer's.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerBlendingOverride;
    float m_DefaultWeight = 0.f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// The constant's fields in stored order, depth first ("ControllerConstant" in the type tree).
void TransferControllerConstant(ControllerConstant& constant, WriteTransfer& transfer,
                                memory::Allocator& alloc);
void TransferControllerConstant(ControllerConstant& constant, ReadTransfer& transfer,
                                memory::Allocator& alloc);
void TransferControllerConstant(ControllerConstant& constant, TypeTreeTransfer& transfer,
                                memory::Allocator& alloc);
// The constant laid out as a blob (BuildBlob).
void TransferControllerConstant(ControllerConstant& constant, BlobLayoutTransfer& transfer,
                                memory::Allocator& alloc);

// Older stored names: "m_HumanLayerCount" and "m_HumanLayerArray" of a controller, "m_ID" of a
// state.
void RegisterControllerConstantRenames();

// Refuses (logs, returns false) a constant read from data that evaluation could not walk
// safely: a layer naming a missing state machine or motion set, or a state machine or
// parameter table that fails its own check.
[[nodiscard]] bool ValidateControllerConstant(const ControllerConstant& constant);
} // namespace kinemot
