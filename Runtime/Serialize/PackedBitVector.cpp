#include "Runtime/Serialize/PackedBitVector.h"

#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
uint32_t BitMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

size_t PackedByteCount(uint64_t count, int bits)
{
    return size_t((count * uint64_t(bits) + 7u) / 8u);
}

// ORs the low `bits` bits of value in at stream bit `position` (the bytes are there).
void WriteBits(uint8_t* data, uint64_t position, uint32_t value, int bits)
{
    const uint64_t shifted = uint64_t(value & BitMask(bits)) << (position & 7u);
    const size_t byte = size_t(position >> 3);
    const int span = int(position & 7u) + bits;
    for (int k = 0; k * 8 < span; ++k)
        data[byte + size_t(k)] |= uint8_t(shifted >> (8 * k));
}

// Bits past the end of the data read as 0.
uint32_t ReadBits(const std::vector<uint8_t>& data, uint64_t position, int bits)
{
    const size_t byte = size_t(position >> 3);
    const int shift = int(position & 7u);
    uint64_t window = 0;
    for (int k = 0; k * 8 < shift + bits; ++k)
        if (byte + size_t(k) < data.size())
            window |= uint64_t(data[byte + size_t(k)]) << (8 * k);
    return uint32_t(window >> shift) & BitMask(bits);
}

uint32_t DecodableItems(uint32_t numItems, size_t byteCount, uint32_t bits)
{
    if (bits > 32)
        return 0;
    if (bits == 0)
        return numItems <= kMaxZeroBitPackedItems ? numItems : 0;
    return uint32_t(std::min<uint64_t>(numItems, uint64_t(byteCount) * 8u / bits));
}

// A float in 0..1 scaled by a bit mask and truncated; NaN gives 0, anything past the mask
// (2^32 - 1 rounds up in single precision) the mask.
uint32_t QuantiseUnit(float unit, uint32_t mask)
{
    const float scaled = float(mask) * unit;
    if (!(scaled >= 0.0f))
        return 0;
    if (scaled >= 4294967296.0f)
        return mask;
    return std::min(uint32_t(scaled), mask);
}

int WidthOf(uint32_t largest)
{
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    return bits;
}

template <class T> void PackIntegers(PackedBitVector& vector, const T* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    const int bits = WidthOf(largest);
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.assign(PackedByteCount(count, bits), 0);
    for (uint32_t i = 0; i < count; ++i)
        WriteBits(vector.m_Data.data(), uint64_t(i) * bits, values[i], bits);
}

template <class T> void UnpackIntegers(const PackedBitVector& vector, T* output, uint32_t count)
{
    const int bits = std::min<int>(vector.m_BitSize, 32);
    for (uint32_t i = 0; i < count; ++i)
        output[i] = T(ReadBits(vector.m_Data, uint64_t(i) * bits, bits));
}

// The quaternion component after the largest takes 9 bits, the two others 10.
int ComponentBits(int component, int largest)
{
    return component == (largest + 1) % 4 ? 9 : 10;
}

// The "m_Data" bytes with the alignment marked on its "Array" node in the type tree.
template <class TransferFunction>
void TransferPackedBytes(std::vector<uint8_t>& data, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        transfer.BeginNode("m_Data", "vector", &data, 0);
        int32_t size = int32_t(data.size());
        transfer.BeginArrayNode("Array", "Array", &size, 0);
        uint8_t element = 0;
        transfer.Transfer(element, "data");
        transfer.EndArrayNode();
        transfer.Align();
        transfer.EndNode();
    }
    else
    {
        transfer.Transfer(data, "m_Data");
        transfer.Align();
    }
}
} // namespace

void PackedFloatBitVector::Pack(const float* values, int itemsPerChunk, int chunkStride, int chunkCount,
                                int bitSize, bool adjustBitSize)
{
    const auto item = [&](int chunk, int index)
    {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(values) +
                                              ptrdiff_t(chunk) * chunkStride)[index];
    };
    float largest = -std::numeric_limits<float>::infinity();
    float smallest = std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float value = item(chunk, i);
            if (value > largest)
                largest = value;
            if (value < smallest)
                smallest = value;
        }
    m_Range = largest - smallest;
    m_Start = smallest;
    // Only a finite, positive range moves the bit size (an empty input leaves -infinity).
    if (adjustBitSize && m_Range > 0.0f && std::isfinite(m_Range))
        bitSize = std::max(1, bitSize + int(std::ceil(std::log2(double(m_Range)))));
    bitSize = std::clamp(bitSize, 0, 32);
    m_BitSize = uint8_t(bitSize);
    m_NumItems = uint32_t(std::max(0, itemsPerChunk) * std::max(0, chunkCount));
    m_Data.assign(PackedByteCount(m_NumItems, bitSize), 0);

    const float scale = 1.0f / m_Range;
    const uint32_t mask = BitMask(bitSize);
    uint64_t position = 0;
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int i = 0; i < itemsPerChunk; ++i, position += uint64_t(bitSize))
        {
            float unit = (item(chunk, i) - m_Start) * scale;
            if (unit < 0.0f)
                unit = 0.0f;
            else if (unit > 1.0f)
                unit = 1.0f;
            WriteBits(m_Data.data(), position, QuantiseUnit(unit, mask), bitSize);
        }
}

