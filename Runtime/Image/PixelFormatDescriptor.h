#pragma once
// The blitter's description of a pixel layout: bits per pixel, kind flags and one mask per
// channel, plus the widths and top bits derived from the masks.

#include <cstdint>

// Flag bits of PixelFormatDescriptor::flags; bits 0-15 hold the bits per pixel.
constexpr uint32_t kPixelFormatBitsMask = 0xffff;
constexpr uint32_t kPixelFormatSingleChannel = 0x08000000;
constexpr uint32_t kPixelFormatMultiChannel = 0x10000000;
constexpr uint32_t kPixelFormatFloat = 0x20000000;
constexpr uint32_t kPixelFormatHalf = 0x40000000;
constexpr uint32_t kPixelFormatInteger = 0x80000000;

// Channel order of the widths and top bits arrays.
enum PixelChannelIndex
{
    kChannelBlue = 0,
    kChannelGreen = 1,
    kChannelRed = 2,
    kChannelAlpha = 3
};

struct PixelFormatDescriptor
{
    uint32_t flags;
    // Integer layouts: the channel's bits in the pixel read as one little-endian integer.
    // Float and half layouts: one bit whose position is the channel's element index.
    // In a single-channel layout the blue mask holds the luminance channel.
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint8_t widths[4];  // blue, green, red, alpha: bits from lowest to highest set bit, 0 if empty
    uint8_t topBits[4]; // blue, green, red, alpha: highest set bit, 255 if empty

    int32_t GetBytesPerPixel() const { return int32_t((flags >> 3) & 0x1fff); }
    int32_t GetBitsPerPixel() const { return int32_t(flags & kPixelFormatBitsMask); }
    [[nodiscard]] bool IsInteger() const { return (flags & kPixelFormatInteger) != 0; }
    [[nodiscard]] bool IsFloat() const { return (flags & kPixelFormatFloat) != 0; }
    [[nodiscard]] bool IsHalf() const { return (flags & kPixelFormatHalf) != 0; }
    [[nodiscard]] bool IsSingleChannel() const { return (flags & kPixelFormatSingleChannel) != 0; }

    // flags = bits | kind | kPixelFormatMultiChannel; kind is kPixelFormatInteger, kPixelFormatFloat
    // or kPixelFormatHalf.
    static void Init(PixelFormatDescriptor& descriptor, uint32_t bits, uint32_t red, uint32_t green,
                     uint32_t blue, uint32_t alpha, uint32_t kind);
    // Flags and masks equal; widths and top bits are not compared.
    [[nodiscard]] static bool Equals(const PixelFormatDescriptor& a, const PixelFormatDescriptor& b);
};
static_assert(sizeof(PixelFormatDescriptor) == 28, "descriptor is a 28-byte value");

// The descriptor of a texture format; all zero for formats without a pixel layout.
PixelFormatDescriptor GetPixelFormatDescriptor(int32_t textureFormat);

// Index of the highest set bit, 255 for 0.
uint8_t HighestSetBit(uint32_t mask);
