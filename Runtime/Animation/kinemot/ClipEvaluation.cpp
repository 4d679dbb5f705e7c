#include "Runtime/Animation/kinemot/ClipEvaluation.h"

#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"

#include <cmath>
#include <cstring>

namespace kinemot::animation
{
using namespace kinemot::math;

namespace
{
constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kRightAngle = 1.57079637f;
constexpr float kHalfAngleLimit = 1.57079542f;

float SignOf(float v)
{
    return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f);
}

const ValueDelta* DeltaAt(const ClipMuscleConstant& c, int32_t offset, uint32_t components)
{
    if (offset < 0 || uint64_t(offset) + components > c.m_ValueArrayDeltaCount)
        return nullptr;
    return c.m_ValueArrayDelta.Get() + offset;
}

// The binding map entry of value i when all its components lie inside the samples, else -1.
int32_t SampleOffset(const int16_t* map, uint32_t i, uint32_t components, uint32_t sampleCount)
{
    if (map == nullptr)
        return -1;
    const int32_t m = map[i];
    return m >= 0 && uint32_t(m) + components <= sampleCount ? m : -1;
}
} // namespace

float MapClipTime(bool loop, bool reverse, float& normalized, float& cycles, float time, float startTime,
                  float stopTime, float cycleOffset)
{
    const float sum = time + cycleOffset;
    const float fraction = std::modf(sum, &cycles);
    float u = loop ? fraction : (time < 0.f ? 0.f : (time > 1.f ? 1.f : time));
    if (reverse)
        u = 1.f - u;
    normalized = u;
    return startTime + (stopTime - startTime) * u;
}

// The clip's level and kept positions as a translation, its orientation offset and kept heading
// as a rotation.
void ComputeRootOffsets(const ClipMuscleConstant& c, const xform& start, float4& translation,
                        float4& rotation)
{
    translation = float4{0.f, c.m_Level, 0.f, 0.f};
    if (c.m_KeepOriginalPositionY)
        translation.y = c.m_Level - start.t.y;
    if (c.m_KeepOriginalPositionXZ)
    {
        translation.x -= start.t.x;
        translation.z -= start.t.z;
    }
    const float theta = c.m_OrientationOffsetY * kDegreesToRadians;
    float half = SignOf(theta) * ((std::fabs(theta) * 0.5f + kRightAngle) - kRightAngle);
    half = half < -kHalfAngleLimit ? -kHalfAngleLimit : (half > kHalfAngleLimit ? kHalfAngleLimit : half);
    rotation = Normalize4(float4{0.f, std::tan(half), 0.f, 1.f});
    if (c.m_KeepOriginalOrientation)
        rotation = Normalize4(QuatMul(rotation, QuatConj(Heading(start.q))));
}

void OffsetAndBakeFrames(const ClipMuscleConstant& c, xform& start, xform* const* others, uint32_t count)
{
    float4 translation, rotation;
    ComputeRootOffsets(c, start, translation, rotation);
    start.t = start.t + translation;
    start.q = Normalize4(QuatMul(rotation, start.q));
    for (uint32_t i = 0; i < count; ++i)
    {
        xform& frame = *others[i];
        frame.t = frame.t + translation;
        frame.q = Normalize4(QuatMul(rotation, frame.q));
        if (c.m_LoopBlendOrientation)
            frame.q = start.q;
        if (c.m_LoopBlendPositionY)
            frame.t.y = start.t.y;
        if (c.m_LoopBlendPositionXZ)
        {
            frame.t.x = start.t.x;
            frame.t.z = start.t.z;
        }
    }
}

