#include "Runtime/Animation/Clips/ClipCurveEditing.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "base/Utilities/HalvingSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Zemra
{
namespace
{
constexpr float kSmoothTimeTolerance = 0.00001f;
// Segment parameters a little outside [0, 1] still interpolate.
constexpr float kSegmentLowerTolerance = -0.00001f;
constexpr float kSegmentUpperTolerance = 1.00001f;
// Below this segment duration (seconds) the slope is not computed but set to kSteepSlope.
constexpr float kMinSlopeSegment = 1.7453293e-07f;
constexpr float kSteepSlope = 5729578.0f;
constexpr float kPositiveInfinity = std::numeric_limits<float>::infinity();

template <class T> constexpr int ComponentCount()
{
    return CurveValueTraits<T>::kComponents;
}
template <class T> float* ComponentsOf(T& value)
{
    return reinterpret_cast<float*>(&value);
}
template <class T> const float* ComponentsOf(const T& value)
{
    return reinterpret_cast<const float*>(&value);
}

// The key made at t inside the segment k0..k1 (both slopes the segment's slope at t).
template <class T> Keyframe<T> EvaluateSegmentKey(const Keyframe<T>& k0, const Keyframe<T>& k1, float t)
{
    const float d = k1.time - k0.time;
    const float u = (t - k0.time) / d;
    Keyframe<T> key;
    key.time = t;
    if (u < kSegmentLowerTolerance || u > kSegmentUpperTolerance)
    {
        key.value = u < kSegmentLowerTolerance ? k0.value : k1.value;
        return key;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    for (int c = 0; c < ComponentCount<T>(); ++c)
    {
        const float v0 = ComponentsOf(k0.value)[c];
        const float v1 = ComponentsOf(k1.value)[c];
        float value;
        float slope;
        if (ComponentsOf(k0.outSlope)[c] == kPositiveInfinity ||
            ComponentsOf(k1.inSlope)[c] == kPositiveInfinity)
        {
            value = v0;
            slope = kPositiveInfinity;
        }
        else
        {
            const float m0 = d * ComponentsOf(k0.outSlope)[c];
            const float m1 = d * ComponentsOf(k1.inSlope)[c];
            value = (2.0f * u3 - 3.0f * u2 + 1.0f) * v0 + (u3 - 2.0f * u2 + u) * m0 +
                    (-2.0f * u3 + 3.0f * u2) * v1 + (u3 - u2) * m1;
            const float derivative = (6.0f * u2 - 6.0f * u) * v0 + (3.0f * u2 - 4.0f * u + 1.0f) * m0 +
                                     (-6.0f * u2 + 6.0f * u) * v1 + (3.0f * u2 - 2.0f * u) * m1;
            slope = d > kMinSlopeSegment ? derivative / d : kSteepSlope;
        }
        ComponentsOf(key.value)[c] = value;
        ComponentsOf(key.inSlope)[c] = slope;
        ComponentsOf(key.outSlope)[c] = slope;
    }
    return key;
}

// The left key of the segment holding t: the last key at or before t, within [0, count - 2]
// (the first segment before the keys, the last one after them). Needs two keys.
template <class T> int SegmentOf(const std::vector<Keyframe<T>>& keys, float t)
{
    const auto after =
        HalvingSearch(keys.begin(), keys.end(), [t](const Keyframe<T>& key) { return !(t < key.time); });
    const int index = int(after - keys.begin()) - 1;
    return std::clamp(index, 0, int(keys.size()) - 2);
}

template <class T> Keyframe<T> EvaluateKeyAt(const std::vector<Keyframe<T>>& keys, float t)
{
    const int lhs = SegmentOf(keys, t);
    return EvaluateSegmentKey(keys[lhs], keys[lhs + 1], t);
}

template <class Target> void MergeComponent(const AnimationCurve& source, int component, Target& target)
{
    using Value = typename Target::KeyframeType;
    if (component == 0)
    {
        target.SetPreWrapMode(source.GetPreWrapMode());
        target.SetPostWrapMode(source.GetPostWrapMode());
    }
    const auto& from = source.GetKeys();
    auto& keys = target.GetKeys();
    if (keys.empty())
    {
        for (const Keyframe<float>& key : from)
        {
            Value made;
            made.time = key.time;
            ComponentsOf(made.value)[component] = key.value;
            ComponentsOf(made.inSlope)[component] = key.inSlope;
            ComponentsOf(made.outSlope)[component] = key.outSlope;
            keys.push_back(made);
        }
        target.InvalidateCache();
        return;
    }

    for (const Keyframe<float>& key : from)
    {
        if (keys.size() == 1)
        {
            Value copy = keys[0];
            copy.time = key.time;
            target.AddKey(copy);
            continue;
        }
        const int lhs = SegmentOf(keys, key.time);
        if (std::fabs(key.time - keys[lhs].time) <= kMergeKeyTimeTolerance ||
            std::fabs(key.time - keys[lhs + 1].time) <= kMergeKeyTimeTolerance)
            continue;
        target.AddKey(EvaluateSegmentKey(keys[lhs], keys[lhs + 1], key.time));
    }

    for (Value& key : keys)
    {
        float value = 0.0f, inSlope = 0.0f, outSlope = 0.0f;
        if (from.size() < 2)
            value = from.empty() ? 0.0f : from[0].value;
        else
        {
            const int lhs = SegmentOf(from, key.time);
            if (std::fabs(key.time - from[lhs].time) <= kMergeKeyTimeTolerance ||
                std::fabs(key.time - from[lhs + 1].time) <= kMergeKeyTimeTolerance)
            {
                const Keyframe<float>& match = std::fabs(key.time - from[lhs].time) <= kMergeKeyTimeTolerance
                                                   ? from[lhs]
                                                   : from[lhs + 1];
                value = match.value;
                inSlope = match.inSlope;
                outSlope = match.outSlope;
            }
            else
            {
                const Keyframe<float> made = EvaluateSegmentKey(from[lhs], from[lhs + 1], key.time);
                value = made.value;
                inSlope = made.inSlope;
                outSlope = made.outSlope;
            }
        }
        ComponentsOf(key.value)[component] = value;
        ComponentsOf(key.inSlope)[component] = inSlope;
        ComponentsOf(key.outSlope)[component] = outSlope;
    }
    target.InvalidateCache();
}

// The key nearest to t: the first key not before t, or its predecessor when that is at least
// as near; the last key past the end.
template <class T> int NearestKey(const std::vector<Keyframe<T>>& keys, float t)
{
    const auto notBefore =
        HalvingSearch(keys.begin(), keys.end(), [t](const Keyframe<T>& key) { return key.time < t; });
    int index = int(notBefore - keys.begin());
    if (index == int(keys.size()))
        return index - 1;
    if (index > 0 && t - keys[index - 1].time <= keys[index].time - t)
        --index;
    return index;
}
} // namespace

void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveVector3& target)
{
    MergeComponent(source, component, target);
}

void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveQuaternion& target)
{
    MergeComponent(source, component, target);
}

