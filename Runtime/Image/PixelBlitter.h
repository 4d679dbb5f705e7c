#pragma once
// The one pixel blitter behind every CPU copy, conversion, rescale, clear and flip of plain
// images. Integer layouts go through a per-blit pipeline of channel mappings and one row
// routine; float and half layouts go through the floating-point path.
//
// Scaled blits use 16.16 fixed-point positions in 32 bits: source and destination edges must
// stay below 32768 pixels.

#include "Runtime/Image/PixelFormatDescriptor.h"

#include <cstddef>
#include <cstdint>

struct BlitSurface
{
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    PixelFormatDescriptor format;
    void* data; // first byte of the top row; the surface owns nothing

    [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0 || data == nullptr; }
};

// ((v >> right) << left) & mask; a mask of 0 makes the mapping inactive.
struct ChannelMapping
{
    uint32_t left;
    uint32_t right;
    uint32_t mask;
};

// Pipeline kind bits.
enum BlitPipelineKind : uint32_t
{
    kBlitKindScale = 1,
    kBlitKindConvert = 2,
    kBlitKindFilter = 4
};

// Blit modes.
enum BlitMode : int32_t
{
    kBlitModeNoScale = 0,
    kBlitModePoint = 1,
    kBlitModeBilinear = 2
};

struct BlitPipeline;

struct BlitRowArgs
{
    void* dst;
    const void* src;
    const void* srcNext; // the source row below, for bilinear scaling
    int32_t count;       // destination pixels to write
    uint32_t x;          // 16.16 source column of the first destination pixel
    uint32_t xStep;      // 16.16 step per destination pixel
    uint32_t yFraction;  // 0..65535 of the way from src to srcNext
    int32_t srcWidth;    // source pixels in the row; scaling routines never read past it
};

using BlitRowFunc = void (*)(const BlitPipeline& pipeline, const BlitRowArgs& args);

struct BlitPipeline
{
    ChannelMapping red;
    ChannelMapping green;
    ChannelMapping blue;
    ChannelMapping alpha;
    ChannelMapping luminance; // 8-bit luminance into a single-channel destination
    uint32_t fill;            // ORed into every converted pixel
    PixelFormatDescriptor destinationFormat;
    PixelFormatDescriptor sourceFormat;
    uint32_t kind;
    BlitRowFunc rowFunc; // null when the pair is not supported
};

struct BlitRect
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// True with the overlap in result when the rectangles overlap.
[[nodiscard]] bool IntersectBlitRects(BlitRect& result, const BlitRect& a, const BlitRect& b);

// Clear channel flags.
enum ClearChannelFlags : uint32_t
{
    kClearColorChannels = 1,
    kClearAlphaChannel = 2,
    kClearAllChannels = 3
};

namespace PixelBlitter
{
void InitSurface(BlitSurface& surface, int32_t width, int32_t height, int32_t rowBytes,
                 const PixelFormatDescriptor& descriptor, void* data);

// Mode 0 copies or converts the area both surfaces share; 1 point-scales and 2 bilinearly
// scales when the sizes differ. Writes destination pixels only.
void Blit(const BlitSurface& destination, const BlitSurface& source, int32_t mode);

// Leaves rowFunc null when it cannot serve the pair (more than 32 bits per pixel).
void BuildPipeline(BlitPipeline& pipeline, const PixelFormatDescriptor& destinationFormat,
                   const PixelFormatDescriptor& sourceFormat, uint32_t kind);

// Floating-point path: taken by Blit when either side is a float or half layout.
void BlitFloat(const BlitSurface& destination, const BlitSurface& source, int32_t mode);
void ConvertToFloat(const BlitSurface& destination, const BlitSurface& source);
void ConvertFromFloat(const BlitSurface& destination, const BlitSurface& source);
void ConvertFloatImage(const BlitSurface& destination, const BlitSurface& source);
void BilinearFloat(const BlitSurface& destination, const BlitSurface& source);

// colour: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31. flags: ClearChannelFlags.
void ClearSurface(const BlitSurface& surface, uint32_t colour, uint32_t channelFlags);
void FlipVertically(const BlitSurface& surface);
// Mode-0 blit of the source placed with its top-left pixel at (x, y), clipped to the destination.
void BlitRegion(const BlitSurface& destination, int32_t x, int32_t y, const BlitSurface& source);

// 256 entries of (i * 0.114, i * 0.587, i * 0.299, 0), each truncated; filled on first use.
const uint8_t (*GetLuminanceTable())[4];
// Luminance of an 8-bit colour; white gives 254.
inline uint32_t Luminance(const uint8_t (*table)[4], uint32_t r, uint32_t g, uint32_t b)
{
    return uint32_t(table[r][2]) + table[g][1] + table[b][0];
}
} // namespace PixelBlitter