xform ComputeLoopDelta(bool loop, const ClipEvalInput& input, float previousU, float currentU,
                       const xform& previous, const xform& current, const xform& start, const xform& stop)
{
    if (loop && std::fabs(currentU - previousU) > 0.5f)
    {
        // Playback wrapped: carry the move through the end it crossed.
        const xform through = previousU > currentU ? math::XformMul(stop, RelativeXform(start, current))
                                                   : math::XformMul(start, RelativeXform(stop, current));
        return RelativeXform(previous, through);
    }
    if (loop ? currentU != previousU : input.m_Time != input.m_PreviousTime)
        return RelativeXform(previous, current);
    return xform();
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int32_t i = 0; i < 7; ++i)
        if (constant.m_IndexArray[static_cast<uint32_t>(kMotionFrameSlot + i)] != -1)
            return true;
    return false;
}

float4 Heading(const float4& q)
{
    const float4 l{2.f * (q.x * q.y - q.w * q.z), 2.f * (q.y * q.y + q.w * q.w - 0.5f),
                   2.f * (q.y * q.z + q.w * q.x), 0.f};
    const float4 m{-l.z, 0.f, l.x, l.y + Length4(l)};
    const float4 p = QuatMul(m, q);
    return Normalize4(float4{0.f, p.y, 0.f, p.w});
}

xform RelativeXform(const xform& a, const xform& b)
{
    const float4 inverse = QuatConj(a.q);
    xform r;
    r.t = QuatRotate(inverse, b.t - a.t);
    r.t.w = 0.f;
    r.q = Normalize4(QuatMul(inverse, b.q));
    return r;
}

void EvaluateClipMotionDelta(const ClipMuscleConstant& c, const ClipEvalInput& input,
                             RootMotionOutput& output, ClipMemory& memory)
{
    output.m_DX = xform();
    output.m_MotionX = xform();
    if (c.m_IndexArray[kMotionFrameSlot] == -1)
        return;

    float previousU = 0.f, currentU = 0.f, cycles = 0.f;
    const float cycleOffset = c.m_CycleOffset + input.m_CycleOffset;
    const float previousTime = MapClipTime(c.m_LoopTime, input.m_Reverse, previousU, cycles,
                                           input.m_PreviousTime, c.m_StartTime, c.m_StopTime, cycleOffset);
    const float currentTime = MapClipTime(c.m_LoopTime, input.m_Reverse, currentU, cycles, input.m_Time,
                                          c.m_StartTime, c.m_StopTime, cycleOffset);

    xform start = c.m_MotionStartX;
    xform stop = c.m_MotionStopX;
    xform previous = ReadMotionFrame(c, previousTime, memory);
    xform current = ReadMotionFrame(c, currentTime, memory);
    xform* frames[4] = {&previous, &current, &start, &stop};
    for (xform* frame : frames)
        frame->q = Heading(frame->q);

    xform* const others[3] = {&previous, &current, &stop};
    OffsetAndBakeFrames(c, start, others, 3);

    output.m_MotionX = current;
    output.m_MotionStartX = xform{start.t, start.q, c.m_MotionStartX.s};
    output.m_MotionStopX = xform{stop.t, stop.q, c.m_MotionStopX.s};

    xform delta = ComputeLoopDelta(c.m_LoopTime, input, previousU, currentU, previous, current,
                                   output.m_MotionStartX, output.m_MotionStopX);

    // Only the turn about Y remains, after the bakes.
    float turn = delta.q.y * SafeRcp(delta.q.w);
    if (c.m_LoopBlendPositionY)
        delta.t.y = 0.f;
    if (c.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0.f;
        delta.t.z = 0.f;
    }
    if (c.m_LoopBlendOrientation)
        turn = 0.f;
    delta.q = Normalize4(float4{0.f, turn, 0.f, 1.f});
    delta.s = float4{1.f, 1.f, 1.f, 1.f};
    output.m_DX = delta;
}

