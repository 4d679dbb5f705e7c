#include "base/Math/AnimationCurve.h"

#include "base/Utilities/HalvingSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where a time d past the first key falls in a repeating curve of the given range, and in a
// ping-pong period (twice the range). Keys all at one time (a range of 0, which a stored curve
// can hold) have nothing to repeat: the time is the first key's, not 0 / 0.
float RepeatOffset(float d, float range)
{
    return range > 0.0f ? d - range * std::floor(d / range) : 0.0f;
}

float PingPongPhase(float d, float range)
{
    return RepeatOffset(d, 2.0f * range);
}

template <class T> float* Components(T& v)
{
    return reinterpret_cast<float*>(&v);
}
template <class T> const float* Components(const T& v)
{
    return reinterpret_cast<const float*>(&v);
}

template <class T> bool IsComponentStepped(const Keyframe<T>& lhs, const Keyframe<T>& rhs, int c)
{
    return Components(lhs.outSlope)[c] == kInfinity || Components(rhs.inSlope)[c] == kInfinity;
}

template <class T> bool IsAnyComponentStepped(const Keyframe<T>& lhs, const Keyframe<T>& rhs)
{
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
    {
        if (IsComponentStepped(lhs, rhs, c))
            return true;
    }
    return false;
}

// Per component for float and three floats; the whole value for quaternions.
template <class T> void ApplySteppedValue(const Keyframe<T>& lhs, const Keyframe<T>& rhs, T& value)
{
    if constexpr (std::is_same_v<T, float>)
        HandleSteppedCurve(lhs, rhs, value);
    else if constexpr (std::is_same_v<T, Vector3f>)
        HandleSteppedCurveVector3(lhs, rhs, value);
    else
        HandleSteppedCurveQuaternion(lhs, rhs, value);
}

template <class T> void ApplySteppedSlope(const Keyframe<T>& lhs, const Keyframe<T>& rhs, T& slope)
{
    if constexpr (std::is_same_v<T, float>)
        HandleSteppedTangent(lhs, rhs, slope);
    else if constexpr (std::is_same_v<T, Vector3f>)
        HandleSteppedTangentVector3(lhs, rhs, slope);
    else
        HandleSteppedTangentQuaternion(lhs, rhs, slope);
}

template <class T> void SetStepped(typename AnimationCurveTpl<T>::Cache& cache, const T& value, int c)
{
    Components(cache.coeff[0])[c] = 0.0f;
    Components(cache.coeff[1])[c] = 0.0f;
    Components(cache.coeff[2])[c] = 0.0f;
    Components(cache.coeff[3])[c] = Components(value)[c];
}

template <class T> T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    const float d = t - cache.time;
    T result;
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
    {
        const float c0 = Components(cache.coeff[0])[c];
        const float c1 = Components(cache.coeff[1])[c];
        const float c2 = Components(cache.coeff[2])[c];
        const float c3 = Components(cache.coeff[3])[c];
        Components(result)[c] = c3 + d * (c2 + d * (c1 + d * c0));
    }
    return result;
}

template <class T> bool CacheAnswers(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    return cache.time <= t && t < cache.timeEnd;
}

template <class T> void InvalidateOne(typename AnimationCurveTpl<T>::Cache& cache)
{
    cache.index = 0;
    cache.time = kInfinity;
}

int WrapCodeFromMode(int mode)
{
    if (mode == 2)
        return 1; // repeat
    if (mode == 4)
        return 0; // ping-pong
    return 2;     // clamp
}

int WrapModeFromCode(int code)
{
    if (code == 1)
        return 2;
    if (code == 0)
        return 4;
    return 8;
}

// Hermite basis on s in [0, 1] with tangents already scaled by the segment length.
template <class T>
void HermiteValueAndDerivative(const Keyframe<T>& lhs, const Keyframe<T>& rhs, float t, T& value, T* slope)
{
    const float dx = rhs.time - lhs.time;
    float s = 0.0f;
    bool flat = true;
    if (dx != 0.0f)
    {
        s = (t - lhs.time) / dx;
        flat = false;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h11 = s3 - s2;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
    {
        const float p0 = Components(lhs.value)[c];
        const float p1 = Components(rhs.value)[c];
        const float m1 = flat ? 0.0f : dx * Components(lhs.outSlope)[c];
        const float m2 = flat ? 0.0f : dx * Components(rhs.inSlope)[c];
        Components(value)[c] = p0 * h00 + m1 * h10 + m2 * h11 + p1 * h01;
        if (slope)
        {
            if (flat)
            {
                Components(*slope)[c] = 0.0f;
            }
            else
            {
                const float derivative = p0 * (6.0f * s2 - 6.0f * s) + m1 * (3.0f * s2 - 4.0f * s + 1.0f) +
                                         m2 * (3.0f * s2 - 2.0f * s) + p1 * (6.0f * s - 6.0f * s2);
                Components(*slope)[c] = derivative / dx;
            }
        }
    }
}
} // namespace

