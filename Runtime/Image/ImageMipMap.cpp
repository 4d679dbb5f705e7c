#include "Runtime/Image/ImageMipMap.h"

#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
BlitSurface MakeSurface(uint8_t* data, int32_t width, int32_t height, int32_t bytes,
                        const PixelFormatDescriptor& f)
{
    BlitSurface surface;
    PixelBlitter::InitSurface(surface, width, height, width * bytes, f, data);
    return surface;
}

// log2 of the smallest power of two >= x (0 for x <= 1).
int32_t CeilLog2(int32_t x)
{
    int32_t level = 0;
    while (level < 31 && (int64_t(1) << level) < x)
        ++level;
    return level;
}

// Bytes of one 4x4 block; 0 for formats that are not 4x4-block compressed.
int32_t CompressedBlockBytes(int32_t format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return 8;
    default:
        return GetTextureFormatBlockSize(format) == 4 ? 16 : 0;
    }
}
} // namespace

Status CreateMipMap(uint8_t* data, int32_t width, int32_t height, int32_t depth, int32_t format)
{
    if (!IsPlainTextureFormat(format))
        return Failure(FormatString("mip maps are built for plain formats only, not format %d", format));
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0)
        return Failure(FormatString("no mip maps for an image of %d x %d x %d%s", width, height, depth,
                                    data == nullptr ? " without pixels" : ""));
    const PixelFormatDescriptor descriptor = GetPixelFormatDescriptor(format);
    const int32_t bytes = GetBytesFromTextureFormat(format);
    const int32_t levels = CalculateMipMapCount3D(width, height, depth);

    // One temporary slice for volume averaging: the first next-level slice plus one pixel.
    uint8_t* temporary = nullptr;
    if (depth >= 2)
    {
        const size_t size = size_t(std::max(1, width / 2)) * size_t(std::max(1, height / 2)) * bytes + bytes;
        temporary = static_cast<uint8_t*>(ZEMRA_MALLOC_ALIGNED(kImageMemoryLabel, size, 16));
    }

    int32_t w = width, h = height, d = depth;
    uint8_t* current = data;
    for (int32_t level = 0; level + 1 < levels; ++level)
    {
        uint8_t* next = current + size_t(bytes) * w * h * d;
        const int32_t nw = std::max(1, w / 2);
        const int32_t nh = std::max(1, h / 2);
        const int32_t nd = std::max(1, d / 2);
        const size_t sliceBytes = size_t(bytes) * w * h;
        const size_t nextSliceBytes = size_t(bytes) * nw * nh;
        if (d < 2)
            PixelBlitter::Blit(MakeSurface(next, nw, nh, bytes, descriptor),
                               MakeSurface(current, w, h, bytes, descriptor), kBlitModeBilinear);
        else
        {
            // Halve each pair of slices in-plane, then average the pair byte by byte (also for
            // 16-bit pixels). The last slice of an odd depth does not contribute.
            for (int32_t j = 0; j < nd; ++j)
            {
                uint8_t* target = next + nextSliceBytes * j;
                PixelBlitter::Blit(MakeSurface(target, nw, nh, bytes, descriptor),
                                   MakeSurface(current + sliceBytes * (2 * j), w, h, bytes, descriptor),
                                   kBlitModeBilinear);
                PixelBlitter::Blit(MakeSurface(temporary, nw, nh, bytes, descriptor),
                                   MakeSurface(current + sliceBytes * (2 * j + 1), w, h, bytes, descriptor),
                                   kBlitModeBilinear);
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    target[i] = uint8_t((uint32_t(target[i]) + temporary[i]) >> 1);
            }
        }
        current = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (temporary != nullptr)
        MemoryFreeAligned(temporary, kImageMemoryLabel);
    return Done{};
}

void PadImageEdges(const ImageReference& image, int32_t usedWidth, int32_t usedHeight)
{
    const int32_t bytes = GetBytesFromTextureFormat(image.GetFormat());
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    if (bytes == 0 || image.IsEmpty() || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, width);
    usedHeight = std::min(usedHeight, height);
    auto repeatLastColumn = [&](uint8_t* row)
    {
        const uint8_t* edge = row + (usedWidth - 1) * bytes;
        for (int32_t x = usedWidth; x < width; ++x)
            std::memcpy(row + x * bytes, edge, bytes);
    };
    for (int32_t y = 0; y < usedHeight; ++y)
        repeatLastColumn(image.GetRowPtr(y));
    const uint8_t* lastRow = image.GetRowPtr(usedHeight - 1);
    for (int32_t y = usedHeight; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        std::memcpy(row, lastRow, size_t(usedWidth) * bytes);
        repeatLastColumn(row);
    }
}

int32_t CalculateMipLevelForSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                 int32_t targetHeight)
{
    return std::max(
        {0, CeilLog2(sourceWidth) - CeilLog2(targetWidth), CeilLog2(sourceHeight) - CeilLog2(targetHeight)});
}

bool CopyCompressedBlocksPadded(int32_t format, const uint8_t* source, int32_t sourceWidth,
                                int32_t sourceHeight, uint8_t* destination, int32_t destinationWidth,
                                int32_t destinationHeight, bool zeroFill)
{
    const int32_t blockBytes = CompressedBlockBytes(format);
    if (blockBytes == 0)
    {
        ErrorString("CopyCompressedBlocksPadded: format is not a 4x4 block format");
        return false;
    }
    const int32_t sourceBlocksX = (sourceWidth + 3) / 4;
    const int32_t rows = (sourceHeight + 3) / 4;
    const int32_t destinationBlocksX = (destinationWidth + 3) / 4;
    const int32_t destinationRows = (destinationHeight + 3) / 4;
    if (sourceWidth < 0 || sourceHeight < 0 || destinationBlocksX < sourceBlocksX || destinationRows < rows)
    {
        ErrorString("CopyCompressedBlocksPadded: destination is smaller than the source");
        return false;
    }
    const size_t sourceRow = size_t(blockBytes) * sourceBlocksX;
    const size_t destinationRow = size_t(blockBytes) * destinationBlocksX;
    for (int32_t row = 0; row < rows; ++row)
    {
        std::memcpy(destination, source, sourceRow);
        if (zeroFill)
            std::memset(destination + sourceRow, 0, destinationRow - sourceRow);
        source += sourceRow;
        destination += destinationRow;
    }
    if (zeroFill)
        std::memset(destination, 0, destinationRow * size_t(destinationRows - rows));
    return true;
}

const uint8_t* ExpandDXT1ToDXT5(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                                uint8_t* destination, int32_t destinationWidth)
{
    const int32_t blocksX = (sourceWidth + 3) / 4;
    const int32_t rows = (sourceHeight + 3) / 4;
    const size_t destinationRow = size_t(16) * ((destinationWidth + 3) / 4);
    for (int32_t row = 0; row < rows; ++row)
    {
        uint8_t* out = destination + destinationRow * row;
        for (int32_t block = 0; block < blocksX; ++block)
        {
            // Alpha end values 255 and 255, every index selecting the second: fully opaque.
            std::memset(out, 0xff, 8);
            std::memcpy(out + 8, source, 8);
            out += 16;
            source += 8;
        }
    }
    return source;
}