void SampleToValues(const ValueArray& defaults, const float* out, uint32_t sampleCount,
                    const AnimationSetClip& clip, int32_t integerStride, ValueArray& values,
                    ValueArrayMask& mask)
{
    const auto vectors = [&](uint32_t count, float4* destination, const float4* fallback, uint8_t* selected,
                             const int16_t* map, uint32_t components, float w)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t m = SampleOffset(map, i, components, sampleCount);
            if (selected != nullptr)
                selected[i] = m >= 0;
            if (m < 0)
                destination[i] = fallback[i];
            else
                destination[i] = float4{out[m], out[m + 1], out[m + 2], components == 4 ? out[m + 3] : w};
        }
    };
    vectors(values.m_PositionCount, values.m_PositionValues.Get(), defaults.m_PositionValues.Get(),
            mask.m_PositionValues.Get(), clip.m_Bindings[kBindPosition], 3, 0.f);
    vectors(values.m_QuaternionCount, values.m_QuaternionValues.Get(), defaults.m_QuaternionValues.Get(),
            mask.m_QuaternionValues.Get(), clip.m_Bindings[kBindQuaternion], 4, 0.f);
    vectors(values.m_ScaleCount, values.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(),
            mask.m_ScaleValues.Get(), clip.m_Bindings[kBindScale], 3, 1.f);
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        const int32_t m = SampleOffset(clip.m_Bindings[kBindFloat], i, 1, sampleCount);
        mask.m_FloatValues[i] = m >= 0;
        values.m_FloatValues[i] = m >= 0 ? out[m] : defaults.m_FloatValues[i];
    }
    for (uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        const int32_t m = SampleOffset(clip.m_Bindings[kBindInteger], i, 1, sampleCount);
        mask.m_IntValues[i] = m >= 0;
        if (m < 0)
        {
            values.m_IntValues[i] = defaults.m_IntValues[i];
            continue;
        }
        const uint64_t offset =
            uint64_t(static_cast<uint32_t>(out[m])) * uint64_t(integerStride < 0 ? 0 : integerStride);
        int32_t entry = 0;
        if (clip.m_IntegerTable != nullptr && offset + sizeof(int32_t) <= clip.m_IntegerTableSize)
            std::memcpy(&entry, reinterpret_cast<const uint8_t*>(clip.m_IntegerTable) + offset,
                        sizeof(entry));
        values.m_IntValues[i] = entry;
    }
}

void FillLoopDeltaValues(const ClipMuscleConstant& c, const AnimationSetClip& clip,
                         const ValueArrayMask& mask, ValueArray& start, ValueArray& stop)
{
    const auto vectors = [&](uint32_t count, const uint8_t* selected, const int16_t* map, float4* starts,
                             float4* stops, uint32_t components)
    {
        for (uint32_t i = 0; i < count && map != nullptr; ++i)
        {
            const ValueDelta* d = selected[i] ? DeltaAt(c, map[i], components) : nullptr;
            if (d == nullptr)
                continue;
            starts[i] =
                float4{d[0].m_Start, d[1].m_Start, d[2].m_Start, components == 4 ? d[3].m_Start : 0.f};
            stops[i] = float4{d[0].m_Stop, d[1].m_Stop, d[2].m_Stop, components == 4 ? d[3].m_Stop : 0.f};
        }
    };
    vectors(start.m_PositionCount, mask.m_PositionValues.Get(), clip.m_Bindings[kBindPosition],
            start.m_PositionValues.Get(), stop.m_PositionValues.Get(), 3);
    vectors(start.m_QuaternionCount, mask.m_QuaternionValues.Get(), clip.m_Bindings[kBindQuaternion],
            start.m_QuaternionValues.Get(), stop.m_QuaternionValues.Get(), 4);
    vectors(start.m_ScaleCount, mask.m_ScaleValues.Get(), clip.m_Bindings[kBindScale],
            start.m_ScaleValues.Get(), stop.m_ScaleValues.Get(), 3);
    const int16_t* floats = clip.m_Bindings[kBindFloat];
    for (uint32_t i = 0; i < start.m_FloatCount && floats != nullptr; ++i)
    {
        const ValueDelta* d = mask.m_FloatValues[i] ? DeltaAt(c, floats[i], 1) : nullptr;
        if (d == nullptr)
            continue;
        start.m_FloatValues[i] = d->m_Start;
        stop.m_FloatValues[i] = d->m_Stop;
    }
}
} // namespace kinemot::animation
