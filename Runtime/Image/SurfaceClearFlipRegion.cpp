// Whole-surface operations: clearing some or all channels to one colour, turning a surface
// upside down in place, and copying a source into a destination at a position with clipping.

#include "Runtime/Image/BlitRowRoutines.h"
#include "Runtime/Image/PixelBlitter.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
uint8_t* SurfaceRowAt(void* data, int32_t rowBytes, int32_t row)
{
    return static_cast<uint8_t*>(data) + ptrdiff_t(rowBytes) * row;
}

// Sets count pixels to value | (pixel & keep).
template <int Bytes> void FillRow(uint8_t* row, int32_t count, uint32_t value, uint32_t keep)
{
    for (int32_t i = 0; i < count; ++i, row += Bytes)
    {
        uint32_t pixel = 0;
        std::memcpy(&pixel, row, Bytes); // little-endian: the low Bytes bytes of the word
        pixel = value | (pixel & keep);
        std::memcpy(row, &pixel, Bytes);
    }
}

template <typename Element> void SwapRows(uint8_t* a, uint8_t* b, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        Element x, y;
        std::memcpy(&x, a + i * sizeof(Element), sizeof(Element));
        std::memcpy(&y, b + i * sizeof(Element), sizeof(Element));
        std::memcpy(a + i * sizeof(Element), &y, sizeof(Element));
        std::memcpy(b + i * sizeof(Element), &x, sizeof(Element));
    }
}

struct Pixel24
{
    uint8_t bytes[3];
};
} // namespace

bool IntersectBlitRects(BlitRect& result, const BlitRect& a, const BlitRect& b)
{
    if (!(a.x + a.width > b.x && a.y + a.height > b.y && a.x <= b.x + b.width - 1 &&
          a.y <= b.y + b.height - 1))
        return false;
    const int32_t x0 = std::max(a.x, b.x);
    const int32_t y0 = std::max(a.y, b.y);
    const int32_t x1 = std::min(a.x + a.width, b.x + b.width) - 1;
    const int32_t y1 = std::min(a.y + a.height, b.y + b.height) - 1;
    result = BlitRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return true;
}

void PixelBlitter::ClearSurface(const BlitSurface& surface, uint32_t colour, uint32_t channelFlags)
{
    const PixelFormatDescriptor& f = surface.format;
    if (!f.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (surface.IsEmpty())
        return;

    const bool colourChannels = (channelFlags & kClearColorChannels) != 0;
    const bool alphaChannel = (channelFlags & kClearAlphaChannel) != 0;
    uint32_t writeMask;
    uint32_t value;
    // The colour word is laid out as BGRA32: blue in the low byte, alpha in the high byte.
    const uint32_t alpha = BlitRows::Map(colour, BlitRows::AlignChannel(0xff000000, f.alphaMask));
    if (f.IsSingleChannel())
    {
        writeMask = (colourChannels ? f.blueMask : 0) | (alphaChannel ? f.alphaMask : 0);
        const uint32_t lum =
            Luminance(GetLuminanceTable(), (colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
        value = BlitRows::Map(lum, BlitRows::ByteToChannel(f.blueMask)) | alpha;
    }
    else
    {
        writeMask =
            (colourChannels ? f.redMask | f.greenMask | f.blueMask : 0) | (alphaChannel ? f.alphaMask : 0);
        value = BlitRows::Map(colour, BlitRows::AlignChannel(0xff0000, f.redMask)) |
                BlitRows::Map(colour, BlitRows::AlignChannel(0xff00, f.greenMask)) |
                BlitRows::Map(colour, BlitRows::AlignChannel(0xff, f.blueMask)) | alpha;
    }
    value &= writeMask;
    const uint32_t keep = ~writeMask;

    using FillFunc = void (*)(uint8_t*, int32_t, uint32_t, uint32_t);
    FillFunc fill = nullptr;
    switch (f.GetBytesPerPixel())
    {
    case 1:
        fill = FillRow<1>;
        break;
    case 2:
        fill = FillRow<2>;
        break;
    case 3:
        fill = FillRow<3>;
        break;
    case 4:
        fill = FillRow<4>;
        break;
    default:
        return;
    }
    for (int32_t y = 0; y < surface.height; ++y)
        fill(SurfaceRowAt(surface.data, surface.rowBytes, y), surface.width, value, keep);
}

void PixelBlitter::FlipVertically(const BlitSurface& surface)
{
    if (surface.width == 0 || surface.height == 0 || surface.data == nullptr)
        return;
    const PixelFormatDescriptor& f = surface.format;
    const int32_t bytes = f.GetBytesPerPixel();
    using SwapFunc = void (*)(uint8_t*, uint8_t*, int32_t);
    SwapFunc swap = nullptr;
    int32_t count = 0;
    if (f.IsHalf())
    {
        swap = SwapRows<uint16_t>;
        count = bytes * surface.width / 2;
    }
    else if (f.IsFloat())
    {
        swap = SwapRows<uint32_t>;
        count = bytes * surface.width / 4;
    }
    else if (f.IsInteger() && bytes >= 1 && bytes <= 4)
    {
        static const SwapFunc kSwaps[4] = {SwapRows<uint8_t>, SwapRows<uint16_t>, SwapRows<Pixel24>,
                                           SwapRows<uint32_t>};
        swap = kSwaps[bytes - 1];
        count = surface.width;
    }
    else
        return;

    uint8_t* top = static_cast<uint8_t*>(surface.data);
    uint8_t* bottom = SurfaceRowAt(surface.data, surface.rowBytes, surface.height - 1);
    for (int32_t i = 0, j = surface.height - 1; i < j; ++i, --j)
    {
        swap(top, bottom, count);
        top += surface.rowBytes;
        bottom -= surface.rowBytes;
    }
}

void PixelBlitter::BlitRegion(const BlitSurface& destination, int32_t x, int32_t y, const BlitSurface& source)
{
    BlitRect overlap;
    if (!IntersectBlitRects(overlap, BlitRect{0, 0, destination.width, destination.height},
                            BlitRect{x, y, source.width, source.height}))
        return;
    if (destination.data == nullptr || source.data == nullptr)
        return;
    const int32_t dstBytes = destination.format.GetBytesPerPixel();
    const int32_t srcBytes = source.format.GetBytesPerPixel();
    BlitSurface dstView;
    InitSurface(dstView, overlap.width, overlap.height, destination.rowBytes, destination.format,
                SurfaceRowAt(destination.data, destination.rowBytes, overlap.y) +
                    ptrdiff_t(overlap.x) * dstBytes);
    BlitSurface srcView;
    InitSurface(srcView, overlap.width, overlap.height, source.rowBytes, source.format,
                SurfaceRowAt(source.data, source.rowBytes, overlap.y - y) +
                    ptrdiff_t(overlap.x - x) * srcBytes);
    Blit(dstView, srcView, kBlitModeNoScale);
}
