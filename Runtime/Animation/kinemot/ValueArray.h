#pragma once
// Typed value arrays: controller parameters, the curves a clip or a blend
// produces and default values, laid out by a ValueArrayConstant.

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"

#include <cstdint>

namespace kinemot
{

enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    // Types without storage (2, 5, 10, ...) are skipped by every operation.
    kNoStorageType = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kNoStorageType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};
static_assert(sizeof(ValueConstant) == 16);

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

// One byte per value, nonzero = selected. Masks made here select no bools.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// Creation and destruction; the allocator comes last and Destroy accepts null.
ValueArrayConstant* CreateIndexedRecord24(uint32_t type, uint32_t count, memory::Allocator& alloc);
ValueArrayConstant* CreateArrayCopy16(const ValueArrayConstant& source, uint32_t count,
                                      memory::Allocator& alloc);
void DestroyArrayCopy16(ValueArrayConstant* constant, memory::Allocator& alloc);
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& alloc);
void DestroyValueArray(ValueArray* values, memory::Allocator& alloc);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& alloc);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc);

// Refuses (logs, returns false) a constant whose entry of a stored type has an
// "m_Index" outside the array of its type, so no later operation indexes out of
// bounds. Every blob that holds a value constant is checked with this when loaded.
[[nodiscard]] bool ValidateValueArrayConstant(const ValueArrayConstant& constant);

// Lookups and masks.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
void SetValueArrayMask(ValueArrayMask& mask, uint8_t value);
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void OrValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueArrayMask(ValueArrayMask& mask);

// Copies.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// list holds one entry per source entry (-1 = none).
void ValueArrayCopyByIndexList(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* list);
// list holds one entry per destination entry (-1 = none).
void ValueArrayCopyByReverseIndexList(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                      const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                      const int32_t* list);

// Mixing. All arrays and masks of one call are made from the same constant.
void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t inputCount, const ValueArrayMask& mask);
void ValueArrayAccumulateLayer(const ValueArray& defaults, const ValueArray& layer,
                               const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                               ValueArrayMask& pending, float weight);
void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Spreads the difference between a looping clip's start and stop values over the loop, so the
// masked values end where they start: position u (0..1) of the loop adds u of (start - stop)
// (for rotations, u of the turn from the stop to the start rotation).
void ValueArrayLoopBlend(const ValueArray& start, const ValueArray& stop, ValueArray& values,
                         const ValueArrayMask& mask, float u);
void ValueArrayAddAdditive(const ValueArray& values, const ValueArray& reference, ValueArray& output,
                           const ValueArrayMask& mask, float weight);

} // namespace kinemot
