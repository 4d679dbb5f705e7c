#pragma once
// Editing of clip curves: merging a float curve into one component of a three-component or
// quaternion curve (how per-component properties such as the x of a local position become
// the clip's position, rotation and scale curves), and copying a time range of one clip's
// curves into another, optionally closed into a loop (how a sub-clip is made from a frame
// range).
//
// Keys made between two keys come from the segment's cubic Hermite polynomial; a stepped side
// (an infinite outSlope on the left key or inSlope on the right one) holds the left key's
// value with an infinite slope in that component.

#include "base/Math/AnimationCurve.h"

namespace Zemra
{
class AnimationClip;

// Keys closer than this to a key of the target add no key (seconds).
constexpr float kMergeKeyTimeTolerance = 0.000002f;
// Range copies: keys closer than this to a range end are taken as they are, and a range
// shorter than this copies nothing (seconds).
constexpr float kRangeKeyTimeTolerance = 0.001f;

// Component `component` (x 0, y 1, z 2, w 3) of the target takes the float curve's values and
// slopes; the target gains a key at each key time of the float curve (unless it has one
// within 0.000002 s), and component 0 also takes the float curve's wrap modes.
void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveVector3& target);
void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveQuaternion& target);

// The source's keys between `from` and `to` (both clamped to its keys), with new end keys
// where the range cuts a segment, shifted so that `from` becomes time 0. False (destination
// untouched) for a source of fewer than two keys or a clamped range shorter than 0.001 s.
template <class T>
[[nodiscard]] bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination,
                                     float from, float to);

// A key at `time` repeating the first key, then smooth slopes at both ends (fewer than two
// keys: nothing).
template <class T> void AddLoopFrame(AnimationCurveTpl<T>& curve, float time);
// Key `index` gets both slopes from the slopes to its neighbours (wrapping around the ends):
// bias 1 takes the incoming one, -1 the outgoing one, 0 their mean.
template <class T> void SmoothTangents(AnimationCurveTpl<T>& curve, int index, float bias);
// The last key is negated when it lies on the other side of the one before it, then smoothed.
void EnsureQuaternionContinuity(AnimationCurveQuaternion& curve);

// Appends to the destination the source's rotation, position, scale and float curves cut to
// [min(start, end), max(start, end)], clamped at both ends; with addLoopFrame each copy gets a
// loop key one frame (of the source's sample rate) after its end. Curves that yield nothing,
// object-reference curves and events are not copied.
void CopyAnimationClipRange(AnimationClip& source, AnimationClip& destination, bool addLoopFrame,
                            float startTime, float endTime);
} // namespace Zemra
