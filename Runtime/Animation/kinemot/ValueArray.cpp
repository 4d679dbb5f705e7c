#include "Runtime/Animation/kinemot/ValueArray.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace kinemot
{
using namespace math;

namespace
{
struct TypeCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

TypeCounts CountTypes(const ValueArrayConstant& constant)
{
    TypeCounts c;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (constant.m_ValueArray[i].m_Type)
        {
        case kFloatType:
            ++c.floats;
            break;
        case kIntType:
            ++c.ints;
            break;
        case kBoolType:
        case kTriggerType:
            ++c.bools;
            break;
        case kPositionType:
            ++c.positions;
            break;
        case kQuaternionType:
            ++c.quaternions;
            break;
        case kScaleType:
            ++c.scales;
            break;
        default:
            break;
        }
    }
    return c;
}

template <class T>
bool AllocateTyped(uint32_t& countField, OffsetPtr<T>& pointer, uint32_t count, const T& value,
                   memory::Allocator& alloc)
{
    countField = count;
    if (count == 0)
        return true;
    T* p = static_cast<T*>(alloc.Allocate(sizeof(T) * count, alignof(T)));
    if (!p)
    {
        countField = 0;
        return false;
    }
    std::fill(p, p + count, value);
    pointer = p;
    return true;
}

template <class T> void FreeTyped(OffsetPtr<T>& pointer, memory::Allocator& alloc)
{
    if (!pointer.IsNull())
        alloc.Deallocate(pointer.Get());
}

// Applies f to each of the five mask-selectable typed arrays of two masks.
// Values and masks keep one array per value type under the same field names.
template <class Record> void FreeTypedArraysAndRecord(Record* record, memory::Allocator& alloc)
{
    FreeTyped(record->m_BoolValues, alloc);
    FreeTyped(record->m_IntValues, alloc);
    FreeTyped(record->m_FloatValues, alloc);
    FreeTyped(record->m_PositionValues, alloc);
    FreeTyped(record->m_QuaternionValues, alloc);
    FreeTyped(record->m_ScaleValues, alloc);
    alloc.Deallocate(record);
}

template <class F> void ForEachMaskArray(ValueArrayMask& d, const ValueArrayMask* s, F f)
{
    f(d.m_BoolCount, d.m_BoolValues.Get(), s ? s->m_BoolCount : 0u, s ? s->m_BoolValues.Get() : nullptr);
    f(d.m_IntCount, d.m_IntValues.Get(), s ? s->m_IntCount : 0u, s ? s->m_IntValues.Get() : nullptr);
    f(d.m_FloatCount, d.m_FloatValues.Get(), s ? s->m_FloatCount : 0u, s ? s->m_FloatValues.Get() : nullptr);
    f(d.m_PositionCount, d.m_PositionValues.Get(), s ? s->m_PositionCount : 0u,
      s ? s->m_PositionValues.Get() : nullptr);
    f(d.m_QuaternionCount, d.m_QuaternionValues.Get(), s ? s->m_QuaternionCount : 0u,
      s ? s->m_QuaternionValues.Get() : nullptr);
    f(d.m_ScaleCount, d.m_ScaleValues.Get(), s ? s->m_ScaleCount : 0u, s ? s->m_ScaleValues.Get() : nullptr);
}

template <class T>
void CopyPrefix(uint32_t sourceCount, const T* source, uint32_t destinationCount, T* destination)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    if (n)
        std::memcpy(destination, source, sizeof(T) * n);
}