void HandleSteppedCurve(const Keyframe<float>& lhs, const Keyframe<float>& rhs, float& value)
{
    if (IsComponentStepped(lhs, rhs, 0))
        value = lhs.value;
}

void HandleSteppedTangent(const Keyframe<float>& lhs, const Keyframe<float>& rhs, float& slope)
{
    if (IsComponentStepped(lhs, rhs, 0))
        slope = kInfinity;
}

void HandleSteppedCurveVector3(const Keyframe<Vector3f>& lhs, const Keyframe<Vector3f>& rhs, Vector3f& value)
{
    for (int c = 0; c < 3; ++c)
    {
        if (IsComponentStepped(lhs, rhs, c))
            value[c] = lhs.value[c];
    }
}

void HandleSteppedTangentVector3(const Keyframe<Vector3f>& lhs, const Keyframe<Vector3f>& rhs,
                                 Vector3f& slope)
{
    for (int c = 0; c < 3; ++c)
    {
        if (IsComponentStepped(lhs, rhs, c))
            slope[c] = kInfinity;
    }
}

void HandleSteppedCurveQuaternion(const Keyframe<Quaternionf>& lhs, const Keyframe<Quaternionf>& rhs,
                                  Quaternionf& value)
{
    if (IsAnyComponentStepped(lhs, rhs))
        value = lhs.value;
}

void HandleSteppedTangentQuaternion(const Keyframe<Quaternionf>& lhs, const Keyframe<Quaternionf>& rhs,
                                    Quaternionf& slope)
{
    for (int c = 0; c < 4; ++c)
    {
        if (IsComponentStepped(lhs, rhs, c))
            slope[c] = kInfinity;
    }
}

void HandleSteppedCacheVector3(const Keyframe<Vector3f>& lhs, const Keyframe<Vector3f>& rhs,
                               AnimationCurveVector3::Cache& cache)
{
    for (int c = 0; c < 3; ++c)
    {
        if (IsComponentStepped(lhs, rhs, c))
            SetStepped<Vector3f>(cache, lhs.value, c);
    }
}

void HandleSteppedCacheQuaternion(const Keyframe<Quaternionf>& lhs, const Keyframe<Quaternionf>& rhs,
                                  AnimationCurveQuaternion::Cache& cache)
{
    if (!IsAnyComponentStepped(lhs, rhs))
        return;
    for (int c = 0; c < 4; ++c)
        SetStepped<Quaternionf>(cache, lhs.value, c);
}

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp)
{
    for (Cache* cache : {&m_Cache, &m_ClampCache})
    {
        cache->timeEnd = 0.0f;
        for (T& coefficient : cache->coeff)
            coefficient = CurveValueTraits<T>::Zero();
        InvalidateOne<T>(*cache);
    }
}

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    InvalidateOne<T>(m_Cache);
    InvalidateOne<T>(m_ClampCache);
}

template <class T> void AnimationCurveTpl<T>::SetPreWrapMode(int mode)
{
    m_PreInfinity = WrapCodeFromMode(mode);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostWrapMode(int mode)
{
    m_PostInfinity = WrapCodeFromMode(mode);
    InvalidateCache();
}

template <class T> int AnimationCurveTpl<T>::GetPreWrapMode() const
{
    return WrapModeFromCode(m_PreInfinity);
}

template <class T> int AnimationCurveTpl<T>::GetPostWrapMode() const
{
    return WrapModeFromCode(m_PostInfinity);
}

template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template <class T> int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    InvalidateCache();
    auto it = HalvingSearch(m_Curve.begin(), m_Curve.end(),
                            [&](const KeyframeType& k) { return k.time < key.time; });
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    it = m_Curve.insert(it, key);
    return int(it - m_Curve.begin());
}

