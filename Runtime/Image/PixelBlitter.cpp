#include "Runtime/Image/PixelBlitter.h"

#include "Runtime/Image/BlitRowRoutines.h"

#include <algorithm>
#include <cstring>

using namespace BlitRows;

namespace
{
struct LuminanceTable
{
    uint8_t entries[256][4];
    LuminanceTable()
    {
        const float kRed = 0.299f;
        const float kGreen = 0.587f;
        const float kBlue = 0.114f;
        for (int i = 0; i < 256; ++i)
        {
            entries[i][0] = uint8_t(float(i) * kBlue);
            entries[i][1] = uint8_t(float(i) * kGreen);
            entries[i][2] = uint8_t(float(i) * kRed);
            entries[i][3] = 0;
        }
    }
};

uint8_t* PixelRowAt(void* data, int32_t rowBytes, int32_t row)
{
    return static_cast<uint8_t*>(data) + ptrdiff_t(rowBytes) * row;
}

// 16.16 start and step along one axis of a scaled blit (signed 32-bit arithmetic).
void ScaleAxis(int32_t sourceSize, int32_t destinationSize, bool filter, int32_t& start, int32_t& step)
{
    if (filter)
    {
        if (destinationSize < sourceSize)
        {
            // Sample centres.
            step = (sourceSize << 16) / destinationSize;
            start = (step >> 1) - 0x8000;
        }
        else
        {
            // First and last destination pixels land on the first and last source pixels.
            step = ((sourceSize << 16) - 0x10000) / (destinationSize == 1 ? 1 : destinationSize - 1);
            start = 0;
        }
    }
    else
    {
        step = (sourceSize << 16) / destinationSize;
        start = step >> 1;
    }
}
} // namespace

const uint8_t (*PixelBlitter::GetLuminanceTable())[4]
{
    static const LuminanceTable table;
    return table.entries;
}

void PixelBlitter::InitSurface(BlitSurface& surface, int32_t width, int32_t height, int32_t rowBytes,
                               const PixelFormatDescriptor& descriptor, void* data)
{
    surface.width = width;
    surface.height = height;
    surface.rowBytes = rowBytes;
    surface.format = descriptor;
    surface.data = data;
}

void PixelBlitter::BuildPipeline(BlitPipeline& pipeline, const PixelFormatDescriptor& destinationFormat,
                                 const PixelFormatDescriptor& sourceFormat, uint32_t kind)
{
    pipeline = BlitPipeline{};
    if ((destinationFormat.flags & 0xfff8) > 32 || (sourceFormat.flags & 0xfff8) > 32)
        return;
    pipeline.kind = kind;
    pipeline.destinationFormat = destinationFormat;
    pipeline.sourceFormat = sourceFormat;
    const int32_t dstLayout = FindFastPathLayout(destinationFormat);
    const int32_t srcLayout = FindFastPathLayout(sourceFormat);
    const int32_t srcBytes = sourceFormat.GetBytesPerPixel();
    const int32_t dstBytes = destinationFormat.GetBytesPerPixel();

    if (kind == kBlitKindScale)
    {
        pipeline.rowFunc = GetPointCopyRow(srcBytes);
        return;
    }
    if (kind == kBlitKindConvert || kind == (kBlitKindConvert | kBlitKindScale))
    {
        const bool pointSample = (kind & kBlitKindScale) != 0;
        if (srcLayout != kNotFastPath && dstLayout != kNotFastPath)
        {
            pipeline.rowFunc = GetFastPathConvertRow(srcLayout, dstLayout, pointSample);
            return;
        }
        // A single-channel source feeds its luminance channel (the blue mask) to all three colours.
        const bool singleSource = sourceFormat.IsSingleChannel();
        const uint32_t sr = singleSource ? sourceFormat.blueMask : sourceFormat.redMask;
        const uint32_t sg = singleSource ? sourceFormat.blueMask : sourceFormat.greenMask;
        const uint32_t sb = sourceFormat.blueMask;
        const bool singleDestination = destinationFormat.IsSingleChannel();
        if (singleDestination)
        {
            pipeline.red = ChannelToByte(sr);
            pipeline.green = ChannelToByte(sg);
            pipeline.blue = ChannelToByte(sb);
            pipeline.luminance = ByteToChannel(destinationFormat.blueMask);
        }
        else
        {
            pipeline.red = AlignChannel(sr, destinationFormat.redMask);
            pipeline.green = AlignChannel(sg, destinationFormat.greenMask);
            pipeline.blue = AlignChannel(sb, destinationFormat.blueMask);
        }
        pipeline.alpha = AlignChannel(sourceFormat.alphaMask, destinationFormat.alphaMask);
        pipeline.fill = sourceFormat.alphaMask == 0 ? destinationFormat.alphaMask : 0;
        pipeline.rowFunc = GetGenericConvertRow(srcBytes, dstBytes, singleDestination, pointSample);
        return;
    }
    if (kind == (kBlitKindScale | kBlitKindFilter))
    {
        if (srcLayout != kNotFastPath)
        {
            pipeline.rowFunc = GetFastPathBilinearRow(srcLayout);
            return;
        }
        const bool single = sourceFormat.IsSingleChannel();
        if (single)
            pipeline.luminance = BilinearChannel(sourceFormat.blueMask);
        else
        {
            pipeline.red = BilinearChannel(sourceFormat.redMask);
            pipeline.green = BilinearChannel(sourceFormat.greenMask);
            pipeline.blue = BilinearChannel(sourceFormat.blueMask);
        }
        pipeline.alpha = BilinearChannel(sourceFormat.alphaMask);
        pipeline.rowFunc = GetGenericBilinearRow(srcBytes, single);
    }
}