template <class T>
void CopyMasked(const T* source, uint32_t destinationCount, T* destination, uint32_t maskCount,
                const uint8_t* mask)
{
    const uint32_t n = std::min(destinationCount, maskCount);
    for (uint32_t i = 0; i < n; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// Copies one value of type code `type` between typed storages.
void CopyValue(uint32_t type, const ValueArray& source, uint32_t sourceIndex, ValueArray& destination,
               uint32_t destinationIndex)
{
    switch (type)
    {
    case kBoolType:
    case kTriggerType:
        destination.m_BoolValues[destinationIndex] = source.m_BoolValues[sourceIndex];
        break;
    case kFloatType:
        destination.m_FloatValues[destinationIndex] = source.m_FloatValues[sourceIndex];
        break;
    case kIntType:
        destination.m_IntValues[destinationIndex] = source.m_IntValues[sourceIndex];
        break;
    case kPositionType:
        destination.m_PositionValues[destinationIndex] = source.m_PositionValues[sourceIndex];
        break;
    case kQuaternionType:
        destination.m_QuaternionValues[destinationIndex] = source.m_QuaternionValues[sourceIndex];
        break;
    case kScaleType:
        destination.m_ScaleValues[destinationIndex] = source.m_ScaleValues[sourceIndex];
        break;
    default:
        break;
    }
}

// Flips the sign of v when it points away from the accumulated quaternion a, so
// q and -q add up instead of cancelling.
inline float4 AlignedTo(const float4& a, const float4& v)
{
    return Dot4(a, v) < 0.f ? v * -1.f : v;
}
} // namespace

ValueArrayConstant* CreateIndexedRecord24(uint32_t type, uint32_t count, memory::Allocator& alloc)
{
    ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
    if (!constant)
        return nullptr;
    if (count)
    {
        ValueConstant* entries = alloc.ConstructArray<ValueConstant>(count);
        if (!entries)
        {
            alloc.Deallocate(constant);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = {0, 0, type, i};
        constant->m_ValueArray = entries;
    }
    constant->m_Count = count;
    return constant;
}

ValueArrayConstant* CreateArrayCopy16(const ValueArrayConstant& source, uint32_t count,
                                      memory::Allocator& alloc)
{
    count = std::min(count, source.m_Count);
    ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
    if (!constant)
        return nullptr;
    if (count)
    {
        ValueConstant* entries = alloc.ConstructArray<ValueConstant>(count);
        if (!entries)
        {
            alloc.Deallocate(constant);
            return nullptr;
        }
        std::memcpy(entries, source.m_ValueArray.Get(), sizeof(ValueConstant) * count);
        constant->m_ValueArray = entries;
    }
    constant->m_Count = count;
    return constant;
}

void DestroyArrayCopy16(ValueArrayConstant* constant, memory::Allocator& alloc)
{
    if (!constant)
        return;
    FreeTyped(constant->m_ValueArray, alloc);
    alloc.Deallocate(constant);
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& alloc)
{
    ValueArray* values = alloc.Construct<ValueArray>();
    if (!values)
        return nullptr;
    const TypeCounts c = CountTypes(constant);
    const bool ok = AllocateTyped(values->m_BoolCount, values->m_BoolValues, c.bools, false, alloc) &&
                    AllocateTyped(values->m_IntCount, values->m_IntValues, c.ints, int32_t(0), alloc) &&
                    AllocateTyped(values->m_FloatCount, values->m_FloatValues, c.floats, 0.f, alloc) &&
                    AllocateTyped(values->m_PositionCount, values->m_PositionValues, c.positions,
                                  float4{0.f, 0.f, 0.f, 0.f}, alloc) &&
                    AllocateTyped(values->m_QuaternionCount, values->m_QuaternionValues, c.quaternions,
                                  float4{0.f, 0.f, 0.f, 1.f}, alloc) &&
                    AllocateTyped(values->m_ScaleCount, values->m_ScaleValues, c.scales,
                                  float4{1.f, 1.f, 1.f, 1.f}, alloc);
    if (!ok)
    {
        DestroyValueArray(values, alloc);
        return nullptr;
    }
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& alloc)
{
    if (!values)
        return;
    FreeTypedArraysAndRecord(values, alloc);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& alloc)
{
    ValueArrayMask* mask = alloc.Construct<ValueArrayMask>();
    if (!mask)
        return nullptr;
    const TypeCounts c = CountTypes(constant);
    const uint8_t zero = 0;
    const bool ok =
        AllocateTyped(mask->m_IntCount, mask->m_IntValues, c.ints, zero, alloc) &&
        AllocateTyped(mask->m_FloatCount, mask->m_FloatValues, c.floats, zero, alloc) &&
        AllocateTyped(mask->m_PositionCount, mask->m_PositionValues, c.positions, zero, alloc) &&
        AllocateTyped(mask->m_QuaternionCount, mask->m_QuaternionValues, c.quaternions, zero, alloc) &&
        AllocateTyped(mask->m_ScaleCount, mask->m_ScaleValues, c.scales, zero, alloc);
    if (!ok)
    {
        DestroyValueArrayMask(mask, alloc);
        return nullptr;
    }
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc)
{
    if (!mask)
        return;
    FreeTypedArraysAndRecord(mask, alloc);
}

bool ValidateValueArrayConstant(const ValueArrayConstant& constant)
{
    if (constant.m_Count && constant.m_ValueArray.IsNull())
    {
        ErrorString("Value array constant has entries but no entry array");
        return false;
    }
    const TypeCounts c = CountTypes(constant);
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        const ValueConstant& v = constant.m_ValueArray[i];
        uint32_t limit = UINT32_MAX;
        switch (v.m_Type)
        {
        case kFloatType:
            limit = c.floats;
            break;
        case kIntType:
            limit = c.ints;
            break;
        case kBoolType:
        case kTriggerType:
            limit = c.bools;
            break;
        case kPositionType:
            limit = c.positions;
            break;
        case kQuaternionType:
            limit = c.quaternions;
            break;
        case kScaleType:
            limit = c.scales;
            break;
        default:
            break;
        }
        if (v.m_Index >= limit)
        {
            ErrorString(FormatString("Value array constant entry %u has index %u outside its %u values", i,
                                     v.m_Index, limit));
            return false;
        }
    }
    return true;
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (!constant)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

void SetValueArrayMask(ValueArrayMask& mask, uint8_t value)
{
    ForEachMaskArray(mask, nullptr,
                     [value](uint32_t n, uint8_t* d, uint32_t, const uint8_t*)
                     {
                         if (n)
                             std::memset(d, value, n);
                     });
}

void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArray(destination, &source,
                     [](uint32_t n, uint8_t* d, uint32_t sn, const uint8_t* s)
                     {
                         for (uint32_t i = 0, e = std::min(n, sn); i < e; ++i)
                             d[i] = s[i];
                     });
}

void OrValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArray(destination, &source,
                     [](uint32_t n, uint8_t* d, uint32_t sn, const uint8_t* s)
                     {
                         for (uint32_t i = 0, e = std::min(n, sn); i < e; ++i)
                             d[i] = d[i] ? 1 : s[i];
                     });
}

