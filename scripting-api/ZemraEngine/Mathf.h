#pragma once
// Float helpers of game and toolkit code. Conversions to int32 answer INT32_MIN for NaN and
// for values outside the int32 range (what the processor's conversion gives), never UB.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace ZemraEngine
{
class Mathf
{
public:
    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive float (a denormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Abs(float f) { return std::fabs(f); }
    static int32_t Abs(int32_t value) { return value < 0 ? int32_t(0u - uint32_t(value)) : value; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Min(std::initializer_list<float> values);
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static float Max(std::initializer_list<float> values);
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float power) { return std::exp(power); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Ceil(float f) { return std::ceil(f); }
    static float Floor(float f) { return std::floor(f); }
    // Halves round away from zero.
    static float Round(float f) { return std::round(f); }
    static int32_t CeilToInt(float f) { return ToInt32(std::ceil(f)); }
    static int32_t FloorToInt(float f) { return ToInt32(std::floor(f)); }
    static int32_t RoundToInt(float f) { return ToInt32(std::round(f)); }
    // 1 for values >= 0 (zero included), else -1 (NaN too).
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // Below the minimum gives the minimum, else above the maximum gives the maximum.
    static float Clamp(float value, float min, float max) { return ClampValue(value, min, max); }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max) { return ClampValue(value, min, max); }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // t is clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Clamped to [0, 1]; 0 when a equals b.
    static float InverseLerp(float a, float b, float value)
    {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta)
    {
        if (Abs(target - current) <= maxDelta)
            return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
    static float PingPong(float t, float length)
    {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // |b - a| < max(1e-6 x max(|a|, |b|), 2^-123).
    [[nodiscard]] static bool Approximately(float a, float b)
    {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), kApproximatelyFloor);
    }
    // Critically damped spring towards target; velocity carries between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime)
    {
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }

    static int32_t ToInt32(float f)
    {
        // 2^31 is the first float past the int32 range.
        if (!(f >= -2147483648.0f && f < 2147483648.0f))
            return std::numeric_limits<int32_t>::min();
        return int32_t(f);
    }

private:
    template <class T> static T ClampValue(T value, T min, T max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static constexpr float kApproximatelyFloor = 9.403955e-38f; // 2^-123
};
} // namespace ZemraEngine