void PixelBlitter::Blit(const BlitSurface& destination, const BlitSurface& source, int32_t mode)
{
    GetLuminanceTable();
    if (destination.IsEmpty() || source.IsEmpty())
        return;

    const bool sameFormat = PixelFormatDescriptor::Equals(destination.format, source.format);
    const bool sizeDiffers = destination.width != source.width || destination.height != source.height;
    uint32_t kind = sameFormat ? 0u : uint32_t(kBlitKindConvert);
    if (sizeDiffers && mode == kBlitModeBilinear)
        kind += kBlitKindScale | kBlitKindFilter;
    else if (sizeDiffers && mode == kBlitModePoint)
        kind += kBlitKindScale;

    const int32_t rows = std::min(destination.height, source.height);
    if (kind == 0)
    {
        const size_t rowCopy =
            size_t(destination.format.GetBytesPerPixel()) * size_t(std::min(destination.width, source.width));
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(PixelRowAt(destination.data, destination.rowBytes, y),
                        PixelRowAt(source.data, source.rowBytes, y), rowCopy);
        return;
    }

    if (!destination.format.IsInteger() || !source.format.IsInteger())
    {
        BlitFloat(destination, source, mode);
        return;
    }

    // A conversion never filters.
    if (!sameFormat)
        kind &= ~uint32_t(kBlitKindFilter);
    BlitPipeline pipeline;
    BuildPipeline(pipeline, destination.format, source.format, kind);
    if (pipeline.rowFunc == nullptr)
        return;

    BlitRowArgs args = {};
    args.srcWidth = source.width;
    if ((kind & kBlitKindScale) == 0)
    {
        args.count = std::min(destination.width, source.width);
        args.xStep = 0x10000;
        for (int32_t y = 0; y < rows; ++y)
        {
            args.dst = PixelRowAt(destination.data, destination.rowBytes, y);
            args.src = PixelRowAt(source.data, source.rowBytes, y);
            args.srcNext = args.src;
            pipeline.rowFunc(pipeline, args);
        }
        return;
    }

    const bool filter = (kind & kBlitKindFilter) != 0;
    int32_t xStart, xStep, yStart, yStep;
    ScaleAxis(source.width, destination.width, filter, xStart, xStep);
    ScaleAxis(source.height, destination.height, filter, yStart, yStep);
    args.count = destination.width;
    args.x = uint32_t(xStart);
    args.xStep = uint32_t(xStep);
    for (int32_t i = 0; i < destination.height; ++i)
    {
        const int32_t y = yStart + i * yStep;
        const int32_t row = y >> 16;
        args.src = PixelRowAt(source.data, source.rowBytes, row);
        args.srcNext = row + 1 < source.height ? PixelRowAt(source.data, source.rowBytes, row + 1) : args.src;
        args.yFraction = uint32_t(y) & 0xffff;
        args.dst = PixelRowAt(destination.data, destination.rowBytes, i);
        pipeline.rowFunc(pipeline, args);
    }
}