void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArray(destination, &source,
                     [](uint32_t n, uint8_t* d, uint32_t sn, const uint8_t* s)
                     {
                         for (uint32_t i = 0, e = std::min(n, sn); i < e; ++i)
                             d[i] = d[i] ? s[i] : 0;
                     });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    ForEachMaskArray(mask, nullptr,
                     [](uint32_t n, uint8_t* d, uint32_t, const uint8_t*)
                     {
                         for (uint32_t i = 0; i < n; ++i)
                             d[i] ^= 1;
                     });
}

void ValueArrayCopy(const ValueArray& s, ValueArray& d)
{
    CopyPrefix(s.m_BoolCount, s.m_BoolValues.Get(), d.m_BoolCount, d.m_BoolValues.Get());
    CopyPrefix(s.m_IntCount, s.m_IntValues.Get(), d.m_IntCount, d.m_IntValues.Get());
    CopyPrefix(s.m_FloatCount, s.m_FloatValues.Get(), d.m_FloatCount, d.m_FloatValues.Get());
    CopyPrefix(s.m_PositionCount, s.m_PositionValues.Get(), d.m_PositionCount, d.m_PositionValues.Get());
    CopyPrefix(s.m_QuaternionCount, s.m_QuaternionValues.Get(), d.m_QuaternionCount,
               d.m_QuaternionValues.Get());
    CopyPrefix(s.m_ScaleCount, s.m_ScaleValues.Get(), d.m_ScaleCount, d.m_ScaleValues.Get());
}

