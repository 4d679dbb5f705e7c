#pragma once
// Colours: Color (floats, 0..1 per channel) and Color32 (bytes). `==` of Color is
// approximate as for Vector4 over (r, g, b, a); Equals is exact. Color32 from Color clamps
// each channel to 0..1, multiplies by 255 and truncates toward zero; back, each byte / 255.

#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
struct Color
{
    ZRT_STRUCT(Color)
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    Color() = default;
    Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}
    Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}

    static Color red() { return Color(1, 0, 0, 1); }
    static Color green() { return Color(0, 1, 0, 1); }
    static Color blue() { return Color(0, 0, 1, 1); }
    static Color white() { return Color(1, 1, 1, 1); }
    static Color black() { return Color(0, 0, 0, 1); }
    static Color yellow() { return Color(1, 0.921568632f, 0.0156862754f, 1); }
    static Color cyan() { return Color(0, 1, 1, 1); }
    static Color magenta() { return Color(1, 0, 1, 1); }
    static Color grey() { return Color(0.5f, 0.5f, 0.5f, 1); }
    static Color gray() { return grey(); }
    static Color clear() { return Color(0, 0, 0, 0); }

    float& operator[](int index);
    float operator[](int index) const { return const_cast<Color&>(*this)[index]; }

    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    [[nodiscard]] bool Equals(const Color& o) const
    {
        return detail::SameFloat(r, o.r) && detail::SameFloat(g, o.g) && detail::SameFloat(b, o.b) &&
               detail::SameFloat(a, o.a);
    }
    // t is clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t)
    {
        t = Mathf::Clamp01(t);
        return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                     from.a + (to.a - from.a) * t);
    }

    operator Vector4() const { return Vector4(r, g, b, a); }

    friend Color operator+(const Color& x, const Color& y)
    {
        return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
    }
    friend Color operator-(const Color& x, const Color& y)
    {
        return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
    }
    friend Color operator*(const Color& x, const Color& y)
    {
        return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
    }
    // Every channel, alpha included.
    friend Color operator*(const Color& x, float d) { return Color(x.r * d, x.g * d, x.b * d, x.a * d); }
    friend Color operator*(float d, const Color& x) { return x * d; }
    friend Color operator/(const Color& x, float d) { return Color(x.r / d, x.g / d, x.b / d, x.a / d); }
    friend bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
};

struct Color32
{
    ZRT_STRUCT(Color32)
    uint8_t r = 0, g = 0, b = 0, a = 0;

    Color32() = default;
    Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
    [[nodiscard]] bool Equals(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static Color32 Lerp(const Color32& from, const Color32& to, float t)
    {
        t = Mathf::Clamp01(t);
        return Color32(uint8_t(from.r + (to.r - from.r) * t), uint8_t(from.g + (to.g - from.g) * t),
                       uint8_t(from.b + (to.b - from.b) * t), uint8_t(from.a + (to.a - from.a) * t));
    }

private:
    // NaN clamps to 0.
    static uint8_t ToByte(float channel)
    {
        const float clamped = channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f;
        return uint8_t(clamped * 255.0f);
    }
};
static_assert(sizeof(Color32) == sizeof(zrt::layout::Color32));
} // namespace ZemraEngine
