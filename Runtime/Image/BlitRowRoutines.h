#pragma once
// The row routines of the integer blit pipeline and the channel-mapping rules that prepare
// them. Internal to the blitter.

#include "Runtime/Image/PixelBlitter.h"

#include <bit>
#include <cstdint>

namespace BlitRows
{
constexpr int32_t TopBit(uint32_t mask)
{
    return int32_t(std::bit_width(mask)) - 1;
}

constexpr ChannelMapping ShiftMapping(int32_t shift)
{
    return shift >= 1 ? ChannelMapping{uint32_t(shift), 0, 0} : ChannelMapping{0, uint32_t(-shift), 0};
}

// Moves source channel S onto destination channel D, top bits aligned: a narrower source lands
// in the high bits (low bits zero), a wider one loses its low bits.
constexpr ChannelMapping AlignChannel(uint32_t S, uint32_t D)
{
    if (S == 0 || D == 0)
        return ChannelMapping{0, 0, 0};
    ChannelMapping m = ShiftMapping(TopBit(D) - TopBit(S));
    m.mask = D & ((S >> m.right) << m.left);
    return m;
}

// Reduces source channel S to an 8-bit index (conversions to a single-channel destination).
constexpr ChannelMapping ChannelToByte(uint32_t S)
{
    if (S == 0)
        return ChannelMapping{0, 0, 0};
    ChannelMapping m = ShiftMapping(7 - TopBit(S));
    m.mask = ((S >> m.right) << m.left) & 0xff;
    return m;
}

// Places an 8-bit luminance into the destination channel D.
constexpr ChannelMapping ByteToChannel(uint32_t D)
{
    if (D == 0)
        return ChannelMapping{0, 0, 0};
    ChannelMapping m = ShiftMapping(TopBit(D) + 1 - 8);
    m.mask = D & ((0xffu >> m.right) << m.left);
    return m;
}

// Bilinear form: expand ((v & mask) >> right) << left to 8 bits, pack ((x >> left) << right) & mask.
constexpr ChannelMapping BilinearChannel(uint32_t M)
{
    if (M == 0)
        return ChannelMapping{0, 0, 0};
    ChannelMapping m = ShiftMapping(7 - TopBit(M));
    m.mask = M & ((0xffu >> m.left) << m.right);
    return m;
}

inline uint32_t Map(uint32_t v, const ChannelMapping& m)
{
    return ((v >> m.right) << m.left) & m.mask;
}

// The four layouts with dedicated routines, in this order.
enum FastPathLayout
{
    kFastRGB565 = 0,
    kFastBGR24 = 1,
    kFastARGB4444 = 2,
    kFastBGRA32 = 3,
    kFastLayoutCount = 4,
    kNotFastPath = -1
};

// kNotFastPath unless the descriptor equals one of the four layouts exactly.
int32_t FindFastPathLayout(const PixelFormatDescriptor& descriptor);

BlitRowFunc GetPointCopyRow(int32_t bytesPerPixel);
BlitRowFunc GetGenericConvertRow(int32_t srcBytes, int32_t dstBytes, bool singleChannelDestination,
                                 bool pointSample);
BlitRowFunc GetFastPathConvertRow(int32_t srcLayout, int32_t dstLayout, bool pointSample);
BlitRowFunc GetGenericBilinearRow(int32_t bytesPerPixel, bool singleChannel);
BlitRowFunc GetFastPathBilinearRow(int32_t layout);
} // namespace BlitRows
