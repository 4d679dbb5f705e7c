#include "Runtime/Animation/Clips/CompressedAnimationCurve.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/ClipCurveTransfer.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra
{
namespace
{
// Quaternion components: the one after the largest takes 9 bits, the two others 10.
constexpr int kWideComponentBits = 10;
constexpr int kNarrowComponentBits = 9;
constexpr int kSlopeBits = 6;
constexpr uint32_t kSlopeSteps = (1u << kSlopeBits) - 1u;
constexpr float kTimeScale = 100.0f;
constexpr double kTimeUnit = 0.01;

// Values of `bitSize` bits one after the other, least significant bit first.
class BitWriter
{
public:
    void Write(uint32_t value, int bitSize)
    {
        for (int bit = 0; bit < bitSize; ++bit, ++m_Bits)
        {
            if ((m_Bits & 7u) == 0)
                m_Data.push_back(0);
            if ((value >> bit) & 1u)
                m_Data.back() |= uint8_t(1u << (m_Bits & 7u));
        }
    }
    std::vector<uint8_t> Take() { return std::move(m_Data); }

private:
    std::vector<uint8_t> m_Data;
    uint64_t m_Bits = 0;
};

class BitReader
{
public:
    explicit BitReader(const std::vector<uint8_t>& data) : m_Data(data) {}
    // Callers check that the bits are there (Holds) first.
    uint32_t Read(int bitSize)
    {
        uint32_t value = 0;
        for (int bit = 0; bit < bitSize; ++bit, ++m_Bits)
            if ((m_Data[size_t(m_Bits >> 3)] >> (m_Bits & 7u)) & 1u)
                value |= 1u << bit;
        return value;
    }
    bool Holds(uint64_t count, int bitSize) const
    {
        return uint64_t(bitSize) * count <= uint64_t(m_Data.size()) * 8u - m_Bits;
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Bits = 0;
};

// A time as the unsigned count of 1/100 s after the base time.
uint32_t QuantiseTime(float time, float base)
{
    const float scaled = (time - base) * kTimeScale;
    if (std::isnan(scaled) || scaled <= 0.0f)
        return 0;
    if (scaled >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(scaled);
}

// Bits needed for the largest value; 0 when every value is 0.
int BitWidth(uint32_t largest)
{
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    return bits;
}

uint32_t QuantiseComponent(float value, int bits)
{
    const float unit = (value + 1.0f) * 0.5f;
    if (std::isnan(unit))
        return 0;
    return uint32_t(std::clamp(unit, 0.0f, 1.0f) * float((1u << bits) - 1u));
}

float DequantiseComponent(uint32_t stored, int bits)
{
    return float(double(stored) / (double((1u << bits) - 1u) * 0.5) - 1.0);
}

void PackTimes(const std::vector<Keyframe<Quaternionf>>& keys, PackedBitVector& times)
{
    float base = 0.0f;
    for (const Keyframe<Quaternionf>& key : keys)
        base = std::min(base, key.time);
    std::vector<uint32_t> stored;
    stored.reserve(keys.size());
    uint32_t previous = 0;
    uint32_t largest = 0;
    for (const Keyframe<Quaternionf>& key : keys)
    {
        const uint32_t quantised = QuantiseTime(key.time, base);
        stored.push_back(quantised - previous);
        largest = std::max(largest, stored.back());
        previous = quantised;
    }
    times.m_NumItems = uint32_t(keys.size());
    times.m_BitSize = uint8_t(BitWidth(largest));
    BitWriter writer;
    for (uint32_t value : stored)
        writer.Write(value, times.m_BitSize);
    times.m_Data = writer.Take();
}

void PackValues(const std::vector<Keyframe<Quaternionf>>& keys, PackedBitVector& values)
{
    BitWriter writer;
    for (const Keyframe<Quaternionf>& key : keys)
    {
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            if (std::fabs(key.value[c]) > std::fabs(key.value[largest]))
                largest = c;
        writer.Write(uint32_t(largest) | (key.value[largest] < 0.0f ? 4u : 0u), 3);
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = c == (largest + 1) % 4 ? kNarrowComponentBits : kWideComponentBits;
            writer.Write(QuantiseComponent(key.value[c], bits), bits);
        }
    }
    values.m_NumItems = uint32_t(keys.size());
    values.m_Data = writer.Take();
}

void PackSlopes(const std::vector<Keyframe<Quaternionf>>& keys, PackedBitVector& slopes)
{
    std::vector<float> stored;
    for (const Keyframe<Quaternionf>& key : keys)
        for (int c = 0; c < 4; ++c)
            stored.push_back(key.inSlope[c]);
    const bool outDiffers =
        std::any_of(keys.begin(), keys.end(),
                    [](const Keyframe<Quaternionf>& key) { return key.outSlope != key.inSlope; });
    if (outDiffers)
        for (const Keyframe<Quaternionf>& key : keys)
            for (int c = 0; c < 4; ++c)
                stored.push_back(key.outSlope[c]);
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (float value : stored)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    slopes.m_Start = low;
    slopes.m_Range = high - low;
    slopes.m_NumItems = uint32_t(stored.size());
    slopes.m_BitSize = kSlopeBits;
    const float scale = 1.0f / slopes.m_Range;
    BitWriter writer;
    for (float value : stored)
    {
        const float unit = (value - low) * scale;
        writer.Write(std::isnan(unit) ? 0u : uint32_t(std::clamp(unit, 0.0f, 1.0f) * float(kSlopeSteps)),
                     kSlopeBits);
    }
    slopes.m_Data = writer.Take();
}

// The keys the record's bytes describe: its time count, cut to what its time bits and its
// 32-bit values hold.
uint32_t DecodableKeyCount(const CompressedAnimationCurve& compressed)
{
    const PackedBitVector& times = compressed.m_Times;
    if (times.m_BitSize > 32)
        return 0;
    uint64_t count = std::min<uint64_t>(times.m_NumItems, compressed.m_Values.m_Data.size() / 4);
    if (times.m_BitSize > 0)
        count = std::min<uint64_t>(count, uint64_t(times.m_Data.size()) * 8u / times.m_BitSize);
    return uint32_t(count);
}

// The "m_Data" bytes and the alignment after them (on the "Array" node in the type tree).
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

enum class PackedKind
{
    Times,
    Values,
    Slopes,
};

template <class TransferFunction>
void TransferPacked(PackedBitVector& vector, const char* name, PackedKind kind, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTree())
        transfer.BeginNode(name, "PackedBitVector", &vector, 0);
    transfer.Transfer(vector.m_NumItems, "m_NumItems");
    if (kind == PackedKind::Slopes)
    {
        transfer.Transfer(vector.m_Range, "m_Range");
        transfer.Transfer(vector.m_Start, "m_Start");
    }
    TransferPackedBytes(vector.m_Data, transfer);
    if (kind != PackedKind::Values)
    {
        transfer.Transfer(vector.m_BitSize, "m_BitSize");
        transfer.Align();
    }
    if constexpr (TransferFunction::IsTypeTree())
        transfer.EndNode();
}
} // namespace

template <class TransferFunction> void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    TransferPacked(m_Times, "m_Times", PackedKind::Times, transfer);
    TransferPacked(m_Values, "m_Values", PackedKind::Values, transfer);
    TransferPacked(m_Slopes, "m_Slopes", PackedKind::Slopes, transfer);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

template void CompressedAnimationCurve::Transfer(WriteTransfer&);
template void CompressedAnimationCurve::Transfer(ReadTransfer&);
template void CompressedAnimationCurve::Transfer(RemapTransfer&);
template void CompressedAnimationCurve::Transfer(TypeTreeTransfer&);

void CompressRotationCurve(const QuaternionCurve& source, CompressedAnimationCurve& compressed)
{
    const auto& keys = source.curve.GetKeys();
    PackTimes(keys, compressed.m_Times);
    PackValues(keys, compressed.m_Values);
    PackSlopes(keys, compressed.m_Slopes);
    compressed.m_PreInfinity = StoredWrapCode(source.curve.GetPreWrapMode());
    compressed.m_PostInfinity = StoredWrapCode(source.curve.GetPostWrapMode());
    compressed.m_Path = source.path;
}

void DecompressRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& destination)
{
    const uint32_t count = DecodableKeyCount(compressed);
    auto& keys = destination.curve.GetKeys();
    keys.assign(count, Keyframe<Quaternionf>());

    BitReader times(compressed.m_Times.m_Data);
    uint32_t sum = 0;
    for (Keyframe<Quaternionf>& key : keys)
    {
        sum += times.Read(compressed.m_Times.m_BitSize);
        key.time = float(double(sum) * kTimeUnit);
    }

    BitReader values(compressed.m_Values.m_Data);
    const uint32_t valueCount = std::min(compressed.m_Values.m_NumItems, count);
    for (uint32_t i = 0; i < valueCount; ++i)
    {
        const uint32_t header = values.Read(3);
        const int largest = int(header & 3u);
        float squares = 0.0f;
        Quaternionf& value = keys[i].value;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = c == (largest + 1) % 4 ? kNarrowComponentBits : kWideComponentBits;
            value[c] = DequantiseComponent(values.Read(bits), bits);
            squares += value[c] * value[c];
        }
        value[largest] = std::sqrt(1.0f - squares);
        if (header & 4u)
            value[largest] = -value[largest];
    }

    const PackedBitVector& packed = compressed.m_Slopes;
    BitReader slopes(packed.m_Data);
    const bool separateOut = uint64_t(packed.m_NumItems) == uint64_t(count) * 8u;
    const uint64_t stored = separateOut ? uint64_t(count) * 8u : uint64_t(count) * 4u;
    if (count > 0 && packed.m_NumItems >= stored && slopes.Holds(stored, kSlopeBits))
    {
        const float step = (1.0f / packed.m_Range) * float(kSlopeSteps);
        const auto next = [&] { return float(slopes.Read(kSlopeBits)) / step + packed.m_Start; };
        for (Keyframe<Quaternionf>& key : keys)
            for (int c = 0; c < 4; ++c)
                key.inSlope[c] = next();
        for (Keyframe<Quaternionf>& key : keys)
        {
            key.outSlope = key.inSlope;
            if (separateOut)
                for (int c = 0; c < 4; ++c)
                    key.outSlope[c] = next();
        }
    }
    destination.curve.SetPreWrapMode(WrapModeOfStoredCode(compressed.m_PreInfinity));
    destination.curve.SetPostWrapMode(WrapModeOfStoredCode(compressed.m_PostInfinity));
    destination.curve.InvalidateCache();
    destination.path = compressed.m_Path;
}
} // namespace Zemra
