#include "Runtime/Image/PixelFormatDescriptor.h"

#include "Runtime/Image/TextureFormat.h"

uint8_t HighestSetBit(uint32_t mask)
{
    return mask == 0 ? 255 : uint8_t(31 - __builtin_clz(mask));
}

namespace
{
uint8_t ChannelWidth(uint32_t mask)
{
    if (mask == 0)
        return 0;
    return uint8_t(HighestSetBit(mask) - __builtin_ctz(mask) + 1);
}

PixelFormatDescriptor MakeDescriptor(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                                     uint32_t alpha, uint32_t kind)
{
    PixelFormatDescriptor descriptor;
    PixelFormatDescriptor::Init(descriptor, bits, red, green, blue, alpha, kind);
    return descriptor;
}
} // namespace

void PixelFormatDescriptor::Init(PixelFormatDescriptor& descriptor, uint32_t bits, uint32_t red,
                                 uint32_t green, uint32_t blue, uint32_t alpha, uint32_t kind)
{
    descriptor.flags = bits | kind | kPixelFormatMultiChannel;
    descriptor.redMask = red;
    descriptor.greenMask = green;
    descriptor.blueMask = blue;
    descriptor.alphaMask = alpha;
    const uint32_t masks[4] = {blue, green, red, alpha};
    for (int i = 0; i < 4; ++i)
    {
        descriptor.widths[i] = ChannelWidth(masks[i]);
        descriptor.topBits[i] = HighestSetBit(masks[i]);
    }
}

bool PixelFormatDescriptor::Equals(const PixelFormatDescriptor& a, const PixelFormatDescriptor& b)
{
    return a.flags == b.flags && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

PixelFormatDescriptor GetPixelFormatDescriptor(int32_t textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatAlpha8:
    {
        // Single-channel layout built by hand: no multi-channel bit, alpha only.
        PixelFormatDescriptor descriptor = {};
        descriptor.flags = kPixelFormatInteger | kPixelFormatSingleChannel | 8;
        descriptor.alphaMask = 0xff;
        descriptor.widths[kChannelAlpha] = 8;
        descriptor.topBits[kChannelBlue] = 255;
        descriptor.topBits[kChannelAlpha] = 7;
        return descriptor;
    }
    case kTexFormatARGB4444:
        return MakeDescriptor(16, 0x0f00, 0x00f0, 0x000f, 0xf000, kPixelFormatInteger);
    case kTexFormatRGB24:
        return MakeDescriptor(24, 0xff, 0xff00, 0xff0000, 0, kPixelFormatInteger);
    case kTexFormatRGBA32:
        return MakeDescriptor(32, 0xff, 0xff00, 0xff0000, 0xff000000, kPixelFormatInteger);
    case kTexFormatARGB32:
        return MakeDescriptor(32, 0xff00, 0xff0000, 0xff000000, 0xff, kPixelFormatInteger);
    case kTexFormatARGBFloat:
        return MakeDescriptor(128, 2, 4, 8, 1, kPixelFormatFloat);
    case kTexFormatRGB565:
        return MakeDescriptor(16, 0xf800, 0x07e0, 0x001f, 0, kPixelFormatInteger);
    case kTexFormatBGR24:
        return MakeDescriptor(24, 0xff0000, 0xff00, 0xff, 0, kPixelFormatInteger);
    case kTexFormatRGBA4444:
        return MakeDescriptor(16, 0xf000, 0x0f00, 0x00f0, 0x000f, kPixelFormatInteger);
    case kTexFormatBGRA32:
        return MakeDescriptor(32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger);
    case kTexFormatRGBAHalf:
        return MakeDescriptor(64, 1, 2, 4, 8, kPixelFormatHalf);
    default:
        return PixelFormatDescriptor{};
    }
}