template <class T>
bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float from,
                       float to)
{
    const auto& keys = source.GetKeys();
    if (keys.size() < 2)
        return false;
    const float first = keys.front().time;
    const float last = keys.back().time;
    // Not std::clamp: the keys of a stored clip may be out of time order (first after last).
    const float start = std::min(std::max(from, first), last);
    const float end = std::min(std::max(to, first), last);
    if (std::fabs(start - end) < kRangeKeyTimeTolerance)
        return false;

    int g = NearestKey(keys, start);
    int h = NearestKey(keys, end);
    std::vector<Keyframe<T>> made;
    made.reserve(size_t(std::max(h - g + 3, 3)));
    if (std::fabs(start - keys[g].time) < kRangeKeyTimeTolerance)
        made.push_back(keys[g++]);
    else
    {
        made.push_back(EvaluateKeyAt(keys, start));
        if (start > keys[g].time)
            ++g;
    }
    Keyframe<T> lastKey;
    if (std::fabs(end - keys[h].time) < kRangeKeyTimeTolerance)
        lastKey = keys[h];
    else
    {
        lastKey = EvaluateKeyAt(keys, end);
        if (end > keys[h].time)
            ++h;
    }
    for (int i = g; i < h; ++i)
        made.push_back(keys[i]);
    made.push_back(lastKey);
    for (Keyframe<T>& key : made)
        key.time -= from;
    destination.GetKeys() = std::move(made);
    destination.InvalidateCache();
    return true;
}