template <class T>
void AnimationCurveTpl<T>::FindSegment(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int n = int(m_Curve.size());
    int i = cache.index;
    // A hint left over from a longer key list is ignored rather than read past the keys.
    if (i != -1 && i >= 0 && i < n)
    {
        if (m_Curve[i].time < t)
        {
            for (int j = 0; j < 3; ++j)
            {
                const int c = i + j + 1;
                if (c < n && m_Curve[c].time > t)
                {
                    lhs = i + j;
                    rhs = std::min(c, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int j = 0; j < 3; ++j)
            {
                if (i >= 0 && m_Curve[i].time <= t)
                {
                    lhs = i;
                    rhs = std::min(i + 1, n - 1);
                    return;
                }
                --i;
            }
        }
    }

    // Keys read from a file may be out of time order: the search must not depend on it.
    const auto it =
        HalvingSearch(m_Curve.begin(), m_Curve.end(), [t](const KeyframeType& k) { return !(t < k.time); });
    // A time before the first key (reachable through rounding of wrapped times) uses the
    // first segment instead of a key before the array.
    const int k = std::max(int(it - m_Curve.begin()), 1);
    lhs = k - 1;
    rhs = std::min(k, n - 1);
}

template <class T> int AnimationCurveTpl<T>::FindIndex(int i, float t) const
{
    const int n = int(m_Curve.size());
    if (i != -1 && i >= 0 && i < n)
    {
        if (m_Curve[i].time < t && i + 3 < n)
        {
            for (int j = 0; j < 3; ++j)
            {
                if (m_Curve[i + 1 + j].time > t)
                    return i + j;
            }
        }
        else if (m_Curve[i].time >= t && i - 3 >= 0)
        {
            for (int k = i - 1; k >= i - 3; --k)
            {
                if (m_Curve[k].time < t)
                    return k;
            }
        }
    }

    const auto it =
        HalvingSearch(m_Curve.begin(), m_Curve.end(), [t](const KeyframeType& k) { return k.time < t; });
    int index = int(it - m_Curve.begin()) - 1;
    index = std::min(index, n - 2);
    return std::max(index, 0);
}

template <class T> int AnimationCurveTpl<T>::FindIndexInRange(float t) const
{
    if (m_Curve.empty() || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    return FindIndex(-1, t);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhsIndex, int rhsIndex,
                                              float timeOffset) const
{
    const KeyframeType& lhs = m_Curve[lhsIndex];
    const KeyframeType& rhs = m_Curve[rhsIndex];
    cache.index = lhsIndex;
    cache.time = lhs.time + timeOffset;
    cache.timeEnd = rhs.time + timeOffset;

    const float dx = std::max(rhs.time - lhs.time, 0.0001f);
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
    {
        const float dy = Components(rhs.value)[c] - Components(lhs.value)[c];
        const float m1 = Components(lhs.outSlope)[c];
        const float m2 = Components(rhs.inSlope)[c];
        Components(cache.coeff[0])[c] = (dx * m1 + dx * m2 - 2.0f * dy) / (dx * dx * dx);
        Components(cache.coeff[1])[c] = (3.0f * dy - 2.0f * dx * m1 - dx * m2) / (dx * dx);
        Components(cache.coeff[2])[c] = m1;
        Components(cache.coeff[3])[c] = Components(lhs.value)[c];
    }

    if constexpr (std::is_same_v<T, float>)
    {
        if (IsComponentStepped(lhs, rhs, 0))
            SetStepped<float>(cache, lhs.value, 0);
    }
    else if constexpr (std::is_same_v<T, Vector3f>)
        HandleSteppedCacheVector3(lhs, rhs, cache);
    else
        HandleSteppedCacheQuaternion(lhs, rhs, cache);
}

template <class T>
void AnimationCurveTpl<T>::SetClampedCache(Cache& cache, float start, float end, const T& value) const
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveValueTraits<T>::Zero();
    cache.coeff[3] = value;
}

template <class T> T AnimationCurveTpl<T>::EvaluateWrapped(float t) const
{
    if (CacheAnswers<T>(m_Cache, t))
        return EvaluateCache<T>(m_Cache, t);

    const int n = int(m_Curve.size());
    if (n < 2)
        return n == 1 ? m_Curve[0].value : CurveValueTraits<T>::Zero();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    bool repeat = false;
    if (t >= last)
    {
        if (m_PostInfinity == kInternalRepeat)
            repeat = true;
        else if (m_PostInfinity == kInternalClamp)
            SetClampedCache(m_Cache, last, kInfinity, m_Curve.back().value);
        else
            return HermiteWithoutCache(t);
    }
    else if (t >= first)
    {
        int lhs, rhs;
        FindSegment(m_Cache, t, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    }
    else
    {
        if (m_PreInfinity == kInternalRepeat)
            repeat = true;
        else if (m_PreInfinity == kInternalClamp)
            SetClampedCache(m_Cache, t - 1000.0f, first, m_Curve.front().value);
        else
            return HermiteWithoutCache(t);
    }

    if (repeat)
    {
        // The cache covers the segment in the repetition that holds t.
        const float range = last - first;
        const float wrapped = first + RepeatOffset(t - first, range);
        int lhs, rhs;
        FindSegment(m_Cache, wrapped, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, t - wrapped);
    }
    return EvaluateCache<T>(m_Cache, t);
}

template <class T> T AnimationCurveTpl<T>::EvaluateClampedInternal(float t) const
{
    if (CacheAnswers<T>(m_ClampCache, t))
        return EvaluateCache<T>(m_ClampCache, t);
    // Callers evaluate curves with keys; a curve without keys gives 0.
    if (m_Curve.empty())
        return CurveValueTraits<T>::Zero();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t > last)
    {
        SetClampedCache(m_ClampCache, last, kInfinity, m_Curve.back().value);
    }
    else if (t < first)
    {
        SetClampedCache(m_ClampCache, t - 1000.0f, first, m_Curve.front().value);
    }
    else
    {
        int lhs, rhs;
        FindSegment(m_ClampCache, t, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache<T>(m_ClampCache, t);
}

template <class T> T AnimationCurveTpl<T>::HermiteWithoutCache(float t) const
{
    const int n = int(m_Curve.size());
    if (n < 2)
        return n == 1 ? m_Curve[0].value : CurveValueTraits<T>::Zero();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    float wrapped = t;
    const float range = last - first;
    const int code = t < first ? m_PreInfinity : (t > last ? m_PostInfinity : -1);
    if (code == kInternalClamp)
        wrapped = t < first ? first : last;
    else if (code == kInternalPingPong)
        wrapped = first + range - std::fabs(PingPongPhase(t - first, range) - range);
    else if (code == kInternalRepeat)
        wrapped = first + RepeatOffset(t - first, range);

    int lhs, rhs;
    FindSegment(m_Cache, wrapped, lhs, rhs);
    T value;
    HermiteValueAndDerivative(m_Curve[lhs], m_Curve[rhs], wrapped, value, static_cast<T*>(nullptr));
    ApplySteppedValue(m_Curve[lhs], m_Curve[rhs], value);
    return value;
}

template <class T> T AnimationCurveTpl<T>::Evaluate(float t) const
{
    if constexpr (std::is_same_v<T, float>)
        return EvaluateWrapped(t);
    else
        return EvaluateClampedInternal(t);
}

template <class T> T AnimationCurveTpl<T>::EvaluateClamped(float t) const requires std::is_same_v<T, float>
{
    return EvaluateClampedInternal(t);
}

template <class T> float AnimationCurveTpl<T>::WrapTime(float t) const requires std::is_same_v<T, float>
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int code;
    if (t < first)
        code = m_PreInfinity;
    else if (t > last)
        code = m_PostInfinity;
    else
        return t;

    if (code == kInternalClamp)
        return t < first ? first : last;
    const float d = t - first;
    const float r = last - first;
    if (code == kInternalPingPong)
        return first + r - std::fabs(PingPongPhase(d, r) - r);
    return first + RepeatOffset(d, r);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>
{
    return HermiteWithoutCache(t);
}

template <class T> void AnimationCurveTpl<T>::ScaleTime(float factor) requires std::is_same_v<T, float>
{
    // Some compilers instantiate this member in the explicit instantiations of the other value
    // types despite its constraint; the body is compiled for float curves only.
    if constexpr (std::is_same_v<T, float>)
    {
        for (KeyframeType& key : m_Curve)
        {
            key.time *= factor;
            key.inSlope /= factor;
            key.outSlope /= factor;
        }
        InvalidateCache();
    }
}

template <class T> void AnimationCurveTpl<T>::EvaluateValueAndSlope(float t, T& value, T& slope) const
{
    const int n = int(m_Curve.size());
    slope = CurveValueTraits<T>::Zero();
    if (n < 2)
    {
        value = n == 1 ? m_Curve[0].value : CurveValueTraits<T>::Zero();
        return;
    }

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float range = last - first;
    const int code = t < first ? m_PreInfinity : (t > last ? m_PostInfinity : -1);
    float wrapped = t;
    float direction = 1.0f;
    if (code == kInternalClamp)
    {
        value = t < first ? m_Curve.front().value : m_Curve.back().value;
        return;
    }
    if (code == kInternalPingPong)
    {
        const float phase = PingPongPhase(t - first, range);
        wrapped = first + range - std::fabs(phase - range);
        // The second half of each ping-pong period runs the curve backwards.
        if (phase > range)
            direction = -1.0f;
    }
    else if (code == kInternalRepeat)
        wrapped = first + RepeatOffset(t - first, range);

    int lhs, rhs;
    FindSegment(m_Cache, wrapped, lhs, rhs);
    // At the last key the last segment gives the value and the slope arriving there.
    if (lhs == rhs && lhs > 0)
        --lhs;
    HermiteValueAndDerivative(m_Curve[lhs], m_Curve[rhs], wrapped, value, &slope);
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
        Components(slope)[c] *= direction;
    ApplySteppedValue(m_Curve[lhs], m_Curve[rhs], value);
    ApplySteppedSlope(m_Curve[lhs], m_Curve[rhs], slope);
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
