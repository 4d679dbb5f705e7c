#include "Runtime/Animation/kinemot/Clip.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kinemot
{
namespace
{
constexpr uint32_t kBlockHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

inline float WordToFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}

inline float Cubic(const StreamedCacheEntry& e, float time)
{
    const float u = time - e.m_Time;
    return ((e.m_Coefficients[0] * u + e.m_Coefficients[1]) * u + e.m_Coefficients[2]) * u +
           e.m_Coefficients[3];
}

// Rows and blend factor of a dense sample. x is clamped to [-1, n] first: that
// changes no result (every row index beyond is clamped anyway) but keeps the
// integer conversion defined for huge or infinite times; NaN counts as frame 0.
inline void DenseRows(const DenseClip& clip, float time, int32_t& a, int32_t& b, float& f)
{
    const int32_t n = clip.m_FrameCount;
    float x = (time - clip.m_BeginTime) * clip.m_SampleRate;
    if (std::isnan(x))
        x = 0.f;
    x = std::clamp(x, -1.f, static_cast<float>(n));
    const float integral = std::trunc(x);
    f = x - integral;
    const int32_t i = static_cast<int32_t>(integral);
    a = std::clamp(i, 0, n - 1);
    b = std::clamp(i + 1, 0, n - 1);
}
} // namespace

bool ValidateClip(const Clip& clip)
{
    const StreamedClip& s = clip.m_StreamedClip;
    if (s.m_DataSize && s.data.IsNull())
    {
        ErrorString("Clip stream has a size but no data");
        return false;
    }
    for (uint32_t position = 0; position < s.m_DataSize;)
    {
        if (s.m_DataSize - position < kBlockHeaderWords)
        {
            ErrorString(FormatString("Clip stream block at word %u is cut short", position));
            return false;
        }
        const uint32_t keys = s.data[position + 1];
        if (uint64_t(keys) * kKeyWords > s.m_DataSize - position - kBlockHeaderWords)
        {
            ErrorString(
                FormatString("Clip stream block at word %u holds more keys than the stream", position));
            return false;
        }
        for (uint32_t k = 0; k < keys; ++k)
        {
            const uint32_t curve = s.data[position + kBlockHeaderWords + k * kKeyWords];
            if (curve >= s.curveCount)
            {
                ErrorString(FormatString("Clip stream key names curve %u of %u streamed curves", curve,
                                         s.curveCount));
                return false;
            }
        }
        position += kBlockHeaderWords + keys * kKeyWords;
    }
    const DenseClip& d = clip.m_DenseClip;
    if (d.m_CurveCount)
    {
        if (d.m_FrameCount < 1 || uint64_t(d.m_FrameCount) * d.m_CurveCount > d.m_SampleArraySize ||
            d.m_SampleArray.IsNull())
        {
            ErrorString(FormatString("Dense clip of %d frames and %u curves holds %u samples", d.m_FrameCount,
                                     d.m_CurveCount, d.m_SampleArraySize));
            return false;
        }
    }
    if (clip.m_ConstantClip.m_DataSize && clip.m_ConstantClip.data.IsNull())
    {
        ErrorString("Constant clip has a size but no data");
        return false;
    }
    return ValidateValueArrayConstant(clip.m_Binding);
}

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& alloc)
{
    if (!ValidateClip(clip))
        return nullptr;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    const uint64_t sampled = uint64_t(streamed) + clip.m_DenseClip.m_CurveCount;
    if (sampled > totalCurveCount)
    {
        ErrorString(
            FormatString("Clip has %llu streamed and dense curves, more than the %u curves to evaluate",
                         static_cast<unsigned long long>(sampled), totalCurveCount));
        return nullptr;
    }
    const uint32_t constants = totalCurveCount - static_cast<uint32_t>(sampled);
    if (constants > clip.m_ConstantClip.m_DataSize)
    {
        ErrorString(FormatString("Clip has %u constant values for %u constant curves",
                                 clip.m_ConstantClip.m_DataSize, constants));
        return nullptr;
    }
    ClipMemory* memory = alloc.Construct<ClipMemory>();
    if (!memory)
        return nullptr;
    if (streamed)
    {
        memory->m_Cache = alloc.ConstructArray<StreamedCacheEntry>(streamed);
        if (!memory->m_Cache)
        {
            alloc.Deallocate(memory);
            return nullptr;
        }
    }
    memory->m_StreamedCurveCount = streamed;
    memory->m_LastSeekTime = -std::numeric_limits<float>::infinity();
    memory->m_ReadPosition = 0;
    memory->m_ConstantCurveCount = constants;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc)
{
    if (!memory)
        return;
    alloc.Deallocate(memory->m_Cache);
    alloc.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& alloc)
{
    ClipOutput* output = alloc.Construct<ClipOutput>();
    if (!output)
        return nullptr;
    if (curveCount)
    {
        output->m_Values = alloc.ConstructArray<float>(curveCount);
        if (!output->m_Values)
        {
            alloc.Deallocate(output);
            return nullptr;
        }
        output->m_Count = curveCount;
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc)
{
    if (!output)
        return;
    alloc.Deallocate(output->m_Values);
    alloc.Deallocate(output);
}

void SeekStreamedClip(const StreamedClip& clip, ClipMemory& memory, float time)
{
    // NaN is no position in the stream; keep the cache where it is.
    if (time == memory.m_LastSeekTime || std::isnan(time))
        return;
    uint32_t position = memory.m_ReadPosition / 4;
    if (time < memory.m_LastSeekTime)
    {
        // Backward jump: reread from the first block with a clean cache, so the
        // result does not depend on where playback was before.
        position = 0;
        std::fill(memory.m_Cache, memory.m_Cache + memory.m_StreamedCurveCount, StreamedCacheEntry{});
    }
    const uint32_t* words = clip.data.Get();
    while (position < clip.m_DataSize)
    {
        const float blockTime = WordToFloat(words[position]);
        if (!(blockTime <= time))
            break;
        const uint32_t keys = words[position + 1];
        const uint32_t* key = words + position + kBlockHeaderWords;
        for (uint32_t k = 0; k < keys; ++k, key += kKeyWords)
        {
            StreamedCacheEntry& e = memory.m_Cache[key[0]];
            e.m_Time = blockTime;
            for (int c = 0; c < 4; ++c)
                e.m_Coefficients[c] = WordToFloat(key[1 + c]);
        }
        position += kBlockHeaderWords + keys * kKeyWords;
    }
    memory.m_LastSeekTime = time;
    memory.m_ReadPosition = position * 4;
}

void SampleStreamedClip(const StreamedClip& clip, ClipMemory& memory, float time, float* output)
{
    SeekStreamedClip(clip, memory, time);
    const uint32_t n = memory.m_StreamedCurveCount;
    const StreamedCacheEntry* cache = memory.m_Cache;
    uint32_t i = 0;
    // Four curves at a time; the fixed trip count lets the compiler use vector lanes.
    for (; i + 4 <= n; i += 4)
    {
        float values[4];
        for (uint32_t k = 0; k < 4; ++k)
            values[k] = Cubic(cache[i + k], time);
        std::memcpy(output + i, values, sizeof(values));
    }
    for (; i < n; ++i)
        output[i] = Cubic(cache[i], time);
}

float SampleStreamedClipAtIndex(const StreamedClip& clip, ClipMemory& memory, float time, uint32_t index)
{
    SeekStreamedClip(clip, memory, time);
    return Cubic(memory.m_Cache[index], time);
}

void SampleDenseClip(const DenseClip& clip, float time, float* output)
{
    const uint32_t n = clip.m_CurveCount;
    if (n == 0)
        return;
    int32_t a, b;
    float f;
    DenseRows(clip, time, a, b, f);
    const float* rowA = clip.m_SampleArray.Get() + size_t(a) * n;
    const float* rowB = clip.m_SampleArray.Get() + size_t(b) * n;
    for (uint32_t i = 0; i < n; ++i)
        output[i] = rowA[i] + f * (rowB[i] - rowA[i]);
}

float SampleDenseClipAtIndex(const DenseClip& clip, float time, uint32_t index)
{
    int32_t a, b;
    float f;
    DenseRows(clip, time, a, b, f);
    const float va = clip.m_SampleArray[size_t(a) * clip.m_CurveCount + index];
    const float vb = clip.m_SampleArray[size_t(b) * clip.m_CurveCount + index];
    return va + f * (vb - va);
}

void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* output)
{
    count = std::min(count, clip.m_DataSize);
    if (count)
        std::memcpy(output, clip.data.Get(), sizeof(float) * count);
}

