#pragma once
// Keyframed curves with cubic Hermite segments, for float, three-float and quaternion
// values (quaternions are treated as four floats and not renormalised).
//
// Evaluation keeps the cubic polynomial of the last segment it used in a cache and
// answers later times inside that segment from it, so a curve sampled at times that
// advance a little each frame mostly skips the search. Evaluation writes its cache
// (the caches are mutable) and the curve has no lock: one curve is evaluated by one
// thread at a time. EvaluateWithoutCache and EvaluateValueAndSlope only read.
//
// The serialized form lists "m_Curve" (the keys: "time", "value", "inSlope", "outSlope"),
// then "m_PreInfinity" and "m_PostInfinity" holding the wrap codes below as they are.

#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> struct CurveValueTraits;

template <> struct CurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    static float Zero() { return 0.0f; }
};
template <> struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
};
template <> struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

// A key: time in seconds, the value and the slopes (value per second) on either side. An
// outSlope of +infinity on the left key, or an inSlope of +infinity on the right key, makes
// the segment between them stepped: it holds the left key's value.
template <class T> struct Keyframe
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    Keyframe()
        : time(0.0f), value(CurveValueTraits<T>::Zero()), inSlope(CurveValueTraits<T>::Zero()),
          outSlope(CurveValueTraits<T>::Zero())
    {
    }
    // Both slopes 0.
    Keyframe(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope(CurveValueTraits<T>::Zero()),
          outSlope(CurveValueTraits<T>::Zero())
    {
    }
    Keyframe(float inTime, const T& inValue, const T& inIn, const T& inOut)
        : time(inTime), value(inValue), inSlope(inIn), outSlope(inOut)
    {
    }

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

static_assert(sizeof(Keyframe<float>) == 16, "float key is 16 bytes");
static_assert(sizeof(Keyframe<Vector3f>) == 40, "three-float key is 40 bytes");
static_assert(sizeof(Keyframe<Quaternionf>) == 52, "quaternion key is 52 bytes");

template <class T> class AnimationCurveTpl
{
public:
    using KeyframeType = Keyframe<T>;
    using KeyframeContainer = std::vector<KeyframeType>;

    // The polynomial of one segment: value(t) = c3 + d*(c2 + d*(c1 + d*c0)), d = t - time,
    // answering times in [time, timeEnd). An invalidated cache has index 0 and time
    // +infinity (timeEnd is left as it was), so it answers no finite time.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4];
    };

    // Wrap codes as stored in the curve and in its serialized form.
    enum
    {
        kInternalPingPong = 0,
        kInternalRepeat = 1,
        kInternalClamp = 2,
    };
    // Wrap modes as the rest of the engine passes and reads them.
    enum
    {
        kWrapModeLoop = 2,
        kWrapModePingPong = 4,
        kWrapModeClampForever = 8,
    };

    // No keys, clamp on both sides, caches invalidated.
    AnimationCurveTpl();

    // Float curves: the value at t with the pre- and post-wrap codes applied. Other value types:
    // the value at t clamped to the key range; the wrap codes play no part.
    T Evaluate(float t) const;
    T EvaluateClamped(float t) const requires std::is_same_v<T, float>;

    // The value at t and the slope there (the derivative of the value with respect to t),
    // for every value type with the wrap codes applied as the float curve's
    // EvaluateWithoutCache applies them: clamped sides have slope 0, mirrored ping-pong
    // passes a negated slope. At the last key the slope is the one arriving there. A stepped segment
    // holds the left key's value and reports +infinity as the slope of its stepped
    // components. Fewer than two keys give the key's value (0 without keys) and slope 0.
    // Reads the caches but never writes them.
    void EvaluateValueAndSlope(float t, T& value, T& slope) const;

    float WrapTime(float t) const requires std::is_same_v<T, float>;
    T EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>;
    // Times multiplied by `factor`, slopes divided by it; both caches invalidated.
    void ScaleTime(float factor) requires std::is_same_v<T, float>;

    // Inserts in time order and answers the new index, or -1 (keys unchanged) when a key
    // with that time exists. Invalidates both caches.
    int AddKey(const KeyframeType& key);

    // (first key's time, last key's time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;

    // The keys around t (lhs <= t < rhs inside the range; lhs = rhs = last key at or after
    // the last time), trying the cache's segment and its next neighbours first. For t
    // before the first key, the first segment.
    void FindSegment(const Cache& cache, float t, int& lhs, int& rhs) const;
    // The segment index for t, trying up to three neighbours of the hint first; clamped to
    // [0, keys - 2].
    int FindIndex(int segmentHint, float t) const;
    // -1 without keys or when t is not strictly inside the key range.
    int FindIndexInRange(float t) const;
    // Fills `cache` with the polynomial of the segment lhs..rhs, its times moved by
    // timeOffset. Segments shorter than 0.0001 s count as 0.0001 s long.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    void InvalidateCache();

    // 2 selects repeat, 4 ping-pong, any other value clamp; both caches are invalidated.
    void SetPreWrapMode(int mode);
    void SetPostWrapMode(int mode);
    // 2 for repeat, 4 for ping-pong, 8 for clamp.
    int GetPreWrapMode() const;
    int GetPostWrapMode() const;

    // Keys in ascending time order, never two with the same time. Whoever changes them
    // through the non-const accessors calls InvalidateCache afterwards.
    int GetKeyCount() const { return int(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[index]; }
    KeyframeType& GetKey(int index) { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    KeyframeContainer& GetKeys() { return m_Curve; }

    // "m_Curve", "m_PreInfinity", "m_PostInfinity" (hidden fields, meta flags 1); reading
    // replaces the keys and invalidates the caches. A reader told that the next array lies in
    // its resource image reads the key count and the keys' byte offset in the image instead
    // of the keys, and takes them from there (its request is then cleared).
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        bool keysRead = false;
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.HasActiveResourceImage())
            {
                ReadKeysFromResourceImage(transfer);
                keysRead = true;
            }
        }
        if (!keysRead)
            transfer.Transfer(m_Curve, "m_Curve", 1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
        if constexpr (TransferFunction::IsReading())
            InvalidateCache();
    }

    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    template <class Reader> void ReadKeysFromResourceImage(Reader& transfer)
    {
        uint32_t count = 0;
        uint32_t offset = 0;
        transfer.TransferBasicData(count);
        transfer.TransferBasicData(offset);
        // In 64 bits: a count near 2^32 must not wrap to a small size.
        const uint64_t size = uint64_t(count) * sizeof(KeyframeType);
        const uint8_t* bytes = size <= UINT32_MAX ? transfer.GetResourceImageData(offset, uint32_t(size))
                                                  : transfer.RefuseResourceImageData();
        transfer.SetActiveResourceImage(-1);
        m_Curve.clear();
        if (bytes == nullptr || count == 0)
            return;
        m_Curve.resize(count);
        std::memcpy(static_cast<void*>(m_Curve.data()), bytes, size_t(size));
    }

    T EvaluateWrapped(float t) const;
    T EvaluateClampedInternal(float t) const;
    T HermiteWithoutCache(float t) const;
    void SetClampedCache(Cache& cache, float start, float end, const T& value) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVector3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuaternion = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// Stepped segments (an outSlope of +infinity on lhs or an inSlope of +infinity on rhs;
// -infinity does not count). The value forms replace the value by lhs's value, the slope
// forms set the slope to +infinity. Three floats work per component; a quaternion value
// is replaced whole when any component is stepped, while its slope gets +infinity only in
// the stepped components.
void HandleSteppedCurve(const Keyframe<float>& lhs, const Keyframe<float>& rhs, float& value);
void HandleSteppedTangent(const Keyframe<float>& lhs, const Keyframe<float>& rhs, float& slope);
void HandleSteppedCurveVector3(const Keyframe<Vector3f>& lhs, const Keyframe<Vector3f>& rhs, Vector3f& value);
void HandleSteppedTangentVector3(const Keyframe<Vector3f>& lhs, const Keyframe<Vector3f>& rhs,
                                 Vector3f& slope);
void HandleSteppedCurveQuaternion(const Keyframe<Quaternionf>& lhs, const Keyframe<Quaternionf>& rhs,
                                  Quaternionf& value);
void HandleSteppedTangentQuaternion(const Keyframe<Quaternionf>& lhs, const Keyframe<Quaternionf>& rhs,
                                    Quaternionf& slope);
// The cache of a stepped segment holds lhs's value: c0 = c1 = c2 = 0, c3 = value (per
// component for three floats, all four components for a quaternion).
void HandleSteppedCacheVector3(const Keyframe<Vector3f>& lhs, const Keyframe<Vector3f>& rhs,
                               AnimationCurveVector3::Cache& cache);
void HandleSteppedCacheQuaternion(const Keyframe<Quaternionf>& lhs, const Keyframe<Quaternionf>& rhs,
                                  AnimationCurveQuaternion::Cache& cache);
