#pragma once
// Per-clip evaluation of a controller state: mapping a state's normalized time to clip time,
// the root-motion frames of a clip on a generic avatar with a root-motion node and their move
// between two times (through the loop's ends when playback wrapped), and turning a clip's
// sample output into the animated values. Pure functions: nothing here allocates.

#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Clip.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <cstdint>

namespace kinemot::animation
{
struct ClipEvalInput
{
    float m_Time = 0.f;         // normalized: 1 is one clip length
    float m_PreviousTime = 0.f; // normalized
    int32_t m_TargetIndex = 0;  // 0 root, 1 body, 2 left foot, 3 right foot, 4 left hand, 5 right hand
    float m_TargetTime = 1.f;   // normalized
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.f; // the state's, added to the clip's
};

// The clip time (seconds) of a normalized time: looping, the fractional part of time + cycle
// offset (keeping the sign of a negative sum); else the time clamped to [0, 1]; reversed, one
// minus that. normalized receives the position in the clip, cycles the whole loops.
float MapClipTime(bool loop, bool reverse, float& normalized, float& cycles, float time, float startTime,
                  float stopTime, float cycleOffset);

// A curve drives any of the motion frame's slots.
[[nodiscard]] bool HasMotionCurves(const ClipMuscleConstant& constant);

// The rotation about Y that remains of q once its tilt is removed.
float4 Heading(const float4& q);
// Frame b seen from frame a, scales ignored.
xform RelativeXform(const xform& a, const xform& b);

// The clip's root offsets from its start frame: a translation (level, kept height and position)
// added unrotated, and a rotation (orientation offset, kept heading) applied on the left.
void ComputeRootOffsets(const ClipMuscleConstant& constant, const xform& start, float4& translation,
                        float4& rotation);
// The root offsets (from start) applied to start and the other frames, then the bakes: the
// other frames take start's rotation, height or ground position as the clip's flags ask.
void OffsetAndBakeFrames(const ClipMuscleConstant& constant, xform& start, xform* const* others,
                         uint32_t count);
// The move from previous to current: through the stop frame (then from start) when looping
// playback wrapped forwards, through the start frame when it wrapped backwards, straight when the
// time moved, else none. previousU and currentU are the mapped loop positions.
xform ComputeLoopDelta(bool loop, const ClipEvalInput& input, float previousU, float currentU,
                       const xform& previous, const xform& current, const xform& start, const xform& stop);

// Writes m_DX, m_MotionX, m_MotionStartX and m_MotionStopX of the clip's root motion: identity
// move and frame when the clip has no "MotionT.x" curve (the start and stop frames then stay).
void EvaluateClipMotionDelta(const ClipMuscleConstant& constant, const ClipEvalInput& input,
                             RootMotionOutput& output, ClipMemory& memory);

// Fills values and mask from a clip's sample output through its binding maps (one entry per
// animated value of the kind, -1 when the clip leaves it: then the default and a clear mask).
// Integer values come from the clip's integer table (tableSize bytes) at the sample times the
// stride; an offset outside the table reads 0.
void SampleToValues(const ValueArray& defaults, const float* samples, uint32_t sampleCount,
                    const AnimationSetClip& clip, int32_t integerStride, ValueArray& values,
                    ValueArrayMask& mask);

// The start and stop values of the clip's loop for each value the mask has set, from the
// clip's value deltas at the value's curve offset.
void FillLoopDeltaValues(const ClipMuscleConstant& constant, const AnimationSetClip& clip,
                         const ValueArrayMask& mask, ValueArray& startValues, ValueArray& stopValues);
} // namespace kinemot::animation