void ValueArrayMaskedCopy(const ValueArray& s, ValueArray& d, const ValueArrayMask& m)
{
    CopyMasked(s.m_BoolValues.Get(), d.m_BoolCount, d.m_BoolValues.Get(), m.m_BoolCount,
               m.m_BoolValues.Get());
    CopyMasked(s.m_IntValues.Get(), d.m_IntCount, d.m_IntValues.Get(), m.m_IntCount, m.m_IntValues.Get());
    CopyMasked(s.m_FloatValues.Get(), d.m_FloatCount, d.m_FloatValues.Get(), m.m_FloatCount,
               m.m_FloatValues.Get());
    CopyMasked(s.m_PositionValues.Get(), d.m_PositionCount, d.m_PositionValues.Get(), m.m_PositionCount,
               m.m_PositionValues.Get());
    CopyMasked(s.m_QuaternionValues.Get(), d.m_QuaternionCount, d.m_QuaternionValues.Get(),
               m.m_QuaternionCount, m.m_QuaternionValues.Get());
    CopyMasked(s.m_ScaleValues.Get(), d.m_ScaleCount, d.m_ScaleValues.Get(), m.m_ScaleCount,
               m.m_ScaleValues.Get());
}

void ValueArrayCopyByIndexList(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* list)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t k = list[i];
        if (k < 0 || static_cast<uint32_t>(k) >= destinationConstant.m_Count)
            continue;
        const ValueConstant& s = sourceConstant.m_ValueArray[i];
        const ValueConstant& d = destinationConstant.m_ValueArray[k];
        if (s.m_Type == d.m_Type)
            CopyValue(s.m_Type, source, s.m_Index, destination, d.m_Index);
    }
}

void ValueArrayCopyByReverseIndexList(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                      const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                      const int32_t* list)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t k = list[i];
        if (k < 0 || static_cast<uint32_t>(k) >= sourceConstant.m_Count)
            continue;
        const ValueConstant& d = destinationConstant.m_ValueArray[i];
        const ValueConstant& s = sourceConstant.m_ValueArray[k];
        if (s.m_Type == d.m_Type)
            CopyValue(d.m_Type, source, s.m_Index, destination, d.m_Index);
    }
}

void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t inputCount, const ValueArrayMask& mask)
{
    float total = 0.f;
    for (uint32_t j = 0; j < inputCount; ++j)
        total += weights[j];
    const bool useDefault = defaults != nullptr && total < 1.f;
    const float rest = 1.f - total;

    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        if (!mask.m_PositionValues[i])
            continue;
        float4 o{0.f, 0.f, 0.f, 0.f};
        for (uint32_t j = 0; j < inputCount; ++j)
            o = o + inputs[j]->m_PositionValues[i] * weights[j];
        if (useDefault)
            o = o + defaults->m_PositionValues[i] * rest;
        output.m_PositionValues[i] = o;
    }
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        float4 a{0.f, 0.f, 0.f, 0.f};
        for (uint32_t j = 0; j < inputCount; ++j)
            a = a + AlignedTo(a, inputs[j]->m_QuaternionValues[i]) * weights[j];
        if (useDefault)
            a = a + AlignedTo(a, defaults->m_QuaternionValues[i]) * rest;
        output.m_QuaternionValues[i] = Normalize4(a);
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (!mask.m_ScaleValues[i])
            continue;
        float4 o{0.f, 0.f, 0.f, 0.f};
        for (uint32_t j = 0; j < inputCount; ++j)
            o = o + inputs[j]->m_ScaleValues[i] * weights[j];
        if (useDefault)
            o = o + defaults->m_ScaleValues[i] * rest;
        output.m_ScaleValues[i] = o;
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!mask.m_FloatValues[i])
            continue;
        float o = 0.f;
        for (uint32_t j = 0; j < inputCount; ++j)
            o += inputs[j]->m_FloatValues[i] * weights[j];
        if (useDefault)
            o += defaults->m_FloatValues[i] * rest;
        output.m_FloatValues[i] = o;
    }
    if (inputCount == 0)
        return;
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (!mask.m_IntValues[i])
            continue;
        uint32_t best = 0;
        for (uint32_t j = 1; j < inputCount; ++j)
            if (weights[j] > weights[best])
                best = j;
        output.m_IntValues[i] = inputs[best]->m_IntValues[i];
    }
}