void PackedFloatBitVector::Unpack(float* output, int itemsPerChunk, int chunkStride, int startIndex,
                                  int chunkCount) const
{
    const int bits = std::min<int>(m_BitSize, 32);
    const float scale = 1.0f / m_Range;
    const float divisor = scale * float(BitMask(bits));
    if (chunkCount == -1)
        chunkCount = itemsPerChunk > 0 ? int(m_NumItems / uint32_t(itemsPerChunk)) : 0;
    uint64_t position = uint64_t(std::max(0, startIndex)) * uint64_t(bits);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        float* out =
            reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(output) + ptrdiff_t(chunk) * chunkStride);
        // With no bits per value every value is the start (the division would be 0 / 0).
        for (int i = 0; i < itemsPerChunk; ++i, position += uint64_t(bits))
            out[i] = bits == 0 ? m_Start : float(ReadBits(m_Data, position, bits)) / divisor + m_Start;
    }
}

uint32_t PackedFloatBitVector::DecodableItemCount() const
{
    return DecodableItems(m_NumItems, m_Data.size(), m_BitSize);
}

template <class TransferFunction> void PackedFloatBitVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    TransferPackedBytes(m_Data, transfer);
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

void PackedBitVector::Pack(const uint16_t* values, uint32_t count)
{
    PackIntegers(*this, values, count);
}

void PackedBitVector::Pack(const uint32_t* values, uint32_t count)
{
    PackIntegers(*this, values, count);
}

void PackedBitVector::Unpack(uint16_t* output, uint32_t count) const
{
    UnpackIntegers(*this, output, count);
}

void PackedBitVector::Unpack(uint32_t* output, uint32_t count) const
{
    UnpackIntegers(*this, output, count);
}

uint32_t PackedBitVector::DecodableItemCount() const
{
    return DecodableItems(m_NumItems, m_Data.size(), m_BitSize);
}

template <class TransferFunction> void PackedBitVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    TransferPackedBytes(m_Data, transfer);
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

void PackedQuatBitVector::Pack(const Quaternionf* values, uint32_t count)
{
    m_NumItems = count;
    m_Data.assign(size_t(count) * 4u, 0);
    uint64_t position = 0;
    for (uint32_t q = 0; q < count; ++q)
    {
        const Quaternionf& value = values[q];
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            if (std::fabs(value[c]) > std::fabs(value[largest]))
                largest = c;
        WriteBits(m_Data.data(), position, uint32_t(largest) | (value[largest] < 0.0f ? 4u : 0u), 3);
        position += 3;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = ComponentBits(c, largest);
            float unit = (value[c] + 1.0f) * 0.5f;
            if (unit < 0.0f)
                unit = 0.0f;
            else if (unit > 1.0f)
                unit = 1.0f;
            WriteBits(m_Data.data(), position, QuantiseUnit(unit, BitMask(bits)), bits);
            position += uint64_t(bits);
        }
    }
}

void PackedQuatBitVector::Unpack(Quaternionf* output, uint32_t count) const
{
    uint64_t position = 0;
    for (uint32_t q = 0; q < count; ++q)
    {
        const uint32_t code = ReadBits(m_Data, position, 3);
        position += 3;
        const int largest = int(code & 3u);
        Quaternionf& value = output[q];
        float squares = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = ComponentBits(c, largest);
            const uint32_t stored = ReadBits(m_Data, position, bits);
            position += uint64_t(bits);
            value[c] = float(double(stored) / (double(BitMask(bits)) * 0.5) - 1.0);
            squares += value[c] * value[c];
        }
        value[largest] = std::sqrt(1.0f - squares);
        if (code & 4u)
            value[largest] = -value[largest];
    }
}

uint32_t PackedQuatBitVector::DecodableItemCount() const
{
    return uint32_t(std::min<uint64_t>(m_NumItems, m_Data.size() / 4u));
}

template <class TransferFunction> void PackedQuatBitVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    TransferPackedBytes(m_Data, transfer);
}

#define ZEMRA_INSTANTIATE_PACKED_TRANSFERS(Type)                                                             \
    template void Type::Transfer(WriteTransfer&);                                                            \
    template void Type::Transfer(ReadTransfer&);                                                             \
    template void Type::Transfer(RemapTransfer&);                                                            \
    template void Type::Transfer(TypeTreeTransfer&);
ZEMRA_INSTANTIATE_PACKED_TRANSFERS(PackedFloatBitVector)
ZEMRA_INSTANTIATE_PACKED_TRANSFERS(PackedBitVector)
ZEMRA_INSTANTIATE_PACKED_TRANSFERS(PackedQuatBitVector)
#undef ZEMRA_INSTANTIATE_PACKED_TRANSFERS
