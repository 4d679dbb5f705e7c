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
constexpr int kSlopeBits = 6;
constexpr float kTimeScale = 100.0f;
constexpr double kTimeUnit = 0.01;

// A time as the unsigned count of 1/100 s after the base time (NaN, negative and
// out-of-range products are clamped instead of converted undefined).
uint32_t QuantiseTime(float time, float base)
{
    const float scaled = (time - base) * kTimeScale;
    if (std::isnan(scaled) || scaled <= 0.0f)
        return 0;
    if (scaled >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(scaled);
}

// The keys the record's bytes describe: its time count, cut to what its time bits and its
// 32-bit values hold.
uint32_t DecodableKeyCount(const CompressedAnimationCurve& compressed)
{
    return std::min(compressed.m_Times.DecodableItemCount(),
                    uint32_t(compressed.m_Values.m_Data.size() / 4u));
}
} // namespace

template <class TransferFunction> void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

template void CompressedAnimationCurve::Transfer(WriteTransfer&);
template void CompressedAnimationCurve::Transfer(ReadTransfer&);
template void CompressedAnimationCurve::Transfer(RemapTransfer&);
template void CompressedAnimationCurve::Transfer(TypeTreeTransfer&);

void CompressedAnimationCurve::CompressTimes(const QuaternionCurve& source)
{
    const auto& keys = source.curve.GetKeys();
    float base = 0.0f;
    for (const Keyframe<Quaternionf>& key : keys)
        base = std::min(base, key.time);
    std::vector<uint32_t> stored;
    stored.reserve(keys.size());
    uint32_t previous = 0;
    for (const Keyframe<Quaternionf>& key : keys)
    {
        const uint32_t quantised = QuantiseTime(key.time, base);
        stored.push_back(quantised - previous);
        previous = quantised;
    }
    m_Times.Pack(stored.data(), uint32_t(stored.size()));
}

void CompressedAnimationCurve::DecompressTimes(QuaternionCurve& destination, uint32_t keyCount) const
{
    std::vector<uint32_t> deltas(keyCount);
    m_Times.Unpack(deltas.data(), keyCount);
    auto& keys = destination.curve.GetKeys();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < keyCount; ++i)
    {
        sum += deltas[i];
        keys[i].time = float(double(sum) * kTimeUnit);
    }
}

void CompressedAnimationCurve::Compress(const QuaternionCurve& source)
{
    const auto& keys = source.curve.GetKeys();
    CompressTimes(source);

    std::vector<Quaternionf> values;
    values.reserve(keys.size());
    for (const Keyframe<Quaternionf>& key : keys)
        values.push_back(key.value);
    m_Values.Pack(values.data(), uint32_t(values.size()));

    std::vector<float> slopes;
    slopes.reserve(keys.size() * 8);
    for (const Keyframe<Quaternionf>& key : keys)
        for (int c = 0; c < 4; ++c)
            slopes.push_back(key.inSlope[c]);
    const bool outDiffers =
        std::any_of(keys.begin(), keys.end(),
                    [](const Keyframe<Quaternionf>& key) { return key.outSlope != key.inSlope; });
    if (outDiffers)
        for (const Keyframe<Quaternionf>& key : keys)
            for (int c = 0; c < 4; ++c)
                slopes.push_back(key.outSlope[c]);
    m_Slopes.Pack(slopes.data(), 1, sizeof(float), int(slopes.size()), kSlopeBits, false);

    m_PreInfinity = StoredWrapCode(source.curve.GetPreWrapMode());
    m_PostInfinity = StoredWrapCode(source.curve.GetPostWrapMode());
    m_Path = source.path;
}

void CompressedAnimationCurve::Decompress(QuaternionCurve& destination) const
{
    const uint32_t count = DecodableKeyCount(*this);
    auto& keys = destination.curve.GetKeys();
    keys.assign(count, Keyframe<Quaternionf>());
    DecompressTimes(destination, count);

    std::vector<Quaternionf> values(std::min(m_Values.m_NumItems, count));
    m_Values.Unpack(values.data(), uint32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        keys[i].value = values[i];

    // Slopes only when the record holds all of them: 4 values a key, or 8 with out-slopes.
    const bool separateOut = uint64_t(m_Slopes.m_NumItems) == uint64_t(count) * 8u;
    const uint32_t stored = separateOut ? count * 8u : count * 4u;
    if (count > 0 && m_Slopes.DecodableItemCount() >= stored)
    {
        std::vector<float> slopes(stored);
        m_Slopes.Unpack(slopes.data(), 1, sizeof(float), 0, int(stored));
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
            {
                keys[i].inSlope[c] = slopes[size_t(i) * 4 + size_t(c)];
                keys[i].outSlope[c] =
                    separateOut ? slopes[size_t(count) * 4 + size_t(i) * 4 + size_t(c)] : keys[i].inSlope[c];
            }
    }
    destination.curve.SetPreWrapMode(WrapModeOfStoredCode(m_PreInfinity));
    destination.curve.SetPostWrapMode(WrapModeOfStoredCode(m_PostInfinity));
    destination.curve.InvalidateCache();
    destination.path = m_Path;
}
} // namespace Zemra