void ValueArrayAccumulateLayer(const ValueArray& defaults, const ValueArray& layer,
                               const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                               ValueArrayMask& pending, float w)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        if (!layerMask.m_PositionValues[i])
            continue;
        const float4 p =
            pending.m_PositionValues[i] ? defaults.m_PositionValues[i] : output.m_PositionValues[i];
        const float4 v = layer.m_PositionValues[i];
        output.m_PositionValues[i] = additive ? p + v * w : (w < 1.f ? p + (v - p) * w : v);
        pending.m_PositionValues[i] = 0;
    }
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!layerMask.m_QuaternionValues[i])
            continue;
        const float4 p =
            pending.m_QuaternionValues[i] ? defaults.m_QuaternionValues[i] : output.m_QuaternionValues[i];
        const float4 v = layer.m_QuaternionValues[i];
        float4 o;
        if (additive)
            o = QuatMul(p, Normalize4(float4{w * v.x, w * v.y, w * v.z, v.w}));
        else if (w < 1.f)
            o = Normalize4(p + (AlignedTo(p, v) - p) * w);
        else
            o = v;
        output.m_QuaternionValues[i] = o;
        pending.m_QuaternionValues[i] = 0;
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (!layerMask.m_ScaleValues[i])
            continue;
        const float4 p = pending.m_ScaleValues[i] ? defaults.m_ScaleValues[i] : output.m_ScaleValues[i];
        const float4 v = layer.m_ScaleValues[i];
        output.m_ScaleValues[i] = additive ? p + v * w : (w < 1.f ? p + (v - p) * w : v);
        pending.m_ScaleValues[i] = 0;
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!layerMask.m_FloatValues[i])
            continue;
        const float p = pending.m_FloatValues[i] ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float v = layer.m_FloatValues[i];
        output.m_FloatValues[i] = additive ? p + w * v : (w < 1.f ? w * v + (1.f - w) * p : v);
        pending.m_FloatValues[i] = 0;
    }
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (!layerMask.m_IntValues[i])
            continue;
        const int32_t p = pending.m_IntValues[i] ? defaults.m_IntValues[i] : output.m_IntValues[i];
        output.m_IntValues[i] = w > 0.5f ? layer.m_IntValues[i] : p;
        pending.m_IntValues[i] = 0;
    }
}

void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            values.m_QuaternionValues[i] =
                Normalize4(QuatMul(QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i];
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void ValueArrayLoopBlend(const ValueArray& start, const ValueArray& stop, ValueArray& values,
                         const ValueArrayMask& mask, float u)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            values.m_PositionValues[i] =
                values.m_PositionValues[i] + (start.m_PositionValues[i] - stop.m_PositionValues[i]) * u;
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        const float4 turn =
            Normalize4(QuatMul(QuatConj(stop.m_QuaternionValues[i]), start.m_QuaternionValues[i]));
        const float4 part = QuatLerp(float4{0.f, 0.f, 0.f, 1.f}, turn, u);
        values.m_QuaternionValues[i] = Normalize4(QuatMul(values.m_QuaternionValues[i], part));
    }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            values.m_ScaleValues[i] =
                values.m_ScaleValues[i] + (start.m_ScaleValues[i] - stop.m_ScaleValues[i]) * u;
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            values.m_FloatValues[i] += (start.m_FloatValues[i] - stop.m_FloatValues[i]) * u;
}

void ValueArrayAddAdditive(const ValueArray& values, const ValueArray& reference, ValueArray& output,
                           const ValueArrayMask& mask, float w)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            output.m_PositionValues[i] =
                output.m_PositionValues[i] + (values.m_PositionValues[i] - reference.m_PositionValues[i]) * w;
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        const float4 d = QuatMul(QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]);
        const float4 e = Normalize4(float4{w * d.x, w * d.y, w * d.z, d.w});
        output.m_QuaternionValues[i] = Normalize4(QuatMul(output.m_QuaternionValues[i], e));
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            output.m_ScaleValues[i] =
                output.m_ScaleValues[i] + (values.m_ScaleValues[i] - reference.m_ScaleValues[i]) * w;
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            output.m_FloatValues[i] += (values.m_FloatValues[i] - reference.m_FloatValues[i]) * w;
}

} // namespace kinemot
