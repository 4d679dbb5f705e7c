#include "Runtime/Image/Image.h"

#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>

namespace
{
BlitSurface ToSurface(const ImageReference& image)
{
    BlitSurface surface;
    PixelBlitter::InitSurface(surface, image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
                              GetPixelFormatDescriptor(image.GetFormat()), image.GetImageData());
    return surface;
}
} // namespace

ImageReference::ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data)
{
    Init(width, height, rowBytes, format, data);
}

void ImageReference::Init(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data)
{
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    m_Format = format;
    m_Image =
        (width > 0 && height > 0 && IsPlainTextureFormat(format)) ? static_cast<uint8_t*>(data) : nullptr;
}

ImageReference ImageReference::ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (IsEmpty())
        return ImageReference(0, 0, 0, m_Format, nullptr);
    x = std::clamp(x, 0, m_Width);
    y = std::clamp(y, 0, m_Height);
    // 64-bit so a huge requested size cannot overflow.
    const int32_t clippedWidth =
        int32_t(std::max<int64_t>(0, std::min<int64_t>(int64_t(x) + width, m_Width) - x));
    const int32_t clippedHeight =
        int32_t(std::max<int64_t>(0, std::min<int64_t>(int64_t(y) + height, m_Height) - y));
    uint8_t* origin = nullptr;
    if (clippedWidth > 0 && clippedHeight > 0)
        origin = GetRowPtr(y) + ptrdiff_t(x) * GetBytesFromTextureFormat(m_Format);
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format, origin);
}

void ImageReference::BlitImage(const ImageReference& source, int32_t blitMode)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    PixelBlitter::Blit(ToSurface(*this), ToSurface(source), blitMode);
}

void ImageReference::BlitImageRegion(int32_t x, int32_t y, const ImageReference& source)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    PixelBlitter::BlitRegion(ToSurface(*this), x, y, ToSurface(source));
}

void ImageReference::FlipVertical()
{
    if (IsEmpty())
        return;
    PixelBlitter::FlipVertically(ToSurface(*this));
}

void ImageReference::ClearImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t flags)
{
    if (IsEmpty())
        return;
    const uint32_t colour = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
    PixelBlitter::ClearSurface(ToSurface(*this), colour, flags);
}

uint8_t* Image::AllocateBuffer(int32_t width, int32_t height, int32_t format)
{
    if (width <= 0 || height <= 0 || !IsPlainTextureFormat(format))
        return nullptr;
    const size_t size = size_t(height) * size_t(width) * size_t(GetBytesFromTextureFormat(format)) + 16;
    return static_cast<uint8_t*>(MemoryAllocate(size, 16, kImageMemoryLabel,
                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

Image::Image(int32_t width, int32_t height, int32_t format)
{
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    m_Image = AllocateBuffer(width, height, format);
}

Image::~Image()
{
    MemoryFree(m_Image, kImageMemoryLabel);
}

void Image::SetImage(int32_t width, int32_t height, int32_t format, bool exact)
{
    const int64_t oldCapacity = int64_t(m_Height) * m_RowBytes + GetBytesFromTextureFormat(m_Format);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int64_t newCapacity = int64_t(height) * m_RowBytes + GetBytesFromTextureFormat(format);
    // A non-plain format or an empty size never keeps a buffer.
    const bool wantsBuffer = width > 0 && height > 0 && IsPlainTextureFormat(format);
    if (wantsBuffer && m_Image != nullptr &&
        (oldCapacity == newCapacity || (oldCapacity >= newCapacity && !exact)))
        return;
    MemoryFree(m_Image, kImageMemoryLabel);
    m_Image = AllocateBuffer(width, height, format);
}

void Image::Reformat(int32_t width, int32_t height, int32_t format, int32_t blitMode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    uint8_t* buffer = AllocateBuffer(width, height, format);
    ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, format), format, buffer);
    target.BlitImage(*this, blitMode);
    MemoryFree(m_Image, kImageMemoryLabel);
    m_Image = buffer;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
}