template <class T> void SmoothTangents(AnimationCurveTpl<T>& curve, int index, float bias)
{
    auto& keys = curve.GetKeys();
    const int count = int(keys.size());
    if (count < 2 || index < 0 || index >= count)
        return;
    const int prev = index == 0 ? count - 2 : index - 1;
    const int next = index == count - 1 ? 1 : index + 1;
    Keyframe<T>& key = keys[index];
    const float inSpan = key.time - keys[prev].time;
    const float outSpan = keys[next].time - key.time;
    for (int c = 0; c < ComponentCount<T>(); ++c)
    {
        const float value = ComponentsOf(key.value)[c];
        const float slopeIn = std::fabs(inSpan) > kSmoothTimeTolerance
                                  ? (value - ComponentsOf(keys[prev].value)[c]) / inSpan
                                  : 0.0f;
        const float slopeOut = std::fabs(outSpan) > kSmoothTimeTolerance
                                   ? (ComponentsOf(keys[next].value)[c] - value) / outSpan
                                   : 0.0f;
        const float slope = (1.0f + bias) * 0.5f * slopeIn + (1.0f - bias) * 0.5f * slopeOut;
        ComponentsOf(key.inSlope)[c] = slope;
        ComponentsOf(key.outSlope)[c] = slope;
    }
    curve.InvalidateCache();
}

template <class T> void AddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    const Keyframe<T>& first = curve.GetKey(0);
    curve.AddKey(Keyframe<T>(time, first.value, first.outSlope, first.outSlope));
    SmoothTangents(curve, 0, 0.0f);
    SmoothTangents(curve, curve.GetKeyCount() - 1, 0.0f);
}

void EnsureQuaternionContinuity(AnimationCurveQuaternion& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    Keyframe<Quaternionf>& last = curve.GetKey(count - 1);
    if (Dot(last.value, curve.GetKey(count - 2).value) < 0.0f)
        last.value = -last.value;
    SmoothTangents(curve, count - 1, 0.0f);
}

template bool ExtractCurveRange(const AnimationCurve&, AnimationCurve&, float, float);
template bool ExtractCurveRange(const AnimationCurveVector3&, AnimationCurveVector3&, float, float);
template bool ExtractCurveRange(const AnimationCurveQuaternion&, AnimationCurveQuaternion&, float, float);
template void AddLoopFrame(AnimationCurve&, float);
template void AddLoopFrame(AnimationCurveVector3&, float);
template void AddLoopFrame(AnimationCurveQuaternion&, float);
template void SmoothTangents(AnimationCurve&, int, float);
template void SmoothTangents(AnimationCurveVector3&, int, float);
template void SmoothTangents(AnimationCurveQuaternion&, int, float);

namespace
{
// Copies the cut of each curve that yields keys, clamped on both sides, with its loop key.
template <class Record, class Finish>
void CopyCurveRecords(const std::vector<Record>& source, std::vector<Record>& destination, float a, float b,
                      bool addLoopFrame, float loopTime, Finish finish)
{
    for (const Record& record : source)
    {
        Record copy;
        if (!ExtractCurveRange(record.curve, copy.curve, a, b))
            continue;
        finish(record, copy);
        copy.curve.SetPreWrapMode(AnimationCurve::kWrapModeClampForever);
        copy.curve.SetPostWrapMode(AnimationCurve::kWrapModeClampForever);
        if (addLoopFrame)
        {
            AddLoopFrame(copy.curve, loopTime);
            if constexpr (std::is_same_v<Record, QuaternionCurve>)
                EnsureQuaternionContinuity(copy.curve);
        }
        destination.push_back(std::move(copy));
    }
}
} // namespace

void CopyAnimationClipRange(AnimationClip& source, AnimationClip& destination, bool addLoopFrame,
                            float startTime, float endTime)
{
    const float a = std::min(startTime, endTime);
    const float b = std::max(startTime, endTime);
    const float loopTime = (b - a) + 1.0f / source.GetSampleRate();
    const auto copyPath = [](const auto& from, auto& to) { to.path = from.path; };
    CopyCurveRecords(source.GetRotationCurves(), destination.GetRotationCurves(), a, b, addLoopFrame,
                     loopTime, copyPath);
    CopyCurveRecords(source.GetPositionCurves(), destination.GetPositionCurves(), a, b, addLoopFrame,
                     loopTime, copyPath);
    CopyCurveRecords(source.GetScaleCurves(), destination.GetScaleCurves(), a, b, addLoopFrame, loopTime,
                     copyPath);
    CopyCurveRecords(source.GetFloatCurves(), destination.GetFloatCurves(), a, b, addLoopFrame, loopTime,
                     [](const FloatCurve& from, FloatCurve& to)
                     {
                         to.path = from.path;
                         to.attribute = from.attribute;
                         to.classID = from.classID;
                         to.script = from.script;
                     });
}
} // namespace Zemra
