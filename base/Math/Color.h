#pragma once
// Packed 8-bit colour: bytes r, g, b, a in memory, so the little-endian 32-bit form has r
// in bits 0-7, g in 8-15, b in 16-23 and a in 24-31; and the rounding conversion from float
// colours.

#include "base/Math/ColorRGBAf.h"

#include <cstdint>

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    explicit ColorRGBA32(uint32_t packed)
        : r(uint8_t(packed)), g(uint8_t(packed >> 8)), b(uint8_t(packed >> 16)), a(uint8_t(packed >> 24))
    {
    }

    uint32_t GetUInt32() const
    {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }

    // Serialized as "ColorRGBA" with one "rgba" "unsigned int".
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t packed = GetUInt32();
        transfer.Transfer(packed, "rgba", 1);
        if constexpr (TransferFunction::IsReading())
            *this = ColorRGBA32(packed);
    }

    bool operator==(const ColorRGBA32& o) const { return GetUInt32() == o.GetUInt32(); }
    bool operator!=(const ColorRGBA32& o) const { return !(*this == o); }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");

// A float colour to bytes, channel by channel: below 0 (or not a number) gives 0, above 1
// gives 255, any other v the integer part of v x 255 + 0.5.
inline uint8_t ConvertColorChannelToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}
inline ColorRGBA32 ConvertColorToColor32(const ColorRGBAf& color)
{
    return ColorRGBA32(ConvertColorChannelToByte(color.r), ConvertColorChannelToByte(color.g),
                       ConvertColorChannelToByte(color.b), ConvertColorChannelToByte(color.a));
}
