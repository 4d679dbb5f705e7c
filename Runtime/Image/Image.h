#pragma once
// CPU images: ImageReference, a view of pixels owned by someone else, and Image, which owns
// its pixels. Rows are rowBytes apart; row 0 is the first row in memory.

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>

// Memory label of image pixel buffers.
constexpr MemoryLabel kImageMemoryLabel = kMemTexture;

class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);

    // Keeps data only when width > 0, height > 0 and the format is plain; otherwise the
    // reference is empty.
    void Init(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);

    int32_t GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int32_t y) const { return m_Image + ptrdiff_t(m_RowBytes) * y; }
    [[nodiscard]] bool IsEmpty() const { return m_Image == nullptr; }

    // A view of the sub-rectangle: x and y are clamped into the image first, then the size is
    // clipped, so a negative x does not shorten the width.
    ImageReference ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const;

    // Converts and copies source into this image. blitMode: 0 copies the area both share,
    // 1 scales by point sampling, 2 scales bilinearly.
    void BlitImage(const ImageReference& source, int32_t blitMode = 0);
    // Copies source with its top-left pixel at (x, y), converting formats and clipping.
    void BlitImageRegion(int32_t x, int32_t y, const ImageReference& source);
    // Reverses the order of the rows in place.
    void FlipVertical();
    // flags: bit 0 writes red, green and blue, bit 1 writes alpha.
    void ClearImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t flags = 3);

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

class Image : public ImageReference
{
public:
    Image() = default;
    // Pixels are not initialised. Non-plain formats and zero sizes get no buffer.
    Image(int32_t width, int32_t height, int32_t format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Re-shapes the image; the buffer (and its contents) is kept when it has exactly the new
    // capacity, or enough of it and exact is false.
    void SetImage(int32_t width, int32_t height, int32_t format, bool exact);
    // Converts the image in place to a new size and format through the blitter.
    void Reformat(int32_t width, int32_t height, int32_t format, int32_t blitMode);

private:
    static uint8_t* AllocateBuffer(int32_t width, int32_t height, int32_t format);
};