float SampleConstantClipAtIndex(const ConstantClip& clip, uint32_t index)
{
    return index < clip.m_DataSize ? clip.data[index] : 0.f;
}

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    const uint32_t s = memory.m_StreamedCurveCount;
    const uint32_t d = clip.m_DenseClip.m_CurveCount;
    // An output made for fewer curves than the memory is never written past its end.
    if (output.m_Count < uint64_t(s) + d + memory.m_ConstantCurveCount)
        return;
    if (s)
        SampleStreamedClip(clip.m_StreamedClip, memory, time, output.m_Values);
    SampleDenseClip(clip.m_DenseClip, time, output.m_Values + s);
    SampleConstantClip(clip.m_ConstantClip, memory.m_ConstantCurveCount, output.m_Values + s + d);
}

float EvaluateClipAtIndex(const Clip& clip, float time, ClipMemory& memory, uint32_t k)
{
    const uint32_t s = memory.m_StreamedCurveCount;
    const uint32_t d = clip.m_DenseClip.m_CurveCount;
    if (k < s)
        return SampleStreamedClipAtIndex(clip.m_StreamedClip, memory, time, k);
    if (k - s < d)
        return SampleDenseClipAtIndex(clip.m_DenseClip, time, k - s);
    return SampleConstantClipAtIndex(clip.m_ConstantClip, k - s - d);
}

} // namespace kinemot
